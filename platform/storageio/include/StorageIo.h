#pragma once

// Volume access and SCSI pass-through for the card readers: one backend interface with a simulated default
// and an SG_IO backend used by hand. Shared by cardsense, the SD-card page and the tests.

#include <cstdint>
#include <string>

#define SIO_API __attribute__((visibility("default")))

// Per-thread error codes of the last failed call (numbers follow the storage layer the callers were written for).
enum SIO_ERROR : uint32_t
{
    SIO_OK = 0,
    SIO_ERROR_FILE_NOT_FOUND = 2,
    SIO_ERROR_ACCESS_DENIED = 5,
    SIO_ERROR_INVALID_HANDLE = 6,
    SIO_ERROR_GEN_FAILURE = 31,
    SIO_ERROR_LOCK_VIOLATION = 33,
    SIO_ERROR_NOT_SUPPORTED = 50,
    SIO_ERROR_DEV_NOT_EXIST = 55,
    SIO_ERROR_INVALID_PARAMETER = 87,
    SIO_ERROR_SEM_TIMEOUT = 121,
    SIO_ERROR_DEVICE_NOT_CONNECTED = 1167,
    SIO_ERROR_PRIVILEGE_NOT_HELD = 1314,
};

SIO_API uint32_t SioGetLastError();
SIO_API void SioSetLastError(uint32_t nError);

using SIO_HANDLE = intptr_t;
constexpr SIO_HANDLE SIO_INVALID_HANDLE = -1;

constexpr uint8_t SIO_SCSI_GOOD = 0x00;
constexpr uint8_t SIO_SCSI_CHECK_CONDITION = 0x02;

// Storage device number: type, number, partition (12 bytes, as callers copy it).
struct SIO_DEVICE_NUMBER
{
    uint32_t DeviceType = 0;
    uint32_t DeviceNumber = 0;
    uint32_t PartitionNumber = 0;
};
static_assert(sizeof(SIO_DEVICE_NUMBER) == 12, "device number record is 12 bytes");
constexpr uint32_t SIO_FILE_DEVICE_DISK = 7;

struct SIO_SCSI_REQUEST
{
    const uint8_t* pCdb = nullptr;
    uint8_t nCdbLength = 0;
    void* pData = nullptr;
    uint32_t nLength = 0;
    uint8_t bDataIn = 0;  // 0 to the device, 1 from the device
    uint32_t nTimeoutSec = 10;
};

struct SIO_SCSI_RESULT
{
    uint8_t nScsiStatus = 0;
    uint8_t arrSense[32] = {};
    uint8_t nSenseLength = 0;
    uint32_t nElapsedMs = 0;
};

// One disk as the platform lists it (whatever its medium).
struct SIO_DISK_INFO
{
    std::string strId;        // stable key while the disk is present
    std::string strDiskNode;  // e.g. /dev/sdb
    std::string strSgNode;    // e.g. /dev/sg2
    std::string strVendor;    // INQUIRY vendor (8 bytes, trimmed)
    std::string strProduct;   // INQUIRY product (16 bytes, trimmed)
    std::string strSerial;
    bool bRemovable = false;
    bool bUsb = false;
    bool bRootFs = false;  // holds the root file system ("C:")
    uint64_t nSizeBytes = 0;
};

// Monotonic ticks and sleeps of the card-reader code; tests install a fake that moves on at once.
class SIO_API ISioClock
{
public:
    virtual ~ISioClock();
    virtual uint64_t TickMs() = 0;
    virtual void SleepMs(uint32_t nMs) = 0;
};

SIO_API ISioClock& SioClock();
// Test seam: not owned; nullptr restores the real clock.
SIO_API void SetSioClock(ISioClock* pClock);

// Process-wide pseudo-random numbers 0..32767 (command tags); tests may replace the source.
SIO_API int SioRand();
SIO_API void SetSioRandom(int (*pfnRand)());
