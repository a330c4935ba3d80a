/*
 * Draws bytes with getrandom and maps them to a uniform value below a small range.
 */
#include "IRandomSource.h"

#include <sys/random.h>

#include <cerrno>

bool IRandomSource::Uniform(uint32_t nRange, uint32_t& nValue)
{
    nValue = 0;
    if (nRange <= 1)
        return nRange == 1;
    if (nRange > 256)
        return false;
    // Bytes at or above the largest multiple of the range are drawn again.
    const uint32_t nLimit = 256u - (256u % nRange);
    // For nRange 6 the limit is 252, so bytes 252..255 are drawn again and each of 0..5 comes from
    // 42 byte values.
    for (;;) {
        uint8_t byValue = 0;
        if (!NextByte(byValue))
            return false;
        if (byValue < nLimit) {
            nValue = byValue % nRange;
            return true;
        }
    }
}

bool CSystemRandomSource::NextByte(uint8_t& byValue)
{
    for (;;) {
        const ssize_t nRead = getrandom(&byValue, 1, 0);
        if (nRead == 1)
            return true;
        // Interrupted calls are retried; any other failure ends the draw.
        if (nRead < 0 && errno == EINTR)
            continue;
        return false;
    }
}
