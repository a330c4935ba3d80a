/*
 * Tokenizes an XML document held in a QString into start, end and text tokens by moving a position
 * over its characters, copying nothing until a name, attribute or text is asked for. Next drives
 * the scanning: it dispatches on the character at the position to ScanStartTag, ScanEndTag,
 * ScanText or SkipMarkup, and keeps a stack of open element name spans to match end tags and allow
 * a single root. The first failure is latched through Fail. Start tags record attribute spans that
 * the attribute readers resolve on demand through Decode. ReadElementText, ReadElementTextRef and
 * SkipElement expect a start token and consume tokens up to its matching end. The scanner holds a
 * reference to the string, so the string must outlive it and stay unchanged.
 */
#include "CXmlScanner.h"

namespace QXlsx {

namespace {

// Next fails a start tag when 256 elements are already open, so 256 is the deepest nesting
// accepted; the check runs after the tag is scanned.
const int MAX_DEPTH = 256;

// Only the four XML white-space characters count; any other Unicode space is taken as a name
// character.
bool IsSpace(ushort ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// Any other character, digits and non-ASCII included, continues a name, so names are checked only
// for being non-empty.
bool IsNameStop(ushort ch)
{
    return IsSpace(ch) || ch == '/' || ch == '>' || ch == '=' || ch == '<' || ch == '"' || ch == '\'' || ch == '&';
}

// A character reference outside these ranges, such as &#0; or a lone surrogate like &#xD800;,
// makes Decode fail.
bool IsXmlChar(uint ch)
{
    return ch == 0x9 || ch == 0xA || ch == 0xD || (ch >= 0x20 && ch <= 0xD7FF) || (ch >= 0xE000 && ch <= 0xFFFD)
        || (ch >= 0x10000 && ch <= 0x10FFFF);
}

} // namespace

CXmlScanner::CXmlScanner(const QString& strXml)
    : m_strXml(strXml), m_pData(strXml.constData()), m_nSize(strXml.size())
{
}

CXmlScanner::TOKEN CXmlScanner::Fail(const char* szWhat)
{
    if (m_strError.isEmpty()) {
        int nLine = 1;
        for (int i = 0; i < m_nPos && i < m_nSize; ++i)
            nLine += m_pData[i] == QLatin1Char('\n') ? 1 : 0;
        m_strError = QStringLiteral("Malformed XML at line %1: %2").arg(nLine).arg(QLatin1String(szWhat));
    }
    m_eToken = TOKEN_ERROR;
    return m_eToken;
}

int CXmlScanner::NameEnd(int nPos) const
{
    while (nPos < m_nSize && !IsNameStop(m_pData[nPos].unicode()))
        ++nPos;
    return nPos;
}

bool CXmlScanner::LocalEquals(const QChar* pName, int nLength, const char* szLocal)
{
    // The local part is what follows the last colon: compare from the end.
    const int nLocal = int(qstrlen(szLocal));
    if (nLength < nLocal)
        return false;
    const QChar* p = pName + nLength - nLocal;
    for (int i = 0; i < nLocal; ++i) {
        if (p[i].unicode() != uchar(szLocal[i]))
            return false;
    }
    // The tail must fill the whole name or follow a colon: for "x:row" and "row" the tail "row"
    // matches and the result is true; for "arrow" the tail matches too but is preceded by 'r', so
    // false. szLocal is compared byte by byte as Latin-1.
    return nLength == nLocal || pName[nLength - nLocal - 1] == QLatin1Char(':');
}

QStringRef CXmlScanner::LocalName() const
{
    const QStringRef name(&m_strXml, m_nNameStart, m_nNameLength);
    // The last colon splits the name, so "a:b:c" has the local name "c" and the prefix "a:b"; with
    // no colon Prefix returns a null ref.
    const int nColon = name.lastIndexOf(QLatin1Char(':'));
    return nColon < 0 ? name : name.mid(nColon + 1);
}

QStringRef CXmlScanner::Prefix() const
{
    const QStringRef name(&m_strXml, m_nNameStart, m_nNameLength);
    const int nColon = name.lastIndexOf(QLatin1Char(':'));
    return nColon < 0 ? QStringRef() : name.left(nColon);
}

bool CXmlScanner::NameIs(const char* szLocal) const
{
    return LocalEquals(m_pData + m_nNameStart, m_nNameLength, szLocal);
}

// Matches every attribute whose local part equals szLocal, including namespace declarations such
// as "xmlns:r" for "r".
bool CXmlScanner::HasAttribute(const char* szLocal) const
{
    for (const ATTRIBUTE& attr : m_vecAttrs) {
        if (LocalEquals(m_pData + attr.nNameStart, attr.nNameLength, szLocal))
            return true;
    }
    return false;
}

// The attributes come back in document order; namespace declarations are not skipped here unless
// listed.
QVector<QPair<QString, QString>> CXmlScanner::OtherAttributes(std::initializer_list<const char*> lstSkip) const
{
    QVector<QPair<QString, QString>> vecOut;
    for (const ATTRIBUTE& attr : m_vecAttrs) {
        bool bSkip = false;
        for (const char* szSkip : lstSkip)
            bSkip = bSkip || LocalEquals(m_pData + attr.nNameStart, attr.nNameLength, szSkip);
        if (bSkip)
            continue;
        QString strValue;
        Decode(attr.nValueStart, attr.nValueStart + attr.nValueLength, strValue);
        vecOut.append({QString(m_pData + attr.nNameStart, attr.nNameLength), strValue});
    }
    return vecOut;
}

// The returned ref points into the document when the value holds no '&', otherwise into
// strScratch, so it stays valid only while both are unchanged. It is null when the attribute is
// absent or its value does not decode.
QStringRef CXmlScanner::AttributeRef(const char* szLocal, QString& strScratch) const
{
    for (const ATTRIBUTE& attr : m_vecAttrs) {
        if (!LocalEquals(m_pData + attr.nNameStart, attr.nNameLength, szLocal))
            continue;
        // Skips any name starting with "xmlns", which covers both "xmlns" and "xmlns:p".
        if (attr.nNameLength >= 5 && QStringRef(&m_strXml, attr.nNameStart, 5) == QLatin1String("xmlns"))
            continue;
        const QStringRef refValue(&m_strXml, attr.nValueStart, attr.nValueLength);
        if (!refValue.contains(QLatin1Char('&')))
            return refValue;
        strScratch.clear();
        if (!Decode(attr.nValueStart, attr.nValueStart + attr.nValueLength, strScratch))
            return QStringRef();
        return QStringRef(&strScratch);
    }
    return QStringRef();
}

QString CXmlScanner::Attribute(const char* szLocal) const
{
    for (const ATTRIBUTE& attr : m_vecAttrs) {
        // Namespace declarations are no attributes of the element.
        if (attr.nNameLength >= 5 && QStringRef(&m_strXml, attr.nNameStart, 5) == QLatin1String("xmlns"))
            continue;
        if (!LocalEquals(m_pData + attr.nNameStart, attr.nNameLength, szLocal))
            continue;
        QString strValue;
        if (!Decode(attr.nValueStart, attr.nValueStart + attr.nValueLength, strValue))
            return QString();
        // A present but empty value returns empty and non-null, so callers can tell it from an
        // absent attribute, which gives a null string.
        return strValue.isNull() ? QString(QLatin1String("")) : strValue;
    }
    return QString();
}

// A '<' inside the range can only open a CDATA section, because ScanText stops at any other '<'
// and ScanStartTag rejects '<' in attribute values; 9 is the length of "<![CDATA[". For "a&amp;b"
// the fast path stops at '&', "a" is copied, the entity adds '&', i jumps past ';', and "b"
// follows, giving "a&b".
bool CXmlScanner::Decode(int nStart, int nEnd, QString& strOut) const
{
    // Fast path: nothing to resolve.
    int i = nStart;
    while (i < nEnd && m_pData[i] != QLatin1Char('&') && m_pData[i] != QLatin1Char('<'))
        ++i;
    if (i == nEnd) {
        strOut = QString(m_pData + nStart, nEnd - nStart);
        return true;
    }
    // The resolved text is never longer than the raw span: every reference or CDATA wrapper yields
    // fewer characters than it occupies.
    strOut.reserve(nEnd - nStart);
    strOut.append(m_pData + nStart, i - nStart);
    while (i < nEnd) {
        const QChar ch = m_pData[i];
        if (ch == QLatin1Char('<')) {
            // Only a CDATA section can start here (ScanText has checked it).
            const int nClose = m_strXml.indexOf(QLatin1String("]]>"), i + 9);
            if (nClose < 0 || nClose + 3 > nEnd)
                return false;
            strOut.append(m_pData + i + 9, nClose - i - 9);
            i = nClose + 3;
            continue;
        }
        if (ch != QLatin1Char('&')) {
            strOut.append(ch);
            ++i;
            continue;
        }
        const int nSemi = m_strXml.indexOf(QLatin1Char(';'), i);
        // The ';' must lie inside the range and at most 12 characters after the '&'; "&amp;" has a
        // distance of 4.
        if (nSemi < 0 || nSemi >= nEnd || nSemi - i > 12)
            return false;
        const QStringRef entity(&m_strXml, i + 1, nSemi - i - 1);
        if (entity == QLatin1String("lt"))
            strOut.append(QLatin1Char('<'));
        else if (entity == QLatin1String("gt"))
            strOut.append(QLatin1Char('>'));
        else if (entity == QLatin1String("amp"))
            strOut.append(QLatin1Char('&'));
        else if (entity == QLatin1String("quot"))
            strOut.append(QLatin1Char('"'));
        else if (entity == QLatin1String("apos"))
            strOut.append(QLatin1Char('\''));
        else if (entity.startsWith(QLatin1Char('#'))) {
            bool bOk = false;
            // "#x41" and "#65" both give 0x41; an upper-case "#X41" is read as decimal "X41",
            // fails to convert and rejects the reference.
            const uint nCode = entity.startsWith(QLatin1String("#x")) ? entity.mid(2).toUInt(&bOk, 16)
                                                                      : entity.mid(1).toUInt(&bOk, 10);
            if (!bOk || !IsXmlChar(nCode))
                return false;
            // Code points above 0xFFFF take two UTF-16 units, so &#x1F600; appends a high and a
            // low surrogate.
            if (nCode > 0xFFFF) {
                strOut.append(QChar(QChar::highSurrogate(nCode)));
                strOut.append(QChar(QChar::lowSurrogate(nCode)));
            } else {
                strOut.append(QChar(ushort(nCode)));
            }
        } else {
            return false; // no DTD, so no other entity can be declared
        }
        i = nSemi + 1;
    }
    return true;
}

// Comments and processing instructions, including the XML declaration, are skipped wherever they
// stand; returning false makes Next fail on a DOCTYPE or any other "<!" markup.
bool CXmlScanner::SkipMarkup()
{
    // At "<!" or "<?" outside a tag.
    if (m_strXml.midRef(m_nPos, 4) == QLatin1String("<!--")) {
        const int nEnd = m_strXml.indexOf(QLatin1String("-->"), m_nPos + 4);
        if (nEnd < 0)
            return false;
        m_nPos = nEnd + 3;
        return true;
    }
    if (m_strXml.midRef(m_nPos, 2) == QLatin1String("<?")) {
        const int nEnd = m_strXml.indexOf(QLatin1String("?>"), m_nPos + 2);
        if (nEnd < 0)
            return false;
        m_nPos = nEnd + 2;
        return true;
    }
    return false; // <!DOCTYPE and anything else
}

// m_nPos advances only when the whole tag parses, so a failure is reported at the tag's '<'.
// Duplicate attribute names are not rejected; the lookups return the first one.
bool CXmlScanner::ScanStartTag()
{
    // m_nPos at '<' followed by a name character.
    m_nTokenStart = m_nPos;
    m_nNameStart = m_nPos + 1;
    const int nNameEnd = NameEnd(m_nNameStart);
    m_nNameLength = nNameEnd - m_nNameStart;
    if (m_nNameLength == 0)
        return false;
    m_vecAttrs.clear();
    int nPos = nNameEnd;
    for (;;) {
        const int nBefore = nPos;
        while (nPos < m_nSize && IsSpace(m_pData[nPos].unicode()))
            ++nPos;
        if (nPos >= m_nSize)
            return false;
        const ushort ch = m_pData[nPos].unicode();
        if (ch == '>') {
            m_bSelfClosing = false;
            m_nPos = nPos + 1;
            break;
        }
        if (ch == '/') {
            if (nPos + 1 >= m_nSize || m_pData[nPos + 1] != QLatin1Char('>'))
                return false;
            m_bSelfClosing = true;
            m_nPos = nPos + 2;
            break;
        }
        // A non-space right after the name or after a closing quote ends up here, so '<a
        // b="1"c="2">' fails at "c".
        if (nPos == nBefore)
            return false; // attributes need a space before them
        ATTRIBUTE attr;
        attr.nNameStart = nPos;
        nPos = NameEnd(nPos);
        attr.nNameLength = nPos - attr.nNameStart;
        if (attr.nNameLength == 0)
            return false;
        while (nPos < m_nSize && IsSpace(m_pData[nPos].unicode()))
            ++nPos;
        if (nPos >= m_nSize || m_pData[nPos] != QLatin1Char('='))
            return false;
        ++nPos;
        while (nPos < m_nSize && IsSpace(m_pData[nPos].unicode()))
            ++nPos;
        if (nPos >= m_nSize)
            return false;
        // Either quote mark may delimit the value, and the other may appear inside it; a '<' in
        // the value fails the tag.
        const QChar quote = m_pData[nPos];
        if (quote != QLatin1Char('"') && quote != QLatin1Char('\''))
            return false;
        attr.nValueStart = ++nPos;
        while (nPos < m_nSize && m_pData[nPos] != quote) {
            if (m_pData[nPos] == QLatin1Char('<'))
                return false;
            ++nPos;
        }
        if (nPos >= m_nSize)
            return false;
        attr.nValueLength = nPos - attr.nValueStart;
        ++nPos;
        m_vecAttrs.push_back(attr);
    }
    m_nTokenEnd = m_nPos;
    return true;
}

// The closing name must equal the innermost open name exactly, prefix included. The name span is
// then set to the start tag's span, so QualifiedName reports the element that closed, and Depth
// drops by one.
bool CXmlScanner::ScanEndTag()
{
    // m_nPos at "</".
    m_nTokenStart = m_nPos;
    const int nNameStart = m_nPos + 2;
    const int nNameEnd = NameEnd(nNameStart);
    int nPos = nNameEnd;
    while (nPos < m_nSize && IsSpace(m_pData[nPos].unicode()))
        ++nPos;
    if (nPos >= m_nSize || m_pData[nPos] != QLatin1Char('>') || m_vecOpen.empty())
        return false;
    const std::pair<int, int> open = m_vecOpen.back();
    if (open.second != nNameEnd - nNameStart
        || QStringRef(&m_strXml, open.first, open.second) != QStringRef(&m_strXml, nNameStart, open.second))
        return false;
    m_nNameStart = open.first;
    m_nNameLength = open.second;
    m_vecOpen.pop_back();
    m_nPos = nPos + 1;
    m_nTokenEnd = m_nPos;
    return true;
}

// Takes everything up to a '<' that does not open a CDATA section, folding CDATA sections into the
// same token. m_bTextHasMarkup marks a span holding '&' or CDATA, which must go through Decode
// instead of being used raw; references are not checked here.
bool CXmlScanner::ScanText()
{
    m_nTokenStart = m_nPos;
    m_bTextHasMarkup = false;
    while (m_nPos < m_nSize) {
        const QChar ch = m_pData[m_nPos];
        if (ch == QLatin1Char('<')) {
            if (m_strXml.midRef(m_nPos, 9) != QLatin1String("<![CDATA["))
                break;
            const int nClose = m_strXml.indexOf(QLatin1String("]]>"), m_nPos + 9);
            if (nClose < 0)
                return false;
            m_bTextHasMarkup = true;
            m_nPos = nClose + 3;
            continue;
        }
        if (ch == QLatin1Char('&'))
            m_bTextHasMarkup = true;
        ++m_nPos;
    }
    m_nTokenEnd = m_nPos;
    return true;
}

QString CXmlScanner::Text() const
{
    QString strText;
    Decode(m_nTokenStart, m_nTokenEnd, strText);
    return strText;
}

// Runs Next until the end or the first error and returns that error's message.
bool CXmlScanner::IsWellFormed(const QString& strXml, QString& strError)
{
    CXmlScanner scanner(strXml);
    for (;;) {
        const TOKEN eToken = scanner.Next();
        if (eToken == TOKEN_EOF)
            return true;
        if (eToken == TOKEN_ERROR) {
            strError = scanner.ErrorString();
            return false;
        }
    }
}

CXmlScanner::TOKEN CXmlScanner::Next()
{
    if (m_eToken == TOKEN_ERROR)
        return m_eToken;
    // The start token of "<a/>" pushed the name and left m_nPos past "/>", so this only pops it
    // and reports an empty end with IsSelfClosing true.
    if (m_bPendingEnd) {
        // The end of a self-closing element: an empty token at the tag's end.
        m_bPendingEnd = false;
        m_vecOpen.pop_back();
        m_nTokenStart = m_nTokenEnd = m_nPos;
        m_bSelfClosing = true;
        if (m_vecOpen.empty())
            m_bRootDone = true;
        return m_eToken = TOKEN_END;
    }
    for (;;) {
        if (m_nPos >= m_nSize) {
            if (!m_vecOpen.empty())
                return Fail("unexpected end of the document");
            if (!m_bRootSeen)
                return Fail("the document has no element");
            // Further calls keep returning TOKEN_EOF, since the position stays at the end and the
            // stack empty.
            return m_eToken = TOKEN_EOF;
        }
        const QChar ch = m_pData[m_nPos];
        if (ch != QLatin1Char('<')) {
            const int nStart = m_nPos;
            if (!ScanText())
                return Fail("unterminated CDATA section");
            // Top-level white space, such as the newline after the XML declaration, is dropped and
            // scanning continues.
            if (m_vecOpen.empty()) {
                // Outside the root only white space may stand.
                for (int i = nStart; i < m_nPos; ++i) {
                    if (!IsSpace(m_pData[i].unicode()))
                        return Fail("text outside the root element");
                }
                continue;
            }
            return m_eToken = TOKEN_TEXT;
        }
        if (m_nPos + 1 >= m_nSize)
            return Fail("unexpected end of the document");
        const QChar next = m_pData[m_nPos + 1];
        if (next == QLatin1Char('!') || next == QLatin1Char('?')) {
            // A CDATA section is text only inside an element; outside the root SkipMarkup rejects
            // it.
            if (next == QLatin1Char('!') && !m_vecOpen.empty()
                && m_strXml.midRef(m_nPos, 9) == QLatin1String("<![CDATA[")) {
                if (!ScanText())
                    return Fail("unterminated CDATA section");
                return m_eToken = TOKEN_TEXT;
            }
            if (!SkipMarkup())
                return Fail("document type declarations and unknown markup are not accepted");
            continue;
        }
        if (next == QLatin1Char('/')) {
            if (!ScanEndTag())
                return Fail("mismatched end tag");
            m_bSelfClosing = false;
            if (m_vecOpen.empty())
                m_bRootDone = true;
            return m_eToken = TOKEN_END;
        }
        // Once the root has closed, any start tag fails, so "<a/><b/>" fails at "<b".
        if (m_bRootDone)
            return Fail("a second root element");
        if (!ScanStartTag())
            return Fail("malformed start tag");
        if (int(m_vecOpen.size()) >= MAX_DEPTH)
            return Fail("elements nested too deeply");
        m_bRootSeen = true;
        m_vecOpen.emplace_back(m_nNameStart, m_nNameLength);
        // A self-closing tag yields its start now and an empty end on the next call.
        m_bPendingEnd = m_bSelfClosing;
        return m_eToken = TOKEN_START;
    }
}

// Depth includes this element, so its own end token leaves Depth at nDepth - 1; on true that end
// is the current token. The first raw text is copied directly, and later pieces are resolved and
// appended: "<t>a<!--x-->b</t>" gives "ab", and "<t/>" gives an empty string. A child element sets
// the error, so the scanner stops there.
bool CXmlScanner::ReadElementText(QString& strText)
{
    strText.clear();
    if (m_eToken != TOKEN_START)
        return false;
    const int nDepth = Depth();
    bool bFirst = true;
    for (;;) {
        const TOKEN eToken = Next();
        if (eToken == TOKEN_TEXT) {
            if (bFirst && !m_bTextHasMarkup) {
                strText = QString(m_pData + m_nTokenStart, m_nTokenEnd - m_nTokenStart);
            } else {
                QString strPart;
                if (!Decode(m_nTokenStart, m_nTokenEnd, strPart)) {
                    Fail("bad character reference");
                    return false;
                }
                strText += strPart;
            }
            bFirst = false;
            continue;
        }
        if (eToken == TOKEN_END && Depth() == nDepth - 1)
            return true;
        if (eToken == TOKEN_START)
            Fail("element inside a text element");
        return false;
    }
}

// When one text token without entities or CDATA is followed straight by the end, refText points
// into the document with no copy; otherwise the text is built in strScratch and refText points
// there. An empty element gives an empty ref at the end token.
bool CXmlScanner::ReadElementTextRef(QStringRef& refText, QString& strScratch)
{
    if (m_eToken != TOKEN_START)
        return false;
    const int nDepth = Depth();
    const TOKEN eToken = Next();
    if (eToken == TOKEN_END && Depth() == nDepth - 1) {
        refText = QStringRef(&m_strXml, m_nTokenStart, 0);
        return true;
    }
    if (eToken == TOKEN_TEXT && !m_bTextHasMarkup) {
        const int nStart = m_nTokenStart;
        const int nEnd = m_nTokenEnd;
        if (Next() == TOKEN_END && Depth() == nDepth - 1) {
            refText = QStringRef(&m_strXml, nStart, nEnd - nStart);
            return true;
        }
        // Text split by a comment, or followed by an error: take the general path from here.
        strScratch = QString(m_pData + nStart, nEnd - nStart);
        // The second Next already consumed the token after the text, and the loop below processes
        // that current token.
        if (m_eToken == TOKEN_START) {
            Fail("element inside a text element");
            return false;
        }
    } else {
        strScratch.clear();
    }
    // Continue from the current token, which is text, an end or an error.
    for (;;) {
        if (m_eToken == TOKEN_TEXT) {
            QString strPart;
            if (!Decode(m_nTokenStart, m_nTokenEnd, strPart)) {
                Fail("bad character reference");
                return false;
            }
            strScratch += strPart;
        } else if (m_eToken == TOKEN_END && Depth() == nDepth - 1) {
            refText = QStringRef(&strScratch);
            return true;
        } else {
            if (m_eToken == TOKEN_START)
                Fail("element inside a text element");
            return false;
        }
        // The result is read through m_eToken at the top of the loop.
        Next();
    }
}

// For a self-closing element the pending end is the first token read, so one Next suffices;
// returns false when an error stops the scan.
bool CXmlScanner::SkipElement()
{
    if (m_eToken != TOKEN_START)
        return false;
    const int nDepth = Depth();
    for (;;) {
        const TOKEN eToken = Next();
        if (eToken == TOKEN_ERROR || eToken == TOKEN_EOF)
            return false;
        if (eToken == TOKEN_END && Depth() == nDepth - 1)
            return true;
    }
}

} // namespace QXlsx
