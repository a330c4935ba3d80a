/*
 * Converts between a cell address in A1 text form and its 1-based row and column numbers. Parse is
 * the one reader; the text constructors here and CellRange both use it. ColumnName and toString
 * write the text form back, adding '$' markers on request. A reference that fails to parse keeps
 * the default -1 row and column, which isValid rejects.
 */
#include "CellReference.h"

#include "XlsxConstants.h"

namespace QXlsx {

CellReference::CellReference(int row, int column) : m_nRow(row), m_nColumn(column) {}

CellReference::CellReference(const QString& cell)
{
    int nRow = 0;
    int nColumn = 0;
    // The members are assigned only on success, so bad text such as "1A" leaves the reference
    // invalid.
    if (Parse(QStringRef(&cell), nRow, nColumn)) {
        m_nRow = nRow;
        m_nColumn = nColumn;
    }
}

CellReference::CellReference(const char* cell) : CellReference(QString::fromLatin1(cell)) {}

QString CellReference::toString(bool rowAbs, bool colAbs) const
{
    if (!isValid())
        return QString();
    QString strText;
    if (colAbs)
        strText += QLatin1Char('$');
    strText += ColumnName(m_nColumn);
    if (rowAbs)
        strText += QLatin1Char('$');
    strText += QString::number(m_nRow);
    return strText;
}

bool CellReference::isValid() const
{
    return m_nRow >= 1 && m_nRow <= XLSX_MAX_ROWS && m_nColumn >= 1 && m_nColumn <= XLSX_MAX_COLUMNS;
}

bool CellReference::operator==(const CellReference& other) const
{
    return m_nRow == other.m_nRow && m_nColumn == other.m_nColumn;
}

QString CellReference::ColumnName(int column)
{
    if (column < 1 || column > XLSX_MAX_COLUMNS)
        return QString();
    QString strName;
    while (column > 0) {
        // Letters count from 1 with no zero digit, which is why 1 is subtracted before each step.
        // Column 28 gives 27 % 26 = 1, so 'B'; then (27) / 26 = 1 gives 'A', making "AB". Column
        // 26 gives 'Z' and then 0, so "Z".
        const int nDigit = (column - 1) % 26;
        strName.prepend(QChar('A' + nDigit));
        column = (column - 1) / 26;
    }
    return strName;
}

bool CellReference::Parse(const QStringRef& text, int& row, int& column)
{
    int nPos = 0;
    const int nLen = text.size();
    // One optional '$' may come before the letters and one before the digits. They are dropped, so
    // "$B$3", "B$3" and "B3" parse alike.
    if (nPos < nLen && text.at(nPos) == QLatin1Char('$'))
        ++nPos;
    int nColumn = 0;
    int nLetters = 0;
    while (nPos < nLen) {
        const ushort ch = text.at(nPos).unicode();
        int nDigit = 0;
        if (ch >= 'A' && ch <= 'Z')
            nDigit = ch - 'A' + 1;
        else if (ch >= 'a' && ch <= 'z')
            nDigit = ch - 'a' + 1;
        else
            break;
        // Three letters reach XFD; more cannot be a column and would overflow.
        if (++nLetters > 3)
            return false;
        // The same numbering read forward: "AB" gives 1 * 26 + 2 = 28.
        nColumn = nColumn * 26 + nDigit;
        ++nPos;
    }
    if (nLetters == 0 || nColumn > XLSX_MAX_COLUMNS)
        return false;
    if (nPos < nLen && text.at(nPos) == QLatin1Char('$'))
        ++nPos;
    int nRow = 0;
    int nDigits = 0;
    while (nPos < nLen) {
        const ushort ch = text.at(nPos).unicode();
        // Any character after the digits, including a space, makes the whole text fail.
        if (ch < '0' || ch > '9')
            return false;
        // Seven digits are at most 9999999, so the running value cannot overflow int before the
        // range check.
        if (++nDigits > 7)
            return false;
        nRow = nRow * 10 + (ch - '0');
        ++nPos;
    }
    // "A0" and the bare column "A" both fail here.
    if (nDigits == 0 || nRow < 1 || nRow > XLSX_MAX_ROWS)
        return false;
    // The outputs are written only on success; on failure the caller's variables keep their
    // earlier values.
    row = nRow;
    column = nColumn;
    return true;
}

} // namespace QXlsx
