/*
 * Runs one batch operation over a workbook sheet on its own thread, one device per row, writing
 * each row's result back into the sheet and saving once at the end. StartBatch claims the busy
 * flag and starts RunBatch, which opens the workbook, selects the operation's sheet, hands rows to
 * RunRows and saves. A failed save keeps the document for SaveResultsAs. Upgrade runs keep a task
 * table under m_mtxTask that FinishTask, the disconnect listener and the SDK upgrade sink update
 * from other threads. DestroyInstance stops and joins the run before deleting the lazily created
 * singleton.
 */
#include "CDevBatchConfig.h"

#include "BatchCells.h"

#include "device/BatchSdk.h"
#include "device/CDevice.h"
#include "device/CDeviceManager.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/ProtocolTexts.h"
#include "foundation/ResultTexts.h"

#include "xlsx/Document.h"

#include <QCoreApplication>
#include <QFile>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

std::mutex g_mtxSingleton;
std::atomic<CDevBatchConfig*> g_pInstance{nullptr};
// Callbacks inside the engine through PeekInstance; the engine is deleted only when none is.
std::atomic<int> g_nPeekUsers{0};

} // namespace

CDevBatchConfig* CDevBatchConfig::GetInstance()
{
    // The first load needs no lock once the engine exists. The second load under the lock stops
    // two first callers from both creating an engine.
    CDevBatchConfig* pInstance = g_pInstance.load();
    if (pInstance)
        return pInstance;
    std::lock_guard<std::mutex> lock(g_mtxSingleton);
    pInstance = g_pInstance.load();
    if (!pInstance) {
        pInstance = new CDevBatchConfig();
        g_pInstance.store(pInstance);
    }
    return pInstance;
}

CDevBatchConfig* CDevBatchConfig::PeekInstance()
{
    return g_pInstance.load();
}

void CDevBatchConfig::DestroyInstance()
{
    std::lock_guard<std::mutex> lock(g_mtxSingleton);
    // Cleared first, so a sink callback arriving from now on gets nullptr from PeekInstance and
    // leaves the engine alone.
    CDevBatchConfig* pInstance = g_pInstance.exchange(nullptr);
    if (!pInstance)
        return;
    // The run thread may be inside an SDK call: it finishes its row, saves and leaves before the engine goes.
    pInstance->StopBatch();
    {
        // Held so that a StartBatch in progress cannot replace m_thRun while it is being joined.
        std::lock_guard<std::mutex> lockRun(pInstance->m_mtxRun);
        if (pInstance->m_thRun.joinable())
            pInstance->m_thRun.join();
    }
    // With the sink unhooked, the peek count can only fall, so the wait ends once every counted
    // callback has left.
    BatchSdk::SetUpgradeSink(nullptr);
    while (g_nPeekUsers.load() > 0)
        std::this_thread::yield();
    delete pInstance;
}

CDevBatchConfig::CDevBatchConfig()
{
    // The device layer may not know this class; it calls back through the listener it was given.
    CDeviceManager::SetDisconnectListener([this](int nHandle) { OnDeviceDisconnect(nHandle); });
    BatchSdk::SetUpgradeSink([](int32_t lLogin, int32_t lUpgrade, int64_t nFirst, int64_t nSecond, intptr_t nUser) {
        // Counted before the look-up, so a late report never reaches a deleted engine.
        ++g_nPeekUsers;
        if (CDevBatchConfig* pEngine = PeekInstance())
            pEngine->OnUpgradeProgress(lLogin, lUpgrade, nFirst, nSecond, nUser);
        --g_nPeekUsers;
    });
}

CDevBatchConfig::~CDevBatchConfig()
{
    // Returns only after a disconnect callback that is inside the engine has left it.
    CDeviceManager::SetDisconnectListener(nullptr);
    // The monitor is joined before the table is cleared, so no monitor thread is still running
    // when the tasks go.
    m_bStopMonitor.store(true);
    if (m_thMonitor.joinable())
        m_thMonitor.join();
    std::lock_guard<std::mutex> lock(m_mtxTask);
    m_vecTasks.clear();
}

void CDevBatchConfig::StopBatch()
{
    // Only sets flags and wakes waiters. RunRows checks m_bStop before each row, and the notify
    // wakes waits on m_cvTask so they see the flags.
    m_bStop.store(true);
    m_bStopMonitor.store(true);
    m_cvTask.notify_all();
}

void CDevBatchConfig::OnDeviceDisconnect(int nLoginHandle)
{
    ++m_nCallbacksInFlight;
    if (m_bUpgradeRunning.load() && nLoginHandle != 0) {
        int nIndex = -1;
        int nCode = 0;
        {
            std::lock_guard<std::mutex> lock(m_mtxTask);
            for (size_t i = 0; i < m_vecTasks.size(); ++i) {
                const BATCH_TASK_INFO& stTask = m_vecTasks[i];
                // A finished task cannot match, because FinishTask zeroes its handles, and handle
                // 0 is skipped before the search.
                if (!stTask.nFinished && stTask.lLoginHandle == nLoginHandle) {
                    nIndex = static_cast<int>(i);
                    // Before the file was sent, a disconnect fails the send; after it, the
                    // upgrade.
                    nCode = static_cast<int>(stTask.nFileSent ? ERR_BATCH_UPGRADE_FAILED : ERR_BATCH_FILE_SEND_FAILED);
                    break;
                }
            }
        }
        if (nIndex >= 0) {
            qDebug("CDevBatchConfig::OnDeviceDisconnect handle %d fails task %d", nLoginHandle, nIndex);
            // Called after the lock is released, since FinishTask takes m_mtxTask itself and
            // std::mutex is not recursive.
            FinishTask(nIndex, nCode, false);
        }
    }
    --m_nCallbacksInFlight;
}

void CDevBatchConfig::BeginUpgradeRun()
{
    ++m_nUpgradeGen;
    {
        std::lock_guard<std::mutex> lock(m_mtxTask);
        m_nRunningTasks = 0;
        m_vecTasks.clear();
    }
    // Clears the flag that an earlier StopBatch or run end left set, so this run's monitor is not
    // told to stop at once.
    m_bStopMonitor.store(false);
    m_bUpgradeRunning.store(true);
}

void CDevBatchConfig::EndUpgradeRun()
{
    m_bUpgradeRunning.store(false);
}

int CDevBatchConfig::AddRunningTask(const BATCH_TASK_INFO& stTask)
{
    std::lock_guard<std::mutex> lock(m_mtxTask);
    m_vecTasks.push_back(stTask);
    ++m_nRunningTasks;
    // The index stays valid for the run: tasks are only appended, and the table is cleared only in
    // BeginUpgradeRun and the destructor.
    return static_cast<int>(m_vecTasks.size()) - 1;
}

void CDevBatchConfig::FinishTask(int nIndex, int nCode, bool bSucceeded)
{
    int lLogin = 0;
    int lUpgrade = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxTask);
        // A bad index or an already finished task returns with nothing changed. A second report
        // for the same task, such as a disconnect after the upgrade ended, therefore neither
        // counts it twice nor logs out twice.
        if (nIndex < 0 || nIndex >= static_cast<int>(m_vecTasks.size()))
            return;
        BATCH_TASK_INFO& stTask = m_vecTasks[static_cast<size_t>(nIndex)];
        if (stTask.nFinished)
            return;
        lLogin = stTask.lLoginHandle;
        lUpgrade = stTask.lUpgradeHandle;
        // Handles are copied and zeroed under the lock, so only the first finisher gets non-zero
        // handles to stop and log out.
        stTask.lLoginHandle = 0;
        stTask.lUpgradeHandle = 0;
        stTask.nSucceeded = bSucceeded ? 1 : 0;
        stTask.nFinished = 1;
        stTask.nResult = nCode;
        if (m_nRunningTasks > 0)
            --m_nRunningTasks;
    }
    // Woken before the SDK calls, so a waiter sees the task end without waiting for the logout.
    m_cvTask.notify_all();
    // Outside the task lock: the SDK may take its time.
    if (lUpgrade != 0)
        CDevice::StopUpgradeHandle(lUpgrade);
    if (lLogin != 0)
        CDevice::LogoutHandle(lLogin);
}

bool CDevBatchConfig::GetTask(int nIndex, BATCH_TASK_INFO& stTask) const
{
    std::lock_guard<std::mutex> lock(m_mtxTask);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_vecTasks.size()))
        return false;
    // Copied under the lock, so the caller gets a consistent snapshot that a callback cannot
    // change underneath it.
    stTask = m_vecTasks[static_cast<size_t>(nIndex)];
    return true;
}

int CDevBatchConfig::RunningTasks() const
{
    std::lock_guard<std::mutex> lock(m_mtxTask);
    return m_nRunningTasks;
}

namespace {

// Row columns of the operations (counted from 1).
constexpr int COL_IP = 1;
constexpr int COL_PORT = 2;
constexpr int COL_METHOD = 3;
constexpr int COL_USER = 4;
constexpr int COL_PASSWORD = 5;
constexpr int COL_MODIFY_IP_RESULT = 9;
constexpr int COL_FILTER_FIRST = 6;
constexpr int COL_FILTER_RESULT = 18;
constexpr int SEARCH_WAIT_MS = 3000;

// Marked for translation but stored in English; SelectSheet translates at lookup. Operations 1 and
// 2 share one sheet, so both entries name it.
const char* const SHEET_NAMES[] = {
    QT_TRANSLATE_NOOP("QObject", "Batch Modify IP"),
    QT_TRANSLATE_NOOP("QObject", "Batch Create-Modify Password"),
    QT_TRANSLATE_NOOP("QObject", "Batch Create-Modify Password"),
    QT_TRANSLATE_NOOP("QObject", "Batch Upgrade"),
    QT_TRANSLATE_NOOP("QObject", "Add to Allowlist"),
    QT_TRANSLATE_NOOP("QObject", "Add to Blocklist"),
    QT_TRANSLATE_NOOP("QObject", "Batch Modify Encode"),
};

} // namespace

const char* CDevBatchConfig::SheetName(int nOp)
{
    if (nOp < BATCH_OP_MODIFY_IP || nOp > BATCH_OP_MODIFY_ENCODE)
        return nullptr;
    return SHEET_NAMES[nOp];
}

uint32_t CDevBatchConfig::CheckRowAccount(const BATCH_ROW_HEAD& stHead)
{
    // strnlen is bounded by the field size. A 31-byte user passes and a 32-byte one is refused; a
    // password passes up to 32 bytes.
    if (strnlen(stHead.szUser, sizeof(stHead.szUser)) >= 32)
        return ERR_BATCH_USER_LENGTH;
    if (strnlen(stHead.szPassword, sizeof(stHead.szPassword)) >= 33)
        return ERR_BATCH_PASSWORD_LENGTH;
    // CellInt gives 0 for an empty or non-numeric port cell, so such a row gets the connect error
    // without any login.
    if (stHead.nPort == 0)
        return ERR_BATCH_CONNECT;
    return 0;
}

bool CDevBatchConfig::StartBatch(const QString& strPath, ENUM_BATCH_OPS eOp, std::function<void()> fnDone)
{
    std::lock_guard<std::mutex> lock(m_mtxRun);
    bool bIdle = false;
    // Sets busy only when it was false, so two concurrent starts cannot both pass.
    if (!m_bBusy.compare_exchange_strong(bIdle, true))
        return false;
    // A stop asked for before this run belongs to the run before it.
    m_bStop.store(false);
    // The previous run has cleared busy but may still be in fnDone. Joining waits for it, because
    // assigning to a joinable std::thread terminates the program.
    if (m_thRun.joinable())
        m_thRun.join();
    // Captures copies of the path and callback, so the caller's objects may go before the thread
    // ends.
    m_thRun = std::thread([this, strPath, eOp, fnDone]() {
        RunBatch(strPath, eOp);
        if (fnDone)
            fnDone();
    });
    return true;
}

bool CDevBatchConfig::SelectSheet(const char* szName)
{
    if (!m_pBook || !szName)
        return false;
    const QString strTranslated = QCoreApplication::translate("QObject", szName);
    const QStringList lstSheets = m_pBook->sheetNames();
    if (lstSheets.contains(strTranslated))
        return m_pBook->selectSheet(strTranslated);
    // Falls back to the untranslated name for a workbook made under another language.
    const QString strName = QString::fromUtf8(szName);
    return lstSheets.contains(strName) && m_pBook->selectSheet(strName);
}

void CDevBatchConfig::RunBatch(QString strPath, ENUM_BATCH_OPS eOp)
{
    qInfo("Batch run starts: operation %d", static_cast<int>(eOp));
    m_nWrittenRows = 0;
    m_pUnsaved.reset();
    try {
        // Only an allocation failure is caught here; a file that cannot be read is detected
        // afterwards through isLoadPackage.
        m_pBook.reset(new QXlsx::Document(strPath));
    } catch (const std::bad_alloc&) {
        m_pBook.reset();
    }
    if (!m_pBook) {
        m_nResultCode = BATCH_RESULT_NO_WORKBOOK;
        qInfo("Batch run ends: result %d", m_nResultCode);
        m_bBusy.store(false);
        return;
    }
    // An unreadable or missing workbook is never replaced.
    const bool bLoaded = m_pBook->isLoadPackage();
    // Left 0 for an unloaded workbook, and SaveResultsAs then leaves the copy's permissions as
    // they are.
    m_nBookPermissions = bLoaded ? static_cast<int>(QFile::permissions(strPath)) : 0;
    const char* szSheet = SheetName(eOp);
    const bool bSheet = bLoaded && szSheet && SelectSheet(szSheet);
    int nLastRow = 0;
    if (bSheet) {
        const QXlsx::CellRange range = m_pBook->dimension();
        // Row 1 holds headers, so data rows exist only when the last row is 2 or more.
        nLastRow = range.isValid() ? range.lastRow() : 0;
    }
    m_nResultCode = BATCH_RESULT_OK;
    if (bSheet && nLastRow > 1) {
        m_bBusy.store(true);
        RunRows(eOp, nLastRow);
    }
    int nResult = BATCH_RESULT_OK;
    {
        std::lock_guard<std::mutex> lock(m_mtxWorkbook);
        // Saved only when a result cell was written, so a run that wrote nothing leaves the file
        // untouched.
        if (m_nWrittenRows > 0 && !m_pBook->save()) {
            nResult = BATCH_RESULT_SAVE_FAILED;
            // Kept, so the results can still be saved to another file.
            m_pUnsaved = std::move(m_pBook);
        }
        // After the move this is a no-op; otherwise it closes the saved document.
        m_pBook.reset();
    }
    // Takes precedence over the save result: no sheet, or a last row of 1, reports 6.
    if (!bSheet || nLastRow < 2)
        nResult = BATCH_RESULT_NO_DATA;
    m_nResultCode = nResult;
    qInfo("Batch run ends: result %d, %d rows written", nResult, m_nWrittenRows);
    // Cleared last, after m_nResultCode, so a reader who sees busy false also sees the final code.
    m_bBusy.store(false);
}

bool CDevBatchConfig::HasUnsavedResults() const
{
    return m_pUnsaved != nullptr && !m_bBusy.load();
}

bool CDevBatchConfig::SaveResultsAs(const QString& strPath)
{
    // While a run is busy the unsaved document may be replaced, so saving is refused then.
    if (m_bBusy.load() || !m_pUnsaved)
        return false;
    std::lock_guard<std::mutex> lock(m_mtxWorkbook);
    if (!m_pUnsaved->saveAs(strPath))
        return false;
    // The copy holds the same passwords as the workbook: no wider access than the workbook had.
    if (m_nBookPermissions != 0)
        QFile::setPermissions(strPath, QFile::Permissions(m_nBookPermissions));
    m_pUnsaved.reset();
    return true;
}

void CDevBatchConfig::DropUnsavedResults()
{
    if (!m_bBusy.load())
        m_pUnsaved.reset();
}

void CDevBatchConfig::RunRows(ENUM_BATCH_OPS eOp, int nLastRow)
{
    // Row 2 is the first data row. A stop lets the current row finish and ends the loop before the
    // next one.
    for (int nRow = 2; nRow <= nLastRow && !m_bStop.load(); ++nRow) {
        switch (eOp) {
        case BATCH_OP_MODIFY_IP:
            ProcessModifyIPRow(nRow);
            break;
        case BATCH_OP_ADD_ALLOWLIST:
            ProcessAccessFilterRow(nRow, 1);
            break;
        case BATCH_OP_ADD_BLOCKLIST:
            ProcessAccessFilterRow(nRow, 0);
            break;
        case BATCH_OP_MODIFY_ENCODE:
            ProcessEncodeRow(nRow);
            break;
        case BATCH_OP_GENERATE_PASSWORD:
        case BATCH_OP_MODIFY_PASSWORD:
            ProcessPasswordRow(nRow, eOp);
            break;
        case BATCH_OP_UPGRADE:
            // The upgrade handles the whole sheet in one call and returns, so the loop runs once
            // for it.
            RunUpgrade(nLastRow);
            return;
        default:
            return;
        }
    }
}

QString CDevBatchConfig::CellText(int nRow, int nColumn) const
{
    return m_pBook->read(nRow, nColumn).toString();
}

int CDevBatchConfig::CellInt(int nRow, int nColumn) const
{
    bool bOk = false;
    const int nValue = m_pBook->read(nRow, nColumn).toInt(&bOk);
    // A non-numeric or empty cell reads as 0.
    return bOk ? nValue : 0;
}

bool CDevBatchConfig::ReadRowHead(int nRow, int nResultColumn, BATCH_ROW_HEAD& stHead)
{
    const int nMethod = LoginMethodFromText(CellText(nRow, COL_METHOD));
    if (nMethod < 0) {
        WriteResult(nRow, nResultColumn, QCoreApplication::translate("QObject", "Invalid login method."));
        return false;
    }
    // Login method 1 means TLS; every other accepted method logs in without it.
    stHead.nTls = nMethod == 1 ? 1 : 0;
    stHead.nPort = CellInt(nRow, COL_PORT);
    // User and password go in the local 8-bit encoding and the address in UTF-8; CopyBytes cuts
    // each to 63 bytes.
    CopyBytes(stHead.szUser, CellText(nRow, COL_USER).toLocal8Bit());
    CopyBytes(stHead.szPassword, CellText(nRow, COL_PASSWORD).toLocal8Bit());
    CopyBytes(stHead.szIP, CellText(nRow, COL_IP).toUtf8());
    return true;
}

void CDevBatchConfig::WriteResult(int nRow, int nColumn, const QString& strText)
{
    // Counts successful writes; one result per processed row here, and RunBatch saves only when
    // the count is above 0.
    if (m_pBook->write(nRow, nColumn, strText))
        ++m_nWrittenRows;
}

void CDevBatchConfig::ProcessModifyIPRow(int nRow)
{
    BATCH_MODIFY_IP_INFO stInfo;
    if (!ReadRowHead(nRow, COL_MODIFY_IP_RESULT, stInfo.stHead))
        return;
    CopyBytes(stInfo.szNewIP, CellText(nRow, 6).toUtf8());
    CopyBytes(stInfo.szMask, CellText(nRow, 7).toUtf8());
    CopyBytes(stInfo.szGateway, CellText(nRow, 8).toUtf8());
    ModifyIP(&stInfo);
    // The password is wiped from the stack record before the result is written and the record goes
    // out of scope.
    std::memset(stInfo.stHead.szPassword, 0, sizeof(stInfo.stHead.szPassword));
    WriteResult(nRow, COL_MODIFY_IP_RESULT, GetErrorText(stInfo.nResult));
}

void CDevBatchConfig::ProcessAccessFilterRow(int nRow, int nListType)
{
    BATCH_ACCESS_FILTER_INFO stInfo;
    if (!ReadRowHead(nRow, COL_FILTER_RESULT, stInfo.stHead))
        return;
    for (int i = 0; i < BATCH_SECTIONS * 2; ++i)
        CopyBytes(stInfo.szSection[i], CellText(nRow, COL_FILTER_FIRST + i).toUtf8());
    SetAccessFilter(&stInfo, nListType);
    std::memset(stInfo.stHead.szPassword, 0, sizeof(stInfo.stHead.szPassword));
    WriteResult(nRow, COL_FILTER_RESULT, GetErrorText(stInfo.nResult));
}

int CDevBatchConfig::LoginDevice(std::string strIP, int nPort, std::string strUser, std::string strPassword,
                                 int* pErr, bool bTls)
{
    const BatchSdk::LOGIN_RESULT stLogin =
        BatchSdk::Login(strIP, nPort, strUser, strPassword, g_InitInfoCfg.values.SecurityLogin, bTls);
    // Wipes this function's by-value copy of the password once the SDK call is done.
    std::fill(strPassword.begin(), strPassword.end(), '\0');
    if (stLogin.lHandle != 0)
        m_nChannelNum = stLogin.nChannels;
    // The error is stored on failure, and also on success when neither security login nor TLS was
    // used.
    if (pErr && (stLogin.lHandle == 0 || !(g_InitInfoCfg.values.SecurityLogin || bTls)))
        *pErr = static_cast<int>(stLogin.nError);
    return stLogin.lHandle;
}

bool CDevBatchConfig::SearchDeviceByIP(const char* szIP, void* pRecord)
{
    // Blocks up to SEARCH_WAIT_MS (3000 ms) for a device at that address to answer.
    return BatchSdk::SearchByIP(szIP, pRecord, SEARCH_WAIT_MS);
}
