/*
 * Holds one device's session with the device SDK: plain or secure login, the stored login handle,
 * configuration and JSON reads, first-time initialisation, and address changes by multicast or by
 * rewriting the "Network" configuration. SDK calls that must not overlap run under m_mtxCall, and
 * the login handle is read and swapped under m_mtxHandle. The search record m_stSearchInfo is
 * shared with the GUI and is only read or written under CDeviceManager::GlobalLock(). Workers
 * never change a listed record directly. They run the change on the manager's thread, queued, and
 * drop it if the device was removed in the meantime. Initialisation and address changes each end
 * by posting one result message to the manager when one exists.
 */
#include "CDevice.h"

#include "CDeviceManager.h"
#include "DeviceConstants.h"
#include "JsonAccess.h"

#include "foundation/AddressHelpers.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/IClock.h"
#include "foundation/ResultCodes.h"

#include "bkconfigsdk.h"
#include "bknetsdk.h"
#include "bkplay.h"

#include <QMetaObject>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace {

// Zero-fills the whole destination, then copies at most nDestSize - 1 characters, so the text is
// always terminated and the tail is zero. For example, "abcdef" into 4 bytes gives "abc" and a
// terminator. nDestSize must be at least 1.
void CopyText(char* szDest, size_t nDestSize, const std::string& strSource)
{
    std::memset(szDest, 0, nDestSize);
    std::strncpy(szDest, strSource.c_str(), nDestSize - 1);
}

// Clamps a device-reported count to the range 0 to DevConst::MAX_CHANNELS. For example, -3 becomes
// 0, and any count above the maximum becomes the maximum.
int LimitChannels(int nChannels)
{
    return std::max(0, std::min(nChannels, DevConst::MAX_CHANNELS));
}

} // namespace

// The TLS port is used only when the record names the TLS login method and a nonzero TLS port. A
// TLS device with TLS port 0 falls back to the plain port, which is the rule LoginDeviceSafe
// follows too.
int GetDevicePort(const DEVICE_SEARCH_RECORD& stRecord)
{
    if (stRecord.byLoginMethod == DevConst::LOGIN_METHOD_TLS && stRecord.wTlsPort != 0)
        return stRecord.wTlsPort;
    return stRecord.nPort;
}

CDevice::CDevice()
{
    // The preview token points back at this device, so whoever receives the token can reach the
    // device.
    m_stPreviewToken.pDevice = this;
    m_stConnectPort.Reset();
}

CDevice::~CDevice()
{
    // The remote search's callbacks carry this device: none may run once it is gone.
    StopRemoteSearchHandles();
    // Remote searches are stopped first, then the preview, and only then is the login handle used
    // for the detach requests.
    StopPreview();
    const BK_HANDLE lHandle = GetLoginHandle();
    if (lHandle != 0) {
        // Results ignored: the session may already be gone.
        for (int nKind = 0; nKind < 2; ++nKind) {
            // Sends one detach request for each kind, 0 and 1, each with the fixed detach wait.
            BK_IN_DETACH stIn = {8, nKind};
            BK_OUT_DETACH stOut = {4};
            BK_Detach(lHandle, &stIn, &stOut, DevConst::DETACH_TIMEOUT_MS);
        }
    }
}

BK_HANDLE CDevice::LoginDevice(std::string strIP, int nPort, std::string strUser, std::string strPassword,
                               int nLoginMode, int* pErr)
{
    qDebug("LoginDevice");
    // The whole login runs under the call lock, so no other serialized SDK call of this device
    // overlaps it.
    std::lock_guard<std::mutex> lock(m_mtxCall);
    m_nLoginMode = nLoginMode;
    // In P2P mode the given address and port are ignored, and the login goes to the local P2P
    // endpoint. The strings are taken by value, so this rewrite never touches the caller's copy.
    if (nLoginMode == DevConst::LOGIN_MODE_P2P) {
        strIP = DevConst::P2P_LOCAL_HOST;
        nPort = m_nP2PLocalPort;
    } else if (nPort == 0) {
        nPort = DevConst::DEFAULT_LOGIN_PORT;
    }
    BK_DEVICE_INFO stInfo = {};
    int32_t nError = 0;
    const BK_HANDLE lHandle = BK_Login(strIP.c_str(), nPort, strUser.c_str(), strPassword.c_str(),
                                       DevConst::LOGIN_SPEC, nullptr, &stInfo, &nError);
    // The handle is only returned, not stored: callers such as ReLogin store it through
    // SetLoginHandle. On success pErr is left as it was.
    if (lHandle != 0)
        m_nChannelNum = LimitChannels(stInfo.nChannelCount);
    else if (pErr)
        *pErr = static_cast<int>(static_cast<uint32_t>(nError) | RESULT_LOGIN_BASE);
    return lHandle;
}

BK_HANDLE CDevice::LoginDeviceSafe(std::string strIP, int nPort, std::string strUser, std::string strPassword,
                                   int nLoginMode, int* pErr)
{
    qDebug("LoginDeviceSafe");
    // The search record of a listed device is written under the global lock: read it before the call lock.
    bool bTls = false;
    int nTlsPort = 0;
    {
        std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
        bTls = m_stSearchInfo.byLoginMethod == DevConst::LOGIN_METHOD_TLS;
        nTlsPort = m_stSearchInfo.wTlsPort;
    }
    std::lock_guard<std::mutex> lock(m_mtxCall);
    m_nLoginMode = nLoginMode;
    BK_IN_LOGIN_SECURE stIn = {};
    stIn.dwSize = sizeof(stIn);
    BK_OUT_LOGIN_SECURE stOut = {};
    stOut.dwSize = sizeof(stOut);
    stIn.nSpecCap = DevConst::LOGIN_SPEC;
    // TLS is checked before P2P, so a TLS device is never redirected to the local P2P endpoint,
    // whatever nLoginMode says.
    if (bTls) {
        // A TLS device that names no TLS port is reached on its login port, as GetDevicePort has it.
        stIn.nPort = nTlsPort != 0 ? nTlsPort : (nPort == 0 ? DevConst::DEFAULT_LOGIN_PORT : nPort);
        stIn.nSpecCap = BK_LOGIN_SPEC_TLS;
        stIn.nTlsMode = BK_LOGIN_TLS_MODE;
    } else if (nLoginMode == DevConst::LOGIN_MODE_P2P) {
        strIP = DevConst::P2P_LOCAL_HOST;
        stIn.nPort = m_nP2PLocalPort;
    } else {
        stIn.nPort = nPort == 0 ? DevConst::DEFAULT_LOGIN_PORT : nPort;
    }
    CopyText(stIn.szIP, sizeof(stIn.szIP), strIP);
    CopyText(stIn.szUserName, sizeof(stIn.szUserName), strUser);
    CopyText(stIn.szPassword, sizeof(stIn.szPassword), strPassword);
    const BK_HANDLE lHandle = BK_LoginSecure(&stIn, &stOut);
    // The password copy in the request is wiped as soon as the call returns, whether the login
    // succeeded or not.
    std::memset(stIn.szPassword, 0, sizeof(stIn.szPassword));
    if (lHandle != 0)
        m_nChannelNum = LimitChannels(stOut.stDeviceInfo.nChannelCount);
    else if (pErr)
        *pErr = static_cast<int>(static_cast<uint32_t>(stOut.nError) | RESULT_LOGIN_BASE);
    return lHandle;
}

bool CDevice::Logout()
{
    // This runs before the call lock is taken, because StopRemoteSearchHandles takes m_mtxCall
    // itself and std::mutex cannot be locked twice by one thread.
    StopRemoteSearchHandles();
    std::lock_guard<std::mutex> lock(m_mtxCall);
    const BK_HANDLE lHandle = GetLoginHandle();
    // Having no handle counts as already logged out.
    if (lHandle == 0)
        return true;
    if (!BK_Logout(lHandle)) {
        qDebug("CDevice::Logout failed, error 0x%x", BK_GetLastError());
        // After a failed logout the handle stays stored, so a later SetLoginHandle or Logout can
        // still release it.
        return false;
    }
    {
        std::lock_guard<std::mutex> lockHandle(m_mtxHandle);
        // The handle is cleared only if it is still the one that was logged out. A handle stored
        // by another thread in the meantime is kept.
        if (m_lLoginHandle == lHandle)
            m_lLoginHandle = 0;
    }
    // The next encode read asks for the capability record again.
    auto lockCfg = LockCameraCfg();
    if (m_pEncodeCache)
        m_pEncodeCache->m_mapEncodeCapsRecord.clear();
    return true;
}

BK_HANDLE CDevice::ReLogin(int* pErr)
{
    // The logout result is ignored. Whatever it leaves stored is replaced, and logged out, by
    // SetLoginHandle below.
    Logout();
    const BK_HANDLE lHandle = LoginBySavedAccount(pErr);
    if (lHandle != 0) {
        // Through SetLoginHandle, so a handle that the failed logout kept is not orphaned.
        SetLoginHandle(lHandle);
        // The online flag is raised only on a successful login. A failed relogin leaves it as it
        // was.
        m_bOnline = true;
    }
    return lHandle;
}

BK_HANDLE CDevice::LoginBySavedAccount(int* pErr)
{
    std::string strIP;
    int nPort = 0;
    std::string strUser;
    std::string strPassword;
    {
        // Every field is copied with strnlen bounded by its size, so an unterminated field cannot
        // read past its array. The SDK calls run after the global lock is released.
        std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
        strIP.assign(m_stSearchInfo.szIP, strnlen(m_stSearchInfo.szIP, sizeof(m_stSearchInfo.szIP)));
        nPort = m_stSearchInfo.nPort;
        strUser.assign(m_szUserName, strnlen(m_szUserName, sizeof(m_szUserName)));
        strPassword.assign(m_szPassword, strnlen(m_szPassword, sizeof(m_szPassword)));
    }
    // The configuration switch chooses the secure or the plain login. The TLS port is not read
    // here, because LoginDeviceSafe reads it from the search record itself.
    if (g_InitInfoCfg.values.SecurityLogin)
        return LoginDeviceSafe(strIP, nPort, strUser, strPassword, m_nLoginMode.load(), pErr);
    return LoginDevice(strIP, nPort, strUser, strPassword, m_nLoginMode.load(), pErr);
}

bool CDevice::IsLoggedIn()
{
    // Both conditions must hold: a stored handle while the online flag is down counts as not
    // logged in.
    return m_bOnline.load() && GetLoginHandle() != 0;
}

BK_HANDLE CDevice::GetLoginHandle()
{
    std::lock_guard<std::mutex> lock(m_mtxHandle);
    return m_lLoginHandle;
}

void CDevice::SetLoginHandle(BK_HANDLE lHandle)
{
    BK_HANDLE lOld = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxHandle);
        // Storing the same handle again is a no-op, so that handle is never logged out by mistake.
        if (m_lLoginHandle == lHandle)
            return;
        lOld = m_lLoginHandle;
        m_lLoginHandle = lHandle;
    }
    // The old handle is logged out after m_mtxHandle is released, so readers of the handle are not
    // blocked by the SDK call. Passing 0 logs out and clears the current handle.
    if (lOld != 0)
        LogoutHandle(lOld);
}

// Ownership of the handle passes to the caller, who must release it, for example with
// LogoutHandle. The device then holds 0.
BK_HANDLE CDevice::TakeLoginHandle()
{
    std::lock_guard<std::mutex> lock(m_mtxHandle);
    const BK_HANDLE lHandle = m_lLoginHandle;
    m_lLoginHandle = 0;
    return lHandle;
}

// Takes no lock and leaves m_lLoginHandle untouched. A handle of 0 counts as success.
bool CDevice::LogoutHandle(BK_HANDLE lHandle)
{
    if (lHandle == 0)
        return true;
    if (BK_Logout(lHandle))
        return true;
    qDebug("CDevice::LogoutHandle %d failed, error 0x%x", lHandle, BK_GetLastError());
    return false;
}

// A handle of 0 counts as success, the same as in LogoutHandle.
bool CDevice::StopUpgradeHandle(BK_HANDLE lHandle)
{
    if (lHandle == 0)
        return true;
    if (BK_StopUpgrade(lHandle))
        return true;
    qDebug("CDevice::StopUpgradeHandle %d failed, error 0x%x", lHandle, BK_GetLastError());
    return false;
}

bool CDevice::QueryDeviceState(int nType, void* pBuffer, int nLength, int* pErr, int nTimeoutMs)
{
    std::lock_guard<std::mutex> lock(m_mtxCall);
    // Invalid arguments return false without writing pErr.
    if (nType < 0 || !pBuffer || nLength <= 0)
        return false;
    int32_t nRetLen = 0;
    // Any timeout below 1 ms, including 0 and negative values, means the default state-query wait.
    const int nWait = nTimeoutMs < 1 ? DevConst::STATE_QUERY_DEFAULT_TIMEOUT_MS : nTimeoutMs;
    // The length the device returned is not passed on. pErr receives the raw SDK error, without
    // the login base.
    if (BK_QueryDevState(GetLoginHandle(), nType, pBuffer, nLength, &nRetLen, nWait))
        return true;
    if (pErr)
        *pErr = static_cast<int>(BK_GetLastError());
    return false;
}

bool CDevice::ReadNamedConfig(const char* szName, int nBufferSize, void* pRecord, uint32_t nRecordSize)
{
    // nBufferSize must be positive, because back() below needs at least one byte. The read asks
    // for channel -1.
    std::vector<char> vecBuffer(static_cast<size_t>(nBufferSize), '\0');
    int32_t nError = 0;
    if (!BK_GetNamedConfig(GetLoginHandle(), szName, -1, vecBuffer.data(), static_cast<uint32_t>(nBufferSize),
                           &nError, DevConst::CONFIG_TIMEOUT_MS)) {
        qDebug("CDevice: read of %s failed, error 0x%x", szName, BK_GetLastError());
        return false;
    }
    // The last byte is forced to a terminator, so the parser sees terminated text even when the
    // device filled the whole buffer.
    vecBuffer.back() = '\0';
    if (!BK_ParseConfig(szName, vecBuffer.data(), pRecord, nRecordSize, nullptr)) {
        qDebug("CDevice: parse of %s failed, error 0x%x", szName, BK_GetLastError());
        return false;
    }
    return true;
}

bool CDevice::GetNetworkConfig()
{
    BK_CFG_NETWORK_INFO& stNetwork = NetworkCfg();
    // The shared record is zeroed first, so after a failed read it holds zeros or whatever the
    // parser had written.
    std::memset(&stNetwork, 0, sizeof(stNetwork));
    return ReadNamedConfig("Network", DevConst::NETWORK_CONFIG_BUFFER, &stNetwork, sizeof(stNetwork));
}

bool CDevice::GetDVRIPConfig()
{
    // Read into a copy: the network page's worker and the GUI thread share the record (see m_mtxNetwork).
    auto pRead = std::make_unique<BK_CFG_DVRIP_INFO>();
    std::memset(pRead.get(), 0, sizeof(BK_CFG_DVRIP_INFO));
    const bool bOk = ReadNamedConfig("DVRIP", DevConst::DVRIP_CONFIG_BUFFER, pRead.get(), sizeof(BK_CFG_DVRIP_INFO));
    BK_CFG_DVRIP_INFO& stDVRIP = DVRIPCfg();
    std::lock_guard<std::mutex> lock(m_mtxNetwork);
    // The copy is made even when the read failed. m_bDVRIPRead is then false, which tells readers
    // that the zeroed or partial record is not valid.
    std::memcpy(&stDVRIP, pRead.get(), sizeof(stDVRIP));
    m_bDVRIPRead = bOk;
    return bOk;
}

bool CDevice::JsonRpc(const std::string& strRequest, int nReplySize, Json::Value& jsReply)
{
    std::vector<char> vecReply(static_cast<size_t>(nReplySize), '\0');
    if (!BK_JsonRpc(GetLoginHandle(), strRequest.c_str(), vecReply.data(), nReplySize,
                    DevConst::CONFIG_TIMEOUT_MS)) {
        qDebug("CDevice: RPC failed, error 0x%x", BK_GetLastError());
        return false;
    }
    // The reply is terminated at its last byte before parsing. Text that does not parse gives
    // false.
    vecReply.back() = '\0';
    return ParseJson(vecReply.data(), jsReply);
}

bool CDevice::GetAOLPort()
{
    // The port is reset first, so every failure, and every reply without an enabled port, leaves
    // 0.
    m_nAOLPort = 0;
    Json::Value jsRequest;
    jsRequest["method"] = "configManager.getConfig";
    jsRequest["params"]["name"] = "AOL";
    const std::string strRequest = WriteJson(jsRequest);
    std::vector<char> vecReply(DevConst::JSON_REPLY_BUFFER, '\0');
    BK_IN_TRANSMIT_JSON stIn = {};
    stIn.dwSize = sizeof(stIn);
    stIn.nType = BK_TRANSMIT_JSON;
    stIn.szJson = strRequest.c_str();
    stIn.nJsonLen = static_cast<int32_t>(strRequest.size());
    BK_OUT_TRANSMIT_JSON stOut = {};
    stOut.dwSize = sizeof(stOut);
    stOut.szReply = vecReply.data();
    stOut.nReplySize = DevConst::JSON_REPLY_BUFFER;
    // This read goes through BK_TransmitJson with its own in and out records, not through JsonRpc.
    if (!BK_TransmitJson(GetLoginHandle(), &stIn, &stOut, DevConst::CONFIG_TIMEOUT_MS)) {
        qDebug("CDevice::GetAOLPort failed, error 0x%x", BK_GetLastError());
        return false;
    }
    vecReply.back() = '\0';
    Json::Value jsReply;
    if (!ParseJson(vecReply.data(), jsReply))
        return false;
    const Json::Value* pTable = JsonPath(jsReply, {"params", "table"});
    if (pTable) {
        const Json::Value* pEnable = JsonPath(*pTable, {"Enable"});
        const Json::Value* pPort = JsonPath(*pTable, {"TCPPort"});
        // A port counts only when Enable is the boolean true and TCPPort is an integer. Otherwise
        // the call still returns true and the port stays 0.
        if (pEnable && pEnable->isBool() && pEnable->asBool() && pPort && pPort->isInt()) {
            const int nPort = pPort->asInt();
            // A port of 65536 or more is stored as 0.
            m_nAOLPort = nPort < 65536 ? nPort : 0;
        }
    }
    return true;
}

bool CDevice::GetHttpsPort()
{
    Json::Value jsRequest;
    jsRequest["method"] = "configManager.getConfig";
    jsRequest["params"]["name"] = "Https";
    jsRequest["params"]["onlyLocal"] = true;
    Json::Value jsReply;
    if (!JsonRpc(WriteJson(jsRequest), DevConst::JSON_REPLY_BUFFER, jsReply))
        return false;
    // The whole reply is kept before the port is checked, so m_jsHttps is updated even when the
    // port turns out invalid. m_nHttpsPort keeps its old value on failure.
    m_jsHttps = jsReply;
    // A port of the wrong type or range is a failed read, never an exception on a worker thread.
    const Json::Value* pPort = JsonPath(jsReply, {"params", "table", "Port"});
    if (!pPort || !pPort->isInt() || pPort->asInt() < 0 || pPort->asInt() > 65535) {
        qDebug("CDevice::GetHttpsPort: no valid port in the reply");
        return false;
    }
    m_nHttpsPort = pPort->asInt();
    return true;
}

bool CDevice::GetDeviceClass()
{
    std::memset(&m_stDevClass, 0, sizeof(m_stDevClass));
    int nErr = 0;
    // The result depends only on this state query. The RPC below can only refine the class text.
    if (!QueryDeviceState(DevConst::DEVICE_STATE_DEVICE_CLASS, &m_stDevClass, sizeof(m_stDevClass), &nErr,
                          DevConst::CONFIG_TIMEOUT_MS)) {
        qDebug("CDevice::GetDeviceClass failed, error 0x%x", static_cast<unsigned>(nErr));
        return false;
    }
    Json::Value jsRequest;
    jsRequest["method"] = "magicBox.getDeviceClass";
    Json::Value jsReply;
    // If the RPC fails or has no string type, the class text from the state query stays, and the
    // call still returns true.
    if (JsonRpc(WriteJson(jsRequest), DevConst::DEVICE_CLASS_REPLY_BUFFER, jsReply)) {
        const Json::Value* pType = JsonPath(jsReply, {"params", "type"});
        if (pType && pType->isString())
            CopyText(m_stDevClass.szDevClass, sizeof(m_stDevClass.szDevClass), pType->asString());
    }
    return true;
}

bool CDevice::GetDeviceAttribute()
{
    std::memset(&m_stDevAttr, 0, sizeof(m_stDevAttr));
    // The size field is set after zeroing, because the memset clears it.
    m_stDevAttr.dwSize = sizeof(m_stDevAttr);
    uint32_t nReturned = 0;
    if (BK_GetDevConfig(GetLoginHandle(), DevConst::CONFIG_COMMAND_ATTRIBUTE, 0, &m_stDevAttr, sizeof(m_stDevAttr),
                        &nReturned, DevConst::CONFIG_TIMEOUT_MS))
        return true;
    qDebug("CDevice::GetDeviceAttribute failed, error 0x%x", BK_GetLastError());
    return false;
}

// The initialisation records travel to the device byte for byte.
static_assert(sizeof(tagNET_IN_INIT_DEVICE_ACCOUNT) == 400, "account initialisation record");
static_assert(offsetof(tagNET_IN_INIT_DEVICE_ACCOUNT, byResetWay) == 397, "account record reset way");
static_assert(sizeof(BK_IN_INIT_DEVICE_ACCESS) == 308, "access initialisation record");
static_assert(offsetof(BK_IN_INIT_DEVICE_ACCESS, nVideoStandard) == 304, "access record video standard");

bool CDevice::InitDevice(tagNET_IN_INIT_DEVICE_ACCOUNT& stAccount, bool bCloudRegistration, bool bAutoCheckUpdates,
                         tagEM_VIDEO_STANDARD emStandard, std::string& strErrText)
{
    // The code is reset so that a successful run reports 0.
    m_nStateCode = 0;
    int nStatus = INIT_STATUS_DONE;
    try {
        nStatus = RunInitSteps(stAccount, bCloudRegistration, bAutoCheckUpdates, emStandard, strErrText);
    } catch (const std::exception& e) {
        // The page waits for exactly one result per device, so even this ends in a message.
        qWarning("CDevice::InitDevice ended by an exception: %s", e.what());
        m_nStateCode = static_cast<int32_t>(ERR_FAILED);
        nStatus = INIT_STATUS_ACCOUNT_FAILED;
    }
    qDebug("CDevice::InitDevice end: status %d, code 0x%x", nStatus, static_cast<unsigned>(m_nStateCode.load()));
    // The result is posted only when a manager exists, and it carries both the status and the
    // state code.
    if (CDeviceManager* pManager = CDeviceManager::GetExisting())
        pManager->PostDeviceMessage(this, MSG_INIT, OPERATE_DEVICE_INIT, nStatus, m_nStateCode.load());
    // True only for INIT_STATUS_DONE. Each failure status, including the one caused by an
    // exception, gives false.
    return nStatus == INIT_STATUS_DONE;
}

int CDevice::RunInitSteps(const tagNET_IN_INIT_DEVICE_ACCOUNT& stAccount, bool bCloudRegistration,
                          bool bAutoCheckUpdates, tagEM_VIDEO_STANDARD emStandard, std::string& strErrText)
{
    std::string strMac;
    std::string strIP;
    std::string strMask;
    std::string strLocalIP;
    std::string strAnswerMode;
    uint8_t byResetWay = 0;
    {
        // The listed record is copied under the global lock. All SDK calls below run without
        // holding it.
        std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
        const DEVICE_SEARCH_RECORD& r = m_stSearchInfo;
        strMac.assign(r.szMac, strnlen(r.szMac, sizeof(r.szMac)));
        strIP.assign(r.szIP, strnlen(r.szIP, sizeof(r.szIP)));
        strMask.assign(r.szMask, strnlen(r.szMask, sizeof(r.szMask)));
        strLocalIP.assign(r.szLocalIP, strnlen(r.szLocalIP, sizeof(r.szLocalIP)));
        strAnswerMode.assign(r.szAnswerMode, strnlen(r.szAnswerMode, sizeof(r.szAnswerMode)));
        byResetWay = r.byResetWay;
    }
    const bool bBroadcast = m_bFoundByBroadcast.load();
    qDebug("CDevice::InitDevice start: %s, %s", strMac.c_str(), strIP.c_str());

    // When no init step is needed, both SDK steps are skipped, but the record is still marked
    // initialised below.
    if (m_bNeedInitStep.load()) {
        if (strLocalIP.empty()) {
            char szLocal[IP_TEXT_BUFFER_SIZE] = {};
            // An empty mask falls back to the default init mask. The address found is written back
            // only if the record's own local address is still empty when the update runs.
            FindLocalIPInSubnet(strIP.c_str(), strMask.empty() ? DevConst::INIT_DEFAULT_MASK : strMask.c_str(),
                                szLocal);
            strLocalIP = szLocal;
            if (!strLocalIP.empty()) {
                UpdateSearchRecord([strLocalIP](DEVICE_SEARCH_RECORD& r) {
                    if (r.szLocalIP[0] == '\0')
                        CopyText(r.szLocalIP, sizeof(r.szLocalIP), strLocalIP);
                });
            }
        }

        // Account step. The device's own MAC and reset way go in; the caller's record stays as it is.
        tagNET_IN_INIT_DEVICE_ACCOUNT stIn = stAccount;
        stIn.dwSize = sizeof(stIn);
        CopyText(stIn.szMac, sizeof(stIn.szMac), strMac);
        stIn.byResetWay = byResetWay;
        BK_OUT_INIT_DEVICE_ACCOUNT stOut = {sizeof(BK_OUT_INIT_DEVICE_ACCOUNT)};
        bool bOk = false;
        bool bTried = false;
        // Broadcast first, then by address. A broadcast device whose broadcast attempt fails gets
        // a second try by address when one is known. A device with neither gets no SDK call at
        // all.
        if (bBroadcast) {
            bTried = true;
            bOk = BK_InitDevAccount(&stIn, &stOut, DevConst::INIT_TIMEOUT_MS, strLocalIP.c_str());
        }
        if (!bOk && !strIP.empty()) {
            bTried = true;
            bOk = BK_InitDevAccountByIP(&stIn, &stOut, DevConst::INIT_TIMEOUT_MS, strLocalIP.c_str(), strIP.c_str());
        }
        if (!bOk) {
            // With no way to reach the device, no SDK call ran and its last error belongs to something else.
            const uint32_t nError = bTried ? BK_GetLastError() : static_cast<uint32_t>(ERR_EMPTY_IP_MAC);
            // A failure that left an SDK error of 0 is reported as ERR_DEVICE_RETURN_FALSE, so the
            // code is never 0 on failure.
            m_nStateCode = static_cast<int32_t>(nError != 0 ? nError : static_cast<uint32_t>(ERR_DEVICE_RETURN_FALSE));
            strErrText = "InitAccount Error: " + std::to_string(static_cast<uint32_t>(m_nStateCode.load()));
            // The password in the local copy is wiped before returning.
            std::memset(stIn.szPassword, 0, sizeof(stIn.szPassword));
            return INIT_STATUS_ACCOUNT_FAILED;
        }

        // Access step, with the account that has just been set.
        BK_IN_INIT_DEVICE_ACCESS stAccess = {};
        stAccess.dwSize = sizeof(stAccess);
        CopyText(stAccess.szMac, sizeof(stAccess.szMac), strMac);
        std::memcpy(stAccess.szUserName, stIn.szUserName, sizeof(stAccess.szUserName));
        std::memcpy(stAccess.szPassword, stIn.szPassword, sizeof(stAccess.szPassword));
        // The fields are copied at full size and then cut at their last byte, so both are
        // terminated whatever the source held.
        stAccess.szUserName[sizeof(stAccess.szUserName) - 1] = '\0';
        stAccess.szPassword[sizeof(stAccess.szPassword) - 1] = '\0';
        std::memset(stIn.szPassword, 0, sizeof(stIn.szPassword));
        // Both flags use 2 for on and 1 for off, never 0.
        stAccess.byCloudRegister = bCloudRegistration ? 2 : 1;
        stAccess.byAutoCheckUpdate = bAutoCheckUpdates ? 2 : 1;
        stAccess.nVideoStandard = static_cast<int32_t>(emStandard);
        BK_OUT_INIT_DEVICE_ACCESS stAccessOut = {sizeof(BK_OUT_INIT_DEVICE_ACCESS)};
        bOk = false;
        bTried = false;
        if (bBroadcast) {
            bTried = true;
            bOk = BK_InitDevAccess(&stAccess, &stAccessOut, DevConst::INIT_TIMEOUT_MS, strLocalIP.c_str());
        }
        if (!bOk && !strIP.empty()) {
            bTried = true;
            bOk = BK_InitDevAccessByIP(&stAccess, &stAccessOut, DevConst::INIT_TIMEOUT_MS, strLocalIP.c_str(),
                                       strIP.c_str());
        }
        // Wiped on success and on failure alike.
        std::memset(stAccess.szPassword, 0, sizeof(stAccess.szPassword));
        if (!bOk) {
            const uint32_t nError = bTried ? BK_GetLastError() : static_cast<uint32_t>(ERR_EMPTY_IP_MAC);
            m_nStateCode = static_cast<int32_t>(nError != 0 ? nError : static_cast<uint32_t>(ERR_DEVICE_RETURN_FALSE));
            strErrText = "InitAccess Error: " + std::to_string(static_cast<uint32_t>(m_nStateCode.load()));
            return INIT_STATUS_ACCESS_FAILED;
        }
    }

    // From now on the device counts as initialised; a device reached by broadcast, but not by a multicast
    // answer, is looked up again in its own subnet.
    m_bNeedInitStep = false;
    // Example: a broadcast device whose answer mode is "Multicast" keeps its local address. A
    // broadcast device with any other answer mode has its local address looked up again in its own
    // subnet, inside the update.
    const bool bRefillLocal = bBroadcast && strAnswerMode != "Multicast";
    UpdateSearchRecord([bRefillLocal](DEVICE_SEARCH_RECORD& r) {
        r.byInitState = static_cast<uint8_t>(r.byInitState | DevConst::INIT_STATE_DONE_BIT);
        if (bRefillLocal)
            FindLocalIPInSubnet(r.szIP, r.szMask, r.szLocalIP);
    });
    return INIT_STATUS_DONE;
}

// fnUpdate is always called with the global lock held, so it must not take that lock itself. When
// called from a worker on a listed device, the change is only queued, so the caller cannot expect
// to see it on return.
void CDevice::UpdateSearchRecord(std::function<void(DEVICE_SEARCH_RECORD&)> fnUpdate)
{
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    {
        std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
        // No GUI code reads the record of a device that is not listed.
        const bool bListed = pManager && pManager->ContainsDeviceLocked(this);
        // An unlisted device, or a call already on the manager's thread, is updated at once under
        // the lock taken above.
        if (!bListed || QThread::currentThread() == pManager->thread()) {
            fnUpdate(m_stSearchInfo);
            return;
        }
    }
    QMetaObject::invokeMethod(
        pManager,
        [pManager, this, fnUpdate]() {
            // The device may have been removed before the queued call runs. In that case the
            // update is dropped, and this device is not touched.
            if (!pManager->ContainsDevice(this))
                return;
            std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
            fnUpdate(m_stSearchInfo);
        },
        Qt::QueuedConnection);
}

bool CDevice::TryMarkDeleting()
{
    // A test-and-set under m_mtxState: only the first caller gets true, until ClearDeleting resets
    // the flag.
    std::lock_guard<std::mutex> lock(m_mtxState);
    if (m_bDeleting)
        return false;
    m_bDeleting = true;
    return true;
}

void CDevice::ClearDeleting()
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    m_bDeleting = false;
}

bool CDevice::IsDeleting()
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    return m_bDeleting;
}

void CDevice::SetRemoteSearchHandles(BK_HANDLE lFirst, BK_HANDLE lSecond)
{
    // The new handles overwrite the old ones without stopping them.
    std::lock_guard<std::mutex> lock(m_mtxCall);
    m_lRemoteSearch[0] = lFirst;
    m_lRemoteSearch[1] = lSecond;
}

void CDevice::StopRemoteSearchHandles()
{
    BK_HANDLE lHandles[2] = {0, 0};
    {
        // The handles are taken and zeroed under the lock, and the generation is raised even when
        // both handles were 0. The SDK stops then run outside the lock.
        std::lock_guard<std::mutex> lock(m_mtxCall);
        lHandles[0] = m_lRemoteSearch[0];
        lHandles[1] = m_lRemoteSearch[1];
        m_lRemoteSearch[0] = 0;
        m_lRemoteSearch[1] = 0;
        ++m_nRemoteSearchGen;
    }
    for (BK_HANDLE lHandle : lHandles) {
        if (lHandle != 0 && !BK_StopRemoteSearch(lHandle))
            qDebug("CDevice: remote search stop failed, error 0x%x", BK_GetLastError());
    }
}

// ---------------------------------------------------------------------------------------------------------------
// IP change
// ---------------------------------------------------------------------------------------------------------------

namespace {

// These sizes and offsets pin the context layout: a change to the structure that moves any of them
// stops the build.
static_assert(sizeof(CDevice::IP_CHANGE_CONTEXT) == 153, "verification context layout");
static_assert(offsetof(CDevice::IP_CHANGE_CONTEXT, szSerialNo) == 40, "verification context serial");
static_assert(offsetof(CDevice::IP_CHANGE_CONTEXT, szIP) == 88, "verification context IP");
static_assert(offsetof(CDevice::IP_CHANGE_CONTEXT, bFound) == 152, "verification context flag");
static_assert(sizeof(BK_IN_MODIFY_IP_BY_MULTICAST) == 3240, "multicast IP change request");
static_assert(offsetof(DEVICE_SEARCH_RECORD, bNewPasswordValid) == 808 &&
                  offsetof(DEVICE_SEARCH_RECORD, szNewPassword) == 812 &&
                  offsetof(DEVICE_SEARCH_RECORD, bUserNameValid) == 944 &&
                  offsetof(DEVICE_SEARCH_RECORD, szUserName) == 948,
              "account fields of the multicast IP change request");

// Text of a fixed field that may lack its terminator, cut to at most nMax characters.
std::string FieldText(const char* szField, size_t nSize, size_t nMax)
{
    // Reads at most min(nSize, nMax) bytes. For example, a 64-byte field with nMax 63 yields at
    // most 63 characters, even when the field has no terminator.
    return std::string(szField, strnlen(szField, std::min(nSize, nMax)));
}

// A device that takes its new address drops the connection before it answers: these errors call for a search
// at the new address before anything counts as failed.
bool IsNetworkError(uint32_t nError)
{
    return nError == BK_ERR_NETWORK || nError == BK_ERR_LOGIN_TIMEOUT || nError == BK_ERR_LOGIN_CONNECT;
}

bool SameTextIgnoringCase(const std::string& strA, const std::string& strB)
{
    // The lengths are compared first. Each character goes through unsigned char before tolower, so
    // bytes above 127 are handled correctly. The comparison follows the C locale in effect.
    return strA.size() == strB.size() &&
           std::equal(strA.begin(), strA.end(), strB.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// A failure always carries a code, also when the SDK left none.
int FailureCode(uint32_t nError)
{
    // Example: an SDK error of 0 becomes ERR_FAILED, and any nonzero error is passed through
    // unchanged.
    return static_cast<int>(nError != 0 ? nError : static_cast<uint32_t>(ERR_FAILED));
}

} // namespace

bool CDevice::ModifyDeviceIP(std::string strIP, std::string strMask, std::string strGateway, bool /*bSameIp*/,
                             bool bDhcp)
{
    uint8_t byInitState = 0;
    std::string strKey;
    {
        std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
        byInitState = m_stSearchInfo.byInitState;
        // The key is copied under the global lock only for the log lines, because ApplyIPChange
        // may rewrite it.
        strKey = m_strKey;
    }
    qInfo("ModifyDeviceIP %s starts (dhcp %d)", strKey.c_str(), bDhcp ? 1 : 0);
    int nErr = 0;
    bool bOk = false;
    // A record whose init state has low two bits equal to 1 is refused with ERR_NOT_INITIALIZED,
    // before any network traffic.
    if ((byInitState & 0x03) == 1) {
        nErr = static_cast<int>(ERR_NOT_INITIALIZED);
    } else if (!bDhcp && IsAddressListedElsewhere(strIP)) {
        // Two listed devices on one address would both stop answering properly.
        nErr = static_cast<int>(ERR_DEVICE_EXISTS);
    } else {
        bool bRetry = false;
        const bool bBroadcast = m_bFoundByBroadcast.load();
        if (bBroadcast)
            bOk = ModifyIPByMulticast(strIP, strMask, strGateway, bDhcp, &nErr, &bRetry);
        // The network-config path runs for devices not found by broadcast. It also runs when the
        // multicast path hit a network error that a search at the new address could not confirm,
        // provided the device's current address is known.
        if (!bBroadcast || bRetry)
            bOk = ModifyIPByNetworkConfig(strIP, strMask, strGateway, bDhcp, &nErr);
        if (bOk)
            ApplyIPChange(strIP, strMask, strGateway, bDhcp);
        else if (nErr == 0)
            nErr = static_cast<int>(ERR_FAILED);
    }
    qInfo("ModifyDeviceIP %s ends: %s, code 0x%x", strKey.c_str(), bOk ? "changed" : "failed",
          static_cast<unsigned>(nErr));
    if (CDeviceManager* pManager = CDeviceManager::GetExisting())
        pManager->PostDeviceMessage(this, MSG_MODIFY_IP, OPERATE_MODIFY_IP, bOk ? 0 : 1, bOk ? 0 : nErr);
    return bOk;
}

bool CDevice::ModifyIPByMulticast(std::string strIP, std::string strMask, std::string strGateway, bool bDhcp,
                                  int* pErr, bool* pRetry)
{
    if (pRetry)
        *pRetry = false;
    auto pIn = std::make_unique<BK_IN_MODIFY_IP_BY_MULTICAST>();
    std::memset(pIn.get(), 0, sizeof(*pIn));
    pIn->dwSize = sizeof(*pIn);
    DEVICE_SEARCH_RECORD& stRecord = pIn->stDevice;
    std::string strCurrentIP;
    std::string strCurrentMask;
    {
        std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
        // The request starts from a full copy of the listed search record, so its MAC, serial and
        // other fields identify the device to the multicast receivers.
        stRecord = m_stSearchInfo;
        stRecord.bNewPasswordValid = 1;
        // The saved password and user name are capped at 63 characters each.
        CopyText(stRecord.szNewPassword, sizeof(stRecord.szNewPassword), FieldText(m_szPassword, sizeof(m_szPassword), 63));
        stRecord.bUserNameValid = 1;
        CopyText(stRecord.szUserName, sizeof(stRecord.szUserName), FieldText(m_szUserName, sizeof(m_szUserName), 63));
    }
    strCurrentIP = FieldText(stRecord.szIP, sizeof(stRecord.szIP), 63);
    strCurrentMask = FieldText(stRecord.szMask, sizeof(stRecord.szMask), 63);
    // A DHCP change leaves the old address, mask and gateway in the request and only sets the DHCP
    // flag.
    if (!bDhcp) {
        CopyText(stRecord.szIP, sizeof(stRecord.szIP), strIP);
        CopyText(stRecord.szMask, sizeof(stRecord.szMask), strMask);
        CopyText(stRecord.szGateway, sizeof(stRecord.szGateway), strGateway);
    }
    stRecord.bDhcpEnable = bDhcp ? 1 : 0;
    CopyText(stRecord.szAnswerMode, sizeof(stRecord.szAnswerMode), "Multicast");
    // A missing local address is looked up from the current address and mask, not the new ones. It
    // is written back to the listed record without an update announcement.
    if (stRecord.szLocalIP[0] == '\0') {
        FindLocalIPInSubnet(strCurrentIP.c_str(),
                            strCurrentMask.empty() ? DevConst::DEFAULT_SUBNET_MASK : strCurrentMask.c_str(),
                            stRecord.szLocalIP);
        if (stRecord.szLocalIP[0] != '\0') {
            const std::string strLocalIP = FieldText(stRecord.szLocalIP, sizeof(stRecord.szLocalIP), 63);
            ChangeListedRecord([this, strLocalIP]() {
                std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
                if (m_stSearchInfo.szLocalIP[0] == '\0')
                    CopyText(m_stSearchInfo.szLocalIP, sizeof(m_stSearchInfo.szLocalIP), strLocalIP);
            }, false);
        }
    }
    BK_OUT_MODIFY_IP_BY_MULTICAST stOut = {};
    stOut.dwSize = sizeof(stOut);
    const bool bSent = BK_ModifyDevIPByMulticast(nullptr, pIn.get(), &stOut, DevConst::MODIFY_IP_MULTICAST_TIMEOUT_MS);
    const uint32_t nError = bSent ? 0 : BK_GetLastError();
    // The password copy in the request is wiped once the call has returned.
    std::memset(stRecord.szNewPassword, 0, sizeof(stRecord.szNewPassword));
    if (bSent) {
        if (pErr)
            *pErr = 0;
        return true;
    }
    // The device may drop the connection while it takes its new address. A search at the new
    // address then decides, and a match counts as success.
    if (IsNetworkError(nError)) {
        if (VerifyIPChange(strIP, bDhcp)) {
            if (pErr)
                *pErr = 0;
            return true;
        }
        if (pRetry)
            *pRetry = !strCurrentIP.empty();
    }
    qDebug("CDevice::ModifyIPByMulticast failed, error 0x%x", nError);
    if (pErr)
        *pErr = FailureCode(nError);
    return false;
}

bool CDevice::ModifyIPByNetworkConfig(std::string strIP, std::string strMask, std::string strGateway, bool bDhcp,
                                      int* pErr)
{
    auto fail = [pErr](int nCode) {
        if (pErr)
            *pErr = nCode;
        return false;
    };
    // Without a handle the device logs in again first. A failed relogin with no code is reported
    // with the bare login base.
    if (GetLoginHandle() == 0) {
        int nLoginErr = 0;
        if (ReLogin(&nLoginErr) == 0)
            return fail(nLoginErr != 0 ? nLoginErr : static_cast<int>(RESULT_LOGIN_BASE));
    }
    if (!GetNetworkConfig())
        return fail(static_cast<int>(ERR_GET_PARTIAL_PARAMS));
    std::unique_ptr<BK_CFG_NETWORK_INFO> pNetwork;
    std::vector<char> vecBuffer;
    try {
        // The record is copied to the heap, so the edit below never touches the shared network
        // record.
        pNetwork.reset(new BK_CFG_NETWORK_INFO(NetworkCfg()));
        vecBuffer.assign(DevConst::MODIFY_IP_PACK_BUFFER, '\0');
    } catch (const std::bad_alloc&) {
        return fail(static_cast<int>(ERR_ALLOC_MEMORY));
    }
    // The device's count is not trusted beyond the record.
    const int nInterfaces = std::max(0, std::min(pNetwork->nInterfaceNum, BK_NETWORK_INTERFACE_MAX));
    if (nInterfaces == 0)
        return fail(static_cast<int>(ERR_GET_PARTIAL_PARAMS));
    std::string strCurrentIP;
    {
        std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
        strCurrentIP = FieldText(m_stSearchInfo.szIP, sizeof(m_stSearchInfo.szIP), 63);
    }
    int nIndex = 0;
    // A single interface is used as it is. With several, the one whose address equals the listed
    // address is changed. For example, with three interfaces where the second matches, index 1 is
    // edited. If none matches, nothing is written.
    if (nInterfaces > 1) {
        nIndex = -1;
        for (int i = 0; i < nInterfaces; ++i) {
            const BK_NETWORK_INTERFACE& stIf = pNetwork->stuInterfaces[i];
            if (FieldText(stIf.szIP, sizeof(stIf.szIP), sizeof(stIf.szIP)) == strCurrentIP) {
                nIndex = i;
                break;
            }
        }
        if (nIndex < 0)
            return fail(static_cast<int>(ERR_NETCARD_IP_MISMATCH));
    }
    BK_NETWORK_INTERFACE& stIf = pNetwork->stuInterfaces[nIndex];
    if (!bDhcp) {
        CopyText(stIf.szIP, sizeof(stIf.szIP), strIP);
        CopyText(stIf.szSubnetMask, sizeof(stIf.szSubnetMask), strMask);
        CopyText(stIf.szDefGateway, sizeof(stIf.szDefGateway), strGateway);
    }
    stIf.bDhcpEnable = bDhcp ? 1 : 0;
    if (!BK_PackConfig("Network", pNetwork.get(), sizeof(*pNetwork), vecBuffer.data(),
                       static_cast<uint32_t>(vecBuffer.size())))
        return fail(FailureCode(BK_GetLastError()));
    // Terminated at the last byte, so the strlen below cannot run past the buffer.
    vecBuffer.back() = '\0';
    int32_t nSetError = 0;
    int32_t nRestart = 0;
    bool bWritten = false;
    uint32_t nError = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxCall);
        // The write sends the text's length, not the buffer size, under the call lock. The restart
        // flag the device returns is not used.
        bWritten = BK_SetNamedConfig(GetLoginHandle(), "Network", 0, vecBuffer.data(),
                                     static_cast<uint32_t>(std::strlen(vecBuffer.data())), &nSetError, &nRestart,
                                     DevConst::MODIFY_IP_CONFIG_TIMEOUT_MS);
        nError = bWritten ? 0 : BK_GetLastError();
    }
    if (bWritten) {
        // The session belongs to the old address; the next use logs in at the new one.
        if (!bDhcp && strIP != strCurrentIP)
            Logout();
        if (pErr)
            *pErr = 0;
        return true;
    }
    // A network error on the write may mean the device has already moved. A confirming search at
    // the new address makes this a success.
    if (IsNetworkError(nError) && VerifyIPChange(strIP, bDhcp)) {
        if (pErr)
            *pErr = 0;
        return true;
    }
    qDebug("CDevice::ModifyIPByNetworkConfig failed, error 0x%x", nError);
    return fail(FailureCode(nError));
}

bool CDevice::VerifyIPChange(std::string strIP, bool bDhcp)
{
    // A DHCP change gives no known address to search at, so it can never be confirmed here.
    if (bDhcp || strIP.empty())
        return false;
    std::string strCurrentIP;
    std::string strMac;
    std::string strSerial;
    std::string strLocalIP;
    {
        std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
        strCurrentIP = FieldText(m_stSearchInfo.szIP, sizeof(m_stSearchInfo.szIP), 63);
        strMac = FieldText(m_stSearchInfo.szMac, sizeof(m_stSearchInfo.szMac), 39);
        strSerial = FieldText(m_stSearchInfo.szSerialNo, sizeof(m_stSearchInfo.szSerialNo), 47);
        strLocalIP = FieldText(m_stSearchInfo.szLocalIP, sizeof(m_stSearchInfo.szLocalIP), 63);
    }
    // Searching at the unchanged address would prove nothing, so this returns false.
    if (strIP == strCurrentIP)
        return false;
    // The serial falls back to the one from the device class query, which is read here without the
    // global lock.
    if (strSerial.empty())
        strSerial = FieldText(m_stDevClass.szSerialNo, sizeof(m_stDevClass.szSerialNo), 47);
    if (strMac.empty() || strSerial.empty())
        return false;
    // The session is dropped before searching, because it belongs to the old address.
    Logout();
    // Example: with N attempts there are N - 1 sleeps, one before each attempt after the first,
    // and the first success ends the loop.
    for (int i = 0; i < DevConst::VERIFY_IP_ATTEMPTS; ++i) {
        if (i > 0)
            GetClock().SleepFor(DevConst::VERIFY_IP_SLEEP_MS);
        if (ReSearchIP(strIP, strMac.c_str(), strSerial.c_str(), strLocalIP.c_str()))
            return true;
    }
    qDebug("CDevice::VerifyIPChange: the device did not answer at %s", strIP.c_str());
    return false;
}

bool CDevice::ReSearchIP(std::string strIP, const char* szMac, const char* szSerial, const char* szLocalIP)
{
    if (strIP.empty() || !szMac || !szSerial || szMac[0] == '\0' || szSerial[0] == '\0')
        return false;
    auto pInfo = std::make_unique<BK_DEVICE_IP_SEARCH_INFO>();
    std::memset(pInfo.get(), 0, sizeof(*pInfo));
    pInfo->dwSize = sizeof(*pInfo);
    pInfo->nIpCount = 1;
    CopyText(pInfo->szIP[0], sizeof(pInfo->szIP[0]), strIP);
    IP_CHANGE_CONTEXT stContext = {};
    CopyText(stContext.szMac, sizeof(stContext.szMac), szMac);
    CopyText(stContext.szSerialNo, sizeof(stContext.szSerialNo), szSerial);
    CopyText(stContext.szIP, sizeof(stContext.szIP), strIP);
    // The search is bound to the known local address. When there is none, nullptr is passed.
    const char* szBind = szLocalIP && szLocalIP[0] != '\0' ? szLocalIP : nullptr;
    // Every answer arrives before the call returns, so the context outlives its callbacks.
    if (!BK_SearchDevicesByIPs(pInfo.get(), &CDevice::IPChangeSearchCallback, &stContext, szBind,
                               DevConst::VERIFY_IP_SEARCH_WAIT_MS))
        qDebug("CDevice::ReSearchIP: search failed, error 0x%x", BK_GetLastError());
    return stContext.bFound != 0;
}

void CDevice::IPChangeSearchCallback(const DEVICE_SEARCH_RECORD_UNICAST* pRecord, void* pContext)
{
    if (!pRecord || !pContext)
        return;
    IP_CHANGE_CONTEXT& stContext = *static_cast<IP_CHANGE_CONTEXT*>(pContext);
    // The first match wins, and later answers are ignored.
    if (stContext.bFound)
        return;
    if (FieldText(pRecord->szIP, sizeof(pRecord->szIP), 63) != FieldText(stContext.szIP, sizeof(stContext.szIP), 63))
        return;
    const std::string strMac = FieldText(pRecord->szMac, sizeof(pRecord->szMac), 39);
    const std::string strWantedMac = FieldText(stContext.szMac, sizeof(stContext.szMac), 39);
    // A MAC mismatch rejects the answer only when both MACs are present. An answer with no MAC can
    // still match on its serial.
    if (!strMac.empty() && !strWantedMac.empty() && !SameTextIgnoringCase(strMac, strWantedMac))
        return;
    const std::string strSerial = FieldText(pRecord->szSerialNo, sizeof(pRecord->szSerialNo), 47);
    const std::string strWantedSerial = FieldText(stContext.szSerialNo, sizeof(stContext.szSerialNo), 47);
    // The serial must be present on both sides and equal, ignoring case. An answer without a
    // serial never matches.
    if (!strSerial.empty() && !strWantedSerial.empty() && SameTextIgnoringCase(strSerial, strWantedSerial))
        stContext.bFound = 1;
}

bool CDevice::IsAddressListedElsewhere(const std::string& strIP)
{
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    // Without a manager no address counts as taken.
    return pManager && pManager->IsAddressTaken(this, strIP);
}

void CDevice::ApplyIPChange(const std::string& strIP, const std::string& strMask, const std::string& strGateway,
                            bool bDhcp)
{
    if (!bDhcp) {
        // Until the GUI thread writes the record, the next change of a batch must see this address as taken and
        // the old one as free.
        if (CDeviceManager* pManager = CDeviceManager::GetExisting()) {
            std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
            // The pending address is noted at once under the global lock, while the record itself
            // is only rewritten later by ChangeListedRecord.
            pManager->NotePendingIPLocked(this, strIP);
        }
    }
    ChangeListedRecord([this, strIP, strMask, strGateway, bDhcp]() {
        CDeviceManager* pManager = CDeviceManager::GetExisting();
        // Unlike UpdateSearchRecord, ChangeListedRecord does not hold the global lock, so this
        // change takes it itself.
        std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
        if (!bDhcp) {
            CopyText(m_stSearchInfo.szIP, sizeof(m_stSearchInfo.szIP), strIP);
            CopyText(m_stSearchInfo.szGateway, sizeof(m_stSearchInfo.szGateway), strGateway);
            CopyText(m_stSearchInfo.szMask, sizeof(m_stSearchInfo.szMask), strMask);
            // The key names the address the device is reached at; a P2P device is keyed by its serial.
            if (!m_bP2P.load())
                m_strKey = (strIP + ":" + std::to_string(GetDevicePort(m_stSearchInfo))).substr(0, 127);
        }
        // A DHCP change keeps the old address fields and the key, and only sets the flag.
        m_stSearchInfo.bDhcpEnable = bDhcp ? 1 : 0;
        if (pManager) {
            // The pending note is cleared, and the device is indexed again under its new key, in
            // the same locked step as the record change.
            pManager->ClearPendingIPLocked(this, strIP);
            pManager->ReindexDeviceLocked(this);
        }
    }, true);
}

void CDevice::ChangeListedRecord(std::function<void()> fnChange, bool bAnnounce)
{
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    // An unlisted device is changed on the calling thread and never announced, even when bAnnounce
    // is set. fnChange must take the global lock itself where it needs it.
    if (!pManager || !pManager->ContainsDevice(this)) {
        // Nobody else sees a device that is not listed.
        fnChange();
        return;
    }
    if (QThread::currentThread() == pManager->thread()) {
        fnChange();
        if (bAnnounce)
            pManager->PostUpdateDevice(this);
        return;
    }
    // Queued ahead of the result message that follows, so the page shows the new key with the result.
    QMetaObject::invokeMethod(
        pManager,
        [pManager, this, fnChange, bAnnounce]() {
            // The device may have been removed before the queued call runs, in which case the
            // change and the announcement are both dropped.
            if (!pManager->ContainsDevice(this))
                return;
            fnChange();
            if (bAnnounce)
                pManager->PostUpdateDevice(this);
        },
        Qt::QueuedConnection);
}
