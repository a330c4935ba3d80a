#pragma once

// Test API of the simulated card reader (the default backend of the program and the tests).

#include "StorageIo.h"

#include <stdint.h>

extern "C" {

enum SIM_FAULT_KIND
{
    SIM_FAULT_ERROR = 1,            // the request fails with nError (retryable or not by the code)
    SIM_FAULT_CHECK_CONDITION = 2,  // status CHECK CONDITION with the sense key, ASC, ASCQ
    SIM_FAULT_SLOW = 3,             // the reply takes nDelayMs
    SIM_FAULT_LOCK_REFUSED = 4,     // lock attempts refused
    SIM_FAULT_OPEN_REFUSED = 5,     // opens refused with nError
    SIM_FAULT_PLAIN_ECHO = 6,       // tunnel replies echo the block without complementing it
};

typedef struct SIM_FAULT
{
    int nKind;
    int nOpcode;  // CDB byte 0 to match, -1 any (command faults only)
    int nTimes;   // how many times it fires, -1 always
    uint32_t nError;
    uint8_t nSenseKey, nAsc, nAscq;
    uint32_t nDelayMs;
} SIM_FAULT;

typedef struct SIM_CDB_ENTRY
{
    uint8_t arrCdb[16];
    uint8_t nCdbLength;
    uint8_t bDataIn;
    uint32_t nLength;
    uint8_t arrFirstBytes[64];  // start of the outgoing data
} SIM_CDB_ENTRY;

// Empties the simulated world (no disks but the root file system).
SIO_API void SimReader_Reset(void);
// Loads a scenario: JSON text or a path to a JSON file; replaces the world. 0 on success.
SIO_API int SimReader_LoadScenario(const char* szJsonOrPath);
// The embedded default scenario (supported reader with a brand card, a plain USB stick).
SIO_API void SimReader_LoadDefault(void);
// Plugs one device described by a JSON object; returns its id (> 0) or -1.
SIO_API int SimReader_Plug(const char* szJson);
SIO_API int SimReader_Unplug(int nId);
// cid: 16 bytes in the register's standard order.
SIO_API int SimReader_InsertCard(int nId, const uint8_t* pCid);
SIO_API int SimReader_RemoveCard(int nId);
SIO_API int SimReader_InjectFault(int nId, const SIM_FAULT* pFault);
SIO_API void SimReader_ClearFaults(int nId);
// The log keeps the most recent 4096 to 8192 commands.
SIO_API int SimReader_CdbLogCount(int nId);
SIO_API int SimReader_CdbLogEntry(int nId, int nIndex, SIM_CDB_ENTRY* pOut);
SIO_API void SimReader_ClearCdbLog(int nId);
// Sector contents of the card (or the disk), 512 bytes.
SIO_API int SimReader_ReadSector(int nId, uint32_t nLba, uint8_t* pOut);
SIO_API int SimReader_WriteSector(int nId, uint32_t nLba, const uint8_t* pData);
// Number of sector writes that reached the medium.
SIO_API int SimReader_SectorWrites(int nId);
// Open handles of a device (leak checks).
SIO_API int SimReader_OpenHandles(int nId);
// The id of the device holding the letter in the catalogue, or -1.
SIO_API int SimReader_IdOfLetter(char cLetter);
}
