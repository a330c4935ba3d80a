#pragma once

// Lock order of the device layer, outer to inner. Take a lock only while holding locks above it in this list:
//   1. CDeviceManager search lock (m_mtxSearch) - guards the stop flag and the searching flag only.
//   2. Disconnect-listener lock - held while the batch engine's listener runs (it takes its own task lock).
//   3. Global device-list lock (CDeviceManager::GlobalLock()) - singleton pointer, device list, P2P port map,
//      callback counters, worker holds, handles being logged out, and a listed device's search record and key.
//   4. A device's call lock (CDevice::CallLock()) - SDK calls on the login handle, remote-search handles.
//   5. A device's handle lock - the login handle.
//   6. A device's state lock - live view, preview token, removal claim.
// Any other lock (identity cache, worker count, lazy records) is a leaf: take nothing while holding it.
// Signals are emitted with no lock held, and no SDK call is made under locks 3 or 6.

#include "CDeviceIndex.h"
#include "DeviceRecords.h"
#include "IDevice.h"

#include "bknetsdk.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CDevice;

// Called with a dropped login handle (SDK thread). The batch engine registers one; the device layer does not
// know the engine.
using DISCONNECT_LISTENER = std::function<void(int)>;

// Owner of every listed device: SDK set-up and teardown, the device list, search, adds, deletion, and the
// connection callbacks. Lives on the GUI thread; its signals reach the GUI queued.
class CDeviceManager final : public QObject
{
    Q_OBJECT

public:
    static CDeviceManager* GetInstance();
    static void ReleaseInstance();
    // The instance when it exists; never creates it (for callers that may run at exit).
    static CDeviceManager* GetExisting();
    // Test seam: lets GetInstance create a manager again after ReleaseInstance.
    static void AllowCreation();
    // The global device-list lock; pages that walk the list hold it (or copy the list under it).
    static std::mutex& GlobalLock();
    // Registers the listener told about every dropped login handle; nullptr removes it and waits for a call
    // that is running.
    static void SetDisconnectListener(DISCONNECT_LISTENER fnListener);

    void PostDeviceMessage(IDevice* pDevice, int nMsgType, int nOperate, int nStatus, int nErrCode);
    void PostDeviceMessage(const STMESSAGE& stMsg);
    void PostUpdateDevice(IDevice* pDevice);

    void SetStopSearch(bool bStop);
    bool IsStopSearch();
    bool IsSearching() const { return m_bSearching.load(); }
    // A search taken on by StartSearchThread whose worker has not returned yet: true also before the worker runs.
    bool HasSearchInHand() const { return m_nSearchesInHand.load() > 0; }
    // Set when the program closes: long work over several devices ends before its next device.
    void SetStopWork(bool bStop) { m_bStopWork.store(bStop); }
    bool IsStopWork() const { return m_bStopWork.load(); }

    // Runs on the caller's thread; see StartSearchThread for the refresh.
    bool SearchDevice(SF_SEARCHTYPE emType, int nCount, std::string strStartIp, bool bKeepList);
    // Starts SearchDevice on a worker that the manager waits for at exit; false when a search runs.
    bool StartSearchThread(SF_SEARCHTYPE emType, int nCount, const std::string& strStartIp, bool bKeepList);
    bool AddSearchedDevice(const DEVICE_SEARCH_RECORD* pRecord, IDevice* pDevice);
    int CheckAndAddDevice(IDevice* pDevice, std::vector<IDevice*>* pUpdated);
    // The caller holds GlobalLock().
    int CheckDeviceInfo(IDevice* pDevice, std::vector<IDevice*>* pUpdated);

    // Add by address; runs on a worker (the manual-add dialog's).
    bool LoginDevice(std::string strIP, int nPort, std::string strUser, std::string strPassword, int* pErr,
                     bool bTls);
    bool StartLoginThread(const std::string& strIP, int nPort, const std::string& strUser,
                          const std::string& strPassword, bool bTls);
    bool GetLoginDeviceInfo(std::string strIP, IDevice* pDevice);

    // Add by serial number through a P2P mapping (CDeviceManagerP2P.cpp); worker threads only, they poll.
    // Returns the mapped local port, 0 on failure with *pErr set.
    int PollingLoginDev(const char* szPid, const char* szSerial, const char* szUser, const char* szPassword,
                        int nRemotePort, int* pErr);
    bool LoginDeviceBySN(std::string strPid, std::string strSerial, std::string strUser, std::string strPassword,
                         int nPort, int* pErr);
    // Whether the serial has an open mapping in the P2P port map.
    bool HasP2PMapping(const std::string& strSerial);
    bool StartLoginBySNThread(const std::string& strPid, const std::string& strSerial, const std::string& strUser,
                              const std::string& strPassword, int nPort);

    IDevice* FindDevice(std::string strIP, int nPort);
    bool ContainsDevice(IDevice* pDevice);
    // Only while holding GlobalLock().
    bool ContainsDeviceLocked(const IDevice* pDevice) const { return m_index.Contains(pDevice); }
    const CDeviceIndex& IndexLocked() const { return m_index; }
    // A listed device's IP, MAC, serial number, port or key was changed; the caller holds GlobalLock().
    void ReindexDeviceLocked(IDevice* pDevice);

    // IP change: whether another listed device holds strIP, judged by the addresses as they will be once the IP
    // changes still on their way to the GUI thread are applied. Devices of one "Same IP" batch never clash with
    // each other.
    bool IsAddressTaken(const IDevice* pDevice, const std::string& strIP);
    // An IP change gave a listed device strIP; its record takes it later on the GUI thread. Under GlobalLock().
    void NotePendingIPLocked(const IDevice* pDevice, const std::string& strIP);
    void ClearPendingIPLocked(const IDevice* pDevice, const std::string& strIP);
    // A batch IP change that gives all its devices one address; returns the batch for EndSameIPBatch.
    int BeginSameIPBatch(const std::vector<IDevice*>& vecDevices);
    void EndSameIPBatch(int nBatch);
    std::vector<IDevice*> GetDeviceList();
    // The list itself; only while holding GlobalLock().
    const std::vector<IDevice*>& DeviceListLocked() const { return m_vecDevice; }

    bool DeleteDevice(IDevice* pDevice);
    bool DeleteAll();
    bool BeforeDelete() { return false; }
    bool ReleaseDevice(IDevice* pDevice, bool bLogoutFirst, bool bCloseP2P);

    void StoreIdentity(IDevice* pDevice, const std::string& strIP);
    void ApplyIdentity(IDevice* pDevice, const char* szIP);

    // Runs fnWork on a worker thread that exit waits for (WaitWorkersIdle); false when no thread could be
    // started, and fnWork then never runs. Exceptions end the work, not the program.
    bool RunWorker(std::function<void()> fnWork);
    // RunWorker for work on one device: the worker holds the device, so its deletion waits for (or, past the
    // release protocol's limit, refuses while) the worker runs. False, without running fnWork, for a device
    // being deleted or when no thread could be started.
    bool RunDeviceWorker(IDevice* pDevice, std::function<void()> fnWork);
    // Waits (worker or exit only) until the manager's workers have ended; false after nTimeoutMs.
    bool WaitWorkersIdle(int nTimeoutMs);
    int64_t P2PHandle() const { return m_lP2PHandle; }

    // SDK callback bodies; public so tests can run them on their own threads.
    void OnDisconnect(BK_HANDLE lLoginHandle, const char* szIP, int nPort);
    void OnReconnect(BK_HANDLE lLoginHandle, const char* szIP, int nPort);
    void OnBroadcastAnswer(const DEVICE_SEARCH_RECORD* pRecord);
    void OnUnicastAnswer(const DEVICE_SEARCH_RECORD* pRecord);

signals:
    void SigInsertDevice(IDevice* device);
    void SigUpdateDevice(IDevice* device);
    void SigSearchFinished(bool bSuccesed);
    void SigHandleDeviceMessage(STMESSAGE stMsg);

private:
    CDeviceManager();
    ~CDeviceManager() override;

    struct IDENTITY_ENTRY
    {
        int32_t nBuildDate = 0;
        BK_DEVICE_CLASS_INFO stDevClass = {};
    };
    struct P2P_PORTS
    {
        int32_t nLocalPort = 0;
        int32_t nRemotePort = 0;
    };
    // What the synchronous search of an add by address heard about its address.
    struct SYNC_PROBE
    {
        bool bActive = false;
        std::string strIP;
        bool bAnswered = false;
        int nCode = 0;
    };
    // A search answer that updates a listed device; applied on the GUI thread.
    struct SEARCH_UPDATE
    {
        DEVICE_SEARCH_RECORD stRecord = {};
        bool bFoundByBroadcast = false;
    };

    void InitSdk();
    void InitP2P();
    void RefreshList();
    void MarkIPConflicts();
    bool BroadcastSearch();
    bool UnicastSearch(int nCount, const std::string& strStartIp);
    bool UnicastRequest(const std::vector<std::string>& vecAddresses);
    CDevice* FindCallbackDevice(BK_HANDLE lLoginHandle, const char* szIP, int nPort);
    void UpdateListedDevice(IDevice* pListed, const SEARCH_UPDATE& stUpdate, std::vector<IDevice*>* pUpdated);
    void ApplySearchUpdate(IDevice* pListed, const SEARCH_UPDATE& stUpdate);
    bool DrainDevice(CDevice* pDevice);
    // Logs the device out and deletes it on a worker, so the GUI thread never waits for the SDK.
    void RetireDevice(CDevice* pDevice, bool bLogout);
    void DeleteOnGuiThread(CDevice* pDevice);
    // The list and its index change together; the caller holds GlobalLock().
    void AppendLocked(IDevice* pDevice);
    void UnlistLocked(const IDevice* pDevice);
    void EraseIdentity(const std::string& strIP);
    void NoteSyncAnswer(const std::string& strIP, int nCode);
    void FailAdd(const std::string& strIP, CDevice* pTemp, int nCode, int* pErr);

    std::mutex m_mtxSearch;
    bool m_bStopSearch = false;
    int64_t m_lP2PHandle = 0;
    std::atomic<bool> m_bSearching{false};
    std::atomic<int> m_nSearchesInHand{0};
    std::atomic<bool> m_bStopWork{false};
    std::atomic<bool> m_bBroadcasting{false};
    std::atomic<bool> m_bKeepList{false};
    bool m_bSdkLogOpen = false;
    std::string m_strP2PHost;
    // Guards the last credentials, the identity cache and the sync probe.
    std::mutex m_mtxIdentity;
    std::string m_strLastUser;
    std::string m_strLastPassword;
    SYNC_PROBE m_stSyncProbe;
    std::map<std::string, IDENTITY_ENTRY> m_mapIdentity;
    std::vector<IDevice*> m_vecDevice;
    CDeviceIndex m_index;
    // Addresses that IP changes gave listed devices and that still wait to reach their records on the GUI thread.
    std::unordered_map<const IDevice*, std::string> m_mapPendingIP;
    // Devices of a running batch IP change with "Same IP", by batch.
    std::unordered_map<const IDevice*, int> m_mapSameIPBatch;
    int m_nLastSameIPBatch = 0;
    std::map<std::string, P2P_PORTS> m_mapP2PPorts;
    // Login handles of deleted devices whose logout has not finished; callbacks never hand them on.
    std::multiset<int> m_setRetiringHandles;
    // Released devices waiting for their deletion on the GUI thread.
    std::vector<CDevice*> m_vecRetired;

    std::mutex m_mtxWorkers;
    std::condition_variable m_cvWorkers;
    int m_nWorkers = 0;
};
