#pragma once

#include <QTableWidgetItem>

// The check cell of an upgrade page row. It also carries the row's place in the page's own order, so that a run
// of rows appended at the end is put where each belongs by one sort of the table. GUI thread only.
class CUpgradeCheckItem : public QTableWidgetItem
{
public:
    CUpgradeCheckItem();

    bool operator<(const QTableWidgetItem& other) const override;

    void SetRank(int nRank) { m_nRank = nRank; }

private:
    int m_nRank = 0;
};
