/*
 * Keeps the page's device tree in step with the device manager. InsertDevice and UpdateDevice
 * place each device's item through m_pTreeIndex, which groups by type text and orders by the sort
 * text, and FindItem looks items up by device pointer. FilterDevices fills the tree from a
 * snapshot of the manager's list, adding devices whose key or type contains the filter text. Check
 * changes spread down to all descendants and up as partial states, and the number of checked
 * leaves is shown in labDevNum.
 */
#include "CSystemConfigUI.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "widgets/CDeviceTreeIndex.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <mutex>
#include <vector>

// The device tree of the system page: one group per type text, devices in address order with manually added
// ones first, a filter by text, and check boxes that count the selection.

namespace {

// Manually added and P2P devices are both ordered as manual.
bool IsManual(const IDevice* pDevice)
{
    return pDevice->m_bManualAdd.load() || pDevice->m_bP2P.load();
}

} // namespace

QString CSystemConfigUI::DeviceSortText(const IDevice* pDevice)
{
    return CDeviceTreeIndex::SortText(QString::fromStdString(pDevice->m_strKey), pDevice->m_bP2P.load());
}

bool CSystemConfigUI::SortTextLess(const QString& a, const QString& b)
{
    return CDeviceTreeIndex::SortTextLess(a, b);
}

QTreeWidgetItem* CSystemConfigUI::FindItem(const IDevice* pDevice) const
{
    return m_pTreeIndex->FindItem(pDevice);
}

void CSystemConfigUI::ClearTree()
{
    treeDevice->clear();
}

int CSystemConfigUI::DeviceCount() const
{
    return m_pTreeIndex->Count();
}

void CSystemConfigUI::InsertDevice(IDevice* pDevice)
{
    // A device is listed once; a second report of it changes nothing.
    if (!pDevice || FindItem(pDevice))
        return;
    QTreeWidgetItem* pGroup = m_pTreeIndex->Group(QString::fromStdString(pDevice->m_strDevType), true);
    auto* pItem = new QTreeWidgetItem(QStringList(QString::fromStdString(pDevice->m_strKey)));
    pItem->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(pDevice)));
    // Setting a check state makes the item checkable, and the 16x16 hint on column 1 reserves room
    // for the result icon.
    pItem->setCheckState(0, Qt::Unchecked);
    pItem->setSizeHint(1, QSize(16, 16));
    m_pTreeIndex->InsertItem(pDevice, pGroup, pItem, DeviceSortText(pDevice), IsManual(pDevice));
}

void CSystemConfigUI::UpdateDevice(IDevice* pDevice)
{
    if (!pDevice)
        return;
    if (QTreeWidgetItem* pItem = FindItem(pDevice)) {
        pItem->setText(0, QString::fromStdString(pDevice->m_strKey));
        m_pTreeIndex->UpdateItem(pDevice, DeviceSortText(pDevice), IsManual(pDevice));
    }
}

void CSystemConfigUI::FilterDevices()
{
    // Both sides are upper-cased, so matching ignores case; an empty filter matches every device.
    const QString strFilter = editFilter->text().toUpper();
    DoCommand("Filter", QVariant(QString()));
    std::vector<IDevice*> vecDevices;
    if (CDeviceManager* pManager = CDeviceManager::GetExisting()) {
        // Only the snapshot is taken under the global lock; items are inserted after it is
        // released.
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        vecDevices = pManager->DeviceListLocked();
    }
    // Signals are blocked so the check state set by InsertDevice does not reach SlotItemChanged.
    const bool bSignals = treeDevice->blockSignals(true);
    for (IDevice* pDevice : vecDevices) {
        // Devices whose two low state bits equal 1 are left out of the tree.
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
    // Refused while results are outstanding or a search runs, so the tree is not refilled under
    // them.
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
    // Any check change disables the password edits.
    EnablePasswordEdits(false);
    const bool bSignals = treeDevice->blockSignals(true);
    const Qt::CheckState eState = item->checkState(0);
    // An iterative depth-first walk gives every descendant the clicked item's state.
    std::vector<QTreeWidgetItem*> vecStack{item};
    while (!vecStack.empty()) {
        QTreeWidgetItem* pItem = vecStack.back();
        vecStack.pop_back();
        for (int i = 0; i < pItem->childCount(); ++i) {
            pItem->child(i)->setCheckState(0, eState);
            vecStack.push_back(pItem->child(i));
        }
    }
    // Walking up, an ancestor with a mix of checked children, or with a partial child, is made
    // partial together with every higher ancestor and the walk stops; a group with 2 of 3 devices
    // checked becomes partially checked. Otherwise the ancestor becomes checked when all children
    // are and unchecked when none are.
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
    // Counts only leaves, so group items never add to the total.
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
