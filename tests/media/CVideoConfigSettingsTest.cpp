/*
 * Drives the image-settings page (CVideoConfig) against simulated devices loaded from
 * "farm-image-page.json". It checks the layout, shutter-preset matching, range and rectangle
 * validation, the defaults button, the sharpness table, recorder restrictions, unlisted exposure
 * modes, channel-name cutting, disabling during a reload, and the PTZ pad and focus button. The
 * fixture logs in at a local offset and binds the page to that device. Reload then runs BeginLoad,
 * GetVideoConfig and DoCommand("") in that order. It clears the request log and the notice text,
 * so each test sees only the writes and messages its own actions cause. Assertions read the
 * request log as text and read the device's image cache under LockCameraCfg.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"
#include "device/JsonAccess.h"
#include "media/CVideoConfig.h"
#include "media/CVideoInFocusDlg.h"
#include "media/CVideoInFocusWidget.h"
#include "media/PTZBtns.h"
#include "media/PTZOperateWidget.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QCustomSlider.h"

#include "bksim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextCodec>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

// Plain substring search, so a check such as "|1306" matches any logged command that ends in that
// record, whatever its verb or device.
bool Has(const std::string& strLog, const std::string& strPart)
{
    return strLog.find(strPart) != std::string::npos;
}

// Anything the page could write: numbered records, named ones and JSON documents.
bool AnyWrite(const std::string& strLog)
{
    // "SetConfig|" and "SetNamedConfig|" match the numbered and named forms; the lowercase
    // "setConfig" matches JSON writes such as "setConfig:VideoWidget" and
    // "setConfig:VideoInSharpness".
    return Has(strLog, "SetConfig|") || Has(strLog, "SetNamedConfig|") || Has(strLog, "setConfig");
}

// Tells whether one combo entry can be picked; the page disables single shutter presets rather
// than removing them.
bool ItemEnabled(QComboBox* pCombo, int nIndex)
{
    // A QComboBox's default model is a QStandardItemModel, whose items carry the per-entry enabled
    // flag; with any other model the cast yields null and the function answers false.
    auto* pModel = qobject_cast<QStandardItemModel*>(pCombo->model());
    return pModel && pModel->item(nIndex)->isEnabled();
}

// Fixture that gives each test a fresh page and a loaded farm; the base class supplies Manager,
// Local, Listed, RequestLog, ParseJson, m_vecMessages and m_answerer.
class CVideoConfigSettingsTest : public CDeviceTestBase
{
protected:
    // The base SetUp runs first so the farm loads into a prepared environment; the page is built
    // only after the farm exists, and it starts with no device.
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        LoadFarm("farm-image-page.json");
        m_pPage = std::make_unique<CVideoConfig>();
    }

    // The page lets go of whatever device it holds before it is destroyed, and both happen before
    // the base teardown.
    void TearDown() override
    {
        if (m_pPage)
            m_pPage->ReleaseDevice(nullptr);
        m_pPage.reset();
        CDeviceTestBase::TearDown();
    }

    // Logs in on port 37777 with the farm's admin account; returns null when the login fails, so
    // every caller asserts on the result.
    CDevice* Login(int nOffset)
    {
        if (!Manager()->LoginDevice(Local(nOffset), 37777, "admin", "Img-Admin-01", nullptr, false))
            return nullptr;
        // Lets the queued login notifications run so the device appears in the list before Listed
        // looks it up.
        QCoreApplication::processEvents();
        return static_cast<CDevice*>(Listed(Local(nOffset)));
    }

    // The device shown and its records read and loaded, as the configuration page does after operation 10.
    CDevice* Shown(int nOffset)
    {
        CDevice* pDevice = Login(nOffset);
        if (!pDevice)
            return nullptr;
        // The device is bound before the read, because Reload asks the page for its current
        // channel and profile.
        m_pPage->SetDevice(pDevice);
        Reload(pDevice);
        return pDevice;
    }

    // Mirrors a full load: BeginLoad prepares the page, GetVideoConfig reads the records for the
    // page's channel and profile, and DoCommand("") puts them into the controls.
    void Reload(CDevice* pDevice)
    {
        m_pPage->BeginLoad();
        pDevice->GetVideoConfig(m_pPage->GetCurrentChannel(), m_pPage->GetCurrentProfile());
        m_pPage->DoCommand("", QVariant());
        // Clearing the log and the notice afterwards means the reads and any message from the load
        // itself never count as effects of the test's own edits.
        BK_SimClearRequestLog();
        m_pPage->NotifyDlg()->SetMsgText(QString());
    }

    QString Message() const { return m_pPage->NotifyDlg()->Message(); }

    // Returns a copy taken while the camera-config lock is held, so a test can keep a snapshot and
    // compare it with a later one byte for byte.
    BK_VIDEO_EXPOSURE_CFG Exposure(CDevice* pDevice)
    {
        auto lock = pDevice->LockCameraCfg();
        return pDevice->ImageCache().m_stExposureCfg;
    }

    // Owned by the fixture; one test replaces it mid-run to check what a brand-new page reads
    // back.
    std::unique_ptr<CVideoConfig> m_pPage;
};

} // namespace

TEST_F(CVideoConfigSettingsTest, LayoutHasTheRowsTextsAndRanges)
{
    // Fifteen grid rows on a page that has no device yet.
    EXPECT_EQ(m_pPage->MainGrid()->rowCount(), 15);
    EXPECT_EQ(m_pPage->ComboExposureMode()->count(), 4);
    // Item data holds the exposure-mode number, not the index: index 0 is Auto (0), index 1 is 7,
    // index 2 is shutter priority (8) and index 3 is manual (4), as the later tests select them.
    const int nModes[] = {0, 7, 8, 4};
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(m_pPage->ComboExposureMode()->itemData(n).toInt(), nModes[n]);
    // Twenty-two presets plus a final "Custom Range" entry whose data is -1. A preset's data is
    // the shutter denominator, so 1000 / data gives milliseconds: data 100 is "1/100", or 10 ms.
    ASSERT_EQ(m_pPage->ComboShutter()->count(), 23);
    EXPECT_EQ(m_pPage->ComboShutter()->itemText(0), "1/100000");
    EXPECT_EQ(m_pPage->ComboShutter()->itemText(21), "1/3");
    EXPECT_EQ(m_pPage->ComboShutter()->itemData(22).toInt(), -1);
    EXPECT_TRUE(m_pPage->BtnFocus()->isHidden());
    EXPECT_FALSE(m_pPage->BtnDefault()->isHidden());
    EXPECT_EQ(m_pPage->PtzWidget()->height(), 155);
    EXPECT_EQ(m_pPage->PtzWidget()->minimumWidth(), 200);
    EXPECT_EQ(m_pPage->EditChannelName()->maxLength(), 128);
    EXPECT_EQ(m_pPage->EditNameRect()->maxLength(), 120);
    // The name edit takes no double quote and no ampersand.
    int nPos = 0;
    // nPos is shared and unused by the checks; only the validator's verdict on each text matters.
    for (const char* szText : {"a\"b", "a&b"}) {
        QString strText = szText;
        EXPECT_EQ(m_pPage->EditChannelName()->validator()->validate(strText, nPos), QValidator::Invalid) << szText;
    }
    QString strPlain = "Gate 1";
    EXPECT_EQ(m_pPage->EditChannelName()->validator()->validate(strPlain, nPos), QValidator::Acceptable);
    // "Auto" shows neither shutter nor gain rows.
    EXPECT_TRUE(m_pPage->LabelShutter()->isHidden());
    EXPECT_TRUE(m_pPage->LabelGainRange()->isHidden());
}

// Each row sets a mode and a minimum and maximum in ms, then expects MatchShutterPreset to return
// the index of the named entry; a range whose ends differ always lands on "Custom Range".
TEST_F(CVideoConfigSettingsTest, MatchShutterPresetTable)
{
    struct CASE
    {
        int nMode;
        double dbMin, dbMax;
        const char* szExpected;
    };
    // Worked tolerance: the 1/100 preset is 10 ms and 1 % of that is 0.1 ms, so 10.1 still matches
    // but 10.2 does not. 1/6 is 1000 / 6 ≈ 166.67 ms in manual mode. In shutter priority 1/15
    // (66.67 ms) is over the 40 ms limit, so it becomes "Custom Range" even though it equals a
    // preset.
    const CASE CASES[] = {
        {0, 10.1, 10.1, "1/100"},        // within 1 % of 10 ms
        {0, 10.2, 10.2, "Custom Range"}, // outside it
        {0, 10.0, 20.0, "Custom Range"}, // a range is never a preset
        {0, 0.01, 0.01, "1/100000"},     // the tolerance is at least 0.005 ms
        {0, 40.0, 40.0, "1/25"},
        {0, 333.33, 333.33, "1/3"},      // within the limit and its slack
        {0, 400.0, 400.0, "Custom Range"},
        {8, 40.0, 40.0, "1/25"},         // shutter priority: up to 40 ms
        {8, 66.67, 66.67, "Custom Range"},
        {4, 1000.0 / 6, 1000.0 / 6, "1/6"},
    };
    for (const CASE& c : CASES) {
        // Signals are blocked so changing the mode runs none of the page's handlers and writes
        // nothing; MatchShutterPreset only needs the combo's current data.
        m_pPage->ComboExposureMode()->blockSignals(true);
        m_pPage->ComboExposureMode()->setCurrentIndex(m_pPage->ComboExposureMode()->findData(c.nMode));
        m_pPage->ComboExposureMode()->blockSignals(false);
        const int nIndex = m_pPage->MatchShutterPreset(c.dbMin, c.dbMax);
        EXPECT_EQ(m_pPage->ComboShutter()->itemText(nIndex), c.szExpected) << c.nMode << " " << c.dbMin;
    }
}

TEST_F(CVideoConfigSettingsTest, ShutterPriorityDisablesSlowPresetsAndNamesItsLimit)
{
    // Offset 20 is the ordinary camera that most of these tests use.
    CDevice* pDevice = Shown(20);
    ASSERT_NE(pDevice, nullptr);
    // A slow preset selected before the switch becomes "Custom Range".
    m_pPage->ComboShutter()->blockSignals(true);
    // Preset data 5 is 1/5, or 200 ms. It is picked with signals blocked so that picking it writes
    // nothing and only the mode switch below acts on it.
    m_pPage->ComboShutter()->setCurrentIndex(m_pPage->ComboShutter()->findData(5));
    m_pPage->ComboShutter()->blockSignals(false);
    // Index 2 carries mode 8, shutter priority; unlike the blocked changes, this one runs the
    // page's handler.
    m_pPage->ComboExposureMode()->setCurrentIndex(2);
    for (int n = 0; n < 22; ++n) {
        // A preset counts as slow when its 1000 / data ms exceeds 40.001; for example data 25
        // gives 40 ms and stays enabled, data 15 gives 66.67 ms and is disabled. The 0.001 slack
        // keeps 1/25 usable despite rounding.
        const bool bSlow = 1000.0 / m_pPage->ComboShutter()->itemData(n).toInt() > 40.001;
        EXPECT_EQ(ItemEnabled(m_pPage->ComboShutter(), n), !bSlow) << m_pPage->ComboShutter()->itemText(n).toStdString();
    }
    // "Custom Range" stays selectable in every mode, so a slow preset always has somewhere to go.
    EXPECT_TRUE(ItemEnabled(m_pPage->ComboShutter(), 22));
    EXPECT_EQ(m_pPage->ComboShutter()->currentData().toInt(), -1);
    EXPECT_EQ(m_pPage->LabelShutterRange()->text(), "Shutter Range\n(0~40.00 ms)");
    EXPECT_FALSE(m_pPage->LabelShutter()->isHidden());
    EXPECT_FALSE(m_pPage->LabelShutterRange()->isHidden());
    EXPECT_TRUE(m_pPage->LabelGainRange()->isHidden());
    // The device's 0 to 40 ms fits the limit: the switch was written.
    EXPECT_EQ(Exposure(pDevice).nMode, 8);
    EXPECT_TRUE(Has(RequestLog(), "SetConfig|SIMV3001|1306"));

    // Back to manual: the limit is 333.33 ms again and only 1/3 stays off.
    m_pPage->ComboExposureMode()->setCurrentIndex(3);
    EXPECT_EQ(m_pPage->LabelShutterRange()->text(), "Shutter Range\n(0~333.33 ms)");
    EXPECT_FALSE(ItemEnabled(m_pPage->ComboShutter(), 21));
    EXPECT_TRUE(ItemEnabled(m_pPage->ComboShutter(), 20));
    EXPECT_FALSE(m_pPage->LabelGainRange()->isHidden());
}

TEST_F(CVideoConfigSettingsTest, RefusedRangesWriteNothingAndControlsReturnToTheRecord)
{
    // Every case below starts from the state the previous case left, so each refusal must also
    // restore the controls for the next one to make sense.
    CDevice* pDevice = Shown(20);
    ASSERT_NE(pDevice, nullptr);
    // Manual with a custom range of 100 to 200 ms, written.
    m_pPage->ComboExposureMode()->setCurrentIndex(3);
    // Selecting the -1 entry switches the shutter to the two free edits that the range slot reads.
    m_pPage->ComboShutter()->setCurrentIndex(m_pPage->ComboShutter()->findData(-1));
    m_pPage->EditShutterMin()->setText("100");
    m_pPage->EditShutterMax()->setText("200");
    // Setting the text alone does not emit editingFinished, so the slot is called directly to make
    // the page validate and write.
    m_pPage->SlotShutterRangeEditingFinished();
    // The 200 ms maximum reached the device cache, so the record now holds a manual 100 to 200 ms
    // range for the cases to defend.
    ASSERT_DOUBLE_EQ(Exposure(pDevice).dbShutterMax, 200.0);
    BK_SimClearRequestLog();

    struct CASE
    {
        const char* szWhat;
        std::function<void()> fnEdit;
        const char* szMessage;
    };
    // Case by case: gain minimum above maximum; gain over 100; shutter priority, whose 40 ms limit
    // the 200 ms maximum breaks; a shutter minimum of 250 above the 200 maximum; and an
    // anti-flicker change, which re-checks the gain edits and so is refused for the "x" left in
    // them.
    const CASE CASES[] = {
        {"gain 60 to 40",
         [&] {
             m_pPage->EditGainMin()->setText("60");
             m_pPage->EditGainMax()->setText("40");
             m_pPage->SlotGainRangeEditingFinished();
         },
         "Invalid gain range."},
        {"gain above 100",
         [&] {
             m_pPage->EditGainMax()->setText("101");
             m_pPage->SlotGainRangeEditingFinished();
         },
         "Invalid gain range."},
        {"shutter priority with 100 to 200 ms", [&] { m_pPage->ComboExposureMode()->setCurrentIndex(2); },
         "Invalid shutter range."},
        {"shutter minimum above maximum",
         [&] {
             m_pPage->EditShutterMin()->setText("250");
             m_pPage->SlotShutterRangeEditingFinished();
         },
         "Invalid shutter range."},
        {"anti-flicker with a broken gain edit",
         [&] {
             m_pPage->EditGainMin()->setText("x");
             m_pPage->ComboAntiFlicker()->setCurrentIndex(2);
         },
         "Invalid gain range."},
    };
    for (const CASE& c : CASES) {
        // Snapshot before the edit, so memcmp below can show that the refused edit left the whole
        // cached exposure record untouched.
        const BK_VIDEO_EXPOSURE_CFG stBefore = Exposure(pDevice);
        c.fnEdit();
        EXPECT_EQ(Message(), c.szMessage) << c.szWhat;
        // No write of record 1306, the record whose write the shutter-priority test confirms
        // through the exposure cache.
        EXPECT_FALSE(Has(RequestLog(), "|1306")) << c.szWhat;
        const BK_VIDEO_EXPOSURE_CFG stAfter = Exposure(pDevice);
        EXPECT_EQ(std::memcmp(&stBefore, &stAfter, sizeof(stAfter)), 0) << c.szWhat;
        // The controls show the record again.
        EXPECT_EQ(m_pPage->ComboExposureMode()->currentData().toInt(), 4) << c.szWhat;
        EXPECT_EQ(m_pPage->ComboAntiFlicker()->currentIndex(), stAfter.nAntiFlicker) << c.szWhat;
        // The edits are refilled from the record, so the typed "60", "101" or "x" does not survive
        // into the next case.
        EXPECT_EQ(m_pPage->EditGainMin()->text(), QString::number(stAfter.nGainMin)) << c.szWhat;
        EXPECT_EQ(m_pPage->EditGainMax()->text(), QString::number(stAfter.nGainMax)) << c.szWhat;
        // Shutter edits are shown with two decimals, so the stored 100 ms reads "100.00" rather
        // than "100".
        EXPECT_EQ(m_pPage->EditShutterMin()->text(), "100.00") << c.szWhat;
        EXPECT_EQ(m_pPage->EditShutterMax()->text(), "200.00") << c.szWhat;
        // Clears the notice so the next case's message check cannot pass on this one's text.
        m_pPage->NotifyDlg()->SetMsgText(QString());
    }
}

TEST_F(CVideoConfigSettingsTest, RectangleParserTable)
{
    struct CASE
    {
        const char* szText;
        CVideoConfig::RECT_RESULT eResult;
    };
    // Spaces and newlines around the brackets and numbers are accepted; a missing bracket on
    // either side, a count other than four, or any non-integer such as 2.5 is refused. 8192 is the
    // largest accepted value, 8193 fails, and -1 fails as negative.
    const CASE CASES[] = {
        {"[10,20,30,40]", CVideoConfig::RECT_OK},
        {" [ 10, 20,\n30, 40 ]\n", CVideoConfig::RECT_OK},
        {"1,2,3,4", CVideoConfig::RECT_NO_BRACKETS},
        {"[1,2,3,4", CVideoConfig::RECT_NO_BRACKETS},
        {"[1,2,3]", CVideoConfig::RECT_NOT_FOUR},
        {"[1,2,3,4,5]", CVideoConfig::RECT_NOT_FOUR},
        {"[1,a,3,4]", CVideoConfig::RECT_NOT_NUMBER},
        {"[1,2.5,3,4]", CVideoConfig::RECT_NOT_NUMBER},
        {"[0,0,8193,10]", CVideoConfig::RECT_TOO_LARGE},
        {"[0,0,8192,-1]", CVideoConfig::RECT_NEGATIVE},
        // The first failing part decides.
        {"[-1,9000,3,4]", CVideoConfig::RECT_NEGATIVE},
    };
    for (const CASE& c : CASES) {
        Json::Value jsRect;
        // The parsed output is discarded here; only the result code is compared.
        EXPECT_EQ(CVideoConfig::ParseNameRect(c.szText, jsRect), c.eResult) << c.szText;
    }
    EXPECT_EQ(CVideoConfig::RectMessage(CVideoConfig::RECT_TOO_LARGE),
              "Each number of the position value should be smaller than or equal to 8192.");
}

TEST_F(CVideoConfigSettingsTest, RectangleEditWritesOrResets)
{
    CDevice* pDevice = Shown(20);
    ASSERT_NE(pDevice, nullptr);
    const QString strStored = m_pPage->EditNameRect()->text();
    // The edit shows the stored rectangle as a formatted array with spaces and a trailing newline,
    // not as the user would type it.
    EXPECT_EQ(strStored, "[ 0, 0, 2048, 512 ]\n");

    m_pPage->EditNameRect()->setText("1,2,3,4");
    m_pPage->SlotChannelNameRectEditingFinished();
    // A bracket error puts the stored text back into the edit.
    EXPECT_EQ(Message(), "The position value should be enclosed in [ ].");
    EXPECT_EQ(m_pPage->EditNameRect()->text(), strStored);

    m_pPage->EditNameRect()->setText("[0,0,8193,10]");
    m_pPage->SlotChannelNameRectEditingFinished();
    EXPECT_EQ(Message(), "Each number of the position value should be smaller than or equal to 8192.");
    // A too-large value instead leaves the typed text in place, but still writes nothing.
    EXPECT_EQ(m_pPage->EditNameRect()->text(), "[0,0,8193,10]");
    EXPECT_FALSE(AnyWrite(RequestLog()));

    m_pPage->EditNameRect()->setText("[10,20,30,40]");
    m_pPage->SlotChannelNameRectEditingFinished();
    // After a valid write the edit shows the value reformatted the same way as the stored one.
    EXPECT_EQ(m_pPage->EditNameRect()->text(), "[ 10, 20, 30, 40 ]\n");
    EXPECT_TRUE(Has(RequestLog(), "setConfig:VideoWidget")) << RequestLog();
    // A fresh read shows the same text, so the device kept the new rectangle.
    Reload(pDevice);
    EXPECT_EQ(m_pPage->EditNameRect()->text(), "[ 10, 20, 30, 40 ]\n");
}

TEST_F(CVideoConfigSettingsTest, DefaultWritesNothingWhenEverythingShowsTheDefaults)
{
    CDevice* pDevice = Shown(20);
    ASSERT_NE(pDevice, nullptr);
    // Stores a single-space channel name first; with it, every control matches what the device's
    // defaults read returns, which the next step relies on.
    m_pPage->EditChannelName()->setText(" ");
    m_pPage->SlotChannelNameEditingFinished();
    BK_SimClearRequestLog();

    m_pPage->SlotBtnVideoDefaultClicked();
    std::string strLog = RequestLog();
    // The button always fetches the defaults; it writes only when some control differs from them.
    EXPECT_TRUE(Has(strLog, "getDefault")) << strLog;
    EXPECT_FALSE(AnyWrite(strLog)) << strLog;

    // One control away from its default: everything is put back and written.
    m_pPage->SliderBrightness()->setValue(70);
    m_pPage->ComboDayNight()->setCurrentIndex(2);
    BK_SimClearRequestLog();
    m_pPage->SlotBtnVideoDefaultClicked();
    strLog = RequestLog();
    EXPECT_TRUE(Has(strLog, "SetConfig|SIMV3001|1301")) << strLog;
    EXPECT_TRUE(Has(strLog, "SetConfig|SIMV3001|1316")) << strLog;
    EXPECT_TRUE(Has(strLog, "setConfig:VideoInSharpness")) << strLog;
    EXPECT_TRUE(Has(strLog, "SetConfig|SIMV3001|1306")) << strLog;
    EXPECT_TRUE(Has(strLog, "setConfig:VideoWidget")) << strLog;
    EXPECT_EQ(m_pPage->SliderBrightness()->value(), 50);
    EXPECT_EQ(m_pPage->ComboDayNight()->currentIndex(), 1);
    // The rectangle comes from the defaults read, not from the value shown before the click.
    EXPECT_EQ(m_pPage->EditNameRect()->text(), "[ 5319, 7511, 7929, 7928 ]\n");
    Reload(pDevice);
    EXPECT_EQ(m_pPage->SliderBrightness()->value(), 50);
    EXPECT_EQ(m_pPage->ComboDayNight()->currentIndex(), 1);
}

TEST_F(CVideoConfigSettingsTest, SharpnessExtendsTheTableToFiveEntries)
{
    CDevice* pDevice = Shown(20);
    ASSERT_NE(pDevice, nullptr);
    // Each row seeds the cached sharpness document, selects a profile and sets the slider to 33,
    // then expects either a written five-entry table or a refusal that leaves the document as it
    // was.
    struct CASE
    {
        const char* szDocument;
        int nProfile;
        bool bWritten;
        const char* szEntry; // the profile's entry afterwards
    };
    // Short tables are padded to five entries. An existing object entry keeps its Mode and takes
    // the new Sharpness, as in row one. A non-object or missing entry is replaced by {"Mode": 1,
    // "Sharpness": 33} whatever the profile, as rows two and three show for profiles 1 and 2. A
    // table that is an object, a null document, or one with no "params" is refused.
    const CASE CASES[] = {
        {R"({"params": {"table": [{"Mode": 0, "Sharpness": 10}]}})", 0, true, R"({"Mode": 0, "Sharpness": 33})"},
        {R"({"params": {"table": [{"Mode": 0}, 7, {"Mode": 2}]}})", 1, true, R"({"Mode": 1, "Sharpness": 33})"},
        {R"({"params": {"table": []}})", 2, true, R"({"Mode": 1, "Sharpness": 33})"},
        {R"({"params": {"table": {"Sharpness": 1}}})", 0, false, nullptr},
        {"null", 0, false, nullptr},
        {R"({"id": 4})", 0, false, nullptr},
    };
    for (const CASE& c : CASES) {
        Json::Value jsDoc;
        ASSERT_TRUE(ParseJson(c.szDocument, jsDoc));
        {
            auto lock = pDevice->LockCameraCfg();
            pDevice->ImageCache().m_jsSharpness = jsDoc;
        }
        // Blocked so the profile change does not start a reload that would overwrite the seeded
        // document.
        m_pPage->ComboProfile()->blockSignals(true);
        m_pPage->ComboProfile()->setCurrentIndex(c.nProfile);
        m_pPage->ComboProfile()->blockSignals(false);
        m_pPage->SliderSharpness()->setValue(33);
        // The slot is called directly, so the write step runs whether or not the slider's own
        // signal reaches it.
        m_pPage->SlotSharpnessValueChanged(33);
        Json::Value jsAfter;
        {
            auto lock = pDevice->LockCameraCfg();
            jsAfter = pDevice->ImageCache().m_jsSharpness;
        }
        EXPECT_EQ(Has(RequestLog(), "setConfig:VideoInSharpness"), c.bWritten) << c.szDocument;
        if (c.bWritten) {
            ASSERT_EQ(jsAfter["params"]["table"].size(), 5u) << c.szDocument;
            Json::Value jsEntry;
            ParseJson(c.szEntry, jsEntry);
            EXPECT_EQ(jsAfter["params"]["table"][c.nProfile], jsEntry) << c.szDocument;
        } else {
            EXPECT_EQ(Message(), "The Channel Video effect setting is not supported.") << c.szDocument;
            EXPECT_EQ(jsAfter, jsDoc) << c.szDocument;
        }
        // Log and notice are cleared per row, so one row's write or message cannot satisfy the
        // next.
        BK_SimClearRequestLog();
        m_pPage->NotifyDlg()->SetMsgText(QString());
    }
}

TEST_F(CVideoConfigSettingsTest, RecorderKeepsOnlyChannelWatermarkAndNameRows)
{
    // Offset 26 is a recorder with four channels; only the channel, watermark and channel-name
    // controls stay usable, and the defaults button is hidden.
    CDevice* pRecorder = Shown(26);
    ASSERT_NE(pRecorder, nullptr);
    EXPECT_EQ(m_pPage->ComboChannel()->count(), 4);
    for (QWidget* pOff : std::initializer_list<QWidget*>{
             m_pPage->ComboProfile(), m_pPage->ComboColorMode(), m_pPage->SliderBrightness(),
             m_pPage->SliderContrast(), m_pPage->SliderGamma(), m_pPage->SliderSaturation(),
             m_pPage->SliderSharpness(), m_pPage->ComboDayNight(), m_pPage->ComboBackLight(),
             m_pPage->SliderBackLight(), m_pPage->ComboFlip(), m_pPage->ComboAntiFlicker(),
             m_pPage->ComboExposureMode(), m_pPage->ComboShutter(), m_pPage->EditShutterMin(),
             m_pPage->EditGainMax()})
        EXPECT_FALSE(pOff->isEnabled()) << pOff->objectName().toStdString();
    EXPECT_TRUE(m_pPage->BtnDefault()->isHidden());
    for (QWidget* pOn : std::initializer_list<QWidget*>{m_pPage->ComboChannel(), m_pPage->ComboWatermark(),
                                                         m_pPage->CheckChannelName(), m_pPage->EditChannelName(),
                                                         m_pPage->EditNameRect()})
        EXPECT_TRUE(pOn->isEnabled()) << pOn->objectName().toStdString();
    // The watermark of a recorder is written.
    m_pPage->ComboWatermark()->setCurrentIndex(1);
    // The watermark change alone produces a VideoWidget write even though the image controls are
    // off.
    EXPECT_TRUE(Has(RequestLog(), "setConfig:VideoWidget"));
    // A camera shown next gets its rows back.
    CDevice* pCamera = Login(20);
    ASSERT_NE(pCamera, nullptr);
    // Binding a camera afterwards, with no reload, is enough to re-enable the image rows and show
    // the defaults button again.
    m_pPage->SetDevice(pCamera);
    EXPECT_TRUE(m_pPage->ComboProfile()->isEnabled());
    EXPECT_FALSE(m_pPage->BtnDefault()->isHidden());
}

TEST_F(CVideoConfigSettingsTest, UnlistedExposureModeAppearsAsOtherAndGoesOnReload)
{
    // Offset 25 reports exposure mode 5, which is not among the four listed modes, so a fifth
    // "Other" item carrying 5 is added and selected; like Auto, it hides the shutter and gain
    // rows.
    CDevice* pDevice = Shown(25);
    ASSERT_NE(pDevice, nullptr);
    ASSERT_EQ(m_pPage->ComboExposureMode()->count(), 5);
    EXPECT_EQ(m_pPage->ComboExposureMode()->itemText(4), "Other");
    EXPECT_EQ(m_pPage->ComboExposureMode()->currentData().toInt(), 5);
    EXPECT_TRUE(m_pPage->LabelShutter()->isHidden());
    EXPECT_TRUE(m_pPage->LabelGainRange()->isHidden());
    // The next read brings mode 6: the old extra item goes before the new one comes.
    {
        auto lock = pDevice->LockCameraCfg();
        pDevice->ImageCache().m_stExposureCfg.nMode = 6;
    }
    // Pushes the edited record to the device, so the next read really returns mode 6.
    ASSERT_TRUE(pDevice->SetExposureConfig(0));
    Reload(pDevice);
    // Still five items, with the last one now 6; had the old extra item stayed, there would be
    // six.
    ASSERT_EQ(m_pPage->ComboExposureMode()->count(), 5);
    EXPECT_EQ(m_pPage->ComboExposureMode()->itemData(4).toInt(), 6);
    // A listed mode leaves the four items.
    m_pPage->ComboExposureMode()->setCurrentIndex(1);
    Reload(pDevice);
    EXPECT_EQ(m_pPage->ComboExposureMode()->count(), 4);
    EXPECT_EQ(m_pPage->ComboExposureMode()->currentData().toInt(), 7);
}

TEST_F(CVideoConfigSettingsTest, NoColourRecordShowsFiftyAndWritesNothing)
{
    // Offset 24 has no colour record; the four sliders fall back to 50 and any change is refused
    // with the unsupported notice.
    CDevice* pDevice = Shown(24);
    ASSERT_NE(pDevice, nullptr);
    for (QCustomSlider* pSlider : {m_pPage->SliderBrightness(), m_pPage->SliderContrast(), m_pPage->SliderGamma(),
                                   m_pPage->SliderSaturation()})
        EXPECT_EQ(pSlider->value(), 50);
    m_pPage->SliderContrast()->setValue(80);
    EXPECT_EQ(Message(), "The Channel Video effect setting is not supported.");
    // No write of record 1301 is made for the missing record.
    EXPECT_FALSE(Has(RequestLog(), "|1301")) << RequestLog();
}

TEST_F(CVideoConfigSettingsTest, ChangedSettingsAreFoundAfterARead)
{
    CDevice* pDevice = Shown(20);
    ASSERT_NE(pDevice, nullptr);
    // Each change is written as it is made; the editing-finished slots are called for the text
    // edits because setText does not emit editingFinished.
    m_pPage->SliderBrightness()->setValue(70);
    m_pPage->SliderSharpness()->setValue(22);
    m_pPage->ComboColorMode()->setCurrentIndex(2);
    m_pPage->ComboDayNight()->setCurrentIndex(2);
    m_pPage->ComboBackLight()->setCurrentIndex(2);
    m_pPage->SliderBackLight()->setValue(30);
    m_pPage->ComboFlip()->setCurrentIndex(0);
    m_pPage->ComboWatermark()->setCurrentIndex(1);
    m_pPage->CheckChannelName()->setChecked(false);
    m_pPage->EditChannelName()->setText("Gate");
    m_pPage->SlotChannelNameEditingFinished();
    m_pPage->ComboExposureMode()->setCurrentIndex(3);
    // Preset data 100 is 1/100, so the shutter minimum later reads 1000 / 100 = 10 ms, shown as
    // "10.00".
    m_pPage->ComboShutter()->setCurrentIndex(m_pPage->ComboShutter()->findData(100));
    m_pPage->EditGainMin()->setText("10");
    m_pPage->EditGainMax()->setText("20");
    m_pPage->SlotGainRangeEditingFinished();

    // A fresh page over a fresh read of the device.
    m_pPage->ReleaseDevice(nullptr);
    m_pPage = std::make_unique<CVideoConfig>();
    m_pPage->SetDevice(pDevice);
    Reload(pDevice);
    EXPECT_EQ(m_pPage->SliderBrightness()->value(), 70);
    EXPECT_EQ(m_pPage->SliderSharpness()->value(), 22);
    EXPECT_EQ(m_pPage->ComboColorMode()->currentIndex(), 2);
    EXPECT_EQ(m_pPage->ComboDayNight()->currentIndex(), 2);
    EXPECT_EQ(m_pPage->ComboBackLight()->currentIndex(), 2);
    EXPECT_EQ(m_pPage->SliderBackLight()->value(), 30);
    EXPECT_EQ(m_pPage->ComboFlip()->currentIndex(), 0);
    EXPECT_EQ(m_pPage->ComboWatermark()->currentIndex(), 1);
    EXPECT_FALSE(m_pPage->CheckChannelName()->isChecked());
    EXPECT_EQ(m_pPage->EditChannelName()->text(), "Gate");
    // Index 3 set above is mode 4 (manual).
    EXPECT_EQ(m_pPage->ComboExposureMode()->currentData().toInt(), 4);
    EXPECT_EQ(m_pPage->ComboShutter()->currentData().toInt(), 100);
    EXPECT_EQ(m_pPage->EditGainMin()->text(), "10");
    EXPECT_EQ(m_pPage->EditGainMax()->text(), "20");
    EXPECT_EQ(m_pPage->EditShutterMin()->text(), "10.00");
}

TEST_F(CVideoConfigSettingsTest, MissingOverlayMembersAreNeitherCreatedNorWritten)
{
    struct CASE
    {
        int nOffset;
        // Offset 27's read brought only "EncodeBlend"; offset 28's read brought none of the three
        // members.
        bool bBlend; // the read brought "EncodeBlend" (but neither "CommonOsdEnable" nor "Rect")
    };
    for (const CASE& c : {CASE{27, true}, CASE{28, false}}) {
        CDevice* pDevice = Shown(c.nOffset);
        ASSERT_NE(pDevice, nullptr);
        // A control whose member was not read is disabled; the name checkbox depends on
        // "EncodeBlend" alone.
        EXPECT_FALSE(m_pPage->ComboWatermark()->isEnabled()) << c.nOffset;
        EXPECT_EQ(m_pPage->CheckChannelName()->isEnabled(), c.bBlend) << c.nOffset;
        EXPECT_FALSE(m_pPage->EditNameRect()->isEnabled()) << c.nOffset;
        Json::Value jsBefore;
        {
            auto lock = pDevice->LockCameraCfg();
            jsBefore = pDevice->ImageCache().m_jsVideoWidget;
        }
        // The slots are called directly, bypassing the disabled controls, to show that the page
        // itself still refuses, adds no member to the cached document and writes nothing.
        m_pPage->SlotCombWatermarkChanged(0);
        m_pPage->EditNameRect()->setText("[1,2,3,4]");
        m_pPage->SlotChannelNameRectEditingFinished();
        EXPECT_FALSE(Has(RequestLog(), "setConfig:VideoWidget")) << c.nOffset;
        EXPECT_EQ(Message(), "The Channel Video effect setting is not supported.");
        {
            auto lock = pDevice->LockCameraCfg();
            EXPECT_EQ(pDevice->ImageCache().m_jsVideoWidget, jsBefore) << c.nOffset;
        }
        // A member that came is written on its own.
        m_pPage->SlotCheckChannelNameStateChanged(Qt::Unchecked);
        EXPECT_EQ(Has(RequestLog(), "setConfig:VideoWidget"), c.bBlend) << c.nOffset;
        // Released inside the loop so the second device starts on a page that holds nothing.
        m_pPage->ReleaseDevice(nullptr);
    }
}

TEST_F(CVideoConfigSettingsTest, ChannelNameIsCutAtACharacterBoundary)
{
    // LocalTextCut measures bytes in the locale encoding, so the locale codec is set to UTF-8 for
    // the byte counts below to hold.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    struct CASE
    {
        QString strText;
        int nBytes;
    };
    // Worked limits for 255 bytes: 128 é at 2 bytes each would be 256, so 127 fit (254). 85 € at 3
    // bytes each is exactly 255. "a" plus 64 four-byte characters would be 257, so 1 + 63 × 4 =
    // 253. The cut never splits a character.
    const CASE CASES[] = {
        {QString(128, QChar(0x00E9)), 254},          // two bytes each: 127 fit
        {QString(85, QChar(0x20AC)), 255},           // three bytes each: all fit
        {"a" + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(64), 253}, // four-byte characters after one byte
        {"plain", 5},
    };
    for (const CASE& c : CASES) {
        const QByteArray baCut = CVideoConfig::LocalTextCut(c.strText, 255);
        EXPECT_EQ(baCut.size(), c.nBytes);
        // The cut bytes decode to a prefix of the input, so no partial character is left at the
        // end.
        EXPECT_TRUE(c.strText.startsWith(QString::fromUtf8(baCut)));
    }

    CDevice* pDevice = Shown(20);
    ASSERT_NE(pDevice, nullptr);
    // 128 characters pass the edit's 128-character limit but exceed 255 bytes, so the page cuts
    // the name before writing it.
    m_pPage->EditChannelName()->setText(QString(128, QChar(0x00E9)));
    m_pPage->SlotChannelNameEditingFinished();
    EXPECT_TRUE(Has(RequestLog(), "SetNamedConfig|SIMV3001|ChannelTitle")) << RequestLog();
    {
        auto lock = pDevice->LockCameraCfg();
        EXPECT_EQ(QString::fromUtf8(pDevice->ImageCache().m_stChannelTitle.szName), QString(127, QChar(0x00E9)));
    }
    // The same text again changes nothing; an empty one is refused.
    BK_SimClearRequestLog();
    // The edit still holds the 128-character text whose cut form is already stored; this second
    // call writes nothing.
    m_pPage->SlotChannelNameEditingFinished();
    m_pPage->EditChannelName()->setText("");
    m_pPage->SlotChannelNameEditingFinished();
    EXPECT_EQ(Message(), "Channel name can't be empty.");
    // A refused empty name puts the stored 127-character name back into the edit.
    EXPECT_EQ(m_pPage->EditChannelName()->text(), QString(127, QChar(0x00E9)));
    EXPECT_FALSE(AnyWrite(RequestLog()));
}

TEST_F(CVideoConfigSettingsTest, SettingsStayStillFromActivateUntilTheLoad)
{
    CDevice* pDevice = Shown(20);
    ASSERT_NE(pDevice, nullptr);
    // The message of the first read is not the one waited for below.
    QCoreApplication::processEvents();
    m_vecMessages.clear();
    m_pPage->ComboProfile()->setCurrentIndex(1);
    // From the profile change until the load, the profile combo and the other settings controls
    // are disabled, so no edit can be made against a half-read record.
    EXPECT_FALSE(m_pPage->ComboProfile()->isEnabled());
    for (QWidget* pControl : std::initializer_list<QWidget*>{m_pPage->SliderBrightness(), m_pPage->ComboFlip(),
                                                              m_pPage->EditChannelName(), m_pPage->BtnDefault()})
        EXPECT_FALSE(pControl->isEnabled()) << pControl->objectName().toStdString();
    // Polls, delivering events each time, until a message with OPERATE_GET_VIDEO arrives, the
    // signal that the read for profile 1 has finished.
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        for (const STMESSAGE& stMsg : m_vecMessages)
            if (stMsg.emOperate == OPERATE_GET_VIDEO)
                return true;
        return false;
    }));
    // The load is done by hand, as the configuration page does when the read finishes; only then
    // are the controls enabled again.
    m_pPage->DoCommand("", QVariant());
    EXPECT_TRUE(m_pPage->ComboProfile()->isEnabled());
    EXPECT_TRUE(m_pPage->SliderBrightness()->isEnabled());
    EXPECT_TRUE(m_pPage->BtnDefault()->isEnabled());
    auto lock = pDevice->LockCameraCfg();
    EXPECT_EQ(pDevice->ImageCache().m_stColorCfg.nProfile, 1);
}

TEST_F(CVideoConfigSettingsTest, ProfileChangeWithoutLoginStaysDisabled)
{
    CDevice* pDevice = Shown(20);
    ASSERT_NE(pDevice, nullptr);
    // Logs out after the page is loaded, so the profile change that follows has no session to read
    // from.
    ASSERT_TRUE(pDevice->Logout());
    m_pPage->ComboProfile()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_pPage->ComboProfile()->isEnabled());
    // The log was cleared by the earlier Reload, so any "GetConfig|" here would come from the
    // profile change.
    EXPECT_EQ(RequestLog().find("GetConfig|"), std::string::npos);
}

TEST_F(CVideoConfigSettingsTest, PadAndFocusButtonActOnTheShownDevice)
{
    // Without a device the focus assistant opens stopped with its failure text.
    m_pPage->SlotBtnVideoFocusClicked();
    EXPECT_TRUE(m_pPage->FocusDlg()->isVisible());
    EXPECT_EQ(m_pPage->FocusDlg()->State(), 0);
    EXPECT_EQ(m_pPage->FocusDlg()->FocusWidget()->MessageText(), "Failed to turn on the focus assistant.");
    m_pPage->FocusDlg()->hide();

    CDevice* pDevice = Shown(20);
    ASSERT_NE(pDevice, nullptr);
    m_pPage->SlotBtnVideoFocusClicked();
    EXPECT_EQ(m_pPage->FocusDlg()->FocusWidget()->BestAreaText(), "The Best Area");
    EXPECT_TRUE(m_pPage->FocusDlg()->FocusWidget()->MessageText().isEmpty());
    m_pPage->FocusDlg()->hide();

    auto* pPad = m_pPage->PtzWidget()->findChild<Zelt::PTZBtns*>();
    ASSERT_NE(pPad, nullptr);
    // The page is shown so the mouse press reaches the pad widget.
    m_pPage->show();
    BK_SimClearRequestLog();
    // Presses at a point 30 pixels above the pad's centre; the press sends "ptz.start" at once.
    QTest::mousePress(pPad, Qt::LeftButton, Qt::NoModifier, QPoint(pPad->CenterX(), pPad->CenterY() - 30));
    ASSERT_TRUE(pPad->IsPressed());
    EXPECT_TRUE(Has(RequestLog(), "ptz.start")) << RequestLog();
    // Letting go of the device mid-press stops the movement on it.
    m_pPage->ReleaseDevice(pDevice);
    EXPECT_FALSE(pPad->IsPressed());
    EXPECT_TRUE(Has(RequestLog(), "ptz.stop")) << RequestLog();
}
