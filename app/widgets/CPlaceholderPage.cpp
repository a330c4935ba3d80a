/*
 * Shows the given title and a notice that the page is not built yet, in a word-wrapped, centred
 * label; Text() returns that label's text.
 */
#include "CPlaceholderPage.h"

#include <QLabel>
#include <QVBoxLayout>

CPlaceholderPage::CPlaceholderPage(const QString& strTitle, QWidget* parent)
    : QWidget(parent)
{
    m_pLabText = new QLabel(tr("%1: this page is not built yet.").arg(strTitle), this);
    m_pLabText->setObjectName("labNotBuilt");
    m_pLabText->setAlignment(Qt::AlignCenter);
    m_pLabText->setWordWrap(true);
    // The stretches above and below the label keep it vertically centred however tall the page
    // gets.
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addStretch();
    pLayout->addWidget(m_pLabText);
    pLayout->addStretch();
}

CPlaceholderPage::~CPlaceholderPage() = default;

QString CPlaceholderPage::Text() const
{
    return m_pLabText->text();
}
