#pragma once

#include <QImage>
#include <QWidget>

// The surface of the live preview: paints the latest decoded frame handed to it and, while the video is zoomed,
// lets the user drag it around inside its frame. GUI thread only; frames from the player's thread arrive
// through a queued call of SetFrame.
class QPlayWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QPlayWidget(QWidget* parent = nullptr);

    void SetDragMode(bool on);
    bool IsDragMode() const { return m_bDragMode; }
    bool IsDragging() const { return m_bDragging; }
    const QImage& Frame() const { return m_imgFrame; }

public slots:
    // Keeps the frame (implicitly shared, so the sender must hand over a deep copy of the player's buffer).
    void SetFrame(const QImage& imgFrame);
    void ClearFrame();

protected:
    void enterEvent(QEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    bool m_bPressed = false;
    bool m_bDragging = false;
    bool m_bDragMode = false;
    int m_nDragX = 0;
    int m_nDragY = 0;
    QImage m_imgFrame;
};
