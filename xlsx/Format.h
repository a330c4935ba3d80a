/*
 * Format is a copyable value that holds a cell's font, fill, border, alignment and number format
 * settings, together with a mask of the properties a caller set explicitly. The getters return
 * stored values, defaults included, while isEmpty, isValid, the has*Data checks and formatKey look
 * at the mask. Two formats are equal exactly when their formatKey strings match, which counts both
 * the mask and every field. A format that no setter has touched, or whose setters all rejected
 * their input, stays empty.
 */
#pragma once

#include <QColor>
#include <QString>

namespace QXlsx {

// Cell format: font, fill, border, alignment and number format. A default Format is empty and leaves a
// cell's existing look alone when written.
class Format
{
public:
    enum FontUnderline { FontUnderlineNone, FontUnderlineSingle, FontUnderlineDouble };
    enum HorizontalAlignment {
        AlignHGeneral,
        AlignLeft,
        AlignHCenter,
        AlignRight,
        AlignHFill,
        AlignHJustify,
        AlignHMerge,
        AlignHDistributed
    };
    enum VerticalAlignment { AlignTop, AlignVCenter, AlignBottom, AlignVJustify, AlignVDistributed };
    enum BorderStyle {
        BorderNone,
        BorderThin,
        BorderMedium,
        BorderDashed,
        BorderDotted,
        BorderThick,
        BorderDouble,
        BorderHair
    };
    // setPatternBackgroundColor switches PatternNone to PatternSolid when given a valid color.
    enum FillPattern { PatternNone, PatternSolid };

    // isValid and isEmpty read only the mask and are exact opposites; setFontSize(0) leaves a
    // format empty because the rejected call sets no bit.
    bool isValid() const { return m_nSetMask != 0; }
    bool isEmpty() const { return m_nSetMask == 0; }

    bool fontBold() const { return m_bBold; }
    void setFontBold(bool bold);
    bool fontItalic() const { return m_bItalic; }
    void setFontItalic(bool italic);
    bool fontStrikeOut() const { return m_bStrikeOut; }
    void setFontStrikeOut(bool strikeOut);
    FontUnderline fontUnderline() const { return m_eUnderline; }
    void setFontUnderline(FontUnderline underline);
    // Returns 11 even when no size was set; isFontSizeSet separates a chosen 11 from the default.
    int fontSize() const { return m_nFontSize; }
    bool isFontSizeSet() const { return m_nSetMask & SET_FONT_SIZE; }
    void setFontSize(int size);
    QString fontName() const { return m_strFontName; }
    void setFontName(const QString& name);
    QColor fontColor() const { return m_colFont; }
    void setFontColor(const QColor& color);

    QColor patternBackgroundColor() const { return m_colPattern; }
    void setPatternBackgroundColor(const QColor& color);
    FillPattern fillPattern() const { return m_ePattern; }
    void setFillPattern(FillPattern pattern);

    BorderStyle borderStyle() const { return m_eBorder; }
    void setBorderStyle(BorderStyle style);
    QColor borderColor() const { return m_colBorder; }
    void setBorderColor(const QColor& color);

    HorizontalAlignment horizontalAlignment() const { return m_eHAlign; }
    void setHorizontalAlignment(HorizontalAlignment align);
    VerticalAlignment verticalAlignment() const { return m_eVAlign; }
    void setVerticalAlignment(VerticalAlignment align);
    bool textWrap() const { return m_bWrap; }
    void setTextWrap(bool wrap);

    // Built-in number format id (0 general, 14 date, 22 date and time, ...); -1 when not set.
    int numberFormatIndex() const { return m_nNumFmtId; }
    // Accepts 0..163 only; a successful call clears numberFormat().
    void setNumberFormatIndex(int index);
    QString numberFormat() const { return m_strNumFmt; }
    // Clears numberFormatIndex() back to -1.
    void setNumberFormat(const QString& format);

    bool hasFontData() const;
    bool hasFillData() const;
    bool hasBorderData() const;
    bool hasAlignmentData() const;
    bool hasNumFmtData() const;

    // Text key that equal formats share; used to reuse one style entry per distinct format.
    QString formatKey() const;

    // Builds both key strings on every comparison.
    bool operator==(const Format& other) const { return formatKey() == other.formatKey(); }
    bool operator!=(const Format& other) const { return !(*this == other); }

private:
    // One bit per setter-controlled property. SET_NUMFMT_ID and SET_NUMFMT are never both set,
    // because each number format setter clears the other's bit.
    enum SET_BITS {
        SET_BOLD = 1 << 0,
        SET_ITALIC = 1 << 1,
        SET_STRIKE = 1 << 2,
        SET_UNDERLINE = 1 << 3,
        SET_FONT_SIZE = 1 << 4,
        SET_FONT_NAME = 1 << 5,
        SET_FONT_COLOR = 1 << 6,
        SET_PATTERN_COLOR = 1 << 7,
        SET_PATTERN = 1 << 8,
        SET_BORDER = 1 << 9,
        SET_BORDER_COLOR = 1 << 10,
        SET_HALIGN = 1 << 11,
        SET_VALIGN = 1 << 12,
        SET_WRAP = 1 << 13,
        SET_NUMFMT_ID = 1 << 14,
        SET_NUMFMT = 1 << 15
    };

    // Zero means empty. Bits are only ever added, except for the two number format bits, which
    // replace each other.
    int m_nSetMask = 0;
    bool m_bBold = false;
    bool m_bItalic = false;
    bool m_bStrikeOut = false;
    FontUnderline m_eUnderline = FontUnderlineNone;
    // Reported by fontSize() even while SET_FONT_SIZE is clear.
    int m_nFontSize = 11;
    QString m_strFontName;
    QColor m_colFont;
    QColor m_colPattern;
    FillPattern m_ePattern = PatternNone;
    BorderStyle m_eBorder = BorderNone;
    QColor m_colBorder;
    HorizontalAlignment m_eHAlign = AlignHGeneral;
    VerticalAlignment m_eVAlign = AlignBottom;
    bool m_bWrap = false;
    // -1 means no built-in id chosen; it is also the value after setNumberFormat.
    int m_nNumFmtId = -1;
    QString m_strNumFmt;
};

} // namespace QXlsx
