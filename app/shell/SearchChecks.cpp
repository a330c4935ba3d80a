/*
 * Validation that runs before a search starts. Credentials are tested as UTF-8 bytes against the
 * device account rules. A range must be two whole IPv4 strings, with start not above end, covering
 * at most MAX_SEARCH_RANGE addresses. The messages are marked for translation but returned
 * untranslated, so the caller translates them in the QObject context.
 */
#include "SearchChecks.h"

#include "foundation/AddressHelpers.h"
#include "foundation/TextChecks.h"

#include <QByteArray>

namespace {

const uint32_t MAX_SEARCH_RANGE = 1000;

} // namespace

const char* CheckSearchCredentials(const QString& strUser, const QString& strPassword)
{
    const QByteArray baUser = strUser.toUtf8();
    if (!IsValidUserName(baUser.constData(), baUser.size()))
        return QT_TRANSLATE_NOOP("QObject", "Username shall only contain numbers, letters, and symbols including "
                                            "'@', '.' and '_'.");
    const QByteArray baPassword = strPassword.toUtf8();
    if (!CheckPasswordChars(baPassword.constData(), baPassword.size(), false))
        return QT_TRANSLATE_NOOP("QObject", "Password shall only contain letters, numbers or symbols (except for "
                                            "single quote('), double quote(\"), colon(:), semicolon(;), connection "
                                            "symbol(&)).");
    return nullptr;
}

const char* CheckSearchRange(const QString& strStartIP, const QString& strEndIP)
{
    if (!MatchesWholeIPv4(strStartIP))
        return QT_TRANSLATE_NOOP("QObject", "The Start IP address is not valid.");
    if (!MatchesWholeIPv4(strEndIP))
        return QT_TRANSLATE_NOOP("QObject", "The End IP address is not valid.");
    const uint32_t nStart = IPToNumber(strStartIP);
    const uint32_t nEnd = IPToNumber(strEndIP);
    if (nEnd < nStart)
        return QT_TRANSLATE_NOOP("QObject", "IP Range is not valid.");
    // 0.0.0.0 to 255.255.255.255 cannot pass here: the end reads as INVALID_IP_NUMBER, far above the limit.
    if (static_cast<uint64_t>(nEnd) - nStart + 1 > MAX_SEARCH_RANGE)
        return QT_TRANSLATE_NOOP("QObject", "IP Range is too large.");
    return nullptr;
}

uint32_t SearchRangeCount(const QString& strStartIP, const QString& strEndIP)
{
    return IPToNumber(strEndIP) - IPToNumber(strStartIP) + 1u;
}
