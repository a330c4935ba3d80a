/*
 * Swaps a few maker model names for display names in fixed-size text fields, in place. A table of
 * pairs holds the names. KeepDisplayModelName reuses ApplyDisplayModelName on a scratch copy and
 * only writes the field when the mapping matches the text already shown.
 */
#include "ModelNames.h"

#include <cstring>
#include <string>

namespace {

struct MODEL_NAME_PAIR
{
    const char* szModel;
    const char* szDisplay;
};

const MODEL_NAME_PAIR MODEL_NAMES[] = {
    {"IPC-B2431-S2", "VX-B2431 Bullet"},
    {"IPC-T5442-ZE", "VX-T5442 Turret"},
    {"IPC-D1220-AS", "VX-D1220 Dome"},
    {"IPC-A1100", "VX-A1100 Box"},
};

} // namespace

bool ApplyDisplayModelName(char* szModel, size_t nSize)
{
    if (!szModel || nSize == 0)
        return false;
    for (const MODEL_NAME_PAIR& stPair : MODEL_NAMES) {
        // The comparison runs up to nSize bytes and stops at the terminator, so only an exact name
        // matches. For example, "IPC-A1100X" does not match "IPC-A1100".
        if (std::strncmp(szModel, stPair.szModel, nSize) == 0) {
            // At most nSize-1 bytes are copied and the rest of the field is padded with zeros. A
            // display name longer than that is cut short.
            std::strncpy(szModel, stPair.szDisplay, nSize - 1);
            szModel[nSize - 1] = '\0';
            return true;
        }
    }
    return false;
}

bool KeepDisplayModelName(char* szModel, const char* szShown, size_t nSize)
{
    if (!szModel || !szShown || nSize == 0)
        return false;
    // The field is copied into an nSize-byte buffer, so mapping it cannot change szModel unless
    // the check below passes.
    std::string strMapped(szModel, strnlen(szModel, nSize));
    strMapped.resize(nSize, '\0');
    // The field keeps its maker name unless that name maps to exactly the text in szShown.
    if (!ApplyDisplayModelName(&strMapped[0], nSize) || std::strncmp(strMapped.c_str(), szShown, nSize) != 0)
        return false;
    std::strncpy(szModel, szShown, nSize - 1);
    szModel[nSize - 1] = '\0';
    return true;
}
