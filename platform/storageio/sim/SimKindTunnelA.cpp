/*
 * Emulates a controller reached through ordinary READ(10) and WRITE(10) of sector 7. A write
 * carrying a valid command block arms a pending reply, and the next read of sector 7 returns that
 * block followed by reply sectors. The pending flag and block live in SIM_DEVICE, so the write
 * must come before the read, and each read uses the reply up. Every other command goes to the
 * plain medium path.
 */
#include "CSimCardReader.h"

#include <cstring>

namespace {

const uint32_t BLOCK_HEADER_A[8] = {0x84EB068D, 0x236E5E26, 0x21CA5098, 0x75126F27,
                                    0x46B57D0B, 0x45911A4B, 0x5CB972CA, 0x1B603156};

// A block is accepted only when its first eight words match the table, all 128 little-endian words
// XOR to zero, and the last word equals the fixed trailer.
bool IsBlockA(const uint8_t* p)
{
    for (int i = 0; i < 8; ++i)
        if (SimLe32(p + 4 * i) != BLOCK_HEADER_A[i])
            return false;
    uint32_t nXor = 0;
    for (int i = 0; i < 128; ++i)
        nXor ^= SimLe32(p + 4 * i);
    return nXor == 0 && SimLe32(p + 508) == 0xFE004753;
}

}  // namespace

// Controllers that take a command block written to sector 7 and answer by a read of the same sectors.
void SimHandleTunnelA(SIM_DEVICE& dev, SIM_COMMAND& cmd)
{
    const uint8_t* pCdb = cmd.pCdb;
    const uint32_t nLba = SimCdbLba(pCdb);
    const uint32_t nCount = SimCdbCount(pCdb);
    // Block writes never reach the medium and ignore card presence. Byte 34 equal to 1 arms a
    // reply, and an F0 EA command copies the sectors after the first into the save area, capped at
    // 2048 bytes. Any other block is dropped with good status.
    if (pCdb[0] == 0x2A && nLba == 7 && cmd.pData && cmd.nLength >= 512 && IsBlockA(cmd.pData)) {
        const uint8_t* pCommand = cmd.pData + 35;
        if (cmd.pData[34] == 1) {
            dev.bPending = true;
            std::memcpy(dev.arrPendingBlock, cmd.pData, 512);
        } else if (pCommand[0] == 0xF0 && pCommand[1] == 0xEA) {
            const uint32_t nBytes = std::min<uint32_t>(cmd.nLength - 512, sizeof(dev.arrSaveArea));
            std::memcpy(dev.arrSaveArea, cmd.pData + 512, nBytes);
        }
        return;
    }
    // The first sector returns the stored block; unless bPlainEcho is set, its last 16 bytes come
    // back inverted.
    if (pCdb[0] == 0x28 && nLba == 7 && dev.bPending && cmd.pData && nCount >= 1 && cmd.nLength >= nCount * 512u) {
        dev.bPending = false;
        std::memcpy(cmd.pData, dev.arrPendingBlock, 512);
        if (!dev.bPlainEcho)
            for (int i = 496; i < 512; ++i)
                cmd.pData[i] = static_cast<uint8_t>(~dev.arrPendingBlock[i]);
        const uint8_t* pCommand = dev.arrPendingBlock + 35;
        uint8_t* pOut = cmd.pData + 512;
        // The reply size follows the sector count: a 3-sector read gives 1024 reply bytes. They
        // are zeroed first, so an unhandled command answers zeros.
        const uint32_t nOut = (nCount - 1) * 512;
        std::memset(pOut, 0, nOut);
        if (pCommand[0] == 0xA1 || (pCommand[0] == 0xF0 && pCommand[1] == 0xA1)) {
            std::memcpy(pOut, dev.arrInfo, std::min<uint32_t>(nOut, 512));
        } else if (pCommand[0] == 0xF0 && pCommand[1] == 0xE8) {
            std::memcpy(pOut, dev.arrSaveArea, std::min<uint32_t>(nOut, sizeof(dev.arrSaveArea)));
        } else if (pCommand[0] == 0xA3) {
            // A3 reads controller memory at the address held in bytes 5 to 8 of the command.
            SimReadControllerMemory(dev, SimLe32(pCommand + 5), pOut, nOut);
        }
        return;
    }
    if (!SimPlainReadWrite(dev, cmd, dev.bCardPresent))
        SimSetSense(cmd, 0x05, 0x20, 0x00);
}
