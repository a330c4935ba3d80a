/*
 * Copies the text character by character. Before each character it adds a word joiner when that
 * character and the one before it are both letters or digits and at least one of them is Han.
 */
#include "MessageLineBreaks.h"

namespace {

bool IsHan(QChar ch)
{
    return ch.script() == QChar::Script_Han;
}

} // namespace

QString KeepWordsTogether(const QString& strText)
{
    static const QChar WORD_JOINER(0x2060);
    QString strOut;
    strOut.reserve(strText.size() * 2);
    for (int i = 0; i < strText.size(); ++i)
    {
        const QChar ch = strText.at(i);
        if (i > 0)
        {
            const QChar chPrev = strText.at(i - 1);
            if ((IsHan(chPrev) || IsHan(ch)) && chPrev.isLetterOrNumber() && ch.isLetterOrNumber())
                strOut += WORD_JOINER;
        }
        strOut += ch;
    }
    return strOut;
}
