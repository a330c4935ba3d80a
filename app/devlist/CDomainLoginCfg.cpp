/*
 * Reads the Directory group of the domain login INI file under the application directory into a
 * CDomainLoginCfg: URL, user DN template, TLS choice, CA file and the two time limits. A missing
 * key gives its default, a time that doesn't parse as an integer gives its default, and a parsed
 * time is clamped.
 */
#include "CDomainLoginCfg.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int MIN_TIME_MS = 100;
constexpr int MAX_TIME_MS = 600000;

// An unquoted value with commas comes back from QSettings as a list; a DN is full of commas.
QString TextValue(const QSettings& settings, const char* szKey, const QString& strDefault)
{
    const QVariant value = settings.value(szKey, strDefault);
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(',');
    return value.toString().trimmed();
}

int TimeValue(const QSettings& settings, const char* szKey, int nDefault)
{
    bool bOk = false;
    const int nValue = settings.value(szKey, nDefault).toInt(&bOk);
    // For example, 50 becomes 100 and 900000 becomes 600000, while "abc" gives nDefault without
    // clamping.
    return bOk ? std::clamp(nValue, MIN_TIME_MS, MAX_TIME_MS) : nDefault;
}

} // namespace

CDomainLoginCfg CDomainLoginCfg::Load(const QString& strAppDir)
{
    CDomainLoginCfg cfg;
    // FILE_NAME begins with a slash, so strAppDir is joined to it without a trailing slash of its
    // own.
    QSettings settings(strAppDir + FILE_NAME, QSettings::IniFormat);
    settings.beginGroup("Directory");
    DIRECTORY_LOGIN_SETTINGS& st = cfg.stDirectory;
    st.strUrl = TextValue(settings, "Url", DEFAULT_URL);
    st.strUserDnTemplate = TextValue(settings, "UserDnTemplate", DEFAULT_USER_DN);
    const QString strTls = TextValue(settings, "TlsMode", "StartTLS");
    // Anything but an explicit "None" keeps TLS on.
    st.bStartTls = strTls.compare("None", Qt::CaseInsensitive) != 0;
    st.strCaFile = TextValue(settings, "CaFile", QString());
    // A relative CA path such as certs/ca.pem resolves against strAppDir, not the process's
    // working directory.
    if (!st.strCaFile.isEmpty() && QDir::isRelativePath(st.strCaFile))
        st.strCaFile = QDir(strAppDir).filePath(st.strCaFile);
    st.nDeadlineMs = TimeValue(settings, "DeadlineMs", DEFAULT_DEADLINE_MS);
    cfg.nWatchdogMs = TimeValue(settings, "WatchdogMs", DEFAULT_WATCHDOG_MS);
    settings.endGroup();
    return cfg;
}
