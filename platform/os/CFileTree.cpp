#include "CFileTree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Works relative to an open parent folder, so a folder swapped for a link while we walk is never entered.
bool RemoveAt(int nParentFd, const char* szName, dev_t nDevice)
{
    struct stat st {};
    if (fstatat(nParentFd, szName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return unlinkat(nParentFd, szName, 0) == 0 || errno == ENOENT;
    if (st.st_dev != nDevice)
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
    if (stat(QFile::encodeName(QFileInfo(strClean).path()).constData(), &stParent) != 0)
        return false;
    return st.st_dev != stParent.st_dev || st.st_ino == stParent.st_ino;
}
