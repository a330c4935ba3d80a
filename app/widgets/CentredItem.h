#pragma once

#include <QString>

class QStandardItem;

// A table cell with its text centred, as the device tables show their values.
QStandardItem* CreateCentredItem(const QString& strText);
