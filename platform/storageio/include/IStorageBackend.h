#pragma once

#include "StorageIo.h"

#include <vector>

// What the card-reader code needs of the platform: open a listed disk, one lock attempt, device number,
// SCSI pass-through. Failures set the per-thread last error.
class SIO_API IStorageBackend
{
public:
    virtual ~IStorageBackend();

    virtual const char* Name() const = 0;
    virtual std::vector<SIO_DISK_INFO> ListDisks() = 0;
    // Opens the disk listed under strId for commands; SIO_INVALID_HANDLE on failure.
    virtual SIO_HANDLE Open(const std::string& strId) = 0;
    virtual void Close(SIO_HANDLE h) = 0;
    // One attempt; false when another holder has the volume.
    virtual bool TryLock(SIO_HANDLE h) = 0;
    virtual bool Unlock(SIO_HANDLE h) = 0;
    virtual bool GetDeviceNumber(SIO_HANDLE h, SIO_DEVICE_NUMBER* pOut) = 0;
    // The data buffer is used in place. True when the request reached the device; the SCSI status and sense
    // land in the result.
    virtual bool ScsiDirect(SIO_HANDLE h, const SIO_SCSI_REQUEST& req, SIO_SCSI_RESULT* pResult) = 0;
    // The same through a bounce buffer; incoming data is copied back also after a failure.
    virtual bool ScsiBuffered(SIO_HANDLE h, const SIO_SCSI_REQUEST& req, SIO_SCSI_RESULT* pResult);
    // Real hardware asks the operator before sector writes.
    virtual bool RequiresWriteConfirmation() const = 0;
};

// The simulated reader unless VDPROVIX_CARDREADER=sgio. Never null.
SIO_API IStorageBackend& GetStorageBackend();
// Test seam: not owned; nullptr restores the default.
SIO_API void SetStorageBackend(IStorageBackend* pBackend);
