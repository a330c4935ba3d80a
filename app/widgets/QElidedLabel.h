#pragma once

#include <QLabel>

// A one-line label that keeps its whole text but shows it elided in the middle when it does not fit, so both
// the start and the end of a long path stay readable. GUI thread only.
class QElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit QElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // What the label shows at its current width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
