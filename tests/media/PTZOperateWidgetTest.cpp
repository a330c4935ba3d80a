/*
 * Tests the PTZ direction pad and its operate widget. A standalone pad checks how points map to
 * eight 45-degree sectors around a hub, with -1 for points in the hub or off the ring. The fixture
 * shows the widget, gives it a device logged in from the farm, and presses the pad with QTest
 * events. The PTZ requests are then read back from the simulator's per-device JSON under
 * "ptzCommands". Pressing a straight arrow sends ptz.start at once, and a release or any
 * interruption of the press sends the matching ptz.stop exactly once. Diagonals, the hub and
 * points off the ring send nothing.
 */
#include "CDeviceTestBase.h"

#include "device/CDevice.h"
#include "device/JsonAccess.h"
#include "media/PTZBtns.h"
#include "media/PTZOperateWidget.h"

#include "bksim.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>

namespace {

Json::Value PtzCommands()
{
    // A 1 MiB zero-filled buffer; the zeros after whatever the simulator writes end the C string
    // that ParseJson reads.
    std::string strText(1 << 20, '\0');
    BK_SimGetDeviceJson("SIMV3001", &strText[0], static_cast<int32_t>(strText.size()));
    Json::Value js;
    ParseJson(strText.c_str(), js);
    // If there is no "ptzCommands" member this yields a null value, whose size() is 0, which the
    // nothing-sent checks rely on.
    return js["ptzCommands"];
}

// Points of the pad relative to its ring's centre.
QPoint AtCentre(const Zelt::PTZBtns& pad, int dx, int dy)
{
    // Offsets from CenterX/CenterY keep the test points tied to the ring rather than to the pad's
    // outer size.
    return QPoint(pad.CenterX() + dx, pad.CenterY() + dy);
}

class PTZOperateWidgetTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        LoadFarm("farm-image-page.json");
        m_pWidget = std::make_unique<PTZOperateWidget>();
        m_pWidget->show();
        // The window has to be exposed before any QTest event, so hover, leave and activation
        // behave as on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pWidget.get()));
    }

    void TearDown() override
    {
        m_pWidget.reset();
        CDeviceTestBase::TearDown();
    }

    CDevice* Camera()
    {
        if (!Manager()->LoginDevice(Local(20), 37777, "admin", "Img-Admin-01", nullptr, false))
            return nullptr;
        // Pending events are processed before the device is looked up in the list.
        QCoreApplication::processEvents();
        return static_cast<CDevice*>(Listed(Local(20)));
    }

    Zelt::PTZBtns& Pad() { return *m_pWidget->Pad(); }
    void Press(int dx, int dy) { QTest::mousePress(&Pad(), Qt::LeftButton, Qt::NoModifier, AtCentre(Pad(), dx, dy)); }
    void Release(int dx, int dy)
    {
        QTest::mouseRelease(&Pad(), Qt::LeftButton, Qt::NoModifier, AtCentre(Pad(), dx, dy));
    }

    // One kept command: method, code, arg1, arg2, arg3, channel.
    static void ExpectCommand(const Json::Value& js, const char* szMethod, const char* szCode, int nArg1, int nArg2,
                              int nChannel)
    {
        EXPECT_EQ(js["method"].asString(), szMethod);
        EXPECT_EQ(js["params"]["code"].asString(), szCode);
        EXPECT_EQ(js["params"]["arg1"].asInt(), nArg1);
        // Traced from the tests: a start carries the speed in both arg1 and arg2, while a stop
        // keeps the speed in arg1 and sends 0 in arg2.
        EXPECT_EQ(js["params"]["arg2"].asInt(), nArg2);
        EXPECT_EQ(js["params"]["arg3"].asInt(), 0);
        EXPECT_EQ(js["params"]["channel"].asInt(), nChannel);
    }

    std::unique_ptr<PTZOperateWidget> m_pWidget;
};

} // namespace

TEST(PTZBtnsTest, PointsMapToSectorsOfTheRing)
{
    Zelt::PTZBtns pad;
    ASSERT_EQ(pad.size(), QSize(120, 122));
    // The hub and ring radii below are measured from (60, 61), not from the pad's geometric
    // middle.
    ASSERT_EQ(QPoint(pad.CenterX(), pad.CenterY()), QPoint(60, 61));
    struct ROW
    {
        const char* szName;
        int dx, dy;
        int nSector;
    };
    // Sector 0 is up and the numbers rise clockwise in 45-degree steps. Borders lie 22.5 degrees
    // off each axis: (30,-12) is about 21.8 degrees above right and stays in sector 2, while
    // (30,-13) is about 23.4 degrees and falls into sector 1. The hub ends between 22 and 23 px,
    // and the ring between about 58 px (41,-41) and 59.4 px (42,-42).
    const ROW rows[] = {
        {"centre", 0, 0, -1},
        {"10 px up, inside the hub", 0, -10, -1},
        {"just inside the hub", 0, -22, -1},
        {"inner edge", 0, -23, 0},
        {"outer edge", 0, -58, 0},
        {"60 px up, outside the ring", 0, -60, -1},
        {"up", 0, -30, 0},
        {"right", 30, 0, 2},
        {"down", 0, 30, 4},
        {"left", -30, 0, 6},
        {"up-right", 21, -21, 1},
        {"down-right", 21, 21, 3},
        {"down-left", -21, 21, 5},
        {"up-left", -21, -21, 7},
        {"outer diagonal", 41, -41, 1},
        {"diagonal beyond the ring", 42, -42, -1},
        {"right, below the border", 30, -12, 2},
        {"up-right, above the border", 30, -13, 1},
        {"up, left of the border", 12, -30, 0},
        {"up-right, right of the border", 13, -30, 1},
        {"left, below the centre", -30, 12, 6},
        {"down-left", -30, 13, 5},
        {"down, right of the centre", 12, 30, 4},
        {"down-right", 13, 30, 3},
    };
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.szName);
        EXPECT_EQ(pad.GetSectorAt(60 + row.dx, 61 + row.dy), row.nSector);
    }
}

TEST_F(PTZOperateWidgetTest, PressStartsAndReleaseStopsTheSameDirection)
{
    CDevice* pDevice = Camera();
    ASSERT_NE(pDevice, nullptr);
    m_pWidget->SetDevice(pDevice);
    m_pWidget->SetChannel(0);
    Press(0, -30);
    EXPECT_TRUE(Pad().IsPressed());
    EXPECT_EQ(Pad().State(), Zelt::PTZBtns::STATE_PRESSED);
    // The start is sent on press, not on release.
    ASSERT_EQ(PtzCommands().size(), 1u);
    // The pointer moves on to the right arrow; the release still names the pressed one.
    QTest::mouseMove(&Pad(), AtCentre(Pad(), 30, 0));
    Release(30, 0);
    const Json::Value jsCommands = PtzCommands();
    ASSERT_EQ(jsCommands.size(), 2u);
    ExpectCommand(jsCommands[0], "ptz.start", "Up", 5, 5, 0);
    // The stop names Up, the pressed direction, even though the release happens over Right.
    ExpectCommand(jsCommands[1], "ptz.stop", "Up", 5, 0, 0);
    EXPECT_FALSE(Pad().IsPressed());
    EXPECT_EQ(Pad().State(), Zelt::PTZBtns::STATE_IDLE);
}

TEST_F(PTZOperateWidgetTest, SpeedAndChannelTravelWithTheRequests)
{
    CDevice* pDevice = Camera();
    ASSERT_NE(pDevice, nullptr);
    m_pWidget->SetDevice(pDevice);
    EXPECT_EQ(m_pWidget->SpeedBox()->currentText(), "5");
    EXPECT_EQ(m_pWidget->SpeedBox()->count(), 8);
    // With the default "5", the eighth entry sends 8 in both arg1 and arg2 of the start.
    m_pWidget->SpeedBox()->setCurrentIndex(7);
    m_pWidget->SetChannel(2);
    Press(-30, 0);
    Release(-30, 0);
    const Json::Value jsCommands = PtzCommands();
    ASSERT_EQ(jsCommands.size(), 2u);
    ExpectCommand(jsCommands[0], "ptz.start", "Left", 8, 8, 2);
    // The channel set before the press travels with both the start and the stop.
    ExpectCommand(jsCommands[1], "ptz.stop", "Left", 8, 0, 2);
}

TEST_F(PTZOperateWidgetTest, DiagonalsAndTheHubSendNothing)
{
    CDevice* pDevice = Camera();
    ASSERT_NE(pDevice, nullptr);
    m_pWidget->SetDevice(pDevice);
    // Two diagonals, a hub point and a point just outside the ring; none of them should arm the
    // pad.
    const QPoint points[] = {{21, -21}, {-21, 21}, {0, -10}, {0, -60}};
    for (const QPoint& pt : points) {
        // Packs the point into one trace number, e.g. (21,-21) gives 2079.
        SCOPED_TRACE(pt.x() * 100 + pt.y());
        Press(pt.x(), pt.y());
        EXPECT_FALSE(Pad().IsPressed());
        EXPECT_EQ(Pad().State(), Zelt::PTZBtns::STATE_IDLE);
        Release(pt.x(), pt.y());
    }
    EXPECT_EQ(PtzCommands().size(), 0u);
}

TEST_F(PTZOperateWidgetTest, HoverHighlightsStraightArrowsOnly)
{
    const QPoint ptLeftArrow = AtCentre(Pad(), -36, -1);
    const QColor clrNormal = QColor(Pad().grab().toImage().pixel(ptLeftArrow));
    QTest::mouseMove(&Pad(), AtCentre(Pad(), -30, 0));
    EXPECT_EQ(Pad().State(), Zelt::PTZBtns::STATE_HOVER);
    const QColor clrHover = QColor(Pad().grab().toImage().pixel(ptLeftArrow));
    EXPECT_NE(clrHover, clrNormal);
    // The highlight is the accent blue.
    EXPECT_GT(clrHover.blue(), clrHover.red() + 100);
    // This image is taken while the left arrow is still highlighted, so the inequality below shows
    // that the diagonal hover repaints the pad differently.
    const QImage imgIdle = Pad().grab().toImage();
    QTest::mouseMove(&Pad(), AtCentre(Pad(), -21, -21));
    EXPECT_EQ(Pad().CurrentSector(), 7);
    QTest::mouseMove(&Pad(), AtCentre(Pad(), -21, -20));
    const QImage imgDiagonal = Pad().grab().toImage();
    // Hovering a diagonal leaves the left arrow in its normal colour.
    EXPECT_EQ(QColor(imgDiagonal.pixel(ptLeftArrow)), clrNormal);
    EXPECT_NE(imgDiagonal, imgIdle);
}

// Whatever takes the pointer away mid-press, the movement is stopped; the late release sends nothing more.
TEST_F(PTZOperateWidgetTest, APressEndedWithoutReleaseSendsTheStop)
{
    CDevice* pDevice = Camera();
    ASSERT_NE(pDevice, nullptr);
    m_pWidget->SetDevice(pDevice);
    QWidget other;
    struct ROW
    {
        const char* szName;
        std::function<void()> fnInterrupt;
    };
    const ROW rows[] = {
        {"pointer leaves", [&] {
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(&Pad(), &leave);
         }},
        {"page hidden", [&] { m_pWidget->hide(); }},
        {"pad disabled", [&] { Pad().setEnabled(false); }},
        {"another window (a modal box) activated", [&] {
             other.show();
             QApplication::setActiveWindow(&other);
         }},
        {"device released by the page", [&] { m_pWidget->SetDevice(nullptr); }},
        {"channel changed by the page", [&] { m_pWidget->SetChannel(1); }},
    };
    Json::ArrayIndex nSent = 0;
    // The request log is not cleared between rows, so nSent tracks the running total and each row
    // must add exactly two commands.
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.szName);
        // Each row restores everything the previous interrupt changed: shown, device, channel 0,
        // enabled, active window.
        m_pWidget->show();
        m_pWidget->SetDevice(pDevice);
        m_pWidget->SetChannel(0);
        Pad().setEnabled(true);
        QApplication::setActiveWindow(m_pWidget.get());
        Press(0, 30);
        ASSERT_TRUE(Pad().IsPressed());
        row.fnInterrupt();
        EXPECT_FALSE(Pad().IsPressed());
        // The late release must add nothing, so the only stop is the one sent by the interruption.
        Release(0, 30);
        const Json::Value jsCommands = PtzCommands();
        ASSERT_EQ(jsCommands.size(), nSent + 2);
        ExpectCommand(jsCommands[nSent], "ptz.start", "Down", 5, 5, 0);
        // Even when the interrupt released the device or changed the channel, the stop still goes
        // out with the pressed direction and channel 0.
        ExpectCommand(jsCommands[nSent + 1], "ptz.stop", "Down", 5, 0, 0);
        nSent += 2;
    }
}

TEST_F(PTZOperateWidgetTest, WithoutADeviceNothingIsSent)
{
    ASSERT_NE(Camera(), nullptr);
    // The log is cleared after login, so the login's own requests do not count.
    BK_SimClearRequestLog();
    Press(0, -30);
    // Without a device the pad still shows the press, but no request leaves, and no "ptz" text
    // appears anywhere in the request log.
    EXPECT_TRUE(Pad().IsPressed());
    Release(0, -30);
    EXPECT_EQ(PtzCommands().size(), 0u);
    EXPECT_EQ(RequestLog().find("ptz"), std::string::npos) << RequestLog();
}
