/*
 * Manages a recorder's remote cameras through JSON calls and SDK searches. GetRemoteCameras fills
 * a copy of the camera table and swaps it into the lazily created REMOTE_TABLES, whose contents
 * m_mtxRemote guards. StartRemoteSearch clears the result list, starts one search per kind and
 * then triggers both. Results arrive through RemoteSearchCallback into AppendRemoteSearchResults,
 * which keeps only batches from the search handles currently stored under m_mtxCall.
 * InitRemoteDevices polls the initialisation's progress and posts one message per camera plus a
 * final one; ModifyRemoteDeviceIP sends a single re-addressing call.
 */
#include "CDevice.h"

#include "CDeviceManager.h"
#include "CRemoteCameraJson.h"
#include "DeviceConstants.h"
#include "FieldText.h"
#include "JsonAccess.h"

#include "foundation/IClock.h"
#include "foundation/ResultCodes.h"

#include "bknetsdk.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <set>

// A recorder's remote channels: the channel list, the recorder's own search for cameras, and the
// initialisation and re-addressing of cameras through the recorder.

namespace {

constexpr int CAMERA_LIST_REPLY_BUFFER = 0x80000;
constexpr int REMOTE_REPLY_BUFFER = 10240;
constexpr int REMOTE_TIMEOUT_MS = 5000;
// Wait passed to each search start and trigger.
constexpr int REMOTE_SEARCH_WAIT_MS = 15000;
// Pause between triggering the first and the second search kind.
constexpr int REMOTE_SEARCH_KIND_GAP_MS = 1000;
// Up to 30 progress polls 500 ms apart: about 15 s of sleeping, plus the calls themselves.
constexpr int INIT_POLL_COUNT = 30;
constexpr int INIT_POLL_GAP_MS = 500;
constexpr int INIT_STATE_DONE = 3;
constexpr int INIT_STATUS_RUNNING = 1;
// Values of byResetWay: the contact comes from the phone or the mail field, or the pre-secret is
// used instead of a password.
constexpr int RESET_WAY_PHONE = 1;
constexpr int RESET_WAY_MAIL = 2;
constexpr int RESET_WAY_PRESECRET = 3;

} // namespace

// pUser is the device, as set in StartRemoteSearch.
void RemoteSearchCallback(BK_HANDLE lSearchHandle, const REMOTE_SEARCH_RESULT* pRecords, int32_t nCount, void* pUser)
{
    if (pUser)
        static_cast<CDevice*>(pUser)->AppendRemoteSearchResults(lSearchHandle, pRecords, nCount);
}

// Creates the tables once under m_mtxCaches: the camera table sized to MAX_REMOTE_CAMERAS, and
// MAX_REMOTE_SEARCH_RESULTS zeroed search records. The returned reference outlives the lock;
// access to the contents goes through m_mtxRemote.
CDevice::REMOTE_TABLES& CDevice::RemoteTables()
{
    std::lock_guard<std::mutex> lock(m_mtxCaches);
    if (!m_pRemoteTables) {
        m_pRemoteTables.reset(new REMOTE_TABLES());
        m_pRemoteTables->m_stRemoteCameras.resize(RemoteConst::MAX_REMOTE_CAMERAS);
        REMOTE_SEARCH_RESULT stZero;
        std::memset(&stZero, 0, sizeof(stZero));
        m_pRemoteTables->m_stRemoteSearchResults.assign(RemoteConst::MAX_REMOTE_SEARCH_RESULTS, stZero);
    }
    return *m_pRemoteTables;
}

bool CDevice::GetRemoteCameras(bool bNotify)
{
    if (!CheckConfigLogin(OPERATE_GET_REMOTE_CAMERAS, bNotify))
        return false;
    REMOTE_TABLES& stTables = RemoteTables();
    // Read over a copy of the table, so fields a reply leaves out keep their values and readers never see a
    // half-read list; the lock is never held across a device call.
    std::vector<REMOTE_CAMERA_INFO> vecRecords;
    {
        std::lock_guard<std::mutex> lock(m_mtxRemote);
        // Readers see an empty list while the read runs.
        stTables.m_nRemoteCameraCount = 0;
        vecRecords = stTables.m_stRemoteCameras;
    }
    Json::Value jsRequest;
    jsRequest["method"] = "LogicDeviceManager.getCameraAll";
    jsRequest["params"] = Json::Value(Json::nullValue);
    Json::Value jsReply;
    const bool bOk = ConfigJsonCall(jsRequest, CAMERA_LIST_REPLY_BUFFER, REMOTE_TIMEOUT_MS, RULE_P, jsReply);
    const uint32_t nCode = bOk ? BK_GetLastError() : ConfigFailureCode();
    int nCount = 0;
    if (bOk) {
        // Returns the number of cameras filled into the copy.
        nCount = CRemoteCameraJson::ReadCameraList(jsReply, vecRecords);
        Json::Value jsState;
        jsState["method"] = "LogicDeviceManager.getCameraState";
        jsState["params"]["uniqueChannels"].append(-1);
        Json::Value jsStateReply;
        // A failed state read leaves every channel offline and does not fail the read.
        if (ConfigJsonCall(jsState, CAMERA_LIST_REPLY_BUFFER, REMOTE_TIMEOUT_MS, RULE_P, jsStateReply))
            CRemoteCameraJson::ApplyStates(jsStateReply, vecRecords, nCount);
    }
    {
        std::lock_guard<std::mutex> lock(m_mtxRemote);
        // On failure the old table stays but the count stays 0, so no camera is listed.
        if (bOk)
            stTables.m_stRemoteCameras.swap(vecRecords);
        stTables.m_nRemoteCameraCount = nCount;
    }
    if (bNotify)
        PostConfigMessage(OPERATE_GET_REMOTE_CAMERAS, bOk, nCode);
    return bOk;
}

bool CDevice::SetRemoteCameras()
{
    REMOTE_TABLES& stTables = RemoteTables();
    Json::Value jsRequest;
    {
        std::lock_guard<std::mutex> lock(m_mtxRemote);
        // The request is built from the table and its count under the lock; the device call runs
        // after it is released.
        jsRequest = CRemoteCameraJson::BuildSetRequest(stTables.m_stRemoteCameras, stTables.m_nRemoteCameraCount);
    }
    Json::Value jsReply;
    return ConfigJsonCall(jsRequest, REMOTE_REPLY_BUFFER, REMOTE_TIMEOUT_MS, RULE_T, jsReply);
}

bool CDevice::StartRemoteSearch()
{
    REMOTE_TABLES& stTables = RemoteTables();
    BK_HANDLE lLogin = 0;
    int32_t nGen = 0;
    BK_HANDLE lHandles[2] = {0, 0};
    {
        // Lock order is m_mtxCall then m_mtxRemote, the same as in AppendRemoteSearchResults.
        std::lock_guard<std::mutex> lock(m_mtxCall);
        {
            std::lock_guard<std::mutex> lockRemote(m_mtxRemote);
            stTables.m_nRemoteSearchCount = 0;
            for (REMOTE_SEARCH_RESULT& st : stTables.m_stRemoteSearchResults)
                std::memset(&st, 0, sizeof(st));
        }
        lLogin = GetLoginHandle();
        // The generation and login taken here are compared after the unlocked start calls to
        // detect a change meanwhile.
        nGen = m_nRemoteSearchGen;
        lHandles[0] = m_lRemoteSearch[0];
        lHandles[1] = m_lRemoteSearch[1];
    }
    if (lLogin == 0)
        return false;
    BK_HANDLE lNew[2] = {0, 0};
    for (int nKind = 0; nKind < 2; ++nKind) {
        // A kind whose search is still registered is not started again.
        if (lHandles[nKind] != 0)
            continue;
        BK_IN_START_REMOTE_SEARCH stIn;
        std::memset(&stIn, 0, sizeof(stIn));
        stIn.dwSize = sizeof(stIn);
        stIn.nKind = nKind;
        stIn.cbSearch = &RemoteSearchCallback;
        stIn.pUser = this;
        BK_OUT_START_REMOTE_SEARCH stOut = {sizeof(BK_OUT_START_REMOTE_SEARCH)};
        lNew[nKind] = BK_StartRemoteSearch(lLogin, &stIn, &stOut, REMOTE_SEARCH_WAIT_MS);
        if (lNew[nKind] == 0)
            qDebug("CDevice: remote search start of kind %d failed, error 0x%x", nKind, BK_GetLastError());
    }
    bool bStale = false;
    {
        std::lock_guard<std::mutex> lock(m_mtxCall);
        // A changed generation or login means the searches just started are no longer the
        // device's.
        bStale = m_nRemoteSearchGen != nGen || GetLoginHandle() != lLogin;
        if (!bStale) {
            for (int nKind = 0; nKind < 2; ++nKind) {
                if (lNew[nKind] != 0)
                    m_lRemoteSearch[nKind] = lNew[nKind];
            }
        }
    }
    if (bStale) {
        // The login changed meanwhile: the new searches belong to nobody.
        const bool bStartedAny = lNew[0] != 0 || lNew[1] != 0;
        for (BK_HANDLE lHandle : lNew) {
            if (lHandle != 0)
                BK_StopRemoteSearch(lHandle);
        }
        // If nothing new was started, the triggers below still run on the login read earlier.
        if (bStartedAny)
            return false;
    }
    for (int nKind = 0; nKind < 2; ++nKind) {
        if (nKind > 0)
            GetClock().SleepFor(REMOTE_SEARCH_KIND_GAP_MS);
        // One trigger per kind, each with the same wait; a failed trigger is only logged and the
        // call still returns true.
        BK_IN_TRIGGER_REMOTE_SEARCH stIn = {12, nKind, REMOTE_SEARCH_WAIT_MS};
        BK_OUT_TRIGGER_REMOTE_SEARCH stOut = {4};
        if (!BK_TriggerRemoteSearch(lLogin, &stIn, &stOut, REMOTE_SEARCH_WAIT_MS))
            qDebug("CDevice: remote search trigger of kind %d failed, error 0x%x", nKind, BK_GetLastError());
    }
    return true;
}

void CDevice::AppendRemoteSearchResults(BK_HANDLE lSearchHandle, const REMOTE_SEARCH_RESULT* pRecords, int nCount)
{
    if (lSearchHandle == 0 || pRecords == nullptr || nCount <= 0)
        return;
    REMOTE_TABLES& stTables = RemoteTables();
    {
        std::lock_guard<std::mutex> lock(m_mtxCall);
        // Batches from a search no longer registered are dropped, including those of searches
        // stopped as stale.
        if (lSearchHandle != m_lRemoteSearch[0] && lSearchHandle != m_lRemoteSearch[1])
            return;
        std::lock_guard<std::mutex> lockRemote(m_mtxRemote);
        // Copies only up to MAX_REMOTE_SEARCH_RESULTS. Example: with 3 slots left and 5 records, 3
        // are kept and 2 dropped.
        for (int i = 0; i < nCount && stTables.m_nRemoteSearchCount < RemoteConst::MAX_REMOTE_SEARCH_RESULTS; ++i)
            stTables.m_stRemoteSearchResults[static_cast<size_t>(stTables.m_nRemoteSearchCount++)] = pRecords[i];
    }
    // Posted for every accepted batch, even when the table was already full.
    if (CDeviceManager* pManager = CDeviceManager::GetExisting())
        pManager->PostDeviceMessage(this, MSG_CONFIG, OPERATE_SEARCH_DEVICE, 0, static_cast<int>(BK_GetLastError()));
}

// Sends pwdAgent.initAccount for the given MACs, then polls pwdAgent.getInitProgress with the
// returned token. Each camera is reported once as soon as its init value is other than 1, and the
// run ends when the status stops being INIT_STATUS_RUNNING, a poll fails, or the polls run out.
// Polls that run out while still running count as success.
bool CDevice::InitRemoteDevices(std::vector<std::string> vecMacs, tagNET_IN_INIT_DEVICE_ACCOUNT& stAccount)
{
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    // The run keeps its own code: the device's state code also steers a running upgrade.
    uint32_t nStateCode = 0;
    const int nWay = stAccount.byResetWay;
    Json::Value jsRequest;
    jsRequest["method"] = "pwdAgent.initAccount";
    Json::Value& jsParams = jsRequest["params"];
    jsParams["list"] = Json::Value(Json::arrayValue);
    for (const std::string& strMac : vecMacs) {
        Json::Value jsItem;
        jsItem["mac"] = strMac;
        jsParams["list"].append(jsItem);
    }
    jsParams["mode"] = nWay;
    // In pre-secret mode no password is sent.
    jsParams["usePreSecret"] = nWay == RESET_WAY_PRESECRET;
    if (nWay != RESET_WAY_PRESECRET)
        jsParams["pwd"] = FieldText(stAccount.szPassword);
    if (nWay == RESET_WAY_PHONE)
        jsParams["contact"] = FieldText(stAccount.szPhone);
    else if (nWay == RESET_WAY_MAIL)
        jsParams["contact"] = FieldText(stAccount.szMail);
    qDebug("CDevice: remote initialisation of %d cameras starts", static_cast<int>(vecMacs.size()));
    Json::Value jsReply;
    bool bOk = ConfigJsonCall(jsRequest, REMOTE_REPLY_BUFFER, REMOTE_TIMEOUT_MS, RULE_P, jsReply);
    if (!bOk) {
        nStateCode = ConfigFailureCode();
    } else {
        const Json::Value* pToken = JsonPath(jsReply, {"params", "token"});
        // A reply without a token polls with token 0.
        const uint32_t nToken = pToken && pToken->isIntegral() ? pToken->asUInt() : 0u;
        std::set<std::string> setReported;
        for (int nPoll = 0; nPoll < INIT_POLL_COUNT; ++nPoll) {
            GetClock().SleepFor(INIT_POLL_GAP_MS);
            Json::Value jsPoll;
            jsPoll["method"] = "pwdAgent.getInitProgress";
            jsPoll["params"]["token"] = nToken;
            Json::Value jsProgress;
            bOk = ConfigJsonCall(jsPoll, REMOTE_REPLY_BUFFER, REMOTE_TIMEOUT_MS, RULE_P, jsProgress);
            if (!bOk) {
                nStateCode = ConfigFailureCode();
                break;
            }
            const Json::Value* pStatus = JsonPath(jsProgress, {"params", "status"});
            const int nStatus = pStatus && pStatus->isIntegral() ? pStatus->asInt() : 0;
            const Json::Value* pList = JsonPath(jsProgress, {"params", "list"});
            if (pList && pList->isArray()) {
                for (const Json::Value& jsItem : *pList) {
                    if (!jsItem.isObject() || !jsItem["mac"].isString() || !jsItem["init"].isIntegral() ||
                        !jsItem.isMember("error"))
                        continue;
                    const std::string strMac = jsItem["mac"].asString();
                    const int nInit = jsItem["init"].asInt();
                    // An entry with init 1 is not recorded as reported, so a later poll can still
                    // report it; an already reported MAC is skipped.
                    if (nInit == 1 || setReported.count(strMac) != 0)
                        continue;
                    setReported.insert(strMac);
                    const uint32_t nError = jsItem["error"].isIntegral() ? jsItem["error"].asUInt() : 0u;
                    // The state code ends up holding the error of the last camera reported.
                    nStateCode = nError;
                    if (pManager) {
                        STMESSAGE stMsg;
                        stMsg.pDevice = this;
                        stMsg.nMsgType = MSG_REMOTE_INIT;
                        stMsg.emOperate = OPERATE_DEVICE_INIT;
                        // Status 0 only when the camera's init equals INIT_STATE_DONE; every other
                        // value reports 1.
                        stMsg.nStatus = nInit == INIT_STATE_DONE ? 0 : 1;
                        stMsg.nErrCode = static_cast<int>(nError);
                        stMsg.strMac = QString::fromStdString(strMac);
                        pManager->PostDeviceMessage(stMsg);
                    }
                }
            }
            if (nStatus != INIT_STATUS_RUNNING)
                break;
        }
    }
    // A failed step never reports 0.
    if (!bOk && nStateCode == 0)
        nStateCode = ERR_FAILED;
    qDebug("CDevice: remote initialisation ends, %s, code 0x%x", bOk ? "done" : "failed", nStateCode);
    // The closing message goes out after every run, successful or not, when the manager exists.
    if (pManager) {
        STMESSAGE stMsg;
        stMsg.pDevice = this;
        stMsg.nMsgType = MSG_REMOTE_INIT;
        stMsg.emOperate = OPERATE_DEVICE_INIT;
        stMsg.nStatus = bOk ? 0 : 1;
        stMsg.nErrCode = static_cast<int>(nStateCode);
        pManager->PostDeviceMessage(stMsg);
    }
    return bOk;
}

bool CDevice::ModifyRemoteDeviceIP(const REMOTE_MODIFY_IP_INFO& stInfo)
{
    const uint32_t nObject = GetObjectInstance("deviceDiscovery", -2, std::string());
    Json::Value jsRequest;
    jsRequest["object"] = nObject;
    jsRequest["method"] = "deviceDiscovery.setConfig";
    Json::Value& jsParams = jsRequest["params"];
    jsParams["mac"] = stInfo.mac;
    jsParams["username"] = stInfo.username;
    jsParams["password"] = stInfo.password;
    Json::Value& jsConfig = jsParams["devConfig"];
    jsConfig["Port"] = stInfo.Port;
    Json::Value& jsIPv4 = jsConfig["Ipv4Address"];
    jsIPv4["DhcpEnable"] = stInfo.DhcpEnable;
    jsIPv4["IPAddressOld"] = stInfo.IPAddressOld;
    // Address, mask and gateway are sent only for a static address; with DHCP only the old address
    // goes along.
    if (!stInfo.DhcpEnable) {
        jsIPv4["IPAddress"] = stInfo.IPAddress;
        jsIPv4["SubnetMask"] = stInfo.SubnetMask;
        jsIPv4["DefaultGateway"] = stInfo.DefaultGateway;
    }
    Json::Value jsReply;
    return ConfigJsonCall(jsRequest, REMOTE_REPLY_BUFFER, REMOTE_TIMEOUT_MS, RULE_R, jsReply);
}

// Does not create the tables: before any read it returns false. The count is clamped to zero and
// to the table size before scanning for an enabled camera on that channel.
bool CDevice::IsRemoteChannelLive(int nChannel)
{
    std::lock_guard<std::mutex> lock(RemoteTableLock());
    if (!m_pRemoteTables)
        return false;
    const REMOTE_TABLES& stTables = *m_pRemoteTables;
    const size_t nCount = std::min(stTables.m_stRemoteCameras.size(),
                                   static_cast<size_t>(std::max(stTables.m_nRemoteCameraCount, 0)));
    for (size_t n = 0; n < nCount; ++n) {
        const REMOTE_CAMERA_INFO& stCamera = stTables.m_stRemoteCameras[n];
        if (stCamera.Enable && stCamera.UniqueChannel == nChannel)
            return true;
    }
    return false;
}
