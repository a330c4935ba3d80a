/*
 * Tests the focus-assist dialog and its focus widget. The first fixture drives CVideoInFocusDlg
 * directly through its button slots and AddFocusValue. It then reads back the widget's samples,
 * maximum, current figure and a grabbed image, in which red pixels are taken as the current-figure
 * line and green pixels as the curve. Sampling has to be started before figures are fed, because
 * figures that arrive while stopped are dropped; adjusting freezes the sample list and only moves
 * the current figure. The second fixture logs into a camera from the loaded farm and waits for the
 * device's focus callback to deliver the same figures asynchronously.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"
#include "media/CVideoInFocusDlg.h"
#include "media/CVideoInFocusWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The dialog alone, with figures fed as the device's queued call would.
class CVideoInFocusDlgTest : public ::testing::Test
{
protected:
    // Each test gets a fresh dialog with no parent, so the unique_ptr alone destroys it.
    void SetUp() override { m_pDlg = std::make_unique<CVideoInFocusDlg>(nullptr); }

    // Figures go in one call per value and in order, because repeat-skipping and the maximum index
    // both depend on that order.
    void Feed(const std::vector<int>& vecValues)
    {
        for (int nValue : vecValues)
            m_pDlg->AddFocusValue(nValue);
    }

    // Grabs the focus widget rather than the whole dialog, so pixel rows match the widget's own
    // rect (bottom row 289 in the tests below).
    QImage Render() const { return m_pDlg->FocusWidget()->grab().toImage(); }

    std::unique_ptr<CVideoInFocusDlg> m_pDlg;
};

// Strong red with little green or blue; this is the colour the tests take for the current-figure
// line.
bool IsRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

// Green with little red or blue; this is the colour the tests take for the curve.
bool IsGreen(QRgb c)
{
    return qGreen(c) > 100 && qRed(c) < 60 && qBlue(c) < 60;
}

// Rows of the image holding a pixel of the colour, from row nFirst on.
std::vector<int> RowsWith(const QImage& img, bool (*pfnColour)(QRgb), int nFirst = 0)
{
    // Each row is pushed at most once, because the inner loop breaks on its first match, and the
    // rows come out in ascending order. An empty result means the colour does not appear from
    // nFirst down.
    std::vector<int> vecRows;
    for (int y = nFirst; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (pfnColour(img.pixel(x, y))) {
                vecRows.push_back(y);
                break;
            }
        }
    }
    return vecRows;
}

} // namespace

// Only a figure equal to the one just before it is dropped: 5,5,7,7,3,5 keeps 5,7,3,5, and the
// last 5 stays even though 5 was seen earlier. The maximum 7 keeps the index of its first
// occurrence, 1.
TEST_F(CVideoInFocusDlgTest, SamplingSkipsRepeatsOfTheLastFigureOnly)
{
    m_pDlg->SlotBtnSamplingClicked();
    Feed({5, 5, 7, 7, 3, 5});
    const CVideoInFocusWidget* pWidget = m_pDlg->FocusWidget();
    EXPECT_EQ(pWidget->Samples(), (std::vector<int>{5, 7, 3, 5}));
    EXPECT_EQ(pWidget->Maximum(), 7);
    EXPECT_EQ(pWidget->MaximumIndex(), 1);
}

// Feeding 1..1100 keeps exactly MAX_SAMPLES values, ending at 1001, so the size check pins
// MAX_SAMPLES at 1001. The maximum is the last value kept, at index 1000.
TEST_F(CVideoInFocusDlgTest, SamplesStopAt1001UntilStop)
{
    m_pDlg->SlotBtnSamplingClicked();
    for (int i = 1; i <= 1100; ++i)
        m_pDlg->AddFocusValue(i);
    const CVideoInFocusWidget* pWidget = m_pDlg->FocusWidget();
    ASSERT_EQ(pWidget->Samples().size(), static_cast<size_t>(CVideoInFocusDlg::MAX_SAMPLES));
    EXPECT_EQ(pWidget->Samples().back(), 1001);
    EXPECT_EQ(pWidget->Maximum(), 1001);
    EXPECT_EQ(pWidget->MaximumIndex(), 1000);
    m_pDlg->SlotBtnStopClicked();
    // Stop clears the samples and resets the maximum to 0.
    EXPECT_TRUE(pWidget->Samples().empty());
    EXPECT_EQ(pWidget->Maximum(), 0);
    // Stop keeps the index and the current figure; the next run replaces them.
    EXPECT_EQ(pWidget->MaximumIndex(), 1000);
    m_pDlg->SlotBtnSamplingClicked();
    m_pDlg->AddFocusValue(4);
    EXPECT_EQ(pWidget->Samples(), (std::vector<int>{4}));
    EXPECT_EQ(pWidget->MaximumIndex(), 0);
}

// Before sampling starts, 9 and 8 are dropped and Current stays 0. After adjusting starts, 3 and 4
// only move Current, which ends on the latest value, 4.
TEST_F(CVideoInFocusDlgTest, FiguresWhileStoppedAreDroppedAndAdjustingKeepsOnlyTheLatest)
{
    const CVideoInFocusWidget* pWidget = m_pDlg->FocusWidget();
    Feed({9, 8});
    EXPECT_TRUE(pWidget->Samples().empty());
    EXPECT_EQ(pWidget->Current(), 0);
    m_pDlg->SlotBtnSamplingClicked();
    Feed({2, 6});
    m_pDlg->SlotBtnFocusClicked();
    Feed({3, 4});
    EXPECT_EQ(pWidget->Samples(), (std::vector<int>{2, 6}));
    EXPECT_EQ(pWidget->Current(), 4);
}

TEST_F(CVideoInFocusDlgTest, ButtonsFollowTheState)
{
    struct ROW
    {
        const char* szName;
        void (CVideoInFocusDlg::*pfnSlot)();
        bool bSample, bAdjust, bStop;
        int nState;
    };
    // The rows run in order and each one starts from the state the previous row left. State 0
    // enables only Sample, 1 enables Adjust and Stop, and 2 enables only Stop, so Stop is reached
    // from both 1 and 2.
    const ROW rows[] = {
        {"sample", &CVideoInFocusDlg::SlotBtnSamplingClicked, false, true, true, 1},
        {"adjust", &CVideoInFocusDlg::SlotBtnFocusClicked, false, false, true, 2},
        {"stop", &CVideoInFocusDlg::SlotBtnStopClicked, true, false, false, 0},
        {"sample again", &CVideoInFocusDlg::SlotBtnSamplingClicked, false, true, true, 1},
        {"stop while sampling", &CVideoInFocusDlg::SlotBtnStopClicked, true, false, false, 0},
    };
    EXPECT_EQ(m_pDlg->State(), 0);
    EXPECT_TRUE(m_pDlg->SampleButton()->isEnabled());
    EXPECT_FALSE(m_pDlg->AdjustButton()->isEnabled());
    EXPECT_FALSE(m_pDlg->StopButton()->isEnabled());
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.szName);
        (m_pDlg.get()->*row.pfnSlot)();
        EXPECT_EQ(m_pDlg->SampleButton()->isEnabled(), row.bSample);
        EXPECT_EQ(m_pDlg->AdjustButton()->isEnabled(), row.bAdjust);
        EXPECT_EQ(m_pDlg->StopButton()->isEnabled(), row.bStop);
        EXPECT_EQ(m_pDlg->State(), row.nState);
        // The widget's Mode is expected to mirror the dialog's State at every step.
        EXPECT_EQ(m_pDlg->FocusWidget()->Mode(), row.nState);
    }
}

TEST_F(CVideoInFocusDlgTest, CurrentFigureLineLandsAgainstTheBestArea)
{
    // A status without the failure flag leaves the widget's message text empty (see the last
    // dialog test), so only the line and curve colours appear in the image.
    m_pDlg->SetStatusText("The Best Area", false);
    m_pDlg->SlotBtnSamplingClicked();
    Feed({10, 20, 5});
    m_pDlg->SlotBtnFocusClicked();
    const int nBottom = m_pDlg->FocusWidget()->rect().bottom();
    // The expected rows below depend on this height; with maximum 20 and a band of 50, each unit
    // is 12 px.
    ASSERT_EQ(nBottom, 289);
    struct ROW
    {
        int nCurrent;
        int nLineY;
    };
    // y = bottom - v * (290 - 50) / 20: the maximum one pixel inside the band, larger ones higher in it.
    const ROW rows[] = {{20, 49}, {24, 1}, {10, 169}, {0, 289}};
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.nCurrent);
        m_pDlg->AddFocusValue(row.nCurrent);
        const QImage img = Render();
        // Exactly one red row is expected, so the line is one pixel thick.
        EXPECT_EQ(RowsWith(img, IsRed), std::vector<int>{row.nLineY});
        // The line runs across the whole width.
        EXPECT_TRUE(IsRed(img.pixel(0, row.nLineY)));
        EXPECT_TRUE(IsRed(img.pixel(img.width() - 1, row.nLineY)));
    }
    const QImage img = Render();
    // The band is dark gray down to row 49; the curve starts at the left edge with the first sample.
    EXPECT_EQ(QColor(img.pixel(300, 10)), QColor(Qt::darkGray));
    EXPECT_EQ(QColor(img.pixel(300, 50)), QColor(Qt::black));
    EXPECT_TRUE(IsGreen(img.pixel(0, 169)));
    // The curve uses the same scale as the line: the first sample, 10, sits on row 169, and the
    // maximum, 20, on row 49.
    EXPECT_TRUE(IsGreen(img.pixel(5, 49)));
}

TEST_F(CVideoInFocusDlgTest, LongSampleListsShowTheWindowAroundTheBestFigure)
{
    struct ROW
    {
        const char* szName;
        int nPeakIndex;
        int nPeakStep; // steps from the left edge where the best figure is drawn
    };
    // 300 samples; the window of 100 starts 50 before the best one, clamped to the list.
    const ROW rows[] = {{"centred", 150, 51}, {"near the start", 10, 11}, {"near the end", 290, 91}};
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.szName);
        // Stop before Sampling so each row starts from an empty sample list on the reused dialog.
        m_pDlg->SlotBtnStopClicked();
        m_pDlg->SlotBtnSamplingClicked();
        for (int i = 0; i < 300; ++i)
            m_pDlg->AddFocusValue(1000 - 40 * std::abs(i - row.nPeakIndex));
        ASSERT_EQ(m_pDlg->FocusWidget()->MaximumIndex(), row.nPeakIndex);
        m_pDlg->SlotBtnFocusClicked();
        const QImage img = Render();
        const int nStep = img.width() / CVideoInFocusWidget::CURVE_WINDOW;
        const int xPeak = row.nPeakStep * nStep;
        EXPECT_TRUE(IsGreen(img.pixel(xPeak, 49)));
        // Row 49 is the maximum's row. Any green on it must lie within one step of the expected
        // peak column, so the peak is drawn once and in the right place.
        for (int x = 0; x < img.width(); ++x) {
            if (IsGreen(img.pixel(x, 49))) {
                EXPECT_LE(std::abs(x - xPeak), nStep) << x;
            }
        }
    }
}

TEST_F(CVideoInFocusDlgTest, WithoutAPositiveMaximumNoCurveAndNoLineAreDrawn)
{
    m_pDlg->SlotBtnSamplingClicked();
    // No figure exceeds 0, so the maximum stays 0 and nothing positive is left to scale against.
    Feed({0, -3, 0});
    ASSERT_EQ(m_pDlg->FocusWidget()->Maximum(), 0);
    EXPECT_TRUE(RowsWith(Render(), IsGreen).empty());
    m_pDlg->SlotBtnFocusClicked();
    m_pDlg->AddFocusValue(0);
    const QImage img = Render();
    EXPECT_TRUE(RowsWith(img, IsRed).empty());
    // Rows above BEST_AREA_HEIGHT are not checked here, only the curve area below the band.
    EXPECT_TRUE(RowsWith(img, IsGreen, CVideoInFocusWidget::BEST_AREA_HEIGHT).empty());
}

// A failure status leaves green pixels in the image; a later non-failure status clears the message
// text, sets the band text and removes them.
TEST_F(CVideoInFocusDlgTest, AnEarlierFailureTextGoesOnSuccess)
{
    m_pDlg->SetStatusText("Failed to turn on the focus assistant.", true);
    m_pDlg->SlotBtnStopClicked();
    EXPECT_FALSE(RowsWith(Render(), IsGreen).empty());
    m_pDlg->SetStatusText("The Best Area", false);
    m_pDlg->SlotBtnStopClicked();
    EXPECT_TRUE(m_pDlg->FocusWidget()->MessageText().isEmpty());
    EXPECT_EQ(m_pDlg->FocusWidget()->BestAreaText(), "The Best Area");
    EXPECT_TRUE(RowsWith(Render(), IsGreen).empty());
}

// The camera's figures reach the dialog through the device's focus callback.
class CVideoInFocusDeviceTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        // Base SetUp has to run first, because loading the farm file uses what it prepares.
        LoadFarm("farm-image-page.json");
    }
};

TEST_F(CVideoInFocusDeviceTest, CameraFiguresReachTheDialog)
{
    ASSERT_TRUE(Manager()->LoginDevice(Local(20), 37777, "admin", "Img-Admin-01", nullptr, false));
    auto* pDevice = static_cast<CDevice*>(Listed(Local(20)));
    ASSERT_NE(pDevice, nullptr);
    CVideoInFocusDlg dlg(nullptr);
    // Sampling starts before focus assist is switched on, so the camera's first figures are kept
    // rather than dropped.
    dlg.SlotBtnSamplingClicked();
    ASSERT_TRUE(pDevice->StartPreview(1, 0));
    ASSERT_TRUE(pDevice->StartFocusAssist(&dlg));
    // The camera repeats 5, 5, 7, 7, 3, 5.
    ASSERT_TRUE(WaitUntil([&] { return dlg.FocusWidget()->Samples().size() >= 4; }));
    const std::vector<int>& vecSamples = dlg.FocusWidget()->Samples();
    // Only the first four are compared, because the camera keeps repeating its sequence and more
    // samples may already have arrived.
    EXPECT_EQ(std::vector<int>(vecSamples.begin(), vecSamples.begin() + 4), (std::vector<int>{5, 7, 3, 5}));
    EXPECT_EQ(dlg.FocusWidget()->Maximum(), 7);
    EXPECT_EQ(dlg.FocusWidget()->MaximumIndex(), 1);
    dlg.SlotBtnFocusClicked();
    // Once adjusting, Current follows the camera's repeating figures, so it eventually reaches 3.
    ASSERT_TRUE(WaitUntil([&] { return dlg.FocusWidget()->Current() == 3; }));
    EXPECT_TRUE(pDevice->StopPreview());
}
