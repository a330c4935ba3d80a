#include "CSetupTestBase.h"

#include "os/CFileTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sched.h>
#include <sys/mount.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

// What the walk may learn from the kernel: all of it, or as much as an older kernel or one without /proc
// tells.
enum KERNEL_VIEW
{
    VIEW_FULL,
    VIEW_NO_MOUNT_ROOT_ATTRIBUTE,
    VIEW_BEFORE_5_8,
    VIEW_BEFORE_5_8_WITHOUT_PROC,
};

const char* const VIEW_NAMES[] = {"full view", "no mount-root attribute", "kernel before 5.8",
                                  "kernel before 5.8 without /proc"};

CFileTree::TEST_SEAMS SeamsFor(KERNEL_VIEW eView)
{
    CFileTree::TEST_SEAMS stSeams;
    stSeams.bNoMountRootAttribute = eView != VIEW_FULL;
    stSeams.bNoStatxMountId = eView == VIEW_BEFORE_5_8 || eView == VIEW_BEFORE_5_8_WITHOUT_PROC;
    stSeams.bNoFdInfo = eView == VIEW_BEFORE_5_8_WITHOUT_PROC;
    return stSeams;
}

// Runs fnWork on a thread of its own mount namespace, with every mount there made private: what it mounts
// is seen by no one else and goes with the thread. False when this run may not have such a namespace.
bool RunInPrivateMountNamespace(const std::function<void()>& fnWork)
{
    bool bRan = false;
    std::thread thread([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return;
        bRan = true;
        fnWork();
    });
    thread.join();
    return bRan;
}

bool BindMount(const QString& strSource, const QString& strTarget)
{
    return mount(QFile::encodeName(strSource).constData(), QFile::encodeName(strTarget).constData(), nullptr,
                 MS_BIND, nullptr) == 0;
}

void Unmount(const QString& strTarget)
{
    umount2(QFile::encodeName(strTarget).constData(), MNT_DETACH);
}

// Every file below a folder, links not followed, as paths relative to it, in one line.
std::string FilesBelow(const QString& strDir)
{
    QStringList lstFiles;
    QDirIterator it(strDir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        lstFiles << QDir(strDir).relativeFilePath(it.next());
    lstFiles.sort();
    return lstFiles.join(", ").toStdString();
}

class CFileTreeTest : public CSetupTestBase
{
protected:
    void TearDown() override
    {
        CFileTree::SetTestSeams({});
        CSetupTestBase::TearDown();
    }

    static bool WriteFile(const QString& strPath)
    {
        QFile file(strPath);
        return file.open(QIODevice::WriteOnly) && file.write("data") == 4;
    }

    // A user folder with a file at its top and one further down.
    static void MakeUserFolder(const QString& strDir)
    {
        ASSERT_TRUE(QDir().mkpath(strDir + "/deep"));
        ASSERT_TRUE(WriteFile(strDir + "/notes.txt"));
        ASSERT_TRUE(WriteFile(strDir + "/deep/a.txt"));
    }

    // A program folder as an install leaves it, with an empty folder where a mount may go.
    static void MakeProgramFolder(const QString& strDir)
    {
        ASSERT_TRUE(QDir().mkpath(strDir + "/Resources/sub"));
        ASSERT_TRUE(WriteFile(strDir + "/VdProvix"));
        ASSERT_TRUE(WriteFile(strDir + "/Resources/style.qss"));
    }
};

} // namespace

// HOME, or another user folder, mounted onto a subfolder after the walk checked it and before it opens it.
TEST_F(CFileTreeTest, AMountPlacedBetweenCheckAndOpenIsNotEntered)
{
    int nCase = 0;
    for (const bool bHomeItself : {true, false})
    {
        for (const KERNEL_VIEW eView : {VIEW_FULL, VIEW_NO_MOUNT_ROOT_ATTRIBUTE, VIEW_BEFORE_5_8_WITHOUT_PROC})
        {
            SCOPED_TRACE(std::string(bHomeItself ? "HOME" : "a user folder") + ", " + VIEW_NAMES[eView]);
            const QString strCase = Root() + QString("/case%1").arg(nCase++);
            const QString strHome = strCase + "/home/me";
            const QString strSource = bHomeItself ? strHome : strCase + "/users/other";
            const QString strProgram = strCase + "/apps/Tavrin Provix";
            MakeUserFolder(strHome);
            MakeUserFolder(strSource);
            MakeProgramFolder(strProgram);
            SetEnv("HOME", strHome);
            const std::string strSourceFiles = FilesBelow(strSource);

            CFileTree::TEST_SEAMS stSeams = SeamsFor(eView);
            int nMounts = 0;
            stSeams.fnBetweenCheckAndOpen = [&](const char* szName) {
                if (strcmp(szName, "sub") == 0 && nMounts == 0 &&
                    BindMount(strSource, strProgram + "/Resources/sub"))
                    ++nMounts;
            };
            CFileTree::SetTestSeams(stSeams);
            bool bRemoved = true;
            const bool bRan = RunInPrivateMountNamespace([&] {
                bRemoved = CFileTree::Remove(strProgram);
                Unmount(strProgram + "/Resources/sub");
            });
            CFileTree::SetTestSeams({});
            if (!bRan)
                GTEST_SKIP() << "this run may not make a mount namespace of its own";
            ASSERT_EQ(nMounts, 1) << "bind mounts need privileges this run does not have";

            EXPECT_FALSE(bRemoved);
            EXPECT_EQ(FilesBelow(strSource), strSourceFiles);
            // The rest of the program folder goes.
            EXPECT_FALSE(QFileInfo::exists(strProgram + "/VdProvix"));
            EXPECT_FALSE(QFileInfo::exists(strProgram + "/Resources/style.qss"));
        }
    }
}

// A user folder on the same file system renamed into the place of a subfolder after the walk checked it and
// before it opens it: no mount tells it apart, only its device and inode number.
TEST_F(CFileTreeTest, AFolderRenamedInBetweenCheckAndOpenIsNotEntered)
{
    const QString strHome = Root() + "/home/me";
    const QString strSource = strHome + "/docs";
    const QString strProgram = Root() + "/apps/Tavrin Provix";
    const QString strTarget = strProgram + "/Resources/sub";
    MakeUserFolder(strSource);
    MakeProgramFolder(strProgram);
    SetEnv("HOME", strHome);
    const std::string strSourceFiles = FilesBelow(strSource);

    CFileTree::TEST_SEAMS stSeams;
    int nRenames = 0;
    stSeams.fnBetweenCheckAndOpen = [&](const char* szName) {
        // The checked "sub" is empty, so the rename takes its place in one step.
        if (strcmp(szName, "sub") == 0 && nRenames == 0 &&
            rename(QFile::encodeName(strSource).constData(), QFile::encodeName(strTarget).constData()) == 0)
            ++nRenames;
    };
    CFileTree::SetTestSeams(stSeams);
    const bool bRemoved = CFileTree::Remove(strProgram);
    CFileTree::SetTestSeams({});
    ASSERT_EQ(nRenames, 1);

    EXPECT_FALSE(bRemoved);
    EXPECT_EQ(FilesBelow(strTarget), strSourceFiles);
    // The rest of the program folder goes.
    EXPECT_FALSE(QFileInfo::exists(strProgram + "/VdProvix"));
    EXPECT_FALSE(QFileInfo::exists(strProgram + "/Resources/style.qss"));
}

// Where the kernel does not flag a mount root, a bind mount of a user folder on the same file system keeps
// its parent's device number: only its mount id tells it apart.
TEST_F(CFileTreeTest, AMountTheKernelDoesNotFlagIsKept)
{
    int nCase = 0;
    for (const bool bProgramItself : {false, true})
    {
        for (const KERNEL_VIEW eView :
             {VIEW_FULL, VIEW_NO_MOUNT_ROOT_ATTRIBUTE, VIEW_BEFORE_5_8, VIEW_BEFORE_5_8_WITHOUT_PROC})
        {
            SCOPED_TRACE(std::string(bProgramItself ? "program folder a bind mount" : "bind mount inside") + ", " +
                         VIEW_NAMES[eView]);
            const QString strCase = Root() + QString("/case%1").arg(nCase++);
            const QString strHome = strCase + "/home/me";
            // A folder inside HOME, so only the mount, not the home guard, can keep it.
            const QString strSource = strHome + (bProgramItself ? "/Tavrin Provix" : "/docs");
            const QString strProgram = strCase + "/apps/Tavrin Provix";
            const QString strTarget = bProgramItself ? strProgram : strProgram + "/Resources/sub";
            MakeUserFolder(strSource);
            ASSERT_TRUE(WriteFile(strSource + "/VdProvix"));
            MakeProgramFolder(strProgram);
            SetEnv("HOME", strHome);
            const std::string strSourceFiles = FilesBelow(strSource);

            CFileTree::SetTestSeams(SeamsFor(eView));
            bool bMounted = false;
            bool bMountPoint = false;
            bool bProtected = false;
            bool bRemoved = true;
            const bool bRan = RunInPrivateMountNamespace([&] {
                bMounted = BindMount(strSource, strTarget);
                if (!bMounted)
                    return;
                bMountPoint = CFileTree::IsMountPoint(strTarget);
                bProtected = CFileTree::IsProtected(strTarget);
                bRemoved = CFileTree::Remove(strProgram);
                Unmount(strTarget);
            });
            CFileTree::SetTestSeams({});
            if (!bRan)
                GTEST_SKIP() << "this run may not make a mount namespace of its own";
            ASSERT_TRUE(bMounted) << "bind mounts need privileges this run does not have";

            EXPECT_TRUE(bMountPoint);
            EXPECT_TRUE(bProtected);
            EXPECT_FALSE(bRemoved);
            EXPECT_EQ(FilesBelow(strSource), strSourceFiles);
            // Inside the program folder, all but the mount goes.
            EXPECT_EQ(QFileInfo::exists(strProgram + "/VdProvix"), bProgramItself);
        }
    }
}

// The older kernels' ways of telling a mount still let a plain tree go whole.
TEST_F(CFileTreeTest, APlainTreeGoesWholeInEveryKernelView)
{
    for (const KERNEL_VIEW eView :
         {VIEW_FULL, VIEW_NO_MOUNT_ROOT_ATTRIBUTE, VIEW_BEFORE_5_8, VIEW_BEFORE_5_8_WITHOUT_PROC})
    {
        SCOPED_TRACE(VIEW_NAMES[eView]);
        const QString strProgram = Root() + QString("/plain%1/Tavrin Provix").arg(int(eView));
        MakeProgramFolder(strProgram);
        CFileTree::SetTestSeams(SeamsFor(eView));
        EXPECT_FALSE(CFileTree::IsMountPoint(strProgram));
        EXPECT_FALSE(CFileTree::IsProtected(strProgram));
        EXPECT_TRUE(CFileTree::Remove(strProgram));
        CFileTree::SetTestSeams({});
        EXPECT_FALSE(QFileInfo::exists(strProgram));
    }
}
