// Lists the disks and card readers the storage backend sees and runs the card-reader exports on one reader
// the operator confirms. Meant for real hardware (VDPROVIX_CARDREADER=sgio); without it, the simulated reader.

#include "CSgIoBackend.h"
#include "CVolumeCatalog.h"
#include "IStorageBackend.h"
#include "ReaderGuard.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// Directory of the running executable, read from the /proc/self/exe link. readlink adds no NUL, so
// its returned length builds the string, and a failed read falls back to a path whose directory is
// ".".
std::string ProgramDir()
{
    char szPath[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    std::string str = n > 0 ? std::string(szPath, size_t(n)) : std::string("./vdcardtool");
    return str.substr(0, str.rfind('/'));
}

// Loads a library from the cardsense subdirectory beside the executable. RTLD_NOW resolves every
// symbol at load, so a missing dependency fails here rather than at the first call; on failure the
// dlerror text is printed and null returned.
void* LoadLibrary(const char* szName)
{
    const std::string strPath = ProgramDir() + "/cardsense/" + szName;
    void* p = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!p)
        std::cerr << "cannot load " << strPath << ": " << dlerror() << "\n";
    return p;
}

// Two lowercase hex digits per byte, in input order; sz holds the two digits plus the NUL. For
// example {0x0a, 0xff} gives "0aff".
std::string Hex(const uint8_t* p, size_t n)
{
    std::string str;
    char sz[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(sz, sizeof(sz), "%02x", p[i]);
        str += sz;
    }
    return str;
}

// Prints one line per catalog volume and counts the accepted readers. When none is found it
// returns 1 after listing the accepted vendor and product pairs; otherwise it returns 0. Sizes are
// decimal megabytes, so 32000000000 bytes prints as 32000 MB.
int List()
{
    CVolumeCatalog::Instance().Refresh();
    const auto vecVolumes = CVolumeCatalog::Instance().Volumes();
    std::cout << "backend: " << GetStorageBackend().Name() << "\n";
    int nReaders = 0;
    for (const auto& vol : vecVolumes) {
        std::string strWhy;
        // Root file system volumes short-circuit before the reader check, so strWhy stays empty
        // for them and their line says root file system instead.
        const bool bReader = !vol.disk.bRootFs && SioCheckReaderVolume(vol.cLetter, nullptr, &strWhy);
        nReaders += bReader;
        std::cout << vol.strRoot << "  " << (vol.disk.strDiskNode.empty() ? "-" : vol.disk.strDiskNode) << "  "
                  << (vol.disk.strSgNode.empty() ? "-" : vol.disk.strSgNode) << "  '" << vol.disk.strVendor << "' '"
                  << vol.disk.strProduct << "'  " << vol.disk.nSizeBytes / 1000000 << " MB  serial '"
                  << vol.disk.strSerial << "'  " << (vol.disk.bRootFs ? "root file system" : bReader ? "SUPPORTED READER" : strWhy)
                  << "\n";
    }
    if (!nReaders) {
        std::cout << "No supported card reader found. Accepted readers:";
        for (const auto& id : SioAcceptedReaders())
            std::cout << " '" << id.strVendor << "' '" << id.strProduct << "'";
        std::cout << ".\nOnly removable USB disks are considered; read access to their /dev/sd and /dev/sg nodes "
                     "is needed to see what they report.\n";
        return 1;
    }
    return 0;
}

// Shows the device and asks; sector writes need a "yes" for this device and run.
bool Confirm(const SIO_VOLUME& vol, bool bWrites)
{
    std::cout << "Device " << vol.disk.strDiskNode << " (" << vol.disk.strSgNode << "), '" << vol.disk.strVendor
              << "' '" << vol.disk.strProduct << "', " << vol.disk.nSizeBytes / 1000000 << " MB, serial '"
              << vol.disk.strSerial << "'.\n";
    if (bWrites)
        std::cout << "This command writes command blocks to sectors 0 and 7; the inserted card may be written.\n";
    std::cout << "Type yes to go on: " << std::flush;
    std::string strAnswer;
    std::getline(std::cin, strAnswer);
    // Only the exact text yes confirms; "Yes", "y" or end of input (an empty answer) all refuse.
    return strAnswer == "yes";
}

int Run(const std::string& strCommand, char cLetter)
{
    SIO_VOLUME vol;
    std::string strWhy;
    // The letter is checked again here and vol is filled with the disk it names. A refusal prints
    // the reason and returns before any library is loaded.
    if (!SioCheckReaderVolume(cLetter, &vol, &strWhy)) {
        std::cout << "Refused: " << strWhy << ". Nothing was sent; 'vdcardtool list' shows the disks and readers.\n";
        return 1;
    }
    // Every command but read counts as writing. So cardlink and cardprobe show the sector warning,
    // and they call SioConfirmWrites with the confirmed serial before their library is loaded.
    const bool bWrites = strCommand != "read";
    if (!Confirm(vol, bWrites)) {
        std::cout << "Nothing sent.\n";
        return 1;
    }
    if (bWrites)
        SioConfirmWrites(vol.disk.strSerial);
    if (strCommand == "read") {
        void* pLib = LoadLibrary("libcardsense.so");
        if (!pLib)
            return 1;
        auto pfnOpen = reinterpret_cast<void* (*)(char)>(dlsym(pLib, "OpenDevice"));
        auto pfnInit = reinterpret_cast<int32_t (*)(void*)>(dlsym(pLib, "InitDevice"));
        auto pfnStatus = reinterpret_cast<int32_t (*)(void*)>(dlsym(pLib, "CheckDeviceStatus"));
        auto pfnCid = reinterpret_cast<int32_t (*)(void*, uint8_t*)>(dlsym(pLib, "ReadCIDRegister"));
        auto pfnClose = reinterpret_cast<int32_t (*)(void*)>(dlsym(pLib, "CloseDevice"));
        if (!pfnOpen || !pfnInit || !pfnStatus || !pfnCid || !pfnClose) {
            std::cout << "libcardsense.so lacks an export.\n";
            return 1;
        }
        void* h = pfnOpen(cLetter);
        if (!h) {
            std::cout << "OpenDevice failed: " << CSgIoBackend::ErrorText(SioGetLastError()) << "\n";
            return 1;
        }
        // Init, status and CID read each run only while the previous step returned 0. nRet keeps
        // the first nonzero code, which alone decides the exit status, and status 5 is printed as
        // no card inserted.
        int nRet = pfnInit(h);
        if (nRet != 0)
            std::cout << "InitDevice: " << nRet << " (" << CSgIoBackend::ErrorText(SioGetLastError()) << ")\n";
        else if ((nRet = pfnStatus(h)) != 0)
            std::cout << "CheckDeviceStatus: " << nRet << (nRet == 5 ? " (no card inserted)" : "") << "\n";
        else {
            uint8_t arrCid[16] = {};
            nRet = pfnCid(h, arrCid);
            std::cout << "ReadCIDRegister: " << nRet;
            if (nRet == 0)
                std::cout << "  " << Hex(arrCid, 16) << " (as delivered: four little-endian words)";
            std::cout << "\n";
        }
        // Close runs whenever OpenDevice gave a handle, whatever the earlier steps returned; its
        // result is printed but does not change the exit status.
        std::cout << "CloseDevice: " << pfnClose(h) << "\n";
        return nRet == 0 ? 0 : 1;
    }
    uint8_t arrCid[16] = {};
    if (strCommand == "cardlink") {
        void* pLib = LoadLibrary("libcardlink.so");
        auto pfn = pLib ? reinterpret_cast<int32_t (*)(char, uint8_t*)>(dlsym(pLib, "ReadCIDRegister")) : nullptr;
        if (!pfn)
            return 1;
        // This export takes the drive letter itself rather than a handle, and only its return code
        // is reported.
        const int32_t nRet = pfn(cLetter, arrCid);
        std::cout << "cardlink ReadCIDRegister: " << nRet << "\n";
        return nRet == 0 ? 0 : 1;
    }
    void* pLib = LoadLibrary("libcardprobe.so");
    // Only cardprobe reaches here, since main admits no other command. The export takes the letter
    // as an unsigned byte, and on true the 16 bytes are printed in hex.
    auto pfn = pLib ? reinterpret_cast<bool (*)(uint8_t, uint8_t*)>(dlsym(pLib, "cardprobe")) : nullptr;
    if (!pfn)
        return 1;
    const bool bOk = pfn(static_cast<uint8_t>(cLetter), arrCid);
    std::cout << "cardprobe: " << (bOk ? Hex(arrCid, 16) : std::string("failed")) << "\n";
    return bOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // No argument means list. read, cardlink and cardprobe need exactly one more argument whose
    // first character is D to Z, so "read F" runs, while "read c" or a bare "read" print usage and
    // return 2. Only that first character is passed on.
    const std::string strCommand = argc > 1 ? argv[1] : "list";
    if (strCommand == "list")
        return List();
    if ((strCommand == "read" || strCommand == "cardlink" || strCommand == "cardprobe") && argc == 3 &&
        std::strlen(argv[2]) >= 1 && argv[2][0] >= 'D' && argv[2][0] <= 'Z') {
        CVolumeCatalog::Instance().Refresh();
        return Run(strCommand, argv[2][0]);
    }
    std::cerr << "usage: vdcardtool [list | read X | cardlink X | cardprobe X]   (X: a letter from vdcardtool list)\n"
                 "Set VDPROVIX_CARDREADER=sgio to use real hardware; otherwise the simulated reader answers.\n";
    return 2;
}
