/*
 * Builds a per-user lock file path from a name and holds an exclusive, non-blocking flock on it
 * for the object's lifetime. Closing the descriptor in the destructor releases the lock.
 */
#include "CSingleInstanceLock.h"

#include <QDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {

QString RuntimeDir()
{
    QString strDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (strDir.isEmpty() || !QDir(strDir).exists())
        strDir = QDir::tempPath();
    return strDir;
}

} // namespace

CSingleInstanceLock::CSingleInstanceLock(const QString& strName)
{
    QString strFile = strName;
    // Slashes would turn the name into a subfolder path, so they become underscores.
    strFile.replace('/', '_');
    // In a shared temporary folder the user id keeps two users from locking each other out.
    m_strPath = QDir(RuntimeDir()).filePath(QString("%1-%2.lock").arg(strFile).arg(getuid()));
}

CSingleInstanceLock::~CSingleInstanceLock()
{
    if (m_nFd >= 0)
        ::close(m_nFd);
}

CSingleInstanceLock::LOCK_RESULT CSingleInstanceLock::TryLock()
{
    if (m_nFd >= 0)
        return LOCK_ACQUIRED;
    const QByteArray baPath = QFile::encodeName(m_strPath);
    // O_NOFOLLOW makes a symlink placed at the lock path fail the open instead of being followed;
    // O_CLOEXEC keeps child programs from inheriting the descriptor and with it the lock.
    const int nFd = ::open(baPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (nFd < 0)
        return LOCK_ERROR;
    if (::flock(nFd, LOCK_EX | LOCK_NB) != 0)
    {
        // errno is saved before close, which may overwrite it.
        const int nErr = errno;
        ::close(nFd);
        return nErr == EWOULDBLOCK ? LOCK_HELD_ELSEWHERE : LOCK_ERROR;
    }
    m_nFd = nFd;
    return LOCK_ACQUIRED;
}
