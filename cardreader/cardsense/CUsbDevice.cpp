#include "CUsbDevice.h"

#include "IStorageBackend.h"

#include <cstring>

namespace UsbDevice {

CUsbDevice::~CUsbDevice()
{
    if (m_hVolume != SIO_INVALID_HANDLE)
        GetStorageBackend().Close(m_hVolume);
}

bool CUsbDevice::ScsiCommand(const uint8_t* pCdb, void* pData, uint32_t nLength, uint8_t bDataIn,
                             uint32_t nTimeoutSeconds, uint8_t nCdbLength, uint8_t* pScsiStatus,
                             uint32_t* pElapsedMs, uint8_t* pSense)
{
    // Nothing to send: fail at once rather than retrying an error left by an earlier call.
    if (m_hVolume == SIO_INVALID_HANDLE || !pCdb) {
        SioSetLastError(m_hVolume == SIO_INVALID_HANDLE ? SIO_ERROR_INVALID_HANDLE : SIO_ERROR_INVALID_PARAMETER);
        return false;
    }
    IStorageBackend& backend = GetStorageBackend();
    ISioClock& clock = SioClock();
    for (int nAttempt = 0; nAttempt < 5; ++nAttempt) {
        const uint64_t nStart = clock.TickMs();
        SIO_SCSI_REQUEST req;
        req.pCdb = pCdb;
        req.nCdbLength = nCdbLength;
        req.pData = nLength ? pData : nullptr;
        req.nLength = pData ? nLength : 0;
        req.bDataIn = bDataIn;
        req.nTimeoutSec = nTimeoutSeconds;
        SIO_SCSI_RESULT result;
        const bool bOk = backend.ScsiDirect(m_hVolume, req, &result);
        if (pElapsedMs)
            *pElapsedMs = static_cast<uint32_t>(clock.TickMs() - nStart);
        if (bOk) {
            if (pScsiStatus)
                *pScsiStatus = result.nScsiStatus;
            if (pSense)
                std::memcpy(pSense, result.arrSense, 18);
            return true;
        }
        const uint32_t nError = SioGetLastError();
        if (nError != SIO_ERROR_GEN_FAILURE && nError != SIO_ERROR_DEV_NOT_EXIST &&
            nError != SIO_ERROR_DEVICE_NOT_CONNECTED)
            return false;
        clock.SleepMs(80);
    }
    return false;
}

}  // namespace UsbDevice
