/*
 * Row of three labels, one per strength step, where at most one is highlighted at a time. SetLevel
 * holds the only state, and SlotPasswordChanged feeds it from an edited password through the
 * shared level rule.
 */
#include "QPasswordLevel.h"

#include "foundation/TextChecks.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr const char* LEVEL_NORMAL_STYLE = "QLabel {background: #E2E2E2; border-radius: 3px;}";
constexpr const char* LEVEL_CURRENT_STYLE = "QLabel {background: #F18D00; border-radius: 3px;}";

} // namespace

QPasswordLevel::QPasswordLevel(QWidget* parent)
    : QWidget(parent)
{
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    const QString strTexts[LEVEL_COUNT] = {tr("Weak"), tr("Middle"), tr("Strong")};
    for (int i = 0; i < LEVEL_COUNT; ++i)
    {
        m_pLabels[i] = new QLabel(strTexts[i], this);
        m_pLabels[i]->setAlignment(Qt::AlignCenter);
        m_pLabels[i]->setStyleSheet(LEVEL_NORMAL_STYLE);
        pLayout->addWidget(m_pLabels[i]);
    }
}

QLabel* QPasswordLevel::LevelLabel(int nLevel) const
{
    // Levels count from 1, so level 1 is the first label; 0 or 4 gives null.
    return (nLevel >= 1 && nLevel <= LEVEL_COUNT) ? m_pLabels[nLevel - 1] : nullptr;
}

void QPasswordLevel::SetLevel(int nLevel)
{
    // Any value outside 1..3 becomes 0, so for example 4 or -1 leaves every label in the normal
    // style.
    m_nLevel = (nLevel >= 1 && nLevel <= LEVEL_COUNT) ? nLevel : 0;
    for (int i = 0; i < LEVEL_COUNT; ++i)
        m_pLabels[i]->setStyleSheet(i + 1 == m_nLevel ? LEVEL_CURRENT_STYLE : LEVEL_NORMAL_STYLE);
}

void QPasswordLevel::SlotPasswordChanged(const QString& strPassword)
{
    // The rule is handed the UTF-8 bytes and their byte count, not the QString.
    const QByteArray baPassword = strPassword.toUtf8();
    SetLevel(GetPasswordLevel(baPassword.constData(), baPassword.size()));
}
