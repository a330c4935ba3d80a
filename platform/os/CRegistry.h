#pragma once

#include <QString>
#include <QVariant>

// Registry stand-in: one INI file per hive under the registry root; backslash key paths become groups.
class CRegistry final
{
public:
    // Root folder of the hive files: $VDPROVIX_REGISTRY_DIR, else $XDG_CONFIG_HOME/Tavrin Provix.
    static QString RootDir();

    // strKey is a full path such as "HKEY_CURRENT_USER\Software\Tavrin Provix".
    static QVariant Value(const QString& strKey, const QString& strName, const QVariant& vDefault = QVariant());
    static bool SetValue(const QString& strKey, const QString& strName, const QVariant& vValue);
    static bool Contains(const QString& strKey, const QString& strName);
    static bool RemoveKey(const QString& strKey);
};
