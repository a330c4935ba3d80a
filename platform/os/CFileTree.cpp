#include "CFileTree.h"

#include "CFdGuard.h"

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
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

CFileTree::TEST_SEAMS& Seams()
{
    static CFileTree::TEST_SEAMS stSeams;
    return stSeams;
}

// Also catches a bind mount of a folder on the same file system, which keeps its parent's device number.
// Kernels before 5.8 do not report the attribute: the mount id comparison covers them.
bool IsMountRootAt(int nDirFd, const char* szName, int nFlags)
{
    if (Seams().bNoMountRootAttribute)
        return false;
    struct statx stx {};
    if (statx(nDirFd, szName, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | nFlags, STATX_TYPE, &stx) != 0)
        return false;
    return (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// The "mnt_id:" line of the descriptor's /proc entry (kernels from 3.15); -1 without one.
long long FdInfoMountId(int nFd)
{
    const std::string strInfo = "/proc/self/fdinfo/" + std::to_string(nFd);
    const CFdGuard file(open(strInfo.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        return -1;
    char szText[4096] = {};
    const ssize_t nRead = read(file.Get(), szText, sizeof(szText) - 1);
    if (nRead <= 0)
        return -1;
    const std::string strText = "\n" + std::string(szText, static_cast<size_t>(nRead));
    const size_t nLine = strText.find("\nmnt_id:");
    if (nLine == std::string::npos)
        return -1;
    const char* pNumber = strText.c_str() + nLine + 8;
    char* pEnd = nullptr;
    const long long nId = strtoll(pNumber, &pEnd, 10);
    if (pEnd != pNumber && nId >= 0)
        return nId;
    return -1;
}

// The mount id the file-handle call gives; -1 where the file system has no handles.
long long HandleMountId(int nFd)
{
    std::vector<unsigned char> vecBuffer(sizeof(file_handle) + MAX_HANDLE_SZ);
    auto* pHandle = reinterpret_cast<file_handle*>(vecBuffer.data());
    pHandle->handle_bytes = MAX_HANDLE_SZ;
    int nMountId = -1;
    if (name_to_handle_at(nFd, "", pHandle, &nMountId, AT_EMPTY_PATH) != 0)
        return -1;
    return nMountId;
}

// The id of the mount an open descriptor lies on, from the first source the kernel offers; -1 when none
// tells it. All three give the same id, so ids from different sources still compare.
long long MountIdOf(int nFd)
{
    if (!Seams().bNoStatxMountId)
    {
        struct statx stx {};
        if (statx(nFd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &stx) == 0 &&
            (stx.stx_mask & STATX_MNT_ID))
            return static_cast<long long>(stx.stx_mnt_id);
    }
    if (!Seams().bNoFdInfo)
    {
        const long long nId = FdInfoMountId(nFd);
        if (nId >= 0)
            return nId;
    }
    return HandleMountId(nFd);
}

long long MountIdAt(const QString& strPath)
{
    const CFdGuard file(open(QFile::encodeName(strPath).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    return file.Get() < 0 ? -1 : MountIdOf(file.Get());
}

// An open folder the walk stands in, with the device and mount its entries must share.
struct OPEN_DIR
{
    int nFd = -1;
    dev_t nDevice = 0;
    long long nMountId = -1;
};

// After the open: the descriptor must be the very entry that was checked (a mount placed in between shows
// another folder), on the parent's device and mount, and no mount root even where the kernel does not say so.
bool MayEnter(OPEN_DIR& dir, const struct stat& stChecked, const OPEN_DIR& parent)
{
    struct stat st {};
    if (fstat(dir.nFd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev != stChecked.st_dev ||
        st.st_ino != stChecked.st_ino)
        return false;
    if (st.st_dev != parent.nDevice || IsMountRootAt(dir.nFd, "", AT_EMPTY_PATH))
        return false;
    dir.nDevice = st.st_dev;
    dir.nMountId = MountIdOf(dir.nFd);
    // An id that cannot be read could hide a mount: such a folder is kept.
    return dir.nMountId >= 0 && dir.nMountId == parent.nMountId;
}

// Works relative to an open parent folder, so a folder swapped for a link while we walk is never entered.
bool RemoveAt(const OPEN_DIR& parent, const char* szName, const std::set<FILE_ID>& setKeep)
{
    struct stat st {};
    if (fstatat(parent.nFd, szName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return unlinkat(parent.nFd, szName, 0) == 0 || errno == ENOENT;
    if (st.st_dev != parent.nDevice || IsMountRootAt(parent.nFd, szName, 0) ||
        setKeep.count({st.st_dev, st.st_ino}) != 0)
        return false;
    if (Seams().fnBetweenCheckAndOpen)
        Seams().fnBetweenCheckAndOpen(szName);
    CFdGuard file(openat(parent.nFd, szName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (file.Get() < 0)
        return false;
    OPEN_DIR dir;
    dir.nFd = file.Get();
    if (!MayEnter(dir, st, parent))
        return false;
    DIR* pDir = fdopendir(file.Get());
    if (!pDir)
        return false;
    file.Release();
    bool bAll = true;
    while (const dirent* pEntry = readdir(pDir))
    {
        if (strcmp(pEntry->d_name, ".") == 0 || strcmp(pEntry->d_name, "..") == 0)
            continue;
        if (!RemoveAt(dir, pEntry->d_name, setKeep))
            bAll = false;
    }
    closedir(pDir);
    if (!bAll)
        return false;
    return unlinkat(parent.nFd, szName, AT_REMOVEDIR) == 0 || errno == ENOENT;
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
    const CFdGuard parentFile(open(baParent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat stParent {};
    if (parentFile.Get() < 0 || fstat(parentFile.Get(), &stParent) != 0)
        return false;
    OPEN_DIR parent;
    parent.nFd = parentFile.Get();
    parent.nDevice = stParent.st_dev;
    parent.nMountId = MountIdOf(parentFile.Get());
    return RemoveAt(parent, baName.constData(), ProtectedIds());
}

void CFileTree::SetTestSeams(const TEST_SEAMS& stSeams)
{
    Seams() = stSeams;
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
    if (IsMountRootAt(AT_FDCWD, QFile::encodeName(strClean).constData(), 0))
        return true;
    const QString strParent = QFileInfo(strClean).path();
    if (stat(QFile::encodeName(strParent).constData(), &stParent) != 0)
        return false;
    if (st.st_dev != stParent.st_dev || st.st_ino == stParent.st_ino)
        return true;
    // A bind mount on the same file system where the kernel does not flag mount roots; an id that cannot be
    // read counts as a mount, so nothing is taken on a guess.
    const long long nId = MountIdAt(strClean);
    const long long nParentId = MountIdAt(strParent);
    return nId < 0 || nParentId < 0 || nId != nParentId;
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
