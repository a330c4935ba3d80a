/*
 * Builds and formats rectangular cell ranges. The constructors set the four bounds directly, from
 * two CellReference corners, or by parsing text such as "A1:C10" through CellReference::Parse.
 * toString and isValid read the bounds back through the corner references. Text that fails to
 * parse, or whose corners run backwards, leaves the default bounds, which isValid rejects.
 */
#include "CellRange.h"

#include <QVector>

namespace QXlsx {

CellRange::CellRange(int firstRow, int firstColumn, int lastRow, int lastColumn)
    : m_nTop(firstRow), m_nLeft(firstColumn), m_nBottom(lastRow), m_nRight(lastColumn)
{
}

CellRange::CellRange(const CellReference& topLeft, const CellReference& bottomRight)
    : CellRange(topLeft.row(), topLeft.column(), bottomRight.row(), bottomRight.column())
{
}

CellRange::CellRange(const QString& range)
{
    const QVector<QStringRef> vecParts = range.splitRef(QLatin1Char(':'));
    // "B2" splits into one part and "A1:C3" into two. "A1:B2:C3" gives three parts and returns
    // early, so the range stays invalid.
    if (vecParts.isEmpty() || vecParts.size() > 2)
        return;
    int nTop = 0;
    int nLeft = 0;
    if (!CellReference::Parse(vecParts.at(0), nTop, nLeft))
        return;
    // A lone reference makes a one-cell range, so "B2" gives top = bottom = 2 and left = right =
    // 2.
    int nBottom = nTop;
    int nRight = nLeft;
    if (vecParts.size() == 2 && !CellReference::Parse(vecParts.at(1), nBottom, nRight))
        return;
    // "C3:A1" parses but runs backwards, so it is rejected rather than swapped.
    if (nBottom < nTop || nRight < nLeft)
        return;
    m_nTop = nTop;
    m_nLeft = nLeft;
    m_nBottom = nBottom;
    m_nRight = nRight;
}

CellRange::CellRange(const char* range) : CellRange(QString::fromLatin1(range)) {}

QString CellRange::toString(bool rowAbs, bool colAbs) const
{
    if (!isValid())
        return QString();
    const QString strFirst = topLeft().toString(rowAbs, colAbs);
    // A one-cell range is written without a colon, e.g. "B2" instead of "B2:B2".
    if (m_nTop == m_nBottom && m_nLeft == m_nRight)
        return strFirst;
    return strFirst + QLatin1Char(':') + bottomRight().toString(rowAbs, colAbs);
}

bool CellRange::isValid() const
{
    return topLeft().isValid() && bottomRight().isValid() && m_nBottom >= m_nTop && m_nRight >= m_nLeft;
}

bool CellRange::operator==(const CellRange& other) const
{
    return m_nTop == other.m_nTop && m_nLeft == other.m_nLeft && m_nBottom == other.m_nBottom
        && m_nRight == other.m_nRight;
}

} // namespace QXlsx
