/*
 * Runs CDevListImportThread over device-list workbooks written by the test, either on the calling
 * thread through ImportThread or on its worker through Start. Each run is then checked three ways:
 * the one DEVLIST_IMPORT_RESULT that SigImportFinished reports, the Result cell written back into
 * each row, and which devices the manager lists afterwards. One table of row cases is laid out in
 * each known column layout, so every layout must put each row's result in its own Result column.
 * Further tests cover lists that are not read, a stop after the first row, and a list that cannot
 * be saved in place and hands back its results as a workbook. They also cover an exported list
 * imported again, blank rows with a stray cell at the sheet's last row, and login by serial
 * through P2P.
 */
#include "CDevListBookTestBase.h"

#include "WaitUntil.h"

#include "devlist/CDevListImportThread.h"
#include "devlist/DevListWorkbook.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/ResultTexts.h"
#include "device/CDeviceManager.h"

#include "xlsx/Document.h"

#include "bksim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// One data row in the list's terms; the layouts place the fields in their own columns.
struct IMPORT_ROW_CASE
{
    const char* szName;
    const char* szUser;
    const char* szPassword;
    const char* szIP;
    int nPort;
    const char* szMethod;
    const char* szSerial;
    const char* szResult;
    bool bListed; // the device is listed afterwards
};

// Rows are imported top to bottom, so the duplicate row (fourth) collides with the first row's IP
// and serial and fails, while bListed stays true because the first row's device is still listed at
// that IP. The TLS row pads its IP and method with spaces, and the port case uses 37777 + 65536 =
// 103313, which is past 65535.
const IMPORT_ROW_CASE IMPORT_ROWS[] = {
    {"logs in", "admin", "Book-pass-1", "192.168.7.21", 37777, "TCP", "SIMB0001", "Succeed.", true},
    {"wrong password", "admin", "wrong", "192.168.7.22", 37777, "TCP", "SIMB0002",
     "Incorrect username or password.", false},
    {"unreachable", "admin", "Book-pass-1", "192.168.7.99", 37777, "TCP", "", "Login timed out.", false},
    {"duplicate of the first row", "admin", "Book-pass-1", "192.168.7.21", 37777, "TCP", "SIMB0001",
     "Duplicate IP, MAC or serial number.", true},
    {"invalid login method", "admin", "Book-pass-1", "192.168.7.22", 37777, "SSL", "SIMB0002",
     "Invalid login method.", false},
    {"empty IP and serial", "admin", "Book-pass-1", "", 37777, "TCP", "", "IP and SN is null", false},
    {"serial only while P2P is off", "admin", "Book-pass-1", "", 0, "", "SIMB0002", "Not Support Yet.", false},
    {"malformed IP", "admin", "Book-pass-1", "192.168.7.300", 37777, "TCP", "", "Invaliad IP or port.", false},
    {"port beyond 65535", "admin", "Book-pass-1", "192.168.7.22", 37777 + 65536, "TCP", "", "Invaliad IP or port.",
     false},
    {"TLS in lower case with spaces", "admin", "Book-pass-1", " 192.168.7.23 ", 8443, " tls ", "SIMB0003",
     "Succeed.", true},
    {"recorder", "admin", "Book-pass-1", "192.168.7.30", 0, "tcp", "SIMB0004", "Succeed.", true},
};

// Only the "logs in", TLS and recorder rows end in "Succeed."; the duplicate row is listed through
// the first row's device but does not count.
const int SUCCEEDED_ROWS = 3;

// Column layouts of the lists the import reads: the newest with PID, the older ones without.
struct LAYOUT_CASE
{
    const char* szName;
    int nColumns;
    int nResultColumn;
    bool bUserColumnAfterResult;
};

// nResultColumn is the 1-based column that must receive each row's result; it equals nColumns
// except in the 16-column layout, where the user's own column 16 must stay untouched.
const LAYOUT_CASE LAYOUTS[] = {
    {"15 columns", 15, 15, false},
    {"15 columns and a column of the user's after Result", 16, 15, true},
    {"14 columns", 14, 14, false},
    {"13 columns", 13, 13, false},
};

// Builds eight fixed cells, then a layout tail: 15 or more columns add an empty PID cell before
// the serial (15 cells in all), 14 columns drop PID (14 cells), and the 13-column rows stop after
// the subnet mask (12 cells). The last cell added in each case is empty, and the 16-column layout
// appends "my note" after it.
QJsonArray LayoutRow(const LAYOUT_CASE& layout, const IMPORT_ROW_CASE& c)
{
    QJsonArray jsRow{c.szUser, c.szPassword, "IPC", "IPC", c.szIP, c.nPort, c.szMethod, "02:50:00:00:00:99"};
    if (layout.nColumns >= 15)
        jsRow << "" << c.szSerial << "V1" << "255.255.255.0" << "192.168.7.1" << "Initalized" << "";
    else if (layout.nColumns == 14)
        jsRow << c.szSerial << "V1" << "255.255.255.0" << "192.168.7.1" << "Initalized" << "";
    else
        jsRow << c.szSerial << "V1" << "255.255.255.0" << "";
    if (layout.bUserColumnAfterResult)
        jsRow << "my note";
    return jsRow;
}

// Header cells H1..Hn, for example H1..H15 for the first layout; only the header's width differs
// between layouts.
QJsonArray LayoutHeader(const LAYOUT_CASE& layout)
{
    QJsonArray jsRow;
    for (int i = 1; i <= layout.nColumns; ++i)
        jsRow << "H" + QString::number(i);
    return jsRow;
}

} // namespace

class CDevListImportThreadTest : public CDevListBookTestBase
{
protected:
    void SetUp() override
    {
        CDevListBookTestBase::SetUp();
        // The import gets the fixture's flag by address and sets and clears it itself; the tests
        // expect it false once an import has ended.
        m_pImport = std::make_unique<CDevListImportThread>(&m_bManualAdding);
        // The import object is the connection's context, so the connection ends when TearDown
        // destroys the import.
        QObject::connect(m_pImport.get(), &CDevListImportThread::SigImportFinished, m_pImport.get(),
                         [this](DEVLIST_IMPORT_RESULT stResult) { m_vecResults.push_back(stResult); });
    }

    void TearDown() override
    {
        // The import is destroyed before the base teardown runs, so neither it nor its result
        // connection outlives what the base fixture releases.
        m_pImport.reset();
        CDevListBookTestBase::TearDown();
    }

    // Row 1 is the header and IMPORT_ROWS[i] lands on row i + 2. A failed write is reported
    // through EXPECT, and the path is still returned.
    QString WriteList(const LAYOUT_CASE& layout, const QString& strName)
    {
        QJsonArray jsRows{LayoutHeader(layout)};
        for (const IMPORT_ROW_CASE& c : IMPORT_ROWS)
            jsRows << LayoutRow(layout, c);
        const QString strPath = BookPath(strName);
        QString strError;
        EXPECT_TRUE(WriteBook(strPath, QJsonObject{{"rows", jsRows}}, strError)) << strError.toStdString();
        return strPath;
    }

    // Compares against the listed devices' search IP exactly, so callers must pass the trimmed IP.
    bool IsListed(const char* szIP)
    {
        for (IDevice* pDevice : Manager()->GetDeviceList()) {
            if (QString(pDevice->m_stSearchInfo.szIP) == szIP)
                return true;
        }
        return false;
    }

    std::atomic<bool> m_bManualAdding{false};
    std::unique_ptr<CDevListImportThread> m_pImport;
    std::vector<DEVLIST_IMPORT_RESULT> m_vecResults;
};

class CDevListImportLayoutTest : public CDevListImportThreadTest, public ::testing::WithParamInterface<LAYOUT_CASE>
{
};

TEST_P(CDevListImportLayoutTest, EveryRowGetsItsResultInTheResultColumn)
{
    const LAYOUT_CASE& layout = GetParam();
    const QString strPath = WriteList(layout, "list.xlsx");
    QString strError;
    // ImportThread runs the whole import on this thread, so the single report is already collected
    // when it returns.
    EXPECT_TRUE(m_pImport->ImportThread(strPath, strError)) << strError.toStdString();

    ASSERT_EQ(m_vecResults.size(), 1u) << "one report per import";
    const DEVLIST_IMPORT_RESULT& stResult = m_vecResults.front();
    EXPECT_TRUE(stResult.bRead);
    EXPECT_TRUE(stResult.bSaved);
    EXPECT_FALSE(stResult.bStopped);
    EXPECT_EQ(stResult.nRows, static_cast<int>(std::size(IMPORT_ROWS)));
    EXPECT_EQ(stResult.nDone, stResult.nRows);
    EXPECT_EQ(stResult.nSucceeded, SUCCEEDED_ROWS);
    EXPECT_FALSE(m_bManualAdding.load());

    const QJsonObject jsBook = ReadBook(strPath, strError);
    ASSERT_FALSE(jsBook.isEmpty()) << strError.toStdString();
    // Data starts at row 2, after the header row.
    int nRow = 2;
    for (const IMPORT_ROW_CASE& c : IMPORT_ROWS) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(Cell(jsBook, nRow, layout.nResultColumn).toString().toStdString(), c.szResult);
        if (layout.bUserColumnAfterResult) {
            EXPECT_EQ(Cell(jsBook, nRow, 16).toString(), "my note");
        }
        EXPECT_EQ(IsListed(QString(c.szIP).trimmed().toUtf8().constData()), c.bListed);
        ++nRow;
    }
    // Three devices, at .21, .23 and .30; the duplicate row adds none.
    EXPECT_EQ(Manager()->GetDeviceList().size(), static_cast<size_t>(SUCCEEDED_ROWS));
}

// Case names contain spaces, which gtest test names do not allow, so the instances are named
// Layout0..Layout3 by index.
INSTANTIATE_TEST_SUITE_P(Layouts, CDevListImportLayoutTest, ::testing::ValuesIn(LAYOUTS),
                         [](const ::testing::TestParamInfo<LAYOUT_CASE>& info) {
                             return "Layout" + std::to_string(info.index);
                         });

TEST_F(CDevListImportThreadTest, ListsWithoutDataRowsOrWithTooFewColumnsAreNotRead)
{
    struct SMALL_CASE
    {
        const char* szName;
        QJsonArray jsRows;
    };
    // One list has a header and no data rows; the other has a 12-column header with a 7-cell data
    // row.
    const SMALL_CASE cases[] = {
        {"header only", QJsonArray{LayoutHeader(LAYOUTS[0])}},
        {"12 columns", QJsonArray{QJsonArray{"a", "b", "c", "d", "192.168.7.21", 37777, "TCP", "e", "f", "g", "h",
                                             "i"},
                                  QJsonArray{"admin", "Book-pass-1", "IPC", "IPC", "192.168.7.21", 37777, "TCP"}}},
    };
    for (const SMALL_CASE& c : cases) {
        SCOPED_TRACE(c.szName);
        m_vecResults.clear();
        const QString strPath = BookPath(QString(c.szName) + ".xlsx");
        QString strError;
        ASSERT_TRUE(WriteBook(strPath, QJsonObject{{"rows", c.jsRows}}, strError));
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file's bytes are kept so the test can show that a failed read writes nothing back.
        const QByteArray baBefore = file.readAll();
        file.close();

        EXPECT_FALSE(m_pImport->ImportThread(strPath, strError));
        EXPECT_EQ(strError, "Read file data failed.");
        ASSERT_EQ(m_vecResults.size(), 1u);
        EXPECT_FALSE(m_vecResults.front().bRead);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), baBefore) << "the file stays as it was";
    }
    EXPECT_TRUE(Manager()->GetDeviceList().empty());
    EXPECT_EQ(BK_SimGetSessionCount("SIMB0001"), 0);
}

TEST_F(CDevListImportThreadTest, StopAfterTheFirstRowKeepsTheLaterRowsUntouched)
{
    const QString strPath = WriteList(LAYOUTS[0], "stop.xlsx");
    // The first row's login lists its device on the worker; the stop comes right then.
    QObject::connect(Manager(), &CDeviceManager::SigInsertDevice, m_pImport.get(),
                     [this](IDevice*) { m_pImport->RequestStop(); }, Qt::DirectConnection);
    ASSERT_TRUE(m_pImport->Start(strPath));
    // The first Start is still running, so the second is refused.
    EXPECT_FALSE(m_pImport->Start(strPath)) << "one import at a time";
    ASSERT_TRUE(WaitUntil([this]() { return !m_vecResults.empty(); }, 20000));

    const DEVLIST_IMPORT_RESULT& stResult = m_vecResults.front();
    EXPECT_TRUE(stResult.bStopped);
    EXPECT_TRUE(stResult.bSaved);
    EXPECT_EQ(stResult.nDone, 1);
    EXPECT_EQ(stResult.nSucceeded, 1);
    EXPECT_EQ(stResult.nRows, static_cast<int>(std::size(IMPORT_ROWS)));
    EXPECT_FALSE(m_pImport->IsRunning());
    EXPECT_FALSE(m_bManualAdding.load());

    QString strError;
    const QJsonObject jsBook = ReadBook(strPath, strError);
    ASSERT_FALSE(jsBook.isEmpty()) << strError.toStdString();
    EXPECT_EQ(Cell(jsBook, 2, 15).toString(), "Succeed.");
    // Rows 3..12 (1 + 11 data rows) must have no Result cell at all, not just an empty one.
    for (int nRow = 3; nRow <= 1 + static_cast<int>(std::size(IMPORT_ROWS)); ++nRow)
        EXPECT_TRUE(Cell(jsBook, nRow, 15).isNull()) << "row " << nRow;
}

TEST_F(CDevListImportThreadTest, ResultsOfAReadOnlyListAreKeptForAnotherFile)
{
    const QString strPath = WriteList(LAYOUTS[0], "read-only.xlsx");
    // Leaves only read bits, so the import can read the list but should fail to save it.
    ASSERT_TRUE(QFile::setPermissions(strPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // When the file is still writable, replacing it with a directory after the first insert makes
    // the later save fail the same way.
    if (QFileInfo(strPath).isWritable()) {
        // Mode bits do not bind this user (root): the list's name becomes a folder once the import has read it.
        QObject::connect(Manager(), &CDeviceManager::SigInsertDevice, m_pImport.get(),
                         [strPath](IDevice*) {
                             if (QFileInfo(strPath).isFile() && QFile::remove(strPath))
                                 QDir().mkdir(strPath);
                         },
                         Qt::DirectConnection);
    }
    ASSERT_TRUE(m_pImport->Start(strPath));
    ASSERT_TRUE(WaitUntil([this]() { return !m_vecResults.empty(); }, 20000));

    const DEVLIST_IMPORT_RESULT& stResult = m_vecResults.front();
    EXPECT_TRUE(stResult.bRead);
    EXPECT_FALSE(stResult.bSaved);
    EXPECT_FALSE(stResult.strError.isEmpty());
    EXPECT_EQ(stResult.nSucceeded, SUCCEEDED_ROWS);

    // TakeUnsavedWorkbook hands over the unsaved results once; the second call returns nullptr.
    std::unique_ptr<QXlsx::Document> pBook = m_pImport->TakeUnsavedWorkbook();
    ASSERT_NE(pBook, nullptr) << "the results are kept";
    EXPECT_EQ(m_pImport->TakeUnsavedWorkbook(), nullptr);
    const QString strOther = BookPath("saved-elsewhere.xlsx");
    ASSERT_TRUE(pBook->saveAs(strOther));
    QString strError;
    const QJsonObject jsBook = ReadBook(strOther, strError);
    ASSERT_FALSE(jsBook.isEmpty()) << strError.toStdString();
    int nRow = 2;
    for (const IMPORT_ROW_CASE& c : IMPORT_ROWS) {
        SCOPED_TRACE(c.szName);
        // The results saved elsewhere must match every row's expected text, row 2 onward.
        EXPECT_EQ(Cell(jsBook, nRow++, 15).toString().toStdString(), c.szResult);
    }
}

TEST_F(CDevListImportThreadTest, AnExportedListImportedUnchangedTriesEveryLoginWithoutPassword)
{
    // The export is built from the manager's own broadcast-search list, keeping the devices with
    // serials SIMB0001 and SIMB0004.
    ASSERT_TRUE(Manager()->SearchDevice(SF_SEARCH_BROADCAST, 0, "", false));
    QVector<IDevice*> vecExport;
    for (IDevice* pDevice : Manager()->GetDeviceList()) {
        const QString strSerial(pDevice->m_stSearchInfo.szSerialNo);
        if (strSerial == "SIMB0001" || strSerial == "SIMB0004")
            vecExport << pDevice;
    }
    ASSERT_EQ(vecExport.size(), 2);
    const QString strPath = BookPath("exported.xlsx");
    QString strError;
    ASSERT_TRUE(ExportDevListWorkbook(strPath, vecExport, strError)) << strError.toStdString();
    // Emptying the manager means the import must list the devices again rather than hit
    // duplicates.
    ASSERT_TRUE(Manager()->DeleteAll());

    EXPECT_TRUE(m_pImport->ImportThread(strPath, strError)) << strError.toStdString();
    ASSERT_EQ(m_vecResults.size(), 1u);
    EXPECT_EQ(m_vecResults.front().nRows, 2);
    // Neither exported row logs in, and both rows 2 and 3 get the wrong-credential text.
    EXPECT_EQ(m_vecResults.front().nSucceeded, 0);
    const QJsonObject jsBook = ReadBook(strPath, strError);
    for (int nRow = 2; nRow <= 3; ++nRow)
        EXPECT_EQ(Cell(jsBook, nRow, 15).toString().toStdString(), "Incorrect username or password.") << nRow;
}

TEST_F(CDevListImportThreadTest, EmptyRowsGetNoResultEvenUpToAStrayCellAtTheLastRow)
{
    // Three devices, a blank row between two of them, and one stray cell at the sheet's last row.
    QJsonArray jsRows{LayoutHeader(LAYOUTS[0]), LayoutRow(LAYOUTS[0], IMPORT_ROWS[0]), QJsonArray{},
                      LayoutRow(LAYOUTS[0], IMPORT_ROWS[1]), LayoutRow(LAYOUTS[0], IMPORT_ROWS[9])};
    const QString strPath = BookPath("stray.xlsx");
    QString strError;
    ASSERT_TRUE(WriteBook(strPath, QJsonObject{{"rows", jsRows}, {"cells", QJsonObject{{"A1048576", "stray"}}}},
                          strError))
        << strError.toStdString();
    const qint64 nSizeBefore = QFileInfo(strPath).size();

    EXPECT_TRUE(m_pImport->ImportThread(strPath, strError)) << strError.toStdString();
    ASSERT_EQ(m_vecResults.size(), 1u);
    const DEVLIST_IMPORT_RESULT& stResult = m_vecResults.front();
    // Four rows count: the three device rows and the stray cell's row; the blank row 3 and the
    // empty rows before the last are skipped.
    EXPECT_EQ(stResult.nRows, 4);
    EXPECT_EQ(stResult.nDone, 4);
    EXPECT_EQ(stResult.nSucceeded, 2);
    // Writing a Result into each of the million empty rows would grow the file far more than 4096
    // bytes.
    EXPECT_LT(QFileInfo(strPath).size(), nSizeBefore + 4096) << "no result written into the empty rows";

    // Read back without the independent reader, which would list every one of the million rows.
    QXlsx::Document book(strPath);
    ASSERT_TRUE(book.isLoadPackage()) << book.errorString().toStdString();
    EXPECT_EQ(book.read(2, 15).toString(), "Succeed.");
    EXPECT_FALSE(book.read(3, 15).isValid()) << "the blank row between devices";
    EXPECT_EQ(book.read(4, 15).toString(), "Incorrect username or password.");
    EXPECT_EQ(book.read(5, 15).toString(), "Succeed.");
    EXPECT_FALSE(book.read(6, 15).isValid());
    EXPECT_FALSE(book.read(1048575, 15).isValid());
    // The stray row has no IP and no serial, so it gets that row's error text.
    EXPECT_EQ(book.read(1048576, 15).toString(), "IP and SN is null");
}

TEST_F(CDevListImportThreadTest, SerialRowsLogInThroughP2PWhileTheSwitchIsOn)
{
    // The P2P client starts with the manager: a manager made with the switch on.
    CDeviceManager::ReleaseInstance();
    g_InitInfoCfg.values.P2PEnabled = true;
    CDeviceManager::AllowCreation();
    ASSERT_NE(CDeviceManager::GetInstance(), nullptr);

    const LAYOUT_CASE& layout = LAYOUTS[0];
    // The second and third rows are made to fail: the first names a serial no device has, and the
    // second repeats a serial the first row already mapped.
    IMPORT_ROW_CASE rows[] = {
        {"by serial", "admin", "Book-pass-1", "", 0, "", "SIMB0002", "", true},
        {"serial of no device", "admin", "Book-pass-1", "", 37777, "", "NOSUCH01", "", false},
        {"serial already mapped", "admin", "Book-pass-1", "", 37777, "", "SIMB0002", "", false},
    };
    QJsonArray jsRows{LayoutHeader(layout)};
    for (const IMPORT_ROW_CASE& c : rows) {
        QJsonArray jsRow = LayoutRow(layout, c);
        // Index 8 is column 9, the empty PID cell of the 15-column layout.
        jsRow[8] = "PID-B";
        jsRows << jsRow;
    }
    const QString strPath = BookPath("p2p.xlsx");
    QString strError;
    ASSERT_TRUE(WriteBook(strPath, QJsonObject{{"rows", jsRows}}, strError)) << strError.toStdString();
    EXPECT_TRUE(m_pImport->ImportThread(strPath, strError)) << strError.toStdString();
    ASSERT_EQ(m_vecResults.size(), 1u);
    EXPECT_EQ(m_vecResults.front().nSucceeded, 1);

    const QJsonObject jsBook = ReadBook(strPath, strError);
    EXPECT_EQ(Cell(jsBook, 2, 15).toString(), "Succeed.");
    // The failing rows carry the texts GetErrorText gives for these two codes.
    EXPECT_EQ(Cell(jsBook, 3, 15).toString(), GetErrorText(0x10000007u));
    EXPECT_EQ(Cell(jsBook, 4, 15).toString(), GetErrorText(0x10000001u));
    ASSERT_EQ(Manager()->GetDeviceList().size(), 1u);
    const IDevice* pDevice = Manager()->GetDeviceList().front();
    EXPECT_TRUE(pDevice->m_bP2P.load());
    EXPECT_EQ(pDevice->m_strKey, "SIMB0002");
    EXPECT_EQ(pDevice->m_strPID, "PID-B");
    EXPECT_EQ(pDevice->m_nP2PRemotePort, 37777) << "a row without a port reaches the device port";
}
