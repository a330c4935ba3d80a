#pragma once

#include "Format.h"
#include "XlsxHelpers.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace QXlsx {

// The workbook's style sheet. Reads what cell reading needs (number formats of the cell styles) and appends
// a style entry for each new Format; a style sheet that gains nothing is written back untouched.
class CStyleTable
{
public:
    // Empty text: a new workbook, which gets a minimal style sheet.
    bool Load(const QByteArray& baXml, QString& strError);
    bool IsModified() const { return m_nAddedXfs > 0; }
    QByteArray Serialize() const;

    // Style index for a format, adding entries as needed; 0 for an empty format.
    int StyleIndexFor(const Format& format);
    bool IsDateStyle(int nStyle) const;
    bool IsTimeOnlyStyle(int nStyle) const;
    int StyleCount() const { return m_vecXfNumFmt.size(); }

private:
    enum SECTION_ID { SEC_NUMFMTS, SEC_FONTS, SEC_FILLS, SEC_BORDERS, SEC_CELLSTYLEXFS, SEC_CELLXFS, SEC_COUNT };

    struct STYLE_SECTION
    {
        bool bPresent = false;
        bool bSelfClosing = false;
        int nStartTagBegin = 0;
        int nStartTagEnd = 0;
        int nCloseBegin = 0;
        int nCount = 0;
        QStringList lstAdded;
    };

    int AddItem(SECTION_ID eSection, const QString& strXml);
    QString FontXml(const Format& format) const;
    QString FillXml(const Format& format) const;
    QString BorderXml(const Format& format) const;
    QString Elem(const QString& strLocal) const { return m_strPrefix + strLocal; }

    QString m_strXml;
    PART_ENCODING m_eEncoding = PART_UTF8;
    QString m_strPrefix; // namespace prefix of the style sheet's elements, with its colon
    int m_nRootClose = 0; // start of </styleSheet>
    STYLE_SECTION m_arrSections[SEC_COUNT];
    QVector<int> m_vecXfNumFmt; // numFmtId of each cell style
    QHash<int, QString> m_mapNumFmtCodes;
    int m_nNextNumFmtId = 164;
    int m_nAddedXfs = 0;
    QString m_strBaseFontSize = QStringLiteral("11");
    QString m_strBaseFontName = QStringLiteral("Calibri");
    QString m_strBaseFontFamily;
    QString m_strBaseFontScheme;
    QHash<QString, int> m_mapFormatCache;
};

} // namespace QXlsx
