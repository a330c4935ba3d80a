/*
 * Tests the batch-configuration engine singleton. The first test checks that GetInstance returns
 * one object, that a new engine is not busy, and that StopBatch raises both stop flags. The second
 * test checks that when a simulated device drops, only the upgrade task holding that device's
 * login handle is finished with a file-send error and has its handle cleared, while another task
 * stays unfinished. TearDown destroys the engine before the base fixture checks sessions and
 * releases the manager.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "system/CDevBatchConfig.h"

#include "bksim.h"

class CDevBatchConfigTest : public CDeviceTestBase
{
protected:
    void TearDown() override
    {
        // The engine is destroyed before the base TearDown runs, so it is gone before the device
        // manager is released and the open sessions are counted.
        CDevBatchConfig::DestroyInstance();
        CDeviceTestBase::TearDown();
    }
};

TEST_F(CDevBatchConfigTest, EngineIsOneInstanceAndStopReturnsAtOnce)
{
    CDevBatchConfig* pEngine = CDevBatchConfig::GetInstance();
    ASSERT_NE(pEngine, nullptr);
    EXPECT_EQ(CDevBatchConfig::GetInstance(), pEngine);
    EXPECT_FALSE(pEngine->m_bBusy.load());
    pEngine->StopBatch();
    EXPECT_TRUE(pEngine->m_bStop.load());
    EXPECT_TRUE(pEngine->m_bStopMonitor.load());
}

TEST_F(CDevBatchConfigTest, DroppedLoginFailsTheUpgradeTaskThatUsedIt)
{
    LoadFarm("farm-three-cameras-one-recorder.json");
    Manager();
    CDevBatchConfig* pEngine = CDevBatchConfig::GetInstance();
    BK_DEVICE_INFO stInfo = {};
    int32_t nError = 0;
    const BK_HANDLE lHandle = BK_Login("192.168.7.20", 37777, "admin", "Adm1n-pass", 20, nullptr, &stInfo, &nError);
    ASSERT_NE(lHandle, 0);

    pEngine->BeginUpgradeRun();
    BATCH_TASK_INFO stOther;
    // This handle was never returned by a login, so the dropped device must not finish this task.
    stOther.lLoginHandle = lHandle + 1000;
    BATCH_TASK_INFO stTask;
    stTask.lLoginHandle = lHandle;
    const int nOther = pEngine->AddRunningTask(stOther);
    const int nIndex = pEngine->AddRunningTask(stTask);
    ASSERT_TRUE(BK_SimSetDeviceOnline("SIMT0001", false));
    // Two tasks were added, so the running count falling to one shows that the disconnect finished
    // exactly one of them.
    ASSERT_TRUE(WaitUntil([&]() { return pEngine->RunningTasks() == 1; }));
    BATCH_TASK_INFO stDone;
    ASSERT_TRUE(pEngine->GetTask(nIndex, stDone));
    EXPECT_EQ(stDone.nFinished, 1);
    EXPECT_EQ(static_cast<uint32_t>(stDone.nResult), ERR_BATCH_FILE_SEND_FAILED);
    EXPECT_EQ(stDone.lLoginHandle, 0);
    ASSERT_TRUE(pEngine->GetTask(nOther, stDone));
    EXPECT_EQ(stDone.nFinished, 0);
    pEngine->EndUpgradeRun();
    // After the run ends, the simulated device must be left with no open session from the login
    // made above.
    EXPECT_TRUE(WaitUntil([]() { return BK_SimGetSessionCount("SIMT0001") == 0; }));
}
