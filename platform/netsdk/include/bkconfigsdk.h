#pragma once

// Configuration packer stand-in: turns the JSON text of a named configuration ({"params": {"table": ...}}, as
// BK_GetNamedConfig returns it) into the SDK's fixed record of that name, and a record back into such text.

#include "bknetsdk.h"

// ---------------------------------------------------------------------------------------------------------------
// "Network"
// ---------------------------------------------------------------------------------------------------------------
#define BK_NETWORK_INTERFACE_MAX 64

typedef struct BK_NETWORK_INTERFACE
{
    char szName[128];          // 0
    char szIP[256];            // 128
    char szSubnetMask[256];    // 384
    char szDefGateway[256];    // 640
    int32_t bDhcpEnable;       // 896
    int32_t bDnsAutoGet;       // 900
    char szDnsServers[2][256]; // 904
    int32_t nMTU;              // 1416
    char szMacAddress[40];     // 1420
    int32_t bInterfaceEnable;  // 1460
    uint8_t byReserved[232];   // 1464
} BK_NETWORK_INTERFACE;
BK_CHECK_SIZE(BK_NETWORK_INTERFACE, 1696);
BK_CHECK_OFFSET(BK_NETWORK_INTERFACE, szIP, 128);
BK_CHECK_OFFSET(BK_NETWORK_INTERFACE, szSubnetMask, 384);
BK_CHECK_OFFSET(BK_NETWORK_INTERFACE, szDefGateway, 640);
BK_CHECK_OFFSET(BK_NETWORK_INTERFACE, bDhcpEnable, 896);
BK_CHECK_OFFSET(BK_NETWORK_INTERFACE, szMacAddress, 1420);

// The "Network" record.
typedef struct BK_CFG_NETWORK_INFO
{
    char szHostName[128];                                    // 0
    char szDomain[128];                                      // 128
    char szDefInterface[128];                                // 256
    int32_t nInterfaceNum;                                   // 384
    BK_NETWORK_INTERFACE stuInterfaces[BK_NETWORK_INTERFACE_MAX]; // 388
    uint8_t byReserved[65800];                               // 108932
} BK_CFG_NETWORK_INFO;
BK_CHECK_SIZE(BK_CFG_NETWORK_INFO, 174732);
BK_CHECK_OFFSET(BK_CFG_NETWORK_INFO, nInterfaceNum, 384);
BK_CHECK_OFFSET(BK_CFG_NETWORK_INFO, stuInterfaces, 388);

// ---------------------------------------------------------------------------------------------------------------
// "DVRIP"
// ---------------------------------------------------------------------------------------------------------------
#define BK_DVRIP_INTERFACE_MAX 10

// Per-interface entry of "DVRIP"; nPortMapping > 0 means the device is reached at the address it was called on.
typedef struct BK_DVRIP_INTERFACE
{
    int32_t nPortMapping;      // 0
    char szInterface[128];     // 4
    uint8_t byReserved[2732];  // 132
} BK_DVRIP_INTERFACE;
BK_CHECK_SIZE(BK_DVRIP_INTERFACE, 2864);

// The "DVRIP" record.
typedef struct BK_CFG_DVRIP_INFO
{
    int32_t nTcpPort;                                     // 0
    int32_t nSslPort;                                     // 4
    int32_t nUdpPort;                                     // 8
    int32_t nMaxConnections;                              // 12
    int32_t bMcastEnable;                                 // 16
    int32_t nMcastPort;                                   // 20
    char szMcastAddress[256];                             // 24
    int32_t nInterfaceNum;                                // 280
    BK_DVRIP_INTERFACE stuInterfaces[BK_DVRIP_INTERFACE_MAX]; // 284, entry i at 284 + i * 2864
    uint8_t byReserved[1816];                             // 28924
    int32_t nTcpMode;                                     // 30740: 4 = TCP mode off
} BK_CFG_DVRIP_INFO;
BK_CHECK_SIZE(BK_CFG_DVRIP_INFO, 30744);
BK_CHECK_OFFSET(BK_CFG_DVRIP_INFO, nMaxConnections, 12);
BK_CHECK_OFFSET(BK_CFG_DVRIP_INFO, stuInterfaces, 284);
BK_CHECK_OFFSET(BK_CFG_DVRIP_INFO, nTcpMode, 30740);

// ---------------------------------------------------------------------------------------------------------------
// "VSP_GAYS" (one GB28181 platform server, older devices)
// ---------------------------------------------------------------------------------------------------------------
#define BK_GAYS_CHANNEL_MAX 256
#define BK_GAYS_ALARM_MAX 32

typedef struct BK_GAYS_CHANNEL
{
    char szId[64];             // 0
    int32_t nLevel;            // 64
} BK_GAYS_CHANNEL;
BK_CHECK_SIZE(BK_GAYS_CHANNEL, 68);

// The "VSP_GAYS" record.
typedef struct BK_CFG_VSP_GAYS_INFO
{
    int32_t bEnable;                                  // 0
    char szSipSvrId[64];                              // 4
    char szDomain[256];                               // 68
    char szSipSvrIp[32];                              // 324
    char szDeviceId[64];                              // 356
    char szPassword[64];                              // 420
    uint16_t wLocalSipPort;                           // 484
    uint16_t wSipSvrPort;                             // 486
    int32_t nRegExpires;                              // 488
    int32_t nKeepAliveCircle;                         // 492
    int32_t nMaxTimeoutTimes;                         // 496
    char szCivilCode[64];                             // 500
    char szIntervideoID[64];                          // 564
    uint16_t wChannelCount;                           // 628
    uint16_t wAlarmCount;                             // 630
    BK_GAYS_CHANNEL stuChannels[BK_GAYS_CHANNEL_MAX]; // 632
    BK_GAYS_CHANNEL stuAlarms[BK_GAYS_ALARM_MAX];     // 18040
} BK_CFG_VSP_GAYS_INFO;
BK_CHECK_SIZE(BK_CFG_VSP_GAYS_INFO, 20216);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, szSipSvrId, 4);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, szDomain, 68);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, szSipSvrIp, 324);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, szDeviceId, 356);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, szPassword, 420);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, wLocalSipPort, 484);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, wSipSvrPort, 486);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, nRegExpires, 488);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, nKeepAliveCircle, 492);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, nMaxTimeoutTimes, 496);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, szCivilCode, 500);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, szIntervideoID, 564);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, wChannelCount, 628);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, wAlarmCount, 630);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, stuChannels, 632);
BK_CHECK_OFFSET(BK_CFG_VSP_GAYS_INFO, stuAlarms, 18040);
// System settings: "General", "AutoMaintain", "Locales", "NTP"
// ---------------------------------------------------------------------------------------------------------------
// "General" is BK_GENERAL_CFG of bkcamera.h, shared with the exception page.

typedef struct BK_CFG_AUTO_MAINTAIN
{
    int32_t dwSize;               // 0
    int32_t nAutoRebootDay;       // 4: -1 never, 0 Sunday .. 6, 7 every day
    int32_t nAutoRebootHour;      // 8
    int32_t nAutoRebootMinute;    // 12
    int32_t nAutoShutdownDay;     // 16
    int32_t nAutoShutdownHour;    // 20
    int32_t nAutoShutdownMinute;  // 24
    int32_t nAutoStartUpDay;      // 28
    int32_t nAutoStartUpHour;     // 32
    int32_t nAutoStartUpMinute;   // 36
    int32_t bEnable;              // 40
} BK_CFG_AUTO_MAINTAIN;
BK_CHECK_SIZE(BK_CFG_AUTO_MAINTAIN, 44);
BK_CHECK_OFFSET(BK_CFG_AUTO_MAINTAIN, bEnable, 40);

typedef struct BK_CFG_DST_POINT
{
    int32_t dwSize;   // 0: 28
    int32_t nYear;    // 4
    int32_t nMonth;   // 8
    int32_t nWeek;    // 12: 0 date rule, 1-4, -1 last week
    int32_t nDay;     // 16
    int32_t nHour;    // 20
    int32_t nMinute;  // 24
} BK_CFG_DST_POINT;
BK_CHECK_SIZE(BK_CFG_DST_POINT, 28);

// "Locales"; the packer wants the three size fields set (104, 28, 28).
typedef struct BK_CFG_LOCALES
{
    int32_t dwSize;               // 0: 104
    char szTimeFormat[32];        // 4
    int32_t bDSTEnable;           // 36
    BK_CFG_DST_POINT stuDstStart; // 40
    BK_CFG_DST_POINT stuDstEnd;   // 68
    uint8_t byReserved[8];        // 96
} BK_CFG_LOCALES;
BK_CHECK_SIZE(BK_CFG_LOCALES, 104);
BK_CHECK_OFFSET(BK_CFG_LOCALES, stuDstStart, 40);
BK_CHECK_OFFSET(BK_CFG_LOCALES, stuDstEnd, 68);

typedef struct BK_CFG_NTP
{
    uint8_t bEnable;              // 0
    uint8_t byPad[3];
    char szAddress[256];          // 4
    int32_t nPort;                // 260
    int32_t nUpdatePeriod;        // 264
    int32_t nTimeZone;            // 268
    char szTimeZoneDesc[128];     // 272
    uint8_t byReserved[1064];     // 400
} BK_CFG_NTP;
BK_CHECK_SIZE(BK_CFG_NTP, 1464);
BK_CHECK_OFFSET(BK_CFG_NTP, nTimeZone, 268);
BK_CHECK_OFFSET(BK_CFG_NTP, szTimeZoneDesc, 272);

// ---------------------------------------------------------------------------------------------------------------
// Packer
// ---------------------------------------------------------------------------------------------------------------
// Parses a named configuration's JSON text into its record (dwOutBufferSize must be the record's size);
// false for an unknown name, a text that does not parse or a wrong size.
BK_API bool BK_ParseConfig(const char* szName, const char* szInBuffer, void* pOutBuffer, uint32_t dwOutBufferSize,
                           void* pReserved);
// Packs a record into the named configuration's JSON text (NUL-terminated); false when it does not fit.
BK_API bool BK_PackConfig(const char* szName, const void* pInBuffer, uint32_t dwInBufferSize, char* szOutBuffer,
                          uint32_t dwOutBufferSize);

// ---------------------------------------------------------------------------------------------------------------
// "AccessFilter": the device's IP allow list and block list (device-wide, channel -1)
// ---------------------------------------------------------------------------------------------------------------
#define BK_ACCESS_FILTER_MAX 1024
typedef struct BK_CFG_ACCESS_FILTER_INFO
{
    int32_t dwSize;                                   // 0: 204820
    int32_t bEnable;                                  // 4
    int32_t nType;                                    // 8: 1 allow list, 0 block list
    int32_t nAllowCount;                              // 12
    char szAllow[BK_ACCESS_FILTER_MAX][96];           // 16: "start-end"
    int32_t nBlockCount;                              // 98320
    char szBlock[BK_ACCESS_FILTER_MAX][96];           // 98324
    int32_t bAllowEnable[BK_ACCESS_FILTER_MAX];       // 196628
    int32_t bBlockEnable[BK_ACCESS_FILTER_MAX];       // 200724
} BK_CFG_ACCESS_FILTER_INFO;
BK_CHECK_SIZE(BK_CFG_ACCESS_FILTER_INFO, 204820);
BK_CHECK_OFFSET(BK_CFG_ACCESS_FILTER_INFO, nBlockCount, 98320);
BK_CHECK_OFFSET(BK_CFG_ACCESS_FILTER_INFO, szBlock, 98324);
BK_CHECK_OFFSET(BK_CFG_ACCESS_FILTER_INFO, bAllowEnable, 196628);
BK_CHECK_OFFSET(BK_CFG_ACCESS_FILTER_INFO, bBlockEnable, 200724);

// ---------------------------------------------------------------------------------------------------------------
// "Encode" of one channel as a record: the first entries of "MainFormat" and "ExtraFormat" (their "Video" and the
// audio switch). Compression 7 H.264, 8 H.265, 0 another text (kept in szCompression); profile 1 Baseline,
// 2 Main, 3 High, 0 none.
// ---------------------------------------------------------------------------------------------------------------
#define BK_ENCODE_H264 7
#define BK_ENCODE_H265 8
typedef struct BK_ENCODE_STREAM
{
    char szCompression[16]; // 0
    int32_t nWidth;         // 16
    int32_t nHeight;        // 20
    int32_t nFrameRate;     // 24
    int32_t nBitRate;       // 28
    int32_t emBitRateControl; // 32: 0 CBR, 1 VBR
    int32_t nGOP;           // 36
    int32_t nQuality;       // 40
    int32_t bAudioEnable;   // 44
    int32_t emProfile;      // 48
    uint8_t byReserved[12]; // 52
} BK_ENCODE_STREAM;
BK_CHECK_SIZE(BK_ENCODE_STREAM, 64);
typedef struct BK_CFG_ENCODE_INFO
{
    int32_t dwSize;           // 0: 2832
    int32_t nChannel;         // 4
    uint8_t byReserved1[84];  // 8
    int32_t emCompression;    // 92: main stream
    int32_t nWidth;           // 96
    int32_t nHeight;          // 100
    int32_t nFrameRate;       // 104
    int32_t nBitRate;         // 108: main stream value
    int32_t emBitRateControl; // 112
    int32_t nGOP;             // 116
    int32_t nQuality;         // 120
    int32_t bAudioEnable;     // 124
    int32_t emProfile;        // 128
    char szCompression[16];   // 132: main stream's text when it is neither H.264 nor H.265
    BK_ENCODE_STREAM stExtra; // 148: sub stream
    uint8_t byReserved2[2620]; // 212
} BK_CFG_ENCODE_INFO;
BK_CHECK_SIZE(BK_CFG_ENCODE_INFO, 2832);
BK_CHECK_OFFSET(BK_CFG_ENCODE_INFO, emCompression, 92);
BK_CHECK_OFFSET(BK_CFG_ENCODE_INFO, nBitRate, 108);
BK_CHECK_OFFSET(BK_CFG_ENCODE_INFO, emProfile, 128);

// "SmartEncode" of one channel.
typedef struct BK_CFG_SMART_ENCODE_INFO
{
    int32_t bEnable;          // 0: 0 off, 1 on
    uint8_t byReserved[256];  // 4
} BK_CFG_SMART_ENCODE_INFO;
BK_CHECK_SIZE(BK_CFG_SMART_ENCODE_INFO, 260);
