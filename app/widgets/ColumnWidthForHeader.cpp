#include "ColumnWidthForHeader.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

int ColumnWidthForHeader(const QTableView* pTable, int nColumn, int nWidth)
{
    // The hint is the header's text and its style's padding, in the font the style sheet gave the header.
    return std::max(nWidth, pTable->horizontalHeader()->sectionSizeHint(nColumn));
}
