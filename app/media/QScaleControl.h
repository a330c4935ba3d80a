#pragma once

#include <QWidget>

// The hour ruler above the day bars of the record-plan tab; its ticks stand over the bars' grid lines.
class QScaleControl : public QWidget
{
    Q_OBJECT

public:
    explicit QScaleControl(QWidget* parent = nullptr);

    void SetShowScale(bool bShow);
    bool IsScaleShown() const { return m_bShowScale; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    bool m_bShowScale = false;
};
