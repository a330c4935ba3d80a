/*
 * Tests how a listed device copes when its session drops and comes back, driven by the simulator's
 * online switch. AddByAddress loads the farm and logs in the camera at Local(20); DropAndReturn
 * takes it offline and back online. ExpectUsableOrNone checks that a held handle matches exactly
 * one live session, and that a fresh ReLogin, query and Logout still work and leave no session.
 * One test holds the disconnect listener back until the return is queued; the other races a
 * worker's logins against repeated drops.
 */
#include "CDeviceTestBase.h"

#include "CScopeExit.h"

#include "device/CDevice.h"

#include "bksim.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The serial whose sessions are counted; it must be the camera that AddByAddress logs in at
// Local(20).
const char SERIAL[] = "SIMT0001";

} // namespace

// A listed device whose session drops and comes back again, as the simulated network's online switch does it.
class DeviceReconnectTest : public CDeviceTestBase
{
protected:
    IDevice* AddByAddress()
    {
        LoadFarm("farm-three-cameras-one-recorder.json");
        int nErr = -1;
        EXPECT_TRUE(Manager()->LoginDevice(Local(20), 37777, "admin", "Adm1n-pass", &nErr, false));
        return Listed(Local(20));
    }

    static void DropAndReturn()
    {
        ASSERT_TRUE(BK_SimSetDeviceOnline(SERIAL, false));
        ASSERT_TRUE(BK_SimSetDeviceOnline(SERIAL, true));
    }

    // A held handle must be a live session the device can use and close; no handle means no session.
    static void ExpectUsableOrNone(IDevice* pDevice)
    {
        const BK_HANDLE lHeld = pDevice->GetLoginHandle();
        // A nonzero handle must match exactly one session on the simulated device, and a zero
        // handle must match none.
        EXPECT_EQ(Sessions(SERIAL), lHeld != 0 ? 1 : 0);
        if (lHeld != 0) {
            EXPECT_TRUE(pDevice->GetDeviceClass());
            EXPECT_TRUE(pDevice->Logout());
        }
        int nErr = 0;
        // ReLogin returns nonzero on success; on failure the error code is printed in hex.
        EXPECT_NE(pDevice->ReLogin(&nErr), 0) << std::hex << nErr;
        EXPECT_TRUE(pDevice->GetDeviceClass());
        EXPECT_TRUE(pDevice->Logout());
        EXPECT_EQ(Sessions(SERIAL), 0);
    }
};

TEST_F(DeviceReconnectTest, AReturnBeforeTheDropIsHandledKeepsNoLoggedOutHandle)
{
    IDevice* pDevice = AddByAddress();
    ASSERT_NE(pDevice, nullptr);
    // The drop's callback waits until the device is back, so the return is queued before the drop is handled.
    std::mutex mtx;
    std::condition_variable cv;
    bool bReturned = false;
    CScopeExit clearListener([] { CDeviceManager::SetDisconnectListener(nullptr); });
    // The listener blocks the handling of each drop for up to 30 seconds, until this round's
    // return has been queued behind it.
    CDeviceManager::SetDisconnectListener([&](int) {
        std::unique_lock<std::mutex> lock(mtx);
        cv.wait_for(lock, std::chrono::seconds(30), [&]() { return bReturned; });
    });
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        int nErr = 0;
        // Each round starts from a fresh login whenever the previous round left no handle.
        if (pDevice->GetLoginHandle() == 0) {
            ASSERT_NE(pDevice->ReLogin(&nErr), 0) << std::hex << nErr;
        }
        ASSERT_EQ(Sessions(SERIAL), 1);
        {
            std::lock_guard<std::mutex> lock(mtx);
            // The flag is reset under the lock before the drop, so this round's listener waits for
            // this round's return and not an earlier one.
            bReturned = false;
        }
        DropAndReturn();
        {
            std::lock_guard<std::mutex> lock(mtx);
            bReturned = true;
        }
        cv.notify_all();
        // Draining handles the queued drop and return events. After that the device counts as
        // online but holds no handle and no session.
        BK_SimDrainConnectionEvents();
        EXPECT_TRUE(pDevice->m_bOnline.load());
        EXPECT_EQ(pDevice->GetLoginHandle(), 0) << "the drop logged the session out; the return adopts nothing";
        EXPECT_EQ(Sessions(SERIAL), 0);
    }
    ExpectUsableOrNone(pDevice);
}

TEST_F(DeviceReconnectTest, DropsWhileAWorkerLogsInLeaveALiveSessionOrNone)
{
    IDevice* pDevice = AddByAddress();
    ASSERT_NE(pDevice, nullptr);
    std::atomic<bool> bStop{false};
    // The worker logs in, queries the device, and logs out on every third round, ignoring all
    // results, while the main thread drops the device 60 times.
    std::thread worker([&]() {
        for (int n = 0; !bStop.load(); ++n) {
            int nErr = 0;
            pDevice->ReLogin(&nErr);
            pDevice->GetDeviceClass();
            if (n % 3 == 0)
                pDevice->Logout();
        }
    });
    for (int i = 0; i < 60; ++i) {
        DropAndReturn();
        // Events are drained only every fourth round, so drops and returns pile up between drains.
        if (i % 4 == 0)
            BK_SimDrainConnectionEvents();
    }
    bStop = true;
    worker.join();
    BK_SimDrainConnectionEvents();
    ExpectUsableOrNone(pDevice);
}
