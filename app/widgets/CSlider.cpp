#include "CSlider.h"

#include <QMouseEvent>
#include <QPoint>

CSlider::CSlider(QWidget* parent)
    : QSlider(parent)
{
}

CSlider::CSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
}

int CSlider::PositionToValue(const QPoint& pos) const
{
    const bool bHorizontal = orientation() == Qt::Horizontal;
    const int nHandle = static_cast<int>((bHorizontal ? height() : width()) * 0.5);
    const int nLength = bHorizontal ? width() : height();
    const int nSpan = nLength - nHandle;
    // A slider no longer than its handle has no travel: every point maps to the start of the range.
    if (nSpan <= 0)
        return bHorizontal ? minimum() : maximum();

    const int nDistance = qBound(0, (bHorizontal ? pos.x() : pos.y()) - nHandle / 2, nSpan);
    const double dRange = static_cast<double>(maximum()) - static_cast<double>(minimum());
    const double dOffset = static_cast<double>(nDistance) / nSpan * dRange;
    if (bHorizontal)
        return static_cast<int>(minimum() + dOffset);
    return static_cast<int>(maximum() - dOffset);
}

void CSlider::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    // The handle stays put until the pointer moves or the button is released.
    m_bPressed = true;
    setSliderDown(true);
    pEvent->accept();
}

void CSlider::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (!m_bPressed)
        return;
    const int nValue = PositionToValue(pEvent->pos());
    if (nValue == sliderPosition())
        return;
    // While the slider is down, setSliderPosition announces sliderMoved itself.
    const bool bAnnounced = isSliderDown();
    setSliderPosition(nValue);
    if (!bAnnounced)
        emit sliderMoved(nValue);
}

void CSlider::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton || !isEnabled())
        return;
    m_bPressed = false;
    // Place the handle before letting go: the release then takes over the position as the value, once.
    const int nValue = PositionToValue(pEvent->pos());
    if (nValue != sliderPosition())
        setSliderPosition(nValue);
    setSliderDown(false);
    if (value() != nValue)
        setValue(nValue);
}
