/*
 * Checks one row's list of address ranges and writes it to a device as its allow or block list.
 * SetAccessFilter first has the row's account checked. ValidateAddressRanges then parses every
 * filled start/end pair, rejects a bad or reversed range with a code that names the pair, and
 * rewrites both ends in place in normal form. Only then does the device get logged in, its current
 * "AccessFilter" configuration read and parsed, a new record built from the ranges, packed into
 * text and sent back, with a logout on each path after a good login. The outcome lands in
 * pInfo->nResult, zero meaning success.
 */
#include "CDevBatchConfig.h"

#include "device/BatchSdk.h"

#include <QByteArray>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int CONFIG_WAIT_MS = 5000;
constexpr size_t FILTER_TEXT_SIZE = 256 * 1024;
constexpr char FILTER_NAME[] = "AccessFilter";

// The four parts of a plain dotted quad; false for anything else (missing parts, signs, junk after it).
bool ReadAddress(const char* szText, int (&nParts)[4])
{
    // Parts start at -1 so a part sscanf never reached holds no stale value.
    for (int& n : nParts)
        n = -1;
    char szRest = '\0';
    // The trailing %c only matches when something follows the fourth number, which makes nRead 5.
    // %d reads "010" as decimal 10, so leading zeros are accepted and are dropped later by
    // Normalised.
    const int nRead = std::sscanf(szText, "%d.%d.%d.%d%c", &nParts[0], &nParts[1], &nParts[2], &nParts[3], &szRest);
    if (nRead != 4)
        return false;
    for (int n : nParts) {
        if (n < 0 || n > 255)
            return false;
    }
    // Only digits and dots: "+1.2.3.4" or " 1.2.3.4" are not addresses.
    for (const char* p = szText; *p; ++p) {
        if ((*p < '0' || *p > '9') && *p != '.')
            return false;
    }
    return true;
}

std::string Normalised(const int (&nParts)[4])
{
    return std::to_string(nParts[0]) + "." + std::to_string(nParts[1]) + "." + std::to_string(nParts[2]) + "." +
           std::to_string(nParts[3]);
}

} // namespace

bool CDevBatchConfig::ValidateAddressRanges(BATCH_ACCESS_FILTER_INFO* pInfo)
{
    if (!pInfo)
        return false;
    for (int k = 0; k < BATCH_SECTIONS; ++k) {
        char* szStart = pInfo->szSection[2 * k];
        char* szEnd = pInfo->szSection[2 * k + 1];
        // A pair with both ends empty is an unused slot and is skipped. A single empty end fails
        // parsing below.
        if (szStart[0] == '\0' && szEnd[0] == '\0')
            continue;
        int nStart[4];
        int nEnd[4];
        if (!ReadAddress(szStart, nStart)) {
            // Each pair owns two codes: for k = 2 a bad start gives ERR_BATCH_SECTION_START + 4
            // and a bad end gives + 5.
            pInfo->nResult = ERR_BATCH_SECTION_START + 2u * static_cast<uint32_t>(k);
            return false;
        }
        if (!ReadAddress(szEnd, nEnd)) {
            pInfo->nResult = ERR_BATCH_SECTION_START + 2u * static_cast<uint32_t>(k) + 1u;
            return false;
        }
        // The first part that differs decides.
        for (int i = 0; i < 4; ++i) {
            if (nEnd[i] == nStart[i])
                continue;
            if (nEnd[i] < nStart[i]) {
                pInfo->nResult = ERR_BATCH_SECTION_ORDER + static_cast<uint32_t>(k);
                return false;
            }
            break;
        }
        // Entries carry the addresses as the device expects them ("010.0.0.1" becomes "10.0.0.1").
        const std::string strStart = Normalised(nStart);
        const std::string strEnd = Normalised(nEnd);
        // The whole slot is cleared before the copy, so the shorter text ends in a zero and no
        // bytes of the old text remain.
        std::memset(szStart, 0, sizeof(pInfo->szSection[0]));
        std::memcpy(szStart, strStart.c_str(), strStart.size());
        std::memset(szEnd, 0, sizeof(pInfo->szSection[0]));
        std::memcpy(szEnd, strEnd.c_str(), strEnd.size());
    }
    return true;
}

void CDevBatchConfig::SetAccessFilter(BATCH_ACCESS_FILTER_INFO* pInfo, int nListType)
{
    if (!pInfo)
        return;
    // A nonzero account result stops the row before any address is touched.
    pInfo->nResult = CheckRowAccount(pInfo->stHead);
    if (pInfo->nResult != 0)
        return;
    if (!ValidateAddressRanges(pInfo))
        return;
    const BATCH_ROW_HEAD& stHead = pInfo->stHead;
    int nLoginError = 0;
    const int lHandle =
        LoginDevice(stHead.szIP, stHead.nPort, stHead.szUser, stHead.szPassword, &nLoginError, stHead.nTls != 0);
    if (lHandle == 0) {
        pInfo->nResult = static_cast<uint32_t>(nLoginError);
        return;
    }
    std::unique_ptr<BatchSdk::ACCESS_FILTER_RECORD> pCurrent;
    std::unique_ptr<BatchSdk::ACCESS_FILTER_RECORD> pNew;
    std::vector<char> vecText;
    try {
        pCurrent.reset(new BatchSdk::ACCESS_FILTER_RECORD());
        pNew.reset(new BatchSdk::ACCESS_FILTER_RECORD());
        vecText.assign(FILTER_TEXT_SIZE, '\0');
    } catch (const std::bad_alloc&) {
        // An allocation failure leaves nResult nonzero, which skips all device work below but
        // still reaches the logout.
        pInfo->nResult = ERR_BATCH_ALLOC;
    }
    // A failure without an SDK error still never reads as success.
    auto failure = []() {
        const uint32_t nError = BatchSdk::LastError();
        return nError != 0 ? nError : ERR_BATCH_NO_STEP;
    };
    if (pInfo->nResult == 0) {
        pCurrent->dwSize = sizeof(BatchSdk::ACCESS_FILTER_RECORD);
        pNew->dwSize = sizeof(BatchSdk::ACCESS_FILTER_RECORD);
        const uint32_t nTextSize = static_cast<uint32_t>(vecText.size());
        // The current record only proves that the device has the configuration; the row replaces it.
        if (!BatchSdk::GetNamedConfig(lHandle, FILTER_NAME, -1, vecText.data(), nTextSize, CONFIG_WAIT_MS) ||
            !BatchSdk::ParseConfig(FILTER_NAME, vecText.data(), pCurrent.get(), sizeof(*pCurrent))) {
            pInfo->nResult = failure();
        } else {
            int nCount = 0;
            // nListType 1 fills the allow list and its enable flags; any other value fills the
            // block list.
            char(*szEntries)[96] = nListType == 1 ? pNew->szAllow : pNew->szBlock;
            int32_t* pEnable = nListType == 1 ? pNew->bAllowEnable : pNew->bBlockEnable;
            for (int k = 0; k < BATCH_SECTIONS; ++k) {
                const char* szStart = pInfo->szSection[2 * k];
                const char* szEnd = pInfo->szSection[2 * k + 1];
                if (szStart[0] == '\0' && szEnd[0] == '\0')
                    continue;
                // Both ends are checked dotted addresses; the precision tells the compiler the entry always fits.
                std::snprintf(szEntries[nCount], sizeof(szEntries[nCount]), "%.47s-%.47s", szStart, szEnd);
                pEnable[nCount] = 1;
                ++nCount;
            }
            if (nListType == 1)
                pNew->nAllowCount = nCount;
            else
                pNew->nBlockCount = nCount;
            // The filter as a whole is switched on only when at least one range was written; nType
            // records which list is in use.
            pNew->bEnable = nCount > 0 ? 1 : 0;
            pNew->nType = nListType;
            // The packed text is sent with the length strlen finds, that is, up to the first zero
            // byte left after packing.
            if (!BatchSdk::PackConfig(FILTER_NAME, pNew.get(), sizeof(*pNew), vecText.data(), nTextSize))
                pInfo->nResult = failure();
            else if (!BatchSdk::SetNamedConfig(lHandle, FILTER_NAME, -1, vecText.data(),
                                               static_cast<uint32_t>(std::strlen(vecText.data())), CONFIG_WAIT_MS))
                pInfo->nResult = failure();
        }
    }
    // Reached on every path after a successful login, including the allocation and SDK failures.
    BatchSdk::Logout(lHandle);
}
