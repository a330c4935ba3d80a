#pragma once

#include <QtGlobal>

// "Can't happen, but recover": logs file, line and condition, then runs the action (e.g. return false).
#define VD_CHECK(cond, action)                                                                   \
    if (Q_LIKELY(cond)) {                                                                        \
    } else {                                                                                     \
        qWarning("VD_CHECK failed: \"%s\" in %s:%d", #cond, __FILE__, __LINE__);                 \
        action;                                                                                  \
    }                                                                                            \
    do {                                                                                         \
    } while (0)
