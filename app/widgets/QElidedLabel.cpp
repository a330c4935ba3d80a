#include "QElidedLabel.h"

#include <QPainter>
#include <QStyle>

QElidedLabel::QElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    // The layout may give it less than the whole text needs; the text is elided instead of pushing the cell.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize QElidedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

QString QElidedLabel::ShownText() const
{
    const QRect rect = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, rect.width());
}

void QElidedLabel::paintEvent(QPaintEvent* /*pEvent*/)
{
    QPainter painter(this);
    const QRect rect = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, rect, static_cast<int>(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}
