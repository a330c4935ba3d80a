#pragma once

#include "StorageIo.h"

#include <cstdint>

namespace UsbDevice {

// The open volume handle and its lock flag, and the pass-through with its retries. One thread at a time.
class CUsbDevice
{
public:
    CUsbDevice() = default;
    virtual ~CUsbDevice();
    CUsbDevice(const CUsbDevice&) = delete;
    CUsbDevice& operator=(const CUsbDevice&) = delete;

    // Up to 5 attempts; three errors of a busy or vanishing device are retried after 80 ms. True when the
    // request reached the device; the SCSI status goes to pScsiStatus, the sense to pSense (18 bytes) when given.
    virtual bool ScsiCommand(const uint8_t* pCdb, void* pData, uint32_t nLength, uint8_t bDataIn,
                             uint32_t nTimeoutSeconds, uint8_t nCdbLength, uint8_t* pScsiStatus,
                             uint32_t* pElapsedMs, uint8_t* pSense = nullptr);

    SIO_HANDLE m_hVolume = SIO_INVALID_HANDLE;
    bool m_bLocked = false;
};

}  // namespace UsbDevice
