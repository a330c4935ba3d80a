#include "CDevManagerUI.h"

#include "SearchRecordText.h"
#include "TableRowOrder.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "foundation/CInitInfoCfg.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTableWidget>
#include <QTimer>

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

void CDevManagerUI::PrefetchRow(const IDevice* pDevice) const
{
    const DEVICE_SEARCH_RECORD& stInfo = pDevice->m_stSearchInfo;
    __builtin_prefetch(pDevice->m_strKey.data());
    __builtin_prefetch(pDevice->m_strDevType.data());
    __builtin_prefetch(stInfo.szMac);
    __builtin_prefetch(stInfo.szSerialNo);
    __builtin_prefetch(stInfo.szDetailTypeEx);
    __builtin_prefetch(&stInfo.byInitState);
    const auto it = m_mapOldRows.find(pDevice);
    if (it == m_mapOldRows.end())
        return;
    for (int nCol = 0; nCol < COL_COUNT; ++nCol)
        __builtin_prefetch(m_pTable->item(it->second, nCol));
}

bool CDevManagerUI::TakeKeptRow(const IDevice* pDevice, ROW_ITEMS& arrItems)
{
    const auto it = m_mapOldRows.find(pDevice);
    if (it == m_mapOldRows.end())
        return false;
    const int nOldRow = it->second;
    m_mapOldRows.erase(it);
    for (int nCol = 0; nCol < COL_COUNT; ++nCol)
    {
        if (!m_pTable->item(nOldRow, nCol))
            return false;
    }
    const bool bGrey = IsUninitialised(pDevice);
    for (int nCol = 0; nCol < COL_COUNT; ++nCol)
    {
        arrItems[nCol] = m_pTable->takeItem(nOldRow, nCol);
        ResetKeptItem(arrItems[nCol], nCol, bGrey);
    }
    return true;
}

void CDevManagerUI::ApplyFilter()
{
    const QString strText = m_pEditSearch->text().toUpper();
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    if (!pManager)
    {
        DoCommand("Filter", QVariant());
        return;
    }
    // The rows to show and their order, worked out before the table is touched.
    std::vector<IDevice*> vecShown;
    const bool bShowSerialNo = g_InitInfoCfg.values.ShowSerialNo;
    for (IDevice* pDevice : pManager->GetDeviceList())
    {
        if (pDevice && MatchesFilter(pDevice, strText, bShowSerialNo))
            vecShown.push_back(pDevice);
    }
    vecShown = TableRowOrder(vecShown);
    if (vecShown.empty())
    {
        // No cell is kept: emptying the table is all.
        DoCommand("Filter", QVariant());
        SyncOperateWidgets();
        if (isVisible())
        {
            SlotResizeDeviceColumns();
            m_pResizeTimer->start();
        }
        return;
    }

    // The new rows are made below the old ones and take over the cells of a device's old row, each cell
    // touched once; then the old rows go. The table ends as emptying it and adding the rows would leave it.
    const int nOldRows = m_pTable->rowCount();
    // Devices that are not shown again are never looked up; their rows simply go.
    m_mapOldRows.reserve(static_cast<size_t>(nOldRows));
    for (int nRow = 0; nRow < nOldRows; ++nRow)
    {
        if (const IDevice* pDevice = RowDevice(nRow))
            m_mapOldRows.emplace(pDevice, nRow);
    }
    RemoveOperateWidgets();
    ResetTableState();
    // The widgets and column widths are brought up to date once, after the last row.
    m_bAddingMany = true;
    // Shown before the rows come: showing it later would lay out every row once more.
    m_pTableStack->setCurrentWidget(m_pTable);
    m_pTable->setRowCount(nOldRows + static_cast<int>(vecShown.size()));
    m_nPreparedRow = nOldRows;
    {
        // Every new cell would tell the view about itself; the view repaints once at the end instead.
        const QSignalBlocker blockCells(m_pTable->model());
        // The cells and devices lie all over the heap: asking for a coming row's cells and device ahead lets
        // their memory arrive while the rows before it are filled.
        constexpr size_t PREFETCH_AHEAD = 2;
        for (size_t i = 0; i < vecShown.size(); ++i)
        {
            if (i + PREFETCH_AHEAD < vecShown.size())
                PrefetchRow(vecShown[i + PREFETCH_AHEAD]);
            AddDevice(vecShown[i]);
        }
    }
    m_mapOldRows.clear();
    m_pTable->model()->removeRows(0, nOldRows);
    // As after emptying the table: nothing selected or current, the view at the top.
    m_pTable->selectionModel()->clear();
    m_pTable->scrollToTop();
    m_pTable->viewport()->update();
    m_nPreparedRow = -1;
    m_bAddingMany = false;
    SyncOperateWidgets();
    SlotResizeDeviceColumns();
    if (isVisible())
        m_pResizeTimer->start();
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
