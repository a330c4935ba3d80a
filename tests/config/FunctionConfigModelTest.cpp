/*
 * Unit tests for FunctionConfigModel's conversions: sensitivity and threshold pairs to a level and
 * back, a period's start and end check, and switching non-stop recording in a TimeSection table.
 */
#include "config/FunctionConfigModel.h"

#include "device/JsonAccess.h"

#include <gtest/gtest.h>

TEST(FunctionConfigModelTest, SensitivityLevelsBothWays)
{
    struct CASE
    {
        int nSensitive, nThreshold, nLevel;
    };
    // Pairs that match no level give 0, for example 90/1 and 30/0. LevelValues maps level 3 back
    // to 60/5, not to 50/10, which also reads as level 3.
    const CASE CASES[] = {{40, 20, 1}, {40, 5, 2}, {50, 10, 3}, {70, 3, 4}, {80, 1, 5}, {90, 1, 0}, {30, 0, 0}};
    for (const CASE& c : CASES) {
        SCOPED_TRACE(std::to_string(c.nSensitive) + "/" + std::to_string(c.nThreshold));
        EXPECT_EQ(FunctionConfigModel::SensitivityLevel(c.nSensitive, c.nThreshold), c.nLevel);
    }
    int nSensitive = -1;
    int nThreshold = -1;
    FunctionConfigModel::LevelValues(3, nSensitive, nThreshold);
    EXPECT_EQ(nSensitive, 60);
    EXPECT_EQ(nThreshold, 5);
    FunctionConfigModel::LevelValues(0, nSensitive, nThreshold);
    EXPECT_EQ(nSensitive, 0);
    EXPECT_EQ(nThreshold, 0);
}

TEST(FunctionConfigModelTest, PeriodMayNotEndBeforeItStarts)
{
    // Equal start and end times are valid; only an end before the start fails.
    EXPECT_FALSE(FunctionConfigModel::PeriodValid(QTime(18, 0, 0), QTime(6, 0, 0)));
    EXPECT_TRUE(FunctionConfigModel::PeriodValid(QTime(6, 0, 0), QTime(6, 0, 0)));
    EXPECT_TRUE(FunctionConfigModel::PeriodValid(QTime(6, 0, 0), QTime(18, 0, 0)));
}

TEST(FunctionConfigModelTest, NonStopRecordingSwitchesBitZeroOnly)
{
    // Each section's leading number is treated as flags. Turning non-stop off clears bit 0 in
    // every section (1 becomes 0, while 6 and 4 stay). Turning it on sets each day's first section
    // to the whole day with bit 0 set (6 becomes 7, 4 becomes 5) and replaces the malformed "bad"
    // entry.
    Json::Value jsTable;
    ASSERT_TRUE(ParseJson(R"({"TimeSection": [["6 08:00:00-12:00:00", "1 13:00:00-14:00:00"],
                                             ["4 00:00:00-24:00:00"], ["bad"]]})",
                          jsTable));
    EXPECT_TRUE(FunctionConfigModel::NonStopRecording(jsTable));
    FunctionConfigModel::ApplyNonStopRecording(jsTable, false);
    EXPECT_EQ(jsTable["TimeSection"][0][0].asString(), "6 08:00:00-12:00:00");
    EXPECT_EQ(jsTable["TimeSection"][0][1].asString(), "0 13:00:00-14:00:00");
    EXPECT_FALSE(FunctionConfigModel::NonStopRecording(jsTable));
    FunctionConfigModel::ApplyNonStopRecording(jsTable, true);
    EXPECT_EQ(jsTable["TimeSection"][0][0].asString(), "7 00:00:00-23:59:59");
    EXPECT_EQ(jsTable["TimeSection"][0][1].asString(), "0 13:00:00-14:00:00") << "later sections are kept";
    EXPECT_EQ(jsTable["TimeSection"][1][0].asString(), "5 00:00:00-23:59:59");
    EXPECT_EQ(jsTable["TimeSection"][2][0].asString(), "1 00:00:00-23:59:59");
    EXPECT_TRUE(FunctionConfigModel::NonStopRecording(jsTable));
}
