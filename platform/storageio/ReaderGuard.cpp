/*
 * Decides whether a drive letter belongs to an accepted card reader, and tracks which device
 * serials have writes confirmed. SioCheckReaderVolume finds the volume and requires a removable
 * USB disk. It opens the disk, asks it with a SCSI INQUIRY and matches the answer against the
 * accepted pairs. Confirmed serials start from an environment list and change only through the
 * confirm and revoke calls, under a mutex.
 */
#include "ReaderGuard.h"

#include "IStorageBackend.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace {

std::mutex g_mtxConfirmed;
std::set<std::string>& ConfirmedSerials()
{
    // Built once, on first use; the function-local static makes that start thread-safe, and later
    // changes to the variable are not seen. Empty items, as in "A,,B", are skipped.
    static std::set<std::string> s_set = [] {
        std::set<std::string> set;
        if (const char* sz = std::getenv("VDPROVIX_CARDREADER_CONFIRMED")) {
            std::stringstream ss(sz);
            std::string strItem;
            while (std::getline(ss, strItem, ','))
                if (!strItem.empty())
                    set.insert(strItem);
        }
        return set;
    }();
    return s_set;
}

std::string Trimmed(const std::string& str)
{
    const auto nFirst = str.find_first_not_of(" \t\r\n");
    if (nFirst == std::string::npos)
        return std::string();
    const auto nLast = str.find_last_not_of(" \t\r\n");
    return str.substr(nFirst, nLast - nFirst + 1);
}

}  // namespace

std::vector<SIO_READER_IDENTITY> SioAcceptedReaders()
{
    std::vector<SIO_READER_IDENTITY> vec;
    if (const char* szFile = std::getenv("VDPROVIX_CARDREADER_IDS")) {
        std::ifstream in(szFile);
        std::string strLine;
        // Each line holds "vendor|product", and everything after the first bar is the product;
        // lines without a bar are skipped. The line " VEND | PROD X " gives "VEND" and "PROD X".
        while (std::getline(in, strLine)) {
            const auto nBar = strLine.find('|');
            if (nBar == std::string::npos)
                continue;
            SIO_READER_IDENTITY id{Trimmed(strLine.substr(0, nBar)), Trimmed(strLine.substr(nBar + 1))};
            // An empty part would accept any device: such a line is ignored, never a weaker rule.
            if (!id.strVendor.empty() && !id.strProduct.empty())
                vec.push_back(id);
        }
    }
    // The file is read again on every call, so edits take effect at the next check. A missing or
    // unreadable file, or one with no valid line, falls back to the built-in pair.
    if (vec.empty())
        vec.push_back({"Sunny", "TFCard Mptool001"});
    return vec;
}

bool SioIsAcceptedReaderIdentity(const std::string& strVendor, const std::string& strProduct)
{
    for (const auto& id : SioAcceptedReaders()) {
        // Matching is by substring and is case-sensitive: an accepted vendor "VEND" also matches a
        // reported "VENDOR".
        if (strVendor.find(id.strVendor) != std::string::npos && strProduct.find(id.strProduct) != std::string::npos)
            return true;
    }
    return false;
}

bool SioInquiry(SIO_HANDLE h, std::string* pstrVendor, std::string* pstrProduct)
{
    // A six-byte INQUIRY (opcode 0x12) asking for 36 bytes, enough for the vendor field at bytes 8
    // to 15 and the product field at bytes 16 to 31.
    uint8_t arrCdb[16] = {0x12, 0, 0, 0, 36, 0};
    uint8_t arrData[36] = {};
    SIO_SCSI_REQUEST req;
    req.pCdb = arrCdb;
    req.nCdbLength = 6;
    req.pData = arrData;
    req.nLength = sizeof(arrData);
    req.bDataIn = 1;
    req.nTimeoutSec = 10;
    SIO_SCSI_RESULT result;
    // A CHECK CONDITION comes back from ScsiDirect as success, so the SCSI status is checked here
    // too.
    if (!GetStorageBackend().ScsiDirect(h, req, &result) || result.nScsiStatus != SIO_SCSI_GOOD)
        return false;
    auto field = [&](int nOffset, int nLength) {
        std::string str(reinterpret_cast<const char*>(arrData + nOffset), nLength);
        str = str.substr(0, str.find('\0'));
        return Trimmed(str);
    };
    if (pstrVendor)
        *pstrVendor = field(8, 8);
    if (pstrProduct)
        *pstrProduct = field(16, 16);
    return true;
}

bool SioCheckReaderVolume(char cLetter, SIO_VOLUME* pOut, std::string* pstrWhy)
{
    auto refuse = [&](const std::string& strWhy) {
        if (pstrWhy)
            *pstrWhy = strWhy;
        return false;
    };
    SIO_VOLUME vol;
    if (!CVolumeCatalog::Instance().Find(cLetter, &vol))
        return refuse(std::string("no volume ") + cLetter + ":");
    if (vol.disk.bRootFs || !vol.disk.bRemovable || !vol.disk.bUsb)
        return refuse(std::string(1, cLetter) + ": is not a removable USB disk");
    IStorageBackend& backend = GetStorageBackend();
    const SIO_HANDLE h = backend.Open(vol.disk.strId);
    if (h == SIO_INVALID_HANDLE)
        return refuse(std::string("cannot open ") + vol.disk.strDiskNode + " (error " +
                      std::to_string(SioGetLastError()) + ")");
    std::string strVendor, strProduct;
    const bool bAsked = SioInquiry(h, &strVendor, &strProduct);
    // The error is read before Close so the reported number is the one left by the inquiry.
    const uint32_t nError = SioGetLastError();
    backend.Close(h);
    if (!bAsked)
        return refuse("INQUIRY failed on " + vol.disk.strDiskNode + " (error " + std::to_string(nError) + ")");
    if (!SioIsAcceptedReaderIdentity(strVendor, strProduct))
        return refuse("not a supported reader: " + strVendor + " " + strProduct);
    if (pOut)
        *pOut = vol;
    return true;
}

void SioConfirmWrites(const std::string& strSerial)
{
    std::lock_guard<std::mutex> lock(g_mtxConfirmed);
    ConfirmedSerials().insert(strSerial);
}

void SioRevokeWrites(const std::string& strSerial)
{
    std::lock_guard<std::mutex> lock(g_mtxConfirmed);
    ConfirmedSerials().erase(strSerial);
}

bool SioWritesConfirmed(const SIO_VOLUME& vol)
{
    // A disk without a USB serial is never confirmed, even if an empty string was put in the set.
    if (vol.disk.strSerial.empty())
        return false;
    std::lock_guard<std::mutex> lock(g_mtxConfirmed);
    return ConfirmedSerials().count(vol.disk.strSerial) > 0;
}
