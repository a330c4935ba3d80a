#pragma once

#include "StorageIo.h"

#include <cstdint>

// One open volume of a card reader: open, lock, and raw SCSI commands. Built into cardsense and cardlink.
class CMassStorageDeviceInterface
{
public:
    virtual ~CMassStorageDeviceInterface() = default;
    virtual bool OpenByPath(const char* szPath) = 0;
    virtual bool Open(char cLetter) = 0;
    virtual void Close() = 0;
    virtual bool Lock(bool bLock) = 0;
    virtual bool Dismount() = 0;
    virtual bool GetVolumeName(char* szOut, uint32_t nOutSize) = 0;
    virtual bool Offline() = 0;
    virtual bool Online() = 0;
    virtual bool GetDeviceNumber(SIO_HANDLE hVolume, void* pOut, uint32_t nOutSize) = 0;
    virtual bool ScsiCommand(const uint8_t* pCdb, void* pData, uint32_t nLength, uint8_t bDataIn,
                             uint32_t nTimeoutSeconds, uint8_t nCdbLength, uint8_t* pScsiStatus,
                             uint32_t* pElapsedMs) = 0;
};
