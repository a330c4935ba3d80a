/*
 * Emulates a reader chip driven by command blocks sent as the data of any WRITE(10). Byte 34 equal
 * to 1 arms a reply and names the sector, from bytes 52 to 55, where the reply will be read back.
 * The next READ(10) of that sector whose command block carries "SGPR" gets the echoed block plus
 * the reply. Every other command uses the plain medium path.
 */
#include "CSimCardReader.h"

#include <cstring>

namespace {

bool IsBlockB(const uint8_t* p)
{
    static const uint32_t HEADER[8] = {0x00000000, 0xE148339C, 0xF1ADABB1, 0xF2D1C3B3,
                                       0xB1BAABBC, 0xB0B2BCB0, 0xB1ABADB0, 0xB3C3D1CF};
    for (int i = 0; i < 8; ++i)
        if (SimLe32(p + 4 * i) != HEADER[i])
            return false;
    uint32_t nXor = 0;
    for (int i = 0; i < 128; ++i)
        nXor ^= SimLe32(p + 4 * i);
    // Besides the header words and a zero XOR, the block needs "YSSD" at byte 500 and the fixed
    // trailer word.
    return nXor == 0 && std::memcmp(p + 500, "YSSD", 4) == 0 && SimLe32(p + 508) == 0xFE004753;
}

bool HasMarker(const uint8_t* pCdb)
{
    return std::memcmp(pCdb + 9, "SGPR", 4) == 0;
}

}  // namespace

// Reader chips that take a command block as the data of a write to sector 0 and answer from a tunnel sector.
void SimHandleTunnelB(SIM_DEVICE& dev, SIM_COMMAND& cmd)
{
    const uint8_t* pCdb = cmd.pCdb;
    const uint32_t nLba = SimCdbLba(pCdb);
    const uint32_t nCount = SimCdbCount(pCdb);
    // The write's LBA is not checked, and blocks without the arming byte are dropped with good
    // status.
    if (pCdb[0] == 0x2A && cmd.pData && cmd.nLength >= 512 && IsBlockB(cmd.pData)) {
        if (cmd.pData[34] == 1) {
            dev.bPending = true;
            std::memcpy(dev.arrPendingBlock, cmd.pData, 512);
            dev.nPendingSector = SimLe32(cmd.pData + 52);
        }
        return;
    }
    if (pCdb[0] == 0x28 && HasMarker(pCdb) && dev.bPending && nLba == dev.nPendingSector && cmd.pData &&
        nCount >= 1 && cmd.nLength >= nCount * 512u) {
        dev.bPending = false;
        std::memcpy(cmd.pData, dev.arrPendingBlock, 512);
        if (!dev.bPlainEcho)
            for (int i = 496; i < 512; ++i)
                cmd.pData[i] = static_cast<uint8_t>(~dev.arrPendingBlock[i]);
        const uint8_t* pCommand = dev.arrPendingBlock + 35;
        uint8_t* pOut = cmd.pData + 512;
        // Unlike tunnel A, the reply size comes from the transfer length, not the sector count: a
        // 1536-byte read gives 1024 reply bytes.
        const uint32_t nOut = cmd.nLength - 512;
        std::memset(pOut, 0, nOut);
        if (pCommand[0] == 0xA3)
            SimReadControllerMemory(dev, SimLe32(pCommand + 5), pOut, nOut);
        else if (pCommand[0] == 0xA1)
            std::memcpy(pOut, dev.arrInfo, std::min<uint32_t>(nOut, 512));
        return;
    }
    if (!SimPlainReadWrite(dev, cmd, dev.bCardPresent))
        SimSetSense(cmd, 0x05, 0x20, 0x00);
}
