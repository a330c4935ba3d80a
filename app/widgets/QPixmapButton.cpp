/*
 * Push button painted from up to five state pictures instead of the style. Mouse events move
 * m_nState between hover, pressed and normal, and paintEvent picks the matching fitted picture, or
 * the disabled one when the widget is disabled. SetPixmaps stores the originals, and each resize
 * refits all of them from those originals by stretching or shrinking around the centre. A picture
 * that is null for the current state falls back to ordinary QPushButton painting.
 */
#include "QPixmapButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

QPixmapButton::QPixmapButton(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::PointingHandCursor);
}

bool QPixmapButton::SetPixmaps(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed,
                               const QPixmap& disabled, const QPixmap& checked)
{
    m_pixOriginal[PIXMAP_NORMAL] = normal;
    m_pixOriginal[PIXMAP_HOVER] = hover;
    m_pixOriginal[PIXMAP_PRESSED] = pressed;
    m_pixOriginal[PIXMAP_DISABLED] = disabled;
    m_pixOriginal[PIXMAP_CHECKED] = checked;
    // The shown copies start as the originals; they are fitted to the button on the next resize.
    for (int i = 0; i < PIXMAP_COUNT; ++i)
        m_pixShown[i] = m_pixOriginal[i];
    update();
    return true;
}

QPixmap QPixmapButton::ShownPixmap(int nIndex) const
{
    // An index outside 0..4 gives an empty pixmap instead of reading past the array.
    if (nIndex < 0 || nIndex >= PIXMAP_COUNT)
        return QPixmap();
    return m_pixShown[nIndex];
}

void QPixmapButton::SetState(int nState)
{
    // Repaints only on a real change, so repeated enter or move events cost nothing.
    if (m_nState == nState)
        return;
    m_nState = nState;
    update();
}

void QPixmapButton::enterEvent(QEvent* pEvent)
{
    SetState(STATE_HOVER);
    emit sgnEnter();
    QPushButton::enterEvent(pEvent);
}

void QPixmapButton::leaveEvent(QEvent* pEvent)
{
    SetState(STATE_NORMAL);
    emit sgnLeave();
    QPushButton::leaveEvent(pEvent);
}

void QPixmapButton::mousePressEvent(QMouseEvent* pEvent)
{
    // Every button, left or right, shows the pressed picture; only the emitted signal differs.
    SetState(STATE_PRESSED);
    if (pEvent->button() == Qt::RightButton)
        emit sgnRightClicked(pEvent);
    else
        emit sgnLeftClicked(pEvent);
    QPushButton::mousePressEvent(pEvent);
}

void QPixmapButton::mouseReleaseEvent(QMouseEvent* pEvent)
{
    // Release returns to hover, since the pointer is normally still over the button.
    SetState(STATE_HOVER);
    emit sgnReleased();
    QPushButton::mouseReleaseEvent(pEvent);
}

void QPixmapButton::mouseMoveEvent(QMouseEvent* pEvent)
{
    // The record-schedule editor drags across buttons; the ordinary press tracking would fight it.
    if (pEvent->buttons() & Qt::LeftButton)
    {
        emit sgnMove(pEvent);
        return;
    }
    QPushButton::mouseMoveEvent(pEvent);
}

void QPixmapButton::paintEvent(QPaintEvent* pEvent)
{
    const QPixmap* pPixmap = &m_pixShown[PIXMAP_DISABLED];
    if (isEnabled())
    {
        if (m_nState == STATE_HOVER)
            pPixmap = &m_pixShown[PIXMAP_HOVER];
        else if (m_nState == STATE_PRESSED)
            pPixmap = &m_pixShown[PIXMAP_PRESSED];
        else
            pPixmap = &m_pixShown[PIXMAP_NORMAL];
    }
    // A missing picture for this state, such as no hover picture given, falls back to the standard
    // button look.
    if (pPixmap->isNull())
    {
        QPushButton::paintEvent(pEvent);
        return;
    }

    QPainter painter(this);
    painter.drawPixmap(rect(), *pPixmap);
    if (text().isEmpty())
        return;
    const QFontMetrics fm(font());
    // The text box is one pixel larger each way than the text and is centred on the button, so the
    // text sits in the middle of the picture.
    const QSize sizeText(fm.horizontalAdvance(text()) + 1, fm.height() + 1);
    QRect rcText(QPoint(0, 0), sizeText);
    rcText.moveCenter(rect().center());
    painter.setPen(isEnabled() ? (m_nState == STATE_HOVER ? m_clrTextHover : m_clrText) : QColor("#B1B1B1"));
    painter.drawText(rcText, Qt::AlignCenter, text());
}

void QPixmapButton::resizeEvent(QResizeEvent* pEvent)
{
    FitPixmaps(pEvent->size());
    QPushButton::resizeEvent(pEvent);
}

void QPixmapButton::FitPixmaps(const QSize& size)
{
    for (int i = 0; i < PIXMAP_COUNT; ++i)
    {
        const QSize sizeOriginal = m_pixOriginal[i].size();
        // Example with a 40x20 original: a 60x30 button stretches it, 30x15 shrinks it, and 40x15
        // matches none of the branches, so that slot keeps whatever it showed before.
        if (m_pixOriginal[i].isNull())
            m_pixShown[i] = QPixmap();
        else if (size == sizeOriginal)
            m_pixShown[i] = m_pixOriginal[i];
        else if (size.width() >= sizeOriginal.width() && size.height() >= sizeOriginal.height())
            m_pixShown[i] = StretchPixmap(m_pixOriginal[i], size);
        else if (size.width() < sizeOriginal.width() && size.height() < sizeOriginal.height())
            m_pixShown[i] = ShrinkPixmap(m_pixOriginal[i], size);
        // Larger one way and smaller the other: no fitting keeps the corners whole, so the picture stays.
    }
}

QPixmap QPixmapButton::StretchPixmap(const QPixmap& pixSource, const QSize& size)
{
    // Premultiplied ARGB is used so the source and target pixel formats match for the copies
    // below.
    const QImage imgSource = pixSource.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int nW = imgSource.width();
    const int nH = imgSource.height();
    if (nW <= 0 || nH <= 0 || size.width() < nW || size.height() < nH)
        return pixSource;
    // Example: a 20x10 source to 50x10 gives cuts at 10 and 5, edge column 9, right width 10 and
    // bottom height 5. The band is 30 wide and 0 high, so the top-right corner lands at x 40 and
    // column 9 is stretched over x 10 to 39.
    const int nCutX = nW / 2;
    const int nCutY = nH / 2;
    // A picture one pixel wide or high has no pixel left of or above the cut; use the first one.
    const int nEdgeX = qMax(nCutX - 1, 0);
    const int nEdgeY = qMax(nCutY - 1, 0);
    const int nRightW = nW - nCutX;
    const int nBottomH = nH - nCutY;
    const int nBandW = size.width() - nW;
    const int nBandH = size.height() - nH;

    QImage imgTarget(size, QImage::Format_ARGB32_Premultiplied);
    imgTarget.fill(Qt::transparent);
    QPainter painter(&imgTarget);
    // Source mode copies alpha as it is, so semi-transparent corners are not blended onto the
    // transparent fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Four corners, unscaled.
    painter.drawImage(QPoint(0, 0), imgSource, QRect(0, 0, nCutX, nCutY));
    painter.drawImage(QPoint(size.width() - nRightW, 0), imgSource, QRect(nCutX, 0, nRightW, nCutY));
    painter.drawImage(QPoint(0, size.height() - nBottomH), imgSource, QRect(0, nCutY, nCutX, nBottomH));
    painter.drawImage(QPoint(size.width() - nRightW, size.height() - nBottomH), imgSource,
                      QRect(nCutX, nCutY, nRightW, nBottomH));
    if (nBandW > 0)
    {
        // Only the one column just left of the cut is stretched across the band, so any gradient
        // there is flattened.
        painter.drawImage(QRect(nCutX, 0, nBandW, nCutY), imgSource, QRect(nEdgeX, 0, 1, nCutY));
        painter.drawImage(QRect(nCutX, size.height() - nBottomH, nBandW, nBottomH), imgSource,
                          QRect(nEdgeX, nCutY, 1, nBottomH));
    }
    if (nBandH > 0)
    {
        painter.drawImage(QRect(0, nCutY, nCutX, nBandH), imgSource, QRect(0, nEdgeY, nCutX, 1));
        painter.drawImage(QRect(size.width() - nRightW, nCutY, nRightW, nBandH), imgSource,
                          QRect(nCutX, nEdgeY, nRightW, 1));
    }
    if (nBandW > 0 && nBandH > 0)
        painter.fillRect(QRect(nCutX, nCutY, nBandW, nBandH), imgSource.pixelColor(nEdgeX, nEdgeY));
    painter.end();
    return QPixmap::fromImage(imgTarget);
}

QPixmap QPixmapButton::ShrinkPixmap(const QPixmap& pixSource, const QSize& size)
{
    const QImage imgSource = pixSource.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int nW = imgSource.width();
    const int nH = imgSource.height();
    // Only a target no larger than the source in both directions is handled; an empty target or
    // any larger side returns the source unchanged.
    if (size.isEmpty() || size.width() > nW || size.height() > nH)
        return pixSource;
    // Example: a 40x20 source to 25x15 gives halves 12x7 and rests 13x8. The top-right quarter is
    // read from x 27, so source columns 12 to 26 and the middle rows are dropped while all four
    // corners stay whole.
    const int nHalfW = size.width() / 2;
    const int nHalfH = size.height() / 2;
    const int nRestW = size.width() - nHalfW;
    const int nRestH = size.height() - nHalfH;

    QImage imgTarget(size, QImage::Format_ARGB32_Premultiplied);
    imgTarget.fill(Qt::transparent);
    QPainter painter(&imgTarget);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), imgSource, QRect(0, 0, nHalfW, nHalfH));
    painter.drawImage(QPoint(nHalfW, 0), imgSource, QRect(nW - nRestW, 0, nRestW, nHalfH));
    painter.drawImage(QPoint(0, nHalfH), imgSource, QRect(0, nH - nRestH, nHalfW, nRestH));
    painter.drawImage(QPoint(nHalfW, nHalfH), imgSource, QRect(nW - nRestW, nH - nRestH, nRestW, nRestH));
    painter.end();
    return QPixmap::fromImage(imgTarget);
}
