#include "CMassStorageDevice.h"

#include "CVolumeCatalog.h"
#include "IStorageBackend.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// "E", "E:", "E:/", "\\.\E:" name the volume of letter E; anything else is looked up as a disk node.
char LetterOfPath(const std::string& strPath)
{
    std::string str = strPath;
    if (str.rfind("\\\\.\\", 0) == 0)
        str = str.substr(4);
    if (!str.empty() && str[0] >= 'A' && str[0] <= 'Z' && (str.size() == 1 || str[1] == ':') && str.size() <= 3)
        return str[0];
    for (const auto& vol : CVolumeCatalog::Instance().Volumes())
        if (vol.disk.strDiskNode == strPath)
            return vol.cLetter;
    return 0;
}

}  // namespace

bool CreateMassStorageDevice(CMassStorageDevice** pOut)
{
    if (!pOut)
        return false;
    *pOut = new (std::nothrow) CMassStorageDevice;
    return *pOut != nullptr;
}

bool CMassStorageDevice::OpenDiskOf(char cLetter)
{
    SIO_VOLUME vol;
    if (!CVolumeCatalog::Instance().Find(cLetter, &vol) || vol.disk.strId.empty() || vol.disk.bRootFs) {
        SioSetLastError(SIO_ERROR_FILE_NOT_FOUND);
        return false;
    }
    m_usb.m_hVolume = GetStorageBackend().Open(vol.disk.strId);
    return m_usb.m_hVolume != SIO_INVALID_HANDLE;
}

bool CMassStorageDevice::Open(char cLetter)
{
    // A held handle would leak when replaced.
    Close();
    return OpenDiskOf(cLetter);
}

bool CMassStorageDevice::OpenByPath(const char* szPath)
{
    Close();
    const char cLetter = szPath ? LetterOfPath(szPath) : 0;
    for (int nTry = 0; nTry < 5; ++nTry) {
        if (cLetter && OpenDiskOf(cLetter))
            return true;
        SioClock().SleepMs(200);
    }
    return false;
}

void CMassStorageDevice::Close()
{
    if (m_usb.m_hVolume == SIO_INVALID_HANDLE)
        return;
    GetStorageBackend().Close(m_usb.m_hVolume);
    m_usb.m_hVolume = SIO_INVALID_HANDLE;
    m_usb.m_bLocked = false;
}

bool CMassStorageDevice::Lock(bool bLock)
{
    if (m_usb.m_hVolume == SIO_INVALID_HANDLE)
        return false;
    if (bLock == m_usb.m_bLocked)
        return true;
    IStorageBackend& backend = GetStorageBackend();
    for (int nTry = 0; nTry < 100; ++nTry) {
        if (bLock ? backend.TryLock(m_usb.m_hVolume) : backend.Unlock(m_usb.m_hVolume)) {
            m_usb.m_bLocked = bLock;
            return true;
        }
        SioClock().SleepMs(20);
    }
    return false;
}

// On Linux a mounted file system is never taken away from under the desktop: these change nothing.
bool CMassStorageDevice::Dismount()
{
    return m_usb.m_hVolume != SIO_INVALID_HANDLE;
}

bool CMassStorageDevice::Offline()
{
    return m_usb.m_hVolume != SIO_INVALID_HANDLE;
}

bool CMassStorageDevice::Online()
{
    return m_usb.m_hVolume != SIO_INVALID_HANDLE;
}

bool CMassStorageDevice::GetDeviceNumber(SIO_HANDLE hVolume, void* pOut, uint32_t nOutSize)
{
    SIO_DEVICE_NUMBER number;
    if (hVolume == SIO_INVALID_HANDLE || !pOut || !GetStorageBackend().GetDeviceNumber(hVolume, &number))
        return false;
    std::memcpy(pOut, &number, std::min<uint32_t>(nOutSize, sizeof(number)));
    return true;
}

bool CMassStorageDevice::GetVolumeName(char* szOut, uint32_t nOutSize)
{
    SIO_DEVICE_NUMBER own;
    if (!GetDeviceNumber(m_usb.m_hVolume, &own, sizeof(own)))
        return false;
    IStorageBackend& backend = GetStorageBackend();
    for (int nPass = 0; nPass < 2; ++nPass) {
        for (const auto& vol : CVolumeCatalog::Instance().Volumes()) {
            if (vol.disk.bRootFs)
                continue;
            const SIO_HANDLE h = backend.Open(vol.disk.strId);
            if (h == SIO_INVALID_HANDLE)
                continue;
            SIO_DEVICE_NUMBER other;
            const bool bHave = GetDeviceNumber(h, &other, sizeof(other));
            backend.Close(h);
            // Type, number and partition together name one volume; the number alone matches its siblings.
            if (!bHave || other.DeviceType != own.DeviceType || other.DeviceNumber != own.DeviceNumber ||
                other.PartitionNumber != own.PartitionNumber)
                continue;
            const std::string& strName = vol.disk.strDiskNode;
            if (!szOut || strName.size() + 1 > nOutSize)
                return false;
            std::memcpy(szOut, strName.c_str(), strName.size() + 1);
            return true;
        }
        CVolumeCatalog::Instance().Refresh();
    }
    return false;
}

bool CMassStorageDevice::ScsiCommand(const uint8_t* pCdb, void* pData, uint32_t nLength, uint8_t bDataIn,
                                     uint32_t nTimeoutSeconds, uint8_t nCdbLength, uint8_t* pScsiStatus,
                                     uint32_t* pElapsedMs)
{
    return m_usb.ScsiCommand(pCdb, pData, nLength, bDataIn, nTimeoutSeconds, nCdbLength, pScsiStatus, pElapsedMs);
}

bool CMassStorageDevice::ScsiCommandWithSense(const uint8_t* pCdb, void* pData, uint32_t nLength, uint8_t bDataIn,
                                              uint32_t nTimeoutSeconds, uint8_t nCdbLength, uint8_t* pScsiStatus,
                                              uint32_t* pElapsedMs, uint8_t* pSense)
{
    return m_usb.ScsiCommand(pCdb, pData, nLength, bDataIn, nTimeoutSeconds, nCdbLength, pScsiStatus, pElapsedMs,
                             pSense);
}
