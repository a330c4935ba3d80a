/*
 * Tests the cardprobe export of the probe library, loaded by path, against simulated readers.
 * SetUp loads the library and resolves that one function, which takes a drive value and fills a
 * 16-byte CID buffer. Each test plugs simulated devices, calls the function and then inspects the
 * simulator's CDB log. The checks cover the order of commands on a tunnel reader (keep sector 0,
 * write the marked block, read the answer), which drive values and devices are refused without any
 * write, how block writes are retried, and that sector 0 and the open handle count end as they
 * began.
 */
#include "CCardReaderTestBase.h"

#include <QLibrary>

#include <cstring>

namespace {

using PFN_CardProbe = bool (*)(uint8_t, uint8_t*);

const char* const TUNNEL_B_JSON =
    R"({"kind": "tunnelB", "serial": "TB1", "card": {"cid": "5A5456545658333210123456780197B1"}})";

// Reads four bytes as a little-endian 32-bit value: bytes 01 02 03 04 give 0x04030201.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

class CCardProbeTest : public CCardReaderTestBase
{
protected:
    void SetUp() override
    {
        CCardReaderTestBase::SetUp();
        ASSERT_TRUE(m_lib.load()) << m_lib.errorString().toStdString();
        // The ASSERT in SetUp ends the test before m_pfn is ever called when the export cannot be
        // resolved.
        m_pfn = reinterpret_cast<PFN_CardProbe>(m_lib.resolve("cardprobe"));
        ASSERT_NE(m_pfn, nullptr);
    }
    // Block writes: WRITE(10) with the marker.
    int BlockWrites(int nId) const
    {
        int n = 0;
        for (const auto& entry : Log(nId))
            n += entry.arrCdb[0] == 0x2A && std::memcmp(entry.arrCdb + 9, "SGPR", 4) == 0;
        return n;
    }

    QLibrary m_lib{QStringLiteral(VD_BIN_DIR "/cardsense/libcardprobe.so")};
    PFN_CardProbe m_pfn = nullptr;
};

TEST_F(CCardProbeTest, ReadsControllerMemoryThroughTheTunnel)
{
    const int nId = Plug(TUNNEL_B_JSON);
    uint8_t arrCid[16] = {};
    // The drive letter is passed as its character code in a uint8_t.
    ASSERT_TRUE(m_pfn(uint8_t(LetterOf(nId)), arrCid));
    EXPECT_EQ(Hex(arrCid, 16), Hex(READER_CID, 16));
    // The probe must close every handle it opened on the reader.
    EXPECT_EQ(SimReader_OpenHandles(nId), 0);

    std::vector<SIM_CDB_ENTRY> vecCommands;
    // Only reads (0x28) and writes (0x2A) are kept, so commands with other opcodes do not shift
    // the indexes checked below.
    for (const auto& entry : Log(nId))
        if (entry.arrCdb[0] == 0x28 || entry.arrCdb[0] == 0x2A)
            vecCommands.push_back(entry);
    // Sector 0 kept first, then the block written to it, then the answer read from the tunnel sector.
    ASSERT_EQ(vecCommands.size(), 3u);
    EXPECT_EQ(Hex(vecCommands[0].arrCdb, 16), "28000000000000000100000000000000");
    const SIM_CDB_ENTRY& write = vecCommands[1];
    EXPECT_EQ(Hex(write.arrCdb, 16), "2A000000000000000153475052000000");
    EXPECT_EQ(write.nLength, 512u);
    const uint8_t* pBlock = write.arrFirstBytes;
    EXPECT_EQ(Le32(pBlock + 4), 0xE148339Cu);
    // Only the low four bits are checked, so the tag must be a multiple of 16.
    EXPECT_EQ(Le32(pBlock + 32) & 0xFFFF & 0x0F, 0u) << "tag 0, 16, ..., 240";
    EXPECT_EQ(pBlock[34], 1);
    EXPECT_EQ(Hex(pBlock + 35, 11), "A30100010010020C20FFFF");
    // The tunnel sector named at offset 52 of the block must be a multiple of 16 no larger than
    // 240, and the following read must address it in CDB byte 5.
    const uint32_t nTunnel = Le32(pBlock + 52);
    EXPECT_EQ(nTunnel % 16, 0u);
    EXPECT_LE(nTunnel, 240u);
    const SIM_CDB_ENTRY& read = vecCommands[2];
    EXPECT_EQ(read.arrCdb[5], nTunnel);
    EXPECT_EQ(read.arrCdb[8], 2) << "command byte 3 = 1 reads two sectors";
    // Two sectors of 512 bytes give the 1024-byte read.
    EXPECT_EQ(read.nLength, 1024u);
    EXPECT_EQ(std::memcmp(read.arrCdb + 9, "SGPR", 4), 0);
}

TEST_F(CCardProbeTest, DriveValuesAndGuards)
{
    const int nStick = Plug(R"({"kind": "plain"})");
    const int nReader = Plug(TUNNEL_B_JSON);
    const int nWrongVendor = Plug(R"({"kind": "tunnelB", "vendor": "Other", "card": {"monthsAgo": 1}})");
    const int nUnconfirmed = Plug(R"({"kind": "tunnelB", "confirmed": false, "card": {"monthsAgo": 1}})");
    struct CASE
    {
        const char* szName;
        uint8_t nDrive;
        bool bResult;
    };
    const CASE CASES[] = {
        {"0", 0, false},
        {"67 is C:", 67, false},
        {"92 is no drive", 92, false},
        {"99 is no drive", 99, false},
        {"the plain stick's letter", uint8_t(LetterOf(nStick)), false},
        {"wrong vendor", uint8_t(LetterOf(nWrongVendor)), false},
        {"unconfirmed writes", uint8_t(LetterOf(nUnconfirmed)), false},
        {"the reader's letter", uint8_t(LetterOf(nReader)), true},
        {"100 is the first supported reader", 100, true},
        {"101: the second reader has no confirmed writes", 101, false},
        {"102: there is no third", 102, false},
    };
    // Logs are cleared for each case, so BlockWrites counts only this call. The reader must get
    // exactly one block write when the probe succeeds and none when it fails, and the other
    // devices never get a block or sector write. Drive 100 is therefore expected to reach the
    // tunnel reader.
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.szName);
        for (int nId : {nStick, nReader, nWrongVendor, nUnconfirmed})
            SimReader_ClearCdbLog(nId);
        uint8_t arrCid[16] = {};
        EXPECT_EQ(m_pfn(c.nDrive, arrCid), c.bResult);
        for (int nId : {nStick, nWrongVendor, nUnconfirmed}) {
            EXPECT_EQ(BlockWrites(nId), 0);
            EXPECT_EQ(SimReader_SectorWrites(nId), 0);
        }
        EXPECT_EQ(BlockWrites(nReader), c.bResult ? 1 : 0);
    }
}

TEST_F(CCardProbeTest, RetriesAndGivingUp)
{
    struct CASE
    {
        const char* szName;
        std::string strJson;
        std::vector<SIM_FAULT> vecFaults;
        bool bResult;
        int nBlockWrites;
    };
    const CASE CASES[] = {
        {"echo not complemented: ten tries", TUNNEL_B_JSON, {{SIM_FAULT_PLAIN_ECHO, -1, -1, 0, 0, 0, 0, 0}}, false, 10},
        {"sense on the block write is retried", TUNNEL_B_JSON,
         {{SIM_FAULT_CHECK_CONDITION, 0x2A, 2, 0, 0x06, 0x29, 0x00, 0}}, true, 3},
        {"a sector 0 that cannot be kept is not written", TUNNEL_B_JSON,
         {{SIM_FAULT_CHECK_CONDITION, 0x28, -1, 0, 0x03, 0x11, 0x00, 0}}, false, 0},
        {"a slow failing reply ends it", TUNNEL_B_JSON,
         {{SIM_FAULT_PLAIN_ECHO, -1, -1, 0, 0, 0, 0, 0}, {SIM_FAULT_SLOW, 0x2A, -1, 0, 0, 0, 0, 5000}}, false, 1},
        {"a slow good reply is fine", TUNNEL_B_JSON, {{SIM_FAULT_SLOW, 0x2A, -1, 0, 0, 0, 0, 6000}}, true, 1},
        {"a reader that stores the block", READER_JSON, {}, false, 10},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.szName);
        // SimReader_Reset drops the previous case's devices and faults, so each case plugs a fresh
        // device.
        SimReader_Reset();
        const int nId = Plug(c.strJson);
        for (const auto& fault : c.vecFaults)
            SimReader_InjectFault(nId, &fault);
        // The pattern i*13+1 (1, 14, 27, ...) makes neighbouring bytes differ, so a sector 0 that
        // is only partly restored fails the comparison below.
        uint8_t arrPattern[512];
        for (int i = 0; i < 512; ++i)
            arrPattern[i] = uint8_t(i * 13 + 1);
        SimReader_WriteSector(nId, 0, arrPattern);
        uint8_t arrCid[16] = {};
        // The table expects ten block writes before the probe gives up on a reader that never
        // answers properly. It expects none when sector 0 cannot be read first, and one when a
        // failing reply is slow.
        EXPECT_EQ(m_pfn(uint8_t(LetterOf(nId)), arrCid), c.bResult);
        EXPECT_EQ(BlockWrites(nId), c.nBlockWrites);
        uint8_t arrSector[512];
        SimReader_ReadSector(nId, 0, arrSector);
        EXPECT_EQ(std::memcmp(arrSector, arrPattern, 512), 0) << "sector 0 is as it was";
        EXPECT_EQ(SimReader_OpenHandles(nId), 0);
    }
}

TEST_F(CCardProbeTest, LockRefusedFiveTimesGivesUp)
{
    const int nId = Plug(TUNNEL_B_JSON);
    Fault(nId, SIM_FAULT_LOCK_REFUSED, -1, -1);
    m_clock.ClearSleeps();
    uint8_t arrCid[16];
    EXPECT_FALSE(m_pfn(uint8_t(LetterOf(nId)), arrCid));
    // Five refused locks each wait 500 ms, then the probe gives up without writing.
    EXPECT_EQ(m_clock.Sleeps(), std::vector<uint32_t>(5, 500));
    EXPECT_EQ(BlockWrites(nId), 0);
    EXPECT_EQ(SimReader_OpenHandles(nId), 0);
}

}  // namespace
