#include "QDeviceTable.h"

QDeviceTable::QDeviceTable(QWidget* parent)
    : QTableWidget(parent)
{
}

void QDeviceTable::rowsInserted(const QModelIndex& /*parent*/, int /*start*/, int /*end*/)
{
    // The delayed layout updates the widgets' geometry (and fetches more, as the base would for a hidden view).
    scheduleDelayedItemsLayout();
}
