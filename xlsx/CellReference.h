#pragma once

#include <QString>

namespace QXlsx {

// One cell address, 1-based row and column, as in "B3".
class CellReference
{
public:
    CellReference() = default;
    CellReference(int row, int column);
    CellReference(const QString& cell); // NOLINT: implicit like the text form callers pass
    CellReference(const char* cell);    // NOLINT

    QString toString(bool rowAbs = false, bool colAbs = false) const;
    bool isValid() const;
    int row() const { return m_nRow; }
    int column() const { return m_nColumn; }
    void setRow(int row) { m_nRow = row; }
    void setColumn(int column) { m_nColumn = column; }

    bool operator==(const CellReference& other) const;
    bool operator!=(const CellReference& other) const { return !(*this == other); }

    // Column letters of a 1-based column ("A", "AB"); empty when out of range.
    static QString ColumnName(int column);
    // Parses "A1" / "$A$1" into row and column; false for anything else or out of range.
    static bool Parse(const QStringRef& text, int& row, int& column);

private:
    int m_nRow = -1;
    int m_nColumn = -1;
};

} // namespace QXlsx
