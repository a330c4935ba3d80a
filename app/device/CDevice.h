#pragma once

#include "DeviceRecords.h"
#include "IDevice.h"
#include "RemoteCameraRecords.h"

#include "bknetsdk.h"

#include <json/json.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The one implementation of IDevice. Created and deleted only by CDeviceManager (see its lock order); reached
// from the GUI thread, worker threads and SDK callback threads.
class CDevice final : public IDevice
{
public:
    CDevice();
    ~CDevice() override;
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;

    BK_HANDLE LoginDevice(std::string strIP, int nPort, std::string strUser, std::string strPassword, int nLoginMode,
                          int* pErr) override;
    BK_HANDLE ReLogin(int* pErr) override;
    bool Logout() override;
    BK_HANDLE LoginDeviceSafe(std::string strIP, int nPort, std::string strUser, std::string strPassword,
                              int nLoginMode, int* pErr) override;
    bool InitDevice(tagNET_IN_INIT_DEVICE_ACCOUNT& stAccount, bool bCloudRegistration, bool bAutoCheckUpdates,
                    tagEM_VIDEO_STANDARD emStandard, std::string& strErrText) override;
    bool QueryDeviceState(int nType, void* pBuffer, int nLength, int* pErr, int nTimeoutMs) override;
    BK_HANDLE GetLoginHandle() override;
    void SetLoginHandle(BK_HANDLE lHandle) override;
    bool GetSystemSettings(SystemSettings& stSettings) override;
    bool OperateDevice(EMUN_OPERATE_TYPE emOp, SystemSettings& stSettings) override;
    bool UpgradeDevice(std::string strFirmwarePath) override;
    bool StopUpgrade() override;
    bool ModifyDeviceIP(std::string strIP, std::string strMask, std::string strGateway, bool bSameIp,
                        bool bDhcp) override;
    bool GetNetworkConfig() override;
    bool GetDVRIPConfig() override;
    bool GetAOLPort() override;
    bool GetHttpsPort() override;
    bool GetDeviceClass() override;
    bool GetDeviceAttribute() override;

    BK_HANDLE LoginBySavedAccount(int* pErr);
    // Firmware upgrade (CDeviceUpgrade.cpp): the SDK's progress callbacks land here, on SDK threads.
    void OnUpgradeProgress(int64_t nTotal, int64_t nSent);
    bool IsLoggedIn();

    // Removal claim and the two drains of the release protocol.
    bool TryMarkDeleting();
    void ClearDeleting();
    bool IsDeleting();
    // Only under CDeviceManager::GlobalLock().
    void AddCallbackRef() { ++m_nCallbackRefs; }
    void ReleaseCallbackRef()
    {
        if (m_nCallbackRefs > 0)
            --m_nCallbackRefs;
    }
    int GetCallbackRefs() const { return m_nCallbackRefs; }
    bool WaitPreviewReleased();

    // Live view.
    bool StartPreview(int nChannel, int nWindowHandle);
    bool StopPreview(int = 0, int = 0);
    void SetPlayPort(int nPort);
    bool IsPreviewStalled();
    // A stream-statistics callback holds the preview token between these two (see the release protocol).
    bool AcquirePreviewUser(const void* pToken, int* pGen);
    void ReleasePreviewUser(const void* pToken);
    // First data of the live view of generation nGen (statistics callback thread).
    void OnFirstStreamData(int nGen);
    const void* PreviewToken() const { return &m_stPreviewToken; }

    void StopRemoteSearchHandles();
    void SetRemoteSearchHandles(BK_HANDLE lFirst, BK_HANDLE lSecond);
    std::mutex& CallLock() { return m_mtxCall; }

    // Raw-handle operations for holders of a handle without a device (the batch engine's tasks, deleted devices).
    static bool LogoutHandle(BK_HANDLE lHandle);
    static bool StopUpgradeHandle(BK_HANDLE lHandle);
    // Takes the login handle out of the device without logging it out.
    BK_HANDLE TakeLoginHandle();

    // IP change: the two ways (the batch engine calls them directly) and the check by a search at the new
    // address. Worker threads only: they wait for the device.
    bool ModifyIPByMulticast(std::string strIP, std::string strMask, std::string strGateway, bool bDhcp, int* pErr,
                             bool* pRetry);
    bool ModifyIPByNetworkConfig(std::string strIP, std::string strMask, std::string strGateway, bool bDhcp,
                                 int* pErr);
    bool VerifyIPChange(std::string strIP, bool bDhcp);
    bool ReSearchIP(std::string strIP, const char* szMac, const char* szSerial, const char* szLocalIP);
    // What the verification search looks for, and whether it was found.
    struct IP_CHANGE_CONTEXT
    {
        char szMac[40];
        char szSerialNo[48];
        char szIP[64];
        uint8_t bFound;
    };
    static void IPChangeSearchCallback(const DEVICE_SEARCH_RECORD_UNICAST* pRecord, void* pContext);

    // Configuration access (CDeviceConfigAccess.cpp). Success rules of a reply: T the call succeeded, P and
    // it parsed, R and its "result" is true, N and its "result" is not null.
    enum CONFIG_RULE
    {
        RULE_T,
        RULE_P,
        RULE_R,
        RULE_N,
    };
    // JSON request/reply: sends the styled request, parses the reply into jsReply; the outcome by the rule.
    bool ConfigJsonCall(const Json::Value& jsRequest, int nReplySize, int nTimeoutMs, CONFIG_RULE eRule,
                        Json::Value& jsReply);
    // Named configuration: read as text, parsed by the packer into the record; packed and sent back.
    bool ConfigNamedRead(const char* szName, int nChannel, int nBufferSize, int nTimeoutMs, void* pRecord,
                         uint32_t nRecordSize);
    bool ConfigNamedWrite(const char* szName, int nChannel, int nBufferSize, int nTimeoutMs, const void* pRecord,
                          uint32_t nRecordSize);
    // Numbered configuration: a record that begins with its own size, for a command number and channel.
    bool ConfigNumberedRead(int nNumber, int nChannel, void* pRecord, uint32_t nRecordSize, int nTimeoutMs);
    bool ConfigNumberedWrite(int nNumber, int nChannel, const void* pRecord, uint32_t nRecordSize, int nTimeoutMs);
    // Reader step 1: false, and {this, MSG_CONFIG, op, 1, ERR_FAILED} when bNotify, while not logged in.
    bool CheckConfigLogin(int nOperate, bool bNotify);
    // A writer never sends a document that was not read successfully: false (no request) and the message.
    bool CheckConfigRead(bool bRead, int nOperate, bool bNotify);
    void PostConfigMessage(int nOperate, bool bOk, uint32_t nCode);
    // The SDK's last error after a failed step, never 0.
    static uint32_t ConfigFailureCode();

    uint32_t GetObjectInstance(std::string strModule, int nChannel, std::string strName);
    bool GetDefaultConfig(int nChannel, const char* szName, Json::Value& jsOut);

    // Storage and record plan (CDeviceRecordPlan.cpp).
    bool GetRecordConfig(int nChannel, bool bNotify);
    bool SetRecordConfig(int nChannel, bool bNotify);
    // The family's cached documents, allocated on first use; m_bRecordCfgRead is set by a read whose reply
    // holds a table, so a write never sends a table that was not read.
    struct RECORD_PLAN_CACHE
    {
        Json::Value m_jsRecordCfg;
        bool m_bRecordCfgRead = false;
    };
    RECORD_PLAN_CACHE& RecordPlanCache();

    // Remote cameras of a recorder (CDeviceRemote.cpp).
    bool GetRemoteCameras(bool bNotify);
    bool SetRemoteCameras();
    bool StartRemoteSearch();
    void AppendRemoteSearchResults(BK_HANDLE lSearchHandle, const REMOTE_SEARCH_RESULT* pRecords, int nCount);
    // Worker thread of the recorder: minutes at most; one MSG_REMOTE_INIT per camera, then one without a MAC.
    bool InitRemoteDevices(std::vector<std::string> vecMacs, tagNET_IN_INIT_DEVICE_ACCOUNT& stAccount);
    bool ModifyRemoteDeviceIP(const REMOTE_MODIFY_IP_INFO& stInfo);
    // Both remote tables, allocated on first use; read or change them only under RemoteTableLock() (a leaf).
    struct REMOTE_TABLES
    {
        std::vector<REMOTE_CAMERA_INFO> m_stRemoteCameras;
        int m_nRemoteCameraCount = 0;
        std::vector<REMOTE_SEARCH_RESULT> m_stRemoteSearchResults;
        int m_nRemoteSearchCount = 0;
    };
    REMOTE_TABLES& RemoteTables();
    std::mutex& RemoteTableLock() { return m_mtxRemote; }

    // Workers that hold the device (CDeviceManager::RunDeviceWorker); only under CDeviceManager::GlobalLock().
    void AddHolder() { ++m_nHolders; }
    void ReleaseHolder()
    {
        if (m_nHolders > 0)
            --m_nHolders;
    }
    int GetHolders() const { return m_nHolders; }

    std::atomic<int32_t> m_nLoginMode{0};
    std::atomic<bool> m_bNeedInitStep{true};
    std::atomic<int32_t> m_nStateCode{0};
    DevConnectPort m_stConnectPort;
    Json::Value m_jsHttps;

private:
    struct PREVIEW_TOKEN
    {
        CDevice* pDevice = nullptr;
        int32_t nGen = 0;
        int32_t nUsers = 0;
        BK_HANDLE lRealHandle = 0;
    };

    // The steps of InitDevice; each returns its ENUM_INIT_STATUS.
    int RunInitSteps(const tagNET_IN_INIT_DEVICE_ACCOUNT& stAccount, bool bCloudRegistration, bool bAutoCheckUpdates,
                     tagEM_VIDEO_STANDARD emStandard, std::string& strErrText);
    // Writes the device's search record where its readers expect it: at once when no GUI code can be reading
    // it, else queued to the GUI thread (ahead of any message posted after this call).
    void UpdateSearchRecord(std::function<void(DEVICE_SEARCH_RECORD&)> fnUpdate);
    bool StopRealPlay(BK_HANDLE lHandle, int nPort);
    void CleanupPlayer(int nPort);
    bool ReadNamedConfig(const char* szName, int nBufferSize, void* pRecord, uint32_t nRecordSize);
    bool JsonRpc(const std::string& strRequest, int nReplySize, Json::Value& jsReply);
    bool NotBuiltYet(const char* szOperation);
    // Another listed device already has this address.
    bool IsAddressListedElsewhere(const std::string& strIP);
    // The upgrade's own login: the saved account, then once more on the AOL port when that differs.
    BK_HANDLE LoginForUpgrade(int* pErr);
    // Stops and forgets the upgrade handle; false when the SDK refused the stop.
    bool StopUpgradeHandleOnce();
    // The search record and key take the new settings.
    void ApplyIPChange(const std::string& strIP, const std::string& strMask, const std::string& strGateway,
                       bool bDhcp);
    // Runs a change of the search record or key where listed devices change: on the GUI thread (queued from a
    // worker, dropped once the device is no longer listed), or at once for a device nobody else sees.
    void ChangeListedRecord(std::function<void()> fnChange, bool bAnnounce);

    std::mutex m_mtxCall;
    BK_HANDLE m_lLoginHandle = 0;
    std::mutex m_mtxHandle;
    int32_t m_nPreviewChannel = 0;
    int32_t m_nPlayPort = -1;
    BK_HANDLE m_lRealPlayHandle = 0;
    int32_t m_bStreamArrived = 0;
    int32_t m_nPreviewGen = 0;
    PREVIEW_TOKEN m_stPreviewToken;
    std::mutex m_mtxState;
    bool m_bDeleting = false;
    int32_t m_nCallbackRefs = 0;
    BK_HANDLE m_lRemoteSearch[2] = {0, 0};
    int32_t m_nRemoteSearchGen = 0;
    int32_t m_nHolders = 0;
    // Lazily allocated family caches (a leaf lock).
    std::mutex m_mtxCaches;
    std::unique_ptr<RECORD_PLAN_CACHE> m_pRecordPlanCache;
    std::unique_ptr<REMOTE_TABLES> m_pRemoteTables;
    std::mutex m_mtxRemote;
    // The device reported the end of the upgrade as a failure (its message was the final one).
    std::atomic<bool> m_bUpgradeFailed{false};
};

// The SDK's remote-search callback; pUser is the recorder.
void RemoteSearchCallback(BK_HANDLE lSearchHandle, const REMOTE_SEARCH_RESULT* pRecords, int32_t nCount, void* pUser);

// The interface-level digit of a device (query type 1): the digit at index 1 of its level text, 0 when that is
// no digit, -1 for an empty text or a failed call (*pErr = the SDK's last error).
int QueryLevelDigit(BK_HANDLE lLoginHandle, int* pErr);
