/*
 * Tests the device's low-level configuration access against the scripted replies of
 * farm-config-access.json. It covers how ConfigJsonCall judges a reply under each rule, the named
 * and numbered record transports, object instance lookups, the level digit query, default
 * documents and the record plan cache. It also checks that request records mask secrets. The last
 * two tests check that the manager neither deletes a device nor finishes exiting while a worker
 * still holds it.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"
#include "device/DeviceConstants.h"
#include "device/JsonAccess.h"

#include "foundation/ResultCodes.h"

#include "bkconfigsdk.h"
#include "bksim.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// Login password for the scripted devices, stored in m_stTestDevice by SetUp.
const char PASSWORD[] = "Cfg-Admin-01";

// One reply method, read with a reply buffer of nReplySize bytes, and whether each of the four
// rules accepts it.
struct RULE_CASE
{
    const char* szMethod;
    int nReplySize;
    // Expected results for RULE_T, RULE_P, RULE_R and RULE_N, in the order the test loops them.
    bool bT, bP, bR, bN;
};

// What each rule makes of the scripted replies of farm-config-access.json.
const RULE_CASE RULE_CASES[] = {
    {"probe.notjson", 10240, true, false, false, false},
    {"probe.noresult", 10240, true, true, false, false},
    {"probe.false", 10240, true, true, false, true},
    {"probe.zero", 10240, true, true, false, true},
    {"probe.null", 10240, true, true, false, false},
    {"probe.true", 10240, true, true, true, true},
    {"probe.long", 10240, true, true, true, true},
    // Cut at the buffer: taken as exactly that many bytes, which no longer parse.
    {"probe.long", 24, true, false, false, false},
};

} // namespace

class DeviceConfigAccessTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        LoadFarm("farm-config-access.json");
        // The MAC prefix and the password are set before any device is made, so every device in
        // these tests uses them.
        m_stTestDevice.strMacPrefix = "02:20:00:00:01";
        m_stTestDevice.strPassword = PASSWORD;
    }
};

TEST_F(DeviceConfigAccessTest, RepliesAreJudgedByTheirRule)
{
    CDevice* pDevice = Device(20, "IPC");
    ASSERT_NE(pDevice, nullptr);
    // From the rows: RULE_T accepts every reply. RULE_P needs one that parses. RULE_R needs result
    // true. RULE_N also takes a false or zero result, but not a missing or null one.
    for (const RULE_CASE& c : RULE_CASES) {
        SCOPED_TRACE(std::string(c.szMethod) + " in " + std::to_string(c.nReplySize) + " bytes");
        Json::Value jsRequest;
        jsRequest["method"] = c.szMethod;
        jsRequest["params"] = Json::Value(Json::nullValue);
        const bool bExpected[] = {c.bT, c.bP, c.bR, c.bN};
        const CDevice::CONFIG_RULE eRules[] = {CDevice::RULE_T, CDevice::RULE_P, CDevice::RULE_R, CDevice::RULE_N};
        for (int i = 0; i < 4; ++i) {
            Json::Value jsReply;
            // On a failed assertion, "TPRN"[i] prints the letter of the rule that disagreed.
            EXPECT_EQ(pDevice->ConfigJsonCall(jsRequest, c.nReplySize, 5000, eRules[i], jsReply), bExpected[i])
                << "rule " << "TPRN"[i];
        }
    }
}

TEST_F(DeviceConfigAccessTest, NamedAndNumberedTransportsReportTheCall)
{
    CDevice* pDevice = Device(20, "IPC");
    ASSERT_NE(pDevice, nullptr);
    // make_unique value-initialises the record, so the read starts from zeros.
    auto pNetwork = std::make_unique<BK_CFG_NETWORK_INFO>();
    ASSERT_TRUE(pDevice->ConfigNamedRead("Network", -1, DevConst::NETWORK_CONFIG_BUFFER, 5000, pNetwork.get(),
                                         sizeof(BK_CFG_NETWORK_INFO)));
    EXPECT_GT(pNetwork->nInterfaceNum, 0);
    // The record just read is written back unchanged, and the log must show a SetNamedConfig for
    // it.
    EXPECT_TRUE(pDevice->ConfigNamedWrite("Network", -1, DevConst::NETWORK_CONFIG_BUFFER, 5000, pNetwork.get(),
                                          sizeof(BK_CFG_NETWORK_INFO)));
    EXPECT_NE(RequestLog().find("SetNamedConfig|SIMC1001|Network"), std::string::npos);
    // A record the packer cannot take is refused before any call.
    BK_SimClearRequestLog();
    char szTiny[8] = {};
    // An unknown record name with an 8-byte buffer is refused without any request being logged.
    EXPECT_FALSE(pDevice->ConfigNamedWrite("NoSuchRecord", 0, 64, 5000, szTiny, sizeof(szTiny)));
    EXPECT_EQ(RequestLog(), "");
    // A numbered configuration the device does not know: the call fails with a code.
    int32_t nRecord[8] = {static_cast<int32_t>(sizeof(nRecord))};
    EXPECT_FALSE(pDevice->ConfigNumberedRead(9999, 0, nRecord, sizeof(nRecord), 5000));
    // The failure code is read through a static accessor after the failed call and must be
    // non-zero.
    EXPECT_NE(CDevice::ConfigFailureCode(), 0u);
}

TEST_F(DeviceConfigAccessTest, ObjectInstanceRequestsCarryOnlyWhatIsGiven)
{
    CDevice* pRecorder = Device(30, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    struct CASE
    {
        const char* szModule;
        int nChannel;
        const char* szName;
        const char* szParams;
        bool bFound;
    };
    // A channel of -2 adds no "channel" key and an empty name adds no "name" key. With neither
    // given, the params are null.
    const CASE CASES[] = {
        {"deviceDiscovery", -2, "", "deviceDiscovery.factory.instance|null", true},
        {"ptz", 1, "", "ptz.factory.instance|{\"channel\":1}", true},
        {"devStorage", -2, "Disk1", "devStorage.factory.instance|{\"name\":\"Disk1\"}", true},
        {"workDirectory", 0, "Disk1", "workDirectory.factory.instance|{\"channel\":0,\"name\":\"Disk1\"}", true},
        {"ptz", 9, "", "ptz.factory.instance|{\"channel\":9}", false},
        {"nosuch", -2, "", "nosuch.factory.instance|null", false},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szParams);
        BK_SimClearRequestLog();
        // A zero id means the instance was not found, which is the case for channel 9 and for the
        // unknown module.
        const uint32_t nId = pRecorder->GetObjectInstance(c.szModule, c.nChannel, c.szName);
        EXPECT_EQ(nId != 0, c.bFound);
        // The log was cleared just before, so this is the single request that was sent, with its
        // newline.
        EXPECT_EQ(RequestParams(), std::string(c.szParams) + "\n");
        if (c.bFound) {
            // A second lookup with the same arguments returns the same id.
            EXPECT_EQ(pRecorder->GetObjectInstance(c.szModule, c.nChannel, c.szName), nId) << "ids stay";
        }
    }
    // Without a session the call fails and the id is 0.
    CDevice* pOffline = Device(20, "IPC", false);
    ASSERT_NE(pOffline, nullptr);
    // An offline device returns 0.
    EXPECT_EQ(pOffline->GetObjectInstance("ptz", 0, ""), 0u);
}

TEST_F(DeviceConfigAccessTest, LevelDigitComesFromTheSecondCharacter)
{
    struct CASE
    {
        int nOffset;
        int nExpected;
        int nErr;
    };
    const CASE CASES[] = {
        {20, 3, 0},                                          // "V3"
        {21, -1, 0},                                         // ""
        {22, 0, 0},                                          // "Vx"
        {23, -1, static_cast<int>(0x80000002u)},             // the query fails
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.nOffset);
        CDevice* pDevice = Device(c.nOffset, "IPC");
        ASSERT_NE(pDevice, nullptr);
        int nErr = 0;
        // nErr receives the query's error code, or 0 when the query succeeds.
        EXPECT_EQ(QueryLevelDigit(pDevice->GetLoginHandle(), &nErr), c.nExpected);
        EXPECT_EQ(nErr, c.nErr);
    }
}

TEST_F(DeviceConfigAccessTest, DefaultsNeedANameAndParseTheReply)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    Json::Value jsOut = "stale";
    // An empty name returns false and resets jsOut from "stale" to null.
    EXPECT_FALSE(pDevice->GetDefaultConfig(0, "", jsOut));
    EXPECT_TRUE(jsOut.isNull());
    EXPECT_EQ(RequestLog(), "") << "an empty name sends nothing";

    ASSERT_TRUE(pDevice->GetDefaultConfig(2, "Record", jsOut));
    // JsonPath returns null when any step of the path is missing.
    const Json::Value* pDays = JsonPath(jsOut, {"params", "table", "TimeSection"});
    ASSERT_NE(pDays, nullptr);
    // The default Record plan holds eight TimeSection entries.
    EXPECT_EQ(pDays->size(), 8u);
    EXPECT_EQ(RequestParams(), "configManager.getDefault|{\"channel\":2,\"name\":\"Record\"}\n");

    // A refusal still parses: the caller looks at the document.
    EXPECT_TRUE(pDevice->GetDefaultConfig(0, "NoSuchConfig", jsOut));
    EXPECT_FALSE(JsonIsTrue(JsonPath(jsOut, {"result"})));
}

TEST_F(DeviceConfigAccessTest, RecordPlanRoundTripsThroughTheDevice)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    // Notify true posts OPERATE_GET_RECORD with status 0.
    ASSERT_TRUE(pDevice->GetRecordConfig(1, true));
    EXPECT_TRUE(HasMessage(OPERATE_GET_RECORD, 0, ANY));
    // The table is edited in the cache, and SetRecordConfig sends that edited table.
    Json::Value& jsTable = pDevice->RecordPlanCache().m_jsRecordCfg["params"]["table"];
    jsTable["TimeSection"][0][0] = "1 08:00:00-18:00:00";
    jsTable["HolidayEnable"] = true;
    ASSERT_TRUE(pDevice->SetRecordConfig(1, true));
    EXPECT_TRUE(HasMessage(OPERATE_SET_RECORD, 0, ANY));

    // Clearing the cache makes the next read show the device's copy, not the edit.
    pDevice->RecordPlanCache().m_jsRecordCfg = Json::Value();
    ASSERT_TRUE(pDevice->GetRecordConfig(1, false));
    const Json::Value& jsRead = pDevice->RecordPlanCache().m_jsRecordCfg["params"]["table"];
    EXPECT_EQ(jsRead["TimeSection"][0][0].asString(), "1 08:00:00-18:00:00");
    EXPECT_TRUE(jsRead["HolidayEnable"].asBool());
    // Channel 0 comes back with its own all-day plan, not channel 1's edit.
    ASSERT_TRUE(pDevice->GetRecordConfig(0, false));
    EXPECT_EQ(pDevice->RecordPlanCache().m_jsRecordCfg["params"]["table"]["TimeSection"][0][0].asString(),
              "1 00:00:00-24:00:00")
        << "another channel keeps its own plan";
}

TEST_F(DeviceConfigAccessTest, LoggedOutReaderReportsFailureAndKeepsTheCache)
{
    CDevice* pDevice = Device(30, "NVR", false);
    ASSERT_NE(pDevice, nullptr);
    // The marker checks that the failed read leaves the cache untouched.
    pDevice->RecordPlanCache().m_jsRecordCfg["kept"] = 1;
    EXPECT_FALSE(pDevice->GetRecordConfig(0, true));
    // A logged-out reader reports ERR_FAILED, sends nothing and keeps the cache.
    EXPECT_TRUE(HasMessage(OPERATE_GET_RECORD, 1, static_cast<int>(ERR_FAILED)));
    EXPECT_EQ(pDevice->RecordPlanCache().m_jsRecordCfg["kept"].asInt(), 1);
    EXPECT_EQ(RequestLog(), "");

    m_vecMessages.clear();
    EXPECT_FALSE(pDevice->GetRecordConfig(0, false));
    // Pending posted messages are delivered first, so the empty check below is meaningful.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_vecMessages.empty()) << "no message without notify";
}

TEST_F(DeviceConfigAccessTest, UnreadPlanIsNeverSent)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    // Never read.
    EXPECT_FALSE(pDevice->SetRecordConfig(0, true));
    EXPECT_TRUE(HasMessage(OPERATE_SET_RECORD, 1, static_cast<int>(ERR_CONFIG_NOT_READ)));
    EXPECT_EQ(RequestLog(), "");

    // Read once, then a failed read: what the failed read left is not sent either.
    ASSERT_TRUE(pDevice->GetRecordConfig(0, false));
    ASSERT_TRUE(BK_SimSetFailure("SIMC1002", "JsonRpc:Record", 0x80000002u));
    // A read that fails after an earlier good read marks the plan unread again.
    EXPECT_FALSE(pDevice->GetRecordConfig(0, true));
    EXPECT_TRUE(HasMessage(OPERATE_GET_RECORD, 1, static_cast<int>(0x80000002u)));
    BK_SimClearRequestLog();
    // Because the last read failed, the write sends nothing, even though the earlier read had
    // succeeded.
    EXPECT_FALSE(pDevice->SetRecordConfig(0, false));
    EXPECT_EQ(RequestLog(), "");
    BK_SimSetFailure("SIMC1002", "JsonRpc:Record", 0);

    // A reply without a table does not count as read.
    pDevice->RecordPlanCache().m_bRecordCfgRead = true;
    pDevice->RecordPlanCache().m_jsRecordCfg = Json::Value(Json::objectValue);
    EXPECT_FALSE(pDevice->SetRecordConfig(0, false));
    EXPECT_EQ(RequestLog(), "");
}

TEST_F(DeviceConfigAccessTest, RequestRecordMasksSecrets)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    Json::Value jsRequest;
    // The method is a storage format request whose params hold secrets in nested objects and in an
    // array, under differently cased keys.
    jsRequest["method"] = "devStorage.formatPatition";
    jsRequest["params"]["authN"]["mode"] = "pwd";
    jsRequest["params"]["authN"]["password"] = "Secret-1";
    jsRequest["params"]["list"][0]["pwd"] = "Secret-2";
    jsRequest["params"]["list"][0]["Password"] = "Secret-3";
    jsRequest["params"]["Keys"] = "Secret-4";
    jsRequest["params"]["part"] = "*";
    Json::Value jsReply;
    pDevice->ConfigJsonCall(jsRequest, 10240, 5000, CDevice::RULE_T, jsReply);
    const std::string strParams = RequestParams();
    // No secret may reach the recorded parameters.
    EXPECT_EQ(strParams.find("Secret-"), std::string::npos) << strParams;
    // A value under a key that is not a secret, here "*", is recorded as it was given.
    EXPECT_NE(strParams.find("\"part\":\"*\""), std::string::npos) << strParams;
}

TEST_F(DeviceConfigAccessTest, HeldDeviceIsDeletedOnlyAfterItsWorker)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    std::atomic<bool> bRelease{false};
    std::atomic<bool> bDone{false};
    // The worker spins until released, so it holds the device while DeleteDevice runs.
    ASSERT_TRUE(Manager()->RunDeviceWorker(pDevice, [&]() {
        while (!bRelease.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Still the device's own memory: the sanitizer build catches a free that came first.
        pDevice->m_strKey += "";
        bDone = true;
    }));
    // DeleteDevice waits for the worker to drain, gives up, returns false and keeps the device.
    EXPECT_FALSE(Manager()->DeleteDevice(pDevice)) << "the drain gives up while the worker holds the device";
    EXPECT_TRUE(Manager()->ContainsDevice(pDevice));
    bRelease = true;
    ASSERT_TRUE(WaitUntil([&] { return bDone.load(); }, 30000));
    // The worker must be fully idle before the delete is retried.
    ASSERT_TRUE(Manager()->WaitWorkersIdle(30000));
    EXPECT_TRUE(Manager()->DeleteDevice(pDevice));
    EXPECT_FALSE(Manager()->ContainsDevice(pDevice));

    // A device being deleted takes no new worker.
    CDevice* pOther = Device(20, "IPC", false);
    ASSERT_NE(pOther, nullptr);
    // A device marked as deleting must refuse new work.
    ASSERT_TRUE(pOther->TryMarkDeleting());
    bool bRan = false;
    EXPECT_FALSE(Manager()->RunDeviceWorker(pOther, [&]() { bRan = true; }));
    // The mark is cleared so the fixture can still handle this device afterwards.
    pOther->ClearDeleting();
    ASSERT_TRUE(Manager()->WaitWorkersIdle(30000));
    // After the manager is idle, bRan still false shows the closure was never started.
    EXPECT_FALSE(bRan);
}

TEST_F(DeviceConfigAccessTest, ExitWaitsForAWorkerThatHoldsADevice)
{
    CDevice* pDevice = Device(30, "NVR");
    ASSERT_NE(pDevice, nullptr);
    std::atomic<bool> bRelease{false};
    std::atomic<bool> bTouched{false};
    ASSERT_TRUE(Manager()->RunDeviceWorker(pDevice, [&]() {
        while (!bRelease.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The extra 20 ms means the worker uses the device after ReleaseManager has already begun
        // waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pDevice->m_strKey += "";
        int nErr = 0;
        // ReLogin runs on the device from the worker after release, while the manager is exiting.
        pDevice->ReLogin(&nErr);
        bTouched = true;
    }));
    // The release comes from a second thread 50 ms later, because ReleaseManager blocks this one.
    std::thread releaser([&]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bRelease = true;
    });
    ReleaseManager();
    releaser.join();
    EXPECT_TRUE(bTouched.load()) << "the exit returned before the worker ended";
    // No login session may remain once the manager has gone.
    EXPECT_EQ(BK_SimGetTotalSessionCount(), 0) << "the device's session went with it";
}
