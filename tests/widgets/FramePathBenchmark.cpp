/*
 * Benchmarks the path of decoded frames from the player library's decode callback through the
 * latest-frame sink to the painted video widget. The first benchmark feeds one synthetic packet
 * per iteration and then runs the GUI events and a repaint in the same loop. The second runs a
 * paced player thread and times only the GUI thread's work for each delivered frame. It reports
 * CPU time, worst wall time and dropped frames, and fails past a 10 ms budget. Both open a player
 * port and attach DecodeToSink with the sink as user data, then detach and free the port after the
 * loop.
 */
#include "foundation/ThreadCpuTime.h"
#include "widgets/CLatestFrameSink.h"
#include "widgets/QPlayWidget.h"
#include "widgets/QVideoWidget.h"

#include "bkplay.h"

#include <QApplication>
#include <QEvent>
#include <QObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Runs wherever the player calls it back; the user pointer is the sink given when the callback was
// set.
void DecodeToSink(int32_t, const BK_PLAY_FRAME_INFO* pFrame, const char*, void* pUser)
{
    static_cast<CLatestFrameSink*>(pUser)->PushFrame(pFrame->pData, pFrame->nWidth, pFrame->nHeight,
                                                     pFrame->nStride);
}

// One 1920 x 1080 frame from the player's decode callback to the painted widget: decode, copy into the sink,
// delivery on the GUI thread and a repaint of the surface.
void BM_FramePath1080p(benchmark::State& state)
{
    QVideoWidget video;
    video.resize(960, 540);
    video.show();
    CLatestFrameSink sink(&video);
    int32_t nPort = 0;
    if (!BK_PlayGetFreePort(&nPort)) {
        state.SkipWithError("no player port");
        return;
    }
    BK_PlayOpenStream(nPort, nullptr, 0, 0);
    BK_PlaySetDecodeCallback(nPort, DecodeToSink, &sink);
    BK_PlayStart(nPort, nullptr);
    // A 24-byte packet: the marker at the start, the frame number in bytes 12 to 15, the width in
    // 16 and 17, and the height in 18 and 19, in native byte order; all other bytes are zero.
    std::string strPacket(24, '\0');
    std::memcpy(&strPacket[0], "SIMSTREAM", 9);
    const uint16_t wWidth = 1920;
    const uint16_t wHeight = 1080;
    std::memcpy(&strPacket[16], &wWidth, sizeof(wWidth));
    std::memcpy(&strPacket[18], &wHeight, sizeof(wHeight));
    uint32_t nFrame = 0;
    for (auto _ : state) {
        // A fresh frame number on each pass makes each packet a new frame.
        std::memcpy(&strPacket[12], &nFrame, sizeof(nFrame));
        ++nFrame;
        BK_PlayInputData(nPort, reinterpret_cast<const uint8_t*>(strPacket.data()),
                         static_cast<uint32_t>(strPacket.size()));
        // Runs the sink's queued delivery; the repaint then forces the surface to paint within the
        // iteration.
        QApplication::processEvents();
        video.PlayWidget()->repaint();
    }
    BK_PlayStop(nPort);
    // The callback is detached before the port closes and before the sink goes out of scope at
    // return.
    BK_PlaySetDecodeCallback(nPort, nullptr, nullptr);
    BK_PlayCloseStream(nPort);
    BK_PlayFreePort(nPort);
}

// Builds a packet in the same 24-byte layout as the one above.
std::string SimPacket(uint32_t nFrame, uint16_t wWidth, uint16_t wHeight)
{
    std::string strPacket(24, '\0');
    std::memcpy(&strPacket[0], "SIMSTREAM", 9);
    std::memcpy(&strPacket[12], &nFrame, sizeof(nFrame));
    std::memcpy(&strPacket[16], &wWidth, sizeof(wWidth));
    std::memcpy(&strPacket[18], &wHeight, sizeof(wHeight));
    return strPacket;
}

// Counts the paints of one widget.
class CPaintCounter : public QObject
{
public:
    int m_nPaints = 0;
    // Returning false lets the paint go through; the filter only counts it.
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        return false;
    }
};

// A live view as it runs: a player thread decodes 1920 x 1080 at 25 frames per second into the sink, and each
// iteration is the GUI thread's share of one frame (the queued delivery, SetFrame and the paint of the
// surface). Waiting for the next frame is idle time and not counted. The budget is 10 ms of GUI-thread time.
void BM_FramePath1080p25fps(benchmark::State& state)
{
    QVideoWidget video;
    video.resize(960, 540);
    video.show();
    CPaintCounter paints;
    video.PlayWidget()->installEventFilter(&paints);
    CLatestFrameSink sink(&video);
    int32_t nPort = 0;
    if (!BK_PlayGetFreePort(&nPort)) {
        state.SkipWithError("no player port");
        return;
    }
    BK_PlayOpenStream(nPort, nullptr, 0, 0);
    BK_PlaySetDecodeCallback(nPort, DecodeToSink, &sink);
    BK_PlayStart(nPort, nullptr);
    std::atomic<bool> bRun{true};
    std::thread player([&] {
        // Sleeping to absolute deadlines 40 ms apart keeps 25 frames/s without drift from the time
        // each send takes.
        auto tNext = std::chrono::steady_clock::now();
        for (uint32_t nFrame = 0; bRun; ++nFrame) {
            const std::string strPacket = SimPacket(nFrame, 1920, 1080);
            BK_PlayInputData(nPort, reinterpret_cast<const uint8_t*>(strPacket.data()),
                             static_cast<uint32_t>(strPacket.size()));
            tNext += std::chrono::milliseconds(40);
            std::this_thread::sleep_until(tNext);
        }
    });
    double dCpuSeconds = 0;
    double dWorstMs = 0;
    int nFrames = 0;
    for (auto _ : state) {
        // Waiting for a pending frame happens before the timed part, so idle time is not counted.
        while (sink.PendingDeliveries() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const int nPaintsBefore = paints.m_nPaints;
        const double dCpu0 = ThreadCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        QApplication::processEvents();
        // When the delivery did not trigger a paint, a repaint is forced so that every iteration
        // includes one.
        if (paints.m_nPaints == nPaintsBefore)
            video.PlayWidget()->repaint();
        const std::chrono::duration<double> dElapsed = std::chrono::steady_clock::now() - t0;
        dCpuSeconds += ThreadCpuSeconds() - dCpu0;
        dWorstMs = std::max(dWorstMs, dElapsed.count() * 1000);
        ++nFrames;
        // Manual time reports only the wall time of the GUI thread's work.
        state.SetIterationTime(dElapsed.count());
    }
    // The player thread is stopped before the port is torn down, because it keeps feeding that
    // port.
    bRun = false;
    player.join();
    BK_PlayStop(nPort);
    BK_PlaySetDecodeCallback(nPort, nullptr, nullptr);
    BK_PlayCloseStream(nPort);
    BK_PlayFreePort(nPort);
    // Average GUI CPU time per frame in milliseconds, or 0 when no frame ran.
    state.counters["gui_cpu_ms"] = nFrames > 0 ? dCpuSeconds * 1000 / nFrames : 0;
    state.counters["gui_worst_ms"] = dWorstMs;
    state.counters["dropped"] = sink.DroppedFrames();
    if (nFrames > 0 && dCpuSeconds * 1000 / nFrames >= 10)
        state.SkipWithError("GUI-thread time per frame over 10 ms");
}

} // namespace

BENCHMARK(BM_FramePath1080p)->Unit(benchmark::kMillisecond);
// A fixed 100 iterations is four seconds of frames at 25 frames/s.
BENCHMARK(BM_FramePath1080p25fps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

int main(int argc, char** argv)
{
    // The application object is created before any benchmark builds widgets.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
