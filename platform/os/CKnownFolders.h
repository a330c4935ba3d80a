#pragma once

#include <QString>

// Where the installer's Windows folders live on this system: the public desktop and the common Start menu
// become the XDG desktop and applications folders, any other drive path "X:/..." lands under one root.
class CKnownFolders final
{
public:
    // $VDPROVIX_DRIVE_ROOT, else "<user data folder>/Tavrin Provix/drives".
    static QString DriveRoot();
    // $XDG_DESKTOP_DIR, else the desktop of the user's XDG folders.
    static QString DesktopDir();
    // The XDG applications folder ($XDG_DATA_HOME/applications).
    static QString ApplicationsDir();
    // Maps a path written with a drive letter, ".." stopping at the drive's root as on Windows, so the result
    // stays inside the folder the drive or prefix maps to; other paths come back with forward slashes only.
    static QString MapPath(const QString& strPath);
};
