#include "CSystemConfigUI.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "foundation/AddressHelpers.h"

#include <QCollator>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <mutex>
#include <vector>

// The device tree of the system page: one group per type text, devices in address order with manually added
// ones first, a filter by text, and check boxes that count the selection.

namespace {

const QCollator& NumericCollator()
{
    static const QCollator s_collator = [] {
        QCollator collator;
        collator.setNumericMode(true);
        return collator;
    }();
    return s_collator;
}

bool IsManual(const IDevice* pDevice)
{
    return pDevice->m_bManualAdd.load() || pDevice->m_bP2P.load();
}

const IDevice* ItemDevice(const QTreeWidgetItem* pItem)
{
    return static_cast<const IDevice*>(pItem->data(0, Qt::UserRole).value<void*>());
}

} // namespace

QString CSystemConfigUI::DeviceSortText(const IDevice* pDevice)
{
    const QString strKey = QString::fromStdString(pDevice->m_strKey);
    if (pDevice->m_bP2P.load())
        return strKey;
    const int nColon = strKey.lastIndexOf(':');
    return nColon > 0 ? strKey.left(nColon) : strKey;
}

bool CSystemConfigUI::SortTextLess(const QString& a, const QString& b)
{
    const QByteArray baA = a.toLatin1();
    const QByteArray baB = b.toLatin1();
    if (IsValidIPv4(baA.constData()) && IsValidIPv4(baB.constData()))
        return IPToSortKey(a) < IPToSortKey(b);
    return NumericCollator().compare(a, b) < 0;
}

QTreeWidgetItem* CSystemConfigUI::FindItem(const IDevice* pDevice) const
{
    return m_hashItems.value(pDevice, nullptr);
}

void CSystemConfigUI::ClearTree()
{
    m_hashItems.clear();
    m_hashGroups.clear();
    treeDevice->clear();
}

int CSystemConfigUI::DeviceCount() const
{
    return m_hashItems.size();
}

void CSystemConfigUI::InsertDevice(IDevice* pDevice)
{
    // A device is listed once; a second report of it changes nothing.
    if (!pDevice || FindItem(pDevice))
        return;
    const QString strType = QString::fromStdString(pDevice->m_strDevType);
    QTreeWidgetItem* pGroup = m_hashGroups.value(strType, nullptr);
    if (!pGroup) {
        pGroup = new QTreeWidgetItem(QStringList(strType));
        pGroup->setCheckState(0, Qt::Unchecked);
        int nIndex = treeDevice->topLevelItemCount();
        for (int i = 0; i < treeDevice->topLevelItemCount(); ++i) {
            if (NumericCollator().compare(strType, treeDevice->topLevelItem(i)->text(0)) < 0) {
                nIndex = i;
                break;
            }
        }
        treeDevice->insertTopLevelItem(nIndex, pGroup);
        m_hashGroups.insert(strType, pGroup);
    }
    auto* pItem = new QTreeWidgetItem(QStringList(QString::fromStdString(pDevice->m_strKey)));
    pItem->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(pDevice)));
    pItem->setCheckState(0, Qt::Unchecked);
    pItem->setSizeHint(1, QSize(16, 16));
    int nIndex = 0;
    if (!IsManual(pDevice)) {
        const QString strSort = DeviceSortText(pDevice);
        nIndex = pGroup->childCount();
        // Children are in order, so the first greater one is found by halving; manual ones lead the group.
        int nLow = 0;
        while (nLow < pGroup->childCount() && IsManual(ItemDevice(pGroup->child(nLow))))
            ++nLow;
        int nHigh = pGroup->childCount();
        while (nLow < nHigh) {
            const int nMid = nLow + (nHigh - nLow) / 2;
            if (SortTextLess(strSort, DeviceSortText(ItemDevice(pGroup->child(nMid)))))
                nHigh = nMid;
            else
                nLow = nMid + 1;
        }
        nIndex = nLow;
    }
    pGroup->insertChild(nIndex, pItem);
    m_hashItems.insert(pDevice, pItem);
}

void CSystemConfigUI::UpdateDevice(IDevice* pDevice)
{
    if (!pDevice)
        return;
    if (QTreeWidgetItem* pItem = FindItem(pDevice))
        pItem->setText(0, QString::fromStdString(pDevice->m_strKey));
}

void CSystemConfigUI::FilterDevices()
{
    const QString strFilter = editFilter->text().toUpper();
    DoCommand("Filter", QVariant(QString()));
    std::vector<IDevice*> vecDevices;
    if (CDeviceManager* pManager = CDeviceManager::GetExisting()) {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        vecDevices = pManager->DeviceListLocked();
    }
    const bool bSignals = treeDevice->blockSignals(true);
    for (IDevice* pDevice : vecDevices) {
        if ((pDevice->m_stSearchInfo.byInitState & 0x03) == 1)
            continue;
        const QString strKey = QString::fromStdString(pDevice->m_strKey).toUpper();
        const QString strType = QString::fromStdString(pDevice->m_strDevType).toUpper();
        if (strKey.contains(strFilter) || strType.contains(strFilter))
            InsertDevice(pDevice);
    }
    treeDevice->blockSignals(bSignals);
    treeDevice->expandAll();
}

void CSystemConfigUI::SlotBtnFilterClicked()
{
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    if (m_nRunningOps != 0) {
        ShowNotice(tr("Setting up. Please wait..."));
        return;
    }
    if (pManager && pManager->IsSearching()) {
        ShowNotice(tr("Searching, please wait..."));
        return;
    }
    FilterDevices();
}

void CSystemConfigUI::SlotItemChanged(QTreeWidgetItem* item, int column)
{
    if (!item || column != 0)
        return;
    EnablePasswordEdits(false);
    const bool bSignals = treeDevice->blockSignals(true);
    const Qt::CheckState eState = item->checkState(0);
    std::vector<QTreeWidgetItem*> vecStack{item};
    while (!vecStack.empty()) {
        QTreeWidgetItem* pItem = vecStack.back();
        vecStack.pop_back();
        for (int i = 0; i < pItem->childCount(); ++i) {
            pItem->child(i)->setCheckState(0, eState);
            vecStack.push_back(pItem->child(i));
        }
    }
    for (QTreeWidgetItem* pParent = item->parent(); pParent; pParent = pParent->parent()) {
        int nChecked = 0;
        bool bPartial = false;
        for (int i = 0; i < pParent->childCount(); ++i) {
            const Qt::CheckState eChild = pParent->child(i)->checkState(0);
            nChecked += eChild == Qt::Checked ? 1 : 0;
            bPartial = bPartial || eChild == Qt::PartiallyChecked;
        }
        if (bPartial || (nChecked > 0 && nChecked < pParent->childCount())) {
            for (QTreeWidgetItem* pUp = pParent; pUp; pUp = pUp->parent())
                pUp->setCheckState(0, Qt::PartiallyChecked);
            break;
        }
        pParent->setCheckState(0, nChecked > 0 && nChecked == pParent->childCount() ? Qt::Checked : Qt::Unchecked);
    }
    treeDevice->blockSignals(bSignals);
    UpdateCheckedCount();
}

void CSystemConfigUI::UpdateCheckedCount()
{
    int nCount = 0;
    for (int i = 0; i < treeDevice->topLevelItemCount(); ++i) {
        std::vector<QTreeWidgetItem*> vecStack{treeDevice->topLevelItem(i)};
        while (!vecStack.empty()) {
            QTreeWidgetItem* pItem = vecStack.back();
            vecStack.pop_back();
            if (pItem->childCount() == 0) {
                nCount += pItem->checkState(0) == Qt::Checked ? 1 : 0;
                continue;
            }
            for (int j = 0; j < pItem->childCount(); ++j)
                vecStack.push_back(pItem->child(j));
        }
    }
    m_nCheckedDevices = nCount;
    labDevNum->setText(tr("You have selected %1 device(s).").arg(nCount));
}
