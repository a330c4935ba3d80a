/*
 * Tests account initialisation of factory-new devices in a simulated farm that SetUp lists by
 * broadcast. Each test calls InitDevice on a listed device, waits for its MSG_INIT message, and
 * inspects the status, the error code and text, the device's init state, and the requests the
 * simulator logged. The tests check the order of multicast and by-IP requests, that the result is
 * not remembered after a failure, and that the record is updated before the queued message reaches
 * the GUI thread.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"

#include "bksim.h"

#include <QCoreApplication>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Zeroes the whole structure first, so fields not set here, such as szMac, stay empty; the first
// test checks that InitDevice leaves them that way.
tagNET_IN_INIT_DEVICE_ACCOUNT Account(const char* szPassword)
{
    tagNET_IN_INIT_DEVICE_ACCOUNT stAccount;
    std::memset(&stAccount, 0, sizeof(stAccount));
    std::strcpy(stAccount.szUserName, "admin");
    std::strcpy(stAccount.szPassword, szPassword);
    return stAccount;
}

// The simulator's JSON for the serial, cut off at 4096 bytes.
std::string DeviceJson(const char* szSerial)
{
    char szJson[4096] = {};
    BK_SimGetDeviceJson(szSerial, szJson, sizeof(szJson));
    return szJson;
}

bool SimInitialized(const char* szSerial)
{
    // Looks for the compact form with no space after the colon.
    return DeviceJson(szSerial).find("\"initialized\":true") != std::string::npos;
}

// nStatus is 2 when the account step fails and 3 when the access step fails. szErrText carries
// nCode in decimal, so 0x80000201 appears as 2147484161. fnChange, when set, edits the listed
// search record before the run.
struct INIT_FAILURE_CASE
{
    const char* szName;
    const char* szIP;
    const char* szSerial;
    const char* szPassword;
    std::function<void(DEVICE_SEARCH_RECORD&)> fnChange;
    int nStatus;
    uint32_t nCode;
    const char* szErrText;
};

const INIT_FAILURE_CASE INIT_FAILURES[] = {
    {"already initialised", "192.168.7.33", "SIMI0003", "Init-Pass-01", nullptr, 2, 0x800003F9u,
     "InitAccount Error: 2147484665"},
    {"password too short", "192.168.7.31", "SIMI0001", "Ab1-x", nullptr, 2, 0x80000201u,
     "InitAccount Error: 2147484161"},
    {"password of letters only", "192.168.7.31", "SIMI0001", "abcdefghij", nullptr, 2, 0x800003F8u,
     "InitAccount Error: 2147484664"},
    {"reset way the device does not offer", "192.168.7.31", "SIMI0001", "Init-Pass-01",
     [](DEVICE_SEARCH_RECORD& r) { r.byResetWay = 2; }, 2, 0x80000458u, "InitAccount Error: 2147484760"},
    {"access step fails", "192.168.7.34", "SIMI0004", "Init-Pass-01", nullptr, 3, 0x80000002u,
     "InitAccess Error: 2147483650"},
    {"multicast lost and no address to fall back to", "192.168.7.35", "SIMI0005", "Init-Pass-01",
     [](DEVICE_SEARCH_RECORD& r) { r.szIP[0] = '\0'; }, 2, 0x80000002u, "InitAccount Error: 2147483650"},
};

} // namespace

class DeviceInitTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        LoadFarm("farm-init-five-new-one-initialised.json");
        // Every test starts with the farm already listed, and with an empty log and no messages.
        ASSERT_TRUE(Manager()->SearchDevice(SF_SEARCH_BROADCAST, 0, "", false));
        QCoreApplication::processEvents();
        BK_SimClearRequestLog();
        m_vecMessages.clear();
    }

    // The one message of an initialisation, once it has arrived.
    STMESSAGE WaitInitMessage(size_t nCount = 1)
    {
        // Returns the last message, or an empty STMESSAGE if none arrived before WaitUntil gave
        // up.
        EXPECT_TRUE(WaitUntil([this, nCount]() { return m_vecMessages.size() >= nCount; }));
        return m_vecMessages.empty() ? STMESSAGE() : m_vecMessages.back();
    }
};

TEST_F(DeviceInitTest, FactoryNewDeviceTakesTheAccountAndLogsInWithIt)
{
    IDevice* pDevice = Listed(Local(32));
    ASSERT_NE(pDevice, nullptr);
    // The low two bits equal to 1 are what these tests treat as not yet initialised.
    ASSERT_EQ(pDevice->m_stSearchInfo.byInitState & 3, 1);
    tagNET_IN_INIT_DEVICE_ACCOUNT stAccount = Account("Init-Pass-01");
    std::string strErr;
    EXPECT_TRUE(pDevice->InitDevice(stAccount, true, false, EM_VIDEO_STANDARD_NTSC, strErr));
    EXPECT_TRUE(strErr.empty());
    EXPECT_STREQ(stAccount.szMac, "") << "the caller's record stays as it was";

    STMESSAGE stMsg = WaitInitMessage();
    ASSERT_EQ(m_vecMessages.size(), 1u);
    EXPECT_EQ(stMsg.pDevice, pDevice);
    EXPECT_EQ(stMsg.nMsgType, MSG_INIT);
    EXPECT_EQ(stMsg.emOperate, OPERATE_DEVICE_INIT);
    EXPECT_EQ(stMsg.nStatus, 0);
    EXPECT_EQ(stMsg.nErrCode, 0);
    EXPECT_NE(pDevice->m_stSearchInfo.byInitState & 3, 1) << "the device counts as initialised";
    EXPECT_TRUE(SimInitialized("SIMI0002"));
    // Found by broadcast: both steps went by multicast, and the password never reached the log.
    const std::string strLog = RequestLog();
    // The multicast request identifies the device by serial and MAC.
    EXPECT_NE(strLog.find("InitDevAccount|SIMI0002|02:71:00:00:00:02"), std::string::npos) << strLog;
    EXPECT_NE(strLog.find("InitDevAccess|SIMI0002"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("ByIP"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("Init-Pass-01"), std::string::npos);

    // The device answers logins with the new account and took the video standard.
    int nErr = 0;
    const BK_HANDLE lHandle = pDevice->LoginDevice(Local(32), 37777, "admin", "Init-Pass-01", 0, &nErr);
    ASSERT_NE(lHandle, 0) << std::hex << nErr;
    BK_DEV_ATTRIBUTE_RECORD stAttr = {};
    stAttr.dwSize = sizeof(stAttr);
    EXPECT_TRUE(BK_GetDevConfig(lHandle, BK_DEV_ATTRIBUTE_CFG, 0, &stAttr, sizeof(stAttr), nullptr, 5000));
    // The NTSC request is expected to show up as video standard 1 in the attribute config.
    EXPECT_EQ(stAttr.byVideoStandard, 1);
    EXPECT_TRUE(BK_Logout(lHandle));

    // A second run on the same object succeeds at once, without a call to the device.
    BK_SimClearRequestLog();
    // The same account on the same object sends no request at all and still produces a success
    // message.
    EXPECT_TRUE(pDevice->InitDevice(stAccount, true, false, EM_VIDEO_STANDARD_NTSC, strErr));
    EXPECT_EQ(WaitInitMessage(2).nStatus, 0);
    EXPECT_EQ(RequestLog(), "");
}

TEST_F(DeviceInitTest, FailuresReportTheirStepAndTheDeviceError)
{
    // The cases run one after another on the same farm, so each restores the fields fnChange may
    // have altered before the next one starts.
    for (const INIT_FAILURE_CASE& c : INIT_FAILURES) {
        SCOPED_TRACE(c.szName);
        IDevice* pDevice = Listed(c.szIP);
        ASSERT_NE(pDevice, nullptr);
        const DEVICE_SEARCH_RECORD stSaved = pDevice->m_stSearchInfo;
        if (c.fnChange)
            c.fnChange(pDevice->m_stSearchInfo);
        m_vecMessages.clear();
        tagNET_IN_INIT_DEVICE_ACCOUNT stAccount = Account(c.szPassword);
        std::string strErr;
        EXPECT_FALSE(pDevice->InitDevice(stAccount, true, true, EM_VIDEO_STANDARD_UNKNOWN, strErr));
        EXPECT_EQ(strErr, c.szErrText);
        const STMESSAGE stMsg = WaitInitMessage();
        EXPECT_EQ(m_vecMessages.size(), 1u);
        EXPECT_EQ(stMsg.nStatus, c.nStatus);
        EXPECT_EQ(static_cast<uint32_t>(stMsg.nErrCode), c.nCode);
        EXPECT_EQ(static_cast<uint32_t>(static_cast<CDevice*>(pDevice)->m_nStateCode.load()), c.nCode);
        // After a failure the init step is still pending, so a later call tries again.
        EXPECT_TRUE(static_cast<CDevice*>(pDevice)->m_bNeedInitStep.load()) << "a failed run is not remembered";
        EXPECT_EQ(pDevice->m_stSearchInfo.byInitState & 3, stSaved.byInitState & 3);
        std::memcpy(pDevice->m_stSearchInfo.szIP, stSaved.szIP, sizeof(stSaved.szIP));
        pDevice->m_stSearchInfo.byResetWay = stSaved.byResetWay;
    }
    // Status 3: the account is on the device even though the access step failed.
    EXPECT_TRUE(SimInitialized("SIMI0004"));
    // The refused attempts left the first camera factory-new; a good password now goes through.
    EXPECT_FALSE(SimInitialized("SIMI0001"));
    tagNET_IN_INIT_DEVICE_ACCOUNT stAccount = Account("Init-Pass-01");
    std::string strErr;
    m_vecMessages.clear();
    EXPECT_TRUE(Listed(Local(31))->InitDevice(stAccount, false, false, EM_VIDEO_STANDARD_UNKNOWN, strErr));
    EXPECT_EQ(WaitInitMessage().nStatus, 0);
    EXPECT_TRUE(SimInitialized("SIMI0001"));
}

TEST_F(DeviceInitTest, LostMulticastFallsBackToTheAddress)
{
    IDevice* pDevice = Listed(Local(35));
    ASSERT_NE(pDevice, nullptr);
    tagNET_IN_INIT_DEVICE_ACCOUNT stAccount = Account("Init-Pass-01");
    std::string strErr;
    EXPECT_TRUE(pDevice->InitDevice(stAccount, false, true, EM_VIDEO_STANDARD_UNKNOWN, strErr));
    EXPECT_EQ(WaitInitMessage().nStatus, 0);
    const std::string strLog = RequestLog();
    const size_t nMulticast = strLog.find("InitDevAccount|SIMI0005");
    const size_t nByIP = strLog.find("InitDevAccountByIP|SIMI0005|02:71:00:00:00:05@192.168.7.35");
    ASSERT_NE(nMulticast, std::string::npos) << strLog;
    ASSERT_NE(nByIP, std::string::npos) << strLog;
    EXPECT_LT(nMulticast, nByIP);
}

TEST_F(DeviceInitTest, DeviceNotFoundByBroadcastIsReachedAtItsAddressOnly)
{
    IDevice* pDevice = Listed(Local(36));
    ASSERT_NE(pDevice, nullptr);
    // With broadcast discovery switched off and no local address, only the ByIP requests are
    // expected.
    pDevice->m_bFoundByBroadcast = false;
    pDevice->m_stSearchInfo.szLocalIP[0] = '\0';
    tagNET_IN_INIT_DEVICE_ACCOUNT stAccount = Account("Init-Pass-01");
    std::string strErr;
    EXPECT_TRUE(pDevice->InitDevice(stAccount, false, false, EM_VIDEO_STANDARD_UNKNOWN, strErr));
    EXPECT_EQ(WaitInitMessage().nStatus, 0);
    const std::string strLog = RequestLog();
    EXPECT_NE(strLog.find("InitDevAccountByIP|SIMI0006"), std::string::npos) << strLog;
    EXPECT_NE(strLog.find("InitDevAccessByIP|SIMI0006"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("InitDevAccount|"), std::string::npos) << strLog;
    // The local address in the device's subnet was looked up and kept.
    EXPECT_STREQ(pDevice->m_stSearchInfo.szLocalIP, "192.168.7.5");
}

TEST_F(DeviceInitTest, WorkerResultUpdatesTheRecordBeforeItsMessageArrives)
{
    IDevice* pDevice = Listed(Local(31));
    ASSERT_NE(pDevice, nullptr);
    bool bSeen = false;
    uint8_t byStateSeen = 0;
    // Declared after what the lambda writes, so the connection ends before they do.
    QObject context;
    QObject::connect(Manager(), &CDeviceManager::SigHandleDeviceMessage, &context,
                     [&bSeen, &byStateSeen, pDevice](STMESSAGE stMsg) {
                         if (stMsg.pDevice != pDevice || stMsg.nMsgType != MSG_INIT)
                             return;
                         byStateSeen = pDevice->m_stSearchInfo.byInitState;
                         bSeen = true;
                     },
                     Qt::QueuedConnection);
    ASSERT_TRUE(Manager()->RunWorker([pDevice]() {
        tagNET_IN_INIT_DEVICE_ACCOUNT stAccount = Account("Init-Pass-01");
        std::string strErr;
        pDevice->InitDevice(stAccount, false, false, EM_VIDEO_STANDARD_UNKNOWN, strErr);
    }));
    EXPECT_EQ(WaitInitMessage().nStatus, 0);
    ASSERT_TRUE(WaitUntil([&bSeen]() { return bSeen; }));
    EXPECT_NE(byStateSeen & 3, 1) << "the GUI thread sees the device initialised when the message comes";
    EXPECT_TRUE(m_bAllOnGuiThread);
}
