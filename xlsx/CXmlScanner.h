#pragma once

#include <QString>
#include <QPair>
#include <QStringRef>
#include <QVector>

#include <initializer_list>

#include <vector>

namespace QXlsx {

// A strict, allocation-light XML tokenizer for the large workbook parts (worksheets, shared strings).
// The stream reader of the toolkit reads them several times slower. Reports exact token spans, rejects
// document type declarations and malformed markup, and compares names by their local part.
class CXmlScanner
{
public:
    enum TOKEN { TOKEN_START, TOKEN_END, TOKEN_TEXT, TOKEN_EOF, TOKEN_ERROR };

    explicit CXmlScanner(const QString& strXml);

    TOKEN Next();
    TOKEN Token() const { return m_eToken; }
    // Span of the current token in the text; a self-closing element's end token is empty at the tag's end.
    int TokenStart() const { return m_nTokenStart; }
    int TokenEnd() const { return m_nTokenEnd; }
    int Depth() const { return int(m_vecOpen.size()); }
    bool IsSelfClosing() const { return m_bSelfClosing; }

    QStringRef QualifiedName() const { return QStringRef(&m_strXml, m_nNameStart, m_nNameLength); }
    QStringRef LocalName() const;
    QStringRef Prefix() const;
    bool NameIs(const char* szLocal) const;
    // Attribute of the current start tag by local name, entities resolved; null when absent.
    QString Attribute(const char* szLocal) const;
    bool HasAttribute(const char* szLocal) const;
    // As Attribute, without a copy when the value holds no entity (then strScratch carries the value).
    QStringRef AttributeRef(const char* szLocal, QString& strScratch) const;
    // The attributes not named in lstSkip, by qualified name with their values, entities resolved.
    QVector<QPair<QString, QString>> OtherAttributes(std::initializer_list<const char*> lstSkip) const;
    // Text of the current text token, entities and CDATA resolved.
    QString Text() const;
    // From a start token: the element's text up to its end token; false on a child element or an error.
    bool ReadElementText(QString& strText);
    // As ReadElementText, pointing into the document when the text needs no resolving.
    bool ReadElementTextRef(QStringRef& refText, QString& strScratch);
    // From a start token: skips the element with everything inside it.
    bool SkipElement();

    QString ErrorString() const { return m_strError; }

    // Scans the whole text; false with the scanner's error when it does not parse.
    static bool IsWellFormed(const QString& strXml, QString& strError);

private:
    struct ATTRIBUTE
    {
        int nNameStart;
        int nNameLength;
        int nValueStart;
        int nValueLength;
    };

    TOKEN Fail(const char* szWhat);
    bool ScanStartTag();
    bool ScanEndTag();
    bool SkipMarkup(); // comments, processing instructions; false on error or a DTD
    bool ScanText();
    bool Decode(int nStart, int nEnd, QString& strOut) const;
    int NameEnd(int nPos) const;
    static bool LocalEquals(const QChar* pName, int nLength, const char* szLocal);

    const QString& m_strXml;
    const QChar* m_pData;
    int m_nSize;
    int m_nPos = 0;
    TOKEN m_eToken = TOKEN_EOF;
    int m_nTokenStart = 0;
    int m_nTokenEnd = 0;
    int m_nNameStart = 0;
    int m_nNameLength = 0;
    bool m_bSelfClosing = false;
    bool m_bPendingEnd = false;
    bool m_bRootDone = false;
    bool m_bRootSeen = false;
    std::vector<ATTRIBUTE> m_vecAttrs;
    std::vector<std::pair<int, int>> m_vecOpen; // name start and length of each open element
    // Text token: [start, end) of the raw text, which may hold entities and CDATA sections.
    bool m_bTextHasMarkup = false;
    QString m_strError;
};

} // namespace QXlsx
