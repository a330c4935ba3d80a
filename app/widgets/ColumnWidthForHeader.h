#pragma once

class QTableView;

// The width a table column gets when it wants nWidth: more where its header text needs more, so a header
// (a long translation, a wider font) is never cut on both sides.
int ColumnWidthForHeader(const QTableView* pTable, int nColumn, int nWidth);
