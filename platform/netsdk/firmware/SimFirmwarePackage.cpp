/*
 * Builds, parses and checks the simulated firmware package. BuildFirmwarePackage fills a zeroed
 * 112-byte header with little-endian numbers and 32-byte text fields, stores the SHA-256 of the
 * payload at offset 80, and appends the payload. ParseFirmwarePackage reads the header back,
 * rejects a wrong signature, format or length, and only then hashes the payload.
 * CheckFirmwarePackageFile reads just the header first and loads the rest of the file only when
 * the header's length matches the file size. Sha256 runs Compress over each 64-byte block and then
 * over a padded tail.
 */
#include "SimFirmwarePackage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

namespace {

constexpr std::array<uint32_t, 64> K = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

uint32_t Rotr(uint32_t x, int n)
{
    // Callers pass only shift counts from 2 to 25, so both shifts stay below 32.
    return (x >> n) | (x << (32 - n));
}

void Compress(std::array<uint32_t, 8>& h, const uint8_t* pBlock)
{
    uint32_t w[64];
    // Message words are read big-endian, unlike the package header's little-endian fields.
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t(pBlock[i * 4]) << 24) | (uint32_t(pBlock[i * 4 + 1]) << 16) |
               (uint32_t(pBlock[i * 4 + 2]) << 8) | uint32_t(pBlock[i * 4 + 3]);
    // Expands the 16 input words to the 64 the rounds consume.
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = hh + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
        const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        hh = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding the round result into the running state is what chains each block to the next.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += hh;
}

void PutLE(std::vector<uint8_t>& vec, size_t nAt, uint64_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        vec[nAt + i] = static_cast<uint8_t>(nValue >> (8 * i));
}

uint64_t GetLE(const std::vector<uint8_t>& vec, size_t nAt, int nBytes)
{
    uint64_t nValue = 0;
    for (int i = 0; i < nBytes; ++i)
        nValue |= uint64_t(vec[nAt + i]) << (8 * i);
    return nValue;
}

void PutText(std::vector<uint8_t>& vec, size_t nAt, const std::string& strText)
{
    // At most 31 bytes are copied, so the zeroed 32-byte field keeps a trailing NUL. Longer text
    // is cut.
    std::memcpy(vec.data() + nAt, strText.data(), std::min<size_t>(strText.size(), 31));
}

std::string GetText(const std::vector<uint8_t>& vec, size_t nAt)
{
    const char* sz = reinterpret_cast<const char*>(vec.data() + nAt);
    // strnlen stops at 32, so a field with no NUL still ends inside its slot.
    return std::string(sz, strnlen(sz, 32));
}

} // namespace

std::vector<uint8_t> Sha256(const uint8_t* pData, size_t nSize)
{
    std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    size_t nDone = 0;
    // Whole 64-byte blocks are hashed straight from the input; only the remainder goes through the
    // tail buffer.
    for (; nDone + 64 <= nSize; nDone += 64)
        Compress(h, pData + nDone);
    uint8_t tail[128] = {};
    const size_t nRest = nSize - nDone;
    if (nRest > 0)
        std::memcpy(tail, pData + nDone, nRest);
    tail[nRest] = 0x80;
    // The tail needs room for the 0x80 byte plus an 8-byte length. A remainder of 55 bytes fits
    // one 64-byte block, while 56 needs two blocks (128 bytes).
    const size_t nTail = nRest + 9 <= 64 ? 64 : 128;
    const uint64_t nBits = uint64_t(nSize) * 8;
    // The message length in bits is stored big-endian in the last 8 bytes of the tail.
    for (int i = 0; i < 8; ++i)
        tail[nTail - 1 - i] = static_cast<uint8_t>(nBits >> (8 * i));
    Compress(h, tail);
    if (nTail == 128)
        Compress(h, tail + 64);
    std::vector<uint8_t> vecDigest(32);
    // Each state word gives 4 digest bytes, most significant byte first.
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k)
            vecDigest[i * 4 + k] = static_cast<uint8_t>(h[i] >> (24 - 8 * k));
    return vecDigest;
}

std::vector<uint8_t> BuildFirmwarePackage(const SIM_FIRMWARE_PACKAGE& stPackage)
{
    // The header starts zeroed, so byte 3 and the text padding stay 0.
    std::vector<uint8_t> vec(SIM_FIRMWARE_HEADER_SIZE, 0);
    vec[0] = 'B';
    vec[1] = 'K';
    vec[2] = SIM_FIRMWARE_FORMAT;
    PutText(vec, 4, stPackage.strModel);
    PutText(vec, 36, stPackage.strVersion);
    PutLE(vec, 68, static_cast<uint32_t>(stPackage.nBuildDate), 4);
    PutLE(vec, 72, stPackage.vecPayload.size(), 8);
    const std::vector<uint8_t> vecDigest = Sha256(stPackage.vecPayload.data(), stPackage.vecPayload.size());
    // The digest fills bytes 80 to 111, the rest of the header.
    std::copy(vecDigest.begin(), vecDigest.end(), vec.begin() + 80);
    vec.insert(vec.end(), stPackage.vecPayload.begin(), stPackage.vecPayload.end());
    return vec;
}

SIM_FIRMWARE_CHECK ParseFirmwarePackage(const std::vector<uint8_t>& vecBytes, SIM_FIRMWARE_PACKAGE& stPackage)
{
    if (vecBytes.size() < SIM_FIRMWARE_HEADER_SIZE || vecBytes[0] != 'B' || vecBytes[1] != 'K' ||
        vecBytes[2] != SIM_FIRMWARE_FORMAT)
        return SIM_FIRMWARE_NOT_PACKAGE;
    stPackage.strModel = GetText(vecBytes, 4);
    stPackage.strVersion = GetText(vecBytes, 36);
    stPackage.nBuildDate = static_cast<int32_t>(GetLE(vecBytes, 68, 4));
    const uint64_t nLength = GetLE(vecBytes, 72, 8);
    // The payload must be exactly the bytes after the header, so trailing data is rejected. Model,
    // version and date are already in stPackage even when this returns SIM_FIRMWARE_NOT_PACKAGE.
    if (nLength != vecBytes.size() - SIM_FIRMWARE_HEADER_SIZE)
        return SIM_FIRMWARE_NOT_PACKAGE;
    // Only the digest is computed here; stPackage.vecPayload is never filled.
    const std::vector<uint8_t> vecDigest = Sha256(vecBytes.data() + SIM_FIRMWARE_HEADER_SIZE, nLength);
    if (!std::equal(vecDigest.begin(), vecDigest.end(), vecBytes.begin() + 80))
        return SIM_FIRMWARE_BAD_DIGEST;
    return SIM_FIRMWARE_OK;
}

SIM_FIRMWARE_CHECK CheckFirmwarePackageFile(const std::string& strPath, SIM_FIRMWARE_PACKAGE& stPackage)
{
    // Opening at the end lets tellg give the file size.
    std::ifstream file(strPath, std::ios::binary | std::ios::ate);
    if (!file)
        return SIM_FIRMWARE_NOT_PACKAGE;
    const std::streamoff nSize = file.tellg();
    if (nSize < static_cast<std::streamoff>(SIM_FIRMWARE_HEADER_SIZE))
        return SIM_FIRMWARE_NOT_PACKAGE;
    std::vector<uint8_t> vecBytes(SIM_FIRMWARE_HEADER_SIZE);
    file.seekg(0);
    file.read(reinterpret_cast<char*>(vecBytes.data()), SIM_FIRMWARE_HEADER_SIZE);
    // The header's length must match the file before the full file is read, so the buffer size
    // comes from the real file size.
    if (!file || GetLE(vecBytes, 72, 8) != static_cast<uint64_t>(nSize) - SIM_FIRMWARE_HEADER_SIZE)
        return SIM_FIRMWARE_NOT_PACKAGE;
    vecBytes.resize(static_cast<size_t>(nSize));
    file.read(reinterpret_cast<char*>(vecBytes.data() + SIM_FIRMWARE_HEADER_SIZE),
              static_cast<std::streamsize>(nSize) - static_cast<std::streamsize>(SIM_FIRMWARE_HEADER_SIZE));
    if (!file)
        return SIM_FIRMWARE_NOT_PACKAGE;
    // Parsing the full bytes adds the signature, format and digest checks.
    return ParseFirmwarePackage(vecBytes, stPackage);
}
