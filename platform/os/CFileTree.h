#pragma once

#include <QString>

#include <functional>

// Removal of a file or a folder tree that stays inside what it was given: a link is removed as a link and
// never followed, and nothing on another file system or mount (a mount inside the tree, or one placed while
// the walk runs) is touched.
class CFileTree final
{
public:
    // True when nothing is left at strPath; false when it is kept in part (a mount, a failed delete) or
    // refused because it is protected. A link given itself is removed as a link, wherever it points.
    static bool Remove(const QString& strPath);
    // True when strPath is a link (dangling ones included).
    static bool IsLink(const QString& strPath);
    // True when strPath is a mount point (the root of a mount, a device other than its parent's, or "/").
    static bool IsMountPoint(const QString& strPath);
    // strPath with every link, "." and ".." resolved as the system reads them; a part that does not exist
    // yet is kept as written below the deepest part that does. Empty when a part cannot be read.
    static QString RealPath(const QString& strPath);
    // True when, by real path or by identity (a bind mount), strPath is "/", a mount point, the home folder
    // ($HOME and the account's own) or a folder holding it; also when its real path cannot be made out.
    static bool IsProtected(const QString& strPath);

    // What a test may change to play an older kernel or a race; the program never sets it. Set it only while
    // no walk runs.
    struct TEST_SEAMS
    {
        // Called with an entry's name after the entry was checked and before it is opened.
        std::function<void(const char* szName)> fnBetweenCheckAndOpen;
        // Kernels before 5.8 report neither the mount-root attribute nor a mount id through statx.
        bool bNoMountRootAttribute = false;
        bool bNoStatxMountId = false;
        // Without /proc only the file-handle call tells the mount id.
        bool bNoFdInfo = false;
    };
    static void SetTestSeams(const TEST_SEAMS& stSeams);
};
