/*
 * Checks that the latest-frame sink between a player thread and the GUI thread holds at most one
 * undelivered frame. It counts the frames it overwrites, delivers a copy that the play widget
 * paints, and ignores malformed input. Each frame fills every pixel with its own index, so a
 * painted pixel tells which frame won.
 */
#include "widgets/CLatestFrameSink.h"
#include "widgets/QPlayWidget.h"
#include "widgets/QVideoWidget.h"

#include "CVdTestBase.h"
#include "WaitUntil.h"

#include <QCoreApplication>

#include <thread>
#include <vector>

namespace {

class CLatestFrameSinkTest : public CVdTestBase
{
protected:
    // One RGB32 frame whose every pixel holds nValue.
    static std::vector<uint32_t> Frame(int nWidth, int nHeight, uint32_t nValue)
    {
        // Both sides are widened before multiplying, so the pixel count is computed in size_t.
        return std::vector<uint32_t>(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight), nValue);
    }

    // Receives the delivered frames; each test builds its sink on this widget.
    QVideoWidget m_video;
};

} // namespace

TEST_F(CLatestFrameSinkTest, BusyGuiThreadKeepsOnlyTheLatestFrame)
{
    CLatestFrameSink sink(&m_video);
    const int nWidth = 1920;
    const int nHeight = 1080;
    // The GUI thread does not run its events while a player thread sends two seconds of video at 25 frames/s.
    std::thread player([&] {
        // Fifty frames are two seconds at 25 frames/s, and no events run meanwhile.
        for (uint32_t n = 0; n < 50; ++n) {
            // The frame index sits in the low byte, so frame 49 fills every pixel with 0xFF000031.
            const std::vector<uint32_t> vecFrame = Frame(nWidth, nHeight, 0xFF000000u | n);
            // The stride is four bytes per pixel. The vector dies at the end of each pass, so the
            // sink must copy the pixels.
            sink.PushFrame(reinterpret_cast<const uchar*>(vecFrame.data()), nWidth, nHeight, nWidth * 4);
            // Never more than one frame waits for the GUI thread.
            EXPECT_LE(sink.PendingDeliveries(), 1);
        }
    });
    player.join();
    // Each of the first 49 frames is overwritten before any delivery runs.
    EXPECT_EQ(sink.DroppedFrames(), 49);
    ASSERT_EQ(sink.PendingDeliveries(), 1);
    // Processing events runs the one queued delivery.
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.PendingDeliveries(), 0);
    const QImage& imgPainted = m_video.PlayWidget()->Frame();
    ASSERT_EQ(imgPainted.size(), QSize(nWidth, nHeight));
    EXPECT_EQ(imgPainted.pixel(0, 0), 0xFF000031u);
    EXPECT_EQ(imgPainted.pixel(nWidth - 1, nHeight - 1), 0xFF000031u);
}

TEST_F(CLatestFrameSinkTest, EachFrameArrivesWhenTheGuiThreadKeepsUp)
{
    CLatestFrameSink sink(&m_video);
    for (uint32_t n = 1; n <= 3; ++n) {
        const std::vector<uint32_t> vecFrame = Frame(8, 4, 0xFF000000u | n);
        sink.PushFrame(reinterpret_cast<const uchar*>(vecFrame.data()), 8, 4, 8 * 4);
        // Delivering after every push means no frame is ever overwritten.
        QCoreApplication::processEvents();
        EXPECT_EQ(m_video.PlayWidget()->Frame().pixel(3, 2), 0xFF000000u | n);
    }
    EXPECT_EQ(sink.DroppedFrames(), 0);
}

TEST_F(CLatestFrameSinkTest, MalformedFramesAreIgnored)
{
    CLatestFrameSink sink(&m_video);
    const std::vector<uint32_t> vecFrame = Frame(8, 4, 0xFF00FF00u);
    // Null data, zero width and a 16-byte stride for 8 four-byte pixels (32 bytes) are each
    // rejected before anything is queued.
    sink.PushFrame(nullptr, 8, 4, 32);
    sink.PushFrame(reinterpret_cast<const uchar*>(vecFrame.data()), 0, 4, 32);
    sink.PushFrame(reinterpret_cast<const uchar*>(vecFrame.data()), 8, 4, 16); // stride shorter than a row
    EXPECT_EQ(sink.PendingDeliveries(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_video.PlayWidget()->Frame().isNull());
}
