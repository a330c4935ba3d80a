/*
 * Tests the configuration frame: the device tree, the opening of a device and the apply-to mode.
 * Tree tests insert hand-made CDevice objects into a local frame or use the shared
 * DeviceTreeCases, checking grouping by type, numeric address order, filtering and a fill cost
 * that grows linearly. The remaining tests search the farm through the fixture and double-click
 * devices, checking refusals while another device is busy, login failures and the login dialog,
 * the tabs a camera and a recorder show, and how result messages reach the result dialog. They
 * also cover late messages in apply-to mode, Refresh and the release of a shown device.
 */
#include "CConfigTestBase.h"

#include "DeviceTreeCases.h"
#include "WaitUntil.h"

#include "config/CDevIPCConfigUI.h"
#include "config/CNetworkCfg.h"
#include "device/CDevice.h"
#include "foundation/ResultCodes.h"
#include "foundation/ResultTexts.h"
#include "media/QRecPlanConfig.h"
#include "widgets/CDeviceLoginDlg.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QPasswordEdit.h"

#include "bksim.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using CDeviceConfigUITest = CConfigTestBase;

// One hand-made device for the tree test: its key and type, and the manual-add and P2P flags
// copied onto a CDevice.
struct TREE_DEVICE
{
    const char* szKey;
    const char* szType;
    bool bManual;
    bool bP2P;
};

} // namespace

TEST_F(CDeviceConfigUITest, TreeGroupsByTypeAndOrdersAddressesNumerically)
{
    // Listed out of order, mixing IPv4, colon-hex and serial keys; the expected tree sorts the
    // groups DVR, IPC, NVR and within IPC puts the manual .200 first, then .2, .9, .10, .100, the
    // fd00 key, and the P2P serial last.
    const TREE_DEVICE DEVICES[] = {
        {"192.168.1.10:37777", "IPC", false, false}, {"SN-00042", "IPC", false, true},
        {"192.168.1.9:37777", "IPC", false, false},  {"fd00::20:37777", "IPC", false, false},
        {"192.168.1.200:37777", "IPC", true, false}, {"192.168.1.5:37777", "NVR", false, false},
        {"192.168.1.100:37777", "IPC", false, false}, {"10.0.0.1:37777", "DVR", false, false},
        {"192.168.1.2:37777", "IPC", false, false},
    };
    // The frame is declared after the devices, so it is destroyed first, while the pointers it
    // holds still point at live devices.
    std::vector<std::unique_ptr<CDevice>> vecDevices;
    CDeviceConfigUI frame(nullptr);
    for (const TREE_DEVICE& d : DEVICES) {
        vecDevices.push_back(std::make_unique<CDevice>());
        vecDevices.back()->m_strKey = d.szKey;
        vecDevices.back()->m_strDevType = d.szType;
        vecDevices.back()->m_bManualAdd = d.bManual;
        vecDevices.back()->m_bP2P = d.bP2P;
        frame.InsertDevice(vecDevices.back().get());
    }
    // TreeTexts reads m_pFrame, so it is aimed at this stack frame for the test and cleared at the
    // end, before the frame goes away.
    m_pFrame = &frame;
    const QStringList lstExpected = {"DVR", "  10.0.0.1:37777", "IPC", "  192.168.1.200:37777",
                                     "  192.168.1.2:37777", "  192.168.1.9:37777", "  192.168.1.10:37777",
                                     "  192.168.1.100:37777", "  fd00::20:37777", "  SN-00042",
                                     "NVR", "  192.168.1.5:37777"};
    EXPECT_EQ(TreeTexts(), lstExpected);
    EXPECT_EQ(frame.FindDeviceItem(vecDevices[2].get())->text(0), "192.168.1.9:37777");

    // A changed key is shown in place.
    vecDevices[2]->m_strKey = "192.168.1.99:37777";
    // The key goes from .9 to .99; the same item must show the new text, while its position is not
    // checked here.
    frame.UpdateDevice(vecDevices[2].get());
    EXPECT_EQ(frame.FindDeviceItem(vecDevices[2].get())->text(0), "192.168.1.99:37777");
    m_pFrame = nullptr;
}

TEST_F(CDeviceConfigUITest, CompareDeviceIPOrdersAddressesAsNumbers)
{
    // As numbers 9 comes before 10, where a plain text compare would put "10" first; serial texts
    // are collated the same way.
    EXPECT_TRUE(CDeviceConfigUI::CompareDeviceIP("192.168.1.9", "192.168.1.10"));
    EXPECT_FALSE(CDeviceConfigUI::CompareDeviceIP("192.168.1.10", "192.168.1.9"));
    EXPECT_TRUE(CDeviceConfigUI::CompareDeviceIP("SN9", "SN10")) << "numeric collation for other texts";
}

TEST_F(CDeviceConfigUITest, FilterMatchesKeyOrTypeAndSkipsFactoryNewDevices)
{
    SearchFarm("farm-config-frame.json");
    // The farm's search shows three cameras, at offsets 9, 10 and 40, and one recorder at 30.
    const QStringList lstAll = {"IPC", "  192.168.7.9:37777", "  192.168.7.10:37777", "  192.168.7.40:37777",
                                "NVR", "  192.168.7.30:37777"};
    EXPECT_EQ(TreeTexts(), lstAll);
    struct CASE
    {
        const char* szFilter;
        QStringList lstTree;
    };
    // "nvr" finds the NVR type, ".9:" matches only the key of .9, a text that matches nothing
    // leaves no groups, and an empty filter brings the full tree back.
    const CASE CASES[] = {
        {"nvr", {"NVR", "  192.168.7.30:37777"}},
        {".9:", {"IPC", "  192.168.7.9:37777"}},
        {"nothing", {}},
        {"", lstAll},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szFilter);
        m_pFrame->FilterEdit()->setText(c.szFilter);
        m_pFrame->FilterButton()->click();
        EXPECT_EQ(TreeTexts(), c.lstTree);
    }
}

TEST_F(CDeviceConfigUITest, CheckingAGroupChecksItsDevicesAndCountsThem)
{
    SearchFarm("farm-config-frame.json");
    ASSERT_TRUE(OpenDevice(9));
    // Page 1 is the configuration page; page 0 is the hint page.
    ASSERT_EQ(m_pFrame->CurrentPage(), 1);
    // Apply-to switches to multi-select: the tree keeps only the shown device's type and the
    // configuration page is disabled.
    m_pFrame->ApplyToButton()->click();
    ASSERT_TRUE(m_pFrame->IsMultiSelect());
    EXPECT_EQ(TreeTexts(), (QStringList{"IPC", "  192.168.7.9:37777", "  192.168.7.10:37777",
                                        "  192.168.7.40:37777"}))
        << "only devices of the shown device's type";
    EXPECT_FALSE(m_pFrame->GetConfigPage()->isEnabled());

    QTreeWidgetItem* pGroup = m_pFrame->DeviceTree()->topLevelItem(0);
    // Checking the group checks each of its three children, and the count label follows.
    pGroup->setCheckState(0, Qt::Checked);
    for (int i = 0; i < pGroup->childCount(); ++i)
        EXPECT_EQ(pGroup->child(i)->checkState(0), Qt::Checked);
    EXPECT_EQ(m_pFrame->CountLabel()->text(), "You have selected 3 device(s).");

    // Unchecking one child leaves the group partly checked and the count at 2.
    pGroup->child(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(pGroup->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(m_pFrame->CountLabel()->text(), "You have selected 2 device(s).");

    // Return leaves multi-select and enables the configuration page again.
    m_pFrame->ReturnButton()->click();
    EXPECT_FALSE(m_pFrame->IsMultiSelect());
    EXPECT_TRUE(m_pFrame->GetConfigPage()->isEnabled());
}

TEST_F(CDeviceConfigUITest, OpeningADeviceIsRefusedInOrder)
{
    SearchFarm("farm-config-frame.json");
    struct CASE
    {
        const char* szName;
        std::function<QTreeWidgetItem*()> fnSetUp;
        const char* szRefusal;
    };
    CDevIPCConfigUI* pPage = m_pFrame->GetConfigPage();
    // The cases run in order and each keeps the state of the one before: the logging-in flag, then
    // a pending read, then the LAN access flags; the write case keeps the running flag set, adds
    // the save flag and expects the setting message.
    const CASE CASES[] = {
        {"no item", [] { return nullptr; }, "Please select one device."},
        {"a group", [this] { return m_pFrame->DeviceTree()->topLevelItem(0); }, "Please select one device."},
        {"logging in",
         [this] {
             m_pFrame->m_bLoggingIn = true;
             return ItemAt(9);
         },
         "Another device is loading, please wait..."},
        {"reading",
         [this, pPage] {
             m_pFrame->m_bLoggingIn = false;
             pPage->NotePendingRead(DeviceAt(10), OPERATE_GET_ENCODE);
             return ItemAt(9);
         },
         "Another device is getting config, please wait..."},
        {"access-control read",
         [pPage, this] {
             pPage->ForgetPendingReads(nullptr);
             pPage->NetworkTab()->m_bLANAccessRunning = true;
             return ItemAt(9);
         },
         "Another device is getting config, please wait..."},
        {"access-control write",
         [pPage, this] {
             pPage->NetworkTab()->m_bLANAccessIsSave = true;
             return ItemAt(9);
         },
         "Another device is setting config, please wait..."},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        // Each refusal must show its message, start no login unless the case set the flag itself,
        // and open no session on camera 9.
        m_pFrame->SlotItemDoubleClicked(c.fnSetUp(), 0);
        EXPECT_EQ(m_pFrame->MessageBox()->Message(), c.szRefusal);
        EXPECT_FALSE(m_pFrame->IsLoggingIn() && std::string(c.szName) != "logging in");
        EXPECT_EQ(Sessions("SIMF0009"), 0);
    }
    // No case clears the access flags, so they are reset here by hand.
    pPage->NetworkTab()->m_bLANAccessRunning = false;
    pPage->NetworkTab()->m_bLANAccessIsSave = false;
}

TEST_F(CDeviceConfigUITest, UnsupportedTypeStartsNoLogin)
{
    SearchFarm("farm-config-frame.json");
    IDevice* pDevice = DeviceAt(10);
    ASSERT_NE(pDevice, nullptr);
    // The camera's type is changed to DVR in place and the tree rebuilt by the filter button, so
    // the double-click meets an unsupported type.
    pDevice->m_strDevType = "DVR";
    m_pFrame->FilterButton()->click();
    // The log is cleared so the final check shows that no request went to any device.
    BK_SimClearRequestLog();
    m_pFrame->SlotItemDoubleClicked(ItemAt(10), 0);
    // The hint tells the type is unsupported and the frame stays on the hint page.
    EXPECT_EQ(m_pFrame->HintLabel()->text(), "Not Support Yet.");
    EXPECT_FALSE(m_pFrame->IsLoggingIn());
    EXPECT_EQ(m_pFrame->CurrentPage(), 0);
    ASSERT_TRUE(Manager()->WaitWorkersIdle(30000));
    EXPECT_EQ(RequestLog(), "");
}

TEST_F(CDeviceConfigUITest, WrongStoredPasswordBringsTheDialogAndTheTypedAccountLogsIn)
{
    SearchFarm("farm-config-frame.json");
    IDevice* pDevice = DeviceAt(9);
    ASSERT_NE(pDevice, nullptr);
    // A wrong stored password makes the first login fail; OpenDevice still returns true because
    // the login has ended.
    std::strcpy(pDevice->m_szPassword, "Wrong-Pass-1");
    ASSERT_TRUE(OpenDevice(9));
    EXPECT_EQ(m_pFrame->HintLabel()->text(), "Incorrect username or password.");
    EXPECT_EQ(m_pFrame->CurrentPage(), 0);
    ASSERT_TRUE(m_pFrame->LoginDialog()->isVisible());
    EXPECT_EQ(Sessions("SIMF0009"), 0);

    // The account typed into the dialog is used for the second login.
    m_pFrame->LoginDialog()->UserNameEdit()->setText("admin");
    m_pFrame->LoginDialog()->PasswordEdit()->setText(PASSWORD);
    m_pFrame->LoginDialog()->LoginButton()->click();
    ASSERT_TRUE(WaitUntil([this] { return !m_pFrame->IsLoggingIn() && m_pFrame->CurrentPage() == 1; }, 30000));
    EXPECT_STREQ(pDevice->m_szPassword, PASSWORD) << "the typed account is kept for the next login";
    EXPECT_EQ(m_pFrame->GetConfigPage()->GetDevice(), pDevice);
    EXPECT_EQ(Sessions("SIMF0009"), 1);
    // A non-null icon in column 1 marks the shown device.
    EXPECT_FALSE(ItemAt(9)->icon(1).isNull()) << "the shown device is marked";
}

TEST_F(CDeviceConfigUITest, LockedAccountShowsTheLockBox)
{
    SearchFarm("farm-config-frame.json");
    ASSERT_TRUE(OpenDevice(40));
    // Camera 40's login is refused; the hint shows GetErrorText's text for the code, and a message
    // box, not the login dialog, reports the lock.
    EXPECT_EQ(m_pFrame->HintLabel()->text(), GetErrorText(0x70000005u));
    EXPECT_EQ(m_pFrame->MessageBox()->Message(), "Account has been locked.");
    EXPECT_FALSE(m_pFrame->LoginDialog()->isVisible());
    EXPECT_EQ(m_pFrame->CurrentPage(), 0);
}

TEST_F(CDeviceConfigUITest, OpeningACameraAndARecorderShowsTheirTabs)
{
    SearchFarm("farm-config-frame.json");
    CDevIPCConfigUI* pPage = m_pFrame->GetConfigPage();
    ASSERT_TRUE(OpenDevice(9));
    ASSERT_EQ(m_pFrame->CurrentPage(), 1);
    EXPECT_EQ(pPage->GetDevice(), DeviceAt(9));
    EXPECT_FALSE(pPage->NavButton(CDevIPCConfigUI::TAB_PROFILE)->isHidden());
    EXPECT_TRUE(pPage->NavButton(CDevIPCConfigUI::TAB_REC_PLAN)->isHidden());
    EXPECT_TRUE(pPage->NavButton(CDevIPCConfigUI::TAB_REMOTE)->isHidden());
    EXPECT_FALSE(m_pFrame->ApplyToButton()->isHidden());
    EXPECT_EQ(pPage->CurrentTab(), CDevIPCConfigUI::TAB_VIDEO);

    // Opening the shown device again does nothing.
    m_pFrame->SlotItemDoubleClicked(ItemAt(9), 0);
    EXPECT_FALSE(m_pFrame->IsLoggingIn());

    // Switching to recorder 30 flips the buttons and moves the mark from item 9 to item 30.
    ASSERT_TRUE(OpenDevice(30));
    ASSERT_EQ(m_pFrame->CurrentPage(), 1);
    EXPECT_EQ(pPage->GetDevice(), DeviceAt(30));
    EXPECT_TRUE(pPage->NavButton(CDevIPCConfigUI::TAB_PROFILE)->isHidden());
    EXPECT_FALSE(pPage->NavButton(CDevIPCConfigUI::TAB_REC_PLAN)->isHidden());
    EXPECT_FALSE(pPage->NavButton(CDevIPCConfigUI::TAB_REMOTE)->isHidden());
    EXPECT_TRUE(m_pFrame->ApplyToButton()->isHidden());
    EXPECT_TRUE(ItemAt(9)->icon(1).isNull());
    EXPECT_FALSE(ItemAt(30)->icon(1).isNull());
}

TEST_F(CDeviceConfigUITest, ResultsGoToTheResultDialogAndSuccessfulReadsDoNot)
{
    SearchFarm("farm-config-frame.json");
    IDevice* pDevice = DeviceAt(30);
    // Sends a MSG_CONFIG message for the recorder straight to the frame, with the given operation,
    // status and error code.
    auto send = [&](int nOperate, int nStatus, int nErr) {
        STMESSAGE stMsg;
        stMsg.pDevice = pDevice;
        stMsg.nMsgType = MSG_CONFIG;
        stMsg.emOperate = nOperate;
        stMsg.nStatus = nStatus;
        stMsg.nErrCode = nErr;
        m_pFrame->HandleDeviceMessage(stMsg);
    };
    // A successful read shows no result dialog.
    send(OPERATE_GET_RECORD, 0, 0);
    EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());

    // Each set result shows one text, so a "Close" answer is queued before it; the text starts
    // with the device key and a bar and ends with the result text.
    m_answerer.Queue("Close");
    send(OPERATE_SET_RECORD, 0, 0);
    ASSERT_EQ(m_answerer.ShownTexts().size(), 1);
    EXPECT_TRUE(m_answerer.ShownTexts().at(0).startsWith("192.168.7.30:37777|"));
    EXPECT_TRUE(m_answerer.ShownTexts().at(0).endsWith(GetErrorText(0)));

    m_answerer.Queue("Close");
    // Status 1 with error 0 must end in ERR_FAILED's text, not in the text for 0.
    send(OPERATE_SET_RECORD, 1, 0);
    EXPECT_TRUE(m_answerer.ShownTexts().at(1).endsWith(GetErrorText(ERR_FAILED))) << "a failure never reads as success";

    m_answerer.Queue("Close");
    // A known error code ends the text with its own message.
    send(OPERATE_SET_RECORD, 1, static_cast<int>(ERR_CONFIG_NOT_READ));
    EXPECT_TRUE(m_answerer.ShownTexts().at(2).endsWith("The configuration has not been read from the device."));
}

TEST_F(CDeviceConfigUITest, LateMessagesInApplyToModeChangeNothing)
{
    SearchFarm("farm-config-frame.json");
    ASSERT_TRUE(OpenDevice(9));
    m_pFrame->ApplyToButton()->click();
    ASSERT_TRUE(m_pFrame->IsMultiSelect());
    // Messages for camera 10 while in apply-to mode and no apply runs: two reads, a set and a
    // failed login; none may change the remaining count, mark item 10 or show a result.
    const int MESSAGES[][3] = {
        {MSG_CONFIG, OPERATE_GET_VIDEO, 0},
        {MSG_CONFIG, OPERATE_GET_ENCODE, 1},
        {MSG_CONFIG, OPERATE_SET_ENCODE, 0},       // no apply is running
        {MSG_CONFIG_SESSION, OPERATE_LOGIN, 1},
    };
    for (const auto& m : MESSAGES) {
        STMESSAGE stMsg;
        stMsg.pDevice = DeviceAt(10);
        stMsg.nMsgType = m[0];
        stMsg.emOperate = m[1];
        stMsg.nStatus = m[2];
        m_pFrame->HandleDeviceMessage(stMsg);
    }
    EXPECT_EQ(m_pFrame->GetApplyRemaining(), 0);
    EXPECT_TRUE(ItemAt(10)->icon(1).isNull());
    EXPECT_TRUE(ItemAt(10)->data(1, Qt::UserRole).toString().isEmpty());
    EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());

    // "Configure" with nothing ticked says so and starts nothing.
    m_pFrame->ConfigureButton()->click();
    EXPECT_EQ(m_pFrame->MessageBox()->Message(), "Please select at least one device.");
}

TEST_F(CDeviceConfigUITest, RefreshReturnsToTheHintPageAndForgetsTheDevice)
{
    SearchFarm("farm-config-frame.json");
    ASSERT_TRUE(OpenDevice(9));
    // A filter text is typed first, so Refresh is seen to clear it.
    m_pFrame->FilterEdit()->setText("IPC");
    m_pFrame->DoCommand("Refresh", QVariant(QString()));
    EXPECT_EQ(m_pFrame->CurrentPage(), 0);
    EXPECT_TRUE(m_pFrame->FilterEdit()->text().isEmpty());
    // After Refresh the tree is empty, no device is current and the hint page shows its default
    // text.
    EXPECT_EQ(m_pFrame->DeviceTree()->topLevelItemCount(), 0);
    EXPECT_EQ(m_pFrame->CurrentDevice(), nullptr);
    EXPECT_EQ(m_pFrame->HintLabel()->text(), "* Alternatively double-click the device to get device information.");
}

TEST_F(CDeviceConfigUITest, ReleasedDeviceIsForgottenByTheFrameAndThePage)
{
    SearchFarm("farm-config-frame.json");
    ASSERT_TRUE(OpenDevice(30));
    IDevice* pRecorder = DeviceAt(30);
    ASSERT_EQ(m_pFrame->CurrentDevice(), pRecorder);
    // Releasing a device that is not shown changes nothing.
    m_pFrame->ReleaseDevice(DeviceAt(9));
    EXPECT_EQ(m_pFrame->CurrentDevice(), pRecorder) << "another device changes nothing";
    m_pFrame->ReleaseDevice(pRecorder);
    EXPECT_EQ(m_pFrame->CurrentDevice(), nullptr);
    EXPECT_EQ(m_pFrame->GetConfigPage()->GetDevice(), nullptr);
    EXPECT_EQ(m_pFrame->GetConfigPage()->RecPlanTab()->GetDevice(), nullptr);
    // With the frame and the page holding no pointer to the recorder, the manager's delete of it
    // must succeed.
    EXPECT_TRUE(Manager()->DeleteDevice(pRecorder));
}

TEST_F(CDeviceConfigUITest, TreeOrderFollowsTheInsertionRuleAfterRenames)
{
    CDeviceConfigUI frame(nullptr);
    // Runs DeviceTreeCases' shared cases through this frame's filter, insert and update calls and
    // its tree's child texts.
    DeviceTreeCases::RunCases({[&] { frame.DoCommand("Filter", QVariant(QString())); },
                               [&](IDevice* pDevice) { frame.InsertDevice(pDevice); },
                               [&](IDevice* pDevice) { frame.UpdateDevice(pDevice); },
                               [&] { return DeviceTreeCases::ChildTexts(frame.DeviceTree()); }});
}

TEST_F(CDeviceConfigUITest, FillingTheTreeGrowsLinearly)
{
    CDeviceConfigUI frame(nullptr);
    // The update and child-text calls are null: counting the fill needs only the filter and insert
    // calls.
    const DeviceTreeCases::PAGE_CALLS stPage{[&] { frame.DoCommand("Filter", QVariant(QString())); },
                                             [&](IDevice* pDevice) { frame.InsertDevice(pDevice); }, nullptr,
                                             nullptr};
    const int nDevices = 8000;
    // With 8000 devices, the count of children compared while filling must lie between the floor
    // and the linear bound.
    const qint64 nCompared = DeviceTreeCases::FillComparisons(stPage, frame.DeviceTree(), nDevices);
    EXPECT_GE(nCompared, DeviceTreeCases::FillComparisonFloor(nDevices));
    EXPECT_LE(nCompared, DeviceTreeCases::FillComparisonBound(nDevices));
    // The count is recorded as a test property so its growth can be followed between runs.
    RecordProperty("children_compared", static_cast<int>(nCompared));
}
