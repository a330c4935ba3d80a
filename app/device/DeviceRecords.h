#pragma once

#include "GB28181Records.h"

#include "bknetsdk.h"

#include <QMetaType>
#include <QString>

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

class IDevice;

// Message classes of STMESSAGE.
enum ENUM_MSG_TYPE
{
    MSG_DEVICE_STATE = 0,
    MSG_RESERVED_1 = 1,
    MSG_LOGIN = 2,
    MSG_INIT = 3,
    MSG_RESERVED_4 = 4,
    MSG_MODIFY_IP = 5,
    MSG_UPGRADE = 6,
    MSG_RESERVED_7 = 7,
    MSG_CONFIG_SESSION = 8,
    MSG_CONFIG = 9,
    MSG_REMOTE_INIT = 10,
    MSG_RESERVED_11 = 11,
    MSG_SYSTEM = 12,
};

// Status of MSG_DEVICE_STATE: the device went offline.
constexpr int MSG_STATUS_OFFLINE = 10;

// Statuses of MSG_INIT: done, refused by the page before it started, account step failed, access step failed
// (the device has its account, but cloud registration and auto-check were not set).
enum ENUM_INIT_STATUS
{
    INIT_STATUS_DONE = 0,
    INIT_STATUS_REFUSED = 1,
    INIT_STATUS_ACCOUNT_FAILED = 2,
    INIT_STATUS_ACCESS_FAILED = 3,
};

// What a search asks for.
enum SF_SEARCHTYPE
{
    SF_SEARCH_NONE = 0,
    SF_SEARCH_BROADCAST = 1,
    SF_SEARCH_UNICAST = 2,
    SF_SEARCH_ALL = 3,
};

// One device result on its way to the GUI; travels by value through queued signals.
struct STMESSAGE
{
    IDevice* pDevice = nullptr;
    int nMsgType = MSG_DEVICE_STATE;
    int emOperate = 0;
    int nStatus = 0;
    int nErrCode = 0;
    // Camera MAC of a per-camera remote-initialisation message; empty otherwise.
    QString strMac;
};

Q_DECLARE_METATYPE(STMESSAGE)

// Connection ports of a device, filled by the port page.
struct DevConnectPort
{
    virtual ~DevConnectPort() = default;
    virtual void Reset()
    {
        nMaxConnections = 0;
        nTcpPort = 0;
        nUdpPort = 0;
        nHttpPort = 0;
        nRtspPort = 0;
        bHttpsValid = false;
        nHttpsPort = 0;
    }

    int32_t nMaxConnections = 0;
    int32_t nTcpPort = 0;
    int32_t nUdpPort = 0;
    int32_t nHttpPort = 0;
    int32_t nRtspPort = 0;
    bool bHttpsValid = false;
    int32_t nHttpsPort = 0;
};

// The login port of a search record: the TLS port when the device logs in by TLS and names one, else nPort.
int GetDevicePort(const DEVICE_SEARCH_RECORD& stRecord);

// One disk of a recorder or a camera's memory card, as the storage read leaves it.
struct STORAGE_DISK_INFO
{
    std::string strName;
    int32_t nGroup = 0; // 0 unknown, 1 read-write, 2 read-only, 3 redundant
    int32_t nState = 0; // 0 unknown, 1 normal, 2 error
    double dTotalSpace = 0.0;
    double dFreeSpace = 0.0;
    std::string strFileSystem;
    Json::Value jsCID;
    Json::Value jsSMART;
};
