#include "CSimTestBase.h"

#include "CScopeExit.h"
#include "WaitUntil.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <sstream>

class CSimSearchTest : public CSimTestBase
{
};

TEST_F(CSimSearchTest, UnicastDeliversEveryAnswerBeforeItReturns)
{
    // The local address decides where the default farm's relative devices are found. With none
    // set, as in the next test, they need a bound or a searched address.
    BK_SimSetLocalAddresses("192.168.60.7");
    std::vector<DEVICE_SEARCH_RECORD> vecRecords;
    ASSERT_TRUE(Unicast({"192.168.60.21", "192.168.60.22", "192.168.60.99", "192.168.60.40", "192.168.61.20",
                         "192.168.60.35", "fd00:5a::28"},
                        vecRecords));
    // A multiset, so a serial answered twice shows as a duplicate and fails the comparison. The
    // order of the answers is not checked.
    std::multiset<std::string> setSerials;
    for (const DEVICE_SEARCH_RECORD& r : vecRecords) {
        setSerials.insert(r.szSerialNo);
        EXPECT_STREQ(r.szLocalIP, ""); // a unicast record ends before the local address
    }
    // .99 is empty, .35 is switched off, .40 holds two devices, .61.20 is the next subnet.
    EXPECT_EQ(setSerials, (std::multiset<std::string>{"SIMC1001A0001", "SIMC1002A0002", "SIMC1010A0010",
                                                      "SIMC1011A0011", "SIMC1012A0012", "SIMC1008A0008"}));
    // The answer from the next subnet is also logged as a SearchByIP request naming the device and
    // the address that was asked.
    EXPECT_NE(RequestLog().find("SearchByIP|SIMC1012A0012|192.168.61.20"), std::string::npos);
}

TEST_F(CSimSearchTest, UnicastFindsRelativeDevicesThroughTheBoundOrSearchedAddress)
{
    BK_SimSetLocalAddresses("");
    std::vector<DEVICE_SEARCH_RECORD> vecRecords;
    ASSERT_TRUE(Unicast({"10.40.0.21"}, vecRecords));
    EXPECT_TRUE(vecRecords.empty());
    ASSERT_TRUE(Unicast({"10.40.0.21"}, vecRecords, "10.40.0.2"));
    ASSERT_EQ(vecRecords.size(), 1u);
    EXPECT_STREQ(vecRecords[0].szIP, "10.40.0.21");

    // The broadcast's records are dropped. Only the address it searched from matters, and that
    // address lets the unicast below place SIMC1002A0002 at 10.50.0.22.
    Broadcast("10.50.0.9");
    ASSERT_TRUE(Unicast({"10.50.0.22"}, vecRecords));
    ASSERT_EQ(vecRecords.size(), 1u);
    EXPECT_STREQ(vecRecords[0].szSerialNo, "SIMC1002A0002");
}

TEST_F(CSimSearchTest, UnicastRefusesMoreThanItsLimitAndSlowDevicesMissTheWait)
{
    LoadFarm(FarmOf({R"({"serial": "F", "mac": "02:00:00:00:00:01", "address": "10.1.1.1"})",
                     R"({"serial": "SLOW", "mac": "02:00:00:00:00:02", "address": "10.1.1.2", "latencyMs": 400})"}));
    std::vector<DEVICE_SEARCH_RECORD> vecRecords;
    auto pInfo = std::make_unique<BK_DEVICE_IP_SEARCH_INFO>();
    std::memset(pInfo.get(), 0, sizeof(*pInfo));
    pInfo->dwSize = sizeof(*pInfo);
    // One more than BK_IP_SEARCH_MAX, with no address filled in, is refused at once with
    // BK_ERR_ILLEGAL_PARAM.
    pInfo->nIpCount = BK_IP_SEARCH_MAX + 1;
    EXPECT_FALSE(BK_SearchDevicesByIPs(pInfo.get(), [](const DEVICE_SEARCH_RECORD_UNICAST*, void*) {}, nullptr,
                                       nullptr, 1000));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_ILLEGAL_PARAM);

    // With a 100 ms wait, SLOW and its 400 ms latency miss the wait and only F is delivered. With
    // 1000 ms both arrive.
    ASSERT_TRUE(Unicast({"10.1.1.1", "10.1.1.2"}, vecRecords, nullptr, 100));
    ASSERT_EQ(vecRecords.size(), 1u);
    EXPECT_STREQ(vecRecords[0].szSerialNo, "F");
    ASSERT_TRUE(Unicast({"10.1.1.1", "10.1.1.2"}, vecRecords, nullptr, 1000));
    EXPECT_EQ(vecRecords.size(), 2u);
}

TEST_F(CSimSearchTest, BroadcastReachesTheSearchingSubnetAndMulticastAnswerers)
{
    LoadFarm(FarmOf({R"({"serial": "NEAR", "mac": "02:00:00:00:00:01", "address": "local+5"})",
                     R"({"serial": "FAR", "mac": "02:00:00:00:00:02", "address": "local+300"})",
                     R"({"serial": "WIDE", "mac": "02:00:00:00:00:03", "address": "local+301", "mask": "255.255.0.0"})",
                     R"({"serial": "MCAST", "mac": "02:00:00:00:00:04", "address": "local+302",
                         "answerMode": "Multicast"})",
                     R"({"serial": "ELSEWHERE", "mac": "02:00:00:00:00:05", "address": "10.99.0.5"})"}));
    const std::vector<DEVICE_SEARCH_RECORD> vecRecords = Broadcast("192.168.7.5");
    std::vector<std::string> vecSerials;
    for (const DEVICE_SEARCH_RECORD& r : vecRecords)
        vecSerials.push_back(std::string(r.szSerialNo) + " " + r.szIP + " " + r.szAnswerMode);
    // The expected list is ordered, so the answers must arrive in this order. szAnswerMode stays
    // empty except for the multicast answerer.
    EXPECT_EQ(vecSerials, (std::vector<std::string>{"NEAR 192.168.7.5 ", "WIDE 192.168.8.45 ",
                                                    "MCAST 192.168.8.46 Multicast"}));
}

TEST_F(CSimSearchTest, StopDeliversTheDueAnswersThenTheFinishAndNothingAfter)
{
    LoadFarm(FarmOf({R"({"serial": "FAST1", "mac": "02:00:00:00:00:01", "address": "local+5"})",
                     R"({"serial": "SLOW", "mac": "02:00:00:00:00:02", "address": "local+6", "latencyMs": 600000})",
                     R"({"serial": "FAST2", "mac": "02:00:00:00:00:03", "address": "local+7"})"}));
    SEARCH_ANSWERS stAnswers;
    const auto tpStart = std::chrono::steady_clock::now();
    // SLOW's latency is 600000 ms, so a stop that waited for every pending answer would hang, and
    // the time check below catches that.
    const std::vector<DEVICE_SEARCH_RECORD> vecRecords = Broadcast("192.168.3.4", &stAnswers);
    // Waiting for SLOW would take ten minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - tpStart, std::chrono::seconds(60));
    ASSERT_EQ(vecRecords.size(), 2u);
    EXPECT_STREQ(vecRecords[0].szSerialNo, "FAST1");
    EXPECT_STREQ(vecRecords[1].szSerialNo, "FAST2");
    // Exactly one finish is expected, with no answer after it and no answer delivered on the
    // test's own thread.
    std::lock_guard<std::mutex> lock(stAnswers.mutex);
    EXPECT_EQ(stAnswers.nFinishes, 1);
    EXPECT_FALSE(stAnswers.bAnswerAfterFinish);
    for (std::thread::id id : stAnswers.vecThreads)
        EXPECT_NE(id, m_idTestThread);
    // An unknown handle is refused rather than treated as already stopped.
    EXPECT_FALSE(BK_StopSearchDevices(12345));
}

TEST_F(CSimSearchTest, DeviceGoingOfflineBeforeItsAnswerIsNotFound)
{
    LoadFarm(FarmOf({R"({"serial": "A", "mac": "02:00:00:00:00:01", "address": "local+5"})",
                     R"({"serial": "B", "mac": "02:00:00:00:00:02", "address": "local+6"})"}));
    SEARCH_ANSWERS stAnswers;
    BK_IN_START_SEARCH stIn;
    std::memset(&stIn, 0, sizeof(stIn));
    stIn.dwSize = sizeof(stIn);
    std::strcpy(stIn.szLocalIp, "192.168.3.4");
    // A null record marks the end of the search, and every other record is copied. Both happen
    // under the mutex, since answers arrive on search threads.
    stIn.cbSearch = [](BK_HANDLE, const DEVICE_SEARCH_RECORD* pRecord, void* pUser) {
        auto* p = static_cast<SEARCH_ANSWERS*>(pUser);
        std::lock_guard<std::mutex> lock(p->mutex);
        if (pRecord == nullptr)
            ++p->nFinishes;
        else
            p->vecRecords.push_back(*pRecord);
    };
    stIn.pUserData = &stAnswers;
    BK_HANDLE lHandle = 0;
    // No answer reaches stAnswers after the stop, also when a check below ends the test early.
    CScopeExit stopSearch([&lHandle] {
        if (lHandle != 0)
            BK_StopSearchDevices(lHandle);
    });
    // B's answer waits at the hold while B goes off; the hold goes first on every way out, as the stop waits
    // for a held answer.
    ASSERT_TRUE(BK_SimHoldCalls("B", true));
    CScopeExit releaseB([] { BK_SimHoldCalls("B", false); });
    BK_OUT_START_SEARCH stOut{sizeof(stOut)};
    // lHandle is set here so the guard stops this search if any later assertion returns early.
    lHandle = BK_StartSearchDevices(&stIn, &stOut);
    ASSERT_NE(lHandle, 0);
    // One held call means B's answer is parked. Only then is B switched off, so that answer meets
    // an offline device.
    ASSERT_TRUE(WaitUntil([] { return BK_SimGetHeldCalls() == 1; }));
    ASSERT_TRUE(BK_SimSetDeviceOnline("B", false));
    ASSERT_TRUE(BK_SimHoldCalls("B", false));
    // Every answer has had its turn once the search reports its end.
    ASSERT_TRUE(WaitUntil([&stAnswers] {
        std::lock_guard<std::mutex> lock(stAnswers.mutex);
        return stAnswers.nFinishes > 0;
    }));
    // The stop comes after the finish, and it must add no second finish.
    ASSERT_TRUE(BK_StopSearchDevices(lHandle));
    lHandle = 0;
    std::lock_guard<std::mutex> lock(stAnswers.mutex);
    ASSERT_EQ(stAnswers.vecRecords.size(), 1u);
    EXPECT_STREQ(stAnswers.vecRecords[0].szSerialNo, "A");
    EXPECT_EQ(stAnswers.nFinishes, 1);
}

TEST_F(CSimSearchTest, InjectedSearchFailures)
{
    LoadFarm(R"({"fail": {"StartSearchDevices:10.9.9.9": "0x80000002", "SearchDevicesByIPs": "0x80000050"},
                 "defaultAccounts": [{"user": "admin", "password": "x"}],
                 "devices": [{"serial": "A", "mac": "02:00:00:00:00:01", "address": "local+5"},
                             {"serial": "MUTE", "mac": "02:00:00:00:00:02", "address": "local+6",
                              "fail": {"Search": 1}}]})");
    BK_IN_START_SEARCH stIn;
    std::memset(&stIn, 0, sizeof(stIn));
    stIn.dwSize = sizeof(stIn);
    std::strcpy(stIn.szLocalIp, "10.9.9.9");
    stIn.cbSearch = [](BK_HANDLE, const DEVICE_SEARCH_RECORD*, void*) {};
    BK_OUT_START_SEARCH stOut{sizeof(stOut)};
    EXPECT_EQ(BK_StartSearchDevices(&stIn, &stOut), 0);
    EXPECT_EQ(BK_GetLastError(), BK_ERR_NETWORK);

    const std::vector<DEVICE_SEARCH_RECORD> vecRecords = Broadcast("10.9.8.8");
    ASSERT_EQ(vecRecords.size(), 1u);
    EXPECT_STREQ(vecRecords[0].szSerialNo, "A");

    std::vector<DEVICE_SEARCH_RECORD> vecUnicast;
    // The injected unicast failure surfaces as a false return with BK_ERR_DEVICE_BUSY.
    EXPECT_FALSE(Unicast({"10.9.8.5"}, vecUnicast));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_DEVICE_BUSY);
}

TEST_F(CSimSearchTest, FiveThousandDevicesAreSearchedWithoutAWalkOfTheFarmPerDevice)
{
    std::ostringstream ss;
    ss << R"({"defaultAccounts": [{"user": "admin", "password": "x"}], "devices": [)";
    const int nCount = 5000;
    for (int i = 0; i < nCount; ++i) {
        char szMac[32];
        // Byte 4 is i >> 8 and byte 5 is i & 255, so MACs stay unique below 65536. For example, i
        // = 4999 gives 02:77:00:00:13:87.
        std::snprintf(szMac, sizeof(szMac), "02:77:00:00:%02x:%02x", (i >> 8) & 255, i & 255);
        ss << (i > 0 ? "," : "") << R"({"serial": "BULK)" << i << R"(", "mac": ")" << szMac
           << R"(", "address": "local+)" << (i + 2) << R"(", "mask": "255.255.224.0"})";
    }
    ss << "]}";
    LoadFarm(ss.str());
    // Drains the visits counted so far, so the next take covers only the broadcast.
    BK_SimTakeSearchVisits();
    EXPECT_EQ(Broadcast("172.20.0.1").size(), static_cast<size_t>(nCount));
    // A broadcast walks the farm once; a walk per answer would look at 25 million devices.
    const int64_t nBroadcastVisits = BK_SimTakeSearchVisits();
    EXPECT_GE(nBroadcastVisits, nCount);
    EXPECT_LE(nBroadcastVisits, 2 * nCount);
    std::vector<DEVICE_SEARCH_RECORD> vecRecords;
    std::vector<std::string> vecAddresses;
    for (int i = 0; i < BK_IP_SEARCH_MAX; ++i)
        vecAddresses.push_back("172.20." + std::to_string(10 + i / 256) + "." + std::to_string(i % 256));
    ASSERT_TRUE(Unicast(vecAddresses, vecRecords));
    EXPECT_EQ(vecRecords.size(), static_cast<size_t>(BK_IP_SEARCH_MAX));
    // One walk of the farm to index it and the index entries of each address asked for, at least the device
    // each address finds; an index rebuilt per address would look at over a million devices.
    const int64_t nUnicastVisits = BK_SimTakeSearchVisits();
    // The lower bound is one walk of 5000 plus one device per address found. The upper bound
    // allows a second walk and four index entries per address.
    EXPECT_GE(nUnicastVisits, nCount + BK_IP_SEARCH_MAX);
    EXPECT_LE(nUnicastVisits, 2 * nCount + 4 * BK_IP_SEARCH_MAX);
}

TEST_F(CSimSearchTest, ManyThreadsAtOnceLeaveNoSessionBehind)
{
    BK_SimSetLocalAddresses("192.168.90.1");
    std::atomic<int> nLogins{0};
    std::atomic<bool> bStop{false};
    std::vector<std::thread> vecThreads;
    // Even threads log in plainly and odd ones with LoginSafe. (t + i) % 2 alternates the target
    // between .21 and .22 from one iteration to the next.
    for (int t = 0; t < 6; ++t) {
        vecThreads.emplace_back([&, t] {
            for (int i = 0; i < 30; ++i) {
                const std::string strIP = "192.168.90." + std::to_string(21 + (t + i) % 2);
                const BK_HANDLE lHandle = t % 2 == 0 ? LoginPlain(strIP, 37777, "admin", "Farm-Admin-01")
                                                     : LoginSafe(strIP, 37777, "admin", "Farm-Admin-01", false);
                if (lHandle != 0) {
                    ++nLogins;
                    char szReply[512];
                    BK_JsonRpc(lHandle, R"({"method": "magicBox.getDeviceClass"})", szReply, sizeof(szReply), 1000);
                    BK_Logout(lHandle);
                }
                // i % 10 == t holds at i = t, t + 10 and t + 20, so each of the six threads
                // searches three times, at iterations the others don't share.
                if (i % 10 == t) {
                    std::vector<DEVICE_SEARCH_RECORD> vecRecords;
                    Unicast({"192.168.90.21", "192.168.90.30"}, vecRecords);
                    Broadcast("192.168.90.1");
                }
            }
        });
    }
    // Flips SIMC1002A0002 off and on until every worker has joined, so logins, RPCs and searches
    // all race its removal.
    std::thread toggler([&] {
        while (!bStop) {
            BK_SimSetDeviceOnline("SIMC1002A0002", false);
            BK_SimSetDeviceOnline("SIMC1002A0002", true);
            std::this_thread::yield();
        }
    });
    for (std::thread& thread : vecThreads)
        thread.join();
    bStop = true;
    toggler.join();
    EXPECT_GT(nLogins.load(), 0);
    // However the races fell, no session may remain once every login has logged out.
    EXPECT_EQ(BK_SimGetTotalSessionCount(), 0);
}
