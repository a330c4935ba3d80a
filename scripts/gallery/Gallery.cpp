// The widget gallery: every control of the kit, drawn with the program's skin, saved as one picture for review.
#include "widgets/CNotifyDlg.h"
#include "widgets/CResultDetailsDlg.h"
#include "widgets/QCheckBoxHeader.h"
#include "widgets/QCustomRadioBox.h"
#include "widgets/QCustomSlider.h"
#include "widgets/QIPLineEdit.h"
#include "widgets/QPasswordEdit.h"
#include "widgets/QPasswordLevel.h"
#include "widgets/QPixmapButton.h"
#include "widgets/QVideoWidget.h"
#include "widgets/StyledWidgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Prefix of the skin pictures in the resource file system; every picture name below is appended to
// it.
const QString SKIN = ":/VdProvix/Resources/Skin/";

// Wraps a content layout in a white bordered frame, with a title and a separator line above it.
// The frame takes over the layout, so pContent must be new and unparented.
QWidget* Card(const QString& strTitle, QLayout* pContent, QWidget* pParent)
{
    auto* pCard = new QFrame(pParent);
    // The object name limits the style rule to this frame. A plain QFrame rule would also reach
    // the QLabel children, since QLabel derives from QFrame.
    pCard->setObjectName("card");
    pCard->setStyleSheet("QFrame#card { background: #FFFFFF; border: 1px solid #E3E7ED; border-radius: 4px; }");
    auto* pLayout = new QVBoxLayout(pCard);
    pLayout->setContentsMargins(16, 12, 16, 16);
    pLayout->setSpacing(10);
    pLayout->addWidget(CreateHeadLabel(strTitle, pCard));
    pLayout->addWidget(CreateSplitLine(pCard));
    pLayout->addLayout(pContent);
    return pCard;
}

// Builds one left navigation entry. The selected entry shows the "_d" picture and is checked and
// disabled, so it cannot be pressed again; the others show the "_n" picture.
QPushButton* NavButton(const QString& strText, const QString& strIcon, bool bSelected, QWidget* pParent)
{
    // The leading spaces keep the text apart from the 32-pixel icon.
    auto* pButton = new QPushButton("   " + strText, pParent);
    pButton->setProperty("nav", "left");
    // Width 190 matches the fixed width of the navigation column, so the buttons fill it edge to
    // edge.
    pButton->setFixedSize(190, 45);
    pButton->setCheckable(true);
    pButton->setIconSize(QSize(32, 32));
    pButton->setIcon(QIcon(SKIN + strIcon + (bSelected ? "_d.png" : "_n.png")));
    pButton->setChecked(bSelected);
    pButton->setEnabled(!bSelected);
    return pButton;
}

// Builds the dark navigation column: a logo at the top, four entries with the first one selected,
// and a second logo pushed to the bottom by the stretch.
QWidget* Navigation(QWidget* pParent)
{
    auto* pNav = new QFrame(pParent);
    pNav->setFixedWidth(190);
    // This rule names no object, so it also paints the logo labels, which are QFrames, with the
    // same dark background.
    pNav->setStyleSheet("QFrame { background: rgb(19, 19, 19); }");
    auto* pLayout = new QVBoxLayout(pNav);
    pLayout->setContentsMargins(0, 23, 0, 0);
    pLayout->setSpacing(22);
    auto* pLogo = new QLabel(pNav);
    pLogo->setPixmap(QPixmap(SKIN + "logo_en.png"));
    pLogo->setAlignment(Qt::AlignCenter);
    pLayout->addWidget(pLogo);
    pLayout->addWidget(NavButton("Device Management", "icoleft_mdip", true, pNav));
    pLayout->addWidget(NavButton("Device Upgrade", "icoleft_upgrade", false, pNav));
    pLayout->addWidget(NavButton("Device Config", "icoleft_devcfg", false, pNav));
    pLayout->addWidget(NavButton("System Config", "icoleft_syscfg", false, pNav));
    pLayout->addStretch();
    auto* pLogoZh = new QLabel(pNav);
    pLogoZh->setPixmap(QPixmap(SKIN + "logo.png"));
    pLogoZh->setAlignment(Qt::AlignCenter);
    pLayout->addWidget(pLogoZh);
    pLayout->addSpacing(12);
    return pNav;
}

// Flat 32-pixel tool button whose icon fills it; with auto-raise, the frame is drawn only on
// hover.
QToolButton* IconButton(const QString& strIcon, QWidget* pParent)
{
    auto* pButton = new QToolButton(pParent);
    pButton->setFixedSize(32, 32);
    pButton->setIconSize(QSize(32, 32));
    pButton->setIcon(QIcon(SKIN + strIcon));
    pButton->setAutoRaise(true);
    return pButton;
}

// Builds the header row above the cards. The layout is returned unparented and gets its parent
// when the caller adds it, while its widgets are parented to pParent at once.
QLayout* TitleRow(QWidget* pParent)
{
    auto* pRow = new QHBoxLayout;
    auto* pCount = new QLabel("12", pParent);
    pCount->setStyleSheet("QLabel{font: bold 20px;}");
    auto* pCountText = new QLabel("devices are found", pParent);
    pCountText->setStyleSheet("QLabel{font-size: 15px;color: #A2A2A2;}");
    pRow->addWidget(pCount);
    pRow->addWidget(pCountText);
    auto* pRefresh = new QLabel(pParent);
    pRefresh->setPixmap(QPixmap(SKIN + "refresh_normal.png"));
    pRow->addWidget(pRefresh);
    auto* pBusy = new QLabel(pParent);
    // QPixmap takes one still frame of the GIF, so the busy indicator appears without animation.
    pBusy->setPixmap(QPixmap(SKIN + "refresh_p.gif"));
    pRow->addWidget(pBusy);
    pRow->addStretch();
    auto* pSearch = new QPushButton("Search Setting", pParent);
    pSearch->setMinimumSize(120, 30);
    // Style sheet rules can select on this property and its value, so the name must stay exactly
    // as spelled.
    pSearch->setProperty("devmanger", "top");
    pRow->addWidget(pSearch);
    pRow->addSpacing(10);
    pRow->addWidget(IconButton("more_normal.png", pParent));
    return pRow;
}

// Draws the result marker through the style sheet image property; for bOk the rule becomes
// QToolButton{image: url(<skin>ok.png);}.
QWidget* ResultButton(bool bOk, QWidget* pParent)
{
    auto* pButton = new QToolButton(pParent);
    pButton->setObjectName("btnResult");
    pButton->setFixedSize(22, 22);
    pButton->setStyleSheet(QString("QToolButton{image: url(%1%2);}").arg(SKIN, bOk ? "ok.png" : "error.png"));
    return pButton;
}

// Builds the operation buttons for one table row. Edit and Details are always shown and Web only
// when bWeb is set; the stretch keeps the buttons packed to the left.
QWidget* OperateCell(bool bWeb, QWidget* pParent)
{
    auto* pCell = new QWidget(pParent);
    auto* pLayout = new QHBoxLayout(pCell);
    pLayout->setContentsMargins(0, 0, 0, 0);
    for (const char* szText : {"Edit", "Details", "Web"})
    {
        auto* pButton = new QPushButton(szText, pCell);
        pButton->setProperty("devmanger", "operate");
        pButton->setVisible(bWeb || QString(szText) != "Web");
        pLayout->addWidget(pButton);
    }
    pLayout->addStretch();
    return pCell;
}

// Builds four sample rows over seven columns. Column 2 gets a result marker only when the row has
// a result, and column 6 gets the operation buttons, with Web shown only for the NVR row.
QWidget* DeviceTable(QWidget* pParent)
{
    auto* pTable = new QTableWidget(4, 7, pParent);
    auto* pHeader = new QCheckBoxHeader(Qt::Horizontal, pTable);
    pTable->setHorizontalHeader(pHeader);
    // Columns 0 and 2 have empty headings because their cells hold a check state and a result
    // marker.
    pTable->setHorizontalHeaderLabels({"", "NO.", "", "Type", "IP", "MAC", "Operate"});
    pTable->verticalHeader()->hide();
    pTable->verticalHeader()->setDefaultSectionSize(42);
    pTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Columns 0 to 5 get fixed widths below, and the operation column takes whatever width is
    // left.
    pTable->horizontalHeader()->setStretchLastSection(true);
    pTable->setShowGrid(false);
    pTable->setAlternatingRowColors(true);
    pTable->setFocusPolicy(Qt::NoFocus);
    pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pTable->setColumnWidth(0, 32);
    pTable->setColumnWidth(1, 44);
    pTable->setColumnWidth(2, 40);
    pTable->setColumnWidth(3, 70);
    pTable->setColumnWidth(4, 170);
    pTable->setColumnWidth(5, 170);
    // Each row holds type, address with port, MAC and result; an empty result leaves the marker
    // cell blank.
    const char* ROWS[][4] = {{"IPC", "192.168.1.108:37777", "02:1A:2B:3C:4D:01", "ok"},
                             {"IPC", "192.168.1.109:37777", "02:1A:2B:3C:4D:02", "error"},
                             {"NVR", "192.168.1.120:37777", "02:1A:2B:3C:4D:10", "ok"},
                             {"IPC", "192.168.1.131:37777", "02:1A:2B:3C:4D:1F", ""}};
    for (int nRow = 0; nRow < 4; ++nRow)
    {
        auto* pCheck = new QTableWidgetItem;
        // The first three rows are checked and the last is not, so both check states appear in the
        // picture.
        pCheck->setCheckState(nRow < 3 ? Qt::Checked : Qt::Unchecked);
        pTable->setItem(nRow, 0, pCheck);
        pTable->setItem(nRow, 1, new QTableWidgetItem(QString::number(nRow + 1)));
        // Tests the first character, so an empty string skips the marker; "error" gives the error
        // picture.
        if (ROWS[nRow][3][0])
            pTable->setCellWidget(nRow, 2, ResultButton(QString(ROWS[nRow][3]) == "ok", pTable));
        pTable->setItem(nRow, 3, new QTableWidgetItem(ROWS[nRow][0]));
        pTable->setItem(nRow, 4, new QTableWidgetItem(ROWS[nRow][1]));
        pTable->setItem(nRow, 5, new QTableWidgetItem(ROWS[nRow][2]));
        pTable->setCellWidget(nRow, 6, OperateCell(QString(ROWS[nRow][0]) == "NVR", pTable));
    }
    pHeader->SetChecked(0, false);
    return pTable;
}

// Builds the device list card: a toolbar of top buttons with a disabled Delete, a search field and
// a filter button, then the table beside a fixed-width empty-state picture.
QWidget* DeviceCard(QWidget* pParent)
{
    auto* pContent = new QVBoxLayout;
    auto* pToolbar = new QHBoxLayout;
    pToolbar->setSpacing(6);
    for (const char* szText : {"Initialize", "Batch Modify IP", "Import", "Export", "Manual Add"})
        pToolbar->addWidget(CreateTopButton(szText, pParent));
    QPushButton* pDelete = CreateTopButton("Delete", pParent);
    // Disabled so the picture also shows the disabled look of a top button.
    pDelete->setEnabled(false);
    pToolbar->addWidget(pDelete);
    pToolbar->addStretch();
    auto* pSearch = new QLineEdit(pParent);
    pSearch->setPlaceholderText("Search");
    pSearch->setFixedSize(190, 30);
    pToolbar->addWidget(pSearch);
    pToolbar->addWidget(IconButton("btn_filter_nor.png", pParent));
    pContent->addLayout(pToolbar);
    auto* pRow = new QHBoxLayout;
    // Stretch factor 1 gives the table all the width left after the 220-pixel picture.
    pRow->addWidget(DeviceTable(pParent), 1);
    auto* pEmpty = new QLabel(pParent);
    pEmpty->setPixmap(QPixmap(SKIN + "nullvalue.png"));
    pEmpty->setAlignment(Qt::AlignCenter);
    pEmpty->setFixedWidth(220);
    // The four-value border style draws lines only at the top and bottom; right and left are none.
    pEmpty->setStyleSheet("QLabel{background: transparent; border: 1px rgb(212,212,212); "
                          "border-style: solid none solid none;}");
    pRow->addWidget(pEmpty);
    pContent->addLayout(pRow);
    return Card("Device Management", pContent, pParent);
}

// Builds the settings card: three tab-like radio boxes, then a grid of labels and controls.
QWidget* FormCard(QWidget* pParent)
{
    auto* pContent = new QVBoxLayout;
    auto* pTabs = new QHBoxLayout;
    pTabs->setSpacing(0);
    // A QButtonGroup is exclusive by default, so checking Encode leaves the other two tabs
    // unchecked.
    auto* pGroup = new QButtonGroup(pParent);
    for (const char* szText : {"Encode", "Image", "Audio"})
    {
        QCustomRadioBox* pTab = CreateNavRadioBox(szText, pParent, nullptr);
        pGroup->addButton(pTab);
        pTabs->addWidget(pTab);
        pTab->setChecked(QString(szText) == "Encode");
    }
    pContent->addLayout(pTabs);
    auto* pGrid = new QGridLayout;
    pGrid->setHorizontalSpacing(14);
    pGrid->setVerticalSpacing(10);
    pGrid->addWidget(new QLabel("Resolution", pParent), 0, 0);
    pGrid->addWidget(CreateComboBox({"1920x1080", "1280x720", "704x576"}, pParent), 0, 1);
    pGrid->addWidget(new QLabel("Bit Rate", pParent), 1, 0);
    auto* pSlider = new QCustomSlider(Qt::Horizontal, pParent);
    pSlider->setRange(0, 100);
    pSlider->setValue(64);
    pGrid->addWidget(pSlider, 1, 1);
    pGrid->addWidget(new QLabel("Output Log", pParent), 2, 0);
    // The Open and Close boxes are not grouped, so each is checked on its own; Open starts checked
    // and Close does not.
    auto* pSwitches = new QHBoxLayout;
    auto* pOn = new QCheckBox("Open", pParent);
    pOn->setProperty("checkbox", "openclose");
    pOn->setChecked(true);
    auto* pOff = new QCheckBox("Close", pParent);
    pOff->setProperty("checkbox", "openclose");
    pSwitches->addWidget(pOn);
    pSwitches->addWidget(pOff);
    pSwitches->addStretch();
    pGrid->addLayout(pSwitches, 2, 1);
    // Without the "checkbox" property this box keeps the default check box look, for comparison.
    auto* pPlain = new QCheckBox("Auto-check for updates", pParent);
    pPlain->setChecked(true);
    pGrid->addWidget(pPlain, 3, 1);
    pContent->addLayout(pGrid);
    pContent->addStretch();
    return Card("Encode Settings", pContent, pParent);
}

// Draws a 40 by 30 rounded button face in one colour on a transparent background.
QPixmap ButtonPicture(const QColor& clr)
{
    QPixmap pix(40, 30);
    pix.fill(Qt::transparent);
    QPainter painter(&pix);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(clr);
    // The half-pixel inset keeps the antialiased edge inside the 40 by 30 pixmap.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 39, 29), 6, 6);
    return pix;
}

// Builds the address and password card. The two Apply buttons differ only in the fourth picture
// and in being enabled.
QWidget* InputsCard(QWidget* pParent)
{
    auto* pContent = new QVBoxLayout;
    auto* pGrid = new QGridLayout;
    pGrid->setHorizontalSpacing(14);
    pGrid->setVerticalSpacing(10);
    pGrid->addWidget(new QLabel("IP Address", pParent), 0, 0);
    auto* pAddress = new QIPLineEdit(pParent);
    pAddress->setText("192.168.1.108");
    pGrid->addWidget(pAddress, 0, 1);
    pGrid->addWidget(new QLabel("New Password", pParent), 1, 0);
    auto* pPassword = new QPasswordEdit(pParent);
    pPassword->setText("Abcdef12");
    pGrid->addWidget(pPassword, 1, 1);
    auto* pLevel = new QPasswordLevel(pParent);
    pLevel->setFixedHeight(18);
    // Called directly because no signal is connected here, so the level shows the strength of the
    // text set above.
    pLevel->SlotPasswordChanged(pPassword->text());
    pGrid->addWidget(pLevel, 2, 1);
    pGrid->addWidget(new QLabel("Confirm", pParent), 3, 0);
    auto* pConfirm = new QPasswordEdit(pParent);
    pConfirm->setText("Abcdef12");
    // Toggled once, so the confirm field starts in the opposite visibility state to the first
    // password field.
    pConfirm->SlotToggleVisible();
    pGrid->addWidget(pConfirm, 3, 1);
    pContent->addLayout(pGrid);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    auto* pApply = new QPixmapButton(pParent);
    pApply->setText("Apply");
    pApply->setFixedSize(96, 32);
    pApply->SetPixmaps(ButtonPicture("#1f6fd1"), ButtonPicture("#3a84e0"), ButtonPicture("#185bb0"),
                       ButtonPicture("#C9D0D9"), ButtonPicture("#1f6fd1"));
    pButtons->addWidget(pApply);
    auto* pDisabled = new QPixmapButton(pParent);
    pDisabled->setText("Apply");
    pDisabled->setFixedSize(96, 32);
    pDisabled->SetPixmaps(ButtonPicture("#1f6fd1"), ButtonPicture("#3a84e0"), ButtonPicture("#185bb0"),
                          ButtonPicture("#E2E2E2"), ButtonPicture("#1f6fd1"));
    pDisabled->setEnabled(false);
    pButtons->addWidget(pDisabled);
    pContent->addLayout(pButtons);
    pContent->addStretch();
    return Card("Address and Password", pContent, pParent);
}

// Paints a still street scene that serves as the live video picture.
QImage CameraFrame()
{
    QImage img(640, 360, QImage::Format_RGB32);
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 220);
    sky.setColorAt(0, QColor(92, 140, 196));
    sky.setColorAt(1, QColor(188, 210, 228));
    // The sky and ground rectangles together cover all 360 rows, so no uninitialised pixel of the
    // QImage shows.
    painter.fillRect(QRect(0, 0, 640, 220), sky);
    painter.fillRect(QRect(0, 220, 640, 140), QColor(96, 112, 96));
    painter.setBrush(QColor(70, 76, 86));
    painter.setPen(Qt::NoPen);
    painter.drawRect(60, 120, 150, 100);
    painter.drawRect(250, 80, 120, 140);
    painter.drawRect(420, 140, 170, 80);
    painter.setBrush(QColor(160, 160, 150));
    // Draws a trapezoid that narrows from 80 pixels wide at the bottom edge to 20 at the horizon
    // line at y 220.
    painter.drawPolygon(QPolygon({QPoint(280, 360), QPoint(360, 360), QPoint(330, 220), QPoint(310, 220)}));
    painter.setPen(Qt::white);
    painter.setFont(QFont("Noto Sans", 16, QFont::Bold));
    // Both captions share one rectangle and differ only in alignment, left and right.
    painter.drawText(QRect(16, 10, 608, 30), Qt::AlignLeft, "CAM 01");
    painter.drawText(QRect(16, 10, 608, 30), Qt::AlignRight, "2026-12-14 13:45:07");
    return img;
}

// Builds the video card: one widget playing with a frame set and one idle widget without a frame,
// so both looks appear.
QWidget* VideoCard(QWidget* pParent)
{
    auto* pContent = new QVBoxLayout;
    auto* pVideo = new QVideoWidget(pParent);
    pVideo->setMinimumSize(360, 210);
    pVideo->SetPlaying(true);
    pVideo->SetFrame(CameraFrame());
    pContent->addWidget(pVideo);
    auto* pIdle = new QVideoWidget(pParent);
    pIdle->setMinimumSize(360, 60);
    pContent->addWidget(pIdle);
    return Card("Live Preview", pContent, pParent);
}

} // namespace

// Builds the gallery window and two dialogs, then after a delay grabs all three into one picture,
// saves it and quits.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The output path is the first argument, or else gallery.png in the working directory.
    const QString strOut = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("gallery.png");
    QFile qss(":/VdProvix/Resources/mainstyle.qss");
    // Without the resource style sheet the widgets keep Qt's default look, and the run goes on.
    if (qss.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(qss.readAll()));

    QWidget window;
    window.setObjectName("Gallery");
    window.setStyleSheet("QWidget#Gallery { background: #EFEFEF; }");
    auto* pOuter = new QHBoxLayout(&window);
    pOuter->setContentsMargins(0, 0, 0, 0);
    pOuter->setSpacing(0);
    pOuter->addWidget(Navigation(&window));
    auto* pPage = new QVBoxLayout;
    pPage->setContentsMargins(20, 14, 20, 20);
    pPage->setSpacing(14);
    pPage->addLayout(TitleRow(&window));
    pPage->addWidget(DeviceCard(&window));
    auto* pCards = new QHBoxLayout;
    pCards->setSpacing(14);
    pCards->addWidget(FormCard(&window), 1);
    pCards->addWidget(InputsCard(&window), 1);
    pCards->addWidget(VideoCard(&window), 1);
    pPage->addLayout(pCards);
    pOuter->addLayout(pPage);
    // The window size sets the width of the saved picture.
    window.resize(1400, 760);
    window.show();

    // The dialogs have no parent, so they are separate top-level windows and are grabbed one by
    // one.
    CResultDetailsDlg result(nullptr);
    result.SetResult("192.168.1.109:37777", "Modify IP",
                     "Network timeout: the device did not answer at its new address within 30 seconds. "
                     "Check the cable and the subnet mask, then try again.");
    result.setGeometry(60, 60, 460, 300);
    result.show();
    CNotifyDlg notify(nullptr);
    notify.ShowMsg("Are you sure to delete the selected devices?", NOTIFY_OK_CANCEL, false);

    // The delay lets the event loop show, polish and lay out the windows before they are grabbed.
    // The lambda captures locals by reference, and these live until exec returns.
    QTimer::singleShot(800, &app, [&] {
        const QImage imgWindow = window.grab().toImage();
        const QImage imgResult = result.grab().toImage();
        const QImage imgNotify = notify.grab().toImage();
        // The strip below the window leaves 20 pixels above and below the taller dialog; dialogs
        // 300 and 180 pixels high give a 340-pixel strip.
        const int nStrip = qMax(imgResult.height(), imgNotify.height()) + 40;
        QImage imgAll(imgWindow.width(), imgWindow.height() + nStrip, QImage::Format_RGB32);
        imgAll.fill(QColor("#DCE1E8"));
        QPainter painter(&imgAll);
        painter.drawImage(0, 0, imgWindow);
        // The dialogs start at x 210, past the 190-pixel navigation column, with 40 pixels between
        // them.
        painter.drawImage(210, imgWindow.height() + 20, imgResult);
        painter.drawImage(210 + imgResult.width() + 40, imgWindow.height() + 20, imgNotify);
        // Ends painting before the image is saved.
        painter.end();
        imgAll.save(strOut);
        // Quitting ends exec, and its return value becomes the exit status.
        app.quit();
    });
    return app.exec();
}
