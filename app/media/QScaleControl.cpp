/*
 * Paints the hour ruler: 49 two-pixel ticks, one per half hour, over the same plot span as the day
 * bars, with taller ticks on full hours and a label every two hours.
 */
#include "QScaleControl.h"

#include <QPainter>

namespace {

const int MARK_WIDTH = 3;
const QColor FRAME_COLOR(93, 100, 109);
const QColor TICK_COLOR(65, 65, 65);

} // namespace

QScaleControl::QScaleControl(QWidget* parent)
    : QWidget(parent)
{
}

void QScaleControl::SetShowScale(bool bShow)
{
    m_bShowScale = bShow;
    repaint();
}

void QScaleControl::paintEvent(QPaintEvent* /*pEvent*/)
{
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRect rc = rect();
    const QRect rcPlot = rc.adjusted(MARK_WIDTH, 0, 0, 0);
    painter.setPen(FRAME_COLOR);
    painter.setBrush(FRAME_COLOR);
    painter.drawRect(rc);
    if (!m_bShowScale)
        return;
    const double dStep = (rcPlot.width() - 1) / 48.0;
    for (int i = 0; i <= 48; ++i) {
        const int nX = static_cast<int>(rcPlot.left() + i * dStep + 0.5);
        // Even ticks are full hours and start higher, at 13 rather than 17 pixels from the top.
        const int nTop = rc.top() + (i % 2 == 0 ? 13 : 17);
        painter.setPen(TICK_COLOR);
        painter.drawLine(nX, nTop, nX, rc.top() + 21);
        painter.drawLine(nX + 1, nTop, nX + 1, rc.top() + 21);
        if (i % 4 != 0)
            continue;
        // Labels sit left of their tick: the 0 label starts at it, one-digit hours shift 3 px,
        // two-digit hours 6 px, and 24 is pinned to the right edge.
        int nTextX = nX - 6;
        if (i == 0)
            nTextX = nX;
        else if (i < 20)
            nTextX = nX - 3;
        else if (i == 48)
            nTextX = rcPlot.right() - 13;
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(nTextX, rc.top() + 11, QString::number(i / 2));
    }
}
