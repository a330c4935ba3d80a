#include "CCrashDumper.h"

#include "os/CCrashHandler.h"

#include <QFileInfo>

#include <unistd.h>

namespace {

QString ProgramPath()
{
    // The program's own file, known before QCoreApplication exists.
    char szPath[4096];
    const ssize_t n = ::readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    if (n <= 0)
        return QString();
    szPath[n] = '\0';
    return QString::fromLocal8Bit(szPath);
}

// Before main: faults during start-up must leave a dump too.
const bool g_bInstalledAtStart = CCrashDumper::Instance().Install(ProgramPath());

} // namespace

CCrashDumper& CCrashDumper::Instance()
{
    static CCrashDumper s_instance;
    return s_instance;
}

bool CCrashDumper::Install(const QString& strProgramPath)
{
    if (strProgramPath.isEmpty())
        return false;
    const QFileInfo info(strProgramPath);
    return CCrashHandler::Install(info.absolutePath(), info.fileName());
}

bool CCrashDumper::IsInstalled() const
{
    return CCrashHandler::IsInstalled();
}
