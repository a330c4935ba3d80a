/*
 * Runs the recorder's remote-channel page: a search-result table and a channel table, each backed
 * by a QStandardItemModel with a check-box header, plus two rows of buttons and the initialisation
 * wizard. The recorder's camera table is never edited in place. Each change takes a copy with
 * CopyTable, edits it, usually through RemoteTableRules, commits it to the CDevice and then calls
 * SaveRemoteChannels; if the save fails, the copy taken before the edit is committed back. Device
 * messages and the Refresh button rebuild the channel rows from the table. Most table operations
 * stop early when the held IDevice is not a CDevice.
 */
#include "CRemoteSetDlg.h"

#include "CRemoteChnlCfgDlg.h"
#include "CRemoteDevInitDlg.h"
#include "RemoteDialogRunner.h"
#include "RemoteTableAccess.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"

#include "widgets/CentredItem.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/ColumnWidthForHeader.h"
#include "widgets/QCheckBoxHeader.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Channel half of the page: the channel table, saving, adding by hand, editing and deleting.

namespace {

// Both models, both header label lists and both width arrays use exactly this many columns.
const int COLUMN_COUNT = 11;
// Shares are worked out from at least this width. A table 800 px wide is treated as 1000 px wide,
// so its columns add up to more than the view shows and it scrolls sideways.
const int MIN_TABLE_WIDTH = 1000;
// The search shares add up to 0.98. The last section stretches, so it also takes up whatever width
// the other shares leave over.
const double SEARCH_WIDTHS[COLUMN_COUNT] = {0.03, 0.04, 0.04, 0.08, 0.11, 0.06, 0.15, 0.12, 0.05, 0.15, 0.15};
// Index of the "State" header in the search labels, and for the channel table index of the "State"
// header in the channel labels; both must move if a header is added or removed before them.
const int SEARCH_STATE_COLUMN = 3;
const int CHANNEL_STATE_COLUMN = 4;
// The channel shares add up to 0.96; as in the search table, the stretching last section absorbs
// the remainder.
const double CHANNEL_WIDTHS[COLUMN_COUNT] = {0.03, 0.06, 0.04, 0.04, 0.08, 0.11, 0.05, 0.15, 0.10, 0.15, 0.15};
const char EDIT_ICON[] = ":/VdProvix/Resources/Skin/edit_n.png";
const char DELETE_ICON[] = ":/VdProvix/Resources/Skin/delete_n.png";

// The fixed vertical policy keeps every button at one height while the tables take the spare
// space; the object name gives the button's identity for lookups and styling.
QPushButton* MakeButton(const QString& strText, const char* szName, QWidget* parent)
{
    auto* pButton = new QPushButton(strText, parent);
    pButton->setObjectName(szName);
    pButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    pButton->setMinimumSize(90, 24);
    return pButton;
}

// The width a cell needs to show each of the texts whole, as the table's style lays out an item.
int CellWidthFor(const QTableView* pTable, const QStringList& lstTexts)
{
    // Fills in the option the way the view describes a centred text item, so that the style
    // measures the same padding it will later draw.
    QStyleOptionViewItem stOption;
    stOption.initFrom(pTable);
    stOption.font = pTable->font();
    stOption.features |= QStyleOptionViewItem::HasDisplay;
    stOption.displayAlignment = Qt::AlignCenter;
    int nWidth = 0;
    for (const QString& strText : lstTexts) {
        stOption.text = strText;
        nWidth = std::max(nWidth, pTable->style()->sizeFromContents(QStyle::CT_ItemViewItem, &stOption, QSize(),
                                                                    pTable).width());
    }
    // The grid line takes one pixel of the section.
    return nWidth + (pTable->showGrid() ? 1 : 0);
}

// Each column takes its share of the table, but never less than its header text needs (the table scrolls
// sideways instead of cutting a header such as "Remote Channel"), and the state column never less than its
// longest state.
void SetWidths(QTableView* pTable, const double* pFractions, int nStateColumn, const QStringList& lstStates)
{
    // For example, a table 1234 px wide gives a 0.15 column static_cast<int>(185.1) = 185 px
    // before any header minimum is applied.
    const int nWidth = std::max(pTable->width(), MIN_TABLE_WIDTH);
    for (int i = 0; i < COLUMN_COUNT; ++i) {
        int nColumn = ColumnWidthForHeader(pTable, i, static_cast<int>(nWidth * pFractions[i]));
        if (i == nStateColumn)
            nColumn = std::max(nColumn, CellWidthFor(pTable, lstStates));
        pTable->setColumnWidth(i, nColumn);
    }
}

} // namespace

// Builds the layout from top to bottom: search table, search-side buttons with a spacer, channel
// table, then the Delete and Refresh buttons with a spacer.
CRemoteSetDlg::CRemoteSetDlg(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("RemoteSetDlg");
    setWindowTitle("RemoteSetDlg");
    resize(673, 499);
    setProperty("devmanger", "widget");

    m_pVerticalLayout = new QVBoxLayout(this);
    m_pVerticalLayout->setObjectName("verticalLayout");
    m_pVerticalLayout->setSpacing(10);
    m_pVerticalLayout->setContentsMargins(10, 1, 0, 5);
    m_pLstSearchResult = new QTableView(this);
    m_pLstSearchResult->setObjectName("lstSearchResult");
    m_pVerticalLayout->addWidget(m_pLstSearchResult);
    m_pHorizontalLayout = new QHBoxLayout();
    m_pHorizontalLayout->setObjectName("horizontalLayout");
    m_pHorizontalLayout->setSpacing(6);
    m_pBtnSearch = MakeButton(QCoreApplication::translate("RemoteSetDlg", "Search Device"), "btnSearch", this);
    m_pBtnAdd = MakeButton(QCoreApplication::translate("RemoteSetDlg", "Add Device"), "btnAdd", this);
    m_pBtnAddManually = MakeButton(QCoreApplication::translate("RemoteSetDlg", "Manually Add"), "btnAddManually", this);
    m_pBtnModifyIP = MakeButton(QCoreApplication::translate("RemoteSetDlg", "Modify IP"), "btnModifyIP", this);
    m_pBtnInitialize = MakeButton(QCoreApplication::translate("RemoteSetDlg", "Initialize"), "btnInitialize", this);
    for (QPushButton* pButton : {m_pBtnSearch, m_pBtnAdd, m_pBtnAddManually, m_pBtnModifyIP, m_pBtnInitialize})
        m_pHorizontalLayout->addWidget(pButton);
    m_pHorizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pVerticalLayout->addLayout(m_pHorizontalLayout);
    m_pLstChannel = new QTableView(this);
    m_pLstChannel->setObjectName("lstChannel");
    m_pVerticalLayout->addWidget(m_pLstChannel);
    m_pHorizontalLayout2 = new QHBoxLayout();
    m_pHorizontalLayout2->setObjectName("horizontalLayout_2");
    m_pHorizontalLayout2->setSpacing(6);
    m_pBtnDel = MakeButton(QCoreApplication::translate("RemoteSetDlg", "Delete Device"), "btnDel", this);
    m_pBtnRefresh = MakeButton(QCoreApplication::translate("RemoteSetDlg", "Refresh"), "btnRefresh", this);
    m_pHorizontalLayout2->addWidget(m_pBtnDel);
    m_pHorizontalLayout2->addWidget(m_pBtnRefresh);
    m_pHorizontalLayout2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pVerticalLayout->addLayout(m_pHorizontalLayout2);

    // The models and headers are created before SetupTable because it installs both into their
    // views.
    m_pSearchModel = new QStandardItemModel(0, COLUMN_COUNT, this);
    m_pChannelModel = new QStandardItemModel(0, COLUMN_COUNT, this);
    m_pSearchHeader = new QCheckBoxHeader(Qt::Horizontal, m_pLstSearchResult);
    m_pChannelHeader = new QCheckBoxHeader(Qt::Horizontal, m_pLstChannel);
    SetupTable(m_pLstSearchResult, m_pSearchModel, m_pSearchHeader);
    SetupTable(m_pLstChannel, m_pChannelModel, m_pChannelHeader);
    // Column 0 has no text: it holds each row's check box, and section 0 of the header carries the
    // check-all state set through SetChecked(0, …).
    m_pSearchModel->setHorizontalHeaderLabels({"", tr("NO."), tr("Edit"), tr("State"), tr("IP"), tr("Protocol"),
                                               tr("Model"), tr("MAC"), tr("Port"), tr("Device Name"), tr("SN")});
    m_pChannelModel->setHorizontalHeaderLabels({"", tr("Channel"), tr("Edit"), tr("Delete"), tr("State"), tr("IP"),
                                                tr("Port"), tr("Device Name"), tr("Remote Channel"),
                                                tr("Channel Name"), tr("SN")});
    m_pChannelModel->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(m_pBtnRefresh, &QPushButton::clicked, this, &CRemoteSetDlg::OnBtnClickedRefresh);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &CRemoteSetDlg::OnBtnClickedSearch);
    connect(m_pBtnAdd, &QPushButton::clicked, this, &CRemoteSetDlg::OnBtnClickedAdd);
    connect(m_pBtnDel, &QPushButton::clicked, this, &CRemoteSetDlg::OnBtnClickedDel);
    connect(m_pBtnAddManually, &QPushButton::clicked, this, &CRemoteSetDlg::OnBtnClickedAddManually);
    connect(m_pBtnModifyIP, &QPushButton::clicked, this, &CRemoteSetDlg::OnBtnClickedModifyIP);
    connect(m_pBtnInitialize, &QPushButton::clicked, this, &CRemoteSetDlg::OnBtnClickedInitialize);
    connect(m_pLstSearchResult, &QTableView::doubleClicked, this, &CRemoteSetDlg::OnDbclickLstSearchResult);
    connect(m_pLstChannel, &QTableView::doubleClicked, this, &CRemoteSetDlg::OnDbclickLstChannel);
    // Check-box clicks arrive as itemChanged; the handlers keep the header's check-all box in step
    // with the rows.
    connect(m_pSearchModel, &QStandardItemModel::itemChanged, this, &CRemoteSetDlg::OnSearchResultItemChanged);
    connect(m_pChannelModel, &QStandardItemModel::itemChanged, this, &CRemoteSetDlg::OnChannelItemChanged);
    connect(m_pSearchHeader, &QCheckBoxHeader::checkAllRows, this, &CRemoteSetDlg::OnSearchResultSelectAllRows);
    connect(m_pChannelHeader, &QCheckBoxHeader::checkAllRows, this, &CRemoteSetDlg::OnChannelSelectAllRows);
    // Header clicks drive the manual sort by channel; the view's own sorting is not switched on.
    connect(m_pChannelHeader, &QHeaderView::sectionClicked, this, &CRemoteSetDlg::OnChannelHeaderClicked);

    // Created once and parented to the page, so it is deleted with the page; HandleDeviceMessage
    // hands it the initialisation results.
    m_pDevInitDlg = new CRemoteDevInitDlg(this);
}

// Everything here is parented to this widget or to its views, so Qt frees it all with the page.
CRemoteSetDlg::~CRemoteSetDlg() = default;

void CRemoteSetDlg::SetupTable(QTableView* pTable, QStandardItemModel* pModel, QCheckBoxHeader* pHeader)
{
    pTable->setModel(pModel);
    pTable->setHorizontalHeader(pHeader);
    // With no edit triggers, cells are changed only through dialogs, while clicking a check box
    // still toggles it.
    pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pTable->verticalHeader()->hide();
    pHeader->setStretchLastSection(true);
    pHeader->setMinimumSectionSize(30);
    pTable->setAlternatingRowColors(true);
    pTable->setWordWrap(false);
    pTable->setFocusPolicy(Qt::NoFocus);
}

void CRemoteSetDlg::SetDevice(IDevice* pDevice)
{
    m_pDevice = pDevice;
}

void CRemoteSetDlg::ReleaseDevice(IDevice* pDevice)
{
    // A null argument always drops the held recorder. A different recorder leaves it in place, so
    // releasing device B while A is shown keeps A.
    if (!pDevice || pDevice == m_pDevice)
        m_pDevice = nullptr;
}

CDevice* CRemoteSetDlg::GetDevice() const
{
    // A held device that is not a CDevice yields null, and each caller that depends on it treats
    // that as having no recorder.
    return dynamic_cast<CDevice*>(m_pDevice);
}

REMOTE_TABLE_COPY CRemoteSetDlg::CopyTable() const
{
    CDevice* pDevice = GetDevice();
    // With no recorder, callers get a default-constructed copy rather than an error.
    return pDevice ? CopyRemoteTable(*pDevice) : REMOTE_TABLE_COPY();
}

void CRemoteSetDlg::CommitTable(const REMOTE_TABLE_COPY& st)
{
    if (CDevice* pDevice = GetDevice())
        CommitRemoteTable(*pDevice, st);
}

void CRemoteSetDlg::ShowMessage(const QString& strText)
{
    CNotifyDlg::ShowMsgBox(strText, this, NOTIFY_OK, true);
}

// Also resets the sort state, so the next click on the Channel header sorts ascending again and
// the indicator is hidden.
void CRemoteSetDlg::ClearTables()
{
    m_pSearchModel->removeRows(0, m_pSearchModel->rowCount());
    m_pChannelModel->removeRows(0, m_pChannelModel->rowCount());
    m_mapChangedAddress.clear();
    m_bSorted = false;
    m_bNextAscending = true;
    m_eSortOrder = Qt::AscendingOrder;
    m_pChannelHeader->setSortIndicatorShown(false);
    UpdateSearchHeaderCheck();
    UpdateChannelHeaderCheck();
    ResizeColumns();
}

void CRemoteSetDlg::HandleDeviceMessage(const STMESSAGE& stMsg)
{
    // Messages of another recorder (a read still running when the page moved on) fill nothing.
    if (!stMsg.pDevice || !m_pDevice || stMsg.pDevice != m_pDevice)
        return;
    switch (stMsg.emOperate) {
    case OPERATE_GET_REMOTE_CAMERAS:
        // A camera-table reply rebuilds the channel rows; a search reply rebuilds the search rows.
        // Both then run FilterSearchResults.
        FillChannelList();
        FilterSearchResults();
        break;
    case OPERATE_SEARCH_DEVICE:
        FillSearchResultList();
        FilterSearchResults();
        break;
    case OPERATE_DEVICE_INIT: m_pDevInitDlg->HandleInitResult(stMsg); break;
    default: break;
    }
}

bool CRemoteSetDlg::IsChannelAdded(const std::string& strAddress, int nPort, int nProtocol, int nChannel)
{
    if (!GetDevice())
        return false;
    // Checks against a fresh copy, so the answer reflects the table as it is right now.
    return RemoteTableRules::IsChannelAdded(CopyTable(), strAddress, nPort, nProtocol, nChannel);
}

void CRemoteSetDlg::SetChannelCount(const std::string& strAddress, int nPort, int nCount)
{
    if (!GetDevice())
        return;
    // Changes only the table held by the CDevice; nothing is sent to the recorder until
    // SaveRemoteChannels runs.
    REMOTE_TABLE_COPY st = CopyTable();
    RemoteTableRules::SetChannelCount(st, strAddress, nPort, nCount);
    CommitTable(st);
}

bool CRemoteSetDlg::SaveRemoteChannels(const REMOTE_TABLE_COPY* pBefore)
{
    CDevice* pDevice = GetDevice();
    if (!pDevice)
        return false;
    // Both tables and all seven buttons stay disabled while the save runs, and are enabled again
    // on the success path and the failure path alike.
    SetControlsEnabled(false);
    const bool bOk = pDevice->SetRemoteCameras();
    if (bOk) {
        // Re-reads the table from the recorder before refilling the rows; the return value of this
        // read is not checked.
        pDevice->GetRemoteCameras(false);
        FillChannelList();
        FilterSearchResults();
    } else {
        // The edit did not reach the recorder: it must not go out with the next save either.
        if (pBefore)
            CommitTable(*pBefore);
        // With pBefore null, the failed edit stays in the device's table and the rows are rebuilt
        // from it.
        FillChannelList();
        ShowMessage(tr("Failed to save remoteset info!"));
    }
    SetControlsEnabled(true);
    return bOk;
}

void CRemoteSetDlg::FillChannelList()
{
    m_pChannelModel->removeRows(0, m_pChannelModel->rowCount());
    const REMOTE_TABLE_COPY st = CopyTable();
    {
        // Not a signal blocker: the view must hear of the new rows.
        m_bFilling = true;
        for (int i = 0; i < st.nCount; ++i) {
            const REMOTE_CAMERA_INFO& r = st.vecRecords[static_cast<size_t>(i)];
            // Disabled records get no row, so row numbers and record indices differ. If records 0
            // and 1 are disabled and record 2 is enabled, row 0 holds record 2.
            if (!r.Enable)
                continue;
            QList<QStandardItem*> lstItems;
            auto* pCheck = new QStandardItem();
            pCheck->setCheckable(true);
            pCheck->setCheckState(Qt::Unchecked);
            // The record index lives on the check item, and RecordIndexOfRow reads it back;
            // because sorting moves whole rows, the index travels with its row.
            pCheck->setData(i, Qt::UserRole);
            lstItems << pCheck;
            // Shown one-based but stored zero-based in UserRole, which is the sort key.
            // UniqueChannel 9 shows "10" and sorts after 8, instead of "10" sorting before "2" as
            // text would.
            QStandardItem* pChannel = CreateCentredItem(QString::number(r.UniqueChannel + 1));
            pChannel->setData(r.UniqueChannel, Qt::UserRole);
            lstItems << pChannel;
            // Empty placeholders for columns 2 and 3; PutRowButtons places the edit and delete
            // buttons over them.
            auto* pEdit = new QStandardItem();
            pEdit->setEditable(false);
            auto* pDelete = new QStandardItem();
            pDelete->setEditable(false);
            lstItems << pEdit << pDelete;
            lstItems << CreateCentredItem(r.Online ? tr("Online") : tr("Offline"));
            lstItems << CreateCentredItem(QString::fromUtf8(r.Address.c_str()));
            lstItems << CreateCentredItem(QString::number(r.Port));
            lstItems << CreateCentredItem(QString::fromUtf8(r.Name.c_str()));
            lstItems << CreateCentredItem(QString::number(r.Channel + 1));
            lstItems << CreateCentredItem(QString::fromUtf8(r.ChannelName.c_str()));
            lstItems << CreateCentredItem(QString::fromUtf8(r.SerialNo.c_str()));
            m_pChannelModel->appendRow(lstItems);
        }
        m_bFilling = false;
    }
    // The buttons are placed only once every row exists, because each one is bound to a model
    // index.
    for (int nRow = 0; nRow < m_pChannelModel->rowCount(); ++nRow)
        PutRowButtons(nRow);
    // Every new row starts unchecked, so the check-all box is cleared to match.
    m_pChannelHeader->SetChecked(0, false);
    m_pLstChannel->viewport()->update();
    // Keeps the order the user last chose after each refill; SortChannelTable also rebuilds the
    // row buttons.
    if (m_bSorted)
        SortChannelTable();
    ResizeColumns();
}

void CRemoteSetDlg::PutRowButtons(int nRow)
{
    auto* pEdit = new QToolButton();
    pEdit->setFocusPolicy(Qt::NoFocus);
    pEdit->setIcon(QIcon(EDIT_ICON));
    pEdit->setIconSize(QSize(39, 20));
    pEdit->setToolTip(tr("Edit"));
    pEdit->setObjectName("btnEditChannel");
    // The lambda captures the row number, not the record. The record is looked up in column 0 of
    // that row when the button is clicked, so the buttons must be rebuilt whenever rows move.
    connect(pEdit, &QToolButton::clicked, this, [this, nRow]() { EditChannel(nRow); });
    // setIndexWidget deletes any widget already at that cell, so rebuilding after a sort does not
    // pile up buttons.
    m_pLstChannel->setIndexWidget(m_pChannelModel->index(nRow, 2), pEdit);
    auto* pDelete = new QToolButton();
    pDelete->setFocusPolicy(Qt::NoFocus);
    pDelete->setIcon(QIcon(DELETE_ICON));
    pDelete->setIconSize(QSize(20, 20));
    pDelete->setToolTip(tr("Delete"));
    pDelete->setObjectName("btnDeleteChannel");
    connect(pDelete, &QToolButton::clicked, this, [this, nRow]() { DeleteChannel(nRow); });
    m_pLstChannel->setIndexWidget(m_pChannelModel->index(nRow, 3), pDelete);
}

void CRemoteSetDlg::OnChannelHeaderClicked(int logicalIndex)
{
    // Clicking any other column only hides the indicator; m_bSorted stays as it was, so a later
    // refill still sorts by channel.
    if (logicalIndex != 1) {
        m_pChannelHeader->setSortIndicatorShown(false);
        return;
    }
    m_bSorted = true;
    // The order flips after each sorting click: the first click sorts ascending, the second
    // descending, the third ascending again.
    m_eSortOrder = m_bNextAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
    SortChannelTable();
    m_bNextAscending = !m_bNextAscending;
}

void CRemoteSetDlg::SortChannelTable()
{
    // With zero or one row there is nothing to order, and the indicator is left unchanged.
    if (m_pChannelModel->rowCount() < 2)
        return;
    // Sorting by UserRole on column 1 compares the stored zero-based channel numbers rather than
    // the displayed text.
    m_pChannelModel->setSortRole(Qt::UserRole);
    m_pChannelModel->sort(1, m_eSortOrder);
    m_pChannelHeader->setSortIndicatorShown(true);
    m_pChannelHeader->setSortIndicator(1, m_eSortOrder);
    // After the sort, the existing buttons hold row numbers from before it, so fresh buttons
    // replace them.
    for (int nRow = 0; nRow < m_pChannelModel->rowCount(); ++nRow)
        PutRowButtons(nRow);
}

void CRemoteSetDlg::OnChannelSelectAllRows(int, bool bChecked)
{
    // Each setCheckState fires itemChanged, so the header is recomputed once per row and ends up
    // matching the final state.
    for (int nRow = 0; nRow < m_pChannelModel->rowCount(); ++nRow) {
        if (QStandardItem* pItem = m_pChannelModel->item(nRow, 0))
            pItem->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
    }
}

void CRemoteSetDlg::OnSearchResultSelectAllRows(int, bool bChecked)
{
    for (int nRow = 0; nRow < m_pSearchModel->rowCount(); ++nRow) {
        if (QStandardItem* pItem = m_pSearchModel->item(nRow, 0))
            pItem->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
    }
}

void CRemoteSetDlg::OnChannelItemChanged(QStandardItem* item)
{
    // Only changes in the check column matter, and none are counted while FillChannelList is
    // appending rows.
    if (item && item->column() == 0 && !m_bFilling)
        UpdateChannelHeaderCheck();
}

void CRemoteSetDlg::OnSearchResultItemChanged(QStandardItem* item)
{
    if (item && item->column() == 0 && !m_bFilling)
        UpdateSearchHeaderCheck();
}

static bool AllRowsChecked(QStandardItemModel* pModel)
{
    // An empty table counts as not all checked, so the header box is cleared.
    if (pModel->rowCount() == 0)
        return false;
    for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
        QStandardItem* pItem = pModel->item(nRow, 0);
        if (!pItem || pItem->checkState() != Qt::Checked)
            return false;
    }
    return true;
}

void CRemoteSetDlg::UpdateChannelHeaderCheck()
{
    m_pChannelHeader->SetChecked(0, AllRowsChecked(m_pChannelModel));
    m_pChannelHeader->viewport()->update();
}

void CRemoteSetDlg::UpdateSearchHeaderCheck()
{
    m_pSearchHeader->SetChecked(0, AllRowsChecked(m_pSearchModel));
    m_pSearchHeader->viewport()->update();
}

void CRemoteSetDlg::OnBtnClickedRefresh()
{
    CDevice* pDevice = GetDevice();
    if (!pDevice)
        return;
    // On success both tables are rebuilt from the table just read; on failure the rows keep their
    // old contents.
    if (pDevice->GetRemoteCameras(false)) {
        FillChannelList();
        FilterSearchResults();
    } else {
        ShowMessage(tr("Failed to init remoteset info!"));
    }
}

int CRemoteSetDlg::RecordIndexOfRow(int nRow)
{
    // Returns -1 when there is no recorder, the row is out of range, the row has no check item,
    // the stored value is not an int, or the index lies beyond the current table.
    if (!GetDevice() || nRow < 0 || nRow >= m_pChannelModel->rowCount())
        return -1;
    QStandardItem* pItem = m_pChannelModel->item(nRow, 0);
    if (!pItem)
        return -1;
    bool bOk = false;
    const int nIndex = pItem->data(Qt::UserRole).toInt(&bOk);
    const REMOTE_TABLE_COPY st = CopyTable();
    // The table is copied again, so a record index stored before the table shrank is rejected
    // rather than used.
    if (!bOk || nIndex < 0 || nIndex >= st.nCount)
        return -1;
    return nIndex;
}

// Fills a free record from the dialog's working record; the recorder's own fields of that channel stay.
static void FillFromDialog(REMOTE_CAMERA_INFO& t, const REMOTE_CAMERA_INFO& r, int nChannel, int nUnique, int nCount)
{
    // Clears DeviceID and sets VideoInputChannels to zero; fields not listed here, such as
    // ChannelName and SerialNo, keep the record's values.
    t.DeviceID.clear();
    t.Enable = true;
    t.Address = r.Address;
    t.Port = r.Port;
    t.ProtocolType = r.ProtocolType;
    t.UserName = r.UserName;
    t.Password = r.Password;
    t.Encryption = r.Encryption;
    t.DeviceType = r.DeviceType;
    t.Name = r.Name;
    t.RtspPort = r.RtspPort;
    t.ChannelCount = nCount;
    t.VideoInputChannels = 0;
    t.Channel = nChannel;
    t.UniqueChannel = nUnique;
}

void CRemoteSetDlg::OnBtnClickedAddManually()
{
    if (!GetDevice())
        return;
    const REMOTE_TABLE_COPY stBefore = CopyTable();
    std::vector<int> vecFree;
    // vecFree holds the UniqueChannel numbers of the free records, not their indices, because the
    // dialog offers channel numbers.
    for (int nIndex : RemoteTableRules::FreeRecords(stBefore))
        vecFree.push_back(stBefore.vecRecords[static_cast<size_t>(nIndex)].UniqueChannel);
    if (vecFree.empty()) {
        ShowMessage(tr("No enough free channel!"));
        return;
    }
    CRemoteChnlCfgDlg dlg(this);
    dlg.SetDevice(GetDevice());
    dlg.LoadChannelInfo(nullptr);
    dlg.SetFreeChannels(vecFree);
    if (RunRemoteDialog(&dlg) != QDialog::Accepted)
        return;
    const REMOTE_CAMERA_INFO r = dlg.WorkingRecord();
    const int c = r.UniqueChannel;
    // A channel count of zero or less is treated as one.
    const int n = r.ChannelCount <= 0 ? 1 : r.ChannelCount;
    // Filled on a copy and committed whole: a run out of records mid-fill leaves nothing half-done.
    REMOTE_TABLE_COPY st = stBefore;
    auto fnRecordOf = [&st](int nUnique) -> REMOTE_CAMERA_INFO* {
        for (int i = 0; i < st.nCount; ++i) {
            if (st.vecRecords[static_cast<size_t>(i)].UniqueChannel == nUnique)
                return &st.vecRecords[static_cast<size_t>(i)];
        }
        return nullptr;
    };
    // For protocol 22 with several channels, each missing channel k takes a record: the chosen
    // channel first, then the other free channels in order. For example, with n = 3, channel 0
    // already added, c = 5 and free channels {5, 7, 9}, channel 1 goes to 5 and channel 2 goes to
    // 7.
    if (r.ProtocolType == 22 && n > 1) {
        std::vector<int> vecTargets = {c};
        for (int nFree : vecFree) {
            if (nFree != c)
                vecTargets.push_back(nFree);
        }
        int nMissing = 0;
        for (int k = 0; k < n; ++k)
            nMissing += RemoteTableRules::IsChannelAdded(st, r.Address, r.Port, 22, k) ? 0 : 1;
        if (nMissing == 0) {
            ShowMessage(tr("The device has already been added."));
            return;
        }
        // Refuses up front when fewer free channels exist than channels are missing, so no partial
        // fill is ever committed.
        if (static_cast<int>(vecTargets.size()) < nMissing) {
            ShowMessage(tr("No enough free channel!"));
            return;
        }
        size_t nNext = 0;
        for (int k = 0; k < n; ++k) {
            // Checks the untouched stBefore, so records filled earlier in this loop are not
            // mistaken for channels that were already present.
            if (RemoteTableRules::IsChannelAdded(stBefore, r.Address, r.Port, 22, k))
                continue;
            const int nTarget = vecTargets[nNext++];
            REMOTE_CAMERA_INFO* pTarget = fnRecordOf(nTarget);
            // Any target that is missing or already enabled aborts before CommitTable, leaving the
            // device's table exactly as it was.
            if (!pTarget || pTarget->Enable) {
                ShowMessage(tr("No enough free channel!"));
                return;
            }
            FillFromDialog(*pTarget, r, k, nTarget, n);
        }
        RemoteTableRules::SetChannelCount(st, r.Address, r.Port, n);
    } else {
        REMOTE_CAMERA_INFO* pTarget = fnRecordOf(c);
        // A chosen channel that matches no record ends silently with nothing changed.
        if (!pTarget)
            return;
        if (RemoteTableRules::IsChannelAdded(st, r.Address, r.Port, r.ProtocolType, r.Channel)) {
            ShowMessage(tr("The device has already been added."));
            return;
        }
        FillFromDialog(*pTarget, r, r.Channel, c, r.ChannelCount);
        RemoteTableRules::SetChannelCount(st, r.Address, r.Port, r.ChannelCount);
    }
    CommitTable(st);
    // Passes stBefore so that a failed save restores the table as it was before the add.
    SaveRemoteChannels(&stBefore);
}

void CRemoteSetDlg::EditChannel(int nRow)
{
    const int nIndex = RecordIndexOfRow(nRow);
    if (nIndex < 0)
        return;
    const REMOTE_TABLE_COPY stBefore = CopyTable();
    CRemoteChnlCfgDlg dlg(this);
    dlg.SetDevice(GetDevice());
    // The dialog starts from the record as it is in the snapshot, so an edit it rejects changes
    // nothing.
    dlg.LoadChannelInfo(&stBefore.vecRecords[static_cast<size_t>(nIndex)]);
    if (RunRemoteDialog(&dlg) != QDialog::Accepted)
        return;
    const REMOTE_CAMERA_INFO& r = dlg.WorkingRecord();
    REMOTE_TABLE_COPY st = stBefore;
    REMOTE_CAMERA_INFO& t = st.vecRecords[static_cast<size_t>(nIndex)];
    // ChannelName, SerialNo and Online are not copied, so they keep the values the recorder
    // reported.
    t.DeviceID = r.DeviceID;
    t.Enable = r.Enable;
    t.Address = r.Address;
    t.Port = r.Port;
    t.ProtocolType = r.ProtocolType;
    t.UserName = r.UserName;
    t.Password = r.Password;
    t.Encryption = r.Encryption;
    t.DeviceType = r.DeviceType;
    t.ChannelCount = r.ChannelCount;
    t.Channel = r.Channel;
    t.UniqueChannel = r.UniqueChannel;
    t.Name = r.Name;
    t.RtspPort = r.RtspPort;
    t.VideoInputChannels = 0;
    RemoteTableRules::SetChannelCount(st, t.Address, t.Port, t.ChannelCount);
    CommitTable(st);
    SaveRemoteChannels(&stBefore);
}

// Clears the record and every channel of the same camera (same Address and Port).
static void ClearCamera(REMOTE_TABLE_COPY& st, int nIndex)
{
    // Clearing only sets Enable to false and keeps the other fields. FillChannelList skips the
    // disabled records, so a camera with four channels loses all four rows.
    const REMOTE_CAMERA_INFO stCamera = st.vecRecords[static_cast<size_t>(nIndex)];
    st.vecRecords[static_cast<size_t>(nIndex)].Enable = false;
    for (int i = 0; i < st.nCount; ++i) {
        REMOTE_CAMERA_INFO& r = st.vecRecords[static_cast<size_t>(i)];
        if (r.Address == stCamera.Address && r.Port == stCamera.Port)
            r.Enable = false;
    }
}

void CRemoteSetDlg::DeleteChannel(int nRow)
{
    // Only a result of 1 from the box lets the deletion go ahead; any other result leaves the
    // table untouched.
    if (CNotifyDlg::ShowMsgBox(tr("Cannot be recovered after deletion. Are you sure to delete?"), this,
                               NOTIFY_OK_CANCEL, true) != 1)
        return;
    // The row is resolved after the confirmation, against the table as it is at that moment.
    const int nIndex = RecordIndexOfRow(nRow);
    if (nIndex < 0)
        return;
    const REMOTE_TABLE_COPY stBefore = CopyTable();
    REMOTE_TABLE_COPY st = stBefore;
    ClearCamera(st, nIndex);
    CommitTable(st);
    SaveRemoteChannels(&stBefore);
}

void CRemoteSetDlg::OnBtnClickedDel()
{
    if (CNotifyDlg::ShowMsgBox(tr("Cannot be recovered after deletion. Are you sure to delete?"), this,
                               NOTIFY_OK_CANCEL, true) != 1)
        return;
    const REMOTE_TABLE_COPY stBefore = CopyTable();
    REMOTE_TABLE_COPY st = stBefore;
    bool bAny = false;
    // Each checked row clears its whole camera, so checking one channel of a camera deletes all of
    // its channels. Rows whose record index cannot be resolved are skipped.
    for (int nRow = m_pChannelModel->rowCount() - 1; nRow >= 0; --nRow) {
        QStandardItem* pItem = m_pChannelModel->item(nRow, 0);
        if (!pItem || pItem->checkState() != Qt::Checked)
            continue;
        bAny = true;
        const int nIndex = RecordIndexOfRow(nRow);
        if (nIndex >= 0)
            ClearCamera(st, nIndex);
    }
    if (bAny) {
        CommitTable(st);
        SaveRemoteChannels(&stBefore);
    } else if (m_pChannelModel->rowCount() > 0) {
        ShowMessage(tr("Please select a device first!"));
    }
}

void CRemoteSetDlg::OnDbclickLstChannel(QModelIndex index)
{
    // Double-clicking any cell of a row opens the same edit dialog as that row's edit button.
    if (index.isValid())
        EditChannel(index.row());
}

void CRemoteSetDlg::ResizeColumns()
{
    // Each state column is sized to fit the longer of its two possible texts, so the state never
    // changes the column width.
    SetWidths(m_pLstSearchResult, SEARCH_WIDTHS, SEARCH_STATE_COLUMN, {tr("Initalized"), tr("Not initialized")});
    SetWidths(m_pLstChannel, CHANNEL_WIDTHS, CHANNEL_STATE_COLUMN, {tr("Online"), tr("Offline")});
}

void CRemoteSetDlg::SetControlsEnabled(bool bEnabled)
{
    // The nine widgets are both tables and all seven buttons; the wizard and other dialogs are not
    // included.
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pLstSearchResult, m_pLstChannel, m_pBtnSearch,
                                                            m_pBtnAdd, m_pBtnAddManually, m_pBtnModifyIP,
                                                            m_pBtnInitialize, m_pBtnDel, m_pBtnRefresh})
        pWidget->setEnabled(bEnabled);
}

void CRemoteSetDlg::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    // The column shares depend on the table's width, so they are recomputed whenever the page is
    // resized.
    ResizeColumns();
}

void CRemoteSetDlg::showEvent(QShowEvent* pEvent)
{
    QWidget::showEvent(pEvent);
    // Before the page is first shown its tables may not have their final width yet, so the columns
    // are sized again on show.
    ResizeColumns();
}
