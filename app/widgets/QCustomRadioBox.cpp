/*
 * Replaces the radio button's look with a flat tab. The size hint is the text wrapped into a
 * 56-pixel-wide box plus 10 of padding, at least 48 by 35. Painting draws a 2-pixel bar along the
 * bottom of a checked tab, or fills an unchecked tab's whole area, then draws the wrapped text
 * centred.
 */
#include "QCustomRadioBox.h"

#include <QPainter>

namespace {

constexpr int MIN_WIDTH = 48;
constexpr int MIN_HEIGHT = 35;
constexpr int TEXT_BOX_WIDTH = 56;
constexpr int TEXT_PADDING = 10;
constexpr int BAR_HEIGHT = 2;

} // namespace

QCustomRadioBox::QCustomRadioBox(QWidget* parent)
    : QRadioButton(parent)
{
}

QSize QCustomRadioBox::minimumSizeHint() const
{
    if (text().isEmpty())
        return QSize(MIN_WIDTH, MIN_HEIGHT);
    // For example, a text that wraps to 50 by 30 gives max(48, 60) by max(35, 40), which is 60 by
    // 40.
    const QRect rcText = fontMetrics().boundingRect(QRect(0, 0, TEXT_BOX_WIDTH, 10000),
                                                    Qt::TextWordWrap | Qt::AlignHCenter, text());
    return QSize(qMax(MIN_WIDTH, rcText.width() + TEXT_PADDING), qMax(MIN_HEIGHT, rcText.height() + TEXT_PADDING));
}

QSize QCustomRadioBox::sizeHint() const
{
    // Returning the same size makes layouts aim for the minimum.
    return minimumSizeHint();
}

void QCustomRadioBox::paintEvent(QPaintEvent* pEvent)
{
    Q_UNUSED(pEvent);
    QPainter painter(this);
    if (isChecked())
    {
        painter.fillRect(QRect(0, height() - BAR_HEIGHT, width(), BAR_HEIGHT),
                         QColor(isEnabled() ? "#F18D00" : "#BCBCBC"));
    }
    else
    {
        painter.fillRect(rect(), QColor("#FFFFFF"));
    }
    const QPalette::ColorGroup eGroup = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(eGroup, QPalette::WindowText));
    painter.setFont(font());
    // The text is inset 4 pixels at the bottom, more than the 2-pixel bar.
    painter.drawText(rect().adjusted(4, 2, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, text());
}

bool QCustomRadioBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}
