/*
 * Takes the least thread CPU time of the repeats for each of the two sizes.
 */
#include "GrowthExponent.h"

#include "foundation/ThreadCpuTime.h"

#include <algorithm>
#include <cmath>
#include <limits>

double GrowthExponent(const std::function<void(int)>& fnPrepare, const std::function<void(int)>& fnRun, int nSmall,
                      int nLarge, int nRepeats)
{
    double dSmall = std::numeric_limits<double>::max();
    double dLarge = std::numeric_limits<double>::max();
    // Sizes alternate so that a slow spell of the machine hits both alike.
    for (int i = 0; i < nRepeats; ++i) {
        for (const int n : {nSmall, nLarge}) {
            fnPrepare(n);
            const double dStart = ThreadCpuSeconds();
            fnRun(n);
            // The floor of 1e-9 s keeps a zero reading out of the ratio and the log.
            const double dSpent = std::max(ThreadCpuSeconds() - dStart, 1e-9);
            double& dLeast = n == nSmall ? dSmall : dLarge;
            dLeast = std::min(dLeast, dSpent);
        }
    }
    // With sizes 1000 and 4000 and least times of 0.01 s and 0.16 s, log(16) / log(4) gives 2.
    return std::log(dLarge / dSmall) / std::log(static_cast<double>(nLarge) / nSmall);
}
