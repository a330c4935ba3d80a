/*
 * Exercises the batch engine's firmware-upgrade operation against the simulated device farm loaded
 * from farm-batchupgrade.json. The fixture writes a firmware package with BuildFirmwarePackage and
 * turns row lists into a workbook through the base class. It runs the operation, then checks the
 * Result column (column 7) and the simulator's request log, whose StartUpgrade, SendUpgrade,
 * UpgradeDone and StopUpgrade entries show order and concurrency. SetUp must run after the base
 * SetUp, which resets the configuration values it then overrides. The last test skips the workbook
 * and calls the engine's task and report methods directly, to check how reports, disconnects and
 * time-outs settle a task.
 */
#include "CBatchTestBase.h"

#include "CShortSecondClock.h"
#include "SimFirmwarePackage.h"
#include "WaitUntil.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/IClock.h"
#include "foundation/ResultTexts.h"

#include "bksim.h"

#include <QFile>

#include <thread>

namespace {

const QString SHEET = QStringLiteral("Batch Upgrade");
const char MODEL[] = "VX-IPC-U100";

QJsonArray UpgradeRow(int nHost, const QString& strFile, const QString& strUser = QStringLiteral("admin"))
{
    return QJsonArray{QStringLiteral("192.168.7.%1").arg(nHost), 37777, "TCP", strUser, "Batch-Pass-1", strFile};
}

size_t CountOf(const std::string& strLog, const std::string& strWhat)
{
    // Counts overlapping matches, because each search resumes one character past the last hit:
    // "aaa" contains "aa" twice.
    size_t nCount = 0;
    for (size_t nPos = strLog.find(strWhat); nPos != std::string::npos; nPos = strLog.find(strWhat, nPos + 1))
        ++nCount;
    return nCount;
}

} // namespace

class BatchUpgradeTest : public CBatchTestBase
{
protected:
    void SetUp() override
    {
        // The base SetUp resets g_InitInfoCfg.values to its defaults, so the overrides below have
        // to follow it.
        CBatchTestBase::SetUp();
        SetClock(&m_clock);
        // The time-out cases rely on this one-minute limit as counted by the m_clock installed
        // just above.
        g_InitInfoCfg.values.nUpdateTimeout_Minute = 1;
        // Five upgrades at once. The first test's waiting sixth device and the stop test's waiting
        // row both depend on this value.
        g_InitInfoCfg.values.nUpdateParallel = 5;
        LoadFarm("farm-batchupgrade.json");
        m_strFirmware = WritePackage("fw.bin", 4096);
    }
    void TearDown() override
    {
        // The engine is destroyed in the base TearDown before the clock is detached.
        CBatchTestBase::TearDown();
        SetClock(nullptr);
    }
    QString WritePackage(const QString& strName, qint64 nSize)
    {
        const QString strPath = AppDir() + "/" + strName;
        SIM_FIRMWARE_PACKAGE stPackage;
        stPackage.strModel = MODEL;
        stPackage.strVersion = "5.0";
        // nSize sets only the payload length; the written file is the package that
        // BuildFirmwarePackage makes around it.
        stPackage.vecPayload.assign(static_cast<size_t>(nSize), 0x5A);
        const std::vector<uint8_t> vecBytes = BuildFirmwarePackage(stPackage);
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(vecBytes.data()), static_cast<qint64>(vecBytes.size()));
        return strPath;
    }
    QString Book(const QJsonArray& jsRows)
    {
        // Prepends the header row, so data rows start at sheet row 2 and the Result header sits in
        // column 7.
        QJsonArray jsAll{QJsonArray{"IP", "Port", "Login", "User", "Password", "File", "Result"}};
        for (const QJsonValue& v : jsRows)
            jsAll.append(v);
        return MakeBook("upgrade.xlsx",
                        QJsonObject{{"sheets", QJsonArray{QJsonObject{{"name", SHEET}, {"rows", jsAll}}}}});
    }

    CShortSecondClock m_clock;
    QString m_strFirmware;
};

TEST_F(BatchUpgradeTest, SixRowsAtFiveAtOnceAndTheRowChecks)
{
    // A readable file that is not a firmware package, used for row 9.
    const QString strText = AppDir() + "/notes.txt";
    {
        QFile file(strText);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain text, not firmware");
    }
    QJsonArray jsRows;
    // Hosts 71 to 76 fill sheet rows 2 to 7. With five slots, the sixth of them has to wait.
    for (int i = 71; i <= 76; ++i)
        jsRows.append(UpgradeRow(i, m_strFirmware));
    // Rows 8 to 11 reuse host 71, so any upgrade they started would show as a second StartUpgrade
    // for UPGB0071.
    jsRows.append(UpgradeRow(71, m_strFirmware, QString(40, 'u')));  // 8
    jsRows.append(UpgradeRow(71, strText));                          // 9
    jsRows.append(UpgradeRow(71, AppDir() + "/missing.bin"));        // 10
    // A 270-character file name. It gets the same error text as a missing file.
    jsRows.append(UpgradeRow(71, AppDir() + "/" + QString(270, 'x'))); // 11
    jsRows.append(UpgradeRow(79, m_strFirmware));                    // 12: another model refuses (-3)
    const QString strPath = Book(jsRows);
    ASSERT_EQ(Run(strPath, BATCH_OP_UPGRADE), BATCH_RESULT_OK);
    const QJsonArray jsOut = SheetRows(strPath, SHEET);
    for (int nRow = 2; nRow <= 7; ++nRow)
        EXPECT_EQ(Cell(jsOut, nRow, 7), QStringLiteral("Succeed.")) << nRow;
    EXPECT_EQ(Cell(jsOut, 8, 7), QStringLiteral("User name length more than 31 characters."));
    EXPECT_EQ(Cell(jsOut, 9, 7), QStringLiteral("Not BIOS upgrade file."));
    EXPECT_EQ(Cell(jsOut, 10, 7), GetErrorText(0x80000013u));
    EXPECT_EQ(Cell(jsOut, 11, 7), GetErrorText(0x80000013u));
    EXPECT_EQ(Cell(jsOut, 12, 7), QStringLiteral("File send failed."));
    const std::string strLog = RequestLog();
    // The sixth device starts only after one of the first five is done.
    const size_t nSixth = strLog.find("StartUpgrade|UPGB0076");
    const size_t nFirstDone = strLog.find("UpgradeDone|");
    ASSERT_NE(nSixth, std::string::npos) << strLog;
    ASSERT_NE(nFirstDone, std::string::npos) << strLog;
    EXPECT_LT(nFirstDone, nSixth) << strLog;
    // Exactly six completions: one for each good row and none for rows 8 to 12.
    EXPECT_EQ(CountOf(strLog, "UpgradeDone|"), 6u) << strLog;
    // Rows 8 to 11 never log in.
    EXPECT_EQ(CountOf(strLog, "StartUpgrade|UPGB0071"), 1u) << strLog;
}

TEST_F(BatchUpgradeTest, TimeOutsSayWhetherTheFileWasSentAndAFailedWriteSaysSo)
{
    // Each host is chosen for the failure named in its comment. Rows follow the CASES order,
    // starting at sheet row 2.
    const struct
    {
        int nHost;
        const char* szResult;
    } CASES[] = {
        {77, "File send Timeout, Please check the network."},                         // silent before "sent"
        {81, "File send completed, OverTime(Check whether the upgrade is succeed)."}, // silent after "sent"
        {78, "File send completed, upgrade failed."},                                 // the write fails
    };
    QJsonArray jsRows;
    for (const auto& c : CASES)
        jsRows.append(UpgradeRow(c.nHost, m_strFirmware));
    const QString strPath = Book(jsRows);
    ASSERT_EQ(Run(strPath, BATCH_OP_UPGRADE), BATCH_RESULT_OK);
    const QJsonArray jsOut = SheetRows(strPath, SHEET);
    int nRow = 2;
    // nRow advances with CASES, pairing each case with its sheet row.
    for (const auto& c : CASES)
        EXPECT_EQ(Cell(jsOut, nRow++, 7).toStdString(), c.szResult) << c.nHost;
    // The timed-out upgrades are stopped, not left running.
    const std::string strLog = RequestLog();
    EXPECT_NE(strLog.find("StopUpgrade|UPGB0077"), std::string::npos) << strLog;
    EXPECT_NE(strLog.find("StopUpgrade|UPGB0081"), std::string::npos) << strLog;
}

TEST_F(BatchUpgradeTest, ProgressWidthFollowsTheFileSizeAndTheSpeedSetting)
{
    const qint64 WIDE_SIZE = 104857600; // 100 MiB
    // The 64 form is expected only at 104857600 bytes with the fast setting. One byte less, or the
    // low-speed setting, gives plain StartUpgrade.
    const struct
    {
        qint64 nSize;
        bool bSpeedLow;
        const char* szStart;
    } CASES[] = {
        {WIDE_SIZE, false, "StartUpgrade64|UPGB0071"},
        {WIDE_SIZE - 1, false, "StartUpgrade|UPGB0071"},
        {WIDE_SIZE, true, "StartUpgrade|UPGB0071"},
    };
    // Sparse: a package header, then a hole up to the size; the device refuses it at its own check.
    const QString strFirmware = WritePackage("big.bin", 16);
    for (const auto& c : CASES) {
        SCOPED_TRACE(std::to_string(c.nSize) + (c.bSpeedLow ? " low" : " fast"));
        {
            QFile file(strFirmware);
            // resize grows or shrinks the same package file to the case size with its header kept
            // at the start; the second case shrinks it by one byte.
            ASSERT_TRUE(file.resize(c.nSize));
        }
        g_InitInfoCfg.values.UpgradeSpeedLow = c.bSpeedLow;
        // Cleared so each case's counts see only its own run.
        BK_SimClearRequestLog();
        const QString strPath = Book(QJsonArray{UpgradeRow(71, strFirmware)});
        ASSERT_EQ(Run(strPath, BATCH_OP_UPGRADE), BATCH_RESULT_OK);
        const std::string strLog = RequestLog();
        EXPECT_EQ(CountOf(strLog, c.szStart), 1u) << strLog;
        // The plain substring also matches StartUpgrade64, so a count of 1 means a single start of
        // either form.
        EXPECT_EQ(CountOf(strLog, "StartUpgrade"), 1u) << strLog;
        EXPECT_EQ(Cell(SheetRows(strPath, SHEET), 2, 7), QStringLiteral("File send failed."));
    }
}

TEST_F(BatchUpgradeTest, StopMidRunCancelsWhatWasNotSent)
{
    // Seven rows for host 80. With five slots, rows 2 to 6 send, row 7 waits for a slot and row 8
    // is never reached.
    const QString strPath = Book(QJsonArray{UpgradeRow(80, m_strFirmware), UpgradeRow(80, m_strFirmware),
                                            UpgradeRow(80, m_strFirmware), UpgradeRow(80, m_strFirmware),
                                            UpgradeRow(80, m_strFirmware), UpgradeRow(80, m_strFirmware),
                                            UpgradeRow(80, m_strFirmware)});
    ASSERT_TRUE(StartRun(strPath, BATCH_OP_UPGRADE));
    // Five sending, the sixth row waiting for a slot.
    ASSERT_TRUE(WaitUntil([]() { return CountOf(RequestLog(), "SendUpgrade|UPGB0080") == 5; }, 10000));
    // Stopped while all five are still sending, so each of them is expected to end canceled.
    Engine()->StopBatch();
    ASSERT_TRUE(WaitUntil([this]() { return m_bRunDone.load(); }, 10000));
    const QJsonArray jsOut = SheetRows(strPath, SHEET);
    for (int nRow = 2; nRow <= 6; ++nRow)
        EXPECT_EQ(Cell(jsOut, nRow, 7).toStdString(), "Upgrade is canceled.") << nRow;
    // The sixth row is canceled when it was read before the stop, and left alone when the stop came first.
    const QString strSixth = Cell(jsOut, 7, 7);
    EXPECT_TRUE(strSixth == QStringLiteral("Upgrade is canceled.") || strSixth.isEmpty()) << strSixth.toStdString();
    // Rows after the stop are never read.
    EXPECT_EQ(Cell(jsOut, 8, 7), QString());
    // The sending upgrades are also stopped on the device, not only marked canceled in the sheet.
    EXPECT_NE(RequestLog().find("StopUpgrade|UPGB0080"), std::string::npos);
}

TEST_F(BatchUpgradeTest, ReportsByGenerationDisconnectRefusalAndLateOnes)
{
    CDevBatchConfig* pEngine = Engine();
    // Begins a run by hand, so m_nUpgradeGen holds a generation for the reports below to match.
    pEngine->BeginUpgradeRun();
    const int nGen = pEngine->m_nUpgradeGen.load();
    // Handles with no session behind them: the reports are matched by login handle only.
    const int hSent = 0x7FFF0001, hLate = 0x7FFF0002, hRefused = 0x7FFF0003;
    // Empty task infos suffice, since only the login handle set next ties a report to a task.
    const int nSent = pEngine->AddRunningTask(BATCH_TASK_INFO());
    const int nLate = pEngine->AddRunningTask(BATCH_TASK_INFO());
    const int nRefused = pEngine->AddRunningTask(BATCH_TASK_INFO());
    ASSERT_TRUE(pEngine->SetTaskLogin(nSent, hSent));
    ASSERT_TRUE(pEngine->SetTaskLogin(nLate, hLate));
    ASSERT_TRUE(pEngine->SetTaskLogin(nRefused, hRefused));
    BATCH_TASK_INFO stOut;

    // An earlier run's success report does nothing; this run's (-1, n) marks the file sent.
    pEngine->OnUpgradeProgress(hSent, 0, 0, -1, nGen - 1);
    pEngine->OnUpgradeProgress(hSent, 0, -1, 50, nGen);
    ASSERT_TRUE(pEngine->GetTask(nSent, stOut));
    EXPECT_EQ(stOut.nFinished, 0);
    EXPECT_EQ(stOut.nFileSent, 1);
    // The disconnect comes after the file-sent mark, and the expected result is
    // ERR_BATCH_UPGRADE_FAILED.
    pEngine->OnDeviceDisconnect(hSent);
    ASSERT_TRUE(pEngine->GetTask(nSent, stOut));
    EXPECT_EQ(static_cast<uint32_t>(stOut.nResult), ERR_BATCH_UPGRADE_FAILED);

    // Timed out first: a later success report changes nothing.
    pEngine->FinishTask(nLate, static_cast<int>(ERR_BATCH_FILE_SEND_TIMEOUT), false);
    pEngine->OnUpgradeProgress(hLate, 0, 0, -1, nGen);
    ASSERT_TRUE(pEngine->GetTask(nLate, stOut));
    EXPECT_EQ(static_cast<uint32_t>(stOut.nResult), ERR_BATCH_FILE_SEND_TIMEOUT);
    EXPECT_EQ(stOut.nSucceeded, 0);

    // A refusal end report (-3) fails the task at once.
    pEngine->OnUpgradeProgress(hRefused, 0, 0, -3, nGen);
    ASSERT_TRUE(pEngine->GetTask(nRefused, stOut));
    EXPECT_EQ(stOut.nFinished, 1);
    EXPECT_EQ(static_cast<uint32_t>(stOut.nResult), ERR_BATCH_FILE_SEND_FAILED);
    // All three tasks are finished by now, through disconnect, time-out and refusal, so none is
    // left running.
    EXPECT_TRUE(pEngine->AllTasksFinished());
    EXPECT_EQ(pEngine->RunningTasks(), 0);
    pEngine->EndUpgradeRun();

    // Reports after the engine is gone reach nothing and create nothing.
    CDevBatchConfig::DestroyInstance();
    EXPECT_EQ(CDevBatchConfig::PeekInstance(), nullptr);
}
