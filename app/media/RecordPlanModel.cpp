/*
 * Holds the plan logic shared by the tab and the dialog as free functions over RECORD_PLAN. Device
 * text sections are parsed into editor masks on read and converted back on write, with hour 24
 * folded to 23:59:59 both ways. An edit splits a day into one range list per type, draws or erases
 * in one list, merges overlaps, folds equal ranges of different types into one section and writes
 * the day back, failing when more than SECTIONS sections result.
 */
#include "RecordPlanModel.h"

#include <cstdio>

namespace {

const int SECTION_TEXT_BUFFER = 30;

// Pairs one device bit with the editor mask it becomes; both mask conversions walk this table in
// opposite directions.
struct BIT_PAIR
{
    int nDevice;
    int nEditor;
};
// Device bit 3 and bits above 5 have no editor type.
const BIT_PAIR BIT_PAIRS[] = {{1, RecPlan::MASK_REGULAR},
                              {2, RecPlan::MASK_MOTION},
                              {4, RecPlan::MASK_ALARM},
                              {16, RecPlan::MASK_MD_ALARM},
                              {32, RecPlan::MASK_SMART}};
// Order in which a section's bits go into the per-type lists.
const int SPLIT_ORDER[] = {RecPlan::MASK_REGULAR, RecPlan::MASK_MOTION, RecPlan::MASK_ALARM, RecPlan::MASK_MD_ALARM,
                           RecPlan::MASK_SMART};

// Maps a single mask bit back to its type index; a bit with no index gives 0, the Regular list.
int TypeIndexOfBit(int nBit)
{
    for (int i = 0; i < RecPlan::TYPES; ++i) {
        if (TypeIndexToMask(i) == nBit)
            return i;
    }
    return 0;
}

// Reads a JSON value as a flag: non-zero numbers, non-empty strings, arrays and objects count as
// true, null as false.
bool JsonTruthy(const Json::Value& js)
{
    switch (js.type()) {
    case Json::booleanValue: return js.asBool();
    case Json::intValue: return js.asInt64() != 0;
    case Json::uintValue: return js.asUInt64() != 0;
    case Json::realValue: return js.asDouble() != 0.0;
    case Json::stringValue: return !js.asString().empty();
    case Json::arrayValue:
    case Json::objectValue: return !js.empty();
    default: return false;
    }
}

} // namespace

// Indexes 1 to 4 map to their masks; any other index, negative ones included, gives Regular.
int TypeIndexToMask(int nTypeIndex)
{
    switch (nTypeIndex) {
    case 1: return RecPlan::MASK_MOTION;
    case 2: return RecPlan::MASK_ALARM;
    case 3: return RecPlan::MASK_MD_ALARM;
    case 4: return RecPlan::MASK_SMART;
    default: return RecPlan::MASK_REGULAR;
    }
}

// E.g. device mask 19 (bits 1, 2 and 16) gives MASK_REGULAR, MASK_MOTION and MASK_MD_ALARM; bits
// absent from the table are dropped, so they do not survive a read and write.
int DeviceToEditorMask(int nDeviceMask)
{
    int nEditor = 0;
    for (const BIT_PAIR& stPair : BIT_PAIRS) {
        if (nDeviceMask & stPair.nDevice)
            nEditor |= stPair.nEditor;
    }
    return nEditor;
}

int EditorToDeviceMask(int nEditorMask)
{
    int nDevice = 0;
    for (const BIT_PAIR& stPair : BIT_PAIRS) {
        if (nEditorMask & stPair.nEditor)
            nDevice |= stPair.nDevice;
    }
    return nDevice;
}

void ApplyHour24(ST_TIME_SECTION& st)
{
    if (st.nBeginHour == 24) {
        st.nBeginHour = 23;
        st.nBeginMin = 59;
        st.nBeginSec = 59;
    }
    if (st.nEndHour == 24) {
        st.nEndHour = 23;
        st.nEndMin = 59;
        st.nEndSec = 59;
    }
}

void ApplyHour24(RECORD_PLAN& plan)
{
    for (DAY_PLAN& day : plan) {
        for (ST_TIME_SECTION& st : day)
            ApplyHour24(st);
    }
}

int BeginSeconds(const ST_TIME_SECTION& st)
{
    return st.nBeginHour * 3600 + st.nBeginMin * 60 + st.nBeginSec;
}

int EndSeconds(const ST_TIME_SECTION& st)
{
    return st.nEndHour * 3600 + st.nEndMin * 60 + st.nEndSec;
}

// Splits seconds of the day into fields, e.g. 5400 gives 01:30:00; 86400 gives 24:00:00, which
// ApplyHour24 folds.
ST_TIME_SECTION MakeSection(int nMask, int nBegin, int nEnd)
{
    ST_TIME_SECTION st;
    st.nType = nMask;
    st.nBeginHour = nBegin / 3600;
    st.nBeginMin = nBegin / 60 % 60;
    st.nBeginSec = nBegin % 60;
    st.nEndHour = nEnd / 3600;
    st.nEndMin = nEnd / 60 % 60;
    st.nEndSec = nEnd % 60;
    return st;
}

// Fields sscanf cannot read keep the values of a default ST_TIME_SECTION; the type read here is
// still a device mask.
ST_TIME_SECTION ParseSectionText(const char* szText)
{
    ST_TIME_SECTION st;
    if (szText)
        std::sscanf(szText, "%d %2d:%2d:%2d-%2d:%2d:%2d", &st.nType, &st.nBeginHour, &st.nBeginMin, &st.nBeginSec,
                    &st.nEndHour, &st.nEndMin, &st.nEndSec);
    return st;
}

std::string FormatSectionText(const ST_TIME_SECTION& st)
{
    // A normal line such as "1 08:00:00-12:30:00" fits; snprintf cuts longer output to the buffer.
    char szText[SECTION_TEXT_BUFFER] = {};
    std::snprintf(szText, sizeof(szText), "%d %02d:%02d:%02d-%02d:%02d:%02d", EditorToDeviceMask(st.nType),
                  st.nBeginHour, st.nBeginMin, st.nBeginSec, st.nEndHour, st.nEndMin, st.nEndSec);
    return szText;
}

RECORD_PLAN ReadRecordPlan(const Json::Value& jsTable, bool& bHolidayPresent)
{
    // Days and sections are read by position: reading stops at the first day missing from
    // TimeSection, and a section that is absent or not a string stays zeroed.
    RECORD_PLAN plan{};
    bHolidayPresent = false;
    const Json::Value* pDays =
        jsTable.isObject() && jsTable.isMember("TimeSection") ? &jsTable["TimeSection"] : nullptr;
    for (int nDay = 0; nDay < RecPlan::DAYS; ++nDay) {
        if (!pDays || !pDays->isArray() || static_cast<int>(pDays->size()) <= nDay)
            break;
        const Json::Value& jsDay = (*pDays)[nDay];
        for (int nSection = 0; nSection < RecPlan::SECTIONS; ++nSection) {
            if (!jsDay.isArray() || static_cast<int>(jsDay.size()) <= nSection || !jsDay[nSection].isString())
                continue;
            ST_TIME_SECTION st = ParseSectionText(jsDay[nSection].asCString());
            st.nType = DeviceToEditorMask(st.nType);
            plan[nDay][nSection] = st;
            if (nDay == RecPlan::HOLIDAY)
                bHolidayPresent = true;
        }
    }
    ApplyHour24(plan);
    return plan;
}

void WriteRecordPlan(const RECORD_PLAN& planIn, Json::Value& jsTable)
{
    RECORD_PLAN plan = planIn;
    ApplyHour24(plan);
    // Only TimeSection is replaced; other keys of an existing object are kept.
    if (!jsTable.isObject())
        jsTable = Json::Value(Json::objectValue);
    Json::Value& jsDays = jsTable["TimeSection"];
    if (!jsDays.isArray())
        jsDays = Json::Value(Json::arrayValue);
    for (int nDay = 0; nDay < RecPlan::DAYS; ++nDay) {
        Json::Value& jsDay = jsDays[nDay];
        if (!jsDay.isArray())
            jsDay = Json::Value(Json::arrayValue);
        for (int nSection = 0; nSection < RecPlan::SECTIONS; ++nSection)
            jsDay[nSection] = FormatSectionText(plan[nDay][nSection]);
    }
}

bool HolidayEnabled(const Json::Value& jsTable)
{
    return jsTable.isObject() && jsTable.isMember("HolidayEnable") && JsonTruthy(jsTable["HolidayEnable"]);
}

// True when no section of any day has the Regular bit, which also holds for a plan with no
// sections set.
bool IsEventPlan(const RECORD_PLAN& plan)
{
    for (const DAY_PLAN& day : plan) {
        for (const ST_TIME_SECTION& st : day) {
            if (st.nType & RecPlan::MASK_REGULAR)
                return false;
        }
    }
    return true;
}

void MakeEventPlan(RECORD_PLAN& plan)
{
    for (DAY_PLAN& day : plan) {
        day[0] = MakeSection(RecPlan::MASK_MOTION, 0, RecPlan::LAST_SECOND);
        for (int i = 1; i < RecPlan::SECTIONS; ++i)
            day[i] = MakeSection(0, 0, RecPlan::LAST_SECOND);
    }
}

TYPE_LISTS SplitByType(const DAY_PLAN& day)
{
    TYPE_LISTS lists;
    for (const ST_TIME_SECTION& st : day) {
        // Each set bit of a section becomes one item in its type's list, in SPLIT_ORDER; sections
        // with no known bit, like empty placeholders, produce nothing.
        for (int nBit : SPLIT_ORDER) {
            if (st.nType & nBit)
                lists[TypeIndexOfBit(nBit)].push_back({true, nBit, BeginSeconds(st), EndSeconds(st)});
        }
    }
    return lists;
}

void MergePair(TimeRangeItem& x, TimeRangeItem& y)
{
    // Disjoint pairs stay apart; touching ranges such as x 0-3600 and y 3600-7200 count as
    // overlapping and merge into y as 0-7200, with x marked invalid.
    if ((x.nBegin < y.nBegin && x.nEnd < y.nBegin) || (x.nBegin > y.nEnd && x.nEnd > y.nEnd))
        return;
    if (x.nBegin >= y.nBegin && x.nEnd <= y.nEnd) {
        x.bValid = false;
    } else if (x.nBegin <= y.nBegin && x.nEnd >= y.nEnd) {
        y.nBegin = x.nBegin;
        y.nEnd = x.nEnd;
        x.bValid = false;
    } else if (x.nBegin < y.nBegin) {
        y.nBegin = x.nBegin;
        x.bValid = false;
    } else {
        y.nEnd = x.nEnd;
        x.bValid = false;
    }
}

void MergeList(TIME_RANGE_LIST& lst)
{
    // Compares each item with every later one, so merged ranges collect in the later item.
    for (size_t j = 0; j < lst.size(); ++j) {
        for (size_t k = j + 1; k < lst.size(); ++k)
            MergePair(lst[j], lst[k]);
    }
}

void CombineSameRange(TYPE_LISTS& lists)
{
    // A valid range of a later type list equal to one of an earlier list folds into the earlier
    // item, e.g. Regular 0-3600 and Motion 0-3600 become one section with both bits.
    for (int a = 0; a < RecPlan::TYPES - 1; ++a) {
        for (int b = a + 1; b < RecPlan::TYPES; ++b) {
            for (TimeRangeItem& p : lists[a]) {
                if (!p.bValid)
                    continue;
                for (TimeRangeItem& q : lists[b]) {
                    if (q.bValid && p.nBegin == q.nBegin && p.nEnd == q.nEnd) {
                        p.nType |= q.nType;
                        q.bValid = false;
                    }
                }
            }
        }
    }
}

void EraseRange(TIME_RANGE_LIST& lst, int nFrom, int nTo)
{
    TIME_RANGE_LIST lstPieces;
    for (size_t i = 0; i < lst.size();) {
        TimeRangeItem& item = lst[i];
        // Items inside the erased range go, ends overlapping it are trimmed, and an item covering
        // it is split, e.g. erasing 1800-3600 from 0-7200 leaves 0-1800 and 3600-7200.
        if (item.nBegin >= nFrom && item.nEnd <= nTo) {
            lst.erase(lst.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (item.nEnd > nFrom && item.nEnd <= nTo) {
            item.nEnd = nFrom;
        } else if (item.nBegin >= nFrom && item.nBegin < nTo) {
            item.nBegin = nTo;
        } else if (item.nBegin < nFrom && item.nEnd > nTo) {
            // Every split item keeps its far piece, not only the last one.
            lstPieces.push_back({true, item.nType, nTo, item.nEnd});
            item.nEnd = nFrom;
        }
        ++i;
    }
    // Pieces are appended after the loop, so they are not checked against the erased range again.
    lst.insert(lst.end(), lstPieces.begin(), lstPieces.end());
}

bool WriteListsToDay(const TYPE_LISTS& lists, DAY_PLAN& day, int nFillEnd)
{
    DAY_PLAN dayNew;
    int nCount = 0;
    for (const TIME_RANGE_LIST& lst : lists) {
        for (const TimeRangeItem& item : lst) {
            if (!item.bValid)
                continue;
            if (nCount >= RecPlan::SECTIONS)
                return false;
            dayNew[static_cast<size_t>(nCount++)] = MakeSection(item.nType, item.nBegin, item.nEnd);
        }
    }
    for (int i = nCount; i < RecPlan::SECTIONS; ++i)
        dayNew[static_cast<size_t>(i)] = MakeSection(0, 0, nFillEnd);
    day = dayNew;
    return true;
}

bool CommitPlanEdit(RECORD_PLAN& plan, bool bDraw, int nDay, int nType, int nFrom, int nTo,
                    const std::array<bool, RecPlan::DAYS>& arrChecked)
{
    if (nDay < 0 || nDay >= RecPlan::DAYS)
        return false;
    if (nType < 0 || nType >= RecPlan::TYPES)
        nType = RecPlan::TYPE_REGULAR;
    // Edits a copy and assigns it only at the end, so a day that overflows leaves every day of
    // plan unchanged.
    RECORD_PLAN work = plan;
    ApplyHour24(work);
    for (int d = 0; d < RecPlan::DAYS; ++d) {
        // Besides nDay, a day is edited only when it and nDay are both locked; e.g. with days 1, 3
        // and 5 locked, editing day 1 changes all three, editing day 2 changes day 2 alone.
        if (d != nDay && !(arrChecked[static_cast<size_t>(nDay)] && arrChecked[static_cast<size_t>(d)]))
            continue;
        TYPE_LISTS lists = SplitByType(work[static_cast<size_t>(d)]);
        TIME_RANGE_LIST& lst = lists[static_cast<size_t>(nType)];
        if (bDraw) {
            // A draw adds the range and merges every list; an erase touches only the selected
            // type's list.
            lst.push_back({true, TypeIndexToMask(nType), nFrom, nTo});
            for (TIME_RANGE_LIST& lstOne : lists)
                MergeList(lstOne);
        } else {
            EraseRange(lst, nFrom, nTo);
        }
        CombineSameRange(lists);
        // All five lists go back, so sections of types the tab does not show survive an edit.
        if (!WriteListsToDay(lists, work[static_cast<size_t>(d)], RecPlan::LAST_SECOND))
            return false;
    }
    ApplyHour24(work);
    plan = work;
    return true;
}
