/*
 * Exercises the time-section dialog for one day. Each test opens it on a plan, fills the begin,
 * end and type widgets of numbered sections, and calls OnOK. It then checks what OnOK writes back,
 * which messages the answerer records, and how the copy-to-day boxes react. Open sets the current
 * day before the plan, and saved days are compared as device texts through DayText, where an
 * unused dialog slot reads as DIALOG_EMPTY.
 */
#include "CVdTestBase.h"
#include "RecordPlanTestText.h"

#include "media/QTimeSectionConfig.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTime>
#include <QTimeEdit>

#include <string>

namespace {

const int H = 3600;

// Unused slots written by the dialog end at 23:59:00, not at the model's 23:59:59.
const std::string DIALOG_EMPTY = "0 00:00:00-23:59:00;";

} // namespace

class QTimeSectionConfigTest : public CVdTestBase
{
protected:
    // Opens Tuesday of a plan whose Tuesday holds the given sections.
    void Open(std::initializer_list<ST_TIME_SECTION> lstSections, int nDay = 2)
    {
        // The plan is zero-initialised, so every other day keeps type 0 and a test can tell a
        // copied day from an untouched one.
        RECORD_PLAN plan{};
        size_t i = 0;
        for (const ST_TIME_SECTION& st : lstSections)
            plan[static_cast<size_t>(nDay)][i++] = st;
        m_dlg.SetCurrentDay(nDay);
        m_dlg.SetPlan(plan);
    }
    void SetSection(int s, int nBegin, int nEnd, bool bRegular)
    {
        // Times are built as seconds after midnight: 8 * H becomes 08:00:00.
        m_dlg.BeginEdit(s)->setTime(QTime(0, 0).addSecs(nBegin));
        m_dlg.EndEdit(s)->setTime(QTime(0, 0).addSecs(nEnd));
        // Type box 0 marks the section as used; a section left unchecked is skipped by validation.
        m_dlg.TypeBox(s, 0)->setChecked(bRegular);
    }

    QTimeSectionConfig m_dlg;
};

TEST_F(QTimeSectionConfigTest, SaveUnitesOverlapsAndFillsTheRest)
{
    Open({});
    QSignalSpy spyOK(&m_dlg, &QTimeSectionConfig::sgnOnOK);
    // Sections 08:00-12:00 and 11:00-14:00 overlap, so they are saved as one 08:00 to 14:00
    // section with device mask 1, leaving four empty slots.
    SetSection(0, 8 * H, 12 * H, true);
    SetSection(1, 11 * H, 14 * H, true);
    SetSection(2, 16 * H, 15 * H, false); // not checked: not validated
    m_dlg.OnOK();
    ASSERT_EQ(spyOK.count(), 1);
    EXPECT_EQ(DayText(m_dlg.Plan()[2]),
              "1 08:00:00-14:00:00;" + DIALOG_EMPTY + DIALOG_EMPTY + DIALOG_EMPTY + DIALOG_EMPTY);
    EXPECT_EQ(m_dlg.Plan()[1][0].nType, 0) << "days not checked keep their plan";
    // A save that passes validation shows no message.
    EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());
}

TEST_F(QTimeSectionConfigTest, RefusalsKeepTheDialogOpenAndWriteNothing)
{
    struct CASE
    {
        const char* szName;
        std::initializer_list<ST_TIME_SECTION> lstSections;
        bool bEqualTimes;
        const char* szMessage;
    };
    const CASE CASES[] = {
        {"equal begin and end", {}, true, "Begin time can't exceed end time!"},
        {"more than five sections",
         {MakeSection(5, 1 * H, 3 * H), MakeSection(6, 2 * H, 4 * H), MakeSection(5, 5 * H, 7 * H),
          MakeSection(6, 6 * H, 8 * H), MakeSection(3, 12 * H, 13 * H)},
         false,
         "Section can't exceed 5!"},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        Open(c.lstSections);
        const RECORD_PLAN planBefore = m_dlg.Plan();
        if (c.bEqualTimes)
            SetSection(0, 12 * H, 12 * H, true);
        QSignalSpy spyOK(&m_dlg, &QTimeSectionConfig::sgnOnOK);
        m_answerer.Clear();
        // Queues an answer for the message box that the refusal shows.
        m_answerer.Queue("OK");
        m_dlg.OnOK();
        EXPECT_EQ(m_answerer.ShownTexts(), QStringList{c.szMessage});
        EXPECT_EQ(spyOK.count(), 0);
        // A refusal must leave the dialog's plan as it was when the dialog was opened.
        EXPECT_EQ(DayText(m_dlg.Plan()[2]), DayText(planBefore[2]));
    }
}

TEST_F(QTimeSectionConfigTest, CopyBoxesFollowAllAndTheEditedDayStaysATarget)
{
    Open({});
    // The day being edited starts checked and disabled, so it always receives the save.
    EXPECT_TRUE(m_dlg.DayBox(2)->isChecked());
    EXPECT_FALSE(m_dlg.DayBox(2)->isEnabled());
    m_dlg.AllBox()->click();
    for (int d = 0; d < RecPlan::DAYS; ++d)
        EXPECT_TRUE(m_dlg.DayBox(d)->isChecked()) << d;
    // Unchecking any day clears All; checking it again while the rest are checked sets All back.
    m_dlg.DayBox(5)->click();
    EXPECT_FALSE(m_dlg.AllBox()->isChecked());
    m_dlg.DayBox(5)->click();
    EXPECT_TRUE(m_dlg.AllBox()->isChecked());

    SetSection(0, 9 * H, 10 * H, true);
    m_dlg.OnOK();
    // With All checked, the one saved section reaches every day.
    for (int d = 0; d < RecPlan::DAYS; ++d)
        EXPECT_EQ(FormatSectionText(m_dlg.Plan()[static_cast<size_t>(d)][0]), "1 09:00:00-10:00:00") << d;

    // A new opening starts clean.
    m_dlg.SetCurrentDay(4);
    EXPECT_FALSE(m_dlg.AllBox()->isChecked());
    EXPECT_FALSE(m_dlg.DayBox(2)->isChecked());
    EXPECT_TRUE(m_dlg.DayBox(2)->isEnabled());
}

TEST_F(QTimeSectionConfigTest, HiddenTypesSurviveASave)
{
    // Editor masks 5, 1 and 8 become device masks 3, 2 and 16 on save, even though the second type
    // box of section 0 is hidden.
    Open({MakeSection(5, 1 * H, 2 * H), MakeSection(1, 3 * H, 4 * H), MakeSection(8, 5 * H, 6 * H)});
    EXPECT_TRUE(m_dlg.TypeBox(0, 0)->isChecked());
    EXPECT_TRUE(m_dlg.TypeBox(0, 1)->isChecked());
    EXPECT_TRUE(m_dlg.TypeBox(0, 0)->isVisibleTo(&m_dlg));
    EXPECT_FALSE(m_dlg.TypeBox(0, 1)->isVisibleTo(&m_dlg));
    EXPECT_FALSE(m_dlg.TypeBox(2, 1)->isEnabled()) << "MD&Alarm locks Motion";
    m_dlg.OnOK();
    EXPECT_EQ(DayText(m_dlg.Plan()[2]), "3 01:00:00-02:00:00;2 03:00:00-04:00:00;16 05:00:00-06:00:00;" +
                                            DIALOG_EMPTY + DIALOG_EMPTY);
}
