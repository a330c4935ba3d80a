#include "CFileTree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Also catches a bind mount of a folder on the same file system, which keeps its parent's device number.
bool IsMountRootAt(int nDirFd, const char* szName)
{
    struct statx stx {};
    if (statx(nDirFd, szName, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE, &stx) != 0)
        return false;
    return (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// Works relative to an open parent folder, so a folder swapped for a link while we walk is never entered.
bool RemoveAt(int nParentFd, const char* szName, dev_t nDevice)
{
    struct stat st {};
    if (fstatat(nParentFd, szName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return unlinkat(nParentFd, szName, 0) == 0 || errno == ENOENT;
    if (st.st_dev != nDevice || IsMountRootAt(nParentFd, szName))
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
        if (!RemoveAt(dirfd(pDir), pEntry->d_name, nDevice))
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
    const bool bOk = RemoveAt(nParentFd, baName.constData(), st.st_dev);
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
    if (strReal == "/" || IsMountPoint(strReal))
        return true;
    // HOME as set, not QDir::homePath(), which also drops ".." by text.
    QString strHome = qEnvironmentVariable("HOME");
    if (strHome.isEmpty())
        strHome = QDir::homePath();
    const QString strRealHome = RealPath(strHome);
    return strRealHome == strReal || strRealHome.startsWith(strReal + "/");
}
