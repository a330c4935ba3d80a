#pragma once

#include <QPoint>

class QTimer;
class QWidget;

// Runs one tick of a timer now, through its timeout() signal, instead of waiting for it.
void FireTimer(QTimer* pTimer);

// Sends a mouse event with the pointer at a global position.
void SendMouse(QWidget* pWidget, int nType, const QPoint& ptGlobal, int nButton, int nButtons);
