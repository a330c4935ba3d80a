/*
 * Tests live view on a single two-channel simulated device that streams every 5 ms. LIVE_EVENTS is
 * shared by the test thread and the SDK's callback threads through atomics. OnStat checks each
 * statistics record, notes whether it ran on the test thread, and can be parked through bHold.
 * OnData counts non-empty data buffers. The tests check channel limits, stop and logout handling,
 * and that removing the statistics callback waits for one that is running.
 */
#include "CSimTestBase.h"

#include "WaitUntil.h"

#include <atomic>
#include <cstring>

namespace {

// What the live-view callbacks saw; a statistics callback can be held until the test lets it go.
struct LIVE_EVENTS
{
    std::atomic<int> nStats{0};
    std::atomic<int> nData{0};
    std::atomic<bool> bBadRecord{false};
    std::atomic<bool> bOnTestThread{false};
    std::atomic<bool> bHold{false};
    std::atomic<bool> bHeld{false};
    // Set once in SetUp before any callback is registered and only read afterwards, so it needs no
    // atomic.
    std::thread::id idTestThread;
};

void OnStat(BK_HANDLE, BK_HANDLE, const BK_STREAM_STAT_HEAD* pHead, const BK_STREAM_STAT_INFO* pInfo, void* pUser,
            int32_t)
{
    auto* p = static_cast<LIVE_EVENTS*>(pUser);
    // Any missing pointer, non-zero status or non-positive size marks the whole run bad. The flag
    // is never cleared.
    if (pHead == nullptr || pInfo == nullptr || pHead->nStatus != 0 || pInfo->nWidth <= 0 || pInfo->nHeight <= 0)
        p->bBadRecord = true;
    if (std::this_thread::get_id() == p->idTestThread)
        p->bOnTestThread = true;
    ++p->nStats;
    // Spins while bHold is set and raises bHeld, so the test can see that a callback is inside.
    // bHeld drops once the callback is let go.
    while (p->bHold) {
        p->bHeld = true;
        std::this_thread::yield();
    }
    p->bHeld = false;
}

void OnData(BK_HANDLE, int32_t, const uint8_t* pBuffer, int32_t nSize, void* pUser)
{
    if (pBuffer != nullptr && nSize > 0)
        ++static_cast<LIVE_EVENTS*>(pUser)->nData;
}

} // namespace

class CSimLiveViewTest : public CSimTestBase
{
protected:
    void SetUp() override
    {
        CSimTestBase::SetUp();
        BK_SimSetLocalAddresses("192.168.50.10");
        LoadFarm(FarmOf({R"({"serial": "V1", "mac": "02:00:00:00:00:01", "address": "local+5", "channels": 2,
                             "streamIntervalMs": 5})"}));
        m_lLogin = LoginPlain("192.168.50.5", 37777, "admin", "Pass-1234");
        ASSERT_NE(m_lLogin, 0);
        m_stEvents.idTestThread = std::this_thread::get_id();
    }

    BK_HANDLE m_lLogin = 0;
    LIVE_EVENTS m_stEvents;
};

TEST_F(CSimLiveViewTest, LiveViewReportsStatisticsAndDataOnItsOwnThread)
{
    ASSERT_TRUE(BK_SetStreamStatCallback(m_lLogin, OnStat, &m_stEvents));
    // Channels are numbered from 0, so channel 2 on a two-channel device is refused with the
    // open-channel error.
    EXPECT_EQ(BK_RealPlay(m_lLogin, 2, nullptr), 0);
    EXPECT_EQ(BK_GetLastError(), BK_ERR_OPEN_CHANNEL);
    const BK_HANDLE lReal = BK_RealPlay(m_lLogin, 1, nullptr);
    ASSERT_NE(lReal, 0);
    ASSERT_TRUE(BK_SetRealDataCallback(lReal, OnData, &m_stEvents, BK_REAL_DATA_FLAG_ALL));
    ASSERT_TRUE(WaitUntil([&] { return m_stEvents.nStats >= 2 && m_stEvents.nData >= 2; }));
    EXPECT_FALSE(m_stEvents.bBadRecord);
    EXPECT_FALSE(m_stEvents.bOnTestThread);

    ASSERT_TRUE(BK_StopRealPlay(lReal));
    // Once the stop returns, no callback may still be running, so m_stEvents is no longer touched
    // by the SDK.
    EXPECT_EQ(BK_SimGetRunningCallbacks(), 0);
    EXPECT_FALSE(BK_StopRealPlay(lReal));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_INVALID_HANDLE);
    EXPECT_TRUE(BK_Logout(m_lLogin));
}

TEST_F(CSimLiveViewTest, RemovingTheStatisticsCallbackWaitsForARunningOne)
{
    ASSERT_TRUE(BK_SetStreamStatCallback(m_lLogin, OnStat, &m_stEvents));
    m_stEvents.bHold = true;
    const BK_HANDLE lReal = BK_RealPlay(m_lLogin, 0, nullptr);
    ASSERT_NE(lReal, 0);
    // The live view now has a statistics callback parked inside OnStat.
    ASSERT_TRUE(WaitUntil([&] { return m_stEvents.bHeld.load(); }));

    std::atomic<bool> bRemoved{false};
    std::thread remover([&] {
        BK_SetStreamStatCallback(m_lLogin, nullptr, nullptr);
        bRemoved = true;
    });
    // While the callback is held, the removal cannot have returned.
    EXPECT_FALSE(WaitUntil([&] { return bRemoved.load(); }, 50));
    m_stEvents.bHold = false;
    EXPECT_TRUE(WaitUntil([&] { return bRemoved.load(); }));
    remover.join();
    // A snapshot taken after the removal. Any later increase would mean statistics resumed.
    const int nStats = m_stEvents.nStats;
    // The view runs on without statistics: data keeps coming, statistics do not.
    ASSERT_TRUE(BK_SetRealDataCallback(lReal, OnData, &m_stEvents, BK_REAL_DATA_FLAG_ALL));
    ASSERT_TRUE(WaitUntil([&] { return m_stEvents.nData >= 3; }));
    EXPECT_EQ(m_stEvents.nStats, nStats);

    // A logout ends the session's live views.
    EXPECT_TRUE(BK_Logout(m_lLogin));
    // Logout ended the session's views, so their handles are invalid.
    EXPECT_FALSE(BK_StopRealPlay(lReal));
    EXPECT_EQ(BK_GetLastError(), BK_ERR_INVALID_HANDLE);
}
