#pragma once

#include <QList>
#include <QString>

#include <sys/types.h>

// Finds and stops processes by the base name of their executable, through a scan of /proc. Only processes of
// the calling user are seen, and never the caller itself.
class CProcessTable final
{
public:
    enum KILL_RESULT { KILL_OK, KILL_NOT_ALLOWED, KILL_FAILED };

    // Base name of a process's executable (" (deleted)" stripped), empty when it cannot be read.
    static QString ExecutableName(pid_t nPid);
    // Every matching process id, compared case-insensitively and exactly; false when /proc cannot be read.
    static bool FindByName(const QString& strName, QList<pid_t>& lstPids);
    // Hard stop, as the system's own terminate call is.
    static KILL_RESULT Kill(pid_t nPid);
};
