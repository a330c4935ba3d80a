#pragma once

class QWidget;

// Turns the mouse wheel over the middle of a widget as the window system delivers it: the event is spontaneous,
// so a widget that ignores it passes it on to its parents (an event sent from a test never reaches them).
void TurnWheel(QWidget* pWidget, int nDelta);
