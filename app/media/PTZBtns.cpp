/*
 * Turns pointer positions into one of eight ring sectors and runs a press/release protocol on
 * them. A press on an allowed sector records it and emits SignalPressed. Moves are then ignored,
 * so the sector stays fixed until SignalReleased reports it. That release comes from the real
 * mouse release or from AbandonPress, which runs when the pointer leaves, the pad hides, loses
 * focus, is disabled or its window is deactivated. Painting draws the four straight arrows and
 * highlights the current sector when it is allowed.
 */
#include "PTZBtns.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Zelt {

namespace {

const double PI = 3.14159265358979323846;

} // namespace

PTZBtns::PTZBtns(QWidget* parent)
    : QWidget(parent)
    , m_pixBackground(":/VdProvix/Resources/Skin/ptz/PTZ_bg.png")
    , m_pixNormal(":/VdProvix/Resources/Skin//ptz/PTZ_normal.png")
    , m_pixHover(":/VdProvix/Resources/Skin//ptz/PTZ_hover.png")
    , m_pixDisabled(":/VdProvix/Resources/Skin//ptz/PTZ_disable.png")
    , m_pixPressed(":/VdProvix/Resources/Skin//ptz/PTZ_pressed.png")
{
    setMouseTracking(true);
    // The ring's centre is the middle of the background picture, in widget coordinates.
    m_nCenterX = m_pixBackground.width() / 2;
    m_nCenterY = m_pixBackground.height() / 2;
    // SectorFromSlope reads the first two limits: tan(3π/8) ≈ 2.414 and tan(π/8) ≈ 0.414. These
    // are the slopes of the 67.5° and 22.5° lines that split each quarter into straight and
    // diagonal sectors.
    const double dAngles[8] = {3, 1, 15, 13, 11, 9, 7, 5};
    for (int i = 0; i < 8; ++i)
        m_dSlopeLimits[i] = std::tan(dAngles[i] * PI / 8);
    m_nArrowWidth = m_pixNormal.width();
    m_nArrowHeight = m_pixNormal.height();
    setFixedSize(m_pixBackground.size());
}

void PTZBtns::SetDiagonalsDisabled(bool bDisabled)
{
    m_bDiagonalsDisabled = bDisabled;
    update();
}

// A point inside the inner radius (squared 529, so 23 px) or beyond the outer one (3364, so 58 px)
// is off the ring and gives no sector. On an axis the sector is chosen directly, which also keeps
// a zero dx out of the divisor.
int PTZBtns::GetSectorAt(int x, int y) const
{
    const int dx = x - m_nCenterX;
    const int dy = y - m_nCenterY;
    const int nDistanceSq = dx * dx + dy * dy;
    if (nDistanceSq < m_nInnerRadiusSq || nDistanceSq > m_nOuterRadiusSq)
        return SECTOR_NONE;
    if (dx == 0) {
        if (dy == 0)
            return SECTOR_NONE;
        return dy < 0 ? SECTOR_UP : SECTOR_DOWN;
    }
    if (dy == 0)
        return dx < 0 ? SECTOR_LEFT : SECTOR_RIGHT;
    // Slope with y growing upwards.
    return SectorFromSlope(static_cast<double>(dy) / -dx, dy < 0);
}

// The sign of the slope together with bAbove fixes the quadrant. Example: dx 10, dy −10 (up-right
// at 45°) gives slope 1, above; 1 lies between 0.414 and 2.414, so the result is 1, the up-right
// diagonal. With dx 10, dy −30 the slope 3 exceeds 2.414 and gives 0, up.
int PTZBtns::SectorFromSlope(double dSlope, bool bAbove) const
{
    const double t3 = m_dSlopeLimits[0];
    const double t1 = m_dSlopeLimits[1];
    if (bAbove) {
        if (dSlope >= 0)
            return dSlope < t1 ? 2 : (dSlope < t3 ? 1 : 0);
        return dSlope < -t3 ? 0 : (dSlope < -t1 ? 7 : 6);
    }
    if (dSlope >= 0)
        return dSlope < t1 ? 6 : (dSlope < t3 ? 5 : 4);
    return dSlope < -t3 ? 4 : (dSlope < -t1 ? 3 : 2);
}

// Odd sectors are the diagonals, refused while SetDiagonalsDisabled(true) holds; SECTOR_NONE is
// always refused.
bool PTZBtns::SectorAllowed(int nSector) const
{
    return nSector >= 0 && !(m_bDiagonalsDisabled && nSector % 2 != 0);
}

void PTZBtns::mouseMoveEvent(QMouseEvent* pEvent)
{
    // While pressed the sector is frozen, so the release names the pressed sector. Hover is set
    // for any sector, diagonals included; paintEvent highlights only allowed ones.
    if (m_nState == STATE_DISABLED || m_bPressed)
        return;
    m_nCurrentSector = GetSectorAt(pEvent->pos().x(), pEvent->pos().y());
    m_nState = m_nCurrentSector != SECTOR_NONE ? STATE_HOVER : STATE_IDLE;
    update();
}

void PTZBtns::mousePressEvent(QMouseEvent* pEvent)
{
    if (m_nState == STATE_DISABLED)
        return;
    m_nCurrentSector = GetSectorAt(pEvent->pos().x(), pEvent->pos().y());
    // A press off the ring or on a refused diagonal leaves m_bPressed false, so no release is
    // reported for it.
    if (!SectorAllowed(m_nCurrentSector)) {
        m_nState = STATE_IDLE;
    } else {
        m_nState = STATE_PRESSED;
        m_bPressed = true;
        emit SignalPressed(m_nCurrentSector);
    }
    update();
}

void PTZBtns::mouseReleaseEvent(QMouseEvent*)
{
    if (m_nState == STATE_DISABLED)
        return;
    // The release names the pressed sector, wherever the pointer is now.
    const bool bReport = m_bPressed && SectorAllowed(m_nCurrentSector);
    m_bPressed = false;
    m_nState = STATE_IDLE;
    if (bReport)
        emit SignalReleased(m_nCurrentSector);
    update();
}

// The sector is copied before it is cleared, so the release names what was pressed. STATE_DISABLED
// is kept. With nothing pressed this only resets the sector and state.
void PTZBtns::AbandonPress()
{
    const bool bReport = m_bPressed && SectorAllowed(m_nCurrentSector);
    const int nSector = m_nCurrentSector;
    m_bPressed = false;
    m_nCurrentSector = SECTOR_NONE;
    if (m_nState != STATE_DISABLED)
        m_nState = STATE_IDLE;
    if (bReport)
        emit SignalReleased(nSector);
    update();
}

void PTZBtns::leaveEvent(QEvent* pEvent)
{
    AbandonPress();
    QWidget::leaveEvent(pEvent);
}

void PTZBtns::hideEvent(QHideEvent* pEvent)
{
    AbandonPress();
    QWidget::hideEvent(pEvent);
}

void PTZBtns::focusOutEvent(QFocusEvent* pEvent)
{
    AbandonPress();
    QWidget::focusOutEvent(pEvent);
}

void PTZBtns::changeEvent(QEvent* pEvent)
{
    // AbandonPress runs first, so disabling mid-press still reports the release; the state set
    // afterwards overrides the idle it left.
    if (pEvent->type() == QEvent::EnabledChange) {
        m_bEnabled = isEnabled();
        AbandonPress();
        m_nState = m_bEnabled ? STATE_IDLE : STATE_DISABLED;
        update();
    }
    QWidget::changeEvent(pEvent);
}

bool PTZBtns::event(QEvent* pEvent)
{
    // A modal box over the page takes the pointer: the release may never reach the pad.
    if (pEvent->type() == QEvent::WindowDeactivate)
        AbandonPress();
    return QWidget::event(pEvent);
}

void PTZBtns::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_pixBackground);
    const int nSide = std::min(m_pixBackground.width(), m_pixBackground.height());
    // The origin moves to the picture's centre, and the arrow is drawn pointing up, 4 px below the
    // top edge. It is rotated 45° per sector step, so sector 2 turns it 90° to the right. Each
    // rotation is undone so the next arrow starts from up.
    painter.translate(nSide / 2, nSide / 2);
    const QRect rcArrow(-m_nArrowWidth / 2, 4 - nSide / 2, m_nArrowWidth, m_nArrowHeight);
    const QPixmap& pixArrow = m_bEnabled ? m_pixNormal : m_pixDisabled;
    for (int nSector = SECTOR_UP; nSector <= SECTOR_LEFT; nSector += 2) {
        painter.rotate(nSector * 45.0);
        painter.drawPixmap(rcArrow, pixArrow);
        painter.rotate(-nSector * 45.0);
    }
    if (m_bEnabled && (m_nState == STATE_HOVER || m_nState == STATE_PRESSED) && SectorAllowed(m_nCurrentSector)) {
        painter.rotate(m_nCurrentSector * 45.0);
        painter.drawPixmap(rcArrow, m_nState == STATE_HOVER ? m_pixHover : m_pixPressed);
    }
}

} // namespace Zelt
