#pragma once

#include <QRadioButton>

// A flat tab button for the configuration pages: no radio indicator, a coloured bar under the checked one.
class QCustomRadioBox : public QRadioButton
{
    Q_OBJECT

public:
    explicit QCustomRadioBox(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
