// Faults on purpose so the tests can check the dump it leaves. Argument: segv | abort | throw | thread.
#include "foundation/CCrashDumper.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

// A small non-null address: unmapped, yet not a null store that the sanitizers would report first.
volatile uintptr_t g_nBadAddress = 16;

void Fault()
{
    *reinterpret_cast<volatile int*>(g_nBadAddress) = 42;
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
