#pragma once

#include <QString>

// A freedesktop ".desktop" launcher: the system's stand-in for a shortcut file.
class CDesktopEntry final
{
public:
    // Writes the entry under a temporary name beside strFile and renames it over the old one, so a failed
    // write keeps the previous entry. Mode 0755, as desktops ask before they run an untrusted launcher.
    static bool Write(const QString& strFile, const QString& strName, const QString& strTarget);
    // The quoted Exec value for a program path (spaces, quotes, "$", "`", "\" and "%" escaped).
    static QString ExecValue(const QString& strTarget);
};
