/*
 * Turns plain values from the system page into the device's setting records (locales with DST
 * rules, automatic maintenance, NTP), checks a new password, and reads and writes the backup index
 * that maps "<type>:<model>:<version>" keys to backup file names. The record builders zero their
 * structs first, so unset fields are 0 and every text copied by CopyText ends in a NUL. Reading
 * takes a CSV or a workbook and joins its first three columns with ":". The export splits each key
 * back into three cells, so the workbook reader rebuilds the same keys from the written rows.
 */
#include "SystemOperationRecords.h"

#include "foundation/AddressHelpers.h"
#include "foundation/TextChecks.h"

#include "xlsx/Document.h"
#include "xlsx/XlsxConstants.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Maps combo indexes to the record's 1-based fields, and month index -1 (nothing chosen) and 0
// both give month 1. Under the date rule the day index becomes a day of the month (index 9 gives
// day 10) and the week is 0. Under the week rule, week indexes 0..3 give weeks 1..4, index 4 or
// more gives -1 for the last week, and the day index is kept as it is. The year is always 0.
DstPoint BuildDstPoint(const DstPointInput& stIn, bool bDateRule)
{
    DstPoint stPoint = {};
    stPoint.nSize = sizeof(DstPoint);
    stPoint.nYear = 0;
    stPoint.nMonth = stIn.nMonthIndex < 0 ? 1 : stIn.nMonthIndex + 1;
    const int nDay = std::max(0, stIn.nDayIndex);
    if (bDateRule) {
        stPoint.nWeek = 0;
        stPoint.nDay = nDay + 1;
    } else {
        const int nWeek = std::max(0, stIn.nWeekIndex);
        stPoint.nWeek = nWeek >= 4 ? -1 : nWeek + 1;
        stPoint.nDay = nDay;
    }
    stPoint.nHour = stIn.nHour;
    stPoint.nMinute = stIn.nMinute;
    return stPoint;
}

// Packs a point into one number whose decimal fields run month, week, day, hour, minute, so
// comparing the numbers compares points within the year. The last week (-1) counts as 5 so it
// sorts after week 4. Example: month 3, week -1, day 0, 02:00 gives 3*100000000 + 5*1000000 +
// 2*100 = 305000200.
int64_t DstOrder(const DstPoint& stPoint)
{
    const int64_t nWeek = stPoint.nWeek == -1 ? 5 : stPoint.nWeek;
    return static_cast<int64_t>(stPoint.nMonth) * 100000000 + nWeek * 1000000 +
           static_cast<int64_t>(stPoint.nDay) * 10000 + static_cast<int64_t>(stPoint.nHour) * 100 + stPoint.nMinute;
}

// Zero-fills the whole buffer and copies at most nSize - 1 bytes, so the target always ends in a
// NUL. A longer text is cut at a byte count, not at a character.
void CopyText(char* szTarget, size_t nSize, const std::string& strText)
{
    std::memset(szTarget, 0, nSize);
    std::memcpy(szTarget, strText.data(), std::min(strText.size(), nSize - 1));
}

QString CellText(const QXlsx::Document& doc, int nRow, int nColumn)
{
    return doc.read(nRow, nColumn).toString().trimmed();
}

} // namespace

LocalesRecord BuildLocalesRecord(const QString& strDateFormat, int nTimeFormatIndex, bool bDstEnable,
                                 bool bDateRule, const DstPointInput& stStart, const DstPointInput& stEnd)
{
    LocalesRecord stLocales = {};
    stLocales.nSize = sizeof(LocalesRecord);
    // Index 1 appends HH and any other index appends hh; e.g. "yyyy-MM-dd" with index 1 gives
    // "yyyy-MM-dd HH:mm:ss".
    const QString strFormat = strDateFormat + (nTimeFormatIndex == 1 ? " HH:mm:ss" : " hh:mm:ss");
    CopyText(stLocales.szTimeFormat, sizeof(stLocales.szTimeFormat), strFormat.toStdString());
    stLocales.nDstEnable = bDstEnable ? 1 : 0;
    stLocales.stDstStart = BuildDstPoint(stStart, bDateRule);
    stLocales.stDstEnd = BuildDstPoint(stEnd, bDateRule);
    return stLocales;
}

bool DstBeginBeforeEnd(const LocalesRecord& stLocales)
{
    return DstOrder(stLocales.stDstStart) < DstOrder(stLocales.stDstEnd);
}

AutoMaintainRecord BuildAutoMaintainRecord(bool bEnable, int nDay, int nHour, int nMinute)
{
    AutoMaintainRecord stRecord = {};
    stRecord.nEnable = bEnable ? 1 : 0;
    // The day stays 0 while maintenance is off, whatever nDay holds; hour and minute are copied
    // either way.
    if (bEnable)
        stRecord.nRebootDay = nDay;
    stRecord.nRebootHour = nHour;
    stRecord.nRebootMinute = nMinute;
    return stRecord;
}

NtpRecord BuildNtpRecord(bool bEnable, const QString& strServer, const QString& strPort, const QString& strPeriod,
                         int nZoneCode, const QString& strZoneKey)
{
    NtpRecord stNtp = {};
    stNtp.bEnable = bEnable ? 1 : 0;
    // Cut to the buffer size less one before CopyText, so the terminating NUL always fits.
    const std::string strAddress = CutUtf8(strServer.toUtf8().toStdString(), sizeof(stNtp.szAddress) - 1);
    CopyText(stNtp.szAddress, sizeof(stNtp.szAddress), strAddress);
    // toInt gives 0 for text that is not a base-10 number, e.g. "12a" or an empty field.
    stNtp.nPort = strPort.toInt(nullptr, 10);
    stNtp.nUpdatePeriod = strPeriod.toInt(nullptr, 10);
    stNtp.nTimeZone = nZoneCode;
    CopyText(stNtp.szTimeZoneDesc, sizeof(stNtp.szTimeZoneDesc), strZoneKey.left(127).toStdString());
    return stNtp;
}

NEW_PASSWORD_CHECK CheckNewPassword(const QByteArray& baOld, const QByteArray& baNew, const QByteArray& baConfirm,
                                    int nMinLength, bool bSkipComplexity)
{
    // The checks run in a fixed order and the first failure is returned. A short new password
    // reports TOO_SHORT even if the confirmation also differs, and SAME_AS_OLD comes only after
    // the new password passes every other check. Length is counted in bytes, not characters.
    if (baNew.size() < nMinLength)
        return NEW_PASSWORD_TOO_SHORT;
    if (!bSkipComplexity && !CheckPasswordComplexity(baNew.constData(), baNew.size()))
        return NEW_PASSWORD_WEAK;
    if (baNew != baConfirm)
        return NEW_PASSWORD_MISMATCH;
    if (baNew == baOld)
        return NEW_PASSWORD_SAME_AS_OLD;
    return NEW_PASSWORD_OK;
}

bool ReadCsvIndex(const QString& strPath, BackupIndex& mapIndex)
{
    // Read only: an index the user cannot write to is still an index.
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString strContent = QString::fromLocal8Bit(file.readAll());
    const QStringList lstLines = strContent.split('\n');
    for (int i = 1; i < lstLines.size(); ++i) {
        const QStringList lstFields = lstLines.at(i).split(',');
        if (lstFields.size() < 4)
            continue;
        const QString strKey = lstFields.at(0).trimmed() + ':' + lstFields.at(1).trimmed() + ':' +
                               lstFields.at(2).trimmed();
        // A key seen again, later in this file or already in mapIndex, takes the newer file name.
        mapIndex[strKey.toLocal8Bit().toStdString()] = lstFields.at(3).trimmed().toLocal8Bit().toStdString();
    }
    return true;
}

bool ReadWorkbookIndex(const QString& strPath, BackupIndex& mapIndex)
{
    const QXlsx::Document doc(strPath);
    const QXlsx::CellRange range = doc.dimension();
    // Needs the four index columns and at least one row under the header.
    if (range.lastColumn() < 4 || range.lastRow() < 2)
        return false;
    // Every row up to the last used one is read, so an empty row adds the key "::" with an empty
    // file name.
    for (int nRow = 2; nRow <= range.lastRow(); ++nRow) {
        const QString strKey = CellText(doc, nRow, 1) + ':' + CellText(doc, nRow, 2) + ':' + CellText(doc, nRow, 3);
        mapIndex[strKey.toLocal8Bit().toStdString()] = CellText(doc, nRow, 4).toLocal8Bit().toStdString();
    }
    return true;
}

bool WriteExportIndex(const QString& strPath, const QStringList& lstHeaders, const BackupIndex& mapIndex,
                      std::vector<std::string>& vecRefused)
{
    vecRefused.clear();
    QXlsx::Document doc(strPath);
    for (int i = 0; i < lstHeaders.size(); ++i) {
        if (!doc.write(1, i + 1, lstHeaders.at(i)))
            return false;
    }
    int nRow = 2;
    for (const auto& entry : mapIndex) {
        const QString strKey = QString::fromLocal8Bit(entry.first.c_str());
        // A model may hold ":" itself: type and version end at the first and the last one, the rest is the model,
        // so the import's joined cells give the key back.
        const int nFirst = strKey.indexOf(QLatin1Char(':'));
        // Example: "IPC:A:B:V1" gives nFirst 3 and nLast 7, so the cells are "IPC", "A:B" and
        // "V1", plus the file name. A key with a single ":" has nFirst equal to nLast and is
        // skipped without being refused.
        const int nLast = strKey.lastIndexOf(QLatin1Char(':'));
        if (nFirst >= 0 && nLast > nFirst) {
            const QString CELLS[] = {strKey.left(nFirst), strKey.mid(nFirst + 1, nLast - nFirst - 1),
                                     strKey.mid(nLast + 1), QString::fromLocal8Bit(entry.second.c_str())};
            // All four cells are measured before any is written, so a refused entry never leaves a
            // partly written row.
            const bool bFits = std::all_of(std::begin(CELLS), std::end(CELLS), [](const QString& strCell) {
                return strCell.size() <= QXlsx::XLSX_MAX_CELL_TEXT;
            });
            if (!bFits) {
                vecRefused.push_back(entry.first);
            } else {
                // Device texts go in as text: the document stores "=..." as a string, never as a formula.
                for (int nColumn = 1; nColumn <= 4; ++nColumn) {
                    if (!doc.write(nRow, nColumn, CELLS[nColumn - 1]))
                        return false;
                }
            }
        }
        // The row advances for every entry, written or not. Each entry therefore sits at row 2
        // plus its position in key order, and a skipped entry leaves its row blank.
        ++nRow;
    }
    // Any failed write returns before this point, so a failed export is never saved.
    return doc.save();
}

std::string BackupFilePath(const QString& strWorkbookPath, const std::string& strIP)
{
    if (!IsValidIPv4(strIP.c_str()))
        return std::string();
    const int nSep = strWorkbookPath.lastIndexOf('/');
    const QString strDir = nSep < 0 ? strWorkbookPath : strWorkbookPath.left(nSep);
    return QString("%1/DeviceConfig%2.backup").arg(strDir, QString::fromStdString(strIP)).toLocal8Bit().toStdString();
}
