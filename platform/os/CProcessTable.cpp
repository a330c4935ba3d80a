/*
 * Looks up processes by the file name of their executable through /proc and stops them with
 * SIGKILL. FindByName walks every numeric /proc entry and skips the caller's own pid. It keeps
 * only entries owned by the caller's real user id. It then compares the upper-cased result of
 * ExecutableName with the upper-cased wanted name.
 */
#include "CProcessTable.h"

#include <QByteArray>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const DELETED_SUFFIX = " (deleted)";

struct DirCloser
{
    void operator()(DIR* pDir) const { closedir(pDir); }
};

// Accepts only non-empty all-digit names, so entries such as "self" or "sys" are never parsed as
// pids.
bool IsPidName(const char* szName)
{
    if (!*szName)
        return false;
    for (const char* p = szName; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

} // namespace

QString CProcessTable::ExecutableName(pid_t nPid)
{
    const QByteArray baLink = "/proc/" + QByteArray::number(nPid) + "/exe";
    char szTarget[4096];
    // One byte is held back and readlink writes no terminating NUL, so the returned length alone
    // bounds the text. A process that has exited, or whose link cannot be read, gives an empty
    // name.
    const ssize_t nLen = readlink(baLink.constData(), szTarget, sizeof(szTarget) - 1);
    if (nLen <= 0)
        return QString();
    QString strTarget = QString::fromLocal8Bit(szTarget, int(nLen));
    // A running program whose file was replaced or removed links to "/usr/bin/tool (deleted)";
    // stripping the suffix lets it still match "tool".
    if (strTarget.endsWith(DELETED_SUFFIX))
        strTarget.chop(int(qstrlen(DELETED_SUFFIX)));
    return QFileInfo(strTarget).fileName();
}

bool CProcessTable::FindByName(const QString& strName, QList<pid_t>& lstPids)
{
    lstPids.clear();
    std::unique_ptr<DIR, DirCloser> pDir(opendir("/proc"));
    if (!pDir)
        return false;
    const QString strWanted = strName.toUpper();
    const uid_t nUid = getuid();
    const pid_t nSelf = getpid();
    // Every entry is looked at: a fixed cap could miss the program on a busy machine.
    while (const dirent* pEntry = readdir(pDir.get()))
    {
        if (!IsPidName(pEntry->d_name))
            continue;
        const pid_t nPid = pid_t(strtol(pEntry->d_name, nullptr, 10));
        if (nPid == nSelf)
            continue;
        struct stat st {};
        const QByteArray baDir = QByteArray("/proc/") + pEntry->d_name;
        if (stat(baDir.constData(), &st) != 0 || st.st_uid != nUid)
            continue;
        if (ExecutableName(nPid).toUpper() == strWanted)
            lstPids.append(nPid);
    }
    return true;
}

CProcessTable::KILL_RESULT CProcessTable::Kill(pid_t nPid)
{
    if (kill(nPid, SIGKILL) == 0)
        return KILL_OK;
    // errno is read straight after kill, before anything else can change it; a pid that no longer
    // exists (ESRCH) falls to KILL_FAILED.
    return errno == EPERM ? KILL_NOT_ALLOWED : KILL_FAILED;
}
