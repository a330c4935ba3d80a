/*
 * Tests the device configuration page. Some tests build the page on a bare CDevice to check which
 * navigation buttons each device type shows and that releasing or refreshing reaches every tab.
 * The others open a farm device through the fixture and watch reads: tabs with no read start none,
 * a pending read is cleared only by a message for its own device and operation, by the device
 * going offline or by Refresh, and the storage and record plan tabs fill from the simulator when
 * opened.
 */
#include "CConfigTestBase.h"

#include "WaitUntil.h"

#include "config/CDevIPCConfigUI.h"
#include "config/CNetworkCfg.h"
#include "device/CDevice.h"
#include "foundation/ResultCodes.h"
#include "media/CStorageInfo.h"
#include "media/CVideoConfig.h"
#include "media/QRecPlanConfig.h"
#include "remote/CRemoteSetDlg.h"

#include "bksim.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPushButton>
#include <QStandardItemModel>

#include <memory>

namespace {

using CDevIPCConfigUITest = CConfigTestBase;

// Builds a MSG_CONFIG message for a device and operation, status 0 unless given, so tests can feed
// HandleDeviceMessage directly.
STMESSAGE ConfigMessage(IDevice* pDevice, int nOperate, int nStatus = 0)
{
    STMESSAGE stMsg;
    stMsg.pDevice = pDevice;
    stMsg.nMsgType = MSG_CONFIG;
    stMsg.emOperate = nOperate;
    stMsg.nStatus = nStatus;
    return stMsg;
}

} // namespace

TEST_F(CDevIPCConfigUITest, ButtonsFollowTheDeviceType)
{
    // Each case is the type set on the device and the visibility expected of the profile, record
    // plan, remote and apply-to buttons; the final IPC row checks that switching back hides the
    // recorder buttons again.
    struct CASE
    {
        const char* szType;
        bool bProfile, bRecPlan, bRemote, bApplyTo;
    };
    // "DVR" leaves the buttons as the recorder before it set them.
    const CASE CASES[] = {
        {"IPC", true, false, false, true},
        {"NVR", false, true, true, false},
        {"DVR", false, true, true, false},
        {"IPC", true, false, false, true},
    };
    // No farm is loaded here: the page works on a bare device, so only the button layout is
    // checked.
    QWidget window;
    auto* pPage = new CDevIPCConfigUI(&window);
    auto* pApplyTo = new QPushButton("Apply to...", &window);
    pPage->SetApplyToButton(pApplyTo);
    window.show();
    // Before any device is set, the record plan and remote buttons start hidden.
    EXPECT_TRUE(pPage->NavButton(CDevIPCConfigUI::TAB_REC_PLAN)->isHidden());
    EXPECT_TRUE(pPage->NavButton(CDevIPCConfigUI::TAB_REMOTE)->isHidden());
    CDevice device;
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szType);
        device.m_strDevType = c.szType;
        pPage->SetDevice(&device);
        // Whatever the type, ShowDevicePage(0) must land on the Video tab.
        pPage->ShowDevicePage(0);
        EXPECT_EQ(!pPage->NavButton(CDevIPCConfigUI::TAB_PROFILE)->isHidden(), c.bProfile);
        EXPECT_EQ(!pPage->NavButton(CDevIPCConfigUI::TAB_REC_PLAN)->isHidden(), c.bRecPlan);
        EXPECT_EQ(!pPage->NavButton(CDevIPCConfigUI::TAB_REMOTE)->isHidden(), c.bRemote);
        EXPECT_EQ(!pApplyTo->isHidden(), c.bApplyTo);
        EXPECT_EQ(pPage->CurrentTab(), CDevIPCConfigUI::TAB_VIDEO);
    }
    // The device, declared after the window, is destroyed before it, so the page is released from
    // it first.
    pPage->ReleaseDevice(&device);
}

TEST_F(CDevIPCConfigUITest, TabsNotBuiltSayItAndStartNoRead)
{
    SearchFarm("farm-config-frame.json");
    ASSERT_TRUE(OpenDevice(30));
    CDevIPCConfigUI* pPage = m_pFrame->GetConfigPage();
    // Opening shows the Video tab, whose read ends first.
    ASSERT_TRUE(WaitUntil([&] { return pPage->GetPendingReadCount() == 0; }, 30000));
    // The log is cleared after the opening reads, so only requests caused by the tab clicks
    // remain.
    BK_SimClearRequestLog();
    for (int nTab = 0; nTab < CDevIPCConfigUI::TAB_COUNT; ++nTab) {
        // Built tabs have tests of their own.
        if (nTab == CDevIPCConfigUI::TAB_REMOTE)
            continue;
        SCOPED_TRACE(nTab);
        if (nTab == CDevIPCConfigUI::TAB_VIDEO || nTab == CDevIPCConfigUI::TAB_STORAGE ||
            nTab == CDevIPCConfigUI::TAB_REC_PLAN ||
            nTab == CDevIPCConfigUI::TAB_ENCODE || nTab == CDevIPCConfigUI::TAB_PROFILE ||
            nTab == CDevIPCConfigUI::TAB_FUNCTION)
            continue; // built: they read
        // Each remaining tab must become current, stay enabled and start no read.
        QAbstractButton* pButton = pPage->NavButton(nTab);
        pButton->click();
        EXPECT_EQ(pPage->CurrentTab(), nTab);
        EXPECT_TRUE(pButton->isEnabled());
        // The network tab, by design, reads nothing until a group's Get.
        EXPECT_EQ(pPage->GetPendingReadCount(), 0);
    }
    // Waiting until the workers are idle lets any request a click queued reach the log before it
    // is checked.
    ASSERT_TRUE(Manager()->WaitWorkersIdle(30000));
    // A tab click stops the Video tab's live view; nothing else is asked of the device.
    std::string strLog = RequestLog();
    // Every StopRealPlay line is cut out, from its start up to and including its newline; anything
    // left is a request the clicks should not have made.
    for (size_t n = strLog.find("StopRealPlay|"); n != std::string::npos; n = strLog.find("StopRealPlay|"))
        strLog.erase(n, strLog.find('\n', n) + 1 - n);
    EXPECT_EQ(strLog, "");
}

TEST_F(CDevIPCConfigUITest, PendingReadsBelongToTheirDeviceAndOperation)
{
    SearchFarm("farm-config-frame.json");
    ASSERT_TRUE(OpenDevice(30));
    CDevIPCConfigUI* pPage = m_pFrame->GetConfigPage();
    IDevice* pRecorder = DeviceAt(30);
    // Opening shows the Video tab, whose read ends first.
    ASSERT_TRUE(WaitUntil([&] { return pPage->GetPendingReadCount() == 0; }, 30000));
    // The record plan tab's read is replaced by one GetRecordConfig call, so the pending entry
    // waits for a known request.
    pPage->SetTabRead(CDevIPCConfigUI::TAB_REC_PLAN, [](CDevice* pDevice) { pDevice->GetRecordConfig(0, true); });
    QAbstractButton* pRecPlan = pPage->NavButton(CDevIPCConfigUI::TAB_REC_PLAN);

    // A read that ends fills its tab and gives the button back.
    pRecPlan->click();
    EXPECT_FALSE(pRecPlan->isEnabled()) << "no second read while one runs";
    EXPECT_EQ(pPage->GetPendingReadCount(), 1);
    ASSERT_TRUE(WaitUntil([&] { return pPage->GetPendingReadCount() == 0; }, 30000));
    EXPECT_TRUE(pRecPlan->isEnabled());
    // LoadCount of 1 shows the tab was filled exactly once by that read.
    EXPECT_EQ(pPage->RecPlanTab()->LoadCount(), 1);

    // While a slow read runs, messages of another device or another operation leave its entry alone.
    ASSERT_TRUE(BK_SimSetLatency("SIMF0030", 200));
    pRecPlan->click();
    ASSERT_EQ(pPage->GetPendingReadCount(), 1);
    // Three near misses: the right operation for camera 9, the wrong operation for the recorder,
    // and an offline reset of camera 9; none may clear the entry.
    pPage->HandleDeviceMessage(ConfigMessage(DeviceAt(9), OPERATE_GET_RECORD));
    pPage->HandleDeviceMessage(ConfigMessage(pRecorder, OPERATE_GET_STORAGE));
    pPage->ResetDeviceState(DeviceAt(9));
    EXPECT_EQ(pPage->GetPendingReadCount(), 1);
    EXPECT_EQ(pPage->RecPlanTab()->LoadCount(), 1);

    // The shown device goes offline: its read is forgotten and its late answer fills nothing.
    pPage->ResetDeviceState(pRecorder);
    EXPECT_EQ(pPage->GetPendingReadCount(), 0);
    EXPECT_TRUE(pRecPlan->isEnabled());
    // Once the workers finish and events run, the late answer has arrived, yet the count and
    // LoadCount stay as they were.
    ASSERT_TRUE(Manager()->WaitWorkersIdle(30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(pPage->GetPendingReadCount(), 0);
    EXPECT_EQ(pPage->RecPlanTab()->LoadCount(), 1);

    // "Refresh" forgets every read as well.
    pRecPlan->click();
    ASSERT_EQ(pPage->GetPendingReadCount(), 1);
    // The frame's Refresh reaches the page and clears its pending reads at once.
    m_pFrame->DoCommand("Refresh", QVariant(QString()));
    EXPECT_EQ(pPage->GetPendingReadCount(), 0);
    ASSERT_TRUE(Manager()->WaitWorkersIdle(30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(pPage->RecPlanTab()->LoadCount(), 1);
    // Latency goes back to 0 for the tests that follow.
    BK_SimSetLatency("SIMF0030", 0);
}

TEST_F(CDevIPCConfigUITest, ReleaseAndRefreshReachEveryTab)
{
    // Built without a farm; after each step every tab's device is checked against the one
    // expected.
    QWidget window;
    auto* pPage = new CDevIPCConfigUI(&window);
    CDevice device;
    device.m_strDevType = "NVR";
    auto check = [pPage](CDevice* pExpected) {
        EXPECT_EQ(pPage->VideoTab()->GetDevice(), pExpected);
        EXPECT_EQ(pPage->StorageTab()->GetDevice(), pExpected);
        EXPECT_EQ(pPage->RecPlanTab()->GetDevice(), pExpected);
        EXPECT_EQ(pPage->RemoteTab()->GetDevice(), pExpected);
        EXPECT_EQ(pPage->NetworkTab()->GetDevice(), pExpected);
    };
    pPage->SetDevice(&device);
    check(&device);
    CDevice other;
    // Releasing a device that is not shown changes no tab.
    pPage->ReleaseDevice(&other);
    check(&device);
    // A pending read is noted first, so the release is seen to forget it as well.
    pPage->NotePendingRead(&device, OPERATE_GET_RECORD);
    pPage->ReleaseDevice(&device);
    check(nullptr);
    EXPECT_EQ(pPage->GetDevice(), nullptr);
    EXPECT_EQ(pPage->GetPendingReadCount(), 0) << "a deleted device's reads are forgotten";

    // Refresh on the page leaves every tab with null, although SetDevice had just set the device.
    pPage->SetDevice(&device);
    pPage->DoCommand("Refresh", QVariant(QString()));
    check(nullptr);
}

TEST_F(CDevIPCConfigUITest, StorageAndRecordPlanTabsReadWhenOpened)
{
    SearchFarm("farm-config-frame.json");
    ASSERT_TRUE(OpenDevice(30));
    CDevIPCConfigUI* pPage = m_pFrame->GetConfigPage();
    pPage->NavButton(CDevIPCConfigUI::TAB_STORAGE)->click();
    // The storage tab must show two disks from the farm, the second named "HDD2".
    ASSERT_TRUE(WaitUntil([&] { return pPage->StorageTab()->DiskModel()->rowCount() == 2; }, 30000));
    EXPECT_EQ(pPage->StorageTab()->DiskModel()->item(1, 0)->text(), "HDD2");
    pPage->NavButton(CDevIPCConfigUI::TAB_REC_PLAN)->click();
    ASSERT_TRUE(WaitUntil([&] { return pPage->RecPlanTab()->LoadCount() == 1; }, 30000));
    // The first section of the first day's plan must render as "1 00:00:00-23:59:59".
    EXPECT_EQ(FormatSectionText(pPage->RecPlanTab()->Plan()[0][0]), "1 00:00:00-23:59:59");
    EXPECT_FALSE(pPage->RecPlanTab()->IsHolidayVisible());
    // The workers are left idle before TearDown tears the fixture down.
    ASSERT_TRUE(Manager()->WaitWorkersIdle(30000));
}
