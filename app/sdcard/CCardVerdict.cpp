/*
 * Turns a drive monitor's report into the text and colour of a drive cell. ForReport handles the
 * lifecycle reports, giving Identifying at start and an empty white cell otherwise. Evaluate runs
 * a poll result through ordered checks and the first match wins: no card, then a CID of zeros with
 * no reader tag, then a CID listed as damaged for its tag, then an implausible manufacture date,
 * then a product name without a known brand prefix, and finally the warranty window.
 */
#include "CCardVerdict.h"

#include "SdCardSettings.h"

#include <QCoreApplication>

namespace {

QString Tr(const char* szText)
{
    // Looks texts up under the page's context, the same context the QT_TRANSLATE_NOOP markers
    // below register them under.
    return QCoreApplication::translate("CSDCardInfoUI", szText);
}

bool IsKnownDamaged(const QString& strTag, const QString& strCid)
{
    // A tag may appear in several entries, and a null CID entry is skipped.
    for (const auto& known : SD_OTHER_READER_TAGS) {
        if (strTag != QLatin1String(known.szTag))
            continue;
        for (const char* szCid : known.arrCids)
            if (szCid && strCid == QLatin1String(szCid))
                return true;
    }
    return false;
}

}  // namespace

CARD_VERDICT CCardVerdict::ForReport(int nType)
{
    if (nType == MONITOR_STARTED)
        return {Tr(QT_TRANSLATE_NOOP("CSDCardInfoUI", "Identifying")), QColor(255, 255, 255)};
    return {QString(), QColor(255, 255, 255)};
}

CARD_VERDICT CCardVerdict::Evaluate(const SD_CARD_INFO& info, const QDate& dtToday, const QString& strLanguage)
{
    if (info.status == 1)
        return {Tr(QT_TRANSLATE_NOOP("CSDCardInfoUI", "No card inserted")), QColor(195, 195, 195)};
    if (info.tag.isEmpty() && info.cid == QString(32, QChar('0')))
        return {Tr(QT_TRANSLATE_NOOP("CSDCardInfoUI",
                                     "SD card is abnormal, please send it back for after-sales identification")),
                QColor(254, 242, 0)};
    if (IsKnownDamaged(info.tag, info.cid))
        return {Tr(QT_TRANSLATE_NOOP("CSDCardInfoUI", "SD Card is damaged and cannot be identified")),
                QColor(195, 195, 195)};

    // MDT holds the year offset in bits 8-15 and the month in bits 4-7, so 0x1830 gives 2000 +
    // 0x18 = 2024 and month 3.
    const int nYear = 2000 + (info.record.MDT >> 8);
    const int nMonth = (info.record.MDT >> 4) & 0x0F;
    const QDate dtMade(nYear, nMonth, 1);
    // The made date is the first of its month, so a card made in the current month still passes
    // the future check.
    if (nMonth < 1 || nMonth > 12 || !dtMade.isValid() || nYear < SD_FIRST_MANUFACTURE_YEAR || dtMade > dtToday)
        return {Tr(QT_TRANSLATE_NOOP(
                    "CSDCardInfoUI",
                    "SD Card is damaged and cannot be identified, Please send back the after-sales appraisal.")),
                QColor(169, 169, 169)};

    const QString strName =
        QString::fromLocal8Bit(info.record.PNM, int(sizeof(info.record.PNM))).toUpper().trimmed();
    bool bBrand = false;
    for (const char* szPrefix : SD_BRAND_PREFIXES)
        bBrand = bBrand || strName.startsWith(QLatin1String(szPrefix));
    if (!bBrand)
        return {Tr(QT_TRANSLATE_NOOP("CSDCardInfoUI", "Not Tavrin SD Card")), QColor(254, 242, 0)};

    // Worked example: made 2024-03-01 with a language other than zh ends on 2026-03-01. On
    // 2026-04-15 the card is about to pass; after 2026-06-01 it is out, and the text gets a second
    // line reading 2024.3.
    const QDate dtEnd = dtMade.addYears(strLanguage == QLatin1String("zh") ? 3 : 2);
    if (dtToday <= dtEnd)
        return {Tr(QT_TRANSLATE_NOOP("CSDCardInfoUI", "Within the expiration date")), QColor(14, 209, 69)};
    if (dtToday <= dtEnd.addMonths(3))
        return {Tr(QT_TRANSLATE_NOOP("CSDCardInfoUI", "About to pass the expiration date")), QColor(255, 165, 0)};
    return {Tr(QT_TRANSLATE_NOOP("CSDCardInfoUI", "Not within expiration date")) +
                QString("\n%1.%2").arg(nYear).arg(nMonth),
            QColor(235, 28, 36)};
}
