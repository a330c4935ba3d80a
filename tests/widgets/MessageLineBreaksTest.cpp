/*
 * Checks that KeepWordsTogether puts the word joiner between neighbouring characters of a Chinese
 * run and leaves punctuation, spaces and Latin text alone. It then lays out a real message at the
 * message box's width to show that the joined text breaks only between words. The first test
 * compares strings case by case. The second runs the same layout twice, plain and joined, and
 * counts line ends that fall between two Han characters.
 */
#include "widgets/MessageLineBreaks.h"

#include "CVdTestBase.h"

#include <QFont>
#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>

namespace {

// U+2060, the Unicode word joiner: it forbids a line break at its position and draws no glyph.
const QChar WJ(0x2060);

struct LINE_BREAK_CASE
{
    const char* szName;
    QString strText;
    QString strJoined;
};

TEST(MessageLineBreaksTest, JoinsOnlyInsideChineseWords)
{
    // The digit case shows digits inside a Han run joined on both sides, while the space case gets
    // a joiner only between the two Han characters before the space.
    const LINE_BREAK_CASE CASES[] = {
        {"two Han characters", QString::fromUtf8("数字"), QString::fromUtf8("数") + WJ + QString::fromUtf8("字")},
        {"digits beside Han", QString::fromUtf8("为8位"),
         QString::fromUtf8("为") + WJ + "8" + WJ + QString::fromUtf8("位")},
        {"punctuation keeps its break", QString::fromUtf8("位，须"),
         QString::fromUtf8("位，须")},
        {"space keeps its break", QString::fromUtf8("起始 IP"), QString::fromUtf8("起始").insert(1, WJ) + " IP"},
        {"Latin text is left alone", "Set the IP of 10 devices.", "Set the IP of 10 devices."},
        {"empty", QString(), QString()},
    };
    for (const LINE_BREAK_CASE& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(KeepWordsTogether(c.strText), c.strJoined);
    }
}

// Laid out as the message box draws a message, a Chinese text breaks only at punctuation and spaces.
TEST(MessageLineBreaksTest, ChineseMessageBreaksBetweenWordsOnly)
{
    const QString strMessage = QString::fromUtf8(
        "密码长度为8至32位，须包含字母、数字和常用符号中的至少两种（' \" : ; & 除外）。");
    QFont font("Noto Sans CJK SC");
    font.setPixelSize(21);
    QTextOption option(Qt::AlignHCenter | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const bool bJoined : {false, true})
    {
        const QString strText = bJoined ? KeepWordsTogether(strMessage) : strMessage;
        QTextLayout layout(strText, font);
        layout.setTextOption(option);
        layout.beginLayout();
        int nSplitWords = 0;
        int nLines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        {
            line.setLineWidth(360);
            ++nLines;
            const int nEnd = line.textStart() + line.textLength();
            if (nEnd <= 0 || nEnd >= strText.size())
                continue;
            // A line may end just before or just after a joiner, so each side of the break steps
            // over one joiner to reach the character it guards.
            QChar chBefore = strText.at(nEnd - 1);
            if (chBefore == WJ && nEnd >= 2)
                chBefore = strText.at(nEnd - 2);
            const QChar chAfter = strText.at(nEnd) == WJ && nEnd + 1 < strText.size() ? strText.at(nEnd + 1)
                                                                                         : strText.at(nEnd);
            if (chBefore.script() == QChar::Script_Han && chAfter.script() == QChar::Script_Han)
                ++nSplitWords;
        }
        layout.endLayout();
        EXPECT_GE(nLines, 2) << "the message needs more than one line";
        if (bJoined)
        {
            EXPECT_EQ(nSplitWords, 0);
        }
        else
        {
            EXPECT_GT(nSplitWords, 0) << "without the joiners the plain layout splits a word";
        }
    }
}

} // namespace
