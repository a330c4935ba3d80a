#include "CSheetPart.h"

#include "CStyleTable.h"
#include "CellReference.h"
#include "XlsxConstants.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace QXlsx {

namespace {

const char EMPTY_SHEET[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData/>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "</worksheet>";

bool NeedsSpacePreserve(const QString& strText)
{
    return !strText.isEmpty()
        && (strText.at(0).isSpace() || strText.at(strText.size() - 1).isSpace() || strText.contains(QLatin1Char('\n')));
}

} // namespace

void CSheetPart::InitEmpty()
{
    QString strError;
    Load(QByteArray(EMPTY_SHEET), QVector<QString>(), strError);
    m_bModified = true;
}

bool CSheetPart::ParseCell(QXmlStreamReader& reader, SHEET_CELL& cell, QString& strType, QString& strRaw,
                           QString& strError)
{
    // Reads the children of <c> up to its end tag.
    int nDepth = 0;
    bool bInline = false;
    int nInlineRunDepth = -1;
    while (!reader.atEnd()) {
        if (!ReadNextGuarded(reader, strError))
            return false;
        if (reader.isStartElement()) {
            ++nDepth;
            const QStringRef name = reader.name();
            if (nDepth == 1 && name == QLatin1String("v")) {
                strRaw = reader.readElementText();
                --nDepth;
            } else if (nDepth == 1 && name == QLatin1String("f")) {
                const QXmlStreamAttributes attrs = reader.attributes();
                cell.bFormula = true;
                if (attrs.value(QLatin1String("t")) == QLatin1String("shared")) {
                    bool bOk = false;
                    const int nIndex = attrs.value(QLatin1String("si")).toInt(&bOk);
                    if (bOk && nIndex >= 0) {
                        cell.nSharedIndex = nIndex;
                        cell.bSharedMaster = attrs.hasAttribute(QLatin1String("ref"));
                    }
                }
                cell.strFormula = reader.readElementText();
                --nDepth;
            } else if (nDepth == 1 && name == QLatin1String("is")) {
                bInline = true;
                strRaw.clear();
            } else if (bInline && name == QLatin1String("t") && (nDepth == 2 || nDepth == nInlineRunDepth + 1)) {
                strRaw += reader.readElementText();
                --nDepth;
            } else if (bInline && nDepth == 2 && name == QLatin1String("r")) {
                nInlineRunDepth = nDepth;
            } else {
                reader.skipCurrentElement(); // phonetic runs, extensions
                if (reader.hasError()) {
                    strError = reader.errorString();
                    return false;
                }
                --nDepth;
            }
            if (reader.hasError()) {
                strError = QStringLiteral("Malformed cell: %1").arg(reader.errorString());
                return false;
            }
        } else if (reader.isEndElement()) {
            if (nDepth == 0)
                break;
            if (nDepth == nInlineRunDepth)
                nInlineRunDepth = -1;
            --nDepth;
        }
    }
    if (bInline && strType.isEmpty())
        strType = QStringLiteral("inlineStr");
    return true;
}

bool CSheetPart::Load(const QByteArray& baXml, const QVector<QString>& vecSharedStrings, QString& strError)
{
    m_strXml = DecodePart(baXml, m_eEncoding);
    ExpandSelfClosingRoot(m_strXml);
    m_pSharedStrings = &vecSharedStrings;
    m_mapRows.clear();
    m_vecColumns.clear();
    QXmlStreamReader reader(m_strXml);
    int nDepth = 0;
    bool bRootSeen = false;
    bool bInSheetData = false;
    bool bInCols = false;
    int nDepth2Start = 0;
    SHEET_ROW* pRow = nullptr;
    int nRowNumber = 0;
    int nLastColumn = 0;
    auto fail = [&](const QString& strText) {
        strError = QStringLiteral("Worksheet: ") + strText;
        m_pSharedStrings = nullptr;
        return false;
    };
    while (!reader.atEnd()) {
        if (!ReadNextGuarded(reader, strError))
            return fail(strError);
        const int nOffset = int(reader.characterOffset());
        if (reader.isStartElement()) {
            ++nDepth;
            const QStringRef name = reader.name();
            if (nDepth == 1) {
                if (name != QLatin1String("worksheet"))
                    return fail(QStringLiteral("the part is not a worksheet."));
                bRootSeen = true;
                m_strPrefix = reader.prefix().isEmpty() ? QString() : reader.prefix().toString() + QLatin1Char(':');
                m_nRootStartEnd = nOffset;
                m_nAfterHeadEnd = nOffset;
                m_nAfterSheetPrEnd = nOffset;
            } else if (nDepth == 2) {
                nDepth2Start = TagStart(m_strXml, nOffset);
                if (name == QLatin1String("sheetData")) {
                    bInSheetData = true;
                    m_spanSheetData.nStart = nDepth2Start;
                } else if (name == QLatin1String("cols")) {
                    bInCols = true;
                    m_spanCols.nStart = nDepth2Start;
                } else if (name == QLatin1String("dimension")) {
                    m_spanDimension.nStart = nDepth2Start;
                } else if (name == QLatin1String("sheetFormatPr")) {
                    bool bOk = false;
                    const double dWidth =
                        reader.attributes().value(QLatin1String("defaultColWidth")).toDouble(&bOk);
                    if (bOk && dWidth >= 0 && dWidth <= 255)
                        m_dDefaultColumnWidth = dWidth;
                }
            } else if (nDepth == 3 && bInCols && name == QLatin1String("col")) {
                SHEET_COLUMN column;
                for (const QXmlStreamAttribute& attr : reader.attributes()) {
                    const QString strName = attr.qualifiedName().toString();
                    if (strName == QLatin1String("min"))
                        column.nMin = attr.value().toInt();
                    else if (strName == QLatin1String("max"))
                        column.nMax = attr.value().toInt();
                    else if (strName == QLatin1String("width"))
                        column.dWidth = attr.value().toDouble(&column.bHasWidth);
                    else if (strName != QLatin1String("customWidth"))
                        column.vecAttrs.append({strName, attr.value().toString()});
                }
                if (column.nMin < 1 || column.nMax < column.nMin || column.nMax > XLSX_MAX_COLUMNS)
                    return fail(QStringLiteral("a column entry is out of range."));
                m_vecColumns.push_back(column);
            } else if (nDepth == 3 && bInSheetData && name == QLatin1String("row")) {
                const QStringRef refR = reader.attributes().value(QLatin1String("r"));
                int nNumber = nRowNumber + 1;
                if (!refR.isEmpty()) {
                    bool bOk = false;
                    nNumber = refR.toInt(&bOk);
                    if (!bOk)
                        return fail(QStringLiteral("a row number is not a number."));
                }
                if (nNumber < 1 || nNumber > XLSX_MAX_ROWS)
                    return fail(QStringLiteral("row %1 is out of range.").arg(nNumber));
                if (m_mapRows.count(nNumber))
                    return fail(QStringLiteral("row %1 appears twice.").arg(nNumber));
                nRowNumber = nNumber;
                nLastColumn = 0;
                pRow = &m_mapRows[nNumber];
                pRow->nStart = TagStart(m_strXml, nOffset);
                pRow->nStartTagEnd = nOffset;
            } else if (nDepth == 4 && pRow && name == QLatin1String("c")) {
                const int nCellStart = TagStart(m_strXml, nOffset);
                const QXmlStreamAttributes attrs = reader.attributes();
                int nColumn = nLastColumn + 1;
                const QStringRef refR = attrs.value(QLatin1String("r"));
                if (!refR.isEmpty()) {
                    int nCellRow = 0;
                    if (!CellReference::Parse(refR, nCellRow, nColumn))
                        return fail(QStringLiteral("bad cell reference \"%1\".").arg(refR.left(20).toString()));
                    if (nCellRow != nRowNumber)
                        return fail(QStringLiteral("cell %1 lies outside its row.").arg(refR.toString()));
                }
                if (nColumn > XLSX_MAX_COLUMNS)
                    return fail(QStringLiteral("a cell lies beyond the last column."));
                nLastColumn = nColumn;
                SHEET_CELL cell;
                cell.nStart = nCellStart;
                const QStringRef refS = attrs.value(QLatin1String("s"));
                if (!refS.isEmpty()) {
                    bool bOk = false;
                    cell.nStyle = refS.toInt(&bOk);
                    if (!bOk || cell.nStyle < 0)
                        return fail(QStringLiteral("a cell style is not a number."));
                }
                QString strType = attrs.value(QLatin1String("t")).toString();
                QString strRaw;
                bool bHasRaw = false;
                if (!ParseCell(reader, cell, strType, strRaw, strError))
                    return fail(strError);
                bHasRaw = !strRaw.isNull();
                cell.nEnd = int(reader.characterOffset());
                if (strType == QLatin1String("s")) {
                    if (bHasRaw) {
                        bool bOk = false;
                        const int nIndex = strRaw.trimmed().toInt(&bOk);
                        if (!bOk || nIndex < 0 || nIndex >= vecSharedStrings.size())
                            return fail(QStringLiteral("a shared string index is out of range."));
                        cell.vValue = vecSharedStrings.at(nIndex);
                    }
                } else if (strType == QLatin1String("inlineStr") || strType == QLatin1String("str")
                           || strType == QLatin1String("e")) {
                    if (bHasRaw)
                        cell.vValue = DecodeXlsxEscapes(strRaw);
                } else if (strType == QLatin1String("b")) {
                    if (bHasRaw)
                        cell.vValue = strRaw.trimmed() == QLatin1String("1")
                            || strRaw.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                } else if (strType == QLatin1String("d")) {
                    if (bHasRaw) {
                        const QDateTime dt = QDateTime::fromString(strRaw.trimmed(), Qt::ISODate);
                        if (dt.isValid())
                            cell.vValue = dt;
                        else
                            cell.vValue = strRaw;
                    }
                } else if (bHasRaw && !strRaw.trimmed().isEmpty()) {
                    bool bOk = false;
                    const double dValue = strRaw.trimmed().toDouble(&bOk);
                    if (bOk && std::isfinite(dValue))
                        cell.vValue = dValue;
                    else
                        cell.vValue = strRaw;
                }
                pRow->mapCells[nColumn] = cell;
                --nDepth; // ParseCell consumed the end tag
            }
        } else if (reader.isEndElement()) {
            if (nDepth == 3 && pRow && bInSheetData) {
                pRow->nEnd = nOffset;
                pRow = nullptr;
            } else if (nDepth == 2) {
                const QStringRef name = reader.name();
                if (name == QLatin1String("sheetData")) {
                    bInSheetData = false;
                    m_spanSheetData.nEnd = nOffset;
                } else if (name == QLatin1String("cols")) {
                    bInCols = false;
                    m_spanCols.nEnd = nOffset;
                    m_nAfterHeadEnd = nOffset;
                } else if (name == QLatin1String("dimension")) {
                    m_spanDimension.nEnd = nOffset;
                    m_nAfterHeadEnd = nOffset;
                } else if (name == QLatin1String("sheetPr")) {
                    m_nAfterSheetPrEnd = nOffset;
                    m_nAfterHeadEnd = nOffset;
                } else if (name == QLatin1String("sheetViews") || name == QLatin1String("sheetFormatPr")) {
                    m_nAfterHeadEnd = nOffset;
                }
            }
            --nDepth;
        }
    }
    m_pSharedStrings = nullptr;
    if (!bRootSeen)
        return fail(QStringLiteral("the part is empty."));
    return true;
}

QVariant CSheetPart::Read(int nRow, int nColumn, const CStyleTable& styles, bool bDate1904) const
{
    const auto itRow = m_mapRows.find(nRow);
    if (itRow == m_mapRows.end())
        return QVariant();
    const auto itCell = itRow->second.mapCells.find(nColumn);
    if (itCell == itRow->second.mapCells.end())
        return QVariant();
    const SHEET_CELL& cell = itCell->second;
    if (!cell.vValue.isValid()) {
        // A formula nobody has calculated yet has no value to show; give its text as the sheet would.
        if (cell.bFormula && !cell.strFormula.isEmpty())
            return QString(QLatin1Char('=') + cell.strFormula);
        return QVariant();
    }
    if (cell.vValue.type() == QVariant::Double && styles.IsDateStyle(cell.nStyle))
        return SerialToDateValue(cell.vValue.toDouble(), bDate1904, styles.IsTimeOnlyStyle(cell.nStyle));
    return cell.vValue;
}

QString CSheetPart::CellXml(int nRow, int nColumn, const SHEET_CELL& cell) const
{
    QString strXml = QLatin1Char('<') + Elem(QStringLiteral("c")) + QLatin1String(" r=\"")
        + CellReference::ColumnName(nColumn) + QString::number(nRow) + QLatin1Char('"');
    if (cell.nStyle > 0)
        strXml += QLatin1String(" s=\"") + QString::number(cell.nStyle) + QLatin1Char('"');
    const QVariant& v = cell.vValue;
    if (!v.isValid())
        return strXml + QLatin1String("/>");
    if (v.type() == QVariant::Bool) {
        strXml += QLatin1String(" t=\"b\"><") + Elem(QStringLiteral("v")) + QLatin1Char('>')
            + (v.toBool() ? QLatin1Char('1') : QLatin1Char('0'));
    } else if (v.type() == QVariant::Double) {
        strXml += QLatin1String("><") + Elem(QStringLiteral("v")) + QLatin1Char('>') + NumberText(v.toDouble());
    } else {
        const QString strText = v.toString();
        strXml += QLatin1String(" t=\"inlineStr\"><") + Elem(QStringLiteral("is")) + QLatin1String("><")
            + Elem(QStringLiteral("t"))
            + (NeedsSpacePreserve(strText) ? QLatin1String(" xml:space=\"preserve\">") : QLatin1String(">"))
            + EscapeXml(strText) + QLatin1String("</") + Elem(QStringLiteral("t")) + QLatin1String("></")
            + Elem(QStringLiteral("is")) + QLatin1String("></") + Elem(QStringLiteral("c")) + QLatin1Char('>');
        return strXml;
    }
    return strXml + QLatin1String("</") + Elem(QStringLiteral("v")) + QLatin1String("></") + Elem(QStringLiteral("c"))
        + QLatin1Char('>');
}

void CSheetPart::DropSharedFormula(int nSharedIndex)
{
    // The cells that borrowed the master's formula would be left without one; keep their values instead.
    for (auto& rowEntry : m_mapRows) {
        for (auto& cellEntry : rowEntry.second.mapCells) {
            SHEET_CELL& cell = cellEntry.second;
            if (cell.nSharedIndex != nSharedIndex || cell.bModified)
                continue;
            cell.bFormula = false;
            cell.nSharedIndex = -1;
            cell.strFormula.clear();
            cell.bModified = true;
            cell.strNewXml = CellXml(rowEntry.first, cellEntry.first, cell);
            rowEntry.second.bModified = true;
        }
    }
}

bool CSheetPart::Write(int nRow, int nColumn, const QVariant& vValue, int nStyle)
{
    if (nRow < 1 || nRow > XLSX_MAX_ROWS || nColumn < 1 || nColumn > XLSX_MAX_COLUMNS)
        return false;
    SHEET_ROW& row = m_mapRows[nRow];
    SHEET_CELL& cell = row.mapCells[nColumn];
    if (cell.bFormula) {
        m_bReplacedFormula = true;
        const int nShared = cell.bSharedMaster ? cell.nSharedIndex : -1;
        cell.bFormula = false;
        cell.nSharedIndex = -1;
        cell.bSharedMaster = false;
        cell.strFormula.clear();
        if (nShared >= 0) {
            cell.bModified = true; // keep this cell out of DropSharedFormula
            DropSharedFormula(nShared);
        }
    }
    if (nStyle >= 0)
        cell.nStyle = nStyle;
    cell.vValue = vValue;
    cell.bModified = true;
    row.bModified = true;
    m_bModified = true;
    if (!vValue.isValid() && cell.nStyle <= 0) {
        row.mapCells.erase(nColumn);
        return true;
    }
    cell.strNewXml = CellXml(nRow, nColumn, cell);
    return true;
}

CellRange CSheetPart::Dimension() const
{
    // Only cells that hold something count: formatted empty rows below a list are no data rows.
    int nTop = 0;
    int nBottom = 0;
    int nLeft = XLSX_MAX_COLUMNS + 1;
    int nRight = 0;
    for (const auto& rowEntry : m_mapRows) {
        for (const auto& cellEntry : rowEntry.second.mapCells) {
            const SHEET_CELL& cell = cellEntry.second;
            if (!cell.vValue.isValid() && !cell.bFormula)
                continue;
            if (nTop == 0)
                nTop = rowEntry.first;
            nBottom = rowEntry.first;
            nLeft = qMin(nLeft, cellEntry.first);
            nRight = qMax(nRight, cellEntry.first);
        }
    }
    if (nTop == 0)
        return CellRange();
    return CellRange(nTop, nLeft, nBottom, nRight);
}

bool CSheetPart::SetColumnWidth(int nFirst, int nLast, double dWidth)
{
    if (nFirst < 1 || nLast < nFirst || nLast > XLSX_MAX_COLUMNS || !std::isfinite(dWidth) || dWidth < 0
        || dWidth > 255)
        return false;
    std::vector<SHEET_COLUMN> vecOut;
    for (const SHEET_COLUMN& column : m_vecColumns) {
        if (column.nMax < nFirst || column.nMin > nLast) {
            vecOut.push_back(column);
            continue;
        }
        // Split the entry: the parts outside the range keep their width, the inside gets the new one.
        if (column.nMin < nFirst) {
            SHEET_COLUMN left = column;
            left.nMax = nFirst - 1;
            vecOut.push_back(left);
        }
        SHEET_COLUMN inside = column;
        inside.nMin = qMax(column.nMin, nFirst);
        inside.nMax = qMin(column.nMax, nLast);
        inside.bHasWidth = true;
        inside.dWidth = dWidth;
        vecOut.push_back(inside);
        if (column.nMax > nLast) {
            SHEET_COLUMN right = column;
            right.nMin = nLast + 1;
            vecOut.push_back(right);
        }
    }
    // Columns the old entries did not cover get entries of their own.
    int nNext = nFirst;
    std::vector<SHEET_COLUMN> vecSorted = vecOut;
    std::sort(vecSorted.begin(), vecSorted.end(),
              [](const SHEET_COLUMN& a, const SHEET_COLUMN& b) { return a.nMin < b.nMin; });
    for (const SHEET_COLUMN& column : vecSorted) {
        if (column.nMax < nFirst || column.nMin > nLast)
            continue;
        if (column.nMin > nNext) {
            SHEET_COLUMN gap;
            gap.nMin = nNext;
            gap.nMax = column.nMin - 1;
            gap.bHasWidth = true;
            gap.dWidth = dWidth;
            vecOut.push_back(gap);
        }
        nNext = qMax(nNext, column.nMax + 1);
    }
    if (nNext <= nLast) {
        SHEET_COLUMN gap;
        gap.nMin = nNext;
        gap.nMax = nLast;
        gap.bHasWidth = true;
        gap.dWidth = dWidth;
        vecOut.push_back(gap);
    }
    std::sort(vecOut.begin(), vecOut.end(), [](const SHEET_COLUMN& a, const SHEET_COLUMN& b) { return a.nMin < b.nMin; });
    m_vecColumns = vecOut;
    m_bColumnsModified = true;
    m_bModified = true;
    return true;
}

double CSheetPart::ColumnWidth(int nColumn) const
{
    for (const SHEET_COLUMN& column : m_vecColumns) {
        if (nColumn >= column.nMin && nColumn <= column.nMax && column.bHasWidth)
            return column.dWidth;
    }
    return m_dDefaultColumnWidth;
}

QString CSheetPart::ColsXml() const
{
    if (m_vecColumns.empty())
        return QString();
    QString strXml = QLatin1Char('<') + Elem(QStringLiteral("cols")) + QLatin1Char('>');
    for (const SHEET_COLUMN& column : m_vecColumns) {
        strXml += QStringLiteral("<%1 min=\"%2\" max=\"%3\"").arg(Elem(QStringLiteral("col"))).arg(column.nMin).arg(column.nMax);
        if (column.bHasWidth)
            strXml += QStringLiteral(" width=\"%1\" customWidth=\"1\"").arg(NumberText(column.dWidth));
        for (const auto& attr : column.vecAttrs)
            strXml += QStringLiteral(" %1=\"%2\"").arg(attr.first, EscapeXml(attr.second));
        strXml += QLatin1String("/>");
    }
    return strXml + QLatin1String("</") + Elem(QStringLiteral("cols")) + QLatin1Char('>');
}

QString CSheetPart::RowXml(int nRow, const SHEET_ROW& row) const
{
    if (!row.bModified && row.nStart >= 0)
        return m_strXml.mid(row.nStart, row.nEnd - row.nStart);
    QString strXml;
    if (row.nStart >= 0) {
        // Keep the row's own attributes (height, style, hidden) but drop the span hint, which may now be wrong.
        static const QRegularExpression reSpans(QStringLiteral("\\sspans\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
        QString strTag = m_strXml.mid(row.nStart, row.nStartTagEnd - row.nStart);
        strTag.remove(reSpans);
        if (strTag.endsWith(QLatin1String("/>")))
            strTag = strTag.left(strTag.size() - 2).trimmed() + QLatin1Char('>');
        if (row.mapCells.empty() && row.nEnd == row.nStartTagEnd)
            return strTag.left(strTag.size() - 1) + QLatin1String("/>");
        strXml = strTag;
    } else {
        if (row.mapCells.empty())
            return QString();
        strXml = QStringLiteral("<%1 r=\"%2\">").arg(Elem(QStringLiteral("row"))).arg(nRow);
    }
    for (const auto& cellEntry : row.mapCells) {
        const SHEET_CELL& cell = cellEntry.second;
        if (cell.bModified)
            strXml += cell.strNewXml;
        else if (cell.nStart >= 0)
            strXml += m_strXml.midRef(cell.nStart, cell.nEnd - cell.nStart);
    }
    return strXml + QLatin1String("</") + Elem(QStringLiteral("row")) + QLatin1Char('>');
}

QByteArray CSheetPart::Serialize() const
{
    if (!m_bModified)
        return EncodePart(m_strXml, m_eEncoding);

    QString strSheetData = QLatin1Char('<') + Elem(QStringLiteral("sheetData")) + QLatin1Char('>');
    strSheetData.reserve(m_strXml.size() + 1024);
    int nTop = 0;
    int nBottom = 0;
    int nLeft = XLSX_MAX_COLUMNS + 1;
    int nRight = 0;
    for (const auto& rowEntry : m_mapRows) {
        strSheetData += RowXml(rowEntry.first, rowEntry.second);
        if (rowEntry.second.mapCells.empty())
            continue;
        if (nTop == 0)
            nTop = rowEntry.first;
        nBottom = rowEntry.first;
        nLeft = qMin(nLeft, rowEntry.second.mapCells.begin()->first);
        nRight = qMax(nRight, rowEntry.second.mapCells.rbegin()->first);
    }
    strSheetData += QLatin1String("</") + Elem(QStringLiteral("sheetData")) + QLatin1Char('>');
    const QString strRef = nTop == 0 ? QStringLiteral("A1") : CellRange(nTop, nLeft, nBottom, nRight).toString();
    const QString strDimension = QStringLiteral("<%1 ref=\"%2\"/>").arg(Elem(QStringLiteral("dimension")), strRef);

    struct EDIT
    {
        int nPos;
        int nRemove;
        QString strInsert;
        int nOrder;
    };
    std::vector<EDIT> vecEdits;
    if (m_spanDimension.IsSet())
        vecEdits.push_back({m_spanDimension.nStart, m_spanDimension.nEnd - m_spanDimension.nStart, strDimension, 0});
    else
        vecEdits.push_back({m_nAfterSheetPrEnd, 0, strDimension, 0});
    if (m_bColumnsModified) {
        if (m_spanCols.IsSet())
            vecEdits.push_back({m_spanCols.nStart, m_spanCols.nEnd - m_spanCols.nStart, ColsXml(), 1});
        else if (m_spanSheetData.IsSet())
            vecEdits.push_back({m_spanSheetData.nStart, 0, ColsXml(), 1});
        else
            vecEdits.push_back({m_nAfterHeadEnd, 0, ColsXml(), 1});
    }
    if (m_spanSheetData.IsSet())
        vecEdits.push_back({m_spanSheetData.nStart, m_spanSheetData.nEnd - m_spanSheetData.nStart, strSheetData, 2});
    else
        vecEdits.push_back({m_nAfterHeadEnd, 0, strSheetData, 2});
    std::sort(vecEdits.begin(), vecEdits.end(), [](const EDIT& a, const EDIT& b) {
        return a.nPos != b.nPos ? a.nPos > b.nPos : a.nOrder > b.nOrder;
    });
    QString strOut = m_strXml;
    for (const EDIT& edit : vecEdits)
        strOut.replace(edit.nPos, edit.nRemove, edit.strInsert);
    return EncodePart(strOut, m_eEncoding);
}

} // namespace QXlsx
