/*
 * Makes an unchecked, checkable cell that sorts by its rank against another CUpgradeCheckItem and
 * by the base comparison otherwise, and counts each comparison through CLookupWork.
 */
#include "CUpgradeCheckItem.h"

#include "widgets/CLookupWork.h"

CUpgradeCheckItem::CUpgradeCheckItem()
    : QTableWidgetItem(QTableWidgetItem::UserType)
{
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    setCheckState(Qt::Unchecked);
}

bool CUpgradeCheckItem::operator<(const QTableWidgetItem& other) const
{
    CLookupWork::AddComparisons(1);
    const auto* pOther = dynamic_cast<const CUpgradeCheckItem*>(&other);
    return pOther ? m_nRank < pOther->m_nRank : QTableWidgetItem::operator<(other);
}
