#pragma once

#include "CMassStorageDeviceInterface.h"
#include "CUsbDevice.h"

// The volume device whose pointer is cardsense's handle. One thread at a time.
class CMassStorageDevice final : public CMassStorageDeviceInterface
{
public:
    CMassStorageDevice() = default;
    ~CMassStorageDevice() override = default;
    CMassStorageDevice(const CMassStorageDevice&) = delete;
    CMassStorageDevice& operator=(const CMassStorageDevice&) = delete;

    bool OpenByPath(const char* szPath) override;
    bool Open(char cLetter) override;
    void Close() override;
    bool Lock(bool bLock) override;
    bool Dismount() override;
    bool GetVolumeName(char* szOut, uint32_t nOutSize) override;
    bool Offline() override;
    bool Online() override;
    bool GetDeviceNumber(SIO_HANDLE hVolume, void* pOut, uint32_t nOutSize) override;
    bool ScsiCommand(const uint8_t* pCdb, void* pData, uint32_t nLength, uint8_t bDataIn, uint32_t nTimeoutSeconds,
                     uint8_t nCdbLength, uint8_t* pScsiStatus, uint32_t* pElapsedMs) override;
    // The same with the sense bytes (18) of the reply.
    bool ScsiCommandWithSense(const uint8_t* pCdb, void* pData, uint32_t nLength, uint8_t bDataIn,
                              uint32_t nTimeoutSeconds, uint8_t nCdbLength, uint8_t* pScsiStatus,
                              uint32_t* pElapsedMs, uint8_t* pSense);

    bool IsOpen() const { return m_usb.m_hVolume != SIO_INVALID_HANDLE; }
    bool IsLocked() const { return m_usb.m_bLocked; }

private:
    bool OpenDiskOf(char cLetter);
    UsbDevice::CUsbDevice m_usb;
};

// false when pOut is null or the allocation fails.
bool CreateMassStorageDevice(CMassStorageDevice** pOut);
