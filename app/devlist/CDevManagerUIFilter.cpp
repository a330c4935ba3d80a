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
