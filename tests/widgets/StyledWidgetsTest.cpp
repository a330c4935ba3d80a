/*
 * Exercises the skin's widget helpers: the factory functions and the properties and sizes they
 * set, wheel blocking on combo and spin boxes, QCustomRadioBox's size, painting and clicks, the
 * check-all header of a table, and the faded look of disabled buttons under the application style
 * sheet. Each test builds its widgets under a parent it owns on the stack. It drives them with
 * synthesized events or direct calls, then checks their state, the signals they emitted or the
 * pixels of a grab.
 */
#include "widgets/CNotifyDlg.h"
#include "widgets/CWheelBlocker.h"
#include "widgets/QCheckBoxHeader.h"
#include "widgets/QCustomRadioBox.h"
#include "widgets/StyleSheetLoader.h"
#include "widgets/StyledWidgets.h"

#include "CVdTestBase.h"
#include "InkContrast.h"
#include "WheelTurn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>

namespace {

// Builds a vertical wheel event at the widget's centre and delivers it synchronously, so its
// effect can be checked on the next line without an event loop; a delta of -120 is one notch
// downward.
void SendWheel(QWidget* pWidget, int nDelta)
{
    const QPointF pt(pWidget->width() / 2, pWidget->height() / 2);
    QWheelEvent event(pt, pWidget->mapToGlobal(pt.toPoint()), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pWidget, &event);
}


} // namespace

TEST(StyledWidgetsTest, FactoriesSetTheLookTheStyleSheetExpects)
{
    QWidget parent;
    QPushButton* pTop = CreateTopButton("Import", &parent);
    EXPECT_EQ(pTop->parent(), &parent);
    EXPECT_EQ(pTop->property("devmanger").toString(), QString("top"));
    EXPECT_EQ(pTop->minimumSize(), QSize(90, 35));

    QComboBox* pCombo = CreateComboBox({"PAL", "NTSC"}, &parent);
    EXPECT_EQ(pCombo->count(), 2);
    EXPECT_EQ(pCombo->minimumSize(), QSize(90, 30));
    EXPECT_NE(qobject_cast<QStyledItemDelegate*>(pCombo->itemDelegate()), nullptr);

    QLabel* pLine = CreateSplitLine(&parent);
    EXPECT_EQ(pLine->maximumHeight(), 2);
    QLabel* pHead = CreateHeadLabel("Video", &parent);
    EXPECT_EQ(pHead->text(), QString("Video"));

    // The factory connects the box's click to the given slot on the parent, so clicking the box
    // hides the parent, as checked below.
    QCustomRadioBox* pRadio = CreateNavRadioBox("Main Stream", &parent, SLOT(hide()));
    EXPECT_EQ(pRadio->property("nav").toString(), QString("top"));
    EXPECT_EQ(pRadio->minimumHeight(), 35);
    EXPECT_EQ(pRadio->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    parent.show();
    pRadio->click();
    EXPECT_FALSE(parent.isVisible()) << "clicked() reaches the parent's slot";
}

// The plain box is the control that shows the wheel normally changes a combo box; the blocker is
// installed twice on pCovered, and that must still leave exactly one blocker child.
TEST(StyledWidgetsTest, ComboBoxesIgnoreTheMouseWheel)
{
    QWidget parent;
    QComboBox* pStyled = CreateComboBox({"1", "2", "3"}, &parent);
    QComboBox plain;
    plain.addItems({"1", "2", "3"});
    QComboBox* pCovered = new QComboBox(&parent);
    pCovered->addItems({"1", "2", "3"});
    CWheelBlocker::Install(pCovered);
    CWheelBlocker::Install(pCovered);

    SendWheel(&plain, -120);
    ASSERT_EQ(plain.currentIndex(), 1) << "a plain box turns with the wheel, so the check below means something";
    SendWheel(pStyled, -120);
    SendWheel(pCovered, -120);
    EXPECT_EQ(pStyled->currentIndex(), 0);
    EXPECT_EQ(pCovered->currentIndex(), 0);
    EXPECT_EQ(pCovered->findChildren<CWheelBlocker*>().size(), 1);
}

// With the blocker installed for the whole application, a spin box without focus lets the wheel
// pass to the scroll area around it, and the wheel changes the box's value only once the box has
// focus; each kind of date, time and number box is tried.
TEST(StyledWidgetsTest, SpinBoxesTakeTheWheelOnlyWithTheFocus)
{
    CWheelBlocker::InstallOnApplication();
    struct SPIN_CASE
    {
        const char* szName;
        std::function<QAbstractSpinBox*(QWidget*)> fnMake;
    };
    const SPIN_CASE CASES[] = {
        {"date", [](QWidget* p) { return new QDateEdit(QDate(2026, 5, 14), p); }},
        {"time", [](QWidget* p) { return new QTimeEdit(QTime(10, 20, 30), p); }},
        {"date and time", [](QWidget* p) { return new QDateTimeEdit(QDateTime(QDate(2026, 5, 14), QTime(10, 0)), p); }},
        {"integer", [](QWidget* p) { auto* pBox = new QSpinBox(p); pBox->setValue(50); return pBox; }},
        {"decimal", [](QWidget* p) { auto* pBox = new QDoubleSpinBox(p); pBox->setValue(50); return pBox; }},
    };
    for (const SPIN_CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        QScrollArea area;
        auto* pContent = new QWidget();
        // Content far taller than the 300-pixel viewport gives the scroll area room to move, so a
        // wheel that passes on shows as a non-zero scroll bar value.
        pContent->setMinimumSize(200, 2000);
        // The user last typed elsewhere on the page.
        auto* pOther = new QLineEdit(pContent);
        pOther->setGeometry(10, 10, 150, 30);
        QAbstractSpinBox* pBox = c.fnMake(pContent);
        pBox->setGeometry(10, 50, 150, 30);
        area.setWidget(pContent);
        area.resize(250, 300);
        area.show();
        // Focus only takes hold in the active window, so the area is activated before setFocus and
        // the hasFocus checks.
        QApplication::setActiveWindow(&area);
        pOther->setFocus();
        ASSERT_TRUE(pOther->hasFocus());
        EXPECT_EQ(pBox->focusPolicy(), Qt::StrongFocus) << "passing over takes no focus";
        // The wheel is turned over the box's inner line edit, where a pointer over the box would
        // land.
        QWidget* pUnder = pBox->findChild<QLineEdit*>();
        ASSERT_NE(pUnder, nullptr);
        const QString strBefore = pBox->text();
        TurnWheel(pUnder, -120);
        EXPECT_EQ(pBox->text(), strBefore);
        EXPECT_GT(area.verticalScrollBar()->value(), 0) << "the wheel scrolls the page instead";
        // MouseFocusReason gives the box focus as a click into it would.
        pBox->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(pBox->hasFocus());
        TurnWheel(pUnder, -120);
        EXPECT_NE(pBox->text(), strBefore) << "with the focus the wheel turns the box";
    }
}

// An empty box hints 48 by 35; a long text must make the hint taller than 35 while keeping at
// least the 48-pixel width.
TEST(StyledWidgetsTest, RadioBoxAsksForRoomForItsText)
{
    QCustomRadioBox empty;
    EXPECT_EQ(empty.sizeHint(), QSize(48, 35));
    QCustomRadioBox wrapped;
    wrapped.setText("Sub Stream Settings");
    EXPECT_GE(wrapped.sizeHint().width(), 48);
    EXPECT_GT(wrapped.sizeHint().height(), 35) << "a long text wraps inside 56 px onto several lines";
}

TEST(StyledWidgetsTest, RadioBoxMarksTheCheckedTab)
{
    QCustomRadioBox tab;
    tab.setText("Image");
    tab.resize(80, 35);
    tab.setChecked(true);
    const QImage imgChecked = tab.grab().toImage();
    // Pixel (40, 34) is the middle of the bottom row of the 80 by 35 tab; its colour is compared
    // in the checked, disabled and unchecked states.
    EXPECT_EQ(imgChecked.pixelColor(40, 34), QColor("#F18D00"));
    tab.setEnabled(false);
    EXPECT_EQ(tab.grab().toImage().pixelColor(40, 34), QColor("#BCBCBC"));
    tab.setEnabled(true);
    // A checked auto-exclusive button cannot be unchecked with setChecked(false), so exclusivity
    // is turned off first.
    tab.setAutoExclusive(false);
    tab.setChecked(false);
    EXPECT_EQ(tab.grab().toImage().pixelColor(40, 34), QColor("#FFFFFF"));
}

TEST(StyledWidgetsTest, RadioBoxTakesAClickAnywhereOnTheTab)
{
    QCustomRadioBox tab;
    tab.setText("Go");
    tab.resize(200, 35);
    tab.show();
    QSignalSpy spy(&tab, &QCustomRadioBox::clicked);
    // The centred text and the far end of a wide tab both count.
    for (const QPoint& pt : {QPoint(100, 17), QPoint(195, 30)}) {
        // Each round starts unchecked, so the click has to check the tab again and emit clicked
        // once more.
        tab.setAutoExclusive(false);
        tab.setChecked(false);
        QTest::mouseClick(&tab, Qt::LeftButton, Qt::NoModifier, pt);
        EXPECT_TRUE(tab.isChecked()) << pt.x();
    }
    EXPECT_EQ(spy.count(), 2);
}

// Clicked(0) toggles the box in column 0 and emits checkAllRows with the column and the new state,
// so two clicks on column 0 give true and then false. The click on column 1 emits nothing.
// SetChecked changes column 0 only and emits nothing.
TEST(StyledWidgetsTest, CheckAllHeaderTogglesOnlyItsBox)
{
    QTableView table;
    QStandardItemModel model(2, 3);
    table.setModel(&model);
    auto* pHeader = new QCheckBoxHeader(Qt::Horizontal, &table);
    table.setHorizontalHeader(pHeader);
    QSignalSpy spy(pHeader, &QCheckBoxHeader::checkAllRows);

    pHeader->Clicked(0);
    pHeader->Clicked(1);
    pHeader->Clicked(0);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(spy.at(0).at(1).toBool());
    EXPECT_FALSE(spy.at(1).at(1).toBool());

    pHeader->SetChecked(0, true);
    EXPECT_TRUE(pHeader->IsChecked(0));
    pHeader->SetChecked(1, true);
    EXPECT_FALSE(pHeader->IsChecked(1));
    EXPECT_EQ(spy.count(), 2) << "setting the box never signals";
}

TEST(StyledWidgetsTest, CheckAllHeaderDrawsTheSkinBox)
{
    QTableView table;
    QStandardItemModel model(1, 2);
    table.setModel(&model);
    auto* pHeader = new QCheckBoxHeader(Qt::Horizontal, &table);
    table.setHorizontalHeader(pHeader);
    table.resize(300, 200);
    table.show();
    // The 16-px box sits 2 px from the section's left edge, centred one pixel high; probe inside its top
    // edge, clear of the tick.
    const QPoint ptProbe(2 + 5, (pHeader->height() - 16) / 2 - 1 + 3);
    // With a 30-pixel header, for example, the probe is at (7, 9): x is 2 + 5 and y is (30 - 16) /
    // 2 - 1 + 3; before SetChecked the pixel must differ from the colour it takes once checked.
    EXPECT_NE(pHeader->grab().toImage().pixelColor(ptProbe), QColor("#1f6fd1"));
    pHeader->SetChecked(0, true);
    EXPECT_EQ(pHeader->grab().toImage().pixelColor(ptProbe), QColor("#1f6fd1"));
}

namespace {

// One kind of button the skin styles, built inside pParent, and the ground it is seen on.
struct DISABLED_LOOK_CASE
{
    const char* szName;
    std::function<QAbstractButton*(QWidget* pParent)> fnMake;
    QColor clrGround;
};

// The object name is all that sets this case apart from the plain push button.
QPushButton* MakeNamedButton(QWidget* pParent, const char* szObjectName)
{
    auto* pButton = new QPushButton("Search Setting", pParent);
    pButton->setObjectName(szObjectName);
    return pButton;
}

} // namespace

// Loads the application style sheet from resources, measures each kind of button's InkContrast
// against its ground while enabled and again while disabled, and puts the previous sheet back at
// the end.
TEST(StyledWidgetsTest, DisabledButtonsLookDisabled)
{
    const QString strOldSheet = qApp->styleSheet();
    ASSERT_TRUE(LoadStyleSheet(*qApp, ":/VdProvix/Resources/mainstyle.qss"));
    const DISABLED_LOOK_CASE CASES[] = {
        {"plain push button", [](QWidget* p) { return new QPushButton("OK", p); }, Qt::white},
        {"top button", [](QWidget* p) { return CreateTopButton("Import", p); }, Qt::white},
        {"search setting", [](QWidget* p) { return MakeNamedButton(p, "btnSearchSetting"); }, Qt::white},
        {"message box OK",
         [](QWidget* p) {
             auto* pDlg = new CNotifyDlg(p);
             // Re-parenting with Qt::Widget makes the dialog a child widget instead of a separate
             // window, so it is shown along with the parent.
             pDlg->setParent(p, Qt::Widget);
             // The OK button is the first push button whose object name is not "cancelbtn"; if
             // there is none, the lambda yields nullptr, which the ASSERT in the loop rejects.
             for (QPushButton* pButton : pDlg->findChildren<QPushButton*>())
                 if (pButton->objectName() != "cancelbtn")
                     return pButton;
             return static_cast<QPushButton*>(nullptr);
         },
         Qt::white},
        {"message box Cancel",
         [](QWidget* p) {
             auto* pDlg = new CNotifyDlg(p);
             pDlg->setParent(p, Qt::Widget);
             return pDlg->findChild<QPushButton*>("cancelbtn");
         },
         Qt::white},
        {"navigation button",
         [](QWidget* p) {
             auto* pButton = new QPushButton("Device Config", p);
             // The "nav" property marks this as a navigation button, measured against the dark
             // ground given with the case.
             pButton->setProperty("nav", "left");
             return pButton;
         },
         QColor(19, 19, 19)},
        {"ticked check box",
         [](QWidget* p) {
             auto* pBox = new QCheckBox(p);
             pBox->setChecked(true);
             return pBox;
         },
         Qt::white},
        {"empty check box", [](QWidget* p) { return new QCheckBox(p); }, Qt::white},
        {"tool button", [](QWidget* p) {
             auto* pButton = new QToolButton(p);
             pButton->setText("Get");
             return pButton;
         }, Qt::white},
    };
    // When VDPROVIX_TEST_SHOTS names a directory, each button is saved there as an image, both
    // enabled and disabled.
    const QString strShots = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        QWidget parent;
        QAbstractButton* pButton = c.fnMake(&parent);
        ASSERT_NE(pButton, nullptr);
        // At least 24 by 24, so even a bare check box has pixels to measure.
        pButton->setFixedSize(pButton->sizeHint().expandedTo(QSize(24, 24)));
        parent.show();
        const int nEnabled = InkContrast(*pButton, c.clrGround);
        if (!strShots.isEmpty())
            pButton->grab().save(QString("%1/button-%2-enabled.png").arg(strShots, c.szName));
        pButton->setEnabled(false);
        // An enabled contrast of 90, for example, passes only with a disabled contrast below 60,
        // since 59 * 3 = 177 < 180.
        const int nDisabled = InkContrast(*pButton, c.clrGround);
        if (!strShots.isEmpty())
            pButton->grab().save(QString("%1/button-%2-disabled.png").arg(strShots, c.szName));
        // A disabled button's marks fade: a third less contrast at least.
        EXPECT_LT(nDisabled * 3, nEnabled * 2) << nEnabled << " -> " << nDisabled;
    }
    // Restores the earlier sheet so that later tests in the same process do not run under this
    // one.
    qApp->setStyleSheet(strOldSheet);
}
