/*
 * Runs the device list as a process-wide singleton: it sets up the network SDK and P2P service,
 * admits devices found by broadcast or unicast search or added by address, routes the SDK's
 * connection callbacks to listed devices, and deletes devices. Search answers arrive on SDK
 * threads through the free callback functions and become CDevice objects. CheckDeviceInfo then
 * admits them under the global lock: it appends a device to the list and its index or, for a found
 * device whose MAC is already listed, folds the new record into the listed device. Deletion
 * unlists a device under that lock, drains its holders and callback references, logs it out and
 * deletes the object on the GUI thread. A worker count lets the destructor and ReleaseInstance
 * wait for detached threads before the SDK is torn down.
 */
#include "CDeviceManager.h"

#include "CDevice.h"
#include "DeviceConstants.h"
#include "FieldText.h"

#include "foundation/AddressHelpers.h"
#include "foundation/AppPaths.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/IClock.h"
#include "foundation/ModelNames.h"
#include "foundation/TextChecks.h"
#include "os/LocalAddresses.h"

#include "bkconfigsdk.h"
#include "bknetsdk.h"
#include "bkp2p.h"

#include <QDir>
#include <QMetaObject>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// Read without a lock on the fast path of GetInstance and by GetExisting; written only under the
// global lock.
std::atomic<CDeviceManager*> g_pManager{nullptr};
// Set by ReleaseInstance: a late caller must not bring the manager (and the SDK) back to life.
std::atomic<bool> g_bReleased{false};
// The disconnect listener has its own lock: OnDisconnect calls it on an SDK thread while
// SetDisconnectListener may run on any thread.
std::mutex g_mtxListener;
DISCONNECT_LISTENER g_fnListener;

// An exception must never leave a callback into the SDK's thread.
template <typename FN>
void Guarded(const char* szWhere, FN fnBody)
{
    try {
        fnBody();
    } catch (const std::exception& e) {
        qWarning("CDeviceManager: %s ended by an exception: %s", szWhere, e.what());
    } catch (...) {
        qWarning("CDeviceManager: %s ended by an exception", szWhere);
    }
}

// pUser is the manager handed to the SDK together with each callback; a null one drops the event.
void DisconnectCallback(BK_HANDLE lLoginID, const char* szIP, int32_t nPort, void* pUser)
{
    if (pUser)
        Guarded("disconnect", [&]() { static_cast<CDeviceManager*>(pUser)->OnDisconnect(lLoginID, szIP, nPort); });
}

void ReconnectCallback(BK_HANDLE lLoginID, const char* szIP, int32_t nPort, void* pUser)
{
    if (pUser)
        Guarded("reconnect", [&]() { static_cast<CDeviceManager*>(pUser)->OnReconnect(lLoginID, szIP, nPort); });
}

void BroadcastCallback(BK_HANDLE, const DEVICE_SEARCH_RECORD* pRecord, void* pUser)
{
    if (pUser)
        Guarded("broadcast answer", [&]() { static_cast<CDeviceManager*>(pUser)->OnBroadcastAnswer(pRecord); });
}

void UnicastCallback(const DEVICE_SEARCH_RECORD_UNICAST* pRecord, void* pUser)
{
    if (!pUser || !pRecord)
        return;
    // A unicast answer fills only the first BK_SEARCH_RECORD_UNICAST_SIZE bytes of a full record,
    // so the rest of this local copy stays zero. The copy lives only for the call, and the
    // admission path copies it again into a new device.
    DEVICE_SEARCH_RECORD stRecord = {};
    std::memcpy(&stRecord, pRecord, BK_SEARCH_RECORD_UNICAST_SIZE);
    Guarded("unicast answer", [&]() { static_cast<CDeviceManager*>(pUser)->OnUnicastAnswer(&stRecord); });
}

// Copies at most nMax characters and zero-fills the rest of the field.
void CopyField(char* szDest, size_t nDestSize, const char* szSource, size_t nMax)
{
    std::memset(szDest, 0, nDestSize);
    // The length is capped by the source length, nMax and the room before the last byte, so the
    // field always ends in a zero. Example: a 15-character address copied into a 16-byte field
    // with nMax 15 fills bytes 0 to 14, and byte 15 stays zero.
    const size_t nLen = std::min({strnlen(szSource, nMax), nMax, nDestSize - 1});
    std::memcpy(szDest, szSource, nLen);
}

std::string MakeKey(const DEVICE_SEARCH_RECORD& stRecord)
{
    // The key is the IP text, a colon and the port that GetDevicePort reports, cut to 127
    // characters. LoginDevice builds its keys with the same limit.
    std::string strKey = FieldText(stRecord.szIP) + ":" + std::to_string(GetDevicePort(stRecord));
    if (strKey.size() > 127)
        strKey.resize(127);
    return strKey;
}

std::string Upper(std::string strText)
{
    std::transform(strText.begin(), strText.end(), strText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return strText;
}

bool StartsWithPrefix(const std::string& strMac, const char* szPrefix)
{
    // The prefix must match entirely in upper case or entirely in lower case; characters without
    // case compare equal both ways. For a prefix "ab", "AB12" and "ab12" match but "Ab12" does
    // not, and an empty prefix matches every address.
    const size_t nLen = std::strlen(szPrefix);
    if (strMac.size() < nLen)
        return false;
    // Upper-case or lower-case hex digits, not a mix within one address. Every answer passes here: no QString.
    bool bUpper = true;
    bool bLower = true;
    for (size_t i = 0; i < nLen; ++i) {
        const unsigned char c = static_cast<unsigned char>(szPrefix[i]);
        bUpper = bUpper && strMac[i] == static_cast<char>(std::toupper(c));
        bLower = bLower && strMac[i] == static_cast<char>(std::tolower(c));
    }
    return bUpper || bLower;
}

} // namespace

std::mutex& CDeviceManager::GlobalLock()
{
    // A function-local static, so the lock exists before the first manager is built and lasts
    // until the program ends, also after the manager is deleted.
    static std::mutex s_mtxGlobal;
    return s_mtxGlobal;
}

CDeviceManager* CDeviceManager::GetInstance()
{
    // Double-checked creation: the unlocked load serves every call after the first, and the second
    // load under the lock stops two threads from both constructing. After ReleaseInstance,
    // creation is refused until AllowCreation. The constructor runs while the global lock is held,
    // so nothing it calls may take that lock.
    CDeviceManager* pManager = g_pManager.load();
    if (pManager)
        return pManager;
    std::lock_guard<std::mutex> lock(GlobalLock());
    if (g_bReleased.load())
        return nullptr;
    pManager = g_pManager.load();
    if (!pManager) {
        pManager = new CDeviceManager();
        g_pManager.store(pManager);
    }
    return pManager;
}

CDeviceManager* CDeviceManager::GetExisting()
{
    // Never creates: returns null before the first GetInstance and after ReleaseInstance.
    return g_pManager.load();
}

void CDeviceManager::ReleaseInstance()
{
    CDeviceManager* pManager = nullptr;
    {
        std::lock_guard<std::mutex> lock(GlobalLock());
        g_bReleased.store(true);
        // The pointer is cleared under the lock, so from here on GetInstance returns null and
        // GetExisting no longer hands out the manager being torn down.
        pManager = g_pManager.exchange(nullptr);
    }
    if (!pManager)
        return;
    // Searching workers see the stop flag and cut their waits short, which helps WaitWorkersIdle
    // finish within its time.
    pManager->SetStopSearch(true);
    // A worker still inside a device call would meet freed devices and a freed manager; at exit it is
    // safer to leave them to the process's end.
    if (!pManager->WaitWorkersIdle(DevConst::WORKER_EXIT_WAIT_MS)) {
        qWarning("CDeviceManager: workers still running at exit; the manager is left to the process's end");
        return;
    }
    delete pManager;
}

void CDeviceManager::AllowCreation()
{
    std::lock_guard<std::mutex> lock(GlobalLock());
    // Lifts ReleaseInstance's refusal, so a later GetInstance builds a new manager and a new SDK
    // session.
    g_bReleased.store(false);
}

void CDeviceManager::SetDisconnectListener(DISCONNECT_LISTENER fnListener)
{
    std::lock_guard<std::mutex> lock(g_mtxListener);
    g_fnListener = std::move(fnListener);
}

CDeviceManager::CDeviceManager()
{
    // These registrations let STMESSAGE and IDevice* travel through queued signal connections from
    // worker and SDK threads to the GUI thread.
    qRegisterMetaType<STMESSAGE>("STMESSAGE");
    qRegisterMetaType<IDevice*>("IDevice*");
    InitSdk();
    InitP2P();
}

void CDeviceManager::InitSdk()
{
    // Absolute paths under the program folder: a relative path would load whatever the working folder holds.
    const QDir dirApp(GetAppDir());
    BK_OPENSSL_PATH stPaths = {};
    const QByteArray baSsl = QDir::toNativeSeparators(dirApp.absoluteFilePath(DevConst::OPENSSL_SSL_LIBRARY)).toLocal8Bit();
    const QByteArray baCrypto =
        QDir::toNativeSeparators(dirApp.absoluteFilePath(DevConst::OPENSSL_CRYPTO_LIBRARY)).toLocal8Bit();
    // Each path is copied with room for its final zero; a longer path is cut to fit the field.
    CopyField(stPaths.szSslPath, sizeof(stPaths.szSslPath), baSsl.constData(), sizeof(stPaths.szSslPath) - 1);
    CopyField(stPaths.szCryptoPath, sizeof(stPaths.szCryptoPath), baCrypto.constData(),
              sizeof(stPaths.szCryptoPath) - 1);
    BK_SetOpenSSLPath(0, &stPaths);

    // A failed init is only logged. The manager is still built, and later SDK calls report their
    // own errors.
    if (!BK_Init(DisconnectCallback, this))
        qWarning("CDeviceManager: SDK init failed, error 0x%x", BK_GetLastError());
    BK_IN_INIT_PARAM stIn = {8, 1};
    BK_OUT_INIT_PARAM stOut = {4};
    if (!BK_SetInitParam(&stIn, &stOut))
        qDebug("CDeviceManager: init parameter refused, error 0x%x", BK_GetLastError());
    BK_SetAutoReconnect(ReconnectCallback, this);
    // m_bSdkLogOpen records whether the log was opened, so the destructor closes it only in that
    // case.
    if (g_InitInfoCfg.values.PrintLogEnable) {
        BK_LOG_SET_INFO stLog = {};
        stLog.dwSize = sizeof(stLog);
        m_bSdkLogOpen = BK_LogOpen(&stLog);
    }
}

void CDeviceManager::InitP2P()
{
    // The settings file may override the host and keys per group: "zh/" when the configured
    // language is "zh", "other/" otherwise. Missing values fall back to the built-in defaults.
    const bool bZh = g_InitInfoCfg.values.Language == "zh";
    const QSettings settings(GetAppDir() + DevConst::P2P_SETTINGS_FILE, QSettings::IniFormat);
    const QString strGroup = bZh ? "zh/" : "other/";
    m_strP2PHost = settings.value(strGroup + "Host", bZh ? DevConst::P2P_HOST_ZH : DevConst::P2P_HOST_OTHER)
                       .toString().toStdString();
    const std::string strKey1 =
        settings.value(strGroup + "Key1", bZh ? DevConst::P2P_KEY1_ZH : DevConst::P2P_KEY1_OTHER).toString().toStdString();
    const std::string strKey2 =
        settings.value(strGroup + "Key2", bZh ? DevConst::P2P_KEY2_ZH : DevConst::P2P_KEY2_OTHER).toString().toStdString();
    m_lP2PHandle = 0;
    // With P2P disabled, the handle stays 0 and no P2P service is started; the host is still read.
    if (!g_InitInfoCfg.values.P2PEnabled)
        return;
    int32_t lHandle = 0;
    const int nStatus =
        P2P_Init(0, m_strP2PHost.c_str(), DevConst::P2P_SERVICE_PORT, strKey1.c_str(), strKey2.c_str(), &lHandle);
    if (nStatus != P2P_OK)
        qWarning("CDeviceManager: P2P init failed, status %d", nStatus);
    // The handle is stored whatever the status, as P2P_Init left it.
    m_lP2PHandle = lHandle;
}

CDeviceManager::~CDeviceManager()
{
    // Teardown order: stop searches, wait for workers, close the P2P port mappings, release the
    // devices, and close the SDK and the P2P service last.
    SetStopSearch(true);
    // Searches and logouts of deleted devices run on our workers; none may outlive the SDK.
    if (!WaitWorkersIdle(DevConst::WORKER_EXIT_WAIT_MS))
        qWarning("CDeviceManager: workers still running at exit");

    std::map<std::string, P2P_PORTS> mapPorts;
    {
        std::lock_guard<std::mutex> lock(GlobalLock());
        // The mappings are swapped out under the lock, so the P2P calls below run without holding
        // it.
        mapPorts.swap(m_mapP2PPorts);
    }
    for (const auto& entry : mapPorts)
        P2P_Disconnect(0, static_cast<int32_t>(m_lP2PHandle), entry.first.c_str(), entry.second.nRemotePort,
                       entry.second.nLocalPort, "");

    // Devices go before the SDK: their stop, logout and detach calls need a live SDK.
    std::vector<IDevice*> vecDevices;
    std::vector<CDevice*> vecRetired;
    {
        std::lock_guard<std::mutex> lock(GlobalLock());
        // The list, the retired devices, the index and the pending addresses are emptied in one
        // lock hold, so callbacks arriving from now on find no device to take a reference on.
        vecDevices.swap(m_vecDevice);
        vecRetired.swap(m_vecRetired);
        m_index.Clear();
        m_mapPendingIP.clear();
    }
    for (IDevice* pItem : vecDevices) {
        CDevice* pDevice = static_cast<CDevice*>(pItem);
        // A device that another deletion already marked is skipped. A device that cannot be
        // drained gets its mark cleared and is left undeleted.
        if (!pDevice || !pDevice->TryMarkDeleting())
            continue;
        if (DrainDevice(pDevice)) {
            if (!pDevice->Logout())
                CDevice::LogoutHandle(pDevice->TakeLoginHandle());
            delete pDevice;
        } else {
            pDevice->ClearDeleting();
            qWarning("CDeviceManager: a device could not be released at exit");
        }
    }
    // Devices queued for deletion on the GUI thread are deleted here. The queued calls then find
    // them gone from m_vecRetired and do nothing.
    for (CDevice* pDevice : vecRetired)
        delete pDevice;

    if (m_bSdkLogOpen)
        BK_LogClose();
    // The SDK is cleaned up only after every device's stop, logout and detach calls above.
    BK_Cleanup();
    P2P_UnInit(0, static_cast<int32_t>(m_lP2PHandle));
    m_lP2PHandle = 0;
}

void CDeviceManager::PostDeviceMessage(IDevice* pDevice, int nMsgType, int nOperate, int nStatus, int nErrCode)
{
    STMESSAGE stMsg;
    stMsg.pDevice = pDevice;
    stMsg.nMsgType = nMsgType;
    stMsg.emOperate = nOperate;
    stMsg.nStatus = nStatus;
    stMsg.nErrCode = nErrCode;
    emit SigHandleDeviceMessage(stMsg);
}

void CDeviceManager::PostDeviceMessage(const STMESSAGE& stMsg)
{
    emit SigHandleDeviceMessage(stMsg);
}

void CDeviceManager::PostUpdateDevice(IDevice* pDevice)
{
    if (pDevice)
        emit SigUpdateDevice(pDevice);
}

void CDeviceManager::SetStopSearch(bool bStop)
{
    // The stop flag shares m_mtxSearch with m_bSearching instead of using the global lock, so a
    // search can poll it while admissions hold that lock.
    std::lock_guard<std::mutex> lock(m_mtxSearch);
    m_bStopSearch = bStop;
}

bool CDeviceManager::IsStopSearch()
{
    std::lock_guard<std::mutex> lock(m_mtxSearch);
    return m_bStopSearch;
}

// ---------------------------------------------------------------------------------------------------------------
// Workers
// ---------------------------------------------------------------------------------------------------------------

bool CDeviceManager::RunWorker(std::function<void()> fnWork)
{
    {
        std::lock_guard<std::mutex> lock(m_mtxWorkers);
        // The count is raised before the thread exists, so WaitWorkersIdle never sees zero while a
        // worker is about to start. The worker lowers it last, after its work and any exception.
        ++m_nWorkers;
    }
    try {
        // The thread is detached and captures the manager, which is why the manager waits for the
        // count to reach zero before it is deleted.
        std::thread([this, fnWork]() {
            try {
                fnWork();
            } catch (const std::exception& e) {
                qWarning("CDeviceManager: worker ended by an exception: %s", e.what());
            } catch (...) {
                qWarning("CDeviceManager: worker ended by an exception");
            }
            std::lock_guard<std::mutex> lock(m_mtxWorkers);
            --m_nWorkers;
            m_cvWorkers.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        // No thread: the exit must not wait for a worker that never ran.
        qWarning("CDeviceManager: no worker thread: %s", e.what());
        std::lock_guard<std::mutex> lock(m_mtxWorkers);
        --m_nWorkers;
        m_cvWorkers.notify_all();
        return false;
    }
    return true;
}

bool CDeviceManager::RunDeviceWorker(IDevice* pItem, std::function<void()> fnWork)
{
    CDevice* pDevice = static_cast<CDevice*>(pItem);
    if (!pDevice)
        return false;
    {
        std::lock_guard<std::mutex> lock(GlobalLock());
        // Deletion marks the device under this lock, so a hold taken here is always seen by its drain.
        if (pDevice->IsDeleting())
            return false;
        pDevice->AddHolder();
    }
    const bool bStarted = RunWorker([pDevice, fnWork]() {
        // The guard releases the hold when the work ends, also when it throws, because the
        // exception leaves this lambda before RunWorker's catch handles it.
        struct HOLD_GUARD
        {
            CDevice* pDevice;
            ~HOLD_GUARD()
            {
                std::lock_guard<std::mutex> lock(GlobalLock());
                pDevice->ReleaseHolder();
            }
        } stGuard{pDevice};
        fnWork();
    });
    // If the thread never started, the guard was never built, so the hold is released here
    // instead.
    if (!bStarted) {
        std::lock_guard<std::mutex> lock(GlobalLock());
        pDevice->ReleaseHolder();
    }
    return bStarted;
}

bool CDeviceManager::WaitWorkersIdle(int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mtxWorkers);
    // Returns false when workers are still counted once the timeout has passed.
    return m_cvWorkers.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [this] { return m_nWorkers == 0; });
}

bool CDeviceManager::StartSearchThread(SF_SEARCHTYPE emType, int nCount, const std::string& strStartIp,
                                       bool bKeepList)
{
    // This unlocked check only turns away an obvious second search; SearchDevice checks the flag
    // again under m_mtxSearch.
    if (m_bSearching.load())
        return false;
    // m_nSearchesInHand counts searches that are queued or running. The guard's destructor lowers
    // it when the search ends, even by an exception, and the line below lowers it when no thread
    // started.
    ++m_nSearchesInHand;
    const bool bStarted = RunWorker([this, emType, nCount, strStartIp, bKeepList]() {
        // Counted down also when the search ends by an exception.
        struct IN_HAND_END
        {
            std::atomic<int>& nInHand;
            ~IN_HAND_END() { --nInHand; }
        } stEnd{m_nSearchesInHand};
        SearchDevice(emType, nCount, strStartIp, bKeepList);
    });
    if (!bStarted)
        --m_nSearchesInHand;
    return true;
}

bool CDeviceManager::StartLoginThread(const std::string& strIP, int nPort, const std::string& strUser,
                                      const std::string& strPassword, bool bTls)
{
    // The strings are captured by value, since the caller's copies may be gone by the time the
    // worker runs.
    const bool bStarted = RunWorker([this, strIP, nPort, strUser, strPassword, bTls]() {
        int nErr = 0;
        LoginDevice(strIP, nPort, strUser, strPassword, &nErr, bTls);
    });
    // The add still ends with its one message.
    if (!bStarted)
        PostDeviceMessage(nullptr, MSG_LOGIN, OPERATE_LOGIN, 1, ERR_FAILED);
    return bStarted;
}

// ---------------------------------------------------------------------------------------------------------------
// Device list and deletion
// ---------------------------------------------------------------------------------------------------------------

IDevice* CDeviceManager::FindDevice(std::string strIP, int nPort)
{
    // Only devices recorded at this IP are checked, in list order, so the earliest-listed device
    // with a matching port is returned.
    std::lock_guard<std::mutex> lock(GlobalLock());
    for (const auto& entry : m_index.ByIP(strIP)) {
        if (GetDevicePort(entry.second->m_stSearchInfo) == nPort)
            return entry.second;
    }
    return nullptr;
}

bool CDeviceManager::ContainsDevice(IDevice* pDevice)
{
    if (!pDevice)
        return false;
    std::lock_guard<std::mutex> lock(GlobalLock());
    return m_index.Contains(pDevice);
}

void CDeviceManager::AppendLocked(IDevice* pDevice)
{
    // The caller holds the global lock. The list and the index change together. The index gives
    // the device a new order, so a device appended again after a failed deletion sorts after every
    // other device.
    m_vecDevice.push_back(pDevice);
    m_index.Add(pDevice);
}

void CDeviceManager::UnlistLocked(const IDevice* pDevice)
{
    // Clears the device's index entries, pending address and batch membership. m_vecDevice is left
    // to the caller, which erases from or swaps the list itself.
    m_index.Remove(pDevice);
    m_mapPendingIP.erase(pDevice);
    m_mapSameIPBatch.erase(pDevice);
}

void CDeviceManager::ReindexDeviceLocked(IDevice* pDevice)
{
    m_index.Update(pDevice);
}

bool CDeviceManager::IsAddressTaken(const IDevice* pDevice, const std::string& strIP)
{
    // An empty address is never taken.
    if (strIP.empty())
        return false;
    std::lock_guard<std::mutex> lock(GlobalLock());
    auto itBatch = m_mapSameIPBatch.find(pDevice);
    const int nBatch = itBatch == m_mapSameIPBatch.end() ? 0 : itBatch->second;
    const auto fnHolds = [&](const IDevice* pOther) {
        if (pOther == pDevice || pOther->m_stSearchInfo.nIPVersion == 6)
            return false;
        if (nBatch != 0) {
            auto it = m_mapSameIPBatch.find(pOther);
            if (it != m_mapSameIPBatch.end() && it->second == nBatch)
                return false;
        }
        auto itPending = m_mapPendingIP.find(pOther);
        if (itPending != m_mapPendingIP.end())
            return itPending->second == strIP;
        return FieldText(pOther->m_stSearchInfo.szIP, 63) == strIP;
    };
    // The index covers devices recorded at the address, and the pending map covers devices moving
    // to it from another address.
    for (const auto& entry : m_index.ByIP(strIP)) {
        if (fnHolds(entry.second))
            return true;
    }
    for (const auto& entry : m_mapPendingIP) {
        if (entry.second == strIP && fnHolds(entry.first))
            return true;
    }
    return false;
}

void CDeviceManager::NotePendingIPLocked(const IDevice* pDevice, const std::string& strIP)
{
    // Only listed devices get a pending address, and UnlistLocked clears it, so no entry outlives
    // the device's place in the list.
    if (m_index.Contains(pDevice))
        m_mapPendingIP[pDevice] = strIP;
}

void CDeviceManager::ClearPendingIPLocked(const IDevice* pDevice, const std::string& strIP)
{
    auto it = m_mapPendingIP.find(pDevice);
    // An entry is cleared only while it still names this address, so a change that finishes late
    // does not erase a newer pending address.
    if (it != m_mapPendingIP.end() && it->second == strIP)
        m_mapPendingIP.erase(it);
}

int CDeviceManager::BeginSameIPBatch(const std::vector<IDevice*>& vecDevices)
{
    std::lock_guard<std::mutex> lock(GlobalLock());
    // Batch numbers only grow, so each call gets a new one. A device already in an older batch
    // moves to this one, and unlisted devices are skipped.
    const int nBatch = ++m_nLastSameIPBatch;
    for (IDevice* pDevice : vecDevices) {
        if (m_index.Contains(pDevice))
            m_mapSameIPBatch[pDevice] = nBatch;
    }
    return nBatch;
}

void CDeviceManager::EndSameIPBatch(int nBatch)
{
    std::lock_guard<std::mutex> lock(GlobalLock());
    // Only this batch's entries are removed; devices moved to a later batch keep theirs.
    for (auto it = m_mapSameIPBatch.begin(); it != m_mapSameIPBatch.end();) {
        if (it->second == nBatch)
            it = m_mapSameIPBatch.erase(it);
        else
            ++it;
    }
}

std::vector<IDevice*> CDeviceManager::GetDeviceList()
{
    std::lock_guard<std::mutex> lock(GlobalLock());
    // A copy of the pointers taken under the lock; the list may change as soon as it returns.
    return m_vecDevice;
}

bool CDeviceManager::DrainDevice(CDevice* pDevice)
{
    // Preview is stopped and released first. Then the callback references and holders are polled
    // under the global lock, where they are changed. Callers unlist the device and mark it
    // deleting beforehand, so no new reference can be taken once both counts read zero.
    if (!pDevice->StopPreview())
        return false;
    if (!pDevice->WaitPreviewReleased())
        return false;
    // The loop makes DRAIN_TRIES + 1 checks with a sleep between checks and none after the last.
    // With 3 tries that is 4 checks and 3 sleeps.
    for (int i = 0; i <= DevConst::DRAIN_TRIES; ++i) {
        {
            std::lock_guard<std::mutex> lock(GlobalLock());
            if (pDevice->GetCallbackRefs() < 1 && pDevice->GetHolders() < 1)
                return true;
        }
        if (i < DevConst::DRAIN_TRIES)
            GetClock().SleepFor(DevConst::DRAIN_SLEEP_MS);
    }
    return false;
}

void CDeviceManager::DeleteOnGuiThread(CDevice* pDevice)
{
    // Queued signals may still carry the pointer; deleting on the GUI thread after them keeps them valid.
    if (QThread::currentThread() == thread()) {
        delete pDevice;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(GlobalLock());
        // m_vecRetired records the pending deletion so the destructor can delete the object if the
        // queued call never runs. The queued call deletes only while the pointer is still
        // recorded, so the object is deleted once. Qt drops a queued functor whose context object
        // has been destroyed.
        m_vecRetired.push_back(pDevice);
    }
    QMetaObject::invokeMethod(
        this,
        [this, pDevice]() {
            {
                std::lock_guard<std::mutex> lock(GlobalLock());
                auto it = std::find(m_vecRetired.begin(), m_vecRetired.end(), pDevice);
                if (it == m_vecRetired.end())
                    return;
                m_vecRetired.erase(it);
            }
            delete pDevice;
        },
        Qt::QueuedConnection);
}

void CDeviceManager::RetireDevice(CDevice* pDevice, bool bLogout)
{
    // A device without a login handle, or one released without logout, is deleted straight away.
    const BK_HANDLE lHandle = pDevice->GetLoginHandle();
    if (!bLogout || lHandle == 0) {
        DeleteOnGuiThread(pDevice);
        return;
    }
    {
        // Until the logout is through, no connection callback may hand this handle to another device.
        std::lock_guard<std::mutex> lock(GlobalLock());
        m_setRetiringHandles.insert(lHandle);
    }
    // The logout may block, so it normally runs on a worker. The handle leaves the retiring set
    // before the deletion is queued.
    const auto fnRetire = [this, pDevice, lHandle]() {
        if (!pDevice->Logout()) {
            // The device object goes anyway; make sure the session does too.
            CDevice::LogoutHandle(pDevice->TakeLoginHandle());
        }
        {
            std::lock_guard<std::mutex> lock(GlobalLock());
            auto it = m_setRetiringHandles.find(lHandle);
            if (it != m_setRetiringHandles.end())
                m_setRetiringHandles.erase(it);
        }
        DeleteOnGuiThread(pDevice);
    };
    // Without a worker the logout runs here rather than leaking the session.
    if (!RunWorker(fnRetire))
        fnRetire();
}

bool CDeviceManager::ReleaseDevice(IDevice* pItem, bool bLogoutFirst, bool bCloseP2P)
{
    CDevice* pDevice = static_cast<CDevice*>(pItem);
    if (!pDevice)
        return false;
    // Callers mark the device deleting and unlist it first. When the drain fails, the mark is
    // cleared and false tells them to list the device again.
    if (!DrainDevice(pDevice)) {
        pDevice->ClearDeleting();
        return false;
    }
    if (bCloseP2P && pDevice->m_bP2P.load()) {
        // The mapping was entered under the serial the user typed, which is the key.
        std::string strSerial;
        {
            std::lock_guard<std::mutex> lock(GlobalLock());
            strSerial = pDevice->m_strKey;
            // The map entry is removed under the lock; the disconnect itself runs outside it.
            m_mapP2PPorts.erase(strSerial);
        }
        P2P_Disconnect(0, static_cast<int32_t>(m_lP2PHandle), strSerial.c_str(), pDevice->m_nP2PRemotePort,
                       pDevice->m_nP2PLocalPort, pDevice->m_strPID.c_str());
    }
    RetireDevice(pDevice, bLogoutFirst);
    return true;
}

bool CDeviceManager::DeleteDevice(IDevice* pItem)
{
    CDevice* pDevice = static_cast<CDevice*>(pItem);
    if (!pDevice)
        return false;
    {
        std::lock_guard<std::mutex> lock(GlobalLock());
        // The device must still be listed and not already being deleted. Both checks and the
        // unlisting happen in one lock hold, so two deletions of one device cannot both go ahead.
        auto it = std::find(m_vecDevice.begin(), m_vecDevice.end(), pItem);
        if (it == m_vecDevice.end())
            return false;
        if (!pDevice->TryMarkDeleting())
            return false;
        m_vecDevice.erase(it);
        UnlistLocked(pItem);
    }
    // A logged-in device is logged out (on a worker) so its session does not leak on the device.
    if (ReleaseDevice(pDevice, true, true))
        return true;
    std::lock_guard<std::mutex> lock(GlobalLock());
    // A device that could not be drained returns to the list, at the end of the order.
    AppendLocked(pItem);
    return false;
}

bool CDeviceManager::DeleteAll()
{
    std::vector<IDevice*> vecDelete;
    {
        std::lock_guard<std::mutex> lock(GlobalLock());
        std::vector<IDevice*> vecStay;
        for (IDevice* pItem : m_vecDevice) {
            // Devices another deletion has already marked stay listed. The rest are all unlisted
            // in one hold, before any slow drain starts.
            if (static_cast<CDevice*>(pItem)->TryMarkDeleting())
                vecDelete.push_back(pItem);
            else
                vecStay.push_back(pItem);
        }
        m_vecDevice.swap(vecStay);
        for (IDevice* pItem : vecDelete)
            UnlistLocked(pItem);
    }
    bool bAll = true;
    for (IDevice* pItem : vecDelete) {
        if (!ReleaseDevice(pItem, true, true)) {
            std::lock_guard<std::mutex> lock(GlobalLock());
            AppendLocked(pItem);
            bAll = false;
        }
    }
    // True only when every marked device was released.
    return bAll;
}

// ---------------------------------------------------------------------------------------------------------------
// Connection callbacks (SDK threads)
// ---------------------------------------------------------------------------------------------------------------

CDevice* CDeviceManager::FindCallbackDevice(BK_HANDLE lLoginHandle, const char* szIP, int nPort)
{
    // An empty or null address finds nothing.
    if (!szIP || !*szIP)
        return nullptr;
    std::lock_guard<std::mutex> lock(GlobalLock());
    // A handle that RetireDevice is logging out matches nothing, not even a device at the same
    // address.
    if (lLoginHandle != 0 && m_setRetiringHandles.count(lLoginHandle))
        return nullptr;
    CDevice* pFound = nullptr;
    if (lLoginHandle == 0) {
        // No handle to match: the later of the devices at the address, as the walk below would find.
        const CDeviceIndex::BUCKET& vecAt = m_index.ByIP(FieldText(szIP, sizeof(DEVICE_SEARCH_RECORD::szIP)));
        for (auto it = vecAt.rbegin(); it != vecAt.rend() && !pFound; ++it) {
            if (GetDevicePort(it->second->m_stSearchInfo) == nPort)
                pFound = static_cast<CDevice*>(it->second);
        }
        if (pFound)
            pFound->AddCallbackRef();
        return pFound;
    }
    // With a handle, the first device holding that handle wins at once. Without one in the list,
    // the last device seen at the address and port is taken.
    for (IDevice* pItem : m_vecDevice) {
        CDevice* pDevice = static_cast<CDevice*>(pItem);
        const BK_HANDLE lHandle = pDevice->GetLoginHandle();
        if (lHandle != 0 && lHandle == lLoginHandle) {
            pFound = pDevice;
            break;
        }
        if (std::strncmp(pDevice->m_stSearchInfo.szIP, szIP, sizeof(pDevice->m_stSearchInfo.szIP)) == 0 &&
            GetDevicePort(pDevice->m_stSearchInfo) == nPort)
            pFound = pDevice;
    }
    // The callback reference is taken while the lock is still held, so a drain that starts later
    // waits for ReleaseCallbackRef.
    if (pFound)
        pFound->AddCallbackRef();
    return pFound;
}

void CDeviceManager::OnDisconnect(BK_HANDLE lLoginHandle, const char* szIP, int nPort)
{
    qDebug("Disconnet handle %d ip %s", lLoginHandle, szIP ? szIP : "");
    // The listener hears every drop that carries a handle, before any device lookup and whether or
    // not a listed device matches.
    if (lLoginHandle != 0) {
        std::lock_guard<std::mutex> lock(g_mtxListener);
        if (g_fnListener)
            g_fnListener(lLoginHandle);
    }
    CDevice* pDevice = FindCallbackDevice(lLoginHandle, szIP, nPort);
    if (!pDevice)
        return;
    // Only the drop of an online device clears its handle and posts the offline message; a
    // repeated drop only releases its reference.
    if (pDevice->m_bOnline.load()) {
        pDevice->StopRemoteSearchHandles();
        pDevice->m_bOnline = false;
        pDevice->SetLoginHandle(0);
        PostDeviceMessage(pDevice, MSG_DEVICE_STATE, OPERATE_NONE, MSG_STATUS_OFFLINE, 0);
    }
    // The reference is released under the global lock, where it was taken, so DrainDevice sees a
    // consistent count.
    std::lock_guard<std::mutex> lock(GlobalLock());
    pDevice->ReleaseCallbackRef();
}

void CDeviceManager::OnReconnect(BK_HANDLE lLoginHandle, const char* szIP, int nPort)
{
    qDebug("Reconnect handle %d ip %s", lLoginHandle, szIP ? szIP : "");
    CDevice* pDevice = FindCallbackDevice(lLoginHandle, szIP, nPort);
    if (!pDevice)
        return;
    // The handle is never taken over: the drop handling may already have logged that session out, and a
    // device holding a dead handle would count as logged in while every call fails. Without a handle the next
    // use logs in anew.
    pDevice->m_bOnline = true;
    std::lock_guard<std::mutex> lock(GlobalLock());
    pDevice->ReleaseCallbackRef();
}

// ---------------------------------------------------------------------------------------------------------------
// Identity cache
// ---------------------------------------------------------------------------------------------------------------

void CDeviceManager::StoreIdentity(IDevice* pDevice, const std::string& strIP)
{
    if (!pDevice || strIP.empty())
        return;
    // When neither the build date nor the version is known, the class is read from the device once
    // more.
    if (pDevice->m_nBuildDate.load() == 0 && pDevice->m_stDevClass.szVersion[0] == '\0') {
        if (pDevice->GetDeviceClass())
            pDevice->m_nBuildDate = pDevice->m_stDevClass.nBuildDate;
    }
    std::lock_guard<std::mutex> lock(m_mtxIdentity);
    // Both values must be known for the address to be cached; otherwise any older entry is
    // removed, so it cannot be applied to a later answer.
    if (pDevice->m_nBuildDate.load() != 0 && pDevice->m_stDevClass.szVersion[0] != '\0') {
        IDENTITY_ENTRY& stEntry = m_mapIdentity[strIP];
        stEntry.nBuildDate = pDevice->m_nBuildDate.load();
        stEntry.stDevClass = pDevice->m_stDevClass;
    } else {
        m_mapIdentity.erase(strIP);
    }
}

void CDeviceManager::ApplyIdentity(IDevice* pDevice, const char* szIP)
{
    if (!pDevice || !szIP || !*szIP)
        return;
    std::lock_guard<std::mutex> lock(m_mtxIdentity);
    // A cached entry is used once: it fills the build date, class and version of the next device
    // admitted at this address and is then erased.
    auto it = m_mapIdentity.find(szIP);
    if (it == m_mapIdentity.end())
        return;
    pDevice->m_nBuildDate = it->second.nBuildDate;
    pDevice->m_stDevClass = it->second.stDevClass;
    std::memcpy(pDevice->m_stSearchInfo.szVersion, it->second.stDevClass.szVersion,
                sizeof(pDevice->m_stSearchInfo.szVersion));
    m_mapIdentity.erase(it);
}

void CDeviceManager::EraseIdentity(const std::string& strIP)
{
    std::lock_guard<std::mutex> lock(m_mtxIdentity);
    m_mapIdentity.erase(strIP);
}

// ---------------------------------------------------------------------------------------------------------------
// Search and admission
// ---------------------------------------------------------------------------------------------------------------

bool CDeviceManager::SearchDevice(SF_SEARCHTYPE emType, int nCount, std::string strStartIp, bool bKeepList)
{
    {
        // m_bSearching is set under m_mtxSearch, so only one of two racing searches runs. Each
        // answer reads m_bKeepList to decide whether the device it admits counts as added by hand.
        std::lock_guard<std::mutex> lock(m_mtxSearch);
        if (m_bSearching.load())
            return false;
        m_bSearching = true;
        m_bKeepList = bKeepList;
    }
    qDebug("CDeviceManager::SearchDevice start: type %d, count %d, keep %d", static_cast<int>(emType), nCount,
           bKeepList ? 1 : 0);
    // Without keep-list, the devices found earlier are cleared first; devices added by hand stay.
    if (!bKeepList)
        RefreshList();
    bool bResult = false;
    if (emType == SF_SEARCH_BROADCAST || emType == SF_SEARCH_ALL)
        bResult = BroadcastSearch();
    // For SF_SEARCH_ALL the result is the unicast one, which replaces the broadcast result.
    if (emType == SF_SEARCH_UNICAST || emType == SF_SEARCH_ALL)
        bResult = UnicastSearch(nCount, strStartIp);
    size_t nListed = 0;
    {
        std::lock_guard<std::mutex> lock(GlobalLock());
        nListed = m_vecDevice.size();
    }
    {
        std::lock_guard<std::mutex> lock(m_mtxSearch);
        m_bSearching = false;
    }
    qDebug("CDeviceManager::SearchDevice end: result %d, %zu devices listed", bResult ? 1 : 0, nListed);
    // The finish signal is sent for every search that ran, whatever its result; a refused search
    // sends none.
    emit SigSearchFinished(bResult);
    return bResult;
}

void CDeviceManager::RefreshList()
{
    std::vector<CDevice*> vecRemove;
    {
        std::lock_guard<std::mutex> lock(GlobalLock());
        std::vector<IDevice*> vecStay;
        for (IDevice* pItem : m_vecDevice) {
            CDevice* pDevice = static_cast<CDevice*>(pItem);
            // Devices added by hand stay, as do those another deletion has already marked.
            if (!pDevice->m_bManualAdd.load() && pDevice->TryMarkDeleting())
                vecRemove.push_back(pDevice);
            else
                vecStay.push_back(pItem);
        }
        m_vecDevice.swap(vecStay);
        for (CDevice* pDevice : vecRemove)
            UnlistLocked(pDevice);
    }
    for (CDevice* pDevice : vecRemove) {
        // A device that cannot be drained goes back to the list at the end. The rest are logged
        // out on this thread and deleted on the GUI thread.
        if (DrainDevice(pDevice)) {
            // This is a worker: the logout may wait here; the object itself goes on the GUI thread.
            if (!pDevice->Logout())
                CDevice::LogoutHandle(pDevice->TakeLoginHandle());
            DeleteOnGuiThread(pDevice);
        } else {
            pDevice->ClearDeleting();
            std::lock_guard<std::mutex> lock(GlobalLock());
            AppendLocked(pDevice);
        }
    }
    std::vector<IDevice*> vecShown;
    {
        std::lock_guard<std::mutex> lock(GlobalLock());
        // Conflict flags are recomputed over the devices that remain, and every listed device is
        // announced again, not only changed ones.
        MarkIPConflicts();
        vecShown = m_vecDevice;
    }
    for (IDevice* pDevice : vecShown)
        emit SigInsertDevice(pDevice);
}

void CDeviceManager::MarkIPConflicts()
{
    // Another listed device shares the value when its bucket holds more than this device.
    for (IDevice* pDevice : m_vecDevice) {
        // The caller holds the global lock. P2P devices are compared by serial number and others
        // by IP. The bucket includes the device itself, so a bucket of two marks both devices and
        // a bucket of one clears the flag.
        const DEVICE_SEARCH_RECORD& stInfo = pDevice->m_stSearchInfo;
        const CDeviceIndex::BUCKET& mapSame =
            pDevice->m_bP2P.load() ? m_index.BySerial(FieldText(stInfo.szSerialNo))
                                   : m_index.ByIP(FieldText(stInfo.szIP));
        pDevice->m_bIPConflict = mapSame.size() > 1;
    }
}

bool CDeviceManager::BroadcastSearch()
{
    // While this is set, AddSearchedDevice marks every answer as found by broadcast, including
    // unicast answers that arrive in this window.
    m_bBroadcasting = true;
    const QList<LOCAL_IPV4_ADDRESS> lstLocal = GetLocalIPv4Addresses();
    std::vector<BK_HANDLE> vecHandles;
    for (const LOCAL_IPV4_ADDRESS& stLocal : lstLocal) {
        const std::string strLocal = stLocal.strIP.toStdString();
        if (!IsValidIPv4(strLocal.c_str()) || strLocal == "0.0.0.0")
            continue;
        // Loopback only when the machine has nothing else (the provider lists it only then).
        if (strLocal == "127.0.0.1" && lstLocal.size() > 1)
            continue;
        // After a stop no further search is started, though the loop still runs to its end.
        if (IsStopSearch())
            continue;
        BK_IN_START_SEARCH stIn = {};
        stIn.dwSize = sizeof(stIn);
        CopyField(stIn.szLocalIp, sizeof(stIn.szLocalIp), strLocal.c_str(), 63);
        stIn.cbSearch = BroadcastCallback;
        stIn.pUserData = this;
        BK_OUT_START_SEARCH stOut = {4};
        const BK_HANDLE lHandle = BK_StartSearchDevices(&stIn, &stOut);
        if (lHandle != 0)
            vecHandles.push_back(lHandle);
        else
            qDebug("CDeviceManager: broadcast on %s refused, error 0x%x", strLocal.c_str(), BK_GetLastError());
    }
    // Answers arrive on SDK threads meanwhile; the wait happens also when nothing was started. It is cut
    // short by a stop, so a closing program does not wait out the whole answer time.
    int nWaited = 0;
    // The wait sleeps in slices so a stop is seen between them, and the last slice is shortened to
    // end exactly at the limit. With a 1000 ms wait and 300 ms slices, the sleeps are 300, 300,
    // 300 and 100 ms.
    for (; nWaited < DevConst::BROADCAST_WAIT_MS && !IsStopSearch(); nWaited += DevConst::BROADCAST_WAIT_SLICE_MS)
        GetClock().SleepFor(std::min(DevConst::BROADCAST_WAIT_SLICE_MS, DevConst::BROADCAST_WAIT_MS - nWaited));
    if (nWaited < DevConst::BROADCAST_WAIT_MS)
        qInfo("CDeviceManager: broadcast answer time cut short by a stop");
    // Every started search is stopped, also when a stop cut the wait short.
    for (BK_HANDLE lHandle : vecHandles) {
        if (!BK_StopSearchDevices(lHandle))
            qDebug("CDeviceManager: broadcast stop failed, error 0x%x", BK_GetLastError());
    }
    m_bBroadcasting = false;
    // Always reports success; failed starts are only logged.
    return true;
}

bool CDeviceManager::UnicastSearch(int nCount, const std::string& strStartIp)
{
    // A count below 1 or an empty start address searches nothing.
    if (nCount < 1 || strStartIp.empty())
        return false;
    // The whole range is searched, in requests of at most 256 addresses each.
    std::vector<std::string> vecAll;
    vecAll.reserve(static_cast<size_t>(nCount));
    char szAddress[IP_TEXT_BUFFER_SIZE] = {};
    CopyField(szAddress, sizeof(szAddress), strStartIp.c_str(), 63);
    vecAll.emplace_back(szAddress);
    // Addresses follow the start address one by one. If GetNextIPStr fails, the list ends early
    // and is shorter than nCount.
    for (int i = 1; i < nCount; ++i) {
        char szNext[IP_TEXT_BUFFER_SIZE] = {};
        if (!GetNextIPStr(szAddress, 1, szNext))
            break;
        std::memcpy(szAddress, szNext, sizeof(szAddress));
        vecAll.emplace_back(szAddress);
    }
    bool bAccepted = true;
    // With 600 addresses, the requests cover indexes 0-255, 256-511 and 512-599. The first request
    // always runs, and a stop is checked before each later one.
    for (size_t nFirst = 0; nFirst < vecAll.size(); nFirst += DevConst::UNICAST_MAX_ADDRESSES) {
        if (nFirst > 0 && IsStopSearch())
            break;
        const size_t nLast = std::min(vecAll.size(), nFirst + DevConst::UNICAST_MAX_ADDRESSES);
        const std::vector<std::string> vecChunk(vecAll.begin() + static_cast<long>(nFirst),
                                                vecAll.begin() + static_cast<long>(nLast));
        if (!UnicastRequest(vecChunk))
            bAccepted = false;
    }
    return bAccepted;
}

bool CDeviceManager::UnicastRequest(const std::vector<std::string>& vecAddresses)
{
    auto pInfo = std::make_unique<BK_DEVICE_IP_SEARCH_INFO>();
    std::memset(pInfo.get(), 0, sizeof(BK_DEVICE_IP_SEARCH_INFO));
    pInfo->dwSize = sizeof(BK_DEVICE_IP_SEARCH_INFO);
    // The count and the addresses come from one chunk, which UnicastSearch keeps within
    // UNICAST_MAX_ADDRESSES.
    pInfo->nIpCount = static_cast<int32_t>(vecAddresses.size());
    for (size_t i = 0; i < vecAddresses.size(); ++i)
        CopyField(pInfo->szIP[i], sizeof(pInfo->szIP[i]), vecAddresses[i].c_str(), 63);
    // Answers come through UnicastCallback with this manager as user data; false means the SDK
    // refused the request.
    if (BK_SearchDevicesByIPs(pInfo.get(), UnicastCallback, this, nullptr, DevConst::UNICAST_WAIT_MS))
        return true;
    qDebug("CDeviceManager: unicast search refused, error 0x%x", BK_GetLastError());
    return false;
}

void CDeviceManager::OnBroadcastAnswer(const DEVICE_SEARCH_RECORD* pRecord)
{
    // A null record is the search's finish.
    if (!pRecord)
        return;
    // A broadcast answer is a full record and is copied whole, unlike a unicast answer.
    CDevice* pDevice = new CDevice();
    pDevice->m_stSearchInfo = *pRecord;
    pDevice->m_bFoundByBroadcast = true;
    AddSearchedDevice(pRecord, pDevice);
}

void CDeviceManager::OnUnicastAnswer(const DEVICE_SEARCH_RECORD* pRecord)
{
    // A null device tells AddSearchedDevice to build one from the unicast part of the record.
    AddSearchedDevice(pRecord, nullptr);
}

bool CDeviceManager::AddSearchedDevice(const DEVICE_SEARCH_RECORD* pRecord, IDevice* pItem)
{
    if (!pRecord)
        return false;
    // From here AddSearchedDevice owns the device: before it returns, the device is either listed
    // or deleted.
    CDevice* pDevice = static_cast<CDevice*>(pItem);
    if (!pDevice) {
        pDevice = new CDevice();
        std::memcpy(&pDevice->m_stSearchInfo, pRecord, BK_SEARCH_RECORD_UNICAST_SIZE);
    }
    DEVICE_SEARCH_RECORD& stInfo = pDevice->m_stSearchInfo;
    const std::string strIP = FieldText(stInfo.szIP);
    pDevice->m_strKey = MakeKey(stInfo);
    pDevice->m_strDevType = GetDeviceClass(FieldText(stInfo.szDetailType), FieldText(stInfo.szDevType));
    if (m_bBroadcasting.load())
        pDevice->m_bFoundByBroadcast = true;
    // In a keep-list search, such as LoginDevice's probe, found devices count as added by hand and
    // take the last user and password typed.
    const bool bKeep = m_bKeepList.load();
    pDevice->m_bManualAdd = bKeep;
    if (bKeep) {
        std::lock_guard<std::mutex> lock(m_mtxIdentity);
        CopyField(pDevice->m_szUserName, sizeof(pDevice->m_szUserName), m_strLastUser.c_str(), 63);
        CopyField(pDevice->m_szPassword, sizeof(pDevice->m_szPassword), m_strLastPassword.c_str(), 63);
    }
    ApplyIdentity(pDevice, strIP.c_str());
    if (pDevice->m_bFoundByBroadcast.load() && FieldText(stInfo.szAnswerMode) != "Multicast" &&
        (stInfo.byInitState & 0x03) == 1) {
        std::memset(stInfo.szLocalIP, 0, sizeof(stInfo.szLocalIP));
        const std::string strMask = stInfo.szMask[0] ? FieldText(stInfo.szMask) : std::string("255.255.255.0");
        FindLocalIPInSubnet(strIP.c_str(), strMask.c_str(), stInfo.szLocalIP);
    }
    std::vector<IDevice*> vecUpdated;
    const int nCode = CheckAndAddDevice(pDevice, &vecUpdated);
    // The code is also recorded for a LoginDevice probe that may be waiting on this address.
    NoteSyncAnswer(strIP, nCode);
    // Devices changed during admission are announced here, after the global lock is released.
    for (IDevice* pUpdated : vecUpdated)
        emit SigUpdateDevice(pUpdated);
    if (nCode == 0) {
        emit SigInsertDevice(pDevice);
        return true;
    }
    qDebug("CDeviceManager::AddSearchedDevice %s not listed, code 0x%x", strIP.c_str(), static_cast<unsigned>(nCode));
    // A refused keep-list answer drops any cached identity for its address.
    if (bKeep)
        EraseIdentity(strIP);
    delete pDevice;
    return false;
}

int CDeviceManager::CheckAndAddDevice(IDevice* pDevice, std::vector<IDevice*>* pUpdated)
{
    // The check and the append happen in one lock hold, so two answers with the same MAC cannot
    // both pass the check.
    std::lock_guard<std::mutex> lock(GlobalLock());
    const int nCode = CheckDeviceInfo(pDevice, pUpdated);
    if (nCode == 0)
        AppendLocked(pDevice);
    return nCode;
}

int CDeviceManager::CheckDeviceInfo(IDevice* pDevice, std::vector<IDevice*>* pUpdated)
{
    // The checks run in this order and the first failure decides the code; a null device gets the
    // code with all bits set.
    if (!pDevice)
        return static_cast<int>(0xFFFFFFFFu);
    const DEVICE_SEARCH_RECORD& stNew = pDevice->m_stSearchInfo;
    const std::string strMac = FieldText(stNew.szMac);
    const std::string strIP = FieldText(stNew.szIP);
    const std::string strDevType = FieldText(stNew.szDevType);
    const std::string strDetail = FieldText(stNew.szDetailType);
    if (strMac.empty() || strIP.empty()) {
        qDebug("GetErrInfo::CDeviceManager::CheckDeviceInfo mac:%s, ip:%s", strMac.c_str(), strIP.c_str());
        return static_cast<int>(ERR_EMPTY_IP_MAC);
    }
    if (strIP == "0.0.0.0") {
        qDebug("GetErrInfo::CDeviceManager::CheckDeviceInfo IP: %s", strIP.c_str());
        return static_cast<int>(ERR_CHECK_IP);
    }
    if (strDevType == "PC-NVR") {
        qDebug("GetErrInfo::CDeviceManager::CheckDeviceInfo unkown DeviceType:%s", strDevType.c_str());
        return static_cast<int>(ERR_UNKNOWN_TYPE);
    }
    if (strDevType.empty() || strDetail.empty()) {
        qDebug("GetErrInfo::CDeviceManager::CheckDeviceInfo DeviceType:%s, DetailType:%s", strDevType.c_str(),
               strDetail.c_str());
        return static_cast<int>(ERR_UNKNOWN_TYPE);
    }
    if (GetDeviceClass(strDetail, strDevType).empty())
        return static_cast<int>(ERR_UNKNOWN_TYPE);
    if (stNew.nIPVersion == 6)
        return static_cast<int>(ERR_IPV6_DEVICE);
    if (!IsValidIPv4(strIP.c_str())) {
        qDebug("GetErrInfo::CDeviceManager::CheckDeviceInfo CheckIP: %s", strIP.c_str());
        return static_cast<int>(ERR_CHECK_IP);
    }
    if (!IsValidMac(strMac.c_str())) {
        qDebug("GetErrInfo::CDeviceManager::CheckDeviceInfo CheckMac: %s", strMac.c_str());
        return static_cast<int>(ERR_CHECK_MAC);
    }
    if (StartsWithPrefix(strMac, DevConst::FOREIGN_BRAND_MAC_PREFIX)) {
        qDebug("GetErrInfo::CDeviceManager::CheckDeviceInfo isCorvane: %s", strMac.c_str());
        return static_cast<int>(ERR_UNSUPPORTED_DEVICE);
    }
    const bool bManual = pDevice->m_bManualAdd.load();
    const bool bP2P = pDevice->m_bP2P.load();
    // The index gives the devices with the same MAC, IP or serial in list order, so each rule below finds the
    // device that a walk of the list in order would meet first.
    const CDeviceIndex::BUCKET& mapSameMac = m_index.ByMac(strMac);
    // Orders start at 1, so 0 here means no listed device has this MAC.
    const uint64_t nFirstMac = mapSameMac.empty() ? 0 : mapSameMac.begin()->first;
    if (bManual) {
        uint64_t nFirstOther = 0;
        // P2P devices are matched by serial number; others by the first listed device at the IP
        // with the same IP version.
        if (bP2P) {
            const CDeviceIndex::BUCKET& mapSameSerial = m_index.BySerial(FieldText(stNew.szSerialNo));
            if (!mapSameSerial.empty())
                nFirstOther = mapSameSerial.begin()->first;
        } else {
            for (const auto& entry : m_index.ByIP(strIP)) {
                if (entry.second->m_stSearchInfo.nIPVersion == stNew.nIPVersion) {
                    nFirstOther = entry.first;
                    break;
                }
            }
        }
        // The first listed device that matches decides; its MAC is compared first.
        if (nFirstMac != 0 && (nFirstOther == 0 || nFirstMac <= nFirstOther))
            return static_cast<int>(ERR_DUPLICATE_MAC);
        // Example: the first MAC match has order 7 and the first other match has order 3, so the
        // other match decides and its code is returned. When one device matches both ways, the MAC
        // code wins.
        if (nFirstOther != 0)
            return static_cast<int>(bP2P ? ERR_DUPLICATE_MAC : ERR_DUPLICATE_SERIAL);
        return 0;
    }
    // Devices with another MAC on the same address, up to the first one with this MAC, are marked conflicting.
    for (const auto& entry : m_index.ByIP(strIP)) {
        // Example: the IP bucket holds orders 2, 5 and 8, and the first MAC match is at 5, so only
        // the device at 2 is examined. A listed device is marked unless it was added by hand on a
        // different port.
        if (nFirstMac != 0 && entry.first >= nFirstMac)
            break;
        IDevice* pListed = entry.second;
        if (!pListed->m_bManualAdd.load() || pListed->m_stSearchInfo.nPort == stNew.nPort) {
            pListed->m_bIPConflict = true;
            pDevice->m_bIPConflict = true;
        }
    }
    // A new MAC is admitted, whether it conflicts or not.
    if (nFirstMac == 0)
        return 0;
    // The earliest-listed device with this MAC takes the new record. The new object is refused as
    // existing and deleted by the caller, so the update carries its own copy of the record.
    IDevice* pListed = mapSameMac.begin()->second;
    SEARCH_UPDATE stUpdate;
    stUpdate.stRecord = stNew;
    stUpdate.bFoundByBroadcast = pDevice->m_bFoundByBroadcast.load();
    // On the GUI thread, the update runs now under the lock already held and fills pUpdated. From
    // other threads it is queued and announces the device itself.
    if (QThread::currentThread() == thread()) {
        UpdateListedDevice(pListed, stUpdate, pUpdated);
    } else {
        // A listed device's record changes only on the GUI thread, so GUI code can read it without a lock.
        QMetaObject::invokeMethod(
            this, [this, pListed, stUpdate]() { ApplySearchUpdate(pListed, stUpdate); }, Qt::QueuedConnection);
    }
    return static_cast<int>(ERR_DEVICE_EXISTS);
}

void CDeviceManager::ApplySearchUpdate(IDevice* pListed, const SEARCH_UPDATE& stUpdate)
{
    std::vector<IDevice*> vecUpdated;
    {
        std::lock_guard<std::mutex> lock(GlobalLock());
        // The device may have been unlisted or deleted since the update was queued, so only a
        // device still in the index is changed.
        if (!m_index.Contains(pListed))
            return;
        UpdateListedDevice(pListed, stUpdate, &vecUpdated);
    }
    // Announced after the lock is released.
    for (IDevice* pDevice : vecUpdated)
        emit SigUpdateDevice(pDevice);
}

void CDeviceManager::UpdateListedDevice(IDevice* pListed, const SEARCH_UPDATE& stUpdate,
                                        std::vector<IDevice*>* pUpdated)
{
    DEVICE_SEARCH_RECORD& stOld = pListed->m_stSearchInfo;
    const DEVICE_SEARCH_RECORD& stNew = stUpdate.stRecord;
    // Values the answer may lack are saved before the record is overwritten: the login method, the
    // TLS port, the key and the displayed model.
    const uint8_t byLoginMethod = stOld.byLoginMethod;
    const uint16_t wTlsPort = stOld.wTlsPort;
    const std::string strOldKey = pListed->m_strKey;
    char szShownModel[sizeof(stOld.szDetailTypeEx)];
    std::memcpy(szShownModel, stOld.szDetailTypeEx, sizeof(szShownModel));
    // Only the unicast part of the new record is copied, whichever search produced it.
    std::memcpy(&stOld, &stNew, BK_SEARCH_RECORD_UNICAST_SIZE);
    KeepDisplayModelName(stOld.szDetailTypeEx, szShownModel, sizeof(szShownModel));
    if (stUpdate.bFoundByBroadcast)
        pListed->m_bFoundByBroadcast = true;
    if (stOld.szLocalIP[0] == '\0' && stNew.szLocalIP[0] != '\0')
        std::memcpy(stOld.szLocalIP, stNew.szLocalIP, sizeof(stOld.szLocalIP));
    // A TLS login method and a known TLS port, once set, survive an answer that does not report
    // them.
    if (stOld.byLoginMethod != DevConst::LOGIN_METHOD_TLS && byLoginMethod == DevConst::LOGIN_METHOD_TLS)
        stOld.byLoginMethod = DevConst::LOGIN_METHOD_TLS;
    if (stOld.wTlsPort == 0 && wTlsPort > 0)
        stOld.wTlsPort = wTlsPort;
    pListed->m_strKey = MakeKey(stOld);
    // The index moves the device to its new IP, MAC or serial buckets but keeps its list order.
    m_index.Update(pListed);
    // Listeners hear of the device only when its key, the IP and port, has changed.
    if (pListed->m_strKey != strOldKey) {
        if (pUpdated) {
            pUpdated->push_back(pListed);
        } else {
            // The caller holds the global lock: announce later, never under it.
            QMetaObject::invokeMethod(
                this,
                [this, pListed]() {
                    if (ContainsDevice(pListed))
                        emit SigUpdateDevice(pListed);
                },
                Qt::QueuedConnection);
        }
    }
    // A multicast answer's local address always replaces the one kept above.
    if (FieldText(stNew.szAnswerMode) == "Multicast" && FieldText(stNew.szLocalIP) != FieldText(stOld.szLocalIP))
        std::memcpy(stOld.szLocalIP, stNew.szLocalIP, sizeof(stOld.szLocalIP));
}

void CDeviceManager::NoteSyncAnswer(const std::string& strIP, int nCode)
{
    // m_stSyncProbe is shared with LoginDevice, which sets and reads it under m_mtxIdentity.
    std::lock_guard<std::mutex> lock(m_mtxIdentity);
    if (m_stSyncProbe.bActive && m_stSyncProbe.strIP == strIP) {
        // Once a device at the address is admitted, the add has succeeded: a second device answering there
        // (refused as a duplicate address) must not turn it into a failure.
        if (m_stSyncProbe.bAnswered && m_stSyncProbe.nCode == 0)
            return;
        m_stSyncProbe.bAnswered = true;
        m_stSyncProbe.nCode = nCode;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Add by address (a worker thread)
// ---------------------------------------------------------------------------------------------------------------

void CDeviceManager::FailAdd(const std::string& strIP, CDevice* pTemp, int nCode, int* pErr)
{
    // pTemp is logged out and deleted here and must not be used afterwards. The failure message
    // and *pErr both carry nCode.
    if (!strIP.empty())
        EraseIdentity(strIP);
    // The temporary device was never listed; its session must not outlive it.
    if (!pTemp->Logout())
        CDevice::LogoutHandle(pTemp->TakeLoginHandle());
    delete pTemp;
    qDebug("CDeviceManager::LoginDevice %s failed, code 0x%x", strIP.c_str(), static_cast<unsigned>(nCode));
    PostDeviceMessage(nullptr, MSG_LOGIN, OPERATE_LOGIN, 1, nCode);
    if (pErr)
        *pErr = nCode;
}

bool CDeviceManager::LoginDevice(std::string strIP, int nPort, std::string strUser, std::string strPassword,
                                 int* pErr, bool bTls)
{
    {
        std::lock_guard<std::mutex> lock(m_mtxIdentity);
        // The credentials are kept for the keep-list search below, whose answers are listed with
        // them.
        m_strLastUser = strUser;
        m_strLastPassword = strPassword;
    }
    CDevice* pDevice = new CDevice();
    // The key is "ip:port" cut to 127 characters, the limit MakeKey also uses.
    pDevice->m_strKey = (strIP + ":" + std::to_string(nPort)).substr(0, 127);
    pDevice->m_bManualAdd = true;
    if (bTls) {
        pDevice->m_stSearchInfo.wTlsPort = static_cast<uint16_t>(nPort);
        pDevice->m_stSearchInfo.byLoginMethod = DevConst::LOGIN_METHOD_TLS;
    }
    int nError = 0;
    BK_HANDLE lHandle = 0;
    // Secure login is used when the configuration asks for it or for TLS.
    if (g_InitInfoCfg.values.SecurityLogin || bTls)
        lHandle = pDevice->LoginDeviceSafe(strIP, nPort, strUser, strPassword, 0, &nError);
    else
        lHandle = pDevice->LoginDevice(strIP, nPort, strUser, strPassword, 0, &nError);
    if (lHandle == 0) {
        qDebug("CDeviceManager::LoginDevice:failed 0x%x", static_cast<unsigned>(nError));
        // A login that reports no code still fails, with RESULT_LOGIN_BASE.
        FailAdd(strIP, pDevice, nError != 0 ? nError : static_cast<int>(RESULT_LOGIN_BASE), pErr);
        return false;
    }
    pDevice->SetLoginHandle(lHandle);
    if (GetLoginDeviceInfo(strIP, pDevice)) {
        DEVICE_SEARCH_RECORD& stInfo = pDevice->m_stSearchInfo;
        CopyField(pDevice->m_szUserName, sizeof(pDevice->m_szUserName), strUser.c_str(), 63);
        CopyField(pDevice->m_szPassword, sizeof(pDevice->m_szPassword), strPassword.c_str(), 63);
        // The class read from the device decides the display type; the record's detail field holds the model
        // here, which would make a device added by address show its model where a found one shows "IPC".
        pDevice->m_strDevType = GetDeviceClass(FieldText(stInfo.szDevType), FieldText(stInfo.szDetailType));
        if (bTls) {
            stInfo.byLoginMethod = DevConst::LOGIN_METHOD_TLS;
            if (stInfo.wTlsPort == 0)
                stInfo.wTlsPort = static_cast<uint16_t>(nPort);
            pDevice->m_strKey = (strIP + ":" + std::to_string(GetDevicePort(stInfo))).substr(0, 127);
        } else if (stInfo.nPort != nPort) {
            // A non-TLS device that reports a port other than the typed one keeps its own port in
            // m_nAOLPort and is listed under the typed port.
            pDevice->m_nAOLPort = stInfo.nPort;
            stInfo.nPort = nPort;
        }
        std::vector<IDevice*> vecUpdated;
        const int nCode = CheckAndAddDevice(pDevice, &vecUpdated);
        // On success, the temporary device becomes the listed one and is not deleted.
        if (nCode == 0) {
            for (IDevice* pUpdated : vecUpdated)
                emit SigUpdateDevice(pUpdated);
            emit SigInsertDevice(pDevice);
            PostDeviceMessage(nullptr, MSG_LOGIN, OPERATE_LOGIN, 0, 0);
            if (pErr)
                *pErr = 0;
            return true;
        }
        FailAdd(strIP, pDevice, nCode, pErr);
        return false;
    }

    // The device did not tell enough about itself: find it by a search of its address instead.
    StoreIdentity(pDevice, strIP);
    if (!pDevice->Logout())
        CDevice::LogoutHandle(pDevice->TakeLoginHandle());
    {
        std::lock_guard<std::mutex> lock(m_mtxIdentity);
        m_stSyncProbe = SYNC_PROBE();
        m_stSyncProbe.bActive = true;
        m_stSyncProbe.strIP = strIP;
    }
    // This runs on the current thread and returns when the search ends. It fails at once if
    // another search is running, which leaves the probe unanswered and the add failed.
    const bool bSearched = SearchDevice(SF_SEARCH_UNICAST, 1, strIP, true);
    SYNC_PROBE stProbe;
    {
        std::lock_guard<std::mutex> lock(m_mtxIdentity);
        stProbe = m_stSyncProbe;
        m_stSyncProbe = SYNC_PROBE();
    }
    // Success only when the search ran and its answer was admitted; else the failure with its code.
    int nCode = static_cast<int>(ERR_GET_PARTIAL_PARAMS);
    if (bSearched && stProbe.bAnswered)
        nCode = stProbe.nCode;
    if (nCode == 0) {
        // The device admitted from the answer is the listed one; the temporary object only held
        // the login.
        delete pDevice;
        PostDeviceMessage(nullptr, MSG_LOGIN, OPERATE_LOGIN, 0, 0);
        if (pErr)
            *pErr = 0;
        return true;
    }
    FailAdd(strIP, pDevice, nCode, pErr);
    return false;
}

bool CDeviceManager::GetLoginDeviceInfo(std::string strIP, IDevice* pDevice)
{
    if (!pDevice)
        return false;
    // Every configuration is read. Only the network, DVRIP-with-AOL-port and class results decide
    // success; the HTTPS port and attributes are used as they were read.
    const bool bNetwork = pDevice->GetNetworkConfig();
    bool bDVRIP = pDevice->GetDVRIPConfig();
    bDVRIP = pDevice->GetAOLPort() && bDVRIP;
    pDevice->GetHttpsPort();
    const bool bClass = pDevice->GetDeviceClass();
    if (bClass)
        pDevice->m_nBuildDate = pDevice->m_stDevClass.nBuildDate;
    pDevice->GetDeviceAttribute();

    const BK_CFG_NETWORK_INFO& stNetwork = pDevice->NetworkCfg();
    const BK_CFG_DVRIP_INFO& stDVRIP = pDevice->DVRIPCfg();
    // The device's counts are not trusted beyond the record.
    const int nInterfaces = std::max(0, std::min(stNetwork.nInterfaceNum, BK_NETWORK_INTERFACE_MAX));
    int nIndex = 0;
    // With fewer than two interfaces, or a loopback address, interface 0 is used. Otherwise the
    // interface carrying the typed address must exist, or the device cannot be described.
    if (strIP != "127.0.0.1" && nInterfaces >= 2) {
        nIndex = -1;
        for (int i = 0; i < nInterfaces; ++i) {
            if (FieldText(stNetwork.stuInterfaces[i].szIP) == strIP) {
                nIndex = i;
                break;
            }
        }
        if (nIndex < 0)
            return false;
    }
    const bool bP2P = pDevice->m_bP2P.load();
    if (!bClass && !bP2P)
        return false;

    // The class name decides the type. Without it, the type name is scanned: "IPC" or "IP CAMERA"
    // gives "IPC", "NVR" gives "NVR", and anything else gives the part before the first dash, so
    // "ABC-123" gives "ABC". A name with no dash fails unless the device is P2P.
    std::string strType = Upper(FieldText(pDevice->m_stDevClass.szDevClass));
    if (strType.empty()) {
        strType = Upper(FieldText(pDevice->m_stDevClass.szDevType));
        if (strType.find("IPC") != std::string::npos || strType.find("IP CAMERA") != std::string::npos) {
            strType = "IPC";
        } else if (strType.find("NVR") != std::string::npos) {
            strType = "NVR";
        } else {
            const size_t nDash = strType.find('-');
            if (nDash != std::string::npos)
                strType = strType.substr(0, nDash);
            else if (!bP2P)
                return false;
        }
    }
    DEVICE_SEARCH_RECORD& stInfo = pDevice->m_stSearchInfo;
    CopyField(stInfo.szDevType, sizeof(stInfo.szDevType), strType.c_str(), 31);
    // The type is written before this check, so it stays in the record even when false is
    // returned.
    if (!((bNetwork && bDVRIP) || bP2P))
        return false;

    const BK_NETWORK_INTERFACE& stIf = stNetwork.stuInterfaces[nIndex];
    stInfo.nPort = stDVRIP.nTcpPort;
    stInfo.wWebPort = static_cast<uint16_t>(pDevice->m_nHttpsPort.load());
    // "DVRIP" has entries for its first interfaces only; a later index has no entry.
    const bool bMapped = nIndex < BK_DVRIP_INTERFACE_MAX && stDVRIP.stuInterfaces[nIndex].nPortMapping > 0;
    // A port-mapped interface is listed under the typed address it was reached by; any other
    // interface is listed under its own address.
    CopyField(stInfo.szIP, sizeof(stInfo.szIP), bMapped ? strIP.c_str() : stIf.szIP, 15);
    stInfo.nIPVersion = 4;
    stInfo.bDhcpEnable = stIf.bDhcpEnable != 0 ? 1 : 0;
    CopyField(stInfo.szMac, sizeof(stInfo.szMac), stIf.szMacAddress, sizeof(stInfo.szMac) - 1);
    CopyField(stInfo.szIfName, sizeof(stInfo.szIfName), stIf.szName, 15);
    CopyField(stInfo.szGateway, sizeof(stInfo.szGateway), stIf.szDefGateway, 15);
    CopyField(stInfo.szMask, sizeof(stInfo.szMask), stIf.szSubnetMask, 15);
    CopyField(stInfo.szVersion, sizeof(stInfo.szVersion), pDevice->m_stDevClass.szVersion, sizeof(stInfo.szVersion) - 1);
    CopyField(stInfo.szDetailType, sizeof(stInfo.szDetailType), pDevice->m_stDevClass.szDevType, 31);
    CopyField(stInfo.szDetailTypeEx, sizeof(stInfo.szDetailTypeEx), pDevice->m_stDevClass.szDevType, 63);
    stInfo.wVideoInCount = pDevice->m_stDevAttr.byVideoInCount;
    stInfo.wAlarmInCount = pDevice->m_stDevAttr.byAlarmInCount;
    stInfo.wAlarmOutCount = pDevice->m_stDevAttr.byAlarmOutCount;
    CopyField(stInfo.szSerialNo, sizeof(stInfo.szSerialNo), pDevice->m_stDevClass.szSerialNo,
              sizeof(stInfo.szSerialNo) - 1);
    return true;
}
