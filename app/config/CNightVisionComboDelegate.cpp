/*
 * Gives each night-vision item its description from Qt::UserRole + 1, shown in parentheses, as a
 * tool tip; any shown tip is hidden when an item has no description.
 */
#include "CNightVisionComboDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

CNightVisionComboDelegate::CNightVisionComboDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

bool CNightVisionComboDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                          const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Other events, and events off any item, get the base handling.
    if (!event || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString strDescription = index.data(Qt::UserRole + 1).toString();
    if (strDescription.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(event->globalPos(), QString("(%1)").arg(strDescription), view);
    }
    // The event counts as handled in both cases, so the base class's own tool tip handling does
    // not run.
    return true;
}
