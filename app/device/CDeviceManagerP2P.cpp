// Add by serial number through a P2P mapping (the manager's P2P family).
#include "CDeviceManager.h"

#include "CDevice.h"
#include "DeviceConstants.h"
#include "FieldText.h"
#include "JsonAccess.h"

#include "foundation/CInitInfoCfg.h"
#include "foundation/IClock.h"
#include "foundation/TextChecks.h"

#include "bkp2p.h"

#include <QString>

#include <json/json.h>

#include <algorithm>
#include <cstring>

namespace {

// Size of the buffer P2P_GetDeviceInfo fills; the whole size is passed to the SDK, and the last
// byte is then forced to a terminator before the text is parsed.
constexpr int P2P_INFO_BUFFER = 1024;
// With 20 polls 500 ms apart, a new mapping gets about 10 seconds (20 × 500 ms) for its channel to
// become ready before the add fails.
constexpr int P2P_CHANNEL_POLLS = 20;
constexpr int P2P_CHANNEL_POLL_MS = 500;

// Folds an SDK result into the P2P family by OR-ing RESULT_P2P_BASE into its bits. A negative
// result keeps its two's-complement bits through the unsigned cast, so it comes back unchanged
// apart from the base bits.
int P2PCode(int nResult)
{
    return static_cast<int>(static_cast<uint32_t>(nResult) | RESULT_P2P_BASE);
}

// Zeroes the 64-byte field, then copies at most 63 bytes, so the field always ends in a
// terminator; a 70-byte credential keeps only its first 63 bytes.
void CopyCredential(char (&szDest)[64], const std::string& strSource)
{
    std::memset(szDest, 0, sizeof(szDest));
    std::memcpy(szDest, strSource.data(), std::min<size_t>(strSource.size(), 63));
}

} // namespace

// Opens a P2P mapping for one serial and waits for its channel. It refuses a serial that already
// has a mapping with a nonzero local port, checks the device's status, reads optional salt and
// version text, connects, records the ports, then polls the channel. It returns the local port, or
// 0 with the P2P code in *pErr.
int CDeviceManager::PollingLoginDev(const char* szPid, const char* szSerial, const char* szUser,
                                    const char* szPassword, int nRemotePort, int* pErr)
{
    // A null serial or PID becomes an empty string, so the map lookup and SDK calls still get
    // valid text.
    const std::string strSerial = szSerial ? szSerial : "";
    const char* szPidText = szPid ? szPid : "";
    const int32_t lHandle = static_cast<int32_t>(m_lP2PHandle);
    int nDummy = 0;
    // Without a caller's pErr the codes go to a local, so every failure path can write *pCode
    // unconditionally.
    int* pCode = pErr ? pErr : &nDummy;
    {
        // Only the map is read under GlobalLock; the SDK calls below run with no lock held, as the
        // lock order requires.
        std::lock_guard<std::mutex> lock(GlobalLock());
        auto it = m_mapP2PPorts.find(strSerial);
        if (it != m_mapP2PPorts.end() && it->second.nLocalPort != 0) {
            *pCode = static_cast<int>(RESULT_P2P_BASE | 1u);
            return 0;
        }
    }

    const int nStatus = P2P_DeviceStatus(0, lHandle, strSerial.c_str(), szPidText);
    if (nStatus != P2P_OK) {
        if (nStatus == 7 || nStatus == 10)
            qDebug("CheckPortThread::CheckPortState->P2P_DeviceStatus:Client request failed");
        else if (nStatus == 8)
            qDebug("CheckPortThread::CheckPortState->P2P_DeviceStatus:Service login is forbidden!");
        else if (nStatus == 9)
            qDebug("CheckPortThread::CheckPortState->P2P_DeviceStatus:Service offline");
        else
            qDebug("CheckPortThread::CheckPortState->P2P_DeviceStatus:failed %d", nStatus);
        *pCode = P2PCode(nStatus);
        return 0;
    }

    std::string strRandSalt;
    std::string strDevP2PVer;
    char szInfo[P2P_INFO_BUFFER] = {};
    // The device info is optional: when the call fails, the salt and version stay empty and the
    // connect goes on with them.
    const int nInfo = P2P_GetDeviceInfo(0, lHandle, strSerial.c_str(), P2P_INFO_BUFFER, szInfo, szPidText);
    if (nInfo == P2P_OK) {
        szInfo[P2P_INFO_BUFFER - 1] = '\0';
        Json::Value jsInfo;
        if (ParseJson(szInfo, jsInfo) && jsInfo.isObject()) {
            if (jsInfo["randsalt"].isString())
                strRandSalt = jsInfo["randsalt"].asString();
            if (jsInfo["devp2pver"].isString())
                strDevP2PVer = jsInfo["devp2pver"].asString();
        }
    } else {
        qDebug("P2PServer::PollingLoginDev: P2P_GetDeviceInfo Failed! Is old device! %d", nInfo);
    }

    // The credentials go to the connect only; nothing below logs them.
    int nLocalPort = 0;
    const int nConnect = P2P_Connect(0, lHandle, strSerial.c_str(), nRemotePort, &nLocalPort, szUser ? szUser : "",
                                     szPassword ? szPassword : "", strRandSalt.c_str(), strDevP2PVer.c_str(),
                                     szPidText);
    if (nInfo == P2P_OK) {
        qDebug("%s", QString("P2PServer::PollingLoginDev:nRet = [%1], nType = [%2],szUuid = [%3],nRemote = [%4],"
                             "nLocal = [%5], retDevInfo.randsalt = [%6], retDevInfo.devp2pver = [%7]")
                         .arg(nConnect)
                         .arg(0)
                         .arg(QString::fromStdString(strSerial))
                         .arg(nRemotePort)
                         .arg(nLocalPort)
                         .arg(QString())
                         .arg(QString())
                         .toUtf8()
                         .constData());
    }
    if (nConnect != P2P_OK) {
        *pCode = P2PCode(nConnect);
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(GlobalLock());
        // The ports are recorded as soon as the connect succeeds and before the channel is ready.
        // The entry stays when polling fails; LoginDeviceBySN uses it to learn that it opened the
        // mapping and must close it.
        m_mapP2PPorts[strSerial] = P2P_PORTS{nLocalPort, nRemotePort};
    }
    // This start value is reported only if the loop never runs; otherwise the last query's status
    // is reported.
    int nChannel = P2P_ERR_CHANNEL_STATUS;
    for (int i = 0; i < P2P_CHANNEL_POLLS; ++i) {
        // Each query waits first, so even a channel that is already open costs one 500 ms wait.
        GetClock().SleepFor(P2P_CHANNEL_POLL_MS);
        nChannel = P2P_QueryChannelStatus(0, lHandle, nLocalPort);
        if (nChannel == P2P_OK)
            return nLocalPort;
    }
    *pCode = P2PCode(nChannel);
    return 0;
}

// Adds a device by serial through a P2P mapping, on a worker thread. Each failure goes through
// fnFail, which undoes only what this call did and posts one failure message. nOperate tells the
// GUI whether the port stage or the login stage failed. Success posts one message with code 0.
bool CDeviceManager::LoginDeviceBySN(std::string strPid, std::string strSerial, std::string strUser,
                                     std::string strPassword, int nPort, int* pErr)
{
    int nOperate = OPERATE_GET_P2P_PORT;
    int nCode = 0;
    CDevice* pDevice = nullptr;
    bool bLoggedIn = false;
    // Set only when this call opened the mapping: a refused second add must not close the listed device's.
    bool bOpened = false;
    int nLocal = 0;

    // Order of the undo: the map entry is erased under GlobalLock, and P2P_Disconnect runs after
    // the lock is released. The temporary device is then logged out and deleted, and the message
    // is posted last.
    const auto fnFail = [&]() {
        if (bOpened) {
            {
                std::lock_guard<std::mutex> lock(GlobalLock());
                m_mapP2PPorts.erase(strSerial);
            }
            P2P_Disconnect(0, static_cast<int32_t>(m_lP2PHandle), strSerial.c_str(), nPort, nLocal,
                           strPid.c_str());
        }
        if (pDevice) {
            // The temporary device was never listed; its session must not outlive it.
            if (bLoggedIn && !pDevice->Logout())
                CDevice::LogoutHandle(pDevice->TakeLoginHandle());
            delete pDevice;
        }
        PostDeviceMessage(nullptr, MSG_LOGIN, nOperate, 1, nCode);
        if (pErr)
            *pErr = nCode;
        return false;
    };

    // A mapping that existed before this call belongs to another add or a listed device;
    // PollingLoginDev then refuses, and bOpened stays false so fnFail leaves that mapping open.
    bool bMappedBefore = false;
    {
        std::lock_guard<std::mutex> lock(GlobalLock());
        auto it = m_mapP2PPorts.find(strSerial);
        bMappedBefore = it != m_mapP2PPorts.end() && it->second.nLocalPort != 0;
    }
    nLocal = PollingLoginDev(strPid.c_str(), strSerial.c_str(), strUser.c_str(), strPassword.c_str(), nPort, &nCode);
    if (!bMappedBefore) {
        // An entry now is this call's mapping, also when its channel never became ready.
        std::lock_guard<std::mutex> lock(GlobalLock());
        auto it = m_mapP2PPorts.find(strSerial);
        if (it != m_mapP2PPorts.end()) {
            bOpened = true;
            // The local port comes from the map, so fnFail disconnects the right port even when
            // polling failed and PollingLoginDev returned 0.
            nLocal = it->second.nLocalPort;
        }
    }
    // Failure also covers code 0 with no port, which gets the P2P code of P2P_ERR_FAILED.
    if (nCode != 0 || nLocal == 0) {
        if (nCode == 0)
            nCode = P2PCode(P2P_ERR_FAILED);
        return fnFail();
    }

    // The temporary device carries the serial as its key and both mapped ports. It belongs to this
    // function until CheckAndAddDevice returns 0, and every failure deletes it.
    pDevice = new CDevice();
    pDevice->m_bManualAdd = true;
    pDevice->m_bP2P = true;
    pDevice->m_strKey = strSerial;
    pDevice->m_strPID = strPid;
    pDevice->m_nP2PRemotePort = nPort;
    pDevice->m_nP2PLocalPort = nLocal;
    nOperate = OPERATE_LOGIN;

    BK_HANDLE lHandle = 0;
    if (g_InitInfoCfg.values.SecurityLogin)
        lHandle = pDevice->LoginDeviceSafe(DevConst::P2P_LOCAL_HOST, nLocal, strUser, strPassword,
                                           DevConst::LOGIN_MODE_P2P, &nCode);
    else
        lHandle = pDevice->LoginDevice(DevConst::P2P_LOCAL_HOST, nLocal, strUser, strPassword,
                                       DevConst::LOGIN_MODE_P2P, &nCode);
    if (lHandle == 0) {
        // A login that fails without a code gets the base of the login family, so the message
        // never shows failure with code 0.
        if (nCode == 0)
            nCode = static_cast<int>(RESULT_LOGIN_BASE);
        qDebug("CDeviceManager::LoginDevice:failed 0x%x", static_cast<unsigned>(nCode));
        return fnFail();
    }
    pDevice->SetLoginHandle(lHandle);
    // bLoggedIn is set only after the handle is stored. When Logout fails in fnFail, the handle is
    // taken from the device and logged out directly before the delete.
    bLoggedIn = true;
    if (!GetLoginDeviceInfo(DevConst::P2P_LOCAL_HOST, pDevice)) {
        nCode = static_cast<int>(ERR_GET_PARTIAL_PARAMS);
        return fnFail();
    }
    CopyCredential(pDevice->m_szUserName, strUser);
    CopyCredential(pDevice->m_szPassword, strPassword);
    const DEVICE_SEARCH_RECORD& stInfo = pDevice->m_stSearchInfo;
    // As for an add by address: the record's detail field holds the model here.
    pDevice->m_strDevType = GetDeviceClass(FieldText(stInfo.szDevType),
                                           FieldText(stInfo.szDetailType));
    std::vector<IDevice*> vecUpdated;
    // Any nonzero result is taken as a refusal, and fnFail also closes the mapping this call
    // opened.
    nCode = CheckAndAddDevice(pDevice, &vecUpdated);
    if (nCode != 0)
        return fnFail();
    // Updated devices are signalled before the insert, both from this worker thread.
    for (IDevice* pUpdated : vecUpdated)
        emit SigUpdateDevice(pUpdated);
    emit SigInsertDevice(pDevice);
    PostDeviceMessage(nullptr, MSG_LOGIN, OPERATE_LOGIN, 0, 0);
    if (pErr)
        *pErr = 0;
    return true;
}

bool CDeviceManager::StartLoginBySNThread(const std::string& strPid, const std::string& strSerial,
                                          const std::string& strUser, const std::string& strPassword, int nPort)
{
    // The strings are captured by value so they outlive the caller's. The result is dropped
    // because LoginDeviceBySN posts its own message.
    const bool bStarted = RunWorker([this, strPid, strSerial, strUser, strPassword, nPort]() {
        int nErr = 0;
        LoginDeviceBySN(strPid, strSerial, strUser, strPassword, nPort, &nErr);
    });
    // The add still ends with its one message.
    if (!bStarted)
        PostDeviceMessage(nullptr, MSG_LOGIN, OPERATE_GET_P2P_PORT, 1, ERR_FAILED);
    // When no thread started, this message is the add's only one and reports the port stage.
    return bStarted;
}

bool CDeviceManager::HasP2PMapping(const std::string& strSerial)
{
    std::lock_guard<std::mutex> lock(GlobalLock());
    // Any entry counts here, one with local port 0 as well, unlike the checks in PollingLoginDev
    // and LoginDeviceBySN, which need a nonzero local port.
    return m_mapP2PPorts.count(strSerial) > 0;
}
