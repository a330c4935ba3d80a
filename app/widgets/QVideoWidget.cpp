/*
 * Frame that hosts the preview surface in a margin-wide grid, with a full-screen button shown only
 * while playing. Zooming resizes the surface relative to m_sizePlay, the size it had at the last
 * resize, and moves it so it keeps covering the frame. Entering full screen turns the frame into a
 * frameless top-level window, and leaving it, by the button or Esc, restores child flags and the
 * saved size. ResetZoom runs before every such change so the surface is back in its layout place.
 */
#include "QVideoWidget.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr const char* MAX_PICTURE = ":/VdProvix/Resources/Skin/max_normal.png";
constexpr const char* MIN_PICTURE = ":/VdProvix/Resources/Skin/min_normal.png";
constexpr int FRAME_MARGIN = 3;
constexpr int BUTTON_SIZE = 24;
constexpr int BUTTON_INSET = 30;
// A notch of the wheel is 120 eighths of a degree; these give 0.1 per notch, 0.05 with Shift, 0.2 with Control.
constexpr double WHEEL_DIVISOR = 1200.0;
constexpr double WHEEL_DIVISOR_SHIFT = 2400.0;
constexpr double WHEEL_DIVISOR_CONTROL = 600.0;

} // namespace

QVideoWidget::QVideoWidget(QWidget* parent)
    : QWidget(parent)
    , m_playWidget(this)
{
    auto* pLayout = new QGridLayout(this);
    pLayout->setContentsMargins(FRAME_MARGIN, FRAME_MARGIN, FRAME_MARGIN, FRAME_MARGIN);
    pLayout->addWidget(&m_playWidget);

    m_pBtnFullScreen = new QPushButton(this);
    m_pBtnFullScreen->setObjectName("BtnFullScreen");
    m_pBtnFullScreen->setMinimumSize(BUTTON_SIZE, BUTTON_SIZE);
    SetButtonPicture(MAX_PICTURE);
    m_pBtnFullScreen->hide();
    connect(m_pBtnFullScreen, &QPushButton::clicked, this, &QVideoWidget::SlotBtnFullScreenClicked);
}

// Asking for the window id gives the surface a native window of its own.
WId QVideoWidget::PlayWinId()
{
    return m_playWidget.winId();
}

void QVideoWidget::SetPlaying(bool playing)
{
    m_bPlaying = playing;
    m_playWidget.SetDragMode(playing);
    // The button and dragging follow the playing state, and the zoom is reset each time, whether
    // starting or stopping.
    m_pBtnFullScreen->setVisible(playing);
    ResetZoom();
    // A stopped preview must not keep showing its last picture.
    if (!playing)
        m_playWidget.ClearFrame();
}

void QVideoWidget::SetFrame(const QImage& imgFrame)
{
    m_playWidget.SetFrame(imgFrame);
}

void QVideoWidget::SetButtonPicture(const char* szPicture)
{
    m_pBtnFullScreen->setStyleSheet(QString("QPushButton{padding:0px;image: url(%1);}").arg(szPicture));
}

void QVideoWidget::paintEvent(QPaintEvent* pEvent)
{
    // The background is painted only once a valid colour has been set; otherwise the widget paints
    // as usual.
    if (m_clrBackground.isValid())
    {
        QPainter painter(this);
        painter.fillRect(pEvent->rect(), m_clrBackground);
    }
    QWidget::paintEvent(pEvent);
}

void QVideoWidget::resizeEvent(QResizeEvent* pEvent)
{
    m_sizePlay = m_playWidget.size();
    const QRect rcFrame = rect();
    // Example: a 400x300 frame has right 399 and bottom 299, so the 24x24 button sits at (369,
    // 269) with 7 pixels left to each edge.
    m_pBtnFullScreen->setGeometry(rcFrame.right() - BUTTON_INSET, rcFrame.bottom() - BUTTON_INSET, BUTTON_SIZE,
                                  BUTTON_SIZE);
    QWidget::resizeEvent(pEvent);
}

void QVideoWidget::wheelEvent(QWheelEvent* pEvent)
{
    const QPoint ptAngle = pEvent->angleDelta();
    const int nDelta = ptAngle.y() != 0 ? ptAngle.y() : ptAngle.x();
    double dDivisor = WHEEL_DIVISOR;
    // Modifiers must match exactly, so Shift and Control together fall back to the plain step of
    // 0.1 per notch.
    if (pEvent->modifiers() == Qt::ShiftModifier)
        dDivisor = WHEEL_DIVISOR_SHIFT;
    else if (pEvent->modifiers() == Qt::ControlModifier)
        dDivisor = WHEEL_DIVISOR_CONTROL;
    if (m_bPlaying && rect().contains(pEvent->position().toPoint()))
        ZoomBy(nDelta / dDivisor);
    // Accepted even when not zooming, so the wheel never scrolls an enclosing view.
    pEvent->accept();
}

void QVideoWidget::ZoomBy(double dStep)
{
    if (!m_bPlaying)
        return;
    double dZoom = qBound(MIN_ZOOM, m_dZoom + dStep, MAX_ZOOM);
    // Steps of a tenth do not add up exactly in binary; snap so that scrolling back lands on 1.0 itself.
    dZoom = std::round(dZoom * 1e6) / 1e6;
    // Drag mode is updated before the early return so a zoom clamped at its lower bound still
    // turns dragging off.
    m_playWidget.SetDragMode(dZoom != MIN_ZOOM);
    if (dZoom == m_dZoom)
        return;
    m_dZoom = dZoom;

    // Scaling always starts from the layout size, never from the zoomed size, so repeated steps do
    // not compound.
    const QSize sizeBase = m_sizePlay.isValid() ? m_sizePlay : m_playWidget.size();
    m_playWidget.resize(qRound(sizeBase.width() * m_dZoom), qRound(sizeBase.height() * m_dZoom));
    // Keep the enlarged surface covering the frame's right and bottom edges.
    if (m_playWidget.x() < width() - m_playWidget.width())
        m_playWidget.move(width() - m_playWidget.width(), m_playWidget.y());
    // Example when zooming out: a 646-wide frame with the surface at x -300 shrinking to 800 wide
    // has a limit of -154, so the surface moves to -154 and its right edge meets the frame's.
    if (m_playWidget.y() < height() - m_playWidget.height())
        m_playWidget.move(m_playWidget.x(), height() - m_playWidget.height());
    if (m_dZoom == MIN_ZOOM)
        m_playWidget.move(FRAME_MARGIN, FRAME_MARGIN);
}

void QVideoWidget::SlotBtnFullScreenClicked()
{
    // Only the frame's own button may toggle full screen.
    if (sender() != m_pBtnFullScreen)
        return;
    if (isFullScreen())
    {
        LeaveFullScreen();
        return;
    }
    ResetZoom();
    // Only the size is saved, placed at the origin, and this is what LeaveFullScreen restores.
    m_rcSaved = QRect(QPoint(0, 0), size());
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    // Without a primary screen the geometry is an empty rectangle.
    const QRect rcScreen = pScreen ? pScreen->geometry() : QRect();
    // Changing window flags hides the widget, so it is shown again, full screen, right after.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setGeometry(rcScreen);
    showFullScreen();
    SetButtonPicture(MIN_PICTURE);
    emit SigSizeChanged();
}

void QVideoWidget::ResetZoom()
{
    m_dZoom = MIN_ZOOM;
    // The surface goes back to its place in the layout, not only the zoom factor.
    if (m_sizePlay.isValid())
        m_playWidget.resize(m_sizePlay);
    m_playWidget.move(FRAME_MARGIN, FRAME_MARGIN);
}

void QVideoWidget::LeaveFullScreen()
{
    ResetZoom();
    // Clearing the flags makes it a child of its parent again before the normal size comes back.
    setWindowFlags(Qt::WindowFlags());
    showNormal();
    setGeometry(m_rcSaved);
    SetButtonPicture(MAX_PICTURE);
    emit SigSizeChanged();
}

void QVideoWidget::keyReleaseEvent(QKeyEvent* pEvent)
{
    // Only a full-screen frame has somewhere to return to; embedded, Esc would shrink it to a null rectangle.
    if (pEvent->key() == Qt::Key_Escape && isFullScreen())
    {
        LeaveFullScreen();
        return;
    }
    // Any other key is ignored so the parent still receives it.
    pEvent->ignore();
}
