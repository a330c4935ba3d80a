/*
 * Keeps registry-style values in INI files: the first segment of a key path picks the file, and
 * the rest picks a group inside it. Every call splits the key with SplitKey and opens a fresh
 * QSettings on the hive file under RootDir. It then enters the group and reads or writes one name;
 * writers sync and report the QSettings status.
 */
#include "CRegistry.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

struct KEY_PARTS
{
    QString strHive;
    QString strGroup;
};

// Both slash kinds separate segments and empty segments vanish: "hkcu/Software\A//B" gives hive
// "HKCU" and group "Software/A/B". Only the hive is upper-cased, so hive files match whatever case
// is used while group names keep their case.
KEY_PARTS SplitKey(const QString& strKey)
{
    QString strPath = strKey;
    strPath.replace('/', '\\');
    const int nSep = strPath.indexOf('\\');
    KEY_PARTS stParts;
    stParts.strHive = (nSep < 0 ? strPath : strPath.left(nSep)).toUpper();
    if (nSep >= 0)
        stParts.strGroup = strPath.mid(nSep + 1).split('\\', Qt::SkipEmptyParts).join('/');
    return stParts;
}

QString HiveFile(const QString& strHive)
{
    return QDir(CRegistry::RootDir()).filePath(strHive + ".ini");
}

} // namespace

QString CRegistry::RootDir()
{
    // The environment override wins; otherwise the XDG config home is used, defaulting to
    // ~/.config as the XDG rules say.
    const QString strOverride = qEnvironmentVariable("VDPROVIX_REGISTRY_DIR");
    if (!strOverride.isEmpty())
        return strOverride;
    QString strConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (strConfig.isEmpty())
        strConfig = QDir::homePath() + "/.config";
    return strConfig + "/Tavrin Provix";
}

QVariant CRegistry::Value(const QString& strKey, const QString& strName, const QVariant& vDefault)
{
    const KEY_PARTS stParts = SplitKey(strKey);
    if (stParts.strHive.isEmpty())
        return vDefault;
    QSettings settings(HiveFile(stParts.strHive), QSettings::IniFormat);
    if (!stParts.strGroup.isEmpty())
        settings.beginGroup(stParts.strGroup);
    return settings.value(strName, vDefault);
}

bool CRegistry::SetValue(const QString& strKey, const QString& strName, const QVariant& vValue)
{
    const KEY_PARTS stParts = SplitKey(strKey);
    // The root folder is made before writing so the hive file has somewhere to live; if it cannot
    // be made, nothing is written and the call fails.
    if (stParts.strHive.isEmpty() || !QDir().mkpath(RootDir()))
        return false;
    QSettings settings(HiveFile(stParts.strHive), QSettings::IniFormat);
    if (!stParts.strGroup.isEmpty())
        settings.beginGroup(stParts.strGroup);
    settings.setValue(strName, vValue);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool CRegistry::Contains(const QString& strKey, const QString& strName)
{
    const KEY_PARTS stParts = SplitKey(strKey);
    if (stParts.strHive.isEmpty())
        return false;
    QSettings settings(HiveFile(stParts.strHive), QSettings::IniFormat);
    if (!stParts.strGroup.isEmpty())
        settings.beginGroup(stParts.strGroup);
    return settings.contains(strName);
}

bool CRegistry::RemoveKey(const QString& strKey)
{
    const KEY_PARTS stParts = SplitKey(strKey);
    if (stParts.strHive.isEmpty())
        return false;
    QSettings settings(HiveFile(stParts.strHive), QSettings::IniFormat);
    // A key that names only a hive leaves the group empty, and QSettings::remove with an empty key
    // clears every entry in that hive file.
    settings.remove(stParts.strGroup);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
