/*
 * Maps a motion window's sensitive and threshold values to a level from 1 to 5 and back through
 * one table, and checks that a period does not end before it starts. It also reads or rewrites bit
 * 0 of the section masks in a record table's "TimeSection". That member is a list of days, and
 * each day holds section strings that begin with a numeric mask.
 */
#include "FunctionConfigModel.h"

#include <QString>
#include <QStringList>

namespace {

struct LEVEL
{
    int nLevel;
    int nMinThreshold;
    int nMaxSensitive;
    int nWriteSensitive;
    int nWriteThreshold;
};

// Rows are scanned from level 1 upward, so the first row whose minimum threshold and maximum
// sensitive both admit the pair wins. For example, sensitive 50 with threshold 10 fails level 1
// (threshold below 20), fails level 2 (50 above 40) and gives level 3.
const LEVEL LEVELS[] = {
    {1, 20, 40, 40, 20}, {2, 5, 40, 40, 5}, {3, 5, 60, 60, 5}, {4, 3, 70, 70, 3}, {5, 1, 80, 80, 1},
};

constexpr int RECORD_DAYS = 8;

// The mask of a section text "<mask> <from>-<to>"; bValid false when it has no second part.
int SectionMask(const QString& strPiece, bool& bValid)
{
    // A text without a second part, such as "3", is invalid and gives 0. A non-numeric mask also
    // gives 0 through toInt.
    const QStringList lstParts = strPiece.trimmed().split(' ', Qt::SkipEmptyParts);
    bValid = lstParts.size() >= 2;
    return bValid ? lstParts.at(0).toInt() : 0;
}

} // namespace

int FunctionConfigModel::SensitivityLevel(int nSensitive, int nThreshold)
{
    for (const LEVEL& l : LEVELS) {
        if (nThreshold >= l.nMinThreshold && nSensitive <= l.nMaxSensitive)
            return l.nLevel;
    }
    return 0;
}

void FunctionConfigModel::LevelValues(int nLevel, int& nSensitive, int& nThreshold)
{
    nSensitive = 0;
    nThreshold = 0;
    for (const LEVEL& l : LEVELS) {
        if (l.nLevel == nLevel) {
            nSensitive = l.nWriteSensitive;
            nThreshold = l.nWriteThreshold;
        }
    }
}

bool FunctionConfigModel::PeriodValid(const QTime& tmStart, const QTime& tmEnd)
{
    // Equal start and end times count as valid.
    return !(tmEnd < tmStart);
}

bool FunctionConfigModel::NonStopRecording(const Json::Value& jsTable)
{
    const Json::Value& jsDays = jsTable.isObject() ? jsTable["TimeSection"] : Json::Value::nullSingleton();
    if (!jsDays.isArray())
        return false;
    for (const Json::Value& jsDay : jsDays) {
        if (!jsDay.isArray())
            continue;
        for (const Json::Value& jsSection : jsDay) {
            if (!jsSection.isString())
                continue;
            // One string can hold several comma-separated sections, and any one of them with bit 0
            // set is enough.
            for (const QString& strPiece : QString::fromStdString(jsSection.asString()).split(',')) {
                bool bValid = false;
                const int nMask = SectionMask(strPiece, bValid);
                if (bValid && (nMask & 1))
                    return true;
            }
        }
    }
    return false;
}

void FunctionConfigModel::ApplyNonStopRecording(Json::Value& jsTable, bool bOn)
{
    if (!jsTable.isObject())
        return;
    Json::Value& jsDays = jsTable["TimeSection"];
    if (!jsDays.isArray())
        return;
    // Only the first RECORD_DAYS days are rewritten; any later days keep their sections.
    for (Json::ArrayIndex nDay = 0; nDay < jsDays.size() && nDay < RECORD_DAYS; ++nDay) {
        Json::Value& jsDay = jsDays[nDay];
        if (!jsDay.isArray())
            continue;
        for (Json::ArrayIndex n = 0; n < jsDay.size(); ++n) {
            if (!jsDay[n].isString())
                continue;
            const QString strSection = QString::fromStdString(jsDay[n].asString());
            bool bValid = false;
            const int nMask = SectionMask(strSection, bValid);
            if (bOn && n == 0) {
                // An invalid section 0 counts as mask 0, so "4 08:00:00-12:00:00" becomes "5
                // 00:00:00-23:59:59" and "junk" becomes "1 00:00:00-23:59:59".
                jsDay[n] = QString("%1 00:00:00-23:59:59").arg(nMask | 1).toStdString();
            } else if (!bOn && bValid && (nMask & 1)) {
                // Everything after the first space is kept, so "5 08:00:00-12:00:00" becomes "4
                // 08:00:00-12:00:00".
                const QString strTimes = strSection.trimmed().section(' ', 1);
                jsDay[n] = QString("%1 %2").arg(nMask & ~1).arg(strTimes).toStdString();
            }
        }
    }
}
