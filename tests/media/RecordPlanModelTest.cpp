/*
 * Checks the record-plan model functions without any widget. It covers parsing and formatting of
 * section texts, the conversion between editor and device type masks, and reading and writing the
 * TimeSection table while keeping unrelated JSON. It also covers the HolidayEnable truth rules and
 * the range algebra behind editing. MergePair and EraseRange act on lists of time ranges, and
 * CommitPlanEdit combines them to draw or erase a range on one day and on checked days, refusing
 * any edit that would need more than five sections. Days are compared whole as device texts
 * through DayText.
 */
#include "RecordPlanTestText.h"

#include "device/JsonAccess.h"
#include "media/RecordPlanModel.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <string>

namespace {

const int H = 3600;

// Shadows the two-argument ::ParseJson with one that fails the test on bad text and still returns
// whatever was parsed, so tables can be written inline.
Json::Value ParseJson(const char* szText)
{
    Json::Value js;
    EXPECT_TRUE(::ParseJson(szText, js)) << szText;
    return js;
}

// Unfilled slots get type 0 from 00:00:00 to LAST_SECOND, the slot that formats as EMPTY.
DAY_PLAN Day(std::initializer_list<ST_TIME_SECTION> lstSections)
{
    DAY_PLAN day;
    size_t i = 0;
    for (const ST_TIME_SECTION& st : lstSections)
        day[i++] = st;
    for (; i < day.size(); ++i)
        day[i] = MakeSection(0, 0, RecPlan::LAST_SECOND);
    return day;
}

const std::array<bool, RecPlan::DAYS> NONE_CHECKED = {};
const std::string EMPTY = "0 00:00:00-23:59:59;";

} // namespace

TEST(RecordPlanModelTest, SectionTextsRoundTripWithBitConversionAndHour24)
{
    struct CASE
    {
        const char* szIn;
        int nEditorMask;
        const char* szOut;
    };
    // 24:00:00 reads as 23:59:59. Device mask 1 becomes editor mask 4, 2 becomes 1, 4 becomes 2,
    // 16 becomes 8 and 32 becomes 16, while 8 is dropped: 63 becomes 31 and writes back as 55. A
    // text that stops matching keeps the fields read so far and zero for the rest.
    const CASE CASES[] = {
        {"1 00:00:00-24:00:00", 4, "1 00:00:00-23:59:59"},
        {"1 24:00:00-24:00:00", 4, "1 23:59:59-23:59:59"},
        {"8 10:00:00-11:00:00", 0, "0 10:00:00-11:00:00"},
        {"63 00:00:00-23:59:59", 31, "55 00:00:00-23:59:59"},
        {"2 08:30:00-09:15:30", 1, "2 08:30:00-09:15:30"},
        {"4 01:02:03-04:05:06", 2, "4 01:02:03-04:05:06"},
        {"16 01:00:00-02:00:00", 8, "16 01:00:00-02:00:00"},
        {"32 01:00:00-02:00:00", 16, "32 01:00:00-02:00:00"},
        {"1 08:00", 4, "1 08:00:00-00:00:00"},        // stops at the first mismatch
        {"garbage", 0, "0 00:00:00-00:00:00"},
        {"1 123:00:00-13:00:00", 4, "1 12:00:00-00:00:00"}, // two digits a field, then a mismatch
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szIn);
        Json::Value jsTable;
        // The section sits on day 0, not on the eighth day, so bHoliday must be set to false
        // whatever it held before.
        jsTable["TimeSection"][0][0] = c.szIn;
        bool bHoliday = true;
        RECORD_PLAN plan = ReadRecordPlan(jsTable, bHoliday);
        EXPECT_FALSE(bHoliday);
        EXPECT_EQ(plan[0][0].nType, c.nEditorMask);
        EXPECT_EQ(FormatSectionText(plan[0][0]), c.szOut);
    }
    EXPECT_EQ(EditorToDeviceMask(31), 55);
    EXPECT_EQ(DeviceToEditorMask(8 | 64 | 128), 0);
    // Type indexes 0 to 4 map to masks 4, 1, 2, 8 and 16, and indexes outside that range, here -1
    // and 9, fall back to 4.
    const int MASKS[] = {4, 1, 2, 8, 16, 4, 4};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(TypeIndexToMask(i == 5 ? -1 : (i == 6 ? 9 : i)), MASKS[i]) << i;
}

TEST(RecordPlanModelTest, ReadingToleratesOddEntriesAndWritingKeepsWhatItDoesNotOwn)
{
    // Day 0 starts with a number, which reads as an empty section ending at 0. Day 1 has a sixth
    // entry beyond the five sections, and the eighth array is the Holiday day.
    const Json::Value jsIn = ParseJson(R"({
        "HolidayEnable": true, "Other": {"x": 1},
        "TimeSection": [
          [7, "1 08:00:00-12:00:00"],
          ["1 01:00:00-02:00:00", "0 00:00:00-24:00:00", "0 00:00:00-24:00:00", "0 00:00:00-24:00:00",
           "0 00:00:00-24:00:00", "1 05:00:00-06:00:00"],
          [], [], [], [], [],
          ["0 00:00:00-23:59:59"]
        ]})");
    bool bHoliday = false;
    RECORD_PLAN plan = ReadRecordPlan(jsIn, bHoliday);
    EXPECT_TRUE(bHoliday) << "any string on the Holiday day counts";
    EXPECT_EQ(plan[0][0].nType, 0) << "a number reads as an empty section";
    EXPECT_EQ(EndSeconds(plan[0][0]), 0);
    EXPECT_EQ(plan[0][1].nType, 4);
    EXPECT_EQ(plan[0][2].nType, 0);
    EXPECT_EQ(EndSeconds(plan[1][1]), RecPlan::LAST_SECOND);

    // Writing into a copy of the input keeps keys the model does not own, such as Other and
    // HolidayEnable.
    Json::Value jsOut = jsIn;
    WriteRecordPlan(plan, jsOut);
    EXPECT_EQ(jsOut["Other"], jsIn["Other"]);
    EXPECT_TRUE(jsOut["HolidayEnable"].asBool());
    EXPECT_EQ(jsOut["TimeSection"][0][0].asString(), "0 00:00:00-00:00:00");
    // Day 0 had two entries and is padded to five sections, while the sixth entry of day 1 is left
    // untouched.
    EXPECT_EQ(jsOut["TimeSection"][0].size(), 5u);
    EXPECT_EQ(jsOut["TimeSection"][1][5].asString(), "1 05:00:00-06:00:00") << "a sixth entry stays as it was";
    // The 24:00:00 that was read comes back as 23:59:59.
    EXPECT_EQ(jsOut["TimeSection"][1][1].asString(), "0 00:00:00-23:59:59");
    EXPECT_EQ(jsOut["TimeSection"].size(), 8u);

    // Nothing to read: eight empty days, and the writer creates what it stores.
    Json::Value jsEmpty(Json::objectValue);
    plan = ReadRecordPlan(jsEmpty, bHoliday);
    EXPECT_FALSE(bHoliday);
    // With no TimeSection at all, the plan that is read counts as an event plan.
    EXPECT_TRUE(IsEventPlan(plan));
    WriteRecordPlan(plan, jsEmpty);
    // The writer builds the missing arrays down to the last slot of the eighth day.
    EXPECT_EQ(jsEmpty["TimeSection"][7][4].asString(), "0 00:00:00-00:00:00");
    Json::Value jsWrongType = ParseJson(R"({"TimeSection": {"a": 1}})");
    // A TimeSection of the wrong JSON type is replaced by an array.
    WriteRecordPlan(plan, jsWrongType);
    EXPECT_TRUE(jsWrongType["TimeSection"].isArray());
}

TEST(RecordPlanModelTest, HolidayEnableReadsAsTheTabReadsIt)
{
    struct CASE
    {
        const char* szTable;
        bool bEnabled;
    };
    // Booleans and numbers are read by value, and strings and arrays by being non-empty; an empty
    // object, null and a missing key all read as false.
    const CASE CASES[] = {
        {R"({"HolidayEnable": true})", true},       {R"({"HolidayEnable": false})", false},
        {R"({"HolidayEnable": 2})", true},          {R"({"HolidayEnable": 0})", false},
        {R"({"HolidayEnable": "no"})", true},       {R"({"HolidayEnable": ""})", false},
        {R"({"HolidayEnable": [0]})", true},        {R"({"HolidayEnable": {}})", false},
        {R"({"HolidayEnable": null})", false},      {R"({})", false},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szTable);
        EXPECT_EQ(HolidayEnabled(ParseJson(c.szTable)), c.bEnabled);
    }
}

TEST(RecordPlanModelTest, MergePairTruthTable)
{
    struct CASE
    {
        const char* szName;
        int xb, xe, yb, ye;
        bool bXValid;
        int nYBegin, nYEnd;
    };
    // A shared endpoint counts as overlap, so x 1-4 against y 4-6 merges. After a merge x is
    // invalid and y holds the union, for example 3-5 with 4-6 gives 3-6; a disjoint x stays valid
    // and leaves y unchanged.
    const CASE CASES[] = {
        {"x before y", 1, 2, 4, 6, true, 4, 6},
        {"x after y", 7, 9, 4, 6, true, 4, 6},
        {"x touches y's begin", 1, 4, 4, 6, false, 1, 6},
        {"x touches y's end", 6, 8, 4, 6, false, 4, 8},
        {"x inside y", 4, 5, 4, 6, false, 4, 6},
        {"x equals y", 4, 6, 4, 6, false, 4, 6},
        {"x covers y", 3, 7, 4, 6, false, 3, 7},
        {"x overlaps y's begin", 3, 5, 4, 6, false, 3, 6},
        {"x overlaps y's end", 5, 8, 4, 6, false, 4, 8},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        // Both items carry type 4, so only the ranges decide the outcome.
        TimeRangeItem x{true, 4, c.xb, c.xe};
        TimeRangeItem y{true, 4, c.yb, c.ye};
        MergePair(x, y);
        EXPECT_EQ(x.bValid, c.bXValid);
        EXPECT_TRUE(y.bValid);
        EXPECT_EQ(y.nBegin, c.nYBegin);
        EXPECT_EQ(y.nEnd, c.nYEnd);
    }
}

TEST(RecordPlanModelTest, EraseRangeClipsSplitsAndLeavesTouchingItems)
{
    struct CASE
    {
        const char* szName;
        TIME_RANGE_LIST lstIn;
        int nFrom, nTo;
        TIME_RANGE_LIST lstOut;
    };
    // Erasing 9-10 from 8-12 shortens the item to 8-9 and appends 10-12 at the end of the list,
    // after the items already there. Items that only touch the erased range, as 6-8 and 9-10 do
    // against 8-9, stay whole.
    const CASE CASES[] = {
        {"split", {{true, 4, 8 * H, 12 * H}}, 9 * H, 10 * H, {{true, 4, 8 * H, 9 * H}, {true, 4, 10 * H, 12 * H}}},
        {"split keeps the later items in place",
         {{true, 4, 8 * H, 12 * H}, {true, 4, 14 * H, 15 * H}},
         9 * H,
         10 * H,
         {{true, 4, 8 * H, 9 * H}, {true, 4, 14 * H, 15 * H}, {true, 4, 10 * H, 12 * H}}},
        {"clip the end", {{true, 4, 8 * H, 12 * H}}, 11 * H, 13 * H, {{true, 4, 8 * H, 11 * H}}},
        {"clip the begin", {{true, 4, 8 * H, 12 * H}}, 7 * H, 9 * H, {{true, 4, 9 * H, 12 * H}}},
        {"remove a covered item", {{true, 4, 8 * H, 9 * H}, {true, 4, 10 * H, 11 * H}}, 8 * H, 9 * H,
         {{true, 4, 10 * H, 11 * H}}},
        {"touching items stay", {{true, 4, 6 * H, 8 * H}, {true, 4, 9 * H, 10 * H}}, 8 * H, 9 * H,
         {{true, 4, 6 * H, 8 * H}, {true, 4, 9 * H, 10 * H}}},
        {"every split keeps its piece",
         {{true, 4, 8 * H, 12 * H}, {true, 4, 7 * H, 13 * H}},
         9 * H,
         10 * H,
         {{true, 4, 8 * H, 9 * H}, {true, 4, 7 * H, 9 * H}, {true, 4, 10 * H, 12 * H}, {true, 4, 10 * H, 13 * H}}},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        TIME_RANGE_LIST lst = c.lstIn;
        EraseRange(lst, c.nFrom, c.nTo);
        ASSERT_EQ(lst.size(), c.lstOut.size());
        for (size_t i = 0; i < lst.size(); ++i) {
            EXPECT_EQ(lst[i].nBegin, c.lstOut[i].nBegin) << i;
            EXPECT_EQ(lst[i].nEnd, c.lstOut[i].nEnd) << i;
            EXPECT_EQ(lst[i].nType, c.lstOut[i].nType) << i;
        }
    }
}

TEST(RecordPlanModelTest, DrawAndEraseMergeSplitAndKeepOtherSections)
{
    struct CASE
    {
        const char* szName;
        DAY_PLAN dayIn;
        bool bDraw;
        int nFrom, nTo;
        bool bOk;
        std::string strOut; // the day afterwards
    };
    const ST_TIME_SECTION REG_9_10 = MakeSection(4, 9 * H, 10 * H);
    // Input uses editor masks and the texts use device masks, so 4 writes as 1, 5 as 3 and 1 as 2.
    // Drawing 8-9 next to 9-10 merges to 08:00-10:00. A drawn Regular range takes its own slot
    // beside sections with other bits, in the slot order the texts fix. Five sections fill the
    // day, hidden types included, so a sixth section, or a split that needs one, is refused.
    const CASE CASES[] = {
        {"draw next to a section merges", Day({REG_9_10}), true, 8 * H, 9 * H, true,
         "1 08:00:00-10:00:00;" + EMPTY + EMPTY + EMPTY + EMPTY},
        {"erase splits, the piece after the others", Day({MakeSection(4, 8 * H, 12 * H), MakeSection(4, 14 * H, 15 * H)}),
         false, 9 * H, 10 * H, true,
         "1 08:00:00-09:00:00;1 14:00:00-15:00:00;1 10:00:00-12:00:00;" + EMPTY + EMPTY},
        {"erase next to a section leaves it", Day({REG_9_10}), false, 8 * H, 9 * H, true,
         "1 09:00:00-10:00:00;" + EMPTY + EMPTY + EMPTY + EMPTY},
        {"Regular + Motion keeps both bits", Day({MakeSection(5, 1 * H, 2 * H)}), true, 8 * H, 9 * H, true,
         "3 01:00:00-02:00:00;1 08:00:00-09:00:00;" + EMPTY + EMPTY + EMPTY},
        {"a Motion-only section stays", Day({MakeSection(1, 1 * H, 2 * H)}), true, 8 * H, 9 * H, true,
         "1 08:00:00-09:00:00;2 01:00:00-02:00:00;" + EMPTY + EMPTY + EMPTY},
        {"five Regular sections refuse a sixth", Day({MakeSection(4, 0, H), MakeSection(4, 2 * H, 3 * H),
                                                      MakeSection(4, 4 * H, 5 * H), MakeSection(4, 6 * H, 7 * H),
                                                      MakeSection(4, 8 * H, 9 * H)}),
         true, 20 * H, 21 * H, false, ""},
        {"a split of the fifth section is refused", Day({MakeSection(4, 0, H), MakeSection(4, 2 * H, 3 * H),
                                                         MakeSection(4, 4 * H, 5 * H), MakeSection(4, 6 * H, 7 * H),
                                                         MakeSection(4, 8 * H, 12 * H)}),
         false, 9 * H, 10 * H, false, ""},
        {"hidden sections count toward five", Day({MakeSection(1, 0, H), MakeSection(2, 2 * H, 3 * H),
                                                   MakeSection(8, 4 * H, 5 * H), MakeSection(16, 6 * H, 7 * H),
                                                   MakeSection(4, 8 * H, 9 * H)}),
         true, 20 * H, 21 * H, false, ""},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        RECORD_PLAN plan{};
        plan[1] = c.dayIn;
        const RECORD_PLAN planBefore = plan;
        // Day 1 is edited with no other day checked, so only that day may change.
        EXPECT_EQ(CommitPlanEdit(plan, c.bDraw, 1, RecPlan::TYPE_REGULAR, c.nFrom, c.nTo, NONE_CHECKED), c.bOk);
        if (c.bOk)
            EXPECT_EQ(DayText(plan[1]), c.strOut);
        else
            EXPECT_EQ(DayText(plan[1]), DayText(planBefore[1])) << "refused edits change nothing";
    }
}

TEST(RecordPlanModelTest, EditsReachCheckedDaysOnlyFromACheckedDay)
{
    std::array<bool, RecPlan::DAYS> arrChecked = {};
    arrChecked[1] = arrChecked[3] = true; // Monday and Wednesday
    RECORD_PLAN plan{};
    // Type index 0 maps to mask 4, which writes as device 1. Monday is checked, so the range is
    // copied to Wednesday too, while unchecked Tuesday keeps type 0.
    ASSERT_TRUE(CommitPlanEdit(plan, true, 1, 0, 8 * H, 9 * H, arrChecked));
    EXPECT_EQ(FormatSectionText(plan[1][0]), "1 08:00:00-09:00:00");
    EXPECT_EQ(FormatSectionText(plan[3][0]), "1 08:00:00-09:00:00");
    EXPECT_EQ(plan[2][0].nType, 0);
    // Editing unchecked Tuesday changes Tuesday alone; Monday's second slot keeps the empty text,
    // compared without its separator.
    ASSERT_TRUE(CommitPlanEdit(plan, true, 2, 0, 10 * H, 11 * H, arrChecked));
    EXPECT_EQ(FormatSectionText(plan[2][0]), "1 10:00:00-11:00:00");
    EXPECT_EQ(FormatSectionText(plan[1][1]), EMPTY.substr(0, EMPTY.size() - 1)) << "unchecked day: Tuesday only";

    // A copied day that cannot take the range stops the whole edit, the clicked day included.
    plan[3] = Day({MakeSection(4, 0, H), MakeSection(4, 2 * H, 3 * H), MakeSection(4, 4 * H, 5 * H),
                   MakeSection(4, 6 * H, 7 * H), MakeSection(4, 8 * H, 9 * H)});
    // Wednesday now holds five Regular sections, so copying 20:00-21:00 to it cannot fit.
    const RECORD_PLAN planBefore = plan;
    // The failure on Wednesday leaves every day as it was, Monday included.
    EXPECT_FALSE(CommitPlanEdit(plan, true, 1, 0, 20 * H, 21 * H, arrChecked));
    for (int d = 0; d < RecPlan::DAYS; ++d)
        EXPECT_EQ(DayText(plan[d]), DayText(planBefore[d])) << d;
}

TEST(RecordPlanModelTest, EventPlanRecordsMotionAllDayAndReadsBackAsEvent)
{
    RECORD_PLAN plan{};
    plan[2][0] = MakeSection(4, 8 * H, 9 * H);
    EXPECT_FALSE(IsEventPlan(plan));
    // The event plan replaces the drawn 08:00-09:00 section: each day gets one whole-day section
    // with device mask 2 and four empty ones.
    MakeEventPlan(plan);
    Json::Value jsTable(Json::objectValue);
    WriteRecordPlan(plan, jsTable);
    for (int d = 0; d < RecPlan::DAYS; ++d) {
        EXPECT_EQ(jsTable["TimeSection"][d][0].asString(), "2 00:00:00-23:59:59") << d;
        for (int s = 1; s < RecPlan::SECTIONS; ++s)
            EXPECT_EQ(jsTable["TimeSection"][d][s].asString(), "0 00:00:00-23:59:59") << d << s;
    }
    bool bHoliday = false;
    EXPECT_TRUE(IsEventPlan(ReadRecordPlan(jsTable, bHoliday)));
}
