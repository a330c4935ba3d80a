/*
 * Wraps the device SDK in plain calls that take login handles, names, buffers and wait times, and
 * return a bool, a handle or a small result. Most calls pass straight through. The ones with logic
 * fill the SDK's sized in-records and out-records, clamp counts the device reports, and drop error
 * or restart outputs the caller never receives. The static_asserts stop the build when the record
 * sizes and offsets BatchSdk declares differ from the SDK's own structs. Upgrade progress from
 * either SDK callback width reaches one process-wide sink.
 */
#include "BatchSdk.h"

#include "DeviceConstants.h"

#include "bkconfigsdk.h"
#include "bknetsdk.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>

namespace BatchSdk {

namespace {

// Zero-fills the whole field and copies at most nDestSize - 1 bytes, so the result always ends in
// a zero. A null source leaves the field empty. nDestSize must be at least 1.
void CopyField(char* szDest, size_t nDestSize, const char* szSource)
{
    std::memset(szDest, 0, nDestSize);
    if (szSource)
        std::strncpy(szDest, szSource, nDestSize - 1);
}

int32_t LimitChannels(int32_t nCount)
{
    // Clamps a reported channel count to the range 0 to MAX_CHANNELS; a negative count gives 0.
    return std::max(0, std::min(nCount, DevConst::MAX_CHANNELS));
}

// The result block of one search by address: what is wanted and the first matching answer.
struct SEARCH_BLOCK
{
    char szWanted[64];
    DEVICE_SEARCH_RECORD_UNICAST stRecord;
    // Set by the first match; any later answers are ignored.
    uint8_t byFound;
};

void SearchCallback(const DEVICE_SEARCH_RECORD_UNICAST* pRecord, void* pUser)
{
    if (!pRecord || !pUser)
        return;
    SEARCH_BLOCK& stBlock = *static_cast<SEARCH_BLOCK*>(pUser);
    if (stBlock.byFound)
        return;
    // Answers for other addresses are ignored; the compare stops at the size of szWanted.
    if (std::strncmp(pRecord->szIP, stBlock.szWanted, sizeof(stBlock.szWanted)) != 0)
        return;
    std::memcpy(&stBlock.stRecord, pRecord, sizeof(stBlock.stRecord));
    stBlock.byFound = 1;
}

} // namespace

static_assert(sizeof(DEVICE_SEARCH_RECORD_UNICAST) == SEARCH_RECORD_SIZE, "search record size");
static_assert(sizeof(BK_CFG_ENCODE_INFO) == ENCODE_RECORD_SIZE &&
                  offsetof(BK_CFG_ENCODE_INFO, emCompression) == ENCODE_COMPRESSION_OFFSET &&
                  offsetof(BK_CFG_ENCODE_INFO, nBitRate) == ENCODE_MAIN_STREAM_OFFSET &&
                  offsetof(BK_CFG_ENCODE_INFO, emProfile) == ENCODE_PROFILE_OFFSET,
              "encode record layout");
static_assert(sizeof(BK_CFG_SMART_ENCODE_INFO) == SMART_ENCODE_RECORD_SIZE, "smart encode record size");
static_assert(BK_CAMERA_STATE_CONNECTED == CHANNEL_CONNECTED, "connected state");
static_assert(sizeof(ACCESS_FILTER_RECORD) == sizeof(BK_CFG_ACCESS_FILTER_INFO), "access filter size");
static_assert(offsetof(ACCESS_FILTER_RECORD, nBlockCount) == offsetof(BK_CFG_ACCESS_FILTER_INFO, nBlockCount) &&
                  offsetof(ACCESS_FILTER_RECORD, szBlock) == offsetof(BK_CFG_ACCESS_FILTER_INFO, szBlock) &&
                  offsetof(ACCESS_FILTER_RECORD, bAllowEnable) == offsetof(BK_CFG_ACCESS_FILTER_INFO, bAllowEnable) &&
                  offsetof(ACCESS_FILTER_RECORD, bBlockEnable) == offsetof(BK_CFG_ACCESS_FILTER_INFO, bBlockEnable),
              "access filter layout");

LOGIN_RESULT Login(const std::string& strIP, int nPort, const std::string& strUser, const std::string& strPassword,
                   bool bRecords, bool bTls)
{
    LOGIN_RESULT stResult;
    // Port 0 means the default login port.
    if (nPort == 0)
        nPort = DevConst::DEFAULT_LOGIN_PORT;
    // The secure login is used when records or TLS are requested. TLS changes only the capability
    // and the TLS mode.
    if (bRecords || bTls) {
        BK_IN_LOGIN_SECURE stIn = {};
        stIn.dwSize = sizeof(stIn);
        CopyField(stIn.szIP, sizeof(stIn.szIP), strIP.c_str());
        stIn.nPort = nPort;
        CopyField(stIn.szUserName, sizeof(stIn.szUserName), strUser.c_str());
        CopyField(stIn.szPassword, sizeof(stIn.szPassword), strPassword.c_str());
        stIn.nSpecCap = bTls ? BK_LOGIN_SPEC_TLS : DevConst::LOGIN_SPEC;
        stIn.nTlsMode = bTls ? BK_LOGIN_TLS_MODE : 0;
        BK_OUT_LOGIN_SECURE stOut = {};
        stOut.dwSize = sizeof(stOut);
        stResult.lHandle = BK_LoginSecure(&stIn, &stOut);
        // The password copy in the in-record is wiped once the call returns.
        std::memset(stIn.szPassword, 0, sizeof(stIn.szPassword));
        // On success the channel count is clamped. On failure the SDK's error is tagged with the
        // same constant the plain path uses.
        if (stResult.lHandle != 0)
            stResult.nChannels = LimitChannels(stOut.stDeviceInfo.nChannelCount);
        else
            stResult.nError = static_cast<uint32_t>(stOut.nError) | 0x70000000u;
        return stResult;
    }
    BK_DEVICE_INFO stInfo = {};
    int32_t nError = 0;
    stResult.lHandle = BK_Login(strIP.c_str(), nPort, strUser.c_str(), strPassword.c_str(), DevConst::LOGIN_SPEC,
                                nullptr, &stInfo, &nError);
    if (stResult.lHandle != 0)
        stResult.nChannels = LimitChannels(stInfo.nChannelCount);
    // Here the error is tagged whether or not the login worked, so callers must test lHandle, not
    // nError, to tell success.
    stResult.nError = static_cast<uint32_t>(nError) | 0x70000000u;
    return stResult;
}

bool Logout(int32_t lHandle)
{
    // Handle 0 counts as already logged out and returns true without calling the SDK.
    return lHandle == 0 || BK_Logout(lHandle);
}

uint32_t LastError()
{
    return BK_GetLastError();
}

bool SearchByIP(const char* szIP, void* pRecord, int nWaitMs)
{
    if (!szIP || szIP[0] == '\0' || !pRecord)
        return false;
    // Both records are heap-allocated and zeroed before use, and the list asks for exactly one
    // address.
    auto pList = std::make_unique<BK_DEVICE_IP_SEARCH_INFO>();
    std::memset(pList.get(), 0, sizeof(*pList));
    pList->dwSize = sizeof(*pList);
    pList->nIpCount = 1;
    CopyField(pList->szIP[0], sizeof(pList->szIP[0]), szIP);
    auto pBlock = std::make_unique<SEARCH_BLOCK>();
    std::memset(pBlock.get(), 0, sizeof(*pBlock));
    CopyField(pBlock->szWanted, sizeof(pBlock->szWanted), szIP);
    // Every answer arrives before the call returns, so the block outlives its callbacks.
    BK_SearchDevicesByIPs(pList.get(), &SearchCallback, pBlock.get(), nullptr, static_cast<uint32_t>(nWaitMs));
    if (!pBlock->byFound)
        return false;
    // pRecord must hold SEARCH_RECORD_SIZE bytes, the size the static_assert ties to the SDK
    // record.
    std::memcpy(pRecord, &pBlock->stRecord, sizeof(pBlock->stRecord));
    return true;
}

bool GetNamedConfig(int32_t lHandle, const char* szName, int nChannel, char* szBuffer, uint32_t nSize, int nWaitMs)
{
    int32_t nError = 0;
    // The SDK's error code is dropped, so callers get only success or failure.
    return BK_GetNamedConfig(lHandle, szName, nChannel, szBuffer, nSize, &nError, nWaitMs);
}

bool SetNamedConfig(int32_t lHandle, const char* szName, int nChannel, const char* szBuffer, uint32_t nSize,
                    int nWaitMs)
{
    int32_t nError = 0;
    int32_t nRestart = 0;
    // The error and restart outputs are dropped in the same way.
    return BK_SetNamedConfig(lHandle, szName, nChannel, szBuffer, nSize, &nError, &nRestart, nWaitMs);
}

bool ParseConfig(const char* szName, const char* szText, void* pRecord, uint32_t nRecordSize)
{
    return BK_ParseConfig(szName, szText, pRecord, nRecordSize, nullptr);
}

bool PackConfig(const char* szName, const void* pRecord, uint32_t nRecordSize, char* szBuffer, uint32_t nSize)
{
    return BK_PackConfig(szName, pRecord, nRecordSize, szBuffer, nSize);
}

bool QuerySystemInfo(int32_t lHandle, int nType, const void* pIn, void* pOut, int nWaitMs)
{
    return BK_QuerySystemInfo(lHandle, nType, pIn, pOut, nWaitMs);
}

bool QueryChannelStates(int32_t lHandle, int nCapacity, std::vector<int32_t>& vecStates, int nWaitMs)
{
    vecStates.clear();
    // A capacity below 1 is raised to 1, so the SDK always gets room for at least one entry.
    if (nCapacity < 1)
        nCapacity = 1;
    auto pIn = std::make_unique<tagNET_IN_GET_CAMERA_STATEINFO>();
    std::memset(pIn.get(), 0, sizeof(*pIn));
    pIn->dwSize = sizeof(*pIn);
    pIn->bGetAllFlag = 1;
    std::vector<tagNET_CAMERA_STATE_INFO> vecEntries(static_cast<size_t>(nCapacity));
    std::memset(vecEntries.data(), 0, vecEntries.size() * sizeof(tagNET_CAMERA_STATE_INFO));
    tagNET_OUT_GET_CAMERA_STATEINFO stOut = {};
    stOut.dwSize = sizeof(stOut);
    stOut.nMaxNum = nCapacity;
    stOut.pCameraStateInfo = vecEntries.data();
    if (!BK_QuerySystemInfo(lHandle, BK_SYSINFO_CAMERA_STATE, pIn.get(), &stOut, nWaitMs))
        return false;
    // The device's count is not trusted beyond the entries given to it.
    const int nValid = std::max(0, std::min(stOut.nValidNum, nCapacity));
    // With capacity 16, a reported count of 20 reads 16 entries and a reported -1 reads none.
    for (int i = 0; i < nValid; ++i)
        vecStates.push_back(vecEntries[static_cast<size_t>(i)].emConnectionState);
    return true;
}

bool Reboot(int32_t lHandle)
{
    return BK_RebootDev(lHandle);
}

static_assert(sizeof(BK_USER_MANAGE_INFO) == USER_INFO_SIZE, "user-information record");
static_assert(sizeof(BK_IN_MODIFY_ACCOUNT_PASSWORD) == ACCOUNT_PASSWORD_SIZE, "account-password record");

namespace {

// Null until SetUpgradeSink stores one; while it is null, progress reports from either callback
// are dropped.
std::atomic<UPGRADE_SINK> g_fnUpgradeSink{nullptr};

// Forwards 32-bit reports to the sink, returning the user value as the intptr_t that StartUpgrade
// was given.
void CALLBACK_Upgrade32(BK_HANDLE lLogin, BK_HANDLE lUpgrade, int32_t nFirst, int32_t nSecond, void* pUser)
{
    if (UPGRADE_SINK fn = g_fnUpgradeSink.load())
        fn(lLogin, lUpgrade, nFirst, nSecond, reinterpret_cast<intptr_t>(pUser));
}

void CALLBACK_Upgrade64(BK_HANDLE lLogin, BK_HANDLE lUpgrade, int64_t nFirst, int64_t nSecond, void* pUser)
{
    if (UPGRADE_SINK fn = g_fnUpgradeSink.load())
        fn(lLogin, lUpgrade, nFirst, nSecond, reinterpret_cast<intptr_t>(pUser));
}

} // namespace

void SetUpgradeSink(UPGRADE_SINK fnSink)
{
    g_fnUpgradeSink.store(fnSink);
}

int32_t StartUpgrade(int32_t lHandle, const char* szPath, bool bWide, intptr_t nUser)
{
    void* pUser = reinterpret_cast<void*>(nUser);
    // bWide picks the 64-bit SDK call and callback; both widths report to the same sink.
    if (bWide)
        return BK_StartUpgrade64(lHandle, BK_UPGRADE_TYPE_FIRMWARE, szPath, &CALLBACK_Upgrade64, pUser);
    return BK_StartUpgrade(lHandle, BK_UPGRADE_TYPE_FIRMWARE, szPath, &CALLBACK_Upgrade32, pUser);
}

bool SendUpgrade(int32_t lUpgrade)
{
    return BK_SendUpgrade(lUpgrade);
}

bool StopUpgrade(int32_t lUpgrade)
{
    // As with Logout, handle 0 returns true without an SDK call.
    return lUpgrade == 0 || BK_StopUpgrade(lUpgrade);
}

void SetNetworkParams(int nWaitMs, int nDevInfoMs)
{
    BK_NET_PARAM stParam;
    // Every field other than the two timeouts is zero.
    std::memset(&stParam, 0, sizeof(stParam));
    stParam.nWaitTimeMs = nWaitMs;
    stParam.nDevInfoTimeMs = nDevInfoMs;
    BK_SetNetworkParam(&stParam);
}

bool QueryUserInfo(int32_t lHandle, void* pInfo, int nWaitMs)
{
    return BK_QueryUserInfo(lHandle, pInfo, nWaitMs);
}

bool OperateUser(int32_t lHandle, int nOperation, void* pNew, void* pOld, int nWaitMs)
{
    return BK_OperateUserInfo(lHandle, nOperation, pNew, pOld, nWaitMs);
}

bool ModifyAccountPassword(int32_t lHandle, const void* pRecord, int nWaitMs)
{
    // The SDK fills the out-record, which is then discarded; only the bool reaches the caller.
    BK_OUT_MODIFY_ACCOUNT_PASSWORD stOut;
    std::memset(&stOut, 0, sizeof(stOut));
    stOut.dwSize = sizeof(stOut);
    return BK_ModifyAccountPassword(lHandle, static_cast<const BK_IN_MODIFY_ACCOUNT_PASSWORD*>(pRecord), &stOut,
                                    nWaitMs);
}

} // namespace BatchSdk
