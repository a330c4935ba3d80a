#include "widgets/CLatestFrameSink.h"
#include "widgets/QPlayWidget.h"
#include "widgets/QVideoWidget.h"

#include "bkplay.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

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
    std::string strPacket(24, '\0');
    std::memcpy(&strPacket[0], "SIMSTREAM", 9);
    const uint16_t wWidth = 1920;
    const uint16_t wHeight = 1080;
    std::memcpy(&strPacket[16], &wWidth, sizeof(wWidth));
    std::memcpy(&strPacket[18], &wHeight, sizeof(wHeight));
    uint32_t nFrame = 0;
    for (auto _ : state) {
        std::memcpy(&strPacket[12], &nFrame, sizeof(nFrame));
        ++nFrame;
        BK_PlayInputData(nPort, reinterpret_cast<const uint8_t*>(strPacket.data()),
                         static_cast<uint32_t>(strPacket.size()));
        QApplication::processEvents();
        video.PlayWidget()->repaint();
    }
    BK_PlayStop(nPort);
    BK_PlaySetDecodeCallback(nPort, nullptr, nullptr);
    BK_PlayCloseStream(nPort);
    BK_PlayFreePort(nPort);
}

} // namespace

BENCHMARK(BM_FramePath1080p)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
