/*
 * Drives the device page's Export and Import toolbar buttons against a simulated farm. File
 * dialogs are answered with paths the fixture has queued, and results are read from the page's
 * message box and from the saved workbook. The first test checks that Export refuses when no row
 * is checked. The second exports two checked devices, clears the list, edits passwords in the
 * workbook and imports it back. The third checks that Import is refused while the page is flagged
 * as manually adding.
 */
#include "CDevListBookTestBase.h"
#include "CDevListTestBase.h"

#include "WaitUntil.h"

#include "devlist/CDevListWorkbookUI.h"
#include "device/CDeviceManager.h"
#include "widgets/CNotifyDlg.h"

#include <QJsonObject>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

// The workbook buttons of the device table page, fed by the manager as the main window feeds it.
class CDevManagerUIWorkbookTest : public CDevListTestBase
{
protected:
    // Matches the exact button text and only buttons whose direct parent is the page, so buttons
    // with the same text inside dialogs or child widgets are skipped; returns null when none
    // matches.
    QPushButton* ToolbarButton(const QString& strText) const
    {
        for (QPushButton* pButton : m_pPage->findChildren<QPushButton*>()) {
            if (pButton->text() == strText && pButton->parentWidget() == m_pPage)
                return pButton;
        }
        return nullptr;
    }
    QString BoxText() const { return m_pPage->MsgBox()->Message(); }

    // Holds the exported workbook; the directory and its files are removed with the fixture.
    QTemporaryDir m_dirBooks;
};

TEST_F(CDevManagerUIWorkbookTest, ExportWithoutCheckedRowsOpensNoDialog)
{
    SearchFarm("farm-devlist-book.json");
    ASSERT_NE(ToolbarButton("Export"), nullptr);
    ToolbarButton("Export")->click();
    EXPECT_EQ(BoxText(), "Please select device(s) to export.");
    // No path was asked for: the refusal comes before any file dialog opens.
    EXPECT_TRUE(m_answerer.Requests().isEmpty());
}

TEST_F(CDevManagerUIWorkbookTest, ExportedListEditedAndImportedShowsEachRowsResult)
{
    SearchFarm("farm-devlist-book.json");
    const int nRecorder = RowOfSerial("SIMB0004");
    const int nCamera = RowOfSerial("SIMB0001");
    CheckRow(nRecorder);
    CheckRow(nCamera);
    const QString strPath = m_dirBooks.filePath("Device Info.xlsx");
    m_answerer.Queue(strPath);
    ToolbarButton("Export")->click();
    EXPECT_EQ(BoxText(), "Export device list successfully.");
    // Rows in the table's order.
    const int nFirstRow = std::min(nRecorder, nCamera) == nCamera ? 2 : 3;
    QString strError;
    QJsonObject jsBook = CDevListBookTestBase::ReadBook(strPath, strError);
    ASSERT_FALSE(jsBook.isEmpty()) << strError.toStdString();
    // Column 10 of the sheet holds the serial.
    EXPECT_EQ(CDevListBookTestBase::Cell(jsBook, nFirstRow, 10).toString(), "SIMB0001");

    // The user clears the list, fills in the passwords (one of them wrong) and imports the file again.
    m_pManager->DeleteAll();
    RebuildTable();
    ASSERT_EQ(m_pPage->Table()->rowCount(), 0);
    const QString strCameraRow = QString::number(nFirstRow);
    const QString strRecorderRow = QString::number(nFirstRow == 2 ? 3 : 2);
    // Column B takes the password of each sheet row.
    ASSERT_TRUE(CDevListBookTestBase::SetBookCells(
        strPath, QJsonObject{{"B" + strCameraRow, "Book-pass-1"}, {"B" + strRecorderRow, "wrong"}}, strError))
        << strError.toStdString();
    m_answerer.Queue(strPath);
    ToolbarButton("Import")->click();
    // Either state passes, since right after the click the page may still be flagged as manually
    // adding or the workbook import may already be running.
    EXPECT_TRUE(m_pPage->IsManualAdding() || m_pPage->Workbook()->IsImportRunning());
    // Waits up to 20000 ms for the import to finish before its results are read.
    ASSERT_TRUE(WaitUntil([this]() { return !m_pPage->Workbook()->IsImportRunning(); }, 20000));

    // The failed row reports in the file, not in an "Add Manually" box; one message sums the import up.
    EXPECT_EQ(BoxText(), "The batch addition of devices (1/2) has been completed. Please confirm.");
    ASSERT_TRUE(WaitUntil([this]() { return m_pPage->Table()->rowCount() == 1; }));
    EXPECT_EQ(RowOfSerial("SIMB0001"), 0);
    jsBook = CDevListBookTestBase::ReadBook(strPath, strError);
    // Column 15 receives each row's outcome, written back into the same file.
    EXPECT_EQ(CDevListBookTestBase::Cell(jsBook, nFirstRow, 15).toString(), "Succeed.");
    EXPECT_EQ(CDevListBookTestBase::Cell(jsBook, strRecorderRow.toInt(), 15).toString(),
              "Incorrect username or password.");
    EXPECT_FALSE(m_pPage->IsManualAdding());
}

TEST_F(CDevManagerUIWorkbookTest, ImportIsRefusedWhileAnImportRuns)
{
    SearchFarm("farm-devlist-book.json");
    // Sets the flag directly, without starting an add, and clears it again at the end.
    m_pPage->m_bManualAdding = true;
    ToolbarButton("Import")->click();
    EXPECT_EQ(BoxText(), "Manual add is processing. Please wait...");
    EXPECT_TRUE(m_answerer.Requests().isEmpty());
    m_pPage->m_bManualAdding = false;
}
