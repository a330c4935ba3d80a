/*
 * Drives the installer's start-up step, both as a separate VdSetup process and in-process through
 * PrepareSetup. Process runs check exit codes and, with dialog answers passed through the
 * environment, log which texts were shown. In-process runs answer dialogs through m_answerer and
 * check the SETUP_START fields that PrepareSetup rewrites. PrepareSetup returns SETUP_CONTINUE to
 * go on to the wizard, or 0 when a question is declined.
 */
#include "CSetupTestBase.h"

#include "SetupConstants.h"
#include "SetupGlobals.h"
#include "SetupPublic.h"
#include "SetupStartUp.h"

#include "WaitUntil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>

namespace {

class SetupStartUpTest : public CSetupTestBase
{
protected:
    // Runs the built installer with the test's isolation; returns its exit code (-1 shows as 255).
    int RunSetupProcess(const QStringList& lstArgs, const QString& strAnswers = QString(),
                        QStringList* pShown = nullptr)
    {
        QProcess process;
        QProcessEnvironment env = ChildEnvironment();
        const QString strLog = Root() + "/dialogs.log";
        // An older log is removed first, so a run that shows nothing cannot report the previous
        // run's texts.
        QFile::remove(strLog);
        if (!strAnswers.isNull())
        {
            // Dialog variables are set only when answers are given; without them the child gets
            // just the isolated environment.
            env.insert("VDPROVIX_DIALOG_ANSWERS", strAnswers);
            env.insert("VDPROVIX_DIALOG_LOG", strLog);
        }
        process.setProcessEnvironment(env);
        process.start(QString(VD_BIN_DIR) + "/VdSetup", lstArgs);
        // After 30 seconds the child is killed and -1000 returned, a value no exit code can take;
        // a crash gives -2000.
        if (!process.waitForFinished(30000))
        {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "VdSetup did not end";
            return -1000;
        }
        if (pShown)
        {
            QFile log(strLog);
            if (log.open(QIODevice::ReadOnly | QIODevice::Text))
                *pShown = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2000;
    }

    int Prepare(SETUP_START& stStart)
    {
        // The test program must run a QApplication, since the cast result is dereferenced.
        return PrepareSetup(*qobject_cast<QApplication*>(QCoreApplication::instance()), stStart);
    }
};

struct ARGS_CASE
{
    const char* szName;
    QStringList lstArgs;
    int nExit;
};

struct LANGUAGE_CASE
{
    const char* szName;
    const char* szRegistry;
    QLocale locale;
    const char* szCode;
};

} // namespace

TEST_F(SetupStartUpTest, ExitCodesOfTheCommandLine)
{
    // Only the lone "test" argument ends with 0. Every other form fails with 255, including
    // "cover", which the command line refuses though PrepareSetup can switch install to it.
    const ARGS_CASE CASES[] = {
        {"test probe", {"test"}, 0},
        {"other single argument", {"x"}, 255},
        {"no argument", {}, 255},
        {"three arguments", {"install", "/tmp", "more"}, 255},
        {"unknown mode", {"repair", "/tmp"}, 255},
        {"cover from outside", {"cover", "/tmp"}, 255},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(RunSetupProcess(c.lstArgs), c.nExit);
    }
}

TEST_F(SetupStartUpTest, InstallRunningShowsItsNoticeAndEnds)
{
    // A running program of the name must not even be looked at.
    ASSERT_NE(StartNamedProcess(ProgramNames()[0]), nullptr);
    QStringList lstShown;
    // install_running only shows its notice: with "OK" answered it exits 0 and the running program
    // is left alone.
    EXPECT_EQ(RunSetupProcess({"install_running", "ignored"}, "OK", &lstShown), 0);
    EXPECT_EQ(lstShown, QStringList({"There is a Tavrin Provix installation wizard that has been run."}));
    EXPECT_EQ(SetupPublic::IsProcessRunning(ProgramNames()[0].toLocal8Bit()), 1);
}

TEST_F(SetupStartUpTest, LanguageFromRegistryElseFromLocale)
{
    // The registry value wins over the locale. Without it, listed languages map to their code,
    // other named languages to en, and the C locale to an empty code.
    const LANGUAGE_CASE CASES[] = {
        {"registry wins", "tr", QLocale(QLocale::Chinese, QLocale::China), "tr"},
        {"english locale", "", QLocale(QLocale::English, QLocale::UnitedKingdom), "en"},
        {"other named language", "", QLocale(QLocale::German, QLocale::Germany), "en"},
        {"chinese", "", QLocale(QLocale::Chinese, QLocale::China), "zh"},
        {"indonesian", "", QLocale(QLocale::Indonesian, QLocale::Indonesia), "id"},
        {"vietnamese", "", QLocale(QLocale::Vietnamese, QLocale::Vietnam), "vi"},
        {"thai", "", QLocale(QLocale::Thai, QLocale::Thailand), "th"},
        {"turkish", "", QLocale(QLocale::Turkish, QLocale::Turkey), "tr"},
        {"c locale", "", QLocale::c(), ""},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(ChooseSetupLanguage(c.szRegistry, c.locale), QString(c.szCode));
    }
}

TEST_F(SetupStartUpTest, RegistryLanguageLoadsItsTranslation)
{
    // The compiled Turkish translation is copied below AppDir(), where PrepareSetup finds it.
    ASSERT_TRUE(QDir().mkpath(AppDir() + "/Resources/Lang"));
    ASSERT_TRUE(QFile::copy(QString(VD_BIN_DIR) + "/Resources/Lang/VdSetup_tr.qm",
                            AppDir() + "/Resources/Lang/VdSetup_tr.qm"));
    SetupPublic::WriteRegistryValue(SetupConst::USER_KEY, "Language", "tr");
    // The locale says English, so only the registry can account for Turkish.
    m_platform.m_locale = QLocale(QLocale::English, QLocale::UnitedStates);
    SETUP_START stStart{"install", "/tmp/x", QString(), QString()};
    EXPECT_EQ(Prepare(stStart), SETUP_CONTINUE);
    EXPECT_EQ(stStart.strLanguage, "tr");
    // The loaded translation is installed in the application, so the dialog's Cancel text comes
    // back translated.
    EXPECT_EQ(QCoreApplication::translate("ConfirmDlg", "Cancel"), QString::fromUtf8("İptal"));
}

TEST_F(SetupStartUpTest, BothProgramsRunningAskOnceAndStopBoth)
{
    QProcess* pNew = StartNamedProcess(ProgramNames()[0]);
    QProcess* pOld = StartNamedProcess(ProgramNames()[1]);
    ASSERT_NE(pNew, nullptr);
    ASSERT_NE(pOld, nullptr);
    // One OK answers the single question that covers both running programs.
    m_answerer.Queue("OK");
    SETUP_START stStart{"install", "C:\\temp\\pkg", QString(), QString()};
    EXPECT_EQ(Prepare(stStart), SETUP_CONTINUE);
    EXPECT_EQ(m_answerer.ShownTexts(),
              QStringList({"It is detected that Tavrin Provix is running. Do you want to close the client for "
                           "installation?"}));
    EXPECT_EQ(m_answerer.Requests().at(0).strTitle, "Tavrin Provix 2.0.1.3 install");
    EXPECT_TRUE(WaitUntil([&] {
        return pNew->state() == QProcess::NotRunning && pOld->state() == QProcess::NotRunning;
    }));
    EXPECT_EQ(stStart.strMode, "install");
    // The backslashes of the package path come back as forward slashes.
    EXPECT_EQ(stStart.strPath, "C:/temp/pkg");
}

TEST_F(SetupStartUpTest, DeclinedQuestionEndsWithNothingChanged)
{
    QProcess* pRunning = StartNamedProcess(ProgramNames()[0]);
    ASSERT_NE(pRunning, nullptr);
    m_answerer.Queue("Cancel");
    SETUP_START stStart{"uninstall", "/opt/Tavrin Provix", QString(), QString()};
    // Cancel makes PrepareSetup return 0 and leave the running program alone.
    EXPECT_EQ(Prepare(stStart), 0);
    EXPECT_EQ(m_answerer.ShownTexts(),
              QStringList({"It is detected that Tavrin Provix is running. Do you want to close the client for "
                           "uninstallation?"}));
    EXPECT_EQ(pRunning->state(), QProcess::Running);
    EXPECT_EQ(SetupPublic::IsProcessRunning(ProgramNames()[0].toLocal8Bit()), 1);
}

TEST_F(SetupStartUpTest, InstalledCopyTurnsInstallIntoCover)
{
    SetupPublic::WriteRegistryValue(SetupConst::USER_KEY, "installed", "1");
    SetupPublic::WriteRegistryValue(SetupConst::USER_KEY, "Default", "D:\\Apps\\Tavrin Provix");

    m_answerer.Queue("Cancel");
    SETUP_START stDeclined{"install", "/tmp/pkg", QString(), QString()};
    // A declined overwrite question ends start-up with 0.
    EXPECT_EQ(Prepare(stDeclined), 0);

    m_answerer.Queue("OK");
    SETUP_START stStart{"install", "/tmp/pkg", QString(), QString()};
    EXPECT_EQ(Prepare(stStart), SETUP_CONTINUE);
    // Accepting turns install into cover and takes the install folder from the registry's Default
    // value, with forward slashes.
    EXPECT_EQ(stStart.strMode, "cover");
    EXPECT_EQ(stStart.strInstallDir, "D:/Apps/Tavrin Provix");
    EXPECT_EQ(m_answerer.ShownTexts().last(),
              "It is detected that Tavrin Provix has been installed. Do you want to overwrite the current "
              "version?");

    // Uninstalling never asks about the installed copy.
    m_answerer.Clear();
    SETUP_START stUninstall{"uninstall", "/opt/x", QString(), QString()};
    EXPECT_EQ(Prepare(stUninstall), SETUP_CONTINUE);
    EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());
    EXPECT_EQ(stUninstall.strMode, "uninstall");
    EXPECT_TRUE(stUninstall.strInstallDir.isEmpty());
}

TEST_F(SetupStartUpTest, FreshMachineGoesStraightToTheWizard)
{
    SETUP_START stStart{"install", "/tmp/pkg", QString(), QString()};
    // With no running program and no installed copy, no dialog is shown and the language is en.
    EXPECT_EQ(Prepare(stStart), SETUP_CONTINUE);
    EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());
    EXPECT_EQ(stStart.strMode, "install");
    EXPECT_EQ(stStart.strLanguage, "en");
}
