#pragma once

#include <QString>

// Single-instance lock: an exclusive flock on a file named after the product title in the runtime folder.
// The kernel drops the lock when the process dies, so a crashed instance never blocks the next start.
class CSingleInstanceLock final
{
public:
    enum LOCK_RESULT { LOCK_ACQUIRED, LOCK_HELD_ELSEWHERE, LOCK_ERROR };

    explicit CSingleInstanceLock(const QString& strName);
    ~CSingleInstanceLock();
    CSingleInstanceLock(const CSingleInstanceLock&) = delete;
    CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;

    LOCK_RESULT TryLock();
    QString LockFilePath() const { return m_strPath; }

private:
    QString m_strPath;
    int m_nFd = -1;
};
