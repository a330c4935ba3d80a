#include "CDevUpgradeUI.h"

#include "CDevManagerUI.h"
#include "CDeviceTableSortItem.h"
#include "CDominLoginDlg.h"
#include "CUpgradeFileUI.h"
#include "DevUpgradeColumns.h"
#include "DeviceTableSort.h"
#include "SearchRecordText.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "foundation/AddressHelpers.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/TextChecks.h"
#include "widgets/CNotifyDlg.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <mutex>

namespace {

const char ICON_CHECKED[] = ":/VdProvix/Resources/Skin/checkbox_check_n.png";
const char ICON_UNCHECKED[] = ":/VdProvix/Resources/Skin/checkbox_uncheck_n.png";
const double COLUMN_WEIGHTS[COLUMN_COUNT] = {0, 0, 0.1, 0.1, 0.05, 0.1, 0.15, 0.15, 0.12};
const QColor IP_CONFLICT_COLOUR(252, 231, 231);

QString ButtonStyle(const char* szNormal, const char* szHover, const char* szPressed, const char* szDisabled)
{
    const QString strBase = QStringLiteral(":/VdProvix/Resources/Skin/");
    return QStringLiteral("QToolButton{border:none;image:url(%1%2);}"
                          "QToolButton:hover{image:url(%1%3);}"
                          "QToolButton:pressed{image:url(%1%4);}"
                          "QToolButton:disabled{image:url(%1%5);}")
        .arg(strBase, szNormal, szHover, szPressed, szDisabled);
}

QString SerialText(const IDevice* pDevice)
{
    const QString strSerial = RecordText(pDevice->m_stSearchInfo.szSerialNo);
    return strSerial.isEmpty() ? QStringLiteral("-") : strSerial;
}

} // namespace

CDevUpgradeUI::CDevUpgradeUI(QWidget* parent)
    : QWidget(parent)
{
    m_pDominLoginDlg = new CDominLoginDlg(this);
    m_pFileUI = new CUpgradeFileUI(this);
    InitUI();
    setFocus();
}

CDevUpgradeUI::~CDevUpgradeUI() = default;

void CDevUpgradeUI::InitUI()
{
    setObjectName("DevUpgradeUI");
    m_pTable = new QTableWidget(this);
    m_pTable->setObjectName("tableTestInfo");
    m_pTable->setColumnCount(COLUMN_COUNT);
    m_pTable->setHorizontalHeaderLabels({QString(), tr("NO."), tr("Model"), tr("IP"), tr("Port"), tr("Serial No."),
                                         tr("Version"), tr("Upgrade File Path"), tr("Operate")});
    m_pTable->setAlternatingRowColors(true);
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    pHeader->setStretchLastSection(false);
    pHeader->setFixedHeight(42);
    pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pHeader->setSectionsClickable(true);
    pHeader->setMaximumSectionSize(800);
    m_pTable->verticalHeader()->setDefaultSectionSize(42);
    m_pTable->verticalHeader()->hide();
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setFocusPolicy(Qt::NoFocus);
    m_pTable->setShowGrid(false);
    m_pTable->setWordWrap(false);
    m_pTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(pHeader, &QHeaderView::sectionClicked, this, &CDevUpgradeUI::SlotTableDeviveHeaderClicked);
    connect(m_pTable, &QTableWidget::cellClicked, this, &CDevUpgradeUI::SlotCellClicked);
    QTableWidgetItem* pHeaderCheck = m_pTable->horizontalHeaderItem(COL_CHECK);
    pHeaderCheck->setIcon(QIcon(ICON_UNCHECKED));
    pHeaderCheck->setCheckState(Qt::Unchecked);

    m_pTable->setColumnHidden(COL_SERIAL, !g_InitInfoCfg.values.ShowSerialNo);
    m_pTable->setColumnHidden(COL_VERSION, g_InitInfoCfg.values.ShowSerialNo);

    m_pBtnBatch = new QPushButton(tr("Batch Upgrade"), this);
    m_pBtnP2P = new QPushButton(tr("Show P2P Devices"), this);
    for (QPushButton* pButton : {m_pBtnBatch, m_pBtnP2P}) {
        pButton->setMinimumSize(90, 35);
        pButton->setIconSize(QSize(25, 25));
        pButton->setCursor(Qt::PointingHandCursor);
    }
    connect(m_pBtnBatch, &QPushButton::clicked, this, &CDevUpgradeUI::SlotBtnBatchUpgradeClicked);
    connect(m_pBtnP2P, &QPushButton::clicked, this, &CDevUpgradeUI::SlotBtnShowP2PDevClicked);
    m_pBtnP2P->setVisible(g_InitInfoCfg.values.P2PEnabled);

    m_pEditSearch = new QLineEdit(this);
    m_pEditSearch->setPlaceholderText(tr("Search"));
    m_pEditSearch->setFixedSize(190, 30);
    m_pBtnFilter = new QToolButton(this);
    m_pBtnFilter->setFixedSize(32, 32);
    m_pBtnFilter->setIcon(QIcon(":/VdProvix/Resources/Skin/btn_filter_nor.png"));
    m_pBtnFilter->setIconSize(QSize(32, 32));
    m_pBtnFilter->setToolTip(tr("Filter"));
    connect(m_pBtnFilter, &QToolButton::clicked, this, &CDevUpgradeUI::SlotBtnFilterClicked);
    m_pEditSearch->setFocus();

    m_pLabDevNum = new QLabel(this);
    m_pLabDevNum->setObjectName("labDevNum");
    m_pLabDevNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLabDevNum->setStyleSheet("QLabel{font: bold 16px;}");
    m_pLabDevNum->setText(tr("You have selected %1 device(s).").arg(0));

    m_pToolLayout = new QHBoxLayout();
    m_pToolLayout->setSpacing(0);
    m_pToolLayout->setContentsMargins(0, 0, 0, 0);
    m_pToolLayout->addWidget(m_pBtnBatch);
    m_pToolLayout->addSpacing(6);
    m_pToolLayout->addWidget(m_pBtnP2P);
    m_pToolLayout->addSpacing(6);
    m_pToolLayout->addStretch();
    m_pToolLayout->addWidget(m_pEditSearch);
    m_pToolLayout->addWidget(m_pBtnFilter);
    m_pTableLayout = new QVBoxLayout();
    m_pTableLayout->setContentsMargins(0, 0, 0, 0);
    m_pTableLayout->addWidget(m_pTable);
    auto* pBottom = new QHBoxLayout();
    pBottom->setContentsMargins(20, 10, 20, 20);
    pBottom->setSpacing(20);
    pBottom->addWidget(m_pLabDevNum);
    pBottom->addStretch();
    m_pPageLayout = new QVBoxLayout(this);
    m_pPageLayout->setSpacing(10);
    m_pPageLayout->setContentsMargins(0, 20, 0, 0);
    m_pPageLayout->addLayout(m_pToolLayout);
    m_pPageLayout->addLayout(m_pTableLayout);
    m_pPageLayout->addLayout(pBottom);
    ResizeColumns();

    PostInitUI();
    m_pNotice = new CNotifyDlg(this);
    m_pNotice->SetFadeEffect(false, true, 200, 200);
}

int CDevUpgradeUI::Activate(const QVariant& /*param*/)
{
    return 0;
}

void CDevUpgradeUI::SetContext(void* first, void* second)
{
    m_pContext[0] = first;
    m_pContext[1] = second;
}

int CDevUpgradeUI::DoCommand(const std::string& command, const QVariant& /*param*/)
{
    if (command == "Refresh") {
        m_pEditSearch->clear();
        ClearRows();
    } else if (command == "Filter") {
        ClearRows();
    } else if (command == "EnterClicked") {
        if (m_pEditSearch->hasFocus())
            emit m_pBtnFilter->clicked();
    }
    return 0;
}

void CDevUpgradeUI::ClearRows()
{
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        m_pTable->removeCellWidget(nRow, COL_FILE);
        m_pTable->removeCellWidget(nRow, COL_OPERATE);
    }
    m_pTable->setRowCount(0);
    SetHeaderChecked(false);
    m_pLabDevNum->setText(tr("You have selected %1 device(s).").arg(0));
    m_nSortColumn = -1;
    m_bSortAscending = true;
    m_pTable->horizontalHeader()->setSortIndicatorShown(false);
    ResizeColumns();
}

QVector<IDevice*> CDevUpgradeUI::Devices() const
{
    QVector<IDevice*> vec;
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow)
        vec.append(RowDevice(nRow));
    return vec;
}

IDevice* CDevUpgradeUI::RowDevice(int nRow) const
{
    const QTableWidgetItem* pItem = m_pTable->item(nRow, COL_IP);
    return pItem ? static_cast<IDevice*>(pItem->data(Qt::UserRole).value<void*>()) : nullptr;
}

int CDevUpgradeUI::FindRow(const IDevice* pDevice) const
{
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        if (RowDevice(nRow) == pDevice)
            return nRow;
    }
    return -1;
}

int CDevUpgradeUI::RowOfButton(QWidget* pButton) const
{
    if (!pButton || !pButton->parentWidget())
        return -1;
    return m_pTable->indexAt(pButton->parentWidget()->pos()).row();
}

void CDevUpgradeUI::ResizeColumns()
{
    m_pTable->setColumnWidth(COL_CHECK, 32);
    m_pTable->setColumnWidth(COL_NO, 44);
    const int nAvailable = std::max(0, m_pTable->viewport()->width() - 76);
    double dSum = 0;
    int nLast = -1;
    for (int nCol = COL_MODEL; nCol < COLUMN_COUNT; ++nCol) {
        if (!m_pTable->isColumnHidden(nCol)) {
            dSum += COLUMN_WEIGHTS[nCol];
            nLast = nCol;
        }
    }
    int nUsed = 0;
    for (int nCol = COL_MODEL; nCol < COLUMN_COUNT && dSum > 0; ++nCol) {
        if (m_pTable->isColumnHidden(nCol))
            continue;
        if (nCol == nLast) {
            m_pTable->setColumnWidth(nCol, std::max(0, nAvailable - nUsed));
            break;
        }
        const int nWidth = static_cast<int>(std::round(nAvailable * COLUMN_WEIGHTS[nCol] / dSum));
        m_pTable->setColumnWidth(nCol, nWidth);
        nUsed += nWidth;
    }
    m_pTable->horizontalScrollBar()->setValue(0);
}

void CDevUpgradeUI::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    ResizeColumns();
}

void CDevUpgradeUI::showEvent(QShowEvent* pEvent)
{
    QWidget::showEvent(pEvent);
    ResizeColumns();
}

void CDevUpgradeUI::SetHeaderChecked(bool bChecked)
{
    QTableWidgetItem* pHeaderCheck = m_pTable->horizontalHeaderItem(COL_CHECK);
    pHeaderCheck->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
    pHeaderCheck->setIcon(QIcon(bChecked ? ICON_CHECKED : ICON_UNCHECKED));
}

void CDevUpgradeUI::UpdateCountLabel()
{
    int nChecked = 0;
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow)
        nChecked += m_pTable->item(nRow, COL_CHECK)->checkState() == Qt::Checked ? 1 : 0;
    m_pLabDevNum->setText(tr("You have selected %1 device(s).").arg(nChecked));
    SetHeaderChecked(nChecked > 0 && nChecked == m_pTable->rowCount());
}

void CDevUpgradeUI::RenumberRows()
{
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        if (QTableWidgetItem* pItem = m_pTable->item(nRow, COL_NO))
            pItem->setText(QString::number(nRow + 1));
    }
}

void CDevUpgradeUI::ApplySort()
{
    if (m_nSortColumn < 0 || m_nSortColumn == COL_CHECK || m_nSortColumn == COL_NO || m_nSortColumn == COL_FILE ||
        m_nSortColumn == COL_OPERATE)
        return;
    const Qt::SortOrder eOrder = m_bSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_pTable->horizontalHeader()->setSortIndicatorShown(true);
    m_pTable->horizontalHeader()->setSortIndicator(m_nSortColumn, eOrder);
    m_pTable->sortItems(m_nSortColumn, eOrder);
    RenumberRows();
}

void CDevUpgradeUI::SlotTableDeviveHeaderClicked(int nIndex)
{
    if (nIndex == COL_CHECK) {
        const bool bCheckAll = m_pTable->horizontalHeaderItem(COL_CHECK)->checkState() != Qt::Checked;
        for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow)
            m_pTable->item(nRow, COL_CHECK)->setCheckState(bCheckAll ? Qt::Checked : Qt::Unchecked);
        SetHeaderChecked(bCheckAll);
        m_pLabDevNum->setText(tr("You have selected %1 device(s).").arg(bCheckAll ? m_pTable->rowCount() : 0));
    }
    if (nIndex == COL_CHECK || nIndex == COL_NO || nIndex == COL_FILE || nIndex == COL_OPERATE) {
        m_pTable->horizontalHeader()->setSortIndicatorShown(false);
        return;
    }
    if (nIndex == m_nSortColumn) {
        m_bSortAscending = !m_bSortAscending;
    } else {
        m_nSortColumn = nIndex;
        m_bSortAscending = true;
    }
    ApplySort();
}

void CDevUpgradeUI::SlotCellClicked(int /*row*/, int col)
{
    if (col == COL_CHECK)
        UpdateCountLabel();
}

int CDevUpgradeUI::InsertRowFor(IDevice* pDevice) const
{
    if (pDevice->m_bManualAdd.load())
        return 0;
    if (m_nSortColumn >= 0)
        return m_pTable->rowCount();
    const QString strType = QString::fromStdString(pDevice->m_strDevType);
    QString strAddress;
    QString strPort;
    CDevManagerUI::SplitDeviceKey(pDevice, strAddress, strPort);
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        const IDevice* pRowDevice = RowDevice(nRow);
        if (!pRowDevice || pRowDevice->m_bManualAdd.load())
            continue;
        const QString strRowType = QString::fromStdString(pRowDevice->m_strDevType);
        if (CollateLessThan(strType, strRowType))
            return nRow;
        if (!CollateLessThan(strRowType, strType) && IPLessThan(strAddress, m_pTable->item(nRow, COL_IP)->text()))
            return nRow;
    }
    return m_pTable->rowCount();
}

void CDevUpgradeUI::FillRowTexts(int nRow, IDevice* pDevice)
{
    QString strAddress;
    QString strPort;
    CDevManagerUI::SplitDeviceKey(pDevice, strAddress, strPort);
    m_pTable->item(nRow, COL_IP)->setText(strAddress);
    m_pTable->item(nRow, COL_PORT)->setText(strPort);
    m_pTable->item(nRow, COL_SERIAL)->setText(SerialText(pDevice));
    const QString strVersion = CDevManagerUI::GetVersionText(pDevice);
    m_pTable->item(nRow, COL_VERSION)->setText(strVersion);
    m_pTable->item(nRow, COL_VERSION)->setData(Qt::UserRole + 1, strVersion == "-" ? QString() : strVersion);
}

void CDevUpgradeUI::AddDevice(IDevice* pDevice)
{
    if (!pDevice || FindRow(pDevice) >= 0)
        return;
    if ((pDevice->m_bP2P.load() && !m_bP2PShown) || IsUninitialised(pDevice))
        return;
    const int nRow = InsertRowFor(pDevice);
    // Sorting would move the row while its cells are set.
    m_pTable->setSortingEnabled(false);
    m_pTable->insertRow(nRow);

    auto* pCheck = new QTableWidgetItem();
    pCheck->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    pCheck->setCheckState(Qt::Unchecked);
    m_pTable->setItem(nRow, COL_CHECK, pCheck);
    m_pTable->setItem(nRow, COL_NO, new QTableWidgetItem(QString::number(nRow + 1)));
    m_pTable->setItem(nRow, COL_MODEL,
                      new CDeviceTableSortItem(RecordText(pDevice->m_stSearchInfo.szDetailTypeEx), SORT_TEXT));
    auto* pAddress = new CDeviceTableSortItem(QString(), SORT_IP);
    pAddress->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(pDevice)));
    m_pTable->setItem(nRow, COL_IP, pAddress);
    m_pTable->setItem(nRow, COL_PORT, new CDeviceTableSortItem(QString(), SORT_PORT));
    m_pTable->setItem(nRow, COL_SERIAL, new CDeviceTableSortItem(QString(), SORT_TEXT));
    m_pTable->setItem(nRow, COL_VERSION, new CDeviceTableSortItem(QString(), SORT_VERSION));
    FillRowTexts(nRow, pDevice);

    auto* pFileCell = new QWidget(m_pTable);
    auto* pFileLayout = new QHBoxLayout(pFileCell);
    pFileLayout->setContentsMargins(0, 0, 5, 0);
    auto* pBtnFolder = new QToolButton(pFileCell);
    pBtnFolder->setObjectName("btnFolder");
    pBtnFolder->setFixedSize(24, 24);
    pBtnFolder->setCursor(Qt::PointingHandCursor);
    pBtnFolder->setStyleSheet(ButtonStyle("folder_c.png", "folder_h.png", "folder_n.png", "folder_d.png"));
    auto* pLabFolder = new QLabel(pFileCell);
    pLabFolder->setObjectName("labFolder");
    pFileLayout->addWidget(pBtnFolder);
    pFileLayout->addWidget(pLabFolder);
    pFileLayout->addStretch();
    m_pTable->setCellWidget(nRow, COL_FILE, pFileCell);
    connect(pBtnFolder, &QToolButton::clicked, this, &CDevUpgradeUI::SlotBtnFilePathClicked);

    auto* pOperateCell = new QWidget(m_pTable);
    auto* pOperateLayout = new QHBoxLayout(pOperateCell);
    pOperateLayout->setContentsMargins(0, 0, 0, 0);
    auto* pProgress = new QProgressBar(pOperateCell);
    pProgress->setObjectName("progressBar");
    pProgress->setMaximumWidth(100);
    pProgress->hide();
    auto* pBtnUpgrade = new QToolButton(pOperateCell);
    pBtnUpgrade->setObjectName("btnUpgrde");
    pBtnUpgrade->setFixedSize(24, 24);
    pBtnUpgrade->setCursor(Qt::PointingHandCursor);
    pBtnUpgrade->setToolTip(tr("Upgrade"));
    pBtnUpgrade->setStyleSheet(ButtonStyle("upgrade_cc.png", "upgrade_hh.png", "upgrade_nn.png", "upgrade_dd.png"));
    auto* pBtnResult = new QToolButton(pOperateCell);
    pBtnResult->setObjectName("btnResult");
    pBtnResult->setFixedSize(20, 20);
    pBtnResult->hide();
    auto* pLabResult = new QLabel(pOperateCell);
    pLabResult->setObjectName("labResult");
    pLabResult->hide();
    pOperateLayout->addWidget(pProgress);
    pOperateLayout->addWidget(pBtnUpgrade);
    pOperateLayout->addWidget(pBtnResult);
    pOperateLayout->addWidget(pLabResult);
    pOperateLayout->addStretch();
    m_pTable->setCellWidget(nRow, COL_OPERATE, pOperateCell);
    connect(pBtnUpgrade, &QToolButton::clicked, this, &CDevUpgradeUI::SlotBtnUpgradeClicked);
    connect(pBtnResult, &QToolButton::clicked, this, &CDevUpgradeUI::SlotMsgDetailsClicked);

    if (pDevice->m_bIPConflict.load()) {
        const QString strAddress = m_pTable->item(nRow, COL_IP)->text();
        for (int nOther = 0; nOther < m_pTable->rowCount(); ++nOther) {
            if (m_pTable->item(nOther, COL_IP)->text() != strAddress)
                continue;
            for (int nCol = 0; nCol < COLUMN_COUNT; ++nCol) {
                if (QTableWidgetItem* pItem = m_pTable->item(nOther, nCol))
                    pItem->setData(Qt::BackgroundRole, IP_CONFLICT_COLOUR);
            }
        }
    }
    ApplySort();
    RenumberRows();
    if (isVisible()) {
        ResizeColumns();
        QTimer::singleShot(0, this, [this]() { ResizeColumns(); });
    }
}

void CDevUpgradeUI::UpdateDevice(IDevice* pDevice)
{
    const int nRow = FindRow(pDevice);
    if (nRow < 0)
        return;
    FillRowTexts(nRow, pDevice);
    ApplySort();
}

void CDevUpgradeUI::UpdateSerialNoColumn()
{
    m_pTable->setUpdatesEnabled(false);
    m_pTable->setColumnHidden(COL_SERIAL, !g_InitInfoCfg.values.ShowSerialNo);
    m_pTable->setColumnHidden(COL_VERSION, g_InitInfoCfg.values.ShowSerialNo);
    m_pTable->setUpdatesEnabled(true);
    ResizeColumns();
}

bool CDevUpgradeUI::Matches(IDevice* pDevice, const QString& strFilter) const
{
    if (strFilter.isEmpty())
        return true;
    QStringList lstTexts = {RecordText(pDevice->m_stSearchInfo.szDetailType).toUpper(),
                            QString::fromStdString(pDevice->m_strKey).toUpper()};
    if (!g_InitInfoCfg.values.ShowSerialNo)
        lstTexts << CDevManagerUI::GetVersionText(pDevice).toUpper();
    else if (SerialText(pDevice) != "-")
        lstTexts << SerialText(pDevice).toUpper();
    for (const QString& strText : lstTexts) {
        if (strText.contains(strFilter))
            return true;
    }
    return false;
}

void CDevUpgradeUI::SlotBtnFilterClicked()
{
    if (GetUpgradingCount() != 0) {
        ShowMessage(tr("Upgrading. Please wait..."));
        return;
    }
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    if (pManager && pManager->IsSearching()) {
        ShowMessage(tr("Searching, please wait..."));
        return;
    }
    const QString strFilter = m_pEditSearch->text().toUpper();
    DoCommand("Filter", QVariant());
    if (!pManager)
        return;
    // Listed devices change only on this thread, so the copy taken under the lock stays valid here.
    std::vector<IDevice*> vecDevices;
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        vecDevices = pManager->DeviceListLocked();
    }
    for (IDevice* pDevice : vecDevices) {
        if (!IsUninitialised(pDevice) && Matches(pDevice, strFilter))
            AddDevice(pDevice);
    }
}

bool CDevUpgradeUI::RunDomainLogin()
{
    return m_pDominLoginDlg->RunLogin();
}

void CDevUpgradeUI::SlotBtnShowP2PDevClicked()
{
    m_bP2PShown = RunDomainLogin();
    if (!m_bP2PShown)
        return;
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    if (!pManager)
        return;
    std::vector<IDevice*> vecDevices;
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        vecDevices = pManager->DeviceListLocked();
    }
    for (IDevice* pDevice : vecDevices) {
        if (pDevice->m_bP2P.load())
            AddDevice(pDevice);
    }
    m_pBtnP2P->hide();
}
