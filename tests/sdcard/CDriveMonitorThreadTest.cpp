/*
 * Drives CDriveMonitorThread against simulated readers plugged by the test base, each on its own
 * drive letter. Polls are called directly to check handle reuse, the decoded card, recovery after
 * injected faults and card removal. Monitor runs inline for a plain stick and for a partial
 * library, and as a thread for a reader, with every report recorded. A last test covers the SMART
 * version text.
 */
#include "CSdCardTestBase.h"

#include "sdcard/CDriveMonitorThread.h"

#include "SimCardReaderApi.h"
#include "WaitUntil.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

const char* const READER_WITH_CID =
    R"({"kind": "cardsense", "card": {"cid": "5A5456545658333210123456780197B1"}})";

class CDriveMonitorThreadTest : public CSdCardTestBase
{
protected:
    // Reports as the monitor emits them, from whatever thread.
    void Record(CDriveMonitorThread& monitor)
    {
        // DirectConnection runs the lambda on the emitting thread, which is the monitor's own
        // thread once started, so the vectors are guarded by m_mtx; Types returns a copy for the
        // same reason.
        QObject::connect(&monitor, &CDriveMonitorThread::statusChanged, &monitor,
                         [this](int nType, char, SD_CARD_INFO info) {
                             std::lock_guard<std::mutex> lock(m_mtx);
                             m_vecTypes.push_back(nType);
                             m_vecInfos.push_back(info);
                         },
                         Qt::DirectConnection);
    }
    std::vector<int> Types()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_vecTypes;
    }
    int Inquiries(int nId)
    {
        int n = 0;
        for (int i = 0; i < SimReader_CdbLogCount(nId); ++i) {
            SIM_CDB_ENTRY entry;
            SimReader_CdbLogEntry(nId, i, &entry);
            // Counts logged commands whose first byte is 0x12.
            n += entry.arrCdb[0] == 0x12;
        }
        return n;
    }

    std::mutex m_mtx;
    std::vector<int> m_vecTypes;
    std::vector<SD_CARD_INFO> m_vecInfos;
};

TEST_F(CDriveMonitorThreadTest, PollsKeepTheHandleAndReportTheCard)
{
    const int nId = Plug(READER_WITH_CID);
    const char cLetter = LetterOf(nId);
    CDriveMonitorThread monitor(QString("%1:/").arg(cLetter), nullptr);
    ASSERT_TRUE(monitor.HasLibrary());
    EXPECT_TRUE(monitor.IsCardReaderDrive(cLetter));
    ASSERT_TRUE(monitor.PollCard(cLetter));
    ASSERT_TRUE(monitor.PollCard(cLetter));
    EXPECT_EQ(Inquiries(nId), 1) << "opened once, then reused";
    const SD_CARD_INFO info = monitor.Info();
    EXPECT_NE(info.handle, 0);
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.tag, "TWSC");
    EXPECT_EQ(info.cid, "5A5456545658333210123456780197B1");
    EXPECT_EQ(info.fields.value(2), "0x5456583332 (TVX32)");

    struct CASE
    {
        const char* szName;
        SIM_FAULT fault;
        bool bReport;
        int nStatus;
    };
    const CASE CASES[] = {
        {"status 6: no report", {SIM_FAULT_ERROR, 0xB3, 1, 5, 0, 0, 0, 0}, false, 0},
        {"CID read fails", {SIM_FAULT_CHECK_CONDITION, 0xEE, 1, 0, 3, 0x11, 0, 0}, false, 0},
        {"sector read fails", {SIM_FAULT_CHECK_CONDITION, 0xE8, 1, 0, 3, 0x11, 0, 0}, false, 0},
        {"init fails", {SIM_FAULT_ERROR, 0xA6, 1, 5, 0, 0, 0, 0}, false, 0},
    };
    // Each injected fault is expected to make only the next poll report nothing; the poll after it
    // reads the card as before.
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.szName);
        SimReader_InjectFault(nId, &c.fault);
        EXPECT_EQ(monitor.PollCard(cLetter), c.bReport);
        EXPECT_TRUE(monitor.PollCard(cLetter)) << "the next poll reads again";
    }
    SimReader_RemoveCard(nId);
    ASSERT_TRUE(monitor.PollCard(cLetter));
    EXPECT_EQ(monitor.Info().status, 1) << "status 5 is no card";
    EXPECT_EQ(monitor.Info().cid, QString(32, '0'));
    // CloseHeld releases the handle kept across polls, after which the simulator counts none open.
    monitor.CloseHeld();
    EXPECT_EQ(SimReader_OpenHandles(nId), 0);
}

TEST_F(CDriveMonitorThreadTest, ReportsOfAReaderAStickAndABadLibrary)
{
    const int nReader = Plug(READER_WITH_CID);
    const int nStick = Plug(R"({"kind": "plain"})");
    {
        CDriveMonitorThread monitor(QString("%1:/").arg(LetterOf(nStick)), nullptr);
        Record(monitor);
        // Runs on the test thread and returns after just the reports 0 and 1, the same pair the
        // partial library gives below.
        monitor.Monitor();
        EXPECT_EQ(Types(), (std::vector<int>{0, 1}));
    }
    m_vecTypes.clear();
    {
        CDriveMonitorThread monitor(QString("%1:/").arg(LetterOf(nReader)), nullptr);
        Record(monitor);
        monitor.start();
        // The threaded reader reports 0, 2, 3 and more; Stop must then end the loop with a final 4
        // within the 5 s wait.
        ASSERT_TRUE(WaitUntil([&] { return Types().size() >= 4; }));
        monitor.Stop();
        ASSERT_TRUE(monitor.wait(5000));
        const std::vector<int> vecTypes = Types();
        EXPECT_EQ(vecTypes[0], 0);
        EXPECT_EQ(vecTypes[1], 2);
        EXPECT_EQ(vecTypes[2], 3);
        EXPECT_EQ(vecTypes.back(), 4);
        EXPECT_EQ(SimReader_OpenHandles(nReader), 0) << "the handle is closed on the way out";
    }
    m_vecTypes.clear();
    // Set through a static call before the monitor is built, so its constructor sees the partial
    // library.
    CDriveMonitorThread::SetLibraryPath(VD_BIN_DIR "/libtest_cardsense_partial.so");
    {
        CDriveMonitorThread monitor(QString("%1:/").arg(LetterOf(nReader)), nullptr);
        EXPECT_FALSE(monitor.HasLibrary()) << "LogicalRead is missing";
        Record(monitor);
        monitor.Monitor();
        EXPECT_EQ(Types(), (std::vector<int>{0, 1}));
    }
}

TEST(CDriveMonitorSmartTest, VersionText)
{
    uint8_t arrPage[512] = {};
    // An all-zero page gives empty text. The other pages differ in their first four bytes, which
    // decide how the next four are read: as text forward, as text reversed, or as a little-endian
    // number, where 0x10 gives 16.
    EXPECT_EQ(CDriveMonitorThread::SmartVersionText(arrPage), "");
    const uint8_t arrBig[8] = {96, 32, 58, 70, 'V', '1', '.', '2'};
    std::memcpy(arrPage, arrBig, 8);
    EXPECT_EQ(CDriveMonitorThread::SmartVersionText(arrPage), "V1.2");
    const uint8_t arrLittle[8] = {1, 0, 0, 0, '2', '.', '1', 'V'};
    std::memcpy(arrPage, arrLittle, 8);
    EXPECT_EQ(CDriveMonitorThread::SmartVersionText(arrPage), "V1.2");
    const uint8_t arrNumber[8] = {1, 0, 0, 0, 0x10, 0x00, 0x00, 0x00};
    std::memcpy(arrPage, arrNumber, 8);
    EXPECT_EQ(CDriveMonitorThread::SmartVersionText(arrPage), "16");
}

}  // namespace
