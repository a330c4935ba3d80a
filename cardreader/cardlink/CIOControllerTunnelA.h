#pragma once

#include "CIOControllerInterface.h"

#include <atomic>

class CMassStorageDevice;

namespace IOController {

constexpr uint32_t TRANSFER_DIRECT = 0x1000000;
constexpr uint32_t TRANSFER_TUNNEL = 0x3000000;
// The tunnel's work buffer holds the block and at most 127 data sectors.
constexpr uint16_t TUNNEL_MAX_SECTORS = 127;

// A 2985-family controller: vendor commands as a 512-byte block, sent as the CDB (direct) or written to
// sector 7 of the volume and answered from it (tunnel). One thread at a time.
class CIOControllerTunnelA final : public CIOControllerInterface
{
public:
    CIOControllerTunnelA(CMassStorageDevice* pDevice, uint32_t nMode, uint32_t nType);
    CIOControllerTunnelA(const CIOControllerTunnelA&) = delete;
    CIOControllerTunnelA& operator=(const CIOControllerTunnelA&) = delete;

    bool ReadInfo(uint8_t* pOut512) override;
    bool WriteMemory(uint32_t nAddress, const void* pData, uint16_t nCount) override;
    bool ReadMemory(uint32_t nAddress, void* pOut, uint16_t nCount) override;
    bool SaveAreaWrite(uint32_t nAddress, const void* pData, uint16_t nCount) override;
    bool SaveAreaRead(uint32_t nAddress, void* pOut, uint16_t nCount) override;
    int Identify(bool bVendorFlag, bool bAppendSuffix) override;
    bool GetModelName(char* szOut, uint32_t nOutSize) const override;
    bool GetProductName(char* szOut, uint32_t nOutSize) const override;
    bool InitVendorMode(bool bFlag) override;
    uint32_t Family() const override { return m_nType & 0xFFFF0000; }
    uint32_t SubType() const override { return m_nType & 0xFF00; }
    uint32_t Revision() const override { return m_nType & 0xFF; }
    void FillRandom(uint16_t* pOut, uint32_t nCount) override;
    void Cancel() override { m_bCancel = true; }
    uint32_t LastElapsedMs() const override { return m_nLastElapsedMs; }

    // Builds the 512-byte command block (tag, direction, command, checksum).
    static void BuildBlock(uint8_t nDirection, const uint8_t* pCommand16, uint8_t* pBlock512);

private:
    bool MemoryCommand(uint8_t nOp, uint8_t nSub, uint32_t nAddress, void* pData, uint16_t nCount, uint8_t nDirection);
    bool SendCommand(uint16_t nCount, const uint8_t* pBlock, void* pData);
    bool Scsi(const uint8_t* pCdb, void* pData, uint32_t nLength, uint8_t bDataIn);

    CMassStorageDevice* m_pDevice;  // not owned
    uint8_t m_arrInfo[1024] = {};
    uint32_t m_nMode;
    uint32_t m_nType;
    char m_szModel[33] = {};
    char m_szProduct[33] = {};
    std::atomic<bool> m_bCancel{false};
    uint32_t m_nLastElapsedMs = 0;
    // Set once a reply carried the complemented echo: until then the reader may not interpret the tunnel,
    // and a block written to sector 7 would land on the card.
    bool m_bTunnelVerified = false;
};

}  // namespace IOController
