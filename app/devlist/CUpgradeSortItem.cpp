/*
 * Compares two cells by the sort kind this item was given, and the other cell's kind is ignored.
 * Address, port and text kinds compare the cell text, while a version cell collates by the key in
 * UserRole + 1 when it is set and by its text otherwise.
 */
#include "CUpgradeSortItem.h"

#include "DeviceTableSort.h"

namespace {

QString VersionText(const QTableWidgetItem& item)
{
    const QString strKey = item.data(Qt::UserRole + 1).toString();
    return strKey.isEmpty() ? item.text() : strKey;
}

} // namespace

CUpgradeSortItem::CUpgradeSortItem(const QString& strText, int nSortKind)
    : QTableWidgetItem(strText, QTableWidgetItem::UserType)
    , m_nSortKind(nSortKind)
{
}

bool CUpgradeSortItem::operator<(const QTableWidgetItem& other) const
{
    switch (m_nSortKind) {
    case UPGRADE_SORT_ADDRESS: return IPLessThan(text(), other.text());
    case UPGRADE_SORT_PORT: return PortLessThan(text(), other.text());
    case UPGRADE_SORT_VERSION: return CollateLessThan(VersionText(*this), VersionText(other));
    default: return CollateLessThan(text(), other.text());
    }
}
