/*
 * Tests QVideoWidget, a frame around a QPlayWidget surface. The surface can be zoomed with the
 * wheel while playing, dragged when zoomed, switched to full screen, and fed frames from another
 * thread. The fixture shows a 406 by 306 frame whose surface sits at (3, 3) at 400 by 300. Wheel
 * sends one wheel event to the frame, and Mouse sends press, move and release events to the
 * surface in its own coordinates. Zooming takes effect only while SetPlaying(true) holds, so most
 * tests start by setting it.
 */
#include "widgets/QPlayWidget.h"
#include "widgets/QVideoWidget.h"

#include "CVdTestBase.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <thread>

namespace {

class CVideoWidgetTest : public CVdTestBase
{
protected:
    void SetUp() override
    {
        CVdTestBase::SetUp();
        m_video.resize(406, 306);
        m_video.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_video));
    }

    void Wheel(int nDelta, Qt::KeyboardModifiers eModifiers = Qt::NoModifier, QPoint pt = QPoint(200, 150))
    {
        // Only the angle delta carries the wheel amount, and 120 is one notch.
        QWheelEvent event(QPointF(pt), QPointF(m_video.mapToGlobal(pt)), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                          eModifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&m_video, &event);
    }

    void Mouse(QEvent::Type eType, const QPoint& ptGlobal, Qt::MouseButtons eButtons)
    {
        QPlayWidget* pPlay = m_video.PlayWidget();
        // A move names no triggering button, while a press or release names the left button; the
        // buttons held come from the caller.
        const Qt::MouseButton eButton = eType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(eType, pPlay->mapFromGlobal(ptGlobal), ptGlobal, eButton, eButtons, Qt::NoModifier);
        QApplication::sendEvent(pPlay, &event);
    }

    QVideoWidget m_video;
};

struct WHEEL_CASE
{
    const char* szName;
    Qt::KeyboardModifiers eModifiers;
    double dZoom;
};

// Shift and Control together give the plain step of a tenth rather than combining their steps.
const WHEEL_CASE WHEEL_CASES[] = {
    {"plain notch", Qt::NoModifier, 1.1},
    {"with Control", Qt::ControlModifier, 1.2},
    {"with Shift", Qt::ShiftModifier, 1.05},
    {"with Shift and Control", Qt::ShiftModifier | Qt::ControlModifier, 1.1},
};

} // namespace

TEST_F(CVideoWidgetTest, OneNotchZoomsByTheModifiersStep)
{
    for (const WHEEL_CASE& c : WHEEL_CASES)
    {
        SCOPED_TRACE(c.szName);
        m_video.SetPlaying(true);
        Wheel(120, c.eModifiers);
        EXPECT_DOUBLE_EQ(m_video.Zoom(), c.dZoom);
        // Stopping between cases brings the zoom back to 1.0, so each single notch starts from the
        // same zoom.
        m_video.SetPlaying(false);
    }
}

TEST_F(CVideoWidgetTest, ZoomStaysBetweenOneAndTwoAndAHalf)
{
    m_video.SetPlaying(true);
    const QSize sizeBase = m_video.PlayWidget()->size();
    ASSERT_EQ(sizeBase, QSize(400, 300));

    Wheel(-120);
    EXPECT_EQ(m_video.Zoom(), 1.0);
    EXPECT_EQ(m_video.PlayWidget()->pos(), QPoint(3, 3));

    // Twenty notches would pass 2.5, but the zoom stops there, giving 400 × 2.5 by 300 × 2.5 =
    // 1000 by 750. Any zoom above 1.0 also puts the surface in drag mode.
    for (int i = 0; i < 20; ++i)
        Wheel(120);
    EXPECT_EQ(m_video.Zoom(), 2.5);
    EXPECT_EQ(m_video.PlayWidget()->size(), QSize(1000, 750));
    EXPECT_TRUE(m_video.PlayWidget()->IsDragMode());

    for (int i = 0; i < 15; ++i)
        Wheel(-120);
    EXPECT_EQ(m_video.Zoom(), 1.0) << "a tenth at a time lands on 1.0 exactly";
    EXPECT_EQ(m_video.PlayWidget()->pos(), QPoint(3, 3));
    EXPECT_EQ(m_video.PlayWidget()->size(), sizeBase);
    EXPECT_FALSE(m_video.PlayWidget()->IsDragMode());

    // Five notches at once, then a stop: the surface must return to base size even though the zoom
    // was raised.
    Wheel(600);
    m_video.SetPlaying(false);
    EXPECT_EQ(m_video.PlayWidget()->size(), sizeBase) << "a stopped preview is shown unzoomed";
    EXPECT_EQ(m_video.PlayWidget()->pos(), QPoint(3, 3));
}

TEST_F(CVideoWidgetTest, WheelDoesNothingWhenIdleOrOutside)
{
    Wheel(120);
    EXPECT_EQ(m_video.Zoom(), 1.0);
    m_video.SetPlaying(true);
    // x = 500 lies outside the 406-pixel-wide frame, so the wheel there changes nothing.
    Wheel(120, Qt::NoModifier, QPoint(500, 150));
    EXPECT_EQ(m_video.Zoom(), 1.0);
}

TEST_F(CVideoWidgetTest, ZoomedSurfaceCannotBeDraggedOffTheFrame)
{
    m_video.SetPlaying(true);
    for (int i = 0; i < 10; ++i)
        Wheel(120);
    ASSERT_DOUBLE_EQ(m_video.Zoom(), 2.0);
    QPlayWidget* pPlay = m_video.PlayWidget();
    ASSERT_EQ(pPlay->size(), QSize(800, 600));
    pPlay->move(-200, -150);

    // Drag distances are taken in global coordinates, so the start point is mapped from the frame.
    const QPoint ptStart = m_video.mapToGlobal(QPoint(200, 150));
    Mouse(QEvent::MouseButtonPress, ptStart, Qt::LeftButton);
    EXPECT_TRUE(pPlay->IsDragging());
    Mouse(QEvent::MouseMove, ptStart + QPoint(50, 40), Qt::LeftButton);
    EXPECT_EQ(pPlay->pos(), QPoint(-150, -110));
    // Further right would open a gap on the left: the surface stays where it is.
    Mouse(QEvent::MouseMove, ptStart + QPoint(250, 40), Qt::LeftButton);
    EXPECT_EQ(pPlay->pos(), QPoint(-150, -110));
    // -394 is 406 - 800 and -294 is 306 - 600, the positions at which the surface's right and
    // bottom edges meet the frame's edges. A move six pixels further left leaves the surface
    // there.
    Mouse(QEvent::MouseMove, ptStart + QPoint(-194, -144), Qt::LeftButton);
    EXPECT_EQ(pPlay->pos(), QPoint(-394, -294));
    Mouse(QEvent::MouseMove, ptStart + QPoint(-200, -144), Qt::LeftButton);
    EXPECT_EQ(pPlay->pos(), QPoint(-394, -294));
    Mouse(QEvent::MouseButtonRelease, ptStart, Qt::NoButton);
    // A button held down since a press elsewhere does not drag.
    Mouse(QEvent::MouseMove, ptStart + QPoint(10, 10), Qt::LeftButton);
    EXPECT_FALSE(pPlay->IsDragging());
    EXPECT_EQ(pPlay->pos(), QPoint(-394, -294));
}

TEST_F(CVideoWidgetTest, FullScreenRoundTripResetsZoomAndSignalsEachTime)
{
    QSignalSpy spy(&m_video, &QVideoWidget::SigSizeChanged);
    m_video.SetPlaying(true);
    ASSERT_TRUE(m_video.FullScreenButton()->isVisible());
    Wheel(120);
    ASSERT_GT(m_video.Zoom(), 1.0);

    m_video.FullScreenButton()->click();
    EXPECT_TRUE(m_video.isFullScreen());
    EXPECT_EQ(m_video.Zoom(), 1.0);
    EXPECT_EQ(spy.count(), 1);

    Wheel(120);
    m_video.FullScreenButton()->click();
    EXPECT_FALSE(m_video.isFullScreen());
    EXPECT_EQ(m_video.Zoom(), 1.0);
    EXPECT_EQ(m_video.size(), QSize(406, 306));
    EXPECT_EQ(spy.count(), 2);

    // Escape, sent as a key release, leaves full screen as the button does. Entering and leaving
    // signal once each, making the count 4, and the frame returns to 406 by 306.
    m_video.FullScreenButton()->click();
    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&m_video, &esc);
    EXPECT_FALSE(m_video.isFullScreen());
    EXPECT_EQ(m_video.size(), QSize(406, 306));
    EXPECT_EQ(spy.count(), 4);
}

TEST_F(CVideoWidgetTest, EscOutsideFullScreenLeavesTheFrameAlone)
{
    QSignalSpy spy(&m_video, &QVideoWidget::SigSizeChanged);
    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&m_video, &esc);
    EXPECT_EQ(m_video.size(), QSize(406, 306));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(CVideoWidgetTest, PaintsFramesHandedOverFromThePlayersThread)
{
    m_video.SetPlaying(true);
    QPlayWidget* pPlay = m_video.PlayWidget();
    // As the device layer does in the player's frame callback: copy the frame, hop to the GUI thread.
    std::thread player([&] {
        for (const QColor& clr : {QColor(Qt::red), QColor(0, 160, 80)})
        {
            QImage imgFrame(160, 120, QImage::Format_RGB32);
            imgFrame.fill(clr);
            // The queued call copies the QImage argument, so SetFrame runs later on the GUI
            // thread, after the player thread has ended, and the two frames arrive in order.
            QMetaObject::invokeMethod(&m_video, "SetFrame", Qt::QueuedConnection, Q_ARG(QImage, imgFrame));
        }
    });
    player.join();
    // The queued calls run only once events are processed, so the test waits for the second colour
    // instead of checking at once.
    ASSERT_TRUE(WaitUntil([&] { return pPlay->Frame().pixelColor(0, 0) == QColor(0, 160, 80); }));
    const QImage imgShown = pPlay->grab().toImage();
    EXPECT_EQ(imgShown.pixelColor(pPlay->width() / 2, pPlay->height() / 2), QColor(0, 160, 80));

    // A 4:3 frame on a wider surface keeps its shape, with black bars at the sides.
    pPlay->resize(600, 300);
    const QImage imgWide = pPlay->grab().toImage();
    // A 160 by 120 frame fitted to 600 by 300 is 400 wide and centred from x = 100, so x = 10 is
    // in the left bar and x = 300 is in the picture.
    EXPECT_EQ(imgWide.pixelColor(10, 150), QColor(Qt::black));
    EXPECT_EQ(imgWide.pixelColor(300, 150), QColor(0, 160, 80));

    m_video.SetPlaying(false);
    // Stopping playback also drops the last frame.
    EXPECT_TRUE(pPlay->Frame().isNull());
}
