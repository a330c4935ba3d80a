#pragma once

#include <QColor>

class QWidget;

// How far the drawn marks (text, outline, picture) of a widget's picture stand out from its ground: the
// largest lightness difference, 0 to 255, between any pixel and the most common one. The picture is laid on
// clrGround first, so transparent parts count as that ground. A widget that looks disabled scores clearly
// lower than the same widget enabled.
int InkContrast(QWidget& widget, const QColor& clrGround = Qt::white);
