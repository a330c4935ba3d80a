/*
 * Flattens the widget's picture onto the ground colour, counts each colour, takes the most
 * frequent one as the background, and returns the largest lightness gap to any colour seen.
 */
#include "InkContrast.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

int InkContrast(QWidget& widget, const QColor& clrGround)
{
    const QImage shot = widget.grab().toImage();
    // Filling an opaque RGB32 image first and painting the grab over it turns transparent pixels
    // into clrGround.
    QImage image(shot.size(), QImage::Format_RGB32);
    image.fill(clrGround);
    {
        QPainter painter(&image);
        painter.drawImage(0, 0, shot);
    }
    QHash<QRgb, int> mapCount;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++mapCount[image.pixel(x, y)];
    QRgb rgbGround = 0;
    int nMost = -1;
    for (auto it = mapCount.cbegin(); it != mapCount.cend(); ++it)
    {
        // Strict greater-than keeps the first colour met among ties, in QHash's own order.
        if (it.value() > nMost)
        {
            nMost = it.value();
            rgbGround = it.key();
        }
    }
    const int nGround = QColor(rgbGround).lightness();
    int nContrast = 0;
    for (auto it = mapCount.cbegin(); it != mapCount.cend(); ++it)
        nContrast = qMax(nContrast, std::abs(QColor(it.key()).lightness() - nGround));
    return nContrast;
}
