/*
 * Tests ReadCIDRegister from libcardlink.so, which is loaded at run time, against simulated
 * readers of the tunnelA kind, together with the identification and memory-read classes behind it.
 * Each test plugs readers from JSON and calls the function with the reader's drive letter. It
 * checks the return code, the CID and the printed line, then inspects the simulator's CDB log and
 * sector contents to see which commands were sent. SetUp fails the test if the library or its
 * export cannot be found, so every test may call m_pfn.
 */
#include "CCardReaderTestBase.h"

#include "CIOControllerTunnelA.h"
#include "CardLinkCore.h"

#include "CMassStorageDevice.h"

#include <QLibrary>

#include <cstring>

namespace {

using PFN_CardLink = int32_t (*)(char, uint8_t*);

std::string TunnelA(const std::string& strIdentifier, const std::string& strExtra = "")
{
    return R"({"kind": "tunnelA", "serial": "TA1", "identifier": ")" + strIdentifier +
           R"(", "card": {"cid": "5A5456545658333210123456780197B1"})" + strExtra + "}";
}

class CCardLinkTest : public CCardReaderTestBase
{
protected:
    void SetUp() override
    {
        CCardReaderTestBase::SetUp();
        ASSERT_TRUE(m_lib.load()) << m_lib.errorString().toStdString();
        m_pfn = reinterpret_cast<PFN_CardLink>(m_lib.resolve("ReadCIDRegister"));
        ASSERT_NE(m_pfn, nullptr);
    }
    int VendorCommands(int nId) const
    {
        int n = 0;
        for (int nOp : Opcodes(nId))
            n += nOp != 0x12 && nOp != 0xFF;
        return n;
    }

    QLibrary m_lib{QStringLiteral(VD_BIN_DIR "/cardsense/libcardlink.so")};
    PFN_CardLink m_pfn = nullptr;
};

TEST_F(CCardLinkTest, ReadsTheCidWhereEachFamilyKeepsIt)
{
    struct CASE
    {
        const char* szIdentifier;
        int32_t nResult;
        uint32_t nAddress;
    };
    // Result 0 means the CID was read. Here 1 is expected for the unsupported 2985-M and for the
    // other family, and 5 for the placeholder and for an unknown identifier.
    const CASE CASES[] = {
        {"FSASDFAKDNGLKNASDDNB", 0, 0x20027C00},            // 2985-A: byte 588
        {"FSHFHFDOPBIHABLYQKFA", 0, 0x20017B00},            // 2983-A: byte 888
        {"FSHFHFDOPBIHABLYQKFBE", 0, 0x20017AB0},           // 2982-A: byte 908
        {"FSASDFAKDNGLKNASDDNA", 1, 0},                     // 2985-M: identified, not supported
        {"EDC1TG2BY4JMP7LMIJ030101 V9.418", 1, 0},          // 2880-A: another family
        {"XXXXXXXXXXXXXXXXXXXXXX", 5, 0},                   // the placeholder entry
        {"UNKNOWN CONTROLLER", 5, 0},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.szIdentifier);
        // Reset per case, so each identifier runs on a fresh simulated reader and an empty log.
        SimReader_Reset();
        const int nId = Plug(TunnelA(c.szIdentifier));
        uint8_t arrCid[16] = {};
        testing::internal::CaptureStdout();
        EXPECT_EQ(m_pfn(LetterOf(nId), arrCid), c.nResult);
        const std::string strOut = testing::internal::GetCapturedStdout();
        // A failing call must print nothing.
        if (c.nResult != 0) {
            EXPECT_EQ(strOut, "");
            continue;
        }
        EXPECT_EQ(Hex(arrCid, 16), Hex(READER_CID, 16));
        EXPECT_EQ(strOut, "5a5456545658333210123456780197b1\n");
        // The memory read: one block of 64 sectors at the family's address.
        bool bFound = false;
        for (const auto& entry : Log(nId)) {
            const uint8_t* pBlock = entry.arrFirstBytes;
            // Among the 0x2A commands, the one whose block has 0xA3 at byte 35 is the memory read;
            // the byte 34, count and address fields are checked on it.
            if (entry.arrCdb[0] == 0x2A && pBlock[35] == 0xA3) {
                bFound = true;
                EXPECT_EQ(pBlock[34], 1);
                // Count and address are little-endian: 0x20027C00 is stored as 00 7C 02 20 in
                // bytes 40 to 43.
                EXPECT_EQ(pBlock[38] | (pBlock[39] << 8), 64);
                EXPECT_EQ(uint32_t(pBlock[40] | (pBlock[41] << 8) | (pBlock[42] << 16) | (uint32_t(pBlock[43]) << 24)),
                          c.nAddress);
            }
        }
        EXPECT_TRUE(bFound);
        // The library must close every handle it opened.
        EXPECT_EQ(SimReader_OpenHandles(nId), 0);
    }
}

TEST_F(CCardLinkTest, EachLibraryKeepsItsOwnReadCIDRegister)
{
    QLibrary cardsense(QStringLiteral(VD_BIN_DIR "/cardsense/libcardsense.so"));
    ASSERT_TRUE(cardsense.load());
    auto pfnSense = reinterpret_cast<int32_t (*)(void*, uint8_t*)>(cardsense.resolve("ReadCIDRegister"));
    ASSERT_NE(pfnSense, nullptr);
    // Two distinct addresses show that each library resolves its own symbol rather than sharing
    // one.
    EXPECT_NE(reinterpret_cast<void*>(pfnSense), reinterpret_cast<void*>(m_pfn));
    // Only the exports are visible: the volume device inside stays hidden.
    EXPECT_EQ(cardsense.resolve("_Z23CreateMassStorageDevicePP18CMassStorageDevice"), nullptr);
    uint8_t arrCid[16];
    // Both calls are refused with 2: a null device for libcardsense and a lower-case letter for
    // libcardlink.
    EXPECT_EQ(pfnSense(nullptr, arrCid), 2);
    EXPECT_EQ(m_pfn('a', arrCid), 2);
}

TEST_F(CCardLinkTest, IdentificationTakesTheFirstMatch)
{
    const int nId = Plug(TunnelA("FSHFHFDOPBIHABLYQKFBE"));
    CMassStorageDevice dev;
    ASSERT_TRUE(dev.Open(LetterOf(nId)));
    // The identifier matches two table entries, and the first, 0x70201, has to win.
    EXPECT_EQ(IdentifyController(&dev), 0x70201u) << "entry 21, not 22";

    IOController::CIOControllerTunnelA controller(&dev, IOController::TRANSFER_TUNNEL, 0x70201);
    std::vector<uint8_t> vecBig(128 * 512);
    SimReader_ClearCdbLog(nId);
    // 127 sectors is the largest read accepted. 128 fails before any command reaches the reader,
    // as the empty log shows.
    EXPECT_FALSE(controller.ReadMemory(0, vecBig.data(), 128));
    EXPECT_TRUE(Log(nId).empty()) << "128 sectors do not fit the tunnel";
    EXPECT_TRUE(controller.ReadMemory(0x20017AB0, vecBig.data(), 127));

    // Passing 0 makes the controller identify itself. For this identifier, Identify returns 2 and
    // the model and product names differ.
    IOController::CIOControllerTunnelA identify(&dev, IOController::TRANSFER_TUNNEL, 0);
    EXPECT_EQ(identify.Identify(false, true), 2);
    char szName[33];
    ASSERT_TRUE(identify.GetModelName(szName, sizeof(szName)));
    EXPECT_STREQ(szName, "2983-B");
    ASSERT_TRUE(identify.GetProductName(szName, sizeof(szName)));
    EXPECT_STREQ(szName, "2982-A");
}

TEST_F(CCardLinkTest, ProductNameOfThe2985FamilyComesFromItsVariant)
{
    const int nId = Plug(TunnelA("FSASDFAKDNGLKNASDDNB", R"(, "infoByte80": 64)"));
    CMassStorageDevice dev;
    ASSERT_TRUE(dev.Open(LetterOf(nId)));
    IOController::CIOControllerTunnelA controller(&dev, IOController::TRANSFER_TUNNEL, 0);
    EXPECT_EQ(controller.Identify(false, true), 1);
    // OR-ing the three parts rebuilds the packed identity, here 0xA0202.
    EXPECT_EQ(controller.Family() | controller.SubType() | controller.Revision(), 0xA0202u);
    char szName[33];
    ASSERT_TRUE(controller.GetProductName(szName, sizeof(szName)));
    EXPECT_STREQ(szName, "TW2985-A");
}

TEST_F(CCardLinkTest, SaveAreaIsWrittenBack)
{
    const int nId = Plug(TunnelA("FSASDFAKDNGLKNASDDNB"));
    uint8_t arrCid[16];
    testing::internal::CaptureStdout();
    ASSERT_EQ(m_pfn(LetterOf(nId), arrCid), 0);
    testing::internal::GetCapturedStdout();
    std::vector<std::string> vecCommands;
    for (const auto& entry : Log(nId)) {
        if (entry.arrCdb[0] == 0x2A)
            vecCommands.push_back(Hex(entry.arrFirstBytes + 35, 2) + "/" + std::to_string(entry.nLength / 512));
    }
    // Save-area read, A1, F0 A1, then the four saved sectors written back, then the memory read.
    const std::vector<std::string> vecExpected = {"F0E8/1", "A100/1", "F0A1/1", "F0EA/5", "A300/1"};
    EXPECT_EQ(vecCommands, vecExpected);
}

TEST_F(CCardLinkTest, AReaderThatStoresTheBlockGetsItsSectorBack)
{
    struct CASE
    {
        const char* szName;
        std::string strJson;
        bool bPlainEcho;
    };
    const CASE CASES[] = {
        {"cardsense reader", READER_JSON, false},
        {"echo not complemented", TunnelA("FSASDFAKDNGLKNASDDNB"), true},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.szName);
        SimReader_Reset();
        const int nId = Plug(c.strJson);
        if (c.bPlainEcho)
            Fault(nId, SIM_FAULT_PLAIN_ECHO, -1, -1);
        uint8_t arrPattern[512];
        for (int i = 0; i < 512; ++i)
            arrPattern[i] = uint8_t(i * 7);
        SimReader_WriteSector(nId, 7, arrPattern);
        SimReader_WriteSector(nId, 0, arrPattern);
        uint8_t arrCid[16];
        testing::internal::CaptureStdout();
        EXPECT_EQ(m_pfn(LetterOf(nId), arrCid), 5);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        uint8_t arrSector[512];
        // Sector 7, which held the block, and sector 0 must both hold the pattern again after the
        // call.
        for (uint32_t nLba : {0u, 7u}) {
            SimReader_ReadSector(nId, nLba, arrSector);
            EXPECT_EQ(std::memcmp(arrSector, arrPattern, 512), 0) << "sector " << nLba;
        }
        // Nothing but single-sector writes of sector 7 (the block, then what was there).
        for (const auto& entry : Log(nId)) {
            if (entry.arrCdb[0] == 0x2A) {
                EXPECT_EQ(Hex(entry.arrCdb, 9), "2A0000000007000001");
            }
        }
    }
}

TEST_F(CCardLinkTest, GuardsRefuseBeforeAnyCommand)
{
    const int nReader = Plug(TunnelA("FSASDFAKDNGLKNASDDNB"));
    const int nStick = Plug(R"({"kind": "plain"})");
    const int nWrongVendor = Plug(R"({"kind": "tunnelA", "vendor": "Other", "card": {"monthsAgo": 1}})");
    const int nUnconfirmed = Plug(R"({"kind": "tunnelA", "serial": "NEW1", "confirmed": false, "card": {"monthsAgo": 1}})");
    struct CASE
    {
        const char* szName;
        char cLetter;
        int nId;
        int32_t nResult;
    };
    const CASE CASES[] = {
        {"lower case", char(LetterOf(nReader) + 32), nReader, 2},
        {"root file system", 'C', nReader, 3},
        {"plain stick", LetterOf(nStick), nStick, 3},
        {"wrong vendor", LetterOf(nWrongVendor), nWrongVendor, 3},
        {"unconfirmed writes", LetterOf(nUnconfirmed), nUnconfirmed, 3},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.szName);
        uint8_t arrCid[16];
        EXPECT_EQ(m_pfn(c.cLetter, arrCid), c.nResult);
        // Every guard must act before any vendor command or sector write reaches the reader.
        EXPECT_EQ(VendorCommands(c.nId), 0);
        EXPECT_EQ(SimReader_SectorWrites(c.nId), 0);
    }
}

}  // namespace
