/*
 * Installs handlers for fatal signals and for std::terminate that write one text dump and then end
 * the process. Install does everything that allocates beforehand: it copies the directories and
 * module name into fixed buffers, saves the local UTC offset, warms up backtrace and registers an
 * alternate signal stack. The handlers then use only those buffers, raw system calls and the
 * SAFE_TEXT builder. WriteDump builds the path "<dump dir><name>_YYYY-MM-DD_HH-MM-SS.dmp", writes
 * a header and the backtrace, and prints the path to standard output.
 */
#include "CCrashHandler.h"

#include <QFile>

#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

namespace {

constexpr size_t PATH_CAPACITY = 4096;
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

char g_szModuleDir[PATH_CAPACITY];  // with trailing slash
char g_szDumpDir[PATH_CAPACITY];    // with trailing slash
char g_szModuleName[512];
// Taken once at install, so every stamp uses that offset even if the local offset changes later.
long g_nUtcOffsetSec = 0;
std::atomic<bool> g_bInstalled{false};
// Set by the first dump and never cleared.
std::atomic_flag g_flagWriting = ATOMIC_FLAG_INIT;
// Handlers run on this stack, so a fault from an overflowed thread stack can still be handled.
alignas(16) char g_altStack[64 * 1024];

// Small async-signal-safe text builder over a fixed buffer.
struct SAFE_TEXT
{
    // 1024 bytes beyond a full path leave room for the name, stamp and suffix.
    char sz[PATH_CAPACITY + 1024];
    size_t n = 0;

    // Text that does not fit is cut off; sz stays terminated.
    void Add(const char* s)
    {
        while (*s && n + 1 < sizeof(sz))
            sz[n++] = *s++;
        sz[n] = '\0';
    }
    // Digits are made lowest first into tmp, padded with zeros up to nWidth, then copied in
    // reverse. Example: 7 with width 2 gives "07", and 255 in base 16 gives "ff".
    void AddNum(unsigned long long v, int nBase = 10, int nWidth = 0)
    {
        char tmp[32];
        int i = 0;
        do
        {
            const int d = static_cast<int>(v % nBase);
            tmp[i++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
            v /= nBase;
        } while (v && i < 31);
        while (i < nWidth && i < 31)
            tmp[i++] = '0';
        while (i > 0 && n + 1 < sizeof(sz))
            sz[n++] = tmp[--i];
        sz[n] = '\0';
    }
};

void WriteAll(int nFd, const char* p, size_t n)
{
    while (n > 0)
    {
        const ssize_t w = ::write(nFd, p, n);
        // An error or a zero-byte write ends the loop and the rest is dropped.
        if (w <= 0)
            return;
        p += w;
        n -= static_cast<size_t>(w);
    }
}

// Days since 1970-01-01 to a civil date (Howard Hinnant's algorithm; no locale, no allocation).
void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d)
{
    // Example: day 0 goes through doe 135080, yoe 369, doy 306 and mp 10, giving 1970-01-01.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yy + (m <= 2));
}

void AddStamp(SAFE_TEXT& text)
{
    const long long t = static_cast<long long>(::time(nullptr)) + g_nUtcOffsetSec;
    long long days = t / 86400;
    long long secs = t % 86400;
    // Before 1970 the remainder is negative; borrowing a day keeps secs within 0 to 86399.
    if (secs < 0)
    {
        secs += 86400;
        --days;
    }
    int y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    text.AddNum(static_cast<unsigned long long>(y), 10, 4);
    text.Add("-");
    text.AddNum(m, 10, 2);
    text.Add("-");
    text.AddNum(d, 10, 2);
    text.Add("_");
    text.AddNum(static_cast<unsigned long long>(secs / 3600), 10, 2);
    text.Add("-");
    text.AddNum(static_cast<unsigned long long>((secs / 60) % 60), 10, 2);
    text.Add("-");
    text.AddNum(static_cast<unsigned long long>(secs % 60), 10, 2);
}

const char* SignalName(int nSig)
{
    switch (nSig)
    {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void WriteDump(int nSig, const void* pAddr, const char* szReason)
{
    // One dump per process: a second faulting thread waits here until the first one ends the process.
    while (g_flagWriting.test_and_set())
        ::pause();

    SAFE_TEXT path;
    struct stat st;
    // The Dump directory is created on first use; if it neither exists nor can be made, the dump
    // goes into the module directory.
    const bool bDirOk = (::stat(g_szDumpDir, &st) == 0 && S_ISDIR(st.st_mode)) || ::mkdir(g_szDumpDir, 0755) == 0;
    path.Add(bDirOk ? g_szDumpDir : g_szModuleDir);
    path.Add(g_szModuleName);
    path.Add("_");
    AddStamp(path);
    path.Add(".dmp");

    // If the file cannot be created no dump is written, and the caller goes on to restore the
    // default actions.
    const int nFd = ::open(path.sz, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (nFd < 0)
        return;
    SAFE_TEXT head;
    head.Add("Crash dump of ");
    head.Add(g_szModuleName);
    head.Add("\nreason: ");
    head.Add(szReason);
    head.Add("\nsignal: ");
    head.AddNum(static_cast<unsigned long long>(nSig));
    head.Add(" (");
    head.Add(SignalName(nSig));
    head.Add(")\naddress: 0x");
    head.AddNum(reinterpret_cast<unsigned long long>(pAddr), 16);
    head.Add("\nthread: ");
    head.AddNum(static_cast<unsigned long long>(::syscall(SYS_gettid)));
    head.Add("\nprocess: ");
    head.AddNum(static_cast<unsigned long long>(::getpid()));
    head.Add("\nbacktrace:\n");
    WriteAll(nFd, head.sz, head.n);
    void* frames[64];
    // backtrace_symbols_fd writes the frames straight to the descriptor instead of building
    // strings in memory.
    const int nFrames = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, nFrames, nFd);
    ::close(nFd);

    SAFE_TEXT msg;
    msg.Add("Fatal error occurred. Wrote dump file: ");
    msg.Add(path.sz);
    msg.Add(".\n");
    WriteAll(STDOUT_FILENO, msg.sz, msg.n);
}

// Re-raising or aborting then takes the default action instead of entering these handlers again.
void RestoreDefaults()
{
    for (int nSig : FATAL_SIGNALS)
        ::signal(nSig, SIG_DFL);
}

void OnFatalSignal(int nSig, siginfo_t* pInfo, void*)
{
    // For SIGSEGV and SIGBUS, si_addr is the address whose access faulted.
    WriteDump(nSig, pInfo ? pInfo->si_addr : nullptr, "fatal signal");
    RestoreDefaults();
    // Raised again with the default action so the exit status reports the crash, never 0; the signal is
    // blocked while its handler runs, so unblock it first.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, nSig);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(nSig);
    ::_exit(128 + nSig);
}

void OnTerminate()
{
    // No signal caused this, so it is recorded as SIGABRT with no address; abort then ends the
    // process with the default SIGABRT action.
    WriteDump(SIGABRT, nullptr, "unhandled exception");
    RestoreDefaults();
    ::abort();
}

// Copies at most nCap - 1 bytes and always terminates.
void CopyText(char* szDst, size_t nCap, const QByteArray& ba)
{
    const size_t n = std::min(nCap - 1, static_cast<size_t>(ba.size()));
    std::memcpy(szDst, ba.constData(), n);
    szDst[n] = '\0';
}

} // namespace

bool CCrashHandler::Install(const QString& strModuleDir, const QString& strModuleName)
{
    QByteArray baDir = QFile::encodeName(strModuleDir);
    if (!baDir.endsWith('/'))
        baDir.append('/');
    // 16 bytes leave room for "Dump/" and the terminator; a longer directory makes Install fail
    // before any handler is set.
    if (static_cast<size_t>(baDir.size()) + 16 >= PATH_CAPACITY)
        return false;
    CopyText(g_szModuleDir, sizeof(g_szModuleDir), baDir);
    CopyText(g_szDumpDir, sizeof(g_szDumpDir), baDir + "Dump/");
    CopyText(g_szModuleName, sizeof(g_szModuleName), QFile::encodeName(strModuleName));

    const time_t tNow = ::time(nullptr);
    struct tm tmLocal;
    ::localtime_r(&tNow, &tmLocal);
    g_nUtcOffsetSec = tmLocal.tm_gmtoff;

    // backtrace() loads its unwinder on first use; do that now, outside any signal handler.
    void* frames[2];
    ::backtrace(frames, 2);

    // sigaltstack registers the stack for the calling thread.
    stack_t stAlt{};
    stAlt.ss_sp = g_altStack;
    stAlt.ss_size = sizeof(g_altStack);
    ::sigaltstack(&stAlt, nullptr);

    struct sigaction sa{};
    sa.sa_sigaction = &OnFatalSignal;
    // SA_SIGINFO passes the siginfo with the fault address, and SA_ONSTACK runs the handler on
    // g_altStack.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int nSig : FATAL_SIGNALS)
        ::sigaction(nSig, &sa, nullptr);
    std::set_terminate(&OnTerminate);
    g_bInstalled = true;
    return true;
}

bool CCrashHandler::IsInstalled()
{
    return g_bInstalled;
}
