#pragma once

#include "SimRecords.h"

#include "bknetsdk.h"

#include <cstdint>

// Another account's password change on a simulated device's user list: the account must exist and its old
// password match; the new one may not be empty. Runs with the network's lock held.
bool SimModifyAccountPassword(SIM_DEVICE& stDevice, const BK_IN_MODIFY_ACCOUNT_PASSWORD* pIn,
                              BK_OUT_MODIFY_ACCOUNT_PASSWORD* pOut, uint32_t& nError);
