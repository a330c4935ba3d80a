/*
 * Exercises the notification box in two ways. One is the static ShowMsgBox, whose blocking answer
 * comes from the test base's answerer; the other is a kept instance shown non-modally and ended by
 * its buttons or Exit. The tests cover the buttons each notify type offers and the verdict each
 * answer yields, placement on the parent or desktop, and the fade timers. They also check whether
 * the message is painted or left to the text area, and the shadow margin with and without window
 * translucency. A fade-out delays the hide, so tests that end a kept box with it wait for the hide
 * before reading the result.
 */
#include "WidgetTestHelpers.h"

#include "widgets/CNotifyDlg.h"
#include "widgets/WindowTranslucency.h"

#include "CVdTestBase.h"
#include "WaitUntil.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using CNotifyDlgTest = CVdTestBase;

// Returns the first push button not named "cancelbtn", or nullptr when there is none.
QPushButton* OkButton(CNotifyDlg& box)
{
    for (QPushButton* pButton : box.findChildren<QPushButton*>())
        if (pButton->objectName() != "cancelbtn")
            return pButton;
    return nullptr;
}

// One notify type, the answer the seam gives, the buttons the request must list, and the value
// ShowMsgBox must return.
struct BOX_CASE
{
    const char* szName;
    int nType;
    const char* szAnswer;
    QStringList lstButtons;
    int nResult;
};

TEST_F(CNotifyDlgTest, EachTypeShowsItsButtonsAndReturnsThePressedButtonsVerdict)
{
    // Closing, Esc and Cancel all give 0, as does naming a button the box lacks. The no-prompt
    // type gives 1 only when the check box is ticked before OK, and the busy type lists no buttons
    // at all.
    const BOX_CASE CASES[] = {
        {"OK", NOTIFY_OK, "OK", {"OK"}, 1},
        {"Cancel only", NOTIFY_CANCEL, "Cancel", {"Cancel"}, 0},
        {"OK of OK/Cancel", NOTIFY_OK_CANCEL, "OK", {"OK", "Cancel"}, 1},
        {"Cancel of OK/Cancel", NOTIFY_OK_CANCEL, "Cancel", {"OK", "Cancel"}, 0},
        {"title-bar close", NOTIFY_OK_CANCEL, "Close", {"OK", "Cancel"}, 0},
        {"Esc", NOTIFY_OK_CANCEL, "Esc", {"OK", "Cancel"}, 0},
        {"stop import", NOTIFY_STOP_IMPORT, "Stop Import", {"Stop Import"}, 1},
        {"no prompt, not ticked", NOTIFY_OK_NO_PROMPT, "OK", {"Don't prompt again", "OK"}, 0},
        {"no prompt, ticked", NOTIFY_OK_NO_PROMPT, "Don't prompt again+OK", {"Don't prompt again", "OK"}, 1},
        {"busy", NOTIFY_BUSY, "Esc", {}, 0},
        {"button the box lacks", NOTIFY_OK, "Cancel", {"OK"}, 0},
    };
    for (const BOX_CASE& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        m_answerer.Clear();
        m_answerer.Queue(c.szAnswer);
        // With true, the call blocks and takes its answer from the seam; the non-modal test shows
        // that false never asks the seam.
        EXPECT_EQ(CNotifyDlg::ShowMsgBox("Device is offline.", nullptr, c.nType, true), c.nResult);
        // Each call must make exactly one message-box request, titled "Tip".
        const QList<DIALOG_REQUEST> lstRequests = m_answerer.Requests();
        ASSERT_EQ(lstRequests.size(), 1);
        EXPECT_EQ(lstRequests[0].eKind, DIALOG_MESSAGE_BOX);
        EXPECT_EQ(lstRequests[0].strTitle, "Tip");
        EXPECT_EQ(lstRequests[0].strText, "Device is offline.");
        EXPECT_EQ(lstRequests[0].lstButtons, c.lstButtons);
    }
}

TEST_F(CNotifyDlgTest, TemporaryBoxWhoseParentDiesRejects)
{
    // The parent lives on the heap so that the timer can delete it while the box is up.
    auto* pParent = new QWidget;
    pParent->show();
    // The zero timer deletes the parent once events run during the blocking show, and the box then
    // returns 0 although OK is queued.
    QTimer::singleShot(0, [pParent] { delete pParent; });
    m_answerer.Queue("OK");
    EXPECT_EQ(CNotifyDlg::ShowMsgBox("Device is offline.", pParent, NOTIFY_OK, true), 0);
}

TEST_F(CNotifyDlgTest, TemporaryBoxFadesInAndOutAroundTheAnswer)
{
    CNotifyDlg box(nullptr);
    // Fading in and out with 200 ms each leaves the timers at intervals of 10 and 20.
    box.SetFadeEffect(true, true, 200, 200);
    QSignalSpy spyOk(&box, &CNotifyDlg::sigBtnOKClicked);
    QSignalSpy spyFaded(&box, &CBaseDlg::SgFadeOutFinished);
    m_answerer.Queue("OK");
    // OK returns 1, and both the OK signal and the end of the fade-out fire before ShowMsg
    // returns.
    EXPECT_EQ(box.ShowMsg("Saved.", NOTIFY_OK, true), 1);
    EXPECT_EQ(spyOk.count(), 1);
    EXPECT_EQ(spyFaded.count(), 1) << "OK ends the box through the fade-out";
    EXPECT_EQ(box.FadeInTimer()->interval(), 10);
    EXPECT_EQ(box.FadeOutTimer()->interval(), 20);
}

TEST_F(CNotifyDlgTest, NonModalShowReturnsAtOnceWithoutAskingTheSeam)
{
    QWidget parent;
    parent.setGeometry(300, 200, 800, 600);
    parent.show();
    CNotifyDlg box(&parent);
    // The non-modal form returns 1 at once and leaves the box visible and window-modal.
    EXPECT_EQ(box.ShowMsg("Importing...", NOTIFY_STOP_IMPORT, false), 1);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.windowModality(), Qt::WindowModal);
    EXPECT_TRUE(m_answerer.Requests().isEmpty());
    EXPECT_EQ(OkButton(box)->text(), "Stop Import");
    // The 400 x 300 box is centred on the parent's centre at (400, 300), so its top left is that
    // point minus (200, 150).
    const QPoint ptCentre = parent.mapToGlobal(QPoint(400, 300));
    EXPECT_EQ(box.geometry(), QRect(ptCentre.x() - 200, ptCentre.y() - 150, 400, 300));
}

TEST_F(CNotifyDlgTest, WithoutParentTheBoxIsCentredOnTheDesktop)
{
    CNotifyDlg box(nullptr);
    box.ShowMsg("Hello", NOTIFY_OK, false);
    // With no parent the same centring uses the available desktop size, and the box stays on top.
    const int nX = CBaseDlg::DesktopAvailableWidth() / 2 - 200;
    const int nY = CBaseDlg::DesktopAvailableHeight() / 2 - 150;
    EXPECT_EQ(box.geometry(), QRect(nX, nY, 400, 300));
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(CNotifyDlgTest, KeptBoxEndedByExitRejectsAndStillSignals)
{
    CNotifyDlg box(nullptr);
    // Only the fade-out is on, so Exit takes the timed path.
    box.SetFadeEffect(false, true, 200, 200);
    QSignalSpy spyOk(&box, &CNotifyDlg::sigBtnOKClicked);
    box.ShowMsg("Importing...", NOTIFY_STOP_IMPORT, false);
    // Exit emits sigBtnOKClicked too, and it starts the 10 ms fade-out timer instead of hiding at
    // once.
    box.Exit();
    EXPECT_EQ(spyOk.count(), 1);
    ASSERT_TRUE(box.FadeOutTimer()->isActive());
    EXPECT_EQ(box.FadeOutTimer()->interval(), 10);
    // The result is read only after the fade-out has hidden the box; the wait gives up after 30000
    // ms.
    ASSERT_TRUE(WaitUntil([&box] { return box.isHidden(); }, 30000));
    EXPECT_EQ(box.result(), QDialog::Rejected);

    // Shown again and ended by its OK button, the same box accepts.
    box.ShowMsg("Importing...", NOTIFY_STOP_IMPORT, false);
    EXPECT_TRUE(box.isVisible());
    // The same box, ended by its OK button, accepts, and the signal count reaches 2.
    OkButton(box)->click();
    ASSERT_TRUE(WaitUntil([&box] { return box.isHidden(); }, 30000));
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(spyOk.count(), 2);
}

TEST_F(CNotifyDlgTest, WithoutFadeOutTheButtonDecidesAtOnce)
{
    // No SetFadeEffect call here, so the click hides the box immediately; for this type it emits
    // no sigBtnOKClicked.
    CNotifyDlg box(nullptr);
    QSignalSpy spyOk(&box, &CNotifyDlg::sigBtnOKClicked);
    box.ShowMsg("Delete the device?", NOTIFY_OK_NO_PROMPT, false);
    box.findChild<QCheckBox*>()->setChecked(true);
    OkButton(box)->click();
    EXPECT_TRUE(box.isHidden());
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(spyOk.count(), 0);

    // A second showing unticks the check box again.
    box.ShowMsg("Delete the device?", NOTIFY_OK_NO_PROMPT, false);
    // Showing the box again unticks the check box left ticked by the first showing.
    EXPECT_FALSE(box.findChild<QCheckBox*>()->isChecked());
}

// Compares RGB only, because the alpha of a grab can differ between translucent and opaque
// windows.
int CountPixels(const QImage& img, QRgb rgb)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xffffff) == (rgb & 0xffffff) ? 1 : 0;
    return n;
}

TEST_F(CNotifyDlgTest, ShortMessageIsPaintedAndLongOneStaysInTheTextArea)
{
    // Forty copies of a 32-character sentence make 1280 characters.
    const QString strLong = QString("One line of a very long report. ").repeated(40);
    struct TEXT_CASE { const char* szName; QString strText; bool bPainted; };
    const TEXT_CASE CASES[] = {
        {"fits", "Device is offline.", true},
        {"too long", strLong, false},
    };
    for (const TEXT_CASE& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        CNotifyDlg box(nullptr);
        box.ShowMsg(c.strText, NOTIFY_OK, false);
        const QImage img = box.grab().toImage();
        auto* pText = box.findChild<QTextEdit*>();
        // Either the text edit is hidden and the message is painted, with pixels of the given
        // colour present, or the text edit shows and none of that colour appears.
        EXPECT_EQ(pText->isHidden(), c.bPainted);
        EXPECT_EQ(CountPixels(img, qRgb(0x38, 0x44, 0x2E)) > 0, c.bPainted);
        // The text area holds the full message in both cases.
        EXPECT_EQ(pText->toPlainText(), c.strText);
    }
}

TEST_F(CNotifyDlgTest, SetMsgTextRetextsAKeptBox)
{
    CNotifyDlg box(nullptr);
    box.SetFadeEffect(false, true, 200, 200);
    box.ShowMsg("Importing 1/10", NOTIFY_STOP_IMPORT, false);
    // Each grab renders the box, so the checks after it see the state that painting leaves.
    box.grab();
    box.SetMsgText("Importing 2/10");
    EXPECT_EQ(box.Message(), "Importing 2/10");
    box.grab();
    EXPECT_TRUE(box.findChild<QTextEdit*>()->isHidden());

    // A progress text too long to paint shows in the text area, not the text before it.
    const QString strLong = QString("Importing row after row. ").repeated(40);
    // A text too long to paint must open the text area with the new text.
    box.SetMsgText(strLong);
    box.grab();
    auto* pText = box.findChild<QTextEdit*>();
    EXPECT_FALSE(pText->isHidden());
    EXPECT_EQ(pText->toPlainText(), strLong);
}

} // namespace

TEST_F(CNotifyDlgTest, WithoutTranslucencyTheShadowMarginIsAnOpaqueLightEdge)
{
    // Where nothing can blend, a see-through margin would show as a black band around every box.
    for (bool bTranslucent : {false, true})
    {
        SCOPED_TRACE(bTranslucent ? "translucent" : "opaque");
        // Forces the translucency result for this pass; passing nullopt at the end restores normal
        // detection for later tests.
        SetWindowTranslucencyForTest(bTranslucent);
        CNotifyDlg box(nullptr);
        box.ShowMsg("Device is offline.", NOTIFY_OK, false);
        EXPECT_EQ(box.IsTranslucent(), bTranslucent);
        EXPECT_EQ(box.testAttribute(Qt::WA_TranslucentBackground), bTranslucent);
        const QImage img = box.grab().toImage();
        // Setting this variable to a directory saves each grab there as a PNG.
        const QString strDir = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
        if (!strDir.isEmpty() && QDir().mkpath(strDir))
            img.save(QString("%1/message-%2.png").arg(strDir, bTranslucent ? "translucent" : "opaque"));
        // The shadow margin is 5 px in both modes.
        EXPECT_EQ(box.ShadowWidth(), 5);
        // The outer ring of pixels on all four sides, and the corners.
        const QPoint POINTS[] = {{0, 0}, {img.width() / 2, 0}, {img.width() - 1, img.height() / 2},
                                 {img.width() / 2, img.height() - 1}, {0, img.height() - 1}, {2, img.height() / 2}};
        // Every point lies within the 5 px margin, including one at x = 2 on the left edge.
        for (const QPoint& pt : POINTS)
        {
            SCOPED_TRACE(QString("%1,%2").arg(pt.x()).arg(pt.y()).toStdString());
            const QRgb px = img.pixel(pt);
            if (bTranslucent)
            {
                // With translucency, the edge must be at least partly see-through.
                EXPECT_LT(qAlpha(px), 255);
                continue;
            }
            EXPECT_EQ(qAlpha(px), 255);
            // Without it, the edge must be fully opaque and light, with a grey value of at least
            // 190.
            EXPECT_GE(qGray(px), 190) << "a light edge, not a dark band";
        }
    }
    SetWindowTranslucencyForTest(std::nullopt);
}
