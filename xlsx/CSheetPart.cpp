/*
 * Holds one worksheet part in memory and rewrites it with as little change as possible. Load
 * decodes the XML and keeps the text. It records character offsets for every row and cell and for
 * the dimension, cols and sheetData elements, and it parses cell values into a row-then-column
 * map. Read and Write work only on that map, and Write flags the cells and rows it touches.
 * SerializeText regenerates sheetData, dimension and (after SetColumnWidth) cols, then splices
 * them into the stored text. Untouched rows and cells are copied verbatim through their recorded
 * offsets, so those offsets must refer to the text Load kept.
 */
#include "CSheetPart.h"

#include "CStyleTable.h"
#include "CXmlScanner.h"
#include "CellReference.h"
#include "XlsxConstants.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace QXlsx {

namespace {

// Minimal worksheet that InitEmpty loads. Its sheetData is empty, so the dimension written back is
// A1.
const char EMPTY_SHEET[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData/>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "</worksheet>";

// Text with leading or trailing whitespace, or with a line break, needs xml:space="preserve" so
// readers keep it. For example, " a" and "a\nb" need it, while "a b" and "" do not.
bool NeedsSpacePreserve(const QString& strText)
{
    return !strText.isEmpty()
        && (strText.at(0).isSpace() || strText.at(strText.size() - 1).isSpace() || strText.contains(QLatin1Char('\n')));
}

} // namespace

// Goes through Load so that the same offsets and insertion points are set as for a real file. The
// template has no cells, so an empty shared-string list is enough and the error is ignored. The
// part is marked modified so Serialize rebuilds it rather than returning the template text.
void CSheetPart::InitEmpty()
{
    QString strError;
    Load(QByteArray(EMPTY_SHEET), QVector<QString>(), strError);
    m_bModified = true;
}

// Must be called with the scanner on the start tag of <c>. Depth counts the open element, so the
// matching end tag returns the depth to nCellDepth - 1, which is the loop's exit.
bool CSheetPart::ParseCell(CXmlScanner& scanner, SHEET_CELL& cell, CELL_TEXT& text, QString& strError)
{
    // Reads the children of <c> up to its end tag.
    const int nCellDepth = scanner.Depth();
    // Set once <is> is seen. Later <t> elements are only taken as inline text while this is true.
    bool bInline = false;
    for (;;) {
        const CXmlScanner::TOKEN eToken = scanner.Next();
        if (eToken == CXmlScanner::TOKEN_END && scanner.Depth() == nCellDepth - 1)
            break;
        if (eToken == CXmlScanner::TOKEN_ERROR || eToken == CXmlScanner::TOKEN_EOF) {
            strError = scanner.ErrorString();
            return false;
        }
        if (eToken != CXmlScanner::TOKEN_START)
            continue;
        // The depth is relative to <c>: 1 is a direct child, 2 is a child of <is>, and 3 is the
        // <t> inside a rich-text run.
        const int nDepth = scanner.Depth() - nCellDepth;
        bool bOk = true;
        if (nDepth == 1 && scanner.NameIs("v")) {
            bOk = scanner.ReadElementTextRef(text.refValue, text.strScratch);
            text.bHasValue = bOk;
        } else if (nDepth == 1 && scanner.NameIs("f")) {
            cell.bFormula = true;
            // The si attribute names a shared-formula group, and a ref attribute marks the group's
            // master. A missing, non-numeric or negative si leaves the cell's shared index and
            // master flag unchanged.
            if (scanner.Attribute("t") == QLatin1String("shared")) {
                bool bIndexOk = false;
                const int nIndex = scanner.Attribute("si").toInt(&bIndexOk);
                if (bIndexOk && nIndex >= 0) {
                    cell.nSharedIndex = nIndex;
                    cell.bSharedMaster = scanner.HasAttribute("ref");
                }
            }
            bOk = scanner.ReadElementText(cell.strFormula);
        } else if (nDepth == 1 && scanner.NameIs("is")) {
            bInline = true;
            text.strInline = QLatin1String("");
        } else if (bInline && scanner.NameIs("t") && (nDepth == 2 || nDepth == 3)) {
            // Depth 3 is reached only inside a run: every other child of <is> is skipped whole.
            QString strPart;
            bOk = scanner.ReadElementText(strPart);
            // Rich text is flattened by joining the text of every run. For example,
            // <r><t>ab</t></r><r><t>c</t></r> reads as "abc".
            text.strInline += strPart;
        } else if (bInline && nDepth == 2 && scanner.NameIs("r")) {
            // Stepping into the run without skipping it lets its <t> be met at depth 3. The run's
            // other children fall through to SkipElement.
            continue;
        } else {
            bOk = scanner.SkipElement(); // phonetic runs, run properties, extensions
        }
        if (!bOk) {
            // Falls back to a generic message when the scanner failed without giving a reason.
            strError = scanner.ErrorString().isEmpty() ? QStringLiteral("malformed cell") : scanner.ErrorString();
            return false;
        }
    }
    text.bInline = bInline;
    return true;
}

bool CSheetPart::Load(const QByteArray& baXml, const QVector<QString>& vecSharedStrings, QString& strError)
{
    // DecodePart also sets m_eEncoding, which Serialize passes back to EncodePart, so the output
    // keeps the input's encoding.
    m_strXml = DecodePart(baXml, m_eEncoding);
    ExpandSelfClosingRoot(m_strXml);
    m_mapRows.clear();
    m_vecColumns.clear();
    CXmlScanner scanner(m_strXml);
    bool bRootSeen = false;
    bool bInSheetData = false;
    bool bInCols = false;
    SHEET_ROW* pRow = nullptr;
    int nRowNumber = 0;
    int nLastColumn = 0;
    // Prefixes every load error with the part kind and always yields false, so callers can return
    // its result directly.
    auto fail = [&](const QString& strText) {
        strError = QStringLiteral("Worksheet: ") + strText;
        return false;
    };
    for (;;) {
        const CXmlScanner::TOKEN eToken = scanner.Next();
        if (eToken == CXmlScanner::TOKEN_EOF)
            break;
        if (eToken == CXmlScanner::TOKEN_ERROR)
            return fail(scanner.ErrorString());
        if (eToken == CXmlScanner::TOKEN_START) {
            const int nDepth = scanner.Depth();
            if (nDepth == 1) {
                if (!scanner.NameIs("worksheet"))
                    return fail(QStringLiteral("the part is not a worksheet."));
                bRootSeen = true;
                const QStringRef prefix = scanner.Prefix();
                // The prefix, including its colon, is what AppendTag and Elem put on generated
                // elements. For example, a root of <x:worksheet> makes new cells come out as <x:c.
                m_strPrefix = prefix.isEmpty() ? QString() : prefix.toString() + QLatin1Char(':');
                // All insertion points start right after the root's start tag. The end tags of
                // sheetPr, dimension, cols, sheetViews and sheetFormatPr later move them forward.
                m_nRootStartEnd = scanner.TokenEnd();
                m_nAfterHeadEnd = m_nRootStartEnd;
                m_nAfterSheetPrEnd = m_nRootStartEnd;
            } else if (nDepth == 2) {
                if (scanner.NameIs("sheetData")) {
                    // Only start offsets are known here. The matching end offsets are filled in
                    // when the element's end tag is reached.
                    bInSheetData = true;
                    m_spanSheetData.nStart = scanner.TokenStart();
                    m_nSheetDataStartTagEnd = scanner.TokenEnd();
                } else if (scanner.NameIs("cols")) {
                    bInCols = true;
                    m_spanCols.nStart = scanner.TokenStart();
                } else if (scanner.NameIs("dimension")) {
                    m_spanDimension.nStart = scanner.TokenStart();
                } else if (scanner.NameIs("sheetFormatPr")) {
                    bool bOk = false;
                    const double dWidth = scanner.Attribute("defaultColWidth").toDouble(&bOk);
                    // A default width outside 0..255 is ignored, and the existing default is kept.
                    if (bOk && dWidth >= 0 && dWidth <= 255)
                        m_dDefaultColumnWidth = dWidth;
                }
            } else if (nDepth == 3 && bInCols && scanner.NameIs("col")) {
                SHEET_COLUMN column;
                column.nMin = scanner.Attribute("min").toInt();
                column.nMax = scanner.Attribute("max").toInt();
                column.dWidth = scanner.Attribute("width").toDouble(&column.bHasWidth);
                // The remaining attributes are kept so ColsXml writes them back. customWidth is
                // left out because ColsXml regenerates it together with width.
                column.vecAttrs = scanner.OtherAttributes({"min", "max", "width", "customWidth"});
                if (column.nMin < 1 || column.nMax < column.nMin || column.nMax > XLSX_MAX_COLUMNS)
                    return fail(QStringLiteral("a column entry is out of range."));
                // An unusable width is dropped without failing the load; the column entry itself
                // is kept without a width.
                if (column.bHasWidth && (!std::isfinite(column.dWidth) || column.dWidth < 0 || column.dWidth > 65535))
                    column.bHasWidth = false;
                m_vecColumns.push_back(column);
            } else if (nDepth == 3 && bInSheetData && scanner.NameIs("row")) {
                const QString strR = scanner.Attribute("r");
                // A row without r takes the number after the previous row, so the first such row
                // is 1. A duplicate number fails the load.
                int nNumber = nRowNumber + 1;
                if (!strR.isEmpty()) {
                    bool bOk = false;
                    nNumber = strR.toInt(&bOk);
                    if (!bOk)
                        return fail(QStringLiteral("a row number is not a number."));
                }
                if (nNumber < 1 || nNumber > XLSX_MAX_ROWS)
                    return fail(QStringLiteral("row %1 is out of range.").arg(nNumber));
                if (m_mapRows.count(nNumber))
                    return fail(QStringLiteral("row %1 appears twice.").arg(nNumber));
                nRowNumber = nNumber;
                // Resetting the column means a cell without r in a new row starts at column 1.
                nLastColumn = 0;
                pRow = &m_mapRows[nNumber];
                pRow->nStart = scanner.TokenStart();
                pRow->nStartTagEnd = scanner.TokenEnd();
            } else if (nDepth == 4 && pRow && scanner.NameIs("c")) {
                SHEET_CELL cell;
                cell.nStart = scanner.TokenStart();
                // A cell without r takes the column after the previous cell in the same row.
                int nColumn = nLastColumn + 1;
                QString strScratch;
                const QStringRef refR = scanner.AttributeRef("r", strScratch);
                if (!refR.isEmpty()) {
                    int nCellRow = 0;
                    if (!CellReference::Parse(refR, nCellRow, nColumn))
                        return fail(QStringLiteral("bad cell reference \"%1\".").arg(refR.left(20).toString()));
                    // A reference must agree with its row. For example, B3 inside row 4 fails the
                    // load.
                    if (nCellRow != nRowNumber)
                        return fail(QStringLiteral("cell %1 lies outside its row.").arg(refR.toString()));
                }
                if (nColumn > XLSX_MAX_COLUMNS)
                    return fail(QStringLiteral("a cell lies beyond the last column."));
                nLastColumn = nColumn;
                const QStringRef refS = scanner.AttributeRef("s", strScratch);
                if (!refS.isEmpty()) {
                    bool bOk = false;
                    cell.nStyle = refS.toInt(&bOk);
                    if (!bOk || cell.nStyle < 0)
                        return fail(QStringLiteral("a cell style is not a number."));
                }
                QString strTypeScratch;
                const QStringRef refType = scanner.AttributeRef("t", strTypeScratch);
                CELL_TEXT text;
                if (!ParseCell(scanner, cell, text, strError))
                    return fail(strError);
                // ParseCell stops on the cell's end tag, so nStart..nEnd spans the whole <c>
                // element that AppendRowXml copies verbatim.
                cell.nEnd = scanner.TokenEnd();
                // The <v> text is used unless the cell has only an inline string.
                const QStringRef refRaw = text.bInline && !text.bHasValue ? QStringRef(&text.strInline) : text.refValue;
                const bool bHasRaw = text.bHasValue || text.bInline;
                // A shared-string index is trimmed and range-checked. For example, " 3 " selects
                // entry 3 and needs at least 4 entries.
                if (refType == QLatin1String("s")) {
                    if (bHasRaw) {
                        bool bOk = false;
                        const int nIndex = refRaw.trimmed().toInt(&bOk);
                        if (!bOk || nIndex < 0 || nIndex >= vecSharedStrings.size())
                            return fail(QStringLiteral("a shared string index is out of range."));
                        cell.vValue = vecSharedStrings.at(nIndex);
                    }
                } else if (refType == QLatin1String("inlineStr") || refType == QLatin1String("str")
                           || refType == QLatin1String("e") || (refType.isEmpty() && text.bInline)) {
                    if (text.bInline)
                        cell.vValue = DecodeXlsxEscapes(text.strInline);
                    else if (bHasRaw)
                        cell.vValue = DecodeXlsxEscapes(refRaw.toString());
                } else if (refType == QLatin1String("b")) {
                    // A boolean is true for "1" or any case of "true"; any other text is false.
                    if (bHasRaw)
                        cell.vValue = refRaw.trimmed() == QLatin1String("1")
                            || refRaw.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                } else if (refType == QLatin1String("d")) {
                    if (bHasRaw) {
                        // An ISO date that does not parse is kept as its raw text instead of
                        // failing the load.
                        const QDateTime dt = QDateTime::fromString(refRaw.trimmed().toString(), Qt::ISODate);
                        if (dt.isValid())
                            cell.vValue = dt;
                        else
                            cell.vValue = refRaw.toString();
                    }
                } else if (bHasRaw && !refRaw.isEmpty()) {
                    bool bOk = false;
                    const double dValue = refRaw.toDouble(&bOk);
                    if (bOk && std::isfinite(dValue))
                        cell.vValue = dValue;
                    else if (!refRaw.trimmed().isEmpty())
                        cell.vValue = refRaw.toString();
                }
                // The cell is stored even without a value, so its style and span are kept. A later
                // cell in the same column replaces an earlier one.
                pRow->mapCells[nColumn] = std::move(cell);
            }
        } else if (eToken == CXmlScanner::TOKEN_END) {
            // After an end tag the scanner's depth is that of the parent, so one is added to get
            // the depth of the element that closed.
            const int nDepth = scanner.Depth() + 1; // depth of the element that ended
            if (nDepth == 3 && pRow && bInSheetData) {
                // Clearing pRow means no <c> is taken until the next <row> starts.
                pRow->nEnd = scanner.TokenEnd();
                pRow = nullptr;
            } else if (nDepth == 2) {
                const int nEnd = scanner.TokenEnd();
                if (scanner.NameIs("sheetData")) {
                    bInSheetData = false;
                    m_spanSheetData.nEnd = nEnd;
                } else if (scanner.NameIs("cols")) {
                    bInCols = false;
                    m_spanCols.nEnd = nEnd;
                    // m_nAfterHeadEnd ends up after the last head element seen. It is where
                    // SerializeText inserts sheetData, and cols when there is no sheetData either.
                    m_nAfterHeadEnd = nEnd;
                } else if (scanner.NameIs("dimension")) {
                    m_spanDimension.nEnd = nEnd;
                    m_nAfterHeadEnd = nEnd;
                } else if (scanner.NameIs("sheetPr")) {
                    m_nAfterSheetPrEnd = nEnd;
                    m_nAfterHeadEnd = nEnd;
                } else if (scanner.NameIs("sheetViews") || scanner.NameIs("sheetFormatPr")) {
                    m_nAfterHeadEnd = nEnd;
                }
            }
        }
    }
    if (!bRootSeen)
        return fail(QStringLiteral("the part is empty."));
    return true;
}

// Returns an invalid QVariant for a row or cell that is not stored, and for a stored cell that has
// neither a value nor formula text.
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
    // Only doubles in a date style are converted, using the workbook's 1904 flag and the style's
    // time-only flag. A QDateTime loaded from t="d" is returned as stored.
    if (cell.vValue.type() == QVariant::Double && styles.IsDateStyle(cell.nStyle))
        return SerialToDateValue(cell.vValue.toDouble(), bDate1904, styles.IsTimeOnlyStyle(cell.nStyle));
    return cell.vValue;
}

// Puts the part's prefix between the opener and the local name. For example, ("</", "v") with
// prefix "x:" gives "</x:v".
void CSheetPart::AppendTag(QString& strOut, QLatin1String strOpen, QLatin1String strLocal) const
{
    strOut += strOpen;
    strOut += m_strPrefix;
    strOut += strLocal;
}

// Writes a cell as new XML and never writes a formula. A style of 0 is omitted, and a cell without
// a value closes itself. Bool and double values go into <v>. Every other type is written as an
// inline string through toString, so the shared-string table is never used. For example, true in
// B3 with style 2 gives <c r="B3" s="2" t="b"><v>1</v></c>.
void CSheetPart::AppendCellXml(QString& strOut, int nRow, int nColumn, const SHEET_CELL& cell) const
{
    AppendTag(strOut, QLatin1String("<"), QLatin1String("c"));
    strOut += QLatin1String(" r=\"");
    AppendColumnName(strOut, nColumn);
    AppendInteger(strOut, nRow);
    strOut += QLatin1Char('"');
    if (cell.nStyle > 0) {
        strOut += QLatin1String(" s=\"");
        AppendInteger(strOut, cell.nStyle);
        strOut += QLatin1Char('"');
    }
    const QVariant& v = cell.vValue;
    if (!v.isValid()) {
        strOut += QLatin1String("/>");
        return;
    }
    if (v.type() == QVariant::Bool || v.type() == QVariant::Double) {
        if (v.type() == QVariant::Bool)
            strOut += QLatin1String(" t=\"b\"");
        AppendTag(strOut, QLatin1String("><"), QLatin1String("v"));
        strOut += QLatin1Char('>');
        if (v.type() == QVariant::Bool)
            strOut += v.toBool() ? QLatin1Char('1') : QLatin1Char('0');
        else
            AppendNumber(strOut, v.toDouble());
        AppendTag(strOut, QLatin1String("</"), QLatin1String("v"));
    } else {
        const QString strText = v.toString();
        strOut += QLatin1String(" t=\"inlineStr\"");
        AppendTag(strOut, QLatin1String("><"), QLatin1String("is"));
        AppendTag(strOut, QLatin1String("><"), QLatin1String("t"));
        strOut += NeedsSpacePreserve(strText) ? QLatin1String(" xml:space=\"preserve\">") : QLatin1String(">");
        AppendEscapedXml(strOut, strText);
        AppendTag(strOut, QLatin1String("</"), QLatin1String("t"));
        AppendTag(strOut, QLatin1String("></"), QLatin1String("is"));
    }
    AppendTag(strOut, QLatin1String("></"), QLatin1String("c"));
    strOut += QLatin1Char('>');
}

// Cells that are already modified are skipped, including the master, which Write marks before
// calling here. Each converted cell's row is flagged so AppendRowXml rebuilds it.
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
            rowEntry.second.bModified = true;
        }
    }
}

bool CSheetPart::Write(int nRow, int nColumn, const QVariant& vValue, int nStyle)
{
    // Out-of-range coordinates change nothing and return false. Otherwise the row and cell entries
    // are created if needed.
    if (nRow < 1 || nRow > XLSX_MAX_ROWS || nColumn < 1 || nColumn > XLSX_MAX_COLUMNS)
        return false;
    SHEET_ROW& row = m_mapRows[nRow];
    SHEET_CELL& cell = row.mapCells[nColumn];
    if (cell.bFormula) {
        m_bReplacedFormula = true;
        // Only a master's index is passed on. A dependent cell that loses its formula leaves the
        // rest of its group unchanged.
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
    // A negative style keeps the cell's current style.
    if (nStyle >= 0)
        cell.nStyle = nStyle;
    cell.vValue = vValue;
    cell.bModified = true;
    row.bModified = true;
    m_bModified = true;
    // A cell left with no value and no style is removed. Its row stays flagged, so AppendRowXml
    // self-closes an existing row and omits a row that Load never saw.
    if (!vValue.isValid() && cell.nStyle <= 0) {
        row.mapCells.erase(nColumn);
    }
    return true;
}

// Rows are iterated in ascending order, so the first row with content is the top. A stored
// style-only cell does not count. For example, values in B2 and D5 give rows 2 to 5 and columns 2
// to 4. With no content, a default CellRange is returned.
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
    // Widths outside 0..255, non-finite widths and bad column ranges change nothing and return
    // false.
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
            // For example, an entry for columns 1-10 with width 8, set to 20 over 4-6, becomes 1-3
            // at 8, 4-6 at 20 and 7-10 at 8. The extra attributes are copied to all three pieces.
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
        // For example, with only column 5 covered and the range set to 3-7, gaps 3-4 and 6-7 are
        // added with the new width.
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
    // This flag makes SerializeText rewrite or insert the cols element. Without it, the loaded
    // cols text is kept unchanged.
    m_bColumnsModified = true;
    m_bModified = true;
    return true;
}

// The first entry that covers the column and has a width wins. Entries without a width fall
// through to the sheet default.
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
    // No entries give an empty string, so SerializeText then removes an existing cols element
    // outright.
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

// Returns a copy of a stored start tag, with the element name, including any prefix, in strName. A
// self-closing tag is reopened so children can follow. For example, <row r="3"/> gives <row r="3">
// and the name "row".
QString CSheetPart::OpenTag(int nStart, int nTagEnd, QString& strName) const
{
    QString strTag = m_strXml.mid(nStart, nTagEnd - nStart);
    int nNameEnd = 1;
    while (nNameEnd < strTag.size() && !strTag.at(nNameEnd).isSpace() && strTag.at(nNameEnd) != QLatin1Char('/')
           && strTag.at(nNameEnd) != QLatin1Char('>'))
        ++nNameEnd;
    strName = strTag.mid(1, nNameEnd - 1);
    if (strTag.endsWith(QLatin1String("/>")))
        strTag = strTag.left(strTag.size() - 2).trimmed() + QLatin1Char('>');
    return strTag;
}

void CSheetPart::AppendRowXml(QString& strOut, int nRow, const SHEET_ROW& row) const
{
    // A row loaded from the file and not modified is copied byte for byte; nStart >= 0 marks a row
    // that came from the file.
    if (!row.bModified && row.nStart >= 0) {
        strOut += m_strXml.midRef(row.nStart, row.nEnd - row.nStart);
        return;
    }
    QString strName;
    if (row.nStart >= 0) {
        // Keep the row's own tag (prefix, height, style, hidden) but drop the span hint, which may now be wrong.
        static const QRegularExpression reSpans(QStringLiteral("\\sspans\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
        QString strTag = OpenTag(row.nStart, row.nStartTagEnd, strName);
        strTag.remove(reSpans);
        if (row.mapCells.empty()) {
            // The closing '>' is cut off and "/>" added, so an emptied row keeps attributes such
            // as height, style and hidden.
            strOut += strTag.leftRef(strTag.size() - 1);
            strOut += QLatin1String("/>");
            return;
        }
        strOut += strTag;
    } else {
        if (row.mapCells.empty())
            return;
        strName = Elem(QStringLiteral("row"));
        strOut += QLatin1Char('<') + strName;
        strOut += QLatin1String(" r=\"");
        AppendInteger(strOut, nRow);
        strOut += QLatin1String("\">");
    }
    // Modified cells are regenerated, and untouched loaded cells are copied from the stored text
    // in column order.
    for (const auto& cellEntry : row.mapCells) {
        const SHEET_CELL& cell = cellEntry.second;
        if (cell.bModified)
            AppendCellXml(strOut, nRow, cellEntry.first, cell);
        else if (cell.nStart >= 0)
            strOut += m_strXml.midRef(cell.nStart, cell.nEnd - cell.nStart);
    }
    strOut += QLatin1String("</") + strName + QLatin1Char('>');
}

QByteArray CSheetPart::Serialize() const
{
    // An unmodified part is returned as its original text, only re-encoded.
    return EncodePart(m_bModified ? SerializeText() : m_strXml, m_eEncoding);
}

bool CSheetPart::SerializeChecked(QByteArray& baOut, QString& strError) const
{
    if (!m_bModified) {
        baOut = EncodePart(m_strXml, m_eEncoding);
        return true;
    }
    const QString strText = SerializeText();
    // Only a rebuilt text is checked for well-formedness. On failure, baOut is left unchanged.
    if (!CXmlScanner::IsWellFormed(strText, strError))
        return false;
    baOut = EncodePart(strText, m_eEncoding);
    return true;
}

QString CSheetPart::SerializeText() const
{
    QString strSheetData;
    size_t nCells = 0;
    for (const auto& rowEntry : m_mapRows)
        nCells += rowEntry.second.mapCells.size();
    // Room for every cell written anew; cells kept as they were need less.
    strSheetData.reserve(int(qMin<size_t>(size_t(m_strXml.size()) + nCells * 48 + m_mapRows.size() * 16 + 1024,
                                          size_t(XLSX_MAX_PART_BYTES))));
    // The sheet data keeps its own start tag: its prefix and any namespace it declares for the rows kept.
    QString strSheetDataName;
    if (m_spanSheetData.IsSet() && m_nSheetDataStartTagEnd > m_spanSheetData.nStart) {
        strSheetData += OpenTag(m_spanSheetData.nStart, m_nSheetDataStartTagEnd, strSheetDataName);
    } else {
        strSheetDataName = Elem(QStringLiteral("sheetData"));
        strSheetData += QLatin1Char('<') + strSheetDataName + QLatin1Char('>');
    }
    int nTop = 0;
    int nBottom = 0;
    int nLeft = XLSX_MAX_COLUMNS + 1;
    int nRight = 0;
    for (const auto& rowEntry : m_mapRows) {
        AppendRowXml(strSheetData, rowEntry.first, rowEntry.second);
        if (rowEntry.second.mapCells.empty())
            continue;
        if (nTop == 0)
            nTop = rowEntry.first;
        nBottom = rowEntry.first;
        // The extent counts any stored cell, style-only cells included, which differs from
        // Dimension. An empty sheet gets the ref A1.
        nLeft = qMin(nLeft, rowEntry.second.mapCells.begin()->first);
        nRight = qMax(nRight, rowEntry.second.mapCells.rbegin()->first);
    }
    strSheetData += QLatin1String("</") + strSheetDataName + QLatin1Char('>');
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
    // Edits are applied from the end of the text backwards, so the offsets of earlier edits stay
    // valid. At the same position the higher nOrder is inserted first, and later inserts land
    // before it. The final order is therefore dimension, then cols, then sheetData.
    std::sort(vecEdits.begin(), vecEdits.end(), [](const EDIT& a, const EDIT& b) {
        return a.nPos != b.nPos ? a.nPos > b.nPos : a.nOrder > b.nOrder;
    });
    QString strOut = m_strXml;
    for (const EDIT& edit : vecEdits)
        strOut.replace(edit.nPos, edit.nRemove, edit.strInsert);
    return strOut;
}

} // namespace QXlsx
