/*
 * Settings dialog over g_InitInfoCfg.values, built and loaded afresh for each opening. The login
 * mode, both time-outs and the upgrade packet size are written only by OK, after the time-outs
 * pass an empty check and the 5 to 30 range. The log switch and the identity-column combo act as
 * soon as they change: the first turns the SDK and debug logs on or off, the second redraws the
 * serial-number column of any device pages the main window already has. Every caption goes through
 * MakeCaption, so InitUI can give all of them one common width once the four grids are filled.
 */
#include "CUserSetting.h"

#include "VdProvix.h"

#include "device/DeviceSdkLog.h"
#include "devlist/CDevManagerUI.h"
#include "devlist/CDevUpgradeUI.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/DebugLogHandler.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/CWheelBlocker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QStyledItemDelegate>

namespace {

// The smallest caption width; the widest caption's size hint is used instead when it is larger.
const int CAPTION_WIDTH = 135;
// Five digits keep toInt at 99999 or below, far from overflow; the range check then rejects
// anything above 30.
const int TIMEOUT_MAX_LENGTH = 5;
const int TIMEOUT_MIN = 5;
const int TIMEOUT_MAX = 30;

} // namespace

CUserSetting::CUserSetting(QWidget* parent)
    : CBaseDlg(parent)
{
    CUserSetting::InitUI();
    setFocus();
}

CUserSetting::~CUserSetting() = default;

QLabel* CUserSetting::MakeCaption(const QString& strText)
{
    auto* pLabel = new QLabel(strText, this);
    // One width for every caption, so the four grids line up; InitUI widens it to the longest caption.
    pLabel->setFixedWidth(CAPTION_WIDTH);
    m_vecCaptions.push_back(pLabel);
    return pLabel;
}

QLineEdit* CUserSetting::MakeTimeoutEdit()
{
    auto* pEdit = new QLineEdit(this);
    pEdit->setMinimumSize(90, 30);
    // Digits only, so signs and spaces cannot be typed; an empty text can still remain, which OK
    // checks for itself.
    pEdit->setValidator(new QRegExpValidator(QRegExp("[0-9]+$"), pEdit));
    pEdit->setMaxLength(TIMEOUT_MAX_LENGTH);
    return pEdit;
}

void CUserSetting::InitUI()
{
    setWindowFlags(windowFlags() | Qt::Tool);
    setWindowModality(Qt::WindowModal);
    SetTitle(tr("Settings"));
    setMinimumSize(500, 350);

    m_pBtnOK = new QPushButton(tr("OK"), this);
    m_pBtnOK->setFixedSize(90, 35);
    connect(m_pBtnOK, &QPushButton::clicked, this, &CUserSetting::SlotBtnOKClicked);
    auto* pOKRow = new QHBoxLayout();
    pOKRow->setContentsMargins(0, 20, 0, 0);
    pOKRow->addStretch();
    pOKRow->addWidget(m_pBtnOK);
    pOKRow->addStretch();

    // Login mode.
    m_pRadioSafe = new QRadioButton(tr("Safe Mode"), this);
    m_pRadioCompatible = new QRadioButton(tr("Compatibility Mode"), this);
    // The group keeps the two radios exclusive; SlotRadioBtnClicked handles the confirmation and
    // the warning.
    m_pGroupLogin = new QButtonGroup(this);
    m_pGroupLogin->addButton(m_pRadioSafe);
    m_pGroupLogin->addButton(m_pRadioCompatible);
    connect(m_pRadioSafe, &QRadioButton::clicked, this, &CUserSetting::SlotRadioBtnClicked);
    connect(m_pRadioCompatible, &QRadioButton::clicked, this, &CUserSetting::SlotRadioBtnClicked);
    m_pLabWarning = new QLabel(tr("Compatibility Mode may have potential security risks. Safe Mode is recommended."),
                               this);
    m_pLabWarning->setStyleSheet("QLabel{color: #FF7B1D;}");
    m_pLabWarning->setWordWrap(true);
    // Visible only while compatibility mode is chosen; LoadValues and SlotRadioBtnClicked show and
    // hide it.
    m_pLabWarning->hide();
    auto* pLoginRow = new QHBoxLayout();
    pLoginRow->addWidget(m_pRadioSafe);
    pLoginRow->addWidget(m_pRadioCompatible);
    pLoginRow->addStretch();
    auto* pGridLogin = new QGridLayout();
    pGridLogin->addWidget(MakeCaption(tr("Login Mode")), 0, 0);
    pGridLogin->addLayout(pLoginRow, 0, 1);
    pGridLogin->addWidget(m_pLabWarning, 1, 1);

    // Time-outs.
    m_pEditUpdateTimeout = MakeTimeoutEdit();
    m_pEditNetworkTimeout = MakeTimeoutEdit();
    auto* pGridTimeout = new QGridLayout();
    pGridTimeout->addWidget(MakeCaption(tr("Update Timeout (/Min)")), 0, 0);
    pGridTimeout->addWidget(m_pEditUpdateTimeout, 0, 1);
    pGridTimeout->addWidget(new QLabel("(5~30)", this), 0, 2);
    pGridTimeout->addWidget(MakeCaption(tr("Network Timeout (/Sec)")), 1, 0);
    pGridTimeout->addWidget(m_pEditNetworkTimeout, 1, 1);
    pGridTimeout->addWidget(new QLabel("(5~30)", this), 1, 2);

    // Upgrade speed.
    m_pRadio1KB = new QRadioButton("1KB", this);
    m_pRadio16KB = new QRadioButton("16KB", this);
    m_pGroupSpeed = new QButtonGroup(this);
    m_pGroupSpeed->addButton(m_pRadio1KB);
    m_pGroupSpeed->addButton(m_pRadio16KB);
    auto* pSpeedRow = new QHBoxLayout();
    pSpeedRow->addWidget(m_pRadio1KB);
    pSpeedRow->addWidget(m_pRadio16KB);
    pSpeedRow->addStretch();
    auto* pLabSpeedNote = new QLabel(tr("For 100MB-2GB upgrade files"), this);
    pLabSpeedNote->setStyleSheet("QLabel{color: #FF7B1D;}");
    auto* pGridSpeed = new QGridLayout();
    pGridSpeed->addWidget(MakeCaption(tr("Upgrade Speed (/Time)")), 0, 0);
    pGridSpeed->addLayout(pSpeedRow, 0, 1);
    pGridSpeed->addWidget(pLabSpeedNote, 1, 1);

    // Output log and identity column.
    m_pChkLog = new QCheckBox(tr("Close"), this);
    m_pChkLog->setProperty("checkbox", "openclose");
    m_pChkLog->setMinimumSize(90, 35);
    connect(m_pChkLog, &QCheckBox::stateChanged, this, &CUserSetting::SlotCheckStateChanged);
    m_pComboShowColumn = new QComboBox(this);
    m_pComboShowColumn->setItemDelegate(new QStyledItemDelegate(m_pComboShowColumn));
    m_pComboShowColumn->addItems({tr("Serial No."), tr("Version")});
    m_pComboShowColumn->setMinimumSize(90, 30);
    CWheelBlocker::Install(m_pComboShowColumn);
    auto* pGridOther = new QGridLayout();
    pGridOther->addWidget(MakeCaption(tr("Output Log")), 0, 0);
    pGridOther->addWidget(m_pChkLog, 0, 1);
    pGridOther->addWidget(MakeCaption(tr("Device List Default Display")), 1, 0);
    pGridOther->addWidget(m_pComboShowColumn, 1, 1);
    pGridOther->addLayout(pOKRow, 2, 0, 1, 2);

    // A caption never breaks: the caption column is as wide as the longest one needs, at least the usual 135.
    int nCaptionWidth = CAPTION_WIDTH;
    for (QLabel* pCaption : m_vecCaptions)
    {
        // Polishing first applies the style sheet's font, so sizeHint measures the text as it will
        // be drawn.
        pCaption->ensurePolished();
        nCaptionWidth = qMax(nCaptionWidth, pCaption->sizeHint().width());
    }
    // Second pass: every caption, across all four grids, gets the same width.
    for (QLabel* pCaption : m_vecCaptions)
        pCaption->setFixedWidth(nCaptionWidth);

    m_pMainLayout->setContentsMargins(60, 70, 30, 30);
    m_pMainLayout->setSpacing(20);
    m_pMainLayout->addLayout(pGridLogin);
    m_pMainLayout->addLayout(pGridTimeout);
    m_pMainLayout->addLayout(pGridSpeed);
    m_pMainLayout->addLayout(pGridOther);

    // One message box, owned by the dialog and kept on top, serves both the mode confirmation and
    // the OK errors.
    m_pNotifyDlg = new CNotifyDlg(this);
    m_pNotifyDlg->setWindowFlags(m_pNotifyDlg->windowFlags() | Qt::WindowStaysOnTopHint);
    m_pNotifyDlg->SetFadeEffect(false, true, 200, 200);

    LoadValues();
    // The combo is connected after loading, so opening the dialog never retouches the tables.
    connect(m_pComboShowColumn, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CUserSetting::SlotComboShowColumnChanged);
}

void CUserSetting::LoadValues()
{
    const UIConfigValues& cfg = g_InitInfoCfg.values;
    // Each radio pair is set from a single flag, so exactly one button of each pair is checked.
    m_pRadioSafe->setChecked(cfg.SecurityLogin);
    m_pRadioCompatible->setChecked(!cfg.SecurityLogin);
    m_pEditUpdateTimeout->setText(QString::number(cfg.nUpdateTimeout_Minute));
    m_pEditNetworkTimeout->setText(QString::number(cfg.nUpdateWaittime_Sec));
    m_pRadio1KB->setChecked(cfg.UpgradeSpeedLow);
    m_pRadio16KB->setChecked(!cfg.UpgradeSpeedLow);
    // With the log on this runs the switch handler, which turns the log on again.
    m_pChkLog->setChecked(cfg.PrintLogEnable);
    m_pComboShowColumn->setCurrentIndex(cfg.ShowSerialNo ? 0 : 1);
    // In compatibility mode the checked compatible radio is disabled, so it cannot be clicked
    // again; clicking Safe enables it once more.
    if (!cfg.SecurityLogin)
    {
        m_pLabWarning->show();
        m_pRadioCompatible->setEnabled(false);
    }
}

void CUserSetting::SlotRadioBtnClicked(bool /*checked*/)
{
    if (sender() == m_pRadioSafe)
    {
        m_pRadioCompatible->setEnabled(true);
        m_pLabWarning->hide();
    }
    else if (sender() == m_pRadioCompatible)
    {
        // Only QDialog::Accepted keeps compatibility mode; any other result, closing the box
        // included, puts the choice back to Safe.
        const int nAnswer = m_pNotifyDlg->ShowMsg(
            tr("Compatibility Mode has potential security risks. Are you sure you want to continue?"),
            NOTIFY_OK_CANCEL, true);
        if (nAnswer == QDialog::Accepted)
        {
            m_pLabWarning->show();
            m_pRadioCompatible->setEnabled(false);
        }
        else
        {
            // setChecked does not emit clicked, so this does not run the slot again.
            m_pRadioSafe->setChecked(true);
        }
    }
    m_pRadioSafe->setFocus();
}

void CUserSetting::SlotCheckStateChanged(int state)
{
    const bool bChecked = state != Qt::Unchecked;
    // Applied at once, not on OK; the label then follows the state.
    g_InitInfoCfg.values.PrintLogEnable = bChecked;
    m_pChkLog->setText(bChecked ? tr("Open") : tr("Close"));
    if (bChecked)
    {
        // Turning on opens the SDK log before enabling the debug log, and turning off reverses
        // that order.
        OpenDeviceSdkLog();
        EnableDebugLog(true);
    }
    else
    {
        EnableDebugLog(false);
        CloseDeviceSdkLog();
    }
}

void CUserSetting::SlotComboShowColumnChanged(int index)
{
    // Index 0 is "Serial No.", matching the item order set in InitUI.
    g_InitInfoCfg.values.ShowSerialNo = index == 0;
    // Only pages that exist follow: asking for the window here must not build one.
    VdProvix* pWindow = VdProvix::GetExistingInstance();
    if (!pWindow)
        return;
    if (CDevManagerUI* pDevManager = pWindow->GetDevManagerUI())
        pDevManager->UpdateSerialNoColumn();
    if (CDevUpgradeUI* pUpgrade = pWindow->GetDevUpgradeUI())
        pUpgrade->UpdateSerialNoColumn();
}

void CUserSetting::SlotBtnOKClicked()
{
    UIConfigValues& cfg = g_InitInfoCfg.values;
    // The mode goes into the values before the time-out checks, so it stays in memory even when a
    // check below returns early.
    cfg.SecurityLogin = m_pRadioSafe->isChecked();

    const QString strUpdate = m_pEditUpdateTimeout->text();
    const QString strNetwork = m_pEditNetworkTimeout->text();
    if (strUpdate.isEmpty() || strNetwork.isEmpty())
    {
        m_pNotifyDlg->ShowMsg(tr("Parameter can't be empty."), NOTIFY_OK, false);
        return;
    }
    // For example "07" gives 7, which is accepted, while "31" is rejected as out of range.
    const int nUpdate = strUpdate.toInt();
    const int nNetwork = strNetwork.toInt();
    if (nUpdate < TIMEOUT_MIN || nUpdate > TIMEOUT_MAX || nNetwork < TIMEOUT_MIN || nNetwork > TIMEOUT_MAX)
    {
        m_pNotifyDlg->ShowMsg(tr("Parameter is out of range."), NOTIFY_OK, false);
        return;
    }
    cfg.nUpdateTimeout_Minute = nUpdate;
    cfg.nUpdateWaittime_Sec = nNetwork;
    cfg.UpgradeSpeedLow = m_pRadio1KB->isChecked();
    g_InitInfoCfg.Save();
    closeWindow();
}
