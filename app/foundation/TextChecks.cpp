/*
 * Checks and formats short texts for the interface: user names, password characters, complexity
 * and a strength score, version and device class texts, and live masking of the password-reset
 * e-mail and phone edits. Masking keeps state in caller-owned shown and real buffers between
 * calls: each call reads them with the typed text, ApplyMaskedEdit carries the edit over to the
 * real text, and a new shown text is built and written back. The anonymous-namespace helpers
 * classify ASCII bytes and read and write fixed-size buffers.
 */
#include "TextChecks.h"

#include "SoftCheck.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsUpper(unsigned char c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsLower(unsigned char c)
{
    return c >= 'a' && c <= 'z';
}

bool IsLetter(unsigned char c)
{
    return IsUpper(c) || IsLower(c);
}

// Printable ASCII that is neither a letter, a digit nor a blank.
bool IsPunctuation(unsigned char c)
{
    return c > ' ' && c < 0x7F && !IsDigit(c) && !IsLetter(c);
}

// Devices refuse these in passwords.
bool IsRefusedPasswordChar(unsigned char c)
{
    return c == ' ' || c == '"' || c == '&' || c == '\'' || c == ':' || c == ';';
}

std::string ReadBuffer(const char* sz, int nLen, int nBufSize)
{
    if (sz == nullptr || nLen <= 0 || nBufSize <= 0)
        return std::string();
    // At most nBufSize - 1 bytes are read, leaving room for the terminator; with nLen 40 and
    // nBufSize 33 at most 32 bytes are read, fewer if strnlen meets a NUL first.
    const size_t nMax = static_cast<size_t>(std::min(nLen, nBufSize - 1));
    return std::string(sz, strnlen(sz, nMax));
}

void WriteBuffer(char* sz, const std::string& str, int nBufSize)
{
    // The whole buffer is zeroed first, so a text cut to nBufSize - 1 bytes is still
    // NUL-terminated; callers check nBufSize > 0 before any write.
    std::memset(sz, 0, static_cast<size_t>(nBufSize));
    std::memcpy(sz, str.data(), std::min(str.size(), static_cast<size_t>(nBufSize - 1)));
}

size_t CommonPrefix(const std::string& a, const std::string& b, size_t nLimit)
{
    size_t n = 0;
    // nLimit must not exceed either length, since a[n] and b[n] are read unchecked; callers pass
    // at most the shorter size.
    while (n < nLimit && a[n] == b[n])
        ++n;
    return n;
}

size_t CommonSuffix(const std::string& a, const std::string& b, size_t nLimit)
{
    size_t n = 0;
    // Compares from the ends; the same nLimit rule keeps both indices in range.
    while (n < nLimit && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

// Carries an edit of the shown text over to the real text. The edit is what changed between the old shown
// text and the typed one: characters kept before and after it keep their real values whatever their shown
// form. Stars look alike, so an edit next to hidden characters may be read more than one way; it is taken
// only when the readings agree, and refused otherwise, as is a typed star, so the real text never changes
// in a way the user did not see.
bool ApplyMaskedEdit(const std::string& strOldShown, const std::string& strOldReal, const std::string& strTyped,
                     std::string& strNewReal)
{
    const size_t nOld = strOldShown.size();
    const size_t nNew = strTyped.size();
    const size_t nBoth = std::min(nOld, nNew);
    auto fnApply = [&](size_t nPrefix, size_t nSuffix, std::string& strReal) {
        // nPrefix + nSuffix never exceeds nBoth, because each second scan is limited to what the
        // first left, so the length here is never negative.
        const std::string strInserted = strTyped.substr(nPrefix, nNew - nSuffix - nPrefix);
        if (strInserted.find('*') != std::string::npos)
            return false;
        // Relies on strOldReal having the length of strOldShown, which ReadKeptTexts keeps.
        strReal = strOldReal.substr(0, nPrefix) + strInserted + strOldReal.substr(nOld - nSuffix);
        return true;
    };

    // Two readings: prefix first, then suffix, and the reverse. Shown "ab**", real "abcd", typed
    // "ab*" gives prefix 3 with suffix 0 (real "abc") against suffix 1 with prefix 2 (real "abd"),
    // so the deletion is refused; shown "abc" with typed "abxc" gives "abxc" both ways and is
    // taken.
    const size_t nPrefix1 = CommonPrefix(strOldShown, strTyped, nBoth);
    const size_t nSuffix1 = CommonSuffix(strOldShown, strTyped, nBoth - nPrefix1);
    const size_t nSuffix2 = CommonSuffix(strOldShown, strTyped, nBoth);
    const size_t nPrefix2 = CommonPrefix(strOldShown, strTyped, nBoth - nSuffix2);
    std::string strReal1;
    std::string strReal2;
    if (!fnApply(nPrefix1, nSuffix1, strReal1) || !fnApply(nPrefix2, nSuffix2, strReal2))
        return false;
    if (strReal1 != strReal2)
        return false;
    strNewReal = strReal1;
    return true;
}

// Reads the kept buffers; they always hold texts of the same length, and a mismatch starts afresh.
void ReadKeptTexts(const char* szShown, int nShownLen, const char* szReal, int nBufSize, std::string& strShown,
                   std::string& strReal)
{
    strShown = ReadBuffer(szShown, nShownLen, nBufSize);
    strReal = ReadBuffer(szReal, nBufSize, nBufSize);
    // On a mismatch both are cleared, so the whole typed text becomes the new real text, provided
    // it has no star.
    VD_CHECK(strShown.size() == strReal.size(), strShown.clear(); strReal.clear());
}

} // namespace

bool IsValidUserName(const char* szName, int nLen)
{
    // Zero length is valid before the null check, so a null name of length 0 passes.
    if (nLen <= 0)
        return true;
    if (szName == nullptr)
        return false;
    for (int i = 0; i < nLen; ++i)
    {
        const auto c = static_cast<unsigned char>(szName[i]);
        if (!IsLetter(c) && !IsDigit(c) && c != '.' && c != '_' && c != '@')
            return false;
    }
    return true;
}

bool CheckPasswordChars(const char* szPassword, int nLen, bool bDigitsOnly)
{
    if (nLen <= 0)
        return true;
    if (szPassword == nullptr)
        return false;
    for (int i = 0; i < nLen; ++i)
    {
        const auto c = static_cast<unsigned char>(szPassword[i]);
        // Without bDigitsOnly only the refused characters fail; bytes above 127 pass.
        if (bDigitsOnly ? !IsDigit(c) : IsRefusedPasswordChar(c))
            return false;
    }
    return true;
}

bool CheckPasswordComplexity(const char* szPassword, int nLen)
{
    if (szPassword == nullptr || nLen <= 0)
        return false;
    bool bDigit = false;
    bool bLetter = false;
    bool bPunct = false;
    for (int i = 0; i < nLen; ++i)
    {
        const auto c = static_cast<unsigned char>(szPassword[i]);
        // Checked first because " & ' : ; are also punctuation; blanks, control bytes and bytes
        // above 127 fall through to the final else and fail.
        if (IsRefusedPasswordChar(c))
            return false;
        if (IsDigit(c))
            bDigit = true;
        else if (IsLetter(c))
            bLetter = true;
        else if (IsPunctuation(c))
            bPunct = true;
        else
            return false;
    }
    // "abc123" passes with two classes, "abcdef" fails with one.
    return int(bDigit) + int(bLetter) + int(bPunct) >= 2;
}

int GetPasswordLevel(const char* szPassword, int nLen)
{
    if (szPassword == nullptr || nLen <= 0)
        return PASSWORD_LEVEL_NONE;
    int nDigits = 0;
    int nPunct = 0;
    bool bUpper = false;
    bool bLower = false;
    for (int i = 0; i < nLen; ++i)
    {
        const auto c = static_cast<unsigned char>(szPassword[i]);
        // Bytes in no class, such as blanks or non-ASCII, add only to the length.
        if (IsDigit(c))
            ++nDigits;
        else if (IsPunctuation(c))
            ++nPunct;
        else if (IsUpper(c))
            bUpper = true;
        else if (IsLower(c))
            bLower = true;
    }

    // For "Abc12!" (length 6): 10, +20 for both cases, +20 for two digits, +10 for one punctuation
    // mark, +5 for all four kinds, 65 in all, which is medium.
    int nScore = nLen >= 8 ? 25 : (nLen >= 5 ? 10 : 5);
    if (bUpper && bLower)
        nScore += 20;
    else if (bUpper || bLower)
        nScore += 10;
    if (nDigits == 1)
        nScore += 10;
    else if (nDigits >= 2)
        nScore += 20;
    if (nPunct == 1)
        nScore += 10;
    else if (nPunct >= 2)
        nScore += 25;

    const bool bLetters = bUpper || bLower;
    if (nDigits > 0 && nPunct > 0 && bUpper && bLower)
        nScore += 5;
    else if (nDigits > 0 && nPunct > 0 && bLetters)
        nScore += 3;
    else if (nDigits > 0 && nPunct == 0 && bLetters)
        nScore += 2;

    if (nScore >= 70)
        return PASSWORD_LEVEL_STRONG;
    if (nScore >= 50)
        return PASSWORD_LEVEL_MEDIUM;
    return PASSWORD_LEVEL_WEAK;
}

bool ContainsNonAscii(const QString& str)
{
    // Iterates UTF-16 code units, so each half of a surrogate pair counts as above 127.
    return std::any_of(str.cbegin(), str.cend(), [](QChar ch) { return ch.unicode() > 127; });
}

int MaskEmailInput(char* szTyped, int nLen, char* szShown, char* szReal, int nBufSize)
{
    VD_CHECK(szTyped && szShown && szReal && nBufSize > 0, return MASK_INPUT_REFUSED);
    std::string strShown;
    std::string strReal;
    // The shown length is taken as nBufSize; ReadBuffer stops at the first NUL.
    ReadKeptTexts(szShown, nBufSize, szReal, nBufSize, strShown, strReal);
    std::string strNewReal;
    if (!ApplyMaskedEdit(strShown, strReal, ReadBuffer(szTyped, nLen, nBufSize), strNewReal))
    {
        WriteBuffer(szTyped, strShown, nBufSize);
        return MASK_INPUT_REFUSED;
    }

    std::string strNewShown = strNewReal;
    const size_t nAt = strNewReal.rfind('@');
    if (nAt != std::string::npos && nAt >= 4)
        strNewShown.replace((nAt - 4) / 2, 4, 4, '*');
    // All three buffers are written, so the next call compares its typed text against the shown
    // text written here.
    WriteBuffer(szReal, strNewReal, nBufSize);
    WriteBuffer(szShown, strNewShown, nBufSize);
    WriteBuffer(szTyped, strNewShown, nBufSize);
    return MASK_INPUT_DONE;
}

int MaskPhoneInput(char* szTyped, int nLen, char* szShown, int nShownLen, char* szReal, int nBufSize)
{
    VD_CHECK(szTyped && szShown && szReal && nBufSize > 0, return MASK_INPUT_REFUSED);
    std::string strShown;
    std::string strReal;
    ReadKeptTexts(szShown, nShownLen, szReal, nBufSize, strShown, strReal);
    // Kept to test afterwards whether the edit was a deletion at the end.
    const std::string strTyped = ReadBuffer(szTyped, nLen, nBufSize);
    std::string strNewReal;
    if (!ApplyMaskedEdit(strShown, strReal, strTyped, strNewReal))
    {
        WriteBuffer(szTyped, strShown, nBufSize);
        return MASK_INPUT_REFUSED;
    }

    std::string strNewShown = strNewReal;
    if (strNewShown.size() > 3)
    {
        // "12345678901" becomes "123******01"; a five-character number hides only its last two.
        const size_t nHidden = std::min<size_t>(6, strNewShown.size() - 3);
        strNewShown.replace(3, nHidden, nHidden, '*');
    }
    WriteBuffer(szReal, strNewReal, nBufSize);
    WriteBuffer(szShown, strNewShown, nBufSize);
    // A deletion at the end leaves the edit's text as it is.
    if (strTyped.size() < strShown.size() && strShown.compare(0, strTyped.size(), strTyped) == 0)
        return MASK_INPUT_TRUNCATED;
    WriteBuffer(szTyped, strNewShown, nBufSize);
    return MASK_INPUT_DONE;
}

QString FormatVersionText(int nPackedDate, const char* szVersion)
{
    // A zero date, a null version or an empty version all give "-".
    if (nPackedDate == 0 || szVersion == nullptr || szVersion[0] == '\0')
        return QStringLiteral("-");
    const auto nDate = static_cast<uint32_t>(nPackedDate);
    // The year is reduced modulo 100, month and day are masked to a byte, and each is zero-padded
    // to two digits.
    return QString("%1.%2%3%4")
        .arg(QString::fromUtf8(szVersion))
        .arg((nDate >> 16) % 100, 2, 10, QChar('0'))
        .arg((nDate >> 8) & 0xFFu, 2, 10, QChar('0'))
        .arg(nDate & 0xFFu, 2, 10, QChar('0'));
}

int DefinitionFromText(const std::string& strDefinition)
{
    // The match is exact and case-sensitive.
    return strDefinition == "High" ? 1 : 0;
}

std::string GetDeviceClass(const std::string& strDeviceClass, const std::string& strDeviceType)
{
    if (!strDeviceClass.empty() && strDeviceClass != "unknown")
        return strDeviceClass;
    std::string strType = strDeviceType;
    // Uppercases ASCII letters only, so keywords match whatever case the type uses.
    std::transform(strType.begin(), strType.end(), strType.begin(),
                   [](char c) { return IsLower(static_cast<unsigned char>(c)) ? char(c - 'a' + 'A') : c; });
    struct CLASS_KEYWORD
    {
        const char* szKeyword;
        const char* szClass;
    };
    // Order matters: the first keyword found decides. "BVR" is the maker group's own recorder line.
    static const CLASS_KEYWORD KEYWORDS[] = {
        {"IPC", "IPC"}, {"IP CAMERA", "IPC"}, {"DVR", "DVR"}, {"NVR", "NVR"}, {"SD", "SD"},
        {"VTO", "VTO"}, {"VTH", "VTH"},       {"BVR", "BVR"}, {"XVR", "XVR"},
    };
    // The list order decides, not the keyword's position in the text; "hdvr-1" becomes "HDVR-1"
    // and matches "DVR". No keyword gives an empty class.
    for (const CLASS_KEYWORD& st : KEYWORDS)
    {
        if (strType.find(st.szKeyword) != std::string::npos)
            return st.szClass;
    }
    return std::string();
}

QString AsciiToQString(const char* szText)
{
    // An empty text gives a null QString rather than an empty one.
    if (szText == nullptr || szText[0] == '\0')
        return QString();
    return QString::fromUtf8(szText);
}

bool ParseDecimalInt64(const QString& strText, qint64& nValue)
{
    bool bOk = false;
    // trimmed drops surrounding whitespace; toLongLong sets bOk false and returns 0 on any
    // failure, so nValue is 0 then.
    nValue = strText.trimmed().toLongLong(&bOk, 10);
    return bOk;
}
