/*
 * Logs into two devices for every test. CFG1 is a two-channel camera whose farm knobs feed the
 * parsed records. CFG2 is an eight-channel recorder whose farm entry injects failures and scripted
 * raw replies and stores an Encode table for channel 1. Tests turn returned text into typed
 * records with BK_ParseConfig and back with BK_PackConfig, or send JSON through BK_JsonRpc and
 * BK_TransmitJson and parse the reply with Parse. Tear-down logs both handles out and then expects
 * no session left, so a test that opens another login must log it out itself.
 */
#include "CSimTestBase.h"

#include "bkconfigsdk.h"

#include <json/json.h>

#include <cstring>
#include <memory>

namespace {

// Parses text into a JSON value and returns it either way; text that does not parse is recorded as
// a failed check that shows the text.
Json::Value Parse(const std::string& strText)
{
    Json::Value js;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> pReader(builder.newCharReader());
    std::string strError;
    EXPECT_TRUE(pReader->parse(strText.data(), strText.data() + strText.size(), &js, &strError)) << strText;
    return js;
}

// Returns the reply text, or an empty string when the call fails. pOk, when given, receives the
// call's own result, so a caller can see a failure instead of parsing an empty string.
std::string Rpc(BK_HANDLE lHandle, const std::string& strRequest, bool* pOk = nullptr)
{
    std::vector<char> vecReply(10240);
    const bool bOk = BK_JsonRpc(lHandle, strRequest.c_str(), vecReply.data(), static_cast<int32_t>(vecReply.size()), 5000);
    if (pOk != nullptr)
        *pOk = bOk;
    return bOk ? std::string(vecReply.data()) : std::string();
}

} // namespace

class CSimConfigTest : public CSimTestBase
{
protected:
    void SetUp() override
    {
        CSimTestBase::SetUp();
        BK_SimSetLocalAddresses("192.168.40.2");
        // The fail entries make CFG2's DVRIP read and one state query fail with the codes given.
        // rawReplies answer CFG2's Https RPC and its AOL transmit with fixed text, and configs
        // seeds the Encode table of channel 1 only.
        LoadFarm(FarmOf({R"({"serial": "CFG1", "mac": "02:00:00:00:00:01", "address": "local+5", "kind": "IPC",
                             "detailTypeEx": "IPC-B2431-S2", "version": "2.800.1", "buildDate": "2024-11-05",
                             "httpsPort": 8443, "aol": {"Enable": true, "TCPPort": 37790}, "channels": 2,
                             "alarmIn": 2, "alarmOut": 1,
                             "interfaces": [{"name": "eth1", "address": "10.0.0.5", "mac": "02:00:00:00:01:01"}]})",
                         R"({"serial": "CFG2", "mac": "02:00:00:00:00:02", "address": "local+6", "kind": "NVR",
                             "channels": 8,
                             "fail": {"GetNamedConfig:DVRIP": "0x80000017", "QueryDevState:15": 2147483650},
                             "rawReplies": {"JsonRpc:Https": "{\"params\":{\"table\":{\"Port\":\"443\"}}}",
                                            "TransmitJson:AOL": "not json {"},
                             "configs": {"Encode@1": {"MainFormat": [{"Video": {"BitRate": 2048}}]}}})"}));
        m_lCfg1 = LoginPlain("192.168.40.5", 37777, "admin", "Pass-1234");
        m_lCfg2 = LoginPlain("192.168.40.6", 37777, "admin", "Pass-1234");
        ASSERT_NE(m_lCfg1, 0);
        ASSERT_NE(m_lCfg2, 0);
    }
    void TearDown() override
    {
        BK_Logout(m_lCfg1);
        BK_Logout(m_lCfg2);
        // Both logouts ran just before this, so any session still counted was opened by the test
        // and never closed.
        EXPECT_EQ(BK_SimGetTotalSessionCount(), 0);
        CSimTestBase::TearDown();
    }

    BK_HANDLE m_lCfg1 = 0;
    BK_HANDLE m_lCfg2 = 0;
};

TEST_F(CSimConfigTest, NetworkAndDvripParseIntoTheirRecords)
{
    std::vector<char> vecText(40960);
    int32_t nError = -1;
    // nError starts at -1, so reading 0 afterwards shows that the call wrote it.
    ASSERT_TRUE(BK_GetNamedConfig(m_lCfg1, "Network", -1, vecText.data(), 40960, &nError, 5000));
    EXPECT_EQ(nError, 0);
    auto pNetwork = std::make_unique<BK_CFG_NETWORK_INFO>();
    ASSERT_TRUE(BK_ParseConfig("Network", vecText.data(), pNetwork.get(), sizeof(BK_CFG_NETWORK_INFO), nullptr));
    // There are two interfaces. The first is eth0, built from the device's own address and MAC on
    // a /24 with the first host as gateway and DHCP off. The second is the farm's extra eth1.
    ASSERT_EQ(pNetwork->nInterfaceNum, 2);
    EXPECT_STREQ(pNetwork->stuInterfaces[0].szName, "eth0");
    EXPECT_STREQ(pNetwork->stuInterfaces[0].szIP, "192.168.40.5");
    EXPECT_STREQ(pNetwork->stuInterfaces[0].szSubnetMask, "255.255.255.0");
    EXPECT_STREQ(pNetwork->stuInterfaces[0].szDefGateway, "192.168.40.1");
    EXPECT_EQ(pNetwork->stuInterfaces[0].bDhcpEnable, 0);
    EXPECT_STREQ(pNetwork->stuInterfaces[0].szMacAddress, "02:00:00:00:00:01");
    EXPECT_STREQ(pNetwork->stuInterfaces[1].szIP, "10.0.0.5");

    ASSERT_TRUE(BK_GetNamedConfig(m_lCfg1, "DVRIP", -1, vecText.data(), 40960, &nError, 5000));
    auto pDvrip = std::make_unique<BK_CFG_DVRIP_INFO>();
    ASSERT_TRUE(BK_ParseConfig("DVRIP", vecText.data(), pDvrip.get(), sizeof(BK_CFG_DVRIP_INFO), nullptr));
    // The DVRIP record reports the login port, a limit of ten connections and the same two
    // interfaces.
    EXPECT_EQ(pDvrip->nTcpPort, 37777);
    EXPECT_EQ(pDvrip->nMaxConnections, 10);
    EXPECT_EQ(pDvrip->nInterfaceNum, 2);

    // Packing gives text that parses back into the same record.
    std::vector<char> vecPacked(10240);
    ASSERT_TRUE(BK_PackConfig("DVRIP", pDvrip.get(), sizeof(BK_CFG_DVRIP_INFO), vecPacked.data(), 10240));
    // make_unique value-initialises both records, which zeroes every byte including padding, so
    // memcmp compares only what parsing wrote.
    auto pAgain = std::make_unique<BK_CFG_DVRIP_INFO>();
    ASSERT_TRUE(BK_ParseConfig("DVRIP", vecPacked.data(), pAgain.get(), sizeof(BK_CFG_DVRIP_INFO), nullptr));
    EXPECT_EQ(std::memcmp(pDvrip.get(), pAgain.get(), sizeof(BK_CFG_DVRIP_INFO)), 0);
    // A 16-byte output buffer cannot hold the packed text, and text that is not JSON and an
    // unknown table name are refused too.
    EXPECT_FALSE(BK_PackConfig("DVRIP", pDvrip.get(), sizeof(BK_CFG_DVRIP_INFO), vecPacked.data(), 16));
    EXPECT_FALSE(BK_ParseConfig("DVRIP", "not json", pAgain.get(), sizeof(BK_CFG_DVRIP_INFO), nullptr));
    EXPECT_FALSE(BK_ParseConfig("Unknown", vecText.data(), pAgain.get(), sizeof(BK_CFG_DVRIP_INFO), nullptr));
}

TEST_F(CSimConfigTest, RpcAndTransmitAnswerTheLoginReads)
{
    const Json::Value jsHttps = Parse(Rpc(m_lCfg1, R"({"method": "configManager.getConfig",
                                                       "params": {"name": "Https", "onlyLocal": true}})"));
    // The Https port comes from the farm's httpsPort of 8443.
    EXPECT_TRUE(jsHttps["result"].asBool());
    EXPECT_EQ(jsHttps["params"]["table"]["Port"].asInt(), 8443);

    const Json::Value jsClass = Parse(Rpc(m_lCfg2, R"({"method": "magicBox.getDeviceClass"})"));
    EXPECT_EQ(jsClass["params"]["type"].asString(), "NVR");

    // An unknown method still gets a reply, but its result is false.
    const Json::Value jsUnknown = Parse(Rpc(m_lCfg1, R"({"method": "no.such.method"})"));
    EXPECT_FALSE(jsUnknown["result"].asBool());
    // The log holds one line per request: the call, the serial and the method, with the table name
    // after a colon for the configManager call here.
    const std::string strLog = RequestLog();
    EXPECT_NE(strLog.find("JsonRpc|CFG1|configManager.getConfig:Https\n"), std::string::npos) << strLog;
    EXPECT_NE(strLog.find("JsonRpc|CFG2|magicBox.getDeviceClass\n"), std::string::npos) << strLog;

    const std::string strRequest = R"({"method": "configManager.getConfig", "params": {"name": "AOL"}})";
    std::vector<char> vecReply(10240);
    // Both records are zeroed and given their sizes. The request goes in as a pointer and a
    // length, and the reply comes back in vecReply, with nReplySize as its room.
    BK_IN_TRANSMIT_JSON stIn;
    std::memset(&stIn, 0, sizeof(stIn));
    stIn.dwSize = sizeof(stIn);
    stIn.nType = BK_TRANSMIT_JSON;
    stIn.szJson = strRequest.c_str();
    stIn.nJsonLen = static_cast<int32_t>(strRequest.size());
    BK_OUT_TRANSMIT_JSON stOut;
    std::memset(&stOut, 0, sizeof(stOut));
    stOut.dwSize = sizeof(stOut);
    stOut.szReply = vecReply.data();
    stOut.nReplySize = 10240;
    ASSERT_TRUE(BK_TransmitJson(m_lCfg1, &stIn, &stOut, 5000));
    const Json::Value jsAol = Parse(vecReply.data());
    EXPECT_TRUE(jsAol["params"]["table"]["Enable"].asBool());
    EXPECT_EQ(jsAol["params"]["table"]["TCPPort"].asInt(), 37790);
    // nReplyLen counts the reply's characters without the terminator.
    EXPECT_EQ(stOut.nReplyLen, static_cast<int32_t>(std::strlen(vecReply.data())));

    // The farm's scripted replies come back verbatim, malformed ones included.
    ASSERT_TRUE(BK_TransmitJson(m_lCfg2, &stIn, &stOut, 5000));
    // CFG2's scripted AOL reply is returned as it stands even though it is not JSON. Its scripted
    // Https reply keeps the port as the string "443", where CFG1's own reply gives a number.
    EXPECT_STREQ(vecReply.data(), "not json {");
    EXPECT_EQ(Parse(Rpc(m_lCfg2, R"({"method": "configManager.getConfig", "params": {"name": "Https"}})"))
                  ["params"]["table"]["Port"].asString(),
              "443");

    // A reply longer than the buffer is cut.
    char szSmall[8];
    // An eight-byte buffer still succeeds, holding seven characters and the terminator.
    ASSERT_TRUE(BK_JsonRpc(m_lCfg1, R"({"method": "magicBox.getDeviceClass"})", szSmall, sizeof(szSmall), 5000));
    EXPECT_EQ(std::strlen(szSmall), sizeof(szSmall) - 1);
    // Text that is not JSON fails the call itself and leaves BK_ERR_RPC_REQUEST as the last error.
    EXPECT_FALSE(BK_JsonRpc(m_lCfg1, "{broken", szSmall, sizeof(szSmall), 5000));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_RPC_REQUEST);
}

TEST_F(CSimConfigTest, StateRecordsOfTheDevice)
{
    BK_DEVICE_CLASS_INFO stClass;
    int32_t nReturned = 0;
    // nReturned receives the number of bytes written, which is the whole record here.
    ASSERT_TRUE(BK_QueryDevState(m_lCfg1, BK_DEVSTATE_DEVICE_CLASS, &stClass, sizeof(stClass), &nReturned, 5000));
    EXPECT_EQ(nReturned, static_cast<int32_t>(sizeof(stClass)));
    EXPECT_STREQ(stClass.szSerialNo, "CFG1");
    EXPECT_STREQ(stClass.szVersion, "2.800.1");
    // The farm's buildDate text is packed as year << 16 | month << 8 | day.
    EXPECT_EQ(stClass.nBuildDate, (2024 << 16) | (11 << 8) | 5);
    EXPECT_STREQ(stClass.szDevType, "IPC-B2431-S2");
    // The class field stays empty even though the farm entry gives a kind.
    EXPECT_STREQ(stClass.szDevClass, "");

    BK_DEV_ATTRIBUTE_RECORD stAttr;
    std::memset(&stAttr, 0, sizeof(stAttr));
    stAttr.dwSize = sizeof(stAttr);
    uint32_t nBytes = 0;
    // The attribute counts come straight from the farm's channels, alarmIn and alarmOut.
    ASSERT_TRUE(BK_GetDevConfig(m_lCfg1, BK_DEV_ATTRIBUTE_CFG, 0, &stAttr, sizeof(stAttr), &nBytes, 5000));
    EXPECT_EQ(stAttr.byVideoInCount, 2);
    EXPECT_EQ(stAttr.byAlarmInCount, 2);
    EXPECT_EQ(stAttr.byAlarmOutCount, 1);
}

// One injected failure: a label for the trace, the call to make on a handle, and the last error
// that call must leave when it fails.
struct FAILURE_CASE
{
    const char* szName;
    std::function<bool(BK_HANDLE)> fnCall;
    uint32_t nLastError;
};

TEST_F(CSimConfigTest, InjectedFailuresReachTheCaller)
{
    std::vector<char> vecText(40960);
    const FAILURE_CASE CASES[] = {
        {"named configuration",
         [&](BK_HANDLE l) { return BK_GetNamedConfig(l, "DVRIP", -1, vecText.data(), 40960, nullptr, 5000); },
         BK_ERR_NOT_SUPPORTED},
        {"device-state query",
         [](BK_HANDLE l) {
             BK_DEVICE_CLASS_INFO st;
             return BK_QueryDevState(l, BK_DEVSTATE_DEVICE_CLASS, &st, sizeof(st), nullptr, 5000);
         },
         BK_ERR_NETWORK},
    };
    for (const FAILURE_CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        // Each call works on CFG1 and fails on CFG2, whose fail map names that operation. The last
        // error is read right after the failing call, before any other SDK call on this thread can
        // replace it.
        EXPECT_TRUE(c.fnCall(m_lCfg1));
        EXPECT_FALSE(c.fnCall(m_lCfg2));
        EXPECT_EQ(BK_GetLastError(), c.nLastError);
    }
    // A failure set by a test takes effect at once and can be cleared.
    ASSERT_TRUE(BK_SimSetFailure("CFG1", "JsonRpc:magicBox.getDeviceClass", BK_ERR_DEVICE_BUSY));
    bool bOk = true;
    Rpc(m_lCfg1, R"({"method": "magicBox.getDeviceClass"})", &bOk);
    EXPECT_FALSE(bOk);
    EXPECT_EQ(BK_GetLastError(), BK_ERR_DEVICE_BUSY);
    ASSERT_TRUE(BK_SimSetFailure("CFG1", "JsonRpc:magicBox.getDeviceClass", 0));
    Rpc(m_lCfg1, R"({"method": "magicBox.getDeviceClass"})", &bOk);
    EXPECT_TRUE(bOk);
}

TEST_F(CSimConfigTest, WrittenConfigurationsHoldPerChannel)
{
    std::vector<char> vecText(40960);
    // An unknown table fails outright.
    EXPECT_FALSE(BK_GetNamedConfig(m_lCfg1, "NoSuchTable", 0, vecText.data(), 40960, nullptr, 5000));
    ASSERT_TRUE(BK_GetNamedConfig(m_lCfg2, "Encode", 1, vecText.data(), 40960, nullptr, 5000));
    // Channel 1 returns the bit rate seeded by the farm's Encode@1 entry.
    EXPECT_EQ(Parse(vecText.data())["params"]["table"]["MainFormat"][0]["Video"]["BitRate"].asInt(), 2048);

    const char* szNew = R"({"params": {"table": {"MainFormat": [{"Video": {"BitRate": 4096}}]}}})";
    int32_t nRestart = -1;
    ASSERT_TRUE(BK_SetNamedConfig(m_lCfg2, "Encode", 3, szNew, static_cast<uint32_t>(std::strlen(szNew)), nullptr,
                                  &nRestart, 5000));
    // An Encode write needs no restart, so nRestart, preset to -1, comes back 0.
    EXPECT_EQ(nRestart, 0);
    ASSERT_TRUE(BK_GetNamedConfig(m_lCfg2, "Encode", 3, vecText.data(), 40960, nullptr, 5000));
    EXPECT_EQ(Parse(vecText.data())["params"]["table"]["MainFormat"][0]["Video"]["BitRate"].asInt(), 4096);
    // The recorder has eight channels, 0 to 7, so channel 8 is an illegal parameter.
    EXPECT_FALSE(BK_GetNamedConfig(m_lCfg2, "Encode", 8, vecText.data(), 40960, nullptr, 5000));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_ILLEGAL_PARAM);

    // A port written through RPC answers later reads and logins.
    bool bOk = false;
    // The write is judged by the reply's result, and then by a read that must return the new port.
    const Json::Value jsSet = Parse(Rpc(m_lCfg1, R"({"method": "configManager.setConfig",
        "params": {"name": "Https", "table": {"Enable": true, "Port": 9443}}})", &bOk));
    EXPECT_TRUE(jsSet["result"].asBool());
    EXPECT_EQ(Parse(Rpc(m_lCfg1, R"({"method": "configManager.getConfig", "params": {"name": "Https"}})"))
                  ["params"]["table"]["Port"].asInt(),
              9443);
    // A port given as a non-numeric string is refused in the reply's result.
    const Json::Value jsBad = Parse(Rpc(m_lCfg1, R"({"method": "configManager.setConfig",
        "params": {"name": "Https", "table": {"Port": "x"}}})"));
    EXPECT_FALSE(jsBad["result"].asBool());
}

TEST_F(CSimConfigTest, NewAddressMovesTheDeviceAndDropsItsSessions)
{
    std::vector<char> vecText(40960);
    ASSERT_TRUE(BK_GetNamedConfig(m_lCfg1, "Network", -1, vecText.data(), 40960, nullptr, 5000));
    auto pNetwork = std::make_unique<BK_CFG_NETWORK_INFO>();
    ASSERT_TRUE(BK_ParseConfig("Network", vecText.data(), pNetwork.get(), sizeof(BK_CFG_NETWORK_INFO), nullptr));
    // Only the first interface's address changes; the rest of the parsed record is packed back as
    // it was read.
    std::strcpy(pNetwork->stuInterfaces[0].szIP, "192.168.40.77");
    std::vector<char> vecPacked(10240);
    ASSERT_TRUE(BK_PackConfig("Network", pNetwork.get(), sizeof(BK_CFG_NETWORK_INFO), vecPacked.data(), 10240));
    int32_t nRestart = 0;
    ASSERT_TRUE(BK_SetNamedConfig(m_lCfg1, "Network", 0, vecPacked.data(), 10240, nullptr, &nRestart, 5000));
    // A network change asks for a restart, so nRestart comes back 1.
    EXPECT_EQ(nRestart, 1);

    std::vector<DEVICE_SEARCH_RECORD> vecRecords;
    // A search of both the old and the new address finds one record, at the new address, because
    // the device moved rather than gaining a second address.
    ASSERT_TRUE(Unicast({"192.168.40.5", "192.168.40.77"}, vecRecords));
    ASSERT_EQ(vecRecords.size(), 1u);
    EXPECT_STREQ(vecRecords[0].szIP, "192.168.40.77");
    // The old session is gone with the old address; a new login works at the new one.
    EXPECT_FALSE(BK_GetNamedConfig(m_lCfg1, "Network", -1, vecText.data(), 40960, nullptr, 5000));
    // The old handle's session was dropped, so the read fails with BK_ERR_NETWORK.
    EXPECT_EQ(BK_GetLastError(), BK_ERR_NETWORK);
    const BK_HANDLE lNew = LoginPlain("192.168.40.77", 37777, "admin", "Pass-1234");
    EXPECT_NE(lNew, 0);
    EXPECT_TRUE(BK_Logout(lNew));
}
