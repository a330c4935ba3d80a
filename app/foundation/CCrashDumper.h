#pragma once

#include <QString>

// Installs the crash handler for the running program: a fatal fault writes Dump/<program>_<stamp>.dmp beside
// the program and ends the process with a crash status. Installed once, by static initialisation.
class CCrashDumper final
{
public:
    static CCrashDumper& Instance();
    // Installs for the program file at strProgramPath (its folder holds Dump/).
    bool Install(const QString& strProgramPath);
    bool IsInstalled() const;

private:
    CCrashDumper() = default;
};
