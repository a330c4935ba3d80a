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
    // The whole tab takes the click: its text is drawn centred, away from where a radio button's label sits.
    bool hitButton(const QPoint& pos) const override;
};
