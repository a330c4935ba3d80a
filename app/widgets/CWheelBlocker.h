#pragma once

#include <QObject>

class QAbstractSpinBox;
class QComboBox;

// Keeps the mouse wheel from changing a setting while a page scrolls: combo boxes swallow the wheel, and date,
// time and spin boxes take it only while they have the keyboard focus (otherwise it scrolls the page). Installed
// on one box, or once on the application to cover every box of the program. GUI thread only.
class CWheelBlocker final : public QObject
{
    Q_OBJECT

public:
    explicit CWheelBlocker(QObject* parent = nullptr);

    // Installs the shared blocker on the box.
    static void Install(QComboBox* pCombo);
    static void Install(QAbstractSpinBox* pBox);
    // Installs one blocker on the application; later calls do nothing.
    static void InstallOnApplication();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    static void InstallOn(QObject* pTarget);
};
