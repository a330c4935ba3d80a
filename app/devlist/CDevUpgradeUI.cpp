/*
 * Lists devices in a table for upgrading, one row per device, with a ROW_ENTRY per device in
 * m_hashRows holding its cells, an address index for IP-conflict shading, and m_rowLookup for
 * finding a device's row. AddDevice always appends a row. When the append does not already land
 * where the insertion rule wants it, a queued EnsureRowOrder later places all pending rows at
 * once, either by writing ranks into the check items and sorting on them, or by the chosen column
 * when a header sort is active. The methods that hand out rows or act on clicks or scrolling call
 * EnsureRowOrder first. The file-path and upgrade cell widgets are built as rows arrive while
 * fewer than EAGER_WIDGET_ROWS rows have them, and otherwise only as rows come into view.
 * Filtering and the P2P button rebuild or extend the table from a copy of the device manager's
 * list taken under its global lock.
 */
#include "CDevUpgradeUI.h"

#include "CDevManagerUI.h"
#include "CDeviceTableSortItem.h"
#include "CDominLoginDlg.h"
#include "CUpgradeCheckItem.h"
#include "CUpgradeFileUI.h"
#include "DevUpgradeColumns.h"
#include "DeviceTableSort.h"
#include "SearchRecordText.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "foundation/AddressHelpers.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/TextChecks.h"
#include "widgets/CLookupWork.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QElidedLabel.h"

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

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Header check icons; SetHeaderChecked swaps between them together with the header item's check
// state.
const char ICON_CHECKED[] = ":/VdProvix/Resources/Skin/checkbox_check_n.png";
const char ICON_UNCHECKED[] = ":/VdProvix/Resources/Skin/checkbox_uncheck_n.png";
// Width shares by column index. The two zeros are the check and number columns, which
// ResizeColumns sets to fixed widths. The other shares are divided by their sum over visible
// columns only, so a hidden column's share goes to the rest.
const double COLUMN_WEIGHTS[COLUMN_COUNT] = {0, 0, 0.1, 0.1, 0.05, 0.1, 0.15, 0.15, 0.12};
// Background given to every cell of every row whose address is shared by a device reporting an IP
// conflict; see MarkAddressRows.
const QColor IP_CONFLICT_COLOUR(252, 231, 231);
// Property of a row's cell widgets: the device of the row.
const char CELL_DEVICE[] = "vdDevice";
// Rows whose cell widgets are made as they are added; a row of widgets costs about 0.3 ms and 20 KiB.
constexpr int EAGER_WIDGET_ROWS = 256;

// Builds one rule set for a tool button selector: %1 is the selector in all four rules, %2 the
// skin prefix, and %3 to %6 the normal, hover, pressed and disabled images. For example, the
// folder button yields QToolButton#btnFolder{border:none;image:url(<prefix>folder_c.png);}
// followed by its hover, pressed and disabled rules.
QString ButtonStyle(const QString& strSelector, const char* szNormal, const char* szHover, const char* szPressed,
                    const char* szDisabled)
{
    const QString strBase = QStringLiteral(":/VdProvix/Resources/Skin/");
    return QStringLiteral("%1{border:none;image:url(%2%3);}"
                          "%1:hover{image:url(%2%4);}"
                          "%1:pressed{image:url(%2%5);}"
                          "%1:disabled{image:url(%2%6);}")
        .arg(strSelector, strBase, szNormal, szHover, szPressed, szDisabled);
}

// One sheet for every row's buttons: a sheet per widget costs a style object and parsed rules per row.
QString TableStyle()
{
    // The selectors match the object names given in EnsureRowWidgets, so renaming a button there,
    // including the spelling btnUpgrde, drops its images; the result button's image depends on its
    // result property being ok or error.
    return ButtonStyle("QToolButton#btnFolder", "folder_c.png", "folder_h.png", "folder_n.png", "folder_d.png") +
           ButtonStyle("QToolButton#btnUpgrde", "upgrade_cc.png", "upgrade_hh.png", "upgrade_nn.png",
                       "upgrade_dd.png") +
           ButtonStyle("QToolButton#btnResult[result=\"ok\"]", "ok.png", "ok.png", "ok.png", "ok.png") +
           ButtonStyle("QToolButton#btnResult[result=\"error\"]", "error.png", "error.png", "error.png", "error.png");
}

// What the insertion rule compares of a found row: its display type, then its address.
struct ORDER_KEY
{
    // Table index of the row at the time of the placing; the stops and vecOrder hold these
    // indices.
    int nRow = 0;
    // Hand-added rows have no compared key: only this flag and nRow are filled for them.
    bool bManual = false;
    // Position of the row's display type among the distinct types sorted by collation, with equal
    // types sharing the lowest position of their run.
    int nTypeRank = 0;
    // Set when the address is a dotted quad; only then is nIP filled, and two such keys compare by
    // nIP.
    bool bIPv4 = false;
    int64_t nIP = 0;
    // Address text from the row entry, compared with IPLessThan when either side is not a dotted
    // quad.
    QString strAddress;
};

// Orders by type rank, then by numeric IP key when both addresses are dotted quads, else by
// IPLessThan on the texts. The hand-added flag is not consulted, so callers compare only found
// rows.
bool KeyLessThan(const ORDER_KEY& a, const ORDER_KEY& b)
{
    if (a.nTypeRank != b.nTypeRank)
        return a.nTypeRank < b.nTypeRank;
    if (a.bIPv4 && b.bIPv4)
        return a.nIP < b.nIP;
    return IPLessThan(a.strAddress, b.strAddress);
}

// Gives a dash for an empty serial; Matches leaves the dash out of the searched texts.
QString SerialText(const IDevice* pDevice)
{
    const QString strSerial = RecordText(pDevice->m_stSearchInfo.szSerialNo);
    return strSerial.isEmpty() ? QStringLiteral("-") : strSerial;
}

} // namespace

// The login and upgrade-file dialogs are made before InitUI, parented to this page.
CDevUpgradeUI::CDevUpgradeUI(QWidget* parent)
    : QWidget(parent)
{
    m_pDominLoginDlg = new CDominLoginDlg(this);
    m_pFileUI = new CUpgradeFileUI(this);
    InitUI();
    setFocus();
}

CDevUpgradeUI::~CDevUpgradeUI() = default;

// Called from the constructor; it creates every widget the other methods use, so none of them may
// run before it.
void CDevUpgradeUI::InitUI()
{
    setObjectName("DevUpgradeUI");
    m_pTable = new QTableWidget(this);
    m_pTable->setObjectName("tableTestInfo");
    // Column count and header labels follow the COL_ index order used everywhere else; a new
    // column needs a label here, a weight in COLUMN_WEIGHTS and an item in AddDevice.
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
    // The row buttons get their images from this one sheet rather than from sheets of their own.
    m_pTable->setStyleSheet(TableStyle());
    connect(pHeader, &QHeaderView::sectionClicked, this, &CDevUpgradeUI::SlotTableDeviveHeaderClicked);
    // Clicks on the check column recount the checked rows.
    connect(m_pTable, &QTableWidget::cellClicked, this, &CDevUpgradeUI::SlotCellClicked);
    // Before the newly shown rows are painted.
    connect(m_pTable->verticalScrollBar(), &QScrollBar::valueChanged, this, [this]() { ShowVisibleRowWidgets(); });
    // The header's check cell carries a state as well as an icon; SlotTableDeviveHeaderClicked
    // reads the state to choose between checking and clearing all rows.
    QTableWidgetItem* pHeaderCheck = m_pTable->horizontalHeaderItem(COL_CHECK);
    pHeaderCheck->setIcon(QIcon(ICON_UNCHECKED));
    pHeaderCheck->setCheckState(Qt::Unchecked);

    // Serial and version share the table: exactly one of the two is shown, chosen by ShowSerialNo,
    // and Matches searches whichever is shown.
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
    // Widths are derived from the viewport's width, so they are set now and again on every resize
    // and show.
    ResizeColumns();

    PostInitUI();
    m_pNotice = new CNotifyDlg(this);
    m_pNotice->SetFadeEffect(false, true, 200, 200);
}

// Takes no action on activation and reports 0.
int CDevUpgradeUI::Activate(const QVariant& /*param*/)
{
    return 0;
}

// Keeps the two pointers as given; this file does not interpret them.
void CDevUpgradeUI::SetContext(void* first, void* second)
{
    m_pContext[0] = first;
    m_pContext[1] = second;
}

// Refresh empties both the search text and the table. Filter empties only the table, leaving the
// caller to add the matching devices back. EnterClicked runs the filter only while the search
// field has focus. Unknown commands do nothing, and every command returns 0.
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

// Returns the page to an empty, unsorted state. Besides the rows, every index of them (entries,
// address lists, lookup, widget list) and the placing state must be reset together. Otherwise a
// later AddDevice would treat stale entries as duplicates or compare against a greatest key that
// is gone.
void CDevUpgradeUI::ClearRows()
{
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        m_pTable->removeCellWidget(nRow, COL_FILE);
        m_pTable->removeCellWidget(nRow, COL_OPERATE);
    }
    m_pTable->setRowCount(0);
    m_vecWidgetRows.clear();
    m_hashRows.clear();
    m_hashAddressRows.clear();
    m_rowLookup.Clear();
    // Zero ordered rows out of zero rows keeps EnsureRowOrder a no-op until the next AddDevice.
    m_nOrderedRows = 0;
    m_bHasGreatestFound = false;
    m_bGreatestUnranked = false;
    SetHeaderChecked(false);
    m_pLabDevNum->setText(tr("You have selected %1 device(s).").arg(0));
    // The sort column is forgotten, so rows added next follow the insertion rule rather than a
    // column sort.
    m_nSortColumn = -1;
    m_bSortAscending = true;
    m_pTable->horizontalHeader()->setSortIndicatorShown(false);
    ResizeColumns();
}

// Places pending rows first, so the list matches the order shown.
QVector<IDevice*> CDevUpgradeUI::Devices()
{
    EnsureRowOrder();
    QVector<IDevice*> vec;
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow)
        vec.append(RowDevice(nRow));
    return vec;
}

// The device pointer lives in the IP cell's UserRole, set by AddDevice; a row without that item
// yields null.
IDevice* CDevUpgradeUI::RowDevice(int nRow) const
{
    const QTableWidgetItem* pItem = m_pTable->item(nRow, COL_IP);
    return pItem ? static_cast<IDevice*>(pItem->data(Qt::UserRole).value<void*>()) : nullptr;
}

// Places pending rows first, so the index found is the row's current one; m_rowLookup was told of
// each device's appended row in AddDevice.
int CDevUpgradeUI::FindRow(const IDevice* pDevice)
{
    EnsureRowOrder();
    return m_rowLookup.Find(pDevice, m_pTable->rowCount());
}

// Queues at most one placing: the flag stays set until EnsureRowOrder runs, directly or from the
// queue, and clears it.
void CDevUpgradeUI::ScheduleRowOrder()
{
    if (m_bOrderQueued)
        return;
    m_bOrderQueued = true;
    // Queued behind the inserts already waiting, so a whole run of them is put in place by one sort.
    QMetaObject::invokeMethod(this, [this]() { EnsureRowOrder(); }, Qt::QueuedConnection);
}

// Puts every row appended since the last placing in its place; rows before m_nOrderedRows are
// taken as already placed.
void CDevUpgradeUI::EnsureRowOrder()
{
    // Cleared first, so that after a direct call a later insert can still queue a new placing.
    m_bOrderQueued = false;
    if (m_nOrderedRows >= m_pTable->rowCount())
        return;
    // Held for the whole placing, constructed with the row count at its start.
    const CLookupWork::CPlacing placing(m_pTable->rowCount());
    // With a column sort, the column decides and ApplySort renumbers. Otherwise the insertion rule
    // decides and the numbers are rewritten here.
    if (m_nSortColumn >= 0) {
        OrderSortedRows();
    } else {
        OrderUnsortedRows();
        RenumberRows();
    }
    // All rows now count as placed, so AppendsInPlace judges the next row against the full table.
    m_nOrderedRows = m_pTable->rowCount();
    // Rows have moved, so the rows now in view may lack their cell widgets.
    ScheduleVisibleRowWidgets();
}

// Reproduces in one pass the order that adding each pending row one at a time would have given:
// hand-added rows go on top, and found rows walk down from the top and stop before the first found
// row with a greater key. Placed rows keep their relative order; only pending rows are inserted
// among them.
void CDevUpgradeUI::OrderUnsortedRows()
{
    const int nRows = m_pTable->rowCount();
    // Every row's place is reckoned again, and every key compared counts: a placing per device, or a walk from
    // the top per appended row, shows as work growing with the square of the rows.
    CLookupWork::AddRowsVisited(nRows);
    // Display types are few: ranked once by collation, equal ones sharing a rank as they compare equal.
    std::map<std::string, int> mapTypes;
    // One key per row, indexed by the row's current table index.
    std::vector<ORDER_KEY> vecKeys(static_cast<size_t>(nRows));
    bool bAllIPv4 = true;
    for (int nRow = 0; nRow < nRows; ++nRow) {
        const IDevice* pDevice = RowDevice(nRow);
        const auto it = m_hashRows.constFind(pDevice);
        ORDER_KEY& stKey = vecKeys[static_cast<size_t>(nRow)];
        stKey.nRow = nRow;
        // Every row of the table has its entry.
        stKey.bManual = it->bManual;
        if (stKey.bManual)
            continue;
        // Only found rows contribute their type. The map's byte order is only a starting point,
        // replaced by the collation ranks below.
        mapTypes.emplace(pDevice->m_strDevType, 0);
        stKey.strAddress = it->strAddress;
        // A row counts as IPv4 only when its address text passes IsValidIPv4; one that does not
        // turns the whole placing into the collation fallback.
        stKey.bIPv4 = IsValidIPv4(stKey.strAddress.toLatin1().constData());
        if (stKey.bIPv4)
            stKey.nIP = IPToSortKey(stKey.strAddress);
        else
            bAllIPv4 = false;
    }
    // Worked example: the map holds X, Y and Z, and collation puts Z first, with X and Y equal
    // after it. The sorted order is Z, X, Y and the ranks are Z 0, X 1, Y 1. An equal type takes
    // the rank of the one before it, and a greater type takes its own position.
    std::vector<QString> vecTypes;
    for (const auto& entry : mapTypes)
        vecTypes.push_back(QString::fromStdString(entry.first));
    std::vector<size_t> vecTypeOrder(vecTypes.size());
    for (size_t i = 0; i < vecTypeOrder.size(); ++i)
        vecTypeOrder[i] = i;
    std::stable_sort(vecTypeOrder.begin(), vecTypeOrder.end(),
                     [&vecTypes](size_t a, size_t b) { return CollateLessThan(vecTypes[a], vecTypes[b]); });
    std::vector<int> vecRank(vecTypes.size(), 0);
    for (size_t i = 1; i < vecTypeOrder.size(); ++i) {
        const bool bGreater = CollateLessThan(vecTypes[vecTypeOrder[i - 1]], vecTypes[vecTypeOrder[i]]);
        vecRank[vecTypeOrder[i]] = bGreater ? static_cast<int>(i) : vecRank[vecTypeOrder[i - 1]];
    }
    // vecRank is indexed by map position, so walking the map in the same order hands each type its
    // rank.
    size_t nType = 0;
    for (auto& entry : mapTypes)
        entry.second = vecRank[nType++];
    CLookupWork::AddRowsVisited(nRows);
    // Hand-added rows keep rank 0, which no comparison reads.
    for (ORDER_KEY& stKey : vecKeys) {
        if (!stKey.bManual)
            stKey.nTypeRank = mapTypes[RowDevice(stKey.nRow)->m_strDevType];
    }
    const auto keyLess = [&vecKeys](int a, int b) {
        CLookupWork::AddComparisons(1);
        return KeyLessThan(vecKeys[static_cast<size_t>(a)], vecKeys[static_cast<size_t>(b)]);
    };

    // The walk from the top can stop only at a found row greater than every found row above it (a rename may
    // have left the rows out of order): a new row goes before the first of those that is greater than it.
    std::vector<int> vecStops;
    // Stops are the running maxima of the placed found rows. Example: placed keys 5, 3, 8, 7, 9
    // give stops at 5, 8 and 9. A new key 6 is not less than 5 but is less than 8, so it goes
    // before 8. A walk checking every row would stop there too, because the first greater row is
    // greater than every row above it.
    for (int nRow = 0; nRow < m_nOrderedRows; ++nRow) {
        if (!vecKeys[static_cast<size_t>(nRow)].bManual && (vecStops.empty() || keyLess(vecStops.back(), nRow)))
            vecStops.push_back(nRow);
    }
    // Rows added by hand each went on top. Appended found rows that stop at the same row met one another there
    // as in a list kept in order: by key, equal ones in the order they came.
    std::vector<int> vecOrder;
    vecOrder.reserve(static_cast<size_t>(nRows));
    std::vector<int> vecFound;
    // Pending hand-added rows are taken last-first: each went to the top when added, so the latest
    // ends up highest.
    for (int nRow = nRows - 1; nRow >= m_nOrderedRows; --nRow) {
        if (vecKeys[static_cast<size_t>(nRow)].bManual)
            vecOrder.push_back(nRow);
    }
    // Pending found rows, in the order they were appended.
    for (int nRow = m_nOrderedRows; nRow < nRows; ++nRow) {
        if (!vecKeys[static_cast<size_t>(nRow)].bManual)
            vecFound.push_back(nRow);
    }
    // With every address numeric, sorting the pending found rows once and merging them in at the
    // stops gives what one-by-one insertion would.
    if (bAllIPv4) {
        std::stable_sort(vecFound.begin(), vecFound.end(), keyLess);
        size_t nNextFound = 0;
        size_t nNextStop = 0;
        for (int nRow = 0; nRow < m_nOrderedRows; ++nRow) {
            if (nNextStop < vecStops.size() && vecStops[nNextStop] == nRow) {
                // Before each stop go the pending rows less than it; those not less than it wait
                // for a later stop.
                while (nNextFound < vecFound.size() && keyLess(vecFound[nNextFound], nRow))
                    vecOrder.push_back(vecFound[nNextFound++]);
                ++nNextStop;
            }
            vecOrder.push_back(nRow);
        }
        // Pending rows not less than any stop walked past every placed row, so they go to the end.
        vecOrder.insert(vecOrder.end(), vecFound.begin() + static_cast<std::ptrdiff_t>(nNextFound), vecFound.end());
    } else {
        // Addresses that are not all dotted quads fall back to collation, which need not rank them: each
        // appended row walks from the top as it would have when it was added.
        for (int nRow = 0; nRow < m_nOrderedRows; ++nRow)
            vecOrder.push_back(nRow);
        // Each walk compares only found rows, steps over hand-added ones, and sees the pending
        // rows already inserted before it, as each one-by-one insertion did.
        for (const int nNew : vecFound) {
            const auto it = std::find_if(vecOrder.begin(), vecOrder.end(), [&](int nOther) {
                CLookupWork::AddRowsVisited(1);
                return !vecKeys[static_cast<size_t>(nOther)].bManual && keyLess(nNew, nOther);
            });
            vecOrder.insert(it, nNew);
        }
    }

    // The greatest found key across all rows is kept for AppendsInPlace; among equal keys the
    // lowest table index wins, and only its type and address are kept.
    int nGreatest = -1;
    for (int nRow = 0; nRow < nRows; ++nRow) {
        if (!vecKeys[static_cast<size_t>(nRow)].bManual && (nGreatest < 0 || keyLess(nGreatest, nRow)))
            nGreatest = nRow;
    }
    m_bHasGreatestFound = nGreatest >= 0;
    // As long as any found row has a non-dotted-quad address, the greatest key is not used for the
    // quick check, so AppendsInPlace sends every found row to a placing.
    m_bGreatestUnranked = !bAllIPv4;
    if (m_bHasGreatestFound) {
        m_strGreatestType = QString::fromStdString(RowDevice(nGreatest)->m_strDevType);
        m_strGreatestAddress = vecKeys[static_cast<size_t>(nGreatest)].strAddress;
    }

    CLookupWork::AddRowsVisited(static_cast<qint64>(vecOrder.size()));
    // Row vecOrder[i] gets rank i, so the check-column sort moves it to index i.
    for (size_t i = 0; i < vecOrder.size(); ++i)
        static_cast<CUpgradeCheckItem*>(m_pTable->item(vecOrder[i], COL_CHECK))->SetRank(static_cast<int>(i));
    // The model's sort moves whole rows with their cell widgets, and leaves the header's indicator alone.
    m_pTable->model()->sort(COL_CHECK, Qt::AscendingOrder);
}

// Places pending rows when a column sort is active. Example: placed rows A and B, then found C and
// hand-added M1 and M2, appended at indices 2, 3 and 4. The ranked sequence is M2, M1, A, B, C,
// and the stable column sort that follows keeps that sequence among equal cells.
void CDevUpgradeUI::OrderSortedRows()
{
    // A row added by hand went to the top before its sort, so it leads the rows equal to it, the last one first;
    // a found one went to the end and follows them. One stable sort of the rows in that sequence gives the same.
    const int nRows = m_pTable->rowCount();
    // A row with no entry counts as found.
    const auto manual = [this](int nRow) {
        const auto it = m_hashRows.constFind(RowDevice(nRow));
        return it != m_hashRows.constEnd() && it->bManual;
    };
    std::vector<int> vecOrder;
    CLookupWork::AddRowsVisited(nRows - m_nOrderedRows);
    for (int nRow = nRows - 1; nRow >= m_nOrderedRows; --nRow) {
        if (manual(nRow))
            vecOrder.push_back(nRow);
    }
    // Without pending hand-added rows the table is already in that sequence, and only the column
    // sort is needed.
    if (!vecOrder.empty()) {
        // Read once to gather the rows, once more to rank them.
        CLookupWork::AddRowsVisited(2 * static_cast<qint64>(nRows));
        vecOrder.reserve(static_cast<size_t>(nRows));
        for (int nRow = 0; nRow < nRows; ++nRow) {
            // Placed rows and pending found rows follow the hand-added ones, in their current
            // order.
            if (nRow < m_nOrderedRows || !manual(nRow))
                vecOrder.push_back(nRow);
        }
        for (size_t i = 0; i < vecOrder.size(); ++i)
            static_cast<CUpgradeCheckItem*>(m_pTable->item(vecOrder[i], COL_CHECK))->SetRank(static_cast<int>(i));
        m_pTable->model()->sort(COL_CHECK, Qt::AscendingOrder);
    }
    ApplySort();
}

// Finds the row of a button inside a cell widget through the device the cell carries, since rows
// move after widgets are made. Returns -1 for a button with no parent or a cell with no device.
// FindRow places pending rows first, so the index is current.
int CDevUpgradeUI::RowOfButton(QWidget* pButton)
{
    if (!pButton || !pButton->parentWidget())
        return -1;
    // By the device the cell belongs to: a cell made just now has no place in the view yet.
    const auto* pDevice = static_cast<const IDevice*>(pButton->parentWidget()->property(CELL_DEVICE).value<void*>());
    return pDevice ? FindRow(pDevice) : -1;
}

// Check and number columns take 76 pixels between them; the rest of the viewport is split by the
// visible columns' weights, and the last visible column takes what rounding leaves. Example:
// serial hidden, viewport 1076 wide. Then 1000 pixels over weights summing to 0.67 give model 149,
// IP 149, port 75, version 224, file 224, and operate the remaining 179.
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
    // Nothing is set when every weighted column is hidden, as dSum stays 0.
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
    // The horizontal scroll bar is off, so the view is pinned to its left edge.
    m_pTable->horizontalScrollBar()->setValue(0);
}

// Widths follow the new viewport, and rows now in view may need widgets.
void CDevUpgradeUI::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    ResizeColumns();
    ScheduleVisibleRowWidgets();
}

void CDevUpgradeUI::showEvent(QShowEvent* pEvent)
{
    // Pending rows are placed before the first widgets are made, so the widgets go to the rows
    // actually in view.
    EnsureRowOrder();
    QWidget::showEvent(pEvent);
    ResizeColumns();
    ShowVisibleRowWidgets();
    // The layout may still give the table its final height.
    ScheduleVisibleRowWidgets();
}

// Keeps the header's check state and icon in step, since the state is read and the icon is shown.
void CDevUpgradeUI::SetHeaderChecked(bool bChecked)
{
    QTableWidgetItem* pHeaderCheck = m_pTable->horizontalHeaderItem(COL_CHECK);
    pHeaderCheck->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
    pHeaderCheck->setIcon(QIcon(bChecked ? ICON_CHECKED : ICON_UNCHECKED));
}

// The header shows checked only when there is at least one row and every row is checked; an empty
// table leaves it unchecked.
void CDevUpgradeUI::UpdateCountLabel()
{
    int nChecked = 0;
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow)
        nChecked += m_pTable->item(nRow, COL_CHECK)->checkState() == Qt::Checked ? 1 : 0;
    m_pLabDevNum->setText(tr("You have selected %1 device(s).").arg(nChecked));
    SetHeaderChecked(nChecked > 0 && nChecked == m_pTable->rowCount());
}

// Numbers are 1-based positions and are rewritten after every reordering, since moved rows keep
// their old text.
void CDevUpgradeUI::RenumberRows()
{
    CLookupWork::AddRowsVisited(m_pTable->rowCount());
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        if (QTableWidgetItem* pItem = m_pTable->item(nRow, COL_NO))
            pItem->setText(QString::number(nRow + 1));
    }
}

// Sorts the whole table by the chosen column. The checkbox, number, file and operate columns have
// no sort, and -1 means the insertion rule orders the rows.
void CDevUpgradeUI::ApplySort()
{
    if (m_nSortColumn < 0 || m_nSortColumn == COL_CHECK || m_nSortColumn == COL_NO || m_nSortColumn == COL_FILE ||
        m_nSortColumn == COL_OPERATE)
        return;
    ShowSortIndicator();
    m_pTable->sortItems(m_nSortColumn, m_bSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    RenumberRows();
    ScheduleVisibleRowWidgets();
}

void CDevUpgradeUI::ShowSortIndicator()
{
    m_pTable->horizontalHeader()->setSortIndicatorShown(true);
    m_pTable->horizontalHeader()->setSortIndicator(m_nSortColumn,
                                                   m_bSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Tells whether one row sits correctly among its neighbours under the current sort, which is
// enough when every other row is in order. Example: ascending cells 1, 3, 2. Row 1 is out of order
// because its successor's 2 is less than its 3.
bool CDevUpgradeUI::RowInSortOrder(int nRow) const
{
    // The table's sort is stable and compares with the cells' own less-than, descending with the sides swapped.
    const auto less = [this](int nA, int nB) {
        const QTableWidgetItem* pA = m_pTable->item(nA, m_nSortColumn);
        const QTableWidgetItem* pB = m_pTable->item(nB, m_nSortColumn);
        return m_bSortAscending ? *pA < *pB : *pB < *pA;
    };
    return (nRow == 0 || !less(nRow, nRow - 1)) && (nRow + 1 >= m_pTable->rowCount() || !less(nRow + 1, nRow));
}

void CDevUpgradeUI::SlotTableDeviveHeaderClicked(int nIndex)
{
    // Pending rows are placed first, so a column sort starts from the placed order.
    EnsureRowOrder();
    // A click on the checkbox header checks every row unless the header shows checked, in which
    // case it clears them all; the count label is then set directly rather than by recounting.
    if (nIndex == COL_CHECK) {
        const bool bCheckAll = m_pTable->horizontalHeaderItem(COL_CHECK)->checkState() != Qt::Checked;
        for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow)
            m_pTable->item(nRow, COL_CHECK)->setCheckState(bCheckAll ? Qt::Checked : Qt::Unchecked);
        SetHeaderChecked(bCheckAll);
        m_pLabDevNum->setText(tr("You have selected %1 device(s).").arg(bCheckAll ? m_pTable->rowCount() : 0));
    }
    // These columns have no sort: the indicator is hidden and the current order is kept.
    if (nIndex == COL_CHECK || nIndex == COL_NO || nIndex == COL_FILE || nIndex == COL_OPERATE) {
        m_pTable->horizontalHeader()->setSortIndicatorShown(false);
        return;
    }
    // A second click on the sorted column reverses it; a new column starts ascending.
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
    EnsureRowOrder();
    // A click anywhere on the check column recounts, whether or not it changed a state.
    if (col == COL_CHECK)
        UpdateCountLabel();
}

// Tells whether appending this row at the end already gives the place the insertion rule would
// give it, so no placing is needed. Pending rows, a column sort, hand-added rows (which go to the
// top) and non-dotted-quad addresses all need a placing, except that the first row of an empty
// table is in place. Otherwise the row is in place when its key is not less than the greatest
// found key: a greater type, or the same type and an address not less by IPLessThan, since a walk
// stops only at a strictly greater row.
bool CDevUpgradeUI::AppendsInPlace(IDevice* pDevice, const QString& strAddress) const
{
    if (m_nOrderedRows < m_pTable->rowCount())
        return false;
    if (m_nSortColumn >= 0 || pDevice->m_bManualAdd.load())
        return m_pTable->rowCount() == 0;
    if (m_bGreatestUnranked || !IsValidIPv4(strAddress.toLatin1().constData()))
        return false;
    // No found row is greater, so the walk from the top reaches the end.
    if (!m_bHasGreatestFound)
        return true;
    const QString strType = QString::fromStdString(pDevice->m_strDevType);
    if (CollateLessThan(strType, m_strGreatestType))
        return false;
    if (CollateLessThan(m_strGreatestType, strType))
        return true;
    return !IPLessThan(strAddress, m_strGreatestAddress);
}

// Raises the greatest found key after a found row is appended in place or updated. It is replaced
// when the type collates greater, or when the type is equal and the address is greater by
// IPLessThan; it is never lowered here. A non-dotted-quad address marks the key unranked, so
// AppendsInPlace defers found rows until a placing recomputes it.
void CDevUpgradeUI::NoteFoundKey(const QString& strType, const QString& strAddress)
{
    if (!IsValidIPv4(strAddress.toLatin1().constData()))
        m_bGreatestUnranked = true;
    if (m_bHasGreatestFound) {
        if (CollateLessThan(strType, m_strGreatestType))
            return;
        if (!CollateLessThan(m_strGreatestType, strType) && !IPLessThan(m_strGreatestAddress, strAddress))
            return;
    }
    m_bHasGreatestFound = true;
    m_strGreatestType = strType;
    m_strGreatestAddress = strAddress;
}

// Address and port come from the device key as split by CDevManagerUI; the serial uses the dash
// placeholder when empty.
CDevUpgradeUI::ROW_TEXTS CDevUpgradeUI::MakeRowTexts(const IDevice* pDevice)
{
    ROW_TEXTS stTexts;
    CDevManagerUI::SplitDeviceKey(pDevice, stTexts.strAddress, stTexts.strPort);
    stTexts.strSerial = SerialText(pDevice);
    stTexts.strVersion = CDevManagerUI::GetVersionText(pDevice);
    return stTexts;
}

// Tells whether an update changes the text the row is ordered by. Unsorted, this is the stored
// address; sorted, it is the cell text of the sort column.
bool CDevUpgradeUI::ChangesOrderKey(const ROW_ENTRY& stEntry, const ROW_TEXTS& stTexts) const
{
    switch (m_nSortColumn) {
    case -1:
        return stTexts.strAddress != stEntry.strAddress;
    case COL_IP:
        return stTexts.strAddress != stEntry.arrItems[COL_IP]->text();
    case COL_PORT:
        return stTexts.strPort != stEntry.arrItems[COL_PORT]->text();
    case COL_SERIAL:
        return stTexts.strSerial != stEntry.arrItems[COL_SERIAL]->text();
    case COL_VERSION:
        return stTexts.strVersion != stEntry.arrItems[COL_VERSION]->text();
    default:
        // The model text is not rewritten.
        return false;
    }
}

// Writes the texts into the row's cells and keeps m_hashAddressRows in step. On an address change
// the device leaves the old address's list, an emptied list is dropped, and the device joins the
// new address's list. A fresh entry has a null address, so its first fill only joins. The
// version's user data holds the version, or an empty string for the dash placeholder.
void CDevUpgradeUI::FillRowTexts(ROW_ENTRY& stEntry, IDevice* pDevice, const ROW_TEXTS& stTexts)
{
    if (stTexts.strAddress != stEntry.strAddress) {
        if (!stEntry.strAddress.isNull()) {
            auto it = m_hashAddressRows.find(stEntry.strAddress);
            if (it != m_hashAddressRows.end()) {
                it->removeOne(pDevice);
                if (it->isEmpty())
                    m_hashAddressRows.erase(it);
            }
        }
        m_hashAddressRows[stTexts.strAddress].append(pDevice);
        stEntry.strAddress = stTexts.strAddress;
    }
    stEntry.arrItems[COL_IP]->setText(stTexts.strAddress);
    stEntry.arrItems[COL_PORT]->setText(stTexts.strPort);
    stEntry.arrItems[COL_SERIAL]->setText(stTexts.strSerial);
    stEntry.arrItems[COL_VERSION]->setText(stTexts.strVersion);
    stEntry.arrItems[COL_VERSION]->setData(Qt::UserRole + 1,
                                           stTexts.strVersion == "-" ? QString() : stTexts.strVersion);
}

// Shades every cell of every listed row at that address, the calling row included; devices in the
// list without an entry are skipped. Shading is only ever added here.
void CDevUpgradeUI::MarkAddressRows(const QString& strAddress)
{
    for (const IDevice* pDevice : m_hashAddressRows.value(strAddress)) {
        const auto it = m_hashRows.constFind(pDevice);
        if (it == m_hashRows.constEnd())
            continue;
        for (QTableWidgetItem* pItem : it->arrItems)
            pItem->setData(Qt::BackgroundRole, IP_CONFLICT_COLOUR);
    }
}

// Appends one row for a device not yet listed, then either counts it as placed or queues a
// placing. A device already listed is ignored, P2P devices are dropped until the P2P login has
// succeeded, and uninitialised devices are always dropped.
void CDevUpgradeUI::AddDevice(IDevice* pDevice)
{
    if (!pDevice || m_hashRows.contains(pDevice))
        return;
    if ((pDevice->m_bP2P.load() && !m_bP2PShown) || IsUninitialised(pDevice))
        return;
    const ROW_TEXTS stTexts = MakeRowTexts(pDevice);
    // Judged before the row is inserted, against the table as it is now.
    const bool bInPlace = AppendsInPlace(pDevice, stTexts.strAddress);
    // Always appended: inserting in the middle moves every row below, and every cell widget's index with it.
    const int nRow = m_pTable->rowCount();
    // Sorting would move the row while its cells are set.
    m_pTable->setSortingEnabled(false);
    m_pTable->insertRow(nRow);

    // operator[] creates the entry; its items are owned by the table once they are set below.
    ROW_ENTRY& stEntry = m_hashRows[pDevice];
    stEntry.bManual = pDevice->m_bManualAdd.load();
    // A CUpgradeCheckItem, so that placings can give the row a rank.
    stEntry.arrItems[COL_CHECK] = new CUpgradeCheckItem();
    // The number is the appended position; placings rewrite it.
    stEntry.arrItems[COL_NO] = new QTableWidgetItem(QString::number(nRow + 1));
    stEntry.arrItems[COL_MODEL] =
        new CDeviceTableSortItem(RecordText(pDevice->m_stSearchInfo.szDetailTypeEx), SORT_TEXT);
    stEntry.arrItems[COL_IP] = new CDeviceTableSortItem(QString(), SORT_IP);
    // RowDevice reads the device back from here, so this item must be in the table before any cell
    // widget is made for the row.
    stEntry.arrItems[COL_IP]->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(pDevice)));
    stEntry.arrItems[COL_PORT] = new CDeviceTableSortItem(QString(), SORT_PORT);
    stEntry.arrItems[COL_SERIAL] = new CDeviceTableSortItem(QString(), SORT_TEXT);
    stEntry.arrItems[COL_VERSION] = new CDeviceTableSortItem(QString(), SORT_VERSION);
    // Empty cells under the widgets, so that a shaded row is shaded to its end.
    stEntry.arrItems[COL_FILE] = new QTableWidgetItem();
    stEntry.arrItems[COL_OPERATE] = new QTableWidgetItem();
    // Filled before the items are placed; this also files the device under its address.
    FillRowTexts(stEntry, pDevice, stTexts);
    for (int nCol = 0; nCol < COLUMN_COUNT; ++nCol)
        m_pTable->setItem(nRow, nCol, stEntry.arrItems[nCol]);
    // A small site gets every row's widgets at once, as a page shown later shows them at once too; beyond that
    // they are made as rows come into view.
    if (m_vecWidgetRows.size() < EAGER_WIDGET_ROWS)
        EnsureRowWidgets(nRow, stEntry);

    // Records the appended index, which FindRow later asks m_rowLookup for.
    m_rowLookup.Note(pDevice, nRow);
    // A conflicting device shades its own row and every other row at the same address.
    if (pDevice->m_bIPConflict.load())
        MarkAddressRows(stEntry.strAddress);
    // In place, the row counts as placed at once and, if it was found, may become the greatest
    // key; otherwise a placing is queued to run after the current run of inserts.
    if (bInPlace) {
        m_nOrderedRows = m_pTable->rowCount();
        if (!stEntry.bManual)
            NoteFoundKey(QString::fromStdString(pDevice->m_strDevType), stEntry.strAddress);
    } else {
        ScheduleRowOrder();
    }
    // The sort that follows every addition shows the indicator, also after a click on an unsortable header.
    if (m_nSortColumn >= 0)
        ShowSortIndicator();
    if (isVisible()) {
        ResizeColumns();
        // Again once pending events are handled, with the viewport width as it is then.
        QTimer::singleShot(0, this, [this]() { ResizeColumns(); });
        ScheduleVisibleRowWidgets();
    }
}

// Builds a row's file-path and operate cell widgets once; later calls return the stored set. Each
// cell carries its device so that RowOfButton can find the row after rows move. The device joins
// m_vecWidgetRows, whose size AddDevice compares with EAGER_WIDGET_ROWS. The row's IP item must
// already be set, since RowDevice reads the device from it.
CDevUpgradeUI::ROW_WIDGETS& CDevUpgradeUI::EnsureRowWidgets(int nRow, ROW_ENTRY& stEntry)
{
    if (stEntry.bWidgets)
        return stEntry.stWidgets;
    auto* pFileCell = new QWidget(m_pTable);
    auto* pFileLayout = new QHBoxLayout(pFileCell);
    pFileLayout->setContentsMargins(0, 0, 5, 0);
    auto* pBtnFolder = new QToolButton(pFileCell);
    pBtnFolder->setObjectName("btnFolder");
    pBtnFolder->setFixedSize(24, 24);
    pBtnFolder->setCursor(Qt::PointingHandCursor);
    QLabel* pLabFolder = new QElidedLabel(pFileCell);
    pLabFolder->setObjectName("labFolder");
    pFileLayout->addWidget(pBtnFolder);
    // The label takes the room the cell has and elides a long path; the stretch keeps a short one on the left.
    pFileLayout->addWidget(pLabFolder, 1);
    pFileLayout->addStretch();
    pFileCell->setProperty(CELL_DEVICE, QVariant::fromValue(static_cast<void*>(RowDevice(nRow))));
    m_pTable->setCellWidget(nRow, COL_FILE, pFileCell);
    connect(pBtnFolder, &QToolButton::clicked, this, &CDevUpgradeUI::SlotBtnFilePathClicked);

    auto* pOperateCell = new QWidget(m_pTable);
    auto* pOperateLayout = new QHBoxLayout(pOperateCell);
    pOperateLayout->setContentsMargins(0, 0, 0, 0);
    auto* pProgress = new QProgressBar(pOperateCell);
    pProgress->setObjectName("progressBar");
    pProgress->setMaximumWidth(100);
    // The progress bar, result button and result label start hidden, so only the upgrade button
    // shows at first.
    pProgress->hide();
    auto* pBtnUpgrade = new QToolButton(pOperateCell);
    pBtnUpgrade->setObjectName("btnUpgrde");
    pBtnUpgrade->setFixedSize(24, 24);
    pBtnUpgrade->setCursor(Qt::PointingHandCursor);
    pBtnUpgrade->setToolTip(tr("Upgrade"));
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
    pOperateCell->setProperty(CELL_DEVICE, QVariant::fromValue(static_cast<void*>(RowDevice(nRow))));
    m_pTable->setCellWidget(nRow, COL_OPERATE, pOperateCell);
    connect(pBtnUpgrade, &QToolButton::clicked, this, &CDevUpgradeUI::SlotBtnUpgradeClicked);
    connect(pBtnResult, &QToolButton::clicked, this, &CDevUpgradeUI::SlotMsgDetailsClicked);

    stEntry.bWidgets = true;
    stEntry.stWidgets = {pBtnUpgrade, pProgress, pBtnResult, pLabResult, pLabFolder, pBtnFolder};
    m_vecWidgetRows.append(RowDevice(nRow));
    return stEntry.stWidgets;
}

// Gives every row its widgets; skipped when the count of rows with widgets already equals the row
// count.
void CDevUpgradeUI::EnsureAllRowWidgets()
{
    if (m_vecWidgetRows.size() == m_pTable->rowCount())
        return;
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        const auto it = m_hashRows.find(RowDevice(nRow));
        if (it != m_hashRows.end())
            EnsureRowWidgets(nRow, *it);
    }
}

// Makes widgets for the rows in the viewport. The queued flag is cleared first so that a later
// change can queue again. Pending rows are placed before rowAt is read, so the widgets go to rows
// that stay where they are.
void CDevUpgradeUI::ShowVisibleRowWidgets()
{
    m_bWidgetsQueued = false;
    if (!isVisible() || m_pTable->rowCount() == 0)
        return;
    EnsureRowOrder();
    const int nHeight = m_pTable->viewport()->height();
    if (nHeight <= 0)
        return;
    // A -1 from rowAt is taken as row 0.
    const int nFirst = std::max(0, m_pTable->rowAt(0));
    int nLast = m_pTable->rowAt(nHeight - 1);
    // The rows end above the viewport's bottom.
    if (nLast < 0)
        nLast = m_pTable->rowCount() - 1;
    for (int nRow = nFirst; nRow <= nLast; ++nRow) {
        const auto it = m_hashRows.find(RowDevice(nRow));
        if (it != m_hashRows.end())
            EnsureRowWidgets(nRow, *it);
    }
}

// Coalesces requests into one queued ShowVisibleRowWidgets. A hidden page queues nothing, since
// showEvent makes the widgets when it appears.
void CDevUpgradeUI::ScheduleVisibleRowWidgets()
{
    if (m_bWidgetsQueued || !isVisible())
        return;
    m_bWidgetsQueued = true;
    // After the run of inserts and the sort that puts it in place, so the header is measured once.
    QMetaObject::invokeMethod(this, [this]() { ShowVisibleRowWidgets(); }, Qt::QueuedConnection);
}

// Refreshes a listed device's row; an unlisted device is ignored. When its order text or
// hand-added flag changes, pending rows are placed first, with the keys they had. Unsorted, the
// row stays where it is and only the greatest found key may rise. Sorted, the row is moved only
// when it is out of order with its neighbours, and then by a whole-table sort.
void CDevUpgradeUI::UpdateDevice(IDevice* pDevice)
{
    const auto it = m_hashRows.find(pDevice);
    if (it == m_hashRows.end())
        return;
    const ROW_TEXTS stTexts = MakeRowTexts(pDevice);
    const bool bManual = pDevice->m_bManualAdd.load();
    const bool bKeyChanged = ChangesOrderKey(*it, stTexts) || bManual != it->bManual;
    // The rows appended since the last placing each took their place with the keys of that moment.
    if (bKeyChanged)
        EnsureRowOrder();
    it->bManual = bManual;
    FillRowTexts(*it, pDevice, stTexts);
    if (m_nSortColumn < 0) {
        // Unsorted, the row keeps its place.
        if (!bManual)
            NoteFoundKey(QString::fromStdString(pDevice->m_strDevType), stTexts.strAddress);
        return;
    }
    ShowSortIndicator();
    // The rest of the table is in order: a stable sort moves this row only when it is out of order with its
    // neighbours, and then to where a sort of the whole table puts it.
    const int nRow = bKeyChanged ? FindRow(pDevice) : -1;
    if (nRow >= 0 && !RowInSortOrder(nRow))
        ApplySort();
}

void CDevUpgradeUI::UpdateSerialNoColumn()
{
    // Repainting is held off while one column is hidden and the other shown; the widths are then
    // split again over the new set of visible columns.
    m_pTable->setUpdatesEnabled(false);
    m_pTable->setColumnHidden(COL_SERIAL, !g_InitInfoCfg.values.ShowSerialNo);
    m_pTable->setColumnHidden(COL_VERSION, g_InitInfoCfg.values.ShowSerialNo);
    m_pTable->setUpdatesEnabled(true);
    ResizeColumns();
}

// The filter is expected in upper case, as SlotBtnFilterClicked passes it; each text is
// upper-cased and searched for it as a substring. An empty filter matches every device. The
// version is searched when serials are hidden; when they are shown, the serial is searched unless
// it is the dash placeholder.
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

// Rebuilds the table from the device manager's list, keeping only devices that match the search
// text. It is refused with a message while an upgrade or a search runs. The text is read and
// upper-cased before the rows are cleared, and with no device manager the table is left empty.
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
        // The lock is held only for the copy; AddDevice runs after it is released.
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        vecDevices = pManager->DeviceListLocked();
    }
    for (IDevice* pDevice : vecDevices) {
        // AddDevice still applies its own P2P and duplicate checks to each device passed here.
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
    // The login result is stored before any device is added, because AddDevice drops P2P devices
    // while m_bP2PShown is false; a failed login leaves it false.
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
        // Only P2P devices are added here, whatever the search text.
        if (pDevice->m_bP2P.load())
            AddDevice(pDevice);
    }
    // The button hides only after a successful login with a device manager present.
    m_pBtnP2P->hide();
}
