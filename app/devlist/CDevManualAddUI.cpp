/*
 * Builds the manual-add form and, on OK, checks the input for the chosen add type before handing a
 * login to the device manager's worker. InitUI lays out label and input pairs in a grid and
 * connects the type combo before filling it, so adding the first item fires
 * SlotCombTypeTextChanged and decides which rows show. SlotBtnOKClicked copies the account fields,
 * then AddByAddress or AddBySerial validates, refuses a duplicate, sets m_bAddInProgress and
 * starts the login. The flag stays set until SetAddFinished clears it, and while it is set every
 * OK click is refused.
 */
#include "CDevManualAddUI.h"

#include "device/CDeviceManager.h"
#include "foundation/AddressHelpers.h"
#include "foundation/CInitInfoCfg.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/PortRangeValidator.h"
#include "widgets/QIPLineEdit.h"
#include "widgets/QPasswordEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace {

// Caps typed text in the username edit; the password edit gets the next limit.
const int USER_MAX_LENGTH = 31;
const int PASSWORD_MAX_LENGTH = 32;
// Put in the port edit at construction and put back by SlotCombTypeTextChanged whenever the edit
// is found empty.
const char DEFAULT_PORT_TEXT[] = "37777";

} // namespace

// The validator is created without a parent and deleted in the destructor, since setting it on a
// QLineEdit does not hand it over.
CDevManualAddUI::CDevManualAddUI(QWidget* parent)
    : CBaseDlg(parent)
    , m_pPortValidator(new PortRangeValidator(0, 65535))
{
    // Qualified, so this class's InitUI runs once here and every child widget exists before focus
    // is set.
    CDevManualAddUI::InitUI();
    setFocus();
}

CDevManualAddUI::~CDevManualAddUI()
{
    delete m_pPortValidator;
}

void CDevManualAddUI::InitUI()
{
    setWindowFlags(windowFlags() | Qt::Tool);
    SetTitle(tr("Manual Add"));
    setMinimumSize(450, 400);

    m_pLabType = new QLabel(tr("Add Type"), this);
    m_pLabType->setMinimumWidth(80);
    m_pCombType = new QComboBox(this);
    // A styled delegate lets style sheet rules for item views reach the drop-down's items.
    m_pCombType->setItemDelegate(new QStyledItemDelegate(m_pCombType));
    m_pLabPID = new QLabel(tr("Device PID"), this);
    m_pEditPID = new QLineEdit(this);
    m_pEditPID->setPlaceholderText(tr("IOT device is required"));
    m_pLabSN = new QLabel(tr("Device SN"), this);
    m_pEditSN = new QLineEdit(this);
    m_pLabIP = new QLabel(tr("IP Address"), this);
    m_pEditIP = new QIPLineEdit(this);
    m_pLabPort = new QLabel(tr("Port"), this);
    m_pEditPort = new QLineEdit(DEFAULT_PORT_TEXT, this);
    m_pEditPort->setValidator(m_pPortValidator);
    m_pLabEncryption = new QLabel(tr("Encryption"), this);
    m_pChkEncryption = new QCheckBox(this);
    // A dynamic property that style sheet selectors can match on.
    m_pChkEncryption->setProperty("checkbox", "openclose");
    m_pChkEncryption->setMinimumSize(90, 35);
    m_pLabUser = new QLabel(tr("Username"), this);
    m_pEditUser = new QLineEdit(this);
    m_pEditUser->setMaxLength(USER_MAX_LENGTH);
    m_pLabPassword = new QLabel(tr("Password"), this);
    m_pEditPassword = new QPasswordEdit(this);
    m_pEditPassword->setMaxLength(PASSWORD_MAX_LENGTH);
    for (QWidget* pInput : std::initializer_list<QWidget*>{m_pCombType, m_pEditPID, m_pEditSN, m_pEditIP, m_pEditPort,
                                                            m_pEditUser, m_pEditPassword})
        pInput->setMinimumSize(90, 30);
    m_pBtnOK = new QPushButton(tr("OK"), this);
    m_pBtnOK->setMinimumSize(90, 35);

    auto* pGrid = new QGridLayout();
    pGrid->setSpacing(15);
    pGrid->setContentsMargins(0, 0, 0, 0);
    // The list order is the grid row order, type in row 0 down to password in row 7; hidden rows
    // keep their grid rows.
    const std::initializer_list<std::pair<QLabel*, QWidget*>> rows = {
        {m_pLabType, m_pCombType}, {m_pLabPID, m_pEditPID},           {m_pLabSN, m_pEditSN},
        {m_pLabIP, m_pEditIP},     {m_pLabPort, m_pEditPort},         {m_pLabEncryption, m_pChkEncryption},
        {m_pLabUser, m_pEditUser}, {m_pLabPassword, m_pEditPassword},
    };
    int nRow = 0;
    for (const auto& row : rows) {
        pGrid->addWidget(row.first, nRow, 0);
        pGrid->addWidget(row.second, nRow, 1);
        ++nRow;
    }
    auto* pOKRow = new QHBoxLayout();
    pOKRow->addStretch();
    pOKRow->addWidget(m_pBtnOK);
    pOKRow->addStretch();
    m_pMainLayout->setContentsMargins(80, 70, 80, 20);
    m_pMainLayout->addLayout(pGrid);
    m_pMainLayout->addStretch();
    m_pMainLayout->addLayout(pOKRow);

    // Connected before the items are added: the first addItem makes "IP Address" current and fires
    // the slot, which hides the serial rows.
    connect(m_pCombType, &QComboBox::currentTextChanged, this, &CDevManualAddUI::SlotCombTypeTextChanged);
    connect(m_pBtnOK, &QPushButton::clicked, this, &CDevManualAddUI::SlotBtnOKClicked);
    m_pCombType->addItem(tr("IP Address"));
    // Without P2P the combo holds only the address type, so AddBySerial cannot be reached from it.
    if (g_InitInfoCfg.values.P2PEnabled)
        m_pCombType->addItem(tr("Device SN"));
}

// Always returns 0; clearing the flag lets the next OK click through.
int CDevManualAddUI::SetAddFinished()
{
    m_bAddInProgress = false;
    return 0;
}

// The text is compared with the translated "IP Address", so any other item counts as the serial
// type. The port row shows in both types.
void CDevManualAddUI::SlotCombTypeTextChanged(QString text)
{
    const bool bByAddress = text == tr("IP Address");
    m_pLabIP->setVisible(bByAddress);
    m_pEditIP->setVisible(bByAddress);
    m_pLabEncryption->setVisible(bByAddress);
    m_pChkEncryption->setVisible(bByAddress);
    m_pLabPort->setVisible(true);
    m_pEditPort->setVisible(true);
    m_pLabPID->setVisible(!bByAddress);
    m_pEditPID->setVisible(!bByAddress);
    m_pLabSN->setVisible(!bByAddress);
    m_pEditSN->setVisible(!bByAddress);
    // Switching to address unchecks encryption each time. Switching to serial clears a filled port
    // but fills an empty one: "37777" becomes empty, and an empty edit becomes "37777".
    if (bByAddress) {
        if (m_pEditPort->text().isEmpty())
            m_pEditPort->setText(DEFAULT_PORT_TEXT);
        m_pChkEncryption->setChecked(false);
    } else if (m_pEditPort->text().isEmpty()) {
        m_pEditPort->setText(DEFAULT_PORT_TEXT);
    } else {
        m_pEditPort->clear();
    }
}

// Refused while an earlier add has not yet reported through SetAddFinished; the account is copied
// before branching so both add paths read the same values.
void CDevManualAddUI::SlotBtnOKClicked()
{
    if (m_bAddInProgress) {
        CNotifyDlg::ShowMsgBox(tr("Manual add is processing. Please wait..."), this, NOTIFY_OK, true);
        return;
    }
    m_strUserName = m_pEditUser->text();
    m_strPassword = m_pEditPassword->text();
    if (m_pCombType->currentText() == tr("IP Address"))
        AddByAddress();
    else if (m_pCombType->currentText() == tr("Device SN"))
        AddBySerial();
    else
        closeWindow();
}

// Checks run in order: IP format, then empty fields, then a device already listed at this IP and
// port. The port's range comes from the validator; only emptiness is checked here.
void CDevManualAddUI::AddByAddress()
{
    const QString strIP = m_pEditIP->text();
    const QString strPort = m_pEditPort->text();
    const int nPort = strPort.toInt();
    if (!MatchesWholeIPv4(strIP)) {
        CNotifyDlg::ShowMsgBox(tr("The IP address is not valid."), this, NOTIFY_OK, true);
        return;
    }
    if (m_strUserName.isEmpty() || m_strPassword.isEmpty() || strPort.isEmpty()) {
        CNotifyDlg::ShowMsgBox(tr("Username, password or port appears to be empty."), this, NOTIFY_OK, true);
        return;
    }
    CDeviceManager* pManager = CDeviceManager::GetInstance();
    if (pManager->FindDevice(strIP.toStdString(), nPort) != nullptr) {
        CNotifyDlg::ShowMsgBox(tr("IP address is already existed."), this, NOTIFY_OK, true);
        return;
    }
    // Set before the worker starts, so a click arriving before MSG_LOGIN is refused.
    m_bAddInProgress = true;
    // The manager's worker owns copies of everything; the outcome comes back as MSG_LOGIN to the page.
    pManager->StartLoginThread(strIP.toStdString(), nPort, m_strUserName.toUtf8().toStdString(),
                               m_strPassword.toUtf8().toStdString(), m_pChkEncryption->isChecked());
    // Closes at once; the result reaches the page later, not this dialog.
    closeWindow();
}

// Account and serial are checked before the port, and the port must be non-empty and above 0. A
// duplicate is found by the serial's UTF-8 text among the manager's P2P mappings.
void CDevManualAddUI::AddBySerial()
{
    const QString strPid = m_pEditPID->text();
    const QString strSerial = m_pEditSN->text();
    const QString strPort = m_pEditPort->text();
    const int nPort = strPort.toInt();
    if (m_strUserName.isEmpty() || m_strPassword.isEmpty() || strSerial.isEmpty()) {
        CNotifyDlg::ShowMsgBox(tr("Username, password, or serial number appears to be empty."), this, NOTIFY_OK,
                               true);
        return;
    }
    if (strPort.isEmpty() || nPort <= 0) {
        CNotifyDlg::ShowMsgBox(tr("port appears to be empty."), this, NOTIFY_OK, true);
        return;
    }
    CDeviceManager* pManager = CDeviceManager::GetInstance();
    if (pManager->HasP2PMapping(strSerial.toUtf8().toStdString())) {
        CNotifyDlg::ShowMsgBox(tr("SN is already existed."), this, NOTIFY_OK, true);
        return;
    }
    m_bAddInProgress = true;
    pManager->StartLoginBySNThread(strPid.toUtf8().toStdString(), strSerial.toUtf8().toStdString(),
                                   m_strUserName.toUtf8().toStdString(), m_strPassword.toUtf8().toStdString(), nPort);
    closeWindow();
}
