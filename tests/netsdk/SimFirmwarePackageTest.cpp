/*
 * Checks the firmware-package helpers. Sha256 is compared with fixed input and digest pairs. A
 * package made by BuildFirmwarePackage must read back through ParseFirmwarePackage with its fields
 * intact. ParseFirmwarePackage must report a flipped payload bit, a shortened buffer and a buffer
 * with no header as distinct failures.
 */
#include "SimFirmwarePackage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Writes each byte as two lowercase hex digits, so a 32-byte digest becomes the 64-character form
// of the expected literals. sz holds the two digits and snprintf's terminator.
std::string Hex(const std::vector<uint8_t>& vec)
{
    std::string str;
    char sz[3];
    for (uint8_t by : vec) {
        std::snprintf(sz, sizeof(sz), "%02x", by);
        str += sz;
    }
    return str;
}

} // namespace

TEST(SimFirmwarePackageTest, Sha256MatchesTheStandardVectors)
{
    const struct
    {
        std::string strInput;
        const char* szDigest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const auto& c : cases) {
        // The input lengths 0, 3, 56 and 1000 tell the four cases apart in a failure message
        // without printing the inputs.
        SCOPED_TRACE(c.strInput.size());
        EXPECT_EQ(Hex(Sha256(reinterpret_cast<const uint8_t*>(c.strInput.data()), c.strInput.size())), c.szDigest);
    }
}

TEST(SimFirmwarePackageTest, PackageReadsBackAndAChangedByteIsCaught)
{
    SIM_FIRMWARE_PACKAGE stIn{"VX-IPC-B2431", "2.900.0000000.1.R", (2026 << 16) | (10 << 8) | 12,
                              std::vector<uint8_t>(3000, 0x42)};
    std::vector<uint8_t> vecBytes = BuildFirmwarePackage(stIn);
    // The package is exactly the fixed header plus the 3000 payload bytes, with nothing after the
    // payload.
    ASSERT_EQ(vecBytes.size(), SIM_FIRMWARE_HEADER_SIZE + 3000);
    EXPECT_EQ(vecBytes[0], 'B');
    EXPECT_EQ(vecBytes[1], 'K');
    SIM_FIRMWARE_PACKAGE stOut;
    ASSERT_EQ(ParseFirmwarePackage(vecBytes, stOut), SIM_FIRMWARE_OK);
    EXPECT_EQ(stOut.strModel, stIn.strModel);
    EXPECT_EQ(stOut.strVersion, stIn.strVersion);
    EXPECT_EQ(stOut.nBuildDate, stIn.nBuildDate);

    // Flips one bit halfway into the payload. The length still fits, so only the digest check can
    // catch it.
    vecBytes[SIM_FIRMWARE_HEADER_SIZE + 1500] ^= 1;
    EXPECT_EQ(ParseFirmwarePackage(vecBytes, stOut), SIM_FIRMWARE_BAD_DIGEST);
    vecBytes.pop_back();
    EXPECT_EQ(ParseFirmwarePackage(vecBytes, stOut), SIM_FIRMWARE_NOT_PACKAGE) << "the length no longer fits";
    // A buffer of 'B' bytes only: it is long enough but not a package, and it is refused before
    // any digest check.
    EXPECT_EQ(ParseFirmwarePackage(std::vector<uint8_t>(200, 'B'), stOut), SIM_FIRMWARE_NOT_PACKAGE);
}
