/*
 * Draws and drives a frameless window. paintEvent fills a white body inset by m_nShadowWidth, a
 * dark title bar while the title label is shown, and a shadow in the margin, and resizeEvent
 * places a separate title layout holding the label and the three frame buttons. The mouse events
 * share press state to either move the window or resize it from the edges EdgesAt finds.
 * Maximising sets the margin to 0, which the painting, edge tests and title layout all read. Fades
 * step one opacity effect from two timers: showEvent starts a fade-in, and StartFadeOut hides the
 * window at the end.
 */
#include "CBaseDlg.h"

#include "WindowTranslucency.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Margin around the body in the normal state. The shadow is painted in it, and it also widens the
// resize grip.
const int SHADOW_WIDTH = 5;
// Height of the dark bar painted at the top of the body.
const int TITLE_BAR_HEIGHT = 50;
const int FRAME_BUTTON_SIZE = 32;
// Each tick moves opacity by 0.2, so a full fade takes five steps. 20 ms is the tick until
// SetFadeEffect changes it.
const int FADE_TICK_MS = 20;
const float FADE_STEP = 0.2f;
// Extra pixels inside the shadow that still count as the edge of a resizable dialog.
const int RESIZE_GRIP = 4;

const char* const ICON_MAXIMIZE = ":/VdProvix/Resources/Skin/maximize_normal.png";
const char* const ICON_RESTORE = ":/VdProvix/Resources/Skin/maximize_max_normal.png";
const char* const ICON_MINIMIZE = ":/VdProvix/Resources/Skin/minimize_normal.png";
const char* const ICON_CLOSE = ":/VdProvix/Resources/Skin/close_normal.png";

// The button is a child of pParent but is not in any layout yet; InitUI adds it to the title
// layout.
QToolButton* MakeFrameButton(QWidget* pParent, const char* szIcon, const QString& strTip)
{
    auto* pButton = new QToolButton(pParent);
    pButton->setFixedSize(FRAME_BUTTON_SIZE, FRAME_BUTTON_SIZE);
    pButton->setIconSize(QSize(FRAME_BUTTON_SIZE, FRAME_BUTTON_SIZE));
    pButton->setIcon(QIcon(QString::fromLatin1(szIcon)));
    pButton->setToolTip(strTip);
    // The style sheet picks the frame's buttons by this, not the tool buttons of the content.
    pButton->setProperty("frameButton", true);
    return pButton;
}

// With no primary screen this is an empty rectangle, so both desktop size functions return 0.
QRect AvailableDesktop()
{
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->availableGeometry() : QRect();
}

} // namespace

CBaseDlg::CBaseDlg(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // Runs the base's own InitUI: the frame is built once, before a derived dialog adds its content.
    CBaseDlg::InitUI();
}

CBaseDlg::~CBaseDlg() = default;

void CBaseDlg::InitUI()
{
    // Without translucency the margin gets an opaque light edge instead of a shadow the screen would show black.
    m_bTranslucent = WindowsCanBeTranslucent();
    setAttribute(Qt::WA_TranslucentBackground, m_bTranslucent);
    // The frameless flag drops the system frame, so dragging, resizing and the title bar all come
    // from this class.
    setWindowFlags(windowFlags() | Qt::Window | Qt::FramelessWindowHint);

    m_pBtnMax = MakeFrameButton(this, ICON_MAXIMIZE, tr("Maximize"));
    m_pBtnMin = MakeFrameButton(this, ICON_MINIMIZE, tr("Minimize"));
    m_pBtnClose = MakeFrameButton(this, ICON_CLOSE, tr("Close"));
    m_pBtnClose->setObjectName("BtnClose");
    // Minimise and maximise stay hidden until SetMinMaxButtonsVisible shows them; the close button
    // is shown from the start.
    m_pBtnMax->hide();
    m_pBtnMin->hide();
    connect(m_pBtnMax, &QToolButton::clicked, this, &CBaseDlg::maximizeWindow);
    connect(m_pBtnMin, &QToolButton::clicked, this, &CBaseDlg::minimizeWindow);
    connect(m_pBtnClose, &QToolButton::clicked, this, &CBaseDlg::closeWindow);

    m_pTitleLabel = new QLabel(this);
    m_pTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pTitleLabel->setMinimumWidth(200);
    m_pTitleLabel->setStyleSheet("font-size: 15px;color:white;");

    // Built without a parent widget and owned only by the unique_ptr, so resizeEvent must set its
    // geometry on every resize.
    m_pTitleLayout = std::make_unique<QHBoxLayout>();
    m_pTitleLayout->setSpacing(5);
    m_pTitleLayout->setContentsMargins(5, 2, 0, 0);
    m_pTitleLayout->addWidget(m_pTitleLabel);
    m_pTitleLayout->addStretch();
    m_pTitleLayout->addSpacing(5);
    m_pTitleLayout->addWidget(m_pBtnMin);
    m_pTitleLayout->addWidget(m_pBtnMax);
    m_pTitleLayout->addWidget(m_pBtnClose);
    m_pTitleLayout->addSpacing(5);

    // Installed on the dialog for derived classes to fill with their content.
    m_pMainLayout = new QVBoxLayout(this);

    m_pOpacityEffect = new QGraphicsOpacityEffect(this);
    m_pOpacityEffect->setOpacity(1.0);
    // The effect covers the whole dialog, so a fade changes the frame and all content together.
    setGraphicsEffect(m_pOpacityEffect);

    m_pFadeInTimer = new QTimer(this);
    m_pFadeInTimer->setInterval(FADE_TICK_MS);
    connect(m_pFadeInTimer, &QTimer::timeout, this, &CBaseDlg::OnFadeInTick);
    m_pFadeOutTimer = new QTimer(this);
    m_pFadeOutTimer->setInterval(FADE_TICK_MS);
    connect(m_pFadeOutTimer, &QTimer::timeout, this, &CBaseDlg::OnFadeOutTick);
}

void CBaseDlg::minimizeWindow()
{
    showMinimized();
}

void CBaseDlg::maximizeWindow()
{
    // Maximised, the margin is 0, so the body fills the screen and the shadow and edge grip go
    // away. Restoring sets the margin back before showNormal, so the resize and paint that follow
    // use it.
    if (m_bMaximized)
    {
        m_bMaximized = false;
        m_nShadowWidth = SHADOW_WIDTH;
        showNormal();
        m_pBtnMax->setIcon(QIcon(ICON_MAXIMIZE));
    }
    else
    {
        m_bMaximized = true;
        m_nShadowWidth = 0;
        showMaximized();
        m_pBtnMax->setIcon(QIcon(ICON_RESTORE));
    }
}

void CBaseDlg::closeWindow()
{
    close();
}

void CBaseDlg::ResizeWindow(int nWidth, int nHeight)
{
    resize(nWidth, nHeight);
}

void CBaseDlg::SetTitle(const QString& strTitle)
{
    m_pTitleLabel->setText(strTitle);
    m_pTitleLabel->adjustSize();
}

void CBaseDlg::SetResizable(bool bResizable)
{
    m_bResizable = bResizable;
    setAttribute(Qt::WA_MouseTracking, bResizable);
}

void CBaseDlg::SetFadeEffect(bool bFadeIn, bool bFadeOut, int nFadeInMs, int nFadeOutMs)
{
    m_bFadeIn = bFadeIn;
    m_bFadeOut = bFadeOut;
    // The tick interval is a twentieth of the time given, e.g. 400 ms gives 20 ms per tick.
    if (bFadeIn)
        m_pFadeInTimer->setInterval(nFadeInMs / 20);
    else
        m_pFadeOutTimer->setInterval(nFadeOutMs / 20);
}

void CBaseDlg::StartFadeOut()
{
    // Stops a running fade-in first, so its ticks do not raise the opacity the fade-out lowers.
    // Without fade-out the dialog hides at once and SgFadeOutFinished is not emitted.
    m_pFadeInTimer->stop();
    if (!m_bFadeOut)
    {
        hide();
        return;
    }
    SetOpacity(1.0f);
    m_pFadeOutTimer->start();
}

void CBaseDlg::RestoreWindow()
{
    // Cancels a fade-out that would hide the window, then returns it to normal size, full opacity
    // and focus.
    m_pFadeOutTimer->stop();
    m_bMaximized = false;
    m_nShadowWidth = SHADOW_WIDTH;
    showNormal();
    m_pBtnMax->setIcon(QIcon(ICON_MAXIMIZE));
    SetOpacity(1.0f);
    activateWindow();
}

void CBaseDlg::ShowLabelTip(QLabel* pLabel, const QString& strText, int nMsec)
{
    if (!pLabel)
        return;
    if (!m_pTipTimer)
    {
        m_pTipTimer = new QTimer(this);
        m_pTipTimer->setSingleShot(true);
    }
    // One label at a time: a new tip takes the timer over from the last one.
    disconnect(m_pTipTimer, &QTimer::timeout, nullptr, nullptr);
    connect(m_pTipTimer, &QTimer::timeout, pLabel, &QLabel::clear);
    pLabel->clear();
    // Derived dialogs pass their own texts, so they are looked up in the derived class's context.
    pLabel->setText(QCoreApplication::translate(metaObject()->className(), strText.toUtf8().constData()));
    // start restarts the single-shot timer, so the previous tip's pending clear is dropped and the
    // new text stays for nMsec.
    m_pTipTimer->start(nMsec);
}

void CBaseDlg::SetMinMaxButtonsVisible(bool bMinimize, bool bMaximize)
{
    m_pBtnMin->setVisible(bMinimize);
    m_pBtnMax->setVisible(bMaximize);
}

void CBaseDlg::SetTitleVisible(bool bVisible)
{
    m_pTitleLabel->setVisible(bVisible);
    // Repaints because paintEvent draws the dark title bar only while the label is visible.
    update();
}

int CBaseDlg::DesktopAvailableWidth()
{
    return AvailableDesktop().width();
}

int CBaseDlg::DesktopAvailableHeight()
{
    return AvailableDesktop().height();
}

qreal CBaseDlg::EffectOpacity() const
{
    return m_pOpacityEffect->opacity();
}

void CBaseDlg::SetOpacity(float fValue)
{
    m_fOpacity = fValue;
    // Sets both the stored value and the effect, since the fade ticks step from m_fOpacity.
    m_pOpacityEffect->setOpacity(fValue);
}

void CBaseDlg::OnFadeInTick()
{
    // Rises by 0.2 per tick. The shown value is capped at 1 so float rounding never passes it, and
    // the tick after 1 is reached stops the timer.
    if (m_fOpacity < 1.0f)
    {
        m_fOpacity += FADE_STEP;
        m_pOpacityEffect->setOpacity(m_fOpacity >= 1.0f ? 1.0 : static_cast<qreal>(m_fOpacity));
        return;
    }
    m_pFadeInTimer->stop();
    m_fOpacity = 1.0f;
}

void CBaseDlg::OnFadeOutTick()
{
    if (m_fOpacity > 0.0f)
    {
        m_fOpacity -= FADE_STEP;
        // Values under 0.1 are shown as 0, so float remainders leave no faint image. The tick
        // after opacity reaches 0 or below stops the timer, emits SgFadeOutFinished and then hides
        // the dialog.
        m_pOpacityEffect->setOpacity(m_fOpacity < 0.1f ? 0.0 : static_cast<qreal>(m_fOpacity));
        return;
    }
    m_pFadeOutTimer->stop();
    m_fOpacity = 0.0f;
    emit SgFadeOutFinished();
    hide();
}

int CBaseDlg::EdgesAt(const QPoint& ptGlobal) const
{
    const QPoint pt = mapFromGlobal(ptGlobal);
    // The grip is the margin plus 4 pixels. With margin 5 and width 400, x below 9 counts as left
    // and x from 391 on counts as right. Left and top are tested first, so they win in a window
    // narrower than two grips.
    const int nGrip = m_nShadowWidth + RESIZE_GRIP;
    int nEdges = EDGE_NONE;
    if (pt.x() < nGrip)
        nEdges |= EDGE_LEFT;
    else if (pt.x() >= width() - nGrip)
        nEdges |= EDGE_RIGHT;
    if (pt.y() < nGrip)
        nEdges |= EDGE_TOP;
    else if (pt.y() >= height() - nGrip)
        nEdges |= EDGE_BOTTOM;
    return nEdges;
}

void CBaseDlg::UpdateResizeRegion(const QPoint& ptGlobal)
{
    if (!m_bResizable)
        return;
    // A maximised window offers no edges, so the cursor is reset there.
    const int nEdges = m_bMaximized ? EDGE_NONE : EdgesAt(ptGlobal);
    // Two edges together give a diagonal cursor. Top-left and bottom-right share one direction,
    // and top-right and bottom-left share the other.
    if (nEdges == (EDGE_LEFT | EDGE_TOP) || nEdges == (EDGE_RIGHT | EDGE_BOTTOM))
        setCursor(Qt::SizeFDiagCursor);
    else if (nEdges == (EDGE_RIGHT | EDGE_TOP) || nEdges == (EDGE_LEFT | EDGE_BOTTOM))
        setCursor(Qt::SizeBDiagCursor);
    else if (nEdges & (EDGE_LEFT | EDGE_RIGHT))
        setCursor(Qt::SizeHorCursor);
    else if (nEdges & (EDGE_TOP | EDGE_BOTTOM))
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

void CBaseDlg::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    m_bLeftBtnDown = true;
    m_bDragging = true;
    // The offset from the frame's top-left keeps the pointer on the same spot of the window while
    // dragging.
    const QPoint ptOffset = pEvent->globalPos() - frameGeometry().topLeft();
    m_nDragX = ptOffset.x();
    m_nDragY = ptOffset.y();
    // The edges are fixed at press time, so a resize keeps its edges even after the pointer leaves
    // the grip.
    m_nResizeEdges = (m_bResizable && !m_bMaximized) ? EdgesAt(pEvent->globalPos()) : EDGE_NONE;
    m_ptResizeStart = pEvent->globalPos();
    // geometry, not frameGeometry, because setGeometry in mouseMoveEvent takes the same kind of
    // rectangle.
    m_rcResizeStart = geometry();
    QDialog::mousePressEvent(pEvent);
}

void CBaseDlg::mouseReleaseEvent(QMouseEvent* pEvent)
{
    m_bLeftBtnDown = false;
    m_bDragging = false;
    m_nResizeEdges = EDGE_NONE;
    QDialog::mouseReleaseEvent(pEvent);
}

void CBaseDlg::mouseMoveEvent(QMouseEvent* pEvent)
{
    const QPoint ptGlobal = pEvent->globalPos();
    // Without the left button a move only updates the cursor. Plain moves arrive only while
    // SetResizable has switched mouse tracking on.
    if (!m_bLeftBtnDown)
    {
        m_bDragging = false;
        UpdateResizeRegion(ptGlobal);
        return;
    }
    if (m_bMaximized)
        return;
    if (m_nResizeEdges != EDGE_NONE)
    {
        // Edges follow the pointer's travel since the press, never closer than the minimum size.
        const QPoint ptDelta = ptGlobal - m_ptResizeStart;
        const QSize szMin = minimumSizeHint().expandedTo(minimumSize());
        QRect rc = m_rcResizeStart;
        if (m_nResizeEdges & EDGE_LEFT)
            rc.setLeft(qMin(rc.left() + ptDelta.x(), rc.right() + 1 - szMin.width()));
        if (m_nResizeEdges & EDGE_RIGHT)
            rc.setRight(qMax(rc.right() + ptDelta.x(), rc.left() - 1 + szMin.width()));
        if (m_nResizeEdges & EDGE_TOP)
            rc.setTop(qMin(rc.top() + ptDelta.y(), rc.bottom() + 1 - szMin.height()));
        if (m_nResizeEdges & EDGE_BOTTOM)
            rc.setBottom(qMax(rc.bottom() + ptDelta.y(), rc.top() - 1 + szMin.height()));
        setGeometry(rc);
        return;
    }
    // A press outside every edge drags the window by the recorded offset.
    if (m_bDragging)
        move(ptGlobal - QPoint(m_nDragX, m_nDragY));
}

void CBaseDlg::paintEvent(QPaintEvent* pEvent)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);

    const int s = m_nShadowWidth;
    // Opaque windows get filled rings, each smaller rectangle painted over the last. With margin 5
    // the shade runs from 235 at the outer edge to 195 next to the body.
    if (s > 0 && !m_bTranslucent)
    {
        // The shadow's rings as they would look over a white desktop, darkest next to the body.
        for (int i = s - 1; i >= 0; --i)
        {
            const int nInset = s - 1 - i;
            const int nShade = 255 - (60 - 10 * i);
            painter.fillRect(QRect(nInset, nInset, width() - 2 * nInset, height() - 2 * nInset),
                             QColor(nShade, nShade, nShade));
        }
    }
    else if (s > 0)
    {
        // Translucent windows get one stroked rounded rectangle per ring. Alpha is 60 at the
        // body's edge and falls by 10 per pixel outward, down to 20.
        for (int i = 0; i < s; ++i)
        {
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            path.addRoundedRect(SHADOW_WIDTH - i, SHADOW_WIDTH - i, width() - 2 * SHADOW_WIDTH + 2 * i,
                                height() - 2 * SHADOW_WIDTH + 2 * i, 1, 1);
            painter.setPen(QColor(0, 0, 0, 60 - 10 * i));
            painter.drawPath(path);
        }
        painter.setPen(Qt::NoPen);
    }
    // The body and the 50-pixel title bar are painted after the shadow, inside the margin.
    painter.fillRect(QRect(s, s, width() - 2 * s, height() - 2 * s), Qt::white);
    if (!m_pTitleLabel->isHidden())
        painter.fillRect(QRect(s, s, width() - 2 * s, TITLE_BAR_HEIGHT), QColor(51, 51, 51));
    painter.end();

    QDialog::paintEvent(pEvent);
}

void CBaseDlg::resizeEvent(QResizeEvent* pEvent)
{
    const int s = m_nShadowWidth;
    // The title layout has no parent widget, so it is placed here: across the body's width, 5
    // pixels below its top and 37 pixels tall.
    m_pTitleLayout->setGeometry(QRect(s, s + 5, width() - 2 * s, 37));
    QDialog::resizeEvent(pEvent);
}

void CBaseDlg::showEvent(QShowEvent* pEvent)
{
    // A show during a fade-out stops it, so the remaining ticks do not hide the window again.
    m_pFadeOutTimer->stop();
    if (m_bFadeIn)
    {
        // Opacity goes to 0 before the first frame is shown, so a fading window does not flash
        // fully drawn.
        SetOpacity(0.0f);
        m_pFadeInTimer->start();
    }
    else
    {
        SetOpacity(1.0f);
    }
    activateWindow();
    QDialog::showEvent(pEvent);
}
