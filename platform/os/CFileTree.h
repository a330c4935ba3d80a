#pragma once

#include <QString>

// Removal of a file or a folder tree that stays inside what it was given: a link is removed as a link and
// never followed, and nothing on another file system (a mount inside the tree) is touched.
class CFileTree final
{
public:
    // True when nothing is left at strPath; false when it is kept in part (a mount, a failed delete).
    static bool Remove(const QString& strPath);
    // True when strPath is a link (dangling ones included).
    static bool IsLink(const QString& strPath);
    // True when strPath is a mount point (its device differs from its parent's, or it is "/").
    static bool IsMountPoint(const QString& strPath);
};
