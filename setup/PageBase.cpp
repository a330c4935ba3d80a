/*
 * Gives each page a background label that covers the whole page and is kept beneath its other
 * widgets, and turns the close and minimise slots into signals. The parameter and retranslate
 * hooks do nothing here.
 */
#include "PageBase.h"

#include <QLabel>
#include <QResizeEvent>

namespace {

const int PAGE_WIDTH = 600;
const int PAGE_HEIGHT = 350;

} // namespace

PageBase::PageBase(QWidget* parent)
    : QWidget(parent)
{
    m_pBackground = new QLabel(this);
    m_pBackground->setObjectName("labelPageBG");
    resize(PAGE_WIDTH, PAGE_HEIGHT);
    m_pBackground->setGeometry(rect());
}

void PageBase::SetPageParam(QString /*strParam*/)
{
}

void PageBase::RetranslatePage()
{
}

void PageBase::OnPageClose()
{
    emit SignalPageClose();
}

void PageBase::OnPageMinimized()
{
    emit SignalPageMinimized();
}

void PageBase::resizeEvent(QResizeEvent* pEvent)
{
    // Refitted on every resize, and lowered so widgets that subclasses add stay above it.
    m_pBackground->setGeometry(rect());
    m_pBackground->lower();
    QWidget::resizeEvent(pEvent);
}
