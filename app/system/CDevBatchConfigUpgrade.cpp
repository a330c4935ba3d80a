/*
 * Runs firmware upgrades for a sheet's rows, several devices at a time, and writes each row's
 * outcome. RunUpgrade starts one task per row, up to the configured parallel count. A task can end
 * in three places: StartUpgradeTask on an early failure, OnUpgradeProgress when the SDK reports an
 * end, or the UpgradeMonitorLoop thread when a task outlives the timeout. All task state sits in
 * m_vecTasks under m_mtxTask, and FailTask and FailTaskAfterLogin refuse a task already finished.
 * m_nUpgradeGen tags a run's upgrades so callbacks from an earlier run are ignored, and
 * m_nCallbacksInFlight lets RunUpgrade wait until no callback is inside the task list.
 */
#include "CDevBatchConfig.h"

#include "BatchCells.h"

#include "device/BatchSdk.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/FirmwareCheck.h"
#include "foundation/IClock.h"
#include "foundation/PathChecks.h"
#include "foundation/ProtocolTexts.h"
#include "foundation/ResultTexts.h"

#include "xlsx/Document.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int COL_FIRMWARE = 6;
constexpr int COL_UPGRADE_RESULT = 7;
constexpr int64_t WIDE_PROGRESS_SIZE = 104857600;
constexpr int CALLBACK_WAIT_MS = 30000;
constexpr int POLL_MS = 100;
constexpr uint32_t ERR_FILE_OPEN = 0x80000013u;
constexpr uint32_t ERR_NOT_FIRMWARE = 0x6000001Eu;
constexpr uint32_t ERR_UPGRADE_CANCELED = 0x60000020u;

} // namespace

void CDevBatchConfig::WaitTaskChange(int nMs)
{
    std::unique_lock<std::mutex> lock(m_mtxTask);
    // Waits without a predicate: it returns on any notify, a spurious wakeup or the timeout, so
    // callers recheck their own condition in a loop.
    m_cvTask.wait_for(lock, std::chrono::milliseconds(nMs));
}

bool CDevBatchConfig::WaitUpgradeCallbacksDone(int nMs)
{
    // Polls every 10 ms; a false return means callbacks were still running when nMs ran out.
    for (int nWaited = 0; m_nCallbacksInFlight.load() > 0; nWaited += 10) {
        if (nWaited >= nMs) {
            qDebug("WaitUpgradeCallbacksDone timeout, in-flight callbacks = %d", m_nCallbacksInFlight.load());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void CDevBatchConfig::RunUpgrade(int nLastRow)
{
    // Bumping the generation first makes any late callback from the previous run fail the tag
    // check in OnUpgradeProgress.
    ++m_nUpgradeGen;
    WaitUpgradeCallbacksDone(CALLBACK_WAIT_MS);
    // A monitor left from an earlier run is stopped and joined before a new one is made, since
    // assigning to a joinable std::thread calls std::terminate.
    if (m_thMonitor.joinable()) {
        m_bStopMonitor.store(true);
        m_thMonitor.join();
    }
    BeginUpgradeRun();
    m_thMonitor = std::thread([this]() { UpgradeMonitorLoop(); });
    const int nParallel = std::max(1, g_InitInfoCfg.values.nUpdateParallel);
    // Row 1 is skipped, and so is any row whose head cannot be read; neither gets a task.
    for (int nRow = 2; nRow <= nLastRow && !m_bStop.load(); ++nRow) {
        BATCH_TASK_INFO stTask;
        stTask.nRow = nRow;
        if (!ReadRowHead(nRow, COL_UPGRADE_RESULT, stTask.stHead))
            continue;
        CopyBytes(stTask.szFirmwarePath, CellText(nRow, COL_FIRMWARE).toUtf8());
        // A slot frees when a task ends; the wait wakes then rather than at the next poll.
        while (!m_bStop.load() && RunningTasks() >= nParallel)
            WaitTaskChange(POLL_MS);
        // The row that was waiting for a slot is still added, unstarted, so FinishOpenTasks below
        // handles it with the other open tasks.
        if (m_bStop.load()) {
            std::lock_guard<std::mutex> lock(m_mtxTask);
            m_vecTasks.push_back(stTask);
            break;
        }
        const int nIndex = AddRunningTask(stTask);
        StartUpgradeTask(nIndex);
        // The local copy's password is cleared once the task list holds its own copy.
        std::memset(stTask.stHead.szPassword, 0, sizeof(stTask.stHead.szPassword));
    }
    // The limit is the timeout plus 30 s, computed in 64 bits; 10 minutes gives 630000 ms.
    const int64_t nLimitMs = static_cast<int64_t>(g_InitInfoCfg.values.nUpdateTimeout_Minute) * 60000 + 30000;
    const int64_t nStart = GetClock().ElapsedMs();
    while (!m_bStop.load() && !AllTasksFinished() && GetClock().ElapsedMs() - nStart < nLimitMs)
        WaitTaskChange(POLL_MS);
    // Whatever is still open after the wait, the stop or the limit is finished here.
    FinishOpenTasks();
    // Every task is finished now: the monitor has nothing left to change and ends after its current second.
    m_bStopMonitor.store(true);
    m_cvTask.notify_all();
    const bool bOk = WaitUpgradeCallbacksDone(CALLBACK_WAIT_MS);
    EndUpgradeRun();
    int nTasks = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxTask);
        nTasks = static_cast<int>(m_vecTasks.size());
    }
    // Results are written for every task, including rows already written on an early failure;
    // WriteUpgradeResult skips any task that is not finished.
    for (int i = 0; i < nTasks; ++i)
        WriteUpgradeResult(i);
    std::lock_guard<std::mutex> lock(m_mtxTask);
    for (BATCH_TASK_INFO& stTask : m_vecTasks)
        std::memset(stTask.stHead.szPassword, 0, sizeof(stTask.stHead.szPassword));
    // The list and the running count are reset only when the callbacks drained in time. Otherwise
    // the tasks stay in place for a callback still inside them.
    if (bOk) {
        m_vecTasks.clear();
        m_nRunningTasks = 0;
    }
}

void CDevBatchConfig::StartUpgradeTask(int nIndex)
{
    BATCH_TASK_INFO stTask;
    // Works on a copy. Every later change goes through an index helper that refuses a finished
    // task, because the monitor or a callback may end the task while this method runs.
    if (!GetTask(nIndex, stTask))
        return;
    const uint32_t nAccount = CheckRowAccount(stTask.stHead);
    if (nAccount != 0) {
        // Only the caller that actually finishes the task frees its slot and writes its row, so
        // the running count drops once per task.
        if (FailTask(nIndex, static_cast<int>(nAccount))) {
            TaskEnded();
            WriteUpgradeResult(nIndex);
        }
        return;
    }
    // A task already ended elsewhere is left as it is.
    if (stTask.nFinished)
        return;
    // The file is looked at before any login: no device is asked to take what is not firmware.
    const QString strPath = QString::fromUtf8(stTask.szFirmwarePath);
    uint32_t nFileError = 0;
    switch (CheckFirmwareBytes(strPath)) {
    case FIRMWARE_ACCEPTED:
        break;
    case FIRMWARE_NOT_FIRMWARE:
        nFileError = ERR_NOT_FIRMWARE;
        break;
    default:
        nFileError = ERR_FILE_OPEN;
        break;
    }
    if (nFileError != 0) {
        if (FailTask(nIndex, static_cast<int>(nFileError))) {
            TaskEnded();
            WriteUpgradeResult(nIndex);
        }
        return;
    }
    std::unique_ptr<QTemporaryFile> pTempCopy;
    // pTempCopy owns any temporary file the helper made for the SDK path and lives until this
    // method returns.
    const std::string strSdkPath = ToLocal8BitFilePath(strPath, &pTempCopy);
    // 104857600 bytes is 100 × 1024 × 1024. Files at least that large use the wide progress mode
    // unless the low-speed setting is on.
    const bool bWide = QFileInfo(strPath).size() >= WIDE_PROGRESS_SIZE && !g_InitInfoCfg.values.UpgradeSpeedLow;
    BatchSdk::SetNetworkParams(10000, 7000);
    int nLoginError = 0;
    const int lLogin = LoginDevice(stTask.stHead.szIP, stTask.stHead.nPort, stTask.stHead.szUser,
                                   stTask.stHead.szPassword, &nLoginError, stTask.stHead.nTls != 0);
    std::memset(stTask.stHead.szPassword, 0, sizeof(stTask.stHead.szPassword));
    // The monitor may have timed the task out during the login; the new handle is then dropped.
    if (IsTaskFinished(nIndex)) {
        BatchSdk::Logout(lLogin);
        return;
    }
    int nCode = 0;
    int lUpgrade = 0;
    if (lLogin != 0) {
        if (!SetTaskLogin(nIndex, lLogin)) {
            BatchSdk::Logout(lLogin);
            return;
        }
        // The generation goes in as user data and comes back as nUser in OnUpgradeProgress.
        lUpgrade = BatchSdk::StartUpgrade(lLogin, strSdkPath.c_str(), bWide, m_nUpgradeGen.load());
        if (lUpgrade != 0) {
            if (!SetTaskUpgrade(nIndex, lUpgrade)) {
                BatchSdk::StopUpgrade(lUpgrade);
                return;
            }
            // After a good send, the task ends through a progress callback or the monitor, not
            // here.
            if (BatchSdk::SendUpgrade(lUpgrade))
                return;
            nCode = static_cast<int>(BatchSdk::LastError());
        } else {
            nCode = static_cast<int>(BatchSdk::LastError());
        }
    } else {
        nCode = nLoginError;
    }
    // FailTaskAfterLogin also clears both stored handles, so later callbacks for this login find
    // no task.
    if (FailTaskAfterLogin(nIndex, nCode)) {
        BatchSdk::StopUpgrade(lUpgrade);
        BatchSdk::Logout(lLogin);
        TaskEnded();
        WriteUpgradeResult(nIndex);
    }
}

void CDevBatchConfig::FinishOpenTasks()
{
    // Tasks a stop ended before their file went out were never tried: they read as cancelled.
    const bool bStopped = m_bStop.load();
    // Indexes and codes are collected under the lock and finished only after it is released.
    std::vector<std::pair<int, int>> vecOpen;
    {
        std::lock_guard<std::mutex> lock(m_mtxTask);
        for (size_t i = 0; i < m_vecTasks.size(); ++i) {
            const BATCH_TASK_INFO& stTask = m_vecTasks[i];
            if (stTask.nFinished)
                continue;
            // A file that was sent but never finished counts as overtime. An unsent one counts as
            // cancelled after a stop, or as a send timeout otherwise.
            uint32_t nCode = stTask.nFileSent ? ERR_BATCH_FILE_SENT_OVERTIME
                                              : (bStopped ? ERR_UPGRADE_CANCELED : ERR_BATCH_FILE_SEND_TIMEOUT);
            vecOpen.emplace_back(static_cast<int>(i), static_cast<int>(nCode));
        }
    }
    for (const auto& pair : vecOpen)
        FinishTask(pair.first, pair.second, false);
}

bool CDevBatchConfig::AllTasksFinished()
{
    std::lock_guard<std::mutex> lock(m_mtxTask);
    for (const BATCH_TASK_INFO& stTask : m_vecTasks) {
        if (!stTask.nFinished)
            return false;
    }
    // With every task finished, no slot is in use; an empty list also counts as finished.
    m_nRunningTasks = 0;
    return true;
}

bool CDevBatchConfig::IsTaskFinished(int nIndex) const
{
    std::lock_guard<std::mutex> lock(m_mtxTask);
    return nIndex >= 0 && nIndex < static_cast<int>(m_vecTasks.size()) &&
           m_vecTasks[static_cast<size_t>(nIndex)].nFinished != 0;
}

bool CDevBatchConfig::FailTask(int nIndex, int nCode)
{
    std::lock_guard<std::mutex> lock(m_mtxTask);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_vecTasks.size()))
        return false;
    BATCH_TASK_INFO& stTask = m_vecTasks[static_cast<size_t>(nIndex)];
    if (stTask.nFinished)
        return false;
    stTask.nFinished = 1;
    stTask.nResult = nCode;
    stTask.nReserved = 0;
    return true;
}

bool CDevBatchConfig::FailTaskAfterLogin(int nIndex, int nCode)
{
    std::lock_guard<std::mutex> lock(m_mtxTask);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_vecTasks.size()))
        return false;
    BATCH_TASK_INFO& stTask = m_vecTasks[static_cast<size_t>(nIndex)];
    if (stTask.nFinished)
        return false;
    // Unlike FailTask, this also clears the success flag and both handles.
    stTask.nFinished = 1;
    stTask.nResult = nCode;
    stTask.nSucceeded = 0;
    stTask.lLoginHandle = 0;
    stTask.lUpgradeHandle = 0;
    return true;
}

bool CDevBatchConfig::SetTaskLogin(int nIndex, int lHandle)
{
    std::lock_guard<std::mutex> lock(m_mtxTask);
    // A finished task takes no new handle, so a handle stored here belongs to a task still open.
    if (nIndex < 0 || nIndex >= static_cast<int>(m_vecTasks.size()) || m_vecTasks[static_cast<size_t>(nIndex)].nFinished)
        return false;
    m_vecTasks[static_cast<size_t>(nIndex)].lLoginHandle = lHandle;
    return true;
}

bool CDevBatchConfig::SetTaskUpgrade(int nIndex, int lHandle)
{
    std::lock_guard<std::mutex> lock(m_mtxTask);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_vecTasks.size()) || m_vecTasks[static_cast<size_t>(nIndex)].nFinished)
        return false;
    m_vecTasks[static_cast<size_t>(nIndex)].lUpgradeHandle = lHandle;
    return true;
}

void CDevBatchConfig::TaskEnded()
{
    {
        std::lock_guard<std::mutex> lock(m_mtxTask);
        // Clamped at zero. The notify wakes RunUpgrade's waits for a free slot and for the run's
        // end.
        if (m_nRunningTasks > 0)
            --m_nRunningTasks;
    }
    m_cvTask.notify_all();
}

void CDevBatchConfig::WriteUpgradeResult(int nIndex)
{
    int nResult = 0;
    int nRow = 0;
    {
        // The fields are copied under the task lock, which is released before the workbook lock is
        // taken, so the two locks are not held together.
        std::lock_guard<std::mutex> lock(m_mtxTask);
        if (nIndex < 0 || nIndex >= static_cast<int>(m_vecTasks.size()))
            return;
        const BATCH_TASK_INFO& stTask = m_vecTasks[static_cast<size_t>(nIndex)];
        if (!stTask.nFinished)
            return;
        nResult = stTask.nResult;
        nRow = stTask.nRow;
    }
    std::lock_guard<std::mutex> lock(m_mtxWorkbook);
    // Row 1 does not receive a result.
    if (m_pBook && nRow > 1)
        WriteResult(nRow, COL_UPGRADE_RESULT, GetErrorText(static_cast<uint32_t>(nResult)));
}

void CDevBatchConfig::UpgradeMonitorLoop()
{
    // nAge counts monitor passes of about one second each, so 10 minutes gives a limit of 600
    // passes.
    const int nLimit = g_InitInfoCfg.values.nUpdateTimeout_Minute * 60;
    while (!m_bStopMonitor.load()) {
        std::vector<int> vecDue;
        {
            std::lock_guard<std::mutex> lock(m_mtxTask);
            for (size_t i = 0; i < m_vecTasks.size(); ++i) {
                BATCH_TASK_INFO& stTask = m_vecTasks[i];
                if (stTask.nFinished)
                    continue;
                if (++stTask.nAge >= nLimit)
                    vecDue.push_back(static_cast<int>(i));
            }
        }
        // Each due task is checked again under the lock, since a callback may have finished it
        // between the two passes.
        for (int nIndex : vecDue) {
            int nCode = 0;
            {
                std::lock_guard<std::mutex> lock(m_mtxTask);
                if (nIndex >= static_cast<int>(m_vecTasks.size()) || m_vecTasks[static_cast<size_t>(nIndex)].nFinished)
                    continue;
                nCode = static_cast<int>(m_vecTasks[static_cast<size_t>(nIndex)].nFileSent ? ERR_BATCH_FILE_SENT_OVERTIME
                                                                                           : ERR_BATCH_FILE_SEND_TIMEOUT);
            }
            FinishTask(nIndex, nCode, false);
        }
        GetClock().SleepFor(1000);
    }
}

void CDevBatchConfig::OnUpgradeProgress(int lLoginHandle, int nChannel, int64_t nFirst, int64_t nSecond,
                                        intptr_t nUser)
{
    // Counted from entry to exit, ignored calls included, so WaitUpgradeCallbacksDone sees every
    // callback inside this method.
    ++m_nCallbacksInFlight;
    // The callback is ignored outside a run, when its tag is another run's generation, or when it
    // has no login handle.
    if (m_bUpgradeRunning.load() && nUser == static_cast<intptr_t>(m_nUpgradeGen.load()) && lLoginHandle != 0) {
        int nIndex = -1;
        int nCode = 0;
        bool bEnd = false;
        bool bSucceeded = false;
        {
            std::lock_guard<std::mutex> lock(m_mtxTask);
            for (size_t i = 0; i < m_vecTasks.size(); ++i) {
                BATCH_TASK_INFO& stTask = m_vecTasks[i];
                if (stTask.lLoginHandle != lLoginHandle)
                    continue;
                // The first task with this login handle decides; if that task is finished, the
                // callback does nothing.
                if (stTask.nFinished)
                    break;
                nIndex = static_cast<int>(i);
                // (0, -1) means success. nFirst -1 marks that the file has gone out, which later
                // picks the error codes. Any other pair changes nothing.
                if (nFirst == 0 && nSecond == -1) {
                    bEnd = bSucceeded = true;
                } else if (nFirst == 0 && nSecond <= -2 && nSecond >= -4) {
                    // A device that refuses the package ends the task now instead of timing out.
                    bEnd = true;
                    nCode = static_cast<int>(stTask.nFileSent ? ERR_BATCH_UPGRADE_FAILED : ERR_BATCH_FILE_SEND_FAILED);
                } else if (nFirst == -1) {
                    stTask.nFileSent = 1;
                }
                break;
            }
        }
        if (nIndex >= 0 && bEnd) {
            qDebug(bSucceeded ? "upgrade succeed Task_StopUpgrade = %ld-%ld" : "upgrade failed Task_StopUpgrade = %ld-%ld",
                   static_cast<long>(lLoginHandle), static_cast<long>(nChannel));
            // The task is ended outside the task lock.
            FinishTask(nIndex, nCode, bSucceeded);
        }
    }
    --m_nCallbacksInFlight;
}
