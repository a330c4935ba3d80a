/*
 * Holds the text routines for reading and rewriting workbook XML parts. They decode and re-encode
 * part bytes according to a leading byte order mark, escape cell text for XML and the _xHHHH_
 * form, and append numbers and column letters to output strings. They also resolve relationship
 * targets into package paths and find elements by character offsets, so callers can splice new
 * text into existing XML without rebuilding it. ReadNextGuarded is the read step that
 * ParseRelationships and FindElements share; they stop at the first document type declaration or
 * parse error. Offsets index the decoded QString, so a part must be decoded before its elements
 * are found and spliced. The date helpers convert between serial numbers and Qt date types and
 * classify number formats as date or time formats.
 */
#include "XlsxHelpers.h"

#include "CXmlScanner.h"

#include <QLocale>
#include <QStringList>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <cmath>

namespace QXlsx {

// Records which marker was found so EncodePart can write the part back in the same form; with no
// recognised marker the bytes are read as UTF-8 and the encoding becomes PART_UTF8.
QString DecodePart(const QByteArray& baData, PART_ENCODING& eEncoding)
{
    if (baData.startsWith("\xEF\xBB\xBF")) {
        eEncoding = PART_UTF8_BOM;
        return QString::fromUtf8(baData.constData() + 3, baData.size() - 3);
    }
    if (baData.size() >= 2 && uchar(baData[0]) == 0xFF && uchar(baData[1]) == 0xFE) {
        eEncoding = PART_UTF16LE;
        return QTextCodec::codecForName("UTF-16LE")->toUnicode(baData.mid(2));
    }
    if (baData.size() >= 2 && uchar(baData[0]) == 0xFE && uchar(baData[1]) == 0xFF) {
        eEncoding = PART_UTF16BE;
        return QTextCodec::codecForName("UTF-16BE")->toUnicode(baData.mid(2));
    }
    eEncoding = PART_UTF8;
    return QString::fromUtf8(baData);
}

// The inverse of DecodePart: the same marker bytes are put back in front of the encoded text.
QByteArray EncodePart(const QString& strText, PART_ENCODING eEncoding)
{
    switch (eEncoding) {
    case PART_UTF8_BOM:
        return QByteArray("\xEF\xBB\xBF") + strText.toUtf8();
    case PART_UTF16LE:
        return QByteArray("\xFF\xFE") + QTextCodec::codecForName("UTF-16LE")->fromUnicode(strText);
    case PART_UTF16BE:
        return QByteArray("\xFE\xFF") + QTextCodec::codecForName("UTF-16BE")->fromUnicode(strText);
    case PART_UTF8:
        break;
    }
    return strText.toUtf8();
}

static bool IsHexDigit(ushort ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}

// "_xHHHH_" at nPos?
static bool IsEscapeAt(const QString& strText, int nPos)
{
    // Needs seven characters: underscore, x, four hex digits of either case, underscore. "_x000D_"
    // matches; "_x00D_" and "_x00G0_" do not.
    if (nPos + 7 > strText.size() || strText.at(nPos) != QLatin1Char('_') || strText.at(nPos + 1) != QLatin1Char('x')
        || strText.at(nPos + 6) != QLatin1Char('_'))
        return false;
    for (int i = 2; i < 6; ++i) {
        if (!IsHexDigit(strText.at(nPos + i).unicode()))
            return false;
    }
    return true;
}

static void AppendEscape(QString& strOut, ushort ch)
{
    // The code is written in uppercase hex padded to four digits, so 0x1 becomes "_x0001_".
    strOut += QLatin1String("_x") + QString::number(ch, 16).toUpper().rightJustified(4, QLatin1Char('0'))
        + QLatin1Char('_');
}

// Underscore always counts, even when no escape follows it, so EscapeXml then walks the text and
// decides character by character.
static bool NeedsEscape(const QString& strText)
{
    for (const QChar ch : strText) {
        const ushort code = ch.unicode();
        // For a 16-bit code unit, code >= 0xFFFE covers exactly 0xFFFE and 0xFFFF.
        if (code < 0x20 || code == '&' || code == '<' || code == '>' || code == '"' || code == '_' || ch.isSurrogate()
            || code >= 0xFFFE)
            return true;
    }
    return false;
}

void AppendEscapedXml(QString& strOut, const QString& strText)
{
    if (NeedsEscape(strText))
        strOut += EscapeXml(strText);
    else
        strOut += strText;
}

// Fills the buffer from its end backwards, then appends only the used tail. Taking the magnitude
// as an unsigned value lets the most negative qint64 be negated without overflow. For example, -42
// writes '2', then '4', then '-', giving "-42".
void AppendInteger(QString& strOut, qint64 nValue)
{
    char szDigits[24];
    int nPos = sizeof(szDigits);
    const bool bNegative = nValue < 0;
    quint64 nMagnitude = bNegative ? quint64(0) - quint64(nValue) : quint64(nValue);
    do {
        szDigits[--nPos] = char('0' + nMagnitude % 10);
        nMagnitude /= 10;
    } while (nMagnitude && nPos > 1);
    if (bNegative)
        szDigits[--nPos] = '-';
    strOut += QLatin1String(szDigits + nPos, int(sizeof(szDigits)) - nPos);
}

void AppendNumber(QString& strOut, double dValue)
{
    // Whole values below 1e15 take the integer path, so 3.0 becomes "3". Fractions, larger values,
    // NaN and infinity go to NumberText.
    if (dValue == std::floor(dValue) && std::fabs(dValue) < 1e15)
        AppendInteger(strOut, qint64(dValue));
    else
        strOut += NumberText(dValue);
}

// Uses letters with no zero digit: 1 gives A, 26 gives Z, 27 gives AA. For 28: (27)%26 = 1 gives
// 'B', and 27/26 = 1; then 0%26 = 0 gives 'A', giving "AB". Four characters cover up to XFD
// (16384); zero or a negative column appends nothing.
void AppendColumnName(QString& strOut, int nColumn)
{
    char szName[4];
    int nPos = sizeof(szName);
    while (nColumn > 0 && nPos > 0) {
        szName[--nPos] = char('A' + (nColumn - 1) % 26);
        nColumn = (nColumn - 1) / 26;
    }
    strOut += QLatin1String(szName + nPos, int(sizeof(szName)) - nPos);
}

// Markup characters become entities and tab and newline pass through. Other control characters,
// unpaired surrogates, 0xFFFE and 0xFFFF become _xHHHH_, since XML text cannot carry them.
QString EscapeXml(const QString& strText)
{
    if (!NeedsEscape(strText))
        return strText;
    QString strOut;
    strOut.reserve(strText.size() + 8);
    const int nLen = strText.size();
    for (int i = 0; i < nLen; ++i) {
        const QChar ch = strText.at(i);
        const ushort code = ch.unicode();
        switch (code) {
        case '&':
            strOut += QLatin1String("&amp;");
            continue;
        case '<':
            strOut += QLatin1String("&lt;");
            continue;
        case '>':
            strOut += QLatin1String("&gt;");
            continue;
        case '"':
            strOut += QLatin1String("&quot;");
            continue;
        case '\r':
            // Written as a character reference so that XML line-end handling on reading does not
            // turn it into a newline.
            strOut += QLatin1String("&#13;");
            continue;
        case '\t':
        case '\n':
            strOut += ch;
            continue;
        case '_':
            // A literal "_xHHHH_" would be taken as an escape; protect its underscore.
            if (IsEscapeAt(strText, i))
                strOut += QLatin1String("_x005F_");
            else
                strOut += ch;
            continue;
        default:
            break;
        }
        // A valid surrogate pair is copied whole and the index moves past its low half.
        if (ch.isHighSurrogate() && i + 1 < nLen && strText.at(i + 1).isLowSurrogate()) {
            strOut += ch;
            strOut += strText.at(++i);
            continue;
        }
        // Tab, newline and carriage return were handled above, so the only control characters left
        // here are the ones XML cannot hold.
        if (code < 0x20 || ch.isSurrogate() || code == 0xFFFE || code == 0xFFFF) {
            AppendEscape(strOut, code);
            continue;
        }
        strOut += ch;
    }
    return strOut;
}

// Each "_xHHHH_" becomes the single character with that code; i += 6 plus the loop step moves past
// all seven characters. Text without "_x" is returned unchanged.
QString DecodeXlsxEscapes(const QString& strText)
{
    if (!strText.contains(QLatin1String("_x")))
        return strText;
    QString strOut;
    strOut.reserve(strText.size());
    for (int i = 0; i < strText.size(); ++i) {
        if (IsEscapeAt(strText, i)) {
            strOut += QChar(ushort(strText.midRef(i + 2, 4).toUInt(nullptr, 16)));
            i += 6;
            continue;
        }
        strOut += strText.at(i);
    }
    return strOut;
}

// A target starting with '/' is taken from the package root; any other target is relative to the
// source part's folder. "." is dropped, and ".." removes one segment, or nothing at the root.
// "xl/drawings/d.xml" with "../media/a.png" gives "xl/media/a.png". The result has no leading
// slash.
QString ResolvePartPath(const QString& strSourcePart, const QString& strTarget)
{
    QString strPath;
    if (strTarget.startsWith(QLatin1Char('/'))) {
        strPath = strTarget.mid(1);
    } else {
        const int nSlash = strSourcePart.lastIndexOf(QLatin1Char('/'));
        strPath = (nSlash >= 0 ? strSourcePart.left(nSlash + 1) : QString()) + strTarget;
    }
    QStringList lstOut;
    for (const QString& strSegment : strPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (strSegment == QLatin1String("."))
            continue;
        if (strSegment == QLatin1String("..")) {
            if (!lstOut.isEmpty())
                lstOut.removeLast();
            continue;
        }
        lstOut << strSegment;
    }
    return lstOut.join(QLatin1Char('/'));
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a part with no folder, such as "a.xml",
// gives "_rels/a.xml.rels".
QString RelsPathFor(const QString& strPart)
{
    const int nSlash = strPart.lastIndexOf(QLatin1Char('/'));
    const QString strFolder = nSlash >= 0 ? strPart.left(nSlash + 1) : QString();
    return strFolder + QLatin1String("_rels/") + strPart.mid(nSlash + 1) + QLatin1String(".rels");
}

// Gives a path relative to the source's folder only when the part lies under it; otherwise it
// gives an absolute path, and never one with "..". From "xl/workbook.xml",
// "xl/worksheets/sheet2.xml" gives "worksheets/sheet2.xml" and "docProps/app.xml" gives
// "/docProps/app.xml".
QString RelativeTarget(const QString& strSourcePart, const QString& strPart)
{
    const int nSlash = strSourcePart.lastIndexOf(QLatin1Char('/'));
    const QString strFolder = nSlash >= 0 ? strSourcePart.left(nSlash + 1) : QString();
    if (!strFolder.isEmpty() && strPart.startsWith(strFolder))
        return strPart.mid(strFolder.size());
    return QLatin1Char('/') + strPart;
}

int TagStart(const QString& strXml, qint64 nOffset)
{
    // After a start tag the reader's offset points just past its '>', so the nearest '<' before it
    // opens that tag; when none is found the result is 0.
    return qMax(0, strXml.lastIndexOf(QLatin1Char('<'), int(nOffset) - 1));
}

// Only acts when the first non-text token is a self-closing start tag: its two closing characters
// are replaced by a matching close tag, so "<worksheet/>" becomes "<worksheet></worksheet>" and
// content can then be inserted.
void ExpandSelfClosingRoot(QString& strXml)
{
    // The same tokenizer as the sheet reader, so both agree on what the root is.
    CXmlScanner scanner(strXml);
    CXmlScanner::TOKEN eToken = CXmlScanner::TOKEN_EOF;
    while ((eToken = scanner.Next()) == CXmlScanner::TOKEN_TEXT) {
    }
    if (eToken != CXmlScanner::TOKEN_START || !scanner.IsSelfClosing())
        return;
    const int nEnd = scanner.TokenEnd();
    const QString strName = scanner.QualifiedName().toString();
    strXml.replace(nEnd - 2, 2, QLatin1String("></") + strName + QLatin1Char('>'));
}

bool ReadNextGuarded(QXmlStreamReader& reader, QString& strError)
{
    // Callers loop on this until a false result and then return strError as their own failure.
    reader.readNext();
    if (reader.tokenType() == QXmlStreamReader::DTD) {
        strError = QStringLiteral("A workbook part carries a document type declaration.");
        return false;
    }
    if (reader.hasError()) {
        strError = QStringLiteral("Malformed XML at line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        return false;
    }
    return true;
}

bool ParseRelationships(const QString& strXml, std::vector<XLSX_RELATIONSHIP>& vecRels, QString& strError)
{
    vecRels.clear();
    QXmlStreamReader reader(strXml);
    while (!reader.atEnd()) {
        if (!ReadNextGuarded(reader, strError))
            return false;
        if (reader.isStartElement() && reader.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes attrs = reader.attributes();
            XLSX_RELATIONSHIP rel;
            rel.strId = attrs.value(QLatin1String("Id")).toString();
            rel.strType = attrs.value(QLatin1String("Type")).toString();
            rel.strTarget = attrs.value(QLatin1String("Target")).toString();
            rel.bExternal = attrs.value(QLatin1String("TargetMode")) == QLatin1String("External");
            rel.nStart = TagStart(strXml, reader.characterOffset());
            // After the skip the reader stands on the element's end, so the next offset marks
            // where the whole element finishes.
            reader.skipCurrentElement();
            if (reader.hasError()) {
                strError = QStringLiteral("Malformed relationships: %1").arg(reader.errorString());
                return false;
            }
            rel.nEnd = int(reader.characterOffset());
            vecRels.push_back(rel);
        }
    }
    return true;
}

// Built-in number formats that show dates or times.
static bool IsBuiltInDate(int nId)
{
    // Built-in ids 14..22 and 45..47 count as dates.
    return (nId >= 14 && nId <= 22) || (nId >= 45 && nId <= 47);
}

static bool IsBuiltInTimeOnly(int nId)
{
    // Ids 18..21 and 45..47 are time-only, so ids 14..17 and 22 carry a date.
    return (nId >= 18 && nId <= 21) || (nId >= 45 && nId <= 47);
}

// Letters of a custom number format outside quotes, escapes and [..] sections.
static QString FormatLetters(const QString& strCode)
{
    QString strLetters;
    bool bQuote = false;
    bool bBracket = false;
    for (int i = 0; i < strCode.size(); ++i) {
        const QChar ch = strCode.at(i);
        if (bQuote) {
            if (ch == QLatin1Char('"'))
                bQuote = false;
            continue;
        }
        if (bBracket) {
            if (ch == QLatin1Char(']'))
                bBracket = false;
            continue;
        }
        if (ch == QLatin1Char('"'))
            bQuote = true;
        else if (ch == QLatin1Char('['))
            bBracket = true;
        else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*'))
            ++i;
        else if (ch == QLatin1Char(';'))
            break; // only the first section decides
        else
            strLetters += ch.toLower();
    }
    return strLetters;
}

bool IsDateNumberFormat(int nNumFmtId, const QString& strFormatCode)
{
    // With a code present the id is ignored. Any d, m, y, h or s counts, so "mm:ss" is a date
    // format while "0.0\"d\"" is not, because its d is quoted.
    if (strFormatCode.isEmpty())
        return IsBuiltInDate(nNumFmtId);
    const QString strLetters = FormatLetters(strFormatCode);
    for (const QChar ch : strLetters) {
        if (ch == QLatin1Char('d') || ch == QLatin1Char('m') || ch == QLatin1Char('y') || ch == QLatin1Char('h')
            || ch == QLatin1Char('s'))
            return true;
    }
    return false;
}

bool IsTimeOnlyNumberFormat(int nNumFmtId, const QString& strFormatCode)
{
    if (strFormatCode.isEmpty())
        return IsBuiltInTimeOnly(nNumFmtId);
    const QString strLetters = FormatLetters(strFormatCode);
    // Requires an h and neither d nor y: "h:mm" qualifies, "mm:ss" does not, and "[h]:mm" does not
    // because the bracket hides its h.
    return !strLetters.contains(QLatin1Char('d')) && !strLetters.contains(QLatin1Char('y'))
        && strLetters.contains(QLatin1Char('h'));
}

static QDate EpochDate(bool bDate1904)
{
    // Serial 60 is the 29 Feb 1900 that never was; later serials count from 30 Dec 1899.
    return bDate1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
}

// Gives a QTime for a time-only serial under 1, a QDate for a whole serial, a QDateTime otherwise,
// or the double itself when out of range. In 1900 mode, 1.5 becomes day 2 after 1899-12-30, so it
// gives 1900-01-01 12:00. Serials 60 and 61 both give 1900-03-01.
QVariant SerialToDateValue(double dSerial, bool bDate1904, bool bTimeOnly)
{
    // Outside year 1900..9999 the number is no date a workbook can show; keep it as a number.
    if (!std::isfinite(dSerial) || dSerial < 0 || dSerial > 2958466.0)
        return dSerial;
    const double dDays = std::floor(dSerial);
    // Rounding can reach a full day, for example 0.9999999999; a time-only result is clamped to
    // 23:59:59.999, while a date result rolls into the next day.
    const qint64 nMsecs = qint64(std::llround((dSerial - dDays) * 86400000.0));
    // Time-only output needs a day part of 0; a serial of 1.25 gives a QDateTime even for a time
    // format.
    if (bTimeOnly && dDays == 0)
        return QTime(0, 0).addMSecs(int(qMin<qint64>(nMsecs, 86399999)));
    qint64 nDays = qint64(dDays);
    if (!bDate1904 && nDays < 61)
        ++nDays; // before the phantom leap day the serials run one ahead
    const QDate date = EpochDate(bDate1904).addDays(nDays);
    if (nMsecs == 0)
        return date;
    return QDateTime(date, QTime(0, 0)).addMSecs(nMsecs);
}

// The inverse of SerialToDateValue: 1900-01-01 is 2 days after the epoch, minus 1, giving serial
// 1; 1900-03-01 gives 61 unshifted. A 12:00 time adds 0.5.
double DateTimeToSerial(const QDateTime& dtValue, bool bDate1904)
{
    const QDate epoch = EpochDate(bDate1904);
    double dDays = double(epoch.daysTo(dtValue.date()));
    if (!bDate1904 && dDays < 61)
        dDays -= 1;
    return dDays + dtValue.time().msecsSinceStartOfDay() / 86400000.0;
}

// NaN and infinity give empty text, whole values below 1e15 give plain digits, and anything else
// gives the shortest text that reads back to the same double, such as "0.1".
QString NumberText(double dValue)
{
    if (!std::isfinite(dValue))
        return QString();
    if (dValue == std::floor(dValue) && std::fabs(dValue) < 1e15)
        return QString::number(qint64(dValue));
    return QString::number(dValue, 'g', QLocale::FloatingPointShortest);
}

} // namespace QXlsx

namespace QXlsx {

// Matches by local name only, so any prefix matches; nDepth 0 accepts any depth, otherwise the
// root has depth 1. The stack runs in step with open elements, so each end tag fills in the record
// of its own start tag. Attribute keys keep their prefixes, and mapNamespaces holds only the
// declarations made on that element, keyed by URI.
bool FindElements(const QString& strXml, const QString& strLocalName, int nDepth, std::vector<XML_ELEMENT>& vecOut,
                  QString& strError)
{
    vecOut.clear();
    QXmlStreamReader reader(strXml);
    int nCurrent = 0;
    std::vector<int> vecStack; // index into vecOut of each open element, -1 for others
    while (!reader.atEnd()) {
        if (!ReadNextGuarded(reader, strError))
            return false;
        const int nOffset = int(reader.characterOffset());
        if (reader.isStartElement()) {
            ++nCurrent;
            int nIndex = -1;
            if (reader.name() == strLocalName && (nDepth == 0 || nDepth == nCurrent)) {
                XML_ELEMENT element;
                element.nStart = TagStart(strXml, nOffset);
                element.nStartTagEnd = nOffset;
                element.nDepth = nCurrent;
                element.strPrefix =
                    reader.prefix().isEmpty() ? QString() : reader.prefix().toString() + QLatin1Char(':');
                for (const QXmlStreamAttribute& attr : reader.attributes())
                    element.mapAttrs.insert(attr.qualifiedName().toString(), attr.value().toString());
                for (const QXmlStreamNamespaceDeclaration& decl : reader.namespaceDeclarations())
                    element.mapNamespaces.insert(decl.namespaceUri().toString(), decl.prefix().toString());
                nIndex = int(vecOut.size());
                vecOut.push_back(element);
            }
            vecStack.push_back(nIndex);
        } else if (reader.isEndElement()) {
            const int nIndex = vecStack.empty() ? -1 : vecStack.back();
            if (!vecStack.empty())
                vecStack.pop_back();
            if (nIndex >= 0) {
                XML_ELEMENT& element = vecOut[size_t(nIndex)];
                // For "<c/>" the end event consumes no characters, so its offset equals the end of
                // the start tag; the close then begins and ends at that offset.
                element.bSelfClosing = nOffset == element.nStartTagEnd;
                element.nCloseBegin = element.bSelfClosing ? nOffset : TagStart(strXml, nOffset);
                element.nEnd = nOffset;
            }
            --nCurrent;
        }
    }
    return true;
}

// Returns a copy with strInsert placed just before the close tag. A self-closing element is
// rebuilt with its slash dropped and a close tag added, so "<x:cols/>" plus "<x:col/>" becomes
// "<x:cols><x:col/></x:cols>". The element's offsets must come from FindElements on this same
// strXml.
QString InsertIntoElement(const QString& strXml, const XML_ELEMENT& element, const QString& strLocalName,
                          const QString& strInsert)
{
    QString strOut = strXml;
    if (!element.bSelfClosing) {
        strOut.insert(element.nCloseBegin, strInsert);
        return strOut;
    }
    QString strTag = strXml.mid(element.nStart, element.nStartTagEnd - element.nStart);
    const int nSlash = strTag.lastIndexOf(QLatin1Char('/'));
    strTag = strTag.left(nSlash) + QLatin1Char('>') + strInsert + QLatin1String("</") + element.strPrefix
        + strLocalName + QLatin1Char('>');
    strOut.replace(element.nStart, element.nStartTagEnd - element.nStart, strTag);
    return strOut;
}

} // namespace QXlsx
