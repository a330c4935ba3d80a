#pragma once

#include <cstddef>
#include <cstring>
#include <string>

// Text of a fixed SDK field that may lack its terminator.
inline std::string FieldText(const char* szField, size_t nSize)
{
    return std::string(szField, strnlen(szField, nSize));
}

template <size_t N>
std::string FieldText(const char (&szField)[N])
{
    return FieldText(szField, N);
}
