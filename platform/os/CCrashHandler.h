#pragma once

#include <QString>

// Crash-dump stand-in: fatal signals and std::terminate write one dump file (signal, fault address, thread,
// backtrace) into "<module dir>/Dump/<module name>_<stamp>.dmp", then the signal is raised again so the exit
// status shows the crash. Everything done inside the handler is async-signal-safe.
class CCrashHandler final
{
public:
    // Paths are captured here, once; the handler itself allocates nothing.
    static bool Install(const QString& strModuleDir, const QString& strModuleName);
    static bool IsInstalled();
};
