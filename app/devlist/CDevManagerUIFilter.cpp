#include "CDevManagerUI.h"

#include "CDevDetailsUI.h"
#include "CDevInitUI.h"
#include "CDevListWorkbookUI.h"
#include "CDevManualAddUI.h"
#include "CDevModifyIPUI.h"
#include "CDeviceTableSortItem.h"
#include "CRowNumberItem.h"
#include "TableRowOrder.h"
#include "DeviceTableSort.h"
#include "QDeviceTable.h"
#include "SearchRecordText.h"
#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "foundation/AddressHelpers.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/ResultCodes.h"
#include "foundation/ResultTexts.h"
#include "foundation/TextChecks.h"
#include "foundation/UrlSeam.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/CResultDetailsDlg.h"
#include "widgets/ResultCellText.h"
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostAddress>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

// The table's filters: the type and state toggles and the text filter, and the rebuild that applies them.

bool CDevManagerUI::MatchesFilter(IDevice* pDevice, const QString& strText, bool bShowSerialNo) const
{
    const bool bNotInit = IsUninitialised(pDevice);
    if (!m_pRadioInit->isChecked() && !bNotInit)
        return false;
    if (!m_pRadioNotInit->isChecked() && bNotInit)
        return false;
    const int nIPVersion = pDevice->m_stSearchInfo.nIPVersion;
    if (!m_pRadioIPv4->isChecked() && nIPVersion == 4)
        return false;
    if (!m_pRadioIPv6->isChecked() && nIPVersion == 6)
        return false;
    if (strText.isEmpty())
        return true;

    const DEVICE_SEARCH_RECORD& stInfo = pDevice->m_stSearchInfo;
    const QString astrFields[] = {RecordText(stInfo.szGateway), RecordText(stInfo.szMac),
                                  RecordText(stInfo.szDevType), QString::fromStdString(pDevice->m_strKey),
                                  RecordText(stInfo.szDetailType), RecordText(stInfo.szDetailTypeEx)};
    for (const QString& strField : astrFields)
    {
        if (strField.toUpper().contains(strText))
            return true;
    }
    if (bShowSerialNo)
        return RecordText(stInfo.szSerialNo).toUpper().contains(strText);
    const QString strVersion = GetVersionText(pDevice);
    return strVersion != "-" && strVersion.toUpper().contains(strText);
}

int CDevManagerUI::CountShown(const std::vector<IDevice*>& vecDevices) const
{
    const QString strText = m_pEditSearch->text().toUpper();
    const bool bShowSerialNo = g_InitInfoCfg.values.ShowSerialNo;
    int nCount = 0;
    for (IDevice* pDevice : vecDevices)
    {
        if (pDevice && MatchesFilter(pDevice, strText, bShowSerialNo))
            ++nCount;
    }
    return nCount;
}

bool CDevManagerUI::IsFiltering() const
{
    return !m_pRadioIPv4->isChecked() || !m_pRadioIPv6->isChecked() || !m_pRadioNotInit->isChecked()
           || !m_pRadioInit->isChecked() || !m_pEditSearch->text().isEmpty();
}

void CDevManagerUI::TakeRowsToKeep(const std::vector<IDevice*>& vecShown)
{
    const std::unordered_set<const IDevice*> setShown(vecShown.begin(), vecShown.end());
    m_mapKeptRows.reserve(vecShown.size());
    // The view hears of the emptied cells when the rows go, right after.
    const QSignalBlocker blockCells(m_pTable->model());
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow)
    {
        const IDevice* pDevice = RowDevice(nRow);
        if (!pDevice || setShown.count(pDevice) == 0 || m_mapKeptRows.count(pDevice) != 0)
            continue;
        bool bWhole = true;
        for (int nCol = 0; nCol < COL_COUNT && bWhole; ++nCol)
            bWhole = m_pTable->item(nRow, nCol) != nullptr;
        if (!bWhole)
            continue;
        ROW_ITEMS& arrItems = m_mapKeptRows[pDevice];
        for (int nCol = 0; nCol < COL_COUNT; ++nCol)
            arrItems[nCol] = m_pTable->takeItem(nRow, nCol);
    }
}

bool CDevManagerUI::TakeKeptRow(const IDevice* pDevice, ROW_ITEMS& arrItems)
{
    const auto it = m_mapKeptRows.find(pDevice);
    if (it == m_mapKeptRows.end())
        return false;
    arrItems = it->second;
    m_mapKeptRows.erase(it);
    const bool bGrey = IsUninitialised(pDevice);
    for (int nCol = 0; nCol < COL_COUNT; ++nCol)
        ResetKeptItem(arrItems[nCol], nCol, bGrey);
    return true;
}

void CDevManagerUI::ApplyFilter()
{
    const QString strText = m_pEditSearch->text().toUpper();
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    // The rows to show and their order, worked out before the table is emptied (which also ends any column
    // sort).
    std::vector<IDevice*> vecShown;
    if (pManager)
    {
        const bool bShowSerialNo = g_InitInfoCfg.values.ShowSerialNo;
        for (IDevice* pDevice : pManager->GetDeviceList())
        {
            if (pDevice && MatchesFilter(pDevice, strText, bShowSerialNo))
                vecShown.push_back(pDevice);
        }
        vecShown = TableRowOrder(vecShown);
    }
    TakeRowsToKeep(vecShown);
    DoCommand("Filter", QVariant());
    if (!pManager)
        return;
    // The widgets and column widths are brought up to date once, after the last row. The rows are made in one
    // step and filled top to bottom, in the order adding the devices one by one would give them.
    m_bAddingMany = true;
    // Shown while still empty: showing it later would lay out every row once more.
    if (!vecShown.empty())
        m_pTableStack->setCurrentWidget(m_pTable);
    m_pTable->setRowCount(static_cast<int>(vecShown.size()));
    m_nPreparedRow = 0;
    {
        // Every new cell would tell the view about itself; the view repaints once at the end instead.
        const QSignalBlocker blockCells(m_pTable->model());
        for (IDevice* pDevice : vecShown)
            AddDevice(pDevice);
    }
    // Every kept row has found its device again; nothing is left but for safety.
    for (const auto& entry : m_mapKeptRows)
        qDeleteAll(entry.second);
    m_mapKeptRows.clear();
    m_pTable->viewport()->update();
    m_nPreparedRow = -1;
    m_bAddingMany = false;
    SyncOperateWidgets();
    if (isVisible())
    {
        SlotResizeDeviceColumns();
        m_pResizeTimer->start();
    }
}

void CDevManagerUI::SlotBtnFilterClicked()
{
    QString strRefusal;
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    if (m_nModifyingCount != 0)
        strRefusal = tr("Setting up. Please wait...");
    else if (pManager && pManager->IsSearching())
        strRefusal = tr("Searching, please wait...");
    if (!strRefusal.isEmpty())
    {
        ShowPageMsg(strRefusal);
        if (auto* pRadio = qobject_cast<QRadioButton*>(sender()))
            pRadio->setChecked(!pRadio->isChecked());
        return;
    }
    ApplyFilter();
}
