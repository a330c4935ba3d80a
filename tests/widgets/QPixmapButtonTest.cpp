/*
 * Tests QPixmapButton's static StretchPixmap and ShrinkPixmap, which resize a picture around a cut
 * through its middle. It also tests the button, which keeps one picture per state and shows each
 * one fitted to its current size. Single-pixel comparisons against gradient sources show which
 * source pixel each output pixel came from. The resize tests check that the shown pictures are
 * made from the originals, not from the last resized copy. The painting test walks the button
 * through hover, press, release and disable.
 */
#include "widgets/QPixmapButton.h"

#include "CVdTestBase.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

namespace {

// A picture whose every pixel differs, so any lost or repeated pixel shows.
QPixmap Gradient(int nWidth, int nHeight)
{
    QImage img(nWidth, nHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
            img.setPixelColor(x, y, QColor(x * 255 / nWidth, y * 255 / nHeight, (x * 7 + y * 13) % 256));
    }
    return QPixmap::fromImage(img);
}

QColor Pixel(const QPixmap& pix, int x, int y)
{
    return pix.toImage().pixelColor(x, y);
}

} // namespace

TEST(QPixmapButtonTest, StretchKeepsCornersAndRepeatsTheEdgesAtTheCut)
{
    const QPixmap pixSource = Gradient(6, 4);
    const QPixmap pixWide = QPixmapButton::StretchPixmap(pixSource, QSize(16, 10));
    ASSERT_EQ(pixWide.size(), QSize(16, 10));
    // Corners unscaled: the source's cut is at (3, 2), its right part 3 wide and bottom part 2 high.
    EXPECT_EQ(Pixel(pixWide, 0, 0), Pixel(pixSource, 0, 0));
    EXPECT_EQ(Pixel(pixWide, 15, 0), Pixel(pixSource, 5, 0));
    // The bottom-right block starts at (16 - 3, 10 - 2) = (13, 8) and begins with source pixel (3,
    // 2).
    EXPECT_EQ(Pixel(pixWide, 13, 8), Pixel(pixSource, 3, 2));
    EXPECT_EQ(Pixel(pixWide, 15, 9), Pixel(pixSource, 5, 3));
    // Bands: the column left of the cut across the top and bottom, the row above the cut down the sides.
    EXPECT_EQ(Pixel(pixWide, 8, 1), Pixel(pixSource, 2, 1));
    EXPECT_EQ(Pixel(pixWide, 8, 9), Pixel(pixSource, 2, 3));
    EXPECT_EQ(Pixel(pixWide, 0, 5), Pixel(pixSource, 0, 1));
    EXPECT_EQ(Pixel(pixWide, 14, 5), Pixel(pixSource, 4, 1));
    // Centre: the single pixel at (cut - 1, cut - 1).
    EXPECT_EQ(Pixel(pixWide, 8, 5), Pixel(pixSource, 2, 1));
}

TEST(QPixmapButtonTest, ShrinkKeepsTheFourCorners)
{
    const QPixmap pixSource = Gradient(10, 8);
    const QPixmap pixSmall = QPixmapButton::ShrinkPixmap(pixSource, QSize(5, 3));
    ASSERT_EQ(pixSmall.size(), QSize(5, 3));
    // From 10 by 8 to 5 by 3: the left part keeps 5 / 2 = 2 columns from the source's left edge
    // and the right part 3 from its right edge, so output column 2 is source column 10 - 3 = 7.
    // Likewise the top keeps 1 row and the bottom 2, so output row 1 is source row 8 - 2 = 6.
    EXPECT_EQ(Pixel(pixSmall, 0, 0), Pixel(pixSource, 0, 0));
    EXPECT_EQ(Pixel(pixSmall, 1, 0), Pixel(pixSource, 1, 0));
    // The right part takes the remainder: 3 of 5 columns, from the source's right edge.
    EXPECT_EQ(Pixel(pixSmall, 2, 0), Pixel(pixSource, 7, 0));
    EXPECT_EQ(Pixel(pixSmall, 4, 2), Pixel(pixSource, 9, 7));
    EXPECT_EQ(Pixel(pixSmall, 0, 1), Pixel(pixSource, 0, 6));
}

TEST(QPixmapButtonTest, ShrinkingAndGrowingAgainLosesNothing)
{
    const QPixmap pixNormal = Gradient(20, 20);
    // The rotated copy differs from the normal picture, so a mix-up between the normal and hover
    // states shows.
    const QPixmap pixHover = Gradient(20, 20).transformed(QTransform().rotate(90));
    QPixmapButton button;
    button.resize(20, 20);
    // Shown, so every resize reaches the button at once.
    button.show();
    ASSERT_TRUE(button.SetPixmaps(pixNormal, pixHover, pixNormal, pixNormal, QPixmap()));

    button.resize(8, 8);
    button.resize(40, 30);
    const QImage imgShown = button.ShownPixmap(0).toImage();
    EXPECT_EQ(imgShown, QPixmapButton::StretchPixmap(pixNormal, QSize(40, 30)).toImage());
    // What the old resizing gave: stretched from the shrunk copy, with the middle of the picture gone.
    const QPixmap pixDegraded =
        QPixmapButton::StretchPixmap(QPixmapButton::ShrinkPixmap(pixNormal, QSize(8, 8)), QSize(40, 30));
    EXPECT_NE(imgShown, pixDegraded.toImage());
    EXPECT_EQ(button.ShownPixmap(1).toImage(), QPixmapButton::StretchPixmap(pixHover, QSize(40, 30)).toImage());
    // The fifth picture was given as a null pixmap and stays null after resizing.
    EXPECT_TRUE(button.ShownPixmap(4).isNull());

    button.resize(20, 20);
    // Back at the original size the shown picture is the original, pixel for pixel.
    EXPECT_EQ(button.ShownPixmap(0).toImage(), pixNormal.toImage());
}

TEST(QPixmapButtonTest, LargerOneWaySmallerTheOtherKeepsThePictures)
{
    const QPixmap pixNormal = Gradient(20, 20);
    QPixmapButton button;
    button.resize(20, 20);
    button.show();
    button.SetPixmaps(pixNormal, pixNormal, pixNormal, pixNormal, pixNormal);
    // Wider but shorter than the pictures: the shown picture stays the 20 by 20 original rather
    // than being stretched one way and shrunk the other.
    button.resize(40, 10);
    EXPECT_EQ(button.ShownPixmap(0).toImage(), pixNormal.toImage());
}

TEST(QPixmapButtonTest, WithoutPicturesPaintsAsAPushButton)
{
    QPixmapButton button;
    button.setText("Apply");
    button.resize(90, 30);
    QPushButton plain("Apply");
    plain.resize(90, 30);
    // With no pictures set, the button must render exactly as a plain QPushButton of the same size
    // and text.
    EXPECT_EQ(button.grab().toImage(), plain.grab().toImage());
}

TEST(QPixmapButtonTest, PaintsThePictureOfItsState)
{
    QPixmap pixNormal(10, 10);
    pixNormal.fill(Qt::red);
    QPixmap pixHover(10, 10);
    pixHover.fill(Qt::green);
    QPixmap pixPressed(10, 10);
    pixPressed.fill(Qt::blue);
    QPixmap pixDisabled(10, 10);
    pixDisabled.fill(Qt::gray);
    QPixmapButton button;
    button.resize(10, 10);
    button.SetPixmaps(pixNormal, pixHover, pixPressed, pixDisabled, QPixmap());
    QSignalSpy spyEnter(&button, &QPixmapButton::sgnEnter);
    QSignalSpy spyRight(&button, &QPixmapButton::sgnRightClicked);
    QSignalSpy spyReleased(&button, &QPixmapButton::sgnReleased);

    EXPECT_EQ(Pixel(button.grab(), 5, 5), QColor(Qt::red));
    QEvent eventEnter(QEvent::Enter);
    QApplication::sendEvent(&button, &eventEnter);
    EXPECT_EQ(button.State(), QPixmapButton::STATE_HOVER);
    EXPECT_EQ(Pixel(button.grab(), 5, 5), QColor(Qt::green));
    // A right-button press shows the pressed picture. Its release returns the button to hover and
    // emits sgnRightClicked and sgnReleased once each.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    EXPECT_EQ(Pixel(button.grab(), 5, 5), QColor(Qt::blue));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &release);
    EXPECT_EQ(button.State(), QPixmapButton::STATE_HOVER);
    // The disabled picture is drawn even though the last state read was hover.
    button.setEnabled(false);
    EXPECT_EQ(Pixel(button.grab(), 5, 5), QColor(Qt::gray));

    EXPECT_EQ(spyEnter.count(), 1);
    EXPECT_EQ(spyRight.count(), 1);
    EXPECT_EQ(spyReleased.count(), 1);
}
