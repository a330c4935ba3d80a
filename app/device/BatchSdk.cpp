#include "BatchSdk.h"

#include "DeviceConstants.h"

#include "bkconfigsdk.h"
#include "bknetsdk.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

namespace BatchSdk {

namespace {

void CopyField(char* szDest, size_t nDestSize, const char* szSource)
{
    std::memset(szDest, 0, nDestSize);
    if (szSource)
        std::strncpy(szDest, szSource, nDestSize - 1);
}

int32_t LimitChannels(int32_t nCount)
{
    return std::max(0, std::min(nCount, MAX_CHANNELS));
}

// The result block of one search by address: what is wanted and the first matching answer.
struct SEARCH_BLOCK
{
    char szWanted[64];
    DEVICE_SEARCH_RECORD_UNICAST stRecord;
    uint8_t byFound;
};

void SearchCallback(const DEVICE_SEARCH_RECORD_UNICAST* pRecord, void* pUser)
{
    if (!pRecord || !pUser)
        return;
    SEARCH_BLOCK& stBlock = *static_cast<SEARCH_BLOCK*>(pUser);
    if (stBlock.byFound)
        return;
    if (std::strncmp(pRecord->szIP, stBlock.szWanted, sizeof(stBlock.szWanted)) != 0)
        return;
    std::memcpy(&stBlock.stRecord, pRecord, sizeof(stBlock.stRecord));
    stBlock.byFound = 1;
}

} // namespace

static_assert(sizeof(DEVICE_SEARCH_RECORD_UNICAST) == SEARCH_RECORD_SIZE, "search record size");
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
    if (nPort == 0)
        nPort = DEFAULT_LOGIN_PORT;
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
        std::memset(stIn.szPassword, 0, sizeof(stIn.szPassword));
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
    stResult.nError = static_cast<uint32_t>(nError) | 0x70000000u;
    return stResult;
}

bool Logout(int32_t lHandle)
{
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
    std::memcpy(pRecord, &pBlock->stRecord, sizeof(pBlock->stRecord));
    return true;
}

bool GetNamedConfig(int32_t lHandle, const char* szName, int nChannel, char* szBuffer, uint32_t nSize, int nWaitMs)
{
    int32_t nError = 0;
    return BK_GetNamedConfig(lHandle, szName, nChannel, szBuffer, nSize, &nError, nWaitMs);
}

bool SetNamedConfig(int32_t lHandle, const char* szName, int nChannel, const char* szBuffer, uint32_t nSize,
                    int nWaitMs)
{
    int32_t nError = 0;
    int32_t nRestart = 0;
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

bool Reboot(int32_t lHandle)
{
    return BK_RebootDev(lHandle);
}

} // namespace BatchSdk
