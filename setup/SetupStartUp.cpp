/*
 * Runs the installer's start. The arguments are checked before an application exists. PrepareSetup
 * then loads style and translation, shows the prompts and stops the main program, and RunSetup
 * opens the MainFrame and runs the event loop. Only SETUP_CONTINUE lets the next step run; every
 * early stop returns 0, except a bad argument list, which returns -1.
 */
#include "SetupStartUp.h"

#include "ConfirmDlg.h"
#include "ISetupPlatform.h"
#include "MainFrame.h"
#include "SetupConstants.h"
#include "SetupGlobals.h"
#include "SetupPublic.h"

#include "widgets/StyleSheetLoader.h"

#include <QApplication>
#include <QLocale>

#include <memory>

namespace {

// True when the user pressed OK on a prompt about the main program or the installed copy.
bool AskUser(const QString& strTitle, const QString& strText)
{
    ConfirmDlg dlg(nullptr, true);
    dlg.SetTitle(strTitle);
    dlg.SetText(strText);
    dlg.exec();
    return dlg.IsAccepted();
}

} // namespace

int CheckSetupArguments(int argc, char** argv, SETUP_START& stStart)
{
    // For example, "setup test" returns 0 and "setup install /opt" sets mode and path and
    // continues, while "setup cover /opt" returns -1.
    if (argc == 2)
        return QString::fromLocal8Bit(argv[1]) == "test" ? 0 : -1;
    if (argc != 3)
        return -1;
    stStart.strMode = QString::fromLocal8Bit(argv[1]);
    stStart.strPath = QString::fromLocal8Bit(argv[2]);
    // "cover" from outside would install into a folder no one chose.
    const bool bKnown = stStart.strMode == SetupConst::MODE_INSTALL ||
                        stStart.strMode == SetupConst::MODE_UNINSTALL ||
                        stStart.strMode == SetupConst::MODE_INSTALL_RUNNING;
    return bKnown ? SETUP_CONTINUE : -1;
}

QString ChooseSetupLanguage(const QString& strRegistry, const QLocale& locale)
{
    if (!strRegistry.isEmpty())
        return strRegistry;
    // Used only when no language is stored. A Thai locale gives "th" and a German one "en". The C
    // locale gives an empty code, which LoadSetupTranslation refuses, so the source texts stay.
    switch (locale.language())
    {
    case QLocale::AnyLanguage:
    case QLocale::C:
        return QString();
    case QLocale::Chinese:
        return "zh";
    case QLocale::Indonesian:
        return "id";
    case QLocale::Vietnamese:
        return "vi";
    case QLocale::Thai:
        return "th";
    case QLocale::Turkish:
        return "tr";
    default:
        return "en";
    }
}

int PrepareSetup(QApplication& app, SETUP_START& stStart)
{
    InitSetupResources();
    LoadStyleSheet(app, SetupConst::STYLE_SHEET);

    QString strRegistryLanguage;
    SetupPublic::ReadRegistryValue(SetupConst::USER_KEY, SetupConst::VALUE_LANGUAGE, strRegistryLanguage);
    stStart.strLanguage = ChooseSetupLanguage(strRegistryLanguage, SetupPlatform().SystemLocale());
    LoadSetupTranslation(stStart.strLanguage);

    const QString strTitle = SetupProductTitle();
    // This mode only tells the user that another wizard has run, then ends with 0, before any
    // process check.
    if (stStart.strMode == SetupConst::MODE_INSTALL_RUNNING)
    {
        ConfirmDlg dlg(nullptr, false);
        dlg.SetTitle(SetupWindowTitle(SetupConst::MODE_INSTALL));
        dlg.SetText(QApplication::translate("Setup", "There is a %1 installation wizard that has been run.")
                        .arg(strTitle));
        dlg.HideCancel(true);
        dlg.exec();
        return 0;
    }

    const QStringList lstNames = SetupPublic::ProgramNames();
    // Only PROC_RUNNING counts; a failed lookup or a refused name is treated as not running.
    bool bRunning = SetupPublic::IsProcessRunning(lstNames[0].toLocal8Bit()) == SetupPublic::PROC_RUNNING;
    if (!bRunning)
        bRunning = SetupPublic::IsProcessRunning(lstNames[1].toLocal8Bit()) == SetupPublic::PROC_RUNNING;
    if (bRunning)
    {
        const bool bUninstall = stStart.strMode == SetupConst::MODE_UNINSTALL;
        const QString strText =
            bUninstall ? QApplication::translate("Setup", "It is detected that %1 is running. Do you want to "
                                                          "close the client for uninstallation?")
                       : QApplication::translate("Setup", "It is detected that %1 is running. Do you want to "
                                                          "close the client for installation?");
        if (!AskUser(SetupWindowTitle(stStart.strMode), strText.arg(strTitle)))
            return 0;
    }
    // Both names are stopped even when none was found running; KillProcess then gives
    // PROC_NOT_FOUND, and its result is ignored.
    for (const QString& strName : lstNames)
        SetupPublic::KillProcess(strName.toLocal8Bit());

    // Only a fresh install asks about an existing copy. On yes, the mode becomes cover, which no
    // argument can set, with strInstallDir taken from the registry.
    if (stStart.strMode == SetupConst::MODE_INSTALL && SetupPublic::IsInstalled(stStart.strInstallDir))
    {
        const QString strText = QApplication::translate(
            "Setup", "It is detected that %1 has been installed. Do you want to overwrite the current version?");
        if (!AskUser(SetupWindowTitle(SetupConst::MODE_INSTALL), strText.arg(strTitle)))
            return 0;
        stStart.strMode = SetupConst::MODE_COVER;
    }

    // Backslashes become slashes in both paths, so later code such as CheckPath, which splits on
    // "/", sees one separator.
    stStart.strPath.replace('\\', '/');
    stStart.strInstallDir.replace('\\', '/');
    return SETUP_CONTINUE;
}

int RunSetup(QApplication& app, SETUP_START& stStart)
{
    const int nPrepared = PrepareSetup(app, stStart);
    if (nPrepared != SETUP_CONTINUE)
        return nPrepared;
    auto pFrame = std::make_unique<MainFrame>(stStart.strMode, stStart.strPath, stStart.strInstallDir,
                                              stStart.strLanguage);
    pFrame->show();
    const int nExit = app.exec();
    // The frame is destroyed after the event loop ends, while the application still exists.
    pFrame.reset();
    return nExit;
}
