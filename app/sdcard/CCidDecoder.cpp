/*
 * Unpacks the 16 CID bytes into the numeric record, nine display strings and an upper-case
 * 32-digit hex string of the whole register, all written into the caller's SD_CARD_INFO.
 */
#include "CCidDecoder.h"

#include <cstring>

namespace {

QString Hex(uint32_t nValue, int nDigits)
{
    return "0x" + QString("%1").arg(nValue, nDigits, 16, QChar('0')).toUpper();
}

}  // namespace

void CCidDecoder::Decode(const uint8_t* pCid16, SD_CARD_INFO* pInfo)
{
    if (!pCid16 || !pInfo)
        return;
    const uint8_t* b = pCid16;
    SD_CID_RECORD& rec = pInfo->record;
    rec.MID = b[0];
    rec.OID = static_cast<uint16_t>((b[1] << 8) | b[2]);
    std::memcpy(rec.PNM, b + 3, 5);
    rec.PRV = b[8];
    rec.PSN = (uint32_t(b[9]) << 24) | (uint32_t(b[10]) << 16) | (uint32_t(b[11]) << 8) | b[12];
    // The 12-bit date is the low nibble of byte 13 followed by byte 14. Shifting it left by 4
    // gives the layout Evaluate reads, so 0x183 becomes 0x1830.
    const uint16_t nMdt = static_cast<uint16_t>(((b[13] & 0x0F) << 8) | b[14]);
    rec.MDT = static_cast<uint16_t>(nMdt << 4);
    const uint8_t nCrc7 = b[15] >> 1;
    const uint8_t nFinal = b[15] & 1;
    // CRC keeps the 7-bit checksum in the low bits and the final bit in bit 7.
    rec.CRC = static_cast<uint8_t>(nCrc7 | (nFinal << 7));

    QString strPnmHex;
    for (int i = 0; i < 5; ++i)
        strPnmHex += QString("%1").arg(b[3 + i], 2, 16, QChar('0')).toUpper();
    const QString strPnm = QString::fromLocal8Bit(reinterpret_cast<const char*>(b + 3), 5);

    // The sixth entry stays empty, and the date shows as hex followed by year.month, for example
    // 0x0183 (2024.3).
    pInfo->fields = QStringList{
        Hex(rec.MID, 2),
        Hex(rec.OID, 4),
        QString("0x%1 (%2)").arg(strPnmHex, strPnm),
        Hex(rec.PRV, 2),
        Hex(rec.PSN, 8),
        QString(),
        QString("0x%1 (%2.%3)")
            .arg(QString("%1").arg(nMdt, 4, 16, QChar('0')).toUpper())
            .arg(2000 + (nMdt >> 4))
            .arg(nMdt & 0x0F),
        Hex(nCrc7, 2),
        Hex(nFinal, 2),
    };
    QString strCid;
    for (int i = 0; i < 16; ++i)
        strCid += QString("%1").arg(b[i], 2, 16, QChar('0'));
    pInfo->cid = strCid.toUpper();
}
