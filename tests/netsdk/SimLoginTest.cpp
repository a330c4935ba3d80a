/*
 * Tests login and session handling of the simulated SDK against a default farm and small farms
 * loaded per test. A table pairs address, port, password and login mode with the login error and
 * last error each case must give. Further tests cover lockout and its reset, per-device session
 * counts and limits, and disconnect and reconnect events. They also cover logout or cleanup from
 * inside a callback, per-thread last error, latency against wait times, and recording of setup
 * calls. Each test body runs after SetUp has set the local address used to place the farm devices.
 */
#include "CSimTestBase.h"

#include "WaitUntil.h"

#include <cstring>
#include <fstream>
#include <iterator>

class CSimLoginTest : public CSimTestBase
{
protected:
    void SetUp() override
    {
        CSimTestBase::SetUp();
        BK_SimSetLocalAddresses("192.168.50.10");
    }
};

// One row of the login table. bSafe picks LoginSafe over LoginPlain, and bTls is passed only on
// the safe path.
struct LOGIN_CASE
{
    const char* szName;
    const char* szIP;
    int nPort;
    const char* szPassword;
    bool bSafe;
    bool bTls;
    int32_t nLoginError; // 0 = logs in
    // Checked only when nLoginError is non-zero, since a successful row expects no error.
    uint32_t nLastError;
};

// Default farm, seen from 192.168.50.10.
const LOGIN_CASE LOGIN_CASES[] = {
    {"plain", "192.168.50.21", 37777, "Farm-Admin-01", false, false, 0, 0},
    {"safe", "192.168.50.21", 37777, "Farm-Admin-01", true, false, 0, 0},
    {"safe by TLS on the TLS port", "192.168.50.22", 443, "Farm-Admin-01", true, true, 0, 0},
    {"TLS on the plain port", "192.168.50.22", 37777, "Farm-Admin-01", true, true, BK_LOGIN_ERR_CONNECT,
     BK_ERR_LOGIN_CONNECT},
    {"alternate login port", "192.168.50.25", 37776, "Farm-Admin-01", false, false, 0, 0},
    {"port nobody listens on", "192.168.50.21", 1234, "Farm-Admin-01", false, false, BK_LOGIN_ERR_CONNECT,
     BK_ERR_LOGIN_CONNECT},
    {"no device at the address", "192.168.50.99", 37777, "Farm-Admin-01", false, false, BK_LOGIN_ERR_TIMEOUT,
     BK_ERR_LOGIN_TIMEOUT},
    {"switched-off device", "192.168.50.35", 37777, "Farm-Admin-01", false, false, BK_LOGIN_ERR_TIMEOUT,
     BK_ERR_LOGIN_TIMEOUT},
    {"wrong password", "192.168.50.21", 37777, "nope", false, false, BK_LOGIN_ERR_PASSWORD, BK_ERR_LOGIN_PASSWORD},
    {"factory-new device", "192.168.50.23", 37777, "", true, false, BK_LOGIN_ERR_NOT_INITIALIZED,
     BK_ERR_ACCOUNT_OR_PASSWORD},
    {"plain login on a secure-only device", "192.168.50.26", 37777, "Farm-Admin-01", false, false,
     BK_LOGIN_ERR_SECURE_ONLY, BK_ERR_ACCOUNT_OR_PASSWORD},
    {"safe login on a secure-only device", "192.168.50.26", 37777, "Farm-Admin-01", true, false, 0, 0},
    {"safe login refused by old firmware", "192.168.50.27", 37777, "Farm-Admin-01", true, false,
     BK_LOGIN_ERR_SECURE_REFUSED, BK_ERR_UNSUPPORTED},
    {"plain login on old firmware", "192.168.50.27", 37777, "Farm-Admin-01", false, false, 0, 0},
    {"device on the next subnet", "192.168.51.20", 37777, "", true, false, BK_LOGIN_ERR_NOT_INITIALIZED,
     BK_ERR_ACCOUNT_OR_PASSWORD},
};

TEST_F(CSimLoginTest, LoginAnswersAsTheDeviceIsConfigured)
{
    // Each successful row logs straight out, so no session outlives its own row.
    for (const LOGIN_CASE& c : LOGIN_CASES) {
        SCOPED_TRACE(c.szName);
        // Seeded with a value no row expects, so a failing login that never writes nError is still
        // caught.
        int32_t nError = 12345;
        const BK_HANDLE lHandle = c.bSafe ? LoginSafe(c.szIP, c.nPort, "admin", c.szPassword, c.bTls, &nError)
                                          : LoginPlain(c.szIP, c.nPort, "admin", c.szPassword, &nError);
        if (c.nLoginError == 0) {
            EXPECT_NE(lHandle, 0);
            EXPECT_TRUE(BK_Logout(lHandle));
        } else {
            EXPECT_EQ(lHandle, 0);
            EXPECT_EQ(nError, c.nLoginError);
            EXPECT_EQ(BK_GetLastError(), c.nLastError);
        }
    }
    // Every success logged out and every failure must leave no session, so the total is zero.
    EXPECT_EQ(BK_SimGetTotalSessionCount(), 0);
}

TEST_F(CSimLoginTest, LoginReportsChannelsAndNeverLogsThePassword)
{
    BK_DEVICE_INFO stInfo;
    std::memset(&stInfo, 0, sizeof(stInfo));
    int32_t nError = 0;
    const BK_HANDLE lHandle =
        BK_Login("192.168.50.30", 37777, "admin", "Farm-Admin-01", BK_LOGIN_SPEC_TCP, nullptr, &stInfo, &nError);
    ASSERT_NE(lHandle, 0);
    EXPECT_EQ(stInfo.nChannelCount, 16);
    EXPECT_STREQ(stInfo.szSerialNumber, "SIMN2001A0001");
    const std::string strLog = RequestLog();
    // The log line carries serial, user, address and port. The whole log is printed if the line is
    // missing.
    EXPECT_NE(strLog.find("Login|SIMN2001A0001|admin@192.168.50.30:37777"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("Farm-Admin-01"), std::string::npos);
    EXPECT_TRUE(BK_Logout(lHandle));
}

TEST_F(CSimLoginTest, AccountLocksAfterTheConfiguredFailedTries)
{
    // With lockThreshold 3, the third wrong try locks the account instead of reporting a wrong
    // password. A second account on the same device checks that the lock is per account.
    LoadFarm(FarmOf({R"({"serial": "L1", "mac": "02:00:00:00:00:01", "address": "local+5", "lockThreshold": 3,
                         "accounts": [{"user": "admin", "password": "right"}, {"user": "op", "password": "op-1"}]})"}));
    int32_t nError = 0;
    EXPECT_EQ(LoginSafe("192.168.50.5", 37777, "admin", "wrong", false, &nError), 0);
    EXPECT_EQ(nError, BK_LOGIN_ERR_PASSWORD);
    EXPECT_EQ(LoginSafe("192.168.50.5", 37777, "admin", "wrong", false, &nError), 0);
    EXPECT_EQ(nError, BK_LOGIN_ERR_PASSWORD);
    // The third consecutive failure reaches the threshold, so it reports the lock.
    EXPECT_EQ(LoginSafe("192.168.50.5", 37777, "admin", "wrong", false, &nError), 0);
    EXPECT_EQ(nError, BK_LOGIN_ERR_LOCKED);
    EXPECT_EQ(BK_GetLastError(), BK_ERR_LOGIN_LOCKED);
    // Locked: the right password no longer helps; another account is not affected.
    EXPECT_EQ(LoginPlain("192.168.50.5", 37777, "admin", "right", &nError), 0);
    EXPECT_EQ(nError, BK_LOGIN_ERR_LOCKED);
    // The lock is per account: the other account on the same device still logs in.
    const BK_HANDLE lHandle = LoginPlain("192.168.50.5", 37777, "op", "op-1", &nError);
    EXPECT_NE(lHandle, 0);
    EXPECT_TRUE(BK_Logout(lHandle));
}

TEST_F(CSimLoginTest, SuccessfulLoginResetsTheFailedTries)
{
    // With threshold 2, the sequence fail, success, fail would lock on the second failure unless
    // the success reset the count.
    LoadFarm(FarmOf({R"({"serial": "L1", "mac": "02:00:00:00:00:01", "address": "local+5", "lockThreshold": 2})"}));
    int32_t nError = 0;
    EXPECT_EQ(LoginPlain("192.168.50.5", 37777, "admin", "wrong", &nError), 0);
    const BK_HANDLE lHandle = LoginPlain("192.168.50.5", 37777, "admin", "Pass-1234", &nError);
    ASSERT_NE(lHandle, 0);
    EXPECT_TRUE(BK_Logout(lHandle));
    EXPECT_EQ(LoginPlain("192.168.50.5", 37777, "admin", "wrong", &nError), 0);
    // Still a password error and not a lock, so the successful login in between cleared the count.
    EXPECT_EQ(nError, BK_LOGIN_ERR_PASSWORD);
}

TEST_F(CSimLoginTest, SessionsAreCountedPerDevice)
{
    // maxSessions 2 is set on S1 only. S2 takes the farm's default.
    LoadFarm(FarmOf({R"({"serial": "S1", "mac": "02:00:00:00:00:01", "address": "local+5", "maxSessions": 2})",
                     R"({"serial": "S2", "mac": "02:00:00:00:00:02", "address": "local+6"})"}));
    const BK_HANDLE lFirst = LoginPlain("192.168.50.5", 37777, "admin", "Pass-1234");
    const BK_HANDLE lSecond = LoginSafe("192.168.50.5", 37777, "admin", "Pass-1234", false);
    const BK_HANDLE lOther = LoginPlain("192.168.50.6", 37777, "admin", "Pass-1234");
    ASSERT_NE(lFirst, 0);
    ASSERT_NE(lSecond, 0);
    ASSERT_NE(lOther, 0);
    // Each login gets its own handle, even for the same device and user.
    EXPECT_NE(lFirst, lSecond);
    EXPECT_EQ(BK_SimGetSessionCount("S1"), 2);
    EXPECT_EQ(BK_SimGetSessionCount("S2"), 1);
    // An unknown serial gives -1 rather than 0.
    EXPECT_EQ(BK_SimGetSessionCount("nobody"), -1);

    int32_t nError = 0;
    // A third session on S1 goes past maxSessions 2.
    EXPECT_EQ(LoginPlain("192.168.50.5", 37777, "admin", "Pass-1234", &nError), 0);
    EXPECT_EQ(nError, BK_LOGIN_ERR_MAX_SESSIONS);

    EXPECT_TRUE(BK_Logout(lFirst));
    // A second logout of the same handle fails and does not lower the count again.
    EXPECT_FALSE(BK_Logout(lFirst));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_INVALID_HANDLE);
    EXPECT_EQ(BK_SimGetSessionCount("S1"), 1);
    EXPECT_EQ(BK_SimGetTotalSessionCount(), 2);

    // A cleanup without logout leaves the sessions open on the devices.
    BK_Cleanup();
    EXPECT_EQ(BK_SimGetTotalSessionCount(), 2);
    EXPECT_FALSE(BK_Logout(lSecond));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_SDK_INIT);
}

TEST_F(CSimLoginTest, DisconnectAndReconnectArriveOnAnSdkThreadWithoutLocksHeld)
{
    LoadFarm(FarmOf({R"({"serial": "S1", "mac": "02:00:00:00:00:01", "address": "local+5"})",
                     R"({"serial": "S2", "mac": "02:00:00:00:00:02", "address": "local+6"})"}));
    const BK_HANDLE lKept = LoginPlain("192.168.50.5", 37777, "admin", "Pass-1234");
    ASSERT_NE(lKept, 0);

    // Taking S1 offline makes the SDK report one disconnect for lKept. Events are read under their
    // mutex because callback threads append them.
    ASSERT_TRUE(BK_SimSetDeviceOnline("S1", false));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(m_stEvents.mutex);
        return m_stEvents.vecEvents.size() == 1;
    }));
    // The session is broken while the device is away.
    char szReply[256];
    // While the device is away, calls on the kept handle fail with a network error instead of
    // blocking.
    EXPECT_FALSE(BK_JsonRpc(lKept, R"({"method": "magicBox.getDeviceClass"})", szReply, sizeof(szReply), 1000));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_NETWORK);

    ASSERT_TRUE(BK_SimSetDeviceOnline("S1", true));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(m_stEvents.mutex);
        return m_stEvents.vecEvents.size() == 2;
    }));
    // After the reconnect event the same handle works again without a new login.
    EXPECT_TRUE(BK_JsonRpc(lKept, R"({"method": "magicBox.getDeviceClass"})", szReply, sizeof(szReply), 1000));

    // A disconnect callback that logs out at once (as the device layer does) must not deadlock.
    m_stEvents.bLogoutFromCallback = true;
    const BK_HANDLE lOther = LoginPlain("192.168.50.6", 37777, "admin", "Pass-1234");
    ASSERT_NE(lOther, 0);
    ASSERT_TRUE(BK_SimSetDeviceOnline("S2", false));
    ASSERT_TRUE(WaitUntil([&] { return m_stEvents.nLogoutResults == 1; }));
    // The logout made inside the callback removed S2's only session.
    EXPECT_EQ(BK_SimGetSessionCount("S2"), 0);

    std::lock_guard<std::mutex> lock(m_stEvents.mutex);
    ASSERT_EQ(m_stEvents.vecEvents.size(), 3u);
    // Each event holds its kind, the handle and the device address and port, in the order they
    // happened.
    EXPECT_EQ(m_stEvents.vecEvents[0], "disconnect " + std::to_string(lKept) + " 192.168.50.5:37777");
    EXPECT_EQ(m_stEvents.vecEvents[1], "reconnect " + std::to_string(lKept) + " 192.168.50.5:37777");
    EXPECT_EQ(m_stEvents.vecEvents[2], "disconnect " + std::to_string(lOther) + " 192.168.50.6:37777");
    // No callback ran on the test thread.
    for (std::thread::id id : m_stEvents.vecThreads)
        EXPECT_NE(id, m_idTestThread);
    EXPECT_TRUE(BK_Logout(lKept));
}

TEST_F(CSimLoginTest, CleanupFromACallbackAndAFreshStartKeepOneEventThread)
{
    LoadFarm(FarmOf({R"({"serial": "S1", "mac": "02:00:00:00:00:01", "address": "local+5"})"}));
    const auto eventCount = [&] {
        std::lock_guard<std::mutex> lock(m_stEvents.mutex);
        return m_stEvents.vecEvents.size();
    };
    ASSERT_NE(LoginPlain("192.168.50.5", 37777, "admin", "Pass-1234"), 0);
    // The next disconnect callback calls cleanup from inside the SDK's own event thread.
    m_stEvents.bCleanupFromCallback = true;
    ASSERT_TRUE(BK_SimSetDeviceOnline("S1", false));
    ASSERT_TRUE(WaitUntil([&] { return eventCount() == 1; }));
    // The cleanup triggered by the callback finishes on the SDK's side, so the test waits until
    // the SDK reports it is no longer initialised.
    ASSERT_TRUE(WaitUntil([] { return !BK_SimIsInitialized(); }));

    ASSERT_TRUE(BK_SimSetDeviceOnline("S1", true));
    // Initialising twice in a row both succeed. The second call's callback is the one that reports
    // the next disconnect.
    ASSERT_TRUE(BK_Init(nullptr, &m_stEvents));
    ASSERT_TRUE(BK_Init([](BK_HANDLE, const char*, int32_t, void* pUser) {
        auto* p = static_cast<CONNECTION_EVENTS*>(pUser);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->vecEvents.push_back("second start");
    }, &m_stEvents));
    const BK_HANDLE lHandle = LoginPlain("192.168.50.5", 37777, "admin", "Pass-1234");
    ASSERT_NE(lHandle, 0);
    ASSERT_TRUE(BK_SimSetDeviceOnline("S1", false));
    // Exactly one new event arrives after the restart, and it comes from the second callback. So
    // only one event thread reports it.
    ASSERT_TRUE(WaitUntil([&] { return eventCount() == 2; }));
    std::lock_guard<std::mutex> lock(m_stEvents.mutex);
    EXPECT_EQ(m_stEvents.vecEvents.back(), "second start");
    EXPECT_TRUE(BK_Logout(lHandle));
}

TEST_F(CSimLoginTest, LastErrorBelongsToTheCallingThread)
{
    // 777 is a handle that was never issued.
    EXPECT_FALSE(BK_Logout(777));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_INVALID_HANDLE);
    uint32_t nOtherThread = 1;
    // A fresh thread reads 0, and this thread's error is unchanged afterwards, so the last error
    // is kept per thread.
    std::thread thread([&] { nOtherThread = BK_GetLastError(); });
    thread.join();
    EXPECT_EQ(nOtherThread, 0u);
    EXPECT_EQ(BK_GetLastError(), BK_ERR_INVALID_HANDLE);
}

TEST_F(CSimLoginTest, LatencyBeyondTheWaitTimesOut)
{
    // latencyMs 300 is longer than the 100 ms wait set below, so that login times out. With a 5000
    // ms wait it succeeds.
    LoadFarm(FarmOf({R"({"serial": "S1", "mac": "02:00:00:00:00:01", "address": "local+5", "latencyMs": 300})"}));
    BK_NET_PARAM stParam;
    std::memset(&stParam, 0, sizeof(stParam));
    stParam.nWaitTimeMs = 100;
    BK_SetNetworkParam(&stParam);
    EXPECT_EQ(BK_SimGetNetWaitTime(), 100);
    int32_t nError = 0;
    EXPECT_EQ(LoginPlain("192.168.50.5", 37777, "admin", "Pass-1234", &nError), 0);
    EXPECT_EQ(nError, BK_LOGIN_ERR_TIMEOUT);
    stParam.nWaitTimeMs = 5000;
    BK_SetNetworkParam(&stParam);
    const BK_HANDLE lHandle = LoginPlain("192.168.50.5", 37777, "admin", "Pass-1234", &nError);
    ASSERT_NE(lHandle, 0);
    char szReply[256];
    // The call's own 50 ms timeout still loses to the 300 ms latency, even with a 5000 ms network
    // wait.
    EXPECT_FALSE(BK_JsonRpc(lHandle, R"({"method": "magicBox.getDeviceClass"})", szReply, sizeof(szReply), 50));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_NETWORK);
    // A device that drops while a call is on the wire fails that call: the call is held at the device until the
    // device has dropped.
    ASSERT_TRUE(BK_SimSetLatency("S1", 10));
    ASSERT_TRUE(BK_SimHoldCalls("S1", true));
    // Waits until the call is held at the device, takes the device offline, then lets the call go,
    // so its answer meets a device that has gone.
    std::thread drop([] {
        WaitUntil([] { return BK_SimGetHeldCalls() == 1; });
        BK_SimSetDeviceOnline("S1", false);
        BK_SimHoldCalls("S1", false);
    });
    EXPECT_FALSE(BK_JsonRpc(lHandle, R"({"method": "magicBox.getDeviceClass"})", szReply, sizeof(szReply), 4000));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_NETWORK);
    drop.join();
    BK_Logout(lHandle);
}

TEST_F(CSimLoginTest, SetUpCallsAreRecorded)
{
    BK_OPENSSL_PATH stPaths;
    std::memset(&stPaths, 0, sizeof(stPaths));
    std::strcpy(stPaths.szSslPath, "/opt/vd/libssl-3.dll");
    std::strcpy(stPaths.szCryptoPath, "/opt/vd/libcrypto-3.dll");
    EXPECT_TRUE(BK_SetOpenSSLPath(0, &stPaths));
    char szSsl[260], szCrypto[260];
    // The paths set above read back unchanged through the simulator's query.
    EXPECT_TRUE(BK_SimGetOpenSSLPath(szSsl, sizeof(szSsl), szCrypto, sizeof(szCrypto)));
    EXPECT_STREQ(szSsl, "/opt/vd/libssl-3.dll");
    EXPECT_STREQ(szCrypto, "/opt/vd/libcrypto-3.dll");

    BK_LOG_SET_INFO stLog;
    std::memset(&stLog, 0, sizeof(stLog));
    stLog.dwSize = sizeof(stLog);
    // A zeroed info block with only dwSize set still opens the log.
    EXPECT_TRUE(BK_LogOpen(&stLog));
    EXPECT_TRUE(BK_SimIsLogOpen());
    EXPECT_TRUE(BK_LogClose());
    EXPECT_FALSE(BK_SimIsLogOpen());
    // With a path the SDK writes its request lines there, without passwords.
    const std::string strLogPath = AppDir().toStdString() + "/sdk.log";
    std::strcpy(stLog.szLogPath, strLogPath.c_str());
    EXPECT_TRUE(BK_LogOpen(&stLog));
    const BK_HANDLE lHandle = LoginPlain("192.168.50.21", 37777, "admin", "Farm-Admin-01");
    EXPECT_TRUE(BK_Logout(lHandle));
    EXPECT_TRUE(BK_LogClose());
    std::ifstream file(strLogPath);
    const std::string strFile((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(strFile.find("Login|SIMC1001A0001|admin@192.168.50.21:37777"), std::string::npos) << strFile;
    // The file holds the login line but not the password.
    EXPECT_EQ(strFile.find("Farm-Admin-01"), std::string::npos);
    std::strcpy(stLog.szLogPath, "/no/such/folder/sdk.log");
    // A folder that does not exist makes the open fail with the open-file error.
    EXPECT_FALSE(BK_LogOpen(&stLog));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_OPEN_FILE);

    BK_IN_INIT_PARAM stIn{sizeof(BK_IN_INIT_PARAM), 1};
    BK_OUT_INIT_PARAM stOut{sizeof(BK_OUT_INIT_PARAM)};
    EXPECT_TRUE(BK_SetInitParam(&stIn, &stOut));
    // dwSize must match the struct. A size of 2 is refused as an illegal parameter.
    stIn.dwSize = 2;
    EXPECT_FALSE(BK_SetInitParam(&stIn, &stOut));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_ILLEGAL_PARAM);

    EXPECT_TRUE(BK_SimIsInitialized());
    BK_Cleanup();
    // After cleanup the SDK reports itself uninitialised, and logins fail with the SDK-init error
    // until Init is called again.
    EXPECT_FALSE(BK_SimIsInitialized());
    EXPECT_EQ(LoginPlain("192.168.50.21", 37777, "admin", "Farm-Admin-01"), 0);
    EXPECT_EQ(BK_GetLastError(), BK_ERR_SDK_INIT);
}
