/*
 * Sends JSON-RPC requests and a typed level query to a one-channel camera and a two-channel
 * recorder. Both are logged into in set-up and logged out in tear-down. The Rpc helper turns each
 * reply into a JSON value, and the tests judge success by the reply's "result" field: a non-zero
 * unsigned instance id for the factory calls, and a boolean for the configuration calls.
 */
#include "CSimTestBase.h"

#include <json/json.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Returns a null value when the SDK call fails, so a caller that indexes "result" sees a null that
// is neither an unsigned number nor true; a reply that does not parse counts as a failed check and
// shows the reply text.
Json::Value Rpc(BK_HANDLE lHandle, const std::string& strRequest)
{
    std::vector<char> vecReply(40960);
    Json::Value js;
    if (!BK_JsonRpc(lHandle, strRequest.c_str(), vecReply.data(), static_cast<int32_t>(vecReply.size()), 5000))
        return js;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> pReader(builder.newCharReader());
    std::string strError;
    const char* szReply = vecReply.data();
    EXPECT_TRUE(pReader->parse(szReply, szReply + std::strlen(szReply), &js, &strError)) << szReply;
    return js;
}

} // namespace

class CSimConfigAccessTest : public CSimTestBase
{
protected:
    void SetUp() override
    {
        CSimTestBase::SetUp();
        BK_SimSetLocalAddresses("192.168.41.2");
        LoadFarm(FarmOf({R"({"serial": "ACC1", "mac": "02:00:00:00:01:01", "address": "local+5", "kind": "IPC",
                             "channels": 1, "levelText": "V2"})",
                         R"({"serial": "ACC2", "mac": "02:00:00:00:01:02", "address": "local+6", "kind": "NVR",
                             "channels": 2})"}));
        m_lCamera = LoginPlain("192.168.41.5", 37777, "admin", "Pass-1234");
        m_lRecorder = LoginPlain("192.168.41.6", 37777, "admin", "Pass-1234");
        ASSERT_NE(m_lCamera, 0);
        ASSERT_NE(m_lRecorder, 0);
    }
    void TearDown() override
    {
        BK_Logout(m_lCamera);
        BK_Logout(m_lRecorder);
        CSimTestBase::TearDown();
    }

    BK_HANDLE m_lCamera = 0;
    BK_HANDLE m_lRecorder = 0;
};

TEST_F(CSimConfigAccessTest, InstancesAreKeptPerObjectAndRefusedForUnknownOnes)
{
    struct CASE
    {
        const char* szRequest;
        bool bCamera;
        bool bFound;
    };
    // Each case names the request, whether it goes to the camera or the recorder, and whether an
    // instance must be found. The recorder's channels are 1 and 2 for the PTZ factory cases shown,
    // where channel 2 is refused; the last case passes params as a string rather than an object.
    const CASE CASES[] = {
        {R"({"method": "deviceDiscovery.factory.instance", "params": null})", false, true},
        {R"({"method": "deviceDiscovery.factory.instance", "params": null})", true, false}, // cameras have none
        {R"({"method": "ptz.factory.instance", "params": {"channel": 1}})", false, true},
        {R"({"method": "ptz.factory.instance", "params": {"channel": 2}})", false, false},
        {R"({"method": "devStorage.factory.instance", "params": {"name": "sd0"}})", true, true},
        // A camera's one card is asked for without a name; a recorder needs its disk's.
        {R"({"method": "devStorage.factory.instance", "params": {"name": ""}})", true, true},
        {R"({"method": "devStorage.factory.instance", "params": {"name": ""}})", false, false},
        {R"({"method": "ptz.factory.instance", "params": "channel"})", true, false},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szRequest);
        const BK_HANDLE lHandle = c.bCamera ? m_lCamera : m_lRecorder;
        const Json::Value jsFirst = Rpc(lHandle, c.szRequest);
        // Found means a non-zero unsigned result, and asking again for a found object must return
        // the same instance id.
        EXPECT_EQ(jsFirst["result"].isUInt() && jsFirst["result"].asUInt() != 0, c.bFound);
        if (c.bFound) {
            EXPECT_EQ(Rpc(lHandle, c.szRequest)["result"], jsFirst["result"]);
        }
    }
}

TEST_F(CSimConfigAccessTest, DefaultsAndRecordPlansArePerChannel)
{
    const Json::Value jsDefault =
        Rpc(m_lRecorder, R"({"method": "configManager.getDefault", "params": {"name": "Record", "channel": 1}})");
    EXPECT_TRUE(jsDefault["result"].asBool());
    // The default Record table has eight TimeSection rows, and the first row holds five entries.
    EXPECT_EQ(jsDefault["params"]["table"]["TimeSection"].size(), 8u);
    EXPECT_EQ(jsDefault["params"]["table"]["TimeSection"][0].size(), 5u);
    // Channel 2 is past the recorder's channels 0 and 1, and an unknown table name is refused as
    // well.
    EXPECT_FALSE(Rpc(m_lRecorder, R"({"method": "configManager.getDefault", "params": {"name": "Record", "channel": 2}})")
                     ["result"].asBool())
        << "no such channel";
    EXPECT_FALSE(Rpc(m_lRecorder, R"({"method": "configManager.getDefault", "params": {"name": "Nothing"}})")
                     ["result"].asBool());

    // A written plan holds for its channel only.
    EXPECT_TRUE(Rpc(m_lRecorder, R"({"method": "configManager.setConfig", "params": {"name": "Record", "channel": 1,
                    "table": {"HolidayEnable": true, "TimeSection": []}}})")["result"].asBool());
    // Channel 1 holds the HolidayEnable just written, while channel 0 kept its own value, so
    // reading it gives false.
    EXPECT_TRUE(Rpc(m_lRecorder, R"({"method": "configManager.getConfig", "params": {"name": "Record", "channel": 1}})")
                    ["params"]["table"]["HolidayEnable"].asBool());
    EXPECT_FALSE(Rpc(m_lRecorder, R"({"method": "configManager.getConfig", "params": {"name": "Record", "channel": 0}})")
                     ["params"]["table"]["HolidayEnable"].asBool());
}

TEST_F(CSimConfigAccessTest, LevelQueryChecksItsRecords)
{
    // The input record's first field is its own size, and the output's dwSize tells the SDK how
    // much room it has.
    BK_IN_QUERY_LEVEL stIn = {static_cast<int32_t>(sizeof(BK_IN_QUERY_LEVEL)), 1};
    BK_OUT_QUERY_LEVEL stOut = {};
    stOut.dwSize = sizeof(stOut);
    ASSERT_TRUE(BK_QueryByType(m_lCamera, BK_QUERY_LEVEL_DIGIT, &stIn, &stOut, 5000));
    // V2 is the camera's levelText from the farm.
    EXPECT_STREQ(stOut.szLevel, "V2");
    // A size of 4 is smaller than the record, so the query is refused as an illegal parameter.
    stOut.dwSize = 4;
    EXPECT_FALSE(BK_QueryByType(m_lCamera, BK_QUERY_LEVEL_DIGIT, &stIn, &stOut, 5000));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_ILLEGAL_PARAM);
    // An undefined query type is not supported, and handle 0 is refused as an invalid handle.
    EXPECT_FALSE(BK_QueryByType(m_lCamera, 9999, &stIn, &stOut, 5000));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_NOT_SUPPORTED);
    EXPECT_FALSE(BK_QueryByType(0, BK_QUERY_LEVEL_DIGIT, &stIn, &stOut, 5000));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_INVALID_HANDLE);
}
