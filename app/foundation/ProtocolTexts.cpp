/*
 * Converts between protocol type numbers, their stored names and their translated table names, and
 * between the SDK login mode and the workbook's login method column. Any type other than Onvif and
 * Other falls into the private protocol in every direction.
 */
#include "ProtocolTexts.h"

#include <QObject>

// Any value other than 22 or 48, including 0, is stored as "Brekka2".
std::string GetProtocolName(int nProtocolType)
{
    switch (nProtocolType)
    {
    case REMOTE_PROTOCOL_ONVIF:
        return "Onvif";
    case REMOTE_PROTOCOL_OTHER:
        return "Other";
    default:
        return "Brekka2";
    }
}

// The private protocol shows as "Private" in the tables but is stored as "Brekka2".
QString GetProtocolDisplayName(int nProtocolType)
{
    switch (nProtocolType)
    {
    case REMOTE_PROTOCOL_ONVIF:
        return QObject::tr("Onvif");
    case REMOTE_PROTOCOL_OTHER:
        return QObject::tr("Other");
    default:
        return QObject::tr("Private");
    }
}

// The match is exact and case-sensitive, so "onvif" or "Brekka2" both give
// REMOTE_PROTOCOL_PRIVATE.
int ProtocolTypeFromName(const std::string& strName)
{
    if (strName == "Onvif")
        return REMOTE_PROTOCOL_ONVIF;
    if (strName == "Other")
        return REMOTE_PROTOCOL_OTHER;
    return REMOTE_PROTOCOL_PRIVATE;
}

QString GetLoginMethodText(bool bBlank, int nLoginMode)
{
    if (bBlank)
        return QString();
    // Any login mode other than LOGIN_MODE_TLS (4), including 0, is shown as "TCP".
    return nLoginMode == LOGIN_MODE_TLS ? QStringLiteral("TLS") : QStringLiteral("TCP");
}

// The result is 0 or 1, not LOGIN_MODE_TLS, so callers must map it themselves. For example, " tls
// " gives 1 and "UDP" gives -1.
int LoginMethodFromText(const QString& strText)
{
    const QString strTrimmed = strText.trimmed();
    if (strTrimmed.compare("TCP", Qt::CaseInsensitive) == 0)
        return 0;
    if (strTrimmed.compare("TLS", Qt::CaseInsensitive) == 0)
        return 1;
    return -1;
}
