#pragma once

#include <QTableWidgetItem>

// How a column of the device table sorts.
enum DEVICE_SORT_KIND
{
    SORT_TEXT = 0,
    SORT_IP = 1,
    SORT_PORT = 2,
    SORT_MAC = 3,
    SORT_VERSION = 4,
};

// A device table cell that sorts by its column's kind instead of by plain text. GUI thread only.
class CDeviceTableSortItem : public QTableWidgetItem
{
public:
    CDeviceTableSortItem(const QString& strText, int nSortKind);

    bool operator<(const QTableWidgetItem& other) const override;

    int SortKind() const { return m_nSortKind; }

private:
    int m_nSortKind = SORT_TEXT;
};
