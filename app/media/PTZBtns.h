#pragma once

#include <QPixmap>
#include <QWidget>

class QEvent;
class QFocusEvent;
class QHideEvent;
class QMouseEvent;
class QPaintEvent;

namespace Zelt {

// Round direction pad painted from pictures: maps the pointer to one of eight sectors of a ring and reports the
// press and the release of a sector. GUI thread only.
class PTZBtns : public QWidget
{
    Q_OBJECT

public:
    // Sectors clockwise from up; -1 is none.
    enum SECTOR { SECTOR_NONE = -1, SECTOR_UP = 0, SECTOR_RIGHT = 2, SECTOR_DOWN = 4, SECTOR_LEFT = 6 };
    // Pointer states.
    enum STATE { STATE_IDLE = 0, STATE_HOVER = 1, STATE_PRESSED = 2, STATE_DISABLED = 3 };

    explicit PTZBtns(QWidget* parent = nullptr);

    void SetDiagonalsDisabled(bool bDisabled);
    int GetSectorAt(int x, int y) const;
    int SectorFromSlope(double dSlope, bool bAbove) const;

    // Ends a press that is under way as its release would (the owner changes what the pad drives).
    void EndPress() { AbandonPress(); }

    int State() const { return m_nState; }
    bool IsPressed() const { return m_bPressed; }
    int CurrentSector() const { return m_nCurrentSector; }
    int CenterX() const { return m_nCenterX; }
    int CenterY() const { return m_nCenterY; }

signals:
    void SignalPressed(int iIndex);
    void SignalReleased(int iIndex);

protected:
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    bool SectorAllowed(int nSector) const;
    // Ends a press that is under way without its release (pointer gone, pad hidden, window left): reports the
    // release, so the movement it started is stopped.
    void AbandonPress();

    QPixmap m_pixBackground;
    QPixmap m_pixNormal;
    QPixmap m_pixHover;
    QPixmap m_pixDisabled;
    QPixmap m_pixPressed;
    bool m_bEnabled = true;
    int m_nState = STATE_IDLE;
    bool m_bPressed = false;
    bool m_bDiagonalsDisabled = false;
    int m_nCenterX = 0;
    int m_nCenterY = 0;
    int m_nCurrentSector = SECTOR_NONE;
    double m_dSlopeLimits[8] = {};
    int m_nInnerRadiusSq = 529;
    int m_nOuterRadiusSq = 3364;
    int m_nArrowWidth = 0;
    int m_nArrowHeight = 0;
};

} // namespace Zelt
