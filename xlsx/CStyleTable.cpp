/*
 * Reads a workbook's style sheet once and records three things: where each of the six sections'
 * start and close tags sit in the text, how many items each section holds, and each cell style's
 * number format id. It also keeps the number format codes and the first font's size, name, family
 * and scheme. StyleIndexFor turns a Format into new number format, font, fill, border and cell
 * style entries through AddItem, which only queues text per section and returns the index the
 * entry will have. Serialize then splices the queued entries and updated count attributes into the
 * kept text, leaving untouched sections and all other markup as read. Load must run first, since
 * every other method relies on the prefix, spans and counts it records.
 */
#include "CStyleTable.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace QXlsx {

namespace {

// Indexed by SECTION_ID, so the order must match the enum; it is also the order of the sections in
// the schema, which Serialize relies on when it inserts a missing section before the next present
// one.
const char* const SECTION_NAMES[] = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs"};
// The item element counted inside the section of the same index; both xf lists hold xf elements.
const char* const SECTION_ITEMS[] = {"numFmt", "font", "fill", "border", "xf", "xf"};

// Used by Load when the part is empty: one font, two fills, one border and one xf in each xf list
// give new styles their index 0 entries (and fill 1). It has no numFmts section, so the first
// custom number format makes Serialize insert one before fonts.
const char DEFAULT_STYLES[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// Writes the colour as ARGB hex without the '#', upper case: opaque red gives "#ffff0000" from
// name(HexArgb), so the element reads rgb="FFFF0000".
QString ColorXml(const QString& strElem, const QColor& color)
{
    return QStringLiteral("<%1 rgb=\"%2\"/>").arg(strElem, color.name(QColor::HexArgb).mid(1).toUpper());
}

// Null for BorderNone, which BorderXml takes to mean sides without a style.
const char* BorderStyleName(Format::BorderStyle eStyle)
{
    switch (eStyle) {
    case Format::BorderThin:
        return "thin";
    case Format::BorderMedium:
        return "medium";
    case Format::BorderDashed:
        return "dashed";
    case Format::BorderDotted:
        return "dotted";
    case Format::BorderThick:
        return "thick";
    case Format::BorderDouble:
        return "double";
    case Format::BorderHair:
        return "hair";
    case Format::BorderNone:
        break;
    }
    return nullptr;
}

// AlignHGeneral falls through to "general", the default horizontal alignment.
const char* HAlignName(Format::HorizontalAlignment eAlign)
{
    switch (eAlign) {
    case Format::AlignLeft:
        return "left";
    case Format::AlignHCenter:
        return "center";
    case Format::AlignRight:
        return "right";
    case Format::AlignHFill:
        return "fill";
    case Format::AlignHJustify:
        return "justify";
    case Format::AlignHMerge:
        return "centerContinuous";
    case Format::AlignHDistributed:
        return "distributed";
    case Format::AlignHGeneral:
        break;
    }
    return "general";
}

// AlignBottom falls through to "bottom", the default vertical alignment.
const char* VAlignName(Format::VerticalAlignment eAlign)
{
    switch (eAlign) {
    case Format::AlignTop:
        return "top";
    case Format::AlignVCenter:
        return "center";
    case Format::AlignVJustify:
        return "justify";
    case Format::AlignVDistributed:
        return "distributed";
    case Format::AlignBottom:
        break;
    }
    return "bottom";
}

} // namespace

// Walks the part with a streaming reader while tracking element depth: 1 is the root, 2 the
// sections, 3 their items and 4 the children of an item. Character offsets from the reader are
// positions in m_strXml, which Serialize later edits at.
bool CStyleTable::Load(const QByteArray& baXml, QString& strError)
{
    m_strXml = baXml.isEmpty() ? QString::fromLatin1(DEFAULT_STYLES) : DecodePart(baXml, m_eEncoding);
    // The root is rewritten before the reader is built on m_strXml, so every recorded offset
    // refers to the very text Serialize edits.
    ExpandSelfClosingRoot(m_strXml);
    QXmlStreamReader reader(m_strXml);
    int nDepth = 0;
    int nSection = -1;
    bool bInFont0 = false;
    bool bRootSeen = false;
    while (!reader.atEnd()) {
        if (!ReadNextGuarded(reader, strError)) {
            strError = QStringLiteral("Styles: ") + strError;
            return false;
        }
        // After a start element the offset lies just past its start tag, and after an end element
        // just past its end tag; TagStart walks back to where that tag begins.
        const qint64 nOffset = reader.characterOffset();
        if (reader.isStartElement()) {
            ++nDepth;
            const QStringRef name = reader.name();
            if (nDepth == 1) {
                if (name != QLatin1String("styleSheet")) {
                    strError = QStringLiteral("Styles: the part is not a style sheet.");
                    return false;
                }
                bRootSeen = true;
                const QStringRef prefix = reader.prefix();
                // A root such as x:styleSheet gives the prefix "x:", which Elem puts on every
                // element added later so it matches the existing ones.
                m_strPrefix = prefix.isEmpty() ? QString() : prefix.toString() + QLatin1Char(':');
            } else if (nDepth == 2) {
                // Reset for each depth-2 element, so items of sections not in the list (such as
                // cellStyles) are not counted.
                nSection = -1;
                for (int i = 0; i < SEC_COUNT; ++i) {
                    if (name == QLatin1String(SECTION_NAMES[i])) {
                        nSection = i;
                        STYLE_SECTION& sec = m_arrSections[i];
                        sec.bPresent = true;
                        sec.nStartTagBegin = TagStart(m_strXml, nOffset);
                        sec.nStartTagEnd = int(nOffset);
                        // The count comes from the items actually read, not from the section's
                        // count attribute.
                        sec.nCount = 0;
                    }
                }
            } else if (nDepth == 3 && nSection >= 0 && name == QLatin1String(SECTION_ITEMS[nSection])) {
                STYLE_SECTION& sec = m_arrSections[nSection];
                const QXmlStreamAttributes attrs = reader.attributes();
                if (nSection == SEC_NUMFMTS) {
                    // Every id read raises the next free id above it: ids 200 and 205 leave
                    // m_nNextNumFmtId at 206 unless it is already higher.
                    const int nId = attrs.value(QLatin1String("numFmtId")).toInt();
                    m_mapNumFmtCodes.insert(nId, attrs.value(QLatin1String("formatCode")).toString());
                    m_nNextNumFmtId = qMax(m_nNextNumFmtId, nId + 1);
                } else if (nSection == SEC_CELLXFS) {
                    // One entry per cell style in document order, so the vector index equals the
                    // style index cells carry.
                    m_vecXfNumFmt.append(attrs.value(QLatin1String("numFmtId")).toInt());
                } else if (nSection == SEC_FONTS && sec.nCount == 0) {
                    // Only the first font is read, as the base that new fonts inherit their size,
                    // name, family and scheme from.
                    bInFont0 = true;
                }
                ++sec.nCount;
            } else if (nDepth == 4 && bInFont0) {
                const QString strVal = reader.attributes().value(QLatin1String("val")).toString();
                // An empty size or name keeps the defaults; family and scheme are taken even when
                // empty, which leaves them unused in FontXml.
                if (name == QLatin1String("sz") && !strVal.isEmpty())
                    m_strBaseFontSize = strVal;
                else if (name == QLatin1String("name") && !strVal.isEmpty())
                    m_strBaseFontName = strVal;
                else if (name == QLatin1String("family"))
                    m_strBaseFontFamily = strVal;
                else if (name == QLatin1String("scheme"))
                    m_strBaseFontScheme = strVal;
            }
        } else if (reader.isEndElement()) {
            if (nDepth == 3)
                bInFont0 = false;
            if (nDepth == 2 && nSection >= 0) {
                STYLE_SECTION& sec = m_arrSections[nSection];
                // An end element whose offset equals the start tag's end came from a self-closing
                // <name/>, which Serialize must reopen before it can hold items.
                sec.bSelfClosing = nOffset == sec.nStartTagEnd;
                // For a self-closing section this is the end of the tag; otherwise it is the start
                // of the end tag, where new items go after those read.
                sec.nCloseBegin = sec.bSelfClosing ? int(nOffset) : TagStart(m_strXml, nOffset);
                nSection = -1;
            }
            if (nDepth == 1)
                m_nRootClose = TagStart(m_strXml, nOffset);
            --nDepth;
        }
    }
    if (!bRootSeen) {
        strError = QStringLiteral("Styles: the part is empty.");
        return false;
    }
    return true;
}

// Returns the index the entry will have once written, counting read and queued items: a fonts
// section with 3 read items and none queued returns 3.
int CStyleTable::AddItem(SECTION_ID eSection, const QString& strXml)
{
    STYLE_SECTION& sec = m_arrSections[eSection];
    // A missing or empty list first gets the entries that index 0 (and 1 for fills) must hold.
    if (sec.nCount + sec.lstAdded.size() == 0) {
        switch (eSection) {
        case SEC_FONTS:
            sec.lstAdded << QStringLiteral("<%1><%2 val=\"%3\"/><%4 val=\"%5\"/></%1>")
                                .arg(Elem(QStringLiteral("font")), Elem(QStringLiteral("sz")), m_strBaseFontSize,
                                     Elem(QStringLiteral("name")), m_strBaseFontName);
            break;
        case SEC_FILLS:
            sec.lstAdded << QStringLiteral("<%1><%2 patternType=\"none\"/></%1>")
                                .arg(Elem(QStringLiteral("fill")), Elem(QStringLiteral("patternFill")))
                         << QStringLiteral("<%1><%2 patternType=\"gray125\"/></%1>")
                                .arg(Elem(QStringLiteral("fill")), Elem(QStringLiteral("patternFill")));
            break;
        case SEC_BORDERS:
            sec.lstAdded << QStringLiteral("<%1/>").arg(Elem(QStringLiteral("border")));
            break;
        case SEC_CELLXFS:
            sec.lstAdded << QStringLiteral("<%1 numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>")
                                .arg(Elem(QStringLiteral("xf")));
            // The seeded xf becomes style 0, so its number format is recorded first to keep
            // m_vecXfNumFmt aligned with style indices.
            m_vecXfNumFmt.append(0);
            break;
        default:
            break;
        }
    }
    sec.lstAdded << strXml;
    return sec.nCount + sec.lstAdded.size() - 1;
}

QString CStyleTable::FontXml(const Format& format) const
{
    QString strXml = QLatin1Char('<') + Elem(QStringLiteral("font")) + QLatin1Char('>');
    if (format.fontBold())
        strXml += QStringLiteral("<%1/>").arg(Elem(QStringLiteral("b")));
    if (format.fontItalic())
        strXml += QStringLiteral("<%1/>").arg(Elem(QStringLiteral("i")));
    if (format.fontStrikeOut())
        strXml += QStringLiteral("<%1/>").arg(Elem(QStringLiteral("strike")));
    if (format.fontUnderline() == Format::FontUnderlineSingle)
        strXml += QStringLiteral("<%1/>").arg(Elem(QStringLiteral("u")));
    else if (format.fontUnderline() == Format::FontUnderlineDouble)
        strXml += QStringLiteral("<%1 val=\"double\"/>").arg(Elem(QStringLiteral("u")));
    // A size the format does not set falls back to the base font's size text as read, e.g. "11".
    const QString strSize =
        format.isFontSizeSet() ? QString::number(format.fontSize()) : m_strBaseFontSize;
    strXml += QStringLiteral("<%1 val=\"%2\"/>").arg(Elem(QStringLiteral("sz")), EscapeXml(strSize));
    if (format.fontColor().isValid())
        strXml += ColorXml(Elem(QStringLiteral("color")), format.fontColor());
    const bool bOwnName = !format.fontName().isEmpty();
    strXml += QStringLiteral("<%1 val=\"%2\"/>")
                  .arg(Elem(QStringLiteral("name")), EscapeXml(bOwnName ? format.fontName() : m_strBaseFontName));
    if (!bOwnName && !m_strBaseFontFamily.isEmpty())
        strXml += QStringLiteral("<%1 val=\"%2\"/>").arg(Elem(QStringLiteral("family")), EscapeXml(m_strBaseFontFamily));
    // The theme scheme would override an explicit font name.
    if (!bOwnName && !m_strBaseFontScheme.isEmpty())
        strXml += QStringLiteral("<%1 val=\"%2\"/>").arg(Elem(QStringLiteral("scheme")), EscapeXml(m_strBaseFontScheme));
    return strXml + QStringLiteral("</%1>").arg(Elem(QStringLiteral("font")));
}

// No pattern or no valid background colour gives an empty fill; any other pattern is written as
// solid with the colour in fgColor.
QString CStyleTable::FillXml(const Format& format) const
{
    const QString strFill = Elem(QStringLiteral("fill"));
    const QString strPattern = Elem(QStringLiteral("patternFill"));
    if (format.fillPattern() == Format::PatternNone || !format.patternBackgroundColor().isValid())
        return QStringLiteral("<%1><%2 patternType=\"none\"/></%1>").arg(strFill, strPattern);
    return QStringLiteral("<%1><%2 patternType=\"solid\">%3<%4 indexed=\"64\"/></%2></%1>")
        .arg(strFill, strPattern, ColorXml(Elem(QStringLiteral("fgColor")), format.patternBackgroundColor()),
             Elem(QStringLiteral("bgColor")));
}

// All four sides get the same style and colour, a colour that is not valid is written as auto, and
// the diagonal is always empty.
QString CStyleTable::BorderXml(const Format& format) const
{
    const char* szStyle = BorderStyleName(format.borderStyle());
    QString strXml = QLatin1Char('<') + Elem(QStringLiteral("border")) + QLatin1Char('>');
    for (const char* szSide : {"left", "right", "top", "bottom"}) {
        const QString strSide = Elem(QLatin1String(szSide));
        if (!szStyle) {
            strXml += QStringLiteral("<%1/>").arg(strSide);
            continue;
        }
        strXml += QStringLiteral("<%1 style=\"%2\">").arg(strSide, QLatin1String(szStyle));
        if (format.borderColor().isValid())
            strXml += ColorXml(Elem(QStringLiteral("color")), format.borderColor());
        else
            strXml += QStringLiteral("<%1 auto=\"1\"/>").arg(Elem(QStringLiteral("color")));
        strXml += QStringLiteral("</%1>").arg(strSide);
    }
    strXml += QStringLiteral("<%1/>").arg(Elem(QStringLiteral("diagonal")));
    return strXml + QStringLiteral("</%1>").arg(Elem(QStringLiteral("border")));
}

// An empty format returns 0 and adds nothing. Each new format key adds one cell style and is
// cached, so equal keys share an index; fonts, fills and borders are added anew for each new key
// and not shared between keys.
int CStyleTable::StyleIndexFor(const Format& format)
{
    if (format.isEmpty())
        return 0;
    const QString strKey = format.formatKey();
    const auto it = m_mapFormatCache.constFind(strKey);
    if (it != m_mapFormatCache.constEnd())
        return it.value();

    int nNumFmtId = 0;
    // An explicit built-in index wins over a code; a code is looked up among those read or added,
    // and when several ids match, the last one visited is kept.
    if (format.numberFormatIndex() >= 0) {
        nNumFmtId = format.numberFormatIndex();
    } else if (!format.numberFormat().isEmpty()) {
        nNumFmtId = -1;
        for (auto itCode = m_mapNumFmtCodes.constBegin(); itCode != m_mapNumFmtCodes.constEnd(); ++itCode) {
            if (itCode.value() == format.numberFormat())
                nNumFmtId = itCode.key();
        }
        // A code not yet known gets the next free id and is stored, so a later format with the
        // same code finds it in the loop above.
        if (nNumFmtId < 0) {
            nNumFmtId = m_nNextNumFmtId++;
            m_mapNumFmtCodes.insert(nNumFmtId, format.numberFormat());
            AddItem(SEC_NUMFMTS, QStringLiteral("<%1 numFmtId=\"%2\" formatCode=\"%3\"/>")
                                     .arg(Elem(QStringLiteral("numFmt")))
                                     .arg(nNumFmtId)
                                     .arg(EscapeXml(format.numberFormat())));
        }
    }
    // Parts the format leaves unset point to index 0, the seed or original first entry.
    const int nFontId = format.hasFontData() ? AddItem(SEC_FONTS, FontXml(format)) : 0;
    const int nFillId = format.hasFillData() ? AddItem(SEC_FILLS, FillXml(format)) : 0;
    const int nBorderId = format.hasBorderData() ? AddItem(SEC_BORDERS, BorderXml(format)) : 0;
    // The xf below refers to xfId 0, so cellStyleXfs must hold at least one entry.
    if (m_arrSections[SEC_CELLSTYLEXFS].nCount + m_arrSections[SEC_CELLSTYLEXFS].lstAdded.size() == 0) {
        AddItem(SEC_CELLSTYLEXFS, QStringLiteral("<%1 numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>")
                                      .arg(Elem(QStringLiteral("xf"))));
    }

    QString strXf = QStringLiteral("<%1 numFmtId=\"%2\" fontId=\"%3\" fillId=\"%4\" borderId=\"%5\" xfId=\"0\"")
                        .arg(Elem(QStringLiteral("xf")))
                        .arg(nNumFmtId)
                        .arg(nFontId)
                        .arg(nFillId)
                        .arg(nBorderId);
    if (format.hasNumFmtData())
        strXf += QLatin1String(" applyNumberFormat=\"1\"");
    if (format.hasFontData())
        strXf += QLatin1String(" applyFont=\"1\"");
    if (format.hasFillData())
        strXf += QLatin1String(" applyFill=\"1\"");
    if (format.hasBorderData())
        strXf += QLatin1String(" applyBorder=\"1\"");
    // An alignment child means the xf needs its own end tag instead of closing itself.
    if (format.hasAlignmentData()) {
        strXf += QStringLiteral(" applyAlignment=\"1\"><%1 horizontal=\"%2\" vertical=\"%3\"%4/></%5>")
                     .arg(Elem(QStringLiteral("alignment")), QLatin1String(HAlignName(format.horizontalAlignment())),
                          QLatin1String(VAlignName(format.verticalAlignment())),
                          format.textWrap() ? QStringLiteral(" wrapText=\"1\"") : QString(), Elem(QStringLiteral("xf")));
    } else {
        strXf += QLatin1String("/>");
    }
    const int nIndex = AddItem(SEC_CELLXFS, strXf);
    // Appended after AddItem, which has already appended the seed's 0 when it seeded the list, so
    // the new style's index lines up with its number format id.
    m_vecXfNumFmt.append(nNumFmtId);
    ++m_nAddedXfs;
    m_mapFormatCache.insert(strKey, nIndex);
    return nIndex;
}

bool CStyleTable::IsDateStyle(int nStyle) const
{
    // Negative or out-of-range style indices count as not a date.
    if (nStyle < 0 || nStyle >= m_vecXfNumFmt.size())
        return false;
    const int nId = m_vecXfNumFmt.at(nStyle);
    // Built-in ids without a numFmt entry give an empty code, leaving the decision to the id.
    return IsDateNumberFormat(nId, m_mapNumFmtCodes.value(nId));
}

bool CStyleTable::IsTimeOnlyStyle(int nStyle) const
{
    if (nStyle < 0 || nStyle >= m_vecXfNumFmt.size())
        return false;
    const int nId = m_vecXfNumFmt.at(nStyle);
    return IsTimeOnlyNumberFormat(nId, m_mapNumFmtCodes.value(nId));
}

// Collects edits against the positions Load recorded and applies them in one pass over a copy, so
// no offset ever has to be shifted.
QByteArray CStyleTable::Serialize() const
{
    struct EDIT
    {
        int nPos;
        int nRemove;
        QString strInsert;
        int nOrder;
    };
    std::vector<EDIT> vecEdits;
    // Matches a count attribute with either quote style, together with its leading whitespace, so
    // a replacement can bring its own single space.
    static const QRegularExpression reCount(QStringLiteral("\\scount\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    for (int i = 0; i < SEC_COUNT; ++i) {
        const STYLE_SECTION& sec = m_arrSections[i];
        if (sec.lstAdded.isEmpty())
            continue;
        const QString strName = Elem(QLatin1String(SECTION_NAMES[i]));
        const int nTotal = sec.nCount + sec.lstAdded.size();
        const QString strItems = sec.lstAdded.join(QString());
        if (!sec.bPresent) {
            // Insert before the next section that follows in the schema's order, else at the end.
            int nPos = m_nRootClose;
            for (int j = i + 1; j < SEC_COUNT; ++j) {
                if (m_arrSections[j].bPresent) {
                    nPos = m_arrSections[j].nStartTagBegin;
                    break;
                }
            }
            // A missing section gets a complete element with its total: two queued numFmts give
            // <numFmts count="2"> followed by both items and the end tag.
            vecEdits.push_back(
                {nPos, 0, QStringLiteral("<%1 count=\"%2\">%3</%1>").arg(strName).arg(nTotal).arg(strItems), i});
            continue;
        }
        QString strStartTag = m_strXml.mid(sec.nStartTagBegin, sec.nStartTagEnd - sec.nStartTagBegin);
        // A self-closing section is replaced whole: its count is removed, the '/' dropped, a fresh
        // count put after the name, then the items and an end tag.
        if (sec.bSelfClosing) {
            strStartTag.remove(reCount);
            const int nSlash = strStartTag.lastIndexOf(QLatin1Char('/'));
            strStartTag = strStartTag.left(nSlash) + QLatin1Char('>');
            // 1 + strName.size() is just past '<' and the qualified name: for "fonts" it is 6,
            // right after "<fonts".
            strStartTag.insert(1 + strName.size(), QStringLiteral(" count=\"%1\"").arg(nTotal));
            vecEdits.push_back({sec.nStartTagBegin, sec.nStartTagEnd - sec.nStartTagBegin,
                                strStartTag + strItems + QStringLiteral("</%1>").arg(strName), i});
            continue;
        }
        // An open section keeps its start tag with the count replaced or added; the items go in as
        // a separate insertion before its end tag.
        if (reCount.match(strStartTag).hasMatch())
            strStartTag.replace(reCount, QStringLiteral(" count=\"%1\"").arg(nTotal));
        else
            strStartTag.insert(1 + strName.size(), QStringLiteral(" count=\"%1\"").arg(nTotal));
        vecEdits.push_back({sec.nStartTagBegin, sec.nStartTagEnd - sec.nStartTagBegin, strStartTag, i});
        vecEdits.push_back({sec.nCloseBegin, 0, strItems, i});
    }
    // With nothing queued the text is encoded back as it was read.
    if (vecEdits.empty())
        return EncodePart(m_strXml, m_eEncoding);
    // Applied from the back so earlier positions stay valid; at one position the later section goes first.
    std::sort(vecEdits.begin(), vecEdits.end(), [](const EDIT& a, const EDIT& b) {
        return a.nPos != b.nPos ? a.nPos > b.nPos : a.nOrder > b.nOrder;
    });
    QString strOut = m_strXml;
    for (const EDIT& edit : vecEdits)
        strOut.replace(edit.nPos, edit.nRemove, edit.strInsert);
    return EncodePart(strOut, m_eEncoding);
}

} // namespace QXlsx
