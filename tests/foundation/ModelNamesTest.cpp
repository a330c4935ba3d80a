/*
 * Runs a table of answered and previously shown model names through KeepDisplayModelName, which
 * rewrites the model buffer in place, and checks what the buffer holds afterwards.
 */
#include "foundation/ModelNames.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ModelNamesTest, RepeatedAnswerKeepsOnlyTheDisplayNameOfItsOwnModel)
{
    struct KEEP_CASE
    {
        const char* szName;
        const char* szAnswer; // model of the repeated answer
        const char* szShown;  // what the listed device showed before it
        const char* szResult;
    };
    // The last row shows that an answered model matching only the start of a table entry does not
    // count as that entry's model, so the answer stands.
    const KEEP_CASE cases[] = {
        {"display name kept", "IPC-T5442-ZE", "VX-T5442 Turret", "VX-T5442 Turret"},
        {"not yet given a display name", "IPC-T5442-ZE", "IPC-T5442-ZE", "IPC-T5442-ZE"},
        {"model changed", "IPC-D1220-AS", "VX-T5442 Turret", "IPC-D1220-AS"},
        {"model outside the table", "IPC-X9999", "IPC-X9999", "IPC-X9999"},
        {"prefix of a table name", "IPC-A11", "VX-A1100 Box", "IPC-A11"},
    };
    for (const KEEP_CASE& c : cases) {
        SCOPED_TRACE(c.szName);
        // The buffer is zeroed and strncpy copies at most size-1 bytes, so the answer reaches the
        // call terminated, and the call is given the same capacity.
        char szModel[64] = {};
        std::strncpy(szModel, c.szAnswer, sizeof(szModel) - 1);
        KeepDisplayModelName(szModel, c.szShown, sizeof(szModel));
        EXPECT_STREQ(szModel, c.szResult);
    }
}
