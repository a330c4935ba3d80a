#pragma once

#include <QByteArray>
#include <QVariant>

#include <algorithm>
#include <cstddef>
#include <cstring>

// A flag cell of a batch workbook counts as set for a non-zero number, a boolean true, or a text other than
// "", "0", "false", "no", "n" and "off" (trimmed, any letter case).
bool IsBatchFlagSet(const QVariant& varCell);

// Copies at most N - 1 bytes of a cell's text into a record field and zero-fills the rest.
template <size_t N>
void CopyBytes(char (&szField)[N], const QByteArray& baText)
{
    std::memset(szField, 0, N);
    std::memcpy(szField, baText.constData(), std::min(static_cast<size_t>(baText.size()), N - 1));
}
