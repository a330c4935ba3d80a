#pragma once

#include "device/SystemSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

// Records and index files of the system page's operations, built from plain values so they can be checked
// without the page.

// One end of a DST rule as its controls give it: combo indexes (-1 = no current item), hour and minute.
struct DstPointInput
{
    int nMonthIndex = -1;
    int nWeekIndex = -1;
    int nDayIndex = -1;
    int nHour = 0;
    int nMinute = 0;
};

// "Locales": the date format text, the clock (index 1 = 24 hours), DST on/off, date rule or week rule.
LocalesRecord BuildLocalesRecord(const QString& strDateFormat, int nTimeFormatIndex, bool bDstEnable,
                                 bool bDateRule, const DstPointInput& stStart, const DstPointInput& stEnd);
// True when the record's DST start lies strictly before its end (last week counted as week 5).
bool DstBeginBeforeEnd(const LocalesRecord& stLocales);

// "AutoMaintain": the day (0 Sunday .. 6, 7 every day) only when enabled.
AutoMaintainRecord BuildAutoMaintainRecord(bool bEnable, int nDay, int nHour, int nMinute);

// "NTP": texts that are no number give 0; the server is cut to 255 bytes, the zone key to 127.
NtpRecord BuildNtpRecord(bool bEnable, const QString& strServer, const QString& strPort, const QString& strPeriod,
                         int nZoneCode, const QString& strZoneKey);

enum NEW_PASSWORD_CHECK
{
    NEW_PASSWORD_OK,
    NEW_PASSWORD_TOO_SHORT,
    NEW_PASSWORD_WEAK,
    NEW_PASSWORD_MISMATCH,
    NEW_PASSWORD_SAME_AS_OLD,
};

// The checks of a password change, in their order; the texts are UTF-8.
NEW_PASSWORD_CHECK CheckNewPassword(const QByteArray& baOld, const QByteArray& baNew, const QByteArray& baConfirm,
                                    int nMinLength, bool bSkipComplexity);

// "<type>:<model>:<version>" -> backup file, as the export index and the import use them (local 8-bit).
using BackupIndex = std::map<std::string, std::string>;

// CSV index: header line skipped, lines of four fields or more, fields trimmed. False when the file cannot
// be opened for reading; entries are added to mapIndex (a later key replaces an earlier one).
bool ReadCsvIndex(const QString& strPath, BackupIndex& mapIndex);
// Workbook index: false when its used range has fewer than 4 columns or 2 rows.
bool ReadWorkbookIndex(const QString& strPath, BackupIndex& mapIndex);
// Writes the export index: the headers in row 1, one row per entry in key order; every cell is text. A key is
// split at its first and last ":", so a model holding ":" stays whole; a key with fewer leaves its row empty.
// An entry with a text longer than a cell holds also leaves its row empty, and its key goes into vecRefused:
// a text cut short would not give its key back on import. False when a cell cannot be written or the file
// cannot be saved.
bool WriteExportIndex(const QString& strPath, const QStringList& lstHeaders, const BackupIndex& mapIndex,
                      std::vector<std::string>& vecRefused);

// The file the device layer stores a device's backup under: the directory of the workbook path plus
// "DeviceConfig<ip>.backup". Empty when strIP is not a dotted IPv4 address.
std::string BackupFilePath(const QString& strWorkbookPath, const std::string& strIP);
