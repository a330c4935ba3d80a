/*
 * Search Setting dialog over the shared g_InitInfoCfg.values. The check boxes write their flags
 * into those values as soon as they change, and the text handlers keep the two address fields on
 * one segment and record whether the user name and password are non-empty. Only OK, once
 * CheckSearchCredentials and, for the address sweep, CheckSearchRange accept the input, copies the
 * texts back, saves, closes and emits SigSerachSettingOKClicked. InitUI loads before connecting
 * the text handlers, so loading neither sets the edit flags nor re-pairs the addresses.
 */
#include "CSearchSetting.h"

#include "SearchChecks.h"

#include "foundation/CInitInfoCfg.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QIPLineEdit.h"
#include "widgets/QPasswordEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Upper bounds applied through setMaxLength; longer text, whether set by the program or pasted, is
// cut to these counts.
const int USER_MAX_LENGTH = 31;
const int PASSWORD_MAX_LENGTH = 32;

// Everything up to (not including) the last ".", or the whole text when it has none.
QString PrefixBeforeLastDot(const QString& strText)
{
    // For example "A.B.C.x" gives "A.B.C", and a text with no dot comes back whole.
    const int nDot = strText.lastIndexOf('.');
    return nDot < 0 ? strText : strText.left(nDot);
}

} // namespace

CSearchSetting::CSearchSetting(QWidget* parent)
    : CBaseDlg(parent)
{
    // The search password lives in memory only: every run starts from the installation's default.
    g_InitInfoCfg.values.Password = CInitInfoCfg::DefaultSearchPassword();
    // This runs after the password reset, so LoadSettings shows the installation's default
    // password rather than one kept from an earlier run.
    CSearchSetting::InitUI();
    setFocus();
}

void CSearchSetting::InitUI()
{
    setWindowFlags(windowFlags() | Qt::Tool);
    setWindowModality(Qt::WindowModal);
    SetTitle(tr("Search Setting"));
    setMinimumSize(700, 300);

    m_pBtnOK = new QPushButton(tr("OK"), this);
    m_pBtnOK->setMinimumSize(90, 35);
    connect(m_pBtnOK, &QPushButton::clicked, this, &CSearchSetting::SlotBtnOKClicked);
    auto* pOKRow = new QHBoxLayout();
    pOKRow->addStretch();
    pOKRow->addWidget(m_pBtnOK);
    pOKRow->addStretch();

    m_pChkBroadcast = new QCheckBox(tr("Search within the current network segment"), this);
    m_pChkBroadcast->setMinimumSize(90, 35);
    m_pChkBroadcast->setChecked(true);
    m_pChkByIp = new QCheckBox(tr("Search within other network segments"), this);
    m_pChkByIp->setMinimumSize(90, 35);
    m_pChkByIp->setChecked(false);
    auto* pCheckRow = new QHBoxLayout();
    pCheckRow->addWidget(m_pChkBroadcast);
    pCheckRow->addWidget(m_pChkByIp);
    pCheckRow->addStretch();

    m_pEditStartIP = new QIPLineEdit(this);
    m_pEditStartIP->setMinimumSize(90, 30);
    // Both address edits start disabled; SlotCheckStateChanged enables them together with the
    // sweep box, including when loading checks that box.
    m_pEditStartIP->setEnabled(false);
    m_pEditEndIP = new QIPLineEdit(this);
    m_pEditEndIP->setMinimumSize(90, 30);
    m_pEditEndIP->setEnabled(false);
    m_pEditUser = new QLineEdit(this);
    m_pEditUser->setMinimumSize(90, 30);
    m_pEditUser->setMaxLength(USER_MAX_LENGTH);
    m_pEditPassword = new QPasswordEdit(this);
    m_pEditPassword->setMinimumSize(90, 30);
    m_pEditPassword->setMaxLength(PASSWORD_MAX_LENGTH);

    auto* pGrid = new QGridLayout();
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->setSpacing(20);
    pGrid->addLayout(pCheckRow, 0, 0, 1, 4);
    pGrid->addWidget(new QLabel(tr("Start IP"), this), 1, 0);
    pGrid->addWidget(m_pEditStartIP, 1, 1);
    pGrid->addWidget(new QLabel(tr("End IP"), this), 1, 2);
    pGrid->addWidget(m_pEditEndIP, 1, 3);
    pGrid->addWidget(new QLabel(tr("Username"), this), 2, 0);
    pGrid->addWidget(m_pEditUser, 2, 1);
    pGrid->addWidget(new QLabel(tr("Password"), this), 2, 2);
    pGrid->addWidget(m_pEditPassword, 2, 3);
    pGrid->addLayout(pOKRow, 3, 0, 1, 4);
    m_pMainLayout->setContentsMargins(20, 60, 20, 10);
    m_pMainLayout->addLayout(pGrid);

    // Loading runs the check-box handler but none of the text handlers: those are connected afterwards.
    connect(m_pChkBroadcast, &QCheckBox::stateChanged, this, &CSearchSetting::SlotCheckStateChanged);
    connect(m_pChkByIp, &QCheckBox::stateChanged, this, &CSearchSetting::SlotCheckStateChanged);
    // The argument is ignored, so any QVariant works.
    LoadSettings(QVariant(QString()));
    connect(m_pEditStartIP, &QLineEdit::textChanged, this, &CSearchSetting::SlotIPEditChanged);
    connect(m_pEditEndIP, &QLineEdit::textChanged, this, &CSearchSetting::SlotIPEditChanged);
    connect(m_pEditUser, &QLineEdit::textChanged, this, &CSearchSetting::SlotTextEdited);
    connect(m_pEditPassword, &QLineEdit::textChanged, this, &CSearchSetting::SlotTextEdited);
}

void CSearchSetting::LoadSettings(const QVariant& /*param*/)
{
    const UIConfigValues& cfg = g_InitInfoCfg.values;
    m_pChkBroadcast->setChecked(cfg.SearchBoadcast);
    m_pChkByIp->setChecked(cfg.SearchByIp);
    m_pEditStartIP->setText(cfg.SearchIpS);
    m_pEditEndIP->setText(cfg.SearchIpE);
    m_pEditUser->setText(cfg.User);
    m_pEditPassword->setText(cfg.Password);
}

void CSearchSetting::SlotCheckStateChanged(int state)
{
    // A partially checked state also counts as checked.
    const bool bChecked = state != Qt::Unchecked;
    if (sender() == m_pChkBroadcast)
    {
        // Stored immediately, not only on OK, so leaving without OK still keeps the change in
        // memory.
        g_InitInfoCfg.values.SearchBoadcast = bChecked;
    }
    else if (sender() == m_pChkByIp)
    {
        g_InitInfoCfg.values.SearchByIp = bChecked;
        m_pEditStartIP->setEnabled(bChecked);
        m_pEditEndIP->setEnabled(bChecked);
    }
}

void CSearchSetting::SlotTextEdited(QString strText)
{
    // The flags tell whether the field is non-empty now, not whether the user typed: any setText
    // made after the connection sets them too.
    if (sender() == m_pEditUser)
        g_InitInfoCfg.values.UserNameEdited = !strText.isEmpty();
    else if (sender() == m_pEditPassword)
        g_InitInfoCfg.values.PasswordEdited = !strText.isEmpty();
}

void CSearchSetting::SlotIPEditChanged(QString strText)
{
    // The two fields share their first three octets; each keeps its own last one.
    QIPLineEdit* pOther = sender() == m_pEditStartIP ? m_pEditEndIP : m_pEditStartIP;
    const QString strOther = pOther->text();
    const int nOtherDot = strOther.lastIndexOf('.');
    // mid keeps the dot, so the tail looks like ".y"; when the other field has no dot the tail is
    // empty and that field gets only the prefix.
    const QString strTail = nOtherDot < 0 ? QString() : strOther.mid(nOtherDot);
    pOther->setText(PrefixBeforeLastDot(strText) + strTail);
}

void CSearchSetting::SlotBtnOKClicked()
{
    const QString strUser = m_pEditUser->text();
    const QString strPassword = m_pEditPassword->text();
    // A non-null result is the untranslated message text; the range is checked only when the
    // credentials pass and the sweep is on.
    const char* szError = CheckSearchCredentials(strUser, strPassword);
    if (!szError && m_pChkByIp->isChecked())
        szError = CheckSearchRange(m_pEditStartIP->text(), m_pEditEndIP->text());
    if (szError)
    {
        // The message is translated here, under the QObject context.
        CNotifyDlg::ShowMsgBox(QObject::tr(szError), this, NOTIFY_OK, true);
        return;
    }

    UIConfigValues& cfg = g_InitInfoCfg.values;
    cfg.SearchBoadcast = m_pChkBroadcast->isChecked();
    cfg.SearchByIp = m_pChkByIp->isChecked();
    // Addresses are stored only while the sweep is on; otherwise the range saved earlier stays in
    // place.
    if (cfg.SearchByIp)
    {
        cfg.SearchIpS = m_pEditStartIP->text();
        cfg.SearchIpE = m_pEditEndIP->text();
    }
    cfg.User = strUser;
    cfg.Password = strPassword;
    g_InitInfoCfg.Save();
    // The dialog closes before the signal, so listeners run with it already hidden.
    closeWindow();
    emit SigSerachSettingOKClicked();
}
