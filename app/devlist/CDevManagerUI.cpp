/*
 * Shows the device list page: a table with one row per IDevice, a toolbar of device actions, a
 * search box and filter button, and a bottom bar with the checked count and filter toggles.
 * AddDevice places each row: hand-added devices go on top, found devices by display type then
 * address while no sort column is set, otherwise the chosen column's sort decides. The IP cell
 * holds the device pointer and m_rowLookup maps devices back to rows, so device messages can reach
 * their rows. A row's Edit, Details and Web links live in a widget that SyncOperateWidgets builds
 * only for rows near the view, from state kept in the operation cell's roles. Actions check busy
 * states first; IP changes run on the manager's worker and each result arrives through
 * HandleDeviceMessage, while import and export go through CDevListWorkbookUI, which shares the
 * page's message box and manual-adding flag.
 */
#include "CDevManagerUI.h"

#include "CDevDetailsUI.h"
#include "CDevInitUI.h"
#include "CDevListWorkbookUI.h"
#include "CDevManualAddUI.h"
#include "CDevModifyIPUI.h"
#include "CDeviceTableSortItem.h"
#include "CRowNumberItem.h"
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
#include "widgets/CLookupWork.h"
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

namespace {

// Icons of the header check cell; SetHeaderChecked swaps them, because a header item's check state
// alone does not change the picture shown.
const char* const ICON_UNCHECKED = ":/VdProvix/Resources/Skin/checkbox_uncheck_n.png";
const char* const ICON_CHECKED = ":/VdProvix/Resources/Skin/checkbox_check_n.png";
const char* const PIXMAP_EMPTY_LIST = ":/VdProvix/Resources/Skin/nullvalue.png";
const char* const ICON_FILTER = ":/VdProvix/Resources/Skin/btn_filter_nor.png";
const char* const EMPTY_LIST_STYLE = "QLabel{\t\tbackground: transparent;\t\tcolor: #000000;\t\tborder: 1px "
                                     "rgb(212,212,212);\t\tborder-style: solid none solid none;}";
// The same image is set for the normal, hover and pressed states, so pointing at or pressing the
// result button never changes its look.
const char* const RESULT_OK_STYLE =
    "QToolButton{\t\t\t\t\timage: url(:/VdProvix/Resources/Skin/ok.png);\t\t\t\t}\t\t\t\tQToolButton:hover{"
    "\t\t\t\t\timage: url(:/VdProvix/Resources/Skin/ok.png);\t\t\t\t}\t\t\t\tQToolButton:pressed{\t\t\t\t\t"
    "image: url(:/VdProvix/Resources/Skin/ok.png);\t\t\t\t}";
const char* const RESULT_ERROR_STYLE =
    "QToolButton{\t\t\t\t\timage: url(:/VdProvix/Resources/Skin/error.png);\t\t\t\t}\t\t\t\tQToolButton:hover{"
    "\t\t\t\t\timage: url(:/VdProvix/Resources/Skin/error.png);\t\t\t\t}\t\t\t\tQToolButton:pressed{\t\t\t\t\t"
    "image: url(:/VdProvix/Resources/Skin/error.png);\t\t\t\t}";

// Busy texts, by the number of the busy state.
const char* const BUSY_TEXTS[] = {
    "",
    QT_TRANSLATE_NOOP("CDevManagerUI", "Modifying. Please wait..."),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Manual add is processing. Please wait..."),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Searching, please wait..."),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Upgrading, please wait..."),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Setting up, please wait..."),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Logging in, please wait..."),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Device is getting config, please wait..."),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Device is setting config, please wait..."),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Setting up, please wait..."),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Batch operation is processing. Please wait..."),
};

// One title per column, indexed by the column constants; QT_TRANSLATE_NOOP only marks the texts,
// and InitUI translates them with tr when it builds the header items. The check column has no
// title.
const char* const COLUMN_HEADERS[CDevManagerUI::COL_COUNT] = {
    "",
    QT_TRANSLATE_NOOP("CDevManagerUI", "NO."),
    QT_TRANSLATE_NOOP("CDevManagerUI", "State"),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Type"),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Model"),
    QT_TRANSLATE_NOOP("CDevManagerUI", "IP"),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Port"),
    QT_TRANSLATE_NOOP("CDevManagerUI", "MAC"),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Serial No."),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Version"),
    QT_TRANSLATE_NOOP("CDevManagerUI", "Operate"),
};

// Shares of the width left after the check and number columns, by column (2 to 10).
const double COLUMN_WEIGHTS[CDevManagerUI::COL_COUNT] = {0, 0, 0.06, 0.06, 0.12, 0.10, 0.04, 0.10, 0.14, 0.14,
                                                        0.10};
// Fixed widths of the check and number columns; SlotResizeDeviceColumns subtracts both from the
// viewport width before sharing the rest by weight.
constexpr int CHECK_COLUMN_WIDTH = 32;
constexpr int NO_COLUMN_WIDTH = 44;
// Every row keeps this default height, which SyncOperateWidgets relies on to work out the rows in
// view from the scroll bar alone.
constexpr int ROW_HEIGHT = 42;
constexpr int MAX_SECTION_SIZE = 800;
// The result button is square; MinimumColumnWidth counts this size into the width the "Operate"
// column needs.
constexpr int RESULT_BUTTON_SIZE = 18;
// Room around a cell's text, and between the links of the "Operate" column.
constexpr int CELL_PADDING = 16;
// MinimumColumnWidth adds three of these gaps when it sizes the "Operate" column.
constexpr int OPERATE_SPACING = 10;

// Grey marks a device that is not initialised; a successful init message turns its row black again
// with COLOR_INIT. The pale red is the background of every row sharing an address that a device
// reports as conflicting.
const QColor COLOR_NOT_INIT(127, 127, 127, 255);
const QColor COLOR_INIT(0, 0, 0, 255);
const QColor COLOR_IP_CONFLICT(252, 231, 231, 255);

// Dynamic property telling the two kinds of buttons apart: "top" on four toolbar buttons,
// "operate" on the links inside each row.
const char* const OPERATE_PROPERTY = "devmanger";
// Object name by which HandleDeviceMessage and SlotModifyIPs find the result button inside a row's
// operation widget with findChild.
const char* const RESULT_BUTTON_NAME = "btnResult";
// Only rows whose device type equals this text show the Web link.
const char* const TYPE_NVR = "NVR";
// Web port of a device that serves on the default port.
constexpr int DEFAULT_WEB_PORT = 80;

// The version text of the device-class record, which the device may fill to the last byte.
std::string ClassVersion(const IDevice* pDevice)
{
    return RecordString(pDevice->m_stDevClass.szVersion);
}

// MinimumColumnWidth measures these same two texts, so the state column always fits whichever one
// a row shows.
QString StateText(const IDevice* pDevice)
{
    return IsUninitialised(pDevice) ? CDevManagerUI::tr("Not initialized") : CDevManagerUI::tr("Initalized");
}

// A device without a serial number shows "-" rather than an empty cell.
QString SerialText(const IDevice* pDevice)
{
    const QString strSerial = RecordText(pDevice->m_stSearchInfo.szSerialNo);
    return strSerial.isEmpty() ? QString("-") : strSerial;
}

// Strips both separators so either spelling gives one key, e.g. "aa:bb:cc:dd:ee:ff" and
// "aa-bb-cc-dd-ee-ff" both give "aabbccddeeff".
QString MacKey(const QString& strMac)
{
    QString strKey = strMac;
    strKey.remove(':');
    strKey.remove('-');
    return strKey;
}

// The device pointer lives as a void* under Qt::UserRole on the IP cell; a missing cell gives
// null.
IDevice* ItemDevice(const QTableWidgetItem* pItem)
{
    return pItem ? static_cast<IDevice*>(pItem->data(Qt::UserRole).value<void*>()) : nullptr;
}

// Whether a found device of this type and address goes before row i (rows of devices added by hand are passed
// over by the caller).
bool GoesBeforeRow(const QTableWidget* pTable, int i, const QString& strType, const QString& strIP)
{
    const IDevice* pRowDevice = ItemDevice(pTable->item(i, CDevManagerUI::COL_IP));
    const QString strRowType = pRowDevice ? QString::fromStdString(pRowDevice->m_strDevType) : QString();
    const QTableWidgetItem* pItem = pTable->item(i, CDevManagerUI::COL_IP);
    const QString strRowIP = pItem ? pItem->text() : QString();
    if (CollateLessThan(strType, strRowType))
        return true;
    return !CollateLessThan(strRowType, strType) && IPLessThan(strIP, strRowIP);
}

// Hand-added devices stay at the top of the table; both insertion searches pass over these rows.
bool IsManualRow(const QTableWidget* pTable, int i)
{
    const IDevice* pRowDevice = ItemDevice(pTable->item(i, CDevManagerUI::COL_IP));
    return pRowDevice && pRowDevice->m_bManualAdd;
}

// Item data of the operation column, from which a row's operation widget is built.
constexpr int ROLE_BUTTONS_ENABLED = Qt::UserRole + 2;
// -1 no result yet, 0 the last IP change succeeded, 1 it failed.
constexpr int ROLE_RESULT_STATUS = Qt::UserRole + 3;
// Rows above and below the view that keep their operation widget, so a short scroll shows them at once.
constexpr int WIDGET_ROW_MARGIN = 10;

} // namespace

// The dialogs are children of the page. The IP dialog's result goes to SlotModifyIPs, which reads
// m_bSingleRowModify as SlotBtnModifyIPClicked left it when it opened the dialog.
CDevManagerUI::CDevManagerUI(QWidget* parent)
    : QWidget(parent)
{
    m_pModifyIPDlg = new CDevModifyIPUI(this);
    m_pManualAddDlg = new CDevManualAddUI(this);
    m_pDevInitUI = new CDevInitUI(this);
    m_pDetailsDlg = new CDevDetailsUI(this);
    connect(m_pModifyIPDlg, &CDevModifyIPUI::SigModifyIPs, this, &CDevManagerUI::SlotModifyIPs);
    InitUI();
    setFocus();
}

// Deleting the box here takes it out of the page's children, so the base destructor does not
// delete it a second time.
CDevManagerUI::~CDevManagerUI()
{
    delete m_pMsgBox;
}

void CDevManagerUI::InitUI()
{
    setObjectName("DevManagerUI");

    m_pBtnInitialize = new QPushButton(tr("Initialize"), this);
    m_pBtnModifyIP = new QPushButton(tr("Batch Modify IP"), this);
    m_pBtnImport = new QPushButton(tr("Import"), this);
    m_pBtnExport = new QPushButton(tr("Export"), this);
    m_pBtnManualAdd = new QPushButton(tr("Manual Add"), this);
    m_pBtnDelete = new QPushButton(tr("Delete"), this);
    const QList<QPushButton*> lstToolbar = {m_pBtnInitialize, m_pBtnModifyIP, m_pBtnImport,
                                            m_pBtnExport,     m_pBtnManualAdd, m_pBtnDelete};
    for (QPushButton* pButton : lstToolbar)
        pButton->setMinimumSize(90, 35);
    // Initialize and Batch Modify IP are left without the "top" value, so they can look different
    // from the other four.
    for (QPushButton* pButton : {m_pBtnImport, m_pBtnExport, m_pBtnManualAdd, m_pBtnDelete})
        pButton->setProperty(OPERATE_PROPERTY, "top");

    m_pEditSearch = new QLineEdit(this);
    m_pEditSearch->setFixedSize(190, 30);
    m_pEditSearch->setPlaceholderText(tr("Search"));
    m_pBtnFilter = new QToolButton(this);
    m_pBtnFilter->setFixedSize(32, 32);
    m_pBtnFilter->setIcon(QIcon(ICON_FILTER));
    m_pBtnFilter->setIconSize(QSize(32, 32));
    m_pBtnFilter->setToolTip(tr("Refresh"));

    m_pTable = new QDeviceTable(this);
    m_pTable->setObjectName("tableTestInfo");
    m_pTable->setColumnCount(COL_COUNT);
    // The page installs its own header before adding items, so the sectionClicked connection made
    // below is on the header the table actually uses.
    auto* pHeader = new QHeaderView(Qt::Horizontal, m_pTable);
    m_pTable->setHorizontalHeader(pHeader);
    pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pHeader->setSectionsClickable(true);
    pHeader->setStretchLastSection(false);
    pHeader->setMaximumSectionSize(MAX_SECTION_SIZE);
    // The style's minimum is wider than the check column.
    pHeader->setMinimumSectionSize(CHECK_COLUMN_WIDTH);
    for (int i = 0; i < COL_COUNT; ++i)
        m_pTable->setHorizontalHeaderItem(i, new QTableWidgetItem(tr(COLUMN_HEADERS[i])));
    // The header check cell starts unchecked with the matching icon; SetHeaderChecked relies on
    // the icon being set to skip needless work.
    m_pTable->horizontalHeaderItem(COL_CHECK)->setCheckState(Qt::Unchecked);
    m_pTable->horizontalHeaderItem(COL_CHECK)->setIcon(QIcon(ICON_UNCHECKED));
    m_pTable->setAlternatingRowColors(true);
    m_pTable->verticalHeader()->hide();
    m_pTable->verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One selected row at most: SelectSenderRow selects a link's row, and a single-row IP change
    // reads it back through currentRow.
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setShowGrid(false);
    m_pTable->setWordWrap(false);
    m_pTable->setFocusPolicy(Qt::NoFocus);
    // SlotResizeDeviceColumns makes the columns fill the viewport exactly, so a horizontal bar is
    // never needed.
    m_pTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling by item makes the vertical scroll bar's value the first row in view, which
    // SyncOperateWidgets depends on.
    m_pTable->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    m_pLabNull = new QLabel(this);
    m_pLabNull->setPixmap(QPixmap(PIXMAP_EMPTY_LIST));
    m_pLabNull->setAlignment(Qt::AlignCenter);
    m_pLabNull->setStyleSheet(EMPTY_LIST_STYLE);

    m_pLabDevNum = new QLabel(this);
    m_pLabDevNum->setObjectName("labDevNum");
    m_pLabDevNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLabDevNum->setStyleSheet("QLabel{font: bold 16px;}");
    SetCountText(0);

    m_pRadioIPv4 = new QRadioButton(tr("IPv4"), this);
    m_pRadioIPv6 = new QRadioButton(tr("IPv6"), this);
    m_pRadioNotInit = new QRadioButton(tr("Not initialized"), this);
    m_pRadioInit = new QRadioButton(tr("Initialized"), this);
    for (QRadioButton* pRadio : {m_pRadioIPv4, m_pRadioIPv6, m_pRadioNotInit, m_pRadioInit})
    {
        // Independent toggles: each one filters on its own.
        pRadio->setAutoExclusive(false);
        // With auto-exclusion off the four toggles act independently, and all start checked, so no
        // filter excludes anything at first; the IPv4 and IPv6 ones are hidden but stay checked.
        pRadio->setChecked(true);
    }
    m_pRadioIPv4->hide();
    m_pRadioIPv6->hide();

    m_pTopLayout = new QHBoxLayout;
    m_pTopLayout->setSpacing(0);
    m_pTopLayout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* pButton : lstToolbar)
    {
        m_pTopLayout->addWidget(pButton);
        m_pTopLayout->addSpacing(6);
    }
    m_pTopLayout->addStretch();
    m_pTopLayout->addWidget(m_pEditSearch);
    m_pTopLayout->addWidget(m_pBtnFilter);

    m_pTableStack = new QStackedLayout;
    m_pTableStack->addWidget(m_pTable);
    m_pTableStack->addWidget(m_pLabNull);
    // The empty-list picture shows until AddDevice puts in a first row; ClearTable switches back
    // to it.
    m_pTableStack->setCurrentWidget(m_pLabNull);

    m_pBottomLayout = new QHBoxLayout;
    m_pBottomLayout->setContentsMargins(20, 10, 20, 20);
    m_pBottomLayout->setSpacing(20);
    m_pBottomLayout->addWidget(m_pLabDevNum);
    m_pBottomLayout->addStretch();
    m_pBottomLayout->addWidget(m_pRadioNotInit);
    m_pBottomLayout->addWidget(m_pRadioInit);
    m_pBottomLayout->addSpacing(30);
    m_pBottomLayout->addWidget(m_pRadioIPv4);
    m_pBottomLayout->addWidget(m_pRadioIPv6);

    m_pPageLayout = new QVBoxLayout(this);
    m_pPageLayout->setSpacing(10);
    m_pPageLayout->setContentsMargins(0, 20, 0, 0);
    m_pPageLayout->addLayout(m_pTopLayout);
    m_pPageLayout->addLayout(m_pTableStack);
    m_pPageLayout->addLayout(m_pBottomLayout);

    connect(m_pBtnInitialize, &QPushButton::clicked, this, &CDevManagerUI::SlotBtnInitializeClicked);
    connect(m_pBtnModifyIP, &QPushButton::clicked, this, &CDevManagerUI::SlotBtnModifyIPClicked);
    connect(m_pBtnImport, &QPushButton::clicked, this, &CDevManagerUI::SlotBtnImportClicked);
    connect(m_pBtnExport, &QPushButton::clicked, this, &CDevManagerUI::SlotBtnExportClicked);
    connect(m_pBtnManualAdd, &QPushButton::clicked, this, &CDevManagerUI::SlotBtnManualAddClicked);
    connect(m_pBtnDelete, &QPushButton::clicked, this, &CDevManagerUI::SlotBtnDeleteClicked);
    connect(m_pBtnFilter, &QToolButton::clicked, this, &CDevManagerUI::SlotBtnFilterClicked);
    for (QRadioButton* pRadio : {m_pRadioIPv4, m_pRadioIPv6, m_pRadioNotInit, m_pRadioInit})
        connect(pRadio, &QRadioButton::clicked, this, &CDevManagerUI::SlotBtnFilterClicked);
    connect(pHeader, &QHeaderView::sectionClicked, this, &CDevManagerUI::SlotTableDeviveHeaderClicked);
    connect(m_pTable, &QTableWidget::cellClicked, this, &CDevManagerUI::SlotCellClicked);
    // Scrolling changes which rows are in view, so their operation widgets are built or dropped.
    connect(m_pTable->verticalScrollBar(), &QScrollBar::valueChanged, this, &CDevManagerUI::SyncOperateWidgets);
    // A zero-interval single-shot timer restarted by every AddDevice fires once after control
    // returns to the event loop, however many rows were added before it.
    m_pResizeTimer = new QTimer(this);
    m_pResizeTimer->setSingleShot(true);
    m_pResizeTimer->setInterval(0);
    connect(m_pResizeTimer, &QTimer::timeout, this, &CDevManagerUI::SlotResizeDeviceColumns);
    // The filter catches viewport resizes, which change how many rows are in view.
    m_pTable->viewport()->installEventFilter(this);

    // The serial number and version columns are chosen before any row exists, and the columns get
    // their first widths.
    UpdateSerialNoColumn();
    PostInitUI();

    // Made last: the workbook takes this box as the page's kept box, so the box must exist before
    // the workbook.
    m_pMsgBox = new CNotifyDlg(this);
    m_pMsgBox->SetFadeEffect(false, true, 200, 200);
    connect(m_pMsgBox, &CNotifyDlg::sigBtnOKClicked, this, &CDevManagerUI::SlotNotifyDlgBtnOKClicked);
    // A signal connected to the page itself: with Qt's automatic connection, an emit from another
    // thread is queued and the slot runs on the GUI thread.
    connect(this, &CDevManagerUI::SgShowNotifyDlgMsg, this, &CDevManagerUI::SlotShowNotifyDlgMsg);
    m_pWorkbook = new CDevListWorkbookUI(this, m_pMsgBox, &m_bManualAdding);
}

int CDevManagerUI::Activate(const QVariant& /*param*/)
{
    return 0;
}

// "Refresh" empties the search box and the table, "Filter" empties only the table, and
// "EnterClicked" triggers the filter button only while the search box has focus. Every command
// returns 0.
int CDevManagerUI::DoCommand(const std::string& command, const QVariant& /*param*/)
{
    if (command == "Refresh")
    {
        m_pEditSearch->clear();
        ClearTable();
    }
    else if (command == "Filter")
    {
        ClearTable();
    }
    else if (command == "EnterClicked")
    {
        if (m_pEditSearch->hasFocus())
            emit m_pBtnFilter->clicked();
    }
    return 0;
}

// The two pointers are stored as given; nothing here reads them.
void CDevManagerUI::SetContext(void* first, void* second)
{
    m_pContext[0] = first;
    m_pContext[1] = second;
}

// Operation widgets go first, while their persistent indexes still name live rows; clearing the
// lookup keeps FindDeviceRow from returning rows of the old contents.
void CDevManagerUI::ClearTable()
{
    RemoveOperateWidgets();
    m_pTable->clearContents();
    m_pTable->setRowCount(0);
    m_rowLookup.Clear();
    m_pTableStack->setCurrentWidget(m_pLabNull);
    ResetTableState();
}

// A persistent index becomes invalid once its row is gone, so only still-valid ones have a widget
// to remove.
void CDevManagerUI::RemoveOperateWidgets()
{
    for (const QPersistentModelIndex& index : m_lstWidgetRows)
    {
        if (index.isValid())
            m_pTable->removeCellWidget(index.row(), COL_OPERATE);
    }
    m_lstWidgetRows.clear();
}

// An empty table is trivially in insertion order, so the next additions may use the halving
// search; any sort column is dropped and the indicator hidden.
void CDevManagerUI::ResetTableState()
{
    m_bRowsInInsertOrder = true;
    SetHeaderChecked(false);
    SetCountText(0);
    m_nSortColumn = -1;
    m_bSortAscending = true;
    m_pTable->horizontalHeader()->setSortIndicatorShown(false);
    SlotResizeDeviceColumns();
}

// A missing device shows "-", the same text a device without a version gets.
QString CDevManagerUI::GetVersionText(const IDevice* pDevice)
{
    if (!pDevice)
        return "-";
    const std::string strVersion = ClassVersion(pDevice);
    return FormatVersionText(pDevice->m_nBuildDate, strVersion.c_str());
}

void CDevManagerUI::SplitDeviceKey(const IDevice* pDevice, QString& strIP, QString& strPort)
{
    strIP.clear();
    strPort.clear();
    if (!pDevice)
        return;
    const QString strKey = QString::fromStdString(pDevice->m_strKey);
    if (pDevice->m_bP2P)
    {
        strIP = strKey;
        if (pDevice->m_nP2PRemotePort >= 1)
            strPort = QString::number(pDevice->m_nP2PRemotePort);
        return;
    }
    const int nPos = strKey.lastIndexOf(':');
    if (nPos < 1)
    {
        strIP = strKey;
        strPort = QString::number(GetDevicePort(pDevice->m_stSearchInfo));
    }
    else
    {
        strIP = strKey.left(nPos);
        strPort = strKey.mid(nPos + 1);
    }
}

IDevice* CDevManagerUI::RowDevice(int nRow) const
{
    const QTableWidgetItem* pItem = m_pTable->item(nRow, COL_IP);
    return pItem ? static_cast<IDevice*>(pItem->data(Qt::UserRole).value<void*>()) : nullptr;
}

// Gives a negative row for a device not in the table; the callers check for that before touching
// cells.
int CDevManagerUI::FindDeviceRow(const IDevice* pDevice) const
{
    return m_rowLookup.Find(pDevice, m_pTable->rowCount());
}

// One entry per row, top to bottom; a row without an IP cell gives a null entry.
QVector<IDevice*> CDevManagerUI::Devices() const
{
    QVector<IDevice*> vecDevices;
    vecDevices.reserve(m_pTable->rowCount());
    for (int i = 0; i < m_pTable->rowCount(); ++i)
        vecDevices.append(RowDevice(i));
    return vecDevices;
}

int CDevManagerUI::GetCheckedCount() const
{
    int nCount = 0;
    for (int i = 0; i < m_pTable->rowCount(); ++i)
    {
        const QTableWidgetItem* pItem = m_pTable->item(i, COL_CHECK);
        if (pItem && pItem->checkState() == Qt::Checked)
            ++nCount;
    }
    return nCount;
}

// First row below the devices added by hand where a found device belongs, so found devices stay ordered by
// display type, then by address.
int CDevManagerUI::FindInsertRow(const QString& strType, const QString& strIP) const
{
    const int nRows = m_pTable->rowCount();
    // After a sort or an address change the rows may be in any order, so each row is checked in
    // turn and one comparison is counted per row.
    if (!m_bRowsInInsertOrder)
    {
        for (int i = 0; i < nRows; ++i)
        {
            CLookupWork::AddComparisons(1);
            if (!IsManualRow(m_pTable, i) && GoesBeforeRow(m_pTable, i, strType, strIP))
                return i;
        }
        return nRows;
    }
    // The rows are in that order already: halving finds the same first row as the walk does. The cells compare
    // by their kept keys (the type cell holds the device's display type), the same order as the texts, and
    // count their comparisons themselves.
    int nLow = 0;
    // AddDevice puts hand-added devices at row 0, so they form a block at the top that the search
    // starts below.
    while (nLow < nRows && IsManualRow(m_pTable, nLow))
    {
        CLookupWork::AddComparisons(1);
        ++nLow;
    }
    int nHigh = nRows;
    // Devices arriving in table order (a filter fills the table so, a sweep answers by address) belong below
    // the last row: one comparison of plain texts instead of a halving with collation keys.
    if (nLow < nRows)
    {
        CLookupWork::AddComparisons(1);
        const QTableWidgetItem* pLastType = m_pTable->item(nRows - 1, COL_TYPE);
        const QTableWidgetItem* pLastIP = m_pTable->item(nRows - 1, COL_IP);
        if (pLastType && pLastIP)
        {
            const QString strLastType = pLastType->text();
            bool bBelowLast = false;
            if (strLastType != strType && CollateLessThan(strLastType, strType))
                bBelowLast = true;
            else if (strLastType == strType || !CollateLessThan(strType, strLastType))
                bBelowLast = !IPLessThan(strIP, pLastIP->text());
            if (bBelowLast)
                return nRows;
        }
    }
    // The new device's type and address wrapped as sort items, so they compare with the row cells
    // by the same keys and the same rule.
    const CDeviceTableSortItem itemType(strType, SORT_TEXT);
    const CDeviceTableSortItem itemIP(strIP, SORT_IP);
    // Finds the first row the device goes before. Rows A/1, A/3, B/2 and a new A/2: mid 1 (A/3)
    // goes after, so high becomes 1; mid 0 (A/1) does not, so low becomes 1 and the device lands
    // at row 1.
    while (nLow < nHigh)
    {
        const int nMid = nLow + (nHigh - nLow) / 2;
        const QTableWidgetItem* pRowType = m_pTable->item(nMid, COL_TYPE);
        const QTableWidgetItem* pRowIP = m_pTable->item(nMid, COL_IP);
        bool bBefore = false;
        // A row missing one of the two cells falls back to the plain text comparison.
        if (!pRowType || !pRowIP)
            bBefore = GoesBeforeRow(m_pTable, nMid, strType, strIP);
        else if (itemType < *pRowType)
            bBefore = true;
        else
            bBefore = !(*pRowType < itemType) && itemIP < *pRowIP;
        if (bBefore)
            nHigh = nMid;
        else
            nLow = nMid + 1;
    }
    return nLow;
}

// Builds a row's links from the state kept on its operation cell, so a widget made again after
// scrolling matches the one it replaces. A row without that cell gets enabled links and no result.
QWidget* CDevManagerUI::CreateOperateWidget(int nRow)
{
    const IDevice* pDevice = RowDevice(nRow);
    const QTableWidgetItem* pState = m_pTable->item(nRow, COL_OPERATE);
    const bool bEnabled = !pState || pState->data(ROLE_BUTTONS_ENABLED).toBool();
    const int nResult = pState ? pState->data(ROLE_RESULT_STATUS).toInt() : -1;

    // Made without a parent; setCellWidget in SyncOperateWidgets hands it to the table.
    auto* pWidget = new QWidget;
    pWidget->setObjectName("operateWidget");
    auto* pLayout = new QHBoxLayout(pWidget);
    pLayout->setContentsMargins(0, 0, 0, 0);
    // The links have no side padding of their own.
    pLayout->setSpacing(OPERATE_SPACING);

    auto* pBtnEdit = new QPushButton(tr("Edit"), pWidget);
    auto* pBtnDetails = new QPushButton(tr("Details"), pWidget);
    auto* pBtnWeb = new QPushButton(tr("Web"), pWidget);
    for (QPushButton* pButton : {pBtnEdit, pBtnDetails, pBtnWeb})
    {
        pButton->setProperty(OPERATE_PROPERTY, "operate");
        pButton->setEnabled(bEnabled);
        pLayout->addWidget(pButton);
    }
    connect(pBtnEdit, &QPushButton::clicked, this, &CDevManagerUI::SlotBtnModifyIPClicked);
    connect(pBtnDetails, &QPushButton::clicked, this, &CDevManagerUI::SlotBtnDeviceDetailsClicked);
    connect(pBtnWeb, &QPushButton::clicked, this, &CDevManagerUI::SlotBtnWebClicked);
    pBtnWeb->setVisible(pDevice && pDevice->m_strDevType == TYPE_NVR);

    auto* pBtnResult = new QToolButton(pWidget);
    pBtnResult->setObjectName(RESULT_BUTTON_NAME);
    pBtnResult->setFixedSize(RESULT_BUTTON_SIZE, RESULT_BUTTON_SIZE);
    QSizePolicy policy = pBtnResult->sizePolicy();
    // The hidden result button keeps its space, so the links do not shift when a result appears.
    policy.setRetainSizeWhenHidden(true);
    pBtnResult->setSizePolicy(policy);
    if (nResult >= 0)
        pBtnResult->setStyleSheet(nResult == 0 ? RESULT_OK_STYLE : RESULT_ERROR_STYLE);
    pBtnResult->setVisible(nResult >= 0);
    connect(pBtnResult, &QToolButton::clicked, this, &CDevManagerUI::SlotBtnResultDetailsClicked);
    pLayout->addWidget(pBtnResult);
    pLayout->addStretch();
    return pWidget;
}

// Keeps widgets only for the rows in view plus WIDGET_ROW_MARGIN on each side. Example: scroll
// value 50, a 420-pixel viewport and 42-pixel rows give 10 rows in view, so rows 40 to 70 get
// widgets if the table has that many.
void CDevManagerUI::SyncOperateWidgets()
{
    // Rows all have the default height and the view scrolls by rows, so the rows in view follow from the
    // scroll bar without asking the header, which would add up the heights of every row after an insertion.
    const int nRows = m_pTable->rowCount();
    const int nRowHeight = qMax(1, m_pTable->verticalHeader()->defaultSectionSize());
    // An empty table gives nLast -1: every kept widget is dropped and none is made.
    const int nFirst = qMax(0, m_pTable->verticalScrollBar()->value() - WIDGET_ROW_MARGIN);
    const int nLast = qMin(nRows - 1, m_pTable->verticalScrollBar()->value() +
                                          m_pTable->viewport()->height() / nRowHeight + WIDGET_ROW_MARGIN);

    for (auto it = m_lstWidgetRows.begin(); it != m_lstWidgetRows.end();)
    {
        const int nRow = it->row();
        // An entry stays only when its row still exists, lies in range and still has its widget;
        // rows that were removed or moved away drop out of the list.
        if (it->isValid() && nRow >= nFirst && nRow <= nLast && m_pTable->cellWidget(nRow, COL_OPERATE))
        {
            ++it;
            continue;
        }
        if (it->isValid())
            m_pTable->removeCellWidget(nRow, COL_OPERATE);
        it = m_lstWidgetRows.erase(it);
    }
    for (int nRow = nFirst; nRow <= nLast; ++nRow)
    {
        if (m_pTable->cellWidget(nRow, COL_OPERATE))
            continue;
        m_pTable->setCellWidget(nRow, COL_OPERATE, CreateOperateWidget(nRow));
        m_lstWidgetRows.append(QPersistentModelIndex(m_pTable->model()->index(nRow, COL_OPERATE)));
    }
}

// The role serves widgets built later; the loop serves a widget that already exists.
void CDevManagerUI::SetRowButtonsEnabled(int nRow, bool bEnabled)
{
    if (QTableWidgetItem* pState = m_pTable->item(nRow, COL_OPERATE))
        pState->setData(ROLE_BUTTONS_ENABLED, bEnabled);
    if (QWidget* pOperate = m_pTable->cellWidget(nRow, COL_OPERATE))
    {
        for (QPushButton* pButton : pOperate->findChildren<QPushButton*>())
            pButton->setEnabled(bEnabled);
    }
}

// Clears a reused cell's roles except those AddDevice sets again for this column: the device
// pointer on the IP cell, the sort keys on the MAC and version cells, and the foreground when the
// caller keeps it for columns up to the version. A conflict background is always cleared, since
// MarkConflictRows sets it again only for a conflicting device.
void CDevManagerUI::ResetKeptItem(QTableWidgetItem* pItem, int nColumn, bool bKeepForeground)
{
    // The roles the page sets on a cell after making it, less those a new cell of the column gets anyway. The
    // check state and the operation column's roles live only on their own column, which sets them anew.
    const int ROLES[] = {Qt::ForegroundRole, Qt::BackgroundRole, Qt::UserRole, Qt::UserRole + 1};
    for (const int nRole : ROLES)
    {
        const bool bSetAnew = (nRole == Qt::ForegroundRole && bKeepForeground && nColumn <= COL_VERSION) ||
                              (nRole == Qt::UserRole && nColumn == COL_IP) ||
                              (nRole == Qt::UserRole + 1 && (nColumn == COL_MAC || nColumn == COL_VERSION));
        // Only a cell that has the role is touched: the same value again costs nothing.
        if (!bSetAnew && pItem->data(nRole).isValid())
            pItem->setData(nRole, QVariant());
    }
}

void CDevManagerUI::AddDevice(IDevice* pDevice)
{
    if (!pDevice)
        return;
    QString strIP;
    QString strPort;
    SplitDeviceKey(pDevice, strIP, strPort);
    const QString strType = QString::fromStdString(pDevice->m_strDevType);

    int nRow = m_pTable->rowCount();
    // A filter prepares rows in advance; each added device takes the next one, so devices land in
    // the order they arrive.
    if (m_nPreparedRow >= 0 && m_nPreparedRow < nRow)
    {
        nRow = m_nPreparedRow++;
    }
    else
    {
        // Hand-added devices always go on top; with a sort column set the row is appended and
        // ApplySort below moves it.
        if (pDevice->m_bManualAdd)
            nRow = 0;
        else if (m_nSortColumn < 0)
            nRow = FindInsertRow(strType, strIP);
        m_pTable->insertRow(nRow);
    }
    if (m_pTableStack->currentWidget() != m_pTable)
        m_pTableStack->setCurrentWidget(m_pTable);

    const DEVICE_SEARCH_RECORD& stInfo = pDevice->m_stSearchInfo;
    // A filter hands back the cells the device's row had: they get the same data as new ones would.
    ROW_ITEMS arrKept{};
    // Kept cells are taken only while prepared rows are in use; otherwise every cell is new.
    const bool bKept = m_nPreparedRow >= 0 && TakeKeptRow(pDevice, arrKept);
    // A kept cell gets only its new text; a new cell also gets the sort kind its column compares
    // by.
    auto textItem = [&](int nColumn, const QString& strText, int nSortKind) -> QTableWidgetItem* {
        if (!bKept)
            return new CDeviceTableSortItem(strText, nSortKind);
        arrKept[nColumn]->setText(strText);
        return arrKept[nColumn];
    };
    QTableWidgetItem* pCheck = bKept ? arrKept[COL_CHECK] : new QTableWidgetItem;
    pCheck->setCheckState(Qt::Unchecked);
    m_pTable->setItem(nRow, COL_CHECK, pCheck);
    m_pTable->setItem(nRow, COL_NO, bKept ? arrKept[COL_NO] : new CRowNumberItem);
    m_pTable->setItem(nRow, COL_STATE, textItem(COL_STATE, StateText(pDevice), SORT_TEXT));
    m_pTable->setItem(nRow, COL_TYPE, textItem(COL_TYPE, strType, SORT_TEXT));
    m_pTable->setItem(nRow, COL_MODEL, textItem(COL_MODEL, RecordText(stInfo.szDetailTypeEx), SORT_TEXT));
    QTableWidgetItem* pIPItem = textItem(COL_IP, strIP, SORT_IP);
    // The pointer on the IP cell is what RowDevice reads back, and the lookup notes the row so
    // FindDeviceRow finds it without a scan.
    pIPItem->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(pDevice)));
    m_pTable->setItem(nRow, COL_IP, pIPItem);
    m_rowLookup.Note(pDevice, nRow);
    m_pTable->setItem(nRow, COL_PORT, textItem(COL_PORT, strPort, SORT_PORT));
    const QString strMac = RecordText(stInfo.szMac).toLower();
    QTableWidgetItem* pMacItem = textItem(COL_MAC, strMac, SORT_MAC);
    pMacItem->setData(Qt::UserRole + 1, MacKey(strMac));
    m_pTable->setItem(nRow, COL_MAC, pMacItem);
    m_pTable->setItem(nRow, COL_SERIAL_NO, textItem(COL_SERIAL_NO, SerialText(pDevice), SORT_TEXT));
    const QString strVersion = GetVersionText(pDevice);
    QTableWidgetItem* pVersionItem = textItem(COL_VERSION, strVersion, SORT_VERSION);
    // A version shown as "-" gets an empty sort key, so devices without a version do not sort by
    // the dash.
    pVersionItem->setData(Qt::UserRole + 1, strVersion == "-" ? QString() : strVersion);
    m_pTable->setItem(nRow, COL_VERSION, pVersionItem);

    // A factory-new device is grey and offers none of its row's operations until it is initialised.
    const bool bNotInitialized = IsUninitialised(pDevice);
    // The operation cell is enabled but neither selectable nor editable; its result goes back to
    // -1, so a reused row never shows an earlier device's result.
    QTableWidgetItem* pState = bKept ? arrKept[COL_OPERATE] : new QTableWidgetItem;
    pState->setFlags(Qt::ItemIsEnabled);
    pState->setData(ROLE_BUTTONS_ENABLED, !bNotInitialized);
    pState->setData(ROLE_RESULT_STATUS, -1);
    m_pTable->setItem(nRow, COL_OPERATE, pState);
    // The row's widget may have been made while its items were still being set: give it the row's state.
    SetRowButtonsEnabled(nRow, !bNotInitialized);
    if (bNotInitialized)
        SetRowForeground(nRow, COLOR_NOT_INIT);

    // Returns at once when no sort column is set; otherwise the table is sorted after each row.
    ApplySort();
    // Every row with this address is marked, the earlier rows included, not only the new one.
    if (pDevice->m_bIPConflict && !strIP.isEmpty())
        MarkConflictRows(strIP);
    // Many rows at once repaint once, when the last is in.
    if (m_bAddingMany)
        return;
    RenumberRows();
    SyncOperateWidgets();

    // A hidden page is not resized here; showEvent does it when the page appears.
    if (isVisible())
    {
        SlotResizeDeviceColumns();
        // Once more from the event loop; one run serves every row added before it.
        m_pResizeTimer->start();
    }
}

// The operation column is left out; its links take their look from their own enabled state.
void CDevManagerUI::SetRowForeground(int nRow, const QColor& color)
{
    if (nRow < 0)
        return;
    for (int nCol = COL_CHECK; nCol <= COL_VERSION; ++nCol)
    {
        if (QTableWidgetItem* pItem = m_pTable->item(nRow, nCol))
            pItem->setForeground(color);
    }
}

// Goes through the model so all columns, the operation cell included, get the background; the
// address must match the cell text exactly.
void CDevManagerUI::MarkConflictRows(const QString& strIP)
{
    QAbstractItemModel* pModel = m_pTable->model();
    CLookupWork::AddRowsVisited(m_pTable->rowCount());
    for (int i = 0; i < m_pTable->rowCount(); ++i)
    {
        const QTableWidgetItem* pItem = m_pTable->item(i, COL_IP);
        if (!pItem || pItem->text() != strIP)
            continue;
        for (int nCol = 0; nCol < COL_COUNT; ++nCol)
            pModel->setData(pModel->index(i, nCol), COLOR_IP_CONFLICT, Qt::BackgroundRole);
    }
}

// Check, number and operation columns never sort. After sortItems the rows follow the column, no
// longer insertion order, so FindInsertRow walks instead of halving until the table is cleared.
void CDevManagerUI::ApplySort()
{
    if (m_nSortColumn < 0 || m_nSortColumn == COL_CHECK || m_nSortColumn == COL_NO || m_nSortColumn == COL_OPERATE)
        return;
    const Qt::SortOrder eOrder = m_bSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    pHeader->setSortIndicatorShown(true);
    pHeader->setSortIndicator(m_nSortColumn, eOrder);
    m_pTable->sortItems(m_nSortColumn, eOrder);
    m_bRowsInInsertOrder = false;
    RenumberRows();
    SyncOperateWidgets();
}

void CDevManagerUI::RenumberRows()
{
    // The "NO." cells show their own row + 1; only what is on screen needs painting again.
    m_pTable->viewport()->update();
}

// Only the address and port cells change; the type and address order the rows rely on may now be
// broken.
void CDevManagerUI::UpdateDevice(IDevice* pDevice)
{
    const int nRow = FindDeviceRow(pDevice);
    if (nRow < 0)
        return;
    QString strIP;
    QString strPort;
    SplitDeviceKey(pDevice, strIP, strPort);
    if (QTableWidgetItem* pItem = m_pTable->item(nRow, COL_IP))
        pItem->setText(strIP);
    if (QTableWidgetItem* pItem = m_pTable->item(nRow, COL_PORT))
        pItem->setText(strPort);
    // The address or the type may have changed: the next insertion walks the rows instead of halving.
    m_bRowsInInsertOrder = false;
    UpdateSerialAndVersion(pDevice);
}

// Copies the class record's version into the search record before showing it. The field is zeroed
// first so a shorter version leaves no old bytes behind, and the copy stops at the field's size.
// ApplySort runs because the version or serial could be the sort column.
void CDevManagerUI::UpdateSerialAndVersion(IDevice* pDevice)
{
    const int nRow = FindDeviceRow(pDevice);
    if (nRow < 0)
        return;
    const std::string strClassVersion = ClassVersion(pDevice);
    if (!strClassVersion.empty())
    {
        // The search record of a listed device changes only on the GUI thread under the list lock.
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        char* szVersion = pDevice->m_stSearchInfo.szVersion;
        std::memset(szVersion, 0, sizeof(pDevice->m_stSearchInfo.szVersion));
        std::memcpy(szVersion, strClassVersion.data(),
                    std::min(strClassVersion.size(), sizeof(pDevice->m_stSearchInfo.szVersion)));
    }
    const QString strVersion = GetVersionText(pDevice);
    if (QTableWidgetItem* pItem = m_pTable->item(nRow, COL_VERSION))
    {
        pItem->setText(strVersion);
        pItem->setData(Qt::UserRole + 1, strVersion == "-" ? QString() : strVersion);
    }
    if (QTableWidgetItem* pItem = m_pTable->item(nRow, COL_SERIAL_NO))
        pItem->setText(SerialText(pDevice));
    ApplySort();
}

// The last message and the count are kept for every message; nRow is -1 for a device without a
// row, and only the per-row parts need one.
void CDevManagerUI::HandleDeviceMessage(STMESSAGE stMsg)
{
    m_stLastMsg = stMsg;
    ++m_nMessageCount;
    const int nRow = FindDeviceRow(stMsg.pDevice);
    switch (stMsg.nMsgType)
    {
    case MSG_LOGIN:
        // A failed login is shown as a manual-add error only while no import runs, since during an
        // import the workbook reports its rows.
        if (IsImportStopped() && stMsg.nStatus != 0)
        {
            ShowPageMsg(QString("%1\r\n%2").arg(tr("Add Manually"),
                                                GetErrorText(static_cast<uint32_t>(stMsg.nErrCode))));
        }
        // Login messages of import rows do not end an add by hand.
        if (IsImportStopped())
            m_pManualAddDlg->SetAddFinished();
        break;
    case MSG_INIT:
        m_pDevInitUI->HandleInitResult(stMsg);
        // A successful init makes the row usable: links enabled, state text changed, text black
        // again.
        if (stMsg.nStatus == 0 && nRow >= 0)
        {
            SetRowButtonsEnabled(nRow, true);
            if (QTableWidgetItem* pItem = m_pTable->item(nRow, COL_STATE))
                pItem->setText(tr("Initalized"));
            SetRowForeground(nRow, COLOR_INIT);
        }
        break;
    case MSG_MODIFY_IP:
    {
        // A result no change is waiting for must not push the count below 0: a count that stays off 0 would
        // refuse deletion, filtering and searching for good.
        int nCount = m_nModifyingCount.load();
        // Takes one off only while the count is above 0; on a failed exchange
        // compare_exchange_weak reloads nCount and the loop checks again. A result arriving at 0
        // leaves 0.
        while (nCount > 0 && !m_nModifyingCount.compare_exchange_weak(nCount, nCount - 1))
        {
        }
        if (nRow >= 0)
        {
            if (QTableWidgetItem* pState = m_pTable->item(nRow, COL_OPERATE))
                pState->setData(ROLE_RESULT_STATUS, stMsg.nStatus == 0 ? 0 : 1);
            QWidget* pOperate = m_pTable->cellWidget(nRow, COL_OPERATE);
            auto* pBtnResult = pOperate ? pOperate->findChild<QToolButton*>(RESULT_BUTTON_NAME) : nullptr;
            if (pBtnResult)
                pBtnResult->setStyleSheet(stMsg.nStatus == 0 ? RESULT_OK_STYLE : RESULT_ERROR_STYLE);
            if (QTableWidgetItem* pCheck = m_pTable->item(nRow, COL_CHECK))
            {
                // The result text goes on the check cell under Qt::UserRole, where
                // SlotBtnResultDetailsClicked reads it.
                pCheck->setData(Qt::UserRole,
                                MakeResultText(QString::fromStdString(stMsg.pDevice->m_strKey), tr("Modify IP"),
                                               GetErrorText(static_cast<uint32_t>(stMsg.nErrCode))));
            }
            if (pBtnResult)
                pBtnResult->show();
        }
        break;
    }
    default:
        break;
    }
}

// Serial number and version are alternatives: exactly one of the two columns is visible. Updates
// are paused between the two changes, and the widths are shared again because hidden columns take
// no width.
void CDevManagerUI::UpdateSerialNoColumn()
{
    const bool bShowSerialNo = g_InitInfoCfg.values.ShowSerialNo;
    m_pTable->setUpdatesEnabled(false);
    m_pTable->setColumnHidden(COL_SERIAL_NO, !bShowSerialNo);
    m_pTable->setColumnHidden(COL_VERSION, bShowSerialNo);
    m_pTable->setUpdatesEnabled(true);
    SlotResizeDeviceColumns();
}

// The check state and the icon are set together, so the picture always matches the state.
void CDevManagerUI::SetHeaderChecked(bool bChecked)
{
    QTableWidgetItem* pHeaderItem = m_pTable->horizontalHeaderItem(COL_CHECK);
    const Qt::CheckState eState = bChecked ? Qt::Checked : Qt::Unchecked;
    // Every clear of the table lands here: decoding the image again would cost more than the clear itself.
    if (pHeaderItem->checkState() == eState && !pHeaderItem->icon().isNull())
        return;
    pHeaderItem->setCheckState(eState);
    pHeaderItem->setIcon(QIcon(bChecked ? ICON_CHECKED : ICON_UNCHECKED));
}

void CDevManagerUI::SetCountText(int nCount)
{
    m_pLabDevNum->setText(tr("You have selected %1 device(s).").arg(nCount));
}

void CDevManagerUI::ShowPageMsg(const QString& strText)
{
    m_pMsgBox->ShowMsg(strText, NOTIFY_OK, false);
}

// Type 0 closes the box, 1 changes the text of the box already shown, 2 closes it and shows the
// text as a new message; other types do nothing. The text is translated here, so senders pass the
// untranslated source text.
void CDevManagerUI::SlotShowNotifyDlgMsg(int nType, QString strMsg)
{
    const QString strText = tr(strMsg.toUtf8().constData());
    switch (nType)
    {
    case 0:
        m_pMsgBox->Exit();
        break;
    case 1:
        m_pMsgBox->SetMsgText(strText);
        break;
    case 2:
        m_pMsgBox->Exit();
        ShowPageMsg(strText);
        break;
    default:
        break;
    }
}

void CDevManagerUI::SlotNotifyDlgBtnOKClicked()
{
    // Nothing to stop: this box serves every message, so the workbook import has a stop box of its own.
}

// Also true before InitUI has made the workbook.
bool CDevManagerUI::IsImportStopped() const
{
    return !m_pWorkbook || !m_pWorkbook->IsImportRunning();
}

void CDevManagerUI::SlotBtnImportClicked()
{
    // Refused while a manual add or a search is busy, and also while the manual-add dialog still
    // has an add of its own under way.
    if (RefuseWhenBusy({BUSY_MANUAL_ADDING, BUSY_SEARCHING}))
        return;
    // An add by hand shares the manager's add-by-address state with the import's rows.
    if (m_pManualAddDlg->IsAddInProgress())
    {
        ShowPageMsg(tr("Manual add is processing. Please wait..."));
        return;
    }
    m_pWorkbook->ImportDevices();
}

// Collects the checked rows that have a device, top to bottom, which is the order the workbook
// expects.
void CDevManagerUI::SlotBtnExportClicked()
{
    QVector<IDevice*> vecChecked;
    for (int i = 0; i < m_pTable->rowCount(); ++i)
    {
        const QTableWidgetItem* pItem = m_pTable->item(i, COL_CHECK);
        IDevice* pDevice = RowDevice(i);
        if (pItem && pItem->checkState() == Qt::Checked && pDevice)
            vecChecked << pDevice;
    }
    m_pWorkbook->ExportDevices(vecChecked);
}

// Three states are answered by the page and the manager; every other state is asked of the host,
// and counts as not busy when there is no host.
bool CDevManagerUI::IsBusyState(int nState)
{
    switch (nState)
    {
    case BUSY_MODIFYING_IP:
        return m_nModifyingCount != 0;
    case BUSY_MANUAL_ADDING:
        return m_bManualAdding;
    case BUSY_SEARCHING:
    {
        CDeviceManager* pManager = CDeviceManager::GetExisting();
        return pManager && pManager->IsSearching();
    }
    default:
        return m_pHost && m_pHost->IsBusy(static_cast<DEVLIST_BUSY_STATE>(nState));
    }
}

// States are checked in list order and the first busy one gives the message. BUSY_TEXTS is indexed
// directly by the state number, so every state passed in must fall within its entries.
bool CDevManagerUI::RefuseWhenBusy(const QList<int>& lstStates)
{
    for (int nState : lstStates)
    {
        if (IsBusyState(nState))
        {
            ShowPageMsg(tr(BUSY_TEXTS[nState]));
            return true;
        }
    }
    return false;
}

// The sender is a link inside a row's operation widget; that widget sits in its cell, so its
// position in the viewport gives the row. Called outside a signal, or for a button without a
// parent, it gives -1.
int CDevManagerUI::SelectSenderRow()
{
    auto* pButton = qobject_cast<QWidget*>(sender());
    QWidget* pOperate = pButton ? pButton->parentWidget() : nullptr;
    if (!pOperate)
        return -1;
    const int nRow = m_pTable->indexAt(pOperate->pos()).row();
    // Selecting the row also makes it the current row, which SlotModifyIPs reads in single-row
    // mode.
    if (nRow >= 0)
        m_pTable->selectRow(nRow);
    return nRow;
}

void CDevManagerUI::SlotBtnInitializeClicked()
{
    if (IsBusyState(BUSY_MODIFYING_IP))
    {
        ShowPageMsg(tr("Setting up. Please wait..."));
        return;
    }
    // The dialog is cleared before devices are collected, so it never holds devices from an
    // earlier attempt.
    m_pDevInitUI->Reset();
    std::string strType;
    int nSelected = 0;
    int nOthers = 0;
    bool bMixed = false;
    // Only checked, uninitialised IPv4 rows count. The walk stops at the first such device whose
    // type differs from the first eligible one, so rows below it are never looked at.
    for (int nRow = 0; nRow < m_pTable->rowCount() && !bMixed; ++nRow)
    {
        QTableWidgetItem* pCheck = m_pTable->item(nRow, COL_CHECK);
        IDevice* pDevice = RowDevice(nRow);
        if (!pCheck || pCheck->checkState() != Qt::Checked || !pDevice || !IsUninitialised(pDevice) ||
            pDevice->m_stSearchInfo.nIPVersion != 4)
            continue;
        if (!strType.empty() && strType != pDevice->m_strDevType)
        {
            bMixed = true;
            break;
        }
        DEVICE_SEARCH_RECORD& stRecord = pDevice->m_stSearchInfo;
        bool bEligible = false;
        // A hand-added device is never eligible and counts among the others; a found one is
        // eligible when a broadcast found it or a local address shares its subnet.
        if (!pDevice->m_bManualAdd.load())
        {
            char szLocal[IP_TEXT_BUFFER_SIZE] = {};
            FindLocalIPInSubnet(stRecord.szIP, stRecord.szMask[0] != '\0' ? stRecord.szMask : "255.255.255.0",
                                szLocal);
            if (szLocal[0] != '\0' && stRecord.szLocalIP[0] == '\0')
            {
                // The record of a listed device changes on the GUI thread under the global lock.
                std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
                std::memset(stRecord.szLocalIP, 0, sizeof(stRecord.szLocalIP));
                // The field was zeroed and at most its size less one byte is copied, so the text
                // always ends in a terminator.
                std::memcpy(stRecord.szLocalIP, szLocal, std::min(sizeof(stRecord.szLocalIP) - 1, std::strlen(szLocal)));
            }
            bEligible = pDevice->m_bFoundByBroadcast.load() || szLocal[0] != '\0' || stRecord.szLocalIP[0] != '\0';
        }
        if (bEligible)
        {
            m_pDevInitUI->AddDevice(pDevice);
            ++nSelected;
            strType = pDevice->m_strDevType;
        }
        else
        {
            ++nOthers;
        }
    }
    // The messages rank in this order: devices in other networks first, then mixed types, then
    // opening the dialog; nothing eligible asks for a selection.
    if (nOthers > 0)
        ShowPageMsg(tr("Devices in other networks can't be initialized."));
    else if (nSelected > 0 && bMixed)
        ShowPageMsg(tr("Please select devices that are of the same type."));
    else if (nSelected > 0)
        m_pDevInitUI->exec();
    else
        ShowPageMsg(tr("Please select one device that has not been initialized."));
}

void CDevManagerUI::SlotBtnManualAddClicked()
{
    if (RefuseWhenBusy({BUSY_MODIFYING_IP, BUSY_MANUAL_ADDING, BUSY_SEARCHING, BUSY_UPGRADING, BUSY_APPLYING_TO,
                        BUSY_SYSTEM_OPERATING, BUSY_BATCH_RUNNING}))
        return;
    // Refused while any of seven operations is busy.
    m_pManualAddDlg->exec();
}

void CDevManagerUI::SlotBtnModifyIPClicked()
{
    if (RefuseWhenBusy({BUSY_MODIFYING_IP, BUSY_MANUAL_ADDING, BUSY_UPGRADING, BUSY_APPLYING_TO,
                        BUSY_CONFIG_LOGGING_IN}))
        return;
    QObject* pSender = sender();
    int nCount = 1;
    // No sender or the toolbar button means a batch over the checked rows; a link in a row means
    // just that row. The choice is kept for SlotModifyIPs, which runs when the dialog reports.
    if (!pSender || pSender == m_pBtnModifyIP)
    {
        m_bSingleRowModify = false;
        nCount = GetCheckedCount();
        if (nCount == 0)
        {
            ShowPageMsg(tr("Please select devices to modify IP in batches."));
            return;
        }
    }
    else
    {
        m_bSingleRowModify = true;
        if (SelectSenderRow() < 0)
            return;
    }
    m_pModifyIPDlg->SetSingleMode(m_bSingleRowModify);
    m_pModifyIPDlg->SetDeviceCount(nCount);
    m_pModifyIPDlg->SetStaticOnly(false);
    m_pModifyIPDlg->exec();
}

void CDevManagerUI::SlotModifyIPs(QString strIP, QString strSubnet, QString strGateway, bool bSameIP, bool bDhcp)
{
    std::vector<int> vecRows;
    if (m_bSingleRowModify)
    {
        if (m_pTable->currentRow() >= 0)
            vecRows.push_back(m_pTable->currentRow());
    }
    else
    {
        for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow)
        {
            const QTableWidgetItem* pItem = m_pTable->item(nRow, COL_CHECK);
            if (pItem && pItem->checkState() == Qt::Checked)
                vecRows.push_back(nRow);
        }
    }
    std::vector<IDevice*> vecDevices;
    for (int nRow : vecRows)
    {
        IDevice* pDevice = RowDevice(nRow);
        if (!pDevice)
            continue;
        // Counted before the worker starts, so the busy checks refuse conflicting actions at once;
        // each result message takes one off.
        ++m_nModifyingCount;
        // The old result is cleared both on the cell and on any existing widget, so no stale
        // result shows while the change runs.
        if (QTableWidgetItem* pState = m_pTable->item(nRow, COL_OPERATE))
            pState->setData(ROLE_RESULT_STATUS, -1);
        QWidget* pOperate = m_pTable->cellWidget(nRow, COL_OPERATE);
        if (auto* pBtnResult = pOperate ? pOperate->findChild<QToolButton*>(RESULT_BUTTON_NAME) : nullptr)
            pBtnResult->hide();
        vecDevices.push_back(pDevice);
    }
    if (vecDevices.empty())
        return;
    // The manager's worker: exit waits for it, and the busy checks keep its devices listed until it ends.
    const bool bStarted =
        CDeviceManager::GetInstance()->RunWorker([vecDevices, strIP, strSubnet, strGateway, bSameIP, bDhcp]() {
            ModifyIPsThread(vecDevices, strIP, strSubnet, strGateway, bSameIP, bDhcp);
        });
    if (!bStarted)
    {
        // No result will come for these devices, so they must not keep the table busy.
        m_nModifyingCount -= static_cast<int>(vecDevices.size());
        ShowPageMsg(GetErrorText(ERR_FAILED));
    }
}

// Runs on the manager's worker thread and changes each device in turn. The batch guard ends a
// same-address batch on every way out of the function, the early stop included.
bool CDevManagerUI::ModifyIPsThread(const std::vector<IDevice*>& vecDevices, const QString& strIP,
                                    const QString& strMask, const QString& strGateway, bool bSameIP, bool bDhcp)
{
    qInfo("Batch IP change of %d device(s) starts", static_cast<int>(vecDevices.size()));
    // With "Same IP" the devices take one address one after another, so they must not count as clashing with
    // each other; an address held outside the batch still is refused.
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    struct SAME_IP_BATCH
    {
        CDeviceManager* pManager = nullptr;
        int nBatch = 0;
        ~SAME_IP_BATCH()
        {
            if (pManager && nBatch != 0)
                pManager->EndSameIPBatch(nBatch);
        }
    } stBatch;
    if (pManager && bSameIP && !bDhcp)
    {
        stBatch.pManager = pManager;
        stBatch.nBatch = pManager->BeginSameIPBatch(vecDevices);
    }
    int nChanged = 0;
    for (size_t n = 0; n < vecDevices.size(); ++n)
    {
        // A closing program stops the batch between devices; the device in hand finishes its change.
        const CDeviceManager* pManager = CDeviceManager::GetExisting();
        if (pManager && pManager->IsStopWork())
        {
            qInfo("Batch IP change stopped at close before device %d of %d", static_cast<int>(n) + 1,
                  static_cast<int>(vecDevices.size()));
            break;
        }
        QString strNextIP;
        // In DHCP mode the address stays empty; otherwise GetNextIP derives the address for the
        // n-th device from the start address.
        if (!bDhcp)
            GetNextIP(strIP, static_cast<int>(n), strNextIP, bSameIP);
        if (vecDevices[n]->ModifyDeviceIP(strNextIP.toStdString(), strMask.toStdString(), strGateway.toStdString(),
                                          bSameIP, bDhcp))
            ++nChanged;
    }
    qInfo("Batch IP change ends: %d of %d device(s) changed", nChanged, static_cast<int>(vecDevices.size()));
    return true;
}

void CDevManagerUI::SlotBtnDeleteClicked()
{
    // Deletion is refused while any of ten operations is busy, since those may still use the
    // listed devices.
    if (RefuseWhenBusy({BUSY_MODIFYING_IP, BUSY_MANUAL_ADDING, BUSY_SEARCHING, BUSY_UPGRADING, BUSY_APPLYING_TO,
                        BUSY_CONFIG_LOGGING_IN, BUSY_CONFIG_GETTING, BUSY_CONFIG_SETTING, BUSY_SYSTEM_OPERATING,
                        BUSY_BATCH_RUNNING}))
        return;
    const int nChecked = GetCheckedCount();
    if (nChecked == 0)
    {
        ShowPageMsg(tr("Please select one device to delete at least."));
        return;
    }
    // Only the answer 1 from the confirmation goes on; any other answer cancels.
    if (m_pMsgBox->ShowMsg(tr("Are you sure you want to delete these devices?"), NOTIFY_OK_CANCEL, true) != 1)
        return;

    CDeviceManager* pManager = CDeviceManager::GetInstance();
    pManager->BeforeDelete();
    size_t nListed = 0;
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        // The list size is read under the global lock, since the manager's list is shared with
        // other threads.
        nListed = pManager->DeviceListLocked().size();
    }
    const bool bHeaderChecked = m_pTable->horizontalHeaderItem(COL_CHECK)->checkState() == Qt::Checked;
    // All rows checked with the header checked, and as many checked as the manager lists, deletes
    // everything at once, releasing any configured device first.
    if (bHeaderChecked && static_cast<size_t>(nChecked) == nListed)
    {
        if (m_pHost)
            m_pHost->ReleaseConfigDevice(nullptr);
        pManager->DeleteAll();
    }
    else
    {
        // Collected first: the rows keep their pointers until the main window rebuilds the table.
        std::vector<IDevice*> vecChecked;
        for (int i = 0; i < m_pTable->rowCount(); ++i)
        {
            const QTableWidgetItem* pItem = m_pTable->item(i, COL_CHECK);
            if (pItem && pItem->checkState() == Qt::Checked)
                vecChecked.push_back(RowDevice(i));
        }
        for (IDevice* pDevice : vecChecked)
        {
            if (m_pHost)
                m_pHost->ReleaseConfigDevice(pDevice);
            pManager->DeleteDevice(pDevice);
        }
    }
    // A null device tells the listener that devices were deleted, without naming one.
    emit SigDeleteDevice(nullptr);
}

void CDevManagerUI::SlotBtnDeviceDetailsClicked()
{
    // The details re-read the device's class record, which a running IP change reads on its worker.
    if (RefuseWhenBusy({BUSY_MODIFYING_IP}))
        return;
    // The dialog is cleared first, so a click that finds no device never shows the previous
    // device's details.
    m_pDetailsDlg->Clear();
    IDevice* pDevice = RowDevice(SelectSenderRow());
    if (!pDevice)
        return;

    // Blocks the window while the device answers: the details need the class record of a logged-in device.
    if (pDevice->m_nBuildDate == 0)
    {
        if (pDevice->GetLoginHandle() == 0)
            pDevice->ReLogin(nullptr);
        if (pDevice->GetDeviceClass())
        {
            std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
            DEVICE_SEARCH_RECORD& stInfo = pDevice->m_stSearchInfo;
            // The build date and version always come from the class record; the sizes are checked
            // at compile time so whole-field copies are exact.
            pDevice->m_nBuildDate = pDevice->m_stDevClass.nBuildDate;
            static_assert(sizeof(stInfo.szVersion) == sizeof(pDevice->m_stDevClass.szVersion),
                          "version fields differ");
            std::memcpy(stInfo.szVersion, pDevice->m_stDevClass.szVersion, sizeof(stInfo.szVersion));
            static_assert(sizeof(stInfo.szSerialNo) == sizeof(pDevice->m_stDevClass.szSerialNo),
                          "serial number fields differ");
            // A serial number is copied only when the search record lacks one, and the manager
            // then reindexes the device by it.
            if (stInfo.szSerialNo[0] == '\0')
            {
                std::memcpy(stInfo.szSerialNo, pDevice->m_stDevClass.szSerialNo, sizeof(stInfo.szSerialNo));
                if (CDeviceManager* pManager = CDeviceManager::GetExisting())
                    pManager->ReindexDeviceLocked(pDevice);
            }
        }
    }
    const std::string strVersion = ClassVersion(pDevice);
    const bool bHasVersion = pDevice->m_nBuildDate != 0 && !strVersion.empty();
    m_pDetailsDlg->SetDeviceInfo(pDevice->m_stSearchInfo, pDevice->m_nBuildDate,
                                 bHasVersion ? strVersion.c_str() : nullptr, pDevice->m_nChannelNum);
    // The row shows what the details read, and the manager is asked to post the device's update.
    UpdateSerialAndVersion(pDevice);
    CDeviceManager::GetInstance()->PostUpdateDevice(pDevice);
    m_pDetailsDlg->ShowModal();
}

void CDevManagerUI::SlotBtnWebClicked()
{
    IDevice* pDevice = RowDevice(SelectSenderRow());
    if (!pDevice)
        return;
    const DEVICE_SEARCH_RECORD& stInfo = pDevice->m_stSearchInfo;
    const QString strIP = RecordText(stInfo.szIP);
    if (strIP.isEmpty())
        return;

    // The address comes from the device's own answer: only an address literal may become the page's host.
    QString strHost = strIP;
    bool bValidHost = false;
    if (stInfo.nIPVersion == 6)
    {
        strHost = strIP.section('/', 0, 0);
        const QHostAddress address(strHost);
        bValidHost = address.protocol() == QAbstractSocket::IPv6Protocol && address.scopeId().isEmpty() &&
                     !strHost.contains('%');
    }
    else
    {
        bValidHost = IsValidIPv4(strIP.toLatin1().constData());
    }
    if (!bValidHost)
    {
        qWarning("Web page of %s not opened: \"%s\" is not an address", pDevice->m_strKey.c_str(),
                 qUtf8Printable(strIP));
        return;
    }
    QUrl url;
    url.setScheme("http");
    url.setHost(strHost);
    if (stInfo.wWebPort != 0 && stInfo.wWebPort != DEFAULT_WEB_PORT)
        url.setPort(stInfo.wWebPort);
    OpenUrlOrDocument(url);
}

void CDevManagerUI::SlotBtnResultDetailsClicked()
{
    const int nRow = SelectSenderRow();
    const QTableWidgetItem* pCheck = nRow >= 0 ? m_pTable->item(nRow, COL_CHECK) : nullptr;
    if (!pCheck)
        return;
    // An empty text when the row has no result yet.
    CResultDetailsDlg::ShowResultText(pCheck->data(Qt::UserRole).toString());
}

// Only the state and operation columns have a minimum; 0 lets the weight alone decide. Example:
// "Edit", "Details" and "Web" at 30, 45 and 30 pixels need 105 + 30 + 18 + 16 = 169.
int CDevManagerUI::MinimumColumnWidth(int nColumn) const
{
    const QFontMetrics fm(m_pTable->font());
    if (nColumn == COL_STATE)
    {
        // Both state texts stay whole, in every language.
        return qMax(fm.horizontalAdvance(tr("Not initialized")), fm.horizontalAdvance(tr("Initalized")))
               + CELL_PADDING;
    }
    if (nColumn == COL_OPERATE)
    {
        // A recorder row's three links and the result button.
        return fm.horizontalAdvance(tr("Edit")) + fm.horizontalAdvance(tr("Details")) + fm.horizontalAdvance(tr("Web"))
               + 3 * OPERATE_SPACING + RESULT_BUTTON_SIZE + CELL_PADDING;
    }
    return 0;
}

// Example: a 1000-pixel viewport leaves 924. With the version column hidden the weights add to
// 0.72, so the operation column's share is 924*0.10/0.72, about 128. Below a 169 minimum it is
// fixed at 169, 755 remains, and the next pass divides by 0.62, giving the model column
// round(755*0.12/0.62) = 146.
void CDevManagerUI::SlotResizeDeviceColumns()
{
    if (!m_pTable || m_pTable->columnCount() < 2)
        return;
    const int nColumns = qMin(m_pTable->columnCount(), static_cast<int>(COL_COUNT));
    m_pTable->setColumnWidth(COL_CHECK, CHECK_COLUMN_WIDTH);
    m_pTable->setColumnWidth(COL_NO, NO_COLUMN_WIDTH);
    const int nAvailable = qMax(0, m_pTable->viewport()->width() - CHECK_COLUMN_WIDTH - NO_COLUMN_WIDTH);

    // The columns share the width by weight; a column whose share is too narrow for its texts keeps its
    // minimum, and the others share what remains.
    std::vector<int> vecFixed(static_cast<size_t>(nColumns), -1);
    int nLast = -1;
    for (int i = COL_STATE; i < nColumns; ++i)
    {
        if (!m_pTable->isColumnHidden(i))
            nLast = i;
    }
    // Nothing but the check and number columns is visible: there is nothing to share.
    if (nLast < 0)
    {
        m_pTable->horizontalScrollBar()->setValue(0);
        return;
    }
    int nShared = nAvailable;
    double dSum = 0;
    // Each pass either fixes a column, which stays fixed, or ends the loop, so it runs at most
    // once per column plus one.
    for (bool bChanged = true; bChanged;)
    {
        bChanged = false;
        dSum = 0;
        for (int i = COL_STATE; i < nColumns; ++i)
        {
            if (!m_pTable->isColumnHidden(i) && vecFixed[static_cast<size_t>(i)] < 0)
                dSum += COLUMN_WEIGHTS[i];
        }
        if (dSum <= 0)
            break;
        for (int i = COL_STATE; i < nColumns; ++i)
        {
            if (m_pTable->isColumnHidden(i) || vecFixed[static_cast<size_t>(i)] >= 0)
                continue;
            const int nMinimum = MinimumColumnWidth(i);
            if (nMinimum > 0 && nShared * COLUMN_WEIGHTS[i] / dSum < nMinimum)
            {
                vecFixed[static_cast<size_t>(i)] = nMinimum;
                nShared = qMax(0, nShared - nMinimum);
                bChanged = true;
            }
        }
    }
    int nGiven = 0;
    for (int i = COL_STATE; i < nColumns; ++i)
    {
        if (m_pTable->isColumnHidden(i))
            continue;
        int nWidth = vecFixed[static_cast<size_t>(i)];
        // The last visible column takes at least whatever the others left, so rounding never
        // leaves a gap at the right edge.
        if (i == nLast)
            nWidth = qMax(nWidth, nAvailable - nGiven);
        else if (nWidth < 0)
            nWidth = dSum > 0 ? static_cast<int>(std::round(nShared * COLUMN_WEIGHTS[i] / dSum)) : 0;
        m_pTable->setColumnWidth(i, qMax(0, nWidth));
        nGiven += qMax(0, nWidth);
    }
    m_pTable->horizontalScrollBar()->setValue(0);
}

void CDevManagerUI::SlotTableDeviveHeaderClicked(int nIndex)
{
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    if (nIndex == COL_CHECK)
    {
        // A click on the check header flips every row; the count then shows all rows or none, and
        // no sort is shown.
        const bool bCheck = m_pTable->horizontalHeaderItem(COL_CHECK)->checkState() != Qt::Checked;
        for (int i = 0; i < m_pTable->rowCount(); ++i)
        {
            if (QTableWidgetItem* pItem = m_pTable->item(i, COL_CHECK))
                pItem->setCheckState(bCheck ? Qt::Checked : Qt::Unchecked);
        }
        SetHeaderChecked(bCheck);
        SetCountText(bCheck ? m_pTable->rowCount() : 0);
        pHeader->setSortIndicatorShown(false);
        return;
    }
    if (nIndex == COL_NO || nIndex == COL_OPERATE)
    {
        pHeader->setSortIndicatorShown(false);
        return;
    }
    pHeader->setSortIndicatorShown(true);
    // The same column again reverses the order; a new column starts ascending.
    if (nIndex == m_nSortColumn)
    {
        m_bSortAscending = !m_bSortAscending;
    }
    else
    {
        m_nSortColumn = nIndex;
        m_bSortAscending = true;
    }
    ApplySort();
}

void CDevManagerUI::SlotCellClicked(int row, int col)
{
    if (col != COL_CHECK)
        return;
    Q_UNUSED(row);
    // The count and the header are worked out again from the rows, so they stay right however the
    // box was toggled.
    const int nChecked = GetCheckedCount();
    SetCountText(nChecked);
    SetHeaderChecked(nChecked == m_pTable->rowCount());
}

void CDevManagerUI::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    // Shares the new width among the columns.
    SlotResizeDeviceColumns();
}

bool CDevManagerUI::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A taller or shorter viewport holds a different number of rows; the event is still passed on.
    if (pWatched == m_pTable->viewport() && pEvent->type() == QEvent::Resize)
        SyncOperateWidgets();
    return QWidget::eventFilter(pWatched, pEvent);
}

void CDevManagerUI::showEvent(QShowEvent* pEvent)
{
    QWidget::showEvent(pEvent);
    // Widths are shared again on showing, since AddDevice skips resizing while the page is hidden.
    SlotResizeDeviceColumns();
}
