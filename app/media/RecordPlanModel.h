#pragma once

#include <json/json.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The weekly record plan of the record-plan tab and the time-section dialog, and its rules: the section text
// of the device's "Record" document, the type bits, and the draw/erase/merge steps. No widgets, no device.

// One time section; the mask holds editor bits (below), 0 is an empty section.
struct ST_TIME_SECTION
{
    int32_t nType = 0;
    int32_t nBeginHour = 0;
    int32_t nBeginMin = 0;
    int32_t nBeginSec = 0;
    int32_t nEndHour = 0;
    int32_t nEndMin = 0;
    int32_t nEndSec = 0;
};

namespace RecPlan {

constexpr int DAYS = 8; // Sunday ... Saturday, Holiday
constexpr int HOLIDAY = 7;
constexpr int SECTIONS = 5;
constexpr int TYPES = 5; // Regular, Motion, Alarm, MD&Alarm, Smart
constexpr int DAY_SECONDS = 86400;
constexpr int LAST_SECOND = 86399;
// Editor bits by type index.
constexpr int MASK_REGULAR = 4;
constexpr int MASK_MOTION = 1;
constexpr int MASK_ALARM = 2;
constexpr int MASK_MD_ALARM = 8;
constexpr int MASK_SMART = 16;
constexpr int TYPE_REGULAR = 0;
constexpr int TYPE_EVENT = 3; // the tab's "Event" box

} // namespace RecPlan

using DAY_PLAN = std::array<ST_TIME_SECTION, RecPlan::SECTIONS>;
using RECORD_PLAN = std::array<DAY_PLAN, RecPlan::DAYS>;

// One range of a per-type list; times in seconds of the day.
struct TimeRangeItem
{
    bool bValid = true;
    int nType = 0;
    int nBegin = 0;
    int nEnd = 0;
};
using TIME_RANGE_LIST = std::vector<TimeRangeItem>;
using TYPE_LISTS = std::array<TIME_RANGE_LIST, RecPlan::TYPES>;

int TypeIndexToMask(int nTypeIndex);
int DeviceToEditorMask(int nDeviceMask);
int EditorToDeviceMask(int nEditorMask);

// An hour of 24 at either end becomes 23:59:59.
void ApplyHour24(ST_TIME_SECTION& stSection);
void ApplyHour24(RECORD_PLAN& plan);
int BeginSeconds(const ST_TIME_SECTION& stSection);
int EndSeconds(const ST_TIME_SECTION& stSection);
ST_TIME_SECTION MakeSection(int nMask, int nBeginSecond, int nEndSecond);

// Section text "%d %02d:%02d:%02d-%02d:%02d:%02d" with device bits. Reading stops at the first mismatch and
// leaves the later fields 0; the mask stays as read (device bits).
ST_TIME_SECTION ParseSectionText(const char* szText);
std::string FormatSectionText(const ST_TIME_SECTION& stEditorSection);

// The plan of a "Record" table (editor bits, hour-24 rule applied); bHolidayPresent when day 7 has any entry.
RECORD_PLAN ReadRecordPlan(const Json::Value& jsTable, bool& bHolidayPresent);
// Writes five entries a day into the table's "TimeSection", keeping every other member and sixth entries.
void WriteRecordPlan(const RECORD_PLAN& plan, Json::Value& jsTable);
// "HolidayEnable" as the tab reads it: true, non-zero, non-empty; missing is false.
bool HolidayEnabled(const Json::Value& jsTable);
// No section of any day has the Regular bit.
bool IsEventPlan(const RECORD_PLAN& plan);
// Every day one whole-day Motion section and four empty ones, so an event plan still records on events.
void MakeEventPlan(RECORD_PLAN& plan);

// List rules shared by the tab's edits and the dialog.
TYPE_LISTS SplitByType(const DAY_PLAN& day);
void MergePair(TimeRangeItem& stX, TimeRangeItem& stY);
void MergeList(TIME_RANGE_LIST& lstItems);
void CombineSameRange(TYPE_LISTS& lists);
void EraseRange(TIME_RANGE_LIST& lstItems, int nFrom, int nTo);
// Writes the valid items of all five lists, in list order, as the day's sections; the rest become
// {0, 00:00:00, fill end}. False (day unchanged) when more than five sections would result.
bool WriteListsToDay(const TYPE_LISTS& lists, DAY_PLAN& day, int nFillEndSecond);

// A draw or erase of [nFrom, nTo] of type nType on nDay, and on every other checked day when nDay is checked.
// False, with the plan unchanged, when a touched day would need more than five sections.
bool CommitPlanEdit(RECORD_PLAN& plan, bool bDraw, int nDay, int nType, int nFrom, int nTo,
                    const std::array<bool, RecPlan::DAYS>& arrChecked);
