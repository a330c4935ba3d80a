#pragma once

#include "CSimDispatcher.h"
#include "CSimFarmLoader.h"
#include "SimDispatchTable.h"
#include "SimRecords.h"

#include "bknetsdk.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// The simulated device network: the farm's devices, the SDK's login sessions, searches and callbacks. One
// instance per process. Lock order: m_mutex (the network), then a search's own lock, then m_mutexLog; callbacks
// run with none of them held.
class CSimNetwork final
{
public:
    static CSimNetwork& Instance();

    CSimNetwork(const CSimNetwork&) = delete;
    CSimNetwork& operator=(const CSimNetwork&) = delete;

    // Set-up.
    bool Init(BK_DISCONNECT_CALLBACK cbDisconnect, void* pUser);
    void Cleanup();
    void SetReconnect(BK_RECONNECT_CALLBACK cbReconnect, void* pUser);
    bool SetInitParam(const BK_IN_INIT_PARAM* pIn, BK_OUT_INIT_PARAM* pOut);
    bool SetOpenSSLPath(int32_t nType, const BK_OPENSSL_PATH* pPaths);
    bool LogOpen(const BK_LOG_SET_INFO* pInfo);
    bool LogClose();
    void SetNetworkParam(const BK_NET_PARAM* pParam);

    // Login and session calls.
    BK_HANDLE Login(const std::string& strIP, int nPort, const std::string& strUser, const std::string& strPassword,
                    bool bSecure, bool bTls, BK_DEVICE_INFO* pInfo, int32_t& nLoginError);
    bool Logout(BK_HANDLE lLoginID);
    bool Detach(BK_HANDLE lLoginID, int nKind, int nWaitTime);
    bool QueryDevState(BK_HANDLE lLoginID, int nType, void* pBuf, int nBufLen, int32_t* pRetLen, int nWaitTime);
    bool GetDevConfig(BK_HANDLE lLoginID, uint32_t dwCommand, int nChannel, void* pOut, uint32_t dwOutSize,
                      uint32_t* pReturned, int nWaitTime);
    bool SetDevConfig(BK_HANDLE lLoginID, uint32_t dwCommand, int nChannel, const void* pIn, uint32_t dwInSize,
                      int nWaitTime);
    bool GetNamedConfig(BK_HANDLE lLoginID, const std::string& strName, int nChannel, std::string& strText,
                        int nWaitTime);
    bool SetNamedConfig(BK_HANDLE lLoginID, const std::string& strName, int nChannel, const std::string& strText,
                        int32_t* pRestart, int nWaitTime);
    // JSON request and reply; szOperation names the entry point in the log and the failure keys.
    bool JsonRequest(BK_HANDLE lLoginID, const char* szOperation, const std::string& strRequest,
                     std::string& strReply, int nWaitTime);
    // Initialisation of a factory-new device, reached by multicast (strDeviceIP empty) or at its address.
    bool InitAccount(const tagNET_IN_INIT_DEVICE_ACCOUNT* pIn, const char* szLocalIp, const char* szDeviceIp,
                     uint32_t dwWaitTime);
    bool InitAccess(const BK_IN_INIT_DEVICE_ACCESS* pIn, const char* szLocalIp, const char* szDeviceIp,
                    uint32_t dwWaitTime);
    // IP change by multicast, checked against the device account given in the record.
    bool ModifyIPByMulticast(const BK_IN_MODIFY_IP_BY_MULTICAST* pIn, uint32_t dwWaitTime);
    // Live view: a thread per view that reports stream statistics and synthetic data at the device's interval.
    BK_HANDLE RealPlay(BK_HANDLE lLoginID, int nChannel);
    bool StopRealPlay(BK_HANDLE lRealHandle);
    bool SetRealDataCallback(BK_HANDLE lRealHandle, BK_REAL_DATA_CALLBACK cbData, void* pUser);
    bool SetStreamStatCallback(BK_HANDLE lLoginID, BK_STREAM_STAT_CALLBACK cbStat, void* pUser);
    // Query by type, answered by the family that registered the type.
    bool QueryByType(BK_HANDLE lLoginID, int nType, const void* pIn, void* pOut, int nWaitTime);
    // Numbered configuration and system-information queries (CSimNetworkNumbered.cpp).
    bool NumberedConfig(BK_HANDLE lLoginID, bool bSet, int nNumber, int nChannel, void* pBuffer, uint32_t nSize,
                        int nWaitTime);
    bool QuerySystemInfo(BK_HANDLE lLoginID, int nType, const void* pIn, void* pOut, int nWaitTime);
    // A call answered by a family file with the session's device under the network's lock (system operations).
    // fnAnswer returns false with nError set; bDropSessions ends the device's sessions after the answer.
    using DEVICE_CALL = std::function<bool(SIM_DEVICE& stDevice, uint32_t& nError, bool& bDropSessions)>;
    bool DeviceCall(BK_HANDLE lLoginID, const char* szOperation, const std::vector<std::string>& vecNames,
                    int nWaitTime, const DEVICE_CALL& fnAnswer);
    // A call that the simulation does not answer yet: logged, fails with BK_ERR_NOT_SUPPORTED.
    bool Unsupported(const char* szOperation);

    // Searches.
    BK_HANDLE StartSearch(const BK_IN_START_SEARCH* pIn);
    bool StopSearch(BK_HANDLE lSearchHandle);
    bool SearchByIPs(const BK_DEVICE_IP_SEARCH_INFO* pInfo, BK_IP_SEARCH_CALLBACK cbSearch, void* pUser,
                     const char* szLocalIp, uint32_t dwWaitTime);

    // Test control (bksim.h).
    bool LoadFarmText(const std::string& strText, const std::string& strOrigin, std::string& strError);
    bool LoadFarmFile(const std::string& strPath, std::string& strError);
    void Reset();
    std::string GetFarmError();
    int GetDeviceCount();
    int GetSessionCount(const std::string& strSerial);
    int GetTotalSessionCount();
    bool SetDeviceOnline(const std::string& strSerial, bool bOnline);
    bool SetFailure(const std::string& strSerial, const std::string& strKey, uint32_t nError);
    bool SetLatency(const std::string& strSerial, int nLatencyMs);
    bool GetDeviceJson(const std::string& strSerial, std::string& strJson);
    std::string GetRequestLog();
    void ClearRequestLog();
    void SetLocalAddresses(const char* szList);
    bool GetOpenSSLPath(std::string& strSsl, std::string& strCrypto);
    bool IsLogOpen();
    bool IsInitialized();
    int GetNetWaitTime();
    int GetRunningCallbacks() const { return m_nRunningCallbacks.load(); }
    void DrainConnectionEvents() { m_dispatcher.Drain(); }
    // Highest number of initialisation calls in progress at once since the last call; starts counting anew.
    int TakePeakInitCalls() { return m_nPeakInitCalls.exchange(m_nInitCallsNow.load()); }
    // Devices looked at by searches and address lookups since the last call; starts counting anew.
    int64_t TakeSearchVisits() { return m_nSearchVisits.exchange(0); }

    // For the families of device answers beside the network (SimUpgrade.cpp): open a call on a session as every
    // session call does, change a device under the network's lock, and log a request.
    bool BeginSessionCall(BK_HANDLE lLoginID, const char* szOperation, SIM_DEVICE_PTR& pDevice);
    void ChangeDevice(const SIM_DEVICE_PTR& pDevice, const std::function<void(SIM_DEVICE&)>& fnChange);
    void LogRequest(const std::string& strOperation, const std::string& strSerial, const std::string& strDetail);

    // P2P service of the farm (used by bkp2p).
    int P2PDeviceStatus(const std::string& strSerial);
    int P2PGetDeviceInfo(const std::string& strSerial, std::string& strJson);
    int P2PConnect(const std::string& strSerial, int nRemotePort, int& nLocalPort);
    int P2PQueryChannel(int nLocalPort);
    int P2PDisconnect(const std::string& strSerial, int nLocalPort);

private:
    CSimNetwork() = default;
    ~CSimNetwork() = default;

    struct SESSION
    {
        SIM_DEVICE_PTR pDevice;
        uint32_t nAnchor = 0; // local address the device was reached through
        std::string strIP;    // address and port the login used
        int nPort = 0;
        std::string strUser;
        bool bBroken = false; // the device is offline; a reconnect follows when it comes back
        bool bDead = false;   // the device moved to another address: this session never comes back
        BK_STREAM_STAT_CALLBACK cbStat = nullptr;
        void* pStatUser = nullptr;
        int nStatInFlight = 0; // statistics callbacks running now
    };
    struct SEARCH
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool bStop = false;
        std::thread thread;
    };
    using SEARCH_PTR = std::shared_ptr<SEARCH>;
    struct LIVE_VIEW
    {
        SEARCH_PTR pWorker; // the view's thread with its stop flag
        BK_HANDLE lLoginID = 0;
        int nChannel = 0;
        BK_REAL_DATA_CALLBACK cbData = nullptr;
        void* pDataUser = nullptr;
        int nDataInFlight = 0;
    };
    struct CALL
    {
        SIM_DEVICE_PTR pDevice;
        uint32_t nAnchor = 0;
        std::string strRawReply; // set when the farm scripts this reply
        bool bRawReply = false;
    };
    struct P2P_MAPPING
    {
        SIM_DEVICE_PTR pDevice;
        int nRemotePort = 0;
    };
    struct FOUND_DEVICE
    {
        SIM_DEVICE_PTR pDevice;
        uint32_t nAnchor = 0;
        int nLatencyMs = 0; // copied under the lock: answers are timed without it
    };

    // Helpers called with m_mutex held.
    void EnsureFarmLocked();
    void InstallFarmLocked(SIM_FARM&& stFarm, std::vector<SEARCH_PTR>& vecStopped);
    // Takes the live views of a session (0: all) out of the list, for StopSearches after the lock.
    void TakeLiveViewsLocked(BK_HANDLE lLoginID, std::vector<SEARCH_PTR>& vecStopped);
    bool IsLiveViewThreadLocked(BK_HANDLE lLoginID) const;
    void RunLiveView(const SEARCH_PTR& pWorker, BK_HANDLE lRealHandle, int nIntervalMs);
    void RebuildIndexLocked();
    std::vector<uint32_t> AnchorsLocked(uint32_t nExtraAnchor);
    std::vector<FOUND_DEVICE> FindByAddressLocked(const std::string& strIP, uint32_t nExtraAnchor);
    // The same with anchors worked out once for many addresses (AnchorsLocked of the same extra anchor).
    std::vector<FOUND_DEVICE> FindByAddressLocked(const std::string& strIP, const std::vector<uint32_t>& vecAnchors);
    SIM_DEVICE_PTR FindBySerialLocked(const std::string& strSerial) const;
    bool LookupFailureLocked(const SIM_DEVICE* pDevice, const std::string& strOperation,
                             const std::vector<std::string>& vecNames, uint32_t& nError) const;
    BK_HANDLE NewHandleLocked();
    void DropSessionLocked(BK_HANDLE lLoginID);
    int WaitTimeLocked(int nWaitTime) const;

    // Finds the device a call without login reaches (by MAC over multicast, or at an address) and checks its
    // injected failures and latency like BeginCall; false with the last error set.
    bool BeginDeviceCall(const char* szOperation, const std::string& strMac, const char* szLocalIp,
                         const char* szDeviceIp, uint32_t dwWaitTime, SIM_DEVICE_PTR& pDevice);
    // Opens a call on a session: checks the handle, the device, injected failures, then waits the latency.
    // Clears the device's port-change mark; true (last error set) when the device answers it with its restart code.
    static bool TakeRestartAnswer(SIM_DEVICE& stDevice);
    bool BeginCall(BK_HANDLE lLoginID, const char* szOperation, const std::vector<std::string>& vecNames,
                   int nWaitTime, CALL& stCall);
    std::string HandleRpcLocked(SIM_DEVICE& stDevice, uint32_t nAnchor, const Json::Value& jsRequest,
                                bool& bAddressChanged);
    void DropDeviceSessionsLocked(const SIM_DEVICE_PTR& pDevice);
    // The end of an IP change the device has made: its knobs may lose the answer or the device itself.
    bool FinishIpChangeLocked(SIM_DEVICE& d);
    void Log(const std::string& strOperation, const std::string& strSerial, const std::string& strDetail);
    void StopSearches(std::vector<SEARCH_PTR>& vecSearches);
    void RunSearch(const SEARCH_PTR& pSearch, BK_HANDLE lHandle, std::vector<FOUND_DEVICE> vecAnswers,
                   std::string strLocalIP, BK_SEARCH_CALLBACK cbSearch, void* pUser);
    void PostConnectionEvent(bool bDisconnect, BK_HANDLE lLoginID, const std::string& strIP, int nPort);

    std::mutex m_mutex;
    bool m_bFarmLoaded = false;
    std::string m_strFarmError;
    SIM_FARM m_stFarm;
    std::unordered_map<std::string, SIM_DEVICE_PTR> m_mapBySerial;
    std::unordered_multimap<uint32_t, SIM_DEVICE_PTR> m_mapAbsolute;
    std::unordered_multimap<uint32_t, SIM_DEVICE_PTR> m_mapRelative;
    std::unordered_multimap<std::string, SIM_DEVICE_PTR> m_mapRaw;
    // Position of each device in the farm, so that lookups sort their finds without walking the farm.
    std::unordered_map<const SIM_DEVICE*, size_t> m_mapFarmOrder;
    bool m_bIndexDirty = true;

    bool m_bInit = false;
    BK_DISCONNECT_CALLBACK m_cbDisconnect = nullptr;
    void* m_pDisconnectUser = nullptr;
    BK_RECONNECT_CALLBACK m_cbReconnect = nullptr;
    void* m_pReconnectUser = nullptr;
    std::string m_strSslPath;
    std::string m_strCryptoPath;
    bool m_bSslPathSet = false;
    bool m_bLogOpen = false;
    std::string m_strLogPath;
    int m_nNetWaitTime = 5000;
    int m_nInitType = 0;

    BK_HANDLE m_lNextHandle = 0;
    std::unordered_map<BK_HANDLE, SESSION> m_mapSessions;
    std::map<BK_HANDLE, SEARCH_PTR> m_mapSearches;
    std::vector<SEARCH_PTR> m_vecEndedSearches; // stopped from their own callback; joined later
    std::map<BK_HANDLE, LIVE_VIEW> m_mapLiveViews;
    std::condition_variable m_cvCallbacks; // with m_mutex: a live-view callback has returned

    bool m_bLocalOverride = false;
    std::vector<uint32_t> m_vecLocalOverride;
    std::vector<uint32_t> m_vecMachineAddresses;
    bool m_bMachineAddressesRead = false;
    std::vector<uint32_t> m_vecSearchedLocals;

    int m_nNextP2PPort = 42000;
    std::map<int, P2P_MAPPING> m_mapP2P;

    CSimDispatcher m_dispatcher;
    std::atomic<int> m_nRunningCallbacks{0};
    std::atomic<int> m_nInitCallsNow{0};
    std::atomic<int> m_nPeakInitCalls{0};
    std::atomic<int64_t> m_nSearchVisits{0};

    std::mutex m_mutexLog;
    std::deque<std::string> m_deqLog;
    std::ofstream m_fileLog; // the SDK's own log when it was opened with a path; guarded by m_mutexLog
};
