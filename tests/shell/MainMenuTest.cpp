/*
 * Checks the main menu and the About dialog against the documents and dialogs they open. Help and
 * Q&A must open the manual and Q&A file for the current language, falling back to the English
 * files when that language has no files of its own. The About dialog's license and open-source
 * buttons are checked the same way. Other tests check the order of the menu's actions, that About
 * and Settings open as modal dialogs centred on the main window, and the About dialog's name,
 * version and build-year labels.
 */
#include "CShellTestBase.h"

#include "shell/CAboutUsDlg.h"
#include "shell/CUserSetting.h"
#include "shell/MainMenu.h"
#include "shell/StartUp.h"

#include "WaitUntil.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class MainMenuTest : public CShellTestBase
{
protected:
    // Builds a path in the Docs folder under the test's app folder, so expected names compare
    // directly with opened paths.
    QString Doc(const char* szName) const { return AppDir() + "/Resources/Docs/" + szName; }
    QString LastOpened() const
    {
        // Gives an empty string when nothing has been opened, so an action that opened nothing
        // fails the comparison instead of calling last() on an empty list.
        return m_urlOpener.Opened().isEmpty() ? QString() : m_urlOpener.Opened().last().toLocalFile();
    }
};

// One language situation: the language code, whether the Vietnamese manual and Q&A files exist,
// and the file each of the three documents must open.
struct DOCUMENT_CASE
{
    const char* szName;
    const char* szLanguage;
    bool bVietnameseFiles;
    const char* szManual;
    const char* szQA;
    const char* szLicense;
};

// Only "zh" has its own license file. Vietnamese gets its own manual and Q&A only when the files
// exist, and "id" falls back to English.
const DOCUMENT_CASE DOCUMENT_CASES[] = {
    {"no language chosen", "", false, "Operation Manual(Eng).pdf", "Provix QA(Eng).pdf",
     "Software License Agreement(Eng).pdf"},
    {"Chinese", "zh", false, "Operation Manual(Chn).pdf", "Provix QA(Chn).pdf", "Software License Agreement(Chn).pdf"},
    {"Vietnamese without its files", "vi", false, "Operation Manual(Eng).pdf", "Provix QA(Eng).pdf",
     "Software License Agreement(Eng).pdf"},
    {"Vietnamese with its files", "vi", true, "Operation Manual(Vie).pdf", "Provix QA(Vie).pdf",
     "Software License Agreement(Eng).pdf"},
    {"another language", "id", false, "Operation Manual(Eng).pdf", "Provix QA(Eng).pdf",
     "Software License Agreement(Eng).pdf"},
};

TEST_F(MainMenuTest, MenuAndAboutOpenTheDocumentsOfTheLanguage)
{
    // The folder must exist before the Vietnamese files can be written into it.
    QDir().mkpath(AppDir() + "/Resources/Docs");
    QWidget wndMain;
    // One menu serves every case while g_strLanguage changes, so the menu must choose its file
    // when triggered, not when built.
    MainMenu menu(&wndMain);
    for (const DOCUMENT_CASE& c : DOCUMENT_CASES)
    {
        SCOPED_TRACE(c.szName);
        g_strLanguage = c.szLanguage;
        // Opening for writing leaves an empty file, so only a file's presence is tested. Later
        // cases remove the files left by earlier ones.
        for (const char* szVie : {"Operation Manual(Vie).pdf", "Provix QA(Vie).pdf"})
        {
            QFile fileVie(Doc(szVie));
            if (c.bVietnameseFiles)
                ASSERT_TRUE(fileVie.open(QIODevice::WriteOnly));
            else
                fileVie.remove();
        }
        menu.Action(MainMenu::ACTION_HELP)->trigger();
        EXPECT_EQ(LastOpened(), Doc(c.szManual));
        menu.Action(MainMenu::ACTION_QA)->trigger();
        EXPECT_EQ(LastOpened(), Doc(c.szQA));

        // A fresh dialog for each case picks up that case's language.
        CAboutUsDlg dlgAbout(&wndMain);
        dlgAbout.SoftAgreementButton()->click();
        EXPECT_EQ(LastOpened(), Doc(c.szLicense));
        dlgAbout.OpenSourceButton()->click();
        EXPECT_EQ(LastOpened(), Doc("Open Source Statement.txt"));
    }
}

TEST_F(MainMenuTest, ActionsComeInTheirOrder)
{
    MainMenu menu(nullptr);
    QStringList lstTexts;
    for (QAction* pAction : menu.actions())
        lstTexts << pAction->iconText();
    // Compares the texts in display order, so a reordered action fails.
    EXPECT_EQ(lstTexts, QStringList({"Help", "Q&A", "About", "Settings"}));
    EXPECT_EQ(menu.objectName(), "MainMenu");
}

TEST_F(MainMenuTest, AboutAndSettingsOpenModalCentredOnTheWindow)
{
    QWidget wndMain;
    wndMain.setGeometry(300, 200, 1000, 700);
    wndMain.show();
    MainMenu menu(&wndMain);
    for (MainMenu::ACTION emAction : {MainMenu::ACTION_ABOUT, MainMenu::ACTION_SETTINGS})
    {
        SCOPED_TRACE(static_cast<int>(emAction));
        QString strClass;
        QPoint ptCentre;
        bool bModal = false;
        // The dialog runs its own loop; this looks at it and closes it from inside that loop. The timer dies
        // with this context if no loop ran it.
        QObject context;
        // The zero timer fires inside the dialog's own event loop. If no modal widget is active,
        // nothing is recorded, and the checks below fail on their defaults.
        QTimer::singleShot(0, &context, [&] {
            QWidget* pDialog = QApplication::activeModalWidget();
            if (!pDialog)
                return;
            strClass = pDialog->metaObject()->className();
            ptCentre = pDialog->frameGeometry().center();
            bModal = pDialog->isModal();
            pDialog->close();
        });
        menu.Action(emAction)->trigger();
        EXPECT_EQ(strClass, emAction == MainMenu::ACTION_ABOUT ? "CAboutUsDlg" : "CUserSetting");
        EXPECT_TRUE(bModal);
        // Allows two pixels of rounding between the two frame centres.
        EXPECT_LE((ptCentre - wndMain.frameGeometry().center()).manhattanLength(), 2);
    }
}

TEST_F(MainMenuTest, AboutShowsNameVersionAndBuildYear)
{
    CAboutUsDlg dlg(nullptr);
    // The exact product name and version text.
    EXPECT_EQ(dlg.NameLabel()->text(), "Tavrin Provix V2.000.0000001.6");
    // The rights text must carry the same year that BuildYear() reports, and that year has four
    // characters.
    EXPECT_TRUE(dlg.RightsLabel()->text().contains(CAboutUsDlg::BuildYear()));
    EXPECT_EQ(CAboutUsDlg::BuildYear().size(), 4);
    // A dynamic property on the button, read back as a string.
    EXPECT_EQ(dlg.OpenSourceButton()->property("devmanger").toString(), "operate");
}

} // namespace
