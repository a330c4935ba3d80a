/*
 * Exercises device login against a simulated device farm, both directly on a CDevice and through
 * the manager's add-by-address path. Each test loads a farm from a file or inline text and creates
 * the manager with Manager(). It then checks returned handles and error codes, the listed device's
 * fields, the newest message collected by the fixture, and the simulator's session counts and
 * request log. A table drives plain, safe and TLS logins. Later tests cover account locking,
 * re-login, duplicate adds, the fallback search of an address, malformed replies and two devices
 * sharing one address. Session counts check that failed or temporary logins leave nothing open.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"

#include "foundation/CInitInfoCfg.h"

#include "bksim.h"

#include <cstring>

namespace {

// One direct login attempt: the offset given to Local, whether LoginDeviceSafe or LoginDevice is
// called, whether the search info is set up for TLS, the password, the port passed in, and the
// code expected in the error out-parameter.
struct LOGIN_CASE
{
    const char* szName;
    int nOffset;
    bool bSafe;
    bool bTls;
    const char* szPassword;
    int nPort;
    uint32_t nErr; // 0: the login works
};

// Each case runs on a fresh CDevice, so no case depends on another's handle. Only the TLS case
// sets wTlsPort to 8443, which the request-log check after the loop looks for.
const LOGIN_CASE LOGIN_CASES[] = {
    {"plain", 20, false, false, "Adm1n-pass", 37777, 0},
    {"plain, port 0 means 37777", 20, false, false, "Adm1n-pass", 0, 0},
    {"safe", 20, true, false, "Adm1n-pass", 37777, 0},
    {"safe by TLS on the TLS port", 21, true, true, "Adm1n-pass", 37777, 0},
    {"plain, wrong password", 20, false, false, "wrong", 37777, 0x70000001u},
    {"safe, wrong password", 20, true, false, "wrong", 37777, 0x70000001u},
    {"safe login refused by the device", 22, true, false, "Adm1n-pass", 37777, 0xFFFFFFFFu},
    {"no device at the address", 99, true, false, "Adm1n-pass", 37777, 0x70000003u},
};

} // namespace

class DeviceLoginTest : public CDeviceTestBase
{
protected:
    // Waits for the fixture to collect at least one message and returns the newest.
    STMESSAGE LastLoginMessage()
    {
        WaitUntil([this]() { return !m_vecMessages.empty(); });
        // Emptiness is checked again because WaitUntil can give up. In that case a default
        // STMESSAGE comes back, so the caller's expectations fail instead of reading from an empty
        // vector.
        return m_vecMessages.empty() ? STMESSAGE() : m_vecMessages.back();
    }
};

TEST_F(DeviceLoginTest, PlainAndSafeLoginGiveAHandleOrTheLoginCode)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    Manager();
    for (const LOGIN_CASE& c : LOGIN_CASES) {
        SCOPED_TRACE(c.szName);
        CDevice device;
        // The address goes into the device's search info as well as into the login call. strcpy
        // relies on the text from Local fitting in szIP.
        std::strcpy(device.m_stSearchInfo.szIP, Local(c.nOffset).c_str());
        if (c.bTls) {
            device.m_stSearchInfo.byLoginMethod = 4;
            device.m_stSearchInfo.wTlsPort = 8443;
        }
        // 12345 is a sentinel. A successful login must leave it untouched, as the check below
        // asserts.
        int nErr = 12345;
        const BK_HANDLE lHandle =
            c.bSafe ? device.LoginDeviceSafe(Local(c.nOffset), c.nPort, "admin", c.szPassword, 0, &nErr)
                    : device.LoginDevice(Local(c.nOffset), c.nPort, "admin", c.szPassword, 0, &nErr);
        if (c.nErr == 0) {
            EXPECT_NE(lHandle, 0);
            EXPECT_EQ(nErr, 12345) << "the error is written only on failure";
            // Logout works on the handle held by the device, so the returned handle is stored
            // first. After a good logout the held handle reads 0.
            device.SetLoginHandle(lHandle);
            EXPECT_TRUE(device.Logout());
            EXPECT_EQ(device.GetLoginHandle(), 0);
        } else {
            EXPECT_EQ(lHandle, 0);
            EXPECT_EQ(static_cast<uint32_t>(nErr), c.nErr);
        }
    }
    // The log line carries port 8443 and "tls", although every case passes 37777 or 0. This shows
    // the TLS case logged in on the TLS port taken from the search info.
    EXPECT_NE(RequestLog().find("|SIMT0002|admin@192.168.7.21:8443 tls"), std::string::npos) << RequestLog();
}

TEST_F(DeviceLoginTest, AccountLocksAfterTheConfiguredFailedTries)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    Manager();
    CDevice device;
    std::vector<uint32_t> vecCodes;
    // Three wrong passwords, then the right one. The third failure already returns a new code, and
    // the correct password then gets that same code instead of a handle.
    for (const char* szPassword : {"bad1", "bad2", "bad3", "Adm1n-pass"}) {
        int nErr = 0;
        EXPECT_EQ(device.LoginDeviceSafe(Local(20), 37777, "admin", szPassword, 0, &nErr), 0);
        vecCodes.push_back(static_cast<uint32_t>(nErr));
    }
    EXPECT_EQ(vecCodes, (std::vector<uint32_t>{0x70000001u, 0x70000001u, 0x70000005u, 0x70000005u}));
}

TEST_F(DeviceLoginTest, ReLoginAndLogoutKeepOneSessionAtMost)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    int nErr = -1;
    // The last argument is false here and true in the TLS add test, which passes port 8443 and
    // expects byLoginMethod 4.
    ASSERT_TRUE(Manager()->LoginDevice(Local(20), 37777, "admin", "Adm1n-pass", &nErr, false));
    CDevice* pDevice = static_cast<CDevice*>(Listed(Local(20)));
    ASSERT_NE(pDevice, nullptr);
    const BK_HANDLE lFirst = pDevice->GetLoginHandle();
    ASSERT_NE(lFirst, 0);
    EXPECT_TRUE(pDevice->IsLoggedIn());
    EXPECT_EQ(pDevice->m_nChannelNum.load(), 2);

    // SetLoginHandle with the handle already held changes nothing.
    pDevice->SetLoginHandle(lFirst);
    // Sessions counts the simulator's open sessions for a serial. One session means that storing
    // the same handle again neither opened nor closed one.
    EXPECT_EQ(Sessions("SIMT0001"), 1);

    // Marking the device offline first lets the checks below show that ReLogin sets m_bOnline
    // again.
    pDevice->m_bOnline = false;
    const BK_HANDLE lSecond = pDevice->ReLogin(&nErr);
    EXPECT_NE(lSecond, 0);
    EXPECT_EQ(pDevice->GetLoginHandle(), lSecond);
    EXPECT_TRUE(pDevice->m_bOnline.load());
    // Still one session, so ReLogin replaced the first session instead of adding a second.
    EXPECT_EQ(Sessions("SIMT0001"), 1);

    int nQueryErr = 777;
    char szBuffer[8] = {};
    // With a buffer length of 0 the query fails and leaves the error at 777.
    EXPECT_FALSE(pDevice->QueryDeviceState(15, szBuffer, 0, &nQueryErr, 0));
    EXPECT_EQ(nQueryErr, 777);

    EXPECT_TRUE(pDevice->Logout());
    EXPECT_EQ(pDevice->GetLoginHandle(), 0);
    EXPECT_TRUE(pDevice->m_bOnline.load()) << "logout leaves the connection state alone";
    EXPECT_EQ(Sessions("SIMT0001"), 0);
}

TEST_F(DeviceLoginTest, AddByAddressListsTheDeviceAsTheDeviceDescribesItself)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    int nErr = -1;
    ASSERT_TRUE(Manager()->LoginDevice(Local(30), 37777, "admin", "Adm1n-pass", &nErr, false));
    EXPECT_EQ(nErr, 0);
    IDevice* pDevice = Listed(Local(30));
    ASSERT_NE(pDevice, nullptr);
    EXPECT_TRUE(pDevice->m_bManualAdd.load());
    // The key is the address plus the login port. The TLS add test shows that the port part is
    // then the TLS port.
    EXPECT_EQ(pDevice->m_strKey, Local(30) + ":37777");
    EXPECT_EQ(pDevice->m_strDevType, "NVR");
    EXPECT_STREQ(pDevice->m_szUserName, "admin");
    EXPECT_STREQ(pDevice->m_stSearchInfo.szMac, "02:10:00:00:00:04");
    EXPECT_STREQ(pDevice->m_stSearchInfo.szSerialNo, "SIMT0004");
    EXPECT_NE(pDevice->m_nBuildDate.load(), 0);
    const STMESSAGE stMsg = LastLoginMessage();
    // A successful add sends MSG_LOGIN with no device pointer and status 0. The failed adds below
    // report status 1 with the code.
    EXPECT_EQ(stMsg.pDevice, nullptr);
    EXPECT_EQ(stMsg.nMsgType, MSG_LOGIN);
    EXPECT_EQ(stMsg.emOperate, OPERATE_LOGIN);
    EXPECT_EQ(stMsg.nStatus, 0);
    EXPECT_EQ(Sessions("SIMT0004"), 1) << "the listed device stays logged in";
}

TEST_F(DeviceLoginTest, AddByAddressWithTlsKeysTheDeviceByItsTlsPort)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    int nErr = -1;
    ASSERT_TRUE(Manager()->LoginDevice(Local(21), 8443, "admin", "Adm1n-pass", &nErr, true));
    IDevice* pDevice = Listed(Local(21));
    ASSERT_NE(pDevice, nullptr);
    EXPECT_EQ(pDevice->m_stSearchInfo.byLoginMethod, 4);
    EXPECT_EQ(pDevice->m_stSearchInfo.wTlsPort, 8443);
    EXPECT_EQ(pDevice->m_strKey, Local(21) + ":8443");
    EXPECT_EQ(Manager()->FindDevice(Local(21), 8443), pDevice);
}

TEST_F(DeviceLoginTest, FailedAddsReportTheirCodeAndLeaveNoSession)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    // Already listed by a search: the add is a duplicate, and its temporary login is closed.
    ASSERT_TRUE(Manager()->SearchDevice(SF_SEARCH_BROADCAST, 0, "", false));
    // The list size is taken before the add so the refused add can be shown to list nothing new.
    const size_t nListed = Manager()->GetDeviceList().size();
    int nErr = 0;
    EXPECT_FALSE(Manager()->LoginDevice(Local(20), 37777, "admin", "Adm1n-pass", &nErr, false));
    EXPECT_EQ(static_cast<uint32_t>(nErr), 0x60000012u);
    EXPECT_EQ(Sessions("SIMT0001"), 0);
    EXPECT_EQ(Manager()->GetDeviceList().size(), nListed);
    STMESSAGE stMsg = LastLoginMessage();
    EXPECT_EQ(stMsg.nStatus, 1);
    EXPECT_EQ(static_cast<uint32_t>(stMsg.nErrCode), 0x60000012u);

    // Nothing at the address.
    EXPECT_FALSE(Manager()->LoginDevice(Local(99), 37777, "admin", "Adm1n-pass", &nErr, false));
    // This is the same code the direct-login table expects for no device at the address, so the
    // add passes the login's code through.
    EXPECT_EQ(static_cast<uint32_t>(nErr), 0x70000003u);
}

TEST_F(DeviceLoginTest, AddByAddressFallsBackToASearchOfTheAddress)
{
    LoadFarm("farm-login-edge-cases.json");
    int nErr = -1;
    // The typed address is on none of the device's two interfaces.
    ASSERT_TRUE(Manager()->LoginDevice(Local(60), 37777, "admin", "Adm1n-pass", &nErr, false));
    EXPECT_EQ(nErr, 0);
    IDevice* pDevice = Listed(Local(60));
    ASSERT_NE(pDevice, nullptr);
    EXPECT_TRUE(pDevice->m_bManualAdd.load());
    EXPECT_STREQ(pDevice->m_szUserName, "admin");
    EXPECT_STREQ(pDevice->m_szPassword, "Adm1n-pass");
    EXPECT_EQ(Sessions("SIML0001"), 0) << "the temporary login is closed";
    // The request log proves the fallback path ran: the simulator received a search by IP answered
    // by this serial.
    EXPECT_NE(RequestLog().find("SearchByIP|SIML0001"), std::string::npos) << RequestLog();

    // The same again: the search answer is refused as a duplicate, and the add says so.
    EXPECT_FALSE(Manager()->LoginDevice(Local(60), 37777, "admin", "Adm1n-pass", &nErr, false));
    // The second add gets the same code as an add of a device already listed by a search.
    EXPECT_EQ(static_cast<uint32_t>(nErr), 0x60000012u);
    EXPECT_EQ(Sessions("SIML0001"), 0);
}

TEST_F(DeviceLoginTest, FallbackSearchThatFindsNothingIsAFailure)
{
    LoadFarm("farm-login-edge-cases.json");
    // The simulator's search by IP fails, so the fallback finds nothing. The add reports its own
    // code, not the injected 0x80000002.
    ASSERT_TRUE(BK_SimSetFailure("SIML0001", "SearchByIP", 0x80000002u));
    int nErr = 0;
    EXPECT_FALSE(Manager()->LoginDevice(Local(60), 37777, "admin", "Adm1n-pass", &nErr, false));
    EXPECT_EQ(static_cast<uint32_t>(nErr), 0x60000008u);
    EXPECT_EQ(Listed(Local(60)), nullptr);
    EXPECT_EQ(Sessions("SIML0001"), 0);
}

TEST_F(DeviceLoginTest, MalformedHttpsReplyIsAFailedReadNotACrash)
{
    LoadFarm("farm-login-edge-cases.json");
    Manager();
    // Offsets 63 and 90 are the edge-case farm's devices this loop relies on. Each one logs in
    // safely first, so only the later reads meet the bad reply.
    for (int nOffset : {63, 90}) {
        SCOPED_TRACE(nOffset);
        CDevice device;
        int nErr = 0;
        const BK_HANDLE lHandle = device.LoginDeviceSafe(Local(nOffset), 37777, "admin", "Adm1n-pass", 0, &nErr);
        ASSERT_NE(lHandle, 0);
        device.SetLoginHandle(lHandle);
        // The HTTPS port read fails and leaves m_nHttpsPort at 0. GetDeviceClass still succeeds on
        // the same session.
        EXPECT_FALSE(device.GetHttpsPort());
        EXPECT_EQ(device.m_nHttpsPort.load(), 0);
        EXPECT_TRUE(device.GetDeviceClass());
        EXPECT_TRUE(device.Logout());
    }
    // The add still works: the HTTPS port is not needed to list the device.
    int nErr = -1;
    EXPECT_TRUE(Manager()->LoginDevice(Local(63), 37777, "admin", "Adm1n-pass", &nErr, false));
    EXPECT_EQ(nErr, 0);
}

TEST_F(DeviceLoginTest, TwelfthInterfaceIsReadWithinTheDvripRecord)
{
    LoadFarm("farm-login-edge-cases.json");
    int nErr = -1;
    // If the add fails, the error is printed in hex.
    ASSERT_TRUE(Manager()->LoginDevice(Local(80), 37777, "admin", "Adm1n-pass", &nErr, false)) << std::hex << nErr;
    IDevice* pDevice = Listed(Local(80));
    ASSERT_NE(pDevice, nullptr);
    // The listed IP is the typed address and the serial is this farm's device, so the add matched
    // the address to the right device.
    EXPECT_STREQ(pDevice->m_stSearchInfo.szIP, Local(80).c_str());
    EXPECT_STREQ(pDevice->m_stSearchInfo.szSerialNo, "SIML0003");
}

TEST_F(DeviceLoginTest, FallbackWithTwoDevicesAtTheAddressReportsTheOneItAdmitted)
{
    // The login reaches the first device, whose Network read fails; the fallback search hears both.
    char szError[512] = {};
    // BK_SimLoadFarmText writes any parse error into szError, which is printed if the load fails.
    ASSERT_TRUE(BK_SimLoadFarmText(
        R"({"defaultAccounts": [{"user": "admin", "password": "Adm1n-pass"}], "devices": [)"
        R"({"serial": "SIMD0001", "mac": "02:41:00:00:00:01", "address": "local+61",)"
        R"( "fail": {"GetNamedConfig:Network": "0x80000002"}},)"
        R"({"serial": "SIMD0002", "mac": "02:41:00:00:00:02", "address": "local+61"}]})",
        szError, sizeof(szError)))
        << szError;
    int nErr = -1;
    EXPECT_TRUE(Manager()->LoginDevice(Local(61), 37777, "admin", "Adm1n-pass", &nErr, false));
    EXPECT_EQ(nErr, 0);
    ASSERT_TRUE(WaitUntil([this]() { return !m_vecMessages.empty(); }));
    EXPECT_EQ(m_vecMessages.back().nMsgType, MSG_LOGIN);
    EXPECT_EQ(m_vecMessages.back().nStatus, 0);
    EXPECT_EQ(m_vecMessages.back().nErrCode, 0);
    const std::vector<IDevice*> vecList = Manager()->GetDeviceList();
    ASSERT_EQ(vecList.size(), 1u);
    // Only one device is listed, and it is the first serial, the one the login reached, not the
    // second serial the search also heard.
    EXPECT_STREQ(vecList.front()->m_stSearchInfo.szSerialNo, "SIMD0001");
    EXPECT_TRUE(vecList.front()->m_bManualAdd.load());
    // The total across all serials is zero, so both temporary sessions were closed.
    EXPECT_EQ(BK_SimGetTotalSessionCount(), 0);

    // Again: both answers are refused now, and the add fails with the refusal's code.
    m_vecMessages.clear();
    EXPECT_FALSE(Manager()->LoginDevice(Local(61), 37777, "admin", "Adm1n-pass", &nErr, false));
    // This code differs from the 0x60000012 returned when a single search answer is refused as a
    // duplicate.
    EXPECT_EQ(static_cast<uint32_t>(nErr), 0x60000011u);
    ASSERT_TRUE(WaitUntil([this]() { return !m_vecMessages.empty(); }));
    EXPECT_EQ(m_vecMessages.back().nStatus, 1);
    EXPECT_EQ(static_cast<uint32_t>(m_vecMessages.back().nErrCode), 0x60000011u);
    EXPECT_EQ(Manager()->GetDeviceList().size(), 1u);
    EXPECT_EQ(BK_SimGetTotalSessionCount(), 0);
}
