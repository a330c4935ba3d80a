#pragma once

#include <functional>

// How the cost of fnRun grows with its size n: the exponent k of cost ~ n^k between nSmall and nLarge (1 for
// linear, 2 for quadratic). Each size runs nRepeats times after fnPrepare(n), and the least CPU time of the
// calling thread counts, so that other load on the machine hardly moves the figure. Times are never compared
// with a fixed limit, only with each other.
double GrowthExponent(const std::function<void(int)>& fnPrepare, const std::function<void(int)>& fnRun, int nSmall,
                      int nLarge, int nRepeats = 3);
