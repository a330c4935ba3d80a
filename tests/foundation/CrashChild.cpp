// Faults on purpose so the tests can check the dump it leaves. Argument: segv | abort | throw | thread.
#include "foundation/CCrashDumper.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

volatile int* g_pNull = nullptr;

void Fault()
{
    *g_pNull = 42;
}

} // namespace

int main(int argc, char** argv)
{
    if (!CCrashDumper::Instance().IsInstalled())
        return 3;
    const char* szMode = argc > 1 ? argv[1] : "segv";
    if (std::strcmp(szMode, "segv") == 0)
        Fault();
    else if (std::strcmp(szMode, "throw") == 0)
        throw std::runtime_error("nobody catches this");
    else if (std::strcmp(szMode, "thread") == 0)
        std::thread(Fault).join();
    std::puts("no fault");
    return 0;
}
