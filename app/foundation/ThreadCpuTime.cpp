/*
 * Joins the thread CPU clock's seconds and nanoseconds into one double.
 */
#include "ThreadCpuTime.h"

#include <ctime>

double ThreadCpuSeconds()
{
    timespec stNow{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &stNow);
    return static_cast<double>(stNow.tv_sec) + static_cast<double>(stNow.tv_nsec) * 1e-9;
}
