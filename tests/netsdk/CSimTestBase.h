#pragma once

#include "CVdTestBase.h"

#include "bknetsdk.h"
#include "bksim.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Answers of one search with the threads they came on.
struct SEARCH_ANSWERS
{
    std::mutex mutex;
    std::vector<DEVICE_SEARCH_RECORD> vecRecords;
    std::vector<std::thread::id> vecThreads;
    int nFinishes = 0;
    bool bAnswerAfterFinish = false;
};

// Connection callbacks seen by a test.
struct CONNECTION_EVENTS
{
    std::mutex mutex;
    std::vector<std::string> vecEvents; // "disconnect <handle> <ip>:<port>" / "reconnect ..."
    std::vector<std::thread::id> vecThreads;
    std::atomic<bool> bLogoutFromCallback{false};
    std::atomic<bool> bCleanupFromCallback{false};
    std::atomic<int> nLogoutResults{0};
};

// Base fixture of the simulation tests: the SDK initialised over a farm of the test's choosing, cleaned up and
// reset afterwards.
class CSimTestBase : public CVdTestBase
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a farm from JSON text; the test fails when it does not load.
    void LoadFarm(const std::string& strJson);
    // Farm text of the given device objects (JSON), all with the account admin / "Pass-1234".
    static std::string FarmOf(const std::vector<std::string>& vecDevices);
    // Broadcast search bound to a local address, stopped at once (as a fake clock does).
    std::vector<DEVICE_SEARCH_RECORD> Broadcast(const std::string& strLocalIP, SEARCH_ANSWERS* pAnswers = nullptr);
    // Search by address list; the answers counted when the call returns.
    bool Unicast(const std::vector<std::string>& vecAddresses, std::vector<DEVICE_SEARCH_RECORD>& vecRecords,
                 const char* szLocalIp = nullptr, uint32_t nWaitMs = 5000);
    static std::string RequestLog();
    static BK_HANDLE LoginPlain(const std::string& strIP, int nPort, const std::string& strUser,
                                const std::string& strPassword, int32_t* pError = nullptr);
    static BK_HANDLE LoginSafe(const std::string& strIP, int nPort, const std::string& strUser,
                               const std::string& strPassword, bool bTls, int32_t* pError = nullptr);

    CONNECTION_EVENTS m_stEvents;
    std::thread::id m_idTestThread;
};
