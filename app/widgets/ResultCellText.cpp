#include "ResultCellText.h"

QString MakeResultText(const QString& strKey, const QString& strOperation, const QString& strResult)
{
    return QString("%1|%2|%3").arg(strKey, strOperation, strResult);
}

bool SplitResultText(const QString& strText, QString& strKey, QString& strOperation, QString& strResult)
{
    const int nFirst = strText.indexOf('|');
    const int nSecond = nFirst < 0 ? -1 : strText.indexOf('|', nFirst + 1);
    if (nSecond < 0)
    {
        strKey.clear();
        strOperation.clear();
        strResult.clear();
        return false;
    }
    strKey = strText.left(nFirst);
    strOperation = strText.mid(nFirst + 1, nSecond - nFirst - 1);
    // Device texts may contain "|"; everything after the second separator belongs to the result.
    strResult = strText.mid(nSecond + 1);
    return true;
}
