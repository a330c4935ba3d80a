/*
 * Function-pointer types for the library's exports. OpenDevice maps a drive letter to a handle,
 * and every other call takes that handle and returns an int32_t status.
 */
#pragma once

// The seven exports of libcardsense.so: the supported reader's card commands.

#include <stdint.h>

// C linkage and default visibility keep the exported names unmangled and visible to dlsym.
#define CARDSENSE_API extern "C" __attribute__((visibility("default")))

typedef void* (*PFN_OpenDevice)(char cLetter);
typedef int32_t (*PFN_InitDevice)(void* hDevice);
typedef int32_t (*PFN_CloseDevice)(void* hDevice);
typedef int32_t (*PFN_ReadCIDRegister)(void* hDevice, uint8_t* pCid16);
typedef int32_t (*PFN_ReadSmartInfo)(void* hDevice, uint32_t nSelector, uint8_t* pPage512);
typedef int32_t (*PFN_CheckDeviceStatus)(void* hDevice);
typedef int32_t (*PFN_LogicalRead)(void* hDevice, uint32_t nSector, uint8_t* pOut, uint32_t nLength);
