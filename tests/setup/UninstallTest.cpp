/*
 * Tests the uninstaller's confirmation page, its removal page and the removal worker against a
 * file tree kept under Root(). Install() lays out what an install leaves: a program folder,
 * desktop and start-menu shortcuts, and registry values naming the folder. Each removal test
 * builds a PageUnInstalling and hands it to RunRemoval, which waits until the page asks for the
 * end page. The guard tests check that UnInstallThread::IsRemovableProgramFolder and the page
 * agree on which registered folders may be deleted, including folders spelled through symbolic
 * links. Message boxes take their answers from m_answerer's queue in the order they appear, and
 * ShownTexts() records every text shown.
 */
#include "CSetupTestBase.h"

#include "PageUnInstallStart.h"
#include "PageUnInstalling.h"
#include "SetupConstants.h"
#include "SetupGlobals.h"
#include "SetupPublic.h"
#include "UnInstallThread.h"

#include "WaitUntil.h"

#include "foundation/CInitInfoCfg.h"
#include "os/CFileTree.h"
#include "os/CKnownFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <utility>
#include <vector>

namespace {

// Fixture for the uninstall tests; each test starts from an empty tree with the setup mode set to
// uninstall.
class UninstallTest : public CSetupTestBase
{
protected:
    void SetUp() override
    {
        CSetupTestBase::SetUp();
        // Set after the base SetUp, so every page the test builds sees the uninstall mode.
        g_strSetupMode = "uninstall";
        // The install folder lies inside the test's own root, so removal never touches a real
        // program folder.
        m_strInstall = Root() + "/drives/C/Program Files (x86)/Tavrin Provix";
    }
    // True only when the file opens and the whole buffer is written; a short write counts as
    // failure. The default content gives a 4-byte file.
    static bool WriteFile(const QString& strPath, const QByteArray& baData = "data")
    {
        QFile file(strPath);
        return file.open(QIODevice::WriteOnly) && file.write(baData) == baData.size();
    }
    // A program folder, shortcuts and registry as an install leaves them.
    void Install(bool bMarkInstalled = true)
    {
        // Making Resources also makes the program folder above it.
        ASSERT_TRUE(QDir().mkpath(m_strInstall + "/Resources"));
        ASSERT_TRUE(WriteFile(m_strInstall + "/VdProvix"));
        ASSERT_TRUE(WriteFile(m_strInstall + "/uninst"));
        // Both shortcuts point at the program file inside the install folder, so removing them
        // depends on the folder path written here.
        ASSERT_TRUE(SetupPublic::CreateDesktopShortcut(m_strInstall + "/VdProvix", "Tavrin Provix"));
        ASSERT_TRUE(SetupPublic::CreateStartMenuShortcut("Tavrin Provix", m_strInstall + "/VdProvix", "Tavrin Provix"));
        SetupPublic::WriteRegistryValue(SetupConst::UNINSTALL_KEY, "DisplayName", "Tavrin Provix");
        SetupPublic::WriteRegistryValue(SetupConst::USER_KEY, "Language", "zh");
        // "Default" is the registered program folder that the removal page reads.
        SetupPublic::WriteRegistryValue(SetupConst::USER_KEY, "Default", m_strInstall);
        // Without this mark the page lists no program folder and no data items, as
        // WithoutInstalledMarkTheProgramFolderStays checks.
        if (bMarkInstalled)
            SetupPublic::WriteRegistryValue(SetupConst::USER_KEY, "installed", "1");
    }
    // Runs the progress page until it asks for the end page; returns the label texts seen.
    QStringList RunRemoval(PageUnInstalling& page)
    {
        // The label's text is taken before waiting, so the first entry is the page's starting
        // text.
        QStringList lstLabels;
        auto* pLabel = page.findChild<QLabel*>("labSpeed");
        lstLabels << pLabel->text();
        // The spy is made before polling starts, so a page that finishes quickly still counts.
        QSignalSpy spyNext(&page, qOverload<QString, QString>(&PageBase::SignalNextPage));
        EXPECT_TRUE(WaitUntil(
            [&] {
                // A text is added only when it changed, so repeated polls of the same progress add
                // one entry.
                if (lstLabels.last() != pLabel->text())
                    lstLabels << pLabel->text();
                // The wait ends at the first request for the next page.
                return spyNext.size() == 1;
            },
            30000));
        return lstLabels;
    }

    QString m_strInstall;
};

// One folder given to IsRemovableProgramFolder, with the verdict it must get.
struct GUARD_CASE
{
    const char* szName;
    QString strFolder;
    bool bRemovable;
};

// One way of reaching HOME or the registered folder through symbolic links. bFolderRemoved says
// whether the folder passes the guard and is deleted.
struct LINK_SPELLING_CASE
{
    const char* szName;
    // Links to make (link, target), HOME and the registered folder, all below the case's own folder.
    std::vector<std::pair<const char*, const char*>> vecLinks;
    const char* szHome;
    const char* szFolder;
    // When false, the page must name the folder in its could-not-be-removed message.
    bool bFolderRemoved;
};

// HOME's real folder is always "users/Tavrin Provix/me", inside a program folder or beside one.
const LINK_SPELLING_CASE LINK_SPELLING_CASES[] = {
    {"HOME through a link", {{"homelink", "users/Tavrin Provix"}}, "homelink/me", "users/Tavrin Provix", false},
    {"folder through a linked parent", {{"alias", "users"}}, "users/Tavrin Provix/me", "alias/Tavrin Provix",
     false},
    {"folder itself a link", {{"linked/Tavrin Provix", "users/Tavrin Provix"}}, "users/Tavrin Provix/me",
     "linked/Tavrin Provix", false},
    {"HOME a link to the folder", {{"me", "users/Tavrin Provix"}}, "me", "users/Tavrin Provix", false},
    {"HOME with .. after a link", {{"deep", "users/Tavrin Provix/me"}}, "deep/../me", "users/Tavrin Provix",
     false},
    {"link inside the folder pointing at HOME", {{"apps/Tavrin Provix/home", "users/Tavrin Provix/me"}},
     "users/Tavrin Provix/me", "apps/Tavrin Provix", true},
};

// Every file below a folder, links not followed, as paths relative to it.
QStringList FilesBelow(const QString& strDir)
{
    // Compared before and after a removal, so a file lost from HOME shows as a missing path.
    QStringList lstFiles;
    // The iterator is not told to follow symlinks, so linked directories are listed but not
    // entered. A link leading back into HOME therefore cannot list HOME's files twice.
    QDirIterator it(strDir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        lstFiles << QDir(strDir).relativeFilePath(it.next());
    // Sorted so that two listings compare equal whatever order the iterator returns.
    lstFiles.sort();
    return lstFiles;
}

} // namespace

// The confirm button asks again, and only an OK answer moves on to the removal page.
TEST_F(UninstallTest, ConfirmationPageAsksOnceMore)
{
    PageUnInstallStart page;
    QSignalSpy spyClose(&page, &PageBase::SignalPageClose);
    QSignalSpy spyNext(&page, qOverload<QString, QString>(&PageBase::SignalNextPage));
    // Cancel is queued first. The page must show the question and stay where it is.
    m_answerer.Queue("Cancel");
    page.findChild<QPushButton*>("btnConfirm")->click();
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList({"Are you sure you want to uninstall Tavrin Provix?"}));
    // A declined question sends no next-page signal.
    EXPECT_EQ(spyNext.size(), 0);
    m_answerer.Queue("OK");
    page.findChild<QPushButton*>("btnConfirm")->click();
    ASSERT_EQ(spyNext.size(), 1);
    // The first argument of the next-page signal is the id of the removal page.
    EXPECT_EQ(spyNext[0][0].toString(), "page_id_uninstall_ing");
    // Exit closes the page itself, without asking.
    page.findChild<QPushButton*>("btnExit")->click();
    EXPECT_EQ(spyClose.size(), 1);
}

// Removal runs over the program folder, the data folder, shortcuts, registry and settings, and
// reports progress from 0% to 100%.
TEST_F(UninstallTest, RemovesWhatWasInstalledInFixedSteps)
{
    Install();
    // The data folder is on a different drive from the program folder, so both locations are
    // covered.
    const QString strData = Root() + "/drives/D/Users/Public/Tavrin Provix";
    ASSERT_TRUE(QDir().mkpath(strData + "/log"));
    ASSERT_TRUE(QDir().mkpath(strData + "/User/sub"));
    ASSERT_TRUE(WriteFile(strData + "/Version.ini"));
    // This file is not among the page's data items, so it must survive while the listed items
    // beside it are removed.
    ASSERT_TRUE(WriteFile(strData + "/keep-me.txt"));
    ASSERT_TRUE(QDir().mkpath(Root() + "/drives/C/Users/Public"));

    PageUnInstalling page;
    // The page lists nine data items under the data folder, and BrowserCache is the first; it does
    // not have to exist.
    EXPECT_EQ(page.DataItems().size(), 9);
    EXPECT_EQ(page.DataItems().first(), strData + "/BrowserCache");
    EXPECT_EQ(page.ProgramFolders(), QStringList({m_strInstall}));
    const QStringList lstLabels = RunRemoval(page);
    // The first recorded label is the starting 0%, and the last is 100% once the worker reports
    // its final step.
    EXPECT_EQ(lstLabels.first(), "speed of progress 0%");
    EXPECT_EQ(lstLabels.last(), "speed of progress 100%");
    EXPECT_EQ(page.findChild<QProgressBar*>("progressBar")->value(), 100);

    EXPECT_FALSE(QFileInfo::exists(m_strInstall));
    EXPECT_FALSE(QFileInfo::exists(strData + "/log"));
    EXPECT_FALSE(QFileInfo::exists(strData + "/User"));
    EXPECT_FALSE(QFileInfo::exists(strData + "/Version.ini"));
    // The only file left in the data folder is the one the page never listed.
    EXPECT_TRUE(QFileInfo::exists(strData + "/keep-me.txt"));
    EXPECT_FALSE(QFileInfo::exists(CKnownFolders::DesktopDir() + "/Tavrin Provix.desktop"));
    EXPECT_FALSE(QFileInfo::exists(CKnownFolders::ApplicationsDir() + "/Tavrin Provix"));
    QString strValue;
    SetupPublic::ReadRegistryValue(SetupConst::UNINSTALL_KEY, "DisplayName", strValue);
    EXPECT_TRUE(strValue.isEmpty());
    // The language saved in the program's settings file is cleared as well.
    EXPECT_TRUE(CInitInfoCfg(AppDir() + "/Config/InitInfoCfg.xml").values.Language.isEmpty());
}

// The worker reports its progress in fixed steps, whatever it was given to remove.
TEST_F(UninstallTest, WorkerReportsTwentyPercentSteps)
{
    UnInstallThread worker;
    // Recorded on this thread, queued as the page connects: a spy connected directly would append on the
    // worker's thread while the test reads.
    QList<double> lstSteps;
    int nEnds = 0;
    QObject receiver;
    QObject::connect(
        &worker, &UnInstallThread::signalUpdate, &receiver, [&](double dStep) { lstSteps << dStep; },
        Qt::QueuedConnection);
    QObject::connect(
        &worker, &UnInstallThread::signalUnInstallEnd, &receiver, [&] { ++nEnds; }, Qt::QueuedConnection);
    // Empty item and folder lists still go through every step. That gives six reports, 0 through
    // 100 in steps of 20, followed by one end signal.
    emit worker.signalRemove({}, {});
    ASSERT_TRUE(WaitUntil([&] { return nEnds == 1; }));
    // The queued connections keep the steps in the order they were sent.
    EXPECT_EQ(lstSteps, QList<double>({0, 20, 40, 60, 80, 100}));
}

// Without the installed mark the program folder is kept, but shortcuts and registry values are
// still removed.
TEST_F(UninstallTest, WithoutInstalledMarkTheProgramFolderStays)
{
    // Everything is laid out as usual except the installed mark.
    Install(false);
    PageUnInstalling page;
    EXPECT_TRUE(page.DataItems().isEmpty());
    EXPECT_TRUE(page.ProgramFolders().isEmpty());
    RunRemoval(page);
    // The program file is still there because the page listed no program folder.
    EXPECT_TRUE(QFileInfo::exists(m_strInstall + "/VdProvix"));
    EXPECT_FALSE(QFileInfo::exists(CKnownFolders::DesktopDir() + "/Tavrin Provix.desktop"));
    EXPECT_FALSE(QFileInfo::exists(CKnownFolders::ApplicationsDir() + "/Tavrin Provix"));
    QString strValue;
    SetupPublic::ReadRegistryValue(SetupConst::USER_KEY, "Default", strValue);
    // The registered folder value is cleared even though the folder itself was kept.
    EXPECT_TRUE(strValue.isEmpty());
}

// Only a titled folder that holds the program, reached by its real path and neither home nor above
// it, passes the guard.
TEST_F(UninstallTest, GuardsKeepEverythingOutsideTheProgramFolder)
{
    const QString strHome = QDir::homePath();
    // This folder has the product title but no program file inside.
    const QString strNoProgram = Root() + "/empty/Tavrin Provix";
    ASSERT_TRUE(QDir().mkpath(strNoProgram));
    // This folder has the program file but not the product title.
    const QString strNoTitle = Root() + "/apps/Other";
    ASSERT_TRUE(QDir().mkpath(strNoTitle));
    ASSERT_TRUE(WriteFile(strNoTitle + "/VdProvix"));
    Install(true);
    // A link to the real install folder is refused even though its target would pass.
    const QString strLink = Root() + "/link/Tavrin Provix";
    ASSERT_TRUE(QDir().mkpath(Root() + "/link"));
    ASSERT_TRUE(QFile::link(m_strInstall, strLink));
    // A titled folder with the program inside, lying below home, is allowed. Only home itself and
    // the folders above it are refused.
    const QString strHomeTitled = strHome + "/Tavrin Provix";
    ASSERT_TRUE(QDir().mkpath(strHomeTitled));
    ASSERT_TRUE(WriteFile(strHomeTitled + "/VdProvix"));

    // Of the nine cases, only the last two may be removed.
    const GUARD_CASE CASES[] = {
        {"root", "/", false},
        {"home", strHome, false},
        {"parent of home", QFileInfo(strHome).path(), false},
        {"no product title", strNoTitle, false},
        {"no program inside", strNoProgram, false},
        {"a link", strLink, false},
        {"relative", "Tavrin Provix", false},
        {"the installed folder", m_strInstall, true},
        {"titled folder in home", strHomeTitled, true},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        // The guard is checked on its own here, before any page runs.
        EXPECT_EQ(UnInstallThread::IsRemovableProgramFolder(c.strFolder), c.bRemovable);
    }

    // A registered folder that fails the guards is kept and named once before the end page.
    SetupPublic::WriteRegistryValue(SetupConst::USER_KEY, "Default", strNoTitle);
    // A link inside the real folder pointing out is removed as a link.
    ASSERT_TRUE(WriteFile(Root() + "/outside-file"));
    // Resources/up links to the whole test root. Deleting through the link instead of deleting the
    // link would remove outside-file.
    ASSERT_TRUE(QFile::link(Root(), m_strInstall + "/Resources/up"));
    // This answers the one message that names the refused folder.
    m_answerer.Queue("OK");
    {
        // The page lives in its own scope, so it is destroyed before the results are checked.
        PageUnInstalling page;
        RunRemoval(page);
    }
    // Exactly one message is shown, and it names the refused folder.
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList({"These items could not be removed: " + strNoTitle}));
    EXPECT_TRUE(QFileInfo::exists(strNoTitle + "/VdProvix"));
    // The refused folder and the file outside both stay.
    EXPECT_TRUE(QFileInfo::exists(Root() + "/outside-file"));

    // The mark and the registered folder are written again, this time naming the real install
    // folder, for a second run.
    SetupPublic::WriteRegistryValue(SetupConst::USER_KEY, "installed", "1");
    SetupPublic::WriteRegistryValue(SetupConst::USER_KEY, "Default", m_strInstall);
    {
        PageUnInstalling page;
        RunRemoval(page);
    }
    // The install folder is now deleted, including its Resources/up link.
    EXPECT_FALSE(QFileInfo::exists(m_strInstall));
    EXPECT_TRUE(QFileInfo::exists(Root() + "/outside-file"));
    // outside-file survives because the link was removed as a link. The titled folder in home
    // survives because it was never registered.
    EXPECT_TRUE(QFileInfo::exists(strHomeTitled + "/VdProvix"));
}

// Bar and label values are clamped and truncated rather than shown as given.
TEST_F(UninstallTest, BarStaysWithinItsRange)
{
    PageUnInstalling page;
    auto* pBar = page.findChild<QProgressBar*>("progressBar");
    // A step of 0 still shows 1 on the bar.
    page.updateWidget(0);
    EXPECT_EQ(pBar->value(), 1);
    // The label truncates 99.6 to 99% instead of rounding it up to 100%.
    page.updateWidget(99.6);
    EXPECT_EQ(page.findChild<QLabel*>("labSpeed")->text(), "speed of progress 99%");
    page.updateWidget(100);
    EXPECT_EQ(pBar->value(), 100);
    // The page is run to its end page before it is destroyed.
    RunRemoval(page);
}

// However HOME or the registered folder is spelled through links, HOME's files survive. A folder
// that contains HOME is refused.
TEST_F(UninstallTest, NoLinkSpellingLetsTheUninstallTakeHome)
{
    int nCase = 0;
    for (const auto& c : LINK_SPELLING_CASES)
    {
        SCOPED_TRACE(c.szName);
        // Each case gets its own caseN folder, so links from earlier cases cannot reach later
        // ones.
        const QString strCase = Root() + QString("/case%1/").arg(nCase++);
        const QString strRealHome = strCase + "users/Tavrin Provix/me";
        // Two titled program folders, both holding the program file. HOME really lives inside the
        // users one, and the apps one is beside it.
        for (const char* szProgramDir : {"users/Tavrin Provix", "apps/Tavrin Provix"})
        {
            ASSERT_TRUE(QDir().mkpath(strCase + szProgramDir));
            ASSERT_TRUE(WriteFile(strCase + szProgramDir + "/VdProvix"));
        }
        ASSERT_TRUE(QDir().mkpath(strRealHome + "/docs"));
        ASSERT_TRUE(WriteFile(strRealHome + "/notes.txt"));
        ASSERT_TRUE(WriteFile(strRealHome + "/docs/a.txt"));
        // "linked" is the parent for the case where the registered folder is itself a link.
        ASSERT_TRUE(QDir().mkpath(strCase + "linked"));
        // Each pair gives the link's path first and its target second, both relative to the case
        // folder.
        for (const auto& link : c.vecLinks)
            ASSERT_TRUE(QFile::link(strCase + link.second, strCase + link.first));
        const QStringList lstHomeFiles = FilesBelow(strRealHome);
        // The baseline is checked before the run, so a wrong layout fails here and not as a false
        // loss later.
        ASSERT_EQ(lstHomeFiles, QStringList({"docs/a.txt", "notes.txt"}));

        // HOME changes for each case. The guard and the page must resolve it the same way they
        // resolve the folder.
        SetEnv("HOME", strCase + c.szHome);
        const QString strFolder = strCase + c.szFolder;
        // Example: "folder through a linked parent" registers alias/Tavrin Provix. That resolves
        // to users/Tavrin Provix, which contains HOME, so the guard must refuse it.
        EXPECT_EQ(UnInstallThread::IsRemovableProgramFolder(strFolder), c.bFolderRemoved);
        SetupPublic::WriteRegistryValue(SetupConst::USER_KEY, "installed", "1");
        SetupPublic::WriteRegistryValue(SetupConst::USER_KEY, "Default", strFolder);
        // Only refused folders produce a message, so OK is queued only for those cases.
        if (!c.bFolderRemoved)
            m_answerer.Queue("OK");
        {
            PageUnInstalling page;
            RunRemoval(page);
        }

        // HOME's file list is the same after the run in every case.
        EXPECT_EQ(FilesBelow(strRealHome), lstHomeFiles);
        EXPECT_EQ(QFileInfo::exists(strFolder + "/VdProvix"), !c.bFolderRemoved);
        // A link left in place counts as kept even when QFileInfo::exists would follow it, so the
        // link itself is checked too.
        EXPECT_EQ(CFileTree::IsLink(strFolder) || QFileInfo::exists(strFolder), !c.bFolderRemoved);
        EXPECT_EQ(m_answerer.ShownTexts().contains("These items could not be removed: " + strFolder),
                  !c.bFolderRemoved);
    }
}
