/*
 * Password field that starts masked, with an eye action at its trailing end. Triggering the eye
 * flips m_bShown, and ApplyShown turns that flag into both the echo mode and the eye picture, so
 * the two never drift apart. clear() goes through the same path before emptying the text.
 */
#include "QPasswordEdit.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>

namespace {

constexpr const char* EYE_HIDDEN_PICTURE = ":/VdProvix/Resources/Skin/eye_close.png";
constexpr const char* EYE_SHOWN_PICTURE = ":/VdProvix/Resources/Skin/eye_open.png";
constexpr int EYE_SIZE = 30;

// A picture that fails to load stays null and is not scaled, which gives an empty icon rather than
// a failure.
QIcon EyeIcon(const char* szPicture)
{
    QPixmap pixEye(szPicture);
    if (!pixEye.isNull())
        pixEye = pixEye.scaled(EYE_SIZE, EYE_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(pixEye);
}

} // namespace

QPasswordEdit::QPasswordEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    m_pEyeAction = addAction(EyeIcon(EYE_HIDDEN_PICTURE), QLineEdit::TrailingPosition);
    connect(m_pEyeAction, &QAction::triggered, this, &QPasswordEdit::SlotToggleVisible);
}

void QPasswordEdit::SlotToggleVisible()
{
    m_bShown = !m_bShown;
    ApplyShown();
}

void QPasswordEdit::clear()
{
    // Only a shown field needs switching back; a masked one skips the echo-mode and icon update.
    if (m_bShown)
    {
        m_bShown = false;
        ApplyShown();
    }
    QLineEdit::clear();
}

void QPasswordEdit::ApplyShown()
{
    setEchoMode(m_bShown ? QLineEdit::Normal : QLineEdit::Password);
    m_pEyeAction->setIcon(EyeIcon(m_bShown ? EYE_SHOWN_PICTURE : EYE_HIDDEN_PICTURE));
}
