#include "CSetupTestBase.h"

#include "MainFrame.h"
#include "PageInstallEnd.h"
#include "PageInstallStart.h"
#include "PageUnInstallEnd.h"
#include "PageUnInstallStart.h"
#include "SetupConstants.h"
#include "SetupPublic.h"

#include "WaitUntil.h"

#include "os/CKnownFolders.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace {

// Real time: the worker waits for the program and for the unpacked tree to settle.
class EndToEndTest : public CSetupTestBase
{
protected:
    // gtest constructs the fixture before calling SetUp, so the flag is already set when the base
    // fixture's SetUp runs.
    EndToEndTest() { m_bUseFakeClock = false; }

    // Every path below the test folder but the package and the program folder, to see that nothing else
    // was left or taken.
    QStringList Landscape() const
    {
        QStringList lst;
        QDirIterator it(Root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            const QString strPath = it.next();
            // The package, staging and runtime folders are left out, so the comparison shows only
            // what the install and uninstall did.
            if (!strPath.startsWith(Root() + "/pkg") && !strPath.startsWith(Root() + "/stage") &&
                !strPath.startsWith(Root() + "/runtime"))
                lst << strPath;
        }
        lst.sort();
        return lst;
    }
    template <class PAGE>
    static bool WaitForPage(MainFrame& frame, int nMs)
    {
        // Polls until the frame's current page is a PAGE, for at most nMs milliseconds; false on
        // timeout.
        return WaitUntil([&] { return qobject_cast<PAGE*>(frame.CurrentPage()) != nullptr; }, nMs);
    }
};

} // namespace

TEST_F(EndToEndTest, InstallsTheStagedProgramRunsItAndRemovesItAgain)
{
    // The outer package: the staged program folder, unpacked with the program last.
    const QString strStage = Root() + "/stage/Tavrin Provix";
    QProcess install;
    // cmake --install copies the build tree above the binary folder into the staging folder.
    install.start("cmake", {"--install", QString(VD_BIN_DIR) + "/..", "--prefix", strStage});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo(strStage + "/uninst").isExecutable());
    const QString strPackage = Root() + "/pkg/Tavrin Provix";
    ASSERT_TRUE(QDir().mkpath(Root() + "/pkg"));
    QProcess copy;
    // cp -a keeps file modes, so the package's programs stay executable.
    copy.start("cp", {"-a", strStage, Root() + "/pkg/"});
    ASSERT_TRUE(copy.waitForFinished(60000));
    // The main program is taken out of the package and put back by the timer below 300 ms later,
    // so the installer first sees the package without it.
    ASSERT_TRUE(QFile::rename(strPackage + "/VdProvix", Root() + "/stage/VdProvix.last"));
    // Tied to a local, so the rename never fires into a later test when this one stops early.
    QTimer::singleShot(300, &copy,
                       [&] { QFile::rename(Root() + "/stage/VdProvix.last", strPackage + "/VdProvix"); });

    const QStringList lstBefore = Landscape();
    // Read before the wizard runs; the checks below find the installed files through it.
    const QString strInstall = PageInstallStart::DefaultInstallFolder();
    {
        MainFrame frame("install", Root() + "/pkg", QString(), "en");
        frame.show();
        // The install button only moves on once the agreement box is ticked.
        frame.CurrentPage()->findChild<QCheckBox*>("btnProtocol")->setChecked(true);
        frame.CurrentPage()->findChild<QPushButton*>("btnInstall")->click();
        ASSERT_TRUE(WaitForPage<PageInstallEnd>(frame, 20000));
        // Unticked, so finishing does not start the program; it is started below with its own
        // environment.
        frame.CurrentPage()->findChild<QCheckBox*>("btnOpenApp")->setChecked(false);
        frame.CurrentPage()->findChild<QPushButton*>("btnFinished")->click();
        ASSERT_TRUE(WaitUntil([&] { return !frame.isVisible(); }));
    }
    ASSERT_TRUE(QFileInfo(strInstall + "/VdProvix").isExecutable());
    ASSERT_TRUE(QFileInfo(strInstall + "/uninst").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(CKnownFolders::DesktopDir() + "/Tavrin Provix.desktop"));
    EXPECT_TRUE(QFileInfo::exists(CKnownFolders::ApplicationsDir() + "/Tavrin Provix/Uninstall.desktop"));

    // The installed program starts from its new folder.
    QProcess program;
    QProcessEnvironment env = ChildEnvironment();
    // The program saves a screenshot and then quits, so waitForFinished can return.
    env.insert("VDPROVIX_SCREENSHOT", Root() + "/program.png");
    env.insert("VDPROVIX_QUIT_AFTER_SCREENSHOT", "1");
    program.setProcessEnvironment(env);
    program.start(strInstall + "/VdProvix", QStringList());
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(Root() + "/program.png"));
    QFile::remove(Root() + "/program.png");

    // What "uninst" starts: the uninstall wizard on its own folder.
    m_answerer.Queue("OK");
    {
        MainFrame frame("uninstall", strInstall, QString(), "en");
        frame.show();
        frame.CurrentPage()->findChild<QPushButton*>("btnConfirm")->click();
        ASSERT_TRUE(WaitForPage<PageUnInstallEnd>(frame, 10000));
        frame.CurrentPage()->findChild<QPushButton*>("btnOK")->click();
        ASSERT_TRUE(WaitUntil([&] { return !frame.isVisible(); }));
    }
    EXPECT_FALSE(QFileInfo::exists(strInstall));
    QString strValue;
    // An empty "installed" value under the user key shows that the uninstall cleared its registry
    // record.
    SetupPublic::ReadRegistryValue(SetupConst::USER_KEY, "installed", strValue);
    EXPECT_TRUE(strValue.isEmpty());
    // Exactly what was installed went; the folders the install made above the program folder stay.
    QStringList lstAfter = Landscape();
    // These parent folders were made by the install and are left by the uninstall, so they are
    // dropped from the after list.
    for (const QString& strParent : {Root() + "/drives/C", Root() + "/drives/C/Program Files (x86)",
                                     CKnownFolders::ApplicationsDir()})
        lstAfter.removeAll(strParent);
    QStringList lstExpected = lstBefore;
    // Both registry files are taken out of both lists, since the install may create them and the
    // uninstall may leave them.
    lstExpected.removeAll(Root() + "/registry/HKEY_LOCAL_MACHINE.ini");
    lstAfter.removeAll(Root() + "/registry/HKEY_LOCAL_MACHINE.ini");
    lstAfter.removeAll(Root() + "/registry/HKEY_CURRENT_USER.ini");
    lstExpected.removeAll(Root() + "/registry/HKEY_CURRENT_USER.ini");
    EXPECT_EQ(lstAfter, lstExpected);
}

TEST_F(EndToEndTest, UninstScriptStartsTheUninstallerOnItsOwnFolder)
{
    const QString strFolder = Root() + "/apps/Tavrin Provix";
    ASSERT_TRUE(QDir().mkpath(strFolder));
    ASSERT_TRUE(QFile::copy(QString(VD_SETUP_SOURCE_DIR) + "/uninst", strFolder + "/uninst"));
    // A stand-in installer that only records how it was called.
    QFile fake(strFolder + "/VdSetup");
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    // The script writes each argument it receives on its own line into "args" beside itself.
    fake.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n");
    fake.close();
    fake.setPermissions(fake.permissions() | QFileDevice::ExeOwner);
    QProcess uninst;
    // Run from the test folder, so the expected path shows that uninst locates its own folder
    // rather than using the working directory.
    uninst.setWorkingDirectory(Root());
    uninst.start(strFolder + "/uninst", QStringList());
    ASSERT_TRUE(uninst.waitForFinished(10000));
    EXPECT_EQ(uninst.exitCode(), 0);
    QFile args(strFolder + "/args");
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // Expected: the word uninstall, then the folder holding the script, each on its own line.
    EXPECT_EQ(QString::fromUtf8(args.readAll()), "uninstall\n" + strFolder + "\n");
}
