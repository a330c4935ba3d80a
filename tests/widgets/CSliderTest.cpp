/*
 * Tests the slider's mapping from a widget position to a value, at the ends of its travel and
 * across the whole int range. It then drives the custom slider with synthetic mouse events. A
 * left-button drag must move only the slider position and the value label; the value is set and
 * signalled once, on release; and the right button changes nothing.
 */
#include "widgets/CSlider.h"
#include "widgets/QCustomSlider.h"

#include "CVdTestBase.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>

namespace {

// The event is sent synchronously. A release reports no buttons held, and every other event
// reports the given button held.
void SendMouse(QWidget* pWidget, QEvent::Type eType, const QPoint& pt, Qt::MouseButton eButton)
{
    const Qt::MouseButtons eButtons = eType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(eButton);
    QMouseEvent event(eType, pt, pWidget->mapToGlobal(pt), eButton, eButtons, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &event);
}

struct SLIDER_CASE
{
    const char* szName;
    Qt::Orientation eOrientation;
    QSize size;
    QPoint pos;
    int nExpected;
};

// Range 0..100. A 200 x 20 horizontal slider has a 10-px handle and 190 px of travel starting at x = 5.
const SLIDER_CASE SLIDER_CASES[] = {
    {"left of the groove", Qt::Horizontal, QSize(200, 20), QPoint(-50, 10), 0},
    {"start of the travel", Qt::Horizontal, QSize(200, 20), QPoint(5, 10), 0},
    {"middle", Qt::Horizontal, QSize(200, 20), QPoint(100, 10), 50},
    {"end of the travel", Qt::Horizontal, QSize(200, 20), QPoint(195, 10), 100},
    {"right of the groove", Qt::Horizontal, QSize(200, 20), QPoint(500, 10), 100},
    {"one pixel short of the end", Qt::Horizontal, QSize(200, 20), QPoint(194, 10), 99},
    {"top is the maximum", Qt::Vertical, QSize(20, 200), QPoint(10, 0), 100},
    {"bottom is the minimum", Qt::Vertical, QSize(20, 200), QPoint(10, 199), 0},
    {"vertical middle", Qt::Vertical, QSize(20, 200), QPoint(10, 100), 50},
    {"no travel, horizontal", Qt::Horizontal, QSize(10, 20), QPoint(5, 10), 0},
    {"no travel, vertical", Qt::Vertical, QSize(20, 10), QPoint(10, 5), 100},
    {"shorter than its handle", Qt::Horizontal, QSize(4, 20), QPoint(2, 10), 0},
};

} // namespace

// Worked through the 200 px layout, x = 100 gives 95 of 190 px, or 50. x = 194 gives 189 of 190,
// about 99.47, reported as 99. Positions past either end clamp. Vertical sliders put the maximum
// at the top. Sliders with no travel, or shorter than the handle, still return an end value.
TEST(CSliderTest, PositionMapsToValueAtTheBoundaries)
{
    for (const SLIDER_CASE& c : SLIDER_CASES)
    {
        SCOPED_TRACE(c.szName);
        CSlider slider(c.eOrientation);
        slider.setRange(0, 100);
        slider.resize(c.size);
        EXPECT_EQ(slider.PositionToValue(c.pos), c.nExpected);
    }
}

// The span from INT_MIN to INT_MAX does not fit in an int, yet both ends must map exactly.
TEST(CSliderTest, WholeIntRangeDoesNotOverflow)
{
    CSlider slider(Qt::Horizontal);
    slider.setRange(INT_MIN, INT_MAX);
    slider.resize(200, 20);
    EXPECT_EQ(slider.PositionToValue(QPoint(5, 10)), INT_MIN);
    EXPECT_EQ(slider.PositionToValue(QPoint(195, 10)), INT_MAX);
}

TEST(CSliderTest, ClickSetsTheValueOnReleaseAndReportsItOnce)
{
    QCustomSlider custom(Qt::Horizontal);
    custom.setRange(0, 100);
    custom.resize(260, 30);
    custom.show();
    CSlider* pSlider = custom.Slider();
    QSignalSpy spyValue(&custom, &QCustomSlider::SigValueChanged);

    // These follow the layout in the case table: the handle is half the height wide, travel starts
    // a quarter of the height in, and it spans the width minus half the height.
    const int nY = pSlider->height() / 2;
    const int nTravel = pSlider->width() - pSlider->height() / 2;
    const int nStart = pSlider->height() / 4;
    // The press lands at the middle of the travel, but the handle does not jump there.
    SendMouse(pSlider, QEvent::MouseButtonPress, QPoint(nStart + nTravel / 2, nY), Qt::LeftButton);
    EXPECT_EQ(pSlider->sliderPosition(), 0) << "the handle does not jump on the press";

    // Dragging to a quarter of the travel moves the slider position and the label, but not the
    // value.
    SendMouse(pSlider, QEvent::MouseMove, QPoint(nStart + nTravel / 4, nY), Qt::LeftButton);
    EXPECT_EQ(custom.ValueLabel()->text(), QString::number(pSlider->sliderPosition()));
    EXPECT_GT(pSlider->sliderPosition(), 0);
    EXPECT_EQ(custom.value(), 0) << "without tracking the value waits for the release";
    EXPECT_EQ(spyValue.count(), 0);

    // The release at the end of the travel sets the value to 100 and emits once.
    SendMouse(pSlider, QEvent::MouseButtonRelease, QPoint(nStart + nTravel, nY), Qt::LeftButton);
    EXPECT_EQ(custom.value(), 100);
    EXPECT_EQ(custom.ValueLabel()->text(), QString("100"));
    ASSERT_EQ(spyValue.count(), 1);
    EXPECT_EQ(spyValue.at(0).at(0).toInt(), 100);

    // Setting the value it already holds emits nothing; a new value emits again.
    custom.setValue(100);
    EXPECT_EQ(spyValue.count(), 1) << "the same value is not reported again";
    custom.setValue(70);
    EXPECT_EQ(spyValue.count(), 2);
}

TEST(CSliderTest, RightButtonDoesNothing)
{
    CSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.resize(200, 20);
    // A right-button press, move and release must neither grab the handle nor change the value.
    SendMouse(&slider, QEvent::MouseButtonPress, QPoint(150, 10), Qt::RightButton);
    SendMouse(&slider, QEvent::MouseMove, QPoint(100, 10), Qt::RightButton);
    SendMouse(&slider, QEvent::MouseButtonRelease, QPoint(100, 10), Qt::RightButton);
    EXPECT_FALSE(slider.isSliderDown());
    EXPECT_EQ(slider.value(), 0);
}
