/*
 * Exposes the BK_ C entry points by forwarding each one to a shared CSimNetwork object or to the
 * Sim* helpers. Nearly every body runs inside SimGuard, which is given a fallback of false or 0.
 * Several entry points first reject missing pointers or mismatched dwSize fields with
 * BK_ERR_ILLEGAL_PARAM before handing their arguments to the simulator. Device operations go
 * through DeviceCall, which takes an operation name, a list of text arguments, a wait time and a
 * lambda that receives the device, an error slot and a flag. Text results are copied back into
 * caller buffers, cut to size and NUL-terminated.
 */
#include "bknetsdk.h"

#include "sim/CSimNetwork.h"
#include "sim/SimDispatchTable.h"
#include "sim/SimGuard.h"
#include "sim/SimLastError.h"
#include "sim/SimRemote.h"
#include "sim/SimSystem.h"
#include "sim/SimAccountPassword.h"
#include "sim/SimUpgrade.h"

#include <cstring>
#include <string>

namespace {

// Every entry point reaches the simulator through this one accessor, so all of them share the
// state held by the object that CSimNetwork::Instance returns.
CSimNetwork& Net()
{
    return CSimNetwork::Instance();
}

// Reads a fixed-size char array that need not be NUL-terminated, because strnlen stops at nSize. A
// 16-byte field holding "abc" and a NUL gives "abc", while 16 non-NUL bytes give all 16.
std::string FieldText(const char* szField, size_t nSize)
{
    return std::string(szField, strnlen(szField, nSize));
}

// Copies a reply into a caller's buffer, cut to fit and NUL-terminated.
void CopyReply(const std::string& strReply, char* szBuffer, size_t nSize)
{
    // nSize must be at least 1, because nSize - 1 on a size_t of 0 wraps; each caller rejects a
    // zero size first. With a 10-character reply and nSize 4, three characters are copied and
    // szBuffer[3] gets the NUL.
    const size_t nLen = strReply.size() < nSize - 1 ? strReply.size() : nSize - 1;
    std::memcpy(szBuffer, strReply.data(), nLen);
    szBuffer[nLen] = '\0';
}

// Records BK_ERR_ILLEGAL_PARAM as the last error and returns false, so bool lambdas can write
// return IllegalParam(); lambdas that return a handle call it and then return 0 themselves.
bool IllegalParam()
{
    SimSetLastError(BK_ERR_ILLEGAL_PARAM);
    return false;
}

} // namespace

BK_API bool BK_Init(BK_DISCONNECT_CALLBACK cbDisConnect, void* pUser)
{
    return SimGuard(false, [&] { return Net().Init(cbDisConnect, pUser); });
}

BK_API void BK_Cleanup(void)
{
    SimGuard(0, [&] {
        Net().Cleanup();
        return 0;
    });
}

BK_API void BK_SetAutoReconnect(BK_RECONNECT_CALLBACK cbAutoConnect, void* pUser)
{
    SimGuard(0, [&] {
        Net().SetReconnect(cbAutoConnect, pUser);
        return 0;
    });
}

BK_API bool BK_SetInitParam(const BK_IN_INIT_PARAM* pInParam, BK_OUT_INIT_PARAM* pOutParam)
{
    return SimGuard(false, [&] { return Net().SetInitParam(pInParam, pOutParam); });
}

BK_API bool BK_SetOpenSSLPath(int32_t nType, const BK_OPENSSL_PATH* pPaths)
{
    return SimGuard(false, [&] { return Net().SetOpenSSLPath(nType, pPaths); });
}

BK_API bool BK_LogOpen(const BK_LOG_SET_INFO* pLogInfo)
{
    return SimGuard(false, [&] { return Net().LogOpen(pLogInfo); });
}

BK_API bool BK_LogClose(void)
{
    return SimGuard(false, [&] { return Net().LogClose(); });
}

BK_API void BK_SetNetworkParam(const BK_NET_PARAM* pNetParam)
{
    SimGuard(0, [&] {
        Net().SetNetworkParam(pNetParam);
        return 0;
    });
}

// This is not wrapped in SimGuard. It reads the code that IllegalParam and any other caller of
// SimSetLastError recorded.
BK_API uint32_t BK_GetLastError(void)
{
    return SimGetLastError();
}

BK_API BK_HANDLE BK_Login(const char* szIP, int32_t nPort, const char* szUser, const char* szPassword,
                          int32_t nSpecCap, void* pCapParam, BK_DEVICE_INFO* pDeviceInfo, int32_t* pError)
{
    return SimGuard<BK_HANDLE>(0, [&]() -> BK_HANDLE {
        // Only the three strings are checked here. pDeviceInfo and pError go on unchecked, and
        // pError is tested only right before it is written.
        if (szIP == nullptr || szUser == nullptr || szPassword == nullptr) {
            IllegalParam();
            return 0;
        }
        int32_t nError = 0;
        // The two false flags sit in the places where BK_LoginSecure passes true and its TLS
        // choice.
        const BK_HANDLE lHandle = Net().Login(szIP, nPort, szUser, szPassword, false, false, pDeviceInfo, nError);
        // pError is written only when the login fails; on success it keeps whatever the caller put
        // there.
        if (lHandle == 0 && pError != nullptr)
            *pError = nError;
        return lHandle;
    });
}

BK_API BK_HANDLE BK_LoginSecure(const BK_IN_LOGIN_SECURE* pIn, BK_OUT_LOGIN_SECURE* pOut)
{
    return SimGuard<BK_HANDLE>(0, [&]() -> BK_HANDLE {
        // Both structures must carry a dwSize equal to their own sizeof, so a structure of any
        // other size is refused with BK_ERR_ILLEGAL_PARAM before any other field is read.
        if (pIn == nullptr || pOut == nullptr || pIn->dwSize != static_cast<int32_t>(sizeof(BK_IN_LOGIN_SECURE)) ||
            pOut->dwSize != static_cast<int32_t>(sizeof(BK_OUT_LOGIN_SECURE))) {
            IllegalParam();
            return 0;
        }
        // TLS is chosen only when nTlsMode equals BK_LOGIN_TLS_MODE exactly; any other value
        // passes false.
        const bool bTls = pIn->nTlsMode == BK_LOGIN_TLS_MODE;
        // A port of 0 means BK_DEFAULT_PORT; any other value, including a negative one, is passed
        // through unchanged.
        const int nPort = pIn->nPort == 0 ? BK_DEFAULT_PORT : pIn->nPort;
        int32_t nError = 0;
        // Address, user name and password are fixed arrays, so FieldText bounds each by its sizeof
        // in case a caller fills the whole array without a NUL.
        const BK_HANDLE lHandle =
            Net().Login(FieldText(pIn->szIP, sizeof(pIn->szIP)), nPort, FieldText(pIn->szUserName, sizeof(pIn->szUserName)),
                        FieldText(pIn->szPassword, sizeof(pIn->szPassword)), true, bTls, &pOut->stDeviceInfo, nError);
        // Unlike BK_Login, pOut->nError is always written: the login error on failure and 0 on
        // success.
        pOut->nError = lHandle == 0 ? nError : 0;
        return lHandle;
    });
}

BK_API bool BK_Logout(BK_HANDLE lLoginID)
{
    return SimGuard(false, [&] { return Net().Logout(lLoginID); });
}

BK_API bool BK_Detach(BK_HANDLE lLoginID, const BK_IN_DETACH* pIn, BK_OUT_DETACH* pOut, int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        // Only pIn's dwSize is compared here, and pIn->nKind is the field passed on to Detach.
        if (pIn == nullptr || pOut == nullptr || pIn->dwSize != static_cast<int32_t>(sizeof(BK_IN_DETACH)))
            return IllegalParam();
        return Net().Detach(lLoginID, pIn->nKind, nWaitTime);
    });
}

BK_API bool BK_QueryDevState(BK_HANDLE lLoginID, int32_t nType, void* pBuf, int32_t nBufLen, int32_t* pRetLen,
                             int32_t nWaitTime)
{
    return SimGuard(false, [&] { return Net().QueryDevState(lLoginID, nType, pBuf, nBufLen, pRetLen, nWaitTime); });
}

BK_API bool BK_QueryByType(BK_HANDLE lLoginID, int32_t nType, const void* pIn, void* pOut, int32_t nWaitTime)
{
    return SimGuard(false, [&] { return Net().QueryByType(lLoginID, nType, pIn, pOut, nWaitTime); });
}

BK_API bool BK_QuerySystemInfo(BK_HANDLE lLoginID, int32_t nType, const void* pIn, void* pOut, int32_t nWaitTime)
{
    return SimGuard(false, [&] { return Net().QuerySystemInfo(lLoginID, nType, pIn, pOut, nWaitTime); });
}

BK_API bool BK_QueryCapability(BK_HANDLE lLoginID, void* pRecord, int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        // The flag parameter is left untouched here, unlike in BK_RebootDev, which forwards it to
        // SimRebootDevice.
        return Net().DeviceCall(lLoginID, "QueryCapability", {}, nWaitTime, [&](SIM_DEVICE& d, uint32_t& e, bool&) {
            return SimQueryCapability(d, pRecord, e);
        });
    });
}

BK_API BK_HANDLE BK_StartSearchDevices(const BK_IN_START_SEARCH* pIn, BK_OUT_START_SEARCH* pOut)
{
    return SimGuard<BK_HANDLE>(0, [&]() -> BK_HANDLE {
        // Only pOut is checked, so a null pIn goes to StartSearch as given.
        if (pOut == nullptr) {
            IllegalParam();
            return 0;
        }
        return Net().StartSearch(pIn);
    });
}

BK_API bool BK_StopSearchDevices(BK_HANDLE lSearchHandle)
{
    return SimGuard(false, [&] { return Net().StopSearch(lSearchHandle); });
}

BK_API bool BK_SearchDevicesByIPs(const BK_DEVICE_IP_SEARCH_INFO* pIpSearchInfo, BK_IP_SEARCH_CALLBACK cbSearch,
                                  void* pUserData, const char* szLocalIp, uint32_t dwWaitTime)
{
    return SimGuard(false,
                    [&] { return Net().SearchByIPs(pIpSearchInfo, cbSearch, pUserData, szLocalIp, dwWaitTime); });
}

BK_API bool BK_GetNamedConfig(BK_HANDLE lLoginID, const char* szName, int32_t nChannel, char* szOutBuffer,
                              uint32_t dwOutBufferSize, int32_t* pError, int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        // A zero-size buffer is refused here because CopyReply needs room for at least the NUL.
        if (szName == nullptr || szOutBuffer == nullptr || dwOutBufferSize == 0)
            return IllegalParam();
        std::string strText;
        // On failure pError gets the current last error read through SimGetLastError, and
        // szOutBuffer is left untouched.
        if (!Net().GetNamedConfig(lLoginID, szName, nChannel, strText, nWaitTime)) {
            if (pError != nullptr)
                *pError = static_cast<int32_t>(SimGetLastError());
            return false;
        }
        // A longer reply is cut without failing. For example, a 300-character config text with
        // dwOutBufferSize 256 yields its first 255 characters and a NUL, and the call still
        // returns true.
        CopyReply(strText, szOutBuffer, dwOutBufferSize);
        if (pError != nullptr)
            *pError = 0;
        return true;
    });
}

BK_API bool BK_SetNamedConfig(BK_HANDLE lLoginID, const char* szName, int32_t nChannel, const char* szInBuffer,
                              uint32_t dwInBufferSize, int32_t* pError, int32_t* pRestart, int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        if (szName == nullptr || szInBuffer == nullptr)
            return IllegalParam();
        // The input ends at dwInBufferSize or at its first NUL, whichever comes first. For
        // example, "a=1" followed by a NUL in a 64-byte buffer sends three characters.
        const std::string strText(szInBuffer, strnlen(szInBuffer, dwInBufferSize));
        // pRestart goes straight to SetNamedConfig, unlike BK_SetConfig, which sets it to 0
        // itself.
        if (!Net().SetNamedConfig(lLoginID, szName, nChannel, strText, pRestart, nWaitTime)) {
            if (pError != nullptr)
                *pError = static_cast<int32_t>(SimGetLastError());
            return false;
        }
        if (pError != nullptr)
            *pError = 0;
        return true;
    });
}

BK_API bool BK_JsonRpc(BK_HANDLE lLoginID, const char* szRequest, char* szReply, int32_t nReplySize,
                       int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        // nReplySize is signed, so both zero and negative sizes are refused before the size_t cast
        // for CopyReply.
        if (szRequest == nullptr || szReply == nullptr || nReplySize <= 0)
            return IllegalParam();
        std::string strReply;
        // On a failed request false is returned with szReply untouched, and no error is set at
        // this level.
        if (!Net().JsonRequest(lLoginID, "JsonRpc", szRequest, strReply, nWaitTime))
            return false;
        CopyReply(strReply, szReply, static_cast<size_t>(nReplySize));
        return true;
    });
}

BK_API bool BK_TransmitJson(BK_HANDLE lLoginID, const BK_IN_TRANSMIT_JSON* pIn, BK_OUT_TRANSMIT_JSON* pOut,
                            int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        // Besides both dwSize checks, this needs a request pointer, a non-negative length, a reply
        // buffer of at least one byte and nType equal to BK_TRANSMIT_JSON. Any miss gives
        // BK_ERR_ILLEGAL_PARAM.
        if (pIn == nullptr || pOut == nullptr || pIn->dwSize != static_cast<int32_t>(sizeof(BK_IN_TRANSMIT_JSON)) ||
            pOut->dwSize != static_cast<int32_t>(sizeof(BK_OUT_TRANSMIT_JSON)) || pIn->szJson == nullptr ||
            pIn->nJsonLen < 0 || pOut->szReply == nullptr || pOut->nReplySize <= 0 || pIn->nType != BK_TRANSMIT_JSON)
            return IllegalParam();
        std::string strReply;
        // The request text is the first nJsonLen bytes or the bytes up to the first NUL, whichever
        // is shorter. A length of 0 sends an empty string.
        if (!Net().JsonRequest(lLoginID, "TransmitJson", std::string(pIn->szJson, strnlen(pIn->szJson, pIn->nJsonLen)),
                               strReply, nWaitTime))
            return false;
        CopyReply(strReply, pOut->szReply, static_cast<size_t>(pOut->nReplySize));
        // The length is measured after the copy, so it never exceeds nReplySize - 1. For example,
        // a 100-byte reply into a 64-byte buffer reports 63, and a reply holding a NUL reports
        // only the part before it.
        pOut->nReplyLen = static_cast<int32_t>(strnlen(pOut->szReply, pOut->nReplySize));
        return true;
    });
}

BK_API bool BK_GetDevConfig(BK_HANDLE lLoginID, uint32_t dwCommand, int32_t nChannel, void* pOutBuffer,
                            uint32_t dwOutBufferSize, uint32_t* pBytesReturned, int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        return Net().GetDevConfig(lLoginID, dwCommand, nChannel, pOutBuffer, dwOutBufferSize, pBytesReturned,
                                  nWaitTime);
    });
}

BK_API bool BK_SetDevConfig(BK_HANDLE lLoginID, uint32_t dwCommand, int32_t nChannel, const void* pInBuffer,
                            uint32_t dwInBufferSize, int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        return Net().SetDevConfig(lLoginID, dwCommand, nChannel, pInBuffer, dwInBufferSize, nWaitTime);
    });
}

BK_API bool BK_GetConfig(BK_HANDLE lLoginID, int32_t nNumber, int32_t nChannel, void* pOutBuffer,
                         uint32_t dwOutBufferSize, int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        // false selects reading; BK_SetConfig passes true with the same argument order.
        return Net().NumberedConfig(lLoginID, false, nNumber, nChannel, pOutBuffer, dwOutBufferSize, nWaitTime);
    });
}

BK_API bool BK_SetConfig(BK_HANDLE lLoginID, int32_t nNumber, int32_t nChannel, const void* pInBuffer,
                         uint32_t dwInBufferSize, int32_t nWaitTime, int32_t* pRestart)
{
    return SimGuard(false, [&] {
        // pRestart is set to 0 before the call and is not changed after it, whatever
        // NumberedConfig returns.
        if (pRestart != nullptr)
            *pRestart = 0;
        // NumberedConfig takes a non-const buffer for both directions, so the const input is cast
        // to fit.
        return Net().NumberedConfig(lLoginID, true, nNumber, nChannel, const_cast<void*>(pInBuffer), dwInBufferSize,
                                    nWaitTime);
    });
}

BK_API bool BK_InitDevAccount(const tagNET_IN_INIT_DEVICE_ACCOUNT* pIn, BK_OUT_INIT_DEVICE_ACCOUNT* pOut,
                              uint32_t dwWaitTime, const char* szLocalIp)
{
    return SimGuard(false, [&] {
        if (pOut == nullptr)
            return IllegalParam();
        // A null device address is what separates this from BK_InitDevAccountByIP, which requires
        // one.
        return Net().InitAccount(pIn, szLocalIp, nullptr, dwWaitTime);
    });
}

BK_API bool BK_InitDevAccountByIP(const tagNET_IN_INIT_DEVICE_ACCOUNT* pIn, BK_OUT_INIT_DEVICE_ACCOUNT* pOut,
                                  uint32_t dwWaitTime, const char* szLocalIp, const char* szDeviceIp)
{
    return SimGuard(false, [&] {
        if (pOut == nullptr || szDeviceIp == nullptr)
            return IllegalParam();
        return Net().InitAccount(pIn, szLocalIp, szDeviceIp, dwWaitTime);
    });
}

BK_API bool BK_InitDevAccess(const BK_IN_INIT_DEVICE_ACCESS* pIn, BK_OUT_INIT_DEVICE_ACCESS* pOut,
                             uint32_t dwWaitTime, const char* szLocalIp)
{
    return SimGuard(false, [&] {
        if (pOut == nullptr)
            return IllegalParam();
        // As with the account calls, the null device address separates this from the ByIP form.
        return Net().InitAccess(pIn, szLocalIp, nullptr, dwWaitTime);
    });
}

BK_API bool BK_InitDevAccessByIP(const BK_IN_INIT_DEVICE_ACCESS* pIn, BK_OUT_INIT_DEVICE_ACCESS* pOut,
                                 uint32_t dwWaitTime, const char* szLocalIp, const char* szDeviceIp)
{
    return SimGuard(false, [&] {
        if (pOut == nullptr || szDeviceIp == nullptr)
            return IllegalParam();
        return Net().InitAccess(pIn, szLocalIp, szDeviceIp, dwWaitTime);
    });
}

BK_API bool BK_ModifyDevIPByMulticast(void* pReserved, const BK_IN_MODIFY_IP_BY_MULTICAST* pIn,
                                      BK_OUT_MODIFY_IP_BY_MULTICAST* pOut, uint32_t dwWaitTime)
{
    return SimGuard(false, [&] {
        if (pOut == nullptr)
            return IllegalParam();
        // Only pOut is checked; pIn goes on as given.
        return Net().ModifyIPByMulticast(pIn, dwWaitTime);
    });
}

BK_API BK_HANDLE BK_StartUpgrade(BK_HANDLE lLoginID, int32_t nType, const char* szFilePath,
                                 BK_UPGRADE_CALLBACK cbUpgrade, void* pUser)
{
    return SimGuard<BK_HANDLE>(0, [&]() -> BK_HANDLE {
        // Only firmware upgrades are accepted. Any other nType records BK_ERR_ILLEGAL_PARAM and
        // returns a 0 handle.
        if (nType != BK_UPGRADE_TYPE_FIRMWARE) {
            IllegalParam();
            return 0;
        }
        // The false flag goes with the callback in the first slot and nullptr in the second;
        // BK_StartUpgrade64 passes true and fills the second slot instead.
        return SimStartUpgrade(lLoginID, false, szFilePath, cbUpgrade, nullptr, pUser);
    });
}

BK_API BK_HANDLE BK_StartUpgrade64(BK_HANDLE lLoginID, int32_t nType, const char* szFilePath,
                                   BK_UPGRADE_CALLBACK64 cbUpgrade, void* pUser)
{
    return SimGuard<BK_HANDLE>(0, [&]() -> BK_HANDLE {
        if (nType != BK_UPGRADE_TYPE_FIRMWARE) {
            IllegalParam();
            return 0;
        }
        return SimStartUpgrade(lLoginID, true, szFilePath, nullptr, cbUpgrade, pUser);
    });
}

BK_API bool BK_SendUpgrade(BK_HANDLE lUpgradeHandle)
{
    // Upgrade handles come from SimStartUpgrade rather than from CSimNetwork, so the send and stop
    // calls go straight to the Sim* upgrade helpers.
    return SimGuard(false, [&] { return SimSendUpgrade(lUpgradeHandle); });
}

BK_API bool BK_StopUpgrade(BK_HANDLE lUpgradeHandle)
{
    return SimGuard(false, [&] { return SimStopUpgrade(lUpgradeHandle); });
}

BK_API BK_HANDLE BK_RealPlay(BK_HANDLE lLoginID, int32_t nChannel, void* hWnd)
{
    return SimGuard<BK_HANDLE>(0, [&]() -> BK_HANDLE { return Net().RealPlay(lLoginID, nChannel); });
}

BK_API bool BK_StopRealPlay(BK_HANDLE lRealHandle)
{
    return SimGuard(false, [&] { return Net().StopRealPlay(lRealHandle); });
}

BK_API bool BK_SetRealDataCallback(BK_HANDLE lRealHandle, BK_REAL_DATA_CALLBACK cbRealData, void* pUser,
                                   uint32_t dwFlag)
{
    return SimGuard(false, [&] { return Net().SetRealDataCallback(lRealHandle, cbRealData, pUser); });
}

BK_API bool BK_SetStreamStatCallback(BK_HANDLE lLoginID, BK_STREAM_STAT_CALLBACK cbStat, void* pUser)
{
    return SimGuard(false, [&] { return Net().SetStreamStatCallback(lLoginID, cbStat, pUser); });
}

BK_API bool BK_RebootDev(BK_HANDLE lLoginID)
{
    return SimGuard(false, [&] {
        // Reboot passes a wait time of 0 and hands bDrop to SimRebootDevice, so that routine can
        // set the flag DeviceCall provides.
        return Net().DeviceCall(lLoginID, "RebootDev", {}, 0, [&](SIM_DEVICE& d, uint32_t& e, bool& bDrop) {
            return SimRebootDevice(d, e, bDrop);
        });
    });
}

BK_API bool BK_ControlDevice(BK_HANDLE lLoginID, int32_t nType, void* pParam, int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        // nType is also passed to DeviceCall as decimal text, so type 3 becomes the argument "3";
        // the raw value still goes to SimControlDevice.
        return Net().DeviceCall(lLoginID, "ControlDevice", {std::to_string(nType)}, nWaitTime,
                                [&](SIM_DEVICE& d, uint32_t& e, bool& bDrop) {
                                    return SimControlDevice(d, nType, pParam, e, bDrop);
                                });
    });
}

BK_API bool BK_ResetToFactory(BK_HANDLE lLoginID, const BK_IN_RESET_FACTORY* pIn, BK_OUT_RESET_FACTORY* pOut,
                              int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        // Both structures must be given here. BK_ResetToDefault, by contrast, needs only pOut and
        // lets a null pIn reach SimResetToDefault.
        if (pIn == nullptr || pOut == nullptr)
            return IllegalParam();
        return Net().DeviceCall(lLoginID, "ResetToFactory", {}, nWaitTime,
                                [&](SIM_DEVICE& d, uint32_t& e, bool& bDrop) { return SimResetToFactory(d, e, bDrop); });
    });
}

BK_API bool BK_ResetToDefault(BK_HANDLE lLoginID, const BK_IN_RESET_DEFAULT* pIn, BK_OUT_RESET_DEFAULT* pOut,
                              int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        if (pOut == nullptr)
            return IllegalParam();
        return Net().DeviceCall(lLoginID, "ResetToDefault", {}, nWaitTime,
                                [&](SIM_DEVICE& d, uint32_t& e, bool&) { return SimResetToDefault(d, pIn, e); });
    });
}

BK_API bool BK_QueryUserInfo(BK_HANDLE lLoginID, void* pUserInfo, int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        return Net().DeviceCall(lLoginID, "QueryUserInfo", {}, nWaitTime,
                                [&](SIM_DEVICE& d, uint32_t& e, bool&) { return SimQueryUsers(d, pUserInfo, e); });
    });
}

BK_API bool BK_OperateUserInfo(BK_HANDLE lLoginID, int32_t nOperation, void* pOpParam, void* pSubParam,
                               int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        // nOperation appears twice: as decimal text in the argument list and as the raw value for
        // SimOperateUser.
        return Net().DeviceCall(lLoginID, "OperateUserInfo", {std::to_string(nOperation)}, nWaitTime,
                                [&](SIM_DEVICE& d, uint32_t& e, bool&) {
                                    return SimOperateUser(d, nOperation, pOpParam, pSubParam, e);
                                });
    });
}

BK_API bool BK_ModifyAccountPassword(BK_HANDLE lLoginID, const BK_IN_MODIFY_ACCOUNT_PASSWORD* pIn,
                                     BK_OUT_MODIFY_ACCOUNT_PASSWORD* pOut, int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        if (pIn == nullptr || pOut == nullptr)
            return IllegalParam();
        return Net().DeviceCall(lLoginID, "ModifyAccountPassword", {}, nWaitTime,
                                [&](SIM_DEVICE& d, uint32_t& e, bool&) { return SimModifyAccountPassword(d, pIn, pOut, e); });
    });
}

BK_API bool BK_ExportConfigFile(BK_HANDLE lLoginID, char* pBuffer, int32_t nBufferSize, int32_t* pRetLen,
                                int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        // The buffer size and pRetLen reach SimExportConfig without any check at this level.
        return Net().DeviceCall(lLoginID, "ExportConfigFile", {}, nWaitTime, [&](SIM_DEVICE& d, uint32_t& e, bool&) {
            return SimExportConfig(d, pBuffer, nBufferSize, pRetLen, e);
        });
    });
}

BK_API bool BK_ImportConfigFile(BK_HANDLE lLoginID, const char* pBuffer, int32_t nLength, int32_t nWaitTime)
{
    return SimGuard(false, [&] {
        return Net().DeviceCall(lLoginID, "ImportConfigFile", {}, nWaitTime, [&](SIM_DEVICE& d, uint32_t& e, bool&) {
            return SimImportConfig(d, pBuffer, nLength, e);
        });
    });
}

BK_API BK_HANDLE BK_StartRemoteSearch(BK_HANDLE lLoginID, const BK_IN_START_REMOTE_SEARCH* pIn,
                                      BK_OUT_START_REMOTE_SEARCH* pOut, int32_t nWaitTime)
{
    // Remote search does not go through CSimNetwork; the Sim*RemoteSearch helpers receive the
    // login handle and pIn directly.
    return SimGuard<BK_HANDLE>(0, [&]() -> BK_HANDLE { return SimStartRemoteSearch(lLoginID, pIn); });
}

BK_API bool BK_TriggerRemoteSearch(BK_HANDLE lLoginID, const BK_IN_TRIGGER_REMOTE_SEARCH* pIn,
                                   BK_OUT_TRIGGER_REMOTE_SEARCH* pOut, int32_t nWaitTime)
{
    return SimGuard(false, [&] { return SimTriggerRemoteSearch(lLoginID, pIn); });
}

BK_API bool BK_StopRemoteSearch(BK_HANDLE lSearchHandle)
{
    return SimGuard(false, [&] { return SimStopRemoteSearch(lSearchHandle); });
}
