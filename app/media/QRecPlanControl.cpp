/*
 * Paints one day bar and turns mouse positions into seconds of the day for the record-plan tab.
 * The plot starts MARK_WIDTH pixels right of the left edge, where a colour mark per row is drawn,
 * and both SecondAt and the painter map the plot's width minus one pixel onto 86400 seconds. A
 * press records the row under it; later moves and the release report that row with a clamped
 * second, so a drag that leaves the bar still yields seconds within the day.
 */
#include "QRecPlanControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

const int MARK_WIDTH = 3;
const int DAY_SECONDS = 86400;
const QColor FRAME_COLOR(93, 100, 109);
const QColor GRID_COLOR(119, 119, 119);
const QColor RANGE_COLOR(249, 142, 11);

QString TwoDigits(int nValue)
{
    return QString("%1").arg(nValue, 2, 10, QChar('0'));
}

} // namespace

QRecPlanControl::QRecPlanControl(QWidget* parent)
    : QWidget(parent)
{
    // Needed so moves without a button arrive and the tab can switch the cursor while hovering.
    setMouseTracking(true);
}

void QRecPlanControl::SetSegments(const QList<PlanSegment>& lstSegments)
{
    m_lstSegments = lstSegments;
    repaint();
}

QRect QRecPlanControl::PlotRect() const
{
    return rect().adjusted(MARK_WIDTH, 0, 0, 0);
}

double QRecPlanControl::RowHeight() const
{
    return (rect().height() - 1) / static_cast<double>(m_nRows);
}

int QRecPlanControl::SecondAt(int nX) const
{
    const QRect rcPlot = PlotRect();
    // At least 1, so a bar too narrow to plot does not divide by zero.
    const long long nSpan = std::max(rcPlot.width() - 1, 1);
    // E.g. a 483 px bar plots from x 3 over 480 px: x 3 gives 0 and x 482 gives 479 * 86400 / 479
    // = 86400.
    return static_cast<int>(static_cast<long long>(nX - rcPlot.left()) * DAY_SECONDS / nSpan);
}

int QRecPlanControl::ClampedSecondAt(int nX) const
{
    return std::min(std::max(SecondAt(nX), 0), DAY_SECONDS);
}

void QRecPlanControl::UpdateRangeTip(bool bDraw, int nFromSecond, int nToSecond)
{
    // Both ends are tracked on every call, so the tip always spans the whole drag.
    m_nTipBegin = std::min(m_nTipBegin, nFromSecond);
    m_nTipEnd = std::max(m_nTipEnd, nToSecond);
    m_strRangeTip = (bDraw ? tr("Draw time section ") : tr("Erase time section ")) +
                    tr("from %1:%2:%3 to %4:%5:%6.")
                        .arg(TwoDigits(m_nTipBegin / 3600), TwoDigits(m_nTipBegin / 60 % 60), TwoDigits(m_nTipBegin % 60),
                             TwoDigits(m_nTipEnd / 3600), TwoDigits(m_nTipEnd / 60 % 60), TwoDigits(m_nTipEnd % 60));
    QToolTip::showText(QCursor::pos(), m_strRangeTip, this);
}

void QRecPlanControl::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    const QRect rcPlot = PlotRect();
    const QPoint pt = pEvent->pos();
    // Presses left of the plot or on its bottom edge row are ignored, which also keeps the row
    // index below the row count.
    if (pt.x() < rcPlot.left() || pt.x() > rcPlot.right() || pt.y() < rcPlot.top() || pt.y() >= rcPlot.bottom())
        return;
    m_nPressedRow = static_cast<int>((pt.y() - rcPlot.top()) / RowHeight());
    emit sgnOnLBtnDown(m_nDay, m_nPressedRow, SecondAt(pt.x()));
}

void QRecPlanControl::mouseMoveEvent(QMouseEvent* pEvent)
{
    // True only when the left button alone is held.
    const bool bLBtnDown = pEvent->buttons() == Qt::LeftButton;
    emit sgnOnMouseMove(m_nDay, m_nPressedRow, ClampedSecondAt(pEvent->pos().x()), bLBtnDown);
}

void QRecPlanControl::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    QToolTip::hideText();
    // Reset to an empty span so the next drag's first UpdateRangeTip starts from its own range.
    m_nTipBegin = DAY_SECONDS;
    m_nTipEnd = 0;
    emit sgnOnLBtnUp(m_nDay, m_nPressedRow, ClampedSecondAt(pEvent->pos().x()));
}

void QRecPlanControl::leaveEvent(QEvent* pEvent)
{
    QWidget::leaveEvent(pEvent);
    emit sgnOnMouseLeave(m_nDay);
}

void QRecPlanControl::paintEvent(QPaintEvent* /*pEvent*/)
{
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.5);
    // Every row mark and segment is painted in one colour; row indexes above 4 use the last of the
    // five slots.
    for (QColor& clr : m_clrRows)
        clr = RANGE_COLOR;
    const QRect rc = rect();
    const QRect rcPlot = PlotRect();
    const double dScale = (rcPlot.width() - 1) / static_cast<double>(DAY_SECONDS);
    const double dRow = RowHeight();
    painter.setPen(FRAME_COLOR);
    painter.setBrush(FRAME_COLOR);
    painter.drawRect(rc);
    for (int r = 0; r < m_nRows; ++r)
        painter.fillRect(rc.left(), static_cast<int>(rc.top() + r * dRow + 0.5), MARK_WIDTH,
                         static_cast<int>(dRow + 0.5), m_clrRows[std::min(r, 4)]);
    for (const PlanSegment& stSegment : m_lstSegments) {
        const int nRow = std::min(std::max(stSegment.nRow, 0), 4);
        painter.fillRect(static_cast<int>(stSegment.nBegin * dScale + (rc.left() + MARK_WIDTH) + 0.5),
                         static_cast<int>(stSegment.nRow * dRow + rc.top() + 0.5),
                         static_cast<int>((stSegment.nEnd - stSegment.nBegin) * dScale + 0.5),
                         static_cast<int>(dRow + 0.5), m_clrRows[nRow]);
    }
    const int nTop = static_cast<int>(rcPlot.top() + 0.5);
    painter.drawLine(rc.x(), nTop, rc.width(), nTop);
    painter.setPen(GRID_COLOR);
    for (int r = 1; r < m_nRows; ++r) {
        const int nY = static_cast<int>(rcPlot.top() + r * dRow + 0.5);
        painter.drawLine(rc.x(), nY, rc.width(), nY);
    }
    // 48 columns, one per half hour, placed like the ticks of QScaleControl over the same plot
    // span.
    for (int i = 0; i < 48; ++i) {
        const int nX = static_cast<int>(rcPlot.left() + i * (rcPlot.width() - 1) / 48.0 + 0.5);
        painter.drawLine(nX, rcPlot.top(), nX, rc.height());
    }
}
