/*
 * Supplies the built-in scenario text and turns a scenario's card description into a 16-byte CID
 * in standard order. SimCidFromJson either takes a literal 32-digit hex "cid" or packs the fields
 * mid, oid, pnm, prv and psn plus a manufacture date, then seals the last byte with Crc7.
 * HexToBytes and Crc7 serve only that function.
 */
#include "CSimCardReader.h"

#include <json/json.h>

#include <cstring>
#include <ctime>
#include <memory>

namespace {

// CRC7 of the CID's first 15 bytes (polynomial x^7 + x^3 + 1).
uint8_t Crc7(const uint8_t* p, int nLength)
{
    // Runs the CRC one bit at a time from the most significant bit. The 0x80 test compares the
    // next data bit with the top bit of the seven-bit register, and 0x09 is the polynomial without
    // its x^7 term.
    uint8_t nCrc = 0;
    for (int i = 0; i < nLength; ++i) {
        uint8_t nByte = p[i];
        for (int b = 0; b < 8; ++b) {
            nCrc <<= 1;
            if ((nByte ^ nCrc) & 0x80)
                nCrc ^= 0x09;
            nByte <<= 1;
        }
    }
    return nCrc & 0x7F;
}

bool HexToBytes(const std::string& str, uint8_t* pOut, size_t nBytes)
{
    // The string must hold exactly two hex digits per byte, so "0A1B" fills two bytes, 0x0A then
    // 0x1B. On a bad digit pOut may already be partly written.
    if (str.size() != nBytes * 2)
        return false;
    for (size_t i = 0; i < nBytes; ++i) {
        unsigned nValue = 0;
        if (std::sscanf(str.c_str() + 2 * i, "%2x", &nValue) != 1)
            return false;
        pOut[i] = static_cast<uint8_t>(nValue);
    }
    return true;
}

}  // namespace

const char* SimDefaultScenario()
{
    // A supported reader holding a brand card made six months ago, and a plain USB stick.
    return R"({"devices": [
        {"kind": "cardsense", "vendor": "Sunny", "product": "TFCard Mptool001", "serial": "SIMRDR0001",
         "card": {"mid": 90, "oid": "TV", "pnm": "TVX32", "prv": 16, "psn": 305441741, "monthsAgo": 6}},
        {"kind": "plain", "vendor": "Generic", "product": "Flash Disk", "serial": "SIMSTK0001", "sizeMB": 15000}
    ]})";
}

bool SimCidFromJson(const std::string& strCardJson, uint8_t* pCid)
{
    Json::Value js;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> pReader(builder.newCharReader());
    std::string strErrors;
    if (!pReader->parse(strCardJson.data(), strCardJson.data() + strCardJson.size(), &js, &strErrors) ||
        !js.isObject())
        return false;
    // A given "cid" wins over every other field and is used as it stands, with no CRC check.
    if (js.isMember("cid"))
        return HexToBytes(js["cid"].asString(), pCid, 16);

    // Unused bytes stay zero. An oid shorter than two characters leaves zeros, pnm is padded with
    // spaces to five, and longer values are cut.
    std::memset(pCid, 0, 16);
    pCid[0] = static_cast<uint8_t>(js.get("mid", 0x5A).asUInt());
    const std::string strOid = js.get("oid", "TV").asString();
    std::memcpy(pCid + 1, strOid.data(), std::min<size_t>(2, strOid.size()));
    const std::string strPnm = js.get("pnm", "TVX32").asString();
    std::memset(pCid + 3, ' ', 5);
    std::memcpy(pCid + 3, strPnm.data(), std::min<size_t>(5, strPnm.size()));
    pCid[8] = static_cast<uint8_t>(js.get("prv", 0x10).asUInt());
    // The serial number goes into bytes 9 to 12, most significant byte first.
    const uint32_t nPsn = js.get("psn", 0x12345678u).asUInt();
    pCid[9] = uint8_t(nPsn >> 24);
    pCid[10] = uint8_t(nPsn >> 16);
    pCid[11] = uint8_t(nPsn >> 8);
    pCid[12] = uint8_t(nPsn);

    int nYear = js.get("year", 2024).asInt();
    int nMonth = js.get("month", 1).asInt();
    // monthsAgo counts back in whole months and overrides year and month. Example: if now is
    // tm_mon 2 and monthsAgo is 6, total = year*12 + 2 - 6, which gives the previous year with
    // index 8, stored as month 9.
    if (js.isMember("monthsAgo")) {
        const std::time_t now = std::time(nullptr);
        std::tm tmNow {};
        localtime_r(&now, &tmNow);
        const int nTotal = (tmNow.tm_year + 1900) * 12 + tmNow.tm_mon - js["monthsAgo"].asInt();
        nYear = nTotal / 12;
        nMonth = nTotal % 12 + 1;
    }
    // The year is stored as an offset from 2000, split over two bytes. Offset 25 (0x19) gives byte
    // 13 = 0x01 and byte 14 = 0x90 | month. An out-of-range year or month returns false and leaves
    // pCid partly filled.
    const int nOffset = nYear - 2000;
    if (nOffset < 0 || nOffset > 255 || nMonth < 0 || nMonth > 15)
        return false;
    pCid[13] = static_cast<uint8_t>((nOffset >> 4) & 0x0F);
    pCid[14] = static_cast<uint8_t>(((nOffset & 0x0F) << 4) | nMonth);
    // The last byte holds the CRC in its upper seven bits and a fixed 1 in bit 0.
    pCid[15] = static_cast<uint8_t>((Crc7(pCid, 15) << 1) | 1);
    return true;
}
