/*
 * Tests the setup wizard's main window and its confirmation prompt. It covers which page each mode
 * opens, how a page's request to move on replaces that page, how closing goes through the page's
 * confirmation, and how the window title and logo depend on mode and language. Prompts are
 * answered by the fixture's m_answerer, which takes queued button names and records the texts
 * shown; one check removes it so that the dialog's own close button can be pressed. The styled
 * tests load the installer sheet into the application for a single test and put the old sheet back
 * afterwards. They grab widgets as images and check pixel colours, transparency and dimming.
 */
#include "CSetupTestBase.h"

#include "ConfirmDlg.h"
#include "MainFrame.h"
#include "PageBase.h"
#include "SetupConstants.h"
#include "SetupGlobals.h"
#include "SetupManager.h"

#include "InkContrast.h"
#include "WaitUntil.h"

#include "foundation/DialogSeam.h"
#include "widgets/StyleSheetLoader.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Adds nothing to the base fixture; the styled tests below derive from it.
class MainFrameTest : public CSetupTestBase
{
};

// A page that asks for the next page from its own slot, as the real pages do.
class CForwardingPage : public PageBase
{
public:
    using PageBase::PageBase;
    // Keeps the parameter so the test can see that ShowPage hands it over.
    void SetPageParam(QString strParam) override { m_strParam = strParam; }
    QString m_strParam;
};

struct LOGO_CASE
{
    const char* szLanguage;
    const char* szLogo;
};

} // namespace

TEST_F(MainFrameTest, PageSwitchDeletesTheOldPage)
{
    MainFrame frame("install", "/tmp/pkg", QString(), "en");
    EXPECT_EQ(frame.objectName(), "MainFrame");
    EXPECT_EQ(frame.windowTitle(), "Tavrin Provix 2.0.1.3 install");
    // Constructing the frame stores the mode and package path in globals.
    EXPECT_EQ(g_strSetupMode, "install");
    EXPECT_EQ(g_strSetupPath, "/tmp/pkg");
    // While the frame lives, the manager singleton is the one the frame holds.
    EXPECT_EQ(SetupManager::GetInstance(), frame.Manager());
    QPointer<PageBase> pFirst = frame.CurrentPage();
    ASSERT_TRUE(pFirst);
    // The page's background label covers the whole page.
    EXPECT_EQ(pFirst->findChild<QLabel*>("labelPageBG")->geometry(), pFirst->rect());

    // The page asks through its signal; the switch happens after its slot returned.
    emit pFirst->SignalNextPage("page_id_unknown", "param");
    // Right after the emit the old page is still current. The QPointer turns null only once the
    // old page is deleted later.
    EXPECT_EQ(frame.CurrentPage(), pFirst.data());
    ASSERT_TRUE(WaitUntil([&] { return pFirst.isNull(); }));
    ASSERT_NE(frame.CurrentPage(), nullptr);
    // An unknown page id leads to a plain PageBase rather than a subclass.
    EXPECT_STREQ(frame.CurrentPage()->metaObject()->className(), "PageBase");

    auto* pCustom = new CForwardingPage(&frame);
    pCustom->resize(602, 350);
    frame.ShowPage(pCustom, "with param");
    EXPECT_EQ(pCustom->m_strParam, "with param");
    // A 602 by 350 page gives a 602 by 400 frame with the page at y 50, so the frame keeps a
    // 50-pixel strip above the page.
    EXPECT_EQ(frame.size(), QSize(602, 400));
    EXPECT_EQ(pCustom->pos(), QPoint(0, 50));
    // Only the newest page remains a child; the earlier ones were deleted.
    EXPECT_EQ(frame.findChildren<PageBase*>().size(), 1);
}

TEST_F(MainFrameTest, ModesChooseTheFirstPage)
{
    {
        MainFrame frame("cover", "/tmp/pkg", "/opt/Tavrin Provix", "en");
        EXPECT_EQ(frame.windowTitle(), "Tavrin Provix 2.0.1.3 install");
        EXPECT_NE(frame.CurrentPage(), nullptr);
    }
    // The manager instance is cleared once the frame that made it is destroyed.
    EXPECT_EQ(SetupManager::GetInstance(), nullptr);
    {
        MainFrame frame("uninstall", "/opt/x", QString(), "en");
        EXPECT_EQ(frame.windowTitle(), "Tavrin Provix 2.0.1.3 uninstall");
        EXPECT_NE(frame.CurrentPage(), nullptr);
    }
    // An unknown mode opens no page and sets no title.
    MainFrame frame("repair", "/opt/x", QString(), "en");
    EXPECT_EQ(frame.CurrentPage(), nullptr);
    EXPECT_TRUE(frame.windowTitle().isEmpty());
}

TEST_F(MainFrameTest, CloseButtonGoesThroughThePage)
{
    MainFrame frame("install", "/tmp/pkg", QString(), "en");
    frame.show();
    PageBase* pPage = frame.CurrentPage();
    ASSERT_NE(pPage, nullptr);
    bool bClosed = false;
    // The page outlives bClosed; the connection ends with this context first.
    QObject context;
    QObject::connect(pPage, &PageBase::SignalPageClose, &context, [&] { bClosed = true; });

    // The page asks first; Cancel keeps the wizard open.
    m_answerer.Queue("Cancel");
    frame.CloseButton()->click();
    // Waits until the queued Cancel has been used, then processes events so that any deferred
    // close would already have happened.
    ASSERT_TRUE(WaitUntil([&] { return m_answerer.Pending() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(bClosed);

    m_answerer.Queue("OK");
    frame.CloseButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return !frame.isVisible(); }));
    EXPECT_TRUE(bClosed);
    EXPECT_EQ(m_answerer.ShownTexts().last(), "Exit will interrupt the installation process, confirm to exit?");
}

TEST_F(MainFrameTest, LanguageChangeLeavesTheProductTitleAlone)
{
    MainFrame frame("install", "/tmp/pkg", QString(), "en");
    QEvent event(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&frame, &event);
    // After the event the title is only the product name, without version or mode.
    EXPECT_EQ(frame.windowTitle(), "Tavrin Provix");
}

TEST_F(MainFrameTest, LogoFollowsTheLanguage)
{
    // Only "zh" gets logo.png; "en", "id" and an empty language all get logo_en.png.
    const LOGO_CASE CASES[] = {
        {"zh", ":/img/logo.png"}, {"en", ":/img/logo_en.png"}, {"id", ":/img/logo_en.png"}, {"", ":/img/logo_en.png"}};
    QMap<QString, QImage> mapPainted;
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.szLanguage);
        MainFrame frame("install", "/tmp/pkg", QString(), c.szLanguage);
        EXPECT_EQ(MainFrame::LogoPath(), c.szLogo);
        EXPECT_FALSE(QPixmap(c.szLogo).isNull());
        // The key joins logo path and language. The 140 by 40 area at (12, 12) is what is compared
        // across languages.
        mapPainted[c.szLogo + QString(c.szLanguage)] = frame.grab().toImage().copy(12, 12, 140, 40);
    }
    // What the title bar shows follows the picture: the same for every language but "zh".
    EXPECT_NE(mapPainted[":/img/logo.pngzh"], mapPainted[":/img/logo_en.pngen"]);
    EXPECT_EQ(mapPainted[":/img/logo_en.pngen"], mapPainted[":/img/logo_en.pngid"]);
    EXPECT_EQ(mapPainted[":/img/logo_en.pngen"], mapPainted[":/img/logo_en.png"]);
}

TEST_F(MainFrameTest, ConfirmDlgReportsOnlyAnOkPress)
{
    ConfirmDlg dlg(nullptr, true);
    EXPECT_EQ(dlg.size(), QSize(400, 250));
    // The body widget fills the dialog below a 50-pixel top strip.
    EXPECT_EQ(dlg.findChild<QWidget*>("wgtBG")->geometry(), QRect(0, 50, 400, 200));
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dlg.windowTitle(), "Prompt");
    dlg.SetText("Go on?");

    m_answerer.Queue("OK");
    dlg.exec();
    EXPECT_TRUE(dlg.IsAccepted());

    // Shown again, it starts not accepted; its own close button leaves it so.
    SetDialogAnswerer(nullptr);
    // With no answerer the dialog runs for real. The single-shot fires inside exec's event loop
    // and presses the close button.
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_FALSE(dlg.IsAccepted());
        dlg.CloseButton()->click();
    });
    dlg.exec();
    SetDialogAnswerer(&m_answerer);
    EXPECT_FALSE(dlg.IsAccepted());

    m_answerer.Queue("Cancel");
    dlg.exec();
    EXPECT_FALSE(dlg.IsAccepted());
    // Only the two showings handled by the answerer are recorded; the one closed by hand is not.
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList({"Go on?", "Go on?"}));
    EXPECT_EQ(m_answerer.Requests().at(0).lstButtons, QStringList({"OK", "Cancel"}));

    dlg.HideCancel(true);
    EXPECT_TRUE(dlg.findChild<QPushButton*>("btnCancel")->isHidden());
    // With Cancel hidden, OK moves to x 150.
    EXPECT_EQ(dlg.findChild<QPushButton*>("btnOK")->x(), 150);
}

namespace {

// The installer's style sheet for one test, and the pictures it shows, saved for a look by eye when
// VDPROVIX_TEST_SHOTS names a folder.
class CStyledSetupTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        m_strOldSheet = qApp->styleSheet();
        // The ASSERT stops the test if the sheet fails to load.
        ASSERT_TRUE(LoadStyleSheet(*qApp, SetupConst::STYLE_SHEET));
    }
    void TearDown() override
    {
        // Restores the earlier sheet so later tests keep the old look.
        qApp->setStyleSheet(m_strOldSheet);
        MainFrameTest::TearDown();
    }
    static QImage Shot(QWidget& widget, const QString& strName)
    {
        const QImage image = widget.grab().toImage();
        const QString strDir = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
        // Saves only when the variable names a folder that exists or can be made; the grab is
        // returned either way.
        if (!strDir.isEmpty() && QDir().mkpath(strDir))
            image.save(QDir(strDir).filePath(strName + ".png"));
        return image;
    }
    // The columns of row nY whose pixel is not fully opaque.
    static QList<int> SeeThroughColumns(const QImage& image, int nY)
    {
        QList<int> lstColumns;
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, nY)) != 255)
                lstColumns << x;
        return lstColumns;
    }

    QString m_strOldSheet;
};

} // namespace

TEST_F(CStyledSetupTest, TitleBarIsAsWideAsThePage)
{
    for (const char* szMode : {"install", "uninstall"})
    {
        SCOPED_TRACE(szMode);
        MainFrame frame(szMode, "/tmp/pkg", QString(), "en");
        frame.show();
        const QImage image = Shot(frame, QString("setup-frame-%1").arg(szMode));
        // The frame's grab is exactly as wide as its page.
        ASSERT_EQ(image.width(), frame.CurrentPage()->width());
        // Title bar and page body both run from the left edge to the right edge, with nothing showing through.
        for (int nY : {2, 25, 49, 60, image.height() / 2})
        {
            SCOPED_TRACE(nY);
            EXPECT_EQ(SeeThroughColumns(image, nY), QList<int>());
        }
        EXPECT_EQ(image.pixelColor(0, 25).name(), "#333333");
        EXPECT_EQ(image.pixelColor(image.width() - 1, 25).name(), "#333333");
        EXPECT_EQ(image.pixelColor(0, 60).name(), "#ffffff");
        // The title bar says what the wizard does, beside the logo.
        EXPECT_EQ(frame.TitleLabel()->text(), frame.windowTitle());
        // The label starts right of x 152, past the 140-pixel area from x 12 that the logo test
        // compares.
        EXPECT_GT(frame.TitleLabel()->geometry().left(), 152);
    }
}

TEST_F(CStyledSetupTest, ConfirmDlgBodyIsOpaque)
{
    MainFrame frame("uninstall", "/opt/x", QString(), "en");
    frame.show();
    ConfirmDlg dlg(frame.CurrentPage(), false);
    dlg.SetText("Are you sure you want to uninstall Tavrin Provix?");
    dlg.show();
    const QImage image = Shot(dlg, "setup-confirm");
    ASSERT_EQ(image.size(), QSize(400, 250));
    // Every row, title bar and body alike, is opaque from edge to edge: nothing of the wizard shows through.
    for (int nY = 0; nY < image.height(); nY += 7)
    {
        SCOPED_TRACE(nY);
        EXPECT_EQ(SeeThroughColumns(image, nY), QList<int>());
    }
    EXPECT_EQ(image.pixelColor(0, 25).name(), "#333333");
    EXPECT_EQ(image.pixelColor(200, 150).name(), "#ffffff");
    // A grey edge keeps the white body apart from the white page around it.
    EXPECT_EQ(image.pixelColor(0, 150).name(), "#7a7a7a");
    EXPECT_EQ(image.pixelColor(399, 150).name(), "#7a7a7a");
    EXPECT_EQ(image.pixelColor(200, 249).name(), "#7a7a7a");
}

TEST_F(CStyledSetupTest, PromptDimsTheWizardBehindIt)
{
    for (const char* szMode : {"install", "uninstall"})
    {
        SCOPED_TRACE(szMode);
        MainFrame frame(szMode, "/opt/x", QString(), "en");
        frame.show();
        const QImage imgBefore = frame.grab().toImage();
        {
            ConfirmDlg dlg(frame.CurrentPage(), false);
            dlg.SetText("Are you sure you want to uninstall Tavrin Provix?");
            dlg.show();
            QCoreApplication::processEvents();
            ASSERT_NE(dlg.Shade(), nullptr);
            EXPECT_TRUE(dlg.Shade()->isVisible());
            // The shade covers the frame's whole rectangle, including the top strip.
            EXPECT_EQ(dlg.Shade()->geometry(), frame.rect()) << "the whole wizard, title bar included";
            // The wizard as the user sees it, with the prompt where the screen puts it.
            QImage imgSeen = frame.grab().toImage();
            // The difference of the two global origins gives the prompt's offset inside the frame,
            // so its grab can be painted where the screen shows it.
            const QPoint ptDlg = dlg.mapToGlobal(QPoint(0, 0)) - frame.mapToGlobal(QPoint(0, 0));
            {
                // The painter ends with this scope, before the image is saved or read.
                QPainter painter(&imgSeen);
                painter.drawImage(ptDlg, dlg.grab().toImage());
            }
            const QString strDir = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
            if (!strDir.isEmpty() && QDir().mkpath(strDir))
                imgSeen.save(QDir(strDir).filePath(QString("setup-prompt-%1.png").arg(szMode)));
            // Around the prompt the page and the wizard's heading are clearly darker than before.
            const QRect rcDlg(ptDlg, dlg.size());
            EXPECT_GE(rcDlg.top(), 50) << "the wizard's title bar stays free";
            EXPECT_LE(rcDlg.bottom(), frame.height() - 1);
            // Lower-left of the page, the right edge just below the top strip, and the middle of
            // the top strip; none may fall inside the prompt.
            for (const QPoint& pt : {QPoint(3, imgSeen.height() - 3), QPoint(imgSeen.width() - 3, 60),
                                     QPoint(imgSeen.width() / 2, 25)})
            {
                SCOPED_TRACE(QString("%1,%2").arg(pt.x()).arg(pt.y()).toStdString());
                ASSERT_FALSE(rcDlg.contains(pt));
                // Darker means a grey level below three quarters of the earlier one: white at 255
                // must drop below 191.
                EXPECT_LT(qGray(imgSeen.pixel(pt)), qGray(imgBefore.pixel(pt)) * 3 / 4);
            }
            // The prompt's own white body stays bright inside its darker edge.
            EXPECT_EQ(imgSeen.pixelColor(rcDlg.center()).name(), "#ffffff");
        }
        // Delivers pending deferred deletions so the shade removed with the prompt is really gone
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frame.findChild<QWidget*>("wgtShade", Qt::FindDirectChildrenOnly), nullptr)
            << "the veil goes with the prompt";
        // The corner pixel matches the grab taken before the prompt, so no dimming is left behind.
        EXPECT_EQ(frame.grab().toImage().pixel(3, frame.height() - 3), imgBefore.pixel(3, imgBefore.height() - 3));
    }
}

TEST_F(CStyledSetupTest, UninstallKeepsItsTitleOnALanguageChange)
{
    MainFrame frame("uninstall", "/opt/x", QString(), "en");
    QEvent event(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&frame, &event);
    // Unlike install mode, uninstall keeps version and mode in its title after a language change,
    // and the title label matches.
    EXPECT_EQ(frame.windowTitle(), "Tavrin Provix 2.0.1.3 uninstall");
    EXPECT_EQ(frame.TitleLabel()->text(), "Tavrin Provix 2.0.1.3 uninstall");
}

TEST_F(CStyledSetupTest, DisabledButtonsLookDisabled)
{
    const char* const NAMES[] = {"btnInstall", "btnBrowse", "btnOK"};
    for (const char* szName : NAMES)
    {
        SCOPED_TRACE(szName);
        // The button is shown inside a plain top-level widget so the loaded sheet is applied when
        // it is painted.
        QWidget page;
        auto* pButton = new QPushButton("Browse", &page);
        pButton->setObjectName(szName);
        pButton->setFixedSize(120, 40);
        page.show();
        const int nEnabled = InkContrast(*pButton);
        Shot(*pButton, QString("setup-%1-enabled").arg(szName));
        pButton->setEnabled(false);
        const int nDisabled = InkContrast(*pButton);
        Shot(*pButton, QString("setup-%1-disabled").arg(szName));
        // Disabled contrast must fall below two thirds of enabled: with 90 enabled, a disabled 60
        // fails because 180 is not below 180.
        EXPECT_LT(nDisabled * 3, nEnabled * 2) << nEnabled << " -> " << nDisabled;
    }
}
