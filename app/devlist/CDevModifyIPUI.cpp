/*
 * Builds the modify-IP dialog and checks its static settings before emitting SigModifyIPs. The
 * page configures it with SetSingleMode, SetDeviceCount and SetStaticOnly; the count stored by
 * SetDeviceCount bounds the address walk in CheckStaticInput. The mode radios enable or disable
 * the address inputs. OK either checks and emits the static triple or emits empty strings with the
 * DHCP flag, and closes the window only after emitting.
 */
#include "CDevModifyIPUI.h"

#include "foundation/AddressHelpers.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QIPLineEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// QT_TRANSLATE_NOOP only marks these texts for extraction under this class's context;
// SlotBtnOKClicked translates them with tr(). CheckStaticInput returns these arrays themselves,
// since MSG_TOO_MANY is recognised by pointer.
const char MSG_NOT_VALID[] = QT_TRANSLATE_NOOP("CDevModifyIPUI",
                                               "The IP address, the gateway or the subnet mask is not valid.");
const char MSG_NO_MATCH[] = QT_TRANSLATE_NOOP("CDevModifyIPUI",
                                              "The IP address, the gateway or the subnet mask does not match.");
// %1 is filled with the number of devices whose addresses fit.
const char MSG_TOO_MANY[] = QT_TRANSLATE_NOOP("CDevModifyIPUI",
                                              "Only %1 devices can be set up tin his network segment.");

} // namespace

CDevModifyIPUI::CDevModifyIPUI(QWidget* parent)
    : CBaseDlg(parent)
{
    CDevModifyIPUI::InitUI();
    setFocus();
}

void CDevModifyIPUI::InitUI()
{
    SetTitle(tr("Modify IP Address"));
    setMinimumSize(500, 350);

    m_pLabCount = new QLabel(this);
    m_pLabCount->setAlignment(Qt::AlignCenter);
    m_pLabCount->setStyleSheet("QLabel{font: bold 14px;}");

    m_pRadioStatic = new QRadioButton(tr("Static"), this);
    m_pRadioStatic->setMinimumSize(90, 35);
    m_pRadioStatic->setChecked(true);
    m_pRadioDhcp = new QRadioButton(tr("DHCP"), this);
    m_pRadioDhcp->setMinimumSize(90, 35);
    // The group keeps Static and DHCP exclusive.
    auto* pGroup = new QButtonGroup(this);
    pGroup->addButton(m_pRadioStatic);
    pGroup->addButton(m_pRadioDhcp);
    m_pChkSameIP = new QCheckBox(tr("Same IP"), this);
    m_pChkSameIP->setMinimumSize(90, 35);
    m_pBtnOK = new QPushButton(tr("OK"), this);
    m_pBtnOK->setMinimumSize(90, 35);

    m_pLabIP = new QLabel(tr("Start IP"), this);
    m_pEditIP = new QIPLineEdit(this);
    m_pEditIP->setMinimumSize(90, 30);
    m_pLabMask = new QLabel(tr("Subnet Mask"), this);
    m_pEditMask = new QIPLineEdit(this);
    m_pEditMask->setMinimumSize(90, 30);
    m_pLabGateway = new QLabel(tr("Gateway"), this);
    m_pEditGateway = new QIPLineEdit(this);
    m_pEditGateway->setMinimumSize(90, 30);

    auto* pModeRow = new QHBoxLayout();
    pModeRow->addWidget(m_pRadioStatic);
    pModeRow->addWidget(m_pRadioDhcp);
    pModeRow->addStretch();
    auto* pOKRow = new QHBoxLayout();
    pOKRow->addStretch();
    pOKRow->addWidget(m_pBtnOK);
    pOKRow->addStretch();

    auto* pGrid = new QGridLayout();
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setSpacing(20);
    pGrid->addWidget(new QLabel(tr("Mode"), this), 0, 0);
    pGrid->addLayout(pModeRow, 0, 1);
    pGrid->addWidget(m_pLabIP, 1, 0);
    pGrid->addWidget(m_pEditIP, 1, 1);
    // Same IP sits in column 2 beside the address; the OK row spans all three columns.
    pGrid->addWidget(m_pChkSameIP, 1, 2);
    pGrid->addWidget(m_pLabMask, 2, 0);
    pGrid->addWidget(m_pEditMask, 2, 1);
    pGrid->addWidget(m_pLabGateway, 3, 0);
    pGrid->addWidget(m_pEditGateway, 3, 1);
    pGrid->addLayout(pOKRow, 4, 0, 1, 3);

    m_pMainLayout->setContentsMargins(60, 60, 60, 10);
    m_pMainLayout->addWidget(m_pLabCount);
    m_pMainLayout->addLayout(pGrid);

    // A child message box kept on top, used for every refusal so the dialog itself stays open.
    m_pNotifyDlg = new CNotifyDlg(this);
    m_pNotifyDlg->setWindowFlags(m_pNotifyDlg->windowFlags() | Qt::WindowStaysOnTopHint);
    m_pNotifyDlg->SetFadeEffect(false, true, 200, 200);

    connect(m_pBtnOK, &QPushButton::clicked, this, &CDevModifyIPUI::SlotBtnOKClicked);
    connect(m_pRadioStatic, &QRadioButton::clicked, this, &CDevModifyIPUI::SlotRadioBtnClicked);
    connect(m_pRadioDhcp, &QRadioButton::clicked, this, &CDevModifyIPUI::SlotRadioBtnClicked);
    // Shows a count of 0 until the page sets the real one.
    SetDeviceCount(0);
}

void CDevModifyIPUI::SetSingleMode(bool bSingle)
{
    m_pLabIP->setText(bSingle ? tr("Target IP") : tr("Start IP"));
    // In single mode Same IP is hidden but keeps its checked state, which SlotBtnOKClicked still
    // reads.
    m_pChkSameIP->setVisible(!bSingle);
}

void CDevModifyIPUI::SetDeviceCount(int nCount)
{
    m_pLabCount->setText(tr("Selected number of devices: %1").arg(nCount));
    m_nDeviceCount = nCount;
}

// Static-only forces Static and re-enables the inputs a DHCP click may have disabled; otherwise
// DHCP is shown again while the checked mode stays as it was.
void CDevModifyIPUI::SetStaticOnly(bool bStaticOnly)
{
    if (bStaticOnly) {
        m_pRadioStatic->setChecked(true);
        m_pRadioDhcp->setChecked(false);
        m_pRadioDhcp->hide();
        for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pEditIP, m_pEditMask, m_pEditGateway, m_pChkSameIP,
                                                                 m_pLabIP, m_pLabMask, m_pLabGateway})
            pWidget->setEnabled(true);
    } else {
        m_pRadioDhcp->show();
        m_pRadioDhcp->setEnabled(true);
    }
}

void CDevModifyIPUI::SlotRadioBtnClicked(bool /*bchecked*/)
{
    // The argument is ignored; the enabled state is read from the DHCP radio, so both radios can
    // share this slot.
    const bool bEnabled = !m_pRadioDhcp->isChecked();
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pEditIP, m_pEditMask, m_pEditGateway, m_pChkSameIP,
                                                             m_pLabIP, m_pLabMask, m_pLabGateway})
        pWidget->setEnabled(bEnabled);
}

// Checks run in order: format of all three, then same subnet with usable host addresses. Unless
// Same IP is set, offsets 0 to count-1 are passed to GetNextIP; the first offset whose address
// falls outside the subnet or is not a usable host is written to pFitting. With 5 devices and
// offset 3 failing, pFitting is 3. pFitting is written only for MSG_TOO_MANY.
const char* CDevModifyIPUI::CheckStaticInput(const QString& strIP, const QString& strMask, const QString& strGateway,
                                             int* pFitting) const
{
    if (!MatchesWholeIPv4(strIP) || !MatchesWholeIPv4(strMask) || !MatchesWholeIPv4(strGateway))
        return MSG_NOT_VALID;
    // A subnet's network and broadcast addresses are no device's or gateway's address.
    if (!IsSameSubnet(strIP, strMask, strGateway) || !IsUsableHostAddress(strIP, strMask) ||
        !IsUsableHostAddress(strGateway, strMask))
        return MSG_NO_MATCH;
    // With Same IP the address is not counted up per device, so the checks above are enough.
    if (m_bSameIP)
        return nullptr;
    for (int i = 0; i < m_nDeviceCount; ++i) {
        QString strNext;
        GetNextIP(strIP, i, strNext, false);
        if (!IsSameSubnet(strNext, strMask, strGateway) || !IsUsableHostAddress(strNext, strMask)) {
            *pFitting = i;
            return MSG_TOO_MANY;
        }
    }
    return nullptr;
}

void CDevModifyIPUI::SlotBtnOKClicked()
{
    // Read first because CheckStaticInput depends on it.
    m_bSameIP = m_pChkSameIP->isChecked();
    if (m_pRadioStatic->isChecked()) {
        const QString strIP = m_pEditIP->text();
        const QString strMask = m_pEditMask->text();
        const QString strGateway = m_pEditGateway->text();
        int nFitting = 0;
        if (const char* szRefusal = CheckStaticInput(strIP, strMask, strGateway, &nFitting)) {
            QString strText = tr(szRefusal);
            // Only the too-many text has a %1 to fill.
            if (szRefusal == MSG_TOO_MANY)
                strText = strText.arg(nFitting);
            m_pNotifyDlg->ShowMsg(strText, NOTIFY_OK, false);
            return;
        }
        emit SigModifyIPs(strIP, strMask, strGateway, m_bSameIP, false);
        closeWindow();
    } else if (m_pRadioDhcp->isChecked()) {
        // DHCP sends empty address strings; the receiver goes by the last flag.
        emit SigModifyIPs(QString(), QString(), QString(), m_bSameIP, true);
        closeWindow();
    }
}
