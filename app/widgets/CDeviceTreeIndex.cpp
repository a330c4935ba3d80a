/*
 * Keeps a two-level QTreeWidget in order as items are added. Group finds a top-level item, or
 * makes one and inserts it by numeric collation; InsertItem puts a device item into its group at
 * the row InsertPosition picks. All methods share four hashes: group text to group item, device to
 * item, item to sort key, and group item to its count of out-of-order neighbour pairs plus its
 * counts of dotted-quad and other non-manual children. Keeping those counts exact on every insert
 * and update is what lets InsertPosition halve instead of walk. A reset of the tree's model clears
 * all four hashes.
 */
#include "CDeviceTreeIndex.h"

#include "CLookupWork.h"

#include "foundation/AddressHelpers.h"

#include <QAbstractItemModel>
#include <QCollator>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

// Built once and then shared. Numeric mode compares runs of digits by value, so "cam2" sorts
// before "cam10".
const QCollator& NumericCollator()
{
    static const QCollator s_collator = [] {
        QCollator collator;
        collator.setNumericMode(true);
        return collator;
    }();
    return s_collator;
}

} // namespace

CDeviceTreeIndex::CDeviceTreeIndex(QTreeWidget* pTree)
    : QObject(pTree)
    , m_pTree(pTree)
{
    // The items die with the tree's clear(); the index must not outlive them.
    connect(pTree->model(), &QAbstractItemModel::modelAboutToBeReset, this, &CDeviceTreeIndex::Forget);
}

QString CDeviceTreeIndex::SortText(const QString& strKey, bool bP2P)
{
    if (bP2P)
        return strKey;
    const int nColon = strKey.lastIndexOf(':');
    return nColon > 0 ? strKey.left(nColon) : strKey;
}

bool CDeviceTreeIndex::SortTextLess(const QString& strA, const QString& strB)
{
    return KeyLess(MakeKey(strA, false), MakeKey(strB, false));
}

CDeviceTreeIndex::SORT_KEY CDeviceTreeIndex::MakeKey(const QString& strSortText, bool bManual)
{
    SORT_KEY stKey;
    stKey.bManual = bManual;
    stKey.strText = strSortText;
    // nIP is set only for a dotted quad and stays 0 otherwise; KeyLess reads it only when both
    // keys are quads.
    const QByteArray baText = strSortText.toLatin1();
    stKey.bIPv4 = IsValidIPv4(baText.constData());
    stKey.nIP = stKey.bIPv4 ? IPToSortKey(strSortText) : 0;
    return stKey;
}

bool CDeviceTreeIndex::KeyLess(const SORT_KEY& stA, const SORT_KEY& stB)
{
    if (stA.bIPv4 && stB.bIPv4)
        return stA.nIP < stB.nIP;
    return NumericCollator().compare(stA.strText, stB.strText) < 0;
}

const CDeviceTreeIndex::SORT_KEY& CDeviceTreeIndex::ItemKey(const QTreeWidgetItem* pItem) const
{
    // An item the index does not know compares as a non-manual key with empty text.
    static const SORT_KEY s_stNone;
    const auto it = m_hashKeys.constFind(pItem);
    return it == m_hashKeys.constEnd() ? s_stNone : it.value();
}

int CDeviceTreeIndex::PairDisorder(const QTreeWidgetItem* pFirst, const QTreeWidgetItem* pSecond) const
{
    if (!pFirst || !pSecond)
        return 0;
    const SORT_KEY& stFirst = ItemKey(pFirst);
    const SORT_KEY& stSecond = ItemKey(pSecond);
    // A manual first item never breaks the order, and a manual item after a non-manual one always
    // does. Equal keys do not count as disorder.
    if (stFirst.bManual)
        return 0;
    if (stSecond.bManual)
        return 1;
    CLookupWork::AddComparisons(1);
    return KeyLess(stSecond, stFirst) ? 1 : 0;
}

void CDeviceTreeIndex::CountKind(GROUP_STATE& stGroup, const SORT_KEY& stKey, int nDelta) const
{
    if (stKey.bManual)
        return;
    (stKey.bIPv4 ? stGroup.nIPv4 : stGroup.nText) += nDelta;
}

QTreeWidgetItem* CDeviceTreeIndex::Group(const QString& strType, bool bCheckBox)
{
    if (QTreeWidgetItem* pGroup = m_hashGroups.value(strType, nullptr))
        return pGroup;
    auto* pGroup = new QTreeWidgetItem(QStringList{strType});
    if (bCheckBox)
        pGroup->setCheckState(0, Qt::Unchecked);
    // Groups are few, so a walk is used. The new group goes before the first group whose text
    // collates greater, after any equal ones, or last.
    int nAt = m_pTree->topLevelItemCount();
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i) {
        CLookupWork::AddComparisons(1);
        if (NumericCollator().compare(m_pTree->topLevelItem(i)->text(0), strType) > 0) {
            nAt = i;
            break;
        }
    }
    m_pTree->insertTopLevelItem(nAt, pGroup);
    m_hashGroups.insert(strType, pGroup);
    m_hashGroupStates.insert(pGroup, GROUP_STATE());
    return pGroup;
}

int CDeviceTreeIndex::InsertPosition(const QTreeWidgetItem* pGroup, const GROUP_STATE& stGroup,
                                     const SORT_KEY& stKey) const
{
    // A manual item goes to row 0, ahead of any manual items added earlier.
    if (stKey.bManual)
        return 0;
    const int nCount = pGroup->childCount();
    // Halving finds the walk's answer only when the group is in order and one comparison rule holds for all
    // of it: a dotted quad and another text compare by collation, which need not agree with the numbers.
    const bool bOneRule = stKey.bIPv4 ? stGroup.nText == 0 : stGroup.nIPv4 == 0;
    if (stGroup.nDisorder == 0 && bOneRule) {
        int nLow = 0;
        int nHigh = nCount;
        while (nLow < nHigh) {
            // This is an upper-bound search that treats manual children as less than any key. For
            // children [manual, "a", "c"] and key "b": mid 1 gives low 2, then mid 2 gives high 2,
            // so the item goes at row 2.
            const int nMid = nLow + (nHigh - nLow) / 2;
            CLookupWork::AddComparisons(1);
            const SORT_KEY& stChild = ItemKey(pGroup->child(nMid));
            if (stChild.bManual || !KeyLess(stKey, stChild))
                nLow = nMid + 1;
            else
                nHigh = nMid;
        }
        return nLow;
    }
    for (int i = 0; i < nCount; ++i) {
        CLookupWork::AddComparisons(1);
        const SORT_KEY& stChild = ItemKey(pGroup->child(i));
        if (!stChild.bManual && KeyLess(stKey, stChild))
            return i;
    }
    return nCount;
}

void CDeviceTreeIndex::InsertItem(const void* pDevice, QTreeWidgetItem* pGroup, QTreeWidgetItem* pItem,
                                  const QString& strSortText, bool bManual)
{
    // operator[] adds a zeroed state for a group that has none yet.
    GROUP_STATE& stGroup = m_hashGroupStates[pGroup];
    const SORT_KEY stKey = MakeKey(strSortText, bManual);
    const int nAt = InsertPosition(pGroup, stGroup, stKey);
    const QTreeWidgetItem* pBefore = nAt > 0 ? pGroup->child(nAt - 1) : nullptr;
    const QTreeWidgetItem* pAfter = nAt < pGroup->childCount() ? pGroup->child(nAt) : nullptr;
    // The key must be stored before the pair checks, because PairDisorder looks up pItem's key in
    // m_hashKeys.
    m_hashKeys.insert(pItem, stKey);
    // Putting the item between pBefore and pAfter replaces their one pair with two new pairs.
    // Example: placing "b" between "a" and "c" adds 0 + 0 - 0.
    stGroup.nDisorder += PairDisorder(pBefore, pItem) + PairDisorder(pItem, pAfter) - PairDisorder(pBefore, pAfter);
    CountKind(stGroup, stKey, 1);
    m_hashItems.insert(pDevice, pItem);
    pGroup->insertChild(nAt, pItem);
}

void CDeviceTreeIndex::UpdateItem(const void* pDevice, const QString& strSortText, bool bManual)
{
    QTreeWidgetItem* pItem = FindItem(pDevice);
    QTreeWidgetItem* pGroup = pItem ? pItem->parent() : nullptr;
    if (!pGroup)
        return;
    // Copied, because the m_hashKeys entry it comes from is overwritten below.
    const SORT_KEY stOld = ItemKey(pItem);
    if (stOld.bManual == bManual && stOld.strText == strSortText)
        return;
    // A rename is rare, so finding the item's row by a scan is cheap enough here; the scan still counts.
    const int nAt = pGroup->indexOfChild(pItem);
    CLookupWork::AddRowsVisited(nAt + 1);
    const QTreeWidgetItem* pBefore = nAt > 0 ? pGroup->child(nAt - 1) : nullptr;
    const QTreeWidgetItem* pAfter = nAt + 1 < pGroup->childCount() ? pGroup->child(nAt + 1) : nullptr;
    GROUP_STATE& stGroup = m_hashGroupStates[pGroup];
    // The item stays in its row, so only its two neighbour pairs change. Their old contribution is
    // removed before the key is replaced, and the new contribution is added afterwards.
    stGroup.nDisorder -= PairDisorder(pBefore, pItem) + PairDisorder(pItem, pAfter);
    CountKind(stGroup, stOld, -1);
    const SORT_KEY stNew = MakeKey(strSortText, bManual);
    m_hashKeys.insert(pItem, stNew);
    CountKind(stGroup, stNew, 1);
    stGroup.nDisorder += PairDisorder(pBefore, pItem) + PairDisorder(pItem, pAfter);
}

void CDeviceTreeIndex::Forget()
{
    // After a reset every stored item pointer is gone, so groups and items are built again from
    // empty.
    m_hashGroups.clear();
    m_hashItems.clear();
    m_hashKeys.clear();
    m_hashGroupStates.clear();
}
