#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The simulated devices' firmware package. Little-endian header of 112 bytes, then the payload:
//   0  "BK"                      signature
//   2  uint8   format version    (1)
//   3  uint8   0
//   4  char[32] model family     the device model it is built for (the search record's device type)
//  36  char[32] firmware version the version text the device shows after the upgrade
//  68  int32   build date        (year << 16) | (month << 8) | day
//  72  uint64  payload length
//  80  uint8[32] SHA-256 of the payload
// A device installs a package only when the model, the length and the digest fit.
struct SIM_FIRMWARE_PACKAGE
{
    std::string strModel;
    std::string strVersion;
    int32_t nBuildDate = 0;
    std::vector<uint8_t> vecPayload;
};

constexpr size_t SIM_FIRMWARE_HEADER_SIZE = 112;
constexpr uint8_t SIM_FIRMWARE_FORMAT = 1;

enum SIM_FIRMWARE_CHECK
{
    SIM_FIRMWARE_OK,
    SIM_FIRMWARE_NOT_PACKAGE, // no header, another format, or a length that does not fit
    SIM_FIRMWARE_BAD_DIGEST,
};

std::vector<uint8_t> BuildFirmwarePackage(const SIM_FIRMWARE_PACKAGE& stPackage);
// Reads the header and checks length and digest; stPackage gets the header fields (not the payload).
SIM_FIRMWARE_CHECK ParseFirmwarePackage(const std::vector<uint8_t>& vecBytes, SIM_FIRMWARE_PACKAGE& stPackage);
// SHA-256 of a byte range.
std::vector<uint8_t> Sha256(const uint8_t* pData, size_t nSize);
// The same for a file: the header is read first, the payload only when the header's length fits the file.
SIM_FIRMWARE_CHECK CheckFirmwarePackageFile(const std::string& strPath, SIM_FIRMWARE_PACKAGE& stPackage);
