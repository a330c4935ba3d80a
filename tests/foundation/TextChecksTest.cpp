/*
 * Tests the text validators and converters. These cover user name and password characters,
 * password complexity and strength levels, non-ASCII detection, the masked email and phone edits,
 * version and definition conversions, and device class detection. Most tests are tables run under
 * SCOPED_TRACE, so a failure names its row. The mask tests drive CMaskedEdit, which keeps the
 * shown and real buffers across calls. After each edit they compare the visible text, the real
 * value and the returned status.
 */
#include "foundation/TextChecks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The checks take the length as an int, so strlen's result is narrowed here.
int Len(const char* sz)
{
    return static_cast<int>(std::strlen(sz));
}

struct CHECK_CASE
{
    const char* szInput;
    bool bValid;
};

TEST(TextChecksTest, UserNameAllowsLettersDigitsDotUnderscoreAt)
{
    // An empty name passes, and any non-ASCII byte, like the accented letter, is refused.
    const CHECK_CASE CASES[] = {
        {"", true},          {"admin", true},      {"user.name_01@site", true}, {"has space", false},
        {"dash-name", false}, {"semi;colon", false}, {"caf\xC3\xA9", false},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.szInput);
        EXPECT_EQ(IsValidUserName(c.szInput, Len(c.szInput)), c.bValid);
    }
}

TEST(TextChecksTest, PasswordCharsRefuseTheDeviceSeparators)
{
    struct PASSWORD_CHARS_CASE
    {
        const char* szInput;
        bool bDigitsOnly;
        bool bValid;
    };
    // Digits-only mode refuses anything but digits; otherwise non-ASCII is allowed and only the
    // separators space, semicolon, double quote, ampersand, single quote and colon are refused,
    // while '#' passes. An empty password passes in both modes.
    const PASSWORD_CHARS_CASE CASES[] = {
        {"", false, true},           {"", true, true},           {"abc#123", false, true},
        {"abc;123", false, false},   {"abc 123", false, false},  {"a\"b", false, false},
        {"a&b", false, false},       {"a'b", false, false},      {"a:b", false, false},
        {"p\xC3\xA4ss", false, true}, {"123456", true, true},    {"12345a", true, false},
        {"123=45", true, false},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(std::string(c.szInput) + (c.bDigitsOnly ? " digits only" : ""));
        EXPECT_EQ(CheckPasswordChars(c.szInput, Len(c.szInput), c.bDigitsOnly), c.bValid);
    }
}

TEST(TextChecksTest, PasswordComplexityNeedsTwoClassesOfAsciiOnly)
{
    // Two of letters, digits and symbols are needed, with no minimum length ("Ab1#" passes); a
    // non-ASCII byte, a space or a semicolon fails even when two classes are present.
    const CHECK_CASE CASES[] = {
        {"", false},          {"abcdefgh", false},      {"12345678", false},   {"!#$%^()", false},
        {"abcd1234", true},   {"abcd#!", true},         {"1234#!", true},      {"Ab1#", true},
        {"abcd1234\xC3\xA9", false}, {"abcd 1234", false}, {"abcd;1234", false},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.szInput);
        EXPECT_EQ(CheckPasswordComplexity(c.szInput, Len(c.szInput)), c.bValid);
    }
}

TEST(TextChecksTest, PasswordLevelFollowsTheScore)
{
    struct LEVEL_CASE
    {
        const char* szInput;
        int nScore;  // for the reader: the level follows from it
        int nLevel;
    };
    // The rows put the medium boundary between scores 47 and 50 and the strong one between 67 and
    // 70; eight non-ASCII bytes score 25.
    const LEVEL_CASE CASES[] = {
        {"", 0, PASSWORD_LEVEL_NONE},
        {"abc", 15, PASSWORD_LEVEL_WEAK},
        {"abcdefgh", 35, PASSWORD_LEVEL_WEAK},
        {"12345678", 45, PASSWORD_LEVEL_WEAK},
        {"abcdefg1", 47, PASSWORD_LEVEL_WEAK},
        {"!!!!!!!!", 50, PASSWORD_LEVEL_MEDIUM},
        {"abcdef1!", 58, PASSWORD_LEVEL_MEDIUM},
        {"Abcdefg12", 67, PASSWORD_LEVEL_MEDIUM},
        {"Abcdefg!!", 70, PASSWORD_LEVEL_STRONG},
        {"Abcdef12!", 80, PASSWORD_LEVEL_STRONG},
        {"Ab1!Cd2?", 95, PASSWORD_LEVEL_STRONG},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 25, PASSWORD_LEVEL_WEAK},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(std::string(c.szInput) + " score " + std::to_string(c.nScore));
        EXPECT_EQ(GetPasswordLevel(c.szInput, Len(c.szInput)), c.nLevel);
    }
    // The given length wins over the terminator, so a length of 0 gives no level for a non-empty
    // string.
    EXPECT_EQ(GetPasswordLevel("abc", 0), PASSWORD_LEVEL_NONE);
}

TEST(TextChecksTest, ContainsNonAscii)
{
    EXPECT_FALSE(ContainsNonAscii(""));
    // 0x7F still counts as ASCII.
    EXPECT_FALSE(ContainsNonAscii("/home/user/fw.bin\x7F"));
    EXPECT_TRUE(ContainsNonAscii(QString::fromUtf8("/home/user/\xE5\x9B\xBA\xE4\xBB\xB6.bin")));
}

// The edit of the initialisation dialog: it hands its text over and shows what the call leaves in the typed
// buffer; the shown and real buffers are kept between edits.
class CMaskedEdit
{
public:
    explicit CMaskedEdit(bool bPhone) : m_bPhone(bPhone) {}

    // Hands the new text to the mask function, which may rewrite the typed buffer; the phone
    // variant also gets the length of the shown text, the email variant does not.
    int Edit(const std::string& strText)
    {
        char szTyped[EMAIL_MASK_BUFFER_SIZE] = {};
        // Copies at most 32 characters into the zeroed buffer; every text used here is shorter.
        std::strncpy(szTyped, strText.c_str(), 32);
        const int nResult = m_bPhone ? MaskPhoneInput(szTyped, Len(szTyped), m_szShown, Len(m_szShown), m_szReal,
                                                      PHONE_MASK_BUFFER_SIZE)
                                     : MaskEmailInput(szTyped, Len(szTyped), m_szShown, m_szReal,
                                                      EMAIL_MASK_BUFFER_SIZE);
        // Keeps what the function left in the buffer, which is the text with stars that the dialog
        // would display.
        m_strText = szTyped;
        return nResult;
    }
    // Types one character at a time, appending each to the text shown so far, stars included, and
    // returns the status of the last edit.
    int Type(const std::string& strText)
    {
        int nResult = MASK_INPUT_DONE;
        for (char c : strText)
            nResult = Edit(m_strText + c);
        return nResult;
    }
    const std::string& Text() const { return m_strText; }
    std::string Real() const { return m_szReal; }

private:
    bool m_bPhone;
    std::string m_strText;
    // Both buffers persist between edits, so each call sees the previous shown and real values;
    // the phone path is given PHONE_MASK_BUFFER_SIZE as capacity although the buffers have the
    // email size.
    char m_szShown[EMAIL_MASK_BUFFER_SIZE] = {};
    char m_szReal[EMAIL_MASK_BUFFER_SIZE] = {};
};

struct MASK_EDIT_CASE
{
    const char* szName;
    const char* szTyped;  // the edit's text after the user's change
    int nResult;
    const char* szShown;  // what the edit shows afterwards
    const char* szReal;
};

// Applies the rows in order to one edit, so each row starts from the state the previous row left.
void RunEdits(CMaskedEdit& edit, const MASK_EDIT_CASE* pCases, size_t nCount)
{
    for (size_t i = 0; i < nCount; ++i)
    {
        const MASK_EDIT_CASE& c = pCases[i];
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(edit.Edit(c.szTyped), c.nResult);
        EXPECT_EQ(edit.Text(), c.szShown);
        EXPECT_EQ(edit.Real(), c.szReal);
    }
}

TEST(TextChecksTest, EmailMaskHidesFourCharactersBeforeTheAt)
{
    CMaskedEdit typed(false);
    EXPECT_EQ(typed.Type("abcdefgh@example.invalid"), MASK_INPUT_DONE);
    EXPECT_EQ(typed.Text(), "ab****gh@example.invalid");
    EXPECT_EQ(typed.Real(), "abcdefgh@example.invalid");

    CMaskedEdit pasted(false);
    EXPECT_EQ(pasted.Edit("abcdefgh@example.invalid"), MASK_INPUT_DONE);
    EXPECT_EQ(pasted.Text(), typed.Text());
    EXPECT_EQ(pasted.Real(), typed.Real());

    CMaskedEdit shortName(false);
    // A local part of three characters is left unmasked.
    EXPECT_EQ(shortName.Edit("abc@example.invalid"), MASK_INPUT_DONE);
    EXPECT_EQ(shortName.Text(), "abc@example.invalid");
}

TEST(TextChecksTest, EmailEditsNeverCorruptTheRealAddress)
{
    // After "delete a shown character" the stars stay in place, and the next accepted edit
    // re-masks the new real name "acdefghX" as "ac****hX"; refused edits restore the previous
    // shown and real values, and once the '@' is gone nothing is masked.
    const MASK_EDIT_CASE EDITS[] = {
        {"paste", "abcdefgh@example.invalid", MASK_INPUT_DONE, "ab****gh@example.invalid",
         "abcdefgh@example.invalid"},
        {"delete a shown character before the stars", "a****gh@example.invalid", MASK_INPUT_DONE,
         "a****gh@example.invalid", "acdefgh@example.invalid"},
        {"insert after the stars", "a****ghX@example.invalid", MASK_INPUT_DONE, "ac****hX@example.invalid",
         "acdefghX@example.invalid"},
        {"typed star", "ac****h*X@example.invalid", MASK_INPUT_REFUSED, "ac****hX@example.invalid",
         "acdefghX@example.invalid"},
        {"delete one hidden character", "ac***hX@example.invalid", MASK_INPUT_REFUSED, "ac****hX@example.invalid",
         "acdefghX@example.invalid"},
        {"replace all hidden characters", "ac1234hX@example.invalid", MASK_INPUT_DONE,
         "ac****hX@example.invalid", "ac1234hX@example.invalid"},
        {"edit the domain", "ac****hX@example.invalif", MASK_INPUT_DONE, "ac****hX@example.invalif",
         "ac1234hX@example.invalif"},
        {"delete the at sign", "ac****hXexample.invalif", MASK_INPUT_DONE, "ac1234hXexample.invalif",
         "ac1234hXexample.invalif"},
        {"clear", "", MASK_INPUT_DONE, "", ""},
    };
    CMaskedEdit edit(false);
    RunEdits(edit, EDITS, std::size(EDITS));
}

TEST(TextChecksTest, PhoneMaskHidesSixDigitsAfterTheFirstThree)
{
    CMaskedEdit typed(true);
    EXPECT_EQ(typed.Type("13912345678"), MASK_INPUT_DONE);
    EXPECT_EQ(typed.Text(), "139******78");
    EXPECT_EQ(typed.Real(), "13912345678");

    CMaskedEdit pasted(true);
    EXPECT_EQ(pasted.Edit("13912345678"), MASK_INPUT_DONE);
    EXPECT_EQ(pasted.Text(), typed.Text());
    EXPECT_EQ(pasted.Real(), typed.Real());

    CMaskedEdit shortNumber(true);
    // With only five digits the two after the first three are masked.
    EXPECT_EQ(shortNumber.Type("13912"), MASK_INPUT_DONE);
    EXPECT_EQ(shortNumber.Text(), "139**");
}

TEST(TextChecksTest, PhoneEditsNeverCorruptTheRealNumber)
{
    // Deleting the last character returns MASK_INPUT_TRUNCATED and drops the final real digit;
    // deleting a shown digit re-masks the new real number "1912345679" as "191******9"; with nine
    // digits all six after the first three are hidden; the eighth row removed the last star, so it
    // counts as truncation.
    const MASK_EDIT_CASE EDITS[] = {
        {"paste", "13912345678", MASK_INPUT_DONE, "139******78", "13912345678"},
        {"delete at the end", "139******7", MASK_INPUT_TRUNCATED, "139******7", "1391234567"},
        {"type at the end", "139******79", MASK_INPUT_DONE, "139******79", "13912345679"},
        {"delete a shown digit before the stars", "19******79", MASK_INPUT_DONE, "191******9", "1912345679"},
        {"typed star", "19*1******9", MASK_INPUT_REFUSED, "191******9", "1912345679"},
        {"delete one hidden digit", "191*****9", MASK_INPUT_REFUSED, "191******9", "1912345679"},
        {"replace the stars", "191000000", MASK_INPUT_DONE, "191******", "191000000"},
        {"delete one of equal hidden digits", "191*****", MASK_INPUT_TRUNCATED, "191*****", "19100000"},
        {"insert among equal hidden digits", "191**5***", MASK_INPUT_DONE, "191******", "191005000"},
    };
    CMaskedEdit edit(true);
    RunEdits(edit, EDITS, std::size(EDITS));
}

TEST(TextChecksTest, SmallConversions)
{
    // The build is year << 16 | month << 8 | day; 2021, 3, 9 gives "V2.800.210309" and 2000, 12,
    // 31 gives "001231"; a zero build or an empty prefix gives "-".
    EXPECT_EQ(FormatVersionText(0, "V2.800"), "-");
    EXPECT_EQ(FormatVersionText((2021 << 16) | (3 << 8) | 9, ""), "-");
    EXPECT_EQ(FormatVersionText((2021 << 16) | (3 << 8) | 9, "V2.800"), "V2.800.210309");
    EXPECT_EQ(FormatVersionText((2000 << 16) | (12 << 8) | 31, "1.0"), "1.0.001231");

    // Only "High" with exactly that case maps to 1; anything else gives 0.
    EXPECT_EQ(DefinitionFromText("High"), 1);
    EXPECT_EQ(DefinitionFromText("Standard"), 0);
    EXPECT_EQ(DefinitionFromText("high"), 0);

    // Null and empty input both give a null QString; the accented bytes come back equal to their
    // UTF-8 reading.
    EXPECT_EQ(AsciiToQString(nullptr), QString());
    EXPECT_EQ(AsciiToQString(""), QString());
    EXPECT_EQ(AsciiToQString("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9"));
}

TEST(TextChecksTest, DeviceClassFromTypeKeywords)
{
    struct CLASS_CASE
    {
        const char* szClass;
        const char* szType;
        const char* szResult;
    };
    // A known class is kept; when it is empty or "unknown" the type's keywords decide, without
    // regard to case; a type with both IPC and NVR gives IPC, and a type with no keyword gives an
    // empty class.
    const CLASS_CASE CASES[] = {
        {"NVR", "IPC-X100", "NVR"},       {"unknown", "ipc-x100", "IPC"},  {"", "Dome IP Camera", "IPC"},
        {"", "DVR-0804", "DVR"},          {"", "NVR4216", "NVR"},          {"", "SD-PTZ2", "SD"},
        {"", "VTO2000", "VTO"},           {"", "VTH1500", "VTH"},          {"", "BVR5108", "BVR"},
        {"", "XVR5108", "XVR"},           {"", "IPC-NVR combo", "IPC"},    {"", "Doorbell", ""},
        {"unknown", "", ""},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(std::string(c.szClass) + "/" + c.szType);
        EXPECT_EQ(GetDeviceClass(c.szClass, c.szType), c.szResult);
    }
}

} // namespace
