/*
 * Generates new passwords for spreadsheet rows and changes passwords on devices.
 * ProcessPasswordRow reads a row's account head, password cells and two change flags, then calls
 * either GeneratePassword or ModifyPassword. GeneratePassword draws a password from m_pRandom over
 * the enabled character classes. ModifyPassword logs in once, changes another account's password
 * through an account record, and changes the login account's own password through the
 * user-information record. The two outcomes are kept apart in nOwnResult and nOtherResult and
 * written to their own columns. Local buffers that held passwords are cleared with Wipe before
 * they go out of scope.
 */
#include "CDevBatchConfig.h"

#include "BatchCells.h"

#include "device/BatchSdk.h"
#include "foundation/ResultTexts.h"

#include "xlsx/Document.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int COL_CHANGE_OWN = 6;
constexpr int COL_NEW_PASSWORD = 7;
constexpr int COL_CHANGE_OTHER = 8;
constexpr int COL_TEXT9 = 9;
constexpr int COL_TEXT10 = 10;
constexpr int COL_TEXT11 = 11;
constexpr int COL_OWN_RESULT = 12;
constexpr int COL_OTHER_RESULT = 13;

constexpr int ACCOUNT_PASSWORD_WAIT_MS = 5000;
constexpr int USER_WAIT_MS = 3000;
constexpr int USER_OP_CHANGE_PASSWORD = 6;

// Layout of the user-information record.
constexpr size_t RIGHT_OFFSET = 8, RIGHT_SIZE = 72, RIGHT_COUNT = 1024;
// Each table begins where the one before ends its entries; groups end at 73740 + 20 × 4156 =
// 156860, the offset of the user count.
constexpr size_t GROUP_OFFSET = 73740, GROUP_SIZE = 4156, GROUP_COUNT = 20;
constexpr size_t USER_COUNT_OFFSET = 156860;
// Entries start four bytes after the count: up to 200 entries of 4436 bytes each.
constexpr size_t USER_OFFSET = 156864, USER_SIZE = 4436, USER_MAX = 200;
constexpr size_t EXTRA_OFFSET = 1044324, EXTRA_SIZE = 4268, EXTRA_COUNT = 20;
// Offsets inside one user entry.
constexpr size_t USER_NAME_OFFSET = 12, USER_NAME_SIZE = 128;
constexpr size_t USER_PASSWORD_OFFSET = 140, USER_PASSWORD_SIZE = 128;
constexpr size_t USER_PASSWORD_MAX = 32;

// The classes in emission order.
struct CHAR_CLASS
{
    const char* szTable;
    uint32_t nSize;
};
// Each nSize equals the length of its table string, so a draw over nSize indexes the table.
const CHAR_CLASS CLASSES[4] = {
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26},
    {"abcdefghijklmnopqrstuvwxyz", 26},
    {"0123456789", 10},
    {"!@#$%^*", 7},
};

void PutInt(uint8_t* pRecord, size_t nOffset, int32_t nValue)
{
    std::memcpy(pRecord + nOffset, &nValue, sizeof(nValue));
}

void PutSizes(uint8_t* pRecord, size_t nOffset, size_t nSize, size_t nCount)
{
    // Writes nSize into the first four bytes of each of the nCount entries.
    for (size_t i = 0; i < nCount; ++i)
        PutInt(pRecord, nOffset + i * nSize, static_cast<int32_t>(nSize));
}

void Wipe(void* pData, size_t nSize)
{
    // Volatile writes keep the compiler from dropping the clearing of a buffer that is not read
    // again.
    volatile auto* p = static_cast<volatile uint8_t*>(pData);
    while (nSize--)
        *p++ = 0;
}

} // namespace

void CDevBatchConfig::SetRandomSource(IRandomSource* pSource)
{
    // A null source falls back to the built-in system source, so m_pRandom is not null after this
    // call.
    m_pRandom = pSource ? pSource : &m_stSystemRandom;
}

void CDevBatchConfig::GeneratePassword(BATCH_PASSWORD_INFO* pInfo)
{
    if (!pInfo)
        return;
    const BATCH_ROW_HEAD& stHead = pInfo->stHead;
    if (strnlen(stHead.szUser, sizeof(stHead.szUser)) >= 32) {
        pInfo->nOwnResult = pInfo->nOtherResult = ERR_BATCH_USER_LENGTH;
        return;
    }
    if (strnlen(stHead.szPassword, sizeof(stHead.szPassword)) >= 33) {
        pInfo->nOwnResult = pInfo->nOtherResult = ERR_BATCH_PASSWORD_LENGTH;
        return;
    }
    const int nEnabled[4] = {m_nUpper ? 1 : 0, m_nLower ? 1 : 0, m_nDigits ? 1 : 0, m_nSymbols ? 1 : 0};
    const int k = nEnabled[0] + nEnabled[1] + nEnabled[2] + nEnabled[3];
    const int L = m_nPasswordLength;
    // The length must give every enabled class at least one character and leave room for the
    // terminator.
    if (k == 0 || L < k || L > static_cast<int>(sizeof(pInfo->szNewPassword)) - 1) {
        pInfo->nOwnResult = pInfo->nOtherResult = ERR_BATCH_NO_STEP;
        return;
    }
    // A source that fails gives no password at all rather than a predictable one.
    bool bFailed = false;
    // Once a draw fails, the source is not asked again and every later draw returns 0; the failure
    // is acted on after the loop.
    auto Draw = [&](uint32_t nRange) -> int {
        uint32_t nValue = 0;
        if (!bFailed && !m_pRandom->Uniform(nRange, nValue))
            bFailed = true;
        return static_cast<int>(nValue);
    };
    // F is the count left after one character per class. Each enabled class draws its share of
    // what remains, and the last enabled class takes the rest. With all four classes and L = 12, F
    // = 8: upper draws 3 from a range of 8, lower 2 from 5, digits 1 from 3, and symbols take the
    // remaining 2. Adding one per class gives 4, 3, 2 and 3, which sum to 12.
    const int F = L - k;
    int nCount[4] = {0, 0, 0, 0};
    if (nEnabled[0])
        nCount[0] = k == 1 ? F : Draw(static_cast<uint32_t>(F));
    if (nEnabled[1]) {
        const int nLeft = F - nCount[0];
        nCount[1] = (nEnabled[2] || nEnabled[3]) ? Draw(static_cast<uint32_t>(nLeft)) : nLeft;
    }
    if (nEnabled[2]) {
        const int nLeft = F - nCount[0] - nCount[1];
        nCount[2] = nEnabled[3] ? Draw(static_cast<uint32_t>(nLeft)) : nLeft;
    }
    if (nEnabled[3])
        nCount[3] = F - nCount[0] - nCount[1] - nCount[2];
    for (int i = 0; i < 4; ++i)
        nCount[i] += nEnabled[i];

    char szPassword[sizeof(pInfo->szNewPassword)] = {};
    int nPos = 0;
    // Characters come round-robin in class order, one from each class that still has some. Counts
    // 4, 3, 2, 3 give U l d s, U l d s, U l s, U.
    while (nPos < L && !bFailed) {
        for (int i = 0; i < 4 && nPos < L; ++i) {
            if (nCount[i] <= 0)
                continue;
            --nCount[i];
            szPassword[nPos++] = CLASSES[i].szTable[Draw(CLASSES[i].nSize)];
        }
    }
    if (bFailed) {
        Wipe(szPassword, sizeof(szPassword));
        qDebug("CDevBatchConfig::GeneratePassword: the random source failed");
        pInfo->nOwnResult = pInfo->nOtherResult = ERR_BATCH_NO_STEP;
        return;
    }
    // The whole buffer is copied, terminator included; since L is below its size, szNewPassword
    // ends in a zero.
    std::memcpy(pInfo->szNewPassword, szPassword, sizeof(pInfo->szNewPassword));
    Wipe(szPassword, sizeof(szPassword));
    pInfo->nOwnResult = pInfo->nOtherResult = 0;
}

void CDevBatchConfig::ModifyPassword(BATCH_PASSWORD_INFO* pInfo)
{
    if (!pInfo)
        return;
    const BATCH_ROW_HEAD& stHead = pInfo->stHead;
    const uint32_t nAccount = CheckRowAccount(stHead);
    if (nAccount != 0) {
        pInfo->nOwnResult = pInfo->nOtherResult = nAccount;
        return;
    }
    // With neither change asked for, both results stay as the caller left them.
    if (!pInfo->nChangeOwn && !pInfo->nChangeOther)
        return;
    bool bOwn = pInfo->nChangeOwn != 0;
    bool bOther = pInfo->nChangeOther != 0;
    if (bOwn) {
        const size_t nLen = strnlen(pInfo->szNewPassword, sizeof(pInfo->szNewPassword));
        // Each new password must be 1 to 32 bytes. A failure disables only its own change, and the
        // other change still runs.
        if (nLen < 1 || nLen > USER_PASSWORD_MAX) {
            pInfo->nOwnResult = ERR_BATCH_NEW_PASSWORD_LENGTH;
            bOwn = false;
        }
    }
    if (bOther) {
        const size_t nLen = strnlen(pInfo->szText11, sizeof(pInfo->szText11));
        if (nLen < 1 || nLen > USER_PASSWORD_MAX) {
            pInfo->nOtherResult = ERR_BATCH_NEW_PASSWORD_LENGTH;
            bOther = false;
        }
    }
    if (!bOwn && !bOther)
        return;
    int nLoginError = 0;
    const int lHandle =
        LoginDevice(stHead.szIP, stHead.nPort, stHead.szUser, stHead.szPassword, &nLoginError, stHead.nTls != 0);
    // A login failure is reported only for the changes still enabled after the length checks.
    if (lHandle == 0) {
        if (bOwn)
            pInfo->nOwnResult = static_cast<uint32_t>(nLoginError);
        if (bOther)
            pInfo->nOtherResult = static_cast<uint32_t>(nLoginError);
        return;
    }
    if (bOther) {
        uint8_t byRecord[BatchSdk::ACCOUNT_PASSWORD_SIZE] = {};
        PutInt(byRecord, 0, static_cast<int32_t>(sizeof(byRecord)));
        // The record is zeroed and laid out as: total size at 0, szText9 at 4, the new password
        // from szText11 at 132, and szText10 at 260. Each text is cut to 127 bytes.
        std::memcpy(byRecord + 4, pInfo->szText9, strnlen(pInfo->szText9, 127));
        std::memcpy(byRecord + 132, pInfo->szText11, strnlen(pInfo->szText11, 127));
        std::memcpy(byRecord + 260, pInfo->szText10, strnlen(pInfo->szText10, 127));
        pInfo->nOtherResult =
            BatchSdk::ModifyAccountPassword(lHandle, byRecord, ACCOUNT_PASSWORD_WAIT_MS) ? 0 : BatchSdk::LastError();
        Wipe(byRecord, sizeof(byRecord));
    }
    if (bOwn) {
        // The () value-initialises the buffer, so every field not set below is zero. nothrow turns
        // an allocation failure into ERR_BATCH_ALLOC instead of an exception.
        std::unique_ptr<uint8_t[]> pUsers(new (std::nothrow) uint8_t[BatchSdk::USER_INFO_SIZE]());
        if (!pUsers) {
            pInfo->nOwnResult = ERR_BATCH_ALLOC;
        } else {
            uint8_t* p = pUsers.get();
            PutInt(p, 0, static_cast<int32_t>(BatchSdk::USER_INFO_SIZE));
            PutSizes(p, RIGHT_OFFSET, RIGHT_SIZE, RIGHT_COUNT);
            PutSizes(p, GROUP_OFFSET, GROUP_SIZE, GROUP_COUNT);
            PutSizes(p, USER_OFFSET, USER_SIZE, USER_MAX);
            PutSizes(p, EXTRA_OFFSET, EXTRA_SIZE, EXTRA_COUNT);
            if (!BatchSdk::QueryUserInfo(lHandle, p, USER_WAIT_MS)) {
                pInfo->nOwnResult = BatchSdk::LastError();
            } else {
                int32_t nUsers = 0;
                // The count from the device is clamped to 0..200 so the search stays inside the
                // user table.
                std::memcpy(&nUsers, p + USER_COUNT_OFFSET, sizeof(nUsers));
                nUsers = std::max(0, std::min(nUsers, static_cast<int32_t>(USER_MAX)));
                const size_t nUserLen = strnlen(stHead.szUser, sizeof(stHead.szUser));
                const uint8_t* pEntry = nullptr;
                for (int i = 0; i < nUsers && !pEntry; ++i) {
                    const uint8_t* pCandidate = p + USER_OFFSET + static_cast<size_t>(i) * USER_SIZE;
                    const char* szName = reinterpret_cast<const char*>(pCandidate + USER_NAME_OFFSET);
                    // Names match on exact length and bytes, so "adm" does not match "admin".
                    if (strnlen(szName, USER_NAME_SIZE) == nUserLen && std::memcmp(szName, stHead.szUser, nUserLen) == 0)
                        pEntry = pCandidate;
                }
                if (!pEntry) {
                    // Reported, never passed off as a change made.
                    pInfo->nOwnResult = ERR_BATCH_ACCOUNT_MISSING;
                } else {
                    uint8_t byNew[USER_SIZE];
                    uint8_t byOld[USER_SIZE];
                    std::memcpy(byNew, pEntry, USER_SIZE);
                    std::memcpy(byOld, pEntry, USER_SIZE);
                    // Old and new are the same entry except for the password field, which is
                    // zeroed and then filled with at most 32 bytes.
                    std::memset(byNew + USER_PASSWORD_OFFSET, 0, USER_PASSWORD_SIZE);
                    std::memset(byOld + USER_PASSWORD_OFFSET, 0, USER_PASSWORD_SIZE);
                    std::memcpy(byNew + USER_PASSWORD_OFFSET, pInfo->szNewPassword,
                                strnlen(pInfo->szNewPassword, USER_PASSWORD_MAX));
                    std::memcpy(byOld + USER_PASSWORD_OFFSET, stHead.szPassword,
                                strnlen(stHead.szPassword, USER_PASSWORD_MAX));
                    pInfo->nOwnResult = BatchSdk::OperateUser(lHandle, USER_OP_CHANGE_PASSWORD, byNew, byOld, USER_WAIT_MS)
                                            ? 0
                                            : BatchSdk::LastError();
                    Wipe(byNew, sizeof(byNew));
                    Wipe(byOld, sizeof(byOld));
                }
            }
        }
    }
    BatchSdk::Logout(lHandle);
}

void CDevBatchConfig::ProcessPasswordRow(int nRow, ENUM_BATCH_OPS eOp)
{
    BATCH_PASSWORD_INFO stInfo;
    if (!ReadRowHead(nRow, COL_OWN_RESULT, stInfo.stHead))
        return;
    CopyBytes(stInfo.szNewPassword, CellText(nRow, COL_NEW_PASSWORD).toLocal8Bit());
    CopyBytes(stInfo.szText9, CellText(nRow, COL_TEXT9).toLocal8Bit());
    CopyBytes(stInfo.szText10, CellText(nRow, COL_TEXT10).toLocal8Bit());
    CopyBytes(stInfo.szText11, CellText(nRow, COL_TEXT11).toLocal8Bit());
    stInfo.nChangeOwn = IsBatchFlagSet(m_pBook->read(nRow, COL_CHANGE_OWN)) ? 1 : 0;
    stInfo.nChangeOther = IsBatchFlagSet(m_pBook->read(nRow, COL_CHANGE_OTHER)) ? 1 : 0;
    if (eOp == BATCH_OP_GENERATE_PASSWORD) {
        // Clearing first means a failed generation leaves szNewPassword empty, so nothing is
        // written to the password cell.
        std::memset(stInfo.szNewPassword, 0, sizeof(stInfo.szNewPassword));
        GeneratePassword(&stInfo);
        // A row that got no password keeps its cell as it stands.
        if (stInfo.szNewPassword[0] != '\0')
            WriteResult(nRow, COL_NEW_PASSWORD, QString::fromLocal8Bit(stInfo.szNewPassword));
        else if (stInfo.nOwnResult == ERR_BATCH_NO_STEP)
            WriteResult(nRow, COL_OWN_RESULT, GetErrorText(stInfo.nOwnResult));
    } else {
        ModifyPassword(&stInfo);
        // Results are written only for the changes the row asked for.
        if (stInfo.nChangeOwn)
            WriteResult(nRow, COL_OWN_RESULT, GetErrorText(stInfo.nOwnResult));
        if (stInfo.nChangeOther)
            WriteResult(nRow, COL_OTHER_RESULT, GetErrorText(stInfo.nOtherResult));
    }
    // Clears the whole row record, passwords included.
    Wipe(&stInfo, sizeof(stInfo));
}
