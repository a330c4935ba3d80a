#include "CWheelBlocker.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace {

// A wheel that merely passes over a box must not take the focus, or the next notch would turn the box.
void KeepWheelFromTakingFocus(QAbstractSpinBox* pBox)
{
    if (pBox->focusPolicy() == Qt::WheelFocus)
        pBox->setFocusPolicy(Qt::StrongFocus);
}

} // namespace

CWheelBlocker::CWheelBlocker(QObject* parent)
    : QObject(parent)
{
}

void CWheelBlocker::InstallOn(QObject* pTarget)
{
    // One blocker per object, owned by it, so it never outlives what it watches.
    auto* pBlocker = pTarget->findChild<CWheelBlocker*>(QString(), Qt::FindDirectChildrenOnly);
    if (!pBlocker)
        pBlocker = new CWheelBlocker(pTarget);
    pTarget->installEventFilter(pBlocker);
}

void CWheelBlocker::Install(QComboBox* pCombo)
{
    if (pCombo)
        InstallOn(pCombo);
}

void CWheelBlocker::Install(QAbstractSpinBox* pBox)
{
    if (!pBox)
        return;
    KeepWheelFromTakingFocus(pBox);
    InstallOn(pBox);
}

void CWheelBlocker::InstallOnApplication()
{
    if (!qApp)
        return;
    InstallOn(qApp);
    // Boxes made before the blocker came have been polished already.
    for (QWidget* pWidget : QApplication::allWidgets())
    {
        if (auto* pBox = qobject_cast<QAbstractSpinBox*>(pWidget))
            KeepWheelFromTakingFocus(pBox);
    }
}

bool CWheelBlocker::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Polish)
    {
        // Seen here when the blocker watches the whole application: every box is set up before it shows.
        if (auto* pBox = qobject_cast<QAbstractSpinBox*>(pWatched))
            KeepWheelFromTakingFocus(pBox);
        return QObject::eventFilter(pWatched, pEvent);
    }
    if (pEvent->type() != QEvent::Wheel)
        return QObject::eventFilter(pWatched, pEvent);
    // A combo box swallows the wheel: neither the box nor the page under it moves. The open list is not a
    // QComboBox, so it still scrolls.
    if (qobject_cast<QComboBox*>(pWatched))
    {
        pEvent->accept();
        return true;
    }
    // An ignored wheel goes on to the parents, so the page under an unfocused box scrolls.
    auto* pBox = qobject_cast<QAbstractSpinBox*>(pWatched);
    if (pBox && !pBox->hasFocus())
    {
        pEvent->ignore();
        return true;
    }
    return QObject::eventFilter(pWatched, pEvent);
}
