#pragma once

#include <QString>

#include <cstddef>
#include <cstring>

// A character field of a device record as 8-bit text. The device fills some fields to the last byte with no
// terminator (the 48-byte serial number), so the read stops at the field's end.
template <size_t N>
QString RecordText(const char (&szField)[N])
{
    return QString::fromLocal8Bit(szField, static_cast<int>(strnlen(szField, N)));
}

// The same as a std::string, for the checks that take 8-bit text.
template <size_t N>
std::string RecordString(const char (&szField)[N])
{
    return std::string(szField, strnlen(szField, N));
}
