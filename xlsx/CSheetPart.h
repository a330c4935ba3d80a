#pragma once

#include "CellRange.h"
#include "XlsxHelpers.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <map>
#include <vector>

namespace QXlsx {

class CStyleTable;
class CXmlScanner;

// One worksheet part. Keeps the part's text and the span of every row and cell in it, so that saving
// rewrites only the rows that were written to and copies everything else (merged cells, formulas,
// conditional formats, unknown elements) as it stood.
class CSheetPart
{
public:
    bool Load(const QByteArray& baXml, const QVector<QString>& vecSharedStrings, QString& strError);
    void InitEmpty();
    QByteArray Serialize() const;
    // As Serialize, after reading the built text back: false with strError when it does not parse.
    bool SerializeChecked(QByteArray& baOut, QString& strError) const;
    bool IsModified() const { return m_bModified; }
    // True when a write replaced a formula; the workbook's calculation chain must then go.
    bool ReplacedFormula() const { return m_bReplacedFormula; }

    QVariant Read(int nRow, int nColumn, const CStyleTable& styles, bool bDate1904) const;
    // vValue is a QString, double, bool or invalid (blank). nStyle -1 keeps the cell's style.
    bool Write(int nRow, int nColumn, const QVariant& vValue, int nStyle);
    CellRange Dimension() const;
    bool SetColumnWidth(int nFirst, int nLast, double dWidth);
    double ColumnWidth(int nColumn) const;

private:
    struct SHEET_CELL
    {
        int nStart = -1; // span of the original <c> element, -1 for a new cell
        int nEnd = -1;
        int nStyle = -1;
        int nSharedIndex = -1; // si of a shared formula
        bool bSharedMaster = false;
        bool bFormula = false;
        bool bModified = false;
        QVariant vValue;
        QString strFormula;
    };
    struct SHEET_ROW
    {
        int nStart = -1; // span of the original <row> element, -1 for a new row
        int nEnd = -1;
        int nStartTagEnd = -1;
        bool bModified = false;
        std::map<int, SHEET_CELL> mapCells;
    };
    struct SHEET_COLUMN
    {
        int nMin = 0;
        int nMax = 0;
        QVector<QPair<QString, QString>> vecAttrs; // other attributes, kept as read
        bool bHasWidth = false;
        double dWidth = 0;
    };
    struct SPAN
    {
        int nStart = -1;
        int nEnd = -1;
        bool IsSet() const { return nStart >= 0; }
    };

    // Text found inside one <c>: its <v> (pointing into the part when possible) and its inline string.
    struct CELL_TEXT
    {
        QStringRef refValue;
        QString strScratch;
        QString strInline;
        bool bHasValue = false;
        bool bInline = false;
    };

    bool ParseCell(CXmlScanner& scanner, SHEET_CELL& cell, CELL_TEXT& text, QString& strError);
    void AppendTag(QString& strOut, QLatin1String strOpen, QLatin1String strLocal) const;
    void AppendCellXml(QString& strOut, int nRow, int nColumn, const SHEET_CELL& cell) const;
    void AppendRowXml(QString& strOut, int nRow, const SHEET_ROW& row) const;
    // The original start tag [nStart, nTagEnd) of an element that is written anew, opened (a self-closing one
    // loses its "/"), and its qualified name, so that the new end tag carries the element's own prefix.
    QString OpenTag(int nStart, int nTagEnd, QString& strName) const;
    QString SerializeText() const;
    QString ColsXml() const;
    void DropSharedFormula(int nSharedIndex);
    QString Elem(const QString& strLocal) const { return m_strPrefix + strLocal; }

    QString m_strXml;
    PART_ENCODING m_eEncoding = PART_UTF8;
    QString m_strPrefix;
    std::map<int, SHEET_ROW> m_mapRows;
    std::vector<SHEET_COLUMN> m_vecColumns;
    SPAN m_spanDimension;
    SPAN m_spanCols;
    SPAN m_spanSheetData;
    int m_nSheetDataStartTagEnd = -1;
    int m_nRootStartEnd = 0;
    int m_nAfterHeadEnd = 0; // end of the last element that must precede <cols>/<sheetData>
    int m_nAfterSheetPrEnd = 0;
    double m_dDefaultColumnWidth = 8.43;
    bool m_bModified = false;
    bool m_bColumnsModified = false;
    bool m_bReplacedFormula = false;
};

} // namespace QXlsx
