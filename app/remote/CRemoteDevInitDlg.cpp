/*
 * Runs a three-page wizard that gives found remote cameras an account through the recorder and can
 * then give them new addresses. Page 0 builds the account, either from the recorder's admin
 * password or from a new password checked for length, mix and match. Page 1 builds the address
 * settings, static or DHCP, which Skip bypasses. Page 2 starts StartRun, which hands the table's
 * MACs and the account to a device worker. HandleInitResult then marks rows by MAC through
 * m_hashMacRows and moves the progress bar. When all results are in and Skip was not used,
 * ReAddressCameras sends a modify request for each successful row. The table must be filled with
 * AddDevice before page 2. The counters m_nTotal, m_nReceived and m_nOutstanding gate closing, and
 * Reset returns everything to page 0.
 */
#include "CRemoteDevInitDlg.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"

#include "foundation/AddressHelpers.h"
#include "foundation/FoundationConstants.h"
#include "foundation/ResultCodes.h"
#include "foundation/ResultTexts.h"
#include "foundation/TextChecks.h"

#include "widgets/CNotifyDlg.h"
#include "widgets/CResultDetailsDlg.h"
#include "widgets/QIPLineEdit.h"
#include "widgets/QPasswordEdit.h"
#include "widgets/QPasswordLevel.h"
#include "widgets/RangeValidator.h"
#include "widgets/ResultCellText.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>
#include <vector>

namespace {

// Result icons shown on a row's button once that row has a result.
const char OK_ICON[] = ":/VdProvix/Resources/Skin/ok.png";
const char ERROR_ICON[] = ":/VdProvix/Resources/Skin/error.png";
// The two byResetWay values this dialog writes: the first with a typed password, the second when
// the recorder's password is used.
const int RESET_WAY_NONE = 0;
const int RESET_WAY_PRESECRET = 3;
// Compared with the byte length of the UTF-8 text, so each byte of a multibyte character counts.
const int MIN_PASSWORD_BYTES = 8;
// One fraction of the table width per column, six in all, summing to 0.90. At a width of 700 the
// serial column gets 126 pixels; the last column also stretches.
const double COLUMN_FRACTIONS[] = {0.08, 0.08, 0.18, 0.14, 0.18, 0.24};

// Four decimal parts of at most 255; the first, for addresses and gateways, in 1..223.
bool FirstOctetUsable(const QString& strIP)
{
    const QStringList lst = strIP.split('.');
    if (lst.size() != 4)
        return false;
    for (const QString& str : lst) {
        bool bOk = false;
        if (str.toInt(&bOk) > 255 || !bOk)
            return false;
    }
    const int nFirst = lst[0].toInt();
    return nFirst >= 1 && nFirst <= 223;
}

bool IsContiguousMask(const QString& strMask)
{
    const QStringList lst = strMask.split('.');
    if (lst.size() != 4)
        return false;
    uint32_t nMask = 0;
    // Packs the four parts, each cut to 8 bits, into one 32-bit value with the first part highest.
    for (const QString& str : lst)
        nMask = (nMask << 8) | (str.toUInt() & 0xffu);
    // All zeros and all ones are refused before the contiguity test.
    if (nMask == 0 || nMask == 0xffffffffu)
        return false;
    const uint32_t nInverted = ~nMask;
    return (nInverted & (nInverted + 1)) == 0;
}

} // namespace

CRemoteDevInitDlg::CRemoteDevInitDlg(QWidget* parent)
    : CBaseDlg(parent)
{
    // Zeroed before InitUI; Reset then sets the widget defaults and page 0.
    std::memset(&m_stAccount, 0, sizeof(m_stAccount));
    CRemoteDevInitDlg::InitUI();
    Reset();
}

CRemoteDevInitDlg::~CRemoteDevInitDlg() = default;

void CRemoteDevInitDlg::InitUI()
{
    SetTitle(tr("Device Initialization"));
    setMinimumSize(700, 450);
    // A single notice dialog reused by ShowNotice for every validation message.
    m_pNotifyDlg = new CNotifyDlg(this);
    m_pNotifyDlg->SetFadeEffect(false, true, 0, 200);

    // Page 0: the password.
    m_pWidgetSetPwd = new QWidget(this);
    m_pWidgetSetPwd->setObjectName("widgetSetPwd");
    auto* pPwdGrid = new QGridLayout(m_pWidgetSetPwd);
    pPwdGrid->setSpacing(10);
    pPwdGrid->setContentsMargins(110, 0, 110, 0);
    // While checked, CheckPasswordPage takes the recorder's password and skips the new-password
    // checks.
    m_pChkRecorderPwd = new QCheckBox(
        tr("Use the password of the recorder's '%1' account as the camera's password").arg(VdConst::DEFAULT_ADMIN_ACCOUNT),
        m_pWidgetSetPwd);
    m_pChkRecorderPwd->setMinimumSize(90, 35);
    pPwdGrid->addWidget(m_pChkRecorderPwd, 0, 0, 1, 2);
    auto* pLine = new QFrame(m_pWidgetSetPwd);
    pLine->setFrameShape(QFrame::HLine);
    pPwdGrid->addWidget(pLine, 1, 0, 1, 2);
    m_pEditUser = new QLineEdit(VdConst::DEFAULT_ADMIN_ACCOUNT, m_pWidgetSetPwd);
    m_pEditUser->setEnabled(false);
    m_pEditUser->setMaxLength(31);
    m_pEditNewPwd = new QPasswordEdit(m_pWidgetSetPwd);
    m_pEditNewPwd->setMaxLength(32);
    m_pPwdLevel = new QPasswordLevel(m_pWidgetSetPwd);
    m_pEditConfirmPwd = new QPasswordEdit(m_pWidgetSetPwd);
    m_pEditConfirmPwd->setMaxLength(32);
    m_pLabRule = new QLabel(m_pWidgetSetPwd);
    m_pLabRule->setWordWrap(true);
    pPwdGrid->addWidget(new QLabel(tr("Username"), m_pWidgetSetPwd), 2, 0);
    pPwdGrid->addWidget(m_pEditUser, 2, 1);
    pPwdGrid->addWidget(new QLabel(tr("New Password"), m_pWidgetSetPwd), 3, 0);
    pPwdGrid->addWidget(m_pEditNewPwd, 3, 1);
    pPwdGrid->addWidget(m_pPwdLevel, 4, 1);
    pPwdGrid->addWidget(new QLabel(tr("Confirm Password"), m_pWidgetSetPwd), 5, 0);
    pPwdGrid->addWidget(m_pEditConfirmPwd, 5, 1);
    pPwdGrid->addWidget(m_pLabRule, 6, 0, 1, 2);
    m_pChkPhone = new QCheckBox(tr("Cell Phone No."), m_pWidgetSetPwd);
    m_pEditPhone = new QLineEdit(m_pWidgetSetPwd);
    m_pEditPhone->setMaxLength(11);
    // Accepts only digits and '*', since SlotTextChange shows masked text in this edit.
    m_pEditPhone->setValidator(new QRegExpValidator(QRegExp("[0-9*]+$"), m_pEditPhone));
    m_pLabPhoneNote = new QLabel(tr("(For password reset)"), m_pWidgetSetPwd);
    pPwdGrid->addWidget(m_pChkPhone, 7, 0);
    pPwdGrid->addWidget(m_pEditPhone, 7, 1);
    pPwdGrid->addWidget(m_pLabPhoneNote, 8, 1);
    // The contact row is never shown, so no reset contact is ever sent.
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pChkPhone, m_pEditPhone, m_pLabPhoneNote})
        pWidget->hide();
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pEditUser, m_pEditNewPwd, m_pEditConfirmPwd})
        pWidget->setMinimumSize(90, 30);

    // Page 1: the address settings.
    m_pWidgetSetIP = new QWidget(this);
    m_pWidgetSetIP->setObjectName("widgetSetIP");
    auto* pIPGrid = new QGridLayout(m_pWidgetSetIP);
    pIPGrid->setSpacing(10);
    m_pLabCount = new QLabel(m_pWidgetSetIP);
    m_pLabCount->setStyleSheet("font-weight: bold; font-size: 14px;");
    m_pLabCount->setFixedHeight(40);
    pIPGrid->addWidget(m_pLabCount, 0, 0, 1, 2);
    m_pRadStatic = new QRadioButton(tr("Static"), m_pWidgetSetIP);
    m_pRadDhcp = new QRadioButton(tr("DHCP"), m_pWidgetSetIP);
    auto* pModes = new QHBoxLayout();
    pModes->addWidget(m_pRadStatic);
    pModes->addWidget(m_pRadDhcp);
    pIPGrid->addWidget(new QLabel(tr("Mode"), m_pWidgetSetIP), 1, 0);
    pIPGrid->addLayout(pModes, 1, 1);
    m_pLabIP = new QLabel(tr("Target IP"), m_pWidgetSetIP);
    m_pLabMask = new QLabel(tr("Subnet Mask"), m_pWidgetSetIP);
    m_pLabGateway = new QLabel(tr("Gateway"), m_pWidgetSetIP);
    m_pLabStep = new QLabel(tr("Increase Num"), m_pWidgetSetIP);
    m_pEditIP = new QIPLineEdit(m_pWidgetSetIP);
    m_pEditMask = new QIPLineEdit(m_pWidgetSetIP);
    m_pEditGateway = new QIPLineEdit(m_pWidgetSetIP);
    m_pEditStep = new QLineEdit("1", m_pWidgetSetIP);
    m_pEditStep->setValidator(new RangeValidator(1, 10, m_pEditStep));
    pIPGrid->addWidget(m_pLabIP, 2, 0);
    pIPGrid->addWidget(m_pEditIP, 2, 1);
    pIPGrid->addWidget(m_pLabMask, 3, 0);
    pIPGrid->addWidget(m_pEditMask, 3, 1);
    pIPGrid->addWidget(m_pLabGateway, 4, 0);
    pIPGrid->addWidget(m_pEditGateway, 4, 1);
    pIPGrid->addWidget(m_pLabStep, 5, 0);
    pIPGrid->addWidget(m_pEditStep, 5, 1);

    // Page 2: the run.
    m_pWidgetCheckDev = new QWidget(this);
    m_pWidgetCheckDev->setObjectName("widgetCheckDev");
    auto* pCheckColumn = new QVBoxLayout(m_pWidgetCheckDev);
    auto* pWaitRow = new QHBoxLayout();
    m_pLabWait = new QLabel(tr("Initializing, please wait..."), m_pWidgetCheckDev);
    m_pLabWait->hide();
    m_pProgress = new QProgressBar(m_pWidgetCheckDev);
    m_pProgress->setRange(0, 100);
    pWaitRow->addWidget(m_pLabWait);
    pWaitRow->addWidget(m_pProgress);
    pCheckColumn->addLayout(pWaitRow);
    // Six columns: number, result button, serial, version, IP (with the port in UserRole), and
    // MAC, which is the key that results are matched on.
    m_pTable = new QTableWidget(0, 6, m_pWidgetCheckDev);
    m_pTable->setObjectName("tableTestInfo");
    m_pTable->setHorizontalHeaderLabels({tr("NO."), "", tr("Serial No."), tr("Version"), tr("IP"), tr("MAC")});
    m_pTable->setAlternatingRowColors(true);
    m_pTable->setWordWrap(false);
    m_pTable->setShowGrid(false);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setFocusPolicy(Qt::NoFocus);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setFixedHeight(42);
    m_pTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pTable->horizontalHeader()->setSectionsClickable(true);
    m_pTable->horizontalHeader()->setMaximumSectionSize(800);
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->setMinimumWidth(680);
    // The version column is filled but not shown.
    m_pTable->setColumnHidden(3, true);
    pCheckColumn->addWidget(m_pTable);

    // The order added must match the page numbers used by SetPage and m_nPage: password 0, address
    // 1, run 2.
    m_pStack = new QStackedLayout();
    m_pStack->addWidget(m_pWidgetSetPwd);
    m_pStack->addWidget(m_pWidgetSetIP);
    m_pStack->addWidget(m_pWidgetCheckDev);
    m_pBtnPrev = new QPushButton(tr("Previous"), this);
    m_pBtnNext = new QPushButton(tr("Next"), this);
    m_pBtnNext->setObjectName("btnNext");
    m_pBtnSkip = new QPushButton(tr("Skip"), this);
    auto* pButtons = new QHBoxLayout();
    pButtons->setContentsMargins(10, 10, 10, 0);
    pButtons->addWidget(m_pBtnPrev);
    pButtons->addStretch();
    pButtons->addWidget(m_pBtnNext);
    pButtons->addWidget(m_pBtnSkip);
    for (QPushButton* pButton : {m_pBtnPrev, m_pBtnNext, m_pBtnSkip})
        pButton->setMinimumSize(90, 30);
    auto* pContent = new QVBoxLayout();
    pContent->setContentsMargins(10, 60, 10, 10);
    pContent->addLayout(m_pStack);
    pContent->addLayout(pButtons);
    m_pMainLayout->addLayout(pContent);

    // Next drives the pages; on page 2 it reads "Complete" and closes.
    connect(m_pBtnNext, &QPushButton::clicked, this, &CRemoteDevInitDlg::SlotBtnPageClicked);
    connect(m_pBtnPrev, &QPushButton::clicked, this, &CRemoteDevInitDlg::SlotBtnPrevClicked);
    connect(m_pBtnSkip, &QPushButton::clicked, this, &CRemoteDevInitDlg::SlotBtnSkipClicked);
    connect(m_pEditNewPwd, &QLineEdit::textChanged, this, &CRemoteDevInitDlg::SlotEditPsdNewTextChanged);
    // textEdited, unlike textChanged, is not emitted by setText, so the masked text that
    // SlotTextChange writes back does not trigger it again.
    connect(m_pEditPhone, &QLineEdit::textEdited, this, &CRemoteDevInitDlg::SlotTextChange);
    connect(m_pChkPhone, &QCheckBox::stateChanged, this, &CRemoteDevInitDlg::SlotCheckBindPhoneStateChanged);
    connect(m_pChkRecorderPwd, &QCheckBox::stateChanged, this, &CRemoteDevInitDlg::SlotCheckPwdPhoneStateChanged);
    connect(m_pRadStatic, &QRadioButton::clicked, this, &CRemoteDevInitDlg::SlotRadioBtnClicked);
    connect(m_pRadDhcp, &QRadioButton::clicked, this, &CRemoteDevInitDlg::SlotRadioBtnClicked);
}

void CRemoteDevInitDlg::SetDevice(CDevice* pDevice)
{
    m_pDevice = pDevice;
}

void CRemoteDevInitDlg::Reset()
{
    m_pTable->clearContents();
    m_pTable->setRowCount(0);
    m_hashMacRows.clear();
    m_pEditNewPwd->clear();
    m_pEditConfirmPwd->clear();
    // The slots are also called directly, because setChecked and a programmatic radio check do not
    // emit clicked, and stateChanged fires only on a real change.
    m_pChkRecorderPwd->setChecked(true);
    SlotCheckPwdPhoneStateChanged(Qt::Checked);
    m_pRadStatic->setChecked(true);
    SlotRadioBtnClicked(true);
    // Defaults for page 1; the first AddDevice replaces them with that camera's settings.
    m_pEditIP->setText("192.168.1.108");
    m_pEditMask->setText("255.255.255.0");
    m_pEditGateway->setText("192.168.1.1");
    m_pLabCount->clear();
    m_pEditStep->setText("1");
    // The counters are zeroed here because StartRun only adds to them.
    m_bSkip = false;
    m_nTotal = 0;
    m_nReceived = 0;
    m_nOutstanding = 0;
    // Restores the label that page 2 changed to "Complete".
    m_pBtnNext->setText(tr("Next"));
    SetPage(0);
}

void CRemoteDevInitDlg::AddDevice(const REMOTE_CAMERA_INFO& r)
{
    const int nRow = m_pTable->rowCount();
    m_pTable->insertRow(nRow);
    m_pTable->setRowHeight(nRow, 30);
    // Row numbers shown are one-based.
    m_pTable->setItem(nRow, 0, new QTableWidgetItem(QString::number(nRow + 1)));
    // Hidden until SetRowResult shows it. SetRowResult and SlotMsgDetailsClicked both find it by
    // the object name "btnResult".
    auto* pButton = new QToolButton();
    pButton->setObjectName("btnResult");
    pButton->hide();
    connect(pButton, &QToolButton::clicked, this, &CRemoteDevInitDlg::SlotMsgDetailsClicked);
    auto* pCell = new QWidget();
    auto* pCellLayout = new QHBoxLayout(pCell);
    pCellLayout->setContentsMargins(0, 0, 0, 0);
    pCellLayout->addWidget(pButton);
    m_pTable->setCellWidget(nRow, 1, pCell);
    const QString strSerial = QString::fromUtf8(r.SerialNo.c_str());
    const QString strVersion = QString::fromUtf8(r.Version.c_str());
    m_pTable->setItem(nRow, 2, new QTableWidgetItem(strSerial.isEmpty() ? "-" : strSerial));
    m_pTable->setItem(nRow, 3, new QTableWidgetItem(strVersion.isEmpty() ? "-" : strVersion));
    auto* pIP = new QTableWidgetItem(QString::fromUtf8(r.Address.c_str()));
    // The camera's port travels with its old address for ReAddressCameras.
    pIP->setData(Qt::UserRole, r.Port);
    m_pTable->setItem(nRow, 4, pIP);
    const QString strMac = QString::fromUtf8(r.Mac.c_str());
    m_pTable->setItem(nRow, 5, new QTableWidgetItem(strMac));
    // For a repeated MAC the first row is kept, so results for that MAC mark only the first row.
    if (!m_hashMacRows.contains(strMac))
        m_hashMacRows.insert(strMac, nRow);
    // The first camera's address, mask and gateway prefill page 1.
    if (nRow == 0) {
        m_pEditIP->setText(QString::fromUtf8(r.Address.c_str()));
        m_pEditMask->setText(QString::fromUtf8(r.SubnetMask.c_str()));
        m_pEditGateway->setText(QString::fromUtf8(r.Gateway.c_str()));
    }
}

void CRemoteDevInitDlg::SetPage(int nPage)
{
    m_nPage = nPage;
    if (nPage == 0) {
        m_pEditNewPwd->setFocus();
        m_pLabRule->setText(tr("The password should include 8 to 32 characters containing at least 2 types of letters, "
                               "numbers and common symbols (except for ' \" : ; &)."));
        m_pEditNewPwd->setMaxLength(32);
        m_pEditConfirmPwd->setMaxLength(32);
        m_pBtnPrev->hide();
        m_pBtnSkip->hide();
        m_pBtnNext->show();
    } else if (nPage == 1) {
        m_pBtnPrev->show();
        m_pBtnSkip->show();
        // The count is the number of table rows, that is, every camera passed to AddDevice.
        m_pLabCount->setText(tr("Selected number of devices: %1").arg(m_pTable->rowCount()));
    } else {
        m_pBtnPrev->hide();
        m_pBtnSkip->hide();
        m_pBtnNext->setText(tr("Complete"));
        m_pLabWait->show();
        m_pProgress->show();
        m_pProgress->setValue(0);
    }
    m_pStack->setCurrentIndex(nPage);
    // The run starts only after the run page is current, and starts again on each entry to page 2.
    if (nPage == 2)
        StartRun();
}

void CRemoteDevInitDlg::ShowNotice(const QString& strText)
{
    m_pNotifyDlg->ShowMsg(strText, NOTIFY_OK, false);
}

bool CRemoteDevInitDlg::CheckPasswordPage()
{
    // Stored for CheckAddressPage, which copies the username and the final password into the
    // modify request.
    m_strUser = m_pEditUser->text().toUtf8().toStdString();
    m_strNewPwd = m_pEditNewPwd->text().toUtf8().toStdString();
    m_strConfirmPwd = m_pEditConfirmPwd->text().toUtf8().toStdString();
    // The account is rebuilt from zero on each check. Copying one byte less than the field size
    // therefore always leaves a terminating zero.
    std::memset(&m_stAccount, 0, sizeof(m_stAccount));
    m_stAccount.dwSize = sizeof(m_stAccount);
    std::strncpy(m_stAccount.szUserName, m_strUser.c_str(), sizeof(m_stAccount.szUserName) - 1);
    if (m_pChkRecorderPwd->isChecked()) {
        // Without a device the password is empty. m_strConfirmPwd is replaced so the modify
        // request uses the same password as the account.
        const std::string strRecorderPwd = m_pDevice ? std::string(m_pDevice->m_szPassword) : std::string();
        std::strncpy(m_stAccount.szPassword, strRecorderPwd.c_str(), sizeof(m_stAccount.szPassword) - 1);
        m_strConfirmPwd = strRecorderPwd;
        m_stAccount.byResetWay = RESET_WAY_PRESECRET;
        return true;
    }
    // Byte length: seven ASCII characters are refused and eight pass on to the complexity check.
    if (m_strNewPwd.size() < static_cast<size_t>(MIN_PASSWORD_BYTES)) {
        ShowNotice(tr("The new password should consist of at least 8 characters."));
        return false;
    }
    if (!CheckPasswordComplexity(m_strNewPwd.c_str(), static_cast<int>(m_strNewPwd.size()))) {
        ShowNotice(tr("Please include at least two types of numbers, letters, and common symbols. No illegal "
                      "characters are allowed."));
        return false;
    }
    if (m_strNewPwd != m_strConfirmPwd) {
        ShowNotice(tr("Passwords do not match."));
        return false;
    }
    std::strncpy(m_stAccount.szPassword, m_strConfirmPwd.c_str(), sizeof(m_stAccount.szPassword) - 1);
    m_stAccount.byResetWay = RESET_WAY_NONE;
    return true;
}

bool CRemoteDevInitDlg::CheckAddressPage()
{
    const QString strIP = m_pEditIP->text();
    const QString strMask = m_pEditMask->text();
    const QString strGateway = m_pEditGateway->text();
    // A text that does not parse gives 0, which ReAddressCameras raises to 1.
    m_nStep = m_pEditStep->text().toInt(nullptr, 10);
    // Cleared each time, so DHCP leaves the address fields empty.
    m_stModify = REMOTE_IP_MODIFY_INFO();
    if (m_pRadStatic->isChecked()) {
        for (const QString& strText : {strIP, strMask, strGateway}) {
            if (!MatchesWholeIPv4(strText)) {
                ShowNotice(tr("The IP address, the gateway or the subnet mask is not valid."));
                return false;
            }
        }
        // The mask is not put through this test, since a first part of 255 would fail it.
        if (!FirstOctetUsable(strIP) || !FirstOctetUsable(strGateway)) {
            ShowNotice(tr("IP address or gateway is invalid. The first octet must be between 1 and 223."));
            return false;
        }
        if (!IsContiguousMask(strMask)) {
            ShowNotice(tr("Subnet mask error."));
            return false;
        }
        if (!IsSameSubnet(strIP, strMask, strGateway)) {
            ShowNotice(tr("The IP address, the gateway or the subnet mask does not match."));
            return false;
        }
        m_stModify.DhcpEnable = false;
        m_stModify.IPAddress = strIP.toStdString();
        m_stModify.SubnetMask = strMask.toStdString();
        m_stModify.DefaultGateway = strGateway.toStdString();
    } else {
        m_stModify.DhcpEnable = true;
    }
    // CheckPasswordPage must have run first; the Next button guarantees that, since it moves past
    // page 0 only after that check passes.
    m_stModify.username = m_strUser;
    m_stModify.password = m_strConfirmPwd;
    return true;
}

void CRemoteDevInitDlg::SlotBtnPageClicked()
{
    if (m_nPage == 0) {
        if (CheckPasswordPage())
            SetPage(1);
    } else if (m_nPage == 1) {
        if (CheckAddressPage()) {
            // Cleared so a run reached by Next re-addresses even after an earlier Skip.
            m_bSkip = false;
            SetPage(2);
        }
    } else {
        closeWindow();
    }
}

void CRemoteDevInitDlg::SlotBtnPrevClicked()
{
    if (m_nPage == 1)
        SetPage(0);
}

void CRemoteDevInitDlg::SlotBtnSkipClicked()
{
    if (m_nPage != 1)
        return;
    // Page 1's checks are not run and m_stModify stays as it was. m_bSkip keeps ReAddressCameras
    // from running, while the accounts are still initialized.
    m_bSkip = true;
    SetPage(2);
}

void CRemoteDevInitDlg::StartRun()
{
    std::vector<std::string> vecMacs;
    // Every row counts toward the run, and each MAC is read from column 5.
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        vecMacs.push_back(m_pTable->item(nRow, 5)->text().toStdString());
        ++m_nTotal;
        ++m_nOutstanding;
    }
    CDevice* pDevice = m_pDevice;
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    if (!pDevice || !pManager)
        return;
    // Minutes at most: a worker that holds the recorder; it owns its copies of the list and the account.
    tagNET_IN_INIT_DEVICE_ACCOUNT stAccount = m_stAccount;
    pManager->RunDeviceWorker(pDevice, [pDevice, vecMacs, stAccount]() mutable {
        pDevice->InitRemoteDevices(vecMacs, stAccount);
    });
}

// The result text comes from the general error text for 0 or ERR_FAILED, not from a per-camera
// status code.
void CRemoteDevInitDlg::SetRowResult(int nRow, bool bOk, int nOperate)
{
    QWidget* pCell = m_pTable->cellWidget(nRow, 1);
    auto* pButton = pCell ? pCell->findChild<QToolButton*>("btnResult") : nullptr;
    const QString strResult = GetErrorText(bOk ? 0u : static_cast<uint32_t>(ERR_FAILED));
    if (pButton) {
        pButton->setIcon(QIcon(bOk ? OK_ICON : ERROR_ICON));
        pButton->setToolTip(strResult);
        pButton->show();
    }
    const QString strMac = m_pTable->item(nRow, 5)->text();
    // Column 0 keeps the details text for SlotMsgDetailsClicked in UserRole and the success flag
    // for ReAddressCameras in UserRole + 1.
    m_pTable->item(nRow, 0)->setData(
        Qt::UserRole,
        MakeResultText(strMac, GetOperateTypeText(static_cast<EMUN_OPERATE_TYPE>(nOperate)), strResult));
    m_pTable->item(nRow, 0)->setData(Qt::UserRole + 1, bOk);
}

void CRemoteDevInitDlg::HandleInitResult(const STMESSAGE& stMsg)
{
    if (stMsg.strMac.isEmpty()) {
        // The recorder's end of the run.
        m_nTotal = 0;
        m_nReceived = 0;
        m_nOutstanding = 0;
        m_pLabWait->hide();
        return;
    }
    // A MAC that matches no row marks nothing but still counts as received.
    const int nRow = m_hashMacRows.value(stMsg.strMac, -1);
    if (nRow >= 0 && nRow < m_pTable->rowCount())
        SetRowResult(nRow, stMsg.nStatus == 0, stMsg.emOperate);
    ++m_nReceived;
    --m_nOutstanding;
    if (m_nTotal != 0)
        m_pProgress->setValue(static_cast<int>(static_cast<double>(m_nReceived) * 80.0 / m_nTotal));
    // This runs once per run, when the last expected result arrives.
    if (m_nReceived == m_nTotal) {
        if (!m_bSkip)
            ReAddressCameras();
        m_pProgress->setValue(100);
        m_pLabWait->hide();
    }
}

void CRemoteDevInitDlg::ReAddressCameras()
{
    if (!m_pDevice)
        return;
    // Empty after a DHCP choice; it is used only for static addressing.
    const QString strStart = QString::fromStdString(m_stModify.IPAddress);
    // An empty step would give every camera the same address.
    const int nStep = m_nStep < 1 ? 1 : m_nStep;
    // Counts only rows that get a request. For example, with a step of 2 and row 1 failed, rows 0
    // and 2 get offsets 0 and 2.
    int k = 0;
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        // Only cameras that now have their account can be re-addressed with it.
        if (!m_pTable->item(nRow, 0)->data(Qt::UserRole + 1).toBool())
            continue;
        REMOTE_IP_MODIFY_INFO stInfo = m_stModify;
        // The camera is addressed by its old address, port and MAC as shown in the table.
        stInfo.IPAddressOld = m_pTable->item(nRow, 4)->text().toStdString();
        stInfo.Port = m_pTable->item(nRow, 4)->data(Qt::UserRole).toInt();
        stInfo.mac = m_pTable->item(nRow, 5)->text().toStdString();
        if (!stInfo.DhcpEnable) {
            QString strNew;
            GetNextIP(strStart, k * nStep, strNew, false);
            stInfo.IPAddress = strNew.toStdString();
        }
        ++k;
        // A failed request turns the row's result to failure and records the modify-IP operation.
        if (!m_pDevice->ModifyRemoteDeviceIP(stInfo))
            SetRowResult(nRow, false, OPERATE_MODIFY_IP);
    }
}

void CRemoteDevInitDlg::SlotMsgDetailsClicked()
{
    // The button's row is found by matching the sender against each row's result button.
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        QWidget* pCell = m_pTable->cellWidget(nRow, 1);
        if (!pCell || pCell->findChild<QToolButton*>("btnResult") != sender())
            continue;
        m_pTable->selectRow(nRow);
        CResultDetailsDlg::ShowResultText(m_pTable->item(nRow, 0)->data(Qt::UserRole).toString());
        return;
    }
}

void CRemoteDevInitDlg::SlotEditPsdNewTextChanged(QString strText)
{
    const QByteArray ba = strText.toUtf8();
    // The strength meter is computed from the UTF-8 bytes of the text.
    m_pPwdLevel->SetLevel(GetPasswordLevel(ba.constData(), ba.size()));
}

void CRemoteDevInitDlg::SlotTextChange(QString strText)
{
    QByteArray baTyped = strText.toUtf8();
    char szShown[33] = {};
    // The shown text is masked, and the real digits are kept in m_szPhoneReal. A negative return
    // leaves the edit as typed.
    if (MaskPhoneInput(baTyped.data(), baTyped.size(), szShown, sizeof(szShown), m_szPhoneReal,
                       sizeof(m_szPhoneReal)) >= 0)
        m_pEditPhone->setText(QString::fromUtf8(szShown));
}

void CRemoteDevInitDlg::SlotCheckBindPhoneStateChanged(int nState)
{
    m_pEditPhone->setEnabled(nState == Qt::Checked);
}

void CRemoteDevInitDlg::SlotCheckPwdPhoneStateChanged(int nState)
{
    // Using the recorder's password disables the new-password, meter, rule and phone controls.
    const bool bEnabled = nState != Qt::Checked;
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pEditNewPwd, m_pEditConfirmPwd, m_pPwdLevel,
                                                            m_pChkPhone, m_pEditPhone, m_pLabRule})
        pWidget->setEnabled(bEnabled);
}

void CRemoteDevInitDlg::SlotRadioBtnClicked(bool)
{
    const bool bStatic = m_pRadStatic->isChecked();
    // DHCP disables the address fields and the step, as CheckAddressPage ignores them then.
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pEditIP, m_pEditMask, m_pEditGateway, m_pLabIP,
                                                            m_pLabMask, m_pLabGateway, m_pLabStep, m_pEditStep})
        pWidget->setEnabled(bStatic);
}

void CRemoteDevInitDlg::closeWindow()
{
    // On page 2, closing is refused until every expected result has arrived or the end-of-run
    // message has zeroed the counters.
    if (m_nPage == 2 && m_nReceived != m_nTotal) {
        ShowNotice(tr("Initializing, please wait..."));
        return;
    }
    // Reset first, so the next time the dialog opens it starts empty on page 0.
    Reset();
    CBaseDlg::closeWindow();
}

void CRemoteDevInitDlg::resizeEvent(QResizeEvent* pEvent)
{
    // The base handles the resize first, so the table width used for the column fractions is the
    // new one.
    CBaseDlg::resizeEvent(pEvent);
    const int nWidth = m_pTable->width();
    for (int i = 0; i < 6; ++i)
        m_pTable->setColumnWidth(i, static_cast<int>(nWidth * COLUMN_FRACTIONS[i]));
}
