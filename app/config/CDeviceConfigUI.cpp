/*
 * Lists the devices known to the device manager in a two-column tree grouped by type, and switches
 * a stacked layout between a hint page (index 0) and the device configuration page (index 1).
 * Double-clicking a device starts a login on a device worker; the result comes back through
 * HandleDeviceMessage, which opens the configuration page or shows the failure. "Apply to" mode
 * (m_bMultiSelect) rebuilds the tree with checkboxes, showing only devices of the current device's
 * type. Configure then runs ApplyConfigThread for each checked device, at most five at a time, and
 * counts down m_nApplyRemaining as results arrive. Programmatic tree edits block signals so they
 * never re-enter SlotItemChanged.
 */
#include "CDeviceConfigUI.h"

#include "CDevIPCConfigUI.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"
#include "device/DeviceConstants.h"
#include "device/IDevice.h"
#include "foundation/IClock.h"
#include "foundation/ResultCodes.h"
#include "foundation/ResultTexts.h"
#include "widgets/CDeviceLoginDlg.h"
#include "widgets/CDeviceTreeIndex.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/CResultDetailsDlg.h"
#include "widgets/NoFocusDelegate.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>
#include <mutex>

namespace {

// Resource prefix; every icon, picture and the loading animation are loaded by appending a file
// name to it.
const char SKIN[] = ":/VdProvix/Resources/Skin/";
// Only marked for translation here, under the class's context, so the tr() call in ShowHint finds
// the translated text.
const char HINT_TEXT[] = QT_TRANSLATE_NOOP("CDeviceConfigUI",
                                           "* Alternatively double-click the device to get device information.");
const char HINT_STYLE[] = "QLabel{color: #FF7B1D;}";
const char FAILURE_STYLE[] = "QLabel{color: black;}";
// The %1 is filled with m_nSelectedCount, so 3 checked devices read "You have selected 3
// device(s)."
const char COUNT_TEXT[] = QT_TRANSLATE_NOOP("CDeviceConfigUI", "You have selected %1 device(s).");
const int TREE_WIDTH = 240;
// With no left margin the tree ends at x 240 and the main layout leaves a 15-pixel gap after it,
// so the painted band from x 245 to 255 lies inside that gap.
const int SEPARATOR_X = 245;
const int SEPARATOR_WIDTH = 10;
// Column 0 of a device item holds its IDevice pointer as a quintptr under this role; column 1
// holds the "key|operation|result" text of the last apply under the same role.
const int DEVICE_ROLE = Qt::UserRole;
// "Apply to": workers at once, and the slice of event processing while waiting for one to end.
const int APPLY_MAX_RUNNING = 5;
const int APPLY_WAIT_SLICE_MS = 100;

// Returns the pointer stored by InsertDevice. Group items carry no data, so value<quintptr>()
// yields 0 and the result is nullptr.
IDevice* ItemDevice(const QTreeWidgetItem* pItem)
{
    return pItem ? reinterpret_cast<IDevice*>(pItem->data(0, DEVICE_ROLE).value<quintptr>()) : nullptr;
}

// These are the messages HandleDeviceMessage counts against m_nApplyRemaining in multi-select
// mode: a session login, or one of the four set operations.
bool IsApplyResult(const STMESSAGE& stMsg)
{
    if (stMsg.nMsgType == MSG_CONFIG_SESSION)
        return stMsg.emOperate == OPERATE_LOGIN;
    return stMsg.nMsgType == MSG_CONFIG &&
           (stMsg.emOperate == OPERATE_SET_ENCODE || stMsg.emOperate == OPERATE_SET_VIDEO ||
            stMsg.emOperate == OPERATE_SET_CONFIG_PROFILE || stMsg.emOperate == OPERATE_SET_FUNCTION);
}

// A successful read of one of these kinds opens no result dialog in HandleDeviceMessage. A nonzero
// status is never a successful read, whatever the operation.
bool IsSuccessfulRead(const STMESSAGE& stMsg)
{
    if (stMsg.nStatus != 0)
        return false;
    switch (stMsg.emOperate) {
    case OPERATE_GET_ENCODE:
    case OPERATE_GET_VIDEO:
    case OPERATE_GET_CONFIG_PROFILE:
    case OPERATE_GET_FUNCTION:
    case OPERATE_GET_STORAGE:
    case OPERATE_GET_NETWORK:
    case OPERATE_GET_ONVIF:
    case OPERATE_GET_RTSP:
    case OPERATE_GET_WEAK_AUTH:
    case OPERATE_GET_DVRIP:
    case OPERATE_GET_RTMP:
    case OPERATE_GET_4G:
    case OPERATE_GET_RECORD:
    case OPERATE_GET_PORT:
    case OPERATE_GET_REMOTE_CAMERAS:
    case OPERATE_GET_EXCEPTION_HANDLE: return true;
    default: return false;
    }
}

// Copies text into a fixed account field: at most size - 1 bytes, always terminated.
void CopyAccountField(char* szField, size_t nSize, const QByteArray& baText)
{
    // Zeroing first leaves the tail terminated. For example, with nSize 32 and 40 bytes of text,
    // 31 bytes are copied and byte 31 stays 0. nSize must be at least 1.
    std::memset(szField, 0, nSize);
    std::memcpy(szField, baText.constData(), std::min(static_cast<size_t>(baText.size()), nSize - 1));
}

} // namespace

CDeviceConfigUI::CDeviceConfigUI(QWidget* parent)
    : QWidget(parent)
{
    // InitUI builds every widget as a child of this object, so Qt deletes them with the page.
    InitUI();
    setFocus();
}

CDeviceConfigUI::~CDeviceConfigUI() = default;

void CDeviceConfigUI::InitUI()
{
    setObjectName("DeviceConfigUI");
    m_pNotifyDlg = new CNotifyDlg(this);
    m_pNotifyDlg->SetFadeEffect(false, true, 200, 200);

    m_pEditFilter = new QLineEdit(this);
    m_pEditFilter->setFixedSize(190, 30);
    m_pEditFilter->setPlaceholderText(tr("Search"));
    m_pBtnFilter = new QToolButton(this);
    m_pBtnFilter->setFixedSize(32, 32);
    m_pBtnFilter->setIcon(QIcon(QString(SKIN) + "btn_filter_nor.png"));
    m_pBtnFilter->setIconSize(QSize(32, 32));
    m_pBtnFilter->setToolTip(tr("Refresh"));
    m_pBtnFilter->setAutoRaise(true);
    connect(m_pBtnFilter, &QToolButton::clicked, this, &CDeviceConfigUI::SlotBtnFilterClicked);

    m_pTreeDevices = new QTreeWidget(this);
    m_pTreeDevices->setFixedWidth(TREE_WIDTH);
    m_pTreeDevices->setColumnCount(2);
    m_pTreeDevices->setHeaderHidden(true);
    m_pTreeDevices->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTreeDevices->setAnimated(true);
    m_pTreeDevices->setIconSize(QSize(50, 50));
    m_pTreeDevices->setItemDelegate(new NoFocusDelegate(m_pTreeDevices));
    // The index is a child of the tree. It maps devices to items, creates the type groups and
    // keeps children sorted. InsertDevice, UpdateDevice and FindDeviceItem all go through it.
    m_pTreeIndex = new CDeviceTreeIndex(m_pTreeDevices);
    m_pTreeDevices->header()->setStretchLastSection(false);
    // Column 0 takes all free width. Column 1 stays 24 pixels wide for the radio, ok or error
    // icon.
    m_pTreeDevices->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_pTreeDevices->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_pTreeDevices->header()->resizeSection(1, 24);
    connect(m_pTreeDevices, &QTreeWidget::itemClicked, this, &CDeviceConfigUI::SlotItemClicked);
    connect(m_pTreeDevices, &QTreeWidget::itemDoubleClicked, this, &CDeviceConfigUI::SlotItemDoubleClicked);
    connect(m_pTreeDevices, &QTreeWidget::itemChanged, this, &CDeviceConfigUI::SlotItemChanged);

    auto* pFilterRow = new QHBoxLayout();
    pFilterRow->setContentsMargins(0, 0, 0, 0);
    pFilterRow->addWidget(m_pEditFilter);
    pFilterRow->addWidget(m_pBtnFilter);
    m_pTreeLayout = new QVBoxLayout();
    m_pTreeLayout->setSpacing(6);
    m_pTreeLayout->setContentsMargins(0, 0, 0, 0);
    m_pTreeLayout->addLayout(pFilterRow);
    m_pTreeLayout->addWidget(m_pTreeDevices);

    m_pBtnApplyTo = new QPushButton(tr("Apply to..."), this);
    m_pBtnApplyTo->setMinimumSize(80, 26);
    connect(m_pBtnApplyTo, &QPushButton::clicked, this, &CDeviceConfigUI::SlotBtnApplyToClicked);
    m_pBtnBatchConfig = new QPushButton(tr("Configure"), this);
    m_pBtnBatchConfig->setMinimumSize(80, 26);
    connect(m_pBtnBatchConfig, &QPushButton::clicked, this, &CDeviceConfigUI::SlotBtnBatchConfigClicked);
    m_pBtnReturn = new QPushButton(tr("Return"), this);
    m_pBtnReturn->setMinimumSize(80, 26);
    connect(m_pBtnReturn, &QPushButton::clicked, this, &CDeviceConfigUI::SlotBtnReturnClicked);
    m_pLabDevNum = new QLabel(this);
    m_pLabDevNum->setObjectName("labDevNum");
    m_pLabDevNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLabDevNum->setStyleSheet("QLabel{font: bold 16px;}");

    // Hint page.
    m_pHintPage = new QWidget(this);
    m_pLabPicture = new QLabel(m_pHintPage);
    m_pLabPicture->setFixedSize(580, 320);
    m_pLabPicture->setAlignment(Qt::AlignCenter);
    // Owned by this page. It only runs while a login is pending, between SlotItemDoubleClicked and
    // the login message.
    m_pMovieLoading = new QMovie(QString(SKIN) + "loading.gif", QByteArray(), this);
    m_pBtnGetDevInfo = new QPushButton(tr("Get Device Information"), m_pHintPage);
    m_pBtnGetDevInfo->setMinimumSize(145, 26);
    connect(m_pBtnGetDevInfo, &QPushButton::clicked, this, &CDeviceConfigUI::SlotBtnGetDevInfoClicked);
    m_pLabHint = new QLabel(m_pHintPage);
    m_pLabHint->setAlignment(Qt::AlignCenter);
    m_pLabHint->setWordWrap(true);
    auto* pHintLayout = new QVBoxLayout(m_pHintPage);
    pHintLayout->setContentsMargins(0, 130, 0, 0);
    pHintLayout->setSpacing(0);
    pHintLayout->addWidget(m_pLabPicture, 0, Qt::AlignHCenter);
    pHintLayout->addWidget(m_pBtnGetDevInfo, 0, Qt::AlignHCenter);
    pHintLayout->addSpacing(30);
    pHintLayout->addWidget(m_pLabHint);
    pHintLayout->addStretch();

    // Device page.
    m_pDevicePage = new QWidget(this);
    m_pConfigPage = new CDevIPCConfigUI(m_pDevicePage);
    m_pConfigPage->SetApplyToButton(m_pBtnApplyTo);
    auto* pButtonRow = new QHBoxLayout();
    pButtonRow->setSpacing(10);
    pButtonRow->setContentsMargins(10, 0, 10, 0);
    pButtonRow->addWidget(m_pLabDevNum);
    pButtonRow->addStretch();
    pButtonRow->addWidget(m_pBtnApplyTo);
    pButtonRow->addWidget(m_pBtnBatchConfig);
    pButtonRow->addWidget(m_pBtnReturn);
    auto* pDeviceLayout = new QVBoxLayout(m_pDevicePage);
    pDeviceLayout->setContentsMargins(0, 0, 0, 0);
    pDeviceLayout->addWidget(m_pConfigPage, 1);
    pDeviceLayout->addLayout(pButtonRow);

    // Index 0 is the hint page and index 1 the device page. CurrentPage, SetSingleDeviceMode,
    // InsertDevice and SlotItemDoubleClicked all compare against these two indices.
    m_pStackedLayout = new QStackedLayout();
    m_pStackedLayout->addWidget(m_pHintPage);
    m_pStackedLayout->addWidget(m_pDevicePage);

    m_pMainLayout = new QHBoxLayout(this);
    m_pMainLayout->setContentsMargins(0, 10, 0, 10);
    m_pMainLayout->setSpacing(0);
    m_pMainLayout->addLayout(m_pTreeLayout);
    m_pMainLayout->addSpacing(15);
    // The stretch factor of 1 gives the right side all width beyond the fixed tree column.
    m_pMainLayout->addLayout(m_pStackedLayout, 1);

    m_pLoginDlg = new CDeviceLoginDlg(this);
    connect(m_pLoginDlg, &CDeviceLoginDlg::SigLoginClicked, this, &CDeviceConfigUI::SlotLoginClicked);

    // These calls must come after the stacked layout exists, because SetSingleDeviceMode reads its
    // current index.
    ShowHint();
    SetSingleDeviceMode(true);
    UpdateSelectedCount();
    PostInitUI();
}

int CDeviceConfigUI::Activate(const QVariant& /*param*/)
{
    return 0;
}

// "Filter" only empties the tree and the count. "Refresh" also clears the search text, returns to
// the hint page in single-device mode and refreshes the configuration page. "EnterClicked" runs
// the search only while the search field has focus. Other commands do nothing, and 0 is always
// returned.
int CDeviceConfigUI::DoCommand(const std::string& command, const QVariant& /*param*/)
{
    if (command == "Refresh") {
        m_pEditFilter->clear();
        // A pending login keeps its device, so SlotLoginClicked can still find it after a refresh.
        if (!m_bLoggingIn)
            m_pCurrentDevice = nullptr;
    }
    if (command == "Refresh" || command == "Filter") {
        ClearTree();
        // An emptied tree has no checked items, so zero matches what SlotItemChanged would count.
        m_nSelectedCount = 0;
        UpdateSelectedCount();
    }
    if (command == "Refresh") {
        ShowHint();
        SetSingleDeviceMode(true);
        // SetSingleDeviceMode ran while the device page may still have been current, so the
        // configuration page is re-enabled before it is hidden.
        m_pStackedLayout->setCurrentIndex(0);
        m_pConfigPage->DoCommand("Refresh", QVariant(QString()));
    }
    if (command == "EnterClicked" && m_pEditFilter->hasFocus())
        m_pBtnFilter->click();
    return 0;
}

void CDeviceConfigUI::SetContext(void* first, void* second)
{
    // Both pointers are stored as given, without being read or owned here.
    m_pContext[0] = first;
    m_pContext[1] = second;
}

// Restores the idle hint page. The movie is stopped and detached before the placeholder picture
// replaces it.
void CDeviceConfigUI::ShowHint()
{
    m_pLabHint->setText(tr(HINT_TEXT));
    m_pLabHint->setStyleSheet(HINT_STYLE);
    m_pLabHint->show();
    m_pBtnGetDevInfo->show();
    m_pMovieLoading->stop();
    m_pLabPicture->setMovie(nullptr);
    m_pLabPicture->setPixmap(QPixmap(QString(SKIN) + "nullvalue.png"));
}

void CDeviceConfigUI::ClearTree()
{
    // Clearing with signals blocked keeps itemChanged from reaching SlotItemChanged for the
    // removed items.
    m_pTreeDevices->blockSignals(true);
    m_pTreeDevices->clear();
    m_pTreeDevices->blockSignals(false);
}

void CDeviceConfigUI::UpdateSelectedCount()
{
    m_pLabDevNum->setText(tr(COUNT_TEXT).arg(m_nSelectedCount));
}

int CDeviceConfigUI::CurrentPage() const
{
    return m_pStackedLayout->currentIndex();
}

void CDeviceConfigUI::ShowRefusal(const QString& strText)
{
    m_pNotifyDlg->ShowMsg(strText, NOTIFY_OK, false);
}

QString CDeviceConfigUI::DisplayText(IDevice* pDevice)
{
    // The sort text comes from the device key and its P2P flag, read atomically.
    return CDeviceTreeIndex::SortText(QString::fromStdString(pDevice->m_strKey), pDevice->m_bP2P.load());
}

bool CDeviceConfigUI::CompareDeviceIP(const QString& strA, const QString& strB)
{
    return CDeviceTreeIndex::SortTextLess(strA, strB);
}

QTreeWidgetItem* CDeviceConfigUI::FindDeviceItem(IDevice* pDevice) const
{
    return m_pTreeIndex->FindItem(pDevice);
}

// Visits only two levels, top-level groups and their direct children, in tree order.
QVector<IDevice*> CDeviceConfigUI::Devices() const
{
    QVector<IDevice*> vecDevices;
    for (int i = 0; i < m_pTreeDevices->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pGroup = m_pTreeDevices->topLevelItem(i);
        for (int j = 0; j < pGroup->childCount(); ++j)
            vecDevices.append(ItemDevice(pGroup->child(j)));
    }
    return vecDevices;
}

// The group is looked up or created by device type. It is checkable only in multi-select mode, as
// is the new item. The radio icon is restored only if this is the current device and the device
// page is showing.
void CDeviceConfigUI::InsertDevice(IDevice* pDevice)
{
    // A device is listed once; a second report of it changes nothing.
    if (!pDevice || m_pTreeIndex->FindItem(pDevice))
        return;
    m_pTreeDevices->blockSignals(true);
    QTreeWidgetItem* pGroup = m_pTreeIndex->Group(QString::fromStdString(pDevice->m_strDevType), m_bMultiSelect);
    auto* pItem = new QTreeWidgetItem(QStringList{QString::fromStdString(pDevice->m_strKey)});
    pItem->setData(0, DEVICE_ROLE, QVariant::fromValue(reinterpret_cast<quintptr>(pDevice)));
    pItem->setSizeHint(1, QSize(16, 16));
    if (m_bMultiSelect)
        pItem->setCheckState(0, Qt::Unchecked);
    if (pDevice == m_pCurrentDevice && m_pStackedLayout->currentIndex() != 0)
        pItem->setIcon(1, QIcon(QString(SKIN) + "radio_check_n.png"));
    // The index places the item by its display text and manual-add flag, so a refreshed list keeps
    // a stable order.
    m_pTreeIndex->InsertItem(pDevice, pGroup, pItem, DisplayText(pDevice), pDevice->m_bManualAdd.load());
    m_pTreeDevices->blockSignals(false);
}

// Does nothing for a device not in the tree. The text changes with signals blocked, then the index
// may move the item to match its new sort text.
void CDeviceConfigUI::UpdateDevice(IDevice* pDevice)
{
    if (QTreeWidgetItem* pItem = FindDeviceItem(pDevice)) {
        m_pTreeDevices->blockSignals(true);
        pItem->setText(0, QString::fromStdString(pDevice->m_strKey));
        m_pTreeDevices->blockSignals(false);
        m_pTreeIndex->UpdateItem(pDevice, DisplayText(pDevice), pDevice->m_bManualAdd.load());
    }
}

void CDeviceConfigUI::ResetDeviceState(IDevice* pDevice)
{
    if (!pDevice)
        return;
    // Kept only for LastOfflineDevice; the pointer is compared, never dereferenced here.
    m_pLastOffline = pDevice;
    m_pConfigPage->ResetDeviceState(pDevice);
}

// A null device means any device, so the current device is forgotten. Otherwise it is forgotten
// only if it is the one being released. The tree item is left in place.
void CDeviceConfigUI::ReleaseDevice(IDevice* pDevice)
{
    if (!pDevice || pDevice == m_pCurrentDevice)
        m_pCurrentDevice = nullptr;
    m_pConfigPage->ReleaseDevice(pDevice);
}

// Rebuilds the tree from the manager's device list. This slot is also the common path for "Apply
// to" and Return. It refuses while an apply is running or a search is active.
void CDeviceConfigUI::SlotBtnFilterClicked()
{
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    if (m_nApplyRemaining != 0) {
        ShowRefusal(tr("Setting up, please wait..."));
        return;
    }
    if (pManager && pManager->IsSearching()) {
        ShowRefusal(tr("Searching, please wait..."));
        return;
    }
    // Matching ignores case by uppercasing both sides. An empty filter matches every device, since
    // any string contains the empty string. For example, "ipc" matches every device of type "IPC".
    const QString strFilter = m_pEditFilter->text().toUpper();
    DoCommand("Filter", QVariant(QString()));
    std::vector<IDevice*> vecDevices;
    if (pManager)
        vecDevices = pManager->GetDeviceList();
    // The list's records and keys change only on this thread, so the snapshot reads them safely.
    for (IDevice* pDevice : vecDevices) {
        // Devices whose low two init-state bits equal 1 are never listed.
        if ((pDevice->m_stSearchInfo.byInitState & 0x03) == 1)
            continue;
        const QString strKey = QString::fromStdString(pDevice->m_strKey).toUpper();
        const QString strType = QString::fromStdString(pDevice->m_strDevType).toUpper();
        if (!strKey.contains(strFilter) && !strType.contains(strFilter))
            continue;
        // In multi-select mode only devices sharing the current device's type are listed; with no
        // current device the tree stays empty.
        if (m_bMultiSelect && (!m_pCurrentDevice || pDevice->m_strDevType != m_pCurrentDevice->m_strDevType))
            continue;
        InsertDevice(pDevice);
    }
    m_pTreeDevices->expandAll();
}

// Shows "Apply to" in single mode, and Configure, Return and the count in multi-select mode. The
// configuration page is disabled during multi-select only while it is the shown page.
void CDeviceConfigUI::SetSingleDeviceMode(bool bSingle)
{
    m_bMultiSelect = !bSingle;
    m_pBtnApplyTo->setVisible(bSingle);
    m_pBtnBatchConfig->setVisible(!bSingle);
    m_pBtnReturn->setVisible(!bSingle);
    m_pLabDevNum->setVisible(!bSingle);
    if (m_pStackedLayout->currentIndex() == 1)
        m_pConfigPage->setEnabled(bSingle);
}

// No apply can be running yet in single mode. The filter click rebuilds the tree with checkboxes
// for the current device's type.
void CDeviceConfigUI::SlotBtnApplyToClicked()
{
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    if (pManager && pManager->IsSearching()) {
        ShowRefusal(tr("Searching, please wait..."));
        return;
    }
    SetSingleDeviceMode(false);
    m_pBtnFilter->click();
}

void CDeviceConfigUI::SlotBtnReturnClicked()
{
    if (m_nApplyRemaining != 0) {
        ShowRefusal(tr("Setting up, please wait..."));
        return;
    }
    SetSingleDeviceMode(true);
    m_pBtnFilter->click();
}

// Checks run in order: no apply running, at least one device checked, no config read pending.
// Every status icon and stored result is then cleared before the new run.
void CDeviceConfigUI::SlotBtnBatchConfigClicked()
{
    if (m_nApplyRemaining != 0) {
        ShowRefusal(tr("Setting up, please wait..."));
        return;
    }
    if (m_nSelectedCount <= 0) {
        ShowRefusal(tr("Please select at least one device."));
        return;
    }
    // A read still running could refill the records being copied.
    if (m_pConfigPage->GetPendingReadCount() > 0) {
        ShowRefusal(tr("Device is getting config, please wait..."));
        return;
    }
    m_pTreeDevices->blockSignals(true);
    for (QTreeWidgetItemIterator it(m_pTreeDevices); *it; ++it) {
        (*it)->setIcon(1, QIcon());
        (*it)->setData(1, DEVICE_ROLE, QString());
    }
    m_pTreeDevices->blockSignals(false);
    // If the page refuses to prepare, nothing starts and m_nApplyRemaining stays 0.
    if (!m_pConfigPage->PrepareApplyConfig())
        return;
    // Tab, channel and shown device are taken here, on the GUI thread; the workers get their copy.
    const CDevIPCConfigUI::APPLY_JOB stJob = m_pConfigPage->ApplyJob();
    // m_nSelectedCount equals the checked leaves counted by SlotItemChanged. Each of them later
    // decrements this count once, either through a result message or through the failed-start
    // branch.
    m_nApplyRemaining = m_nSelectedCount;
    qDebug("CDeviceConfigUI: apply of tab %d to %d devices starts", stJob.nTab, m_nSelectedCount);
    for (QTreeWidgetItemIterator it(m_pTreeDevices); *it; ++it) {
        QTreeWidgetItem* pItem = *it;
        // Group items, and any unchecked items, are skipped.
        if (pItem->childCount() > 0 || pItem->checkState(0) != Qt::Checked)
            continue;
        // At most five at a time; results are handled while waiting.
        while (m_nApplyRemaining > 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, APPLY_WAIT_SLICE_MS);
            if (m_nApplyRunning < APPLY_MAX_RUNNING)
                break;
        }
        IDevice* pDevice = ItemDevice(pItem);
        ++m_nApplyRunning;
        CDeviceManager* pManager = CDeviceManager::GetExisting();
        if (!pDevice || !pManager ||
            !pManager->RunDeviceWorker(pDevice, [pDevice, stJob]() {
                CDevIPCConfigUI::ApplyConfigThread(pDevice, stJob);
            })) {
            // No worker, so no message: count the device as failed here.
            --m_nApplyRunning;
            if (m_nApplyRemaining > 0)
                --m_nApplyRemaining;
            // No result text is stored, so clicking this error icon opens no details dialog.
            pItem->setIcon(1, QIcon(QString(SKIN) + "error.png"));
        }
    }
}

// Reacts only to check-state changes in column 0. It pushes the state down to every descendant,
// then recomputes each ancestor, then recounts the checked leaves.
void CDeviceConfigUI::SlotItemChanged(QTreeWidgetItem* item, int column)
{
    if (!item || column != 0)
        return;
    if (m_nApplyRemaining != 0) {
        ShowRefusal(tr("Setting up, please wait..."));
        return;
    }
    m_pTreeDevices->blockSignals(true);
    const Qt::CheckState eState = item->checkState(0);
    QList<QTreeWidgetItem*> lstPending{item};
    // An explicit stack walks the whole subtree, giving each descendant the clicked item's state.
    while (!lstPending.isEmpty()) {
        QTreeWidgetItem* pItem = lstPending.takeLast();
        for (int i = 0; i < pItem->childCount(); ++i) {
            pItem->child(i)->setCheckState(0, eState);
            lstPending.append(pItem->child(i));
        }
    }
    // For each ancestor: if all children are checked, it is checked; if none are, it is unchecked.
    // If only some are (a partial child counts as some), that ancestor and every one above it
    // become partial and the walk stops. For example, 2 of 3 devices checked makes the group
    // partial.
    for (QTreeWidgetItem* pParent = item->parent(); pParent; pParent = pParent->parent()) {
        int nChecked = 0;
        bool bSome = false;
        for (int i = 0; i < pParent->childCount(); ++i) {
            const Qt::CheckState eChild = pParent->child(i)->checkState(0);
            nChecked += eChild == Qt::Checked ? 1 : 0;
            bSome = bSome || eChild != Qt::Unchecked;
        }
        if (nChecked == pParent->childCount()) {
            pParent->setCheckState(0, Qt::Checked);
        } else if (bSome) {
            for (QTreeWidgetItem* pUp = pParent; pUp; pUp = pUp->parent())
                pUp->setCheckState(0, Qt::PartiallyChecked);
            break;
        } else {
            pParent->setCheckState(0, Qt::Unchecked);
        }
    }
    m_pTreeDevices->blockSignals(false);
    // This runs after signals are unblocked, so currentItemChanged listeners see the clicked item.
    m_pTreeDevices->setCurrentItem(item);
    int nCount = 0;
    // Only leaves are counted, so group checkboxes never inflate the count.
    for (QTreeWidgetItemIterator it(m_pTreeDevices); *it; ++it) {
        if ((*it)->childCount() == 0 && (*it)->checkState(0) == Qt::Checked)
            ++nCount;
    }
    m_nSelectedCount = nCount;
    UpdateSelectedCount();
}

// Only the status column reacts. Its text "key|operation|result" is split with empty parts kept,
// so an empty field keeps its position; fewer than three parts shows nothing.
void CDeviceConfigUI::SlotItemClicked(QTreeWidgetItem* item, int column)
{
    if (!item || column != 1)
        return;
    const QStringList lstParts = item->data(1, DEVICE_ROLE).toString().split('|', Qt::KeepEmptyParts);
    if (lstParts.size() > 2)
        CResultDetailsDlg::ShowResult(lstParts.at(0), lstParts.at(1), lstParts.at(2));
}

void CDeviceConfigUI::SlotBtnGetDevInfoClicked()
{
    QTreeWidgetItem* pItem = m_pTreeDevices->currentItem();
    // Only a device leaf can be opened; a group or no selection is refused.
    if (pItem && pItem->childCount() == 0)
        SlotItemDoubleClicked(pItem, m_pTreeDevices->currentColumn());
    else
        ShowRefusal(tr("Please select one device."));
}

// Opens a device by logging in on a worker. Reopening the device already shown does nothing. The
// refusals check, in order: a login already pending, a read pending, then a save pending.
void CDeviceConfigUI::SlotItemDoubleClicked(QTreeWidgetItem* item, int /*column*/)
{
    if (m_bMultiSelect)
        return;
    IDevice* pDevice = item && item->childCount() == 0 ? ItemDevice(item) : nullptr;
    if (!pDevice) {
        ShowRefusal(tr("Please select one device."));
        return;
    }
    if (pDevice == m_pCurrentDevice && m_pStackedLayout->currentIndex() == 1)
        return;
    if (m_bLoggingIn) {
        ShowRefusal(tr("Another device is loading, please wait..."));
        return;
    }
    if (m_pConfigPage->IsLANAccessGetting() || m_pConfigPage->GetPendingReadCount() > 0) {
        ShowRefusal(tr("Another device is getting config, please wait..."));
        return;
    }
    if (m_pConfigPage->IsLANAccessSaving()) {
        ShowRefusal(tr("Another device is setting config, please wait..."));
        return;
    }
    // The hint page is shown first and only the chosen item keeps the radio icon, even if the
    // device type turns out unsupported.
    m_pStackedLayout->setCurrentIndex(0);
    m_pCurrentDevice = pDevice;
    for (QTreeWidgetItemIterator it(m_pTreeDevices); *it; ++it)
        (*it)->setIcon(1, *it == item ? QIcon(QString(SKIN) + "radio_check_n.png") : QIcon());
    // Only IPC and NVR devices are logged in; other types show the failure picture and never set
    // m_bLoggingIn.
    if (pDevice->m_strDevType != "IPC" && pDevice->m_strDevType != "NVR") {
        m_pLabHint->setText(tr("Not Support Yet."));
        m_pLabHint->setStyleSheet(FAILURE_STYLE);
        m_pLabPicture->setMovie(nullptr);
        m_pLabPicture->setPixmap(QPixmap(QString(SKIN) + "loadfaile.png"));
        return;
    }
    m_bLoggingIn = true;
    m_pLabHint->hide();
    m_pBtnGetDevInfo->hide();
    m_pLabPicture->setMovie(m_pMovieLoading);
    m_pMovieLoading->start();
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    // If no worker starts, a synthesized failed login (status 1, ERR_FAILED) is handled at once.
    // This path resets m_bLoggingIn exactly as a worker's message would.
    if (!pManager || !pManager->RunDeviceWorker(pDevice, [pDevice]() { LoginDeviceThread(pDevice); })) {
        // No worker (the device is going away): the login ends here with its one message.
        STMESSAGE stMsg;
        stMsg.pDevice = pDevice;
        stMsg.nMsgType = MSG_CONFIG_SESSION;
        stMsg.emOperate = OPERATE_LOGIN;
        stMsg.nStatus = 1;
        stMsg.nErrCode = static_cast<int>(ERR_FAILED);
        HandleDeviceMessage(stMsg);
    }
}

// Runs on a device worker. A nonzero handle from ReLogin means status 0; otherwise status is 1
// with the error ReLogin reported. The settle wait runs before the result is posted.
void CDeviceConfigUI::LoginDeviceThread(IDevice* pDevice)
{
    if (!pDevice)
        return;
    int nErr = -1;
    const BK_HANDLE lHandle = pDevice->ReLogin(&nErr);
    GetClock().SleepFor(DevConst::CONFIG_LOGIN_SETTLE_MS);
    if (CDeviceManager* pManager = CDeviceManager::GetExisting())
        pManager->PostDeviceMessage(pDevice, MSG_CONFIG_SESSION, OPERATE_LOGIN, lHandle != 0 ? 0 : 1, nErr);
}

// Called from the login dialog. The typed account replaces the stored one, then the login is
// retried through the double-click path. That path proceeds because a failed login leaves the hint
// page current.
void CDeviceConfigUI::SlotLoginClicked(QString strName, QString strPswd)
{
    QTreeWidgetItem* pItem = FindDeviceItem(m_pCurrentDevice);
    if (!pItem || !m_pCurrentDevice)
        return;
    {
        // Workers read the stored account under this lock.
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        CopyAccountField(m_pCurrentDevice->m_szUserName, sizeof(m_pCurrentDevice->m_szUserName), strName.toUtf8());
        CopyAccountField(m_pCurrentDevice->m_szPassword, sizeof(m_pCurrentDevice->m_szPassword), strPswd.toUtf8());
    }
    SlotItemDoubleClicked(pItem, m_pTreeDevices->currentColumn());
}

// Last message and count are recorded for the test views before any filtering. Config and
// remote-init messages always reach the configuration page first; stream-started messages reach it
// only while it is visible and end here.
void CDeviceConfigUI::HandleDeviceMessage(const STMESSAGE& stMsg)
{
    m_stLastMsg = stMsg;
    ++m_nMessageCount;
    if (stMsg.nMsgType == MSG_CONFIG || stMsg.nMsgType == MSG_REMOTE_INIT)
        m_pConfigPage->HandleDeviceMessage(stMsg);
    if (stMsg.emOperate == OPERATE_STREAM_STARTED) {
        if (m_pConfigPage->isVisible())
            m_pConfigPage->HandleDeviceMessage(stMsg);
        return;
    }
    if (stMsg.emOperate == OPERATE_SEARCH_DEVICE || stMsg.emOperate == OPERATE_DEVICE_INIT || !stMsg.pDevice)
        return;

    IDevice* pDevice = stMsg.pDevice;
    const QString strKey = QString::fromStdString(pDevice->m_strKey);
    const QString strOperation = GetOperateTypeText(static_cast<EMUN_OPERATE_TYPE>(stMsg.emOperate));
    QString strResult = GetErrorText(static_cast<uint32_t>(stMsg.nErrCode));
    // Status decides success. A failure with code 0 shows the ERR_FAILED text, and a success with
    // a stray code shows the text for 0.
    if (stMsg.nStatus != 0 && stMsg.nErrCode == 0)
        strResult = GetErrorText(ERR_FAILED);
    else if (stMsg.nStatus == 0 && stMsg.nErrCode != 0)
        strResult = GetErrorText(0);

    // Each counted result lowers both counters once, never below zero. It stores
    // "key|operation|result" for SlotItemClicked and shows ok or error by status.
    if (m_bMultiSelect) {
        // Only results of a running apply count; a late read or login changes neither the tree nor the counts.
        if (!IsApplyResult(stMsg) || m_nApplyRemaining <= 0)
            return;
        --m_nApplyRemaining;
        if (m_nApplyRunning > 0)
            --m_nApplyRunning;
        if (QTreeWidgetItem* pItem = FindDeviceItem(pDevice)) {
            m_pTreeDevices->blockSignals(true);
            pItem->setData(1, DEVICE_ROLE, QString("%1|%2|%3").arg(strKey, strOperation, strResult));
            pItem->setIcon(1, QIcon(QString(SKIN) + (stMsg.nStatus == 0 ? "ok.png" : "error.png")));
            m_pTreeDevices->blockSignals(false);
        }
        return;
    }

    // Any login result stops the spinner and clears m_bLoggingIn. On failure, two specific codes
    // open the account dialog window-modal, and one other code shows the locked-account notice.
    if (stMsg.nMsgType == MSG_CONFIG_SESSION && stMsg.emOperate == OPERATE_LOGIN) {
        m_pMovieLoading->stop();
        m_pLabPicture->setMovie(nullptr);
        m_bLoggingIn = false;
        m_pLabHint->show();
        m_pBtnGetDevInfo->show();
        if (stMsg.nStatus != 0) {
            m_pLabHint->setText(GetErrorText(static_cast<uint32_t>(stMsg.nErrCode)));
            m_pLabHint->setStyleSheet(FAILURE_STYLE);
            m_pLabPicture->setPixmap(QPixmap(QString(SKIN) + "loadfaile.png"));
            const auto nCode = static_cast<uint32_t>(stMsg.nErrCode);
            if (nCode == 0x70000001u || nCode == 0x70000002u) {
                m_pLoginDlg->setWindowModality(Qt::WindowModal);
                m_pLoginDlg->show();
            } else if (nCode == 0x70000005u) {
                ShowRefusal(tr("Account has been locked."));
            }
        } else if (pDevice->m_strDevType == "IPC" || pDevice->m_strDevType == "NVR") {
            m_pCurrentDevice = pDevice;
            SetSingleDeviceMode(true);
            // The cast requires every IPC or NVR device to be a CDevice. Single mode is set before
            // switching to index 1, so the explicit setEnabled(true) is what enables the page.
            m_pConfigPage->SetDevice(static_cast<CDevice*>(pDevice));
            m_pStackedLayout->setCurrentIndex(1);
            m_pConfigPage->setEnabled(true);
            m_pConfigPage->ShowDevicePage(0);
        }
        return;
    }
    // Successful reads and the config page's LAN-access operations end silently. Any other message
    // reaching this point opens the result dialog.
    if (IsSuccessfulRead(stMsg))
        return;
    if (m_pConfigPage->IsLANAccessMessage(stMsg.emOperate))
        return;
    CResultDetailsDlg::ShowResult(strKey, strOperation, strResult);
}

void CDeviceConfigUI::paintEvent(QPaintEvent* pEvent)
{
    QPainter painter(this);
    // The grey separator band spans the full height and is painted before the base class paints.
    painter.fillRect(QRect(SEPARATOR_X, 0, SEPARATOR_WIDTH, height()), QColor(239, 239, 239));
    QWidget::paintEvent(pEvent);
}
