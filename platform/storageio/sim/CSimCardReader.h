#pragma once

#include "IStorageBackend.h"
#include "SimCardReaderApi.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

using SIM_SECTOR = std::array<uint8_t, 512>;

// One simulated USB disk: a card reader of one of the kinds, or a plain stick.
struct SIM_DEVICE
{
    int nId = 0;
    SIO_DISK_INFO info;
    std::string strKind;  // "cardsense", "tunnelA", "tunnelB", "plain"
    bool bCardPresent = false;
    uint8_t arrCid[16] = {};  // standard order
    std::map<uint32_t, SIM_SECTOR> mapSectors;
    std::string strImage;  // read-only base image (regular file), may be empty
    uint64_t nSectorCount = 0;
    int nSectorWrites = 0;
    uint8_t arrB3Reply[4] = {0x00, 0x09, 0x00, 0x00};  // status reply of a ready card
    uint8_t arrInfo[512] = {};       // tunnel A controller information sector
    uint8_t arrSaveArea[2048] = {};  // tunnel A save area
    std::vector<SIM_FAULT> vecFaults;
    std::vector<SIM_CDB_ENTRY> vecLog;
    int nOpenHandles = 0;
    SIO_HANDLE hLockHolder = 0;
    bool bPending = false;
    uint8_t arrPendingBlock[512] = {};
    uint32_t nPendingSector = 0;
    bool bPlainEcho = false;
};

// A command as a handler sees it; the handler fills status, sense and data.
struct SIM_COMMAND
{
    const uint8_t* pCdb = nullptr;
    uint8_t nCdbLength = 0;
    uint8_t* pData = nullptr;
    uint32_t nLength = 0;
    bool bDataIn = false;
    uint8_t nStatus = SIO_SCSI_GOOD;
    uint8_t arrSense[18] = {};
};

// The simulated world of card readers, and the storage backend that talks to it. Any thread; one lock.
class CSimCardReader final : public IStorageBackend
{
public:
    static CSimCardReader& Instance();

    const char* Name() const override { return "sim"; }
    std::vector<SIO_DISK_INFO> ListDisks() override;
    SIO_HANDLE Open(const std::string& strId) override;
    void Close(SIO_HANDLE h) override;
    bool TryLock(SIO_HANDLE h) override;
    bool Unlock(SIO_HANDLE h) override;
    bool GetDeviceNumber(SIO_HANDLE h, SIO_DEVICE_NUMBER* pOut) override;
    bool ScsiDirect(SIO_HANDLE h, const SIO_SCSI_REQUEST& req, SIO_SCSI_RESULT* pResult) override;
    bool RequiresWriteConfirmation() const override { return false; }

    // Test API (see SimCardReaderApi.h); all take the world lock.
    void Reset();
    bool LoadScenario(const std::string& strJsonOrPath);
    void LoadDefault();
    int Plug(const std::string& strJson);
    bool Unplug(int nId);
    template <typename F>
    auto WithDevice(int nId, F fn) -> decltype(fn(std::declval<SIM_DEVICE&>()));
    int IdOfDiskId(const std::string& strDiskId);

private:
    CSimCardReader();
    void EnsureLoadedLocked();
    int PlugLocked(const std::string& strJson, std::string* pstrError);
    SIM_DEVICE* FindLocked(int nId);

    std::mutex m_mtx;
    bool m_bLoaded = false;
    int m_nNextId = 1;
    SIO_HANDLE m_hNext = 100;
    std::map<int, std::unique_ptr<SIM_DEVICE>> m_mapDevices;
    std::map<SIO_HANDLE, int> m_mapHandles;  // handle -> device id
};

template <typename F>
auto CSimCardReader::WithDevice(int nId, F fn) -> decltype(fn(std::declval<SIM_DEVICE&>()))
{
    std::lock_guard<std::mutex> lock(m_mtx);
    EnsureLoadedLocked();
    SIM_DEVICE* p = FindLocked(nId);
    if (!p)
        return decltype(fn(std::declval<SIM_DEVICE&>()))(-1);
    return fn(*p);
}

// Sector access of the medium (card or disk), shared by the kinds.
bool SimReadSector(SIM_DEVICE& dev, uint32_t nLba, uint8_t* pOut);
void SimWriteSector(SIM_DEVICE& dev, uint32_t nLba, const uint8_t* pData);
void SimSetSense(SIM_COMMAND& cmd, uint8_t nKey, uint8_t nAsc, uint8_t nAscq);
// Fields of a 10-byte command block and of the vendors' little-endian records.
inline uint32_t SimCdbLba(const uint8_t* pCdb)
{
    return (uint32_t(pCdb[2]) << 24) | (uint32_t(pCdb[3]) << 16) | (uint32_t(pCdb[4]) << 8) | pCdb[5];
}
inline uint32_t SimCdbCount(const uint8_t* pCdb)
{
    return (uint32_t(pCdb[7]) << 8) | pCdb[8];
}
inline uint32_t SimLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// READ(10)/WRITE(10) on the medium; false when the opcode is not one of them.
bool SimPlainReadWrite(SIM_DEVICE& dev, SIM_COMMAND& cmd, bool bMediumPresent);

// The kinds: each handles every command of its device.
void SimHandleCardSense(SIM_DEVICE& dev, SIM_COMMAND& cmd);
void SimHandleTunnelA(SIM_DEVICE& dev, SIM_COMMAND& cmd);
void SimHandleTunnelB(SIM_DEVICE& dev, SIM_COMMAND& cmd);
void SimHandlePlain(SIM_DEVICE& dev, SIM_COMMAND& cmd);

// Controller memory as the tunnel kinds answer it: zeros, with the card's CID where the firmware keeps it.
void SimReadControllerMemory(const SIM_DEVICE& dev, uint32_t nAddress, uint8_t* pOut, uint32_t nLength);

// The embedded default world.
const char* SimDefaultScenario();
// Standard-order CID of a card described in a scenario ("cid" hex, or fields and a date).
bool SimCidFromJson(const std::string& strCardJson, uint8_t* pCid);
