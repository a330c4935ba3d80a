#pragma once

#include "StorageIo.h"

#include <cstdint>

namespace CardProbe {

// The drive a probe talks to: its handle, lock state, and the buffered pass-through. One thread at a time.
class IDevice_Base
{
public:
    IDevice_Base() = default;
    virtual ~IDevice_Base();
    IDevice_Base(const IDevice_Base&) = delete;
    IDevice_Base& operator=(const IDevice_Base&) = delete;

    virtual bool ReadInfo(uint8_t* pOut, uint32_t nLength);
    virtual bool WriteMemory(const uint8_t* pData, uint32_t nCount, uint32_t nAddress);
    virtual bool ReadMemory(uint8_t* pOut, uint32_t nCount, uint32_t nAddress);
    // Success needs the request to reach the device and the sense key, ASC and ASCQ all to be 0.
    virtual bool SendCdb(const uint8_t* pCdb, uint32_t nLength, uint8_t* pData, bool bDataIn,
                         uint32_t* pBytesReturned);

    SIO_HANDLE m_hDrive = SIO_INVALID_HANDLE;
    uint32_t borrowedHandle = 0;
    uint32_t locked = 0;
    uint32_t lockOnOpen = 0;
};

// Up to 135,168 bytes of data per command.
constexpr uint32_t SEND_CDB_MAX_DATA = 135168;

bool OpenDrive(uint8_t nDrive, IDevice_Base* pDevice);
bool CloseDrive(IDevice_Base* pDevice);

}  // namespace CardProbe
