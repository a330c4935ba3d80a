/*
 * Exercises adding a device by serial through the manager's P2P path against the simulator, with
 * P2P switched on in the global configuration during setup. Every add calls LoginDeviceBySN with
 * the same PID and remote port. Tests check the login messages, the listed device's P2P fields,
 * the simulator's request log for P2P calls, and the device layer's Qt log captured by
 * CLogCollector. Injected failures cover device status codes, missing device info, a channel that
 * becomes ready late or never (timed by a stepping clock), and a login that fails behind the
 * mapping.
 */
#include "CDeviceTestBase.h"
#include "CSteppingClock.h"

#include "CScopeExit.h"
#include "WaitUntil.h"

#include "device/CDevice.h"

#include "foundation/CInitInfoCfg.h"
#include "foundation/IClock.h"

#include "bkp2p.h"
#include "bksim.h"

#include <QCoreApplication>

#include <mutex>
#include <string>
#include <vector>

namespace {

// Shared between the Qt message handler and Text. Qt calls the handler on whichever thread logs,
// so every access takes this mutex.
std::mutex g_mtxP2PLog;
std::vector<std::string> g_vecP2PLog;

// Keeps only the text of each message; the message type and context are ignored.
void CollectP2PLog(QtMsgType, const QMessageLogContext&, const QString& strMsg)
{
    std::lock_guard<std::mutex> lock(g_mtxP2PLog);
    g_vecP2PLog.push_back(strMsg.toStdString());
}

// Collects what the device layer logs while it lives.
class CLogCollector
{
public:
    // The log is cleared before the handler is installed, so only messages from this collector's
    // lifetime are kept. The inner braces release the lock before installing.
    CLogCollector()
    {
        {
            std::lock_guard<std::mutex> lock(g_mtxP2PLog);
            g_vecP2PLog.clear();
        }
        m_fnOld = qInstallMessageHandler(CollectP2PLog);
    }
    // Puts back the handler that was active before. Nested collectors therefore have to end in the
    // reverse order of their creation.
    ~CLogCollector() { qInstallMessageHandler(m_fnOld); }
    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(g_mtxP2PLog);
        std::string strAll;
        for (const std::string& strLine : g_vecP2PLog)
            strAll += strLine + "\n";
        return strAll;
    }

private:
    QtMessageHandler m_fnOld = nullptr;
};

const char* const SERIAL = "SIMT0001";
const char* const PASSWORD = "Adm1n-pass";

} // namespace

class DeviceP2PLoginTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        // P2P is switched on before the farm loads and the manager is first requested. Setup then
        // asserts that the manager holds a non-zero P2P handle.
        g_InitInfoCfg.values.P2PEnabled = true;
        LoadFarm("farm-three-cameras-one-recorder.json");
        ASSERT_NE(Manager(), nullptr);
        ASSERT_NE(Manager()->P2PHandle(), 0);
    }

    bool AddBySerial(const char* szSerial, const char* szPassword, int* pErr)
    {
        // The PID and remote port are fixed; the first test checks that both reach the listed
        // device.
        return Manager()->LoginDeviceBySN("PID-T", szSerial, "admin", szPassword, 37777, pErr);
    }

    STMESSAGE LastMessage()
    {
        WaitUntil([this]() { return !m_vecMessages.empty(); });
        return m_vecMessages.empty() ? STMESSAGE() : m_vecMessages.back();
    }

    int CountInLog(const std::string& strNeedle)
    {
        const std::string strLog = RequestLog();
        int nCount = 0;
        // Steps one past each match, so overlapping matches are counted.
        for (size_t nAt = strLog.find(strNeedle); nAt != std::string::npos; nAt = strLog.find(strNeedle, nAt + 1))
            ++nCount;
        return nCount;
    }

    // Narrows the manager's P2P handle to the int32_t that P2P_QueryChannelStatus takes.
    int32_t Client() { return static_cast<int32_t>(Manager()->P2PHandle()); }
};

TEST_F(DeviceP2PLoginTest, AddBySerialListsTheDeviceBehindItsMapping)
{
    int nErr = -1;
    ASSERT_TRUE(AddBySerial(SERIAL, PASSWORD, &nErr));
    EXPECT_EQ(nErr, 0);
    const STMESSAGE stMsg = LastMessage();
    EXPECT_EQ(stMsg.nMsgType, MSG_LOGIN);
    EXPECT_EQ(stMsg.emOperate, OPERATE_LOGIN);
    EXPECT_EQ(stMsg.nStatus, 0);
    ASSERT_EQ(Manager()->GetDeviceList().size(), 1u);
    CDevice* pDevice = static_cast<CDevice*>(Manager()->GetDeviceList().front());
    EXPECT_TRUE(pDevice->m_bP2P.load());
    EXPECT_TRUE(pDevice->m_bManualAdd.load());
    EXPECT_EQ(pDevice->m_strKey, SERIAL);
    EXPECT_EQ(pDevice->m_strPID, "PID-T");
    EXPECT_EQ(pDevice->m_nLoginMode.load(), 19);
    EXPECT_EQ(pDevice->m_nP2PRemotePort, 37777);
    EXPECT_NE(pDevice->m_nP2PLocalPort, 0);
    EXPECT_EQ(pDevice->m_strDevType, "IPC");
    EXPECT_STREQ(pDevice->m_stSearchInfo.szSerialNo, SERIAL);
    EXPECT_EQ(Sessions(SERIAL), 1);
    // P2P_OK means the mapping on the device's local port is open.
    EXPECT_EQ(P2P_QueryChannelStatus(0, Client(), pDevice->m_nP2PLocalPort), P2P_OK);

    // Deleting the device closes the mapping it was added through.
    const int nLocal = pDevice->m_nP2PLocalPort;
    ASSERT_TRUE(Manager()->DeleteDevice(pDevice));
    // The device is removed on worker threads, so the test waits for them to go idle before
    // checking that the mapping is gone.
    Manager()->WaitWorkersIdle(30000);
    EXPECT_NE(P2P_QueryChannelStatus(0, Client(), nLocal), P2P_OK);
}

TEST_F(DeviceP2PLoginTest, SecondAddOfAMappedSerialKeepsTheFirstMapping)
{
    int nErr = 0;
    ASSERT_TRUE(AddBySerial(SERIAL, PASSWORD, &nErr));
    const int nLocal = Manager()->GetDeviceList().front()->m_nP2PLocalPort;
    BK_SimClearRequestLog();
    m_vecMessages.clear();

    EXPECT_FALSE(AddBySerial(SERIAL, PASSWORD, &nErr));
    // The second add fails at the P2P port step. The cleared log shows it made no P2P_ call, and
    // the first mapping stays open.
    EXPECT_EQ(static_cast<uint32_t>(nErr), 0x10000001u);
    const STMESSAGE stMsg = LastMessage();
    EXPECT_EQ(stMsg.emOperate, OPERATE_GET_P2P_PORT);
    EXPECT_EQ(stMsg.nStatus, 1);
    EXPECT_EQ(static_cast<uint32_t>(stMsg.nErrCode), 0x10000001u);
    EXPECT_EQ(CountInLog("P2P_"), 0) << RequestLog();
    EXPECT_EQ(P2P_QueryChannelStatus(0, Client(), nLocal), P2P_OK);
    EXPECT_EQ(Manager()->GetDeviceList().size(), 1u);
}

struct P2P_STATUS_CASE
{
    const char* szName;
    uint32_t nStatus;
    const char* szLog;
};

// Statuses 7 to 10 each have their own log text, and 7 and 10 share the same text. Status 3 stands
// for any other status, which is logged with its number.
const P2P_STATUS_CASE P2P_STATUS_CASES[] = {
    {"invalid serial or key", 7, "P2P_DeviceStatus:Client request failed"},
    {"service login forbidden", 8, "P2P_DeviceStatus:Service login is forbidden!"},
    {"service offline", 9, "P2P_DeviceStatus:Service offline"},
    {"client request failed", 10, "P2P_DeviceStatus:Client request failed"},
    {"another status", 3, "P2P_DeviceStatus:failed 3"},
};

TEST_F(DeviceP2PLoginTest, DeviceStatusFailuresReportTheP2PCodeAndConnectNothing)
{
    for (const P2P_STATUS_CASE& c : P2P_STATUS_CASES) {
        SCOPED_TRACE(c.szName);
        ASSERT_TRUE(BK_SimSetFailure(SERIAL, "P2P_DeviceStatus", c.nStatus));
        BK_SimClearRequestLog();
        m_vecMessages.clear();
        int nErr = 0;
        std::string strLog;
        {
            // The collector lives only for the add, so the captured text holds only that add's
            // messages.
            CLogCollector log;
            EXPECT_FALSE(AddBySerial(SERIAL, PASSWORD, &nErr));
            strLog = log.Text();
        }
        // The reported code is 0x10000000 combined with the status, so status 8 gives 0x10000008.
        EXPECT_EQ(static_cast<uint32_t>(nErr), 0x10000000u | c.nStatus);
        EXPECT_NE(strLog.find(std::string("CheckPortThread::CheckPortState->") + c.szLog), std::string::npos)
            << strLog;
        const STMESSAGE stMsg = LastMessage();
        EXPECT_EQ(stMsg.nMsgType, MSG_LOGIN);
        EXPECT_EQ(stMsg.emOperate, OPERATE_GET_P2P_PORT);
        EXPECT_EQ(stMsg.nStatus, 1);
        EXPECT_EQ(static_cast<uint32_t>(stMsg.nErrCode), 0x10000000u | c.nStatus);
        EXPECT_EQ(CountInLog("P2P_Connect"), 0);
        EXPECT_EQ(CountInLog("P2P_Disconnect"), 0);
    }
    EXPECT_TRUE(Manager()->GetDeviceList().empty());
}

TEST_F(DeviceP2PLoginTest, OldDeviceWithoutInfoStillConnectsAndNoPasswordIsLogged)
{
    // With device info unavailable, the add still succeeds and the log records an old device.
    ASSERT_TRUE(BK_SimSetFailure(SERIAL, "P2P_GetDeviceInfo", 1));
    int nErr = 0;
    std::string strLog;
    {
        CLogCollector log;
        EXPECT_TRUE(AddBySerial(SERIAL, PASSWORD, &nErr));
        strLog = log.Text();
    }
    EXPECT_NE(strLog.find("P2PServer::PollingLoginDev: P2P_GetDeviceInfo Failed! Is old device!"), std::string::npos)
        << strLog;
    EXPECT_EQ(strLog.find(PASSWORD), std::string::npos);
    EXPECT_EQ(Manager()->GetDeviceList().size(), 1u);

    // With the info the connect line is logged, still without the password.
    ASSERT_TRUE(BK_SimSetFailure(SERIAL, "P2P_GetDeviceInfo", 0));
    {
        CLogCollector log;
        EXPECT_TRUE(AddBySerial("SIMT0002", PASSWORD, &nErr));
        strLog = log.Text();
    }
    EXPECT_NE(strLog.find("P2PServer::PollingLoginDev:nRet = [0], nType = [0],szUuid = [SIMT0002],nRemote = [37777]"),
              std::string::npos)
        << strLog;
    EXPECT_EQ(strLog.find(PASSWORD), std::string::npos);
}

TEST_F(DeviceP2PLoginTest, ChannelReadyAtTheLastPollIsUsedNeverReadyFailsAndCloses)
{
    CSteppingClock clock;
    // The second clock is never stepped, so a channel that stays unready must run the poll to its
    // time limit.
    CSteppingClock clockNever;
    // The fixture's clock comes back on every way out, before these go.
    CScopeExit restoreClock([this] { SetClock(&m_clock); });
    SetClock(&clock);
    ASSERT_TRUE(BK_SimSetFailure(SERIAL, "P2P_QueryChannelStatus", P2P_ERR_CHANNEL_STATUS));
    // The channel-status failure is cleared at the 20th step, so the add succeeds after exactly 20
    // sleeps.
    clock.StepAt(20, []() { BK_SimSetFailure(SERIAL, "P2P_QueryChannelStatus", 0); });
    int nErr = 0;
    EXPECT_TRUE(AddBySerial(SERIAL, PASSWORD, &nErr));
    EXPECT_EQ(clock.Sleeps(), 20);

    SetClock(&clockNever);
    ASSERT_TRUE(BK_SimSetFailure("SIMT0002", "P2P_QueryChannelStatus", P2P_ERR_CHANNEL_STATUS));
    BK_SimClearRequestLog();
    EXPECT_FALSE(AddBySerial("SIMT0002", PASSWORD, &nErr));
    // The add gives up after 10000 ms of clock time.
    EXPECT_EQ(clockNever.ElapsedMs(), 10000);
    // The fixture's clock is restored before the checks, so a failing expectation still leaves it
    // in place.
    SetClock(&m_clock);
    EXPECT_EQ(static_cast<uint32_t>(nErr), 0x10000000u | P2P_ERR_CHANNEL_STATUS);
    // The failed mapping is disconnected exactly once.
    EXPECT_EQ(CountInLog("P2P_Disconnect|SIMT0002"), 1) << RequestLog();
    EXPECT_EQ(Manager()->GetDeviceList().size(), 1u);
    // The serial can be added again: its failed mapping left no entry behind.
    ASSERT_TRUE(BK_SimSetFailure("SIMT0002", "P2P_QueryChannelStatus", 0));
    EXPECT_TRUE(AddBySerial("SIMT0002", PASSWORD, &nErr));
}

TEST_F(DeviceP2PLoginTest, LoginFailureBehindTheMappingClosesItAndLeavesNoSession)
{
    int nErr = 0;
    EXPECT_FALSE(AddBySerial(SERIAL, "wrong", &nErr));
    // A wrong password behind the mapping gives the same code as a direct login with a wrong
    // password.
    EXPECT_EQ(static_cast<uint32_t>(nErr), 0x70000001u);
    const STMESSAGE stMsg = LastMessage();
    EXPECT_EQ(stMsg.emOperate, OPERATE_LOGIN);
    EXPECT_EQ(stMsg.nStatus, 1);
    EXPECT_EQ(CountInLog("P2P_Disconnect|SIMT0001"), 1) << RequestLog();
    EXPECT_EQ(Sessions(SERIAL), 0);

    // A refusal after the login (the device is listed by address already) logs its session out too.
    ASSERT_TRUE(Manager()->LoginDevice(Local(20), 37777, "admin", PASSWORD, &nErr, false));
    BK_SimClearRequestLog();
    EXPECT_FALSE(AddBySerial(SERIAL, PASSWORD, &nErr));
    // The refusal reports ERR_DUPLICATE_MAC and disconnects the mapping it had opened.
    EXPECT_EQ(static_cast<uint32_t>(nErr), static_cast<uint32_t>(ERR_DUPLICATE_MAC));
    EXPECT_EQ(CountInLog("P2P_Disconnect|SIMT0001"), 1) << RequestLog();
    EXPECT_EQ(Sessions(SERIAL), 1) << "only the session of the device listed by address";
    EXPECT_EQ(Manager()->GetDeviceList().size(), 1u);
}
