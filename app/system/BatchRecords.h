#pragma once

#include <cstdint>

// Columns 1 to 5 of every data row of a batch workbook.
struct BATCH_ROW_HEAD
{
    int32_t nPort = 0;
    int32_t nTls = 0;
    char szUser[64] = {};
    char szPassword[64] = {};
    char szIP[64] = {};
};

// One upgrade row, run as a task in the device SDK.
struct BATCH_TASK_INFO
{
    BATCH_ROW_HEAD stHead;
    int32_t nSucceeded = 0;
    int32_t nFinished = 0;
    int32_t nReserved = 0;
    int32_t nFileSent = 0;
    int32_t lLoginHandle = 0;
    int32_t lUpgradeHandle = 0;
    int32_t nResult = 0;
    int32_t nAge = 0;
    char szFirmwarePath[512] = {};
    int32_t nRow = 0;
};

// Result codes of the upgrade operation.
constexpr uint32_t ERR_BATCH_FILE_SENT_OVERTIME = 0x800001F7u;
constexpr uint32_t ERR_BATCH_FILE_SEND_TIMEOUT = 0x800001F8u;
constexpr uint32_t ERR_BATCH_FILE_SEND_FAILED = 0x800001F9u;
constexpr uint32_t ERR_BATCH_UPGRADE_FAILED = 0x800001FAu;

// Operations of the batch workbook; each has its own sheet.
enum ENUM_BATCH_OPS
{
    BATCH_OP_MODIFY_IP = 0,
    BATCH_OP_GENERATE_PASSWORD = 1,
    BATCH_OP_MODIFY_PASSWORD = 2,
    BATCH_OP_UPGRADE = 3,
    BATCH_OP_ADD_ALLOWLIST = 4,
    BATCH_OP_ADD_BLOCKLIST = 5,
    BATCH_OP_MODIFY_ENCODE = 6,
};

// Result codes of a run.
constexpr int BATCH_RESULT_OK = 0;
constexpr int BATCH_RESULT_NO_WORKBOOK = 1;
constexpr int BATCH_RESULT_SAVE_FAILED = 5;
constexpr int BATCH_RESULT_NO_DATA = 6;

// Result codes of the row operations.
constexpr uint32_t ERR_BATCH_IP_NOT_VALID = 0x800000D0u;
constexpr uint32_t ERR_BATCH_IP_NOT_MATCH = 0x800000D1u;
constexpr uint32_t ERR_BATCH_SECTION_START = 0x800000D2u; // + 2 (k - 1); the end's code follows it
constexpr uint32_t ERR_BATCH_SECTION_ORDER = 0x800000DEu; // + (k - 1)
constexpr uint32_t ERR_BATCH_COMPRESSION = 0x800000E4u;
constexpr uint32_t ERR_BATCH_SMART_ENCODE = 0x800000E5u;
constexpr uint32_t ERR_BATCH_MAIN_STREAM = 0x800000E6u;
constexpr uint32_t ERR_BATCH_USER_LENGTH = 0x800001F4u;
constexpr uint32_t ERR_BATCH_PASSWORD_LENGTH = 0x800001F5u;
constexpr uint32_t ERR_BATCH_CONNECT = 0x70000009u;
constexpr uint32_t ERR_BATCH_NO_STEP = 0x60000000u;
constexpr uint32_t ERR_BATCH_ALLOC = 0x60000002u;
// Top byte of the encode operation's channel-count pair.
constexpr uint32_t BATCH_ENCODE_PAIR = 0x81000000u;

constexpr int BATCH_SECTIONS = 6;

// Operation 0: new address, mask and gateway of one device.
struct BATCH_MODIFY_IP_INFO
{
    BATCH_ROW_HEAD stHead;
    char szNewIP[64] = {};
    char szMask[64] = {};
    char szGateway[64] = {};
    uint32_t nResult = 0;
};

// Operations 4 and 5: up to six address sections, start and end each.
struct BATCH_ACCESS_FILTER_INFO
{
    BATCH_ROW_HEAD stHead;
    char szSection[BATCH_SECTIONS * 2][64] = {};
    uint32_t nResult = 0;
};

// Operation 6: main-stream compression, smart encoding and main stream value of every channel.
struct BATCH_ENCODE_INFO
{
    BATCH_ROW_HEAD stHead;
    char szCompression[16] = {};
    int32_t nSmartEncode = 0; // 0 false, 1 true, 2 empty, 3 anything else
    int32_t nMainStream = 0;
    uint8_t bRebootOk = 0;
    uint32_t nResult = 0;
};

// Operations 1 and 2: generated password and the two password changes of one device.
struct BATCH_PASSWORD_INFO
{
    BATCH_ROW_HEAD stHead;
    char szNewPassword[64] = {};
    char szText9[128] = {};
    char szText11[128] = {};
    char szText10[128] = {};
    int32_t nChangeOwn = 0;
    int32_t nChangeOther = 0;
    uint32_t nOwnResult = 0;
    uint32_t nOtherResult = 0;
};

constexpr uint32_t ERR_BATCH_NEW_PASSWORD_LENGTH = 0x800001F6u;
constexpr uint32_t ERR_BATCH_ACCOUNT_MISSING = 0x70000002u;
