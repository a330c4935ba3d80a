#include "SimLastError.h"

namespace {
// Holds one value per thread, starting at 0.
thread_local uint32_t t_nLastError = 0;
}

void SimSetLastError(uint32_t nError)
{
    t_nLastError = nError;
}

uint32_t SimGetLastError()
{
    return t_nLastError;
}
