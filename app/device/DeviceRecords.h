#pragma once

#include "bknetsdk.h"

#include <QMetaType>
#include <QString>

#include <cstddef>
#include <cstdint>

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

// One GB28181 server block of GB28181_DEVICE_CONFIG (368 bytes).
struct GB28181_SERVER_CONFIG
{
    int32_t Enable;              // 0
    char SipSvrId[24];           // 4
    char Domain[128];            // 28
    char SipSvrIp[16];           // 156
    char DeviceId[24];           // 172
    char Password[24];           // 196
    uint16_t LocalSipPort;       // 220
    uint16_t SipSvrPort;         // 222
    int32_t SipRegExpires;       // 224
    int32_t RegInterval;         // 228
    int32_t KeepAliveCircle;     // 232
    int32_t MaxTimeoutTimes;     // 236
    char CivilCode[24];          // 240
    char IntervideoID[24];       // 264
    // The video channel and the alarm channel each carry an alarm level.
    struct
    {
        char ChannelId[24];      // 288
        int32_t AlarmLevel;      // 312
    } stVideoChannel;
    struct
    {
        char AlarmChannelId[24]; // 316
        int32_t AlarmLevel;      // 340
    } stAlarmChannel;
    char AudioOutPutChnId[24];   // 344
};
static_assert(sizeof(GB28181_SERVER_CONFIG) == 368, "GB28181 server block");
static_assert(offsetof(GB28181_SERVER_CONFIG, LocalSipPort) == 220, "GB28181 local SIP port");
static_assert(offsetof(GB28181_SERVER_CONFIG, CivilCode) == 240, "GB28181 civil code");
static_assert(offsetof(GB28181_SERVER_CONFIG, stVideoChannel) == 288, "GB28181 video channel");
static_assert(offsetof(GB28181_SERVER_CONFIG, stAlarmChannel) == 316, "GB28181 alarm channel");
static_assert(offsetof(GB28181_SERVER_CONFIG, AudioOutPutChnId) == 344, "GB28181 audio output channel");

// The 740-byte GB28181 access record that operation 67 writes to a device.
struct GB28181_DEVICE_CONFIG
{
    int32_t bEnable;                  // 0: all-enable flag
    GB28181_SERVER_CONFIG stServer1;  // 4
    GB28181_SERVER_CONFIG stServer2;  // 372
};
static_assert(sizeof(GB28181_DEVICE_CONFIG) == 740, "GB28181 access record");
static_assert(offsetof(GB28181_DEVICE_CONFIG, stServer2) == 372, "GB28181 second server block");
