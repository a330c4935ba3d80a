/*
 * Drives the recording-plan bar with synthetic mouse events and renders. It checks that press,
 * move, release and leave signals carry the day, row and second under the pointer, that the range
 * tip text follows drag updates, and that painting shows segments and dims when disabled. SetUp
 * gives every test day 3 and a 484 by 51 size, so each expected second comes from 180 seconds a
 * pixel after the 3-pixel mark strip. The last test also renders a separate scale control,
 * comparing a plain strip with one that shows ticks.
 */
#include "media/QRecPlanControl.h"
#include "media/QScaleControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// 3 mark pixels + 481 plot pixels: 180 seconds a pixel; one row of 50 pixels.
const int WIDTH = 484;
const int HEIGHT = 51;

// Moves always go to y 10, inside the single plot row, so only x and the held buttons vary; no
// button is named as the one that changed.
void SendMove(QWidget* pWidget, int nX, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(nX, 10), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &event);
}

// A press reports the pressed button as held, while a release reports none held, as Qt does once
// the button is up.
void SendButton(QWidget* pWidget, QEvent::Type eType, Qt::MouseButton button, QPoint pt)
{
    QMouseEvent event(eType, QPointF(pt), button, eType == QEvent::MouseButtonPress ? button : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(pWidget, &event);
}

} // namespace

class QRecPlanControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bar.SetDay(3);
        m_bar.resize(WIDTH, HEIGHT);
    }
    QRecPlanControl m_bar;
};

TEST_F(QRecPlanControlTest, PressesInsideThePlotReportDayRowAndSecond)
{
    QSignalSpy spyDown(&m_bar, &QRecPlanControl::sgnOnLBtnDown);
    struct CASE
    {
        const char* szName;
        QPoint pt;
        Qt::MouseButton button;
        int nSecond; // -1: no signal
    };
    // Seconds follow (x - 3) * 180: x 43 gives 40 * 180 = 7200 and x 483 gives 480 * 180 = 86400.
    // Pixel row 50 and any x below 3 lie outside the plot and, like a right-button press, raise no
    // signal.
    const CASE CASES[] = {
        {"first plot column", {3, 10}, Qt::LeftButton, 0},
        {"40 pixels in", {43, 10}, Qt::LeftButton, 7200},
        {"last column gives exactly 86400", {WIDTH - 1, 10}, Qt::LeftButton, 86400},
        {"mark strip", {2, 10}, Qt::LeftButton, -1},
        {"last pixel row", {100, HEIGHT - 1}, Qt::LeftButton, -1},
        {"right button", {100, 10}, Qt::RightButton, -1},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        spyDown.clear();
        SendButton(&m_bar, QEvent::MouseButtonPress, c.button, c.pt);
        if (c.nSecond < 0) {
            EXPECT_EQ(spyDown.count(), 0);
            continue;
        }
        ASSERT_EQ(spyDown.count(), 1);
        // The first three signal arguments are day, row and second; day 3 comes from SetUp and row
        // 0 is the only row.
        EXPECT_EQ(spyDown[0][0].toInt(), 3);
        EXPECT_EQ(spyDown[0][1].toInt(), 0);
        EXPECT_EQ(spyDown[0][2].toInt(), c.nSecond);
    }
    // Every column of the bar maps into the day, the last one onto its end.
    for (int nX = 3; nX < WIDTH; ++nX)
        ASSERT_LE(m_bar.SecondAt(nX), 86400) << nX;
}

TEST_F(QRecPlanControlTest, MovesAndReleasesAreClampedAndKnowTheButtons)
{
    QSignalSpy spyMove(&m_bar, &QRecPlanControl::sgnOnMouseMove);
    QSignalSpy spyUp(&m_bar, &QRecPlanControl::sgnOnLBtnUp);
    QSignalSpy spyLeave(&m_bar, &QRecPlanControl::sgnOnMouseLeave);
    struct CASE
    {
        int nX;
        Qt::MouseButtons buttons;
        int nSecond;
        bool bLBtnDown;
    };
    // Moves are clamped rather than dropped: x -40 reads as 0 and x 684 as 86400. The fourth
    // argument is true only when the left button alone is held, so left plus right gives false.
    const CASE CASES[] = {
        {-40, Qt::LeftButton, 0, true},
        {WIDTH + 200, Qt::LeftButton, 86400, true},
        {43, Qt::NoButton, 7200, false},
        {43, Qt::LeftButton | Qt::RightButton, 7200, false},
    };
    for (const CASE& c : CASES) {
        spyMove.clear();
        SendMove(&m_bar, c.nX, c.buttons);
        ASSERT_EQ(spyMove.count(), 1) << c.nX;
        EXPECT_EQ(spyMove[0][2].toInt(), c.nSecond) << c.nX;
        EXPECT_EQ(spyMove[0][3].toBool(), c.bLBtnDown) << c.nX;
    }
    // A release past the right edge still reports, clamped to 86400, while a right-button release
    // at x 10 adds no signal.
    SendButton(&m_bar, QEvent::MouseButtonRelease, Qt::LeftButton, {WIDTH + 50, 10});
    ASSERT_EQ(spyUp.count(), 1);
    EXPECT_EQ(spyUp[0][2].toInt(), 86400);
    SendButton(&m_bar, QEvent::MouseButtonRelease, Qt::RightButton, {10, 10});
    EXPECT_EQ(spyUp.count(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&m_bar, &leave);
    ASSERT_EQ(spyLeave.count(), 1);
    EXPECT_EQ(spyLeave[0][0].toInt(), 3);
}

TEST_F(QRecPlanControlTest, RangeTipSpansTheWholeDragUntilRelease)
{
    // These are two draw updates within one drag; the expected text names 07:00:00 to 10:30:00,
    // which covers both of them.
    m_bar.UpdateRangeTip(true, 8 * 3600, 8 * 3600 + 1800);
    m_bar.UpdateRangeTip(true, 7 * 3600, 10 * 3600 + 1800);
    EXPECT_EQ(m_bar.RangeTipText(), "Draw time section from 07:00:00 to 10:30:00.");
    // The release ends the drag, so the next update, now an erase, is reported on its own from
    // 09:00 to 09:30.
    SendButton(&m_bar, QEvent::MouseButtonRelease, Qt::LeftButton, {50, 10});
    m_bar.UpdateRangeTip(false, 9 * 3600, 9 * 3600 + 1800);
    EXPECT_EQ(m_bar.RangeTipText(), "Erase time section from 09:00:00 to 09:30:00.");
}

TEST_F(QRecPlanControlTest, PaintsSegmentsAndHalfOpacityWhenDisabled)
{
    // One segment from second 0 to 43200 spans 43200 / 180 = 240 pixels, covering x 3 to 243, so x
    // 100 falls inside it and x 400 outside.
    m_bar.SetSegments({{0, 0, 43200}});
    QImage img(m_bar.size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    m_bar.render(&img);
    EXPECT_EQ(img.pixelColor(100, 25), QColor(249, 142, 11)) << "inside the range";
    EXPECT_EQ(img.pixelColor(400, 25), QColor(93, 100, 109)) << "outside it";

    m_bar.setEnabled(false);
    img.fill(Qt::black);
    m_bar.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    // Integer halves give 124 + 23 = 147 for red, with 2 of slack for rounding in the blend.
    const QColor clrHalf = img.pixelColor(100, 25);
    // The range at half opacity over the frame colour at half opacity over black.
    EXPECT_NEAR(clrHalf.red(), 249 / 2 + 93 / 4, 2);

    QScaleControl scale;
    scale.resize(WIDTH, 20);
    QImage imgScale(scale.size(), QImage::Format_ARGB32);
    scale.render(&imgScale);
    // Without SetShowScale, every seventh column of row 15, both ends excluded, is expected in the
    // frame colour.
    for (int nX = 1; nX < WIDTH - 1; nX += 7)
        ASSERT_EQ(imgScale.pixelColor(nX, 15), QColor(93, 100, 109)) << "a plain strip without the scale";
    scale.SetShowScale(true);
    scale.render(&imgScale);
    // With the scale shown, x 3, the first plot column, carries a tick in a colour of its own.
    EXPECT_EQ(imgScale.pixelColor(3, 15), QColor(65, 65, 65)) << "the first tick";
}
