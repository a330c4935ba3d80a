/*
 * Tests the exports of the card-sense library against a simulated reader, binding each export by
 * name from the built library. CARDSENSE loads the library and resolves seven entry points. The
 * fixture plugs one reader, which gets letter D as the first removable disk, and TearDown checks
 * that no handle to it stays open. Each test opens a handle with OpenDevice, drives other exports
 * through it and compares the CDBs, data lengths and return codes that the simulator records. The
 * codes are 0 for success, 2 for a null or unknown handle or a failing close, 3 for closing an
 * unknown handle, 4 for failed CID or SMART reads, 5 for a status showing no card, and 6 for
 * failed logical reads or requests.
 */
#include "CCardReaderTestBase.h"

#include "cardsense.h"

#include <QLibrary>

#include <cstring>

namespace {

// The library as the page binds it: by path, each export by name.
struct CARDSENSE
{
    QLibrary lib{QStringLiteral(VD_BIN_DIR "/cardsense/libcardsense.so")};
    PFN_OpenDevice OpenDevice = nullptr;
    PFN_InitDevice InitDevice = nullptr;
    PFN_CloseDevice CloseDevice = nullptr;
    PFN_ReadCIDRegister ReadCIDRegister = nullptr;
    PFN_ReadSmartInfo ReadSmartInfo = nullptr;
    PFN_CheckDeviceStatus CheckDeviceStatus = nullptr;
    PFN_LogicalRead LogicalRead = nullptr;

    // Returns true only when the library loads and all seven exports resolve. A missing export
    // leaves its pointer null and makes the whole load fail.
    bool Load()
    {
        if (!lib.load())
            return false;
        OpenDevice = reinterpret_cast<PFN_OpenDevice>(lib.resolve("OpenDevice"));
        InitDevice = reinterpret_cast<PFN_InitDevice>(lib.resolve("InitDevice"));
        CloseDevice = reinterpret_cast<PFN_CloseDevice>(lib.resolve("CloseDevice"));
        ReadCIDRegister = reinterpret_cast<PFN_ReadCIDRegister>(lib.resolve("ReadCIDRegister"));
        ReadSmartInfo = reinterpret_cast<PFN_ReadSmartInfo>(lib.resolve("ReadSmartInfo"));
        CheckDeviceStatus = reinterpret_cast<PFN_CheckDeviceStatus>(lib.resolve("CheckDeviceStatus"));
        LogicalRead = reinterpret_cast<PFN_LogicalRead>(lib.resolve("LogicalRead"));
        return OpenDevice && InitDevice && CloseDevice && ReadCIDRegister && ReadSmartInfo && CheckDeviceStatus &&
               LogicalRead;
    }
};

class CCardSenseTest : public CCardReaderTestBase
{
protected:
    void SetUp() override
    {
        CCardReaderTestBase::SetUp();
        ASSERT_TRUE(m_cs.Load()) << m_cs.lib.errorString().toStdString();
        m_nReader = Plug(READER_JSON);
        m_cLetter = LetterOf(m_nReader);
        // Letters are handed out from D, so the only plugged removable disk must get D.
        ASSERT_EQ(m_cLetter, 'D');
    }
    void TearDown() override
    {
        // m_bExpectOpen is false by default, so each test must close every handle it opened.
        EXPECT_EQ(SimReader_OpenHandles(m_nReader), m_bExpectOpen ? 1 : 0);
        CCardReaderTestBase::TearDown();
    }
    // Number of vendor commands in the log (INQUIRY and lock attempts are not).
    int VendorCommands(int nId) const
    {
        int n = 0;
        for (int nOp : Opcodes(nId))
            n += nOp != 0x12 && nOp != 0xFF;
        return n;
    }

    CARDSENSE m_cs;
    int m_nReader = 0;
    char m_cLetter = 0;
    bool m_bExpectOpen = false;
};

TEST_F(CCardSenseTest, EveryExportSendsItsCommand)
{
    void* h = m_cs.OpenDevice(m_cLetter);
    ASSERT_NE(h, nullptr);
    uint8_t arrBuf[1024] = {};
    struct CASE
    {
        const char* szName;
        std::function<int32_t()> fnCall;
        std::vector<std::string> vecCdbs;  // hex of each CDB sent, 16 bytes
        uint32_t nLength;                  // data length of the last command
        int32_t nResult;
    };
    // Each case lists every CDB expected, in order. ReadSmartInfo puts its 32-bit argument
    // little-endian at bytes 2 to 5, so 0x12345678 appears as 78 56 34 12. LogicalRead puts the
    // address big-endian at bytes 2 to 5 and the sector count at byte 8, so 1024 bytes give 2.
    const CASE CASES[] = {
        {"InitDevice", [&] { return m_cs.InitDevice(h); },
         {"A6010E00000000000000000000000000", "A6020000000000000000000000000000"}, 0, 0},
        {"ReadCIDRegister", [&] { return m_cs.ReadCIDRegister(h, arrBuf); },
         {"EE000001000000000000000000000000"}, 512, 0},
        {"ReadSmartInfo", [&] { return m_cs.ReadSmartInfo(h, 0x12345678, arrBuf); },
         {"B4207856341200000000000000000000"}, 512, 0},
        {"CheckDeviceStatus", [&] { return m_cs.CheckDeviceStatus(h); }, {"B3000000000000000000000000000000"}, 512, 0},
        {"LogicalRead 1024", [&] { return m_cs.LogicalRead(h, 0x01020304, arrBuf, 1024); },
         {"E8000102030400000200000000000000"}, 1024, 0},
        {"LogicalRead sector 0", [&] { return m_cs.LogicalRead(h, 0, arrBuf, 512); },
         {"E8000000000000000100000000000000"}, 512, 0},
        {"LogicalRead length 0", [&] { return m_cs.LogicalRead(h, 5, arrBuf, 0); },
         {"E8000000000500000000000000000000"}, 0, 0},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.szName);
        SimReader_ClearCdbLog(m_nReader);
        // Clearing the log first leaves only this call's commands in it, so sizes and indexes
        // match the case table.
        EXPECT_EQ(c.fnCall(), c.nResult);
        const auto vecLog = Log(m_nReader);
        ASSERT_EQ(vecLog.size(), c.vecCdbs.size());
        for (size_t i = 0; i < vecLog.size(); ++i) {
            EXPECT_EQ(Hex(vecLog[i].arrCdb, 16), c.vecCdbs[i]);
            EXPECT_EQ(vecLog[i].nCdbLength, 16);
        }
        // Only the last command carries data, and with a nonzero length it must be a read from the
        // device (bDataIn 1).
        EXPECT_EQ(vecLog.back().nLength, c.nLength);
        if (c.nLength) {
            EXPECT_EQ(vecLog.back().bDataIn, 1);
        }
    }
    SimReader_ClearCdbLog(m_nReader);
    // CloseDevice sends one more command, and only its first three bytes are checked.
    EXPECT_EQ(m_cs.CloseDevice(h), 0);
    ASSERT_EQ(Log(m_nReader).size(), 1u);
    EXPECT_EQ(Hex(Log(m_nReader)[0].arrCdb, 3), "A60300");
}

TEST_F(CCardSenseTest, ReadsTheCardAsTheReaderDeliversIt)
{
    void* h = m_cs.OpenDevice(m_cLetter);
    ASSERT_NE(h, nullptr);
    uint8_t arrCid[16] = {};
    ASSERT_EQ(m_cs.ReadCIDRegister(h, arrCid), 0);
    // Four words, each least significant byte first.
    EXPECT_EQ(Hex(arrCid, 16), "5456545A3233585656341210B1970178");
    uint8_t arrStandard[16];
    for (int i = 0; i < 16; ++i)
        arrStandard[i] = arrCid[(i & ~3) + 3 - (i & 3)];
    EXPECT_EQ(Hex(arrStandard, 16), Hex(READER_CID, 16));

    uint8_t arrSector[512];
    // A sector filled with 0xAB and with 0x55 at offset 510 differs from a zeroed one, so a read
    // that returned nothing would fail the comparison.
    std::memset(arrSector, 0xAB, sizeof(arrSector));
    arrSector[510] = 0x55;
    SimReader_WriteSector(m_nReader, 0, arrSector);
    uint8_t arrRead[512] = {};
    ASSERT_EQ(m_cs.LogicalRead(h, 0, arrRead, 512), 0);
    EXPECT_EQ(std::memcmp(arrRead, arrSector, 512), 0);
    EXPECT_EQ(m_cs.CloseDevice(h), 0);
}

TEST_F(CCardSenseTest, StatusRepliesAndCardRemoval)
{
    void* h = m_cs.OpenDevice(m_cLetter);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(m_cs.CheckDeviceStatus(h), 0);
    // A removed card: the reader refuses B3 with CHECK CONDITION, which reads as zeros.
    SimReader_RemoveCard(m_nReader);
    // InitDevice still returns 0 after removal, and only the status and read exports report the
    // missing card.
    EXPECT_EQ(m_cs.InitDevice(h), 0);
    EXPECT_EQ(m_cs.CheckDeviceStatus(h), 5);
    uint8_t arrCid[16];
    std::memset(arrCid, 0x77, sizeof(arrCid));
    EXPECT_EQ(m_cs.ReadCIDRegister(h, arrCid), 4);
    EXPECT_EQ(arrCid[0], 0x77) << "the caller's buffer is untouched on failure";
    uint8_t arrSector[512];
    // With the card gone, LogicalRead gives 6, while ReadSmartInfo gives 4 like ReadCIDRegister.
    EXPECT_EQ(m_cs.LogicalRead(h, 0, arrSector, 512), 6);
    EXPECT_EQ(m_cs.ReadSmartInfo(h, 1, arrSector), 4);
    // A request that never reaches the reader is 6, not "no card".
    Fault(m_nReader, SIM_FAULT_ERROR, 0xB3, 1, SIO_ERROR_ACCESS_DENIED);
    EXPECT_EQ(m_cs.CheckDeviceStatus(h), 6);
    EXPECT_EQ(m_cs.CloseDevice(h), 0);

    // A reader whose status reply is configured to a different value is also reported as 5.
    const int nOdd = Plug(R"({"kind": "cardsense", "b3Reply": "00090001", "card": {"monthsAgo": 1}})");
    void* h2 = m_cs.OpenDevice(LetterOf(nOdd));
    ASSERT_NE(h2, nullptr);
    EXPECT_EQ(m_cs.CheckDeviceStatus(h2), 5);
    EXPECT_EQ(m_cs.CloseDevice(h2), 0);
}

TEST_F(CCardSenseTest, CheckConditionFailsTheReads)
{
    void* h = m_cs.OpenDevice(m_cLetter);
    ASSERT_NE(h, nullptr);
    uint8_t arrBuf[512];
    // Each fault targets the opcode of the export called next, and the reads return their own
    // failure codes, 4 for the CID and SMART reads and 6 for LogicalRead.
    CheckCondition(m_nReader, 0xEE, 1, 0x05, 0x24, 0x00);
    EXPECT_EQ(m_cs.ReadCIDRegister(h, arrBuf), 4);
    CheckCondition(m_nReader, 0xB4, 1, 0x05, 0x24, 0x00);
    EXPECT_EQ(m_cs.ReadSmartInfo(h, 0, arrBuf), 4);
    CheckCondition(m_nReader, 0xE8, 1, 0x03, 0x11, 0x00);
    EXPECT_EQ(m_cs.LogicalRead(h, 0, arrBuf, 512), 6);
    // InitDevice does not read the status of its mode switches.
    CheckCondition(m_nReader, 0xA6, 2, 0x05, 0x20, 0x00);
    EXPECT_EQ(m_cs.InitDevice(h), 0);
    EXPECT_EQ(m_cs.CloseDevice(h), 0);
}

TEST_F(CCardSenseTest, BadLengthsSendNothing)
{
    void* h = m_cs.OpenDevice(m_cLetter);
    ASSERT_NE(h, nullptr);
    std::vector<uint8_t> vecBuf(512 * 2);
    // The log is cleared so VendorCommands counts only what these calls send.
    SimReader_ClearCdbLog(m_nReader);
    // 513 bytes is not a whole number of 512-byte sectors, and 65536 sectors is refused as well.
    // Both of these, and a null buffer, give 6 before any command is sent.
    EXPECT_EQ(m_cs.LogicalRead(h, 0, vecBuf.data(), 513), 6);
    EXPECT_EQ(m_cs.LogicalRead(h, 0, vecBuf.data(), 65536u * 512u), 6);
    EXPECT_EQ(m_cs.LogicalRead(h, 0, nullptr, 512), 6);
    EXPECT_EQ(m_cs.ReadCIDRegister(h, nullptr), 4);
    EXPECT_EQ(m_cs.ReadSmartInfo(h, 0, nullptr), 4);
    EXPECT_EQ(VendorCommands(m_nReader), 0);
    EXPECT_EQ(m_cs.CloseDevice(h), 0);
}

TEST_F(CCardSenseTest, NullAndUnknownHandles)
{
    uint8_t arrBuf[512];
    int nOther = 0;
    // Neither a null pointer nor the address of a local int came from OpenDevice, so every export
    // rejects both with 2. Only CloseDevice tells them apart, giving 2 for null and 3 for the
    // unknown pointer.
    for (void* h : {static_cast<void*>(nullptr), static_cast<void*>(&nOther)}) {
        SCOPED_TRACE(h ? "unknown" : "null");
        EXPECT_EQ(m_cs.InitDevice(h), 2);
        EXPECT_EQ(m_cs.ReadCIDRegister(h, arrBuf), 2);
        EXPECT_EQ(m_cs.ReadSmartInfo(h, 0, arrBuf), 2);
        EXPECT_EQ(m_cs.CheckDeviceStatus(h), 2);
        EXPECT_EQ(m_cs.LogicalRead(h, 0, arrBuf, 512), 2);
        EXPECT_EQ(m_cs.CloseDevice(h), h ? 3 : 2);
    }
    // A closed handle is unknown from then on.
    void* h = m_cs.OpenDevice(m_cLetter);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(m_cs.CloseDevice(h), 0);
    // After a successful close, the same pointer gives 2 from CheckDeviceStatus and 3 from a
    // second CloseDevice.
    EXPECT_EQ(m_cs.CheckDeviceStatus(h), 2);
    EXPECT_EQ(m_cs.CloseDevice(h), 3);
}

TEST_F(CCardSenseTest, OpenRefusesWhatIsNotTheReader)
{
    const int nStick = Plug(R"({"kind": "plain"})");
    const int nWrongVendor = Plug(R"({"kind": "cardsense", "vendor": "Other", "card": {"monthsAgo": 1}})");
    const int nFixed = Plug(R"({"kind": "cardsense", "removable": false, "card": {"monthsAgo": 1}})");
    EXPECT_EQ(LetterOf(nFixed), 0) << "a fixed disk gets no letter";
    SimReader_ClearCdbLog(m_nReader);
    struct CASE
    {
        const char* szName;
        char cLetter;
        int nId;
    };
    // The refused cases are letters that are not upper case, the root file system's C, a letter
    // with no volume, and removable disks that are not the reader.
    const CASE CASES[] = {
        {"lower case", char(m_cLetter + 32), m_nReader}, {"digit", '1', m_nReader},    {"zero", 0, m_nReader},
        {"root file system", 'C', m_nReader},           {"plain stick", LetterOf(nStick), nStick},
        {"wrong vendor", LetterOf(nWrongVendor), nWrongVendor}, {"no such letter", 'Z', m_nReader},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(m_cs.OpenDevice(c.cLetter), nullptr);
        EXPECT_EQ(VendorCommands(c.nId), 0);
        EXPECT_EQ(SimReader_OpenHandles(c.nId), 0);
    }
    // The reader's log stays empty, so the lower case, digit, zero, C and Z attempts send nothing
    // at all to it.
    EXPECT_TRUE(Log(m_nReader).empty());
}

TEST_F(CCardSenseTest, UnopenableVolumeLeavesNothing)
{
    // A refused open yields null and leaves no command in the log.
    Fault(m_nReader, SIM_FAULT_OPEN_REFUSED, -1, -1, SIO_ERROR_ACCESS_DENIED);
    EXPECT_EQ(m_cs.OpenDevice(m_cLetter), nullptr);
    EXPECT_TRUE(Log(m_nReader).empty());
    // Refused for good: the next open works again.
    SimReader_ClearFaults(m_nReader);
    void* h = m_cs.OpenDevice(m_cLetter);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(m_cs.CloseDevice(h), 0);
}

TEST_F(CCardSenseTest, LockRefusedStillGivesAHandleAfterTwoSeconds)
{
    Fault(m_nReader, SIM_FAULT_LOCK_REFUSED, -1, 100);
    m_clock.ClearSleeps();
    void* h = m_cs.OpenDevice(m_cLetter);
    ASSERT_NE(h, nullptr);
    // One hundred refused locks with a 20 ms sleep after each add up to two seconds, after which
    // OpenDevice still returns a handle.
    EXPECT_EQ(m_clock.Sleeps(), std::vector<uint32_t>(100, 20));
    int nLockAttempts = 0;
    for (int nOp : Opcodes(m_nReader))
        nLockAttempts += nOp == 0xFF;
    EXPECT_EQ(nLockAttempts, 100);
    // The handle works for status requests even though its lock was never taken.
    EXPECT_EQ(m_cs.CheckDeviceStatus(h), 0);
    EXPECT_EQ(m_cs.CloseDevice(h), 0);
}

TEST_F(CCardSenseTest, FailingCloseCommandStillReleasesTheVolume)
{
    void* h = m_cs.OpenDevice(m_cLetter);
    ASSERT_NE(h, nullptr);
    Fault(m_nReader, SIM_FAULT_ERROR, 0xA6, 1, SIO_ERROR_ACCESS_DENIED);
    // The failing close command makes CloseDevice return 2, yet the handle is released.
    EXPECT_EQ(m_cs.CloseDevice(h), 2);
    EXPECT_EQ(SimReader_OpenHandles(m_nReader), 0);
    // The lock went with it: a new open locks at the first attempt.
    m_clock.ClearSleeps();
    void* h2 = m_cs.OpenDevice(m_cLetter);
    ASSERT_NE(h2, nullptr);
    EXPECT_TRUE(m_clock.Sleeps().empty());
    EXPECT_EQ(m_cs.CloseDevice(h2), 0);
}

}  // namespace
