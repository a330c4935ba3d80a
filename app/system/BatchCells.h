#pragma once

#include <QVariant>

// A flag cell of a batch workbook counts as set for a non-zero number, a boolean true, or a text other than
// "", "0", "false", "no", "n" and "off" (trimmed, any letter case).
bool IsBatchFlagSet(const QVariant& varCell);
