/*
 * Table cells that compare by their column's kind. Valid dotted-quad IPs, integer ports and
 * 12-hex-digit MAC keys (kept under UserRole+1) compare as numbers. Versions collate their kept
 * sort text, and any other text falls back to numeric collation. Each cell caches its number and
 * collation key, tagged with the collator generation. setData on a role the key reads marks the
 * cache stale, and a new generation rebuilds it as well. A cell of another class or kind is
 * compared directly through the helpers, without cached keys.
 */
#include "CDeviceTableSortItem.h"

#include "DeviceTableSort.h"

#include "foundation/AddressHelpers.h"
#include "widgets/CLookupWork.h"

#include <QCollator>

namespace {

// The version cells keep their sort text apart from the shown text; an empty one falls back to the shown text.
QString VersionSortText(const QTableWidgetItem& item)
{
    const QString strKey = item.data(Qt::UserRole + 1).toString();
    return strKey.isEmpty() ? item.text() : strKey;
}

// The plain comparison, for a cell of another class.
bool LessThanByKind(int nKind, const QTableWidgetItem& a, const QTableWidgetItem& b)
{
    switch (nKind)
    {
    case SORT_IP:
        return IPLessThan(a.text(), b.text());
    case SORT_PORT:
        return PortLessThan(a.text(), b.text());
    case SORT_MAC:
    {
        const QString strKeyA = a.data(Qt::UserRole + 1).toString();
        const QString strKeyB = b.data(Qt::UserRole + 1).toString();
        // The keys are compared as numbers only when both of them are 12 hex digits; otherwise the
        // shown texts collate.
        if (IsHex12(strKeyA) && IsHex12(strKeyB))
            return MacLessThan(strKeyA, strKeyB);
        return CollateLessThan(a.text(), b.text());
    }
    case SORT_VERSION:
        return CollateLessThan(VersionSortText(a), VersionSortText(b));
    case SORT_TEXT:
    default:
        return CollateLessThan(a.text(), b.text());
    }
}

} // namespace

CDeviceTableSortItem::CDeviceTableSortItem(const QString& strText, int nSortKind)
    : QTableWidgetItem(strText, QTableWidgetItem::UserType)
    , m_nSortKind(nSortKind)
{
}

void CDeviceTableSortItem::setData(int role, const QVariant& value)
{
    // These are the roles the key reads: the display and edit texts, and the sort or MAC key under
    // UserRole+1.
    const bool bKeyRole = role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::UserRole + 1;
    // A filter sets the same texts again on the cells it keeps: their keys stay good.
    if (bKeyRole && QTableWidgetItem::data(role) == value)
        return;
    QTableWidgetItem::setData(role, value);
    if (bKeyRole)
        m_stKey.nGeneration = -1;
}

QString CDeviceTableSortItem::CollationText() const
{
    return m_nSortKind == SORT_VERSION ? VersionSortText(*this) : text();
}

const CDeviceTableSortItem::SORT_KEY& CDeviceTableSortItem::Key(int nGeneration) const
{
    // The cached key is reused only when it was made with the current collator generation.
    if (m_stKey.nGeneration == nGeneration)
        return m_stKey;
    m_stKey.bNumeric = false;
    m_stKey.nNumber = 0;
    const QString strText = text();
    switch (m_nSortKind)
    {
    case SORT_IP:
        // The same rule as IPLessThan: dotted quads by number.
        if (IsValidIPv4(strText.toUtf8().constData()))
        {
            m_stKey.bNumeric = true;
            m_stKey.nNumber = static_cast<uint64_t>(IPToSortKey(strText));
        }
        break;
    case SORT_PORT:
    {
        bool bOk = false;
        const int nPort = strText.toInt(&bOk, 10);
        if (bOk)
        {
            m_stKey.bNumeric = true;
            // Shifted so that the unsigned order is the signed order of the port numbers.
            m_stKey.nNumber = static_cast<uint64_t>(static_cast<int64_t>(nPort) - INT32_MIN);
        }
        break;
    }
    case SORT_MAC:
    {
        const QString strMacKey = data(Qt::UserRole + 1).toString();
        if (IsHex12(strMacKey))
        {
            m_stKey.bNumeric = true;
            // Twelve hex digits fit in 48 bits, so the key cannot overflow the 64-bit number.
            m_stKey.nNumber = strMacKey.toULongLong(nullptr, 16);
        }
        break;
    }
    default:
        break;
    }
    // The collation key is made even for a numeric cell, because the cell it is compared with may
    // not be numeric.
    m_stKey.optCollation = NumericCollator().sortKey(CollationText());
    m_stKey.nGeneration = nGeneration;
    return m_stKey;
}

bool CDeviceTableSortItem::operator<(const QTableWidgetItem& other) const
{
    CLookupWork::AddComparisons(1);
    const auto* pOther = dynamic_cast<const CDeviceTableSortItem*>(&other);
    if (!pOther || pOther->m_nSortKind != m_nSortKind)
        return LessThanByKind(m_nSortKind, *this, other);
    const int nGeneration = NumericCollatorGeneration();
    const SORT_KEY& stA = Key(nGeneration);
    const SORT_KEY& stB = pOther->Key(nGeneration);
    const bool bNumericKind = m_nSortKind == SORT_IP || m_nSortKind == SORT_PORT || m_nSortKind == SORT_MAC;
    if (bNumericKind && stA.bNumeric && stB.bNumeric)
        return stA.nNumber < stB.nNumber;
    return stA.optCollation->compare(*stB.optCollation) < 0;
}
