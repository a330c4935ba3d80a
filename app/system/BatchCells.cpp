/*
 * Decides whether a batch-workbook flag cell counts as set. It tests the cell's stored type first
 * and falls back to its text.
 */
#include "BatchCells.h"

#include <QString>

bool IsBatchFlagSet(const QVariant& varCell)
{
    if (!varCell.isValid() || varCell.isNull())
        return false;
    switch (static_cast<QMetaType::Type>(varCell.type())) {
    case QMetaType::Bool:
        return varCell.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // Every numeric type is compared as a double, so 0.5 counts as set and 0 or -0.0 does not.
        return varCell.toDouble() != 0.0;
    default:
        break;
    }
    const QString strText = varCell.toString().trimmed().toLower();
    return !(strText.isEmpty() || strText == "0" || strText == "false" || strText == "no" || strText == "n" ||
             strText == "off");
}
