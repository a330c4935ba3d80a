/*
 * Implements the simulated card reader as a mutex-guarded table of SIM_DEVICE records keyed by id,
 * built from JSON device descriptions, plus a table from open handles to device ids. The world is
 * filled lazily on the first call that needs it, unless Reset or LoadScenario has already marked
 * it loaded. ScsiDirect is the command path: it checks the handle, logs the CDB, applies injected
 * faults, answers INQUIRY itself and passes other commands to the handler of the device's kind.
 * Sector reads and writes go through an in-memory overlay on top of an optional read-only image
 * file.
 */
#include "CSimCardReader.h"

#include "ReaderGuard.h"

#include <json/json.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// The log keeps the recent commands only: the program's monitors poll for hours.
constexpr size_t CDB_LOG_LIMIT = 8192;

void AppendLog(SIM_DEVICE& dev, const SIM_CDB_ENTRY& entry)
{
    // Once the log reaches 8192 entries the oldest 4096 are dropped at once, so it holds 4097
    // entries right after a trim and never more than 8192.
    if (dev.vecLog.size() >= CDB_LOG_LIMIT)
        dev.vecLog.erase(dev.vecLog.begin(), dev.vecLog.begin() + CDB_LOG_LIMIT / 2);
    dev.vecLog.push_back(entry);
}

bool ParseJson(const std::string& strText, Json::Value* pOut)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> pReader(builder.newCharReader());
    std::string strErrors;
    return pReader->parse(strText.data(), strText.data() + strText.size(), pOut, &strErrors);
}

std::string ReadWholeFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

CSimCardReader& CSimCardReader::Instance()
{
    static CSimCardReader s_sim;
    return s_sim;
}

CSimCardReader::CSimCardReader() = default;

void CSimCardReader::EnsureLoadedLocked()
{
    if (m_bLoaded)
        return;
    // Marked loaded before parsing, so a missing or malformed scenario leaves the world empty and
    // is not tried again.
    m_bLoaded = true;
    std::string strScenario = SimDefaultScenario();
    // VDPROVIX_SIM_CARDREADER names a scenario file that replaces the embedded default.
    if (const char* szFile = std::getenv("VDPROVIX_SIM_CARDREADER"))
        strScenario = ReadWholeFile(szFile);
    Json::Value root;
    if (!ParseJson(strScenario, &root) || !root.isObject())
        return;
    // Each device is turned back into text because PlugLocked takes a JSON string; a rejected
    // device is skipped and the rest still plug.
    for (const auto& dev : root["devices"])
        PlugLocked(Json::writeString(Json::StreamWriterBuilder(), dev), nullptr);
}

void CSimCardReader::Reset()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    // Marking the world loaded keeps the lazy default scenario from refilling it.
    m_bLoaded = true;
    m_mapDevices.clear();
    m_mapHandles.clear();
}

bool CSimCardReader::LoadScenario(const std::string& strJsonOrPath)
{
    std::string strText = strJsonOrPath;
    // Text starting with '{' is taken as JSON, anything else as a file path.
    if (!strText.empty() && strText[0] != '{')
        strText = ReadWholeFile(strJsonOrPath);
    Json::Value root;
    // Parsing happens before the lock and before clearing, so unparsable input leaves the current
    // world as it was.
    if (!ParseJson(strText, &root) || !root.isObject())
        return false;
    std::lock_guard<std::mutex> lock(m_mtx);
    m_bLoaded = true;
    m_mapDevices.clear();
    m_mapHandles.clear();
    for (const auto& dev : root["devices"]) {
        // Devices plugged before a rejected one stay, and the old world is already gone.
        if (PlugLocked(Json::writeString(Json::StreamWriterBuilder(), dev), nullptr) < 0)
            return false;
    }
    return true;
}

void CSimCardReader::LoadDefault()
{
    LoadScenario(SimDefaultScenario());
}

int CSimCardReader::Plug(const std::string& strJson)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    // The default world is loaded first if nothing is loaded yet, so the new device joins it
    // instead of being replaced by it later.
    EnsureLoadedLocked();
    return PlugLocked(strJson, nullptr);
}

int CSimCardReader::PlugLocked(const std::string& strJson, std::string* pstrError)
{
    Json::Value js;
    if (!ParseJson(strJson, &js) || !js.isObject())
        return -1;
    auto pDev = std::make_unique<SIM_DEVICE>();
    // The id is taken before validation, so a rejected description still uses one up; ids are
    // never handed out twice.
    pDev->nId = m_nNextId++;
    pDev->strKind = js.get("kind", "plain").asString();
    if (pDev->strKind != "cardsense" && pDev->strKind != "tunnelA" && pDev->strKind != "tunnelB" &&
        pDev->strKind != "plain")
        return -1;
    const bool bReader = pDev->strKind != "plain";
    SIO_DISK_INFO& info = pDev->info;
    info.strId = "sim-" + std::to_string(pDev->nId);
    info.strDiskNode = "/dev/sim-sd" + std::to_string(pDev->nId);
    info.strSgNode = "/dev/sim-sg" + std::to_string(pDev->nId);
    // Vendor and product are cut to the 8 and 16 bytes of the INQUIRY fields that ScsiDirect
    // fills.
    info.strVendor = js.get("vendor", bReader ? "Sunny" : "Generic").asString().substr(0, 8);
    info.strProduct = js.get("product", bReader ? "TFCard Mptool001" : "Flash Disk").asString().substr(0, 16);
    info.strSerial = js.get("serial", "SIM" + std::to_string(pDev->nId)).asString();
    info.bRemovable = js.get("removable", true).asBool();
    info.bUsb = js.get("usb", true).asBool();
    // sizeMB counts 2048 sectors of 512 bytes per megabyte; the default 30436 gives 62332928
    // sectors, or 31914459136 bytes.
    pDev->nSectorCount = js.get("sizeMB", 30436).asUInt64() * 2048;
    info.nSizeBytes = pDev->nSectorCount * 512;

    // An image is only ever read, and only a regular file: a device node would reach real hardware.
    pDev->strImage = js.get("image", "").asString();
    if (!pDev->strImage.empty()) {
        struct stat st {};
        if (stat(pDev->strImage.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return -1;
    }

    const std::string strIdentifier = js.get("identifier", "FSASDFAKDNGLKNASDDNB").asString();
    // At most 128 bytes of the identifier are copied; bytes past its length keep their initial
    // values.
    std::memcpy(pDev->arrInfo, strIdentifier.data(), std::min<size_t>(strIdentifier.size(), 128));
    if (js.isMember("b3Reply")) {
        const std::string strHex = js["b3Reply"].asString();
        // Read as hex digit pairs into at most four bytes; e.g. "0A1B2C3D" gives 0x0A, 0x1B, 0x2C,
        // 0x3D, and a trailing single digit is ignored.
        for (size_t i = 0; i < 4 && 2 * i + 1 < strHex.size(); ++i)
            pDev->arrB3Reply[i] = static_cast<uint8_t>(std::strtoul(strHex.substr(2 * i, 2).c_str(), nullptr, 16));
    }
    if (js.isMember("infoByte80"))
        pDev->arrInfo[80] = static_cast<uint8_t>(js["infoByte80"].asUInt());

    if (js.isMember("card")) {
        if (!SimCidFromJson(Json::writeString(Json::StreamWriterBuilder(), js["card"]), pDev->arrCid))
            return -1;
        pDev->bCardPresent = true;
    }
    // A plain disk's medium is always there.
    if (!bReader)
        pDev->bCardPresent = true;
    // The serial is registered with SioConfirmWrites unless the description sets confirmed to
    // false.
    if (js.get("confirmed", true).asBool())
        SioConfirmWrites(info.strSerial);
    const int nId = pDev->nId;
    m_mapDevices[nId] = std::move(pDev);
    return nId;
}

bool CSimCardReader::Unplug(int nId)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    EnsureLoadedLocked();
    // Open handles stay in the table and fail from now on, as a vanished device's handles do.
    return m_mapDevices.erase(nId) > 0;
}

SIM_DEVICE* CSimCardReader::FindLocked(int nId)
{
    auto it = m_mapDevices.find(nId);
    return it == m_mapDevices.end() ? nullptr : it->second.get();
}

int CSimCardReader::IdOfDiskId(const std::string& strDiskId)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    EnsureLoadedLocked();
    for (const auto& kv : m_mapDevices)
        if (kv.second->info.strId == strDiskId)
            return kv.first;
    return -1;
}

std::vector<SIO_DISK_INFO> CSimCardReader::ListDisks()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    EnsureLoadedLocked();
    std::vector<SIO_DISK_INFO> vec;
    // The root file-system disk is made up on every listing and has no device behind it, so
    // opening "sim-root" fails with FILE_NOT_FOUND.
    SIO_DISK_INFO root;
    root.strId = "sim-root";
    root.strDiskNode = "/dev/sim-root";
    root.strVendor = "SIM";
    root.strProduct = "System Disk";
    root.bRootFs = true;
    vec.push_back(root);
    for (const auto& kv : m_mapDevices)
        vec.push_back(kv.second->info);
    return vec;
}

SIO_HANDLE CSimCardReader::Open(const std::string& strId)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    EnsureLoadedLocked();
    for (auto& kv : m_mapDevices) {
        SIM_DEVICE& dev = *kv.second;
        if (dev.info.strId != strId)
            continue;
        // The first OPEN_REFUSED fault with uses left refuses the open; nTimes -1 never counts
        // down, and an nError of 0 becomes ACCESS_DENIED.
        for (auto& fault : dev.vecFaults) {
            if (fault.nKind == SIM_FAULT_OPEN_REFUSED && fault.nTimes != 0) {
                if (fault.nTimes > 0)
                    --fault.nTimes;
                SioSetLastError(fault.nError ? fault.nError : SIO_ERROR_ACCESS_DENIED);
                return SIO_INVALID_HANDLE;
            }
        }
        // The handle maps to the device id, not to a pointer, so it outlives an Unplug and from
        // then on fails its lookups.
        const SIO_HANDLE h = m_hNext++;
        m_mapHandles[h] = dev.nId;
        ++dev.nOpenHandles;
        return h;
    }
    SioSetLastError(SIO_ERROR_FILE_NOT_FOUND);
    return SIO_INVALID_HANDLE;
}

void CSimCardReader::Close(SIO_HANDLE h)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    auto it = m_mapHandles.find(h);
    if (it == m_mapHandles.end())
        return;
    if (SIM_DEVICE* pDev = FindLocked(it->second)) {
        --pDev->nOpenHandles;
        if (pDev->hLockHolder == h)
            pDev->hLockHolder = 0;  // closing drops the lock, as the kernel does with flock
    }
    m_mapHandles.erase(it);
}

bool CSimCardReader::TryLock(SIO_HANDLE h)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    auto it = m_mapHandles.find(h);
    SIM_DEVICE* pDev = it == m_mapHandles.end() ? nullptr : FindLocked(it->second);
    if (!pDev) {
        // An unknown handle and a handle of an unplugged device are told apart by their error
        // codes.
        SioSetLastError(it == m_mapHandles.end() ? SIO_ERROR_INVALID_HANDLE : SIO_ERROR_DEVICE_NOT_CONNECTED);
        return false;
    }
    SIM_CDB_ENTRY lockEntry{};
    lockEntry.arrCdb[0] = 0xFF;  // marks a lock attempt in the log
    // Logged before the faults are checked, so refused attempts also show in the CDB log.
    AppendLog(*pDev, lockEntry);
    for (auto& fault : pDev->vecFaults) {
        if (fault.nKind == SIM_FAULT_LOCK_REFUSED && fault.nTimes != 0) {
            if (fault.nTimes > 0)
                --fault.nTimes;
            SioSetLastError(SIO_ERROR_LOCK_VIOLATION);
            return false;
        }
    }
    // Locking again by the current holder succeeds; an hLockHolder of 0 means unlocked.
    if (pDev->hLockHolder && pDev->hLockHolder != h) {
        SioSetLastError(SIO_ERROR_LOCK_VIOLATION);
        return false;
    }
    pDev->hLockHolder = h;
    return true;
}

bool CSimCardReader::Unlock(SIO_HANDLE h)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    auto it = m_mapHandles.find(h);
    SIM_DEVICE* pDev = it == m_mapHandles.end() ? nullptr : FindLocked(it->second);
    if (!pDev) {
        SioSetLastError(SIO_ERROR_INVALID_HANDLE);
        return false;
    }
    if (pDev->hLockHolder == h)
        pDev->hLockHolder = 0;
    return true;
}

bool CSimCardReader::GetDeviceNumber(SIO_HANDLE h, SIO_DEVICE_NUMBER* pOut)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    auto it = m_mapHandles.find(h);
    if (it == m_mapHandles.end() || !FindLocked(it->second) || !pOut) {
        SioSetLastError(SIO_ERROR_INVALID_HANDLE);
        return false;
    }
    pOut->DeviceType = SIO_FILE_DEVICE_DISK;
    pOut->DeviceNumber = static_cast<uint32_t>(it->second);
    pOut->PartitionNumber = 0;
    return true;
}

bool CSimCardReader::ScsiDirect(SIO_HANDLE h, const SIO_SCSI_REQUEST& req, SIO_SCSI_RESULT* pResult)
{
    ISioClock& clock = SioClock();
    const uint64_t nStart = clock.TickMs();
    uint32_t nDelayMs = 0;
    int nId = -1;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        auto it = m_mapHandles.find(h);
        // A CDB longer than 16 bytes is refused because a log entry holds 16.
        if (it == m_mapHandles.end() || !req.pCdb || req.nCdbLength == 0 || req.nCdbLength > 16) {
            SioSetLastError(it == m_mapHandles.end() ? SIO_ERROR_INVALID_HANDLE : SIO_ERROR_INVALID_PARAMETER);
            return false;
        }
        SIM_DEVICE* pDev = FindLocked(it->second);
        if (!pDev) {
            SioSetLastError(SIO_ERROR_DEVICE_NOT_CONNECTED);
            return false;
        }
        nId = pDev->nId;
        SIM_CDB_ENTRY entry{};
        std::memcpy(entry.arrCdb, req.pCdb, req.nCdbLength);
        entry.nCdbLength = req.nCdbLength;
        entry.bDataIn = req.bDataIn;
        entry.nLength = req.nLength;
        if (!req.bDataIn && req.pData)
            std::memcpy(entry.arrFirstBytes, req.pData, std::min<uint32_t>(req.nLength, 64));
        AppendLog(*pDev, entry);
        for (auto& fault : pDev->vecFaults) {
            // A fault is skipped once its count reaches 0, or when it is tied to another opcode;
            // an nOpcode of -1 matches every command.
            if (fault.nTimes == 0 || (fault.nOpcode >= 0 && fault.nOpcode != req.pCdb[0]))
                continue;
            // An ERROR fault fails the request before any reply, so the command is logged but
            // never answered; SLOW faults earlier in the list have already counted down.
            if (fault.nKind == SIM_FAULT_ERROR) {
                if (fault.nTimes > 0)
                    --fault.nTimes;
                SioSetLastError(fault.nError ? fault.nError : SIO_ERROR_GEN_FAILURE);
                return false;
            }
            if (fault.nKind == SIM_FAULT_SLOW) {
                if (fault.nTimes > 0)
                    --fault.nTimes;
                nDelayMs += fault.nDelayMs;
            }
        }
    }
    // A slow reply sleeps outside the lock so other readers keep answering.
    if (nDelayMs)
        clock.SleepMs(nDelayMs);

    // The device is looked up again by id because it may have been unplugged, or the handle
    // closed, during the sleep.
    std::lock_guard<std::mutex> lock(m_mtx);
    SIM_DEVICE* pDev = FindLocked(nId);
    if (!pDev || !m_mapHandles.count(h)) {
        SioSetLastError(SIO_ERROR_DEVICE_NOT_CONNECTED);
        return false;
    }
    SIM_COMMAND cmd;
    cmd.pCdb = req.pCdb;
    cmd.nCdbLength = req.nCdbLength;
    cmd.pData = static_cast<uint8_t*>(req.pData);
    cmd.nLength = req.pData ? req.nLength : 0;
    cmd.bDataIn = req.bDataIn != 0;
    bool bChecked = false;
    // bPlainEcho is reset for every command, so a PLAIN_ECHO fault affects only the commands it
    // matches; it never counts down.
    pDev->bPlainEcho = false;
    for (auto& fault : pDev->vecFaults) {
        if (fault.nTimes == 0 || (fault.nOpcode >= 0 && fault.nOpcode != req.pCdb[0]))
            continue;
        // Only the first matching CHECK_CONDITION fault fires per command, and it takes the place
        // of the normal reply.
        if (fault.nKind == SIM_FAULT_CHECK_CONDITION && !bChecked) {
            if (fault.nTimes > 0)
                --fault.nTimes;
            SimSetSense(cmd, fault.nSenseKey, fault.nAsc, fault.nAscq);
            bChecked = true;
        } else if (fault.nKind == SIM_FAULT_PLAIN_ECHO) {
            pDev->bPlainEcho = true;
        }
    }
    if (!bChecked) {
        // INQUIRY is answered here for every kind, from the device's vendor and product, before
        // the dispatch by kind.
        if (req.pCdb[0] == 0x12) {
            if (cmd.bDataIn && cmd.pData && cmd.nLength) {
                // An additional length of 31 makes the 36-byte standard reply; 0x80 in byte 1 is
                // the removable-medium bit.
                uint8_t arrInquiry[36] = {0x00, 0x80, 0x06, 0x02, 31};
                std::memset(arrInquiry + 8, ' ', 24);
                std::memcpy(arrInquiry + 8, pDev->info.strVendor.data(), std::min<size_t>(8, pDev->info.strVendor.size()));
                std::memcpy(arrInquiry + 16, pDev->info.strProduct.data(),
                            std::min<size_t>(16, pDev->info.strProduct.size()));
                std::memcpy(arrInquiry + 32, "1.00", 4);
                std::memcpy(cmd.pData, arrInquiry, std::min<uint32_t>(cmd.nLength, 36));
            }
        } else if (pDev->strKind == "cardsense") {
            SimHandleCardSense(*pDev, cmd);
        } else if (pDev->strKind == "tunnelA") {
            SimHandleTunnelA(*pDev, cmd);
        } else if (pDev->strKind == "tunnelB") {
            SimHandleTunnelB(*pDev, cmd);
        } else {
            SimHandlePlain(*pDev, cmd);
        }
    }
    if (pResult) {
        pResult->nScsiStatus = cmd.nStatus;
        std::memset(pResult->arrSense, 0, sizeof(pResult->arrSense));
        // 18 is the length of the fixed-format sense that SimSetSense builds: 8 header bytes plus
        // its additional length of 10.
        pResult->nSenseLength = cmd.nStatus == SIO_SCSI_CHECK_CONDITION ? 18 : 0;
        std::memcpy(pResult->arrSense, cmd.arrSense, sizeof(cmd.arrSense));
        // The elapsed time includes any SLOW sleep, measured on the installed clock.
        pResult->nElapsedMs = static_cast<uint32_t>(clock.TickMs() - nStart);
    }
    // Success means the command reached the device; a CHECK CONDITION is reported through the
    // status, not through the return value.
    SioSetLastError(SIO_OK);
    return true;
}

// ---- sector access shared by the kinds

bool SimReadSector(SIM_DEVICE& dev, uint32_t nLba, uint8_t* pOut)
{
    // Written sectors shadow the image; other sectors read as the image's bytes, or as zeros past
    // its end or when there is no image.
    auto it = dev.mapSectors.find(nLba);
    if (it != dev.mapSectors.end()) {
        std::memcpy(pOut, it->second.data(), 512);
        return true;
    }
    std::memset(pOut, 0, 512);
    if (!dev.strImage.empty()) {
        // The image is opened again for every sector and only ever read, so writes never reach the
        // file.
        std::ifstream in(dev.strImage, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(nLba) * 512);
        in.read(reinterpret_cast<char*>(pOut), 512);
    }
    return true;
}

void SimWriteSector(SIM_DEVICE& dev, uint32_t nLba, const uint8_t* pData)
{
    // operator[] creates the sector on its first write, and the overlay keeps it for later reads.
    SIM_SECTOR& sector = dev.mapSectors[nLba];
    std::memcpy(sector.data(), pData, 512);
    ++dev.nSectorWrites;
}

void SimSetSense(SIM_COMMAND& cmd, uint8_t nKey, uint8_t nAsc, uint8_t nAscq)
{
    cmd.nStatus = SIO_SCSI_CHECK_CONDITION;
    std::memset(cmd.arrSense, 0, sizeof(cmd.arrSense));
    cmd.arrSense[0] = 0x70;
    cmd.arrSense[2] = nKey;
    cmd.arrSense[7] = 10;
    cmd.arrSense[12] = nAsc;
    cmd.arrSense[13] = nAscq;
}

bool SimPlainReadWrite(SIM_DEVICE& dev, SIM_COMMAND& cmd, bool bMediumPresent)
{
    const uint8_t nOp = cmd.pCdb[0];
    // Returns false for anything but READ(10) and WRITE(10) so the caller chooses the reply; true
    // means the command was answered, with or without sense.
    if (nOp != 0x28 && nOp != 0x2A)
        return false;
    if (!bMediumPresent) {
        SimSetSense(cmd, 0x02, 0x3A, 0x00);  // NOT READY, medium not present
        return true;
    }
    const uint32_t nLba = SimCdbLba(cmd.pCdb);
    const uint32_t nCount = SimCdbCount(cmd.pCdb);
    // The sum is taken in 64 bits so a high LBA cannot wrap; e.g. with 62332928 sectors, LBA
    // 62332927 with count 2 reaches 62332929 and is refused. A buffer that is too short, or a data
    // direction that does not match the opcode, gets the same sense.
    if (uint64_t(nLba) + nCount > dev.nSectorCount || cmd.nLength < nCount * 512u ||
        (nOp == 0x28) != cmd.bDataIn) {
        SimSetSense(cmd, 0x05, 0x21, 0x00);  // ILLEGAL REQUEST, LBA out of range
        return true;
    }
    for (uint32_t i = 0; i < nCount; ++i) {
        if (nOp == 0x28)
            SimReadSector(dev, nLba + i, cmd.pData + i * 512);
        else
            SimWriteSector(dev, nLba + i, cmd.pData + i * 512);
    }
    return true;
}

void SimHandlePlain(SIM_DEVICE& dev, SIM_COMMAND& cmd)
{
    if (!SimPlainReadWrite(dev, cmd, true))
        SimSetSense(cmd, 0x05, 0x20, 0x00);  // ILLEGAL REQUEST, invalid opcode
}

void SimReadControllerMemory(const SIM_DEVICE& dev, uint32_t nAddress, uint8_t* pOut, uint32_t nLength)
{
    // Where the controller families keep the card's CID.
    static const uint32_t CID_ADDRESSES[] = {0x20027C00 + 588, 0x20017B00 + 888, 0x20017AB0 + 908, 0x200C0210};
    std::memset(pOut, 0, nLength);
    if (!dev.bCardPresent)
        return;
    for (uint32_t nCid : CID_ADDRESSES) {
        for (uint32_t i = 0; i < 16; ++i) {
            const uint64_t nAt = uint64_t(nCid) + i;
            // Each CID byte that falls inside the requested window lands at its offset; e.g. a
            // window starting 4 bytes before a CID address, with length 8, gets CID bytes 0 to 3
            // at offsets 4 to 7.
            if (nAt >= nAddress && nAt < uint64_t(nAddress) + nLength)
                pOut[nAt - nAddress] = dev.arrCid[i];
        }
    }
}
