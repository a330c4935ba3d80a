/*
 * Checks the texts for result codes and operation types. Every code in the ranges that produce
 * results must give non-empty text. The listed codes add up to fixed totals. Unlisted codes fall
 * back to an "Unknown error" text that names the code in decimal and hex. Operation types outside
 * the named set give empty text. A second fixture loads the compiled Chinese catalogue. It checks
 * that each English text changes under that catalogue, getting the English form by removing the
 * translator for a moment.
 */
#include "foundation/PathChecks.h"
#include "foundation/ProtocolTexts.h"
#include "foundation/ResultTexts.h"

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

QString UnknownText(uint32_t nCode)
{
    // Mirrors the fallback format; arg(nCode, 0, 16) gives lowercase hex without padding, so
    // 0x7000000E becomes "7000000e".
    return QString("Unknown error, code: %1(0x%2)").arg(nCode).arg(nCode, 0, 16);
}

// Every code of the ranges that produce results, so the table is checked without restating it.
QList<uint32_t> CandidateCodes()
{
    // Six single codes, three blocks of 256 and one block of 4096 make 4870 candidates with no
    // repeats.
    QList<uint32_t> lst = {0x00000000u, 0x90002001u, 0x90002002u, 0x90002003u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (uint32_t nBase : {0x10000000u, 0x60000000u, 0x70000000u})
        for (uint32_t n = 0; n <= 0xFF; ++n)
            lst.append(nBase | n);
    for (uint32_t n = 0; n <= 0xFFF; ++n)
        lst.append(0x80000000u | n);
    return lst;
}

TEST(ResultTextsTest, EveryListedCodeHasItsOwnText)
{
    int nCodes = 0;
    QSet<QString> setTexts;
    for (uint32_t nCode : CandidateCodes())
    {
        const QString strText = GetErrorText(nCode);
        // Stops at the first empty text and prints its code in hex.
        ASSERT_FALSE(strText.isEmpty()) << std::hex << nCode;
        // Fallback texts are skipped, so only listed codes are counted.
        if (strText == UnknownText(nCode))
            continue;
        ++nCodes;
        setTexts.insert(strText);
    }
    // 148 codes with 131 distinct texts, plus the code of a language the device does not offer, that of a
    // configuration write refused because the configuration was never read, the two configuration-file codes, and
    // the batch upgrade's file that is not firmware and its cancelled rows.
    EXPECT_EQ(nCodes, 154);
    EXPECT_EQ(setTexts.size(), 137);
}

TEST(ResultTextsTest, SpotChecks)
{
    struct TEXT_CASE
    {
        uint32_t nCode;
        const char* szText;
    };
    // Several codes share a text, such as 0x00000000 and 0x10000000, or the two invalid-address
    // results, which is why the totals count fewer distinct texts than codes.
    const TEXT_CASE CASES[] = {
        {0x00000000u, "Succeed."},
        {0x10000000u, "Succeed."},
        {0x10000001u, "Failed."},
        {ERR_FAILED, "Failed."},
        {0x10000014u, "Port connection timed out."},
        {ERR_CHECK_IP, "Invalid IP or MAC address."},
        {ERR_IPV6_DEVICE, "Invalid IP or MAC address."},
        {ERR_DEVICE_EXISTS, "Duplicate IP, MAC or serial number."},
        {ERR_INVALID_IP_PORT, "Invaliad IP or port."},
        {ERR_FILE_CONFIG_NOT_FOUND, "File config is not found"},
        {0x70000015u, "Password expiration."},
        {0x80000001u, "System Error."},
        {0x800000D2u, "The Section1_S IP addres is not valid."},
        {0x800000E6u, "Main Stream Value error,Please re-enter."},
        {0x80000481u, "Login failed. Device program version is low. Please upgrade the device or enable [Provix] "
                      "Compatibility Mode."},
        {RESULT_HOST_CONNECT_FAILED, "Failed to connect to the Host."},
        {RESULT_SECURE_LOGIN_REFUSED, "The device does not support high security level login."},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.nCode);
        EXPECT_EQ(GetErrorText(c.nCode), c.szText);
    }
}

TEST(ResultTextsTest, LanguageNotOfferedHasAText)
{
    const QString strText = GetErrorText(ERR_LANGUAGE_NOT_OFFERED);
    EXPECT_NE(strText, UnknownText(ERR_LANGUAGE_NOT_OFFERED));
    EXPECT_TRUE(strText.contains("language"));
}

TEST(ResultTextsTest, UnlistedCodesNameTheCode)
{
    // Codes inside listed ranges but absent from the table get the fallback, with decimal first
    // and hex second.
    EXPECT_EQ(GetErrorText(0x70000000u), "Unknown error, code: 1879048192(0x70000000)");
    EXPECT_EQ(GetErrorText(0x7000000Eu), "Unknown error, code: 1879048206(0x7000000e)");
    EXPECT_EQ(GetErrorText(0x80000003u), "Unknown error, code: 2147483651(0x80000003)");
    EXPECT_EQ(GetErrorText(0x6000001Fu), "Unknown error, code: 1610612767(0x6000001f)");
    EXPECT_EQ(GetErrorText(5u), "Unknown error, code: 5(0x5)");
}

TEST(ResultTextsTest, OperationTexts)
{
    // Gaps inside the named range, values above it and a negative value all give empty text rather
    // than a fallback.
    for (int n : {6, 21, 22, 80, 1000, -1})
    {
        SCOPED_TRACE(n);
        EXPECT_TRUE(GetOperateTypeText(static_cast<EMUN_OPERATE_TYPE>(n)).isEmpty());
    }
    const QString strImport = GetOperateTypeText(OPERATE_IMPORT_LICENSE);
    EXPECT_FALSE(strImport.isEmpty());
    // All seven values from 69 to 75 share the import-license text.
    for (int n = 69; n <= 75; ++n)
        EXPECT_EQ(GetOperateTypeText(static_cast<EMUN_OPERATE_TYPE>(n)), strImport) << n;

    QSet<QString> setNamed;
    for (int n = OPERATE_NONE; n <= OPERATE_CGI_COMMAND; ++n)
    {
        // The loop skips the gaps and the import values, whose shared text would make the set
        // smaller.
        if (n == 6 || n == 21 || n == 22 || (n >= 69 && n <= 75))
            continue;
        const QString strText = GetOperateTypeText(static_cast<EMUN_OPERATE_TYPE>(n));
        EXPECT_FALSE(strText.isEmpty()) << n;
        setNamed.insert(strText);
    }
    // Every named operation tells itself apart from the others.
    EXPECT_EQ(setNamed.size(), 80 - 3 - 7);

    EXPECT_EQ(GetOperateTypeText(OPERATE_NONE), "No Operation");
    EXPECT_EQ(GetOperateTypeText(OPERATE_GET_WEAK_AUTH), "Get WeakAuthentication Parameters");
    EXPECT_EQ(GetOperateTypeText(OPERATE_GET_PASSWORD_RULES), "Gets Password Rules");
    EXPECT_EQ(GetOperateTypeText(OPERATE_SET_TIME_CALIBRATION), "Set Camera Time Calibration Configuration");
    EXPECT_EQ(GetOperateTypeText(OPERATE_RESTORE_DEFAULT), "Default");
    EXPECT_EQ(GetOperateTypeText(OPERATE_CGI_COMMAND), "CGI Command");
}

// The program's Chinese catalogue, built from every *_zh.ts.
class CChineseTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A missing catalogue stops the test in SetUp; VD_BIN_DIR is given at build time.
        ASSERT_TRUE(m_translator.load(QStringLiteral(VD_BIN_DIR "/Resources/Lang/vdprovix_zh.qm")));
        QCoreApplication::installTranslator(&m_translator);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

    // Removes the translator, gets the text, then reinstalls it, so the English form is read
    // inside a test that otherwise runs under the catalogue.
    template <typename FN>
    QString InEnglish(FN fnText)
    {
        QCoreApplication::removeTranslator(&m_translator);
        const QString strText = fnText();
        QCoreApplication::installTranslator(&m_translator);
        return strText;
    }

    QTranslator m_translator;
};

TEST_F(CChineseTextsTest, EveryTextIsTranslated)
{
    for (uint32_t nCode : CandidateCodes())
    {
        const QString strEnglish = InEnglish([nCode] { return GetErrorText(nCode); });
        // Each candidate code, fallback texts included, must read differently under the catalogue.
        EXPECT_NE(GetErrorText(nCode), strEnglish) << strEnglish.toStdString();
    }
    for (int n = OPERATE_NONE; n <= OPERATE_CGI_COMMAND; ++n)
    {
        const auto eType = static_cast<EMUN_OPERATE_TYPE>(n);
        const QString strEnglish = InEnglish([eType] { return GetOperateTypeText(eType); });
        // Empty English texts, from the gaps, are exempt because there is nothing to translate.
        EXPECT_TRUE(strEnglish.isEmpty() || GetOperateTypeText(eType) != strEnglish) << strEnglish.toStdString();
    }

    // The translated fallback still ends with the code in decimal and hex.
    EXPECT_EQ(GetErrorText(0x70000000u), QString::fromUtf8("\xE6\x9C\xAA\xE7\x9F\xA5\xE9\x94\x99\xE8\xAF\xAF"
                                                           "\xEF\xBC\x8C\xE9\x94\x99\xE8\xAF\xAF\xE7\xA0\x81"
                                                           "\xEF\xBC\x9A" "1879048192(0x70000000)"));
    // Protocol names and path-check messages go through the same catalogue.
    EXPECT_EQ(GetProtocolDisplayName(REMOTE_PROTOCOL_PRIVATE), QString::fromUtf8("\xE7\xA7\x81\xE6\x9C\x89"));
    QString strError;
    EXPECT_FALSE(CheckExportPath("/nonexistent-folder/devices.xlsx", strError));
    EXPECT_EQ(strError, QString::fromUtf8("\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB9\xE4\xB8\x8D\xE5\xAD\x98"
                                          "\xE5\x9C\xA8\xE3\x80\x82"));
}

} // namespace
