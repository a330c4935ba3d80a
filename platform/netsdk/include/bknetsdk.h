#pragma once

// Device network SDK stand-in: every operation the device layer relies on, answered by the simulated device
// network behind it. Records without pointers keep their fixed byte layouts (checked below); records holding
// pointers use the natural 64-bit layout and their size field is set to sizeof. Every failing call leaves a
// per-thread last error (BK_GetLastError). Callbacks arrive on the SDK's own threads, never with an SDK lock
// held, so a callback may call back into the SDK.

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
#define BK_EXTERN_C extern "C"
#else
#define BK_EXTERN_C
#endif
#define BK_API BK_EXTERN_C __attribute__((visibility("default")))

#ifdef __cplusplus
#define BK_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define BK_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
#define BK_CHECK_SIZE(type, size) BK_STATIC_ASSERT(sizeof(type) == (size), #type " size")
#define BK_CHECK_OFFSET(type, field, off) BK_STATIC_ASSERT(offsetof(type, field) == (off), #type "." #field)

#include <stddef.h>

// Login, search, live-view, upgrade and remote-search handles: 32-bit, 0 = none / failure.
typedef int32_t BK_HANDLE;

// ---------------------------------------------------------------------------------------------------------------
// Last-error values (BK_GetLastError); they carry the top bit.
// ---------------------------------------------------------------------------------------------------------------
#define BK_NOERROR 0u
#define BK_ERR_SYSTEM 0x80000001u
#define BK_ERR_NETWORK 0x80000002u             // network error, also a time-out or an offline device
#define BK_ERR_INVALID_HANDLE 0x80000004u
#define BK_ERR_OPEN_CHANNEL 0x80000005u
#define BK_ERR_CLOSE_CHANNEL 0x80000006u
#define BK_ERR_ILLEGAL_PARAM 0x80000007u
#define BK_ERR_SDK_INIT 0x80000008u            // the SDK was not initialised
#define BK_ERR_SDK_UNINIT 0x80000009u
#define BK_ERR_RENDER 0x8000000Au
#define BK_ERR_OPEN_FILE 0x80000013u
#define BK_ERR_CHECK_DATA 0x80000015u
#define BK_ERR_NOT_SUPPORTED 0x80000017u
#define BK_ERR_NO_RIGHT 0x80000019u
#define BK_ERR_EMPTY_RESULT 0x8000001Fu
#define BK_ERR_SET_NETWORK_CONFIG 0x80000038u
#define BK_ERR_DATA_TOO_LONG 0x8000004Eu
#define BK_ERR_UNSUPPORTED 0x8000004Fu
#define BK_ERR_DEVICE_BUSY 0x80000050u
#define BK_ERR_BAD_SERIAL 0x80000053u
#define BK_ERR_PASSWORD_TRIES 0x80000056u
#define BK_ERR_LOGIN_PASSWORD 0x80000064u      // login error 1
#define BK_ERR_LOGIN_NO_USER 0x80000065u       // login error 2
#define BK_ERR_LOGIN_TIMEOUT 0x80000066u       // login error 3
#define BK_ERR_LOGIN_RELOGIN 0x80000067u       // login error 4
#define BK_ERR_LOGIN_LOCKED 0x80000068u        // login error 5
#define BK_ERR_LOGIN_BLOCKLIST 0x80000069u     // login error 6
#define BK_ERR_LOGIN_BUSY 0x8000006Au          // login error 7
#define BK_ERR_LOGIN_CONNECT 0x8000006Bu       // login errors 8, 9
#define BK_ERR_LOGIN_NETWORK 0x8000006Cu
#define BK_ERR_LOGIN_MAX_SESSIONS 0x8000006Eu  // login error 10
#define BK_ERR_LOGIN_PROTOCOL 0x8000006Fu      // login error 11
#define BK_ERR_ACCOUNT_OR_PASSWORD 0x80000075u // login errors 12, 13, 18 to 21
#define BK_ERR_USER_NOT_EXIST 0x80000093u
#define BK_ERR_USER_RIGHTS 0x80000094u
#define BK_ERR_USER_KEEP_ACCOUNT 0x80000095u
#define BK_ERR_USER_PASSWORD 0x80000096u
#define BK_ERR_USER_PASSWORD_MISMATCH 0x80000097u
#define BK_ERR_USER_IN_USE 0x80000098u
#define BK_ERR_DEVICE_NOT_SUPPORT 0x80000190u
#define BK_ERR_PASSWORD_STRENGTH 0x80000201u
#define BK_ERR_SEND_DATA 0x80000204u
#define BK_ERR_SERIALIZE 0x800003F2u
#define BK_ERR_DESERIALIZE 0x800003F3u
#define BK_ERR_LOAD_DATA 0x800003F7u
#define BK_ERR_NEW_PASSWORD_FORMAT 0x800003F8u
#define BK_ERR_ALREADY_INITIALIZED 0x800003F9u
#define BK_ERR_SECURITY_CODE 0x800003FAu
#define BK_ERR_RPC_REQUEST 0x80000400u
#define BK_ERR_CONTACT 0x80000458u
#define BK_ERR_LOGIN_VERSION_LOW 0x80000481u

// Login error numbers (the error out-value of BK_Login, nError of BK_OUT_LOGIN_SECURE).
#define BK_LOGIN_ERR_NONE 0
#define BK_LOGIN_ERR_PASSWORD 1        // wrong user name or password
#define BK_LOGIN_ERR_NO_USER 2         // account does not exist
#define BK_LOGIN_ERR_TIMEOUT 3         // no answer (offline device, no device at the address)
#define BK_LOGIN_ERR_RELOGIN 4
#define BK_LOGIN_ERR_LOCKED 5          // too many failed tries: account locked
#define BK_LOGIN_ERR_BLOCKLIST 6
#define BK_LOGIN_ERR_BUSY 7
#define BK_LOGIN_ERR_SUBCONNECT 8
#define BK_LOGIN_ERR_CONNECT 9
#define BK_LOGIN_ERR_MAX_SESSIONS 10   // the device's session limit is reached
#define BK_LOGIN_ERR_PROTOCOL 11
#define BK_LOGIN_ERR_USB_KEY 12
#define BK_LOGIN_ERR_IP_DENIED 13
#define BK_LOGIN_ERR_NOT_INITIALIZED 18 // factory-new device without a password
#define BK_LOGIN_ERR_BLOCKED 19
#define BK_LOGIN_ERR_SECURE_ONLY 20    // plain login refused: the device only accepts the secure login
#define BK_LOGIN_ERR_PASSWORD_EXPIRED 21
#define BK_LOGIN_ERR_SECURE_REFUSED (-1) // secure login refused: the device does not offer it

// Login-type values passed with a login.
#define BK_LOGIN_SPEC_TCP 20
#define BK_LOGIN_SPEC_TLS 0
#define BK_LOGIN_TLS_MODE 4
// Search-record login method that asks for TLS on wTlsPort.
#define BK_LOGIN_METHOD_TLS 4
#define BK_DEFAULT_PORT 37777

// ---------------------------------------------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------------------------------------------
// Connection lost (disconnect) and restored (reconnect) for a login session; pchDVRIP is the device address.
typedef void (*BK_DISCONNECT_CALLBACK)(BK_HANDLE lLoginID, const char* pchDVRIP, int32_t nDVRPort, void* pUser);
typedef void (*BK_RECONNECT_CALLBACK)(BK_HANDLE lLoginID, const char* pchDVRIP, int32_t nDVRPort, void* pUser);

// ---------------------------------------------------------------------------------------------------------------
// Set-up records
// ---------------------------------------------------------------------------------------------------------------
typedef struct BK_IN_INIT_PARAM
{
    int32_t dwSize;    // 8
    int32_t nInitType; // 1
} BK_IN_INIT_PARAM;
BK_CHECK_SIZE(BK_IN_INIT_PARAM, 8);

typedef struct BK_OUT_INIT_PARAM
{
    int32_t dwSize; // 4
} BK_OUT_INIT_PARAM;
BK_CHECK_SIZE(BK_OUT_INIT_PARAM, 4);

// OpenSSL library paths handed to the SDK (paths are taken as given and recorded).
typedef struct BK_OPENSSL_PATH
{
    char szSslPath[260];    // 0
    char szCryptoPath[260]; // 260
    char byReserved[504];   // 520
} BK_OPENSSL_PATH;
BK_CHECK_SIZE(BK_OPENSSL_PATH, 1024);
BK_CHECK_OFFSET(BK_OPENSSL_PATH, szCryptoPath, 260);

// SDK log switch; an empty szLogPath keeps the log in memory only.
typedef struct BK_LOG_SET_INFO
{
    int32_t dwSize;         // 304
    char szLogPath[260];    // 4
    int32_t nMaxFileSizeKB; // 264
    int32_t nMaxFileCount;  // 268
    char byReserved[32];    // 272
} BK_LOG_SET_INFO;
BK_CHECK_SIZE(BK_LOG_SET_INFO, 304);

// Network parameters: waits and connect behaviour of later calls.
typedef struct BK_NET_PARAM
{
    int32_t nWaitTimeMs;      // 0: default wait of calls that take none
    int32_t nConnectTimeMs;   // 4
    int32_t nConnectTries;    // 8
    int32_t nSubConnectGapMs; // 12
    int32_t nDevInfoTimeMs;   // 16
    char byReserved[28];      // 20
} BK_NET_PARAM;
BK_CHECK_SIZE(BK_NET_PARAM, 48);
BK_CHECK_OFFSET(BK_NET_PARAM, nDevInfoTimeMs, 16);

// ---------------------------------------------------------------------------------------------------------------
// Login records
// ---------------------------------------------------------------------------------------------------------------
typedef struct BK_DEVICE_INFO
{
    char szSerialNumber[48];   // 0
    uint8_t byAlarmInCount;    // 48
    uint8_t byAlarmOutCount;   // 49
    uint8_t byDiskCount;       // 50
    uint8_t byDeviceKind;      // 51: 1 camera, 2 recorder
    uint8_t byReserved1[12];   // 52
    int32_t nChannelCount;     // 64
    uint8_t byLeftLoginTries;  // 68: failed tries left before lock-out, 0xFF without limit
    uint8_t byReserved2[3];    // 69
    int32_t nLockLeftSeconds;  // 72
    uint8_t byReserved3[24];   // 76
} BK_DEVICE_INFO;
BK_CHECK_SIZE(BK_DEVICE_INFO, 100);
BK_CHECK_OFFSET(BK_DEVICE_INFO, nChannelCount, 64);

typedef struct BK_IN_LOGIN_SECURE
{
    int32_t dwSize;        // 0: 216
    char szIP[64];         // 4
    int32_t nPort;         // 68
    char szUserName[64];   // 72
    char szPassword[64];   // 136
    int32_t nSpecCap;      // 200: BK_LOGIN_SPEC_TCP, BK_LOGIN_SPEC_TLS with TLS
    uint8_t byReserved[8]; // 204
    int32_t nTlsMode;      // 212: BK_LOGIN_TLS_MODE with TLS, else 0
} BK_IN_LOGIN_SECURE;
BK_CHECK_SIZE(BK_IN_LOGIN_SECURE, 216);
BK_CHECK_OFFSET(BK_IN_LOGIN_SECURE, nPort, 68);
BK_CHECK_OFFSET(BK_IN_LOGIN_SECURE, nSpecCap, 200);
BK_CHECK_OFFSET(BK_IN_LOGIN_SECURE, nTlsMode, 212);

typedef struct BK_OUT_LOGIN_SECURE
{
    int32_t dwSize;              // 0: 240
    BK_DEVICE_INFO stDeviceInfo; // 4 (channel count at 68)
    int32_t nError;              // 104: login error number
    uint8_t byReserved[132];     // 108
} BK_OUT_LOGIN_SECURE;
BK_CHECK_SIZE(BK_OUT_LOGIN_SECURE, 240);
BK_CHECK_OFFSET(BK_OUT_LOGIN_SECURE, nError, 104);

typedef struct BK_IN_DETACH
{
    int32_t dwSize; // 8
    int32_t nKind;  // 0 or 1
} BK_IN_DETACH;
BK_CHECK_SIZE(BK_IN_DETACH, 8);

typedef struct BK_OUT_DETACH
{
    int32_t dwSize; // 4
} BK_OUT_DETACH;
BK_CHECK_SIZE(BK_OUT_DETACH, 4);

// ---------------------------------------------------------------------------------------------------------------
// Search records
// ---------------------------------------------------------------------------------------------------------------
// The first 1124 bytes, as a search by address list delivers them.
#define BK_SEARCH_RECORD_FIELDS                                                                                      \
    int32_t nIPVersion;          /*    0: 4 or 6 */                                                                  \
    char szIP[64];               /*    4 */                                                                          \
    int32_t nPort;               /*   68: TCP login port */                                                          \
    char szMask[64];             /*   72 */                                                                          \
    char szGateway[64];          /*  136 */                                                                          \
    char szMac[40];              /*  200: "xx:xx:xx:xx:xx:xx" */                                                     \
    char szDevType[32];          /*  240: model */                                                                   \
    uint8_t byManufacturer;      /*  272 */                                                                          \
    uint8_t byDefinition;        /*  273 */                                                                          \
    uint8_t bDhcpEnable;         /*  274 */                                                                          \
    uint8_t byReserved1;         /*  275 */                                                                          \
    char szAnswerMode[88];       /*  276: "Multicast" for a multicast answer */                                      \
    char szSerialNo[48];         /*  364 */                                                                          \
    char szVersion[128];         /*  412 */                                                                          \
    char szDetailType[32];       /*  540: device class ("IPC", "NVR", ...) */                                        \
    char szVendor[128];          /*  572 */                                                                          \
    char szIfName[16];           /*  700 */                                                                          \
    char szDevName[48];          /*  716 */                                                                          \
    char szSearchUser[16];       /*  764 */                                                                          \
    char szSearchPassword[16];   /*  780 */                                                                          \
    uint16_t wWebPort;           /*  796 */                                                                          \
    uint16_t wVideoInCount;      /*  798 */                                                                          \
    uint16_t wVideoOutCount;     /*  800 */                                                                          \
    uint16_t wAudioInCount;      /*  802 */                                                                          \
    uint16_t wAlarmInCount;      /*  804 */                                                                          \
    uint16_t wAlarmOutCount;     /*  806 */                                                                          \
    int32_t bNewPasswordValid;   /*  808: 1 when szNewPassword is given (IP change by multicast) */                  \
    char szNewPassword[64];      /*  812 */                                                                          \
    uint8_t byInitState;         /*  876: low two bits 1 = not initialised, 2 = initialised */                       \
    uint8_t byResetWay;          /*  877 */                                                                          \
    uint8_t byInitCapability;    /*  878: bit 1 = video standard choice at initialisation */                         \
    char szDetailTypeEx[64];     /*  879 */                                                                          \
    uint8_t byReserved2;         /*  943 */                                                                          \
    int32_t bUserNameValid;      /*  944: 1 when szUserName is given (IP change by multicast) */                     \
    char szUserName[64];         /*  948 */                                                               \
    uint8_t byReserved3[104];    /* 1012 */                                                                          \
    uint8_t byLoginMethod;       /* 1116: BK_LOGIN_METHOD_TLS = log in by TLS on wTlsPort */                         \
    uint8_t byReserved4;         /* 1117 */                                                                          \
    uint16_t wTlsPort;           /* 1118 */                                                                          \
    uint8_t byReserved5[4];      /* 1120 */

typedef struct DEVICE_SEARCH_RECORD_UNICAST
{
    BK_SEARCH_RECORD_FIELDS
} DEVICE_SEARCH_RECORD_UNICAST;

// The record a broadcast search delivers.
typedef struct DEVICE_SEARCH_RECORD
{
    BK_SEARCH_RECORD_FIELDS
    char szLocalIP[64];          // 1124: local IPv4 address through which the device is reached
    uint8_t byReserved6[2048];   // 1188
} DEVICE_SEARCH_RECORD;

#define BK_SEARCH_RECORD_UNICAST_SIZE 1124
BK_CHECK_SIZE(DEVICE_SEARCH_RECORD_UNICAST, 1124);
BK_CHECK_SIZE(DEVICE_SEARCH_RECORD, 3236);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, nPort, 68);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szMask, 72);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szGateway, 136);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szMac, 200);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szDevType, 240);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, bDhcpEnable, 274);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szAnswerMode, 276);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szSerialNo, 364);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szVersion, 412);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szDetailType, 540);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szIfName, 700);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szSearchUser, 764);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szSearchPassword, 780);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, wWebPort, 796);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, wVideoInCount, 798);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, wAlarmInCount, 804);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, wAlarmOutCount, 806);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, bNewPasswordValid, 808);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szNewPassword, 812);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, byInitState, 876);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, byResetWay, 877);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, byInitCapability, 878);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szDetailTypeEx, 879);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, bUserNameValid, 944);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szUserName, 948);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, byLoginMethod, 1116);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, wTlsPort, 1118);
BK_CHECK_OFFSET(DEVICE_SEARCH_RECORD, szLocalIP, 1124);

// Broadcast answer; after the last answer of a search the callback is called once more with a null record
// (the finish). No callback of a search runs after BK_StopSearchDevices has returned.
typedef void (*BK_SEARCH_CALLBACK)(BK_HANDLE lSearchHandle, const DEVICE_SEARCH_RECORD* pRecord, void* pUserData);
// Answer of a search by address list; every answer arrives before BK_SearchDevicesByIPs returns.
typedef void (*BK_IP_SEARCH_CALLBACK)(const DEVICE_SEARCH_RECORD_UNICAST* pRecord, void* pUserData);

typedef struct BK_IN_START_SEARCH
{
    int32_t dwSize;              // sizeof
    char szLocalIp[64];          // local IPv4 address the search is bound to
    BK_SEARCH_CALLBACK cbSearch;
    void* pUserData;
    int32_t nReserved;
} BK_IN_START_SEARCH;

typedef struct BK_OUT_START_SEARCH
{
    int32_t dwSize; // 4
} BK_OUT_START_SEARCH;

#define BK_IP_SEARCH_MAX 256
typedef struct BK_DEVICE_IP_SEARCH_INFO
{
    int32_t dwSize;                     // 16392
    int32_t nIpCount;                   // at most BK_IP_SEARCH_MAX
    char szIP[BK_IP_SEARCH_MAX][64];
} BK_DEVICE_IP_SEARCH_INFO;
BK_CHECK_SIZE(BK_DEVICE_IP_SEARCH_INFO, 16392);

// ---------------------------------------------------------------------------------------------------------------
// Device-state query, device attribute and numbered configuration records
// ---------------------------------------------------------------------------------------------------------------
#define BK_DEVSTATE_DEVICE_CLASS 15

// Answer of device-state query BK_DEVSTATE_DEVICE_CLASS.
typedef struct BK_DEVICE_CLASS_INFO
{
    char szSerialNo[48];       // 0
    uint8_t byReserved1;       // 48
    char szDevClass[32];       // 49: left empty by the device
    uint8_t byReserved2[7];    // 81
    char szVersion[128];       // 88
    int32_t nBuildDate;        // 216: packed (year << 16) | (month << 8) | day
    uint8_t byReserved3[528];  // 220
    char szDevType[64];        // 748: type text such as "IPC-B2431"
    uint8_t byReserved4[192];  // 812
} BK_DEVICE_CLASS_INFO;
BK_CHECK_SIZE(BK_DEVICE_CLASS_INFO, 1004);
BK_CHECK_OFFSET(BK_DEVICE_CLASS_INFO, szDevClass, 49);
BK_CHECK_OFFSET(BK_DEVICE_CLASS_INFO, szVersion, 88);
BK_CHECK_OFFSET(BK_DEVICE_CLASS_INFO, nBuildDate, 216);
BK_CHECK_OFFSET(BK_DEVICE_CLASS_INFO, szDevType, 748);

// Configuration commands of BK_GetDevConfig / BK_SetDevConfig.
#define BK_DEV_ATTRIBUTE_CFG 1       // BK_DEV_ATTRIBUTE_RECORD, per channel
#define BK_DEV_TIME_CFG 8            // BK_DEVICE_TIME, channel -1
#define BK_DEV_VIDEO_STANDARD_CFG 11 // BK_VIDEO_STANDARD_RECORD, channel -1

typedef struct BK_DEV_ATTRIBUTE_RECORD
{
    int32_t dwSize;            // 0: 212
    char szDevType[32];        // 4
    char szSerialNo[48];       // 36
    char szVersion[64];        // 84
    int32_t nBuildDate;        // 148
    uint8_t byReserved1[29];   // 152
    uint8_t byVideoInCount;    // 181
    uint8_t byVideoOutCount;   // 182
    uint8_t byAudioInCount;    // 183
    uint8_t byAudioOutCount;   // 184
    uint8_t byDiskCount;       // 185
    uint8_t byAlarmInCount;    // 186
    uint8_t byAlarmOutCount;   // 187
    uint8_t byNetCount;        // 188
    uint8_t byReserved2[15];   // 189
    uint8_t byVideoStandard;   // 204: 0 PAL, 1 NTSC
    uint8_t byReserved3[7];    // 205
} BK_DEV_ATTRIBUTE_RECORD;
BK_CHECK_SIZE(BK_DEV_ATTRIBUTE_RECORD, 212);
BK_CHECK_OFFSET(BK_DEV_ATTRIBUTE_RECORD, byVideoInCount, 181);
BK_CHECK_OFFSET(BK_DEV_ATTRIBUTE_RECORD, byAlarmInCount, 186);
BK_CHECK_OFFSET(BK_DEV_ATTRIBUTE_RECORD, byAlarmOutCount, 187);
BK_CHECK_OFFSET(BK_DEV_ATTRIBUTE_RECORD, byVideoStandard, 204);

typedef struct BK_DEVICE_TIME
{
    int32_t nYear, nMonth, nDay, nHour, nMinute, nSecond;
} BK_DEVICE_TIME;
BK_CHECK_SIZE(BK_DEVICE_TIME, 24);

typedef struct BK_VIDEO_STANDARD_RECORD
{
    int32_t dwSize;      // 8
    int32_t nStandard;   // tagEM_VIDEO_STANDARD
} BK_VIDEO_STANDARD_RECORD;
BK_CHECK_SIZE(BK_VIDEO_STANDARD_RECORD, 8);

// ---------------------------------------------------------------------------------------------------------------
// JSON transmit records (hold pointers: natural layout, size field = sizeof)
// ---------------------------------------------------------------------------------------------------------------
#define BK_TRANSMIT_JSON 1
typedef struct BK_IN_TRANSMIT_JSON
{
    int32_t dwSize;        // sizeof
    int32_t nType;         // BK_TRANSMIT_JSON
    const char* szJson;    // request text
    int32_t nJsonLen;
    int32_t nReserved[3];
} BK_IN_TRANSMIT_JSON;

typedef struct BK_OUT_TRANSMIT_JSON
{
    int32_t dwSize;        // sizeof
    char* szReply;         // caller's buffer; the reply is NUL-terminated (cut to fit)
    int32_t nReplySize;    // buffer size
    int32_t nReplyLen;     // length of the reply written
    int32_t nReserved[2];
} BK_OUT_TRANSMIT_JSON;

// ---------------------------------------------------------------------------------------------------------------
// Initialisation and IP change records
// ---------------------------------------------------------------------------------------------------------------
typedef enum tagEM_VIDEO_STANDARD
{
    EM_VIDEO_STANDARD_UNKNOWN = 0,
    EM_VIDEO_STANDARD_PAL = 1,
    EM_VIDEO_STANDARD_NTSC = 2,
} tagEM_VIDEO_STANDARD;

// 400 bytes. The named fields end at 398; the remaining two bytes are reserved (there is no room for the two
// reserved int32 some descriptions add after the reset way: they would make the record 406 bytes).
typedef struct tagNET_IN_INIT_DEVICE_ACCOUNT
{
    int32_t dwSize;          // 0: 400
    char szMac[40];          // 4
    char szUserName[128];    // 44
    char szPassword[128];    // 172
    char szPhone[32];        // 300
    char szMail[64];         // 332
    uint8_t byInitStatus;    // 396
    uint8_t byResetWay;      // 397
    uint8_t byReserved[2];   // 398
} tagNET_IN_INIT_DEVICE_ACCOUNT;
BK_CHECK_SIZE(tagNET_IN_INIT_DEVICE_ACCOUNT, 400);
BK_CHECK_OFFSET(tagNET_IN_INIT_DEVICE_ACCOUNT, szMac, 4);
BK_CHECK_OFFSET(tagNET_IN_INIT_DEVICE_ACCOUNT, szUserName, 44);
BK_CHECK_OFFSET(tagNET_IN_INIT_DEVICE_ACCOUNT, szPassword, 172);
BK_CHECK_OFFSET(tagNET_IN_INIT_DEVICE_ACCOUNT, szPhone, 300);
BK_CHECK_OFFSET(tagNET_IN_INIT_DEVICE_ACCOUNT, szMail, 332);
BK_CHECK_OFFSET(tagNET_IN_INIT_DEVICE_ACCOUNT, byInitStatus, 396);
BK_CHECK_OFFSET(tagNET_IN_INIT_DEVICE_ACCOUNT, byResetWay, 397);
BK_CHECK_OFFSET(tagNET_IN_INIT_DEVICE_ACCOUNT, byReserved, 398);

typedef struct BK_OUT_INIT_DEVICE_ACCOUNT
{
    int32_t dwSize; // 4
} BK_OUT_INIT_DEVICE_ACCOUNT;

typedef struct BK_IN_INIT_DEVICE_ACCESS
{
    int32_t dwSize;            // 0: 308
    char szMac[40];            // 4
    char szUserName[128];      // 44
    char szPassword[128];      // 172
    uint8_t byCloudRegister;   // 300: 1 off, 2 on
    uint8_t byAutoCheckUpdate; // 301: 1 off, 2 on
    uint8_t byReserved[2];     // 302
    int32_t nVideoStandard;    // 304: tagEM_VIDEO_STANDARD
} BK_IN_INIT_DEVICE_ACCESS;
BK_CHECK_SIZE(BK_IN_INIT_DEVICE_ACCESS, 308);
BK_CHECK_OFFSET(BK_IN_INIT_DEVICE_ACCESS, szMac, 4);
BK_CHECK_OFFSET(BK_IN_INIT_DEVICE_ACCESS, szUserName, 44);
BK_CHECK_OFFSET(BK_IN_INIT_DEVICE_ACCESS, szPassword, 172);
BK_CHECK_OFFSET(BK_IN_INIT_DEVICE_ACCESS, byCloudRegister, 300);
BK_CHECK_OFFSET(BK_IN_INIT_DEVICE_ACCESS, byAutoCheckUpdate, 301);
BK_CHECK_OFFSET(BK_IN_INIT_DEVICE_ACCESS, nVideoStandard, 304);

typedef struct BK_OUT_INIT_DEVICE_ACCESS
{
    int32_t dwSize; // 4
} BK_OUT_INIT_DEVICE_ACCESS;

typedef struct BK_IN_MODIFY_IP_BY_MULTICAST
{
    int32_t dwSize;                   // 3240
    DEVICE_SEARCH_RECORD stDevice;    // the device's record with the new values
} BK_IN_MODIFY_IP_BY_MULTICAST;
BK_CHECK_SIZE(BK_IN_MODIFY_IP_BY_MULTICAST, 3240);

typedef struct BK_OUT_MODIFY_IP_BY_MULTICAST
{
    int32_t dwSize; // 4
} BK_OUT_MODIFY_IP_BY_MULTICAST;

// ---------------------------------------------------------------------------------------------------------------
// Upgrade, live view, system operations and remote search
// ---------------------------------------------------------------------------------------------------------------
// Progress: (total, sent); total 0 marks an end report with sent -1 done, -2 failed on the device, -3/-4 failure.
typedef void (*BK_UPGRADE_CALLBACK)(BK_HANDLE lLoginID, BK_HANDLE lUpgradeHandle, int32_t nTotalSize,
                                    int32_t nSendSize, void* pUser);
typedef void (*BK_UPGRADE_CALLBACK64)(BK_HANDLE lLoginID, BK_HANDLE lUpgradeHandle, int64_t nTotalSize,
                                      int64_t nSendSize, void* pUser);
#define BK_UPGRADE_TYPE_FIRMWARE 1

// Real-data flag asking for every kind of stream data.
#define BK_REAL_DATA_FLAG_ALL 31
typedef void (*BK_REAL_DATA_CALLBACK)(BK_HANDLE lRealHandle, int32_t nDataType, const uint8_t* pBuffer,
                                      int32_t nBufSize, void* pUser);

typedef struct BK_STREAM_STAT_HEAD
{
    int32_t dwSize;      // 0
    int32_t nStatus;     // 4: 0 = stream running
    int32_t nChannel;    // 8
    int32_t nStreamType; // 12
} BK_STREAM_STAT_HEAD;
BK_CHECK_OFFSET(BK_STREAM_STAT_HEAD, nStatus, 4);

typedef struct BK_STREAM_STAT_INFO
{
    int32_t dwSize;      // 0
    int32_t nFrameRate;  // 4
    int32_t nBitRateKbps;// 8
    int32_t nEncodeType; // 12
    int32_t nWidth;      // 16
    int32_t nHeight;     // 20
    int32_t nReserved[4];
} BK_STREAM_STAT_INFO;
BK_CHECK_OFFSET(BK_STREAM_STAT_INFO, nWidth, 16);
BK_CHECK_OFFSET(BK_STREAM_STAT_INFO, nHeight, 20);

typedef void (*BK_STREAM_STAT_CALLBACK)(BK_HANDLE lLoginID, BK_HANDLE lRealHandle, const BK_STREAM_STAT_HEAD* pHead,
                                        const BK_STREAM_STAT_INFO* pInfo, void* pUser, int32_t nReserved);

// Device-state query types of BK_QueryByType and BK_QuerySystemInfo used by the program.
#define BK_QUERY_LEVEL_DIGIT 1
#define BK_QUERY_PASSWORD_RULES 9
#define BK_QUERY_LIGHT_CAPS 34
#define BK_SYSINFO_ENCODE_CAPS 15
// Connection state of every channel (BK_QuerySystemInfo type 14).
#define BK_SYSINFO_CAMERA_STATE 14
#define BK_CAMERA_STATE_CONNECTED 2
typedef struct tagNET_IN_GET_CAMERA_STATEINFO
{
    int32_t dwSize;        // 0: 4108
    int32_t bGetAllFlag;   // 4: 1 for every channel
    int32_t nChannels[1025]; // 8
} tagNET_IN_GET_CAMERA_STATEINFO;
BK_CHECK_SIZE(tagNET_IN_GET_CAMERA_STATEINFO, 4108);
typedef struct tagNET_CAMERA_STATE_INFO
{
    int32_t nChannel;        // 0
    int32_t emConnectionState; // 4: BK_CAMERA_STATE_CONNECTED when connected
    uint8_t byReserved[1024];  // 8
} tagNET_CAMERA_STATE_INFO;
BK_CHECK_SIZE(tagNET_CAMERA_STATE_INFO, 1032);
// Holds a pointer: natural layout, dwSize = sizeof.
typedef struct tagNET_OUT_GET_CAMERA_STATEINFO
{
    int32_t dwSize;
    int32_t nValidNum;       // filled: entries written
    int32_t nMaxNum;         // capacity of pCameraStateInfo
    tagNET_CAMERA_STATE_INFO* pCameraStateInfo;
} tagNET_OUT_GET_CAMERA_STATEINFO;
// Interface-level query (BK_QUERY_LEVEL_DIGIT): a short text such as "V3" whose second character is the level.
typedef struct BK_IN_QUERY_LEVEL
{
    int32_t dwSize; // 0: 8
    int32_t nType;  // 4: 1
} BK_IN_QUERY_LEVEL;
BK_CHECK_SIZE(BK_IN_QUERY_LEVEL, 8);

typedef struct BK_OUT_QUERY_LEVEL
{
    int32_t dwSize;    // 0: 20
    char szLevel[16];  // 4
} BK_OUT_QUERY_LEVEL;
BK_CHECK_SIZE(BK_OUT_QUERY_LEVEL, 20);
BK_CHECK_OFFSET(BK_OUT_QUERY_LEVEL, szLevel, 4);

// Device control and user operation numbers.
#define BK_CTRL_RECORDER_RESET 110
#define BK_USER_OP_MODIFY_PASSWORD 6

typedef struct BK_IN_RESET_DEFAULT
{
    int32_t dwSize; // 8
    int32_t nKind;  // 1
} BK_IN_RESET_DEFAULT;
typedef struct BK_OUT_RESET_DEFAULT
{
    int32_t dwSize; // 4
} BK_OUT_RESET_DEFAULT;
typedef struct BK_IN_RESET_FACTORY
{
    int32_t dwSize; // 4
} BK_IN_RESET_FACTORY;
typedef struct BK_OUT_RESET_FACTORY
{
    int32_t dwSize; // 4
} BK_OUT_RESET_FACTORY;

// Password-rule query (BK_QUERY_PASSWORD_RULES): in-record {4}, out-record of 284 bytes.
typedef struct BK_IN_PASSWORD_RULES
{
    int32_t dwSize; // 4
} BK_IN_PASSWORD_RULES;
typedef struct BK_OUT_PASSWORD_RULES
{
    int32_t dwSize;          // 0: 284
    int32_t nReserved[3];    // 4
    int32_t nMaxLength;      // 16
    int32_t nMinLength;      // 20
    char szCharTypes[260];   // 24: e.g. "Lower Upper Digit"
} BK_OUT_PASSWORD_RULES;
BK_CHECK_SIZE(BK_OUT_PASSWORD_RULES, 284);
BK_CHECK_OFFSET(BK_OUT_PASSWORD_RULES, szCharTypes, 24);

// Capability record of BK_QueryCapability (7936 bytes, size field first).
#define BK_CAPS_STANDARD_PAL 0x01
#define BK_CAPS_STANDARD_NTSC 0x02
typedef struct BK_DEVICE_CAPABILITY
{
    int32_t dwSize;              // 0: 7936
    uint8_t byReserved1[160];    // 4
    uint8_t byVideoStandards;    // 164: BK_CAPS_STANDARD_*
    uint8_t byReserved2[7771];   // 165
} BK_DEVICE_CAPABILITY;
BK_CHECK_SIZE(BK_DEVICE_CAPABILITY, 7936);
BK_CHECK_OFFSET(BK_DEVICE_CAPABILITY, byVideoStandards, 164);

// User information (BK_QueryUserInfo): rights, groups, users and reserved entries, each entry with its size
// field first.
#define BK_USER_RIGHT_MAX 1024
#define BK_USER_GROUP_MAX 20
#define BK_USER_MAX 200
#define BK_USER_EXTRA_MAX 20
typedef struct BK_USER_RIGHT
{
    int32_t dwSize;          // 72
    uint8_t byData[68];
} BK_USER_RIGHT;
BK_CHECK_SIZE(BK_USER_RIGHT, 72);
typedef struct BK_USER_GROUP
{
    int32_t dwSize;          // 4156
    uint8_t byData[4152];
} BK_USER_GROUP;
BK_CHECK_SIZE(BK_USER_GROUP, 4156);
typedef struct BK_USER_ENTRY
{
    int32_t dwSize;          // 0: 4436
    int32_t nID;             // 4
    int32_t nGroupID;        // 8
    char szName[128];        // 12
    char szPassword[64];     // 140
    uint8_t byData[4232];    // 204
} BK_USER_ENTRY;
BK_CHECK_SIZE(BK_USER_ENTRY, 4436);
BK_CHECK_OFFSET(BK_USER_ENTRY, szName, 12);
BK_CHECK_OFFSET(BK_USER_ENTRY, szPassword, 140);
typedef struct BK_USER_EXTRA
{
    int32_t dwSize;          // 4268
    uint8_t byData[4264];
} BK_USER_EXTRA;
BK_CHECK_SIZE(BK_USER_EXTRA, 4268);
typedef struct BK_USER_MANAGE_INFO
{
    int32_t dwSize;                             // 0
    int32_t nRightCount;                        // 4
    BK_USER_RIGHT stuRights[BK_USER_RIGHT_MAX]; // 8
    int32_t nGroupCount;                        // 73736
    BK_USER_GROUP stuGroups[BK_USER_GROUP_MAX]; // 73740
    int32_t nUserCount;                         // 156860
    BK_USER_ENTRY stuUsers[BK_USER_MAX];        // 156864
    uint8_t byReserved[260];                    // 1044064
    BK_USER_EXTRA stuExtra[BK_USER_EXTRA_MAX];  // 1044324
} BK_USER_MANAGE_INFO;
BK_CHECK_SIZE(BK_USER_MANAGE_INFO, 1129684);
BK_CHECK_OFFSET(BK_USER_MANAGE_INFO, stuGroups, 73740);
BK_CHECK_OFFSET(BK_USER_MANAGE_INFO, nUserCount, 156860);
BK_CHECK_OFFSET(BK_USER_MANAGE_INFO, stuUsers, 156864);
BK_CHECK_OFFSET(BK_USER_MANAGE_INFO, stuExtra, 1044324);

// Another account's password (BK_ModifyAccountPassword): account, new password, old password.
typedef struct BK_IN_MODIFY_ACCOUNT_PASSWORD
{
    int32_t dwSize;          // 0: 388
    char szUser[128];        // 4
    char szNewPassword[128]; // 132
    char szOldPassword[128]; // 260
} BK_IN_MODIFY_ACCOUNT_PASSWORD;
BK_CHECK_SIZE(BK_IN_MODIFY_ACCOUNT_PASSWORD, 388);
typedef struct BK_OUT_MODIFY_ACCOUNT_PASSWORD
{
    int32_t dwSize;          // 4
} BK_OUT_MODIFY_ACCOUNT_PASSWORD;
BK_CHECK_SIZE(BK_OUT_MODIFY_ACCOUNT_PASSWORD, 4);

// One device found by a recorder's remote search.
// One device found by a recorder's remote search (texts NUL-terminated).
typedef struct REMOTE_SEARCH_RESULT
{
    int32_t dwSize;            // 0: 496
    char szDevName[64];        // 4: local 8-bit text
    char szDevType[32];        // 68
    char szSerialNo[64];       // 100
    char szMac[32];            // 164
    int32_t nVideoInputCount;  // 196
    uint8_t byReserved1[20];   // 200
    int32_t nPort;             // 220
    uint8_t byReserved2[32];   // 224
    uint32_t dwInitState;      // 256: two low bits 1 = not initialised
    char szIP[32];             // 260
    char szSubmask[32];        // 292
    char szGateway[32];        // 324
    uint8_t byReserved3[104];  // 356
    char szProtocol[32];       // 460: "Onvif", "Brekka2", "Other"
    uint8_t byPortMarker;      // 492: 4 = wAltPort is valid when not 0
    uint8_t byReserved4;       // 493
    uint16_t wAltPort;         // 494
} REMOTE_SEARCH_RESULT;
BK_CHECK_SIZE(REMOTE_SEARCH_RESULT, 496);
BK_CHECK_OFFSET(REMOTE_SEARCH_RESULT, szDevName, 4);
BK_CHECK_OFFSET(REMOTE_SEARCH_RESULT, szDevType, 68);
BK_CHECK_OFFSET(REMOTE_SEARCH_RESULT, szSerialNo, 100);
BK_CHECK_OFFSET(REMOTE_SEARCH_RESULT, szMac, 164);
BK_CHECK_OFFSET(REMOTE_SEARCH_RESULT, nVideoInputCount, 196);
BK_CHECK_OFFSET(REMOTE_SEARCH_RESULT, nPort, 220);
BK_CHECK_OFFSET(REMOTE_SEARCH_RESULT, dwInitState, 256);
BK_CHECK_OFFSET(REMOTE_SEARCH_RESULT, szIP, 260);
BK_CHECK_OFFSET(REMOTE_SEARCH_RESULT, szSubmask, 292);
BK_CHECK_OFFSET(REMOTE_SEARCH_RESULT, szGateway, 324);
BK_CHECK_OFFSET(REMOTE_SEARCH_RESULT, szProtocol, 460);
BK_CHECK_OFFSET(REMOTE_SEARCH_RESULT, byPortMarker, 492);
BK_CHECK_OFFSET(REMOTE_SEARCH_RESULT, wAltPort, 494);

typedef void (*BK_REMOTE_SEARCH_CALLBACK)(BK_HANDLE lSearchHandle, const REMOTE_SEARCH_RESULT* pRecords,
                                          int32_t nCount, void* pUser);

typedef struct BK_IN_START_REMOTE_SEARCH
{
    int32_t dwSize;                      // sizeof
    int32_t nKind;                       // 0 or 1
    BK_REMOTE_SEARCH_CALLBACK cbSearch;
    void* pUser;
} BK_IN_START_REMOTE_SEARCH;
typedef struct BK_OUT_START_REMOTE_SEARCH
{
    int32_t dwSize; // 4
} BK_OUT_START_REMOTE_SEARCH;
typedef struct BK_IN_TRIGGER_REMOTE_SEARCH
{
    int32_t dwSize;     // 12
    int32_t nKind;
    int32_t nWaitTime;
} BK_IN_TRIGGER_REMOTE_SEARCH;
typedef struct BK_OUT_TRIGGER_REMOTE_SEARCH
{
    int32_t dwSize; // 4
} BK_OUT_TRIGGER_REMOTE_SEARCH;

// ---------------------------------------------------------------------------------------------------------------
// Set-up and teardown
// ---------------------------------------------------------------------------------------------------------------
// Starts the SDK; the disconnect callback gets pUser. A second call only replaces the callback.
BK_API bool BK_Init(BK_DISCONNECT_CALLBACK cbDisConnect, void* pUser);
// Ends every session, search, live view and upgrade, waits for running callbacks, and stops the SDK.
BK_API void BK_Cleanup(void);
// Registers the reconnect callback (null turns it off).
BK_API void BK_SetAutoReconnect(BK_RECONNECT_CALLBACK cbAutoConnect, void* pUser);
// Init parameter; false (last error set) on a bad record.
BK_API bool BK_SetInitParam(const BK_IN_INIT_PARAM* pInParam, BK_OUT_INIT_PARAM* pOutParam);
// OpenSSL library paths (nType 0); the paths are recorded as given.
BK_API bool BK_SetOpenSSLPath(int32_t nType, const BK_OPENSSL_PATH* pPaths);
// Opens the SDK's own log.
BK_API bool BK_LogOpen(const BK_LOG_SET_INFO* pLogInfo);
// Closes the SDK's own log.
BK_API bool BK_LogClose(void);
// Network parameters for later calls.
BK_API void BK_SetNetworkParam(const BK_NET_PARAM* pNetParam);
// The calling thread's last error (0 after a thread's first call that never failed).
BK_API uint32_t BK_GetLastError(void);

// ---------------------------------------------------------------------------------------------------------------
// Login and session
// ---------------------------------------------------------------------------------------------------------------
// Plain login; returns the login handle or 0 with *pError = a login error number. pCapParam is unused.
BK_API BK_HANDLE BK_Login(const char* szIP, int32_t nPort, const char* szUser, const char* szPassword,
                          int32_t nSpecCap, void* pCapParam, BK_DEVICE_INFO* pDeviceInfo, int32_t* pError);
// Secure login with in/out records (TLS when nTlsMode is BK_LOGIN_TLS_MODE); 0 with pOut->nError on failure.
BK_API BK_HANDLE BK_LoginSecure(const BK_IN_LOGIN_SECURE* pIn, BK_OUT_LOGIN_SECURE* pOut);
// Ends a session; false (BK_ERR_INVALID_HANDLE) for an unknown handle.
BK_API bool BK_Logout(BK_HANDLE lLoginID);
// Drops the session's subscriptions of one kind; the result may be ignored.
BK_API bool BK_Detach(BK_HANDLE lLoginID, const BK_IN_DETACH* pIn, BK_OUT_DETACH* pOut, int32_t nWaitTime);
// Device-state query of nType into pBuf (BK_DEVSTATE_DEVICE_CLASS: BK_DEVICE_CLASS_INFO).
BK_API bool BK_QueryDevState(BK_HANDLE lLoginID, int32_t nType, void* pBuf, int32_t nBufLen, int32_t* pRetLen,
                             int32_t nWaitTime);
// Query by type with in/out records that begin with their size (BK_QUERY_*).
BK_API bool BK_QueryByType(BK_HANDLE lLoginID, int32_t nType, const void* pIn, void* pOut, int32_t nWaitTime);
// System-information query with in/out records (BK_SYSINFO_*).
BK_API bool BK_QuerySystemInfo(BK_HANDLE lLoginID, int32_t nType, const void* pIn, void* pOut, int32_t nWaitTime);
// Capability record (int32 size first) of the device.
BK_API bool BK_QueryCapability(BK_HANDLE lLoginID, void* pRecord, int32_t nWaitTime);

// ---------------------------------------------------------------------------------------------------------------
// Search
// ---------------------------------------------------------------------------------------------------------------
// Broadcast search bound to a local IPv4 address; returns a search handle (0 on failure). Answers come on an
// SDK thread and end with a null-record finish.
BK_API BK_HANDLE BK_StartSearchDevices(const BK_IN_START_SEARCH* pIn, BK_OUT_START_SEARCH* pOut);
// Stops a broadcast search; once it returns, no callback of that search runs or will run.
BK_API bool BK_StopSearchDevices(BK_HANDLE lSearchHandle);
// Search by address list (bound to szLocalIp when not null); every answer arrives on an SDK thread before the
// call returns; true when the search was made.
BK_API bool BK_SearchDevicesByIPs(const BK_DEVICE_IP_SEARCH_INFO* pIpSearchInfo, BK_IP_SEARCH_CALLBACK cbSearch,
                                  void* pUserData, const char* szLocalIp, uint32_t dwWaitTime);

// ---------------------------------------------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------------------------------------------
// Named configuration of a channel (-1 device-wide) as JSON text {"params": {"table": ...}}, cut to fit.
BK_API bool BK_GetNamedConfig(BK_HANDLE lLoginID, const char* szName, int32_t nChannel, char* szOutBuffer,
                              uint32_t dwOutBufferSize, int32_t* pError, int32_t nWaitTime);
// Writes a named configuration from JSON text; *pRestart = 1 when the device restarts a service for it.
BK_API bool BK_SetNamedConfig(BK_HANDLE lLoginID, const char* szName, int32_t nChannel, const char* szInBuffer,
                              uint32_t dwInBufferSize, int32_t* pError, int32_t* pRestart, int32_t nWaitTime);
// JSON RPC: request text in, NUL-terminated reply out (cut to fit); true when the device answered.
BK_API bool BK_JsonRpc(BK_HANDLE lLoginID, const char* szRequest, char* szReply, int32_t nReplySize,
                       int32_t nWaitTime);
// JSON transmit: the same through in/out records.
BK_API bool BK_TransmitJson(BK_HANDLE lLoginID, const BK_IN_TRANSMIT_JSON* pIn, BK_OUT_TRANSMIT_JSON* pOut,
                            int32_t nWaitTime);
// Configuration by command (BK_DEV_*_CFG) into a fixed record.
BK_API bool BK_GetDevConfig(BK_HANDLE lLoginID, uint32_t dwCommand, int32_t nChannel, void* pOutBuffer,
                            uint32_t dwOutBufferSize, uint32_t* pBytesReturned, int32_t nWaitTime);
// Writes a configuration by command.
BK_API bool BK_SetDevConfig(BK_HANDLE lLoginID, uint32_t dwCommand, int32_t nChannel, const void* pInBuffer,
                            uint32_t dwInBufferSize, int32_t nWaitTime);
// Numbered configuration 9001: GB28181 access to up to two platform servers. The three arrays of a server
// entry belong to the caller; the device fills at most the offered entries and tells how many it returned.
#define BK_CFG_CMD_GB28181 9001
typedef struct BK_GB28181_CHANNEL_INFO
{
    char szId[24];
    int32_t nLevel;
    uint8_t byReserved[1024];
} BK_GB28181_CHANNEL_INFO;
BK_CHECK_SIZE(BK_GB28181_CHANNEL_INFO, 1052);
typedef struct BK_GB28181_AUDIO_OUT_INFO
{
    char szId[24];
    uint8_t byReserved[1024];
} BK_GB28181_AUDIO_OUT_INFO;
BK_CHECK_SIZE(BK_GB28181_AUDIO_OUT_INFO, 1048);
typedef struct BK_GB28181_SERVER_INFO
{
    int32_t nMode; // 1 off, 2 GB28181, 3 GB35114
    char szSipSvrId[24];
    char szDomain[128];
    char szSipSvrIp[128];
    char szDeviceId[24];
    char szPassword[24];
    uint16_t wLocalSipPort;
    uint16_t wSipSvrPort;
    int32_t nRegExpires;
    int32_t nRegInterval;
    int32_t nKeepAliveCircle;
    int32_t nMaxTimeoutTimes;
    char szCivilCode[24];
    char szIntervideoID[24];
    BK_GB28181_CHANNEL_INFO* pChannels;
    int32_t nChannelOffered;
    int32_t nChannelReturned;
    BK_GB28181_CHANNEL_INFO* pAlarms;
    int32_t nAlarmOffered;
    int32_t nAlarmReturned;
    BK_GB28181_AUDIO_OUT_INFO* pAudioOuts;
    int32_t nAudioOutOffered;
    int32_t nAudioOutReturned;
} BK_GB28181_SERVER_INFO;
typedef struct BK_CFG_GB28181_INFO
{
    int32_t dwSize; // sizeof(BK_CFG_GB28181_INFO)
    int32_t nServerOffered;
    BK_GB28181_SERVER_INFO stuServers[2];
    int32_t nServerReturned;
} BK_CFG_GB28181_INFO;

// Numbered configuration (1300 profile, 1301 colour, ..., 8001, 9001) into a record beginning with its size.
BK_API bool BK_GetConfig(BK_HANDLE lLoginID, int32_t nNumber, int32_t nChannel, void* pOutBuffer,
                         uint32_t dwOutBufferSize, int32_t nWaitTime);
// Writes a numbered configuration.
BK_API bool BK_SetConfig(BK_HANDLE lLoginID, int32_t nNumber, int32_t nChannel, const void* pInBuffer,
                         uint32_t dwInBufferSize, int32_t nWaitTime, int32_t* pRestart);

// ---------------------------------------------------------------------------------------------------------------
// Initialisation and IP change (reach devices without a login)
// ---------------------------------------------------------------------------------------------------------------
// Account initialisation by multicast through the local address.
BK_API bool BK_InitDevAccount(const tagNET_IN_INIT_DEVICE_ACCOUNT* pIn, BK_OUT_INIT_DEVICE_ACCOUNT* pOut,
                              uint32_t dwWaitTime, const char* szLocalIp);
// Account initialisation sent to the device's address.
BK_API bool BK_InitDevAccountByIP(const tagNET_IN_INIT_DEVICE_ACCOUNT* pIn, BK_OUT_INIT_DEVICE_ACCOUNT* pOut,
                                  uint32_t dwWaitTime, const char* szLocalIp, const char* szDeviceIp);
// Access initialisation by multicast.
BK_API bool BK_InitDevAccess(const BK_IN_INIT_DEVICE_ACCESS* pIn, BK_OUT_INIT_DEVICE_ACCESS* pOut,
                             uint32_t dwWaitTime, const char* szLocalIp);
// Access initialisation sent to the device's address.
BK_API bool BK_InitDevAccessByIP(const BK_IN_INIT_DEVICE_ACCESS* pIn, BK_OUT_INIT_DEVICE_ACCESS* pOut,
                                 uint32_t dwWaitTime, const char* szLocalIp, const char* szDeviceIp);
// IP change by multicast (pReserved null); the device is found by MAC and checked with the given account.
BK_API bool BK_ModifyDevIPByMulticast(void* pReserved, const BK_IN_MODIFY_IP_BY_MULTICAST* pIn,
                                      BK_OUT_MODIFY_IP_BY_MULTICAST* pOut, uint32_t dwWaitTime);

// ---------------------------------------------------------------------------------------------------------------
// Upgrade
// ---------------------------------------------------------------------------------------------------------------
// Starts an upgrade with a 32-bit progress callback; returns the upgrade handle (0 on failure).
BK_API BK_HANDLE BK_StartUpgrade(BK_HANDLE lLoginID, int32_t nType, const char* szFilePath,
                                 BK_UPGRADE_CALLBACK cbUpgrade, void* pUser);
// Starts an upgrade with a 64-bit progress callback.
BK_API BK_HANDLE BK_StartUpgrade64(BK_HANDLE lLoginID, int32_t nType, const char* szFilePath,
                                   BK_UPGRADE_CALLBACK64 cbUpgrade, void* pUser);
// Sends the file of a started upgrade; progress follows on an SDK thread.
BK_API bool BK_SendUpgrade(BK_HANDLE lUpgradeHandle);
// Stops an upgrade; no progress callback runs after it returns.
BK_API bool BK_StopUpgrade(BK_HANDLE lUpgradeHandle);

// ---------------------------------------------------------------------------------------------------------------
// Live view
// ---------------------------------------------------------------------------------------------------------------
// Starts the live view of a channel (hWnd is not drawn into); returns the live-view handle (0 on failure).
BK_API BK_HANDLE BK_RealPlay(BK_HANDLE lLoginID, int32_t nChannel, void* hWnd);
// Stops a live view (BK_ERR_INVALID_HANDLE for an unknown one); no callback of it runs after it returns.
BK_API bool BK_StopRealPlay(BK_HANDLE lRealHandle);
// Real-data callback of a live view (null removes it).
BK_API bool BK_SetRealDataCallback(BK_HANDLE lRealHandle, BK_REAL_DATA_CALLBACK cbRealData, void* pUser,
                                   uint32_t dwFlag);
// Stream-statistics callback for the live views of a session (null removes it).
BK_API bool BK_SetStreamStatCallback(BK_HANDLE lLoginID, BK_STREAM_STAT_CALLBACK cbStat, void* pUser);

// ---------------------------------------------------------------------------------------------------------------
// System operations
// ---------------------------------------------------------------------------------------------------------------
// Reboots the device (its sessions drop).
BK_API bool BK_RebootDev(BK_HANDLE lLoginID);
// Device control (BK_CTRL_*) with its parameter.
BK_API bool BK_ControlDevice(BK_HANDLE lLoginID, int32_t nType, void* pParam, int32_t nWaitTime);
// Factory reset.
BK_API bool BK_ResetToFactory(BK_HANDLE lLoginID, const BK_IN_RESET_FACTORY* pIn, BK_OUT_RESET_FACTORY* pOut,
                              int32_t nWaitTime);
// Default reset.
BK_API bool BK_ResetToDefault(BK_HANDLE lLoginID, const BK_IN_RESET_DEFAULT* pIn, BK_OUT_RESET_DEFAULT* pOut,
                              int32_t nWaitTime);
// User list into the user-information record (int32 size first).
BK_API bool BK_QueryUserInfo(BK_HANDLE lLoginID, void* pUserInfo, int32_t nWaitTime);
// User operation (BK_USER_OP_*) with its entries.
BK_API bool BK_OperateUserInfo(BK_HANDLE lLoginID, int32_t nOperation, void* pOpParam, void* pSubParam,
                               int32_t nWaitTime);
// Changes an account's password when its old password matches.
BK_API bool BK_ModifyAccountPassword(BK_HANDLE lLoginID, const BK_IN_MODIFY_ACCOUNT_PASSWORD* pIn,
                                     BK_OUT_MODIFY_ACCOUNT_PASSWORD* pOut, int32_t nWaitTime);
// Configuration file export into a buffer; *pRetLen = bytes written.
BK_API bool BK_ExportConfigFile(BK_HANDLE lLoginID, char* pBuffer, int32_t nBufferSize, int32_t* pRetLen,
                                int32_t nWaitTime);
// Configuration file import from a buffer.
BK_API bool BK_ImportConfigFile(BK_HANDLE lLoginID, const char* pBuffer, int32_t nLength, int32_t nWaitTime);

// ---------------------------------------------------------------------------------------------------------------
// Recorder remote search
// ---------------------------------------------------------------------------------------------------------------
// Starts a remote search of one kind on a recorder; returns its handle (0 on failure).
BK_API BK_HANDLE BK_StartRemoteSearch(BK_HANDLE lLoginID, const BK_IN_START_REMOTE_SEARCH* pIn,
                                      BK_OUT_START_REMOTE_SEARCH* pOut, int32_t nWaitTime);
// Makes the recorder search again; results arrive through the running searches' callbacks.
BK_API bool BK_TriggerRemoteSearch(BK_HANDLE lLoginID, const BK_IN_TRIGGER_REMOTE_SEARCH* pIn,
                                   BK_OUT_TRIGGER_REMOTE_SEARCH* pOut, int32_t nWaitTime);
// Stops a remote search; no callback of it runs after it returns.
BK_API bool BK_StopRemoteSearch(BK_HANDLE lSearchHandle);
