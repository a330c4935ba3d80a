/*
 * Tests the SD card page: its 7 by 4 grid of drive letters, how report codes show in cells,
 * monitors following plugged and unplugged drives, the Refresh command's wait and answers,
 * shutdown while monitors poll or hang, and the CID details dialog. Page() builds the page lazily,
 * and resetting m_pPage destroys it. Tests also do that mid-test to check that reader handles are
 * closed, after which Page() builds a fresh one. Tests that need monitors to poll run on real
 * time; the rest use the base's fake clock.
 */
#include "CSdCardTestBase.h"

#include "sdcard/CCIDDetailsUI.h"
#include "sdcard/CCidDecoder.h"
#include "sdcard/CSDCardInfoUI.h"

#include "foundation/CInitInfoCfg.h"
#include "widgets/CNotifyDlg.h"

#include "SimCardReaderApi.h"
#include "WaitUntil.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

class CSDCardInfoUITest : public CSdCardTestBase
{
protected:
    void TearDown() override
    {
        // The page, which may own monitor threads, is destroyed before the base teardown runs.
        m_pPage.reset();
        CSdCardTestBase::TearDown();
    }
    CSDCardInfoUI* Page()
    {
        if (!m_pPage)
            m_pPage = std::make_unique<CSDCardInfoUI>(nullptr);
        return m_pPage.get();
    }
    QColor CellColour(char cLetter)
    {
        // Letters fill the grid row by row, four per row, so 'E' is index 4, at row 1, column 0.
        const int n = cLetter - 'A';
        return Page()->Table()->item(n / 4, n % 4)->background().color();
    }

    std::unique_ptr<CSDCardInfoUI> m_pPage;
};

// Monitors need real time to poll; the refresh wait is measured on the same clock.
class CSDCardInfoUIRealTimeTest : public CSDCardInfoUITest
{
protected:
    void SetUp() override
    {
        m_bUseFakeClock = false;
        CSDCardInfoUITest::SetUp();
    }
};

TEST_F(CSDCardInfoUITest, GridOfTheDriveLetters)
{
    QTableWidget* pTable = Page()->Table();
    EXPECT_EQ(pTable->objectName(), "SDCardTable");
    EXPECT_EQ(pTable->rowCount(), 7);
    EXPECT_EQ(pTable->columnCount(), 4);
    // The 26 letters use 28 cells: Y and Z sit in row 6, columns 0 and 1, and the last two cells
    // form one blank span.
    for (int i = 0; i < 26; ++i) {
        QWidget* pCell = pTable->cellWidget(i / 4, i % 4);
        ASSERT_NE(pCell, nullptr);
        QLabel* pLab = pCell->findChild<QLabel*>("lab");
        ASSERT_NE(pLab, nullptr);
        EXPECT_EQ(pLab->text(), QString("%1:").arg(QChar('A' + i)));
        ASSERT_NE(pCell->findChild<QLabel*>("lab2"), nullptr);
    }
    EXPECT_EQ(pTable->columnSpan(6, 2), 2);
    EXPECT_EQ(pTable->item(6, 2)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(pTable->cellWidget(6, 2), nullptr);
    EXPECT_FALSE(Page()->DriveTimer()->isActive());

    // Reports as the cells show them.
    Page()->RefreshTableInfo(0, 'E', SD_CARD_INFO());
    EXPECT_EQ(Page()->CellText('E'), "Identifying");
    Page()->RefreshTableInfo(1, 'E', SD_CARD_INFO());
    EXPECT_EQ(Page()->CellText('E'), "");
    EXPECT_EQ(CellColour('E'), QColor(255, 255, 255));
    // The letter after Z, '[' ('A' + 26), with code 3 leaves the reader flag unset; code 2 for E
    // then sets it.
    Page()->RefreshTableInfo(3, '[', SD_CARD_INFO());
    EXPECT_FALSE(Page()->ReaderFound());
    Page()->RefreshTableInfo(2, 'E', SD_CARD_INFO());
    EXPECT_TRUE(Page()->ReaderFound());
}

TEST_F(CSDCardInfoUITest, MonitorsShowTheCardAndFollowThePlug)
{
    // The fake clock is given today's date before any card is judged.
    m_clock.SetNow(QDateTime::currentDateTime());
    const int nStick = Plug(R"({"kind": "plain"})");
    const int nReader = Plug(ReaderJson(6));
    const char cStick = LetterOf(nStick), cReader = LetterOf(nReader);
    Page()->CheckDrives();
    EXPECT_EQ(Page()->MonitoredRoots(), (QStringList{QString("%1:/").arg(cStick), QString("%1:/").arg(cReader)}))
        << "C:/ is never monitored";
    ASSERT_TRUE(WaitUntil([&] { return Page()->CellText(cReader) == "Within the expiration date"; }));
    EXPECT_EQ(CellColour(cReader), QColor(14, 209, 69));
    EXPECT_TRUE(Page()->ReaderFound());
    EXPECT_EQ(Page()->CellText(cStick), "");

    SimReader_RemoveCard(nReader);
    ASSERT_TRUE(WaitUntil([&] { return Page()->CellText(cReader) == "No card inserted"; }));

    // Unplugged: gone from the map and the cell cleared at the next tick; late reports are ignored.
    SimReader_Unplug(nReader);
    Page()->CheckDrives();
    EXPECT_EQ(Page()->MonitoredRoots(), QStringList{QString("%1:/").arg(cStick)});
    EXPECT_EQ(Page()->CellText(cReader), "");
    // Waits until only the stick's monitor thread is left; the reader's cell must stay empty even
    // after its stopping monitor's last reports.
    ASSERT_TRUE(WaitUntil([&] { return Page()->findChildren<QThread*>().size() == 1; }));
    EXPECT_EQ(Page()->CellText(cReader), "");
}

TEST_F(CSDCardInfoUITest, RefreshWithoutAReaderSaysSoAfterThreeSeconds)
{
    Plug(R"({"kind": "plain"})");
    QString strSecondAnswer;
    // Runs inside the first refresh's wait; dies with this context if that wait never runs it.
    QObject context;
    // Posted with zero delay, this runs only from an event loop that the first Refresh spins while
    // it waits, so the second Refresh finds the search still going.
    QTimer::singleShot(0, &context, [&] {
        Page()->DoCommand("Refresh", QVariant(QString()));
        strSecondAnswer = Page()->NotifyDlg()->Message();
    });
    const int64_t nStart = m_clock.ElapsedMs();
    Page()->DoCommand("Refresh", QVariant(QString()));
    // Measured on the fake clock: the first Refresh returns only after at least 3000 ms of it have
    // passed.
    EXPECT_GE(m_clock.ElapsedMs() - nStart, 3000);
    EXPECT_EQ(strSecondAnswer, "Searching, please wait...");
    EXPECT_EQ(Page()->NotifyDlg()->Message(), "Tavrin card reader is not inserted or abnormal.");
    EXPECT_TRUE(Page()->DriveTimer()->isActive());
}

TEST_F(CSDCardInfoUIRealTimeTest, RefreshFindsTheReader)
{
    const int nReader = Plug(ReaderJson(30));
    Page()->show();
    Page()->DoCommand("Refresh", QVariant(QString()));
    // The reader is already known when Refresh returns, before its cell shows the verdict.
    EXPECT_TRUE(Page()->ReaderFound());
    EXPECT_NE(Page()->NotifyDlg()->Message(), "Tavrin card reader is not inserted or abnormal.");
    ASSERT_TRUE(WaitUntil([&] { return Page()->CellText(LetterOf(nReader)).startsWith("Not within expiration date"); }));
    EXPECT_EQ(CellColour(LetterOf(nReader)), QColor(235, 28, 36));
}

TEST_F(CSDCardInfoUIRealTimeTest, HideAndDestroyWhileMonitorsPoll)
{
    const int nReader = Plug(ReaderJson(6));
    Plug(R"({"kind": "plain"})");
    Page()->show();
    ASSERT_TRUE(WaitUntil([&] { return Page()->CellText(LetterOf(nReader)) == "Within the expiration date"; }));
    Page()->hide();
    // Hiding stops the drive timer, and destroying the page right after, while monitors still
    // poll, must leave no reader handle open.
    EXPECT_FALSE(Page()->DriveTimer()->isActive());
    m_pPage.reset();
    EXPECT_EQ(SimReader_OpenHandles(nReader), 0);

    Page()->show();
    ASSERT_TRUE(WaitUntil([&] { return Page()->CellText(LetterOf(nReader)) == "Within the expiration date"; }));
    // Second round: after hiding, the page must go idle, drop its monitored roots and end every
    // monitor thread before it is destroyed.
    Page()->hide();
    ASSERT_TRUE(WaitUntil([&] { return Page()->IsIdle(); }));
    EXPECT_TRUE(Page()->MonitoredRoots().isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return Page()->findChildren<QThread*>().isEmpty(); }));
    m_pPage.reset();
    EXPECT_EQ(SimReader_OpenHandles(nReader), 0);
}

TEST_F(CSDCardInfoUIRealTimeTest, AMonitorStuckInTheReaderIsLeftRunningAtExit)
{
    const int nReader = Plug(ReaderJson(6));
    Page()->CheckDrives();
    ASSERT_TRUE(WaitUntil([&] { return Page()->ReaderFound(); }));
    // Every status query now takes 600 ms of real time; the page waits only 50 ms at exit.
    SetSioClock(nullptr);
    SIM_FAULT slow{SIM_FAULT_SLOW, 0xB3, -1, 0, 0, 0, 0, 600};
    SimReader_InjectFault(nReader, &slow);
    // Waiting for a command, clearing the log and waiting for another ensures the monitor has
    // started a query under the slow fault.
    ASSERT_TRUE(WaitUntil([&] { return SimReader_CdbLogCount(nReader) > 0; }));
    SimReader_ClearCdbLog(nReader);
    ASSERT_TRUE(WaitUntil([&] { return SimReader_CdbLogCount(nReader) > 0; }));
    // The exit wait is static, so it is set back to 5000 ms as soon as this page is destroyed.
    CSDCardInfoUI::SetExitWaitMs(50);
    m_pPage.reset();
    CSDCardInfoUI::SetExitWaitMs(5000);
    // The monitor ends on its own once the slow reply is in, closing its handle.
    EXPECT_TRUE(WaitUntil([&] { return SimReader_OpenHandles(nReader) == 0; }));
}

TEST_F(CSDCardInfoUITest, DoubleClickNeedsTheP2PSwitch)
{
    SD_CARD_INFO info;
    info.cid = "X";
    Page()->RefreshTableInfo(3, 'D', info);
    Page()->DetailsDlg()->ResetFields();
    // Row 0, column 3 is drive D's cell; the double-click is expected neither to open the dialog
    // nor fill its first field.
    Page()->SlotCellDoubleClicked(0, 3);
    EXPECT_FALSE(Page()->DetailsDlg()->isVisible());
    EXPECT_EQ(Page()->DetailsDlg()->Edit(0)->text(), "-");
}

TEST_F(CSDCardInfoUITest, DetailsDialogShowsTheFields)
{
    CCIDDetailsUI dlg(nullptr);
    dlg.ResetFields();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(dlg.Edit(i)->text(), "-");
    const uint8_t arrCid[16] = {0x5A, 0x54, 0x56, 0x54, 0x56, 0x58, 0x33, 0x32,
                                0x10, 0x12, 0x34, 0x56, 0x78, 0x01, 0x7A, 0x9B};
    SD_CARD_INFO info;
    CCidDecoder::Decode(arrCid, &info);
    // Edits 0, 2 and 4 show fields 0, 2 and 4, while edit 5 shows field 6, the date, under the MDT
    // label.
    dlg.SetCardInfo(info.fields, info.smartVersion);
    EXPECT_EQ(dlg.Edit(0)->text(), "0x5A");
    EXPECT_EQ(dlg.Edit(2)->text(), "0x5456583332 (TVX32)");
    EXPECT_EQ(dlg.Edit(4)->text(), "0x12345678");
    EXPECT_EQ(dlg.Edit(5)->text(), "0x017A (2023.10)");
    EXPECT_EQ(dlg.Edit(6)->text(), "-");
    // The seventh row is expected hidden, label and edit both, still holding the dash.
    EXPECT_TRUE(dlg.Edit(6)->isHidden());
    EXPECT_TRUE(dlg.Label(6)->isHidden());
    EXPECT_EQ(dlg.Label(5)->text(), "MDT");
    EXPECT_TRUE(dlg.Edit(5)->isReadOnly());
}

}  // namespace
