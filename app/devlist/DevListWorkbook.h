#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class IDevice;

namespace QXlsx {
class Document;
}

// Columns of the device-list workbook: row 1 holds the headers, data rows start at row 2.
enum DEVLIST_COLUMN
{
    DEVLIST_COL_USER = 1,
    DEVLIST_COL_PASSWORD = 2,
    DEVLIST_COL_TYPE = 3,
    DEVLIST_COL_MODEL = 4,
    DEVLIST_COL_IP = 5,
    DEVLIST_COL_PORT = 6,
    DEVLIST_COL_LOGIN_METHOD = 7,
    DEVLIST_COL_MAC = 8,
    DEVLIST_COL_PID = 9,
    DEVLIST_COL_SERIAL_NO = 10,
    DEVLIST_COL_VERSION = 11,
    DEVLIST_COL_MASK = 12,
    DEVLIST_COL_GATEWAY = 13,
    DEVLIST_COL_INIT_STATE = 14,
    DEVLIST_COL_RESULT = 15,
};

constexpr int DEVLIST_COLUMN_COUNT = 15;
constexpr int DEVLIST_FIRST_DATA_ROW = 2;
// Older lists have 13 or 14 columns: no product identifier, the serial number in column 9.
constexpr int DEVLIST_MIN_COLUMNS = 13;
constexpr int DEVLIST_OLD_SERIAL_COLUMN = 9;
// Login port used for a serial-number row whose port cell is empty or 0.
constexpr int DEVLIST_DEFAULT_P2P_PORT = 37777;

// One data row as the import reads it; texts trimmed.
struct DEVLIST_IMPORT_ROW
{
    QString strUser;
    QString strPassword;
    QString strIP;
    QString strLoginMethod;
    QString strPID;
    QString strSerialNo;
    int nPort = 0;
};

// Header texts of row 1, translated; the address and port headers carry a leading "*".
QStringList DevListHeaderTexts();

// Reads data row nRow of a list whose used range is nColumns wide.
DEVLIST_IMPORT_ROW ReadDevListRow(const QXlsx::Document& doc, int nRow, int nColumns);

// True when every cell of data row nRow from nFirstColumn to nLastColumn is empty or blank text.
bool IsDevListRowEmpty(const QXlsx::Document& doc, int nRow, int nFirstColumn, int nLastColumn);

// Column that takes the import's result: "Result" (15) in a list of 15 or more columns, so that a user's own
// columns after it stay; the last used column in the older 13- and 14-column lists.
int DevListResultColumn(int nColumns, int nLastColumn);

// Writes the header row and one row per device (in the given order) into the workbook at strPath and saves it.
// An existing workbook is updated in place: data rows it held beyond the written ones are cleared in the list's
// columns, every other cell and sheet is kept. False with strError when the file cannot be read or saved.
bool ExportDevListWorkbook(const QString& strPath, const QVector<IDevice*>& vecDevices, QString& strError);
