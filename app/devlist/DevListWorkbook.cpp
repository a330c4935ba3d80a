/*
 * Maps devices to rows of an xlsx device list and back. Export opens or creates the workbook at
 * the path, writes bold headers to row 1 and one row per non-null device from
 * DEVLIST_FIRST_DATA_ROW, and blanks rows left over from a longer earlier list before saving. Any
 * failed write or save returns false with the document's error text. Import reads one row at a
 * time into a DEVLIST_IMPORT_ROW, and a narrower older layout has no PID and takes its serial
 * number from another column. Column constants are 1-based, which is why row values are indexed
 * with column - 1.
 */
#include "DevListWorkbook.h"

#include "CDevManagerUI.h"

#include "device/DeviceRecords.h"
#include "device/IDevice.h"
#include "foundation/ProtocolTexts.h"

#include "xlsx/Document.h"
#include "xlsx/Format.h"

#include <QCoreApplication>

#include <cstring>

namespace {

const char TR_CONTEXT[] = "DevListWorkbook";

// Widths of the exported columns, in characters.
const double COLUMN_WIDTHS[DEVLIST_COLUMN_COUNT] = {16, 16, 10, 22, 18, 8, 12, 20, 14, 22, 26, 16, 16, 14, 30};

QString Tr(const char* szText)
{
    return QCoreApplication::translate(TR_CONTEXT, szText);
}

// A zero-terminated character field of a device record; the device may fill it to the last byte.
template <size_t N>
QString FieldText(const char (&szField)[N])
{
    // strnlen stops at N, so a field with no terminator yields at most N bytes instead of reading
    // past the array.
    return QString::fromUtf8(szField, static_cast<int>(strnlen(szField, N)));
}

QString CellText(const QXlsx::Document& doc, int nRow, int nColumn)
{
    // A missing cell reads as an invalid QVariant and gives an empty string.
    return doc.read(nRow, nColumn).toString().trimmed();
}

QVector<QVariant> RowValues(const IDevice* pDevice)
{
    const DEVICE_SEARCH_RECORD& stInfo = pDevice->m_stSearchInfo;
    const bool bP2P = pDevice->m_bP2P.load();
    QVector<QVariant> vecValues(DEVLIST_COLUMN_COUNT);
    vecValues[DEVLIST_COL_USER - 1] = FieldText(stInfo.szSearchUser);
    vecValues[DEVLIST_COL_TYPE - 1] = FieldText(stInfo.szDevType);
    // Only the text before the first carriage return is kept, e.g. "ABC\rrev2" exports as "ABC".
    vecValues[DEVLIST_COL_MODEL - 1] = FieldText(stInfo.szDetailType).section(QLatin1Char('\r'), 0, 0);
    // A P2P device exports an empty IP, which WriteOrClear turns into a cleared cell.
    vecValues[DEVLIST_COL_IP - 1] = bP2P ? QString() : FieldText(stInfo.szIP);
    vecValues[DEVLIST_COL_PORT - 1] = GetDevicePort(stInfo);
    vecValues[DEVLIST_COL_LOGIN_METHOD - 1] = GetLoginMethodText(bP2P, stInfo.byLoginMethod);
    vecValues[DEVLIST_COL_MAC - 1] = FieldText(stInfo.szMac);
    vecValues[DEVLIST_COL_PID - 1] = QString::fromStdString(pDevice->m_strPID);
    vecValues[DEVLIST_COL_SERIAL_NO - 1] = FieldText(stInfo.szSerialNo);
    vecValues[DEVLIST_COL_VERSION - 1] = CDevManagerUI::GetVersionText(pDevice);
    vecValues[DEVLIST_COL_MASK - 1] = FieldText(stInfo.szMask);
    vecValues[DEVLIST_COL_GATEWAY - 1] = FieldText(stInfo.szGateway);
    vecValues[DEVLIST_COL_INIT_STATE - 1] =
        (stInfo.byInitState & 0x03) == 1 ? Tr("Not initialized") : Tr("Initalized");
    // Password and result stay empty: the list never carries a password out, and the result is the import's.
    return vecValues;
}

// Writes a value, or clears the cell when there is none, so that no old content survives in the list's columns.
bool WriteOrClear(QXlsx::Document& doc, int nRow, int nColumn, const QVariant& value, const QXlsx::Format& format)
{
    // An invalid variant and an empty string both count as no value.
    const bool bEmpty = !value.isValid() || (value.type() == QVariant::String && value.toString().isEmpty());
    if (bEmpty)
        return !doc.read(nRow, nColumn).isValid() || doc.write(nRow, nColumn, QVariant());
    return doc.write(nRow, nColumn, value, format);
}

} // namespace

QStringList DevListHeaderTexts()
{
    return {Tr("Default Username"),
            Tr("Default Password"),
            Tr("Type"),
            Tr("Model"),
            QStringLiteral("*") + Tr("IP"),
            QStringLiteral("*") + Tr("Port"),
            Tr("Login Method"),
            Tr("MAC"),
            Tr("PID"),
            Tr("Serial No."),
            Tr("Version"),
            Tr("Subnet Mask"),
            Tr("Gateway"),
            Tr("Initial Status"),
            Tr("Result")};
}

DEVLIST_IMPORT_ROW ReadDevListRow(const QXlsx::Document& doc, int nRow, int nColumns)
{
    DEVLIST_IMPORT_ROW stRow;
    stRow.strUser = CellText(doc, nRow, DEVLIST_COL_USER);
    stRow.strPassword = CellText(doc, nRow, DEVLIST_COL_PASSWORD);
    stRow.strIP = CellText(doc, nRow, DEVLIST_COL_IP);
    stRow.strLoginMethod = CellText(doc, nRow, DEVLIST_COL_LOGIN_METHOD);
    // A port typed as text counts as long as it is a whole number; anything else is 0.
    bool bOk = false;
    const QVariant vPort = doc.read(nRow, DEVLIST_COL_PORT);
    // The port is parsed as a double from its text, so "8000" and "8000.0" both give 8000 and 80.7
    // is truncated to 80; the ±1e9 bounds keep the cast within int range.
    const double dPort = vPort.toString().trimmed().toDouble(&bOk);
    stRow.nPort = bOk && dPort >= -1e9 && dPort <= 1e9 ? static_cast<int>(dPort) : 0;
    // A sheet narrower than the current layout is read as the older one: it has no PID, and the
    // serial number comes from DEVLIST_OLD_SERIAL_COLUMN.
    if (nColumns >= DEVLIST_COLUMN_COUNT) {
        stRow.strPID = CellText(doc, nRow, DEVLIST_COL_PID);
        stRow.strSerialNo = CellText(doc, nRow, DEVLIST_COL_SERIAL_NO);
    } else {
        stRow.strSerialNo = CellText(doc, nRow, DEVLIST_OLD_SERIAL_COLUMN);
    }
    return stRow;
}

bool IsDevListRowEmpty(const QXlsx::Document& doc, int nRow, int nFirstColumn, int nLastColumn)
{
    // The range is inclusive, and a cell holding only whitespace counts as empty because CellText
    // trims.
    for (int nColumn = nFirstColumn; nColumn <= nLastColumn; ++nColumn) {
        if (!CellText(doc, nRow, nColumn).isEmpty())
            return false;
    }
    return true;
}

int DevListResultColumn(int nColumns, int nLastColumn)
{
    // The current layout has its own result column, while an older, narrower sheet gets the result
    // in its last column.
    return nColumns >= DEVLIST_COLUMN_COUNT ? static_cast<int>(DEVLIST_COL_RESULT) : nLastColumn;
}

bool ExportDevListWorkbook(const QString& strPath, const QVector<IDevice*>& vecDevices, QString& strError)
{
    QXlsx::Document doc(strPath);
    if (!doc.errorString().isEmpty()) {
        strError = doc.errorString();
        return false;
    }
    // When no existing package was loaded, the book is new and receives the default column widths.
    const bool bNewBook = !doc.isLoadPackage();
    const QXlsx::CellRange rangeOld = doc.dimension();
    // An empty sheet has an invalid dimension, so no old rows are cleared below the new list.
    const int nOldLastRow = rangeOld.isValid() ? rangeOld.lastRow() : 0;

    const QXlsx::Format format;
    QXlsx::Format formatHeader;
    formatHeader.setFontBold(true);
    bool bOk = true;
    const QStringList lstHeaders = DevListHeaderTexts();
    for (int nColumn = 1; nColumn <= DEVLIST_COLUMN_COUNT; ++nColumn) {
        // The write comes before "&& bOk", so every cell is still attempted after a failure.
        bOk = doc.write(1, nColumn, lstHeaders.at(nColumn - 1), formatHeader) && bOk;
        // An existing list keeps the widths its user chose.
        if (bNewBook)
            doc.setColumnWidth(nColumn, COLUMN_WIDTHS[nColumn - 1]);
    }

    int nRow = DEVLIST_FIRST_DATA_ROW;
    for (IDevice* pDevice : vecDevices) {
        if (!pDevice)
            continue;
        const QVector<QVariant> vecValues = RowValues(pDevice);
        for (int nColumn = 1; nColumn <= DEVLIST_COLUMN_COUNT; ++nColumn)
            bOk = WriteOrClear(doc, nRow, nColumn, vecValues.at(nColumn - 1), format) && bOk;
        ++nRow;
    }
    // Rows of an earlier list below the new one would be imported again as devices.
    for (; nRow <= nOldLastRow; ++nRow) {
        // E.g. an earlier list ending at row 20 and a new one ending at row 12 leave rows 13 to 20
        // blanked in every column.
        for (int nColumn = 1; nColumn <= DEVLIST_COLUMN_COUNT; ++nColumn)
            bOk = WriteOrClear(doc, nRow, nColumn, QVariant(), format) && bOk;
    }

    // saveAs is skipped once any write has failed, so the file on disk keeps its previous content.
    if (!bOk || !doc.saveAs(strPath)) {
        strError = doc.errorString();
        return false;
    }
    return true;
}
