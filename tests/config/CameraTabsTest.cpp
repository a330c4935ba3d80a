/*
 * Tests the camera configuration tabs (encode, profile, function, video and the exception page)
 * and the "apply to" copy of a tab to other devices, against the simulated farm
 * "farm-camera-tabs.json". Each test searches the farm, opens a device by its offset, and opens a
 * tab with its navigation button. It then waits until the page has no pending reads. Saves are
 * answered with a queued "Close" and awaited through IsSetting. The saved values are checked by
 * reading the config back from the CDevice while holding LockCameraCfg. ApplyToTest waits on the
 * frame's remaining apply count and reads each target's result string from its tree item.
 */
#include "CConfigTestBase.h"

#include "CSimCallHold.h"
#include "WaitUntil.h"

#include "config/CDevIPCConfigUI.h"
#include "config/ExceptionHandleCfg.h"
#include "device/CDevice.h"
#include "device/JsonAccess.h"
#include "foundation/ResultCodes.h"
#include "media/CVideoConfig.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QCustomSlider.h"

#include "bksim.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QTimeEdit>

namespace {

// Fixture for tests that drive the config page of the device shown in the frame.
class CameraTabsTest : public CConfigTestBase
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first. The style sheet is applied only when pictures are requested,
        // and a file that fails to open leaves the application unstyled.
        CConfigTestBase::SetUp();
        // Pictures look as in the program: with its style sheet.
        if (!qEnvironmentVariable("VDPROVIX_TEST_SHOTS").isEmpty()) {
            QFile fileStyle(QString(VD_TEST_DATA) + "/../../resources/mainstyle.qss");
            if (fileStyle.open(QIODevice::ReadOnly))
                qApp->setStyleSheet(QString::fromUtf8(fileStyle.readAll()));
        }
    }

    // A picture of the frame for a look by eye, only when VDPROVIX_TEST_SHOTS names a folder.
    void Grab(const char* szName)
    {
        const QString strDir = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
        if (strDir.isEmpty())
            return;
        QDir().mkpath(strDir);
        m_pWindow->grab().save(strDir + "/cameratabs-" + szName + ".png");
    }

    // Page is the frame's config page, and Shown is the device that page currently shows.
    CDevIPCConfigUI* Page() { return m_pFrame->GetConfigPage(); }
    CDevice* Shown() { return Page()->GetDevice(); }

    // Opens the tab and waits until its read has filled it.
    bool OpenTab(int nTab)
    {
        Page()->NavButton(nTab)->click();
        // A tab is taken as filled when the page's pending read count drops to 0, checked for up
        // to 30 s.
        return WaitUntil([&] { return Page()->GetPendingReadCount() == 0; }, 30000);
    }

    // A save's result arrives as a result dialog; answers it and waits until the page may save again.
    bool WaitSaved()
    {
        // The answer comes from the "Close" queued before the click. This helper only waits up to
        // 30 s for IsSetting to clear.
        return WaitUntil([&] { return !Page()->IsSetting(); }, 30000);
    }

    // Reads the channel's encode config from the device, parses its text and returns the first
    // MainFormat entry. It uses EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value; on failure it returns whatever was parsed.
    Json::Value EncodeMain(CDevice* pDevice, int nChannel)
    {
        EXPECT_TRUE(pDevice->GetEncodeConfig(true, nChannel, false));
        std::string strText;
        Json::Value js;
        EXPECT_TRUE(pDevice->GetEncodeText(nChannel, strText));
        ParseJson(strText.c_str(), js);
        return js["params"]["table"]["MainFormat"][0];
    }
};

} // namespace

TEST_F(CameraTabsTest, EncodeTabShowsTheChannelAndSavesIt)
{
    SearchFarm("farm-camera-tabs.json");
    ASSERT_TRUE(OpenDevice(9));
    CDevIPCConfigUI* pPage = Page();
    // The box lists three channels of camera 9.
    EXPECT_EQ(pPage->EncodeChannelBox()->count(), 3);
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_ENCODE));
    const CDevIPCConfigUI::ENCODE_CONTROLS& c = pPage->EncodeControls(true);
    EXPECT_EQ(c.pMode->currentText(), "H.264");
    EXPECT_EQ(c.pResolution->currentText(), "1080P");
    EXPECT_EQ(c.pBitRate->currentText(), "4096");
    EXPECT_EQ(c.pFrame->value(), 25);
    EXPECT_TRUE(c.pCbr->isChecked());
    EXPECT_EQ(pPage->EncodeControls(false).pResolution->currentText(), "D1");
    EXPECT_GT(c.pSampling->count(), 0);
    Grab("encode");

    // A different bit rate on channel 2 is saved and read back from the device.
    pPage->EncodeChannelBox()->setCurrentIndex(1);
    // Changing the channel starts a read, and the box stays disabled until that read ends.
    EXPECT_FALSE(pPage->EncodeChannelBox()->isEnabled()) << "the box waits for its read";
    ASSERT_TRUE(WaitUntil([&] { return pPage->GetPendingReadCount() == 0; }, 30000));
    EXPECT_TRUE(pPage->EncodeChannelBox()->isEnabled());
    c.pBitRate->setCurrentIndex(c.pBitRate->findText("2048"));
    m_answerer.Queue("Close");
    pPage->EncodeSaveButton()->click();
    ASSERT_TRUE(WaitSaved());
    // Only channel 2 gets the new bit rate, while channel 1 keeps its 4096.
    EXPECT_EQ(EncodeMain(Shown(), 1)["Video"]["BitRate"].asInt(), 2048);
    EXPECT_EQ(EncodeMain(Shown(), 0)["Video"]["BitRate"].asInt(), 4096);

    // MJPG forces CBR and asks the capabilities again: its frame limit follows.
    c.pMode->setCurrentIndex(c.pMode->findText("MJPG"));
    EXPECT_TRUE(c.pCbr->isChecked());
    EXPECT_FALSE(c.pVbr->isEnabled());
    EXPECT_EQ(c.pResolution->count(), 2);

    // An empty custom bit rate stops the save with its message.
    c.pBitRate->setCurrentIndex(c.pBitRate->count() - 1);
    EXPECT_FALSE(c.pCustomBitRate->isHidden());
    c.pCustomBitRate->clear();
    pPage->EncodeSaveButton()->click();
    // With the custom value empty, the save is refused before it starts: no setting runs and the
    // message box holds the reason.
    EXPECT_FALSE(pPage->IsSetting());
    EXPECT_EQ(pPage->MessageBox()->Message(), "Customized value of main stream cannot be empty.");
}

TEST_F(CameraTabsTest, EncodeDefaultIsSentAndReloaded)
{
    SearchFarm("farm-camera-tabs.json");
    ASSERT_TRUE(OpenDevice(9));
    CDevIPCConfigUI* pPage = Page();
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_ENCODE));
    const CDevIPCConfigUI::ENCODE_CONTROLS& c = pPage->EncodeControls(true);
    c.pBitRate->setCurrentIndex(c.pBitRate->findText("2048"));
    m_answerer.Queue("Close");
    pPage->EncodeSaveButton()->click();
    ASSERT_TRUE(WaitSaved());
    ASSERT_EQ(EncodeMain(Shown(), 0)["Video"]["BitRate"].asInt(), 2048);

    m_answerer.Queue("Close");
    pPage->EncodeDefaultButton()->click();
    // The default button both writes and reloads. The wait therefore needs the setting to end and
    // the reads to reach 0.
    ASSERT_TRUE(WaitUntil([&] { return !pPage->IsSetting() && pPage->GetPendingReadCount() == 0; }, 30000));
    EXPECT_EQ(c.pBitRate->currentText(), "4096") << "the tab shows the default again";
    EXPECT_EQ(EncodeMain(Shown(), 0)["Video"]["BitRate"].asInt(), 4096);
}

// Camera 9 starts in the normal profile. Scheduled mode shows the start and end times and hides
// the always-use box.
TEST_F(CameraTabsTest, ProfileTabRefusesAnInvalidPeriodAndSavesASchedule)
{
    SearchFarm("farm-camera-tabs.json");
    ASSERT_TRUE(OpenDevice(9));
    CDevIPCConfigUI* pPage = Page();
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_PROFILE));
    EXPECT_TRUE(pPage->ProfileNormal()->isChecked());
    EXPECT_TRUE(pPage->ProfileStart()->isHidden());

    pPage->ProfileScheduled()->click();
    EXPECT_FALSE(pPage->ProfileStart()->isHidden());
    EXPECT_TRUE(pPage->ProfileAlwaysUse()->isHidden());
    Grab("profile");
    pPage->ProfileStart()->setTime(QTime(18, 0, 0));
    pPage->ProfileEnd()->setTime(QTime(6, 0, 0));
    // A start of 18:00 with an end of 06:00 is refused before any setting starts.
    pPage->ProfileSaveButton()->click();
    EXPECT_EQ(pPage->MessageBox()->Message(), "The period is invalid.");
    EXPECT_FALSE(pPage->IsSetting());

    pPage->ProfileStart()->setTime(QTime(6, 0, 0));
    pPage->ProfileEnd()->setTime(QTime(18, 0, 0));
    m_answerer.Queue("Close");
    pPage->ProfileSaveButton()->click();
    ASSERT_TRUE(WaitSaved());
    // The profile is read back from the device. The lock is held to the end of the test while the
    // cache is read.
    ASSERT_TRUE(Shown()->GetConfigProfile(0));
    auto lock = Shown()->LockCameraCfg();
    const ST_CONFIG_PROFILE& st = Shown()->FunctionCache().m_stConfigProfile;
    // Scheduled mode is stored as 2, with the whole hours of the two times.
    EXPECT_EQ(st.nMode, 2);
    EXPECT_EQ(st.nDayStartHour, 6);
    EXPECT_EQ(st.nDayEndHour, 18);
}

TEST_F(CameraTabsTest, FunctionTabSavesSwitchesAndTheNonStopPlan)
{
    SearchFarm("farm-camera-tabs.json");
    ASSERT_TRUE(OpenDevice(9));
    CDevIPCConfigUI* pPage = Page();
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_FUNCTION));
    EXPECT_FALSE(pPage->FunctionWidget()->isHidden());
    QComboBox* pMotion = pPage->FunctionSwitch(CDevIPCConfigUI::FUNC_MOTION);
    EXPECT_EQ(pMotion->currentIndex(), 0);
    EXPECT_EQ(pPage->SensitivitySlider()->value(), 3) << "60/5 is level 3";
    EXPECT_FALSE(pPage->NightVisionBox()->isHidden());
    EXPECT_EQ(pPage->NightVisionBox()->currentData().toInt(), 0);
    EXPECT_EQ(pPage->FunctionSwitch(CDevIPCConfigUI::FUNC_NONSTOP_RECORD)->currentIndex(), 0);
    // isVisibleTo is measured against the exception page itself, so it holds whether or not that
    // page is on screen.
    EXPECT_TRUE(pPage->ExceptionPage()->IllegalTimesEdit()->isVisibleTo(pPage->ExceptionPage()));
    EXPECT_FALSE(pPage->ExceptionPage()->SaveIPCButton()->isVisibleTo(pPage->ExceptionPage()));

    Grab("function");
    pMotion->setCurrentIndex(1);
    // Turning motion detection off (index 1) hides the human detection switch.
    EXPECT_TRUE(pPage->FunctionSwitch(CDevIPCConfigUI::FUNC_HUMAN)->isHidden());
    pPage->FunctionSwitch(CDevIPCConfigUI::FUNC_SMART_TRACK)->setCurrentIndex(0);
    pPage->FunctionSwitch(CDevIPCConfigUI::FUNC_NONSTOP_RECORD)->setCurrentIndex(1);
    pPage->NightVisionBox()->setCurrentIndex(2);
    m_answerer.Queue("Close");
    pPage->FunctionSaveButton()->click();
    ASSERT_TRUE(WaitSaved());

    // Reopening the tab reads the device again, so these values come from the device rather than
    // from the widgets.
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_FUNCTION));
    EXPECT_EQ(pMotion->currentIndex(), 1);
    EXPECT_EQ(pPage->FunctionSwitch(CDevIPCConfigUI::FUNC_SMART_TRACK)->currentIndex(), 0);
    EXPECT_EQ(pPage->FunctionSwitch(CDevIPCConfigUI::FUNC_NONSTOP_RECORD)->currentIndex(), 1);
    EXPECT_EQ(pPage->NightVisionBox()->currentData().toInt(), 2);
    const Json::Value& jsPlan = Shown()->RecordPlanCache().m_jsRecordCfg["params"]["table"];
    EXPECT_EQ(jsPlan["TimeSection"][0][0].asString(), "0 00:00:00-24:00:00") << "bit 0 cleared, times kept";
    auto lock = Shown()->LockCameraCfg();
    // The slider level is written as the text level "Middle" in the smart motion document.
    EXPECT_EQ(Shown()->FunctionCache().m_jsSmartMotionDetect["params"]["table"]["Sensitivity"].asString(), "Middle");
}

// Device 11's motion window has no level of its own, and the slider shows 1. A save without
// touching the slider leaves the window's values as they were. Moving it to 2 writes Sensitive 40
// and Threshold 5.
TEST_F(CameraTabsTest, MotionWindowWithoutALevelIsKeptUnlessTheSliderMoves)
{
    SearchFarm("farm-camera-tabs.json");
    ASSERT_TRUE(OpenDevice(11));
    CDevIPCConfigUI* pPage = Page();
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_FUNCTION));
    EXPECT_EQ(pPage->SensitivitySlider()->value(), 1);
    // Each call reads the function config from the device again and returns the first window's
    // Sensitive and Threshold under the lock.
    auto window = [&] {
        EXPECT_TRUE(Shown()->GetFunctionConfig(0));
        auto lock = Shown()->LockCameraCfg();
        const Json::Value& jsWindow = Shown()->FunctionCache().m_jsMotionDetect["params"]["table"]["MotionDetectWindow"][0];
        return std::make_pair(jsWindow["Sensitive"].asInt(), jsWindow["Threshold"].asInt());
    };
    m_answerer.Queue("Close");
    pPage->FunctionSaveButton()->click();
    ASSERT_TRUE(WaitSaved());
    EXPECT_EQ(window(), std::make_pair(30, 0));

    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_FUNCTION));
    pPage->SensitivitySlider()->setValue(2);
    m_answerer.Queue("Close");
    pPage->FunctionSaveButton()->click();
    ASSERT_TRUE(WaitSaved());
    EXPECT_EQ(window(), std::make_pair(40, 5));
}

// Device 30 is a recorder, so the function widget is hidden and only the exception page is used.
TEST_F(CameraTabsTest, RecorderShowsOnlyTheExceptionPage)
{
    SearchFarm("farm-camera-tabs.json");
    ASSERT_TRUE(OpenDevice(30));
    CDevIPCConfigUI* pPage = Page();
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_FUNCTION));
    ExceptionHandleCfg* pException = pPage->ExceptionPage();
    EXPECT_TRUE(pPage->FunctionWidget()->isHidden());
    EXPECT_TRUE(pException->TryCountCombo()->isVisibleTo(pException));
    EXPECT_EQ(pException->TryCountCombo()->currentText(), "7") << "a count that is no item is added";
    EXPECT_EQ(pException->LockTimeEdit()->text(), "5");
    EXPECT_TRUE(pException->Event(ExceptionHandleCfg::EVENT_NO_STORAGE).pEnable->isChecked());
    // No remote camera serves a channel: the channel part stays disabled.
    EXPECT_FALSE(pException->SaveIPCButton()->isEnabled());
    EXPECT_FALSE(pException->Event(ExceptionHandleCfg::EVENT_MOTION).pTip->isEnabled());
    Grab("recorder-function");

    // Whole minutes only: 59 seconds show as 0.
    {
        // The lock is scoped to the write into the cache, so LoadExceptionHandle below can read
        // the cache after the block.
        auto lock = Shown()->LockCameraCfg();
        Shown()->EventCache().m_stGeneralCfg.nLoginFailLockTime = 59;
    }
    pException->LoadExceptionHandle();
    // Seconds are shown as whole minutes: 59 s divided by 60 shows as 0.
    EXPECT_EQ(pException->LockTimeEdit()->text(), "0");

    // Typing into the lock time is held to 5 to 120 minutes.
    QLineEdit* pLock = pException->LockTimeEdit();
    pLock->clear();
    // Typing "130" ends as "120", the upper end of the 5 to 120 minute range.
    QTest::keyClicks(pLock, "130");
    EXPECT_EQ(pLock->text(), "120");

    // Checking an event's switch checks its reactions.
    QCheckBox* pEnable = pException->Event(ExceptionHandleCfg::EVENT_IP_CONFLICT).pEnable;
    // The switch and the beep are both cleared first, so the click that turns the switch on is
    // what checks the beep.
    pEnable->setChecked(false);
    pException->Event(ExceptionHandleCfg::EVENT_IP_CONFLICT).pBeep->setChecked(false);
    pEnable->click();
    EXPECT_TRUE(pException->Event(ExceptionHandleCfg::EVENT_IP_CONFLICT).pBeep->isChecked());

    m_answerer.Queue("Close");
    pException->SaveButton()->click();
    // This save is awaited through its single shown result text.
    ASSERT_TRUE(WaitUntil([&] { return m_answerer.ShownTexts().size() == 1; }, 30000));
    CDevice* pRecorder = Shown();
    ASSERT_TRUE(pRecorder->GetExceptionHandleConfig(false));
    auto lock = pRecorder->LockCameraCfg();
    // The try count 7 is saved as shown, and the 120 minutes typed earlier are stored as 120 × 60
    // = 7200 seconds.
    EXPECT_EQ(pRecorder->EventCache().m_stGeneralCfg.nLockLoginTimes, 7);
    EXPECT_EQ(pRecorder->EventCache().m_stGeneralCfg.nLoginFailLockTime, 7200);
    EXPECT_TRUE(pRecorder->EventCache().m_jsIPConflict["params"]["table"]["EventHandler"]["BeepEnable"].asBool());
}

namespace {

// Helpers for copying the shown tab to devices checked in the frame's target list.
class ApplyToTest : public CameraTabsTest
{
protected:
    // Waits up to 10 s for the frame's count of remaining targets to reach 0.
    bool WaitApplied() { return WaitUntil([&] { return m_pFrame->GetApplyRemaining() == 0; }, 10000); }
    // Each target's result is kept as a string in column 1 of its tree item, in the form
    // "...|operation|result".
    QString ResultOf(int nOffset) { return ItemAt(nOffset)->data(1, Qt::UserRole).toString(); }
};

} // namespace

TEST_F(ApplyToTest, SevenTargetsRunFiveAtATimeAndGetTheShownChannel)
{
    SearchFarm("farm-camera-tabs.json");
    ASSERT_TRUE(OpenDevice(9));
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_ENCODE));
    // Channel 2 of the shown camera with its own bit rate.
    CDevIPCConfigUI* pPage = Page();
    pPage->EncodeChannelBox()->setCurrentIndex(1);
    ASSERT_TRUE(WaitUntil([&] { return pPage->GetPendingReadCount() == 0; }, 30000));
    const CDevIPCConfigUI::ENCODE_CONTROLS& c = pPage->EncodeControls(true);
    c.pBitRate->setCurrentIndex(c.pBitRate->findText("1024"));
    // Seven targets are checked, including the shown camera 9. Its channel 2 now holds a bit rate
    // of 1024.
    m_pFrame->ApplyToButton()->click();
    for (int nOffset : {9, 11, 12, 13, 14, 15, 16})
        ItemAt(nOffset)->setCheckState(0, Qt::Checked);
    BK_SimClearRequestLog();

    // The six devices that log in are held at the device until five calls wait there: the shown camera is
    // done by then, and five runs are under way; a sixth would be counted as running already, since the runs
    // start on the GUI thread. Then they go on.
    int nRunningAtFull = -1;
    CSimCallHold hold({"SIMT0011", "SIMT0012", "SIMT0013", "SIMT0014", "SIMT0015", "SIMT0016"});
    // When five calls are held, the callback records how many runs the frame counts as running.
    hold.ReleaseWhenHeld(5, [&] { nRunningAtFull = m_pFrame->GetApplyRunning(); });
    m_pFrame->ConfigureButton()->click();
    ASSERT_TRUE(WaitApplied());
    EXPECT_EQ(nRunningAtFull, 5);
    Grab("apply");
    EXPECT_EQ(m_pFrame->GetApplyRunning(), 0);

    // The shown camera and 11 to 15 succeed. Device 16 reports its result at the login step, and
    // no setConfig call reaches it.
    for (int nOffset : {9, 11, 12, 13, 14, 15}) {
        SCOPED_TRACE(nOffset);
        EXPECT_TRUE(ResultOf(nOffset).endsWith("|Set Encode Config|Succeed.")) << ResultOf(nOffset).toStdString();
    }
    EXPECT_TRUE(ResultOf(16).contains("|Login|")) << ResultOf(16).toStdString();
    const std::string strLog = RequestLog();
    EXPECT_EQ(strLog.find("Login|SIMT0009"), std::string::npos) << "the shown camera is written without a login";
    EXPECT_EQ(strLog.find("SIMT0016|configManager.setConfig"), std::string::npos);

    auto* pTarget = static_cast<CDevice*>(DeviceAt(12));
    std::string strText;
    // The target keeps no cached encode text after the copy, so EncodeMain reads the value fresh
    // from the device.
    EXPECT_FALSE(pTarget->GetEncodeText(1, strText)) << "no copy is kept";
    EXPECT_EQ(EncodeMain(pTarget, 1)["Video"]["BitRate"].asInt(), 1024);
    // The copy writes only the shown channel, and channel 1 of the target keeps 4096.
    EXPECT_EQ(EncodeMain(pTarget, 0)["Video"]["BitRate"].asInt(), 4096);
    // Leaves the six simulated devices with no added latency for later tests.
    for (const char* szSerial : {"SIMT0011", "SIMT0012", "SIMT0013", "SIMT0014", "SIMT0015", "SIMT0016"})
        BK_SimSetLatency(szSerial, 0);
}

TEST_F(ApplyToTest, ProfileAndFunctionAreCopiedToTheTargets)
{
    SearchFarm("farm-camera-tabs.json");
    ASSERT_TRUE(OpenDevice(9));
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_PROFILE));
    CDevIPCConfigUI* pPage = Page();
    pPage->ProfileAllDay()->click();
    // "All day" with always-use index 1 is stored on the target as profile mode 3.
    pPage->ProfileAlwaysUse()->setCurrentIndex(1);
    m_pFrame->ApplyToButton()->click();
    ItemAt(11)->setCheckState(0, Qt::Checked);
    m_pFrame->ConfigureButton()->click();
    ASSERT_TRUE(WaitApplied());
    EXPECT_TRUE(ResultOf(11).endsWith("|Succeed.")) << ResultOf(11).toStdString();
    auto* pTarget = static_cast<CDevice*>(DeviceAt(11));
    ASSERT_TRUE(pTarget->GetConfigProfile(0));
    {
        auto lock = pTarget->LockCameraCfg();
        EXPECT_EQ(pTarget->FunctionCache().m_stConfigProfile.nMode, 3);
    }

    // The function tab of the shown camera, written to the same target.
    m_pFrame->ReturnButton()->click();
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_FUNCTION));
    pPage->FunctionSwitch(CDevIPCConfigUI::FUNC_SMART_TRACK)->setCurrentIndex(0);
    m_pFrame->ApplyToButton()->click();
    ItemAt(11)->setCheckState(0, Qt::Checked);
    m_pFrame->ConfigureButton()->click();
    ASSERT_TRUE(WaitApplied());
    EXPECT_TRUE(ResultOf(11).endsWith("|Succeed.")) << ResultOf(11).toStdString();
    ASSERT_TRUE(pTarget->GetFunctionConfig(0));
    auto lock = pTarget->LockCameraCfg();
    // Smart tracking set to index 0 on the shown camera is stored on the target as value 1.
    EXPECT_EQ(pTarget->FunctionCache().m_stCfg8001.nValue, 1);
}

TEST_F(ApplyToTest, VideoTabIsCopiedToTheTargets)
{
    SearchFarm("farm-camera-tabs.json");
    ASSERT_TRUE(OpenDevice(9));
    // The Video tab opens first; its read has been loaded, so its settings may be changed.
    CVideoConfig* pVideo = Page()->VideoTab();
    ASSERT_TRUE(pVideo->SliderBrightness()->isEnabled());
    pVideo->SliderBrightness()->setValue(64);
    pVideo->ComboFlip()->setCurrentIndex(0);
    EXPECT_FALSE(m_pFrame->ApplyToButton()->isHidden());
    m_pFrame->ApplyToButton()->click();
    ItemAt(11)->setCheckState(0, Qt::Checked);
    m_pFrame->ConfigureButton()->click();
    ASSERT_TRUE(WaitApplied());
    EXPECT_TRUE(ResultOf(11).endsWith("|Succeed.")) << ResultOf(11).toStdString();
    auto* pTarget = static_cast<CDevice*>(DeviceAt(11));
    ASSERT_TRUE(pTarget->GetVideoConfig(0, 0));
    auto lock = pTarget->LockCameraCfg();
    EXPECT_EQ(pTarget->ImageCache().m_stColorCfg.nBrightness, 64);
    // Flip index 0 is stored on the target as mirror 1, and the brightness is copied as 64.
    EXPECT_EQ(pTarget->ImageCache().m_stFlipCfg.bMirror, 1);
}

TEST_F(ApplyToTest, ConfigureWaitsForPendingReads)
{
    SearchFarm("farm-camera-tabs.json");
    ASSERT_TRUE(OpenDevice(9));
    // A 300 ms latency keeps the profile read pending when Configure is clicked.
    ASSERT_TRUE(BK_SimSetLatency("SIMT0009", 300));
    Page()->NavButton(CDevIPCConfigUI::TAB_PROFILE)->click();
    m_pFrame->ApplyToButton()->click();
    ItemAt(11)->setCheckState(0, Qt::Checked);
    m_pFrame->ConfigureButton()->click();
    // Configure is refused while a read is pending, and no target is queued.
    EXPECT_EQ(m_pFrame->MessageBox()->Message(), "Device is getting config, please wait...");
    EXPECT_EQ(m_pFrame->GetApplyRemaining(), 0);
    // The pending read is awaited and the latency reset, so the test leaves no work running.
    ASSERT_TRUE(WaitUntil([&] { return Page()->GetPendingReadCount() == 0; }, 30000));
    BK_SimSetLatency("SIMT0009", 0);
}

TEST_F(ApplyToTest, EveryWorkerEndsWithOneMessage)
{
    SearchFarm("farm-camera-tabs.json");
    // No tab captured: the worker writes nothing and still reports.
    m_vecMessages.clear();
    m_answerer.Queue("Close");
    // An empty job has no tab captured. The worker returns false but still posts exactly one
    // encode message with status 1 and ERR_FAILED, and it never logs in.
    EXPECT_FALSE(CDevIPCConfigUI::ApplyConfigThread(DeviceAt(11), CDevIPCConfigUI::APPLY_JOB()));
    ASSERT_TRUE(WaitUntil([&] { return m_vecMessages.size() == 1; }, 30000));
    EXPECT_EQ(m_vecMessages.front().emOperate, OPERATE_SET_ENCODE);
    EXPECT_EQ(m_vecMessages.front().nStatus, 1);
    EXPECT_EQ(static_cast<uint32_t>(m_vecMessages.front().nErrCode), static_cast<uint32_t>(ERR_FAILED));
    EXPECT_EQ(RequestLog().find("Login"), std::string::npos);
}
