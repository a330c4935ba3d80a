/*
 * Builds a vertical wheel event at a widget's centre, marks it spontaneous and delivers it through
 * the application, as a real wheel turn arrives.
 */
#include "WheelTurn.h"

#include <QApplication>
#include <QPointF>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

void TurnWheel(QWidget* pWidget, int nDelta)
{
    const QPointF pt(pWidget->width() / 2, pWidget->height() / 2);
    QWheelEvent event(pt, pWidget->mapToGlobal(pt.toPoint()), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(pWidget, &event);
}
