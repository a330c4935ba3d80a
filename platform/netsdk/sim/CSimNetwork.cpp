/*
 * Simulates the device side of the SDK over a farm of in-memory devices held by one process-wide
 * instance. The farm is loaded lazily from the file named by the farm environment variable, or
 * from the built-in text. Lookups by serial and by address use maps that are rebuilt only when
 * addresses change. Session calls pass through BeginCall: it checks the handle, logs the request,
 * and applies injected failures and raw replies. It then waits out the device latency with m_mutex
 * released and rechecks before the answer is built under the lock. Connection events go to the
 * dispatcher thread and call the user's callbacks with no lock held, and the request log has its
 * own mutex.
 */
#include "CSimNetwork.h"

#include "DefaultFarm.h"
#include "SimAnswerHelpers.h"
#include "SimCallGate.h"
#include "SimConfigAccess.h"
#include "SimDispatchTable.h"
#include "SimLiveView.h"
#include "SimAddress.h"
#include "SimDocuments.h"
#include "SimRemote.h"
#include "SimUpgrade.h"
#include "SimCameraFunction.h"
#include "SimLastError.h"
#include "SimSystem.h"

#include "bkp2p.h"
#include "bksim.h"

#include <algorithm>
#include <cctype>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <set>

namespace {

// Lines kept in memory for GetRequestLog. Beyond this the oldest line is dropped, while an open
// log file keeps every line.
const size_t REQUEST_LOG_MAX_LINES = 200000;
const char DEFAULT_FARM_ORIGIN[] = "default farm";

// Last-error value that goes with a login error number.
uint32_t LoginErrorToLastError(int32_t nLoginError)
{
    // The connect and sub-connect login errors share one last-error value. Any number not listed
    // reports the account-or-password error.
    switch (nLoginError) {
    case BK_LOGIN_ERR_PASSWORD: return BK_ERR_LOGIN_PASSWORD;
    case BK_LOGIN_ERR_NO_USER: return BK_ERR_LOGIN_NO_USER;
    case BK_LOGIN_ERR_TIMEOUT: return BK_ERR_LOGIN_TIMEOUT;
    case BK_LOGIN_ERR_RELOGIN: return BK_ERR_LOGIN_RELOGIN;
    case BK_LOGIN_ERR_LOCKED: return BK_ERR_LOGIN_LOCKED;
    case BK_LOGIN_ERR_BLOCKLIST: return BK_ERR_LOGIN_BLOCKLIST;
    case BK_LOGIN_ERR_BUSY: return BK_ERR_LOGIN_BUSY;
    case BK_LOGIN_ERR_SUBCONNECT:
    case BK_LOGIN_ERR_CONNECT: return BK_ERR_LOGIN_CONNECT;
    case BK_LOGIN_ERR_MAX_SESSIONS: return BK_ERR_LOGIN_MAX_SESSIONS;
    case BK_LOGIN_ERR_PROTOCOL: return BK_ERR_LOGIN_PROTOCOL;
    case BK_LOGIN_ERR_SECURE_REFUSED: return BK_ERR_UNSUPPORTED;
    default: return BK_ERR_ACCOUNT_OR_PASSWORD;
    }
}

// An injected login failure is either a login error number or a last-error value.
int32_t InjectedLoginError(uint32_t nValue)
{
    // Small values and 0xFFFFFFFF (which becomes -1) are taken as login error numbers as they
    // stand. Larger values are searched through LoginErrorToLastError over numbers 1 up to the
    // password-expired number, taking the first number that maps to them. A value no number maps
    // to becomes a connect error. So a farm may write either kind of code under "Login".
    if (nValue == 0xFFFFFFFFu || nValue < 0x100u)
        return static_cast<int32_t>(nValue);
    for (int32_t n = 1; n <= BK_LOGIN_ERR_PASSWORD_EXPIRED; ++n) {
        if (LoginErrorToLastError(n) == nValue)
            return n;
    }
    return BK_LOGIN_ERR_CONNECT;
}

// Collects the IPv4 addresses of this machine's interfaces in host byte order. Interfaces without
// an IPv4 address are skipped, and a failing getifaddrs gives an empty list.
std::vector<uint32_t> ReadMachineAddresses()
{
    std::vector<uint32_t> vecAddresses;
    ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0)
        return vecAddresses;
    for (ifaddrs* p = pList; p != nullptr; p = p->ifa_next) {
        if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* pIn = reinterpret_cast<const sockaddr_in*>(p->ifa_addr);
        vecAddresses.push_back(ntohl(pIn->sin_addr.s_addr));
    }
    freeifaddrs(pList);
    return vecAddresses;
}

// Wraps a table in the reply envelope {"result": true, "params": {"table": ...}} that a named
// configuration read returns.
std::string ConfigText(const Json::Value& jsTable)
{
    Json::Value js(Json::objectValue);
    js["result"] = true;
    js["params"]["table"] = jsTable;
    return JsonText(js);
}

void SleepMs(int nMs)
{
    if (nMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
}

// A call on its way to the device: its latency, then a test's hold (SimCallGate.h).
void AwaitDevice(const std::string& strSerial, int nMs)
{
    SleepMs(nMs);
    SimPassCallGate(strSerial);
}

// A new device password holds at least two of: digits, letters, other printable characters.
bool HasTwoCharacterKinds(const std::string& strPassword)
{
    // Example: "abcdefgh" has only letters and fails; "abcd1234" and "abcd-efg" pass. Any byte
    // that is neither a digit nor a letter, including a space, counts as other.
    bool bDigit = false, bLetter = false, bOther = false;
    for (unsigned char c : strPassword) {
        if (std::isdigit(c))
            bDigit = true;
        else if (std::isalpha(c))
            bLetter = true;
        else
            bOther = true;
    }
    return int(bDigit) + int(bLetter) + int(bOther) >= 2;
}

// Counts an initialisation call for its whole length, and keeps the highest count seen.
class CInitCallCount
{
public:
    // Raises the shared peak with a compare-and-swap loop. A failed compare_exchange_weak reloads
    // nSeen, and the loop ends once the peak is at least this call's count, so concurrent calls
    // never lower it. Example: with the peak at 2, two calls make the count 3 and 4, and in either
    // order the peak ends at 4.
    CInitCallCount(std::atomic<int>& nNow, std::atomic<int>& nPeak) : m_nNow(nNow)
    {
        const int nCount = ++m_nNow;
        int nSeen = nPeak.load();
        while (nSeen < nCount && !nPeak.compare_exchange_weak(nSeen, nCount)) {
        }
    }
    ~CInitCallCount() { --m_nNow; }
    CInitCallCount(const CInitCallCount&) = delete;
    CInitCallCount& operator=(const CInitCallCount&) = delete;

private:
    std::atomic<int>& m_nNow;
};

} // namespace

CSimNetwork& CSimNetwork::Instance()
{
    // Never destroyed: SDK threads may still run while the process exits.
    static CSimNetwork* s_pNetwork = new CSimNetwork();
    return *s_pNetwork;
}

// ---------------------------------------------------------------------------------------------------------------
// Farm and lookup helpers (m_mutex held)
// ---------------------------------------------------------------------------------------------------------------

void CSimNetwork::EnsureFarmLocked()
{
    // The farm is loaded once unless a LoadFarm call replaces it. A failed load still installs the
    // empty farm the loader leaves and sets m_bFarmLoaded, so it is not retried. The kept error
    // makes Init refuse with a load-data error.
    if (m_bFarmLoaded)
        return;
    SIM_FARM stFarm;
    std::string strError;
    const char* szPath = std::getenv(BK_SIM_FARM_ENV);
    bool bOk = szPath != nullptr && *szPath != '\0'
                   ? CSimFarmLoader::LoadFile(szPath, stFarm, strError)
                   : CSimFarmLoader::LoadText(GetDefaultFarmText(), DEFAULT_FARM_ORIGIN, stFarm, strError);
    std::vector<SEARCH_PTR> vecNone;
    InstallFarmLocked(std::move(stFarm), vecNone);
    m_strFarmError = bOk ? std::string() : strError;
    if (!bOk)
        std::fprintf(stderr, "bknetsdk: simulated device farm not loaded: %s\n", strError.c_str());
}

// Replaces the whole farm and forgets all sessions and P2P mappings. Running searches and the live
// views taken here go into vecStopped, for the caller to stop after releasing m_mutex. The serial
// map is rebuilt at once, while the address index waits for the next lookup.
void CSimNetwork::InstallFarmLocked(SIM_FARM&& stFarm, std::vector<SEARCH_PTR>& vecStopped)
{
    m_stFarm = std::move(stFarm);
    m_bFarmLoaded = true;
    m_mapSessions.clear();
    m_mapP2P.clear();
    for (auto& pair : m_mapSearches)
        vecStopped.push_back(pair.second);
    m_mapSearches.clear();
    TakeLiveViewsLocked(0, vecStopped);
    m_mapBySerial.clear();
    for (const SIM_DEVICE_PTR& pDevice : m_stFarm.vecDevices)
        m_mapBySerial[pDevice->strSerial] = pDevice;
    m_bIndexDirty = true;
}

// Address lookups use three multimaps, one per address kind, plus each device's position in the
// farm. All of them are rebuilt together only after something marks the index dirty.
// m_nSearchVisits grows by the device count on each rebuild and by one for each device hit in
// FindByAddressLocked.
void CSimNetwork::RebuildIndexLocked()
{
    if (!m_bIndexDirty)
        return;
    m_mapAbsolute.clear();
    m_mapRelative.clear();
    m_mapRaw.clear();
    m_mapFarmOrder.clear();
    m_nSearchVisits += static_cast<int64_t>(m_stFarm.vecDevices.size());
    for (const SIM_DEVICE_PTR& pDevice : m_stFarm.vecDevices) {
        // The map size is read before the insert, so positions run 0, 1, 2 in farm order.
        m_mapFarmOrder.emplace(pDevice.get(), m_mapFarmOrder.size());
        switch (pDevice->stAddress.eKind) {
        case SIM_ADDRESS::ABSOLUTE: m_mapAbsolute.emplace(pDevice->stAddress.nValue, pDevice); break;
        case SIM_ADDRESS::RELATIVE: m_mapRelative.emplace(pDevice->stAddress.nValue, pDevice); break;
        case SIM_ADDRESS::RAW: m_mapRaw.emplace(pDevice->stAddress.strRaw, pDevice); break;
        }
    }
    m_bIndexDirty = false;
}

std::vector<uint32_t> CSimNetwork::AnchorsLocked(uint32_t nExtraAnchor)
{
    // Machine addresses are read on first use and cached. A local override from SetLocalAddresses
    // takes their place while it is set.
    if (!m_bMachineAddressesRead) {
        m_vecMachineAddresses = ReadMachineAddresses();
        m_bMachineAddressesRead = true;
    }
    std::vector<uint32_t> vecAll = m_bLocalOverride ? m_vecLocalOverride : m_vecMachineAddresses;
    vecAll.insert(vecAll.end(), m_vecSearchedLocals.begin(), m_vecSearchedLocals.end());
    // The extra anchor goes first, so it survives the subnet de-duplication below and becomes the
    // anchor of absolute matches.
    if (nExtraAnchor != 0)
        vecAll.insert(vecAll.begin(), nExtraAnchor);
    // Anchors in one /24 subnet resolve every relative address alike: keep one of them.
    std::vector<uint32_t> vecAnchors;
    std::set<uint32_t> setBases;
    for (uint32_t nAnchor : vecAll) {
        if (setBases.insert(SubnetBase(nAnchor)).second)
            vecAnchors.push_back(nAnchor);
    }
    return vecAnchors;
}

std::vector<CSimNetwork::FOUND_DEVICE> CSimNetwork::FindByAddressLocked(const std::string& strIP,
                                                                        uint32_t nExtraAnchor)
{
    return FindByAddressLocked(strIP, AnchorsLocked(nExtraAnchor));
}

std::vector<CSimNetwork::FOUND_DEVICE> CSimNetwork::FindByAddressLocked(const std::string& strIP,
                                                                        const std::vector<uint32_t>& vecAnchors)
{
    RebuildIndexLocked();
    std::vector<FOUND_DEVICE> vecFound;
    std::set<const SIM_DEVICE*> setSeen;
    // A device reachable from several anchors is listed once, with the first anchor that found it.
    // Every hit, duplicate or not, adds to m_nSearchVisits.
    auto add = [&](const SIM_DEVICE_PTR& pDevice, uint32_t nAnchor) {
        ++m_nSearchVisits;
        if (setSeen.insert(pDevice.get()).second)
            vecFound.push_back(FOUND_DEVICE{pDevice, nAnchor, pDevice->nLatencyMs});
    };
    uint32_t nIP = 0;
    // Text that is not dotted IPv4, such as an IPv6 address, matches raw device addresses exactly
    // and carries no anchor.
    if (!ParseIPv4(strIP, nIP)) {
        auto range = m_mapRaw.equal_range(strIP);
        for (auto it = range.first; it != range.second; ++it)
            add(it->second, 0);
        return vecFound;
    }
    // An absolute match takes the first anchor, or 0 when there are no anchors.
    auto range = m_mapAbsolute.equal_range(nIP);
    for (auto it = range.first; it != range.second; ++it)
        add(it->second, vecAnchors.empty() ? 0 : vecAnchors.front());
    for (uint32_t nAnchor : vecAnchors) {
        const uint32_t nBase = SubnetBase(nAnchor);
        if (nIP < nBase || nIP - nBase > 0xFFFFFFu)
            continue;
        auto rel = m_mapRelative.equal_range(nIP - nBase);
        for (auto it = rel.first; it != rel.second; ++it)
            add(it->second, nAnchor);
    }
    // Farm order, so that the same address always finds the same device first.
    if (vecFound.size() > 1) {
        std::sort(vecFound.begin(), vecFound.end(), [&](const FOUND_DEVICE& a, const FOUND_DEVICE& b) {
            return m_mapFarmOrder[a.pDevice.get()] < m_mapFarmOrder[b.pDevice.get()];
        });
    }
    return vecFound;
}

SIM_DEVICE_PTR CSimNetwork::FindBySerialLocked(const std::string& strSerial) const
{
    auto it = m_mapBySerial.find(strSerial);
    return it == m_mapBySerial.end() ? SIM_DEVICE_PTR() : it->second;
}

// Tries each non-empty name as "operation:name" in the given order, then the bare operation, first
// in the device's map and then in the farm's. A device's bare key therefore wins over a farm key
// that names the call. Example: GetNamedConfig with name Network checks device
// GetNamedConfig:Network, then device GetNamedConfig, farm GetNamedConfig:Network and farm
// GetNamedConfig. A null device checks only the farm.
bool CSimNetwork::LookupFailureLocked(const SIM_DEVICE* pDevice, const std::string& strOperation,
                                      const std::vector<std::string>& vecNames, uint32_t& nError) const
{
    std::vector<std::string> vecKeys;
    for (const std::string& strName : vecNames) {
        if (!strName.empty())
            vecKeys.push_back(strOperation + ":" + strName);
    }
    vecKeys.push_back(strOperation);
    for (const auto* pMap : {pDevice != nullptr ? &pDevice->mapFail : nullptr, &m_stFarm.mapFail}) {
        if (pMap == nullptr)
            continue;
        for (const std::string& strKey : vecKeys) {
            auto it = pMap->find(strKey);
            if (it != pMap->end()) {
                nError = it->second;
                return true;
            }
        }
    }
    return false;
}

// Handles count up from the last one and wrap to 1 after 0x7FFFFFF0. So 0, which Login returns on
// failure, is never handed out. Any value still used by a session, search or live view is skipped.
BK_HANDLE CSimNetwork::NewHandleLocked()
{
    do {
        m_lNextHandle = m_lNextHandle >= 0x7FFFFFF0 ? 1 : m_lNextHandle + 1;
    } while (m_mapSessions.count(m_lNextHandle) != 0 || m_mapSearches.count(m_lNextHandle) != 0 ||
             m_mapLiveViews.count(m_lNextHandle) != 0);
    return m_lNextHandle;
}

void CSimNetwork::DropSessionLocked(BK_HANDLE lLoginID)
{
    auto it = m_mapSessions.find(lLoginID);
    if (it == m_mapSessions.end())
        return;
    // Never lets the device's session count drop below zero.
    if (it->second.pDevice->nSessions > 0)
        --it->second.pDevice->nSessions;
    m_mapSessions.erase(it);
}

int CSimNetwork::WaitTimeLocked(int nWaitTime) const
{
    // A positive per-call wait wins; zero or less falls back to the network-wide wait from
    // SetNetworkParam.
    return nWaitTime > 0 ? nWaitTime : m_nNetWaitTime;
}

void CSimNetwork::Log(const std::string& strOperation, const std::string& strSerial, const std::string& strDetail)
{
    std::lock_guard<std::mutex> lock(m_mutexLog);
    m_deqLog.push_back(strOperation + "|" + (strSerial.empty() ? "-" : strSerial) + "|" + strDetail);
    if (m_fileLog.is_open())
        m_fileLog << m_deqLog.back() << '\n' << std::flush;
    if (m_deqLog.size() > REQUEST_LOG_MAX_LINES)
        m_deqLog.pop_front();
}

void CSimNetwork::PostConnectionEvent(bool bDisconnect, BK_HANDLE lLoginID, const std::string& strIP, int nPort)
{
    // Runs on the dispatcher thread. The callbacks and user pointers are read when the task runs,
    // not when it is posted, so an event still queued after Cleanup finds m_bInit false and does
    // nothing. They are called with m_mutex released, so a callback may call back into the
    // network. m_nRunningCallbacks counts callbacks in progress.
    m_dispatcher.Post([this, bDisconnect, lLoginID, strIP, nPort] {
        BK_DISCONNECT_CALLBACK cbDisconnect = nullptr;
        BK_RECONNECT_CALLBACK cbReconnect = nullptr;
        void* pUser = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_bInit)
                return;
            cbDisconnect = bDisconnect ? m_cbDisconnect : nullptr;
            cbReconnect = bDisconnect ? nullptr : m_cbReconnect;
            pUser = bDisconnect ? m_pDisconnectUser : m_pReconnectUser;
        }
        ++m_nRunningCallbacks;
        if (cbDisconnect != nullptr)
            cbDisconnect(lLoginID, strIP.c_str(), nPort, pUser);
        if (cbReconnect != nullptr)
            cbReconnect(lLoginID, strIP.c_str(), nPort, pUser);
        --m_nRunningCallbacks;
    });
}

// Marks every live session on the device broken and dead. A disconnect is posted only for sessions
// not already broken, so a device that is already offline does not report twice. SetDeviceOnline
// skips dead sessions, so they never reconnect. The sessions stay in the map until Logout.
void CSimNetwork::DropDeviceSessionsLocked(const SIM_DEVICE_PTR& pDevice)
{
    for (auto& pair : m_mapSessions) {
        SESSION& stSession = pair.second;
        if (stSession.pDevice != pDevice || stSession.bDead)
            continue;
        const bool bWasBroken = stSession.bBroken;
        stSession.bBroken = true;
        stSession.bDead = true;
        if (!bWasBroken)
            PostConnectionEvent(true, pair.first, stSession.strIP, stSession.nPort);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------------------------------

bool CSimNetwork::Init(BK_DISCONNECT_CALLBACK cbDisconnect, void* pUser)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A farm that failed to load makes Init fail with the load-data error, leaving the
        // callbacks and m_bInit unchanged.
        EnsureFarmLocked();
        if (!m_strFarmError.empty()) {
            SimSetLastError(BK_ERR_LOAD_DATA);
            return false;
        }
        m_cbDisconnect = cbDisconnect;
        m_pDisconnectUser = pUser;
        m_bInit = true;
    }
    Log("Init", "", "");
    // Started after m_mutex is released. A second Init finds the thread already running and keeps
    // it.
    m_dispatcher.Start();
    return true;
}

void CSimNetwork::Cleanup()
{
    std::vector<SEARCH_PTR> vecSearches;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bInit)
            return;
        // Cleared first, so events still queued on the dispatcher see m_bInit false and skip their
        // callbacks.
        m_bInit = false;
        // Sessions not logged out stay open on their devices: the SDK just forgets its handles.
        m_mapSessions.clear();
        for (auto& pair : m_mapSearches)
            vecSearches.push_back(pair.second);
        m_mapSearches.clear();
        TakeLiveViewsLocked(0, vecSearches);
        // Searches kept in m_vecEndedSearches are handed to StopSearches with the rest, outside
        // the lock.
        vecSearches.insert(vecSearches.end(), m_vecEndedSearches.begin(), m_vecEndedSearches.end());
        m_vecEndedSearches.clear();
        m_cbDisconnect = nullptr;
        m_pDisconnectUser = nullptr;
        m_cbReconnect = nullptr;
        m_pReconnectUser = nullptr;
    }
    Log("Cleanup", "", "");
    StopSearches(vecSearches);
    SimStopAllUpgrades();
    SimStopAllRemoteSearches();
    // Stopped last, which drops any events still queued.
    m_dispatcher.Stop();
}

void CSimNetwork::SetReconnect(BK_RECONNECT_CALLBACK cbReconnect, void* pUser)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cbReconnect = cbReconnect;
    m_pReconnectUser = pUser;
}

bool CSimNetwork::SetInitParam(const BK_IN_INIT_PARAM* pIn, BK_OUT_INIT_PARAM* pOut)
{
    // Both structures must be at least as large as this build's definitions; a larger dwSize
    // passes.
    if (pIn == nullptr || pOut == nullptr || pIn->dwSize < static_cast<int32_t>(sizeof(BK_IN_INIT_PARAM)) ||
        pOut->dwSize < static_cast<int32_t>(sizeof(BK_OUT_INIT_PARAM))) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nInitType = pIn->nInitType;
    return true;
}

bool CSimNetwork::SetOpenSSLPath(int32_t nType, const BK_OPENSSL_PATH* pPaths)
{
    // Only type 0 is accepted. Each path is read up to its first NUL or the array size, whichever
    // comes first.
    if (pPaths == nullptr || nType != 0) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strSslPath.assign(pPaths->szSslPath, strnlen(pPaths->szSslPath, sizeof(pPaths->szSslPath)));
    m_strCryptoPath.assign(pPaths->szCryptoPath, strnlen(pPaths->szCryptoPath, sizeof(pPaths->szCryptoPath)));
    m_bSslPathSet = true;
    return true;
}

bool CSimNetwork::LogOpen(const BK_LOG_SET_INFO* pInfo)
{
    // dwSize must match exactly. An empty path marks logging open without touching the file, and
    // leaves any file already open as it is.
    if (pInfo == nullptr || pInfo->dwSize != static_cast<int32_t>(sizeof(BK_LOG_SET_INFO))) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    const std::string strPath(pInfo->szLogPath, strnlen(pInfo->szLogPath, sizeof(pInfo->szLogPath)));
    if (!strPath.empty()) {
        // The log holds the request lines, which never carry a password.
        std::lock_guard<std::mutex> lock(m_mutexLog);
        // clear resets the error flags left by an earlier failed open before the new open.
        m_fileLog.close();
        m_fileLog.clear();
        m_fileLog.open(strPath, std::ios::app);
        if (!m_fileLog.is_open()) {
            SimSetLastError(BK_ERR_OPEN_FILE);
            return false;
        }
    }
    // m_mutexLog is released before m_mutex is taken, so the two are not held together here.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bLogOpen = true;
    m_strLogPath = strPath;
    return true;
}

bool CSimNetwork::LogClose()
{
    {
        std::lock_guard<std::mutex> lock(m_mutexLog);
        m_fileLog.close();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bLogOpen = false;
    return true;
}

void CSimNetwork::SetNetworkParam(const BK_NET_PARAM* pParam)
{
    if (pParam == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A zero or negative wait is ignored.
    if (pParam->nWaitTimeMs > 0)
        m_nNetWaitTime = pParam->nWaitTimeMs;
}

// ---------------------------------------------------------------------------------------------------------------
// Login and session calls
// ---------------------------------------------------------------------------------------------------------------

BK_HANDLE CSimNetwork::Login(const std::string& strIP, int nPort, const std::string& strUser,
                             const std::string& strPassword, bool bSecure, bool bTls, BK_DEVICE_INFO* pInfo,
                             int32_t& nLoginError)
{
    // The operation name is both the log entry and the failure key, so the farm can inject a
    // failure for secure or plain login alone.
    const char* szOperation = bSecure ? "LoginSecure" : "Login";
    // Every failure returns handle 0. An explicit last-error value wins; otherwise the value
    // paired with the login error is set.
    auto fail = [&](int32_t nError, uint32_t nLastError) -> BK_HANDLE {
        nLoginError = nError;
        SimSetLastError(nLastError != 0 ? nLastError : LoginErrorToLastError(nError));
        return 0;
    };
    FOUND_DEVICE stFound;
    int nLatency = 0;
    int nWait = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        EnsureFarmLocked();
        if (!m_bInit)
            return fail(BK_LOGIN_ERR_CONNECT, BK_ERR_SDK_INIT);
        nWait = WaitTimeLocked(0);
        bool bAddressAnswers = false;
        auto itMapping = strIP == "127.0.0.1" ? m_mapP2P.find(nPort) : m_mapP2P.end();
        if (itMapping != m_mapP2P.end()) {
            bAddressAnswers = true;
            if (itMapping->second.nRemotePort == itMapping->second.pDevice->nPort) {
                const std::vector<uint32_t> vecAnchors = AnchorsLocked(0);
                stFound = FOUND_DEVICE{itMapping->second.pDevice, vecAnchors.empty() ? 0 : vecAnchors.front(),
                                       itMapping->second.pDevice->nLatencyMs};
            }
        } else {
            // Candidates come in farm order. Devices behind a recorder or offline are skipped and
            // do not count as answering. The first online device whose port fits wins. If devices
            // answer but none fits, the login fails with a connect error; with nobody at the
            // address, it times out. Example: a device listening on 37777 and asked on 8000 gives
            // a connect error.
            for (const FOUND_DEVICE& stCandidate : FindByAddressLocked(strIP, 0)) {
                const SIM_DEVICE& d = *stCandidate.pDevice;
                if (d.bBehindRecorder || !d.bOnline)
                    continue;
                bAddressAnswers = true;
                const bool bPortFits = bTls ? d.nTlsPort > 0 && d.nTlsPort == nPort
                                            : d.nPort == nPort || (d.bAolEnable && d.nAolPort == nPort);
                if (bPortFits) {
                    stFound = stCandidate;
                    break;
                }
            }
        }
        const std::string strDetail = strUser + "@" + strIP + ":" + std::to_string(nPort) + (bTls ? " tls" : "");
        Log(szOperation, stFound.pDevice ? stFound.pDevice->strSerial : std::string(), strDetail);
        uint32_t nInjected = 0;
        // Injected failures are looked up even when no device was found, using only the farm's
        // map. The raw code becomes the last error only when it is not itself a login error
        // number.
        if (LookupFailureLocked(stFound.pDevice.get(), szOperation, {}, nInjected))
            return fail(InjectedLoginError(nInjected), nInjected >= 0x100u && nInjected != 0xFFFFFFFFu ? nInjected : 0);
        if (!stFound.pDevice)
            return fail(bAddressAnswers ? BK_LOGIN_ERR_CONNECT : BK_LOGIN_ERR_TIMEOUT, 0);
        nLatency = stFound.pDevice->nLatencyMs;
    }
    // The wait runs outside the lock and is capped at the call's wait time. Example: a latency of
    // 8000 ms against a 5000 ms wait sleeps 5000 ms and then times out; a latency of 300 ms sleeps
    // 300 ms and goes on.
    AwaitDevice(stFound.pDevice->strSerial, std::min(nLatency, nWait));
    if (nLatency > nWait)
        return fail(BK_LOGIN_ERR_TIMEOUT, 0);

    std::lock_guard<std::mutex> lock(m_mutex);
    SIM_DEVICE& d = *stFound.pDevice;
    // Cleanup may have run during the wait, so m_bInit is checked again.
    if (!m_bInit)
        return fail(BK_LOGIN_ERR_CONNECT, BK_ERR_SDK_INIT);
    auto itCurrent = m_mapBySerial.find(d.strSerial);
    if (!d.bOnline || SimIsRebooting(d) || itCurrent == m_mapBySerial.end() || itCurrent->second != stFound.pDevice)
        return fail(BK_LOGIN_ERR_TIMEOUT, 0); // switched off, or the farm was replaced meanwhile
    // Checks run in a fixed order: secure mode, initialisation, user, lock, password, then session
    // limit. A locked account therefore answers locked even with the right password.
    if (bSecure && d.strSecureLogin == "refuse")
        return fail(BK_LOGIN_ERR_SECURE_REFUSED, 0);
    if (!bSecure && d.strSecureLogin == "only")
        return fail(BK_LOGIN_ERR_SECURE_ONLY, 0);
    if (!d.bInitialized)
        return fail(BK_LOGIN_ERR_NOT_INITIALIZED, 0);
    auto itAccount = std::find_if(d.vecAccounts.begin(), d.vecAccounts.end(),
                                  [&](const SIM_ACCOUNT& a) { return a.strUser == strUser; });
    if (itAccount == d.vecAccounts.end())
        return fail(BK_LOGIN_ERR_NO_USER, 0);
    const auto tpNow = std::chrono::steady_clock::now();
    if (itAccount->tpLockedUntil > tpNow)
        return fail(BK_LOGIN_ERR_LOCKED, 0);
    // Example with lockThreshold 5: the first four wrong passwords fail with a password error and
    // report 4, 3, 2 and 1 tries left through pInfo. The fifth locks the account for lockSeconds
    // and resets the counter. A threshold of 0 never locks and reports -1.
    if (itAccount->strPassword != strPassword) {
        ++itAccount->nFailedTries;
        if (d.nLockThreshold > 0 && itAccount->nFailedTries >= d.nLockThreshold) {
            // The try that reaches the threshold already answers "locked", as every later one does.
            itAccount->nFailedTries = 0;
            itAccount->tpLockedUntil = tpNow + std::chrono::seconds(d.nLockSeconds);
            return fail(BK_LOGIN_ERR_LOCKED, 0);
        }
        if (pInfo != nullptr)
            FillDeviceInfo(d, d.nLockThreshold > 0 ? d.nLockThreshold - itAccount->nFailedTries : -1, *pInfo);
        return fail(BK_LOGIN_ERR_PASSWORD, 0);
    }
    // The session limit is checked only after the password is right. The failed-try count is reset
    // only by a login that gets a session.
    if (d.nSessions >= d.nMaxSessions)
        return fail(BK_LOGIN_ERR_MAX_SESSIONS, 0);
    itAccount->nFailedTries = 0;
    const BK_HANDLE lHandle = NewHandleLocked();
    SESSION stSession;
    stSession.pDevice = stFound.pDevice;
    // The anchor the device was found from stays with the session, so later config answers resolve
    // relative addresses from the same subnet.
    stSession.nAnchor = stFound.nAnchor;
    stSession.strIP = strIP;
    stSession.nPort = nPort;
    stSession.strUser = strUser;
    m_mapSessions[lHandle] = stSession;
    ++d.nSessions;
    if (pInfo != nullptr)
        FillDeviceInfo(d, d.nLockThreshold > 0 ? d.nLockThreshold : -1, *pInfo);
    nLoginError = BK_LOGIN_ERR_NONE;
    return lHandle;
}

bool CSimNetwork::Logout(BK_HANDLE lLoginID)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_bInit) {
        SimSetLastError(BK_ERR_SDK_INIT);
        return false;
    }
    auto it = m_mapSessions.find(lLoginID);
    if (it == m_mapSessions.end()) {
        SimSetLastError(BK_ERR_INVALID_HANDLE);
        return false;
    }
    // The log line carries the session's user, not its password.
    Log("Logout", it->second.pDevice->strSerial, it->second.strUser);
    uint32_t nError = 0;
    // An injected Logout failure leaves the session and its live views in place.
    if (LookupFailureLocked(it->second.pDevice.get(), "Logout", {}, nError)) {
        SimSetLastError(nError);
        return false;
    }
    std::vector<SEARCH_PTR> vecLiveViews;
    // The live views are collected while the lock is held and stopped only after it is released.
    TakeLiveViewsLocked(lLoginID, vecLiveViews);
    DropSessionLocked(lLoginID);
    lock.unlock();
    // A logout ends the session's live views; none of their callbacks runs after it.
    StopSearches(vecLiveViews);
    return true;
}

// Detach only goes through BeginCall; nKind serves as the name for logging, failure and raw-reply
// keys, e.g. Detach:2.
bool CSimNetwork::Detach(BK_HANDLE lLoginID, int nKind, int nWaitTime)
{
    CALL stCall;
    return BeginCall(lLoginID, "Detach", {std::to_string(nKind)}, nWaitTime, stCall);
}

// The shared first half of every session call. Under the lock it checks init and the handle and
// logs the call. It refuses broken sessions or offline devices with a network error, applies
// injected failures and picks a raw reply. It then waits out the latency without the lock. On
// true, stCall holds the device, the session's anchor and any raw reply.
bool CSimNetwork::BeginCall(BK_HANDLE lLoginID, const char* szOperation, const std::vector<std::string>& vecNames,
                            int nWaitTime, CALL& stCall)
{
    int nLatency = 0;
    int nWait = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bInit) {
            SimSetLastError(BK_ERR_SDK_INIT);
            return false;
        }
        std::string strDetail;
        // Names join with ':' for the log, skipping empty ones: {"configManager.getConfig",
        // "Network"} gives "configManager.getConfig:Network".
        for (const std::string& strName : vecNames) {
            if (!strName.empty())
                strDetail += (strDetail.empty() ? "" : ":") + strName;
        }
        auto it = m_mapSessions.find(lLoginID);
        if (it == m_mapSessions.end()) {
            // A call on an unknown handle is still logged, with no serial.
            Log(szOperation, "", strDetail);
            SimSetLastError(BK_ERR_INVALID_HANDLE);
            return false;
        }
        const SESSION& stSession = it->second;
        Log(szOperation, stSession.pDevice->strSerial, strDetail);
        // Broken sessions and offline devices fail before injected failures are looked up, so an
        // injected code never hides a lost connection.
        if (stSession.bBroken || !stSession.pDevice->bOnline) {
            SimSetLastError(BK_ERR_NETWORK);
            return false;
        }
        uint32_t nError = 0;
        if (LookupFailureLocked(stSession.pDevice.get(), szOperation, vecNames, nError)) {
            SimSetLastError(nError);
            return false;
        }
        stCall.pDevice = stSession.pDevice;
        stCall.nAnchor = stSession.nAnchor;
        const auto& mapRaw = stSession.pDevice->mapRawReplies;
        // The first name with an "operation:name" raw reply wins; otherwise the bare operation's
        // raw reply is used. Callers that check bRawReply return it instead of a generated answer.
        for (const std::string& strName : vecNames) {
            auto itRaw = strName.empty() ? mapRaw.end() : mapRaw.find(std::string(szOperation) + ":" + strName);
            if (itRaw != mapRaw.end()) {
                stCall.bRawReply = true;
                stCall.strRawReply = itRaw->second;
                break;
            }
        }
        if (!stCall.bRawReply) {
            auto itRaw = mapRaw.find(szOperation);
            if (itRaw != mapRaw.end()) {
                stCall.bRawReply = true;
                stCall.strRawReply = itRaw->second;
            }
        }
        nLatency = stSession.pDevice->nLatencyMs;
        nWait = WaitTimeLocked(nWaitTime);
    }
    AwaitDevice(stCall.pDevice->strSerial, std::min(nLatency, nWait));
    // A latency longer than the wait fails after waiting the full wait.
    if (nLatency > nWait) {
        SimSetLastError(BK_ERR_NETWORK);
        return false;
    }
    if (nLatency > 0) {
        // A device that dropped while the call was on the wire never answers it.
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapSessions.find(lLoginID);
        if (it == m_mapSessions.end() || it->second.bBroken || !it->second.pDevice->bOnline) {
            SimSetLastError(BK_ERR_NETWORK);
            return false;
        }
    }
    return true;
}

// The buffer is checked before the call but the type only after BeginCall. So an unsupported type
// is still logged and can carry injected failures or latency. Only the device-class type has an
// answer, and the buffer must hold a full record.
bool CSimNetwork::QueryDevState(BK_HANDLE lLoginID, int nType, void* pBuf, int nBufLen, int32_t* pRetLen,
                                int nWaitTime)
{
    if (pBuf == nullptr || nBufLen <= 0) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    CALL stCall;
    if (!BeginCall(lLoginID, "QueryDevState", {std::to_string(nType)}, nWaitTime, stCall))
        return false;
    if (nType != BK_DEVSTATE_DEVICE_CLASS) {
        SimSetLastError(BK_ERR_NOT_SUPPORTED);
        return false;
    }
    if (nBufLen < static_cast<int>(sizeof(BK_DEVICE_CLASS_INFO))) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    BK_DEVICE_CLASS_INFO stInfo;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The record is filled under the lock and copied out after it is released.
        FillDeviceClass(*stCall.pDevice, stInfo);
    }
    std::memcpy(pBuf, &stInfo, sizeof(stInfo));
    if (pRetLen != nullptr)
        *pRetLen = sizeof(stInfo);
    return true;
}

// Answers three commands: attributes, time and video standard. A command whose buffer is too small
// falls through to the refusal. That refusal is an illegal-parameter error for a zero size and
// not-supported otherwise.
bool CSimNetwork::GetDevConfig(BK_HANDLE lLoginID, uint32_t dwCommand, int nChannel, void* pOut,
                               uint32_t dwOutSize, uint32_t* pReturned, int nWaitTime)
{
    if (pOut == nullptr) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    CALL stCall;
    if (!BeginCall(lLoginID, "GetDevConfig", {std::to_string(dwCommand)}, nWaitTime, stCall))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (dwCommand == BK_DEV_ATTRIBUTE_CFG && dwOutSize >= sizeof(BK_DEV_ATTRIBUTE_RECORD)) {
        BK_DEV_ATTRIBUTE_RECORD stRecord;
        FillAttribute(*stCall.pDevice, stRecord);
        std::memcpy(pOut, &stRecord, sizeof(stRecord));
        if (pReturned != nullptr)
            *pReturned = sizeof(stRecord);
        return true;
    }
    if (dwCommand == BK_DEV_TIME_CFG && dwOutSize >= sizeof(BK_DEVICE_TIME)) {
        // The time is taken as UTC and passed through SimFixedTimeOfDay for this device. The month
        // and year are then shifted from struct tm's 0-based month and years-since-1900 form.
        const std::time_t tNow = std::time(nullptr);
        std::tm stTm{};
        gmtime_r(&tNow, &stTm);
        SimFixedTimeOfDay(*stCall.pDevice, stTm);
        BK_DEVICE_TIME stTime{stTm.tm_year + 1900, stTm.tm_mon + 1, stTm.tm_mday, stTm.tm_hour, stTm.tm_min,
                              stTm.tm_sec};
        std::memcpy(pOut, &stTime, sizeof(stTime));
        if (pReturned != nullptr)
            *pReturned = sizeof(stTime);
        return true;
    }
    if (dwCommand == BK_DEV_VIDEO_STANDARD_CFG && dwOutSize >= sizeof(BK_VIDEO_STANDARD_RECORD)) {
        BK_VIDEO_STANDARD_RECORD stRecord{sizeof(BK_VIDEO_STANDARD_RECORD),
                                          stCall.pDevice->nVideoStandard == 1 ? EM_VIDEO_STANDARD_NTSC
                                                                              : EM_VIDEO_STANDARD_PAL};
        std::memcpy(pOut, &stRecord, sizeof(stRecord));
        if (pReturned != nullptr)
            *pReturned = sizeof(stRecord);
        return true;
    }
    (void)nChannel;
    SimSetLastError(dwOutSize == 0 ? BK_ERR_ILLEGAL_PARAM : BK_ERR_NOT_SUPPORTED);
    return false;
}

bool CSimNetwork::SetDevConfig(BK_HANDLE lLoginID, uint32_t dwCommand, int nChannel, const void* pIn,
                               uint32_t dwInSize, int nWaitTime)
{
    if (pIn == nullptr) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    CALL stCall;
    if (!BeginCall(lLoginID, "SetDevConfig", {std::to_string(dwCommand)}, nWaitTime, stCall))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only time and video standard can be written; any standard other than NTSC is stored as PAL.
    if (dwCommand == BK_DEV_TIME_CFG && dwInSize >= sizeof(BK_DEVICE_TIME)) {
        BK_DEVICE_TIME stTime;
        std::memcpy(&stTime, pIn, sizeof(stTime));
        return SimSetDeviceTime(*stCall.pDevice, stTime);
    }
    if (dwCommand == BK_DEV_VIDEO_STANDARD_CFG && dwInSize >= sizeof(BK_VIDEO_STANDARD_RECORD)) {
        BK_VIDEO_STANDARD_RECORD stRecord;
        std::memcpy(&stRecord, pIn, sizeof(stRecord));
        stCall.pDevice->nVideoStandard = stRecord.nStandard == EM_VIDEO_STANDARD_NTSC ? 1 : 0;
        return true;
    }
    (void)nChannel;
    SimSetLastError(BK_ERR_NOT_SUPPORTED);
    return false;
}

bool CSimNetwork::GetNamedConfig(BK_HANDLE lLoginID, const std::string& strName, int nChannel,
                                 std::string& strText, int nWaitTime)
{
    CALL stCall;
    if (!BeginCall(lLoginID, "GetNamedConfig", {strName}, nWaitTime, stCall))
        return false;
    // A raw reply skips the channel check and the stored tables entirely.
    if (stCall.bRawReply) {
        strText = stCall.strRawReply;
        return true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const SIM_DEVICE& d = *stCall.pDevice;
    // Channel -1 means device-wide. Numbered channels run from 0 to one below the channel count,
    // counted as at least 1, so a device with no channels still accepts channel 0. Example: 8
    // channels accept -1 to 7.
    if (nChannel < -1 || (nChannel >= 0 && nChannel >= std::max(d.nChannels, 1))) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    Json::Value jsTable;
    if (!GetConfigTable(d, stCall.nAnchor, strName, nChannel, jsTable)) {
        SimSetLastError(BK_ERR_NOT_SUPPORTED);
        return false;
    }
    strText = ConfigText(jsTable);
    return true;
}

bool CSimNetwork::SetNamedConfig(BK_HANDLE lLoginID, const std::string& strName, int nChannel,
                                 const std::string& strText, int32_t* pRestart, int nWaitTime)
{
    CALL stCall;
    if (!BeginCall(lLoginID, "SetNamedConfig", {strName}, nWaitTime, stCall))
        return false;
    Json::Value jsValue;
    if (!ParseJson(strText, jsValue) || !jsValue.isObject()) {
        SimSetLastError(BK_ERR_DESERIALIZE);
        return false;
    }
    // The caller may send either the bare table or a whole request envelope. When "params" is an
    // object holding "table", only that table is used.
    const Json::Value jsTable = jsValue.isMember("params") && jsValue["params"].isObject() &&
                                        jsValue["params"].isMember("table")
                                    ? jsValue["params"]["table"]
                                    : jsValue;
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t nError = 0;
    bool bAddressChanged = false;
    if (!SetConfigTable(*stCall.pDevice, stCall.nAnchor, strName, nChannel, jsTable, nError, bAddressChanged)) {
        SimSetLastError(nError);
        return false;
    }
    // pRestart reports 1 when the address changed or the device flagged a service restart. The
    // flag is then cleared for the next call.
    if (pRestart != nullptr)
        *pRestart = bAddressChanged || stCall.pDevice->bServiceRestart ? 1 : 0;
    stCall.pDevice->bServiceRestart = false;
    // Taken before the address-change branch, so the ports-changed flag is cleared even when that
    // branch returns its own result.
    const bool bRestartAnswer = TakeRestartAnswer(*stCall.pDevice);
    if (bAddressChanged) {
        m_bIndexDirty = true;
        DropDeviceSessionsLocked(stCall.pDevice);
        // Only a change through the Network table applies the IP-change outcome, whose result
        // replaces the restart answer.
        if (strName == "Network")
            return FinishIpChangeLocked(*stCall.pDevice);
    }
    return !bRestartAnswer;
}

// Builds the reply text for one JSON request. The id is echoed, or 1 when absent. The answer comes
// from the dispatch table first, then from the built-in config get and set and two device queries.
// Unknown methods are refused with a fixed error code. bAddressChanged can only be set by the
// config write.
std::string CSimNetwork::HandleRpcLocked(SIM_DEVICE& d, uint32_t nAnchor, const Json::Value& jsRequest,
                                         bool& bAddressChanged)
{
    Json::Value jsReply(Json::objectValue);
    jsReply["id"] = jsRequest.isMember("id") ? jsRequest["id"] : Json::Value(1);
    const std::string strMethod = jsRequest["method"].asString();
    const Json::Value& jsParams = jsRequest["params"];
    if (const SIM_RPC_ANSWER fnAnswer = FindRpcAnswer(strMethod)) {
        fnAnswer(d, jsRequest, jsReply);
    } else if (strMethod == "configManager.getConfig" || strMethod == "configManager.setConfig") {
        if (!jsParams.isObject() || !jsParams["name"].isString()) {
            SimRefuse(jsReply, "Invalid params");
            return JsonText(jsReply);
        }
        const std::string strName = jsParams["name"].asString();
        // A missing or non-integer channel means device-wide (-1).
        const int nChannel = jsParams["channel"].isInt() ? jsParams["channel"].asInt() : -1;
        if (strMethod == "configManager.getConfig") {
            Json::Value jsTable;
            if (!GetConfigTable(d, nAnchor, strName, nChannel, jsTable)) {
                SimRefuse(jsReply, "Unknown config");
            } else {
                jsReply["result"] = true;
                jsReply["params"]["table"] = jsTable;
            }
        } else {
            uint32_t nError = 0;
            if (!SetConfigTable(d, nAnchor, strName, nChannel, jsParams["table"], nError, bAddressChanged)) {
                SimRefuse(jsReply, "Invalid config");
            } else {
                jsReply["result"] = true;
                jsReply["params"] = Json::Value(Json::nullValue);
            }
        }
    } else if (strMethod == "magicBox.getDeviceClass") {
        jsReply["result"] = true;
        jsReply["params"]["type"] = d.strKind;
    } else if (strMethod == "magicBox.getSerialNo") {
        jsReply["result"] = true;
        jsReply["params"]["sn"] = d.strSerial;
    } else {
        SimRefuse(jsReply, "Method not found", 268894209u);
    }
    return JsonText(jsReply);
}

bool CSimNetwork::JsonRequest(BK_HANDLE lLoginID, const char* szOperation, const std::string& strRequest,
                              std::string& strReply, int nWaitTime)
{
    Json::Value jsRequest;
    // A request that is not a JSON object with a string method fails with an RPC-request error
    // before any session check.
    if (!ParseJson(strRequest, jsRequest) || !jsRequest.isObject() || !jsRequest["method"].isString()) {
        SimSetLastError(BK_ERR_RPC_REQUEST);
        return false;
    }
    SimRecordRequestParams(jsRequest);
    const std::string strMethod = jsRequest["method"].asString();
    const Json::Value& jsParams = jsRequest["params"];
    // The method and, for config calls, the table name become the names for failure and raw-reply
    // keys, e.g. "<operation>:configManager.setConfig" or "<operation>:Network".
    const std::string strConfigName =
        jsParams.isObject() && jsParams["name"].isString() ? jsParams["name"].asString() : std::string();
    CALL stCall;
    if (!BeginCall(lLoginID, szOperation, {strMethod, strConfigName}, nWaitTime, stCall))
        return false;
    if (stCall.bRawReply) {
        strReply = stCall.strRawReply;
        return true;
    }
    int nDelay = 0;
    int nWait = 0;
    bool bRestartAnswer = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bool bAddressChanged = false;
        strReply = HandleRpcLocked(*stCall.pDevice, stCall.nAnchor, jsRequest, bAddressChanged);
        // The service-restart flag is cleared after every request. A port change can still fail
        // the answer through TakeRestartAnswer.
        stCall.pDevice->bServiceRestart = false;
        bRestartAnswer = TakeRestartAnswer(*stCall.pDevice);
        if (bAddressChanged) {
            m_bIndexDirty = true;
            DropDeviceSessionsLocked(stCall.pDevice);
        }
        nDelay = SimTakeAnswerDelay();
        nWait = WaitTimeLocked(nWaitTime);
    }
    // Answers that take the device a while (a format) arrive after it, outside the network's lock.
    SleepMs(std::min(nDelay, nWait));
    // A delay longer than the wait fails with a network error after the full wait, though the
    // change has already been applied.
    if (nDelay > nWait) {
        SimSetLastError(BK_ERR_NETWORK);
        return false;
    }
    return !bRestartAnswer;
}

// Called after every write, so bPortsChanged never carries over to a later call. Example: a port
// change on a device with restartAnswer set fails that call with the code, while the new port
// stays. Without restartAnswer, the call succeeds.
bool CSimNetwork::TakeRestartAnswer(SIM_DEVICE& d)
{
    // A device that restarts its services for a new port drops the answer: the change holds, the call fails.
    const bool bChanged = d.bPortsChanged;
    d.bPortsChanged = false;
    if (!bChanged || d.nRestartAnswer == 0)
        return false;
    SimSetLastError(d.nRestartAnswer);
    return true;
}

bool CSimNetwork::QueryByType(BK_HANDLE lLoginID, int nType, const void* pIn, void* pOut, int nWaitTime)
{
    CALL stCall;
    if (!BeginCall(lLoginID, "QueryByType", {std::to_string(nType)}, nWaitTime, stCall))
        return false;
    // An unknown type is reported as not supported even with null pointers; a known type needs
    // both buffers.
    const SIM_QUERY_ANSWER fnAnswer = FindQueryAnswer(nType);
    if (fnAnswer == nullptr || pIn == nullptr || pOut == nullptr) {
        SimSetLastError(fnAnswer == nullptr ? BK_ERR_NOT_SUPPORTED : BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t nError = 0;
    if (!fnAnswer(*stCall.pDevice, pIn, pOut, nError)) {
        SimSetLastError(nError);
        return false;
    }
    return true;
}

// The first half of calls made to a device by MAC without a login, such as initialisation and IP
// changes. It finds the device, logs, applies injected failures and waits out the latency as
// BeginCall does, but with no session. The wait is 5000 ms when none is given, capped at 600000
// ms.
bool CSimNetwork::BeginDeviceCall(const char* szOperation, const std::string& strMac, const char* szLocalIp,
                                  const char* szDeviceIp, uint32_t dwWaitTime, SIM_DEVICE_PTR& pDevice)
{
    uint32_t nLocal = 0;
    const std::string strLocalIP = szLocalIp != nullptr ? szLocalIp : "";
    // An empty MAC, or a local IP that is given but not dotted IPv4, is refused before any lookup.
    if (strMac.empty() || (!strLocalIP.empty() && !ParseIPv4(strLocalIP, nLocal))) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    auto sameMac = [&](const std::string& strOther) {
        // MACs match ignoring case but not separators: "AA:BB:CC:00:11:22" matches
        // "aa:bb:cc:00:11:22" but not "AABBCC001122".
        return strOther.size() == strMac.size() &&
               std::equal(strOther.begin(), strOther.end(), strMac.begin(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                      std::tolower(static_cast<unsigned char>(b)); });
    };
    int nLatency = 0;
    const int nWait = static_cast<int>(std::min<uint32_t>(dwWaitTime > 0 ? dwWaitTime : 5000u, 600000u));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bInit) {
            SimSetLastError(BK_ERR_SDK_INIT);
            return false;
        }
        pDevice.reset();
        if (szDeviceIp != nullptr) {
            // With a device IP, the address lookup uses the local IP as its first anchor, and the
            // first match with the MAC wins. An absent local IP leaves the anchor 0, which adds
            // nothing.
            for (const FOUND_DEVICE& stFound : FindByAddressLocked(szDeviceIp, nLocal)) {
                if (sameMac(stFound.pDevice->strMac)) {
                    pDevice = stFound.pDevice;
                    break;
                }
            }
        } else {
            // A multicast reaches every device on the link.
            for (const SIM_DEVICE_PTR& pCandidate : m_stFarm.vecDevices) {
                if (!pCandidate->bBehindRecorder && sameMac(pCandidate->strMac)) {
                    pDevice = pCandidate;
                    break;
                }
            }
        }
        Log(szOperation, pDevice ? pDevice->strSerial : std::string(),
            strMac + (szDeviceIp != nullptr ? std::string("@") + szDeviceIp : std::string()));
        uint32_t nError = 0;
        if (LookupFailureLocked(pDevice.get(), szOperation, {}, nError)) {
            SimSetLastError(nError);
            return false;
        }
        // Injected failures are checked before this, so a farm can fail a call to a MAC that no
        // device has. Otherwise, a missing or offline device is a network error.
        if (!pDevice || !pDevice->bOnline) {
            SimSetLastError(BK_ERR_NETWORK);
            return false;
        }
        nLatency = pDevice->nLatencyMs;
    }
    AwaitDevice(pDevice->strSerial, std::min(nLatency, nWait));
    if (nLatency > nWait) {
        SimSetLastError(BK_ERR_NETWORK);
        return false;
    }
    return true;
}

bool CSimNetwork::InitAccount(const tagNET_IN_INIT_DEVICE_ACCOUNT* pIn, const char* szLocalIp,
                              const char* szDeviceIp, uint32_t dwWaitTime)
{
    if (pIn == nullptr || pIn->dwSize != static_cast<int32_t>(sizeof(*pIn))) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    const std::string strMac(pIn->szMac, strnlen(pIn->szMac, sizeof(pIn->szMac)));
    const std::string strUser(pIn->szUserName, strnlen(pIn->szUserName, sizeof(pIn->szUserName)));
    const std::string strPassword(pIn->szPassword, strnlen(pIn->szPassword, sizeof(pIn->szPassword)));
    SIM_DEVICE_PTR pDevice;
    // Counts the call for its whole length, including the latency wait, so overlapping
    // initialisations show in the peak.
    CInitCallCount count(m_nInitCallsNow, m_nPeakInitCalls);
    if (!BeginDeviceCall(szDeviceIp != nullptr ? "InitDevAccountByIP" : "InitDevAccount", strMac, szLocalIp,
                         szDeviceIp, dwWaitTime, pDevice))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    SIM_DEVICE& d = *pDevice;
    // Checks run in order: already initialised, empty user (illegal parameter), password under 8
    // bytes (strength), fewer than two character kinds (format), then reset way. Example:
    // "abcdefgh" passes the length check but fails the format check.
    if (d.bInitialized) {
        SimSetLastError(BK_ERR_ALREADY_INITIALIZED);
        return false;
    }
    if (strUser.empty() || strPassword.size() < 8) {
        SimSetLastError(strUser.empty() ? BK_ERR_ILLEGAL_PARAM : BK_ERR_PASSWORD_STRENGTH);
        return false;
    }
    if (!HasTwoCharacterKinds(strPassword)) {
        SimSetLastError(BK_ERR_NEW_PASSWORD_FORMAT);
        return false;
    }
    // The device offers one way to reset the password; an account made for another way is refused.
    if (pIn->byResetWay != d.nResetWay) {
        SimSetLastError(BK_ERR_CONTACT);
        return false;
    }
    // All accounts are replaced by a single new one.
    d.vecAccounts.assign(1, SIM_ACCOUNT{strUser, strPassword, 0, {}});
    d.bInitialized = true;
    return true;
}

bool CSimNetwork::InitAccess(const BK_IN_INIT_DEVICE_ACCESS* pIn, const char* szLocalIp, const char* szDeviceIp,
                             uint32_t dwWaitTime)
{
    if (pIn == nullptr || pIn->dwSize != static_cast<int32_t>(sizeof(*pIn))) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    const std::string strMac(pIn->szMac, strnlen(pIn->szMac, sizeof(pIn->szMac)));
    const std::string strUser(pIn->szUserName, strnlen(pIn->szUserName, sizeof(pIn->szUserName)));
    const std::string strPassword(pIn->szPassword, strnlen(pIn->szPassword, sizeof(pIn->szPassword)));
    SIM_DEVICE_PTR pDevice;
    CInitCallCount count(m_nInitCallsNow, m_nPeakInitCalls);
    if (!BeginDeviceCall(szDeviceIp != nullptr ? "InitDevAccessByIP" : "InitDevAccess", strMac, szLocalIp,
                         szDeviceIp, dwWaitTime, pDevice))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    SIM_DEVICE& d = *pDevice;
    // The access step proves the account that the account step has just set.
    auto itAccount = std::find_if(d.vecAccounts.begin(), d.vecAccounts.end(), [&](const SIM_ACCOUNT& a) {
        return a.strUser == strUser && a.strPassword == strPassword;
    });
    if (!d.bInitialized || itAccount == d.vecAccounts.end()) {
        SimSetLastError(BK_ERR_ACCOUNT_OR_PASSWORD);
        return false;
    }
    // The access options are recorded as sent, for GetDeviceJson to report. The video standard
    // changes only for PAL or NTSC; other values leave it as it is.
    d.nAccessCloud = pIn->byCloudRegister;
    d.nAccessAutoCheck = pIn->byAutoCheckUpdate;
    d.nAccessStandard = pIn->nVideoStandard;
    if (pIn->nVideoStandard == EM_VIDEO_STANDARD_PAL || pIn->nVideoStandard == EM_VIDEO_STANDARD_NTSC)
        d.nVideoStandard = pIn->nVideoStandard == EM_VIDEO_STANDARD_NTSC ? 1 : 0;
    return true;
}

bool CSimNetwork::ModifyIPByMulticast(const BK_IN_MODIFY_IP_BY_MULTICAST* pIn, uint32_t dwWaitTime)
{
    if (pIn == nullptr || pIn->dwSize != static_cast<int32_t>(sizeof(*pIn))) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    // The device is found by multicast, ignoring addresses. The record's local IP is used only in
    // the parameter check.
    const DEVICE_SEARCH_RECORD& r = pIn->stDevice;
    const std::string strMac(r.szMac, strnlen(r.szMac, sizeof(r.szMac)));
    const std::string strLocalIP(r.szLocalIP, strnlen(r.szLocalIP, sizeof(r.szLocalIP)));
    SIM_DEVICE_PTR pDevice;
    if (!BeginDeviceCall("ModifyDevIPByMulticast", strMac, strLocalIP.c_str(), nullptr, dwWaitTime, pDevice))
        return false;
    // The user and new password count only when their valid flags are exactly 1. Otherwise they
    // are empty and match only an account with an empty user and password.
    const std::string strUser =
        r.bUserNameValid == 1 ? std::string(r.szUserName, strnlen(r.szUserName, sizeof(r.szUserName))) : "";
    const std::string strPassword =
        r.bNewPasswordValid == 1 ? std::string(r.szNewPassword, strnlen(r.szNewPassword, sizeof(r.szNewPassword)))
                                 : "";
    uint32_t nIP = 0, nMask = 0, nGateway = 0;
    const bool bDhcp = r.bDhcpEnable != 0;
    // With DHCP, the address fields are not parsed and the device keeps its current address.
    if (!bDhcp && (!ParseIPv4(std::string(r.szIP, strnlen(r.szIP, sizeof(r.szIP))), nIP) ||
                   !ParseIPv4(std::string(r.szMask, strnlen(r.szMask, sizeof(r.szMask))), nMask) ||
                   !ParseIPv4(std::string(r.szGateway, strnlen(r.szGateway, sizeof(r.szGateway))), nGateway))) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    SIM_DEVICE& d = *pDevice;
    auto itAccount = std::find_if(d.vecAccounts.begin(), d.vecAccounts.end(), [&](const SIM_ACCOUNT& a) {
        return a.strUser == strUser && a.strPassword == strPassword;
    });
    if (!d.bInitialized || itAccount == d.vecAccounts.end()) {
        SimSetLastError(BK_ERR_ACCOUNT_OR_PASSWORD);
        return false;
    }
    d.bDhcp = bDhcp;
    if (!bDhcp) {
        // A static change always makes the address absolute, even for a relative or raw device.
        // Any stored Network table is dropped, the index is rebuilt on the next lookup, and open
        // sessions are cut with disconnect events.
        d.stAddress = SIM_ADDRESS{SIM_ADDRESS::ABSOLUTE, nIP, {}};
        d.stGateway = SIM_ADDRESS{SIM_ADDRESS::ABSOLUTE, nGateway, {}};
        d.strMask = std::string(r.szMask, strnlen(r.szMask, sizeof(r.szMask)));
        d.mapConfigs.erase("Network");
        m_bIndexDirty = true;
        DropDeviceSessionsLocked(pDevice);
    }
    return FinishIpChangeLocked(d);
}

// Applies the farm's after-IP-change behaviour once the change is in place. lostOnIpChange takes
// the device offline, and dropsOnIpChange fails the call with its error code. Both may apply
// together, and neither undoes the change.
bool CSimNetwork::FinishIpChangeLocked(SIM_DEVICE& d)
{
    if (d.bLostOnIpChange) {
        // The device took its new settings and never showed up again (wrong subnet, cable moved, ...).
        d.bOnline = false;
        m_bIndexDirty = true;
    }
    if (d.bDropsOnIpChange) {
        // The device has moved before its answer left: the caller sees a network error.
        SimSetLastError(d.nIpChangeError);
        return false;
    }
    return true;
}

// Runs fnAnswer on the device under the lock after BeginCall. When fnAnswer sets bDrop, the
// device's sessions are cut whether or not it succeeds. A failure with no error code reports a
// system error.
bool CSimNetwork::DeviceCall(BK_HANDLE lLoginID, const char* szOperation, const std::vector<std::string>& vecNames,
                             int nWaitTime, const DEVICE_CALL& fnAnswer)
{
    CALL stCall;
    if (!BeginCall(lLoginID, szOperation, vecNames, nWaitTime, stCall))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t nError = 0;
    bool bDrop = false;
    const bool bOk = fnAnswer(*stCall.pDevice, nError, bDrop);
    if (bDrop)
        DropDeviceSessionsLocked(stCall.pDevice);
    if (!bOk)
        SimSetLastError(nError != 0 ? nError : BK_ERR_SYSTEM);
    return bOk;
}

// Logged with no serial, since no session is looked up.
bool CSimNetwork::Unsupported(const char* szOperation)
{
    Log(szOperation, "", "not supported");
    SimSetLastError(BK_ERR_NOT_SUPPORTED);
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Test control
// ---------------------------------------------------------------------------------------------------------------

bool CSimNetwork::LoadFarmText(const std::string& strText, const std::string& strOrigin, std::string& strError)
{
    // The new farm is installed even when loading fails, leaving an empty farm and the error that
    // GetFarmError and Init report. Searches and live views are stopped after the lock is
    // released, together with running upgrades and remote searches.
    SIM_FARM stFarm;
    const bool bOk = CSimFarmLoader::LoadText(strText, strOrigin, stFarm, strError);
    std::vector<SEARCH_PTR> vecStopped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        InstallFarmLocked(std::move(stFarm), vecStopped);
        m_strFarmError = bOk ? std::string() : strError;
    }
    StopSearches(vecStopped);
    SimStopAllUpgrades();
    SimStopAllRemoteSearches();
    return bOk;
}

bool CSimNetwork::LoadFarmFile(const std::string& strPath, std::string& strError)
{
    SIM_FARM stFarm;
    // Works like LoadFarmText for a file, but stops only the searches and live views taken from
    // the old farm.
    const bool bOk = CSimFarmLoader::LoadFile(strPath, stFarm, strError);
    std::vector<SEARCH_PTR> vecStopped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        InstallFarmLocked(std::move(stFarm), vecStopped);
        m_strFarmError = bOk ? std::string() : strError;
    }
    StopSearches(vecStopped);
    return bOk;
}

void CSimNetwork::Reset()
{
    // Reloads the same source that EnsureFarmLocked uses. It also forgets the local address
    // override and the locals learnt from searches.
    std::string strError;
    const char* szPath = std::getenv(BK_SIM_FARM_ENV);
    if (szPath != nullptr && *szPath != '\0')
        LoadFarmFile(szPath, strError);
    else
        LoadFarmText(GetDefaultFarmText(), DEFAULT_FARM_ORIGIN, strError);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecSearchedLocals.clear();
        m_bLocalOverride = false;
        m_vecLocalOverride.clear();
    }
    // Waits until queued connection events have run before the log is cleared; on the dispatcher
    // thread itself, Drain returns at once.
    m_dispatcher.Drain();
    ClearRequestLog();
}

std::string CSimNetwork::GetFarmError()
{
    // Each test getter loads the farm on first use, like the SDK calls, so it works before Init.
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureFarmLocked();
    return m_strFarmError;
}

int CSimNetwork::GetDeviceCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureFarmLocked();
    return static_cast<int>(m_stFarm.vecDevices.size());
}

int CSimNetwork::GetSessionCount(const std::string& strSerial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureFarmLocked();
    SIM_DEVICE_PTR pDevice = FindBySerialLocked(strSerial);
    // -1 marks an unknown serial.
    return pDevice ? pDevice->nSessions : -1;
}

int CSimNetwork::GetTotalSessionCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureFarmLocked();
    int nTotal = 0;
    for (const SIM_DEVICE_PTR& pDevice : m_stFarm.vecDevices)
        nTotal += pDevice->nSessions;
    return nTotal;
}

bool CSimNetwork::SetDeviceOnline(const std::string& strSerial, bool bOnline)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureFarmLocked();
    SIM_DEVICE_PTR pDevice = FindBySerialLocked(strSerial);
    if (!pDevice)
        return false;
    // The request is logged even when the state does not change.
    Log(bOnline ? "SimOnline" : "SimOffline", strSerial, "");
    if (pDevice->bOnline == bOnline)
        return true;
    pDevice->bOnline = bOnline;
    // Each live session whose broken flag differs from the new state flips and gets an event.
    // Going offline posts disconnects, coming back posts reconnects for the sessions it broke, and
    // dead sessions get neither. Example: with two sessions, one of them dead, switching off posts
    // one disconnect.
    for (auto& pair : m_mapSessions) {
        SESSION& stSession = pair.second;
        if (stSession.pDevice != pDevice || stSession.bDead || stSession.bBroken == !bOnline)
            continue;
        stSession.bBroken = !bOnline;
        PostConnectionEvent(!bOnline, pair.first, stSession.strIP, stSession.nPort);
    }
    return true;
}

bool CSimNetwork::SetFailure(const std::string& strSerial, const std::string& strKey, uint32_t nError)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureFarmLocked();
    // An empty serial edits the farm-wide map. Keys take the farm file's "operation[:name]" form,
    // and a code of 0 removes the key instead of storing it.
    std::map<std::string, uint32_t>* pMap = &m_stFarm.mapFail;
    if (!strSerial.empty()) {
        SIM_DEVICE_PTR pDevice = FindBySerialLocked(strSerial);
        if (!pDevice)
            return false;
        pMap = &pDevice->mapFail;
    }
    if (nError == 0)
        pMap->erase(strKey);
    else
        (*pMap)[strKey] = nError;
    return true;
}

bool CSimNetwork::SetLatency(const std::string& strSerial, int nLatencyMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureFarmLocked();
    SIM_DEVICE_PTR pDevice = FindBySerialLocked(strSerial);
    // A negative latency is refused; 0 removes the delay.
    if (!pDevice || nLatencyMs < 0)
        return false;
    pDevice->nLatencyMs = nLatencyMs;
    return true;
}

bool CSimNetwork::GetDeviceJson(const std::string& strSerial, std::string& strJson)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureFarmLocked();
    SIM_DEVICE_PTR pDevice = FindBySerialLocked(strSerial);
    if (!pDevice)
        return false;
    // Reports the device state for tests. Accounts are listed by user, lock state and failed
    // tries, without passwords. The address is written in the farm's own form, e.g. local+64 for a
    // relative one. The access block appears only when nAccessCloud is 0 or more.
    const SIM_DEVICE& d = *pDevice;
    Json::Value js(Json::objectValue);
    js["serial"] = d.strSerial;
    js["mac"] = d.strMac;
    switch (d.stAddress.eKind) {
    case SIM_ADDRESS::ABSOLUTE: js["address"] = FormatIPv4(d.stAddress.nValue); break;
    case SIM_ADDRESS::RELATIVE: js["address"] = "local+" + std::to_string(d.stAddress.nValue); break;
    case SIM_ADDRESS::RAW: js["address"] = d.stAddress.strRaw; break;
    }
    js["mask"] = d.strMask;
    js["dhcp"] = d.bDhcp;
    js["kind"] = d.strKind;
    js["port"] = d.nPort;
    js["tlsPort"] = d.nTlsPort;
    js["httpsPort"] = d.nHttpsPort;
    js["aol"]["Enable"] = d.bAolEnable;
    js["aol"]["TCPPort"] = d.nAolPort;
    js["online"] = d.bOnline;
    js["version"] = d.strVersion;
    js["initialized"] = d.bInitialized;
    if (d.nAccessCloud >= 0) {
        js["access"]["cloud"] = d.nAccessCloud;
        js["access"]["autoCheck"] = d.nAccessAutoCheck;
        js["access"]["standard"] = d.nAccessStandard;
    }
    js["sessions"] = d.nSessions;
    js["system"] = SimSystemStateJson(d);
    js["ptzCommands"] = d.jsPtzCommands;
    const auto tpNow = std::chrono::steady_clock::now();
    for (const SIM_ACCOUNT& a : d.vecAccounts) {
        Json::Value jsAccount(Json::objectValue);
        jsAccount["user"] = a.strUser;
        jsAccount["locked"] = a.tpLockedUntil > tpNow;
        jsAccount["failedTries"] = a.nFailedTries;
        js["accounts"].append(jsAccount);
    }
    strJson = JsonText(js);
    return true;
}

std::string CSimNetwork::GetRequestLog()
{
    std::lock_guard<std::mutex> lock(m_mutexLog);
    std::string strLog;
    for (const std::string& strLine : m_deqLog) {
        strLog += strLine;
        strLog += '\n';
    }
    return strLog;
}

void CSimNetwork::ClearRequestLog()
{
    SimClearRequestParams();
    std::lock_guard<std::mutex> lock(m_mutexLog);
    m_deqLog.clear();
}

void CSimNetwork::SetLocalAddresses(const char* szList)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecLocalOverride.clear();
    // A null list returns to the machine's own addresses. Any other list replaces them, so an
    // empty string leaves only the addresses learnt from searches.
    m_bLocalOverride = szList != nullptr;
    if (szList == nullptr)
        return;
    const std::string strList = szList;
    size_t nPos = 0;
    while (nPos <= strList.size()) {
        size_t nComma = strList.find(',', nPos);
        if (nComma == std::string::npos)
            nComma = strList.size();
        uint32_t nAddress = 0;
        if (ParseIPv4(strList.substr(nPos, nComma - nPos), nAddress))
            m_vecLocalOverride.push_back(nAddress);
        nPos = nComma + 1;
    }
}

bool CSimNetwork::GetOpenSSLPath(std::string& strSsl, std::string& strCrypto)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    strSsl = m_strSslPath;
    strCrypto = m_strCryptoPath;
    // Returns false until SetOpenSSLPath succeeds; the strings are filled either way.
    return m_bSslPathSet;
}

bool CSimNetwork::IsLogOpen()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bLogOpen;
}

bool CSimNetwork::IsInitialized()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bInit;
}

int CSimNetwork::GetNetWaitTime()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nNetWaitTime;
}

// ---------------------------------------------------------------------------------------------------------------
// Families of answers beside the network
// ---------------------------------------------------------------------------------------------------------------

bool CSimNetwork::BeginSessionCall(BK_HANDLE lLoginID, const char* szOperation, SIM_DEVICE_PTR& pDevice)
{
    // For session calls answered outside this file: no names and the default wait, returning just
    // the device.
    CALL stCall;
    if (!BeginCall(lLoginID, szOperation, {}, 0, stCall))
        return false;
    pDevice = stCall.pDevice;
    return true;
}

// Lets outside code change a device under the network's lock; a null device is ignored.
void CSimNetwork::ChangeDevice(const SIM_DEVICE_PTR& pDevice, const std::function<void(SIM_DEVICE&)>& fnChange)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pDevice)
        fnChange(*pDevice);
}

void CSimNetwork::LogRequest(const std::string& strOperation, const std::string& strSerial,
                             const std::string& strDetail)
{
    // The public entry to Log for other answer families, with the same line format and locking.
    Log(strOperation, strSerial, strDetail);
}
