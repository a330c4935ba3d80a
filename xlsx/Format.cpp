/*
 * Each setter stores its value and sets one bit in m_nSetMask, so the mask records which
 * properties a caller chose, apart from the values themselves. The has*Data checks test groups of
 * those bits, and formatKey turns the mask plus every field into one string that operator==
 * compares. The built-in number format id and the custom number format code exclude each other:
 * setting one clears the other and its bit. setFontSize and setNumberFormatIndex drop out-of-range
 * input and leave both the field and the mask untouched.
 */
#include "Format.h"

#include <QStringList>

namespace QXlsx {

void Format::setFontBold(bool bold)
{
    m_bBold = bold;
    // The bit, not the value, marks the property as chosen: setFontBold(false) still makes
    // hasFontData() true and the format non-empty.
    m_nSetMask |= SET_BOLD;
}

void Format::setFontItalic(bool italic)
{
    m_bItalic = italic;
    m_nSetMask |= SET_ITALIC;
}

void Format::setFontStrikeOut(bool strikeOut)
{
    m_bStrikeOut = strikeOut;
    m_nSetMask |= SET_STRIKE;
}

void Format::setFontUnderline(FontUnderline underline)
{
    m_eUnderline = underline;
    m_nSetMask |= SET_UNDERLINE;
}

void Format::setFontSize(int size)
{
    // Sizes outside what a spreadsheet accepts are ignored rather than written into the file.
    if (size < 1 || size > 409)
        return;
    m_nFontSize = size;
    m_nSetMask |= SET_FONT_SIZE;
}

void Format::setFontName(const QString& name)
{
    m_strFontName = name;
    m_nSetMask |= SET_FONT_NAME;
}

void Format::setFontColor(const QColor& color)
{
    m_colFont = color;
    m_nSetMask |= SET_FONT_COLOR;
}

void Format::setPatternBackgroundColor(const QColor& color)
{
    m_colPattern = color;
    m_nSetMask |= SET_PATTERN_COLOR;
    // A valid color on a format with no pattern also selects PatternSolid and marks the pattern as
    // set. An invalid color, or a color set after another pattern was chosen, leaves the pattern
    // alone.
    if (color.isValid() && m_ePattern == PatternNone) {
        m_ePattern = PatternSolid;
        m_nSetMask |= SET_PATTERN;
    }
}

void Format::setFillPattern(FillPattern pattern)
{
    m_ePattern = pattern;
    m_nSetMask |= SET_PATTERN;
}

void Format::setBorderStyle(BorderStyle style)
{
    m_eBorder = style;
    m_nSetMask |= SET_BORDER;
}

void Format::setBorderColor(const QColor& color)
{
    m_colBorder = color;
    m_nSetMask |= SET_BORDER_COLOR;
}

void Format::setHorizontalAlignment(HorizontalAlignment align)
{
    m_eHAlign = align;
    m_nSetMask |= SET_HALIGN;
}

void Format::setVerticalAlignment(VerticalAlignment align)
{
    m_eVAlign = align;
    m_nSetMask |= SET_VALIGN;
}

void Format::setTextWrap(bool wrap)
{
    m_bWrap = wrap;
    m_nSetMask |= SET_WRAP;
}

void Format::setNumberFormatIndex(int index)
{
    // Indexes outside 0..163 are ignored; the previous id or code and the mask stay as they were.
    if (index < 0 || index > 163)
        return;
    m_nNumFmtId = index;
    m_strNumFmt.clear();
    // The id's bit is set and the code's bit and text are cleared, so hasNumFmtData and formatKey
    // see only the id.
    m_nSetMask = (m_nSetMask | SET_NUMFMT_ID) & ~SET_NUMFMT;
}

void Format::setNumberFormat(const QString& format)
{
    m_strNumFmt = format;
    // The mirror of setNumberFormatIndex: the id drops back to -1 and its bit is cleared.
    m_nNumFmtId = -1;
    m_nSetMask = (m_nSetMask | SET_NUMFMT) & ~SET_NUMFMT_ID;
}

bool Format::hasFontData() const
{
    // Nonzero when any font bit is set; the int converts to true.
    return m_nSetMask
        & (SET_BOLD | SET_ITALIC | SET_STRIKE | SET_UNDERLINE | SET_FONT_SIZE | SET_FONT_NAME | SET_FONT_COLOR);
}

bool Format::hasFillData() const
{
    return m_nSetMask & (SET_PATTERN_COLOR | SET_PATTERN);
}

bool Format::hasBorderData() const
{
    return m_nSetMask & (SET_BORDER | SET_BORDER_COLOR);
}

bool Format::hasAlignmentData() const
{
    return m_nSetMask & (SET_HALIGN | SET_VALIGN | SET_WRAP);
}

bool Format::hasNumFmtData() const
{
    return m_nSetMask & (SET_NUMFMT_ID | SET_NUMFMT);
}

QString Format::formatKey() const
{
    // Every empty format yields the same empty key, so all empty formats compare equal whatever
    // their field values.
    if (isEmpty())
        return QString();
    // An invalid color adds an empty field; a valid one adds #AARRGGBB, so alpha takes part in the
    // comparison.
    auto colorKey = [](const QColor& color) { return color.isValid() ? color.name(QColor::HexArgb) : QString(); };
    // The mask comes first, so an explicit default differs from an unset one: setFontSize(11) and
    // a fresh Format hold the same size but give different keys.
    const QStringList lstParts = {QString::number(m_nSetMask),
                                  QString::number(int(m_bBold)),
                                  QString::number(int(m_bItalic)),
                                  QString::number(int(m_bStrikeOut)),
                                  QString::number(int(m_eUnderline)),
                                  QString::number(m_nFontSize),
                                  m_strFontName,
                                  colorKey(m_colFont),
                                  colorKey(m_colPattern),
                                  QString::number(int(m_ePattern)),
                                  QString::number(int(m_eBorder)),
                                  colorKey(m_colBorder),
                                  QString::number(int(m_eHAlign)),
                                  QString::number(int(m_eVAlign)),
                                  QString::number(int(m_bWrap)),
                                  QString::number(m_nNumFmtId),
                                  m_strNumFmt};
    // The separator keeps text fields such as the font name and the number format code from
    // running into their neighbours.
    return lstParts.join(QLatin1Char('\x1f'));
}

} // namespace QXlsx
