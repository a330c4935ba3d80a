/*
 * Tests CBaseDlg, a frameless translucent dialog with its own title bar. The tests cover its
 * buttons, the fade timers stepped by hand with FireTimer, dragging, maximize and restore with the
 * shadow margin, hiding the title, timed label tips and edge resizing. The fixture creates a fresh
 * 400 x 300 dialog titled "Frame" for each test and destroys it before the base class tears down.
 * Mouse input is sent as synthetic events at screen positions, and pixel checks read the grabbed
 * image.
 */
#include "WidgetTestHelpers.h"

#include "widgets/CBaseDlg.h"

#include "CVdTestBase.h"
#include "WaitUntil.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CBaseDlgTest : public CVdTestBase
{
protected:
    void SetUp() override
    {
        CVdTestBase::SetUp();
        m_pDlg = std::make_unique<CBaseDlg>(nullptr);
        m_pDlg->SetTitle("Frame");
        m_pDlg->resize(400, 300);
    }
    void TearDown() override
    {
        m_pDlg.reset();
        CVdTestBase::TearDown();
    }

    // Turns a point in dialog coordinates into the screen position that SendMouse is given.
    QPoint GlobalAt(int nX, int nY) const { return m_pDlg->mapToGlobal(QPoint(nX, nY)); }

    std::unique_ptr<CBaseDlg> m_pDlg;
};

TEST_F(CBaseDlgTest, BuildsTheFrameWithItsButtons)
{
    EXPECT_TRUE(m_pDlg->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(m_pDlg->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(m_pDlg->CloseButton()->objectName(), "BtnClose");
    // By default only the close button shows, yet all three buttons are 32 x 32.
    EXPECT_TRUE(m_pDlg->MaximizeButton()->isHidden());
    EXPECT_TRUE(m_pDlg->MinimizeButton()->isHidden());
    EXPECT_FALSE(m_pDlg->CloseButton()->isHidden());
    for (QToolButton* pButton : {m_pDlg->MaximizeButton(), m_pDlg->MinimizeButton(), m_pDlg->CloseButton()})
    {
        EXPECT_EQ(pButton->size(), QSize(32, 32));
        EXPECT_FALSE(pButton->icon().isNull()) << "frame icons come from the embedded skin";
    }
    // Before any fade is set, both timers run at 20 ms and the dialog is fully opaque.
    EXPECT_EQ(m_pDlg->FadeInTimer()->interval(), 20);
    EXPECT_EQ(m_pDlg->FadeOutTimer()->interval(), 20);
    EXPECT_FLOAT_EQ(m_pDlg->EffectOpacity(), 1.0);

    // The close button closes the dialog.
    m_pDlg->show();
    m_pDlg->CloseButton()->click();
    EXPECT_TRUE(m_pDlg->isHidden());
}

TEST_F(CBaseDlgTest, FadeEffectSetsOnlyOneInterval)
{
    struct FADE_CASE { const char* szName; bool bFadeIn; int nInMs; int nOutMs; };
    // With the same durations, exactly one timer changes to 10 ms and the other keeps 20 ms. The
    // fade-in timer changes when fade-in is on; otherwise the fade-out timer does.
    const FADE_CASE CASES[] = {
        {"fade-in on keeps fade-out at 20 ms", true, 10, 20},
        {"fade-in off sets fade-out only", false, 20, 10},
    };
    for (const FADE_CASE& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        CBaseDlg dlg(nullptr);
        dlg.SetFadeEffect(c.bFadeIn, true, 200, 200);
        EXPECT_EQ(dlg.FadeInTimer()->interval(), c.nInMs);
        EXPECT_EQ(dlg.FadeOutTimer()->interval(), c.nOutMs);
    }
}

TEST_F(CBaseDlgTest, FadeInReachesFullOpacityAfterFiveTicksAndStopsOnTheSixth)
{
    m_pDlg->SetFadeEffect(true, true, 200, 200);
    m_pDlg->show();
    // Showing with fade-in on drops the opacity to 0 and starts the timer. Stopping it lets the
    // test fire each tick itself.
    EXPECT_FLOAT_EQ(m_pDlg->EffectOpacity(), 0.0);
    ASSERT_TRUE(m_pDlg->FadeInTimer()->isActive());
    m_pDlg->FadeInTimer()->stop();  // ticks are driven by hand below

    // Each tick adds 0.2, so the fifth tick reaches 1.0.
    const double SHOWN[] = {0.2, 0.4, 0.6, 0.8, 1.0};
    for (double dShown : SHOWN)
    {
        // Restarted before each tick, so the isActive check below shows that the dialog itself did
        // not stop it.
        m_pDlg->FadeInTimer()->start();
        FireTimer(m_pDlg->FadeInTimer());
        EXPECT_NEAR(m_pDlg->EffectOpacity(), dShown, 1e-6);
        EXPECT_TRUE(m_pDlg->FadeInTimer()->isActive());
    }
    // The sixth tick, already at full opacity, stops the timer.
    FireTimer(m_pDlg->FadeInTimer());
    EXPECT_FALSE(m_pDlg->FadeInTimer()->isActive());
    EXPECT_FLOAT_EQ(m_pDlg->OpacityValue(), 1.0f);
}

TEST_F(CBaseDlgTest, FadeOutEndsOnTheSeventhTick)
{
    m_pDlg->SetFadeEffect(false, true, 200, 200);
    m_pDlg->show();
    QSignalSpy spyFinished(m_pDlg.get(), &CBaseDlg::SgFadeOutFinished);
    m_pDlg->StartFadeOut();
    ASSERT_TRUE(m_pDlg->FadeOutTimer()->isActive());
    // With fade-out on and fade-in off, the fade-out timer gets 10 ms.
    EXPECT_EQ(m_pDlg->FadeOutTimer()->interval(), 10);

    // Each tick takes 0.2 off. The dialog stays visible through the fifth tick, which reaches 0,
    // and the sixth at 0. Only the seventh hides it and emits SgFadeOutFinished once.
    const double SHOWN[] = {0.8, 0.6, 0.4, 0.2, 0.0, 0.0};
    for (double dShown : SHOWN)
    {
        FireTimer(m_pDlg->FadeOutTimer());
        EXPECT_NEAR(m_pDlg->EffectOpacity(), dShown, 1e-6);
        EXPECT_EQ(spyFinished.count(), 0);
        EXPECT_TRUE(m_pDlg->isVisible());
    }
    FireTimer(m_pDlg->FadeOutTimer());
    EXPECT_EQ(spyFinished.count(), 1);
    EXPECT_TRUE(m_pDlg->isHidden());
    EXPECT_FALSE(m_pDlg->FadeOutTimer()->isActive());
}

TEST_F(CBaseDlgTest, StartFadeOutWithoutFadeHidesAtOnce)
{
    m_pDlg->show();
    QSignalSpy spyFinished(m_pDlg.get(), &CBaseDlg::SgFadeOutFinished);
    m_pDlg->StartFadeOut();
    EXPECT_TRUE(m_pDlg->isHidden());
    EXPECT_FALSE(m_pDlg->FadeOutTimer()->isActive());
    EXPECT_EQ(spyFinished.count(), 0);
}

TEST_F(CBaseDlgTest, LeftButtonDragsButRightButtonAndMaximizedDoNot)
{
    m_pDlg->move(100, 100);
    m_pDlg->show();
    const QPoint ptStart = m_pDlg->pos();

    // A right-button press starts nothing.
    SendMouse(m_pDlg.get(), QEvent::MouseButtonPress, GlobalAt(100, 20), Qt::RightButton, Qt::RightButton);
    SendMouse(m_pDlg.get(), QEvent::MouseMove, GlobalAt(130, 60), Qt::NoButton, Qt::RightButton);
    SendMouse(m_pDlg.get(), QEvent::MouseButtonRelease, GlobalAt(130, 60), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(m_pDlg->pos(), ptStart);

    // The left button drags from the title bar and from the shadow margin.
    for (const QPoint& ptFrom : {QPoint(100, 20), QPoint(2, 150)})
    {
        const QPoint ptBefore = m_pDlg->pos();
        const QPoint ptPress = GlobalAt(ptFrom.x(), ptFrom.y());
        SendMouse(m_pDlg.get(), QEvent::MouseButtonPress, ptPress, Qt::LeftButton, Qt::LeftButton);
        SendMouse(m_pDlg.get(), QEvent::MouseMove, ptPress + QPoint(30, 40), Qt::NoButton, Qt::LeftButton);
        SendMouse(m_pDlg.get(), QEvent::MouseButtonRelease, ptPress + QPoint(30, 40), Qt::LeftButton, Qt::NoButton);
        // The window moves by exactly the mouse offset of (30, 40).
        EXPECT_EQ(m_pDlg->pos(), ptBefore + QPoint(30, 40));
    }

    m_pDlg->maximizeWindow();
    ASSERT_TRUE(m_pDlg->IsMaximized());
    const QPoint ptMax = m_pDlg->pos();
    SendMouse(m_pDlg.get(), QEvent::MouseButtonPress, GlobalAt(100, 20), Qt::LeftButton, Qt::LeftButton);
    SendMouse(m_pDlg.get(), QEvent::MouseMove, GlobalAt(160, 80), Qt::NoButton, Qt::LeftButton);
    SendMouse(m_pDlg.get(), QEvent::MouseButtonRelease, GlobalAt(160, 80), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m_pDlg->pos(), ptMax);
}

TEST_F(CBaseDlgTest, MaximizeTogglesShadowAndRestoreBringsItBack)
{
    m_pDlg->SetMinMaxButtonsVisible(true, true);
    m_pDlg->show();
    const QImage imgNormal = m_pDlg->grab().toImage();
    // The 5 px shadow puts x = 0 in the margin, so that pixel is less than opaque.
    EXPECT_EQ(m_pDlg->ShadowWidth(), 5);
    EXPECT_LT(qAlpha(imgNormal.pixel(0, 150)), 255) << "the shadow margin is translucent";

    m_pDlg->MaximizeButton()->click();
    EXPECT_TRUE(m_pDlg->IsMaximized());
    EXPECT_EQ(m_pDlg->ShadowWidth(), 0);
    // Gives the window system up to 2000 ms to report the maximized state before grabbing.
    WaitUntil([this] { return m_pDlg->isMaximized(); }, 2000);
    const QImage imgMax = m_pDlg->grab().toImage();
    // With no shadow, the left edge pixel belongs to the white body.
    EXPECT_EQ(imgMax.pixel(0, imgMax.height() / 2), qRgb(255, 255, 255)) << "no shadow while maximized";

    m_pDlg->MaximizeButton()->click();
    EXPECT_FALSE(m_pDlg->IsMaximized());
    EXPECT_EQ(m_pDlg->ShadowWidth(), 5);

    // Restoring during a fade-out, after one tick, stops the fade timer, sets the opacity back to
    // 1 and brings the 5 px shadow back.
    m_pDlg->maximizeWindow();
    m_pDlg->SetFadeEffect(false, true, 200, 200);
    m_pDlg->StartFadeOut();
    FireTimer(m_pDlg->FadeOutTimer());
    m_pDlg->RestoreWindow();
    EXPECT_FALSE(m_pDlg->IsMaximized());
    EXPECT_EQ(m_pDlg->ShadowWidth(), 5);
    EXPECT_FALSE(m_pDlg->FadeOutTimer()->isActive());
    EXPECT_FLOAT_EQ(m_pDlg->EffectOpacity(), 1.0);
}

TEST_F(CBaseDlgTest, HiddenTitleDropsTheDarkBarButKeepsTheButtons)
{
    m_pDlg->show();
    const QRect rcClose = m_pDlg->CloseButton()->geometry();
    // At y = 30 the title bar is dark grey (51, 51, 51); at y = 100 the body is white.
    EXPECT_EQ(m_pDlg->grab().toImage().pixel(150, 30), qRgb(51, 51, 51));
    EXPECT_EQ(m_pDlg->grab().toImage().pixel(150, 100), qRgb(255, 255, 255));

    m_pDlg->SetTitleVisible(false);
    EXPECT_EQ(m_pDlg->grab().toImage().pixel(150, 30), qRgb(255, 255, 255));
    EXPECT_EQ(m_pDlg->CloseButton()->geometry(), rcClose);
    EXPECT_FALSE(m_pDlg->CloseButton()->isHidden());
    // right() is x + width - 1. So for a 400 px dialog the button ends at 389: 5 px of shadow and
    // 5 px of layout margin in from the edge.
    EXPECT_EQ(rcClose.right(), m_pDlg->width() - 5 - 5 - 1) << "the title-bar layout ends 5 px inside the shadow";
}

TEST_F(CBaseDlgTest, LabelTipClearsAfterItsTimeAndRestartsOnANewTip)
{
    QLabel label(m_pDlg.get());
    m_pDlg->ShowLabelTip(&label, "Wrong password", 1200);
    EXPECT_EQ(label.text(), "Wrong password");
    QTimer* pFound = nullptr;
    // The tip timer is the direct-child QTimer that is neither fade timer.
    for (QTimer* pTimer : m_pDlg->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        if (pTimer != m_pDlg->FadeInTimer() && pTimer != m_pDlg->FadeOutTimer())
            pFound = pTimer;
    ASSERT_NE(pFound, nullptr);
    EXPECT_TRUE(pFound->isActive());
    EXPECT_EQ(pFound->interval(), 1200);

    // A new tip reuses the same timer and restarts it with the new interval.
    m_pDlg->ShowLabelTip(&label, "Try again", 800);
    EXPECT_EQ(label.text(), "Try again");
    EXPECT_EQ(pFound->interval(), 800);
    FireTimer(pFound);
    EXPECT_TRUE(label.text().isEmpty());

    // The timer clears only the label of the latest tip.
    QLabel other(m_pDlg.get());
    // The timer now points at the other label, so text set on the first label afterwards survives
    // the tick.
    m_pDlg->ShowLabelTip(&other, "Other", 500);
    label.setText("kept");
    FireTimer(pFound);
    EXPECT_TRUE(other.text().isEmpty());
    EXPECT_EQ(label.text(), "kept");

    m_pDlg->ShowLabelTip(nullptr, "ignored", 100);  // a null label is left alone
}

TEST_F(CBaseDlgTest, ResizableDialogResizesFromItsEdges)
{
    m_pDlg->move(100, 100);
    m_pDlg->show();
    m_pDlg->SetResizable(true);
    // Mouse tracking lets moves without a pressed button reach the dialog, which sets the edge
    // cursor.
    EXPECT_TRUE(m_pDlg->testAttribute(Qt::WA_MouseTracking));

    // Two pixels in from the right edge, at height 150.
    const QPoint ptEdge = GlobalAt(m_pDlg->width() - 2, 150);
    SendMouse(m_pDlg.get(), QEvent::MouseMove, ptEdge, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m_pDlg->cursor().shape(), Qt::SizeHorCursor);
    SendMouse(m_pDlg.get(), QEvent::MouseButtonPress, ptEdge, Qt::LeftButton, Qt::LeftButton);
    SendMouse(m_pDlg.get(), QEvent::MouseMove, ptEdge + QPoint(50, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(m_pDlg.get(), QEvent::MouseButtonRelease, ptEdge + QPoint(50, 0), Qt::LeftButton, Qt::NoButton);
    // Dragging the right edge by 50 px widens 400 to 450 and keeps the top-left corner in place.
    EXPECT_EQ(m_pDlg->width(), 450);
    EXPECT_EQ(m_pDlg->pos(), QPoint(100, 100));
}

} // namespace
