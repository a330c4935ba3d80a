/*
 * Runs a three-page wizard that sets a new admin password on the devices a person picks, and then
 * initialises those devices in parallel. AddDevice fills the device table, and Next checks each
 * page in turn. The first checked row's device becomes the reference that decides the password
 * rules, whether the contact is a phone or an e-mail, and whether the cloud page appears. On the
 * run page, StartInitialisations keeps at most INIT_MAX_RUNNING workers going, waiting in short
 * nested event loops between starts. HandleInitResult frees a slot for each result and updates the
 * row's result button and the progress bar. Going back to the devices page empties the table and
 * wipes every kept password and contact.
 */
#include "CDevInitUI.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "foundation/ResultCodes.h"
#include "foundation/ResultTexts.h"
#include "foundation/TextChecks.h"
#include "widgets/CLookupWork.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/CResultDetailsDlg.h"
#include "widgets/QPasswordEdit.h"
#include "widgets/QPasswordLevel.h"
#include "widgets/ResultCellText.h"
#include "widgets/StyledWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const char* const ICON_CHECKED = ":/VdProvix/Resources/Skin/checkbox_check_n.png";
const char* const ICON_UNCHECKED = ":/VdProvix/Resources/Skin/checkbox_uncheck_n.png";
const char* const PICTURE_OK = ":/VdProvix/Resources/Skin/ok.png";
const char* const PICTURE_ERROR = ":/VdProvix/Resources/Skin/error.png";
const char* const NOTE_STYLE = "QLabel{color: #FF7B1D;}";
const char* const RED_STYLE = "QLabel{color: #FF0000;}";
const int USER_MAX_LENGTH = 31;
const int PASSWORD_MAX_LENGTH = 32;
const int PASSWORD_MIN_LENGTH = 8;
const int PHONE_MAX_LENGTH = 11;
const int EMAIL_MAX_LENGTH = 63;
// These caps count UTF-8 bytes copied from the contact edit into the scratch buffer for the mask
// functions. They are apart from the character limits set on the edit itself.
const int PHONE_TYPED_MAX_BYTES = 32;
const int EMAIL_TYPED_MAX_BYTES = 63;
const int ROW_HEIGHT = 30;
const int DEFAULT_WIDTH = 900;
const int DEFAULT_HEIGHT = 600;
// Accepts "*" as well as digits, because the edit shows the masked number that MaskPhoneInput
// writes back.
const char* const PHONE_PATTERN = "[0-9*]+$";
// The whole real e-mail address must match this.
const char* const EMAIL_PATTERN = "[a-zA-Z0-9_.-]+@[a-zA-Z0-9_-]+(\\.[a-zA-Z0-9_-]+)+";
// What the contact edit accepts while typing: the shown address hides part of its name behind "*", so the
// name part must take "*" as well, or no character could follow once the mask appears.
const char* const EMAIL_EDIT_PATTERN = "[a-zA-Z0-9_.*-]+@[a-zA-Z0-9_-]+(\\.[a-zA-Z0-9_-]+)+";
// These are compared with the reference device's m_strDevType to pick the password rules, the
// contact kind and whether the cloud page is shown.
const char* const TYPE_IPC = "IPC";
const char* const TYPE_ANDROID = "ANDROID";

// Sortable header clicks alternate the order for the whole program run, whichever column was clicked.
bool g_bSortAscending = true;

// The same picture is used for the normal, hover and pressed states, so the result button never
// changes look when pointed at or pressed.
QString ResultButtonStyle(const char* szPicture)
{
    return QString("QToolButton{\t\t\t\t\timage: url(%1);\t\t\t\t}\t\t\t\tQToolButton:hover{\t\t\t\t\timage: "
                   "url(%1);\t\t\t\t}\t\t\t\tQToolButton:pressed{\t\t\t\t\timage: url(%1);\t\t\t\t}")
        .arg(szPicture);
}

// Copies at most nDestSize - 1 bytes of strSource and zero-fills the rest.
void CopyCut(char* szDest, size_t nDestSize, const std::string& strSource)
{
    // Zero-filling first means the copy is always terminated. nDestSize must be at least 1, and a
    // 10-byte source into an 8-byte field keeps 7 bytes plus the zero.
    std::memset(szDest, 0, nDestSize);
    std::memcpy(szDest, strSource.data(), std::min(strSource.size(), nDestSize - 1));
}

std::string KeyAddress(const std::string& strKey)
{
    // Keeps only what comes before the first colon: "abc:80" gives "abc", and a key without a
    // colon is returned whole.
    const size_t nColon = strKey.find(':');
    return nColon == std::string::npos ? strKey : strKey.substr(0, nColon);
}

QString RecordText(const char* szText, size_t nSize)
{
    // Stops at the first zero byte or after nSize bytes, whichever comes first. A record field
    // filled to its end with no terminator is still read only within its array.
    return QString::fromUtf8(szText, static_cast<int>(strnlen(szText, nSize)));
}

} // namespace

CDevInitUI::CDevInitUI(QWidget* parent)
    : CBaseDlg(parent)
{
    CDevInitUI::InitUI();
}

CDevInitUI::~CDevInitUI()
{
    // A start loop still waiting in a slice must not come back into a dead dialog's loop.
    if (m_pSliceLoop)
        m_pSliceLoop->quit();
    // Wipes the copied account and passwords so they don't stay in memory after the dialog is
    // gone.
    ClearAccount();
}

QWidget* CDevInitUI::BuildDeviceListPage()
{
    m_pWidgetCheckDev = new QWidget(this);
    m_pWidgetCheckDev->setObjectName("widgetCheckDev");
    m_pWidgetCheckDev->setStyleSheet("QWidget#widgetCheckDev{background: transparent;}");

    m_pTable = new QTableWidget(m_pWidgetCheckDev);
    m_pTable->setObjectName("tableTestInfo");
    m_pTable->setColumnCount(COL_COUNT);
    // Indexed by column number, so this list must hold COL_COUNT labels in COL_ order. The check
    // and result columns have empty labels.
    const QStringList lstHeaders = {"", tr("NO."), "", tr("Type"), tr("Model"), tr("IP"), tr("MAC"),
                                    tr("Serial No."), tr("Version")};
    for (int i = 0; i < COL_COUNT; ++i)
        m_pTable->setHorizontalHeaderItem(i, new QTableWidgetItem(lstHeaders.at(i)));
    m_pTable->setAlternatingRowColors(true);
    m_pTable->setWordWrap(false);
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    pHeader->setStretchLastSection(true);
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
    m_pTable->setMinimumWidth(680);
    connect(pHeader, &QHeaderView::sectionClicked, this, &CDevInitUI::SlotTableDeviveHeaderClicked);
    connect(m_pTable, &QTableWidget::cellClicked, this, &CDevInitUI::SlotCellClicked);
    // The header item for the check column holds the select-all state. Its check state and icon
    // are kept together by SetHeaderChecked.
    SetHeaderChecked(false);

    m_pLabRunning = new QLabel(tr("Initializing, please wait..."), m_pWidgetCheckDev);
    m_pProgress = new QProgressBar(m_pWidgetCheckDev);
    m_pProgress->setRange(0, 100);
    m_pLabRunning->hide();
    m_pProgress->hide();
    m_pLabLanNote = new QLabel(tr("*The list only shows devices connected in the LAN. You cannot perform the "
                                  "initialization crossing the LAN."),
                               m_pWidgetCheckDev);
    m_pLabLanNote->setStyleSheet(NOTE_STYLE);
    m_pLabLanNote->setWordWrap(true);

    auto* pRunRow = new QHBoxLayout();
    pRunRow->addWidget(m_pLabRunning);
    pRunRow->addWidget(m_pProgress);
    auto* pLayout = new QVBoxLayout(m_pWidgetCheckDev);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addLayout(pRunRow);
    pLayout->addWidget(m_pTable);
    pLayout->addWidget(m_pLabLanNote);
    return m_pWidgetCheckDev;
}

QWidget* CDevInitUI::BuildPasswordPage()
{
    m_pWidgetSetPwd = new QWidget(this);
    m_pWidgetSetPwd->setObjectName("widgetSetPwd");
    m_pWidgetSetPwd->setStyleSheet("QWidget#widgetSetPwd{background: transparent;}");

    // The user name is fixed and cannot be edited, yet it is still copied into the account on
    // every password check.
    m_pEditUser = new QLineEdit("admin", m_pWidgetSetPwd);
    m_pEditUser->setEnabled(false);
    m_pEditUser->setMaxLength(USER_MAX_LENGTH);
    m_pEditPsdNew = new QPasswordEdit(m_pWidgetSetPwd);
    m_pEditPsdNew->setMaxLength(PASSWORD_MAX_LENGTH);
    m_pEditPsdConfirm = new QPasswordEdit(m_pWidgetSetPwd);
    m_pEditPsdConfirm->setMaxLength(PASSWORD_MAX_LENGTH);
    m_pPwdLevel = new QPasswordLevel(m_pWidgetSetPwd);
    m_pCheckBindPhone = new QCheckBox(tr("Cell Phone No."), m_pWidgetSetPwd);
    m_pCheckBindPhone->setChecked(true);
    m_pEditPhone = new QLineEdit(m_pWidgetSetPwd);
    // One validator serves both the phone and the e-mail mode. SetPage swaps its pattern whenever
    // the contact kind changes.
    m_pContactValidator = new QRegExpValidator(this);
    m_pEditPhone->setValidator(m_pContactValidator);
    m_pLabPhoneNote = new QLabel(tr("(For password reset)"), m_pWidgetSetPwd);
    m_pLabRule = new QLabel(m_pWidgetSetPwd);
    m_pLabRule->setText(tr("The password should include 8 to 32 characters containing at least 2 types of "
                           "letters, numbers and common symbols (except for ' \" : ; &)."));
    m_pLabRule->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pLabRule->setWordWrap(true);
    m_pLabSearchNote = new QLabel(tr("*Once you have created a new password, please update the password in "
                                     "\"Search Setting\"."),
                                  m_pWidgetSetPwd);
    m_pLabSearchNote->setStyleSheet(NOTE_STYLE);
    m_pLabSearchNote->setWordWrap(true);
    m_pLabStandard = new QLabel(tr("Select P/N"), m_pWidgetSetPwd);
    m_pComboStandard = CreateComboBox({tr("PAL"), tr("NTSC")}, m_pWidgetSetPwd);
    // The item data holds the video standard that StartInitialisations reads back through
    // currentData(), so the shown texts can be translated freely.
    m_pComboStandard->setItemData(0, static_cast<int>(EM_VIDEO_STANDARD_PAL));
    m_pComboStandard->setItemData(1, static_cast<int>(EM_VIDEO_STANDARD_NTSC));

    auto* pGrid = new QGridLayout();
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setSpacing(10);
    pGrid->addWidget(new QLabel(tr("Username"), m_pWidgetSetPwd), 0, 0);
    pGrid->addWidget(m_pEditUser, 0, 1);
    pGrid->addWidget(new QLabel(tr("New Password"), m_pWidgetSetPwd), 1, 0);
    pGrid->addWidget(m_pEditPsdNew, 1, 1);
    pGrid->addWidget(m_pPwdLevel, 2, 1);
    pGrid->addWidget(new QLabel(tr("Confirm Password"), m_pWidgetSetPwd), 3, 0);
    pGrid->addWidget(m_pEditPsdConfirm, 3, 1);
    pGrid->addWidget(m_pLabRule, 4, 1);
    pGrid->addWidget(m_pCheckBindPhone, 5, 0);
    pGrid->addWidget(m_pEditPhone, 5, 1);
    pGrid->addWidget(m_pLabPhoneNote, 5, 2);
    pGrid->addWidget(m_pLabStandard, 6, 0);
    pGrid->addWidget(m_pComboStandard, 6, 1);
    pGrid->addWidget(m_pLabSearchNote, 7, 0, 1, 3);
    pGrid->setColumnStretch(1, 1);
    auto* pLayout = new QVBoxLayout(m_pWidgetSetPwd);
    pLayout->setContentsMargins(110, 0, 110, 0);
    pLayout->addLayout(pGrid);
    pLayout->addStretch();

    connect(m_pEditPsdNew, &QLineEdit::textChanged, this, &CDevInitUI::SlotEditPsdNewTextChanged);
    connect(m_pCheckBindPhone, &QCheckBox::stateChanged, this, &CDevInitUI::SlotCheckBindPhoneStateChanged);
    // Each keystroke in the contact edit goes through the masking slot, which may rewrite the
    // shown text.
    connect(m_pEditPhone, &QLineEdit::textChanged, this, &CDevInitUI::SlotTextChange);
    return m_pWidgetSetPwd;
}

QWidget* CDevInitUI::BuildCloudPage()
{
    m_pWidgetSelCloud = new QWidget(this);
    m_pWidgetSelCloud->setObjectName("widgetSelCloud");
    m_pWidgetSelCloud->setStyleSheet("QWidget#widgetSelCloud{background: transparent;}");

    m_pCheckCloud = new QCheckBox(tr("Nimbra"), m_pWidgetSelCloud);
    m_pCheckCloud->setChecked(true);
    m_pCheckCloud->setMinimumSize(90, 35);
    m_pCheckAutoUpdate = new QCheckBox(tr("Auto-check for updates"), m_pWidgetSelCloud);
    m_pCheckAutoUpdate->setChecked(true);
    m_pCheckAutoUpdate->setMinimumSize(90, 35);
    auto* pCloudText = new QLabel(tr("Register the device on the Tavrin Cloud or Nimbra, so as to use cloud "
                                     "services such as remote monitoring, device recording, alarm, cloud storage, "
                                     "device management and more."),
                                  m_pWidgetSelCloud);
    pCloudText->setWordWrap(true);
    auto* pNotifyText = new QLabel(tr("The system will automatically notify users of update when an update is "
                                      "available, and the system will automatically check for updates once per "
                                      "day."),
                                   m_pWidgetSelCloud);
    pNotifyText->setStyleSheet(RED_STYLE);
    pNotifyText->setWordWrap(true);
    auto* pPrivacyText = new QLabel(tr("Online Upgrade provides firmware updates by cloud. The service only "
                                       "collects device information such as device name, firmware version, and "
                                       "device serial number in order to notify you that new firmware is "
                                       "available. To notify you of a firmware update is the sole purpose of "
                                       "collecting such device information."),
                                    m_pWidgetSelCloud);
    pPrivacyText->setStyleSheet(RED_STYLE);
    pPrivacyText->setWordWrap(true);

    auto* pGrid = new QGridLayout();
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setSpacing(10);
    pGrid->addWidget(m_pCheckCloud, 0, 1);
    pGrid->addWidget(pCloudText, 1, 1);
    pGrid->addWidget(m_pCheckAutoUpdate, 2, 1);
    pGrid->addWidget(pNotifyText, 3, 1);
    pGrid->addWidget(pPrivacyText, 4, 1);
    auto* pLayout = new QVBoxLayout(m_pWidgetSelCloud);
    pLayout->setContentsMargins(20, 0, 20, 0);
    pLayout->addLayout(pGrid);
    pLayout->addStretch();
    return m_pWidgetSelCloud;
}

void CDevInitUI::InitUI()
{
    SetTitle(tr("Device Initialization"));
    setMinimumHeight(450);
    setMinimumWidth(700);
    // Opens large enough for the rule text and the addresses; the minimum stays as small as above.
    resize(DEFAULT_WIDTH, DEFAULT_HEIGHT);

    // The stack only ever switches by widget, and the run phase reuses the devices page instead of
    // a page of its own.
    m_pStack = new QStackedLayout();
    m_pStack->addWidget(BuildDeviceListPage());
    m_pStack->addWidget(BuildPasswordPage());
    m_pStack->addWidget(BuildCloudPage());

    m_pBtnPage = new QPushButton(tr("Next"), this);
    m_pBtnPage->setMinimumSize(90, 30);
    connect(m_pBtnPage, &QPushButton::clicked, this, &CDevInitUI::SlotBtnPageClicked);
    auto* pButtonRow = new QHBoxLayout();
    pButtonRow->setContentsMargins(10, 10, 10, 0);
    pButtonRow->addStretch();
    pButtonRow->addWidget(m_pBtnPage);

    m_pMainLayout->setContentsMargins(10, 60, 10, 10);
    m_pMainLayout->addLayout(m_pStack);
    m_pMainLayout->addLayout(pButtonRow);

    m_pNotifyDlg = new CNotifyDlg(this);
    m_pNotifyDlg->SetFadeEffect(false, true, 200, 200);

    // The result and version columns stay hidden until a run starts; SetPage(PAGE_DEVICES) hides
    // them again.
    m_pTable->setColumnHidden(COL_RESULT, true);
    m_pTable->setColumnHidden(COL_VERSION, true);
}

void CDevInitUI::ApplyColumnWidths()
{
    // The first seven columns get fixed fractions of the table's current width, and the stretched
    // last section takes what is left. At 800 pixels, the type column gets 120 and the MAC column
    // 144.
    const double w = m_pTable->width();
    const double WEIGHTS[] = {0.05, 0.05, 0.05, 0.15, 0.18, 0.16, 0.18};
    for (int i = 0; i < static_cast<int>(sizeof(WEIGHTS) / sizeof(WEIGHTS[0])); ++i)
        m_pTable->setColumnWidth(i, static_cast<int>(w * WEIGHTS[i]));
}

void CDevInitUI::resizeEvent(QResizeEvent* pEvent)
{
    ApplyColumnWidths();
    CBaseDlg::resizeEvent(pEvent);
}

void CDevInitUI::showEvent(QShowEvent* pEvent)
{
    CBaseDlg::showEvent(pEvent);
    // A size set before the first show reaches resizeEvent before the table is laid out.
    ApplyColumnWidths();
}

QWidget* CDevInitUI::PageWidget(int nPage) const
{
    // Only the three built pages have widgets; any other value, PAGE_RUN included, gives null.
    switch (nPage) {
    case PAGE_DEVICES: return m_pWidgetCheckDev;
    case PAGE_PASSWORD: return m_pWidgetSetPwd;
    case PAGE_CLOUD: return m_pWidgetSelCloud;
    default: return nullptr;
    }
}

IDevice* CDevInitUI::RowDevice(int nRow) const
{
    QTableWidgetItem* pItem = m_pTable->item(nRow, COL_IP);
    // The device pointer is stored in the IP cell's UserRole. It moves with the row when the table
    // is sorted, so it stays a row-to-device link after sorting.
    return pItem ? static_cast<IDevice*>(pItem->data(Qt::UserRole).value<void*>()) : nullptr;
}

void CDevInitUI::Reset()
{
    // This empties the table and every kept secret, so devices must be added again afterwards.
    SetPage(PAGE_DEVICES);
}

void CDevInitUI::AddDevice(IDevice* pDevice)
{
    // Only IPv4 records with a known type are listed. A device that m_rowLookup already finds
    // among the current rows is skipped, so repeated search hits don't add duplicates.
    if (!pDevice || pDevice->m_stSearchInfo.nIPVersion != 4 || pDevice->m_strDevType.empty())
        return;
    if (m_rowLookup.Find(pDevice, m_pTable->rowCount()) >= 0)
        return;
    const DEVICE_SEARCH_RECORD& r = pDevice->m_stSearchInfo;
    // Manually added devices go to the top and searched ones to the bottom. Inserting at row 0
    // shifts every number below, which is why RenumberRows runs at the end.
    const int nRow = pDevice->m_bManualAdd.load() ? 0 : m_pTable->rowCount();
    m_pTable->insertRow(nRow);

    auto* pCheck = new QTableWidgetItem();
    pCheck->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    pCheck->setCheckState(Qt::Checked);
    m_pTable->setItem(nRow, COL_CHECK, pCheck);
    m_pTable->setItem(nRow, COL_NO, new QTableWidgetItem(QString::number(nRow + 1)));

    // The result cell is a widget holding a hidden button named "btnResult". HandleInitResult
    // finds the button by that name and shows it once the device's result arrives.
    auto* pResultCell = new QWidget(m_pTable);
    auto* pResultLayout = new QHBoxLayout(pResultCell);
    pResultLayout->setContentsMargins(0, 0, 0, 0);
    auto* pBtnResult = new QToolButton(pResultCell);
    pBtnResult->setObjectName("btnResult");
    pBtnResult->hide();
    connect(pBtnResult, &QToolButton::clicked, this, &CDevInitUI::SlotMsgDetailsClicked);
    pResultLayout->addWidget(pBtnResult);
    pResultLayout->addStretch();
    m_pTable->setCellWidget(nRow, COL_RESULT, pResultCell);

    m_pTable->setItem(nRow, COL_TYPE, new QTableWidgetItem(QString::fromStdString(pDevice->m_strDevType)));
    m_pTable->setItem(nRow, COL_MODEL, new QTableWidgetItem(RecordText(r.szDetailTypeEx, sizeof(r.szDetailTypeEx))));
    auto* pIP = new QTableWidgetItem(QString::fromStdString(KeyAddress(pDevice->m_strKey)));
    pIP->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(pDevice)));
    m_pTable->setItem(nRow, COL_IP, pIP);
    // The lookup must learn the row before any result can come in for this device.
    m_rowLookup.Note(pDevice, nRow);
    m_pTable->setItem(nRow, COL_MAC, new QTableWidgetItem(RecordText(r.szMac, sizeof(r.szMac))));
    const QString strSerial = RecordText(r.szSerialNo, sizeof(r.szSerialNo));
    // An empty serial number shows "-", so the column never holds a blank cell.
    m_pTable->setItem(nRow, COL_SERIAL, new QTableWidgetItem(strSerial.isEmpty() ? QString("-") : strSerial));
    m_pTable->setItem(nRow, COL_VERSION, new QTableWidgetItem("-"));
    m_pTable->setRowHeight(nRow, ROW_HEIGHT);
    if (nRow == 0)
        RenumberRows();
}

void CDevInitUI::RenumberRows()
{
    CLookupWork::AddRowsVisited(m_pTable->rowCount());
    // The numbers are plain item texts, so they move with their rows on sort or removal and must
    // be rewritten from the top.
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        if (QTableWidgetItem* pItem = m_pTable->item(nRow, COL_NO))
            pItem->setText(QString::number(nRow + 1));
    }
}

void CDevInitUI::SetHeaderChecked(bool bChecked)
{
    QTableWidgetItem* pHeader = m_pTable->horizontalHeaderItem(COL_CHECK);
    if (!pHeader)
        return;
    pHeader->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
    pHeader->setIcon(QIcon(bChecked ? ICON_CHECKED : ICON_UNCHECKED));
}

void CDevInitUI::SlotTableDeviveHeaderClicked(int nIndex)
{
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    if (nIndex == COL_CHECK) {
        // The new state is the opposite of the header's, so a click with every row checked clears
        // them all. Any other state checks them all.
        const bool bCheck = m_pTable->horizontalHeaderItem(COL_CHECK)->checkState() != Qt::Checked;
        for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
            if (QTableWidgetItem* pItem = m_pTable->item(nRow, COL_CHECK))
                pItem->setCheckState(bCheck ? Qt::Checked : Qt::Unchecked);
        }
        SetHeaderChecked(bCheck);
        pHeader->setSortIndicatorShown(false);
        return;
    }
    // The number and result columns don't sort. The number column is rewritten after every sort
    // anyway.
    if (nIndex == COL_NO || nIndex == COL_RESULT) {
        pHeader->setSortIndicatorShown(false);
        return;
    }
    // One global flag flips on every sortable click. The first click on any column sorts
    // ascending, and the next click on any column sorts descending.
    const Qt::SortOrder eOrder = g_bSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
    g_bSortAscending = !g_bSortAscending;
    pHeader->setSortIndicatorShown(true);
    pHeader->setSortIndicator(nIndex, eOrder);
    m_pTable->sortItems(nIndex, eOrder);
    RenumberRows();
}

void CDevInitUI::SlotCellClicked(int row, int col)
{
    Q_UNUSED(row);
    if (col != COL_CHECK)
        return;
    // The header shows checked only when every row is checked. An empty table counts as all
    // checked.
    int nChecked = 0;
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        QTableWidgetItem* pItem = m_pTable->item(nRow, COL_CHECK);
        nChecked += pItem && pItem->checkState() == Qt::Checked ? 1 : 0;
    }
    SetHeaderChecked(nChecked == m_pTable->rowCount());
}

void CDevInitUI::SlotEditPsdNewTextChanged(const QString& strText)
{
    // The strength meter is fed the UTF-8 bytes and their count, not the character count.
    const QByteArray baText = strText.toUtf8();
    m_pPwdLevel->SetLevel(GetPasswordLevel(baText.constData(), baText.size()));
}

void CDevInitUI::SlotCheckBindPhoneStateChanged(int nState)
{
    m_pEditPhone->setEnabled(nState == Qt::Checked);
}

void CDevInitUI::SlotTextChange(const QString& strText)
{
    const QByteArray baTyped = strText.toUtf8();
    // The typed bytes are capped by mode before copying, and the zeroed buffer keeps them
    // terminated. After the mask call, the text the edit should show is read back from szTyped,
    // while the real contact is kept in m_szRealPhone or m_szRealEmail.
    char szTyped[EMAIL_MASK_BUFFER_SIZE] = {};
    int nResult = MASK_INPUT_DONE;
    if (m_bPhoneMode) {
        const int nLen = std::min(baTyped.size(), PHONE_TYPED_MAX_BYTES);
        std::memcpy(szTyped, baTyped.constData(), static_cast<size_t>(nLen));
        nResult = MaskPhoneInput(szTyped, nLen, m_szShowPhone, sizeof(m_szShowPhone), m_szRealPhone,
                                 sizeof(m_szRealPhone));
    } else {
        const int nLen = std::min(baTyped.size(), EMAIL_TYPED_MAX_BYTES);
        std::memcpy(szTyped, baTyped.constData(), static_cast<size_t>(nLen));
        nResult = MaskEmailInput(szTyped, nLen, m_szShowEmail, m_szRealEmail, sizeof(m_szRealEmail));
    }
    // A truncated result leaves the edit as typed.
    if (nResult == MASK_INPUT_TRUNCATED)
        return;
    const QString strShown = QString::fromUtf8(szTyped);
    if (strShown == strText)
        return;
    const int nCursor = m_pEditPhone->cursorPosition();
    // Blocking the edit's signals keeps setText from calling this slot again. The old cursor is
    // clamped to the new length so it stays inside the shown text.
    QSignalBlocker blocker(m_pEditPhone);
    m_pEditPhone->setText(strShown);
    m_pEditPhone->setCursorPosition(std::min(nCursor, strShown.size()));
}

void CDevInitUI::ShowNotice(const QString& strText)
{
    m_pNotifyDlg->ShowMsg(strText, NOTIFY_OK, false);
}

void CDevInitUI::ClearContactBuffers()
{
    std::memset(m_szShowPhone, 0, sizeof(m_szShowPhone));
    std::memset(m_szRealPhone, 0, sizeof(m_szRealPhone));
    std::memset(m_szShowEmail, 0, sizeof(m_szShowEmail));
    std::memset(m_szRealEmail, 0, sizeof(m_szRealEmail));
}

void CDevInitUI::ClearAccount()
{
    std::memset(&m_stAccount, 0, sizeof(m_stAccount));
    // The password strings are overwritten before they are cleared, so their old bytes don't stay
    // in the freed buffer.
    std::fill(m_strNewPassword.begin(), m_strNewPassword.end(), '\0');
    std::fill(m_strConfirmPassword.begin(), m_strConfirmPassword.end(), '\0');
    m_strNewPassword.clear();
    m_strConfirmPassword.clear();
}

bool CDevInitUI::CheckPasswordPage()
{
    // The account is rebuilt from the edits on every attempt. The password sent is the confirmed
    // one, which equals the new one once the match check below has passed.
    ClearAccount();
    m_strUserName = m_pEditUser->text().toStdString();
    m_strNewPassword = m_pEditPsdNew->text().toStdString();
    m_strConfirmPassword = m_pEditPsdConfirm->text().toStdString();
    CopyCut(m_stAccount.szUserName, sizeof(m_stAccount.szUserName), m_strUserName);
    CopyCut(m_stAccount.szPassword, sizeof(m_stAccount.szPassword), m_strConfirmPassword);

    // The first check that fails wins. IPC references need at least 8 characters, and other types
    // need at least m_nPwdRule[1]. ANDROID references also reject weak passwords, and every type
    // must pass the complexity check and the match check.
    const std::string strType = m_pFirstDevice ? m_pFirstDevice->m_strDevType : std::string();
    const int nLength = static_cast<int>(m_strNewPassword.size());
    QString strError;
    if (strType == TYPE_IPC && nLength < PASSWORD_MIN_LENGTH)
        strError = tr("The new password should consist of at least 8 characters.");
    else if (strType != TYPE_IPC && nLength < m_nPwdRule[1])
        strError = tr("The new password should consist of at least %1 characters.").arg(m_nPwdRule[1]);
    else if (strType == TYPE_ANDROID &&
             GetPasswordLevel(m_strNewPassword.c_str(), nLength) == PASSWORD_LEVEL_WEAK)
        strError = tr("Password strength is weak. Please use another one.");
    else if (!CheckPasswordComplexity(m_strNewPassword.c_str(), nLength))
        strError = tr("Please include at least two types of numbers, letters, and common symbols. No illegal "
                      "characters are allowed.");
    else if (m_strNewPassword != m_strConfirmPassword)
        strError = tr("Passwords do not match.");
    else if (m_pCheckBindPhone->isChecked()) {
        if (m_bPhoneMode) {
            // Only the real number counts here, never the masked text shown. It must be exactly 11
            // characters, so a real number of 10 digits is refused.
            const std::string strPhone(m_szRealPhone, strnlen(m_szRealPhone, sizeof(m_szRealPhone)));
            CopyCut(m_stAccount.szPhone, sizeof(m_stAccount.szPhone), strPhone);
            if (QString::fromUtf8(strPhone.c_str()).size() != PHONE_MAX_LENGTH)
                strError = tr("Phone number must be 11 digits.");
        } else {
            const std::string strMail(m_szRealEmail, strnlen(m_szRealEmail, sizeof(m_szRealEmail)));
            CopyCut(m_stAccount.szMail, sizeof(m_stAccount.szMail), strMail);
            // The static expression is built once, and the anchored pattern makes the whole real
            // address match, not just a part of it.
            static const QRegularExpression reMail(QRegularExpression::anchoredPattern(EMAIL_PATTERN));
            if (strMail.empty())
                strError = tr("Email address can't be null.");
            else if (!reMail.match(QString::fromUtf8(strMail.c_str())).hasMatch())
                strError = tr("Email address format error.");
        }
    }
    if (strError.isEmpty())
        return true;
    // A failed check wipes the account again, so no half-checked password stays kept.
    ClearAccount();
    ShowNotice(strError);
    return false;
}

void CDevInitUI::SlotBtnPageClicked()
{
    switch (m_nCurrentPage) {
    case PAGE_DEVICES: {
        // The counters start over for each pass. m_pFirstDevice keeps the first checked row in
        // table order, and SetPage(PAGE_DEVICES) resets it to null.
        m_nFinished = 0;
        m_nTotal = 0;
        for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
            QTableWidgetItem* pItem = m_pTable->item(nRow, COL_CHECK);
            if (!pItem || pItem->checkState() != Qt::Checked)
                continue;
            ++m_nTotal;
            if (!m_pFirstDevice)
                m_pFirstDevice = RowDevice(nRow);
        }
        if (m_nTotal == 0) {
            ShowNotice(tr("Please select at least one device."));
            return;
        }
        SetPage(PAGE_PASSWORD);
        break;
    }
    case PAGE_PASSWORD:
        if (CheckPasswordPage())
            SetPage(PAGE_CLOUD);
        break;
    case PAGE_CLOUD:
        SetPage(PAGE_RUN);
        break;
    case PAGE_RUN:
        // On the run page, the button reads "Complete" and goes through the same guard as closing
        // the window.
        closeWindow();
        break;
    default:
        break;
    }
}

void CDevInitUI::SetPage(int nPage)
{
    // Both the password page and the cloud page decide from the reference device. Without one,
    // neither counts it as IPC.
    const bool bIPC = m_pFirstDevice && m_pFirstDevice->m_strDevType == TYPE_IPC;
    switch (nPage) {
    case PAGE_DEVICES:
        setFocus();
        m_pCheckBindPhone->setChecked(true);
        m_pEditPsdNew->clear();
        m_pEditPsdConfirm->clear();
        m_pEditPhone->clear();
        ClearContactBuffers();
        ClearAccount();
        m_pComboStandard->setCurrentIndex(0);
        m_pLabLanNote->show();
        m_pLabRunning->hide();
        m_pProgress->hide();
        m_pProgress->setValue(0);
        m_pTable->setColumnHidden(COL_RESULT, true);
        m_pTable->setColumnHidden(COL_VERSION, true);
        m_pTable->setColumnHidden(COL_CHECK, false);
        m_pFirstDevice = nullptr;
        // This drops every row and the lookup with them. The dialog starts empty until AddDevice
        // runs again.
        m_pTable->setRowCount(0);
        m_rowLookup.Clear();
        SetHeaderChecked(true);
        m_pBtnPage->setText(tr("Next"));
        m_pStack->setCurrentWidget(m_pWidgetCheckDev);
        m_nCurrentPage = PAGE_DEVICES;
        break;
    case PAGE_PASSWORD: {
        m_pEditPsdNew->setFocus();
        // For IPC references, the rule text and both limits are reset to 8..32. Other types keep
        // whatever m_nPwdRule and the edit limits already hold.
        if (bIPC) {
            m_pLabRule->setText(tr("The password should include 8 to 32 characters containing at least 2 types of "
                                   "letters, numbers and common symbols (except for ' \" : ; &)."));
            m_nPwdRule[0] = PASSWORD_MAX_LENGTH;
            m_nPwdRule[1] = PASSWORD_MIN_LENGTH;
            m_pEditPsdNew->setMaxLength(PASSWORD_MAX_LENGTH);
            m_pEditPsdConfirm->setMaxLength(PASSWORD_MAX_LENGTH);
        }
        const DEVICE_SEARCH_RECORD* pRecord = m_pFirstDevice ? &m_pFirstDevice->m_stSearchInfo : nullptr;
        // When bit 0x01 of the reference's byResetWay is set, or there is no reference, the
        // contact is a phone number; otherwise it is an e-mail.
        const bool bPhoneMode = !pRecord || (pRecord->byResetWay & 0x01) != 0;
        if (bPhoneMode != m_bPhoneMode) {
            // The kept texts belong to the other kind of contact.
            QSignalBlocker blocker(m_pEditPhone);
            m_pEditPhone->clear();
            ClearContactBuffers();
        }
        m_bPhoneMode = bPhoneMode;
        if (m_bPhoneMode) {
            m_pCheckBindPhone->setText(tr("Cell Phone No."));
            m_pEditPhone->setMaxLength(PHONE_MAX_LENGTH);
            m_pContactValidator->setRegExp(QRegExp(PHONE_PATTERN));
        } else {
            m_pCheckBindPhone->setText(tr("Email Address"));
            m_pEditPhone->setMaxLength(EMAIL_MAX_LENGTH);
            m_pContactValidator->setRegExp(QRegExp(EMAIL_EDIT_PATTERN));
        }
        // The video standard choice is offered only for an IPC reference in e-mail mode whose
        // byInitCapability has bit 0x02 set.
        const bool bStandard = bIPC && !m_bPhoneMode && pRecord && (pRecord->byInitCapability & 0x02) != 0;
        m_pLabStandard->setVisible(bStandard);
        m_pComboStandard->setVisible(bStandard);
        m_pStack->setCurrentWidget(m_pWidgetSetPwd);
        m_nCurrentPage = PAGE_PASSWORD;
        break;
    }
    case PAGE_CLOUD:
        // Non-IPC references skip the cloud page and start running at once, with the cloud boxes
        // as they stand.
        if (!bIPC) {
            SetPage(PAGE_RUN);
            return;
        }
        m_pStack->setCurrentWidget(m_pWidgetSelCloud);
        m_nCurrentPage = PAGE_CLOUD;
        break;
    case PAGE_RUN:
        StartInitialisations();
        break;
    default:
        break;
    }
}

void CDevInitUI::StartInitialisations()
{
    m_pBtnPage->setText(tr("Complete"));
    m_pLabLanNote->hide();
    m_pLabRunning->show();
    m_pProgress->show();
    m_pProgress->setValue(0);
    m_pTable->setColumnHidden(COL_CHECK, true);
    m_pTable->setColumnHidden(COL_RESULT, false);
    // Going backwards keeps the higher row indexes valid while rows are removed.
    for (int nRow = m_pTable->rowCount() - 1; nRow >= 0; --nRow) {
        QTableWidgetItem* pItem = m_pTable->item(nRow, COL_CHECK);
        if (!pItem || pItem->checkState() != Qt::Checked)
            m_pTable->removeRow(nRow);
    }
    RenumberRows();
    m_pStack->setCurrentWidget(m_pWidgetCheckDev);

    const bool bCloud = m_pCheckCloud->isChecked();
    const bool bAutoCheck = m_pCheckAutoUpdate->isChecked();
    // "Visible" as the password page left it: that page is not shown any more.
    const tagEM_VIDEO_STANDARD emStandard =
        !m_pComboStandard->isHidden()
            ? static_cast<tagEM_VIDEO_STANDARD>(m_pComboStandard->currentData().toInt())
            : EM_VIDEO_STANDARD_UNKNOWN;
    m_nCurrentPage = PAGE_RUN;

    // The rows may be re-sorted while results arrive, so the devices are taken first.
    std::vector<IDevice*> vecDevices;
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        if (IDevice* pDevice = RowDevice(nRow))
            vecDevices.push_back(pDevice);
    }
    qInfo("Device initialisation start: %d devices", static_cast<int>(vecDevices.size()));
    IDevice* pFirst = m_pFirstDevice;
    const bool bFirstIPC = pFirst && pFirst->m_strDevType == TYPE_IPC;
    QPointer<CDevInitUI> pThis(this);
    for (IDevice* pDevice : vecDevices) {
        // Each wait is a nested event loop, so results can arrive and free slots meanwhile. If the
        // dialog is deleted during a wait, the loop returns without touching any member.
        while (pThis && m_nRunning >= INIT_MAX_RUNNING)
            WaitEventSlice();
        if (!pThis)
            return;
        uint32_t nRefusal = 0;
        // The reference device never refuses itself. When the reference is IPC, a device of
        // another type is refused for its password rules; otherwise, a device whose reset way
        // differs from the reference's is refused.
        if (bFirstIPC && pDevice->m_strDevType != pFirst->m_strDevType)
            nRefusal = ERR_PASSWORD_RULES_MISMATCH;
        else if (pFirst && pDevice->m_stSearchInfo.byResetWay != pFirst->m_stSearchInfo.byResetWay)
            nRefusal = ERR_RESET_WAY_MISMATCH;
        if (nRefusal == 0) {
            StartOne(pDevice, emStandard, bCloud, bAutoCheck);
            continue;
        }
        // A refused device still gets a result message, so it counts toward m_nFinished and the
        // batch can end. It never took a slot, and HandleInitResult frees none for it.
        STMESSAGE stMsg;
        stMsg.pDevice = pDevice;
        stMsg.nMsgType = MSG_INIT;
        stMsg.emOperate = OPERATE_DEVICE_INIT;
        stMsg.nStatus = INIT_STATUS_REFUSED;
        stMsg.nErrCode = static_cast<int>(nRefusal);
        if (CDeviceManager* pManager = CDeviceManager::GetExisting())
            pManager->PostDeviceMessage(stMsg);
        else
            HandleInitResult(stMsg);
    }
}

void CDevInitUI::StartOne(IDevice* pDevice, tagEM_VIDEO_STANDARD emStandard, bool bCloud, bool bAutoCheck)
{
    // The slot is counted and the device noted before the worker starts, because a fast result may
    // come back before this method returns.
    ++m_nRunning;
    m_setRunning.insert(pDevice);
    m_nPeakRunning = std::max(m_nPeakRunning, m_nRunning);
    // Each worker has its own copy of everything, so the dialog may change its fields at once.
    tagNET_IN_INIT_DEVICE_ACCOUNT stAccount = m_stAccount;
    // The lambda is mutable so it can wipe its own copy of the password after InitDevice returns.
    auto fnWork = [pDevice, stAccount, emStandard, bCloud, bAutoCheck]() mutable {
        std::string strErrText;
        pDevice->InitDevice(stAccount, bCloud, bAutoCheck, emStandard, strErrText);
        std::memset(stAccount.szPassword, 0, sizeof(stAccount.szPassword));
    };
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    bool bStarted = false;
    // An injected m_fnStartWorker takes precedence over the device manager. With neither, or when
    // the start fails, the failure result below is produced.
    if (m_fnStartWorker)
        bStarted = m_fnStartWorker(fnWork);
    else if (pManager)
        bStarted = pManager->RunWorker(fnWork);
    // Only the local copy is wiped here; whatever copy the worker holds is wiped inside the
    // lambda.
    std::memset(stAccount.szPassword, 0, sizeof(stAccount.szPassword));
    if (bStarted)
        return;
    // Without a worker the device never answers: its result is the failure, so the batch still ends.
    qWarning("CDevInitUI: no worker for a device initialisation");
    STMESSAGE stMsg;
    stMsg.pDevice = pDevice;
    stMsg.nMsgType = MSG_INIT;
    stMsg.emOperate = OPERATE_DEVICE_INIT;
    // This status isn't INIT_STATUS_REFUSED, so HandleInitResult frees the slot that was taken
    // above.
    stMsg.nStatus = INIT_STATUS_ACCOUNT_FAILED;
    stMsg.nErrCode = static_cast<int>(ERR_FAILED);
    if (pManager)
        pManager->PostDeviceMessage(stMsg);
    else
        HandleInitResult(stMsg);
}

void CDevInitUI::WaitEventSlice()
{
    QEventLoop loop;
    m_pSliceLoop = &loop;
    // Each slice ends after INIT_EVENT_SLICE_MS at the latest. HandleInitResult or the destructor
    // can also end it early through m_pSliceLoop.
    QTimer::singleShot(INIT_EVENT_SLICE_MS, &loop, &QEventLoop::quit);
    QPointer<CDevInitUI> pThis(this);
    loop.exec(QEventLoop::AllEvents);
    // The loop may have run the dialog's destruction, so the member is cleared only if the dialog
    // still exists.
    if (pThis)
        m_pSliceLoop = nullptr;
}

void CDevInitUI::HandleInitResult(const STMESSAGE& stMsg)
{
    if (stMsg.nMsgType != MSG_INIT || !stMsg.pDevice)
        return;
    // A started initialisation gives its slot back even when its row is gone, so the start loop never waits
    // for a result that cannot come.
    if (stMsg.nStatus != INIT_STATUS_REFUSED && m_setRunning.remove(stMsg.pDevice)) {
        m_nRunning = std::max(0, m_nRunning - 1);
        if (m_pSliceLoop)
            m_pSliceLoop->quit();
    }
    // Rows removed at the start, or emptied by a reset, give no row, and only the slot is freed
    // for them.
    const int nRow = m_rowLookup.Find(stMsg.pDevice, m_pTable->rowCount());
    if (nRow < 0)
        return;
    QWidget* pCell = m_pTable->cellWidget(nRow, COL_RESULT);
    QToolButton* pBtnResult = pCell ? pCell->findChild<QToolButton*>("btnResult") : nullptr;
    // A second result for the same row replaces the texts but is not counted again.
    const bool bCounted = pBtnResult && !pBtnResult->isHidden();
    // INIT_STATUS_ACCESS_FAILED gets its own text. Every other status shows the text for its error
    // code.
    const QString strResult =
        stMsg.nStatus == INIT_STATUS_ACCESS_FAILED
            ? tr("Device has been initialized, but registration on the cloud platform and auto-check failed.")
            : GetErrorText(static_cast<uint32_t>(stMsg.nErrCode));
    const QString strOperate = GetOperateTypeText(static_cast<EMUN_OPERATE_TYPE>(stMsg.emOperate));
    // The full result text is stored on the check item, which is hidden during a run but still in
    // the table. SlotMsgDetailsClicked reads it from there.
    if (QTableWidgetItem* pCheck = m_pTable->item(nRow, COL_CHECK))
        pCheck->setData(Qt::UserRole, MakeResultText(QString::fromStdString(stMsg.pDevice->m_strKey), strOperate,
                                                     strResult));
    if (pBtnResult) {
        // Only INIT_STATUS_DONE shows the OK picture. Refusals and every failure show the error
        // picture.
        pBtnResult->setStyleSheet(ResultButtonStyle(stMsg.nStatus == INIT_STATUS_DONE ? PICTURE_OK : PICTURE_ERROR));
        pBtnResult->setToolTip(strResult);
        pBtnResult->show();
    }
    if (bCounted)
        return;
    ++m_nFinished;
    if (m_nTotal != 0)
        m_pProgress->setValue(static_cast<int>(m_nFinished * 100.0 / m_nTotal));
    // Once every selected device has a result, the busy label hides and closing is allowed again.
    if (m_nFinished == m_nTotal) {
        m_pLabRunning->hide();
        qInfo("Device initialisation end: %d results of %d devices", m_nFinished, m_nTotal);
    }
}

void CDevInitUI::SlotMsgDetailsClicked()
{
    auto* pButton = qobject_cast<QWidget*>(sender());
    QWidget* pCell = pButton ? pButton->parentWidget() : nullptr;
    if (!pCell)
        return;
    // The result button's parent is the cell widget, so the cell's position in the table gives
    // back its row.
    const QModelIndex index = m_pTable->indexAt(pCell->pos());
    if (!index.isValid())
        return;
    m_pTable->selectRow(index.row());
    QTableWidgetItem* pCheck = m_pTable->item(index.row(), COL_CHECK);
    if (pCheck)
        CResultDetailsDlg::ShowResultText(pCheck->data(Qt::UserRole).toString());
}

void CDevInitUI::closeWindow()
{
    // While results are still missing, closing only shows a notice, because workers would
    // otherwise report into a reset dialog.
    if (m_nCurrentPage == PAGE_RUN && m_nFinished != m_nTotal) {
        ShowNotice(tr("Initializing, please wait..."));
        return;
    }
    // Resetting to the devices page wipes the passwords, the contact and the table before the
    // dialog hides.
    SetPage(PAGE_DEVICES);
    // Ends exec() and hides, also when this runs from the close event (close() would not nest).
    QDialog::reject();
}

void CDevInitUI::reject()
{
    // Escape and every other path that calls reject() go through the same running guard and reset.
    closeWindow();
}
