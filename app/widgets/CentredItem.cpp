/*
 * Makes a new item holding the text, centred both ways; the caller owns it.
 */
#include "CentredItem.h"

#include <QStandardItem>

QStandardItem* CreateCentredItem(const QString& strText)
{
    auto* pItem = new QStandardItem(strText);
    pItem->setTextAlignment(Qt::AlignCenter);
    return pItem;
}
