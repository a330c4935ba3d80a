#include "CFileTree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using FILE_ID = std::pair<dev_t, ino_t>;

// The home folders to keep: $HOME when it is an absolute path, and the account's own, which also holds when
// HOME is unset or names something else.
QStringList HomeFolders()
{
    QStringList lstHomes;
    const QString strHome = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(strHome))
        lstHomes << strHome;
    if (const passwd* pEntry = getpwuid(geteuid())) {
        if (pEntry->pw_dir && pEntry->pw_dir[0] == '/')
            lstHomes << QFile::decodeName(pEntry->pw_dir);
    }
    return lstHomes;
}

// The identities of the home folders and of every folder above them: a bind mount shows the same folder
// under another path, and only its device and inode number give it away.
std::set<FILE_ID> ProtectedIds()
{
    std::set<FILE_ID> setIds;
    for (const QString& strHome : HomeFolders()) {
        QString strFolder = CFileTree::RealPath(strHome);
        while (!strFolder.isEmpty()) {
            struct stat st {};
            if (stat(QFile::encodeName(strFolder).constData(), &st) == 0)
                setIds.insert({st.st_dev, st.st_ino});
            if (strFolder == "/")
                break;
            const int nSlash = strFolder.lastIndexOf('/');
            strFolder = nSlash <= 0 ? QString("/") : strFolder.left(nSlash);
        }
    }
    return setIds;
}

// Also catches a bind mount of a folder on the same file system, which keeps its parent's device number.
bool IsMountRootAt(int nDirFd, const char* szName)
{
    struct statx stx {};
    if (statx(nDirFd, szName, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE, &stx) != 0)
        return false;
    return (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// Works relative to an open parent folder, so a folder swapped for a link while we walk is never entered.
bool RemoveAt(int nParentFd, const char* szName, dev_t nDevice, const std::set<FILE_ID>& setKeep)
{
    struct stat st {};
    if (fstatat(nParentFd, szName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return unlinkat(nParentFd, szName, 0) == 0 || errno == ENOENT;
    if (st.st_dev != nDevice || IsMountRootAt(nParentFd, szName) || setKeep.count({st.st_dev, st.st_ino}) != 0)
        return false;
    const int nFd = openat(nParentFd, szName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (nFd < 0)
        return false;
    DIR* pDir = fdopendir(nFd);
    if (!pDir)
    {
        close(nFd);
        return false;
    }
    bool bAll = true;
    while (const dirent* pEntry = readdir(pDir))
    {
        if (strcmp(pEntry->d_name, ".") == 0 || strcmp(pEntry->d_name, "..") == 0)
            continue;
        if (!RemoveAt(dirfd(pDir), pEntry->d_name, nDevice, setKeep))
            bAll = false;
    }
    closedir(pDir);
    if (!bAll)
        return false;
    return unlinkat(nParentFd, szName, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

} // namespace

bool CFileTree::Remove(const QString& strPath)
{
    if (strPath.isEmpty())
        return false;
    const QString strClean = QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
    if (strClean == "/")
        return false;
    const QFileInfo info(strClean);
    const QByteArray baParent = QFile::encodeName(info.path());
    const QByteArray baName = QFile::encodeName(info.fileName());
    struct stat st {};
    if (lstat(QFile::encodeName(strClean).constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISLNK(st.st_mode) && IsProtected(strClean))
        return false;
    const int nParentFd = open(baParent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nParentFd < 0)
        return false;
    const bool bOk = RemoveAt(nParentFd, baName.constData(), st.st_dev, ProtectedIds());
    close(nParentFd);
    return bOk;
}

bool CFileTree::IsLink(const QString& strPath)
{
    struct stat st {};
    return lstat(QFile::encodeName(strPath).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool CFileTree::IsMountPoint(const QString& strPath)
{
    const QString strClean = QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
    if (strClean == "/")
        return true;
    struct stat st {};
    struct stat stParent {};
    if (lstat(QFile::encodeName(strClean).constData(), &st) != 0)
        return false;
    if (IsMountRootAt(AT_FDCWD, QFile::encodeName(strClean).constData()))
        return true;
    if (stat(QFile::encodeName(QFileInfo(strClean).path()).constData(), &stParent) != 0)
        return false;
    return st.st_dev != stParent.st_dev || st.st_ino == stParent.st_ino;
}

QString CFileTree::RealPath(const QString& strPath)
{
    // Not QFileInfo::absoluteFilePath: it drops ".." by text, which is wrong after a link.
    QString strHead = QDir::isAbsolutePath(strPath) ? strPath : QDir::currentPath() + "/" + strPath;
    QString strTail;
    for (;;)
    {
        if (char* szReal = realpath(QFile::encodeName(strHead).constData(), nullptr))
        {
            const QString strReal = QFile::decodeName(szReal);
            free(szReal);
            // What is left does not exist, so it holds no link and its ".." can go by text.
            return QDir::cleanPath(strReal + strTail);
        }
        // Only a part that does not exist may be kept as text; a part we may not read could be a link.
        if (errno != ENOENT && errno != ENOTDIR)
            return QString();
        const int nSlash = strHead.lastIndexOf('/');
        if (nSlash < 0 || strHead == "/")
            return QDir::cleanPath(strHead + strTail);
        strTail.prepend(strHead.mid(nSlash));
        strHead = nSlash == 0 ? QString("/") : strHead.left(nSlash);
    }
}

bool CFileTree::IsProtected(const QString& strPath)
{
    const QString strReal = RealPath(strPath);
    if (strReal.isEmpty() || strReal == "/" || IsMountPoint(strReal))
        return true;
    // HOME as set, not QDir::homePath(), which also drops ".." by text.
    for (const QString& strHome : HomeFolders()) {
        const QString strRealHome = RealPath(strHome);
        if (strRealHome.isEmpty() || strRealHome == strReal || strRealHome.startsWith(strReal + "/"))
            return true;
    }
    struct stat st {};
    return stat(QFile::encodeName(strReal).constData(), &st) == 0 && ProtectedIds().count({st.st_dev, st.st_ino}) != 0;
}
