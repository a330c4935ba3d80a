#include "PortRangeValidator.h"

#include "foundation/TextChecks.h"

#include <QString>

#include <algorithm>

namespace {

// What a 0 typed into a port field turns into: the devices' default login port.
const qint64 DEFAULT_PORT = 37777;

} // namespace

PortRangeValidator::PortRangeValidator(int64_t nMin, int64_t nMax, QObject* parent)
    : QValidator(parent)
    , m_nMin(std::min(nMin, nMax))
    , m_nMax(std::max(nMin, nMax))
{
}

QValidator::State PortRangeValidator::validate(QString& input, int& pos) const
{
    if (input.isEmpty())
        return Intermediate;
    qint64 nValue = 0;
    // A number too long for 64 bits is refused rather than taken as the maximum.
    if (!ParseDecimalInt64(input, nValue))
        return Invalid;
    QString strFixed;
    if (nValue == 0) {
        nValue = DEFAULT_PORT;
        strFixed = QString::number(nValue);
    }
    if (nValue > m_nMax)
        strFixed = QString::number(m_nMax);
    else if (nValue < m_nMin)
        strFixed = QString::number(m_nMin);
    if (!strFixed.isEmpty()) {
        input = strFixed;
        pos = static_cast<int>(input.size());
    }
    return Acceptable;
}
