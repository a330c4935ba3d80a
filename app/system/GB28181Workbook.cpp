/*
 * Reads and writes the GB28181 import workbook through QXlsx by cell position: column 1 holds the
 * address, column 2 AllEnable, columns 3..21 the first SIP server and 22..40 the second.
 * ReadServer fills one GB28181_SERVER_CONFIG from 19 cells, using CopyText for char fields and
 * CellInt32 or CellInteger for numbers. ReadGB28181Workbook keeps each complete row in a map keyed
 * by address. WriteGB28181Template writes translated headers from SERVER_FIELDS and an example row
 * from SERVER_EXAMPLE, with the password taken from the installation settings.
 */
#include "GB28181Workbook.h"

#include "BatchCells.h"

#include "foundation/AppPaths.h"
#include "foundation/FoundationConstants.h"

#include "xlsx/Document.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QVariant>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Translation context shared with the page, so header and message texts use its translations.
const char CONTEXT[] = "CSystemConfigUI";
// Columns per server: the second server starts 19 columns after the first, at column 22.
const int SERVER2_SHIFT = 19;
// Largest address length, in UTF-8 bytes, that a row may carry.
const int KEY_MAX_BYTES = 15;
const char HINT_TEXT[] = "0:\xe6\xa8\xa1\xe5\x9d\x97\xe5\x85\xb3\xe9\x97\xad; 1:GB28181\xe6\x8e\xa5\xe5\x85\xa5; "
                         "2:GB35114\xe6\x8e\xa5\xe5\x85\xa5";

// Headers of columns 3..21 without their "ServerN-" prefix. Column 20 repeats 18: the alarm channel's level.
const char* const SERVER_FIELDS[SERVER2_SHIFT] = {
    "Enable",         "SipSvrId",         "Domain",       "SipSvrIp",        "DeviceId",
    "Password",       "LocalSipPort",     "SipSvrPort",   "SipRegExpires",   "RegInterval",
    "KeepAliveCircle", "MaxTimeoutTimes", "CivilCode",    "IntervideoID",    "ChannelId",
    "AlarmLevel",     "AlarmChannelId",   "AlarmLevel",   "AudioOutPutChnId"};

// The example of columns 3..21; the password (index 5) comes from the installation settings.
const char* const SERVER_EXAMPLE[SERVER2_SHIFT] = {
    HINT_TEXT,   "34020000002000000001", "3402000000", "192.168.1.112",        "34020000001110000001",
    "",          "5060",                 "5060",       "3600",                 "60",
    "60",        "3",                    "340200",     "000001000",            "34020000001310000001",
    "1",         "34020000001340000001", "1",          "34020000001370000001"};
const int PASSWORD_INDEX = 5;

QString Tr(const char* szText)
{
    return QCoreApplication::translate(CONTEXT, szText);
}

// The cell's text as UTF-8, cut at a character boundary to fit a field of nSize bytes with its NUL.
void CopyText(const QVariant& varCell, char* pField, size_t nSize)
{
    const QString strText = varCell.toString();
    QByteArray baText = strText.toUtf8();
    // With nSize 4, the text "abé" gives 4 bytes, one too many; the cut starts at 3, lands on the
    // continuation byte of é and backs up to 2, leaving "ab" and a NUL.
    if (baText.size() >= static_cast<int>(nSize)) {
        int nCut = static_cast<int>(nSize) - 1;
        while (nCut > 0 && (static_cast<unsigned char>(baText.at(nCut)) & 0xC0) == 0x80)
            --nCut;
        baText.truncate(nCut);
    }
    // The field is zeroed first, so the copy always ends in a NUL and no earlier content remains.
    std::memset(pField, 0, nSize);
    std::memcpy(pField, baText.constData(), static_cast<size_t>(baText.size()));
}

// The cell's integer; a cell that holds no number (or none that fits) gives 0.
long long CellInteger(const QVariant& varCell)
{
    bool bOk = false;
    double dValue = 0;
    // Numeric and bool cells convert directly; any other cell, such as text, is trimmed and
    // parsed, so " 60 " gives 60.
    switch (static_cast<QMetaType::Type>(varCell.type())) {
    case QMetaType::Bool:
        return varCell.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        dValue = varCell.toDouble(&bOk);
        break;
    default:
        dValue = varCell.toString().trimmed().toDouble(&bOk);
        break;
    }
    // The 4e9 bound keeps the cast in range; fractions are truncated toward zero, so 5060.9 gives
    // 5060.
    if (!bOk || !std::isfinite(dValue) || std::fabs(dValue) > 4.0e9)
        return 0;
    return static_cast<long long>(dValue);
}

int32_t CellInt32(const QVariant& varCell)
{
    const long long nValue = CellInteger(varCell);
    // A value that fits long long but not int32_t, such as 3e9, also gives 0.
    if (nValue < std::numeric_limits<int32_t>::min() || nValue > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(nValue);
}

// Reads one server's 19 columns from nFirst; false with the reason when a port is out of range.
bool ReadServer(const QXlsx::Document& book, int nRow, int nFirst, GB28181_SERVER_CONFIG& stServer,
                QString& strReason)
{
    // Indexes are relative to nFirst, so the same reader serves both servers.
    auto cell = [&](int nIndex) { return book.read(nRow, nFirst + nIndex); };
    stServer.Enable = CellInt32(cell(0));
    CopyText(cell(1), stServer.SipSvrId, sizeof(stServer.SipSvrId));
    CopyText(cell(2), stServer.Domain, sizeof(stServer.Domain));
    CopyText(cell(3), stServer.SipSvrIp, sizeof(stServer.SipSvrIp));
    CopyText(cell(4), stServer.DeviceId, sizeof(stServer.DeviceId));
    CopyText(cell(5), stServer.Password, sizeof(stServer.Password));
    for (int nIndex : {6, 7}) {
        const long long nPort = CellInteger(cell(nIndex));
        // A port cell holding no number reads as 0 and is accepted; the reason names the absolute
        // column.
        if (nPort < 0 || nPort > 65535) {
            strReason = QString("port %1 in column %2 is out of range").arg(nPort).arg(nFirst + nIndex);
            return false;
        }
        (nIndex == 6 ? stServer.LocalSipPort : stServer.SipSvrPort) = static_cast<uint16_t>(nPort);
    }
    stServer.SipRegExpires = CellInt32(cell(8));
    stServer.RegInterval = CellInt32(cell(9));
    stServer.KeepAliveCircle = CellInt32(cell(10));
    stServer.MaxTimeoutTimes = CellInt32(cell(11));
    CopyText(cell(12), stServer.CivilCode, sizeof(stServer.CivilCode));
    CopyText(cell(13), stServer.IntervideoID, sizeof(stServer.IntervideoID));
    CopyText(cell(14), stServer.ChannelId, sizeof(stServer.ChannelId));
    // Of the two AlarmLevel columns, the first goes to ChannelAlarmLevel and the second to
    // AlarmLevel.
    stServer.ChannelAlarmLevel = CellInt32(cell(15));
    CopyText(cell(16), stServer.AlarmChannelId, sizeof(stServer.AlarmChannelId));
    stServer.AlarmLevel = CellInt32(cell(17));
    CopyText(cell(18), stServer.AudioOutPutChnId, sizeof(stServer.AudioOutPutChnId));
    return true;
}

} // namespace

QString GB28181TemplatePassword()
{
    // Read on each call; a missing key gives an empty string.
    QSettings settings(GetAppDir() + VdConst::INSTALL_SETTINGS_FILE, QSettings::IniFormat);
    return settings.value("GB28181/TemplatePassword").toString();
}

bool ReadGB28181Workbook(const QString& strPath, std::map<std::string, GB28181_DEVICE_CONFIG>& mapOut,
                         QString& strError)
{
    if (strPath.isEmpty()) {
        strError = Tr("Path is null.");
        return false;
    }
    QXlsx::Document book(strPath);
    const QXlsx::CellRange range = book.dimension();
    // An invalid range, as for an empty sheet, counts as 0 columns and 0 rows and is rejected
    // below.
    const int nColumns = range.isValid() ? range.lastColumn() - range.firstColumn() + 1 : 0;
    const int nRows = range.isValid() ? range.lastRow() - range.firstRow() + 1 : 0;
    if (nColumns < 4 || nRows < 2) {
        qInfo("GB28181 workbook: %d columns, %d rows; not a template", nColumns, nRows);
        strError = Tr("Failed to import the configuration files. Might be the template error.");
        return false;
    }
    mapOut.clear();
    // Only for the replacement log: remembers the row that supplied each address.
    std::map<std::string, int> mapRowOfKey;
    // Every row of the used range: a sheet whose range starts below row 1 keeps its last rows.
    for (int nRow = 2; nRow <= range.lastRow(); ++nRow) {
        GB28181_DEVICE_CONFIG stRecord;
        // Zeroed so fields the sheet does not fill, and the NUL ends of the char fields, start at
        // 0.
        std::memset(&stRecord, 0, sizeof(stRecord));
        const QByteArray baKey = book.read(nRow, 1).toString().toUtf8();
        // IsBatchFlagSet decides how the AllEnable cell is read; the record keeps 1 or 0.
        stRecord.AllEnable = IsBatchFlagSet(book.read(nRow, 2)) ? 1 : 0;
        QString strReason;
        // The second server is read only when the first passed, so strReason holds the first
        // failure.
        bool bKeep = ReadServer(book, nRow, 3, stRecord.Server[0], strReason) &&
                     ReadServer(book, nRow, 3 + SERVER2_SHIFT, stRecord.Server[1], strReason);
        // Since the record was zeroed, a first byte of 0 means the cell was empty.
        if (bKeep && (!stRecord.Server[0].SipSvrId[0] || !stRecord.Server[0].DeviceId[0] ||
                      !stRecord.Server[1].SipSvrId[0] || !stRecord.Server[1].DeviceId[0])) {
            strReason = "a server's SipSvrId or DeviceId is empty";
            bKeep = false;
        }
        // A longer address is no device's, and cut short it could name another one.
        if (bKeep && baKey.size() > KEY_MAX_BYTES) {
            strReason = QString("address of %1 bytes is longer than %2").arg(baKey.size()).arg(KEY_MAX_BYTES);
            bKeep = false;
        }
        if (!bKeep) {
            qInfo("GB28181 workbook: row %d skipped: %s", nRow, qUtf8Printable(strReason));
            continue;
        }
        const std::string strKey(baKey.constData(), static_cast<size_t>(baKey.size()));
        const auto itEarlier = mapRowOfKey.find(strKey);
        if (itEarlier != mapRowOfKey.end())
            qInfo("GB28181 workbook: row %d replaces row %d of the same address", nRow, itEarlier->second);
        mapRowOfKey[strKey] = nRow;
        // Assignment rather than insert, so the last row of an address wins.
        mapOut[strKey] = stRecord;
    }
    if (mapOut.empty()) {
        strError = Tr("Failed to read file data.");
        return false;
    }
    qInfo("GB28181 workbook: %d addresses read", static_cast<int>(mapOut.size()));
    return true;
}

bool WriteGB28181Template(const QString& strPath)
{
    // An existing file is removed first, so the document opened on the path starts empty instead
    // of loading the old sheet.
    if (QFile::exists(strPath) && !QFile::remove(strPath)) {
        qInfo("GB28181 template: the existing file could not be removed");
        return false;
    }
    QXlsx::Document book(strPath);
    QXlsx::Format fmtHint;
    fmtHint.setFontItalic(true);
    fmtHint.setFontColor(QColor(56, 102, 152));
    const QString strPassword = GB28181TemplatePassword();
    // bOk chains every write, so the loops stop at the first failed cell and nothing is saved.
    bool bOk = book.write(1, 1, Tr("IP")) && book.write(1, 2, Tr("AllEnable")) &&
               book.write(2, 1, QStringLiteral("192.168.1.108")) && book.write(2, 2, QStringLiteral("TRUE"));
    for (int nServer = 0; nServer < 2 && bOk; ++nServer) {
        const QString strPrefix = nServer == 0 ? QStringLiteral("Server1-") : QStringLiteral("Server2-");
        for (int nIndex = 0; nIndex < SERVER2_SHIFT && bOk; ++nIndex) {
            const int nColumn = 3 + nServer * SERVER2_SHIFT + nIndex;
            // The prefixed Latin-1 header is the translation source text, so headers follow the
            // page's translations.
            const QByteArray baHeader = (strPrefix + SERVER_FIELDS[nIndex]).toLatin1();
            const QString strExample =
                nIndex == PASSWORD_INDEX ? strPassword : QString::fromUtf8(SERVER_EXAMPLE[nIndex]);
            // Only the Enable example uses the italic hint format.
            bOk = book.write(1, nColumn, Tr(baHeader.constData())) &&
                  book.write(2, nColumn, strExample, nIndex == 0 ? fmtHint : QXlsx::Format());
        }
    }
    if (!bOk || !book.saveAs(strPath)) {
        qInfo("GB28181 template: writing failed: %s", qUtf8Printable(book.errorString()));
        return false;
    }
    return true;
}
