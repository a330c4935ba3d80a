#pragma once

#include <QObject>

class QComboBox;

// Swallows mouse-wheel events aimed at combo boxes, so scrolling a page never changes a setting. Installed on
// one box by CreateComboBox, or on the application to cover every combo box of the program. GUI thread only.
class CWheelBlocker final : public QObject
{
    Q_OBJECT

public:
    explicit CWheelBlocker(QObject* parent = nullptr);

    // Installs the shared blocker on the box.
    static void Install(QComboBox* pCombo);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
};
