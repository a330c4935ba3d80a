#pragma once

#include <QWidget>

class CSlider;
class QLabel;

// A click-to-position slider with a label that shows the value, live while the handle is dragged. It reports
// a new value once, when the user lets go or the value is set.
class QCustomSlider : public QWidget
{
    Q_OBJECT

public:
    explicit QCustomSlider(QWidget* parent = nullptr);
    QCustomSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    int value() const;
    CSlider* Slider() const { return m_pSlider; }
    QLabel* ValueLabel() const { return m_pLabel; }

signals:
    void SigValueChanged(int value);

public slots:
    void setValue(int value);
    void setOrientation(Qt::Orientation orientation);
    void setRange(int min, int max);
    void SlotValueChanged(int value);
    void SlotSliderMoved(int position);

private:
    CSlider* m_pSlider = nullptr;
    QLabel* m_pLabel = nullptr;
    int m_nLastValue = 0;
};
