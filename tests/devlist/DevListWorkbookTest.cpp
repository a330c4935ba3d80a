/*
 * Tests ExportDevListWorkbook, which writes devices into an .xlsx list: a bold header of fifteen
 * columns and one row per device. Devices come from a broadcast search of the test farm. The
 * written book is read back as JSON through the base class, where Cell takes a one-based row and
 * column. The tests cover the cell values and their types, and export into an existing book, which
 * must clear the old list rows but keep other cells and sheets. They also cover a file that is not
 * a workbook, where the export must fail and leave the file unchanged.
 */
#include "CDevListBookTestBase.h"

#include "devlist/DevListWorkbook.h"
#include "device/CDevice.h"
#include "device/CDeviceManager.h"

#include <QFile>
#include <QJsonArray>

#include <cstring>
#include <memory>

namespace {

// One expected data row: the search fields of a farm device and the text the export writes for
// them.
struct EXPORT_ROW_CASE
{
    const char* szSerial;
    const char* szIP;
    int nPort;
    const char* szMethod;
    const char* szMac;
    const char* szType;
    const char* szModel;
    const char* szInitState;
};

// The farm's devices as a search lists them.
const EXPORT_ROW_CASE EXPORT_ROWS[] = {
    {"SIMB0001", "192.168.7.21", 37777, "TCP", "02:50:00:00:00:01", "VX-IPC-B2431", "IPC", "Initalized"},
    {"SIMB0003", "192.168.7.23", 8443, "TLS", "02:50:00:00:00:03", "VX-IPC-B2431", "IPC", "Initalized"},
    {"SIMB0004", "192.168.7.30", 37777, "TCP", "02:50:00:00:00:04", "VX-NVR-4108", "NVR", "Initalized"},
    {"SIMB0005", "192.168.7.40", 37777, "TCP", "02:50:00:00:00:05", "VX-IPC-B2431", "IPC", "Not initialized"},
};

// Header texts in column order, so index nColumn - 1 holds column nColumn.
const char* const HEADERS[] = {"Default Username", "Default Password", "Type", "Model", "*IP", "*Port",
                               "Login Method", "MAC", "PID", "Serial No.", "Version", "Subnet Mask",
                               "Gateway", "Initial Status", "Result"};

} // namespace

class DevListWorkbookTest : public CDevListBookTestBase
{
protected:
    // The listed device of a serial number, after a broadcast search.
    IDevice* Searched(const char* szSerial)
    {
        // The search runs only on the first call; later calls reuse the list, so all lookups in a
        // test share one search.
        if (Manager()->GetDeviceList().empty()) {
            EXPECT_TRUE(Manager()->SearchDevice(SF_SEARCH_BROADCAST, 0, "", false));
        }
        for (IDevice* pDevice : Manager()->GetDeviceList()) {
            if (std::strcmp(pDevice->m_stSearchInfo.szSerialNo, szSerial) == 0)
                return pDevice;
        }
        // ADD_FAILURE does not stop the test, so the caller gets nullptr and carries on.
        ADD_FAILURE() << "not listed: " << szSerial;
        return nullptr;
    }
};

TEST_F(DevListWorkbookTest, ExportWritesTheHeaderAndOneRowPerDevice)
{
    QVector<IDevice*> vecDevices;
    for (const EXPORT_ROW_CASE& c : EXPORT_ROWS)
        vecDevices << Searched(c.szSerial);
    // A device added by serial number has no address and no login method.
    CDevice deviceP2P;
    // The P2P device is built locally rather than searched: its search info has an IP and a port,
    // yet with m_bP2P set the export must leave the address and login method empty.
    deviceP2P.m_bP2P = true;
    deviceP2P.m_strPID = "PID-0042";
    std::strcpy(deviceP2P.m_stSearchInfo.szSerialNo, "SIMP2P0001");
    std::strcpy(deviceP2P.m_stSearchInfo.szIP, "127.0.0.1");
    // The carriage return checks that the model column keeps only the text before it, "IPC".
    std::strcpy(deviceP2P.m_stSearchInfo.szDetailType, "IPC\rsecond line");
    deviceP2P.m_stSearchInfo.nPort = 37777;
    vecDevices << &deviceP2P;

    const QString strPath = BookPath("Device Info.xlsx");
    QString strError;
    ASSERT_TRUE(ExportDevListWorkbook(strPath, vecDevices, strError)) << strError.toStdString();
    const QJsonObject jsBook = ReadBook(strPath, strError);
    ASSERT_FALSE(jsBook.isEmpty()) << strError.toStdString();

    const QJsonArray jsRows = jsBook.value("rows").toArray();
    // The header row, four searched devices and the P2P device make 1 + 4 + 1 = 6 rows.
    ASSERT_EQ(jsRows.size(), 1 + static_cast<int>(std::size(EXPORT_ROWS)) + 1);
    for (int nColumn = 1; nColumn <= 15; ++nColumn)
        EXPECT_EQ(Cell(jsBook, 1, nColumn).toString(), HEADERS[nColumn - 1]);
    EXPECT_EQ(jsRows.at(0).toArray().size(), 15);
    // The first entry of bold belongs to the header row.
    EXPECT_TRUE(jsBook.value("bold").toArray().at(0).toBool());

    // Data starts on row 2, in the order the devices were passed.
    int nRow = 2;
    for (const EXPORT_ROW_CASE& c : EXPORT_ROWS) {
        SCOPED_TRACE(c.szSerial);
        EXPECT_EQ(Cell(jsBook, nRow, 1).toString(), "admin");
        EXPECT_TRUE(Cell(jsBook, nRow, 2).isNull()) << "the list never carries a password";
        EXPECT_EQ(Cell(jsBook, nRow, 3).toString().toStdString(), c.szType);
        EXPECT_EQ(Cell(jsBook, nRow, 4).toString().toStdString(), c.szModel);
        EXPECT_EQ(Cell(jsBook, nRow, 5).toString().toStdString(), c.szIP);
        EXPECT_TRUE(Cell(jsBook, nRow, 6).isDouble()) << "the port is a number";
        EXPECT_EQ(Cell(jsBook, nRow, 6).toInt(), c.nPort);
        EXPECT_EQ(Cell(jsBook, nRow, 7).toString().toStdString(), c.szMethod);
        EXPECT_EQ(Cell(jsBook, nRow, 8).toString().toStdString(), c.szMac);
        EXPECT_TRUE(Cell(jsBook, nRow, 9).isNull());
        EXPECT_EQ(Cell(jsBook, nRow, 10).toString().toStdString(), c.szSerial);
        EXPECT_EQ(Cell(jsBook, nRow, 11).toString(), "-") << "not logged in: no version yet";
        EXPECT_EQ(Cell(jsBook, nRow, 12).toString(), "255.255.255.0");
        EXPECT_EQ(Cell(jsBook, nRow, 13).toString(), "192.168.7.1");
        EXPECT_EQ(Cell(jsBook, nRow, 14).toString().toStdString(), c.szInitState);
        EXPECT_TRUE(Cell(jsBook, nRow, 15).isNull());
        ++nRow;
    }
    // nRow is now 6, the P2P device's row after the four searched ones.
    EXPECT_TRUE(Cell(jsBook, nRow, 5).isNull()) << "a P2P device has no address in the list";
    EXPECT_TRUE(Cell(jsBook, nRow, 7).isNull());
    EXPECT_EQ(Cell(jsBook, nRow, 4).toString(), "IPC") << "the model is cut at its first carriage return";
    EXPECT_EQ(Cell(jsBook, nRow, 9).toString(), "PID-0042");
    EXPECT_EQ(Cell(jsBook, nRow, 10).toString(), "SIMP2P0001");
}

TEST_F(DevListWorkbookTest, ExportIntoAnExistingListClearsItsOldRowsAndKeepsOtherCells)
{
    const QString strPath = BookPath("old-list.xlsx");
    QJsonArray jsRows;
    jsRows.append(QJsonArray{"Default Username", "Default Password"});
    for (int i = 0; i < 4; ++i) {
        // Each old row fills all fifteen columns, so any cell the export left behind would show.
        jsRows.append(QJsonArray{"olduser", "old-secret", "IPC", "IPC", "10.1.1." + QString::number(i + 1), 37777,
                                 "TCP", "", "", "OLD" + QString::number(i), "", "", "", "", "Succeed."});
    }
    // Cells P and Q are columns 16 and 17, just outside the list, and P5 also sits on a row the
    // old list used but the new one does not.
    QJsonObject jsSpec{{"rows", jsRows},
                       {"cells", QJsonObject{{"P1", "Site"}, {"P2", "roof"}, {"P5", "gate"}, {"Q9", "total"}}},
                       {"sheets", QJsonObject{{"Notes", QJsonObject{{"A1", "kept note"}}}}}};
    QString strError;
    ASSERT_TRUE(WriteBook(strPath, jsSpec, strError)) << strError.toStdString();

    // Two devices go into a book that held four, so rows 4 and 5 must be emptied rather than kept
    // from the old list.
    ASSERT_TRUE(ExportDevListWorkbook(strPath, {Searched("SIMB0001"), Searched("SIMB0004")}, strError))
        << strError.toStdString();
    const QJsonObject jsBook = ReadBook(strPath, strError);
    ASSERT_FALSE(jsBook.isEmpty()) << strError.toStdString();

    EXPECT_EQ(Cell(jsBook, 2, 10).toString(), "SIMB0001");
    EXPECT_EQ(Cell(jsBook, 3, 10).toString(), "SIMB0004");
    for (int nRow = 2; nRow <= 3; ++nRow) {
        // Password and result were set in the old rows but the export writes neither, so both must
        // be cleared.
        EXPECT_TRUE(Cell(jsBook, nRow, 2).isNull()) << "old password of row " << nRow;
        EXPECT_TRUE(Cell(jsBook, nRow, 15).isNull()) << "old result of row " << nRow;
    }
    for (int nRow = 4; nRow <= 5; ++nRow) {
        for (int nColumn = 1; nColumn <= 15; ++nColumn)
            EXPECT_TRUE(Cell(jsBook, nRow, nColumn).isNull()) << "stale cell " << nRow << "," << nColumn;
    }
    // Cells outside the list's rows and columns stay, and so does the other sheet.
    EXPECT_EQ(Cell(jsBook, 1, 16).toString(), "Site");
    EXPECT_EQ(Cell(jsBook, 2, 16).toString(), "roof");
    EXPECT_EQ(Cell(jsBook, 5, 16).toString(), "gate");
    EXPECT_EQ(Cell(jsBook, 9, 17).toString(), "total");
    EXPECT_EQ(jsBook.value("other").toObject().value("Notes").toObject().value("A1").toString(), "kept note");
}

TEST_F(DevListWorkbookTest, ExportIntoAFileThatIsNoWorkbookFailsAndLeavesIt)
{
    const QString strPath = BookPath("notes.xlsx");
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a workbook");
    file.close();
    QString strError;
    // The export must fail with a message rather than overwrite the file.
    EXPECT_FALSE(ExportDevListWorkbook(strPath, {Searched("SIMB0001")}, strError));
    EXPECT_FALSE(strError.isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file still holds its original bytes.
    EXPECT_EQ(file.readAll(), QByteArray("not a workbook"));
}
