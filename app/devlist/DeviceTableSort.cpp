#include "DeviceTableSort.h"

#include "foundation/AddressHelpers.h"

#include <QCollator>
#include <QLocale>

#include <memory>

namespace {

thread_local int t_nCollatorGeneration = 0;

} // namespace

// Opening a collator is far dearer than a comparison, and a sort makes tens of thousands of them: keep one per
// thread and open it again only when the default locale changes.
const QCollator& NumericCollator()
{
    thread_local std::unique_ptr<QCollator> pCollator;
    thread_local QLocale localeUsed = QLocale::c();
    const QLocale locale;
    if (!pCollator || localeUsed != locale)
    {
        localeUsed = locale;
        // The C locale collates byte-wise and ignores numeric mode ("IPC10" before "IPC2"), so a machine
        // without a locale set sorts with the English rules instead.
        const bool bPlainC = locale.language() == QLocale::C;
        pCollator = std::make_unique<QCollator>(bPlainC ? QLocale(QLocale::English, QLocale::UnitedStates) : locale);
        pCollator->setNumericMode(true);
        ++t_nCollatorGeneration;
    }
    return *pCollator;
}

int NumericCollatorGeneration()
{
    NumericCollator();
    return t_nCollatorGeneration;
}

bool CollateLessThan(const QString& strA, const QString& strB)
{
    return NumericCollator().compare(strA, strB) < 0;
}

bool IPLessThan(const QString& strA, const QString& strB)
{
    if (IsValidIPv4(strA.toUtf8().constData()) && IsValidIPv4(strB.toUtf8().constData()))
        return IPToSortKey(strA) < IPToSortKey(strB);
    return CollateLessThan(strA, strB);
}

bool PortLessThan(const QString& strA, const QString& strB)
{
    bool bOkA = false;
    bool bOkB = false;
    const int nA = strA.toInt(&bOkA, 10);
    const int nB = strB.toInt(&bOkB, 10);
    if (bOkA && bOkB)
        return nA < nB;
    return CollateLessThan(strA, strB);
}

bool MacLessThan(const QString& strA, const QString& strB)
{
    bool bOkA = false;
    bool bOkB = false;
    const qulonglong nA = strA.toULongLong(&bOkA, 16);
    const qulonglong nB = strB.toULongLong(&bOkB, 16);
    if (bOkA && bOkB)
        return nA < nB;
    return strA < strB;
}

bool IsHex12(const QString& str)
{
    if (str.size() != 12)
        return false;
    for (const QChar c : str)
    {
        const ushort u = c.unicode();
        const bool bHex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (!bHex)
            return false;
    }
    return true;
}
