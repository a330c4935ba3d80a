#include "CDeviceTableSortItem.h"

#include "DeviceTableSort.h"

namespace {

// The version cells keep their sort text apart from the shown text; an empty one falls back to the shown text.
QString VersionSortText(const QTableWidgetItem& item)
{
    const QString strKey = item.data(Qt::UserRole + 1).toString();
    return strKey.isEmpty() ? item.text() : strKey;
}

} // namespace

CDeviceTableSortItem::CDeviceTableSortItem(const QString& strText, int nSortKind)
    : QTableWidgetItem(strText, QTableWidgetItem::UserType)
    , m_nSortKind(nSortKind)
{
}

bool CDeviceTableSortItem::operator<(const QTableWidgetItem& other) const
{
    switch (m_nSortKind)
    {
    case SORT_IP:
        return IPLessThan(text(), other.text());
    case SORT_PORT:
        return PortLessThan(text(), other.text());
    case SORT_MAC:
    {
        const QString strKeyA = data(Qt::UserRole + 1).toString();
        const QString strKeyB = other.data(Qt::UserRole + 1).toString();
        if (IsHex12(strKeyA) && IsHex12(strKeyB))
            return MacLessThan(strKeyA, strKeyB);
        return CollateLessThan(text(), other.text());
    }
    case SORT_VERSION:
        return CollateLessThan(VersionSortText(*this), VersionSortText(other));
    case SORT_TEXT:
    default:
        return CollateLessThan(text(), other.text());
    }
}
