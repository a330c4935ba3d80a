#pragma once

#include "BatchRecords.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// The batch-workbook engine: one per process, created on first use. Its run thread, the GUI thread and SDK
// callback threads (the device manager's disconnect callback) all enter it.
class CDevBatchConfig
{
public:
    static CDevBatchConfig* GetInstance();
    static void DestroyInstance();

    CDevBatchConfig(const CDevBatchConfig&) = delete;
    CDevBatchConfig& operator=(const CDevBatchConfig&) = delete;

    // Ends the row loops at the next row and the upgrade monitor; returns at once.
    void StopBatch();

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

    std::vector<BATCH_TASK_INFO> m_vecTasks;
    int m_nRunningTasks = 0;
    mutable std::mutex m_mtxTask;
    std::mutex m_mtxWorkbook;
};
