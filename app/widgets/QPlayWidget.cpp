#include "QPlayWidget.h"

#include <QMouseEvent>
#include <QPainter>

QPlayWidget::QPlayWidget(QWidget* parent)
    : QWidget(parent)
{
}

void QPlayWidget::SetDragMode(bool on)
{
    // The frames are painted here rather than drawn into the native window by the player, so updates stay on.
    m_bDragMode = on;
}

void QPlayWidget::SetFrame(const QImage& imgFrame)
{
    m_imgFrame = imgFrame;
    update();
}

void QPlayWidget::ClearFrame()
{
    m_imgFrame = QImage();
    update();
}

void QPlayWidget::enterEvent(QEvent* pEvent)
{
    if (m_bDragMode)
        setCursor(Qt::OpenHandCursor);
    QWidget::enterEvent(pEvent);
}

void QPlayWidget::leaveEvent(QEvent* pEvent)
{
    if (m_bDragMode)
        setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(pEvent);
}

void QPlayWidget::mousePressEvent(QMouseEvent* pEvent)
{
    if (m_bDragMode && pEvent->button() == Qt::LeftButton)
    {
        setCursor(Qt::ClosedHandCursor);
        m_bPressed = true;
        m_bDragging = true;
        const QPoint ptGlobal = pEvent->globalPos();
        m_nDragX = ptGlobal.x() - frameGeometry().x();
        m_nDragY = ptGlobal.y() - frameGeometry().y();
    }
    QWidget::mousePressEvent(pEvent);
}

void QPlayWidget::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_bDragMode)
    {
        if (!m_bPressed)
            m_bDragging = false;
        const QWidget* pParent = parentWidget();
        if (m_bPressed && m_bDragging && pParent)
        {
            const int nX = pEvent->globalPos().x() - m_nDragX;
            const int nY = pEvent->globalPos().y() - m_nDragY;
            // A zoomed surface must keep covering its frame: no gap may open at any edge.
            if (nX <= 0 && nY <= 0 && nX >= pParent->width() - width() && nY >= pParent->height() - height())
                move(nX, nY);
        }
    }
    QWidget::mouseMoveEvent(pEvent);
}

void QPlayWidget::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (m_bDragMode)
    {
        m_bPressed = false;
        setCursor(Qt::OpenHandCursor);
    }
    QWidget::mouseReleaseEvent(pEvent);
}

void QPlayWidget::paintEvent(QPaintEvent* pEvent)
{
    Q_UNUSED(pEvent);
    if (m_imgFrame.isNull())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture keeps its proportions; a frame of another shape than the surface gets black bars.
    QSize sizeFit = m_imgFrame.size().scaled(size(), Qt::KeepAspectRatio);
    QRect rcTarget(QPoint(0, 0), sizeFit);
    rcTarget.moveCenter(rect().center());
    painter.drawImage(rcTarget, m_imgFrame);
}
