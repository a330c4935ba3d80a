/*
 * Exposes the simulated reader to tests as C functions, each forwarding to the CSimCardReader
 * singleton. Per-device calls pass their id and a lambda to WithDevice, which hands the lambda the
 * SIM_DEVICE. The lambda's result comes back through WithDevice, so callers get 0 or -1 as a
 * status, or a count read from the device. Null pointer arguments are refused with -1 before any
 * device is looked up.
 */
#include "SimCardReaderApi.h"

#include "CVolumeCatalog.h"
#include "sim/CSimCardReader.h"

#include <cstring>

extern "C" {

void SimReader_Reset(void)
{
    CSimCardReader::Instance().Reset();
}

int SimReader_LoadScenario(const char* szJsonOrPath)
{
    // A null argument short-circuits to -1 without touching the loaded world.
    return szJsonOrPath && CSimCardReader::Instance().LoadScenario(szJsonOrPath) ? 0 : -1;
}

void SimReader_LoadDefault(void)
{
    CSimCardReader::Instance().LoadDefault();
}

int SimReader_Plug(const char* szJson)
{
    return szJson ? CSimCardReader::Instance().Plug(szJson) : -1;
}

int SimReader_Unplug(int nId)
{
    return CSimCardReader::Instance().Unplug(nId) ? 0 : -1;
}

int SimReader_InsertCard(int nId, const uint8_t* pCid)
{
    if (!pCid)
        return -1;
    return CSimCardReader::Instance().WithDevice(nId, [&](SIM_DEVICE& dev) {
        // Always copies 16 bytes, so the caller's buffer must hold a full CID; the CID of a card
        // already present is overwritten.
        std::memcpy(dev.arrCid, pCid, 16);
        dev.bCardPresent = true;
        return 0;
    });
}

int SimReader_RemoveCard(int nId)
{
    return CSimCardReader::Instance().WithDevice(nId, [](SIM_DEVICE& dev) {
        // A plain disk has no removable card, so removal is refused and its medium stays present.
        if (dev.strKind == "plain")
            return -1;
        dev.bCardPresent = false;
        return 0;
    });
}

int SimReader_InjectFault(int nId, const SIM_FAULT* pFault)
{
    if (!pFault)
        return -1;
    return CSimCardReader::Instance().WithDevice(nId, [&](SIM_DEVICE& dev) {
        dev.vecFaults.push_back(*pFault);
        return 0;
    });
}

void SimReader_ClearFaults(int nId)
{
    CSimCardReader::Instance().WithDevice(nId, [](SIM_DEVICE& dev) {
        dev.vecFaults.clear();
        return 0;
    });
}

int SimReader_CdbLogCount(int nId)
{
    return CSimCardReader::Instance().WithDevice(nId, [](SIM_DEVICE& dev) { return int(dev.vecLog.size()); });
}

int SimReader_CdbLogEntry(int nId, int nIndex, SIM_CDB_ENTRY* pOut)
{
    return CSimCardReader::Instance().WithDevice(nId, [&](SIM_DEVICE& dev) {
        // Index 0 is the oldest kept command; a trim by AppendLog shifts every index, so a count
        // and the entries read after it belong together only while no command runs in between.
        if (!pOut || nIndex < 0 || nIndex >= int(dev.vecLog.size()))
            return -1;
        *pOut = dev.vecLog[nIndex];
        return 0;
    });
}

void SimReader_ClearCdbLog(int nId)
{
    CSimCardReader::Instance().WithDevice(nId, [](SIM_DEVICE& dev) {
        dev.vecLog.clear();
        return 0;
    });
}

int SimReader_ReadSector(int nId, uint32_t nLba, uint8_t* pOut)
{
    if (!pOut)
        return -1;
    return CSimCardReader::Instance().WithDevice(nId, [&](SIM_DEVICE& dev) {
        SimReadSector(dev, nLba, pOut);
        return 0;
    });
}

int SimReader_WriteSector(int nId, uint32_t nLba, const uint8_t* pData)
{
    if (!pData)
        return -1;
    return CSimCardReader::Instance().WithDevice(nId, [&](SIM_DEVICE& dev) {
        SimWriteSector(dev, nLba, pData);
        // SimWriteSector has just counted one write; taking it back leaves SimReader_SectorWrites
        // counting only writes that reached the medium through commands.
        --dev.nSectorWrites;  // set up by the test, not written by a command
        return 0;
    });
}

int SimReader_SectorWrites(int nId)
{
    return CSimCardReader::Instance().WithDevice(nId, [](SIM_DEVICE& dev) { return dev.nSectorWrites; });
}

int SimReader_OpenHandles(int nId)
{
    return CSimCardReader::Instance().WithDevice(nId, [](SIM_DEVICE& dev) { return dev.nOpenHandles; });
}

int SimReader_IdOfLetter(char cLetter)
{
    SIO_VOLUME vol;
    // Find may list the disks again when the letter is unknown; the sim id is then matched by the
    // disk's strId.
    if (!CVolumeCatalog::Instance().Find(cLetter, &vol))
        return -1;
    return CSimCardReader::Instance().IdOfDiskId(vol.disk.strId);
}
}
