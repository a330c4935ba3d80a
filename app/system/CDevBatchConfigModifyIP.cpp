/*
 * Changes a device's IP address, mask and gateway from one row. ModifyIP rejects input with a part
 * above 255, or input that is not plain addresses in one subnet. It then builds a private CDevice
 * from the row and tries a multicast change when the device answered a search and a local address
 * in its subnet exists. Failing that, it logs in and changes the network configuration. The row's
 * result is zero on success, otherwise the last error or ERR_BATCH_NO_STEP.
 */
#include "CDevBatchConfig.h"

#include "device/BatchSdk.h"
#include "device/CDevice.h"
#include "foundation/AddressHelpers.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr char DEFAULT_MASK[] = "255.255.255.0";

// A number read by the "%d.%d.%d.%d" pattern that no address part can hold.
bool HasPartAbove255(const char* szText)
{
    // Parts the pattern does not reach stay 0, and only the nRead parts matched are checked. So
    // "300.1" is caught here, while "1.2" passes and is left to the validity test below.
    int n[4] = {0, 0, 0, 0};
    const int nRead = std::sscanf(szText, "%d.%d.%d.%d", &n[0], &n[1], &n[2], &n[3]);
    for (int i = 0; i < nRead && i < 4; ++i) {
        if (n[i] >= 256)
            return true;
    }
    return false;
}

} // namespace

void CDevBatchConfig::ModifyIP(BATCH_MODIFY_IP_INFO* pInfo)
{
    if (!pInfo)
        return;
    pInfo->nResult = 0;
    // Oversized parts get their own code, ERR_BATCH_IP_NOT_MATCH, ahead of the general validity
    // test.
    if (HasPartAbove255(pInfo->szNewIP) || HasPartAbove255(pInfo->szMask) || HasPartAbove255(pInfo->szGateway)) {
        pInfo->nResult = ERR_BATCH_IP_NOT_MATCH;
        return;
    }
    // Only plain dotted quads take part in the subnet test: junk after an address or a sign is not valid.
    if (!IsValidIPv4(pInfo->szNewIP) || !IsValidIPv4(pInfo->szMask) || !IsValidIPv4(pInfo->szGateway) ||
        !IsSameSubnet(QString::fromUtf8(pInfo->szNewIP), QString::fromUtf8(pInfo->szMask),
                      QString::fromUtf8(pInfo->szGateway))) {
        pInfo->nResult = ERR_BATCH_IP_NOT_VALID;
        return;
    }
    const BATCH_ROW_HEAD& stHead = pInfo->stHead;
    if (stHead.nPort == 0) {
        pInfo->nResult = ERR_BATCH_CONNECT;
        return;
    }
    // A device of the row only: never listed, so nobody else sees it.
    auto pDevice = std::make_unique<CDevice>();
    std::memcpy(pDevice->m_szUserName, stHead.szUser, sizeof(pDevice->m_szUserName) - 1);
    std::memcpy(pDevice->m_szPassword, stHead.szPassword, sizeof(pDevice->m_szPassword) - 1);
    DEVICE_SEARCH_RECORD& stRecord = pDevice->m_stSearchInfo;
    // When the search gets no answer, the record takes only the row's port. The row's IP replaces
    // whatever the search stored in either case.
    const bool bAnswered = SearchDeviceByIP(stHead.szIP, &stRecord);
    if (!bAnswered)
        stRecord.nPort = stHead.nPort;
    std::memset(stRecord.szIP, 0, sizeof(stRecord.szIP));
    std::memcpy(stRecord.szIP, stHead.szIP, sizeof(stRecord.szIP) - 1);
    const char* szMask = stRecord.szMask[0] != '\0' ? stRecord.szMask : DEFAULT_MASK;
    char szLocal[IP_TEXT_BUFFER_SIZE] = {};
    // The local address from the search is the starting value, which FindLocalIPInSubnet may
    // replace.
    std::memcpy(szLocal, stRecord.szLocalIP, sizeof(szLocal) - 1);
    FindLocalIPInSubnet(stHead.szIP, szMask, szLocal);
    std::memcpy(stRecord.szLocalIP, szLocal, sizeof(stRecord.szLocalIP));

    int nError = 0;
    bool bDone = false;
    // Multicast needs both a device that answered and a local address to send from.
    if (bAnswered && szLocal[0] != '\0') {
        bool bRetry = false;
        bDone = pDevice->ModifyIPByMulticast(pInfo->szNewIP, pInfo->szMask, pInfo->szGateway, false, &nError,
                                             &bRetry);
        if (bDone)
            nError = 0;
    }
    if (!bDone) {
        // The multicast error is dropped so only the fallback's outcome is reported.
        nError = 0;
        int nLoginError = 0;
        const int lHandle = LoginDevice(stHead.szIP, stHead.nPort, stHead.szUser, stHead.szPassword, &nLoginError,
                                        stHead.nTls != 0);
        if (lHandle != 0) {
            pDevice->SetLoginHandle(lHandle);
            bDone = pDevice->ModifyIPByNetworkConfig(pInfo->szNewIP, pInfo->szMask, pInfo->szGateway, false, &nError);
            // The change may have logged the device out already; a handle still held ends here.
            if (!pDevice->Logout())
                BatchSdk::Logout(pDevice->TakeLoginHandle());
            if (bDone)
                nError = 0;
        } else {
            nError = nLoginError;
        }
    }
    // The device's password copy is cleared before the device is destroyed.
    std::memset(pDevice->m_szPassword, 0, sizeof(pDevice->m_szPassword));
    pDevice.reset();
    if (bDone)
        pInfo->nResult = 0;
    else
        pInfo->nResult = nError != 0 ? static_cast<uint32_t>(nError) : ERR_BATCH_NO_STEP;
}
