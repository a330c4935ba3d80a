/*
 * Two small helpers for widget tests: one fires a timer's timeout at once, the other sends a mouse
 * event placed by global position.
 */
#include "WidgetTestHelpers.h"

#include <QApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

void FireTimer(QTimer* pTimer)
{
    // Emitting timeout through invokeMethod with a direct connection runs the connected slots
    // before the call returns.
    QMetaObject::invokeMethod(pTimer, "timeout", Qt::DirectConnection);
}

void SendMouse(QWidget* pWidget, int nType, const QPoint& ptGlobal, int nButton, int nButtons)
{
    QMouseEvent event(static_cast<QEvent::Type>(nType), pWidget->mapFromGlobal(ptGlobal), ptGlobal,
                      static_cast<Qt::MouseButton>(nButton), static_cast<Qt::MouseButtons>(nButtons),
                      Qt::NoModifier);
    QApplication::sendEvent(pWidget, &event);
}
