#include "CWheelBlocker.h"

#include <QComboBox>
#include <QEvent>

CWheelBlocker::CWheelBlocker(QObject* parent)
    : QObject(parent)
{
}

void CWheelBlocker::Install(QComboBox* pCombo)
{
    if (!pCombo)
        return;
    // One blocker per box, owned by the box, so it never outlives what it watches.
    auto* pBlocker = pCombo->findChild<CWheelBlocker*>(QString(), Qt::FindDirectChildrenOnly);
    if (!pBlocker)
        pBlocker = new CWheelBlocker(pCombo);
    pCombo->installEventFilter(pBlocker);
}

bool CWheelBlocker::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The open list is not a QComboBox, so it still scrolls.
    if (pEvent->type() == QEvent::Wheel && qobject_cast<QComboBox*>(pWatched))
    {
        pEvent->ignore();
        return true;
    }
    return QObject::eventFilter(pWatched, pEvent);
}
