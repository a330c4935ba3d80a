#pragma once

#include "DeviceRecords.h"
#include "SystemSettings.h"

#include "foundation/ResultCodes.h"

#include "bkconfigsdk.h"
#include "bknetsdk.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// The device as every page, worker thread and signal sees it. Pages read the public data directly; flags that
// workers write are atomics. A listed device's search record and key are written only on the GUI thread and
// under the global device-list lock, so GUI code reads them directly and other threads read them under that
// lock (or copy them under it).
class IDevice
{
public:
    virtual ~IDevice() = default;

    virtual BK_HANDLE LoginDevice(std::string strIP, int nPort, std::string strUser, std::string strPassword,
                            int nLoginMode, int* pErr) = 0;
    virtual BK_HANDLE ReLogin(int* pErr) = 0;
    virtual bool Logout() = 0;
    virtual BK_HANDLE LoginDeviceSafe(std::string strIP, int nPort, std::string strUser, std::string strPassword,
                                int nLoginMode, int* pErr) = 0;
    virtual bool InitDevice(tagNET_IN_INIT_DEVICE_ACCOUNT& stAccount, bool bCloudRegistration,
                            bool bAutoCheckUpdates, tagEM_VIDEO_STANDARD emStandard, std::string& strErrText) = 0;
    virtual bool QueryDeviceState(int nType, void* pBuffer, int nLength, int* pErr, int nTimeoutMs) = 0;
    virtual BK_HANDLE GetLoginHandle() = 0;
    virtual void SetLoginHandle(BK_HANDLE lHandle) = 0;
    virtual bool GetSystemSettings(SystemSettings& stSettings) = 0;
    virtual bool OperateDevice(EMUN_OPERATE_TYPE emOp, SystemSettings& stSettings) = 0;
    virtual bool UpgradeDevice(std::string strFirmwarePath) = 0;
    virtual bool StopUpgrade() = 0;
    virtual bool ModifyDeviceIP(std::string strIP, std::string strMask, std::string strGateway, bool bSameIp,
                                bool bDhcp) = 0;
    virtual bool GetNetworkConfig() = 0;
    virtual bool GetDVRIPConfig() = 0;
    virtual bool GetAOLPort() = 0;
    virtual bool GetHttpsPort() = 0;
    virtual bool GetDeviceClass() = 0;
    virtual bool GetDeviceAttribute() = 0;

    std::string m_strDevType;
    std::string m_strKey;
    std::string m_strPID;
    int32_t m_nP2PLocalPort = 0;
    int32_t m_nP2PRemotePort = 37777;
    DEVICE_SEARCH_RECORD m_stSearchInfo = {};
    std::atomic<int32_t> m_nHttpsPort{0};
    BK_DEVICE_CLASS_INFO m_stDevClass = {};
    BK_DEV_ATTRIBUTE_RECORD m_stDevAttr = {};
    std::atomic<bool> m_bOnline{true};
    std::atomic<bool> m_bStopUpgrade{false};
    std::atomic<int32_t> m_nChannelNum{0};
    std::atomic<bool> m_bIPConflict{false};
    char m_szUserName[64] = {};
    char m_szPassword[64] = {};
    std::atomic<bool> m_bManualAdd{false};
    std::atomic<bool> m_bP2P{false};
    std::atomic<int32_t> m_nAOLPort{0};
    std::atomic<int32_t> m_nBuildDate{0};
    std::atomic<bool> m_bFoundByBroadcast{false};

    // Firmware upgrade state; the SDK's progress callbacks write it from their threads, the wait loop reads it.
    std::atomic<bool> m_bUpgrading{false};
    std::atomic<BK_HANDLE> m_lUpgradeHandle{0};
    std::atomic<int32_t> m_nUpgradeTotal{0};
    std::atomic<int32_t> m_nUpgradeSent{0};
    std::atomic<int32_t> m_nUpgradeStart{0};
    std::atomic<int32_t> m_nUpgradeSeconds{0};
    std::atomic<int32_t> m_bUpgradeSent{0};
    std::atomic<int32_t> m_nUpgradeResult{0};
    // 1 while the file is being sent, 2 once it has been sent.
    std::atomic<int32_t> m_nSendPhase{0};
    std::atomic<int32_t> m_bWideProgress{0};

    // The large "Network" and "DVRIP" records, allocated zeroed on first use so that long lists stay small.
    BK_CFG_NETWORK_INFO& NetworkCfg()
    {
        std::call_once(m_onceNetwork, [this] { m_pNetworkCfg.reset(new BK_CFG_NETWORK_INFO()); });
        return *m_pNetworkCfg;
    }
    BK_CFG_DVRIP_INFO& DVRIPCfg()
    {
        std::call_once(m_onceDVRIP, [this] { m_pDVRIPCfg.reset(new BK_CFG_DVRIP_INFO()); });
        return *m_pDVRIPCfg;
    }

protected:
    IDevice() = default;

private:
    std::once_flag m_onceNetwork;
    std::unique_ptr<BK_CFG_NETWORK_INFO> m_pNetworkCfg;
    std::once_flag m_onceDVRIP;
    std::unique_ptr<BK_CFG_DVRIP_INFO> m_pDVRIPCfg;
};

// A factory-new device: its search record says it has not been given a password yet.
inline bool IsUninitialised(const IDevice* pDevice)
{
    return (pDevice->m_stSearchInfo.byInitState & 0x3) == 1;
}
