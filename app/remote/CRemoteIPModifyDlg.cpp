/*
 * Builds a fixed grid form and checks it when OK is pressed. The form holds a selected-device
 * count, user name, password, a Static/DHCP choice, target IP, mask, gateway and an address step
 * limited to 1–10. A caller can seed the count and the address, run the dialog, and after
 * acceptance read the values back through GetIPSettings and Step. In DHCP mode OK accepts at once.
 * In static mode all three addresses must be whole IPv4 texts that IsSameSubnet accepts together;
 * otherwise a notice is shown and the dialog stays open.
 */
#include "CRemoteIPModifyDlg.h"

#include "foundation/AddressHelpers.h"
#include "foundation/FoundationConstants.h"

#include "widgets/CNotifyDlg.h"
#include "widgets/QIPLineEdit.h"
#include "widgets/QPasswordEdit.h"
#include "widgets/RangeValidator.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

CRemoteIPModifyDlg::CRemoteIPModifyDlg(QWidget* parent)
    : CBaseDlg(parent)
{
    // Naming the class makes it explicit that this class's InitUI runs, which is also what a
    // virtual call inside a constructor would reach.
    CRemoteIPModifyDlg::InitUI();
}

CRemoteIPModifyDlg::~CRemoteIPModifyDlg() = default;

void CRemoteIPModifyDlg::InitUI()
{
    SetTitle(tr("Modify IP Address"));
    setMinimumSize(300, 350);
    m_pNotifyDlg = new CNotifyDlg(this);
    m_pNotifyDlg->SetFadeEffect(false, true, 0, 200);
    auto* pGrid = new QGridLayout();
    pGrid->setSpacing(10);
    pGrid->setContentsMargins(60, 60, 60, 20);
    // The count starts at zero until SetSelectedCount replaces the text with the real number.
    m_pLabCount = new QLabel(tr("Selected number of devices: %1").arg(0), this);
    m_pLabCount->setAlignment(Qt::AlignCenter);
    m_pLabCount->setStyleSheet("font-weight: bold; font-size: 14px;");
    m_pLabCount->setFixedHeight(40);
    pGrid->addWidget(m_pLabCount, 0, 0, 1, 2);
    m_pEditUser = new QLineEdit(VdConst::DEFAULT_ADMIN_ACCOUNT, this);
    m_pEditUser->setMaxLength(31);
    m_pEditPassword = new QPasswordEdit(this);
    m_pEditPassword->setMaxLength(32);
    m_pRadStatic = new QRadioButton(tr("Static"), this);
    // Static starts checked, and widgets are enabled by default, so the address fields need no
    // call to SlotRadioBtnClicked until the user changes the mode.
    m_pRadStatic->setChecked(true);
    m_pRadDhcp = new QRadioButton(tr("DHCP"), this);
    auto* pModes = new QHBoxLayout();
    pModes->addWidget(m_pRadStatic);
    pModes->addWidget(m_pRadDhcp);
    m_pEditIP = new QIPLineEdit(this);
    m_pEditMask = new QIPLineEdit(this);
    m_pEditGateway = new QIPLineEdit(this);
    m_pEditStep = new QLineEdit("1", this);
    // The validator is parented to the edit and is deleted with it; together with the initial "1",
    // it keeps typed values within 1 to 10.
    m_pEditStep->setValidator(new RangeValidator(1, 10, m_pEditStep));
    m_pLabIP = new QLabel(tr("Target IP"), this);
    m_pLabMask = new QLabel(tr("Subnet Mask"), this);
    m_pLabGateway = new QLabel(tr("Gateway"), this);
    m_pLabStep = new QLabel(tr("Increase Num"), this);
    pGrid->addWidget(new QLabel(tr("Username"), this), 1, 0);
    pGrid->addWidget(m_pEditUser, 1, 1);
    pGrid->addWidget(new QLabel(tr("Password"), this), 2, 0);
    pGrid->addWidget(m_pEditPassword, 2, 1);
    pGrid->addWidget(new QLabel(tr("Mode"), this), 3, 0);
    pGrid->addLayout(pModes, 3, 1);
    pGrid->addWidget(m_pLabIP, 4, 0);
    pGrid->addWidget(m_pEditIP, 4, 1);
    pGrid->addWidget(m_pLabMask, 5, 0);
    pGrid->addWidget(m_pEditMask, 5, 1);
    pGrid->addWidget(m_pLabGateway, 6, 0);
    pGrid->addWidget(m_pEditGateway, 6, 1);
    pGrid->addWidget(m_pLabStep, 7, 0);
    pGrid->addWidget(m_pEditStep, 7, 1);
    // Gives all six input fields the same minimum size so that the grid's second column lines up.
    for (QWidget* pField : std::initializer_list<QWidget*>{m_pEditUser, m_pEditPassword, m_pEditIP, m_pEditMask,
                                                           m_pEditGateway, m_pEditStep})
        pField->setMinimumSize(90, 30);
    m_pBtnOK = new QPushButton(tr("OK"), this);
    m_pBtnOK->setObjectName("btnOK");
    m_pBtnOK->setMinimumSize(90, 35);
    auto* pButtons = new QHBoxLayout();
    pButtons->addStretch();
    pButtons->addWidget(m_pBtnOK);
    pButtons->addStretch();
    pGrid->addLayout(pButtons, 8, 0, 1, 2);
    // m_pMainLayout comes from CBaseDlg; the whole form is placed inside it.
    m_pMainLayout->addLayout(pGrid);
    connect(m_pBtnOK, &QPushButton::clicked, this, &CRemoteIPModifyDlg::SlotBtnOKClicked);
    // Both radio buttons feed one slot, which reads the Static button's state rather than the
    // clicked flag, so either click gives the same result.
    connect(m_pRadStatic, &QRadioButton::clicked, this, &CRemoteIPModifyDlg::SlotRadioBtnClicked);
    connect(m_pRadDhcp, &QRadioButton::clicked, this, &CRemoteIPModifyDlg::SlotRadioBtnClicked);
}

void CRemoteIPModifyDlg::SetSelectedCount(int nCount)
{
    m_pLabCount->setText(tr("Selected number of devices: %1").arg(nCount));
}

void CRemoteIPModifyDlg::SetAddress(const QString& strIP, const QString& strMask, const QString& strGateway)
{
    if (!strIP.isEmpty())
        m_pEditIP->setText(strIP);
    if (!strMask.isEmpty())
        m_pEditMask->setText(strMask);
    if (!strGateway.isEmpty())
        m_pEditGateway->setText(strGateway);
}

void CRemoteIPModifyDlg::GetIPSettings(REMOTE_IP_MODIFY_INFO& stInfo) const
{
    // Reads the live widgets, not the copies taken in SlotBtnOKClicked. In DHCP mode the address
    // fields are still copied with whatever text they hold.
    stInfo.DhcpEnable = m_pRadDhcp->isChecked();
    stInfo.IPAddress = m_pEditIP->text().toUtf8().toStdString();
    stInfo.SubnetMask = m_pEditMask->text().toUtf8().toStdString();
    stInfo.DefaultGateway = m_pEditGateway->text().toUtf8().toStdString();
    stInfo.username = m_pEditUser->text().toUtf8().toStdString();
    stInfo.password = m_pEditPassword->text().toUtf8().toStdString();
}

void CRemoteIPModifyDlg::SlotRadioBtnClicked(bool)
{
    // In DHCP mode every address label and edit is disabled, including the step label and edit;
    // switching back to Static enables them again with their old text.
    const bool bStatic = m_pRadStatic->isChecked();
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pEditIP, m_pEditMask, m_pEditGateway, m_pLabIP,
                                                            m_pLabMask, m_pLabGateway, m_pLabStep, m_pEditStep})
        pWidget->setEnabled(bStatic);
}

void CRemoteIPModifyDlg::SlotBtnOKClicked()
{
    // The copies are taken before the DHCP check, so Step() reflects the step box even when DHCP
    // is chosen.
    m_strIP = m_pEditIP->text();
    m_strMask = m_pEditMask->text();
    m_strGateway = m_pEditGateway->text();
    // toInt returns 0 for text that is not a number, such as an empty box, so in that case Step()
    // gives 0.
    m_nStep = m_pEditStep->text().toInt(nullptr, 10);
    // DHCP needs no addresses, so the texts are not checked at all.
    if (m_pRadDhcp->isChecked()) {
        accept();
        return;
    }
    // Checks IP, mask and gateway in that order; the first one that fails shows the notice and
    // leaves the dialog open without accepting.
    for (const QString& strText : {m_strIP, m_strMask, m_strGateway}) {
        if (!MatchesWholeIPv4(strText)) {
            m_pNotifyDlg->ShowMsg(tr("The IP address, the gateway or the subnet mask is not valid."), NOTIFY_OK,
                                  false);
            return;
        }
    }
    // Runs only once all three texts are well-formed. A refusal here shows a different notice from
    // the format error, so the user can tell the two cases apart.
    if (!IsSameSubnet(m_strIP, m_strMask, m_strGateway)) {
        m_pNotifyDlg->ShowMsg(tr("The IP address, the gateway or the subnet mask does not match."), NOTIFY_OK, false);
        return;
    }
    accept();
}
