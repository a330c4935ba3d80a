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
