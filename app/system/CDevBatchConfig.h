#pragma once

#include "BatchRecords.h"
#include "IRandomSource.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace QXlsx {
class Document;
}

// The batch-workbook engine: one per process, created on first use. Its run thread, the GUI thread and SDK
// callback threads (the device manager's disconnect callback) all enter it.
class CDevBatchConfig
{
public:
    static CDevBatchConfig* GetInstance();
    // The engine when one exists; never creates one (SDK callbacks use this).
    static CDevBatchConfig* PeekInstance();
    static void DestroyInstance();

    CDevBatchConfig(const CDevBatchConfig&) = delete;
    CDevBatchConfig& operator=(const CDevBatchConfig&) = delete;

    // Ends the row loops at the next row and the upgrade monitor; returns at once.
    void StopBatch();

    // Starts RunBatch on the engine's own run thread: false (nothing started) while a run is busy. Sets busy and
    // clears stop before the thread starts; fnDone runs on the run thread once the run has ended.
    bool StartBatch(const QString& strPath, ENUM_BATCH_OPS eOp, std::function<void()> fnDone);
    // One run over the operation's sheet of the workbook (the body of the run thread).
    void RunBatch(QString strPath, ENUM_BATCH_OPS eOp);
    // Makes the sheet current: its translated name first, then the name itself.
    bool SelectSheet(const char* szName);
    // Row login: the handle (0 on failure with *pErr = 0x70000000 | the SDK error); sets the channel count.
    int LoginDevice(std::string strIP, int nPort, std::string strUser, std::string strPassword, int* pErr, bool bTls);
    // The device's search record (BatchSdk::SEARCH_RECORD_SIZE bytes) when a device at that address answers.
    bool SearchDeviceByIP(const char* szIP, void* pRecord);

    // Row operations: each leaves its result codes in the record.
    void ModifyIP(BATCH_MODIFY_IP_INFO* pInfo);
    bool ValidateAddressRanges(BATCH_ACCESS_FILTER_INFO* pInfo);
    void SetAccessFilter(BATCH_ACCESS_FILTER_INFO* pInfo, int nListType);
    void ModifyEncode(BATCH_ENCODE_INFO* pInfo);
    // Column 7 from the password options; on a failing random source nothing is generated and both results
    // are set.
    void GeneratePassword(BATCH_PASSWORD_INFO* pInfo);
    void ModifyPassword(BATCH_PASSWORD_INFO* pInfo);
    // The random source of GeneratePassword (nullptr: the system's); the caller keeps it alive.
    void SetRandomSource(IRandomSource* pSource);
    // Column 7 of the encode sheet: 0 "false", 1 "true", 2 empty, 3 anything else.
    static int SmartEncodeFromText(const QString& strText);
    // Column 9 of the encode sheet.
    static QString EncodeResultText(uint32_t nResult, bool bRebootOk);

    // The sheet of an operation (English; looked up translated first); nullptr outside 0..6.
    static const char* SheetName(int nOp);
    // User, password and port of a row: 0 when they may be used, else the row's result code.
    static uint32_t CheckRowAccount(const BATCH_ROW_HEAD& stHead);

    // After a run whose save failed (result 5) the results stay here until saved elsewhere or dropped.
    bool HasUnsavedResults() const;
    bool SaveResultsAs(const QString& strPath);
    void DropUnsavedResults();
    // Rows whose cells the last run wrote.
    int WrittenRows() const { return m_nWrittenRows; }

    // A login handle dropped (SDK disconnect thread): fails the running upgrade task that used it.
    void OnDeviceDisconnect(int nLoginHandle);

    // Task table of an upgrade run.
    void BeginUpgradeRun();
    void EndUpgradeRun();
    // Appends a started task and counts it as running; returns its index.
    int AddRunningTask(const BATCH_TASK_INFO& stTask);
    void FinishTask(int nIndex, int nCode, bool bSucceeded);
    bool GetTask(int nIndex, BATCH_TASK_INFO& stTask) const;
    int RunningTasks() const;
    // Upgrade tasks (operation 3); every one takes the task lock itself.
    void StartUpgradeTask(int nIndex);
    void FinishOpenTasks();
    bool AllTasksFinished();
    bool IsTaskFinished(int nIndex) const;
    bool FailTask(int nIndex, int nCode);
    bool FailTaskAfterLogin(int nIndex, int nCode);
    bool SetTaskLogin(int nIndex, int lHandle);
    bool SetTaskUpgrade(int nIndex, int lHandle);
    void TaskEnded();
    void WriteUpgradeResult(int nIndex);
    void UpgradeMonitorLoop();
    void OnUpgradeProgress(int lLoginHandle, int nChannel, int64_t nFirst, int64_t nSecond, intptr_t nUser);
    bool WaitUpgradeCallbacksDone(int nMs);

    int m_nResultCode = 0;
    std::atomic<bool> m_bBusy{false};
    int m_nPasswordLength = 0;
    int m_nUpper = 0;
    int m_nLower = 0;
    int m_nSymbols = 0;
    int m_nDigits = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bStopMonitor{false};
    std::atomic<int> m_nCallbacksInFlight{0};
    std::atomic<int> m_nUpgradeGen{0};
    std::atomic<bool> m_bUpgradeRunning{false};
    int m_nChannelNum = 0;

private:
    CDevBatchConfig();
    ~CDevBatchConfig();

    // Row loops of the operations: read the row, run the operation, write its result.
    void RunRows(ENUM_BATCH_OPS eOp, int nLastRow);
    void ProcessModifyIPRow(int nRow);
    void ProcessAccessFilterRow(int nRow, int nListType);
    void ProcessEncodeRow(int nRow);
    void ProcessPasswordRow(int nRow, ENUM_BATCH_OPS eOp);
    void RunUpgrade(int nLastRow);
    // Waits up to nMs (real time) for a task to end or a stop.
    void WaitTaskChange(int nMs);
    QString CellText(int nRow, int nColumn) const;
    int CellInt(int nRow, int nColumn) const;
    // Columns 1 to 5; false (and "Invalid login method." in nResultColumn) for an unknown login method.
    bool ReadRowHead(int nRow, int nResultColumn, BATCH_ROW_HEAD& stHead);
    void WriteResult(int nRow, int nColumn, const QString& strText);

    std::unique_ptr<QXlsx::Document> m_pBook;
    std::unique_ptr<QXlsx::Document> m_pUnsaved;
    int m_nBookPermissions = 0; // QFile permissions of the workbook when the run opened it
    int m_nWrittenRows = 0;
    std::thread m_thRun;
    std::mutex m_mtxRun; // guards starting and joining the run thread

    std::vector<BATCH_TASK_INFO> m_vecTasks;
    int m_nRunningTasks = 0;
    mutable std::mutex m_mtxTask;
    std::condition_variable m_cvTask;
    // The last upgrade run's monitor: told to stop at the run's end, joined before the next run and on exit, so
    // the run does not wait out the monitor's last second.
    std::thread m_thMonitor;
    std::mutex m_mtxWorkbook;
    CSystemRandomSource m_stSystemRandom;
    IRandomSource* m_pRandom = &m_stSystemRandom;
};
