/*
 * Simulates device discovery. StartSearch picks the farm devices that would hear a broadcast from
 * the given local address, orders their answers by latency, and passes them to a search thread.
 * That thread delivers each answer at its latency and finishes with a null record. SearchByIPs
 * resolves each listed address, keeps answers within the wait time, and delivers them on a
 * temporary thread that it joins before returning. Searches live in m_mapSearches under m_mutex;
 * StopSearch removes one, and StopSearches signals and joins its worker, or defers the join when
 * called from that worker's own callback.
 */
#include "CSimNetwork.h"

#include "SimAddress.h"
#include "SimCallGate.h"
#include "SimDocuments.h"
#include "SimLastError.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// Device search: broadcast per local address and by address list, answered on the search threads.

BK_HANDLE CSimNetwork::StartSearch(const BK_IN_START_SEARCH* pIn)
{
    uint32_t nLocal = 0;
    if (pIn == nullptr || pIn->dwSize < static_cast<int32_t>(sizeof(BK_IN_START_SEARCH)) ||
        pIn->cbSearch == nullptr) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return 0;
    }
    const std::string strLocalIP = FieldText(pIn->szLocalIp);
    if (!ParseIPv4(strLocalIP, nLocal) || nLocal == 0) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bInit) {
        SimSetLastError(BK_ERR_SDK_INIT);
        return 0;
    }
    Log("StartSearchDevices", "", strLocalIP);
    uint32_t nError = 0;
    if (LookupFailureLocked(nullptr, "StartSearchDevices", {strLocalIP}, nError)) {
        SimSetLastError(nError);
        return 0;
    }
    // Each distinct local address is remembered once, however often it searches.
    if (std::find(m_vecSearchedLocals.begin(), m_vecSearchedLocals.end(), nLocal) == m_vecSearchedLocals.end())
        m_vecSearchedLocals.push_back(nLocal);

    std::vector<FOUND_DEVICE> vecAnswers;
    vecAnswers.reserve(m_stFarm.vecDevices.size());
    // Every farm device counts as a visit, including those skipped below.
    m_nSearchVisits += static_cast<int64_t>(m_stFarm.vecDevices.size());
    for (const SIM_DEVICE_PTR& pDevice : m_stFarm.vecDevices) {
        // Devices behind a recorder never answer a broadcast, and neither does one whose mapFail
        // has a "Search" entry.
        if (pDevice->bBehindRecorder || pDevice->mapFail.count("Search") != 0)
            continue;
        // A broadcast reaches the searching subnet; a device elsewhere on the link answers only when it
        // answers multicast searches, and an address without IPv4 subnet (IPv6) always hears it.
        uint32_t nMask = 0;
        if (pDevice->stAddress.eKind != SIM_ADDRESS::RAW && pDevice->strAnswerMode != "Multicast" &&
            ParseIPv4(pDevice->strMask, nMask) &&
            (ResolveAddress(pDevice->stAddress, nLocal) & nMask) != (nLocal & nMask))
            continue;
        // One answer is queued per nRepeatAnswers; a value of 0 or less adds none.
        for (int i = 0; i < pDevice->nRepeatAnswers; ++i)
            vecAnswers.push_back(FOUND_DEVICE{pDevice, nLocal, pDevice->nLatencyMs});
    }
    // Stable sorting keeps farm order, and keeps repeats together, among equal latencies.
    std::stable_sort(vecAnswers.begin(), vecAnswers.end(),
                     [](const FOUND_DEVICE& a, const FOUND_DEVICE& b) { return a.nLatencyMs < b.nLatencyMs; });
    const BK_HANDLE lHandle = NewHandleLocked();
    auto pSearch = std::make_shared<SEARCH>();
    m_mapSearches[lHandle] = pSearch;
    // The thread starts under m_mutex after the search is stored, and takes the answers by move.
    pSearch->thread = std::thread(&CSimNetwork::RunSearch, this, pSearch, lHandle, std::move(vecAnswers), strLocalIP,
                                  pIn->cbSearch, pIn->pUserData);
    return lHandle;
}

void CSimNetwork::RunSearch(const SEARCH_PTR& pSearch, BK_HANDLE lHandle, std::vector<FOUND_DEVICE> vecAnswers,
                            std::string strLocalIP, BK_SEARCH_CALLBACK cbSearch, void* pUser)
{
    const auto tpStart = std::chrono::steady_clock::now();
    DEVICE_SEARCH_RECORD stRecord;
    for (const FOUND_DEVICE& stAnswer : vecAnswers) {
        // Due times count from the thread's start, not from the previous answer, so answers at 100
        // and 150 ms arrive 50 ms apart.
        const auto tpDue = tpStart + std::chrono::milliseconds(stAnswer.nLatencyMs);
        {
            std::unique_lock<std::mutex> lock(pSearch->mutex);
            pSearch->cv.wait_until(lock, tpDue, [&] { return pSearch->bStop; });
            // A stop ends the search, but answers that were already due still arrive.
            if (pSearch->bStop && std::chrono::steady_clock::now() < tpDue)
                break;
        }
        // A test's hold keeps the answer in flight, so it can change the device before the answer lands.
        SimPassCallGate(stAnswer.pDevice->strSerial);
        std::string strSerial;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A device that went offline after StartSearch is skipped at delivery time.
            if (!stAnswer.pDevice->bOnline)
                continue;
            FillSearchRecord(*stAnswer.pDevice, stAnswer.nAnchor, strLocalIP, stRecord);
            strSerial = stAnswer.pDevice->strSerial;
        }
        // The callback runs without m_mutex, so it may stop this very search; StopSearches then
        // defers the join.
        Log("Search", strSerial, strLocalIP);
        ++m_nRunningCallbacks;
        cbSearch(lHandle, &stRecord, pUser);
        --m_nRunningCallbacks;
    }
    // The null record marks the end and is sent after a stop as well.
    ++m_nRunningCallbacks;
    cbSearch(lHandle, nullptr, pUser);
    --m_nRunningCallbacks;
}

void CSimNetwork::StopSearches(std::vector<SEARCH_PTR>& vecSearches)
{
    // Every worker is flagged and woken before any join, so several searches wind down together
    // instead of one after another.
    for (const SEARCH_PTR& pSearch : vecSearches) {
        {
            std::lock_guard<std::mutex> lock(pSearch->mutex);
            pSearch->bStop = true;
        }
        pSearch->cv.notify_all();
    }
    for (const SEARCH_PTR& pSearch : vecSearches) {
        if (!pSearch->thread.joinable())
            continue;
        if (pSearch->thread.get_id() == std::this_thread::get_id()) {
            // Stopped from its own callback: it ends when that callback returns; join it later.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_vecEndedSearches.push_back(pSearch);
        } else {
            pSearch->thread.join();
        }
    }
}

bool CSimNetwork::StopSearch(BK_HANDLE lSearchHandle)
{
    std::vector<SEARCH_PTR> vecSearches;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapSearches.find(lSearchHandle);
        if (it == m_mapSearches.end()) {
            SimSetLastError(BK_ERR_INVALID_HANDLE);
            return false;
        }
        vecSearches.push_back(it->second);
        m_mapSearches.erase(it);
    }
    StopSearches(vecSearches);
    return true;
}

bool CSimNetwork::SearchByIPs(const BK_DEVICE_IP_SEARCH_INFO* pInfo, BK_IP_SEARCH_CALLBACK cbSearch, void* pUser,
                              const char* szLocalIp, uint32_t dwWaitTime)
{
    // Counts from 0 to BK_IP_SEARCH_MAX pass; a count of 0 still runs and returns true without any
    // callback.
    if (pInfo == nullptr || cbSearch == nullptr || pInfo->dwSize < static_cast<int32_t>(sizeof(*pInfo)) ||
        pInfo->nIpCount < 0 || pInfo->nIpCount > BK_IP_SEARCH_MAX) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    uint32_t nBound = 0;
    // A null or empty local address leaves nBound at 0; any other text must be dotted IPv4.
    const std::string strLocalIP = szLocalIp != nullptr ? szLocalIp : "";
    if (!strLocalIP.empty() && !ParseIPv4(strLocalIP, nBound)) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return false;
    }
    struct ANSWER
    {
        FOUND_DEVICE stDevice;
        std::string strTarget;
    };
    std::vector<ANSWER> vecAnswers;
    // The wait is capped at 600000 ms before the cast to int. Answers slower than the wait are
    // dropped, not delayed: with a 500 ms wait, a 700 ms device never answers.
    const int nWait = static_cast<int>(std::min<uint32_t>(dwWaitTime, 600000u));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bInit) {
            SimSetLastError(BK_ERR_SDK_INIT);
            return false;
        }
        Log("SearchDevicesByIPs", "", std::to_string(pInfo->nIpCount) + " addresses");
        uint32_t nError = 0;
        if (LookupFailureLocked(nullptr, "SearchDevicesByIPs", {}, nError)) {
            SimSetLastError(nError);
            return false;
        }
        // One request names up to 256 addresses: the anchors are the same for all of them.
        const std::vector<uint32_t> vecAnchors = AnchorsLocked(nBound);
        for (int i = 0; i < pInfo->nIpCount; ++i) {
            const std::string strTarget = FieldText(pInfo->szIP[i]);
            // One target may yield several found devices or none.
            for (const FOUND_DEVICE& stFound : FindByAddressLocked(strTarget, vecAnchors)) {
                const SIM_DEVICE& d = *stFound.pDevice;
                if (d.bBehindRecorder || d.mapFail.count("SearchByIP") != 0 || stFound.nLatencyMs > nWait)
                    continue;
                vecAnswers.push_back(ANSWER{stFound, strTarget});
            }
        }
    }
    std::stable_sort(vecAnswers.begin(), vecAnswers.end(), [](const ANSWER& a, const ANSWER& b) {
        return a.stDevice.nLatencyMs < b.stDevice.nLatencyMs;
    });
    // The answers come on an SDK thread; the call returns once that thread has delivered all of them.
    std::thread thread([&] {
        const auto tpStart = std::chrono::steady_clock::now();
        DEVICE_SEARCH_RECORD stFull;
        DEVICE_SEARCH_RECORD_UNICAST stRecord;
        for (const ANSWER& stAnswer : vecAnswers) {
            // There is no stop check here, so the call lasts as long as the slowest kept answer.
            std::this_thread::sleep_until(tpStart + std::chrono::milliseconds(stAnswer.stDevice.nLatencyMs));
            std::string strSerial;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!stAnswer.stDevice.pDevice->bOnline)
                    continue;
                FillSearchRecord(*stAnswer.stDevice.pDevice, stAnswer.stDevice.nAnchor, std::string(), stFull);
                strSerial = stAnswer.stDevice.pDevice->strSerial;
            }
            // The unicast record is copied from the front of the full record, so its layout must
            // match the full record's leading fields.
            std::memcpy(&stRecord, &stFull, sizeof(stRecord));
            Log("SearchByIP", strSerial, stAnswer.strTarget);
            ++m_nRunningCallbacks;
            cbSearch(&stRecord, pUser);
            --m_nRunningCallbacks;
        }
    });
    // Joining before returning keeps vecAnswers, cbSearch and pUser, all captured by reference,
    // alive while the thread uses them.
    thread.join();
    return true;
}
