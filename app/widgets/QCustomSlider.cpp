/*
 * Pairs a CSlider with a label showing its number, to the right of it when horizontal or below it
 * when vertical. Tracking is off, so valueChanged fires only when the value is committed, while
 * sliderMoved updates the label during a drag. SlotValueChanged emits SigValueChanged only when
 * the value differs from the last one it reported.
 */
#include "QCustomSlider.h"

#include "CSlider.h"

#include <QBoxLayout>
#include <QLabel>

QCustomSlider::QCustomSlider(QWidget* parent)
    : QWidget(parent)
{
    m_pLabel = new QLabel(this);
    m_pLabel->setMinimumWidth(20);
    m_pLabel->setAlignment(Qt::AlignCenter);
    m_pSlider = new CSlider(this);
    m_pSlider->setTracking(false);
    m_pLabel->setText(QString::number(m_pSlider->value()));
    connect(m_pSlider, &QSlider::valueChanged, this, &QCustomSlider::SlotValueChanged);
    connect(m_pSlider, &QSlider::sliderMoved, this, &QCustomSlider::SlotSliderMoved);
}

// Delegating to the other constructor first makes the slider and label exist before this layout
// places them.
QCustomSlider::QCustomSlider(Qt::Orientation orientation, QWidget* parent)
    : QCustomSlider(parent)
{
    m_pSlider->setOrientation(orientation);
    if (orientation == Qt::Horizontal)
    {
        auto* pLayout = new QHBoxLayout(this);
        pLayout->setSpacing(10);
        pLayout->setContentsMargins(2, 2, 2, 2);
        pLayout->addWidget(m_pSlider);
        pLayout->addWidget(m_pLabel);
        return;
    }
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(10);
    pLayout->setContentsMargins(2, 2, 2, 2);
    // In the vertical layout the slider sits between two stretches, so it stays horizontally
    // centred above the label.
    auto* pRow = new QHBoxLayout;
    pRow->setSpacing(0);
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->addStretch();
    pRow->addWidget(m_pSlider);
    pRow->addStretch();
    pLayout->addLayout(pRow);
    pLayout->addWidget(m_pLabel);
}

int QCustomSlider::value() const
{
    return m_pSlider->value();
}

void QCustomSlider::setValue(int value)
{
    m_pSlider->setValue(value);
}

void QCustomSlider::setOrientation(Qt::Orientation orientation)
{
    m_pSlider->setOrientation(orientation);
}

void QCustomSlider::setRange(int min, int max)
{
    m_pSlider->setRange(min, max);
}

void QCustomSlider::SlotValueChanged(int value)
{
    m_pLabel->setText(QString::number(value));
    // Starting from 0, a committed 7 is reported and stored; a later valueChanged carrying 7 again
    // is not reported.
    if (m_pSlider->value() != m_nLastValue)
    {
        m_nLastValue = m_pSlider->value();
        emit SigValueChanged(value);
    }
}

void QCustomSlider::SlotSliderMoved(int position)
{
    // Only the label follows the drag; SigValueChanged waits for the committed value.
    m_pLabel->setText(QString::number(position));
}
