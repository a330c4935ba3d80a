/*
 * Builds a small tool window with a username row, a password row, a tip label and a login button,
 * and checks what was typed when the button is clicked. SlotLoginDevice refuses bad input with a
 * modal message box and leaves the dialog open; accepted input closes the dialog and goes out
 * through SigLoginClicked. Both edits are emptied on every click and in closeWindow, so each
 * showing starts blank.
 */
#include "CDeviceLoginDlg.h"

#include "CNotifyDlg.h"
#include "QPasswordEdit.h"

#include "foundation/TextChecks.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These are limits in characters, enforced by the edits as the user types; the byte limit below is
// checked only when Login is clicked.
const int USER_NAME_MAX_CHARS = 31;
const int PASSWORD_MAX_CHARS = 32;
// The device record keeps 63 bytes of the password; a longer UTF-8 text would be cut inside a character.
const int PASSWORD_MAX_BYTES = 63;
const int ROW_WIDTH = 220;
const int ROW_HEIGHT = 40;
const int EDIT_HEIGHT = 20;
const int ICON_SIZE = 14;
const int EDIT_FONT_POINTS = 9;

} // namespace

CDeviceLoginDlg::CDeviceLoginDlg(QWidget* parent)
    : CBaseDlg(parent)
{
    // InitUI creates the edits, so focus can only be set after it has run.
    CDeviceLoginDlg::InitUI();
    m_pLndtUserName->setFocus();
}

CDeviceLoginDlg::~CDeviceLoginDlg() = default;

void CDeviceLoginDlg::InitUI()
{
    setWindowFlags(windowFlags() | Qt::Tool);
    SetTitle(tr("Device Login"));
    setMinimumSize(400, 300);
    QFont font = this->font();
    font.setPointSize(EDIT_FONT_POINTS);

    // Wraps one edit in a fixed-size frame with its icon on the left. The edit is moved from the
    // dialog into the frame, so the frame's layout places it.
    auto makeRow = [this, &font](const char* szFrame, const char* szIconName, const char* szIcon,
                                 QLineEdit* pEdit) {
        auto* pFrame = new QFrame(this);
        pFrame->setObjectName(szFrame);
        pFrame->setFixedSize(ROW_WIDTH, ROW_HEIGHT);
        auto* pIcon = new QLabel(pFrame);
        pIcon->setObjectName(szIconName);
        pIcon->setFixedSize(ICON_SIZE, ICON_SIZE);
        pIcon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pIcon->setPixmap(QPixmap(szIcon).scaled(ICON_SIZE, ICON_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pEdit->setParent(pFrame);
        pEdit->setFixedHeight(EDIT_HEIGHT);
        pEdit->setFont(font);
        auto* pLayout = new QHBoxLayout(pFrame);
        pLayout->addWidget(pIcon);
        pLayout->addWidget(pEdit);
        return pFrame;
    };

    m_pLndtUserName = new QLineEdit(this);
    m_pLndtUserName->setObjectName("lndtUserName");
    m_pLndtUserName->setPlaceholderText(tr("Username"));
    m_pLndtUserName->setMaxLength(USER_NAME_MAX_CHARS);
    m_pLndtPasswd = new QPasswordEdit(this);
    m_pLndtPasswd->setObjectName("lndtPasswd");
    m_pLndtPasswd->setPlaceholderText(tr("Password"));
    // 32 characters can still exceed 63 UTF-8 bytes: 32 copies of 'é' take 64 bytes, and
    // SlotLoginDevice refuses that.
    m_pLndtPasswd->setMaxLength(PASSWORD_MAX_CHARS);
    QFrame* pUserRow = makeRow("frameUserName", "lblUserName", ":/Skin/username", m_pLndtUserName);
    QFrame* pPasswordRow = makeRow("framePassword", "lblPwd", ":/Skin/password", m_pLndtPasswd);

    m_pLabTip = new QLabel(this);
    m_pLabTip->setObjectName("tip");
    m_pLabTip->setFixedSize(ROW_WIDTH, 18);
    m_pBtnLogin = new QPushButton(tr("Login"), this);
    m_pBtnLogin->setObjectName("btnLogin");
    m_pBtnLogin->setFixedSize(ROW_WIDTH, ROW_HEIGHT);
    m_pBtnLogin->setCursor(Qt::PointingHandCursor);
    m_pBtnLogin->setFont(font);
    connect(m_pBtnLogin, &QPushButton::clicked, this, &CDeviceLoginDlg::SlotLoginDevice);

    // Fixed gaps stack the rows in one column. The stretches on both sides centre that column
    // inside the base dialog's main layout.
    auto* pColumn = new QVBoxLayout();
    pColumn->setSpacing(0);
    pColumn->addWidget(pUserRow);
    pColumn->addSpacing(20);
    pColumn->addWidget(pPasswordRow);
    pColumn->addSpacing(20);
    pColumn->addWidget(m_pLabTip);
    pColumn->addSpacing(13);
    pColumn->addWidget(m_pBtnLogin);
    auto* pCentre = new QHBoxLayout();
    pCentre->setContentsMargins(80, 40, 80, 10);
    pCentre->addStretch();
    pCentre->addLayout(pColumn);
    pCentre->addStretch();
    m_pMainLayout->addLayout(pCentre);
}

void CDeviceLoginDlg::SlotLoginDevice()
{
    const QString strName = m_pLndtUserName->text();
    const QString strPswd = m_pLndtPasswd->text();
    // The edits are emptied before any check runs, so after a refusal both fields must be typed
    // again.
    m_pLndtUserName->clear();
    m_pLndtPasswd->clear();

    const QByteArray baName = strName.toUtf8();
    const QByteArray baPswd = strPswd.toUtf8();
    // Checks run in this order and only the first failure is reported: an empty name, bad name
    // characters, bad password characters, then a password over 63 bytes.
    QString strRefusal;
    if (strName.isEmpty())
        strRefusal = tr("Please input default username.");
    else if (!IsValidUserName(baName.constData(), baName.size()))
        strRefusal = tr("Username shall only contain numbers, letters, and symbols including '@', '.' and '_'.");
    else if (!CheckPasswordChars(baPswd.constData(), baPswd.size(), false))
        strRefusal = tr("Password shall only contain letters, numbers or symbols (except for single quote('), "
                        "double quote(\"), colon(:), semicolon(;), connection symbol(&)).");
    else if (baPswd.size() > PASSWORD_MAX_BYTES)
        strRefusal = tr("Password is too long.");
    // A refusal shows a modal box with no parent and returns without closing the dialog or
    // emitting.
    if (!strRefusal.isEmpty()) {
        CNotifyDlg::ShowMsgBox(strRefusal, nullptr, NOTIFY_OK, true);
        return;
    }
    // The dialog closes before the signal is emitted, so receivers find it already closed. The
    // emitted texts are the locals read before the edits were cleared.
    close();
    emit SigLoginClicked(strName, strPswd);
}

void CDeviceLoginDlg::closeWindow()
{
    // Clearing here means a dialog dismissed without logging in does not keep the typed password
    // for its next showing.
    m_pLndtUserName->clear();
    m_pLndtPasswd->clear();
    CBaseDlg::closeWindow();
}
