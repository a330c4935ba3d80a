/*
 * Gives storage access to disks on Linux. udev supplies the physical disks with their SCSI generic
 * nodes, and each opened disk becomes a heap SG_HANDLE whose address serves as the SIO_HANDLE. A
 * handle carries two descriptors: a read-write one on the sg node (or the disk node) for SCSI
 * commands sent with the SG_IO ioctl, and a read-only one on the disk node that carries the
 * exclusive flock. Failures go through SioSetLastError, with errno or transport states mapped to
 * SIO error codes. The ioctl is called through a function pointer that the constructor lets
 * callers replace.
 */
#include "CSgIoBackend.h"

#include <libudev.h>
#include <scsi/sg.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

struct SG_HANDLE
{
    int nFdCommands = -1;
    int nFdLock = -1;
    bool bLocked = false;
};

SG_HANDLE* FromHandle(SIO_HANDLE h)
{
    // Both SIO_INVALID_HANDLE and zero mean no handle; any other value is taken as a pointer
    // returned by Adopt and is not checked further.
    return h == SIO_INVALID_HANDLE || h == 0 ? nullptr : reinterpret_cast<SG_HANDLE*>(h);
}

int SystemIoctl(int nFd, unsigned long nRequest, void* pArg)
{
    return ::ioctl(nFd, nRequest, pArg);
}

uint32_t ErrnoToError(int nErrno, uint8_t nOpcode)
{
    // Unlisted errno values, including EIO and EBUSY, become a general failure; EWOULDBLOCK comes
    // from a non-blocking flock that met another holder.
    switch (nErrno) {
    case EPERM:
        // The sg driver lets only listed opcodes through without CAP_SYS_RAWIO; vendor opcodes are not listed.
        return SIO_ERROR_PRIVILEGE_NOT_HELD;
    case EACCES:
        return SIO_ERROR_ACCESS_DENIED;
    case ENODEV:
    case ENXIO:
        return SIO_ERROR_DEVICE_NOT_CONNECTED;
    case ENOENT:
        return SIO_ERROR_FILE_NOT_FOUND;
    case EINVAL:
        return SIO_ERROR_INVALID_PARAMETER;
    case EWOULDBLOCK:
        return SIO_ERROR_LOCK_VIOLATION;
    case EIO:
    case EBUSY:
    default:
        return SIO_ERROR_GEN_FAILURE;
    }
}

// Strips only spaces, which pad sysfs vendor and model values; null gives an empty string, and "
// ABC  " gives "ABC".
std::string Trim(const char* sz)
{
    std::string str = sz ? sz : "";
    const auto nFirst = str.find_first_not_of(' ');
    if (nFirst == std::string::npos)
        return std::string();
    return str.substr(nFirst, str.find_last_not_of(' ') - nFirst + 1);
}

// One deleter type with an overload per libudev object lets every unique_ptr here drop its
// reference with the matching unref call.
struct UDEV_DELETER
{
    void operator()(udev* p) const { udev_unref(p); }
    void operator()(udev_enumerate* p) const { udev_enumerate_unref(p); }
    void operator()(udev_device* p) const { udev_device_unref(p); }
};

}  // namespace

// A null function selects the real ioctl, so a test can pass a fake that answers SG_IO without
// hardware.
CSgIoBackend::CSgIoBackend(IOCTL_FN pfnIoctl)
    : m_pfnIoctl(pfnIoctl ? pfnIoctl : &SystemIoctl)
{
}

CSgIoBackend::~CSgIoBackend() = default;

std::string CSgIoBackend::ErrorText(uint32_t nError)
{
    switch (nError) {
    case SIO_ERROR_PRIVILEGE_NOT_HELD:
        return "the reader's vendor commands need CAP_SYS_RAWIO (run as root or grant the capability)";
    case SIO_ERROR_ACCESS_DENIED:
        return "access denied: read and write access to the reader's /dev/sg and /dev/sd nodes is needed";
    case SIO_ERROR_DEVICE_NOT_CONNECTED:
        return "the device is not connected";
    case SIO_ERROR_FILE_NOT_FOUND:
        return "no such device";
    case SIO_ERROR_LOCK_VIOLATION:
        return "another program holds the volume";
    case SIO_ERROR_SEM_TIMEOUT:
        return "the command timed out";
    default:
        return "error " + std::to_string(nError);
    }
}

std::vector<SIO_DISK_INFO> CSgIoBackend::ListDisks()
{
    std::vector<SIO_DISK_INFO> vec;
    std::unique_ptr<udev, UDEV_DELETER> pUdev(udev_new());
    if (!pUdev)
        return vec;

    // The disk holding "/" becomes "C:"; in a container "/" may sit on no block device at all.
    std::string strRootSyspath;
    struct stat stRoot {};
    // A major number of zero means an anonymous device such as an overlay or tmpfs, which has no
    // udev block entry, so no disk is marked as root.
    if (stat("/", &stRoot) == 0 && major(stRoot.st_dev) != 0) {
        std::unique_ptr<udev_device, UDEV_DELETER> pRoot(udev_device_new_from_devnum(pUdev.get(), 'b', stRoot.st_dev));
        if (pRoot) {
            udev_device* pDisk = pRoot.get();
            const char* szType = udev_device_get_devtype(pDisk);
            // For a root on a partition, the whole disk is found through the parent link. That
            // parent belongs to pRoot, so its syspath is copied into a string before pRoot is
            // released.
            if (szType && std::strcmp(szType, "partition") == 0)
                pDisk = udev_device_get_parent_with_subsystem_devtype(pDisk, "block", "disk");
            if (pDisk)
                strRootSyspath = udev_device_get_syspath(pDisk);
        }
    }

    // sg nodes by their SCSI device.
    std::vector<std::pair<std::string, std::string>> vecSg;
    {
        // Collected first so that each disk below can find its sg node by the syspath of the
        // scsi_device parent they share.
        std::unique_ptr<udev_enumerate, UDEV_DELETER> pEnum(udev_enumerate_new(pUdev.get()));
        udev_enumerate_add_match_subsystem(pEnum.get(), "scsi_generic");
        udev_enumerate_scan_devices(pEnum.get());
        udev_list_entry* pEntry;
        udev_list_entry_foreach(pEntry, udev_enumerate_get_list_entry(pEnum.get()))
        {
            std::unique_ptr<udev_device, UDEV_DELETER> pDev(
                udev_device_new_from_syspath(pUdev.get(), udev_list_entry_get_name(pEntry)));
            if (!pDev || !udev_device_get_devnode(pDev.get()))
                continue;
            udev_device* pScsi = udev_device_get_parent_with_subsystem_devtype(pDev.get(), "scsi", "scsi_device");
            if (pScsi)
                vecSg.emplace_back(udev_device_get_syspath(pScsi), udev_device_get_devnode(pDev.get()));
        }
    }

    std::unique_ptr<udev_enumerate, UDEV_DELETER> pEnum(udev_enumerate_new(pUdev.get()));
    udev_enumerate_add_match_subsystem(pEnum.get(), "block");
    udev_enumerate_add_match_property(pEnum.get(), "DEVTYPE", "disk");
    udev_enumerate_scan_devices(pEnum.get());
    udev_list_entry* pEntry;
    udev_list_entry_foreach(pEntry, udev_enumerate_get_list_entry(pEnum.get()))
    {
        std::unique_ptr<udev_device, UDEV_DELETER> pDev(
            udev_device_new_from_syspath(pUdev.get(), udev_list_entry_get_name(pEntry)));
        if (!pDev || !udev_device_get_devnode(pDev.get()))
            continue;
        const std::string strSyspath = udev_device_get_syspath(pDev.get());
        if (strSyspath.find("/virtual/") != std::string::npos)
            continue;  // loop, ram and device-mapper disks
        SIO_DISK_INFO info;
        info.strDiskNode = udev_device_get_devnode(pDev.get());
        info.bRootFs = strSyspath == strRootSyspath;
        const char* szRemovable = udev_device_get_sysattr_value(pDev.get(), "removable");
        info.bRemovable = szRemovable && szRemovable[0] == '1';
        if (const char* szSize = udev_device_get_sysattr_value(pDev.get(), "size"))
            info.nSizeBytes = std::strtoull(szSize, nullptr, 10) * 512;
        if (udev_device* pScsi = udev_device_get_parent_with_subsystem_devtype(pDev.get(), "scsi", "scsi_device")) {
            // Cut to 8 and 16 characters, the widths of the vendor and product fields in a SCSI
            // INQUIRY answer, so they line up with what SioInquiry reads.
            info.strVendor = Trim(udev_device_get_sysattr_value(pScsi, "vendor")).substr(0, 8);
            info.strProduct = Trim(udev_device_get_sysattr_value(pScsi, "model")).substr(0, 16);
            const std::string strScsi = udev_device_get_syspath(pScsi);
            // Linear search; if two sg nodes shared one SCSI device, the last one would win.
            for (const auto& sg : vecSg)
                if (sg.first == strScsi)
                    info.strSgNode = sg.second;
        }
        if (udev_device* pUsb = udev_device_get_parent_with_subsystem_devtype(pDev.get(), "usb", "usb_device")) {
            info.bUsb = true;
            info.strSerial = Trim(udev_device_get_sysattr_value(pUsb, "serial"));
        }
        // The id joins the disk and sg nodes, for example "/dev/sdb|/dev/sg2", or "/dev/sdb|"
        // without an sg node; Open splits it again at the bar.
        info.strId = info.strDiskNode + "|" + info.strSgNode;
        vec.push_back(info);
    }
    return vec;
}

SIO_HANDLE CSgIoBackend::Open(const std::string& strId)
{
    const auto nBar = strId.find('|');
    const std::string strDisk = strId.substr(0, nBar);
    // An id without a bar is taken as a bare disk node with no sg node.
    std::string strSg = nBar == std::string::npos ? std::string() : strId.substr(nBar + 1);
    if (strSg.empty())
        strSg = strDisk;  // SG_IO also works on the disk node
    const int nFdCommands = ::open(strSg.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (nFdCommands < 0) {
        SioSetLastError(ErrnoToError(errno, 0));
        return SIO_INVALID_HANDLE;
    }
    // The lock descriptor is read-only on the whole-disk node; if it cannot be opened, the command
    // descriptor already open is closed again before failing.
    const int nFdLock = ::open(strDisk.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (nFdLock < 0) {
        SioSetLastError(ErrnoToError(errno, 0));
        ::close(nFdCommands);
        return SIO_INVALID_HANDLE;
    }
    return Adopt(nFdCommands, nFdLock);
}

SIO_HANDLE CSgIoBackend::Adopt(int nFdCommands, int nFdLock)
{
    // The new record takes ownership of both descriptors and starts unlocked; Close deletes it.
    auto* p = new SG_HANDLE;
    p->nFdCommands = nFdCommands;
    p->nFdLock = nFdLock;
    return reinterpret_cast<SIO_HANDLE>(p);
}

void CSgIoBackend::Close(SIO_HANDLE h)
{
    std::unique_ptr<SG_HANDLE> p(FromHandle(h));
    if (!p)
        return;
    if (p->nFdLock >= 0)
        ::close(p->nFdLock);  // also drops the flock
    if (p->nFdCommands >= 0)
        ::close(p->nFdCommands);
}

bool CSgIoBackend::TryLock(SIO_HANDLE h)
{
    SG_HANDLE* p = FromHandle(h);
    if (!p) {
        SioSetLastError(SIO_ERROR_INVALID_HANDLE);
        return false;
    }
    // LOCK_NB makes a lock held through another open of the disk fail at once with EWOULDBLOCK,
    // which is reported as a lock violation.
    if (::flock(p->nFdLock, LOCK_EX | LOCK_NB) != 0) {
        SioSetLastError(ErrnoToError(errno, 0));
        return false;
    }
    p->bLocked = true;
    return true;
}

bool CSgIoBackend::Unlock(SIO_HANDLE h)
{
    SG_HANDLE* p = FromHandle(h);
    if (!p) {
        SioSetLastError(SIO_ERROR_INVALID_HANDLE);
        return false;
    }
    if (::flock(p->nFdLock, LOCK_UN) != 0) {
        SioSetLastError(ErrnoToError(errno, 0));
        return false;
    }
    p->bLocked = false;
    return true;
}

bool CSgIoBackend::GetDeviceNumber(SIO_HANDLE h, SIO_DEVICE_NUMBER* pOut)
{
    SG_HANDLE* p = FromHandle(h);
    struct stat st {};
    // Only a block device node yields a number; anything else, or a null output pointer, is
    // reported as an invalid handle.
    if (!p || !pOut || ::fstat(p->nFdLock, &st) != 0 || !S_ISBLK(st.st_mode)) {
        SioSetLastError(SIO_ERROR_INVALID_HANDLE);
        return false;
    }
    // sd disks take 16 minors each: the disk index and the partition within it.
    pOut->DeviceType = SIO_FILE_DEVICE_DISK;
    // Example: /dev/sdb1 is major 8, minor 17, giving DeviceNumber (8 << 12) | 1 = 32769 and
    // PartitionNumber 1; the whole disk /dev/sdb, minor 16, gives partition 0.
    pOut->DeviceNumber = (major(st.st_rdev) << 12) | (minor(st.st_rdev) >> 4);
    pOut->PartitionNumber = minor(st.st_rdev) & 0x0F;
    return true;
}

bool CSgIoBackend::ScsiDirect(SIO_HANDLE h, const SIO_SCSI_REQUEST& req, SIO_SCSI_RESULT* pResult)
{
    SG_HANDLE* p = FromHandle(h);
    if (!p) {
        SioSetLastError(SIO_ERROR_INVALID_HANDLE);
        return false;
    }
    // The CDB must be 1 to 16 bytes and a non-zero length needs a buffer; both rules are checked
    // before anything reaches the driver.
    if (!req.pCdb || req.nCdbLength == 0 || req.nCdbLength > 16 || (req.nLength && !req.pData)) {
        SioSetLastError(SIO_ERROR_INVALID_PARAMETER);
        return false;
    }
    uint8_t arrSense[32] = {};
    sg_io_hdr_t hdr;
    std::memset(&hdr, 0, sizeof(hdr));
    hdr.interface_id = 'S';
    hdr.cmdp = const_cast<unsigned char*>(req.pCdb);
    hdr.cmd_len = req.nCdbLength;
    hdr.dxferp = req.pData;
    hdr.dxfer_len = req.nLength;
    // No data means SG_DXFER_NONE whatever bDataIn says; otherwise bDataIn picks the direction.
    hdr.dxfer_direction = req.nLength == 0 ? SG_DXFER_NONE : (req.bDataIn ? SG_DXFER_FROM_DEV : SG_DXFER_TO_DEV);
    hdr.sbp = arrSense;
    hdr.mx_sb_len = sizeof(arrSense);
    // The driver takes milliseconds, so a 10-second request becomes 10000.
    hdr.timeout = req.nTimeoutSec * 1000;
    if (m_pfnIoctl(p->nFdCommands, SG_IO, &hdr) != 0) {
        SioSetLastError(ErrnoToError(errno, req.pCdb[0]));
        return false;
    }
    // Transport trouble below the SCSI layer fails the request; a SCSI status is the device's answer.
    constexpr uint16_t DID_NO_CONNECT = 0x01, DID_TIME_OUT = 0x03;
    if (hdr.host_status != 0) {
        SioSetLastError(hdr.host_status == DID_NO_CONNECT ? SIO_ERROR_DEVICE_NOT_CONNECTED
                        : hdr.host_status == DID_TIME_OUT ? SIO_ERROR_SEM_TIMEOUT
                                                          : SIO_ERROR_GEN_FAILURE);
        return false;
    }
    constexpr uint16_t DRIVER_SENSE = 0x08;
    // The sense bit alone only says that sense data came back, which the caller reads from the
    // result; any other driver bit fails the request.
    if ((hdr.driver_status & ~DRIVER_SENSE) != 0) {
        SioSetLastError(SIO_ERROR_GEN_FAILURE);
        return false;
    }
    // A CHECK CONDITION still returns true: the caller judges nScsiStatus and the sense bytes, of
    // which nSenseLength were written.
    if (pResult) {
        pResult->nScsiStatus = hdr.status;
        pResult->nSenseLength = hdr.sb_len_wr;
        std::memcpy(pResult->arrSense, arrSense, sizeof(arrSense));
        pResult->nElapsedMs = hdr.duration;
    }
    // Success clears the last error, so a caller that reads it after a true result sees SIO_OK.
    SioSetLastError(SIO_OK);
    return true;
}
