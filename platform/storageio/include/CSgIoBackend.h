#pragma once

#include "IStorageBackend.h"

// The real backend, used by hand only (VDPROVIX_CARDREADER=sgio): disks from libudev, commands by the SG_IO
// ioctl on the reader's /dev/sgN, an advisory flock on its disk as the volume lock.
class SIO_API CSgIoBackend final : public IStorageBackend
{
public:
    using IOCTL_FN = int (*)(int nFd, unsigned long nRequest, void* pArg);

    // pfnIoctl: test seam for the SG_IO call; nullptr is the system's ioctl.
    explicit CSgIoBackend(IOCTL_FN pfnIoctl = nullptr);
    ~CSgIoBackend() override;
    CSgIoBackend(const CSgIoBackend&) = delete;
    CSgIoBackend& operator=(const CSgIoBackend&) = delete;

    const char* Name() const override { return "sgio"; }
    std::vector<SIO_DISK_INFO> ListDisks() override;
    // strId is "<disk node>|<sg node>" as ListDisks gives it.
    SIO_HANDLE Open(const std::string& strId) override;
    void Close(SIO_HANDLE h) override;
    bool TryLock(SIO_HANDLE h) override;
    bool Unlock(SIO_HANDLE h) override;
    bool GetDeviceNumber(SIO_HANDLE h, SIO_DEVICE_NUMBER* pOut) override;
    bool ScsiDirect(SIO_HANDLE h, const SIO_SCSI_REQUEST& req, SIO_SCSI_RESULT* pResult) override;
    bool RequiresWriteConfirmation() const override { return true; }

    // Takes over two open descriptors (commands, lock) as a handle; for tests of the request mapping.
    SIO_HANDLE Adopt(int nFdCommands, int nFdLock);
    // Why the last refused command was refused, for the tool ("needs CAP_SYS_RAWIO", ...).
    static std::string ErrorText(uint32_t nError);

private:
    IOCTL_FN m_pfnIoctl;
};
