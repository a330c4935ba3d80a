/*
 * Drives the storage page against simulated devices loaded from a farm file. A recorder's disks
 * fill a table with a format button on each row. A camera's card fills a usage bar and a details
 * panel. Each test reads a device's storage, hands it to the page and refreshes it with DoCommand.
 * It then checks the widgets, the dialogs answered through m_answerer and the request parameters
 * the simulator logged. TearDown waits up to 30 seconds for the manager's workers to go idle
 * before detaching the device from the page.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/ResultCodes.h"
#include "media/CStorageInfo.h"

#include "bksim.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <cstring>
#include <string>

class CStorageInfoTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        LoadFarm("farm-storage.json");
        m_stTestDevice.strMacPrefix = "02:21:00:00:02";
        m_stTestDevice.strPassword = "Store-Admin-01";
        m_page.resize(800, 500);
    }
    void TearDown() override
    {
        if (Manager())
            Manager()->WaitWorkersIdle(30000);
        m_page.SetDevice(nullptr);
        CDeviceTestBase::TearDown();
    }

    // A listed, logged-in device at local+nOffset with its storage read and handed to the shown page.
    CDevice* ReadDevice(int nOffset, const char* szKind)
    {
        // Device gives null when nothing is found at that offset, which callers assert against.
        CDevice* pDevice = Device(nOffset, szKind);
        if (!pDevice)
            return nullptr;
        pDevice->GetStorageInfo(false);
        m_page.SetDevice(pDevice);
        m_page.show();
        // An empty command makes the shown page refill from the device; Settle then processes the
        // pending events.
        m_page.DoCommand("", QVariant(QString()));
        Settle();
        return pDevice;
    }

    std::string Cell(int nRow, int nColumn) const
    {
        // Reads a cell's text; the row and column must exist in the model.
        return m_page.DiskModel()->item(nRow, nColumn)->text().toStdString();
    }

    QPushButton* FormatButton(int nRow) const
    {
        // The format button lives inside the index widget of column 4; a row without that widget
        // gives null.
        QWidget* pCell = m_page.DiskTable()->indexWidget(m_page.DiskModel()->index(nRow, 4));
        return pCell ? pCell->findChild<QPushButton*>() : nullptr;
    }

    CStorageInfo m_page;
};

TEST_F(CStorageInfoTest, RecorderRowsShowDisksAndFormatTheirOwnIndex)
{
    CDevice* pRecorder = ReadDevice(30, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    EXPECT_FALSE(m_page.DiskTable()->isHidden());
    EXPECT_TRUE(m_page.MemoryBar()->isHidden());
    ASSERT_EQ(m_page.DiskModel()->rowCount(), 3);
    const char* const ROWS[][4] = {{"HDD1", "Read-Write", "Disk Normal", "465.76G/931.51G"},
                                   {"HDD2", "Read-Only", "Disk Error", "931.51G/1863.03G"},
                                   {"HDD3", "Unknown", "Unknown", "3726.05G/3726.05G"}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Cell(r, c), ROWS[r][c]) << r << "," << c;
    }
    EXPECT_TRUE(m_page.SDCardPanel()->isHidden());

    // Row 2 formats disk index 1 after the question.
    m_answerer.Queue("OK");
    ASSERT_NE(FormatButton(1), nullptr);
    FormatButton(1)->click();
    EXPECT_TRUE(m_answerer.ShownTexts().contains("Are you sure you want to format?"));
    ASSERT_TRUE(HasMessage(OPERATE_FORMAT, 0));
    // The second row's request names partition "sdb", so each row formats its own disk index.
    EXPECT_NE(RequestParams().find("\"part\":\"sdb\""), std::string::npos);

    // Cancel formats nothing.
    BK_SimClearRequestLog();
    m_answerer.Queue("Cancel");
    FormatButton(0)->click();
    // Waits for the workers, so a format dispatched by mistake would already be logged when the
    // empty log is checked.
    ASSERT_TRUE(Manager()->WaitWorkersIdle(30000));
    EXPECT_EQ(RequestParams(), "");
}

TEST_F(CStorageInfoTest, SecondFormatOfADeviceIsRefusedWhileOneRuns)
{
    CDevice* pRecorder = ReadDevice(30, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    // With a format already marked running, the page only shows the "setting config" message and
    // sends nothing; EndFormat clears the mark afterwards.
    ASSERT_TRUE(pRecorder->BeginFormat()); // one is running
    m_answerer.Queue("OK");
    FormatButton(0)->click();
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList{"Device is setting config, please wait..."});
    ASSERT_TRUE(Manager()->WaitWorkersIdle(30000));
    EXPECT_EQ(RequestParams(), "");
    pRecorder->EndFormat();
}

TEST_F(CStorageInfoTest, TextsOfOddValuesAndAnEmptyRecorder)
{
    CDevice* pRecorder = ReadDevice(30, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    // Group 7 and state 0 have no text and show "Unknown", while group 4 has its own text.
    pRecorder->m_stDisks[0].nGroup = 7;
    pRecorder->m_stDisks[0].nState = 0;
    pRecorder->m_stDisks[1].nGroup = 4;
    m_page.DoCommand("", QVariant(QString()));
    EXPECT_EQ(Cell(0, 1), "Unknown");
    EXPECT_EQ(Cell(0, 2), "Unknown");
    EXPECT_EQ(Cell(1, 1), "DrawFrame");

    // A result arriving while the tab is hidden changes nothing.
    pRecorder->m_nDiskCount = 0;
    // A hidden page ignores the refresh and keeps its three rows until it is shown and refreshed
    // again.
    m_page.hide();
    m_page.DoCommand("", QVariant(QString()));
    EXPECT_EQ(m_page.DiskModel()->rowCount(), 3);
    m_page.show();
    m_page.DoCommand("", QVariant(QString()));
    EXPECT_EQ(m_page.DiskModel()->rowCount(), 0);
}

TEST_F(CStorageInfoTest, CameraCardBarAndFormat)
{
    CDevice* pCamera = ReadDevice(20, "IPC");
    ASSERT_NE(pCamera, nullptr);
    EXPECT_TRUE(m_page.DiskTable()->isHidden());
    EXPECT_FALSE(m_page.MemoryBar()->isHidden());
    const STORAGE_DISK_INFO* pCard = pCamera->GetDisk(0);
    // Total and free space are divided by 1024 * 1024 and truncated to int, and the bar shows free
    // space as a percentage.
    EXPECT_EQ(m_page.MemoryBar()->maximum(), static_cast<int>(pCard->dTotalSpace / (1024.0 * 1024.0)));
    EXPECT_EQ(m_page.MemoryBar()->value(), static_cast<int>(pCard->dFreeSpace / (1024.0 * 1024.0)));
    EXPECT_EQ(m_page.MemoryBar()->format(), "%p%");
    EXPECT_TRUE(m_page.FormatSDButton()->isEnabled());
    m_answerer.Queue("OK");
    m_page.FormatSDButton()->click();
    ASSERT_TRUE(HasMessage(OPERATE_FORMAT, 0));
    // A card format sends partition "*" instead of a disk name.
    EXPECT_NE(RequestParams().find("\"part\":\"*\""), std::string::npos);
}

TEST_F(CStorageInfoTest, CameraWithoutCardShowsItAndCannotFormat)
{
    CDevice* pCamera = ReadDevice(21, "IPC");
    ASSERT_NE(pCamera, nullptr);
    EXPECT_EQ(m_page.MemoryBar()->value(), 0);
    EXPECT_EQ(m_page.MemoryBar()->maximum(), 1);
    EXPECT_EQ(m_page.MemoryBar()->format(), "Storage is abnormal or not installed");
    EXPECT_FALSE(m_page.FormatSDButton()->isEnabled());
    // Calling the slot directly with no card still shows no dialog, so the slot checks for a card
    // itself as well as the button being disabled.
    m_page.SlotBtnFormatSDClicked();
    EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());
}

TEST_F(CStorageInfoTest, CardDetailsAndWarrantyByTheClock)
{
    struct CASE
    {
        QDate dtToday;
        bool bZh;
        bool bValid;
    };
    // For "2023-7" the last valid day is 2025-10-01 in English and 2026-10-01 in Chinese, the
    // first of the month 27 or 39 months after the product month; text not in year-month form is
    // never valid.
    const CASE CASES[] = {
        {QDate(2025, 10, 1), false, true},  {QDate(2025, 10, 2), false, false},
        {QDate(2026, 10, 1), true, true},   {QDate(2026, 10, 2), true, false},
    };
    for (const CASE& c : CASES)
        EXPECT_EQ(CStorageInfo::IsWarrantyValid("2023-7", c.dtToday, c.bZh), c.bValid) << c.dtToday.toString().toStdString();
    EXPECT_FALSE(CStorageInfo::IsWarrantyValid("July 2023", QDate(2000, 1, 1), false));

    CDevice* pCamera = ReadDevice(20, "IPC");
    ASSERT_NE(pCamera, nullptr);
    const QString strLanguage = g_InitInfoCfg.values.Language;
    // Language is forced to English for the two warranty texts and restored right after them.
    g_InitInfoCfg.values.Language = "en";
    // Product month 2025-3 plus 27 months puts the last valid day at 2027-06-01, so the page's
    // clock is set on both sides of it.
    m_clock.SetNow(QDateTime(QDate(2027, 6, 1), QTime(8, 0)));
    m_page.FillSDCardInfo();
    EXPECT_EQ(m_page.ValueLabel("Product Date")->text().toStdString(), "2025-3 (Not expired)");
    m_clock.SetNow(QDateTime(QDate(2027, 6, 2), QTime(8, 0)));
    m_page.FillSDCardInfo();
    EXPECT_EQ(m_page.ValueLabel("Product Date")->text().toStdString(), "2025-3 (Expired)");
    g_InitInfoCfg.values.Language = strLanguage;
    EXPECT_EQ(m_page.ValueLabel("Year Month of Use")->text(), "2025-5");
    EXPECT_EQ(m_page.ValueLabel("Write All Sect Num")->text(), "81234567890");
    EXPECT_EQ(m_page.ValueLabel("OEM ID")->text(), "VX");
    EXPECT_EQ(m_page.ValueLabel("File System")->text(), "FAT32");
    EXPECT_EQ(m_page.ValueLabel("SMART Version")->text(), "S1.2");
    EXPECT_TRUE(m_page.SDCardPanel()->isHidden()) << "built, never shown";
}
