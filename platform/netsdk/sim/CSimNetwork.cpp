#include "CSimNetwork.h"

#include "DefaultFarm.h"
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

const size_t REQUEST_LOG_MAX_LINES = 200000;
const char DEFAULT_FARM_ORIGIN[] = "default farm";

// Last-error value that goes with a login error number.
uint32_t LoginErrorToLastError(int32_t nLoginError)
{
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
    if (nValue == 0xFFFFFFFFu || nValue < 0x100u)
        return static_cast<int32_t>(nValue);
    for (int32_t n = 1; n <= BK_LOGIN_ERR_PASSWORD_EXPIRED; ++n) {
        if (LoginErrorToLastError(n) == nValue)
            return n;
    }
    return BK_LOGIN_ERR_CONNECT;
}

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

// A new device password holds at least two of: digits, letters, other printable characters.
bool HasTwoCharacterKinds(const std::string& strPassword)
{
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

void CSimNetwork::RebuildIndexLocked()
{
    if (!m_bIndexDirty)
        return;
    m_mapAbsolute.clear();
    m_mapRelative.clear();
    m_mapRaw.clear();
    m_mapFarmOrder.clear();
    for (const SIM_DEVICE_PTR& pDevice : m_stFarm.vecDevices) {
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
    if (!m_bMachineAddressesRead) {
        m_vecMachineAddresses = ReadMachineAddresses();
        m_bMachineAddressesRead = true;
    }
    std::vector<uint32_t> vecAll = m_bLocalOverride ? m_vecLocalOverride : m_vecMachineAddresses;
    vecAll.insert(vecAll.end(), m_vecSearchedLocals.begin(), m_vecSearchedLocals.end());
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
    auto add = [&](const SIM_DEVICE_PTR& pDevice, uint32_t nAnchor) {
        if (setSeen.insert(pDevice.get()).second)
            vecFound.push_back(FOUND_DEVICE{pDevice, nAnchor, pDevice->nLatencyMs});
    };
    uint32_t nIP = 0;
    if (!ParseIPv4(strIP, nIP)) {
        auto range = m_mapRaw.equal_range(strIP);
        for (auto it = range.first; it != range.second; ++it)
            add(it->second, 0);
        return vecFound;
    }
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
    if (it->second.pDevice->nSessions > 0)
        --it->second.pDevice->nSessions;
    m_mapSessions.erase(it);
}

int CSimNetwork::WaitTimeLocked(int nWaitTime) const
{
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
        m_bInit = false;
        // Sessions not logged out stay open on their devices: the SDK just forgets its handles.
        m_mapSessions.clear();
        for (auto& pair : m_mapSearches)
            vecSearches.push_back(pair.second);
        m_mapSearches.clear();
        TakeLiveViewsLocked(0, vecSearches);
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
    if (pInfo == nullptr || pInfo->dwSize != static_cast<int32_t>(sizeof(BK_LOG_SET_INFO))) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    const std::string strPath(pInfo->szLogPath, strnlen(pInfo->szLogPath, sizeof(pInfo->szLogPath)));
    if (!strPath.empty()) {
        // The log holds the request lines, which never carry a password.
        std::lock_guard<std::mutex> lock(m_mutexLog);
        m_fileLog.close();
        m_fileLog.clear();
        m_fileLog.open(strPath, std::ios::app);
        if (!m_fileLog.is_open()) {
            SimSetLastError(BK_ERR_OPEN_FILE);
            return false;
        }
    }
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
    const char* szOperation = bSecure ? "LoginSecure" : "Login";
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
        if (LookupFailureLocked(stFound.pDevice.get(), szOperation, {}, nInjected))
            return fail(InjectedLoginError(nInjected), nInjected >= 0x100u && nInjected != 0xFFFFFFFFu ? nInjected : 0);
        if (!stFound.pDevice)
            return fail(bAddressAnswers ? BK_LOGIN_ERR_CONNECT : BK_LOGIN_ERR_TIMEOUT, 0);
        nLatency = stFound.pDevice->nLatencyMs;
    }
    SleepMs(std::min(nLatency, nWait));
    if (nLatency > nWait)
        return fail(BK_LOGIN_ERR_TIMEOUT, 0);

    std::lock_guard<std::mutex> lock(m_mutex);
    SIM_DEVICE& d = *stFound.pDevice;
    if (!m_bInit)
        return fail(BK_LOGIN_ERR_CONNECT, BK_ERR_SDK_INIT);
    auto itCurrent = m_mapBySerial.find(d.strSerial);
    if (!d.bOnline || SimIsRebooting(d) || itCurrent == m_mapBySerial.end() || itCurrent->second != stFound.pDevice)
        return fail(BK_LOGIN_ERR_TIMEOUT, 0); // switched off, or the farm was replaced meanwhile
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
    if (d.nSessions >= d.nMaxSessions)
        return fail(BK_LOGIN_ERR_MAX_SESSIONS, 0);
    itAccount->nFailedTries = 0;
    const BK_HANDLE lHandle = NewHandleLocked();
    SESSION stSession;
    stSession.pDevice = stFound.pDevice;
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
    Log("Logout", it->second.pDevice->strSerial, it->second.strUser);
    uint32_t nError = 0;
    if (LookupFailureLocked(it->second.pDevice.get(), "Logout", {}, nError)) {
        SimSetLastError(nError);
        return false;
    }
    std::vector<SEARCH_PTR> vecLiveViews;
    TakeLiveViewsLocked(lLoginID, vecLiveViews);
    DropSessionLocked(lLoginID);
    lock.unlock();
    // A logout ends the session's live views; none of their callbacks runs after it.
    StopSearches(vecLiveViews);
    return true;
}

bool CSimNetwork::Detach(BK_HANDLE lLoginID, int nKind, int nWaitTime)
{
    CALL stCall;
    return BeginCall(lLoginID, "Detach", {std::to_string(nKind)}, nWaitTime, stCall);
}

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
        for (const std::string& strName : vecNames) {
            if (!strName.empty())
                strDetail += (strDetail.empty() ? "" : ":") + strName;
        }
        auto it = m_mapSessions.find(lLoginID);
        if (it == m_mapSessions.end()) {
            Log(szOperation, "", strDetail);
            SimSetLastError(BK_ERR_INVALID_HANDLE);
            return false;
        }
        const SESSION& stSession = it->second;
        Log(szOperation, stSession.pDevice->strSerial, strDetail);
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
    SleepMs(std::min(nLatency, nWait));
    if (nLatency > nWait) {
        SimSetLastError(BK_ERR_NETWORK);
        return false;
    }
    return true;
}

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
        FillDeviceClass(*stCall.pDevice, stInfo);
    }
    std::memcpy(pBuf, &stInfo, sizeof(stInfo));
    if (pRetLen != nullptr)
        *pRetLen = sizeof(stInfo);
    return true;
}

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
    if (stCall.bRawReply) {
        strText = stCall.strRawReply;
        return true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const SIM_DEVICE& d = *stCall.pDevice;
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
    if (pRestart != nullptr)
        *pRestart = bAddressChanged || stCall.pDevice->bServiceRestart ? 1 : 0;
    stCall.pDevice->bServiceRestart = false;
    const bool bRestartAnswer = TakeRestartAnswer(*stCall.pDevice);
    if (bAddressChanged) {
        m_bIndexDirty = true;
        DropDeviceSessionsLocked(stCall.pDevice);
        if (strName == "Network")
            return FinishIpChangeLocked(*stCall.pDevice);
    }
    return !bRestartAnswer;
}

std::string CSimNetwork::HandleRpcLocked(SIM_DEVICE& d, uint32_t nAnchor, const Json::Value& jsRequest,
                                         bool& bAddressChanged)
{
    Json::Value jsReply(Json::objectValue);
    jsReply["id"] = jsRequest.isMember("id") ? jsRequest["id"] : Json::Value(1);
    const std::string strMethod = jsRequest["method"].asString();
    const Json::Value& jsParams = jsRequest["params"];
    auto refuse = [&](int nCode, const char* szMessage) {
        jsReply["result"] = false;
        jsReply["error"]["code"] = nCode;
        jsReply["error"]["message"] = szMessage;
    };
    if (const SIM_RPC_ANSWER fnAnswer = FindRpcAnswer(strMethod)) {
        fnAnswer(d, jsRequest, jsReply);
    } else if (strMethod == "configManager.getConfig" || strMethod == "configManager.setConfig") {
        if (!jsParams.isObject() || !jsParams["name"].isString()) {
            refuse(268959743, "Invalid params");
            return JsonText(jsReply);
        }
        const std::string strName = jsParams["name"].asString();
        const int nChannel = jsParams["channel"].isInt() ? jsParams["channel"].asInt() : -1;
        if (strMethod == "configManager.getConfig") {
            Json::Value jsTable;
            if (!GetConfigTable(d, nAnchor, strName, nChannel, jsTable)) {
                refuse(268959743, "Unknown config");
            } else {
                jsReply["result"] = true;
                jsReply["params"]["table"] = jsTable;
            }
        } else {
            uint32_t nError = 0;
            if (!SetConfigTable(d, nAnchor, strName, nChannel, jsParams["table"], nError, bAddressChanged)) {
                refuse(268959743, "Invalid config");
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
        refuse(268894209, "Method not found");
    }
    return JsonText(jsReply);
}

bool CSimNetwork::JsonRequest(BK_HANDLE lLoginID, const char* szOperation, const std::string& strRequest,
                              std::string& strReply, int nWaitTime)
{
    Json::Value jsRequest;
    if (!ParseJson(strRequest, jsRequest) || !jsRequest.isObject() || !jsRequest["method"].isString()) {
        SimSetLastError(BK_ERR_RPC_REQUEST);
        return false;
    }
    SimRecordRequestParams(jsRequest);
    const std::string strMethod = jsRequest["method"].asString();
    const Json::Value& jsParams = jsRequest["params"];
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
    if (nDelay > nWait) {
        SimSetLastError(BK_ERR_NETWORK);
        return false;
    }
    return !bRestartAnswer;
}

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

bool CSimNetwork::BeginDeviceCall(const char* szOperation, const std::string& strMac, const char* szLocalIp,
                                  const char* szDeviceIp, uint32_t dwWaitTime, SIM_DEVICE_PTR& pDevice)
{
    uint32_t nLocal = 0;
    const std::string strLocalIP = szLocalIp != nullptr ? szLocalIp : "";
    if (strMac.empty() || (!strLocalIP.empty() && !ParseIPv4(strLocalIP, nLocal))) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    auto sameMac = [&](const std::string& strOther) {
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
        if (!pDevice || !pDevice->bOnline) {
            SimSetLastError(BK_ERR_NETWORK);
            return false;
        }
        nLatency = pDevice->nLatencyMs;
    }
    SleepMs(std::min(nLatency, nWait));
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
    CInitCallCount count(m_nInitCallsNow, m_nPeakInitCalls);
    if (!BeginDeviceCall(szDeviceIp != nullptr ? "InitDevAccountByIP" : "InitDevAccount", strMac, szLocalIp,
                         szDeviceIp, dwWaitTime, pDevice))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    SIM_DEVICE& d = *pDevice;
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
    const DEVICE_SEARCH_RECORD& r = pIn->stDevice;
    const std::string strMac(r.szMac, strnlen(r.szMac, sizeof(r.szMac)));
    const std::string strLocalIP(r.szLocalIP, strnlen(r.szLocalIP, sizeof(r.szLocalIP)));
    SIM_DEVICE_PTR pDevice;
    if (!BeginDeviceCall("ModifyDevIPByMulticast", strMac, strLocalIP.c_str(), nullptr, dwWaitTime, pDevice))
        return false;
    const std::string strUser =
        r.bUserNameValid == 1 ? std::string(r.szUserName, strnlen(r.szUserName, sizeof(r.szUserName))) : "";
    const std::string strPassword =
        r.bNewPasswordValid == 1 ? std::string(r.szNewPassword, strnlen(r.szNewPassword, sizeof(r.szNewPassword)))
                                 : "";
    uint32_t nIP = 0, nMask = 0, nGateway = 0;
    const bool bDhcp = r.bDhcpEnable != 0;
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
        d.stAddress = SIM_ADDRESS{SIM_ADDRESS::ABSOLUTE, nIP, {}};
        d.stGateway = SIM_ADDRESS{SIM_ADDRESS::ABSOLUTE, nGateway, {}};
        d.strMask = std::string(r.szMask, strnlen(r.szMask, sizeof(r.szMask)));
        d.mapConfigs.erase("Network");
        m_bIndexDirty = true;
        DropDeviceSessionsLocked(pDevice);
    }
    return FinishIpChangeLocked(d);
}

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

void CSimNetwork::TakeLiveViewsLocked(BK_HANDLE lLoginID, std::vector<SEARCH_PTR>& vecStopped)
{
    for (auto it = m_mapLiveViews.begin(); it != m_mapLiveViews.end();) {
        if (lLoginID == 0 || it->second.lLoginID == lLoginID) {
            vecStopped.push_back(it->second.pWorker);
            it = m_mapLiveViews.erase(it);
        } else {
            ++it;
        }
    }
}

bool CSimNetwork::IsLiveViewThreadLocked(BK_HANDLE lLoginID) const
{
    for (const auto& pair : m_mapLiveViews) {
        if (pair.second.lLoginID == lLoginID && pair.second.pWorker->thread.get_id() == std::this_thread::get_id())
            return true;
    }
    return false;
}

BK_HANDLE CSimNetwork::RealPlay(BK_HANDLE lLoginID, int nChannel)
{
    CALL stCall;
    if (!BeginCall(lLoginID, "RealPlay", {std::to_string(nChannel)}, 0, stCall))
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_mapSessions.count(lLoginID) == 0) {
        SimSetLastError(BK_ERR_INVALID_HANDLE);
        return 0;
    }
    if (nChannel < 0 || nChannel >= std::max(stCall.pDevice->nChannels, 1)) {
        SimSetLastError(BK_ERR_OPEN_CHANNEL);
        return 0;
    }
    const BK_HANDLE lHandle = NewHandleLocked();
    LIVE_VIEW stView;
    stView.pWorker = std::make_shared<SEARCH>();
    stView.lLoginID = lLoginID;
    stView.nChannel = nChannel;
    stView.pWorker->thread = std::thread(&CSimNetwork::RunLiveView, this, stView.pWorker, lHandle,
                                         stCall.pDevice->nStreamIntervalMs);
    m_mapLiveViews[lHandle] = stView;
    return lHandle;
}

void CSimNetwork::RunLiveView(const SEARCH_PTR& pWorker, BK_HANDLE lRealHandle, int nIntervalMs)
{
    const auto tmStart = std::chrono::steady_clock::now();
    std::string strPacket;
    uint32_t nFrame = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(pWorker->mutex);
            if (pWorker->cv.wait_for(lock, std::chrono::milliseconds(nIntervalMs), [&] { return pWorker->bStop; }))
                return;
        }
        BK_STREAM_STAT_CALLBACK cbStat = nullptr;
        void* pStatUser = nullptr;
        BK_REAL_DATA_CALLBACK cbData = nullptr;
        void* pDataUser = nullptr;
        BK_HANDLE lLoginID = 0;
        BK_STREAM_STAT_HEAD stHead{sizeof(BK_STREAM_STAT_HEAD), 0, 0, 0};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto itView = m_mapLiveViews.find(lRealHandle);
            if (itView == m_mapLiveViews.end())
                return;
            auto itSession = m_mapSessions.find(itView->second.lLoginID);
            if (itSession == m_mapSessions.end() || itSession->second.bBroken || !itSession->second.pDevice->bOnline)
                continue; // no stream while the device is away
            const auto nElapsedMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tmStart);
            if (!SimLiveViewSends(*itSession->second.pDevice, nElapsedMs.count()))
                continue;
            strPacket = SimLiveViewPacket(*itSession->second.pDevice, itView->second.nChannel, nFrame);
            lLoginID = itView->second.lLoginID;
            stHead.nChannel = itView->second.nChannel;
            cbStat = itSession->second.cbStat;
            pStatUser = itSession->second.pStatUser;
            cbData = itView->second.cbData;
            pDataUser = itView->second.pDataUser;
            if (cbStat != nullptr)
                ++itSession->second.nStatInFlight;
            if (cbData != nullptr)
                ++itView->second.nDataInFlight;
        }
        ++m_nRunningCallbacks;
        if (cbStat != nullptr) {
            const BK_STREAM_STAT_INFO stInfo{sizeof(BK_STREAM_STAT_INFO), 25, 4096, 2, 1920, 1080, {0, 0, 0, 0}};
            cbStat(lLoginID, lRealHandle, &stHead, &stInfo, pStatUser, 0);
        }
        if (cbData != nullptr) {
            cbData(lRealHandle, 0, reinterpret_cast<const uint8_t*>(strPacket.data()),
                   static_cast<int32_t>(strPacket.size()), pDataUser);
        }
        ++nFrame;
        --m_nRunningCallbacks;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto itSession = m_mapSessions.find(lLoginID);
            if (cbStat != nullptr && itSession != m_mapSessions.end() && itSession->second.nStatInFlight > 0)
                --itSession->second.nStatInFlight;
            auto itView = m_mapLiveViews.find(lRealHandle);
            if (cbData != nullptr && itView != m_mapLiveViews.end() && itView->second.nDataInFlight > 0)
                --itView->second.nDataInFlight;
        }
        m_cvCallbacks.notify_all();
    }
}

bool CSimNetwork::StopRealPlay(BK_HANDLE lRealHandle)
{
    std::vector<SEARCH_PTR> vecStopped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapLiveViews.find(lRealHandle);
        if (!m_bInit || it == m_mapLiveViews.end()) {
            SimSetLastError(m_bInit ? BK_ERR_INVALID_HANDLE : BK_ERR_SDK_INIT);
            return false;
        }
        Log("StopRealPlay", m_mapSessions.count(it->second.lLoginID) != 0
                                ? m_mapSessions[it->second.lLoginID].pDevice->strSerial
                                : std::string(),
            std::to_string(it->second.nChannel));
        vecStopped.push_back(it->second.pWorker);
        m_mapLiveViews.erase(it);
    }
    StopSearches(vecStopped);
    return true;
}

bool CSimNetwork::SetRealDataCallback(BK_HANDLE lRealHandle, BK_REAL_DATA_CALLBACK cbData, void* pUser)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = m_mapLiveViews.find(lRealHandle);
    if (it == m_mapLiveViews.end()) {
        SimSetLastError(BK_ERR_INVALID_HANDLE);
        return false;
    }
    it->second.cbData = cbData;
    it->second.pDataUser = pUser;
    if (cbData == nullptr && it->second.pWorker->thread.get_id() != std::this_thread::get_id()) {
        // Once removed, no data callback is running or will run.
        m_cvCallbacks.wait(lock, [&] {
            auto itNow = m_mapLiveViews.find(lRealHandle);
            return itNow == m_mapLiveViews.end() || itNow->second.nDataInFlight == 0;
        });
    }
    return true;
}

bool CSimNetwork::SetStreamStatCallback(BK_HANDLE lLoginID, BK_STREAM_STAT_CALLBACK cbStat, void* pUser)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = m_mapSessions.find(lLoginID);
    if (!m_bInit || it == m_mapSessions.end()) {
        SimSetLastError(m_bInit ? BK_ERR_INVALID_HANDLE : BK_ERR_SDK_INIT);
        return false;
    }
    it->second.cbStat = cbStat;
    it->second.pStatUser = pUser;
    if (cbStat == nullptr && !IsLiveViewThreadLocked(lLoginID)) {
        // Once removed, no statistics callback of the session is running or will run.
        m_cvCallbacks.wait(lock, [&] {
            auto itNow = m_mapSessions.find(lLoginID);
            return itNow == m_mapSessions.end() || itNow->second.nStatInFlight == 0;
        });
    }
    return true;
}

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

bool CSimNetwork::Unsupported(const char* szOperation)
{
    Log(szOperation, "", "not supported");
    SimSetLastError(BK_ERR_NOT_SUPPORTED);
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Searches
// ---------------------------------------------------------------------------------------------------------------

BK_HANDLE CSimNetwork::StartSearch(const BK_IN_START_SEARCH* pIn)
{
    uint32_t nLocal = 0;
    if (pIn == nullptr || pIn->dwSize < static_cast<int32_t>(sizeof(BK_IN_START_SEARCH)) ||
        pIn->cbSearch == nullptr) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return 0;
    }
    const std::string strLocalIP(pIn->szLocalIp, strnlen(pIn->szLocalIp, sizeof(pIn->szLocalIp)));
    if (!ParseIPv4(strLocalIP, nLocal) || nLocal == 0) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bInit) {
        SimSetLastError(BK_ERR_SDK_INIT);
        return 0;
    }
    Log("StartSearchDevices", "", strLocalIP);
    uint32_t nError = 0;
    if (LookupFailureLocked(nullptr, "StartSearchDevices", {strLocalIP}, nError)) {
        SimSetLastError(nError);
        return 0;
    }
    if (std::find(m_vecSearchedLocals.begin(), m_vecSearchedLocals.end(), nLocal) == m_vecSearchedLocals.end())
        m_vecSearchedLocals.push_back(nLocal);

    std::vector<FOUND_DEVICE> vecAnswers;
    vecAnswers.reserve(m_stFarm.vecDevices.size());
    for (const SIM_DEVICE_PTR& pDevice : m_stFarm.vecDevices) {
        if (pDevice->bBehindRecorder || pDevice->mapFail.count("Search") != 0)
            continue;
        // A broadcast reaches the searching subnet; a device elsewhere on the link answers only when it
        // answers multicast searches, and an address without IPv4 subnet (IPv6) always hears it.
        uint32_t nMask = 0;
        if (pDevice->stAddress.eKind != SIM_ADDRESS::RAW && pDevice->strAnswerMode != "Multicast" &&
            ParseIPv4(pDevice->strMask, nMask) &&
            (ResolveAddress(pDevice->stAddress, nLocal) & nMask) != (nLocal & nMask))
            continue;
        for (int i = 0; i < pDevice->nRepeatAnswers; ++i)
            vecAnswers.push_back(FOUND_DEVICE{pDevice, nLocal, pDevice->nLatencyMs});
    }
    std::stable_sort(vecAnswers.begin(), vecAnswers.end(),
                     [](const FOUND_DEVICE& a, const FOUND_DEVICE& b) { return a.nLatencyMs < b.nLatencyMs; });
    const BK_HANDLE lHandle = NewHandleLocked();
    auto pSearch = std::make_shared<SEARCH>();
    m_mapSearches[lHandle] = pSearch;
    pSearch->thread = std::thread(&CSimNetwork::RunSearch, this, pSearch, lHandle, std::move(vecAnswers), strLocalIP,
                                  pIn->cbSearch, pIn->pUserData);
    return lHandle;
}

void CSimNetwork::RunSearch(const SEARCH_PTR& pSearch, BK_HANDLE lHandle, std::vector<FOUND_DEVICE> vecAnswers,
                            std::string strLocalIP, BK_SEARCH_CALLBACK cbSearch, void* pUser)
{
    const auto tpStart = std::chrono::steady_clock::now();
    DEVICE_SEARCH_RECORD stRecord;
    for (const FOUND_DEVICE& stAnswer : vecAnswers) {
        const auto tpDue = tpStart + std::chrono::milliseconds(stAnswer.nLatencyMs);
        {
            std::unique_lock<std::mutex> lock(pSearch->mutex);
            pSearch->cv.wait_until(lock, tpDue, [&] { return pSearch->bStop; });
            // A stop ends the search, but answers that were already due still arrive.
            if (pSearch->bStop && std::chrono::steady_clock::now() < tpDue)
                break;
        }
        std::string strSerial;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!stAnswer.pDevice->bOnline)
                continue;
            FillSearchRecord(*stAnswer.pDevice, stAnswer.nAnchor, strLocalIP, stRecord);
            strSerial = stAnswer.pDevice->strSerial;
        }
        Log("Search", strSerial, strLocalIP);
        ++m_nRunningCallbacks;
        cbSearch(lHandle, &stRecord, pUser);
        --m_nRunningCallbacks;
    }
    ++m_nRunningCallbacks;
    cbSearch(lHandle, nullptr, pUser);
    --m_nRunningCallbacks;
}

void CSimNetwork::StopSearches(std::vector<SEARCH_PTR>& vecSearches)
{
    for (const SEARCH_PTR& pSearch : vecSearches) {
        {
            std::lock_guard<std::mutex> lock(pSearch->mutex);
            pSearch->bStop = true;
        }
        pSearch->cv.notify_all();
    }
    for (const SEARCH_PTR& pSearch : vecSearches) {
        if (!pSearch->thread.joinable())
            continue;
        if (pSearch->thread.get_id() == std::this_thread::get_id()) {
            // Stopped from its own callback: it ends when that callback returns; join it later.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_vecEndedSearches.push_back(pSearch);
        } else {
            pSearch->thread.join();
        }
    }
}

bool CSimNetwork::StopSearch(BK_HANDLE lSearchHandle)
{
    std::vector<SEARCH_PTR> vecSearches;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapSearches.find(lSearchHandle);
        if (it == m_mapSearches.end()) {
            SimSetLastError(BK_ERR_INVALID_HANDLE);
            return false;
        }
        vecSearches.push_back(it->second);
        m_mapSearches.erase(it);
    }
    StopSearches(vecSearches);
    return true;
}

bool CSimNetwork::SearchByIPs(const BK_DEVICE_IP_SEARCH_INFO* pInfo, BK_IP_SEARCH_CALLBACK cbSearch, void* pUser,
                              const char* szLocalIp, uint32_t dwWaitTime)
{
    if (pInfo == nullptr || cbSearch == nullptr || pInfo->dwSize < static_cast<int32_t>(sizeof(*pInfo)) ||
        pInfo->nIpCount < 0 || pInfo->nIpCount > BK_IP_SEARCH_MAX) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    uint32_t nBound = 0;
    const std::string strLocalIP = szLocalIp != nullptr ? szLocalIp : "";
    if (!strLocalIP.empty() && !ParseIPv4(strLocalIP, nBound)) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    struct ANSWER
    {
        FOUND_DEVICE stDevice;
        std::string strTarget;
    };
    std::vector<ANSWER> vecAnswers;
    const int nWait = static_cast<int>(std::min<uint32_t>(dwWaitTime, 600000u));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bInit) {
            SimSetLastError(BK_ERR_SDK_INIT);
            return false;
        }
        Log("SearchDevicesByIPs", "", std::to_string(pInfo->nIpCount) + " addresses");
        uint32_t nError = 0;
        if (LookupFailureLocked(nullptr, "SearchDevicesByIPs", {}, nError)) {
            SimSetLastError(nError);
            return false;
        }
        // One request names up to 256 addresses: the anchors are the same for all of them.
        const std::vector<uint32_t> vecAnchors = AnchorsLocked(nBound);
        for (int i = 0; i < pInfo->nIpCount; ++i) {
            const std::string strTarget(pInfo->szIP[i], strnlen(pInfo->szIP[i], sizeof(pInfo->szIP[i])));
            for (const FOUND_DEVICE& stFound : FindByAddressLocked(strTarget, vecAnchors)) {
                const SIM_DEVICE& d = *stFound.pDevice;
                if (d.bBehindRecorder || d.mapFail.count("SearchByIP") != 0 || stFound.nLatencyMs > nWait)
                    continue;
                vecAnswers.push_back(ANSWER{stFound, strTarget});
            }
        }
    }
    std::stable_sort(vecAnswers.begin(), vecAnswers.end(), [](const ANSWER& a, const ANSWER& b) {
        return a.stDevice.nLatencyMs < b.stDevice.nLatencyMs;
    });
    // The answers come on an SDK thread; the call returns once that thread has delivered all of them.
    std::thread thread([&] {
        const auto tpStart = std::chrono::steady_clock::now();
        DEVICE_SEARCH_RECORD stFull;
        DEVICE_SEARCH_RECORD_UNICAST stRecord;
        for (const ANSWER& stAnswer : vecAnswers) {
            std::this_thread::sleep_until(tpStart + std::chrono::milliseconds(stAnswer.stDevice.nLatencyMs));
            std::string strSerial;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!stAnswer.stDevice.pDevice->bOnline)
                    continue;
                FillSearchRecord(*stAnswer.stDevice.pDevice, stAnswer.stDevice.nAnchor, std::string(), stFull);
                strSerial = stAnswer.stDevice.pDevice->strSerial;
            }
            std::memcpy(&stRecord, &stFull, sizeof(stRecord));
            Log("SearchByIP", strSerial, stAnswer.strTarget);
            ++m_nRunningCallbacks;
            cbSearch(&stRecord, pUser);
            --m_nRunningCallbacks;
        }
    });
    thread.join();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Test control
// ---------------------------------------------------------------------------------------------------------------

bool CSimNetwork::LoadFarmText(const std::string& strText, const std::string& strOrigin, std::string& strError)
{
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
    m_dispatcher.Drain();
    ClearRequestLog();
}

std::string CSimNetwork::GetFarmError()
{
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
    Log(bOnline ? "SimOnline" : "SimOffline", strSerial, "");
    if (pDevice->bOnline == bOnline)
        return true;
    pDevice->bOnline = bOnline;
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
// P2P service
// ---------------------------------------------------------------------------------------------------------------

int CSimNetwork::P2PDeviceStatus(const std::string& strSerial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureFarmLocked();
    SIM_DEVICE_PTR pDevice = FindBySerialLocked(strSerial);
    Log("P2P_DeviceStatus", pDevice ? strSerial : std::string(), strSerial);
    if (!pDevice || !pDevice->bP2PRegistered)
        return P2P_ERR_AUTH;
    uint32_t nError = 0;
    if (LookupFailureLocked(pDevice.get(), "P2P_DeviceStatus", {}, nError))
        return static_cast<int>(nError);
    return pDevice->bP2POnline && pDevice->bOnline ? P2P_OK : P2P_ERR_OFFLINE;
}

int CSimNetwork::P2PGetDeviceInfo(const std::string& strSerial, std::string& strJson)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureFarmLocked();
    SIM_DEVICE_PTR pDevice = FindBySerialLocked(strSerial);
    Log("P2P_GetDeviceInfo", pDevice ? strSerial : std::string(), strSerial);
    if (!pDevice || !pDevice->bP2PRegistered)
        return P2P_ERR_AUTH;
    uint32_t nError = 0;
    if (LookupFailureLocked(pDevice.get(), "P2P_GetDeviceInfo", {}, nError))
        return static_cast<int>(nError);
    char szSalt[17];
    std::snprintf(szSalt, sizeof(szSalt), "%016zx", std::hash<std::string>()(strSerial));
    Json::Value js(Json::objectValue);
    js["randsalt"] = szSalt;
    js["devp2pver"] = "2.1";
    strJson = JsonText(js);
    return P2P_OK;
}

int CSimNetwork::P2PConnect(const std::string& strSerial, int nRemotePort, int& nLocalPort)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureFarmLocked();
    SIM_DEVICE_PTR pDevice = FindBySerialLocked(strSerial);
    Log("P2P_Connect", pDevice ? strSerial : std::string(), std::to_string(nRemotePort));
    if (!pDevice || !pDevice->bP2PRegistered)
        return P2P_ERR_AUTH;
    uint32_t nError = 0;
    if (LookupFailureLocked(pDevice.get(), "P2P_Connect", {}, nError))
        return static_cast<int>(nError);
    if (!pDevice->bP2POnline || !pDevice->bOnline)
        return P2P_ERR_OFFLINE;
    nLocalPort = m_nNextP2PPort;
    m_nNextP2PPort = m_nNextP2PPort >= 60000 ? 42000 : m_nNextP2PPort + 1;
    m_mapP2P[nLocalPort] = P2P_MAPPING{pDevice, nRemotePort};
    return P2P_OK;
}

int CSimNetwork::P2PQueryChannel(int nLocalPort)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapP2P.find(nLocalPort);
    if (it == m_mapP2P.end())
        return P2P_ERR_NO_CHANNEL;
    uint32_t nError = 0;
    if (LookupFailureLocked(it->second.pDevice.get(), "P2P_QueryChannelStatus", {}, nError))
        return static_cast<int>(nError);
    return P2P_OK;
}

int CSimNetwork::P2PDisconnect(const std::string& strSerial, int nLocalPort)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Log("P2P_Disconnect", strSerial, std::to_string(nLocalPort));
    bool bClosed = false;
    for (auto it = m_mapP2P.begin(); it != m_mapP2P.end();) {
        if (it->second.pDevice->strSerial == strSerial && (nLocalPort == 0 || it->first == nLocalPort)) {
            it = m_mapP2P.erase(it);
            bClosed = true;
        } else {
            ++it;
        }
    }
    return bClosed ? P2P_OK : P2P_ERR_NO_CHANNEL;
}

// ---------------------------------------------------------------------------------------------------------------
// Families of answers beside the network
// ---------------------------------------------------------------------------------------------------------------

bool CSimNetwork::BeginSessionCall(BK_HANDLE lLoginID, const char* szOperation, SIM_DEVICE_PTR& pDevice)
{
    CALL stCall;
    if (!BeginCall(lLoginID, szOperation, {}, 0, stCall))
        return false;
    pDevice = stCall.pDevice;
    return true;
}

void CSimNetwork::ChangeDevice(const SIM_DEVICE_PTR& pDevice, const std::function<void(SIM_DEVICE&)>& fnChange)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pDevice)
        fnChange(*pDevice);
}

void CSimNetwork::LogRequest(const std::string& strOperation, const std::string& strSerial,
                             const std::string& strDetail)
{
    Log(strOperation, strSerial, strDetail);
}
