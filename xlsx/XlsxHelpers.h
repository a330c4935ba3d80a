#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <vector>

class QXmlStreamReader;

// Text, path, number and date helpers shared by the workbook parts.
namespace QXlsx {

enum PART_ENCODING { PART_UTF8, PART_UTF8_BOM, PART_UTF16LE, PART_UTF16BE };

// One <Relationship> of a .rels part, with the span of its element in the part's text.
struct XLSX_RELATIONSHIP
{
    QString strId;
    QString strType;
    QString strTarget;
    bool bExternal = false;
    int nStart = 0;
    int nEnd = 0;
};

QString DecodePart(const QByteArray& baData, PART_ENCODING& eEncoding);
QByteArray EncodePart(const QString& strText, PART_ENCODING eEncoding);

// Escapes text for element content or attribute values; characters XML cannot carry become _xHHHH_.
QString EscapeXml(const QString& strText);
// Appending forms for the hot path of writing a sheet.
void AppendEscapedXml(QString& strOut, const QString& strText);
void AppendInteger(QString& strOut, qint64 nValue);
void AppendNumber(QString& strOut, double dValue);
void AppendColumnName(QString& strOut, int nColumn);

// Turns _xHHHH_ escapes of cell and shared-string text back into characters.
QString DecodeXlsxEscapes(const QString& strText);

// Resolves a relationship target against the part that holds the relationship.
QString ResolvePartPath(const QString& strSourcePart, const QString& strTarget);
QString RelsPathFor(const QString& strPart);
// Target of strPart written relative to the folder of strSourcePart.
QString RelativeTarget(const QString& strSourcePart, const QString& strPart);

// Parses a .rels part; false on malformed XML.
bool ParseRelationships(const QString& strXml, std::vector<XLSX_RELATIONSHIP>& vecRels, QString& strError);

// Start of the tag that ends at nOffset. The reader's character offset runs ahead after text (it has read
// the next '<' already), so element starts are found from the tag's own end; '<' cannot occur inside a tag.
int TagStart(const QString& strXml, qint64 nOffset);

// Rewrites a root element that closes itself ("<worksheet/>") as an open and a close tag, so that
// children can be inserted before its end.
void ExpandSelfClosingRoot(QString& strXml);

// Rejects a DTD (workbook parts never carry one) and reports whether the reader moved on cleanly.
bool ReadNextGuarded(QXmlStreamReader& reader, QString& strError);

bool IsDateNumberFormat(int nNumFmtId, const QString& strFormatCode);
bool IsTimeOnlyNumberFormat(int nNumFmtId, const QString& strFormatCode);
QVariant SerialToDateValue(double dSerial, bool bDate1904, bool bTimeOnly);
double DateTimeToSerial(const QDateTime& dtValue, bool bDate1904);

QString NumberText(double dValue);

} // namespace QXlsx

namespace QXlsx {

// Where one element sits in a part's text, for edits that leave the rest of the text alone.
struct XML_ELEMENT
{
    int nStart = 0;       // '<' of the start tag
    int nStartTagEnd = 0; // after the start tag's '>'
    int nCloseBegin = 0;  // '<' of the end tag (== nEnd when the element closes itself)
    int nEnd = 0;
    bool bSelfClosing = false;
    int nDepth = 0;
    QString strPrefix; // with its colon
    QHash<QString, QString> mapAttrs; // by qualified name
    QHash<QString, QString> mapNamespaces; // uri -> prefix declared on this element
};

// Elements with the local name (any depth when nDepth is 0); false on malformed XML.
bool FindElements(const QString& strXml, const QString& strLocalName, int nDepth, std::vector<XML_ELEMENT>& vecOut,
                  QString& strError);
// Puts strInsert just before the element's end tag, opening a self-closing element first.
QString InsertIntoElement(const QString& strXml, const XML_ELEMENT& element, const QString& strLocalName,
                          const QString& strInsert);

} // namespace QXlsx
