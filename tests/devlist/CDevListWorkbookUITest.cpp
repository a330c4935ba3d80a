/*
 * Drives CDevListWorkbookUI, the page's export and import commands, with every file dialog and
 * question answered by m_answerer. The answerer pops answers queued in advance and records each
 * request. Messages appear on the page's CNotifyDlg, while a running import shows its own box with
 * a Stop Import control. A CRowGate, hooked to SigInsertDevice through a direct connection, parks
 * the import's worker inside the first row so the test can act while an import runs and then let
 * it go. Each finished import is collected from SigImportDone into m_vecDone.
 */
#include "CDevListBookTestBase.h"

#include "WaitUntil.h"

#include "devlist/CDevListWorkbookUI.h"
#include "device/CDeviceManager.h"
#include "widgets/CNotifyDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

QJsonArray ListRow(const char* szPassword, const char* szIP)
{
    // Fourteen cells with an empty PID; column 15, Result, is left for the import to write.
    return QJsonArray{"admin", szPassword, "IPC", "IPC", szIP, 37777, "TCP", "02:50:00:00:00:99", "", "SN",
                      "V1", "255.255.255.0", "192.168.7.1", "Initalized"};
}

QJsonArray ListHeader()
{
    QJsonArray jsRow;
    // The 15 headers of the newest layout, with Result last in column 15.
    for (const char* szHeader : {"Default Username", "Default Password", "Type", "Model", "*IP", "*Port",
                                 "Login Method", "MAC", "PID", "Serial No.", "Version", "Subnet Mask", "Gateway",
                                 "Initial Status", "Result"})
        jsRow << szHeader;
    return jsRow;
}

// Parks the import's worker inside a row until the test lets it go.
class CRowGate
{
public:
    // Runs on the import's worker. It marks itself parked and notifies, then blocks until Open.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mtx);
        m_bParked = true;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_bOpen; });
    }
    // Polled from the test thread through WaitUntil.
    bool IsParked()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_bParked;
    }
    // m_bOpen is never reset, so after Open every later Wait returns at once and the later rows
    // are not held.
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bOpen = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mtx;
    std::condition_variable m_cv;
    bool m_bParked = false;
    bool m_bOpen = false;
};

} // namespace

class CDevListWorkbookUITest : public CDevListBookTestBase
{
protected:
    void SetUp() override
    {
        CDevListBookTestBase::SetUp();
        // The page box and the workbook UI are children of this widget and go with it in TearDown.
        m_pPage = std::make_unique<QWidget>();
        m_pPage->resize(800, 600);
        m_pPage->show();
        m_pPageBox = new CNotifyDlg(m_pPage.get());
        m_pPageBox->SetFadeEffect(false, true, 200, 200);
        m_pWorkbook = new CDevListWorkbookUI(m_pPage.get(), m_pPageBox, &m_bManualAdding);
        QObject::connect(m_pWorkbook, &CDevListWorkbookUI::SigImportDone, m_pPage.get(),
                         [this](DEVLIST_IMPORT_RESULT stResult) { m_vecDone.push_back(stResult); });
    }

    void TearDown() override
    {
        // The gate opens first, so a worker parked in Wait can finish its row before the page and
        // the manager are torn down.
        m_gate.Open();
        m_pPage.reset();
        CDevListBookTestBase::TearDown();
    }

    QString WriteList(const QString& strName, const QJsonArray& jsDataRows)
    {
        QJsonArray jsRows{ListHeader()};
        for (const QJsonValue& jsRow : jsDataRows)
            jsRows << jsRow;
        const QString strPath = BookPath(strName);
        QString strError;
        EXPECT_TRUE(WriteBook(strPath, QJsonObject{{"rows", jsRows}}, strError)) << strError.toStdString();
        return strPath;
    }

    bool WaitDone() { return WaitUntil([this]() { return !m_vecDone.empty(); }, 20000); }

    std::unique_ptr<QWidget> m_pPage;
    CNotifyDlg* m_pPageBox = nullptr;
    CDevListWorkbookUI* m_pWorkbook = nullptr;
    std::atomic<bool> m_bManualAdding{false};
    std::vector<DEVLIST_IMPORT_RESULT> m_vecDone;
    CRowGate m_gate;
};

TEST_F(CDevListWorkbookUITest, ExportWithoutCheckedDevicesOpensNoDialog)
{
    // No devices checked: only the page box message appears, and no file dialog is requested.
    m_pWorkbook->ExportDevices({});
    EXPECT_EQ(m_pPageBox->Message(), "Please select device(s) to export.");
    EXPECT_TRUE(m_pPageBox->isVisible());
    EXPECT_TRUE(m_answerer.Requests().isEmpty());
}

TEST_F(CDevListWorkbookUITest, ExportAsksForAFileAndReportsTheOutcome)
{
    ASSERT_TRUE(Manager()->SearchDevice(SF_SEARCH_BROADCAST, 0, "", false));
    const QVector<IDevice*> vecChecked = [this]() {
        const std::vector<IDevice*> vecListed = Manager()->GetDeviceList();
        return QVector<IDevice*>(vecListed.begin(), vecListed.end());
    }();
    const QString strNoBook = BookPath("text.xlsx");
    // A text file with a workbook's name, which the export cannot treat as a workbook.
    QFile file(strNoBook);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();

    struct EXPORT_CASE
    {
        const char* szName;
        QString strAnswer;
        QString strMessage; // empty: no message
    };
    const EXPORT_CASE cases[] = {
        {"saved", BookPath("Device Info.xlsx"), "Export device list successfully."},
        {"cancelled", QString(), QString()},
        {"missing folder", BookPath("missing/list.xlsx"), "The folder does not exist."},
        {"file that is no workbook", strNoBook, "Failed to export the device list."},
    };
    for (const EXPORT_CASE& c : cases) {
        SCOPED_TRACE(c.szName);
        // The message is cleared before each case, so the cancelled case expects an empty message.
        m_pPageBox->ShowMsg(QString(), NOTIFY_OK, false);
        m_answerer.Clear();
        m_answerer.Queue(c.strAnswer);
        m_pWorkbook->ExportDevices(vecChecked);
        ASSERT_EQ(m_answerer.Requests().size(), 1);
        const DIALOG_REQUEST stRequest = m_answerer.Requests().front();
        EXPECT_EQ(stRequest.eKind, DIALOG_SAVE_FILE);
        EXPECT_EQ(stRequest.strTitle, "Export");
        EXPECT_EQ(stRequest.strText, "Device Info.xlsx");
        EXPECT_EQ(stRequest.lstButtons, QStringList{"excel files (*.xlsx)"});
        EXPECT_EQ(m_pPageBox->Message(), c.strMessage);
    }
    QString strError;
    const QJsonObject jsBook = ReadBook(BookPath("Device Info.xlsx"), strError);
    // Only the first case saved that file: one header row plus one row per checked device.
    EXPECT_EQ(jsBook.value("rows").toArray().size(), 1 + vecChecked.size()) << strError.toStdString();
}

TEST_F(CDevListWorkbookUITest, ImportShowsItsOwnStopBoxAndEndsWithTheCounts)
{
    const QString strPath = WriteList("list.xlsx", QJsonArray{ListRow("Book-pass-1", "192.168.7.21"),
                                                              ListRow("wrong", "192.168.7.22"),
                                                              ListRow("Book-pass-1", "192.168.7.30")});
    m_answerer.Queue(strPath);
    m_pWorkbook->ImportDevices();
    ASSERT_EQ(m_answerer.Requests().size(), 1);
    EXPECT_EQ(m_answerer.Requests().front().eKind, DIALOG_OPEN_FILE);
    EXPECT_EQ(m_answerer.Requests().front().strTitle, "Import");
    EXPECT_EQ(m_pWorkbook->ImportBox()->Message(), "Import device...");
    EXPECT_EQ(m_pWorkbook->ImportBox()->VisibleControlNames(), QStringList{"Stop Import"});

    ASSERT_TRUE(WaitDone());
    // Two of the three rows log in; the row with the wrong password does not.
    EXPECT_EQ(m_pPageBox->Message(), "The batch addition of devices (2/3) has been completed. Please confirm.");
    EXPECT_TRUE(WaitUntil([this]() { return !m_pWorkbook->ImportBox()->isVisible(); }));
    EXPECT_FALSE(m_bManualAdding.load());
    EXPECT_EQ(Manager()->GetDeviceList().size(), 2u);
    QString strError;
    const QJsonObject jsBook = ReadBook(strPath, strError);
    EXPECT_EQ(Cell(jsBook, 3, 15).toString(), "Incorrect username or password.") << strError.toStdString();
}

TEST_F(CDevListWorkbookUITest, OtherMessagesNeitherStopNorHideARunningImport)
{
    const QString strPath = WriteList("list.xlsx", QJsonArray{ListRow("Book-pass-1", "192.168.7.21"),
                                                              ListRow("Book-pass-1", "192.168.7.22"),
                                                              ListRow("Book-pass-1", "192.168.7.30")});
    // The worker waits inside the first row until the test has shown and closed its messages.
    QObject::connect(Manager(), &CDeviceManager::SigInsertDevice, m_pPage.get(), [this](IDevice*) { m_gate.Wait(); },
                     Qt::DirectConnection);
    m_answerer.Queue(strPath);
    m_pWorkbook->ImportDevices();
    ASSERT_TRUE(WaitUntil([this]() { return m_gate.IsParked(); }));
    // The flag is already set while the worker is parked in the first row.
    EXPECT_TRUE(m_bManualAdding.load());

    // A second import is refused on the page's box, which the user then closes; so is any other message.
    m_pWorkbook->ImportDevices();
    EXPECT_EQ(m_pPageBox->Message(), "Manual add is processing. Please wait...");
    m_pPageBox->Exit();
    m_pPageBox->ShowMsg("Searching, please wait...", NOTIFY_OK, false);
    // Closes the searching message through its first button, as a user would.
    m_pPageBox->findChildren<QPushButton*>().front()->click();
    EXPECT_TRUE(WaitUntil([this]() { return !m_pPageBox->isVisible(); }));
    EXPECT_TRUE(m_pWorkbook->IsImportRunning());
    EXPECT_TRUE(m_pWorkbook->ImportBox()->isVisible());
    EXPECT_EQ(m_pWorkbook->ImportBox()->VisibleControlNames(), QStringList{"Stop Import"});

    // Its own button stops it after the row in progress.
    QPushButton* pStop = nullptr;
    // The last visible push button in the import box is taken as Stop Import.
    for (QPushButton* pButton : m_pWorkbook->ImportBox()->findChildren<QPushButton*>()) {
        if (pButton->isVisible())
            pStop = pButton;
    }
    ASSERT_NE(pStop, nullptr);
    pStop->click();
    // The stop is requested first, so opening the gate lets the first row finish and no further
    // row is imported.
    m_gate.Open();
    ASSERT_TRUE(WaitDone());
    EXPECT_TRUE(m_vecDone.front().bStopped);
    EXPECT_EQ(m_vecDone.front().nDone, 1);
    EXPECT_EQ(m_pPageBox->Message(), "The batch addition of devices (1/3) has been completed. Please confirm.");
    EXPECT_EQ(Manager()->GetDeviceList().size(), 1u);
}

// The import's own box ended by its button, its title-bar close button or Esc.
class CImportBoxEndingTest : public CDevListWorkbookUITest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(CImportBoxEndingTest, EveryWayOutOfTheImportBoxStopsTheImportAfterTheRowInProgress)
{
    const QString strPath = WriteList("list.xlsx", QJsonArray{ListRow("Book-pass-1", "192.168.7.21"),
                                                              ListRow("Book-pass-1", "192.168.7.22"),
                                                              ListRow("Book-pass-1", "192.168.7.30")});
    QObject::connect(Manager(), &CDeviceManager::SigInsertDevice, m_pPage.get(), [this](IDevice*) { m_gate.Wait(); },
                     Qt::DirectConnection);
    m_answerer.Queue(strPath);
    m_pWorkbook->ImportDevices();
    ASSERT_TRUE(WaitUntil([this]() { return m_gate.IsParked(); }));
    CNotifyDlg* pBox = m_pWorkbook->ImportBox();
    ASSERT_TRUE(pBox->isVisible());

    // "Stop Import" clicks each visible push button in the box, "Close" uses its title-bar button,
    // and anything else sends Esc.
    const QString strWay = GetParam();
    if (strWay == "Stop Import") {
        for (QPushButton* pButton : pBox->findChildren<QPushButton*>()) {
            if (pButton->isVisible())
                pButton->click();
        }
    } else if (strWay == "Close") {
        pBox->CloseButton()->click();
    } else {
        QKeyEvent keyEsc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(pBox, &keyEsc);
    }
    EXPECT_TRUE(WaitUntil([pBox]() { return !pBox->isVisible(); }));
    m_gate.Open();
    ASSERT_TRUE(WaitDone());
    EXPECT_TRUE(m_vecDone.front().bStopped);
    EXPECT_TRUE(m_vecDone.front().bSaved);
    EXPECT_EQ(m_vecDone.front().nDone, 1);
    EXPECT_FALSE(m_bManualAdding.load());
    EXPECT_EQ(m_pPageBox->Message(), "The batch addition of devices (1/3) has been completed. Please confirm.");
    EXPECT_EQ(Manager()->GetDeviceList().size(), 1u);
    QString strError;
    const QJsonObject jsBook = ReadBook(strPath, strError);
    EXPECT_EQ(Cell(jsBook, 2, 15).toString(), "Succeed.") << strError.toStdString();
    EXPECT_TRUE(Cell(jsBook, 3, 15).toString().isEmpty());
    EXPECT_TRUE(Cell(jsBook, 4, 15).toString().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, CImportBoxEndingTest, ::testing::Values("Stop Import", "Close", "Esc"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // "Stop Import" contains a space, which gtest names do not allow, so
                             // it becomes StopButton; the other two names are used as they are.
                             return std::string(info.param[0] == 'S' ? "StopButton" : info.param);
                         });

TEST_F(CDevListWorkbookUITest, ResultsThatCannotBeSavedInPlaceAreOfferedForAnotherFile)
{
    const QString strPath = WriteList("read-only.xlsx", QJsonArray{ListRow("Book-pass-1", "192.168.7.21"),
                                                                   ListRow("wrong", "192.168.7.22")});
    // Leaves only read bits, so the import reads the list but cannot save its results there.
    ASSERT_TRUE(QFile::setPermissions(strPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (QFileInfo(strPath).isWritable()) {
        // Mode bits do not bind this user (root): the list's name becomes a folder once the import has read it.
        QObject::connect(Manager(), &CDeviceManager::SigInsertDevice, m_pPage.get(),
                         [strPath](IDevice*) {
                             if (QFileInfo(strPath).isFile() && QFile::remove(strPath))
                                 QDir().mkdir(strPath);
                         },
                         Qt::DirectConnection);
    }
    const QString strOther = BookPath("results.xlsx");
    // Answers are used in order: the list to open, OK to the offer to save elsewhere, then the
    // path to save to.
    m_answerer.Queue(strPath);
    m_answerer.Queue("OK");
    m_answerer.Queue(strOther);
    m_pWorkbook->ImportDevices();
    ASSERT_TRUE(WaitDone());
    EXPECT_FALSE(m_vecDone.front().bSaved);

    const QList<DIALOG_REQUEST> lstRequests = m_answerer.Requests();
    // Three requests: the open dialog, the question and the save dialog.
    ASSERT_EQ(lstRequests.size(), 3);
    EXPECT_EQ(lstRequests.at(1).strText,
              "The batch addition of devices (1/2) has been completed, but the results could not be saved to "
              "read-only.xlsx. Save them to another file?");
    EXPECT_EQ(lstRequests.at(2).eKind, DIALOG_SAVE_FILE);
    QString strError;
    const QJsonObject jsBook = ReadBook(strOther, strError);
    ASSERT_FALSE(jsBook.isEmpty()) << strError.toStdString();
    EXPECT_EQ(Cell(jsBook, 2, 15).toString(), "Succeed.");
    EXPECT_EQ(Cell(jsBook, 3, 15).toString(), "Incorrect username or password.");
}
