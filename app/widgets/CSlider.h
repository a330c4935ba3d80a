#pragma once

#include <QSlider>

class QPoint;

// Slider whose value is set by a click anywhere on the groove: the handle follows the pointer while the left
// button is held and the value is taken on release.
class CSlider : public QSlider
{
    Q_OBJECT

public:
    explicit CSlider(QWidget* parent = nullptr);
    explicit CSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The value under a point of the widget; the top of a vertical slider is its maximum.
    int PositionToValue(const QPoint& pos) const;

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    bool m_bPressed = false;
};
