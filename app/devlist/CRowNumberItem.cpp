/*
 * Derives its display text on each request from the item's current table row plus one, so row 0
 * shows 1; outside a table it shows empty text.
 */
#include "CRowNumberItem.h"

#include <QTableWidget>

CRowNumberItem::CRowNumberItem()
    : QTableWidgetItem(QTableWidgetItem::UserType)
{
}

QVariant CRowNumberItem::data(int role) const
{
    if (role == Qt::DisplayRole)
    {
        const QTableWidget* pTable = tableWidget();
        return pTable ? QVariant(QString::number(pTable->row(this) + 1)) : QVariant(QString());
    }
    return QTableWidgetItem::data(role);
}
