#pragma once

#include <QTime>

#include <json/json.h>

// Rules of the profile and function tabs without widgets: the motion sensitivity levels, the period check and
// the non-stop recording bit of the record plan.
class FunctionConfigModel
{
public:
    // The level (1 to 5) of a motion window's "Sensitive" and "Threshold"; 0 when none matches.
    static int SensitivityLevel(int nSensitive, int nThreshold);
    // The values a level writes; a level outside 1 to 5 writes 0 and 0.
    static void LevelValues(int nLevel, int& nSensitive, int& nThreshold);
    // A scheduled period is valid unless it ends before it starts.
    static bool PeriodValid(const QTime& tmStart, const QTime& tmEnd);
    // Whether any section of the "Record" table's "TimeSection" has bit 0 of its mask set.
    static bool NonStopRecording(const Json::Value& jsRecordTable);
    // On: every day's section 0 becomes whole-day with bit 0 set (other bits kept); off: bit 0 is cleared in
    // every section, whose times stay.
    static void ApplyNonStopRecording(Json::Value& jsRecordTable, bool bOn);
};
