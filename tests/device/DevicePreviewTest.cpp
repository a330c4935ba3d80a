/*
 * Tests the live view of one logged-in camera on the simulated farm. It covers frames handed to a
 * preview frame sink, the player port taken at start and freed at stop, the single stream-started
 * message, the stall flag, release of the preview while a decode callback runs, focus assist, and
 * PTZ commands with their cached instance. Every test gets its device through Camera, which also
 * empties the message list and the simulator's request log, so later checks see only that test's
 * own traffic. Has and Count search the request log text, and DeviceJson reads what the simulated
 * device recorded.
 */
#include "CDeviceTestBase.h"

#include "CScopeExit.h"
#include "WaitUntil.h"

#include "device/CDevice.h"
#include "device/JsonAccess.h"

#include "bkplay.h"
#include "bksim.h"

#include <QCoreApplication>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// Receives focus values the way the focus view does: a queued call of AddFocusValue on the GUI thread.
class CFocusValueSink : public QObject
{
    Q_OBJECT
public:
    // Filled in call order. Tests read it only after processEvents, so the queued calls have been
    // delivered on this thread first.
    std::vector<int> m_vecValues;
public slots:
    void AddFocusValue(int nValue) { m_vecValues.push_back(nValue); }
};

namespace {

bool Has(const std::string& strText, const std::string& strPart)
{
    // An empty strPart always counts as found, because find of an empty string returns 0.
    return strText.find(strPart) != std::string::npos;
}

size_t Count(const std::string& strText, const std::string& strPart)
{
    size_t nCount = 0;
    // Each search starts one character past the last hit, so overlapping hits all count: "aaa"
    // holds "aa" twice.
    for (size_t n = strText.find(strPart); n != std::string::npos; n = strText.find(strPart, n + 1))
        ++nCount;
    return nCount;
}

Json::Value DeviceJson(const char* szSerial)
{
    // A zero-filled buffer of 1 << 20 bytes. The return value of the call is not checked, but any
    // text shorter than the buffer stays NUL-terminated for c_str.
    std::string strText(1 << 20, '\0');
    BK_SimGetDeviceJson(szSerial, &strText[0], static_cast<int32_t>(strText.size()));
    Json::Value js;
    ParseJson(strText.c_str(), js);
    return js;
}

} // namespace

class DevicePreviewTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        // Every test here uses this farm; the offsets 20 to 23 given to Camera pick its cameras.
        LoadFarm("farm-image-page.json");
    }

    // Logs in the camera at Local(nOffset) on port 37777 and returns nullptr if that fails.
    // Otherwise it returns the listed device as a CDevice. processEvents delivers what the login
    // queued before the messages are cleared, so those messages cannot leak into a test's counts.
    CDevice* Camera(int nOffset)
    {
        if (!Manager()->LoginDevice(Local(nOffset), 37777, "admin", "Img-Admin-01", nullptr, false))
            return nullptr;
        auto* pDevice = static_cast<CDevice*>(Listed(Local(nOffset)));
        QCoreApplication::processEvents();
        m_vecMessages.clear();
        BK_SimClearRequestLog();
        return pDevice;
    }

    // Counts only MSG_CONFIG_SESSION messages with OPERATE_STREAM_STARTED, after delivering any
    // queued ones first.
    size_t StreamStartedMessages()
    {
        QCoreApplication::processEvents();
        size_t nCount = 0;
        for (const STMESSAGE& stMsg : m_vecMessages)
            if (stMsg.nMsgType == MSG_CONFIG_SESSION && stMsg.emOperate == OPERATE_STREAM_STARTED)
                ++nCount;
        return nCount;
    }
};

TEST_F(DevicePreviewTest, FramesReachTheSinkAndFirstDataIsPostedOnce)
{
    CDevice* pDevice = Camera(20);
    ASSERT_NE(pDevice, nullptr);
    std::atomic<int> nFrames{0};
    std::atomic<int> nWidth{0};
    // The guard removes the sink even when an ASSERT leaves the test early, so the lambda's
    // references to the locals below are never used after the test frame is gone.
    CScopeExit clearSink([pDevice] { pDevice->SetPreviewFrameSink(nullptr); });
    pDevice->SetPreviewFrameSink([&](const BK_PLAY_FRAME_INFO& stFrame) {
        nWidth = stFrame.nWidth;
        ++nFrames;
    });
    // The port is set to 0 first, so the positive port checked after the start must have been
    // taken by StartPreview itself.
    pDevice->SetPlayPort(0);
    ASSERT_TRUE(pDevice->StartPreview(0, 0));
    // The live view took a player port of its own.
    const int nPort = pDevice->GetPlayPort();
    EXPECT_GT(nPort, 0);
    // Frames arrive on another thread, which is why the counters are atomics and the test polls
    // with WaitUntil.
    ASSERT_TRUE(WaitUntil([&] { return nFrames >= 5; }));
    // 64 is the frame width this test expects from camera 20; the sink stores the width of the
    // latest frame only.
    EXPECT_EQ(nWidth.load(), 64);
    ASSERT_TRUE(WaitUntil([&] { return StreamStartedMessages() >= 1; }));
    EXPECT_FALSE(pDevice->IsPreviewStalled());

    ASSERT_TRUE(pDevice->StopPreview());
    // The clean-up freed the port: nothing is fed or drawn after the stop, and the port is free again.
    EXPECT_EQ(pDevice->GetPlayPort(), 0);
    // The player reports an invalid handle for the old port, showing the port was really freed and
    // not just forgotten by the device.
    EXPECT_EQ(BK_PlayGetLastError(nPort), static_cast<uint32_t>(BK_ERR_INVALID_HANDLE));
    const int nAtStop = nFrames;
    // The yield and processEvents give late callbacks and queued events a chance to run; the frame
    // count must still not move.
    std::this_thread::yield();
    QCoreApplication::processEvents();
    EXPECT_EQ(nFrames.load(), nAtStop);
    // Many statistics callbacks ran, one message was posted.
    EXPECT_EQ(StreamStartedMessages(), 1u);
}

TEST_F(DevicePreviewTest, SilentCameraStaysStalledAndPostsNothing)
{
    CDevice* pDevice = Camera(21);
    ASSERT_NE(pDevice, nullptr);
    ASSERT_TRUE(pDevice->StartPreview(0, 0));
    // The stall flag is set as soon as the preview starts on this silent camera. The wait below is
    // given 200 as its timeout and is expected to run out with no stream-started message.
    EXPECT_TRUE(pDevice->IsPreviewStalled());
    // Several stream intervals pass without data.
    EXPECT_FALSE(WaitUntil([&] { return StreamStartedMessages() > 0; }, 200));
    EXPECT_TRUE(pDevice->IsPreviewStalled());
    EXPECT_TRUE(pDevice->StopPreview());
    // StopPreview also clears the stall flag.
    EXPECT_FALSE(pDevice->IsPreviewStalled());
}

// A StopPreview with no live view succeeds. While TryMarkDeleting's claim is held, StartPreview
// refuses. ClearDeleting hands the claim back so teardown can still delete the device. The empty
// request log shows that neither call reached the SDK.
TEST_F(DevicePreviewTest, StopWithoutViewAndStartOnAClaimedDeviceMakeNoCalls)
{
    CDevice* pDevice = Camera(20);
    ASSERT_NE(pDevice, nullptr);
    pDevice->SetPlayPort(0);
    EXPECT_TRUE(pDevice->StopPreview());
    ASSERT_TRUE(pDevice->TryMarkDeleting());
    EXPECT_FALSE(pDevice->StartPreview(0, 0));
    pDevice->ClearDeleting();
    EXPECT_EQ(RequestLog(), "");
    EXPECT_EQ(pDevice->GetPlayPort(), 0);
}

TEST_F(DevicePreviewTest, FailedStartFreesThePortItTook)
{
    CDevice* pDevice = Camera(20);
    ASSERT_NE(pDevice, nullptr);
    // Channel 5 does not exist on a two-channel camera.
    EXPECT_FALSE(pDevice->StartPreview(5, 0));
    // The port taken for the failed attempt is back at 0, and the attempt leaves no stall behind.
    EXPECT_EQ(pDevice->GetPlayPort(), 0);
    EXPECT_FALSE(pDevice->IsPreviewStalled());
}

// A second thread calls StopPreview nonstop while 20 starts alternate between channels 0 and 1.
// The results of the racing calls are ignored; only the final state is checked.
TEST_F(DevicePreviewTest, StartsRacingStopsLeaveNoLiveView)
{
    CDevice* pDevice = Camera(20);
    ASSERT_NE(pDevice, nullptr);
    std::atomic<bool> bRun{true};
    std::thread stopper([&] {
        while (bRun)
            pDevice->StopPreview();
    });
    for (int i = 0; i < 20; ++i)
        pDevice->StartPreview(i % 2, 0);
    bRun = false;
    stopper.join();
    EXPECT_TRUE(pDevice->StopPreview());
    EXPECT_EQ(pDevice->GetPlayPort(), 0);
    EXPECT_FALSE(pDevice->IsPreviewStalled());
}

TEST_F(DevicePreviewTest, ReleaseWaitsForARunningDecodeCallback)
{
    CDevice* pDevice = Camera(20);
    ASSERT_NE(pDevice, nullptr);
    std::atomic<bool> bInSink{false};
    std::atomic<bool> bLeave{false};
    std::atomic<bool> bLeft{false};
    // Until the device is deleted it holds the sink: on an early way out the sink is let go and removed.
    CDevice* pSinkHolder = pDevice;
    CScopeExit clearSink([&] {
        bLeave = true;
        if (pSinkHolder)
            pSinkHolder->SetPreviewFrameSink(nullptr);
    });
    // On its first call the sink spins until bLeave is set, which keeps one decode callback inside
    // the device. Once bLeft is set, later calls return at once so they cannot block again.
    pDevice->SetPreviewFrameSink([&](const BK_PLAY_FRAME_INFO&) {
        if (bLeft)
            return;
        bInSink = true;
        while (!bLeave)
            std::this_thread::yield();
        bLeft = true;
    });
    // While the callback is held, WaitPreviewReleased must return false.
    ASSERT_TRUE(pDevice->StartPreview(0, 0));
    ASSERT_TRUE(WaitUntil([&] { return bInSink.load(); }));
    // A decode callback holds a preview user: the release cannot finish under it.
    EXPECT_FALSE(pDevice->WaitPreviewReleased());
    bLeave = true;
    ASSERT_TRUE(WaitUntil([&] { return bLeft.load(); }));
    // The device is deleted only after the callback has left. The guard is then disarmed so it
    // never touches the freed device.
    const bool bDeleted = Manager()->DeleteDevice(pDevice);
    EXPECT_TRUE(bDeleted);
    if (bDeleted)
        pSinkHolder = nullptr;
    // Deleting the device ends its session on the simulated camera SIMV3001.
    EXPECT_TRUE(WaitUntil([] { return BK_SimGetSessionCount("SIMV3001") == 0; }));
}

TEST_F(DevicePreviewTest, FocusAssistSwitchesOnAndSendsTheSequence)
{
    CDevice* pDevice = Camera(20);
    ASSERT_NE(pDevice, nullptr);
    CFocusValueSink sink;
    // Focus assist runs on channel 1 here. The Get then Set of VideoInOptions in the log shows the
    // mode was read and written to switch it on.
    ASSERT_TRUE(pDevice->StartPreview(1, 0));
    ASSERT_TRUE(pDevice->StartFocusAssist(&sink));
    const std::string strLog = RequestLog();
    EXPECT_TRUE(Has(strLog, "GetNamedConfig|SIMV3001|VideoInOptions")) << strLog;
    EXPECT_TRUE(Has(strLog, "SetNamedConfig|SIMV3001|VideoInOptions")) << strLog;
    // Focus values arrive as queued calls, so the wait condition itself must run processEvents or
    // the vector would never grow.
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return sink.m_vecValues.size() >= 6;
    }));
    // Only the first six values are compared, in arrival order; any later values are ignored.
    EXPECT_EQ(std::vector<int>(sink.m_vecValues.begin(), sink.m_vecValues.begin() + 6),
              (std::vector<int>{5, 5, 7, 7, 3, 5}));
    EXPECT_TRUE(pDevice->StopPreview());
}

TEST_F(DevicePreviewTest, FocusAssistAlreadyOnWritesNothing)
{
    // Camera 22 (SIMV3003) already has focus assist on, so the options are read but never written.
    CDevice* pDevice = Camera(22);
    ASSERT_NE(pDevice, nullptr);
    CFocusValueSink sink;
    ASSERT_TRUE(pDevice->StartPreview(0, 0));
    ASSERT_TRUE(pDevice->StartFocusAssist(&sink));
    const std::string strLog = RequestLog();
    EXPECT_TRUE(Has(strLog, "GetNamedConfig|SIMV3003|VideoInOptions")) << strLog;
    EXPECT_FALSE(Has(strLog, "SetNamedConfig")) << strLog;
    EXPECT_TRUE(pDevice->StopPreview());
}

TEST_F(DevicePreviewTest, PtzInstanceIsMadeOnceThenCommandsCarryTheirParams)
{
    CDevice* pDevice = Camera(20);
    ASSERT_NE(pDevice, nullptr);
    // The arguments map as: true for ptz.start and false for ptz.stop, then the code, arg1, arg2,
    // arg3 and the channel, as the rows below check.
    EXPECT_TRUE(pDevice->ControlPTZ(true, "Up", 5, 5, 0, 1));
    EXPECT_TRUE(pDevice->ControlPTZ(false, "Up", 5, 0, 0, 1));
    const std::string strLog = RequestLog();
    // The first command fetches the PTZ instance and the second reuses it, so the log holds
    // exactly one instance request, placed before ptz.start.
    EXPECT_EQ(Count(strLog, "ptz.factory.instance"), 1u) << strLog;
    EXPECT_LT(strLog.find("ptz.factory.instance"), strLog.find("ptz.start")) << strLog;
    // The simulated device's JSON records each PTZ command as it was received.
    const Json::Value jsCommands = DeviceJson("SIMV3001")["ptzCommands"];
    ASSERT_EQ(jsCommands.size(), 2u);
    const uint32_t nInstance = pDevice->GetPtzInstance(0);
    EXPECT_NE(nInstance, 0u);
    struct ROW
    {
        const char* szMethod;
        int nArg1, nArg2;
    };
    const ROW rows[] = {{"ptz.start", 5, 5}, {"ptz.stop", 5, 0}};
    for (Json::ArrayIndex i = 0; i < 2; ++i) {
        const Json::Value& js = jsCommands[i];
        EXPECT_EQ(js["method"].asString(), rows[i].szMethod);
        EXPECT_EQ(js["object"].asUInt(), nInstance);
        EXPECT_EQ(js["params"]["channel"].asInt(), 1);
        EXPECT_EQ(js["params"]["code"].asString(), "Up");
        EXPECT_EQ(js["params"]["arg1"].asInt(), rows[i].nArg1);
        EXPECT_EQ(js["params"]["arg2"].asInt(), rows[i].nArg2);
        EXPECT_EQ(js["params"]["arg3"].asInt(), 0);
    }
}

TEST_F(DevicePreviewTest, FailedPtzInstanceSendsObjectZeroAndIsAskedAgain)
{
    // Camera 23 fails the instance request. Each command is then sent with object 0, and because
    // no instance is cached, the next command asks again, giving two requests.
    CDevice* pDevice = Camera(23);
    ASSERT_NE(pDevice, nullptr);
    EXPECT_TRUE(pDevice->ControlPTZ(true, "Left", 3, 3, 0, 0));
    EXPECT_TRUE(pDevice->ControlPTZ(false, "Left", 3, 0, 0, 0));
    const std::string strLog = RequestLog();
    EXPECT_EQ(Count(strLog, "ptz.factory.instance"), 2u) << strLog;
    const Json::Value jsCommands = DeviceJson("SIMV3004")["ptzCommands"];
    ASSERT_EQ(jsCommands.size(), 2u);
    EXPECT_EQ(jsCommands[0]["object"].asUInt(), 0u);
}

TEST_F(DevicePreviewTest, TwoThreadsMakeOnePtzInstance)
{
    CDevice* pDevice = Camera(20);
    ASSERT_NE(pDevice, nullptr);
    uint32_t nFirst = 0;
    uint32_t nSecond = 0;
    // Both threads ask for channel 0's instance at the same time. They must get the same nonzero
    // value from a single request.
    std::thread first([&] { nFirst = pDevice->GetPtzInstance(0); });
    std::thread second([&] { nSecond = pDevice->GetPtzInstance(0); });
    first.join();
    second.join();
    EXPECT_NE(nFirst, 0u);
    EXPECT_EQ(nFirst, nSecond);
    EXPECT_EQ(Count(RequestLog(), "ptz.factory.instance"), 1u);
}

#include "DevicePreviewTest.moc"
