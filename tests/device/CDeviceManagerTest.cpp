/*
 * Tests the device manager against simulated devices. Messages posted from another thread must
 * reach the GUI-thread recorders intact. The SDK must be set up with absolute OpenSSL paths under
 * the program folder, and must not be set up again after release. Deleting a device must log it
 * out on a worker without blocking the caller. A disconnect must mark the device offline, a
 * reconnect must mark it online, and a device deleted during a callback must never be reported.
 * Between tests, the P2P client and the SDK log follow their configuration switches.
 */
#include "CDeviceTestBase.h"

#include "CScopeExit.h"
#include "WaitUntil.h"

#include "device/CDevice.h"

#include "foundation/AppPaths.h"
#include "foundation/CInitInfoCfg.h"

#include "bksim.h"

#include <QCoreApplication>
#include <QDir>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

class CDeviceManagerTest : public CDeviceTestBase
{
protected:
    // Logs in at the local address with the given last number through the manager. nErr starts at
    // -1, so the check proves that LoginDevice wrote zero. Returns the device listed at that
    // address, or null if the login did not list one.
    IDevice* AddByAddress(int nOffset)
    {
        int nErr = -1;
        EXPECT_TRUE(Manager()->LoginDevice(Local(nOffset), 37777, "admin", "Adm1n-pass", &nErr, false));
        EXPECT_EQ(nErr, 0);
        return Listed(Local(nOffset));
    }
    // Scans every message recorded so far for one from pDevice with the given type and status.
    // Messages are recorded only when queued signals are delivered, so callers poll this through
    // WaitUntil.
    bool HasMessage(IDevice* pDevice, int nType, int nStatus)
    {
        for (const STMESSAGE& stMsg : m_vecMessages)
            if (stMsg.pDevice == pDevice && stMsg.nMsgType == nType && stMsg.nStatus == nStatus)
                return true;
        return false;
    }
};

TEST_F(CDeviceManagerTest, QueuedDeviceMessageArrivesOnTheGuiThreadIntact)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    Manager();
    // A stand-alone device that is never listed with the manager; only its pointer travels in the
    // message and is compared afterwards.
    CDevice device;
    STMESSAGE stSent;
    stSent.pDevice = &device;
    stSent.nMsgType = MSG_REMOTE_INIT;
    stSent.emOperate = OPERATE_DEVICE_INIT;
    stSent.nStatus = 3;
    stSent.nErrCode = static_cast<int>(0x8000006Eu);
    stSent.strMac = "02:AA:BB:CC:DD:EE";
    // Posting from a second thread makes the message cross threads through the queued connection
    // before it reaches m_vecMessages.
    std::thread worker([&stSent]() { CDeviceManager::GetInstance()->PostDeviceMessage(stSent); });
    worker.join();
    ASSERT_TRUE(WaitUntil([this]() { return !m_vecMessages.empty(); }));
    const STMESSAGE& stGot = m_vecMessages.front();
    EXPECT_TRUE(m_bAllOnGuiThread);
    EXPECT_EQ(stGot.pDevice, stSent.pDevice);
    EXPECT_EQ(stGot.nMsgType, stSent.nMsgType);
    EXPECT_EQ(stGot.emOperate, stSent.emOperate);
    EXPECT_EQ(stGot.nStatus, stSent.nStatus);
    EXPECT_EQ(stGot.nErrCode, stSent.nErrCode);
    EXPECT_EQ(stGot.strMac, stSent.strMac);
}

TEST_F(CDeviceManagerTest, SdkIsSetUpWithAbsoluteOpenSslPathsUnderTheProgramFolder)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    Manager();
    EXPECT_TRUE(BK_SimIsInitialized());
    char szSsl[260] = {};
    char szCrypto[260] = {};
    ASSERT_TRUE(BK_SimGetOpenSSLPath(szSsl, sizeof(szSsl), szCrypto, sizeof(szCrypto)));
    for (const char* szPath : {static_cast<const char*>(szSsl), static_cast<const char*>(szCrypto)}) {
        SCOPED_TRACE(szPath);
        EXPECT_TRUE(QDir::isAbsolutePath(szPath));
        // Each path must begin with the program folder's absolute path followed by a slash, so a
        // sibling folder whose name merely starts the same way does not pass.
        EXPECT_TRUE(QString(szPath).startsWith(QDir(GetAppDir()).absolutePath() + "/"));
    }
    EXPECT_FALSE(BK_SimIsLogOpen()) << "the SDK log stays closed unless PrintLogEnable is on";
}

TEST_F(CDeviceManagerTest, GetInstanceAfterReleaseDoesNotCreateAnotherManager)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    ASSERT_NE(Manager(), nullptr);
    ReleaseManager();
    // Once released, GetInstance must return null rather than build a new manager. Only
    // AllowCreation, as called in SetUp, permits another manager.
    EXPECT_EQ(CDeviceManager::GetInstance(), nullptr);
    EXPECT_FALSE(BK_SimIsInitialized()) << "the SDK was set up again by a late caller";
}

TEST_F(CDeviceManagerTest, DeletingALoggedInDeviceLogsItOutWithoutBlocking)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    IDevice* pFirst = AddByAddress(20);
    IDevice* pSecond = AddByAddress(30);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    // Each login opens exactly one session on its simulated device.
    EXPECT_EQ(Sessions("SIMT0001"), 1);
    EXPECT_EQ(Sessions("SIMT0004"), 1);
    {
        // While another thread holds the device's call lock, the logout cannot run: the delete still returns.
        std::lock_guard<std::mutex> lock(static_cast<CDevice*>(pFirst)->CallLock());
        // DeleteDevice returns true and unlists the device at once, even though the logout cannot
        // run while this thread holds the device's call lock.
        EXPECT_TRUE(Manager()->DeleteDevice(pFirst));
        EXPECT_FALSE(Manager()->ContainsDevice(pFirst));
        EXPECT_EQ(Sessions("SIMT0001"), 1) << "the logout runs on a worker, not on the caller's thread";
    }
    // Once the lock is released, the worker's logout closes the session, so the count is polled
    // rather than read once.
    EXPECT_TRUE(WaitUntil([]() { return BK_SimGetSessionCount("SIMT0001") == 0; }));
    // DeleteAll removes the second device. Its logout also runs off this thread, so its session
    // count is polled as well.
    EXPECT_TRUE(Manager()->DeleteAll());
    EXPECT_TRUE(WaitUntil([]() { return BK_SimGetSessionCount("SIMT0004") == 0; }));
    EXPECT_TRUE(Manager()->GetDeviceList().empty());
}

TEST_F(CDeviceManagerTest, ExitLogsOutAndReleasesDevicesBeforeTheSdkGoes)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    ASSERT_NE(AddByAddress(20), nullptr);
    ASSERT_EQ(Sessions("SIMT0001"), 1);
    // The log is cleared so that it holds only the requests made during the release.
    BK_SimClearRequestLog();
    ReleaseManager();
    EXPECT_EQ(Sessions("SIMT0001"), 0);
    // A session count of zero could also come from the SDK's clean-up. The logged Logout request
    // shows that the manager itself logged the device out.
    EXPECT_NE(RequestLog().find("Logout|SIMT0001"), std::string::npos) << RequestLog();
}

TEST_F(CDeviceManagerTest, DisconnectMarksTheDeviceOfflineAndTellsTheGui)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    IDevice* pDevice = AddByAddress(20);
    ASSERT_NE(pDevice, nullptr);
    std::atomic<int> nListenerHandle{0};
    std::atomic<bool> bListenerOffGui{false};
    QThread* pGui = QThread::currentThread();
    // Clears the listener on every way out, so no later callback can run a lambda that refers to
    // this test's finished locals.
    CScopeExit clearListener([] { CDeviceManager::SetDisconnectListener(nullptr); });
    // Runs on an SDK thread, so it writes only to atomics. It records the handle it was given and
    // whether it ran off the GUI thread.
    CDeviceManager::SetDisconnectListener([&, pGui](int nHandle) {
        nListenerHandle = nHandle;
        bListenerOffGui = QThread::currentThread() != pGui;
    });
    const BK_HANDLE lHandle = pDevice->GetLoginHandle();
    ASSERT_NE(lHandle, 0);
    // Taking the simulated device offline makes the SDK fire its disconnect callback for the
    // session.
    ASSERT_TRUE(BK_SimSetDeviceOnline("SIMT0001", false));
    ASSERT_TRUE(WaitUntil([&]() { return HasMessage(pDevice, MSG_DEVICE_STATE, MSG_STATUS_OFFLINE); }));
    // The listener is cleared before the checks, so no further callback writes into the locals
    // being read.
    CDeviceManager::SetDisconnectListener(nullptr);
    EXPECT_EQ(nListenerHandle.load(), lHandle);
    EXPECT_TRUE(bListenerOffGui.load()) << "the disconnect callback runs on an SDK thread";
    EXPECT_TRUE(m_bAllOnGuiThread);
    EXPECT_FALSE(pDevice->m_bOnline.load());
    EXPECT_EQ(pDevice->GetLoginHandle(), 0);
    EXPECT_FALSE(static_cast<CDevice*>(pDevice)->IsLoggedIn());

    // A second disconnect for the offline device posts nothing more.
    const size_t nMessages = m_vecMessages.size();
    // Handle 0 leaves the manager only the address and port to find the device by. Because the
    // device is already offline, nothing new is posted.
    std::thread([&]() { Manager()->OnDisconnect(0, "192.168.7.20", 37777); }).join();
    // Delivers anything still queued, so a stray message would show up in the count below.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_vecMessages.size(), nMessages);

    // Reconnect: the device is online again without taking the callback's handle; its next use logs in anew.
    ASSERT_TRUE(BK_SimSetDeviceOnline("SIMT0001", true));
    // The disconnect cleared the device's handle, so the reconnect marks the device online but
    // must not adopt the callback's handle.
    std::thread([&]() { Manager()->OnReconnect(lHandle, "192.168.7.20", 37777); }).join();
    EXPECT_TRUE(pDevice->m_bOnline.load());
    EXPECT_EQ(pDevice->GetLoginHandle(), 0);
    int nErr = 0;
    // ReLogin opens a fresh session. On failure, its error code is printed in hex.
    const BK_HANDLE lRestored = pDevice->ReLogin(&nErr);
    ASSERT_NE(lRestored, 0) << std::hex << nErr;
    // A reconnect for a device that already holds a handle only marks it online.
    pDevice->m_bOnline = false;
    // This handle differs from the device's, yet the device keeps lRestored and is only marked
    // online again.
    std::thread([&]() { Manager()->OnReconnect(lRestored + 1000, "192.168.7.20", 37777); }).join();
    EXPECT_TRUE(pDevice->m_bOnline.load());
    EXPECT_EQ(pDevice->GetLoginHandle(), lRestored);
}

TEST_F(CDeviceManagerTest, DeletionDuringADisconnectCallbackLeavesTheCallbackNothingToTouch)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    IDevice* pDevice = AddByAddress(20);
    ASSERT_NE(pDevice, nullptr);
    // bInCallback tells the test that the listener has started, and bGo lets the listener return;
    // both are read and written under mtx.
    std::mutex mtx;
    std::condition_variable cv;
    bool bInCallback = false;
    bool bGo = false;
    // On an early way out the held callback is let go before the listener is cleared.
    CScopeExit clearListener([&] {
        {
            std::lock_guard<std::mutex> lock(mtx);
            bGo = true;
        }
        cv.notify_all();
        CDeviceManager::SetDisconnectListener(nullptr);
    });
    // Blocks inside the disconnect callback until bGo is set, which holds the callback open inside
    // the manager while the test deletes the device.
    CDeviceManager::SetDisconnectListener([&](int) {
        std::unique_lock<std::mutex> lock(mtx);
        bInCallback = true;
        cv.notify_all();
        cv.wait(lock, [&]() { return bGo; });
    });
    ASSERT_TRUE(BK_SimSetDeviceOnline("SIMT0001", false));
    {
        std::unique_lock<std::mutex> lock(mtx);
        // Waits at most 30 s for the callback to start, so a disconnect that never comes fails the
        // test instead of hanging it.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&]() { return bInCallback; }));
    }
    // The callback is inside the manager; the user deletes the device now.
    EXPECT_TRUE(Manager()->DeleteDevice(pDevice));
    {
        std::lock_guard<std::mutex> lock(mtx);
        bGo = true;
    }
    cv.notify_all();
    // Waits until the simulation has no callback in progress, which means the released callback
    // has returned from the manager.
    ASSERT_TRUE(WaitUntil([]() { return BK_SimGetRunningCallbacks() == 0; }));
    CDeviceManager::SetDisconnectListener(nullptr);
    // The delete's logout may still be running on a worker, so the test waits up to 30 s for the
    // workers before reading messages.
    ASSERT_TRUE(Manager()->WaitWorkersIdle(30000));
    QCoreApplication::processEvents();
    // pDevice is only compared as a pointer value here and is never dereferenced.
    EXPECT_FALSE(HasMessage(pDevice, MSG_DEVICE_STATE, MSG_STATUS_OFFLINE))
        << "a deleted device must not be reported by a late callback";
    EXPECT_TRUE(Manager()->GetDeviceList().empty());
}

TEST_F(CDeviceManagerTest, CallbackWithoutHandlePicksTheLaterOfTwoDevicesAtOneAddress)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    Manager();
    // Lists two devices with the same address and port but different MACs, as a search would find
    // them.
    for (const char* szMac : {"02:10:00:00:00:01", "02:10:00:00:00:09"}) {
        DEVICE_SEARCH_RECORD stRecord = {};
        stRecord.nIPVersion = 4;
        std::strcpy(stRecord.szIP, "192.168.7.20");
        std::strcpy(stRecord.szMac, szMac);
        std::strcpy(stRecord.szDevType, "VX-IPC-B2431");
        std::strcpy(stRecord.szDetailType, "IPC");
        stRecord.nPort = 37777;
        ASSERT_TRUE(Manager()->AddSearchedDevice(&stRecord, nullptr));
    }
    const std::vector<IDevice*> vecList = Manager()->GetDeviceList();
    ASSERT_EQ(vecList.size(), 2u);
    // Because both devices share one address, both are flagged as being in IP conflict.
    EXPECT_TRUE(vecList[0]->m_bIPConflict.load());
    EXPECT_TRUE(vecList[1]->m_bIPConflict.load());
    // With no handle to match, the manager has only the address to go on. The later-listed device
    // (index 1) is marked offline and the first one stays online.
    std::thread([&]() { Manager()->OnDisconnect(0, "192.168.7.20", 37777); }).join();
    EXPECT_TRUE(vecList[0]->m_bOnline.load());
    EXPECT_FALSE(vecList[1]->m_bOnline.load());
}

TEST_F(CDeviceManagerTest, DeleteOfAnUnlistedPointerChangesNothing)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    Manager();
    CDevice device;
    // A device that was never listed and a null pointer are both refused.
    EXPECT_FALSE(Manager()->DeleteDevice(&device));
    EXPECT_FALSE(Manager()->DeleteDevice(nullptr));
    // The refused delete must not have claimed the device for deletion.
    EXPECT_FALSE(device.IsDeleting());
}

TEST_F(CDeviceManagerTest, P2PClientAndSdkLogFollowTheirSwitches)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(Manager()->P2PHandle(), 0) << "the P2P switch is off by default";
    EXPECT_FALSE(BK_SimIsLogOpen());
    ReleaseManager();

    // These switches are changed only between two managers; SetUp and TearDown reset all values to
    // their defaults.
    g_InitInfoCfg.values.P2PEnabled = true;
    g_InitInfoCfg.values.PrintLogEnable = true;
    // This call is needed because GetInstance returns null after ReleaseInstance until creation is
    // allowed again.
    CDeviceManager::AllowCreation();
    ASSERT_NE(Manager(), nullptr);
    EXPECT_NE(Manager()->P2PHandle(), 0);
    EXPECT_TRUE(BK_SimIsLogOpen());
}
