#pragma once

#include <QString>

class QApplication;
class QLocale;

// What start-up hands to the wizard.
struct SETUP_START
{
    QString strMode;
    QString strPath;
    QString strInstallDir;
    QString strLanguage;
};

// Returned by the start-up steps when the run goes on to the next step.
constexpr int SETUP_CONTINUE = 1;

// Steps before the application exists: "test" alone exits 0, any other count than mode and path -1, and a
// mode outside install, uninstall and install_running -1 ("cover" is only ever set by start-up itself).
int CheckSetupArguments(int argc, char** argv, SETUP_START& stStart);

// The language code from the registry value, else from the system locale.
QString ChooseSetupLanguage(const QString& strRegistry, const QLocale& locale);

// Style, language, translation and the prompts before the wizard; stops a running main program when the
// user agrees. SETUP_CONTINUE when the wizard opens, else the exit code.
int PrepareSetup(QApplication& app, SETUP_START& stStart);

// The whole run after the arguments were checked: prepare, then the wizard until it closes.
int RunSetup(QApplication& app, SETUP_START& stStart);
