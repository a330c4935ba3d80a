/*
 * Implements the simulation test fixture. SetUp resets the simulator and starts the SDK with
 * callbacks that log connection events into m_stEvents, and TearDown cleans up and resets again.
 * Helpers load a device farm, search by broadcast or by address list, read the simulator's request
 * log, and log in over plain or secure login. Callbacks may run on SDK threads, so each one
 * records its thread id next to its data under the shared mutex, letting tests compare it with
 * m_idTestThread.
 */
#include "CSimTestBase.h"

#include <cstring>
#include <sstream>

namespace {

// When a test sets bLogoutFromCallback, the callback logs out from inside itself and counts
// successes in nLogoutResults. bCleanupFromCallback is swapped back to false, so a cleanup request
// runs at most once even if more disconnects arrive.
void OnDisconnect(BK_HANDLE lLoginID, const char* szIP, int32_t nPort, void* pUser)
{
    auto* pEvents = static_cast<CONNECTION_EVENTS*>(pUser);
    if (pEvents->bLogoutFromCallback) {
        // Calling back into the SDK from its own callback must not deadlock.
        pEvents->nLogoutResults += BK_Logout(lLoginID) ? 1 : 0;
    }
    if (pEvents->bCleanupFromCallback.exchange(false))
        BK_Cleanup();
    // The lock is taken only after any SDK call, so the logout or cleanup never runs while the
    // events mutex is held.
    std::lock_guard<std::mutex> lock(pEvents->mutex);
    pEvents->vecEvents.push_back("disconnect " + std::to_string(lLoginID) + " " + szIP + ":" + std::to_string(nPort));
    pEvents->vecThreads.push_back(std::this_thread::get_id());
}

void OnReconnect(BK_HANDLE lLoginID, const char* szIP, int32_t nPort, void* pUser)
{
    auto* pEvents = static_cast<CONNECTION_EVENTS*>(pUser);
    std::lock_guard<std::mutex> lock(pEvents->mutex);
    pEvents->vecEvents.push_back("reconnect " + std::to_string(lLoginID) + " " + szIP + ":" + std::to_string(nPort));
    pEvents->vecThreads.push_back(std::this_thread::get_id());
}

void OnSearch(BK_HANDLE, const DEVICE_SEARCH_RECORD* pRecord, void* pUser)
{
    auto* pAnswers = static_cast<SEARCH_ANSWERS*>(pUser);
    std::lock_guard<std::mutex> lock(pAnswers->mutex);
    // A null record marks the end of the search, and any answer arriving after it sets
    // bAnswerAfterFinish.
    if (pRecord == nullptr) {
        ++pAnswers->nFinishes;
        return;
    }
    if (pAnswers->nFinishes > 0)
        pAnswers->bAnswerAfterFinish = true;
    pAnswers->vecRecords.push_back(*pRecord);
    pAnswers->vecThreads.push_back(std::this_thread::get_id());
}

void OnUnicast(const DEVICE_SEARCH_RECORD_UNICAST* pRecord, void* pUser)
{
    auto* pRecords = static_cast<std::vector<DEVICE_SEARCH_RECORD>*>(pUser);
    // The unicast record's bytes fill the front of a zeroed broadcast record, so fields it lacks
    // read as zero and both searches return one record type.
    DEVICE_SEARCH_RECORD stRecord;
    std::memset(&stRecord, 0, sizeof(stRecord));
    std::memcpy(&stRecord, pRecord, sizeof(*pRecord));
    pRecords->push_back(stRecord);
}

} // namespace

void CSimTestBase::SetUp()
{
    CVdTestBase::SetUp();
    // Stored so tests can check whether callbacks arrived on the test thread.
    m_idTestThread = std::this_thread::get_id();
    // Clearing the farm variable and resetting before BK_Init keeps the simulator from starting
    // with a farm taken from the environment or left by an earlier test.
    qunsetenv(BK_SIM_FARM_ENV);
    BK_SimReset();
    // m_stEvents is passed as user data to both connection callbacks, which cast it back.
    ASSERT_TRUE(BK_Init(OnDisconnect, &m_stEvents));
    BK_SetAutoReconnect(OnReconnect, &m_stEvents);
}

void CSimTestBase::TearDown()
{
    // Cleanup runs before the reset, in reverse of SetUp, and the farm variable is cleared again
    // for the next test.
    BK_Cleanup();
    qunsetenv(BK_SIM_FARM_ENV);
    BK_SimReset();
    CVdTestBase::TearDown();
}

void CSimTestBase::LoadFarm(const std::string& strJson)
{
    // The simulator writes its load error into this buffer, and the error appears in the failure
    // message.
    char szError[512] = {};
    ASSERT_TRUE(BK_SimLoadFarmText(strJson.c_str(), szError, sizeof(szError))) << szError;
}

std::string CSimTestBase::FarmOf(const std::vector<std::string>& vecDevices)
{
    std::ostringstream ss;
    // Each device text is inserted as JSON exactly as given, and the texts are joined with commas
    // inside the devices array.
    ss << "{\"defaultAccounts\": [{\"user\": \"admin\", \"password\": \"Pass-1234\"}], \"devices\": [";
    for (size_t i = 0; i < vecDevices.size(); ++i)
        ss << (i > 0 ? "," : "") << vecDevices[i];
    ss << "]}";
    return ss.str();
}

std::vector<DEVICE_SEARCH_RECORD> CSimTestBase::Broadcast(const std::string& strLocalIP, SEARCH_ANSWERS* pAnswers)
{
    // When no SEARCH_ANSWERS is passed, a local one collects the answers and is dropped on return.
    SEARCH_ANSWERS stOwn;
    SEARCH_ANSWERS& stAnswers = pAnswers != nullptr ? *pAnswers : stOwn;
    BK_IN_START_SEARCH stIn;
    std::memset(&stIn, 0, sizeof(stIn));
    stIn.dwSize = sizeof(stIn);
    std::strncpy(stIn.szLocalIp, strLocalIP.c_str(), sizeof(stIn.szLocalIp) - 1);
    stIn.cbSearch = OnSearch;
    stIn.pUserData = &stAnswers;
    BK_OUT_START_SEARCH stOut{sizeof(BK_OUT_START_SEARCH)};
    const BK_HANDLE lHandle = BK_StartSearchDevices(&stIn, &stOut);
    EXPECT_NE(lHandle, 0) << std::hex << BK_GetLastError();
    if (lHandle == 0)
        return {};
    // The search is stopped right after it starts. Exactly one finish callback is expected by the
    // time stop returns, and the records are copied out under the mutex.
    EXPECT_TRUE(BK_StopSearchDevices(lHandle));
    std::lock_guard<std::mutex> lock(stAnswers.mutex);
    EXPECT_EQ(stAnswers.nFinishes, 1);
    return stAnswers.vecRecords;
}

bool CSimTestBase::Unicast(const std::vector<std::string>& vecAddresses, std::vector<DEVICE_SEARCH_RECORD>& vecRecords,
                           const char* szLocalIp, uint32_t nWaitMs)
{
    auto pInfo = std::make_unique<BK_DEVICE_IP_SEARCH_INFO>();
    std::memset(pInfo.get(), 0, sizeof(*pInfo));
    pInfo->dwSize = sizeof(*pInfo);
    pInfo->nIpCount = static_cast<int32_t>(vecAddresses.size());
    for (size_t i = 0; i < vecAddresses.size() && i < BK_IP_SEARCH_MAX; ++i)
        std::strncpy(pInfo->szIP[i], vecAddresses[i].c_str(), sizeof(pInfo->szIP[i]) - 1);
    // The vector is cleared first, so when the call returns it holds only this call's answers.
    vecRecords.clear();
    return BK_SearchDevicesByIPs(pInfo.get(), OnUnicast, &vecRecords, szLocalIp, nWaitMs);
}

std::string CSimTestBase::RequestLog()
{
    // A null buffer asks for the size, which includes the terminating zero that the resize below
    // drops.
    const int32_t nSize = BK_SimRequestLog(nullptr, 0);
    std::string strLog(static_cast<size_t>(nSize), '\0');
    BK_SimRequestLog(&strLog[0], nSize);
    strLog.resize(strLog.size() - 1);
    return strLog;
}

BK_HANDLE CSimTestBase::LoginPlain(const std::string& strIP, int nPort, const std::string& strUser,
                                   const std::string& strPassword, int32_t* pError)
{
    BK_DEVICE_INFO stInfo;
    std::memset(&stInfo, 0, sizeof(stInfo));
    int32_t nError = 0;
    const BK_HANDLE lHandle = BK_Login(strIP.c_str(), nPort, strUser.c_str(), strPassword.c_str(),
                                       BK_LOGIN_SPEC_TCP, nullptr, &stInfo, &nError);
    // The SDK's error code is copied out only when the caller passes a pointer for it.
    if (pError != nullptr)
        *pError = nError;
    return lHandle;
}

BK_HANDLE CSimTestBase::LoginSafe(const std::string& strIP, int nPort, const std::string& strUser,
                                  const std::string& strPassword, bool bTls, int32_t* pError)
{
    BK_IN_LOGIN_SECURE stIn;
    std::memset(&stIn, 0, sizeof(stIn));
    stIn.dwSize = sizeof(stIn);
    std::strncpy(stIn.szIP, strIP.c_str(), sizeof(stIn.szIP) - 1);
    stIn.nPort = nPort;
    std::strncpy(stIn.szUserName, strUser.c_str(), sizeof(stIn.szUserName) - 1);
    std::strncpy(stIn.szPassword, strPassword.c_str(), sizeof(stIn.szPassword) - 1);
    // TLS sets both the capability and the TLS mode, while plain TCP leaves the mode at 0.
    stIn.nSpecCap = bTls ? BK_LOGIN_SPEC_TLS : BK_LOGIN_SPEC_TCP;
    stIn.nTlsMode = bTls ? BK_LOGIN_TLS_MODE : 0;
    BK_OUT_LOGIN_SECURE stOut;
    std::memset(&stOut, 0, sizeof(stOut));
    stOut.dwSize = sizeof(stOut);
    const BK_HANDLE lHandle = BK_LoginSecure(&stIn, &stOut);
    // The secure login reports its error in the output struct, not through a pointer argument.
    if (pError != nullptr)
        *pError = stOut.nError;
    return lHandle;
}
