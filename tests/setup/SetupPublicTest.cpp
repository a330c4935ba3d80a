/*
 * Exercises the installer's shared helpers on a scratch tree below Root(): path mapping and
 * validation, target-folder checks, the registry store, install detection, desktop and menu
 * entries, file collection and removal. The base class supplies Root(), AppDir(), SetEnv and the
 * platform fake m_platform, whose free-space and probe answers the tests set before calling in.
 * Removal leans on CFileTree::IsProtected. Home and every folder holding it stay, whether named
 * directly, through links or through a bind mount, while content inside home may go.
 */
#include "CSetupTestBase.h"

#include "SetupConstants.h"
#include "SetupPublic.h"

#include "foundation/CInitInfoCfg.h"
#include "os/CFileTree.h"
#include "os/CKnownFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <csignal>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

class SetupPublicTest : public CSetupTestBase
{
protected:
    // Creates the folder with all missing parents below Root() and returns its full path; a failed
    // creation is recorded but the path is still returned.
    QString MakeDir(const QString& strRel)
    {
        const QString strPath = Root() + "/" + strRel;
        EXPECT_TRUE(QDir().mkpath(strPath));
        return strPath;
    }
    // Succeeds only when the file opens for writing and every byte of baData is written.
    static bool WriteFile(const QString& strPath, const QByteArray& baData = "x")
    {
        QFile file(strPath);
        return file.open(QIODevice::WriteOnly) && file.write(baData) == baData.size();
    }
    // Where the desktop entry for strName is expected: one .desktop file per name in the desktop
    // folder.
    QString DesktopFile(const QString& strName) const
    {
        return CKnownFolders::DesktopDir() + "/" + strName + ".desktop";
    }
};

// A folder path of exactly nLength characters below the test folder.
QString FolderOfLength(const QString& strBase, int nLength)
{
    QString strPath = strBase + "/";
    // Adds components of at most 20 d's plus a slash. With a 4-character base and nLength 12,
    // "/t/p/" gains 7 d's and a slash to reach 13 characters, and the chop below gives exactly 12.
    while (strPath.size() < nLength)
        strPath += QString("d").repeated(qMin(20, nLength - strPath.size())) + "/";
    strPath.chop(1);
    // When the last component lands exactly on nLength, the chop leaves one character short. For a
    // base of 4 and nLength 26, 20 d's give 26, the chop gives 25, and one "e" restores 26.
    while (strPath.size() < nLength)
        strPath += "e";
    return strPath.left(nLength);
}

// One row of the CheckPath table: the last path part, appended to an existing folder, and whether
// CheckPath must accept it.
struct CHECK_PATH_CASE
{
    const char* szName;
    const char* szLastPart;
    bool bValid;
};

// A lone leading dot is refused while a name with a second dot passes; a leading blank is refused
// like the reserved characters.
const CHECK_PATH_CASE CHECK_PATH_CASES[] = {
    {"plain name", "Tavrin Provix", true},
    {"colon", "a:b", false},
    {"asterisk", "a*b", false},
    {"question mark", "a?b", false},
    {"double quote", "a\"b", false},
    {"greater-than", "a>b", false},
    {"less-than", "a<b", false},
    {"vertical bar", "a|b", false},
    {"backslash", "a\\b", false},
    {"leading blank", " abc", false},
    {"dot first, no other dot", ".abc", false},
    {"dot inside", "a.b", true},
    {"dot first and another one", ".a.b", true},
};

// Values index the FOLDERS array built in the MapPath test, so their order must match it; REFUSED
// picks the null string, so such a path must map to an empty result.
enum MAPPED_FOLDER
{
    UNDER_DRIVES,
    UNDER_DESKTOP,
    UNDER_APPLICATIONS,
    REFUSED,
};

// szRest is appended to the chosen folder to give the expected MapPath result.
struct MAP_PATH_CASE
{
    const char* szName;
    QString strPath;
    MAPPED_FOLDER eFolder;
    const char* szRest;
};

// ".." goes as on Windows, where "D:\.." is still "D:\", and is resolved before the prefixes are matched.
const MAP_PATH_CASE MAP_PATH_CASES[] = {
    {"drive path climbing above its root", "D:/../../../etc", UNDER_DRIVES, "/D/etc"},
    {"backslashes climbing", "d:\\..\\..\\etc\\passwd", UNDER_DRIVES, "/D/etc/passwd"},
    {"only ..", "D:/..", UNDER_DRIVES, "/D"},
    {"dots and double slashes", "E:/a/./b//c/../x", UNDER_DRIVES, "/E/a/b/x"},
    {"climbing back in", "C:/Program Files (x86)/../Program Files (x86)/Tavrin Provix", UNDER_DRIVES,
     "/C/Program Files (x86)/Tavrin Provix"},
    {"desktop entry", "C:/Users/Public/Desktop/sub/../Tavrin Provix.desktop", UNDER_DESKTOP,
     "/Tavrin Provix.desktop"},
    {"desktop climbed out of stays on C", "C:/Users/Public/Desktop/../../../../etc", UNDER_DRIVES, "/C/etc"},
    {"desktop reached through ..", "c:/users/other/../public/desktop/x", UNDER_DESKTOP, "/x"},
    {"start menu folder",
     "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Tavrin Provix\\..\\..\\Programs\\Tavrin Provix",
     UNDER_APPLICATIONS, "/Tavrin Provix"},
    {"start menu climbed out of stays on C", "C:/ProgramData/Microsoft/Windows/Start Menu/Programs/../../../../../..",
     UNDER_DRIVES, "/C"},
    // Anything but a drive path is refused whole, as the system would read it elsewhere.
    {"not a drive path", "relative/../x", REFUSED, ""},
    {"absolute path of this system", "/etc/passwd", REFUSED, ""},
    {"drive-relative path", "C:relative\\..\\..\\etc", REFUSED, ""},
    {"drive letter alone", "C:", REFUSED, ""},
    {"UNC path", "\\\\server\\share\\..\\..\\etc", REFUSED, ""},
    {"UNC path with forward slashes", "//server/share/x", REFUSED, ""},
    {"device path to a drive", "\\\\?\\C:\\..\\..\\x", REFUSED, ""},
    {"device path with a dot", "\\\\.\\C:\\x", REFUSED, ""},
    {"NUL inside", QString::fromLatin1("C:/..\0/x", 8), REFUSED, ""},
    {"NUL at the end", QString::fromLatin1("C:/x\0", 5), REFUSED, ""},
    {"newline kept as part of the name", "C:/a\n", UNDER_DRIVES, "/C/a\n"},
};

} // namespace

TEST_F(SetupPublicTest, MapPathKeepsDotDotInsideTheMappedFolderAndRefusesOtherPaths)
{
    const QString FOLDERS[] = {CKnownFolders::DriveRoot(), CKnownFolders::DesktopDir(),
                               CKnownFolders::ApplicationsDir(), QString()};
    for (const auto& c : MAP_PATH_CASES)
    {
        SCOPED_TRACE(c.szName);
        // For "D:/../../../etc" the climbs stop at the drive root, giving DriveRoot() + "/D/etc".
        // Prefixes match after resolution and in any case, so "c:/users/other/../public/desktop/x"
        // lands at DesktopDir() + "/x".
        EXPECT_EQ(CKnownFolders::MapPath(c.strPath), FOLDERS[c.eFolder] + c.szRest);
    }
}

TEST_F(SetupPublicTest, CheckPathTellsUsableInstallLocations)
{
    QString strError;
    // A null path is refused first, with its own message.
    EXPECT_FALSE(SetupPublic::CheckPath(QString(), strError));
    EXPECT_EQ(strError, "Path is null.");

    const QString strBase = MakeDir("p");
    for (const auto& c : CHECK_PATH_CASES)
    {
        SCOPED_TRACE(c.szName);
        // strError is cleared each round, so a valid case proves CheckPath leaves it empty.
        strError.clear();
        EXPECT_EQ(SetupPublic::CheckPath(strBase + "/" + c.szLastPart, strError), c.bValid);
        EXPECT_EQ(strError, c.bValid ? QString() : QString("File Name contains illegal symbols."));
    }

    // Existing folders: only the length counts.
    const QString str100 = FolderOfLength(strBase, 100);
    const QString str101 = FolderOfLength(strBase, 101);
    ASSERT_EQ(str100.size(), 100);
    ASSERT_EQ(str101.size(), 101);
    // Both folders exist, so the 101-character one fails for its length alone, not for being
    // missing.
    ASSERT_TRUE(QDir().mkpath(str100));
    ASSERT_TRUE(QDir().mkpath(str101));
    strError.clear();
    EXPECT_TRUE(SetupPublic::CheckPath(str100, strError));
    EXPECT_FALSE(SetupPublic::CheckPath(str101, strError));
    EXPECT_EQ(strError, "Path length is too long.");
    // A missing name below a folder of 101 characters fails on the folder part.
    strError.clear();
    EXPECT_FALSE(SetupPublic::CheckPath(str101 + "/new", strError));
    EXPECT_EQ(strError, "Path length is too long.");
}

TEST_F(SetupPublicTest, CheckTargetDirNeedsMoreThan100MiBAndAWritableFolder)
{
    const QString strDir = MakeDir("target");
    QString strError;
    EXPECT_FALSE(SetupPublic::CheckTargetDir(QString(), strError));
    EXPECT_EQ(strError, "Path is null.");

    // Exactly 100 MiB (104857600 bytes) is refused. The space check runs before any probe file is
    // written, so the probe list stays empty.
    m_platform.m_nFreeBytes = 104857600;
    strError.clear();
    EXPECT_FALSE(SetupPublic::CheckTargetDir(strDir, strError));
    EXPECT_EQ(strError, "The disk space is less than 100M, please clean the disk.");
    EXPECT_TRUE(m_platform.m_lstProbed.isEmpty());

    // One byte more passes. Exactly one probe file, with an alphanumeric .txt name, is written
    // into the folder itself and then deleted.
    m_platform.m_nFreeBytes = 104857601;
    strError.clear();
    EXPECT_TRUE(SetupPublic::CheckTargetDir(strDir, strError)) << strError.toStdString();
    ASSERT_EQ(m_platform.m_lstProbed.size(), 1);
    EXPECT_TRUE(QFileInfo(m_platform.m_lstProbed[0]).fileName().contains(QRegularExpression("^[0-9a-zA-Z]+\\.txt$")));
    EXPECT_EQ(QFileInfo(m_platform.m_lstProbed[0]).path(), strDir);
    EXPECT_TRUE(QDir(strDir).isEmpty()) << "the probe file was left behind";

    // No answer about the space: the write test alone decides.
    m_platform.m_nFreeBytes = -1;
    // With the probe refused and the last part missing, the probe goes into the existing parent,
    // strDir, and the failure is reported as missing permission.
    m_platform.m_bRefuseProbe = true;
    strError.clear();
    EXPECT_FALSE(SetupPublic::CheckTargetDir(strDir + "/missing-name", strError));
    EXPECT_EQ(strError, "Dir has no permission.");
    EXPECT_EQ(QFileInfo(m_platform.m_lstProbed.last()).path(), strDir);
}

TEST_F(SetupPublicTest, RegistryRoundTripIsWhatTheProgramReads)
{
    const QString strKey = SetupConst::USER_KEY;
    // Subkeys are separated by backslashes, and the deeper key needs no earlier write of its
    // parents.
    EXPECT_TRUE(SetupPublic::WriteRegistryValue(strKey, "Language", "tr"));
    EXPECT_TRUE(SetupPublic::WriteRegistryValue(strKey + "\\Sub\\Deeper", "x", "1"));
    QString strValue;
    EXPECT_TRUE(SetupPublic::ReadRegistryValue(strKey, "Language", strValue));
    EXPECT_EQ(strValue, "tr");
    // The value written is the one the program reads from InitInfoCfg.xml below AppDir(), so both
    // views of the store must agree.
    EXPECT_EQ(CInitInfoCfg(AppDir() + "/Config/InitInfoCfg.xml").values.Language, "tr");

    // The product's key goes with everything below it; its siblings stay.
    EXPECT_TRUE(SetupPublic::WriteRegistryValue(SetupConst::USER_KEY_PARENT + QString("\\Other"), "keep", "1"));
    EXPECT_TRUE(SetupPublic::RemoveRegistryKey(SetupConst::USER_KEY_PARENT, SetupConst::PRODUCT_TITLE));
    // strValue still holds "tr" here, so finding it empty shows that reading a removed value
    // clears the output; the return values go unchecked.
    SetupPublic::ReadRegistryValue(strKey, "Language", strValue);
    EXPECT_TRUE(strValue.isEmpty());
    SetupPublic::ReadRegistryValue(strKey + "\\Sub\\Deeper", "x", strValue);
    EXPECT_TRUE(strValue.isEmpty());
    SetupPublic::ReadRegistryValue(SetupConst::USER_KEY_PARENT + QString("\\Other"), "keep", strValue);
    EXPECT_EQ(strValue, "1");
    EXPECT_TRUE(CInitInfoCfg(AppDir() + "/Config/InitInfoCfg.xml").values.Language.isEmpty());
}

TEST_F(SetupPublicTest, IsInstalledOnlyWithTheMarker)
{
    // strDir must come back unchanged when IsInstalled answers false.
    QString strDir = "untouched";
    EXPECT_FALSE(SetupPublic::IsInstalled(strDir));
    EXPECT_EQ(strDir, "untouched");
    SetupPublic::WriteRegistryValue(SetupConst::USER_KEY, "Default", "/opt/x/Tavrin Provix");
    SetupPublic::WriteRegistryValue(SetupConst::USER_KEY, "installed", "0");
    EXPECT_FALSE(SetupPublic::IsInstalled(strDir));
    SetupPublic::WriteRegistryValue(SetupConst::USER_KEY, "installed", "1");
    // Only "installed" equal to "1" counts, and the Default value is then copied out as written.
    EXPECT_TRUE(SetupPublic::IsInstalled(strDir));
    EXPECT_EQ(strDir, "/opt/x/Tavrin Provix");
}

TEST_F(SetupPublicTest, UserDataDirTakesTheFirstFittingDrive)
{
    // With no drive folders yet, neither mode finds a place.
    EXPECT_TRUE(SetupPublic::GetUserDataDir("uninstall").isEmpty());
    EXPECT_TRUE(SetupPublic::GetUserDataDir("install").isEmpty());
    const QString strE = MakeDir("drives/E/Users/Public/Tavrin Provix");
    MakeDir("drives/D/Users/Public");
    // Uninstall needs the product folder to exist already, which only E has. Install needs just
    // Users/Public, which D and E both have, and D is chosen.
    EXPECT_EQ(SetupPublic::GetUserDataDir("uninstall"), strE);
    EXPECT_EQ(SetupPublic::GetUserDataDir("install"), Root() + "/drives/D/Users/Public/Tavrin Provix");
}

TEST_F(SetupPublicTest, DesktopEntryIsCreatedReplacedAndRemoved)
{
    const QString strTarget = MakeDir("apps/Tavrin Provix") + "/VdProvix";
    ASSERT_TRUE(WriteFile(strTarget));
    ASSERT_TRUE(SetupPublic::CreateDesktopShortcut(strTarget, "Tavrin Provix"));
    const QString strEntry = DesktopFile("Tavrin Provix");
    ASSERT_TRUE(QFileInfo::exists(strEntry));
    // Qt permission flags: the mask keeps the owner, group and other bits and drops the
    // current-user ones. 0x7055 means owner rwx and group and other r-x, so the entry runs but
    // only its owner may write it.
    EXPECT_EQ(int(QFile::permissions(strEntry)) & 0x7077, 0x7055);

    // QSettings reads the entry as an ini file for the plain keys. Exec and Path are compared on
    // the raw text, since the quotes around the target must be kept.
    QSettings entry(strEntry, QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    EXPECT_EQ(entry.value("Type").toString(), "Application");
    EXPECT_EQ(entry.value("Name").toString(), "Tavrin Provix");
    EXPECT_EQ(entry.value("Terminal").toString(), "false");
    QFile file(strEntry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString strText = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(strText.contains("Exec=\"" + strTarget + "\"\n")) << strText.toStdString();
    EXPECT_TRUE(strText.contains("Path=" + QFileInfo(strTarget).path() + "\n"));

    // desktop-file-validate must be installed. A nonzero exit means the entry breaks the desktop
    // entry format, and its report is printed.
    QProcess validate;
    validate.start("desktop-file-validate", {strEntry});
    ASSERT_TRUE(validate.waitForFinished(10000)) << "desktop-file-validate (desktop-file-utils) is needed";
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    // A second target replaces the entry in place; nothing else stays in the folder.
    const QString strOther = MakeDir("apps/Other") + "/VdProvix";
    ASSERT_TRUE(WriteFile(strOther));
    ASSERT_TRUE(SetupPublic::CreateDesktopShortcut(strOther, "Tavrin Provix"));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(strOther));
    // Counting hidden files too shows no temporary or backup file is left beside the replaced
    // entry.
    EXPECT_EQ(QDir(CKnownFolders::DesktopDir()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    EXPECT_TRUE(SetupPublic::RemoveDesktopShortcut("Tavrin Provix"));
    EXPECT_FALSE(QFileInfo::exists(strEntry));
    EXPECT_TRUE(QFileInfo::exists(strOther)) << "removing the shortcut must leave its target";
}

TEST_F(SetupPublicTest, FailedShortcutWriteKeepsTheOldEntry)
{
    const QString strTarget = MakeDir("apps/Tavrin Provix") + "/VdProvix";
    ASSERT_TRUE(WriteFile(strTarget));
    ASSERT_TRUE(SetupPublic::CreateDesktopShortcut(strTarget, "Tavrin Provix"));
    QFile old(DesktopFile("Tavrin Provix"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray baOld = old.readAll();
    old.close();

    // A file-size limit makes every write of the new entry fail, as a full disk would (root ignores modes).
    struct rlimit stOld {};
    // The old limit is saved so it can be put back. SIGXFSZ is ignored because its default action
    // ends the process; while it is ignored, a write past the limit just fails.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &stOld), 0);
    const auto pOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit stSmall = stOld;
    stSmall.rlim_cur = 16;
    // A soft limit of 16 bytes is below the size of the entry text checked above, so the new entry
    // cannot be written whole.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &stSmall), 0);
    const bool bCreated = SetupPublic::CreateDesktopShortcut(strTarget + "-new", "Tavrin Provix");
    // Limit and handler are restored right after the one call and before any check, so gtest's own
    // output and later tests are not cut short.
    setrlimit(RLIMIT_FSIZE, &stOld);
    std::signal(SIGXFSZ, pOldHandler);

    // The failed write must leave the old entry byte for byte, with no partial file beside it.
    EXPECT_FALSE(bCreated);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), baOld);
    EXPECT_EQ(QDir(CKnownFolders::DesktopDir()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(SetupPublicTest, StartMenuFolderHoldsEntriesUntilRemoved)
{
    const QString strTarget = MakeDir("apps/Tavrin Provix") + "/VdProvix";
    const QString strUninst = Root() + "/apps/Tavrin Provix/uninst";
    ASSERT_TRUE(WriteFile(strTarget));
    ASSERT_TRUE(WriteFile(strUninst));
    // Each call adds one .desktop file, named by its third argument, to the menu folder named by
    // the first, below the user's applications location.
    ASSERT_TRUE(SetupPublic::CreateStartMenuShortcut("Tavrin Provix", strTarget, "Tavrin Provix"));
    ASSERT_TRUE(SetupPublic::CreateStartMenuShortcut("Tavrin Provix", strUninst, "Uninstall"));
    const QString strMenu = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
                            "/Tavrin Provix";
    EXPECT_EQ(QDir(strMenu).entryList(QDir::Files, QDir::Name),
              QStringList({"Tavrin Provix.desktop", "Uninstall.desktop"}));

    // The folder goes with its entries, but the programs they point to stay.
    EXPECT_TRUE(SetupPublic::RemoveStartMenuFolder("Tavrin Provix"));
    EXPECT_FALSE(QFileInfo::exists(strMenu));
    EXPECT_TRUE(QFileInfo::exists(strTarget));
    EXPECT_TRUE(QFileInfo::exists(strUninst));
}

TEST_F(SetupPublicTest, CollectInstallFilesListsFoldersBeforeTheirContentAndNeverEntersLinks)
{
    const QString strSrc = MakeDir("src/top");
    MakeDir("src/top/sub");
    ASSERT_TRUE(WriteFile(strSrc + "/sub/file"));
    QStringList lstSrc;
    QStringList lstDst;
    // Folders come before their contents, and each source path has its destination at the same
    // index, so the two lists can be walked together.
    ASSERT_TRUE(SetupPublic::CollectInstallFiles(strSrc, lstSrc, "/dst", lstDst));
    EXPECT_EQ(lstSrc, QStringList({strSrc, strSrc + "/sub", strSrc + "/sub/file"}));
    EXPECT_EQ(lstDst, QStringList({"/dst", "/dst/sub", "/dst/sub/file"}));

    // A link back up the tree and one out of it are listed once each, never followed.
    MakeDir("outside");
    ASSERT_TRUE(WriteFile(Root() + "/outside/secret"));
    // loop points back at the top folder and out points at a folder beside it, so following either
    // would repeat entries or reach secret.
    ASSERT_TRUE(QFile::link(strSrc, strSrc + "/sub/loop"));
    ASSERT_TRUE(QFile::link(Root() + "/outside", strSrc + "/out"));
    lstSrc.clear();
    lstDst.clear();
    ASSERT_TRUE(SetupPublic::CollectInstallFiles(strSrc, lstSrc, "/dst", lstDst));
    // Five entries: top, sub, sub/file and the two links, each listed as itself.
    EXPECT_EQ(lstSrc.size(), 5);
    EXPECT_TRUE(lstSrc.contains(strSrc + "/sub/loop"));
    EXPECT_TRUE(lstSrc.contains(strSrc + "/out"));
    for (const QString& strPath : lstSrc)
        EXPECT_FALSE(strPath.contains("secret") || strPath.contains("loop/")) << strPath.toStdString();
    EXPECT_LT(lstSrc.indexOf(strSrc + "/sub"), lstSrc.indexOf(strSrc + "/sub/file"));
}

TEST_F(SetupPublicTest, RemovePathStaysInsideWhatItWasGiven)
{
    const QString strTree = MakeDir("tree/a/b");
    ASSERT_TRUE(WriteFile(strTree + "/f"));
    const QString strOutside = MakeDir("outside");
    ASSERT_TRUE(WriteFile(strOutside + "/keep"));
    // Three kinds of link inside the tree: one to a folder outside, one to a file outside and one
    // to nothing.
    ASSERT_TRUE(QFile::link(strOutside, Root() + "/tree/a/dirlink"));
    ASSERT_TRUE(QFile::link(strOutside + "/keep", Root() + "/tree/filelink"));
    ASSERT_TRUE(QFile::link(Root() + "/missing", Root() + "/tree/dangling"));

    // The whole tree goes, links included, while the files they point to stay.
    EXPECT_TRUE(SetupPublic::RemovePath(Root() + "/tree"));
    EXPECT_FALSE(QFileInfo::exists(Root() + "/tree"));
    EXPECT_TRUE(QFileInfo::exists(strOutside + "/keep"));

    // A link given itself goes as a link.
    ASSERT_TRUE(QFile::link(strOutside, Root() + "/toplink"));
    EXPECT_TRUE(SetupPublic::RemovePath(Root() + "/toplink"));
    // isSymLink is checked rather than exists, since exists follows the link and would look at the
    // target.
    EXPECT_FALSE(QFileInfo(Root() + "/toplink").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(strOutside + "/keep"));

    // A plain file; a missing path counts as removed; the root never.
    EXPECT_TRUE(SetupPublic::RemovePath(strOutside + "/keep"));
    EXPECT_FALSE(QFileInfo::exists(strOutside + "/keep"));
    EXPECT_TRUE(SetupPublic::RemovePath(Root() + "/never-there"));
    // The filesystem root and a null path are refused.
    EXPECT_FALSE(SetupPublic::RemovePath("/"));
    EXPECT_FALSE(SetupPublic::RemovePath(QString()));
}

TEST_F(SetupPublicTest, TheAccountsHomeStaysProtectedWhenHomeIsUnsetOrRelative)
{
    // The account's home from the password database, with links resolved, must stay protected even
    // when HOME gives no usable folder.
    const passwd* pEntry = getpwuid(geteuid());
    ASSERT_NE(pEntry, nullptr);
    const QString strAccountHome = CFileTree::RealPath(QFile::decodeName(pEntry->pw_dir));
    for (const char* szHome : {"", "relative/home"})
    {
        SCOPED_TRACE(szHome);
        // With HOME empty or relative, the account home is still protected and an ordinary folder
        // still is not.
        SetEnv("HOME", szHome);
        EXPECT_TRUE(CFileTree::IsProtected(strAccountHome));
        EXPECT_FALSE(CFileTree::IsProtected(MakeDir("plain")));
    }
}

// A bind mount shows home under a second path, which no path comparison sees through.
TEST_F(SetupPublicTest, RemovePathKeepsHomeReachedThroughABindMount)
{
    // The product folder holds both a home folder and a program file, so removal must take one and
    // keep the other.
    const QString strHome = MakeDir("users/Tavrin Provix/me");
    ASSERT_TRUE(WriteFile(strHome + "/keep"));
    ASSERT_TRUE(WriteFile(Root() + "/users/Tavrin Provix/program-file"));
    const QString strBound = MakeDir("bind/me");
    // Without mount rights the test is skipped, before HOME is changed.
    if (mount(QFile::encodeName(strHome).constData(), QFile::encodeName(strBound).constData(), nullptr, MS_BIND,
              nullptr) != 0)
        GTEST_SKIP() << "bind mounts need privileges this run does not have";
    // HOME names only the mount point, yet the real folder behind it is protected, so the check
    // compares folders themselves rather than their paths.
    SetEnv("HOME", strBound);
    EXPECT_FALSE(CFileTree::IsProtected(Root() + "/users/Tavrin Provix/program-file"));
    EXPECT_TRUE(CFileTree::IsProtected(strHome));
    // Removal returns false because home could not go, yet it still removes the rest of the
    // folder.
    EXPECT_FALSE(SetupPublic::RemovePath(Root() + "/users/Tavrin Provix"));
    const bool bKept = QFileInfo::exists(strHome + "/keep");
    // The rest of the folder goes.
    const bool bRestGone = !QFileInfo::exists(Root() + "/users/Tavrin Provix/program-file");
    // The results are read while the mount stands and checked after it is detached; MNT_DETACH
    // unmounts even if the mount is still in use.
    umount2(QFile::encodeName(strBound).constData(), MNT_DETACH);
    EXPECT_TRUE(bKept);
    EXPECT_TRUE(bRestGone);
}

TEST_F(SetupPublicTest, RemovePathNeverTakesHomeOrWhatHoldsItWhateverTheSpelling)
{
    const QString strHome = MakeDir("users/u/home");
    ASSERT_TRUE(WriteFile(strHome + "/keep"));
    MakeDir("users/u/home/docs");
    ASSERT_TRUE(WriteFile(strHome + "/docs/file"));
    MakeDir("users/u/other");
    SetEnv("HOME", strHome);
    // alias reaches home by another spelling, homelink is a link to home itself, and rootlink
    // reaches the filesystem root.
    ASSERT_TRUE(QFile::link(Root() + "/users", Root() + "/alias"));
    ASSERT_TRUE(QFile::link(strHome, Root() + "/homelink"));
    ASSERT_TRUE(QFile::link("/", Root() + "/rootlink"));

    const struct
    {
        const char* szName;
        QString strPath;
        bool bProtected;
    } CASES[] = {
        {"home", strHome, true},
        {"home through a linked parent", Root() + "/alias/u/home", true},
        {"parent of home through a linked parent", Root() + "/alias/u", true},
        {"root through a link", Root() + "/rootlink", true},
        {"a mount point through a linked parent", Root() + "/rootlink/proc", true},
        {"missing folder below a linked parent", Root() + "/alias/u/none/../home", true},
        {"sibling of home through a linked parent", Root() + "/alias/u/other", false},
        {"folder inside home through a link", Root() + "/homelink/docs", false},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        // Home and every folder above it are protected however the path is spelled, as are the
        // root and mount points; folders beside or inside home are not.
        EXPECT_EQ(CFileTree::IsProtected(c.strPath), c.bProtected);
    }

    // Never tried on the real root or a real mount: only spellings that lead into the test folder.
    for (const QString& strPath : {strHome, Root() + "/alias/u/home", Root() + "/alias/u", Root() + "/users"})
    {
        SCOPED_TRACE(strPath.toStdString());
        // Each spelling is refused and the keep file stays.
        EXPECT_FALSE(SetupPublic::RemovePath(strPath));
        EXPECT_TRUE(QFileInfo::exists(strHome + "/keep"));
    }
    // A link to home goes as a link; a folder inside home may go.
    EXPECT_TRUE(SetupPublic::RemovePath(Root() + "/homelink/docs"));
    EXPECT_FALSE(QFileInfo::exists(strHome + "/docs"));
    EXPECT_TRUE(SetupPublic::RemovePath(Root() + "/homelink"));
    // Only the link is removed; home behind it stays with its keep file.
    EXPECT_FALSE(CFileTree::IsLink(Root() + "/homelink"));
    EXPECT_TRUE(QFileInfo::exists(strHome + "/keep"));
}
