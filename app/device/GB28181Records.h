#pragma once

#include <cstddef>
#include <cstdint>

// The program's GB28181 access record of one device: up to two platform servers. The GB28181 page, the system
// page's operation and the GB28181 workbook share this layout (740 bytes, no pointers). Texts are NUL-terminated
// in the local 8-bit code page and zero-filled.
struct GB28181_SERVER_CONFIG
{
    int32_t Enable;           // 0 off, 1 GB28181 access, 2 GB35114 access
    char SipSvrId[24];
    char Domain[128];
    char SipSvrIp[16];
    char DeviceId[24];
    char Password[24];
    uint16_t LocalSipPort;
    uint16_t SipSvrPort;
    int32_t SipRegExpires;
    int32_t RegInterval;
    int32_t KeepAliveCircle;
    int32_t MaxTimeoutTimes;
    char CivilCode[24];
    char IntervideoID[24];
    char ChannelId[24];
    int32_t ChannelAlarmLevel;
    char AlarmChannelId[24];
    int32_t AlarmLevel;
    char AudioOutPutChnId[24];
};

struct GB28181_DEVICE_CONFIG
{
    int32_t AllEnable; // 1 when a server is enabled; only its low byte is meaningful
    GB28181_SERVER_CONFIG Server[2];
};

static_assert(sizeof(GB28181_SERVER_CONFIG) == 368, "GB28181_SERVER_CONFIG size");
static_assert(offsetof(GB28181_SERVER_CONFIG, SipSvrIp) == 156, "SipSvrIp");
static_assert(offsetof(GB28181_SERVER_CONFIG, DeviceId) == 172, "DeviceId");
static_assert(offsetof(GB28181_SERVER_CONFIG, LocalSipPort) == 220, "LocalSipPort");
static_assert(offsetof(GB28181_SERVER_CONFIG, SipRegExpires) == 224, "SipRegExpires");
static_assert(offsetof(GB28181_SERVER_CONFIG, CivilCode) == 240, "CivilCode");
static_assert(offsetof(GB28181_SERVER_CONFIG, ChannelId) == 288, "ChannelId");
static_assert(offsetof(GB28181_SERVER_CONFIG, ChannelAlarmLevel) == 312, "ChannelAlarmLevel");
static_assert(offsetof(GB28181_SERVER_CONFIG, AlarmChannelId) == 316, "AlarmChannelId");
static_assert(offsetof(GB28181_SERVER_CONFIG, AlarmLevel) == 340, "AlarmLevel");
static_assert(offsetof(GB28181_SERVER_CONFIG, AudioOutPutChnId) == 344, "AudioOutPutChnId");
static_assert(sizeof(GB28181_DEVICE_CONFIG) == 740, "GB28181_DEVICE_CONFIG size");
static_assert(offsetof(GB28181_DEVICE_CONFIG, Server) == 4, "Server 1");
