#pragma once

#include "CellReference.h"

#include <QString>

namespace QXlsx {

// A rectangle of cells such as "A1:C10"; the default range is invalid and counts no rows or columns.
class CellRange
{
public:
    CellRange() = default;
    CellRange(int firstRow, int firstColumn, int lastRow, int lastColumn);
    CellRange(const CellReference& topLeft, const CellReference& bottomRight);
    CellRange(const QString& range); // NOLINT: implicit like the text form callers pass
    CellRange(const char* range);    // NOLINT

    QString toString(bool rowAbs = false, bool colAbs = false) const;
    bool isValid() const;

    int firstRow() const { return m_nTop; }
    int lastRow() const { return m_nBottom; }
    int firstColumn() const { return m_nLeft; }
    int lastColumn() const { return m_nRight; }
    int rowCount() const { return m_nBottom - m_nTop + 1; }
    int columnCount() const { return m_nRight - m_nLeft + 1; }
    CellReference topLeft() const { return CellReference(m_nTop, m_nLeft); }
    CellReference bottomRight() const { return CellReference(m_nBottom, m_nRight); }

    void setFirstRow(int row) { m_nTop = row; }
    void setLastRow(int row) { m_nBottom = row; }
    void setFirstColumn(int column) { m_nLeft = column; }
    void setLastColumn(int column) { m_nRight = column; }

    bool operator==(const CellRange& other) const;
    bool operator!=(const CellRange& other) const { return !(*this == other); }

private:
    int m_nTop = -1;
    int m_nLeft = -1;
    int m_nBottom = -2;
    int m_nRight = -2;
};

} // namespace QXlsx
