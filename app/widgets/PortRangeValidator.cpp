#include "PortRangeValidator.h"

#include <QString>

#include <algorithm>
#include <limits>

namespace {

// What a 0 typed into a port field turns into: the devices' default login port.
const char DEFAULT_PORT_TEXT[] = "37777";

bool IsAllDigits(const QString& strText)
{
    return std::all_of(strText.begin(), strText.end(), [](QChar ch) { return ch >= '0' && ch <= '9'; });
}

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
    if (!IsAllDigits(input))
        return Invalid;
    bool bOk = false;
    qlonglong nValue = input.toLongLong(&bOk, 10);
    // Only digits, so a failed conversion means a number too long for 64 bits: above any range.
    if (!bOk)
        nValue = std::numeric_limits<qlonglong>::max();
    QString strFixed;
    if (nValue == 0) {
        strFixed = DEFAULT_PORT_TEXT;
        nValue = strFixed.toLongLong();
    }
    if (nValue < m_nMin)
        strFixed = QString::number(m_nMin);
    else if (nValue > m_nMax)
        strFixed = QString::number(m_nMax);
    if (!strFixed.isEmpty()) {
        input = strFixed;
        pos = static_cast<int>(input.size());
    }
    return Acceptable;
}
