#pragma once

#include <QTableWidgetItem>

// How a column of the upgrade page sorts.
enum UPGRADE_SORT_KIND
{
    UPGRADE_SORT_TEXT = 0,
    UPGRADE_SORT_ADDRESS = 1,
    UPGRADE_SORT_PORT = 2,
    UPGRADE_SORT_VERSION = 3,
};

// A cell of the upgrade page's table that sorts by its column's kind. GUI thread only.
class CUpgradeSortItem : public QTableWidgetItem
{
public:
    CUpgradeSortItem(const QString& strText, int nSortKind);

    bool operator<(const QTableWidgetItem& other) const override;
    int SortKind() const { return m_nSortKind; }

private:
    int m_nSortKind = UPGRADE_SORT_TEXT;
};
