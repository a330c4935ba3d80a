#pragma once

#include "SimLastError.h"

#include "bknetsdk.h"

#include <cstdio>
#include <exception>

// Runs the body of an exported function; an exception never crosses the C interface: it becomes
// BK_ERR_SYSTEM and the failure value.
template <typename RESULT, typename BODY>
RESULT SimGuard(RESULT failValue, BODY&& fnBody)
{
    try {
        return fnBody();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bknetsdk: internal error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "bknetsdk: internal error\n");
    }
    SimSetLastError(BK_ERR_SYSTEM);
    return failValue;
}
