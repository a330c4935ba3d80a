/*
 * Tests the record-plan tab. The fixture shows a QRecPlanConfig at a fixed size, bound to a bare
 * "IPC" CDevice, and Load writes a JSON table into a device's record-plan cache before loading it
 * into the tab. Edits are made either by sending mouse events to a day's bar or by calling the
 * tab's OnMouseMove, OnLBtnDown and OnLBtnUp directly; the hover before a press decides whether
 * the press draws or erases. Results are compared as text: each day holds five sections, with
 * unused ones shown as EMPTY, and edited ranges snap to half hours. Later tests cover locked days,
 * the five-section limit, event plans and the holiday row, the section dialog, and a round trip
 * through a recorder from the storage farm.
 */
#include "CDeviceTestBase.h"
#include "RecordPlanTestText.h"

#include "WaitUntil.h"

#include "device/CDevice.h"
#include "device/JsonAccess.h"
#include "foundation/ResultCodes.h"
#include "media/QRecPlanConfig.h"
#include "media/QRecPlanControl.h"
#include "media/QTimeSectionConfig.h"
#include "widgets/QPixmapButton.h"

#include "bksim.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTimeEdit>
#include <QApplication>

#include <cstring>
#include <string>

namespace {

// Seconds per hour, used to place times on the bars.
const int H = 3600;

// An unused section slot as DayText prints it; a day with one range is that range followed by four
// of these.
const std::string EMPTY = "0 00:00:00-23:59:59;";

// Wraps a table the way the device cache stores a reply: result true with the table under params.
// A parse failure fails the calling test through EXPECT_TRUE.
Json::Value Document(const char* szTable)
{
    Json::Value jsTable;
    EXPECT_TRUE(ParseJson(szTable, jsTable));
    Json::Value jsDoc;
    jsDoc["result"] = true;
    jsDoc["params"]["table"] = jsTable;
    return jsDoc;
}

} // namespace

class QRecPlanConfigTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        // A fixed size gives the bars a known width, so XOf maps times to columns the same way
        // every run.
        m_tab.resize(700, 560);
        m_tab.show();
        m_device.m_strDevType = "IPC";
        m_tab.SetDevice(&m_device);
    }
    void TearDown() override
    {
        // Detaches the tab so it keeps no device pointer past the test.
        m_tab.SetDevice(nullptr);
        CDeviceTestBase::TearDown();
    }

    void Load(CDevice& device, const char* szTable)
    {
        // Load always replaces the device's cached record configuration before binding and
        // loading, so no earlier plan leaks in.
        device.RecordPlanCache().m_jsRecordCfg = Document(szTable);
        m_tab.SetDevice(&device);
        m_tab.LoadRecordPlan(QVariant(QString()));
    }
    // An empty plan opens as event recording; the user picks "Normal" to draw.
    void LoadEmpty()
    {
        Load(m_device, R"({"TimeSection": []})");
        m_tab.TypeBox(0)->click();
    }

    // The x of a bar's pixel column whose second lies in [nSecond, nSecond + 600).
    int XOf(QRecPlanControl* pBar, int nSecond)
    {
        // Returns the first column whose second is at least nSecond. Past the end it falls back to
        // the last column.
        for (int nX = 0; nX < pBar->width(); ++nX) {
            if (pBar->SecondAt(nX) >= nSecond)
                return nX;
        }
        return pBar->width() - 1;
    }
    void Mouse(QRecPlanControl* pBar, QEvent::Type eType, int nX, Qt::MouseButtons buttons)
    {
        // A press or release names LeftButton as the button that changed, while a move names none
        // and carries only the held buttons, as Qt mouse events expect. y is fixed at 10 inside
        // the bar.
        const Qt::MouseButton button = eType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(eType, QPointF(nX, 10), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(pBar, &event);
    }

    CDevice m_device;
    QRecPlanConfig m_tab;
};

TEST_F(QRecPlanConfigTest, PressDrawsAHalfHourAndADragExtendsIt)
{
    LoadEmpty();
    QRecPlanControl* pMonday = m_tab.Bar(1);
    // A press at 08:10 draws the half hour containing it, 08:00-08:30.
    Mouse(pMonday, QEvent::MouseButtonPress, XOf(pMonday, 8 * H + 600), Qt::LeftButton);
    EXPECT_EQ(DayText(m_tab.Plan()[1]), "1 08:00:00-08:30:00;" + EMPTY + EMPTY + EMPTY + EMPTY);
    Mouse(pMonday, QEvent::MouseMove, XOf(pMonday, 10 * H + 300), Qt::LeftButton);
    Mouse(pMonday, QEvent::MouseButtonRelease, XOf(pMonday, 10 * H + 300), Qt::NoButton);
    // Dragging to 10:05 extends the end to the close of its half hour: 10*H + 1800 = 37800
    // seconds, printed as 10:30:00.
    EXPECT_EQ(DayText(m_tab.Plan()[1]), "1 08:00:00-10:30:00;" + EMPTY + EMPTY + EMPTY + EMPTY);
    ASSERT_EQ(pMonday->Segments().size(), 1);
    EXPECT_EQ(pMonday->Segments()[0].nEnd, 10 * H + 1800);

    // The day's end: 23:50 and the very last column both draw the last half hour, never a spurious second.
    for (int nX : {XOf(pMonday, 23 * H + 3000), pMonday->width() - 1}) {
        SCOPED_TRACE(nX);
        LoadEmpty();
        // The move comes first because the hover decides draw or erase before the press.
        Mouse(pMonday, QEvent::MouseMove, nX, Qt::NoButton);
        Mouse(pMonday, QEvent::MouseButtonPress, nX, Qt::LeftButton);
        Mouse(pMonday, QEvent::MouseButtonRelease, nX, Qt::NoButton);
        EXPECT_EQ(DayText(m_tab.Plan()[1]), "1 23:30:00-23:59:59;" + EMPTY + EMPTY + EMPTY + EMPTY);
    }
}

TEST_F(QRecPlanConfigTest, HoverOverARangeErasesItInHalfHours)
{
    Load(m_device, R"({"TimeSection": [[], ["1 08:00:00-12:00:00"]]})");
    QRecPlanControl* pMonday = m_tab.Bar(1);
    // Cursor kinds as the tests use them: 1 is draw off a range, 2 is erase over one, 3 is after
    // the pointer leaves the bar.
    Mouse(pMonday, QEvent::MouseMove, XOf(pMonday, 3 * H), Qt::NoButton);
    EXPECT_EQ(m_tab.CursorKind(), 1) << "draw pointer off the range";
    Mouse(pMonday, QEvent::MouseMove, XOf(pMonday, 9 * H + 100), Qt::NoButton);
    EXPECT_EQ(m_tab.CursorKind(), 2) << "erase pointer over it";
    Mouse(pMonday, QEvent::MouseButtonPress, XOf(pMonday, 9 * H + 100), Qt::LeftButton);
    Mouse(pMonday, QEvent::MouseMove, XOf(pMonday, 9 * H + 2000), Qt::LeftButton);
    EXPECT_FALSE(pMonday->RangeTipText().isEmpty());
    Mouse(pMonday, QEvent::MouseButtonRelease, XOf(pMonday, 9 * H + 2000), Qt::NoButton);
    // Pressing at 09:01:40 and dragging to 09:33:20 erases both half hours touched, 09:00-10:00,
    // splitting 08:00-12:00 in two.
    EXPECT_EQ(DayText(m_tab.Plan()[1]), "1 08:00:00-09:00:00;1 10:00:00-12:00:00;" + EMPTY + EMPTY + EMPTY);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pMonday, &leave);
    EXPECT_EQ(m_tab.CursorKind(), 3);

    // A release without a press on the bar (the press fell on the mark strip) changes nothing.
    const std::string strBefore = DayText(m_tab.Plan()[1]);
    Mouse(pMonday, QEvent::MouseButtonPress, 1, Qt::LeftButton);
    Mouse(pMonday, QEvent::MouseButtonRelease, XOf(pMonday, 20 * H), Qt::NoButton);
    EXPECT_EQ(DayText(m_tab.Plan()[1]), strBefore);
}

TEST_F(QRecPlanConfigTest, LockedDaysTakeEachOthersEditsAndWholeFollowsThem)
{
    LoadEmpty();
    EXPECT_TRUE(m_tab.Bar(1)->isEnabled());
    // Days 1 and 3 are locked together; an edit on either copies to the other.
    m_tab.LockBox(1)->click();
    m_tab.LockBox(3)->click();
    m_tab.OnMouseMove(1, 0, 8 * H, false);
    m_tab.OnLBtnDown(1, 0, 8 * H);
    m_tab.OnLBtnUp(1, 0, 8 * H);
    EXPECT_EQ(FormatSectionText(m_tab.Plan()[3][0]), "1 08:00:00-08:30:00");
    m_tab.OnMouseMove(2, 0, 9 * H, false);
    m_tab.OnLBtnDown(2, 0, 9 * H);
    m_tab.OnLBtnUp(2, 0, 9 * H);
    // Day 2 is unlocked, so its edit stays on day 2 and day 1's second slot remains empty.
    EXPECT_EQ(FormatSectionText(m_tab.Plan()[2][0]), "1 09:00:00-09:30:00");
    EXPECT_EQ(FormatSectionText(m_tab.Plan()[1][1]), "0 00:00:00-23:59:59");

    QCheckBox* pWhole = m_tab.LockBox(RecPlan::DAYS);
    // Whole sits at index DAYS and checks every lock box. It unchecks when any one is cleared, and
    // checks again once all are set.
    pWhole->click();
    for (int d = 0; d < RecPlan::DAYS; ++d)
        EXPECT_TRUE(m_tab.LockBox(d)->isChecked()) << d;
    m_tab.LockBox(RecPlan::HOLIDAY)->click();
    EXPECT_FALSE(pWhole->isChecked());
    m_tab.LockBox(RecPlan::HOLIDAY)->click();
    EXPECT_TRUE(pWhole->isChecked());

    // A load unlocks every day.
    m_tab.LoadRecordPlan(QVariant());
    EXPECT_FALSE(pWhole->isChecked());
    EXPECT_FALSE(m_tab.LockBox(1)->isChecked());
}

TEST_F(QRecPlanConfigTest, OverflowIsRefusedWithItsMessage)
{
    // Monday already holds five sections, the most a day can hold.
    Load(m_device, R"({"TimeSection": [[], ["1 00:00:00-01:00:00", "1 02:00:00-03:00:00", "1 04:00:00-05:00:00",
                                             "1 06:00:00-07:00:00", "1 08:00:00-09:00:00"]]})");
    const std::string strBefore = DayText(m_tab.Plan()[1]);
    m_tab.OnMouseMove(1, 0, 20 * H, false);
    // Each call that may show a message box gets an answer queued first, so the box is closed
    // instead of blocking the test.
    m_answerer.Queue("OK");
    m_tab.OnLBtnDown(1, 0, 20 * H);
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList{"Section can't exceed 5!"});
    // The refused press leaves the day's text unchanged.
    EXPECT_EQ(DayText(m_tab.Plan()[1]), strBefore);
    m_answerer.Queue("OK");
    m_tab.OnLBtnUp(1, 0, 20 * H);
}

TEST_F(QRecPlanConfigTest, EventPlansAndTheHolidayRow)
{
    Load(m_device, R"({"HolidayEnable": true, "TimeSection": [["2 00:00:00-23:59:59"], [], [], [], [], [], [],
                                                              ["0 00:00:00-23:59:59"]]})");
    // A type-2 section loads the tab in event mode with the Event type box checked and the bars
    // disabled.
    EXPECT_TRUE(m_tab.IsEventMode());
    EXPECT_EQ(m_tab.SelectedType(), RecPlan::TYPE_EVENT);
    EXPECT_TRUE(m_tab.TypeBox(RecPlan::TYPE_EVENT)->isChecked());
    EXPECT_FALSE(m_tab.TypeBox(0)->isChecked());
    EXPECT_FALSE(m_tab.Bar(0)->isEnabled());
    EXPECT_TRUE(m_tab.findChild<QLabel*>("label_2")->isVisible());
    EXPECT_TRUE(m_tab.Bar(RecPlan::HOLIDAY)->isVisible());

    // Applying "Event" writes the event form.
    m_tab.SaveRecordPlan();
    const Json::Value& jsDays = m_device.RecordPlanCache().m_jsRecordCfg["params"]["table"]["TimeSection"];
    // On save the event form writes a whole-day type-2 section into day 3 too, although it was
    // loaded empty, followed by empty slots.
    EXPECT_EQ(jsDays[3][0].asString(), "2 00:00:00-23:59:59");
    EXPECT_EQ(jsDays[3][4].asString(), "0 00:00:00-23:59:59");
    EXPECT_TRUE(m_device.RecordPlanCache().m_jsRecordCfg["params"]["table"]["HolidayEnable"].asBool());

    // A recorder never shows the Holiday row; a camera only with both a true "HolidayEnable" and an entry.
    CDevice recorder;
    recorder.m_strDevType = "NVR";
    Load(recorder, R"({"HolidayEnable": true, "TimeSection": [["1 00:00:00-23:59:59"], [], [], [], [], [], [],
                                                              ["1 00:00:00-23:59:59"]]})");
    EXPECT_FALSE(m_tab.Bar(RecPlan::HOLIDAY)->isVisible());
    EXPECT_FALSE(m_tab.IsEventMode());
    EXPECT_EQ(m_tab.SelectedType(), 0);
    EXPECT_TRUE(m_tab.Bar(0)->isEnabled());
    Load(m_device, R"({"HolidayEnable": false, "TimeSection": [[], [], [], [], [], [], [], ["1 01:00:00-02:00:00"]]})");
    EXPECT_FALSE(m_tab.Bar(RecPlan::HOLIDAY)->isVisible());
    // A HolidayEnable of 1 counts as true just as true does.
    Load(m_device, R"({"HolidayEnable": 1, "TimeSection": [[], [], [], [], [], [], [], ["1 01:00:00-02:00:00"]]})");
    EXPECT_TRUE(m_tab.Bar(RecPlan::HOLIDAY)->isVisible());
    Load(m_device, R"({"HolidayEnable": true, "TimeSection": [[], [], [], [], [], [], []]})");
    EXPECT_FALSE(m_tab.Bar(RecPlan::HOLIDAY)->isVisible()) << "no Holiday entry";
    m_tab.SetDevice(nullptr);
}

TEST_F(QRecPlanConfigTest, DialogEditsComeBackIntoThePlan)
{
    Load(m_device, R"({"TimeSection": [[], ["1 08:00:00-09:00:00"]]})");
    QTimeSectionConfig* pDialog = m_tab.SectionDialog();
    // Queued before the click so it runs once the event loop turns with the dialog up. It moves
    // the first end to 11:00, ticks day 5 and accepts.
    QTimer::singleShot(0, pDialog, [pDialog] {
        pDialog->EndEdit(0)->setTime(QTime(11, 0));
        pDialog->DayBox(5)->click();
        pDialog->OnOK();
    });
    m_tab.ConfigButton(1)->click();
    // The dialog was opened for Monday, the row whose config button was clicked.
    EXPECT_EQ(pDialog->CurrentDay(), 1);
    EXPECT_EQ(FormatSectionText(m_tab.Plan()[1][0]), "1 08:00:00-11:00:00");
    EXPECT_EQ(FormatSectionText(m_tab.Plan()[5][0]), "1 08:00:00-11:00:00");
    // The copy to day 5 reaches that day's bar as well as its plan.
    EXPECT_EQ(m_tab.Bar(5)->Segments().size(), 1);
}

TEST_F(QRecPlanConfigTest, AppliedPlanIsFoundAfterARead)
{
    LoadFarm("farm-storage.json");
    DEVICE_SEARCH_RECORD stRecord = {};
    stRecord.nIPVersion = 4;
    std::strcpy(stRecord.szIP, Local(30).c_str());
    std::strcpy(stRecord.szMac, "02:21:00:00:03:30");
    std::strcpy(stRecord.szDetailType, "NVR");
    std::strcpy(stRecord.szDevType, "VX-NVR-B1");
    std::strcpy(stRecord.szSerialNo, "PLAN30");
    stRecord.byInitState = 2;
    stRecord.nPort = 37777;
    // Adds the storage farm's recorder from a search record, then sets its type and credentials
    // before logging in again.
    ASSERT_TRUE(Manager()->AddSearchedDevice(&stRecord, nullptr));
    auto* pRecorder = static_cast<CDevice*>(Listed(Local(30)));
    ASSERT_NE(pRecorder, nullptr);
    pRecorder->m_strDevType = "NVR";
    std::strcpy(pRecorder->m_szUserName, "admin");
    std::strcpy(pRecorder->m_szPassword, "Store-Admin-01");
    int nErr = 0;
    ASSERT_NE(pRecorder->ReLogin(&nErr), 0);
    ASSERT_TRUE(pRecorder->GetRecordConfig(0, false));
    m_tab.SetDevice(pRecorder);
    m_tab.LoadRecordPlan(QVariant());
    EXPECT_EQ(FormatSectionText(m_tab.Plan()[2][0]), "1 00:00:00-23:59:59") << "the default plan";
    m_tab.OnMouseMove(2, 0, 10 * H, false);
    // The recorder's default plan covers day 2 fully, so hovering at 10:00 puts the tab in erase
    // mode.
    EXPECT_FALSE(m_tab.IsDrawMode()) << "over the recorded day a press erases";
    m_tab.OnLBtnDown(2, 0, 10 * H);
    m_tab.OnLBtnUp(2, 0, 10 * H);
    EXPECT_EQ(FormatSectionText(m_tab.Plan()[2][0]), "1 00:00:00-10:00:00");
    // Erasing the half hour at 10:00 splits the whole day into 00:00-10:00 and 10:30-23:59:59.
    EXPECT_EQ(FormatSectionText(m_tab.Plan()[2][1]), "1 10:30:00-23:59:59");
    m_vecMessages.clear();
    m_tab.findChild<QPushButton*>("btnApply")->click();
    // Apply completes asynchronously; the first OPERATE_SET_RECORD message decides success,
    // waiting up to 30 s.
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const STMESSAGE& stMsg : m_vecMessages) {
                if (stMsg.emOperate == OPERATE_SET_RECORD)
                    return stMsg.nStatus == 0;
            }
            return false;
        },
        30000));
    // Clearing the cache before re-reading makes the loaded plan come from the recorder rather
    // than from the edited copy.
    pRecorder->RecordPlanCache().m_jsRecordCfg = Json::Value();
    ASSERT_TRUE(pRecorder->GetRecordConfig(0, false));
    m_tab.LoadRecordPlan(QVariant());
    EXPECT_EQ(FormatSectionText(m_tab.Plan()[2][1]), "1 10:30:00-23:59:59");
    m_tab.SetDevice(nullptr);
    pRecorder->Logout();
}
