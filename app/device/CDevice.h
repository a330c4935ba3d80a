#pragma once

#include "DeviceRecords.h"
#include "GB28181Records.h"
#include "IDevice.h"
#include "RemoteCameraRecords.h"

#include "bkcamera.h"
#include "bknetsdk.h"
#include "bkplay.h"

#include <json/json.h>

#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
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
    // Frames of the live view reach this sink on the player thread; it must only keep the latest one (null: none).
    using PREVIEW_FRAME_SINK = std::function<void(const BK_PLAY_FRAME_INFO& stFrame)>;
    void SetPreviewFrameSink(PREVIEW_FRAME_SINK fnSink);
    // Switches the channel's focus assistant on and sends its values to pView's AddFocusValue(int) slot.
    bool StartFocusAssist(QObject* pView);
    int GetPlayPort();
    // A live view is open and its first data has arrived.
    bool IsPreviewPlaying();
    // A live view of this channel is open.
    bool IsPreviewOpen(int nChannel);
    // Player thread: one decoded frame of the live view with its data text.
    void OnPreviewFrame(const BK_PLAY_FRAME_INFO* pFrame, const char* szDataText);
    // Real-data thread: stream data for the player.
    void FeedPreviewPlayer(const uint8_t* pData, int32_t nSize);

    // PTZ.
    uint32_t GetPtzInstance(int nChannel);
    bool ControlPTZ(bool bStart, std::string strCode, int nValue1, int nValue2, int nValue3, int nChannel);

    void StopRemoteSearchHandles();
    void SetRemoteSearchHandles(BK_HANDLE lFirst, BK_HANDLE lSecond);
    std::mutex& CallLock() { return m_mtxCall; }
    // One JSON RPC on the login handle under the call lock. vecReply holds the reply, zero-terminated even
    // when it fills the buffer (and then fails to parse).
    bool SendJsonRpc(const std::string& strRequest, int nReplySize, int nTimeoutMs, std::vector<char>& vecReply);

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
    // JSON request/reply by rule T, the reply kept as text.
    bool ConfigJsonText(const Json::Value& jsRequest, int nReplySize, int nTimeoutMs, std::string& strReply);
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

    // Storage (CDeviceStorage.cpp). The disk records are written by the storage read's worker and read by the
    // page after the read's message; m_stDisks is allocated by the first read.
    bool GetStorageInfo(bool bNotify);
    bool FormatStorage(int nDiskIndex);
    // One format per device at a time: the page claims it before it starts the worker, FormatStorage ends it.
    bool BeginFormat();
    void EndFormat() { m_bFormatting = false; }
    bool IsFormatting() const { return m_bFormatting; }
    // Disk i of the last read, nullptr when i is not below the disk count.
    const STORAGE_DISK_INFO* GetDisk(int nIndex) const;
    std::unique_ptr<STORAGE_DISK_INFO[]> m_stDisks;
    std::atomic<int32_t> m_nDiskCount{0};

    // Record plan (CDeviceRecordPlan.cpp).
    bool GetRecordConfig(int nChannel, bool bNotify);
    bool SetRecordConfig(int nChannel, bool bNotify);
    // The family's cached documents, allocated on first use; m_bRecordCfgRead is set by a read whose reply
    // holds a table, so a write never sends a table that was not read.
    struct RECORD_PLAN_CACHE
    {
        Json::Value m_jsRecordCfg;
        bool m_bRecordCfgRead = false;
    };
    // Single-threaded setup and tests only; threads share the document through the two calls below.
    RECORD_PLAN_CACHE& RecordPlanCache();
    // A copy taken, or a change made, under the caches' lock.
    RECORD_PLAN_CACHE RecordPlanSnapshot();
    void UpdateRecordPlan(const std::function<void(RECORD_PLAN_CACHE&)>& fnUpdate);

    // Network, ports and Wi-Fi (CDeviceNetwork.cpp, CDeviceWifi.cpp). The network page calls them on the GUI
    // thread, its LAN-access worker on another thread: the documents, the "DVRIP" record, the port summary and
    // the wireless interface name are exchanged as copies under m_mtxNetwork (a leaf).
    bool GetNetworkParameters(EMUN_OPERATE_TYPE emOperate);
    bool SetNetworkParameters(EMUN_OPERATE_TYPE emOperate);
    bool GetPortParameters(bool bNotify);
    bool SetPortParameters();
    bool GetWirelessInterfaceName(std::string& strName);
    bool GetWlanConnStatus(std::string& strStatus);
    bool ClearWlanConnState();
    bool SetWLanConfig(bool bEnable, const std::string& strSsid, const std::string& strKey, bool bConnect);
    // The cached document of a read operation (19, 23, 25, 27, 31, 33; 37 for "Web"); null for another one.
    Json::Value GetNetworkDocument(int nReadOperate);
    // Changes the cached document of a read operation in place, under the lock.
    void UpdateNetworkDocument(int nReadOperate, const std::function<void(Json::Value&)>& fnUpdate);
    // A copy of the "DVRIP" record and whether its last read succeeded; the record written back under the lock.
    bool GetDVRIPSnapshot(BK_CFG_DVRIP_INFO& stRecord);
    void UpdateDVRIPRecord(const std::function<void(BK_CFG_DVRIP_INFO&)>& fnUpdate);
    DevConnectPort GetConnectPort();
    void SetConnectPort(const DevConnectPort& stPort);

    // GB28181 (CDeviceGB28181.cpp): 0 or a result code; caller's thread, no login check, no message.
    int32_t GetGB28181Config(GB28181_DEVICE_CONFIG& stConfig);
    int32_t SetGB28181Config(GB28181_DEVICE_CONFIG& stConfig);
    // Servers of the form the last successful GB28181 read found: 1 ("VSP_GAYS"), 2 (command 9001), 0 unread.
    std::atomic<int32_t> m_nGB28181Servers{0};
    // System settings and operations (CDeviceSystem.cpp). Each returns a result code, 0 on success.
    uint32_t RunSystemOperation(EMUN_OPERATE_TYPE emOp, SystemSettings& stSettings);
    // A login with the saved address and user and the given password; the saved password is not touched.
    BK_HANDLE LoginWithPassword(const std::string& strPassword, int* pErr);
    // Operation 58's test of the typed password; on success it becomes the saved password.
    uint32_t TestLoginAndSavePassword(const std::string& strPassword);
    uint32_t ModifyPassword(const SystemSettings& stSettings);
    // Operations 77 and 78: the device-class record refreshes the build date and version first.
    bool RefreshIdentity();
    uint32_t ExportConfigFile(const SystemSettings& stSettings);
    uint32_t ImportConfigFile(const SystemSettings& stSettings);
    uint32_t RestoreDefaults();
    uint32_t RestoreFactory();
    void SavePassword(const std::string& strPassword);
    std::string SavedPassword();
    std::string SavedIPv4();
    // Camera configuration families. Their cached records live in blocks allocated on first use, guarded by one
    // leaf lock: take it with LockCameraCfg(), reach the blocks while holding it, and make no SDK call under it.
    // A reply text as the device returned it, and whether that reply parsed and held "params"."table": only
    // such a text is ever sent back, so a failed or empty read never reaches the device as a write.
    struct READ_TEXT
    {
        std::string strText;
        bool bTable = false;
    };
    struct ENCODE_CACHE
    {
        // Per channel: the "Encode" document as JSON text (whole, never cut), the capability reply text and the
        // default document text; an empty text counts as missing.
        std::map<int, READ_TEXT> m_mapEncodeCfg;
        std::map<int, std::string> m_mapEncodeCaps;
        std::map<int, READ_TEXT> m_mapDefaultEncodeCfg;
        std::map<int, BK_OUT_ENCODE_CAPS> m_mapEncodeCapsRecord;
        // 0 PAL, other values NTSC; a channel without an entry counts as PAL.
        std::map<int, int32_t> m_mapVideoStandard;
    };
    struct IMAGE_CACHE
    {
        BK_VIDEO_COLOR_CFG m_stColorCfg = {};
        BK_VIDEO_BACKLIGHT_CFG m_stBacklightCfg = {};
        BK_VIDEO_DAYNIGHT_CFG m_stDayNightCfg = {};
        BK_VIDEO_EXPOSURE_CFG m_stExposureCfg = {};
        BK_VIDEO_FLIP_CFG m_stFlipCfg = {};
        BK_CHANNEL_TITLE_CFG m_stChannelTitle = {};
        Json::Value m_jsVideoWidget;
        Json::Value m_jsSharpness;
        // The last read's reply parsed and held a table (for sharpness, an array); the writers need it.
        bool m_bVideoWidgetTable = false;
        bool m_bSharpnessTable = false;
        Json::Value m_jsDefaultColor;
        Json::Value m_jsDefaultExposure;
        Json::Value m_jsDefaultSharpness;
        // The last GetVideoConfig read its records; SetVideoConfig sends nothing before that.
        bool m_bVideoRead = false;
    };
    struct FUNCTION_CACHE
    {
        ST_CONFIG_PROFILE m_stConfigProfile = {};
        bool m_bConfigProfileRead = false;
        BK_SMART_TRACK_CFG m_stCfg8001 = {};
        BK_OUT_LIGHT_CAPS m_stLightCaps = {};
        BK_LIGHTING_CFG m_stLighting = {};
        BK_LIGHTING_V2_CFG m_stLightingV2 = {};
        BK_LIGHT_MODE_CFG m_stLightMode = {};
        int32_t m_nLightModeRead = 0;
        int32_t m_nIotValue = 0;
        bool m_bIotValid = false;
        BK_RECORD_MODE_CFG m_stRecordMode = {};
        Json::Value m_jsDeviceAbility;
        Json::Value m_jsMotionDetect;
        Json::Value m_jsSmartMotionDetect;
        Json::Value m_jsLightGlobal;
        // Every counted step of the last camera function read succeeded.
        bool m_bFunctionRead = false;
    };
    struct EVENT_CACHE
    {
        BK_GENERAL_CFG m_stGeneralCfg = {};
        bool m_bGeneralRead = false;
        Json::Value m_jsStorageNotExist;
        Json::Value m_jsStorageFailure;
        Json::Value m_jsIPConflict;
        Json::Value m_jsMacConflict;
        Json::Value m_jsNetAbort;
        bool m_bExceptionRead = false;
        Json::Value m_jsNetMonitorAbort;
        Json::Value m_jsChnMotionDetect;
        Json::Value m_jsHumanDetect;
        Json::Value m_jsVehicleDetect;
        // The channel whose documents were last read completely; -1 none.
        int32_t m_nChannelEventRead = -1;
    };
    std::unique_lock<std::mutex> LockCameraCfg() { return std::unique_lock<std::mutex>(m_mtxCameraCfg); }
    // Only while holding LockCameraCfg().
    ENCODE_CACHE& EncodeCache();
    IMAGE_CACHE& ImageCache();
    FUNCTION_CACHE& FunctionCache();
    EVENT_CACHE& EventCache();

    // Encode and image (CDeviceEncode.cpp, CDeviceImage.cpp).
    bool GetEncodeConfig(bool bRefresh, int nChannel, bool bNotify);
    bool GetEncodeCaps(int nChannel, int nStream);
    bool GetDefaultEncodeConfig(int nChannel);
    bool SetEncodeConfig(int nChannel);
    // The channel's cached texts; false when there is none (or it is empty).
    bool GetEncodeText(int nChannel, std::string& strText);
    bool GetEncodeCapsText(int nChannel, std::string& strText);
    bool GetDefaultEncodeText(int nChannel, std::string& strText);
    bool GetEncodeCapsRecord(int nChannel, BK_OUT_ENCODE_CAPS& stRecord);
    int GetVideoStandard(int nChannel);
    // The page's edit of the channel's read document: the text changes, the mark of the read stays.
    void SetEncodeText(int nChannel, const std::string& strText);
    // The default document (GetDefaultEncodeConfig) becomes the text to send, with its own mark; false when none,
    // and false with ERR_CONFIG_NOT_READ posted when it held no table (the read text stays).
    bool UseDefaultEncodeText(int nChannel);
    void RemoveEncodeText(int nChannel);
    bool GetVideoConfig(int nChannel, int nProfile);
    bool SetVideoConfig(int nChannel);
    bool GetDefaultVideoConfig(int nChannel);
    bool SetColorConfig(int nChannel);
    bool SetBacklightConfig(int nChannel);
    bool SetDayNightConfig(int nChannel);
    bool SetExposureConfig(int nChannel);
    bool SetFlipConfig(int nChannel);
    bool SetChannelTitle(int nChannel);
    bool SetSharpness(int nChannel);
    bool SetVideoWidget(int nChannel);

    // Profile and function (CDeviceFunction.cpp).
    bool GetConfigProfile(int nChannel);
    bool SetConfigProfile(int nChannel);
    bool GetFunctionConfig(int nChannel);
    bool SetFunctionConfig(int nChannel);
    bool SetIotProperty(int nChannel);

    // Events and exceptions (CDeviceEvents.cpp).
    bool GetChannelEventConfig(int nChannel, bool bNotify);
    bool SetChannelEventConfig(int nChannel);
    bool GetExceptionHandleConfig(bool bNotify);
    bool SetExceptionHandleConfig();

    // Remote cameras of a recorder (CDeviceRemote.cpp).
    bool GetRemoteCameras(bool bNotify);
    // A recorder channel served by an enabled remote camera.
    bool IsRemoteChannelLive(int nChannel);

    // "Apply to": copies of the shown device's settings into this device (CDeviceApplyCopy.cpp).
    void CopyEncodeConfigFrom(CDevice& stSource, int nChannel);
    void CopyVideoConfigFrom(CDevice& stSource);
    void CopyConfigProfileFrom(CDevice& stSource);
    void CopyFunctionConfigFrom(CDevice& stSource);
    // Remote cameras of a recorder (CDeviceRemote.cpp).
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
    // Takes a free player port, opens it and hangs the decode callback on it; 0 on failure.
    int OpenPreviewPlayer();
    bool ReadNamedConfig(const char* szName, int nBufferSize, void* pRecord, uint32_t nRecordSize);
    bool JsonRpc(const std::string& strRequest, int nReplySize, Json::Value& jsReply);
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
    std::mutex m_mtxPreviewSink; // leaf lock: the frame sink and the focus view
    PREVIEW_FRAME_SINK m_fnFrameSink;
    QPointer<QObject> m_pFocusView;
    std::mutex m_mtxPtzInstance;
    uint32_t m_nPtzInstance = 0;
    std::mutex m_mtxState;
    bool m_bDeleting = false;
    int32_t m_nCallbackRefs = 0;
    BK_HANDLE m_lRemoteSearch[2] = {0, 0};
    int32_t m_nRemoteSearchGen = 0;
    int32_t m_nHolders = 0;
    std::atomic<bool> m_bFormatting{false};
    // Lazily allocated family caches (a leaf lock).
    std::mutex m_mtxCaches;
    std::unique_ptr<RECORD_PLAN_CACHE> m_pRecordPlanCache;
    RECORD_PLAN_CACHE& RecordPlanCacheLocked();
    std::unique_ptr<REMOTE_TABLES> m_pRemoteTables;
    std::mutex m_mtxRemote;
    // The device reported the end of the upgrade as a failure (its message was the final one).
    std::atomic<bool> m_bUpgradeFailed{false};
    // Network family (see GetNetworkParameters); the documents sit in a block allocated on first use.
    struct NETWORK_CACHE
    {
        Json::Value m_jsNetwork;
        Json::Value m_jsOnvif;
        Json::Value m_jsRtsp;
        Json::Value m_jsAuthDigest;
        Json::Value m_jsRtmp;
        Json::Value m_jsWireless;
        Json::Value m_jsWeb;
    };
    // Under m_mtxNetwork.
    NETWORK_CACHE& NetworkCacheLocked();
    Json::Value* NetworkDocumentLocked(int nReadOperate);
    bool WriteDVRIPRecord(const BK_CFG_DVRIP_INFO& stRecord, bool& bRestart);
    std::mutex m_mtxNetwork;
    std::unique_ptr<NETWORK_CACHE> m_pNetworkCache;
    bool m_bDVRIPRead = false;
    std::string m_strWlanIfName;
    // Camera configuration blocks (a leaf lock; see LockCameraCfg).
    std::mutex m_mtxCameraCfg;
    std::unique_ptr<ENCODE_CACHE> m_pEncodeCache;
    std::unique_ptr<IMAGE_CACHE> m_pImageCache;
    std::unique_ptr<FUNCTION_CACHE> m_pFunctionCache;
    std::unique_ptr<EVENT_CACHE> m_pEventCache;
};

// The SDK's remote-search callback; pUser is the recorder.
void RemoteSearchCallback(BK_HANDLE lSearchHandle, const REMOTE_SEARCH_RESULT* pRecords, int32_t nCount, void* pUser);

// The interface-level digit of a device (query type 1): the digit at index 1 of its level text, 0 when that is
// no digit, -1 for an empty text or a failed call (*pErr = the SDK's last error).
int QueryLevelDigit(BK_HANDLE lLoginHandle, int* pErr);
