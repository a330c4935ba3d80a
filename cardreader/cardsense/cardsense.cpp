#include "cardsense.h"

#include "CMassStorageDevice.h"

#include "ReaderGuard.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <set>
#include <vector>

namespace {

constexpr uint32_t TIMEOUT_SEC = 10;
constexpr uint8_t CDB_LENGTH = 16;

// Handles this library gave out and has not closed: a stale or foreign pointer is refused, never used.
std::mutex g_mtxLive;
std::set<void*>& LiveHandles()
{
    static std::set<void*> s_set;
    return s_set;
}

CMassStorageDevice* Live(void* h)
{
    std::lock_guard<std::mutex> lock(g_mtxLive);
    return LiveHandles().count(h) ? static_cast<CMassStorageDevice*>(h) : nullptr;
}

void ReportException(const char* szWhat)
{
    std::fputs(szWhat, stderr);
    std::fputs("\n", stderr);
}

// One vendor command with no data phase; the status is not read, as the reader answers mode switches so.
bool SendNoData(CMassStorageDevice* pDev, std::initializer_list<uint8_t> bytes)
{
    uint8_t arrCdb[16] = {};
    std::copy(bytes.begin(), bytes.end(), arrCdb);
    return pDev->ScsiCommand(arrCdb, nullptr, 0, 1, TIMEOUT_SEC, CDB_LENGTH, nullptr, nullptr);
}

// A read into a zeroed temporary buffer; bNeedGood: the SCSI status must be GOOD as well.
bool SendRead(CMassStorageDevice* pDev, const uint8_t* pCdb, std::vector<uint8_t>& vecReply, bool bNeedGood)
{
    uint8_t nStatus = SIO_SCSI_GOOD;
    if (!pDev->ScsiCommand(pCdb, vecReply.empty() ? nullptr : vecReply.data(), uint32_t(vecReply.size()), 1,
                           TIMEOUT_SEC, CDB_LENGTH, &nStatus, nullptr))
        return false;
    if (nStatus != SIO_SCSI_GOOD) {
        // A refused command leaves no data; what the driver may have put there is not the answer.
        std::fill(vecReply.begin(), vecReply.end(), 0);
        return !bNeedGood;
    }
    return true;
}

}  // namespace

CARDSENSE_API void* OpenDevice(char cLetter)
{
    try {
        if (cLetter < 'A' || cLetter > 'Z')
            return nullptr;
        // Vendor commands go only to the supported reader, never to another disk.
        if (!SioCheckReaderVolume(cLetter, nullptr, nullptr))
            return nullptr;
        CMassStorageDevice* pDev = nullptr;
        if (!CreateMassStorageDevice(&pDev))
            return nullptr;
        if (!pDev->Open(cLetter)) {
            delete pDev;
            return nullptr;
        }
        // A volume someone else holds is still usable for the card commands.
        pDev->Lock(true);
        std::lock_guard<std::mutex> lock(g_mtxLive);
        LiveHandles().insert(pDev);
        return pDev;
    } catch (const std::exception& e) {
        ReportException(e.what());
    } catch (...) {
        ReportException("unknown exception");
    }
    return nullptr;
}

CARDSENSE_API int32_t InitDevice(void* hDevice)
{
    try {
        CMassStorageDevice* pDev = Live(hDevice);
        if (!pDev)
            return 2;
        if (!SendNoData(pDev, {0xA6, 0x01, 0x0E}))
            return 2;
        return SendNoData(pDev, {0xA6, 0x02}) ? 0 : 2;
    } catch (const std::exception& e) {
        ReportException(e.what());
    } catch (...) {
        ReportException("unknown exception");
    }
    return 2;
}

CARDSENSE_API int32_t CloseDevice(void* hDevice)
{
    try {
        if (!hDevice)
            return 2;
        CMassStorageDevice* pDev = Live(hDevice);
        if (!pDev)
            return 3;
        const bool bOk = SendNoData(pDev, {0xA6, 0x03});
        pDev->Lock(false);
        pDev->Close();
        {
            std::lock_guard<std::mutex> lock(g_mtxLive);
            LiveHandles().erase(hDevice);
        }
        delete pDev;
        return bOk ? 0 : 2;
    } catch (const std::exception& e) {
        ReportException(e.what());
    } catch (...) {
        ReportException("unknown exception");
    }
    return 2;
}

CARDSENSE_API int32_t ReadCIDRegister(void* hDevice, uint8_t* pCid16)
{
    try {
        CMassStorageDevice* pDev = Live(hDevice);
        if (!pDev)
            return 2;
        const uint8_t arrCdb[16] = {0xEE, 0x00, 0x00, 0x01};
        std::vector<uint8_t> vecReply(512, 0);
        if (!pCid16 || !SendRead(pDev, arrCdb, vecReply, true))
            return 4;
        std::memcpy(pCid16, vecReply.data(), 16);
        return 0;
    } catch (const std::exception& e) {
        ReportException(e.what());
    } catch (...) {
        ReportException("unknown exception");
    }
    return 4;
}

CARDSENSE_API int32_t ReadSmartInfo(void* hDevice, uint32_t nSelector, uint8_t* pPage512)
{
    try {
        CMassStorageDevice* pDev = Live(hDevice);
        if (!pDev)
            return 2;
        const uint8_t arrCdb[16] = {0xB4,
                                    0x20,
                                    uint8_t(nSelector),
                                    uint8_t(nSelector >> 8),
                                    uint8_t(nSelector >> 16),
                                    uint8_t(nSelector >> 24)};
        std::vector<uint8_t> vecReply(512, 0);
        if (!pPage512 || !SendRead(pDev, arrCdb, vecReply, true))
            return 4;
        std::memcpy(pPage512, vecReply.data(), 512);
        return 0;
    } catch (const std::exception& e) {
        ReportException(e.what());
    } catch (...) {
        ReportException("unknown exception");
    }
    return 4;
}

CARDSENSE_API int32_t CheckDeviceStatus(void* hDevice)
{
    try {
        CMassStorageDevice* pDev = Live(hDevice);
        if (!pDev)
            return 2;
        const uint8_t arrCdb[16] = {0xB3};
        std::vector<uint8_t> vecReply(512, 0);
        // A refused B3 (no card) reads as zeros and so gives 5.
        if (!SendRead(pDev, arrCdb, vecReply, false))
            return 6;
        const uint8_t arrReady[4] = {0x00, 0x09, 0x00, 0x00};
        return std::memcmp(vecReply.data(), arrReady, 4) == 0 ? 0 : 5;
    } catch (const std::exception& e) {
        ReportException(e.what());
    } catch (...) {
        ReportException("unknown exception");
    }
    return 255;
}

CARDSENSE_API int32_t LogicalRead(void* hDevice, uint32_t nSector, uint8_t* pOut, uint32_t nLength)
{
    try {
        CMassStorageDevice* pDev = Live(hDevice);
        if (!pDev)
            return 2;
        // The CDB counts whole sectors in 16 bits: any other length would ask for data the CDB does not name.
        if (nLength % 512 != 0 || nLength / 512 > 0xFFFF || (nLength && !pOut))
            return 6;
        const uint32_t nCount = nLength / 512;
        const uint8_t arrCdb[16] = {0xE8,
                                    0x00,
                                    uint8_t(nSector >> 24),
                                    uint8_t(nSector >> 16),
                                    uint8_t(nSector >> 8),
                                    uint8_t(nSector),
                                    0x00,
                                    uint8_t(nCount >> 8),
                                    uint8_t(nCount)};
        std::vector<uint8_t> vecReply(nLength, 0);
        if (!SendRead(pDev, arrCdb, vecReply, true))
            return 6;
        if (nLength)
            std::memcpy(pOut, vecReply.data(), nLength);
        return 0;
    } catch (const std::exception& e) {
        ReportException(e.what());
    } catch (...) {
        ReportException("unknown exception");
    }
    return 255;
}
