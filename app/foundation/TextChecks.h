#pragma once

#include <QString>

#include <string>

// Buffer sizes of the password-reset contact edits (typed, shown and real text each).
constexpr int EMAIL_MASK_BUFFER_SIZE = 65;
constexpr int PHONE_MASK_BUFFER_SIZE = 33;

// Results of MaskEmailInput and MaskPhoneInput.
enum MASK_INPUT_RESULT
{
    MASK_INPUT_DONE = 0,
    // The edit was refused (a typed "*", or it would hit hidden characters ambiguously); the typed buffer
    // holds the shown text again.
    MASK_INPUT_REFUSED = -1,
    // Characters were deleted at the end only; nothing else to do.
    MASK_INPUT_TRUNCATED = -2,
};

// Password strength of GetPasswordLevel.
enum PASSWORD_LEVEL
{
    PASSWORD_LEVEL_NONE = 0,
    PASSWORD_LEVEL_WEAK = 1,
    PASSWORD_LEVEL_MEDIUM = 2,
    PASSWORD_LEVEL_STRONG = 3,
};

// ".", "_", "@", ASCII digits and letters only; an empty name is valid.
bool IsValidUserName(const char* szName, int nLen);
// Refuses blanks and the characters " & ' : ; (or, with bDigitsOnly, anything but ASCII digits).
bool CheckPasswordChars(const char* szPassword, int nLen, bool bDigitsOnly);
// New device passwords: at least two of digits, letters and punctuation, nothing else.
bool CheckPasswordComplexity(const char* szPassword, int nLen);
// Strength bars: PASSWORD_LEVEL_NONE for an empty password, else weak, medium or strong.
int GetPasswordLevel(const char* szPassword, int nLen);
// True when any UTF-16 code unit is above 127.
bool ContainsNonAscii(const QString& str);

// Live masking of the password-reset e-mail: four characters before the "@" are shown as "*". szTyped holds
// the edit's text and receives what the edit shows; szShown and szReal are kept by the caller between calls.
// Every buffer holds nBufSize bytes. Returns MASK_INPUT_DONE or MASK_INPUT_REFUSED.
int MaskEmailInput(char* szTyped, int nLen, char* szShown, char* szReal, int nBufSize);
// The same for the phone number: characters 4 to 9 are shown as "*". Returns a MASK_INPUT_RESULT.
int MaskPhoneInput(char* szTyped, int nLen, char* szShown, int nShownLen, char* szReal, int nBufSize);

// "<version>.YYMMDD" from a date packed as year << 16 | month << 8 | day; "-" when either is missing.
QString FormatVersionText(int nPackedDate, const char* szVersion);
// "High" gives 1, every other text 0.
int DefinitionFromText(const std::string& strDefinition);
// The reported class, or one found in the device type when the class is empty or "unknown".
std::string GetDeviceClass(const std::string& strDeviceClass, const std::string& strDeviceType);
// UTF-8 text as a QString; empty for nullptr.
QString AsciiToQString(const char* szText);
// A decimal 64-bit integer with an optional sign and surrounding blanks; false for anything else, including a
// number too long for 64 bits.
bool ParseDecimalInt64(const QString& strText, qint64& nValue);
