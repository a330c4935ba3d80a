#pragma once

#include <cstdint>

// The calling thread's last SDK error.
void SimSetLastError(uint32_t nError);
uint32_t SimGetLastError();
