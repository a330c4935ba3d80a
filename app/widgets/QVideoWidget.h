#pragma once

#include "QPlayWidget.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QWidget>

class QPushButton;

// The frame of a camera's live preview: holds the play surface, zooms it with the mouse wheel (1.0 to 2.5
// times) and shows it full screen with a button in its bottom-right corner. GUI thread only.
class QVideoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QVideoWidget(QWidget* parent = nullptr);

    // Native window of the surface, for a player that draws into a window handle. Frames of our player arrive
    // through SetFrame instead; calling this turns the surface into a native window.
    WId PlayWinId();
    void SetPlaying(bool playing);

    bool IsPlaying() const { return m_bPlaying; }
    double Zoom() const { return m_dZoom; }
    QPlayWidget* PlayWidget() { return &m_playWidget; }
    QPushButton* FullScreenButton() const { return m_pBtnFullScreen; }

    static constexpr double MIN_ZOOM = 1.0;
    static constexpr double MAX_ZOOM = 2.5;

signals:
    void SigSizeChanged();

public slots:
    void SlotBtnFullScreenClicked();
    // Latest decoded frame for the surface; connect the player's frame signal here with a queued connection.
    void SetFrame(const QImage& imgFrame);

protected slots:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;

private:
    void ZoomBy(double dStep);
    void ResetZoom();
    void LeaveFullScreen();
    void SetButtonPicture(const char* szPicture);

    QPlayWidget m_playWidget;
    QPushButton* m_pBtnFullScreen = nullptr;
    QSize m_sizePlay;
    QRect m_rcSaved;
    QColor m_clrBackground = QColor("#BCBCBC");
    double m_dZoom = 1.0;
    bool m_bPlaying = false;
};
