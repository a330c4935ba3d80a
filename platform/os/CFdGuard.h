#pragma once

#include <unistd.h>

// Closes a file descriptor on every path out; Release() hands it over instead.
class CFdGuard final
{
public:
    explicit CFdGuard(int nFd) : m_nFd(nFd) {}
    ~CFdGuard()
    {
        if (m_nFd >= 0)
            ::close(m_nFd);
    }
    CFdGuard(const CFdGuard&) = delete;
    CFdGuard& operator=(const CFdGuard&) = delete;
    int Get() const { return m_nFd; }
    int Release()
    {
        const int nFd = m_nFd;
        m_nFd = -1;
        return nFd;
    }

private:
    int m_nFd = -1;
};
