/*
 * Tests the SD card CID decoder and the verdict built from a decoded card. MakeCid fills a 16-byte
 * CID with fixed fields plus a chosen product name and date, and Reading decodes it and adds the
 * TWSC tag. The verdict cases run Evaluate with a given today and language and check both text and
 * colour. Further checks cover a missing card, an all-zero CID with and without the tag, a CID
 * under another tag, and bare report codes.
 */
#include "sdcard/CCardVerdict.h"
#include "sdcard/CCidDecoder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A CID in standard order: MID 5A, OID "TV", the product name, PRV 10, PSN 12345678, the date, CRC byte.
void MakeCid(uint8_t* pCid, const char* szPnm, int nYearOffset, int nMonth, uint8_t nLast = 0x01)
{
    const uint8_t arrBase[16] = {0x5A, 'T', 'V', 0, 0, 0, 0, 0, 0x10, 0x12, 0x34, 0x56, 0x78, 0, 0, 0};
    std::memcpy(pCid, arrBase, 16);
    std::memcpy(pCid + 3, szPnm, 5);
    // The year offset is split over two bytes: its high nibble goes into the low nibble of byte
    // 13, its low nibble above the month in byte 14. For October 2023, offset 23 = 0x17 gives
    // bytes 0x01 and 0x7A, shown as 0x017A (2023.10). The month has only 4 bits, so 13 still fits.
    pCid[13] = uint8_t((nYearOffset >> 4) & 0x0F);
    pCid[14] = uint8_t(((nYearOffset & 0x0F) << 4) | (nMonth & 0x0F));
    pCid[15] = nLast;
}

SD_CARD_INFO Reading(const char* szPnm, int nYear, int nMonth)
{
    uint8_t arrCid[16];
    MakeCid(arrCid, szPnm, nYear - 2000, nMonth);
    SD_CARD_INFO info;
    CCidDecoder::Decode(arrCid, &info);
    info.tag = "TWSC";
    return info;
}

TEST(CCidDecoderTest, DecodesFieldsAndTexts)
{
    const uint8_t arrCid[16] = {0x5A, 0x54, 0x56, 0x54, 0x56, 0x58, 0x33, 0x32,
                                0x10, 0x12, 0x34, 0x56, 0x78, 0x01, 0x7A, 0x9B};
    SD_CARD_INFO info;
    CCidDecoder::Decode(arrCid, &info);
    EXPECT_EQ(info.cid, "5A545654565833321012345678017A9B");
    const QStringList expected = {"0x5A",       "0x5456",           "0x5456583332 (TVX32)", "0x10", "0x12345678",
                                  "",           "0x017A (2023.10)", "0x4D",                 "0x01"};
    EXPECT_EQ(info.fields, expected);
    EXPECT_EQ(int(info.record.MID), 0x5A);
    // Packed fields are read by value: a reference to one could be misaligned.
    EXPECT_EQ(int(info.record.OID), 0x5456);
    EXPECT_EQ(std::memcmp(info.record.PNM, "TVX32", 5), 0);
    EXPECT_EQ(uint32_t(info.record.PSN), 0x12345678u);
    // The record keeps the 12-bit date shifted left by four, so 0x017A becomes 0x17A0, while the
    // text field shows it unshifted.
    EXPECT_EQ(int(info.record.MDT), 0x17A0);
    EXPECT_EQ(int(info.record.CRC), 0x4D | 0x80);

    SD_CARD_INFO empty;
    const uint8_t arrZero[16] = {};
    CCidDecoder::Decode(arrZero, &empty);
    // An all-zero CID still decodes: 32 zero digits, and year offset 0 with month 0 reads as
    // 2000.0.
    EXPECT_EQ(empty.cid, QString(32, '0'));
    EXPECT_EQ(empty.fields.value(6), "0x0000 (2000.0)");
}

struct VERDICT_CASE
{
    const char* szName;
    const char* szPnm;
    int nYear, nMonth;
    QDate dtToday;
    const char* szLanguage;
    const char* szText;
    QColor color;
};

const QColor GREEN(14, 209, 69), ORANGE(255, 165, 0), RED(235, 28, 36), DARK_GREY(169, 169, 169),
    YELLOW(254, 242, 0);
const char* const DAMAGED =
    "SD Card is damaged and cannot be identified, Please send back the after-sales appraisal.";

// The cases trace the rules. A 2018 date, month 0 or 13, or a month after today's gives the
// damaged text. AB123 gets the yellow brand text, while "  tq " passes despite spaces and case.
// Made 2023.1, a card is green through 2025.1.1, orange through 2025.4.1 and red with its date
// from 2025.4.2; with zh, green lasts through 2026.1.1.
const VERDICT_CASE VERDICT_CASES[] = {
    {"made 2018", "TVX32", 2018, 6, QDate(2020, 1, 1), "", DAMAGED, DARK_GREY},
    {"month 0", "TVX32", 2024, 0, QDate(2025, 1, 1), "", DAMAGED, DARK_GREY},
    {"month 13", "TVX32", 2024, 13, QDate(2025, 1, 1), "", DAMAGED, DARK_GREY},
    {"next month", "TVX32", 2026, 4, QDate(2026, 3, 31), "", DAMAGED, DARK_GREY},
    {"this month", "TVX32", 2026, 3, QDate(2026, 3, 1), "", "Within the expiration date", GREEN},
    {"spaces and lower case", "  tq ", 2025, 1, QDate(2025, 6, 1), "", "Within the expiration date", GREEN},
    {"another brand", "AB123", 2025, 1, QDate(2025, 6, 1), "", "Not Tavrin SD Card", YELLOW},
    {"end day", "TVX32", 2023, 1, QDate(2025, 1, 1), "", "Within the expiration date", GREEN},
    {"the day after", "TVX32", 2023, 1, QDate(2025, 1, 2), "", "About to pass the expiration date", ORANGE},
    {"grace end", "TVX32", 2023, 1, QDate(2025, 4, 1), "", "About to pass the expiration date", ORANGE},
    {"after the grace", "TVX32", 2023, 1, QDate(2025, 4, 2), "", "Not within expiration date\n2023.1", RED},
    {"2 years 1 month", "TVX32", 2024, 2, QDate(2026, 3, 15), "", "About to pass the expiration date", ORANGE},
    {"2 years 4 months", "TVX32", 2023, 11, QDate(2026, 3, 15), "", "Not within expiration date\n2023.11", RED},
    {"zh: 3 years", "TVX32", 2023, 1, QDate(2025, 4, 2), "zh", "Within the expiration date", GREEN},
    {"zh: end day", "TVX32", 2023, 1, QDate(2026, 1, 1), "zh", "Within the expiration date", GREEN},
    {"zh: the day after", "TVX32", 2023, 1, QDate(2026, 1, 2), "zh", "About to pass the expiration date", ORANGE},
    {"en: 2 years", "TVX32", 2023, 1, QDate(2026, 1, 2), "en", "Not within expiration date\n2023.1", RED},
};

TEST(CCardVerdictTest, DatesBrandAndWarranty)
{
    for (const auto& c : VERDICT_CASES) {
        SCOPED_TRACE(c.szName);
        const CARD_VERDICT verdict = CCardVerdict::Evaluate(Reading(c.szPnm, c.nYear, c.nMonth), c.dtToday, c.szLanguage);
        EXPECT_EQ(verdict.strText, QString(c.szText));
        EXPECT_EQ(verdict.color, c.color);
    }
}

TEST(CCardVerdictTest, PresenceAndKnownCards)
{
    SD_CARD_INFO noCard = Reading("TVX32", 2025, 1);
    // A status of 1 outranks the card's valid date and gives the no-card text in light grey.
    noCard.status = 1;
    EXPECT_EQ(CCardVerdict::Evaluate(noCard, QDate(2025, 2, 1), "").strText, "No card inserted");
    EXPECT_EQ(CCardVerdict::Evaluate(noCard, QDate(2025, 2, 1), "").color, QColor(195, 195, 195));

    SD_CARD_INFO zeros;
    const uint8_t arrZero[16] = {};
    CCidDecoder::Decode(arrZero, &zeros);
    EXPECT_EQ(CCardVerdict::Evaluate(zeros, QDate(2025, 2, 1), "").strText,
              "SD card is abnormal, please send it back for after-sales identification");
    // The tag alone changes the text for the same all-zero CID.
    zeros.tag = "TWSC";
    EXPECT_EQ(CCardVerdict::Evaluate(zeros, QDate(2025, 2, 1), "").strText, DAMAGED);

    SD_CARD_INFO known = Reading("TVX32", 2025, 1);
    known.tag = "RKB";
    // Under the RKB tag this CID gets the shorter damaged text; under TWSC the same CID is judged
    // by its 2025.1 date and passes.
    known.cid = "0303030303030303030303030303030B";
    EXPECT_EQ(CCardVerdict::Evaluate(known, QDate(2025, 2, 1), "").strText,
              "SD Card is damaged and cannot be identified");
    known.tag = "TWSC";
    EXPECT_EQ(CCardVerdict::Evaluate(known, QDate(2025, 2, 1), "").strText, "Within the expiration date");

    EXPECT_EQ(CCardVerdict::ForReport(0).strText, "Identifying");
    EXPECT_TRUE(CCardVerdict::ForReport(4).strText.isEmpty());
}

}  // namespace
