/*
 * Changes a password in a device's account list. Both structures' dwSize values must match
 * exactly, the user name and new password must be non-empty, and the old password must match.
 */
#include "SimAccountPassword.h"

#include "SimDocuments.h"

#include <cstring>
#include <string>

bool SimModifyAccountPassword(SIM_DEVICE& d, const BK_IN_MODIFY_ACCOUNT_PASSWORD* pIn,
                              BK_OUT_MODIFY_ACCOUNT_PASSWORD* pOut, uint32_t& nError)
{
    if (pIn == nullptr || pOut == nullptr || pIn->dwSize != static_cast<int32_t>(sizeof(*pIn)) ||
        pOut->dwSize != static_cast<int32_t>(sizeof(*pOut))) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    const std::string strUser = FieldText(pIn->szUser);
    const std::string strNew = FieldText(pIn->szNewPassword);
    const std::string strOld = FieldText(pIn->szOldPassword);
    // An empty old password is allowed; it matches only an account whose stored password is empty.
    if (strUser.empty() || strNew.empty()) {
        nError = BK_ERR_ILLEGAL_PARAM;
        return false;
    }
    // The first account with the user name decides: a wrong old password there fails with
    // BK_ERR_USER_PASSWORD even if a later duplicate would match.
    for (SIM_ACCOUNT& stAccount : d.vecAccounts) {
        if (stAccount.strUser != strUser)
            continue;
        if (stAccount.strPassword != strOld) {
            nError = BK_ERR_USER_PASSWORD;
            return false;
        }
        stAccount.strPassword = strNew;
        return true;
    }
    nError = BK_ERR_USER_NOT_EXIST;
    return false;
}
