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
    // Maps a drive path ("X:" and a separator), ".." stopping at the drive's root as on Windows, so the result
    // stays inside the folder the drive or prefix maps to. Any other path (drive-relative, UNC, device, a NUL
    // inside) is refused: the result is empty, and callers take that as a refusal.
    static QString MapPath(const QString& strPath);
};
