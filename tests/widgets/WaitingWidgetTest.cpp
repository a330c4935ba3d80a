/*
 * Tests WaitingWidget, a modal 35-pixel dialog with a running movie and an optional timeout timer.
 * The fixture shows a 600 by 400 parent before each test so the dialog can become visible.
 * StartWaiting shows the dialog and starts the movie and the timer; StopWaiting or a timeout hides
 * it, and a stop that is not normal emits sgnUnNormalExit. Depending on SetEscStop, Esc either
 * stops the waiting or only emits sgnReadyToStopWaiting.
 */
#include "WidgetTestHelpers.h"

#include "widgets/WaitingWidget.h"

#include "CVdTestBase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMovie>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class WaitingWidgetTest : public CVdTestBase
{
protected:
    void SetUp() override
    {
        CVdTestBase::SetUp();
        m_parent.resize(600, 400);
        m_parent.show();
    }

    // Delivers a key press with no modifiers straight to the widget, synchronously.
    void PressKey(WaitingWidget& widget, int nKey)
    {
        QKeyEvent event(QEvent::KeyPress, nKey, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }

    QWidget m_parent;
};

TEST_F(WaitingWidgetTest, IsASmallMaskedPicture)
{
    WaitingWidget widget(&m_parent);
    EXPECT_EQ(widget.minimumSize(), QSize(35, 35));
    EXPECT_EQ(widget.maximumSize(), QSize(35, 35));
    EXPECT_TRUE(widget.Movie()->isValid());
    EXPECT_FALSE(widget.mask().isEmpty());
    EXPECT_TRUE(widget.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(WaitingWidgetTest, TimeOutEndsTheWaitingAsUnnormal)
{
    WaitingWidget widget(&m_parent);
    QSignalSpy spyUnNormal(&widget, &WaitingWidget::sgnUnNormalExit);
    widget.SetTimeout(10);
    widget.StartWaiting();
    EXPECT_TRUE(widget.isVisible());
    EXPECT_TRUE(widget.isModal());
    EXPECT_EQ(widget.Movie()->state(), QMovie::Running);
    ASSERT_TRUE(widget.TimeoutTimer()->isActive());
    // SetTimeout(10) gives a 10000 ms interval, so the timeout is given in seconds.
    EXPECT_EQ(widget.TimeoutTimer()->interval(), 10000);

    // Fires the timeout at once instead of waiting ten seconds.
    FireTimer(widget.TimeoutTimer());
    EXPECT_TRUE(widget.isHidden());
    EXPECT_EQ(spyUnNormal.count(), 1);
    EXPECT_NE(widget.Movie()->state(), QMovie::Running);
    EXPECT_FALSE(widget.TimeoutTimer()->isActive());
}

TEST_F(WaitingWidgetTest, WithoutTimeOutItWaitsUntilStopped)
{
    WaitingWidget widget(&m_parent);
    QSignalSpy spyUnNormal(&widget, &WaitingWidget::sgnUnNormalExit);
    widget.StartWaiting();
    EXPECT_FALSE(widget.TimeoutTimer()->isActive());
    EXPECT_TRUE(widget.isVisible());

    // Passing true is a normal stop and emits nothing; passing false, below, emits sgnUnNormalExit
    // once.
    widget.StopWaiting(true);
    EXPECT_TRUE(widget.isHidden());
    EXPECT_EQ(spyUnNormal.count(), 0);

    widget.StartWaiting();
    widget.StopWaiting(false);
    EXPECT_EQ(spyUnNormal.count(), 1);
}

TEST_F(WaitingWidgetTest, EscStopsOrOnlyAsksToStop)
{
    // bOpenAfter says whether the dialog and its timer are still running after the key; nUnNormal
    // and nReady count the two signals.
    struct KEY_CASE { const char* szName; bool bEscStop; int nKey; bool bOpenAfter; int nUnNormal; int nReady; };
    const KEY_CASE CASES[] = {
        {"Esc stops", true, Qt::Key_Escape, false, 1, 0},
        {"Esc only asks", false, Qt::Key_Escape, true, 0, 1},
        {"Enter is ignored", true, Qt::Key_Return, true, 0, 0},
        {"a letter is ignored", false, Qt::Key_A, true, 0, 0},
    };
    for (const KEY_CASE& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        WaitingWidget widget(&m_parent);
        QSignalSpy spyUnNormal(&widget, &WaitingWidget::sgnUnNormalExit);
        QSignalSpy spyReady(&widget, &WaitingWidget::sgnReadyToStopWaiting);
        QSignalSpy spyFinished(&widget, &QDialog::finished);
        widget.SetEscStop(c.bEscStop);
        widget.SetTimeout(30);
        widget.StartWaiting();
        PressKey(widget, c.nKey);
        EXPECT_EQ(widget.isVisible(), c.bOpenAfter);
        // The timer stops together with the dialog, so its activity matches the dialog's
        // visibility.
        EXPECT_EQ(widget.TimeoutTimer()->isActive(), c.bOpenAfter);
        EXPECT_EQ(spyUnNormal.count(), c.nUnNormal);
        EXPECT_EQ(spyReady.count(), c.nReady);
        if (c.bOpenAfter)
        {
            EXPECT_EQ(spyFinished.count(), 0) << "the key never reaches the dialog's own handling";
        }
    }
}

// A dialog that was never started stays hidden, and an Esc sent to it emits no ready signal.
TEST_F(WaitingWidgetTest, KeysAreIgnoredWhileHidden)
{
    WaitingWidget widget(&m_parent);
    QSignalSpy spyReady(&widget, &WaitingWidget::sgnReadyToStopWaiting);
    PressKey(widget, Qt::Key_Escape);
    EXPECT_EQ(spyReady.count(), 0);
}

} // namespace
