#pragma once

#include "SdCardRecords.h"

#include <QColor>
#include <QDate>
#include <QString>

struct CARD_VERDICT
{
    QString strText;  // translated
    QColor color;
};

// What a poll result means to the user: presence, a plausible date, the brand, the warranty. Pure; GUI thread
// (texts are translated).
class CCardVerdict
{
public:
    static CARD_VERDICT Evaluate(const SD_CARD_INFO& info, const QDate& dtToday, const QString& strLanguage);
    // Report types other than a poll result: text and colour of the cell.
    static CARD_VERDICT ForReport(int nType);
};
