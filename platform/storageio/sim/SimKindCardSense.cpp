#include "CSimCardReader.h"

#include <cstring>

// The supported reader's vendor commands: A6 mode switches, B3 status, EE CID, B4 SMART, E8 sector read.
void SimHandleCardSense(SIM_DEVICE& dev, SIM_COMMAND& cmd)
{
    const uint8_t* pCdb = cmd.pCdb;
    if (SimPlainReadWrite(dev, cmd, dev.bCardPresent))
        return;
    switch (pCdb[0]) {
    case 0xA6:
        return;
    case 0xB3:
    case 0xEE:
    case 0xB4:
    case 0xE8:
        break;
    default:
        SimSetSense(cmd, 0x05, 0x20, 0x00);
        return;
    }
    // A reader without a card refuses every card command.
    if (!dev.bCardPresent) {
        SimSetSense(cmd, 0x02, 0x3A, 0x00);
        return;
    }
    uint8_t arrReply[512] = {};
    switch (pCdb[0]) {
    case 0xB3:
        std::memcpy(arrReply, dev.arrB3Reply, 4);
        break;
    case 0xEE:
        // Four 32-bit words, each least significant byte first.
        for (int i = 0; i < 16; ++i)
            arrReply[i] = dev.arrCid[(i & ~3) + 3 - (i & 3)];
        break;
    case 0xB4:
        std::memcpy(arrReply, pCdb + 2, 4);
        std::memcpy(arrReply + 4, "V1.2", 4);
        break;
    case 0xE8: {
        const uint32_t nLba = SimCdbLba(pCdb);
        const uint32_t nCount = SimCdbCount(pCdb);
        if (cmd.nLength != nCount * 512u || uint64_t(nLba) + nCount > dev.nSectorCount) {
            SimSetSense(cmd, 0x05, 0x24, 0x00);
            return;
        }
        for (uint32_t i = 0; i < nCount; ++i)
            SimReadSector(dev, nLba + i, cmd.pData + i * 512);
        return;
    }
    }
    if (cmd.bDataIn && cmd.pData)
        std::memcpy(cmd.pData, arrReply, std::min<uint32_t>(cmd.nLength, 512));
}
