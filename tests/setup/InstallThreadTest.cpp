/*
 * Drives an InstallThread worker from the test thread by emitting its start and per-index install
 * signals. Each InstallResultInfo report it sends back is recorded through a queued connection to
 * a receiver object that lives on this thread. Reports are reduced to short words so that whole
 * runs can be compared as string lists. The fixture lays out a package folder and an install
 * folder under Root(). The tests check copied files, link handling, registry values, menu entries,
 * return codes, the wait for the program file on a fake or real clock, and how quickly the worker
 * can be destroyed.
 */
#include "CSetupTestBase.h"

#include "InstallThread.h"
#include "SetupConstants.h"
#include "SetupPublic.h"

#include "WaitUntil.h"

#include "foundation/IClock.h"
#include "os/CKnownFolders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

// What a report says, as one comparable word: "p5", "start3", "file0:VdProvix".
QString Word(const InstallResultInfo& st)
{
    // Start reports carry the file count and file reports carry the result code and name. Any
    // other type is read as a progress percentage, so iProcess 33 gives "p33".
    switch (st.iType)
    {
    case InstallResultInfo::TYPE_START:
        return QString("start%1").arg(st.iFileCount);
    case InstallResultInfo::TYPE_FILE:
        return QString("file%1:%2").arg(st.iRet).arg(st.strFile);
    default:
        return QString("p%1").arg(st.iProcess);
    }
}

class InstallThreadTest : public CSetupTestBase
{
protected:
    void SetUp() override
    {
        CSetupTestBase::SetUp();
        // Queued connections copy the argument across threads, which needs the type registered
        // with the meta-type system.
        qRegisterMetaType<InstallResultInfo>("InstallResultInfo");
        // The source folder sits inside m_strTemp, which is the package path handed to the worker;
        // the install folder also stays under Root().
        m_strTemp = Root() + "/pkg";
        m_strSource = m_strTemp + "/Tavrin Provix";
        m_strInstall = Root() + "/drives/C/Program Files (x86)/Tavrin Provix";
        ASSERT_TRUE(QDir().mkpath(m_strSource));
    }
    // The worker's thread ends before the fixture puts the environment and the clock back.
    void TearDown() override
    {
        // The worker goes first so its thread stops emitting before the object that records its
        // reports is deleted.
        m_pWorker.reset();
        m_pReceiver.reset();
        CSetupTestBase::TearDown();
    }

    static bool WriteFile(const QString& strPath, const QByteArray& baData = "data")
    {
        QFile file(strPath);
        // Succeeds only when the file opens and every byte of baData is written; a short write
        // counts as failure.
        return file.open(QIODevice::WriteOnly) && file.write(baData) == baData.size();
    }
    bool WriteProgram()
    {
        // The program is a tiny shell script given the owner-execute bit, so the tests can check
        // that copying keeps that bit.
        const QString strExe = m_strSource + "/VdProvix";
        return WriteFile(strExe, "#!/bin/sh\nexit 0\n") &&
               QFile::setPermissions(strExe, QFile::permissions(strExe) | QFileDevice::ExeOwner);
    }

    // Reports received so far, as words.
    QStringList Words() const
    {
        QStringList lst;
        for (const InstallResultInfo& st : m_lstReports)
            lst << Word(st);
        return lst;
    }
    bool WaitForWord(const QString& strWord, int nMs = 30000)
    {
        // Waits up to nMs, 30 seconds by default, for any recorded report to equal strWord
        // exactly.
        return WaitUntil([&] { return Words().contains(strWord); }, nMs);
    }
    void MakeWorker()
    {
        m_pWorker = std::make_unique<InstallThread>();
        // Recorded on this thread, queued like the page's own connection: a spy connected directly would
        // append on the worker's thread while the test reads the list.
        m_pReceiver = std::make_unique<QObject>();
        QObject::connect(
            m_pWorker.get(), &InstallThread::SignalInstallRes, m_pReceiver.get(),
            [this](const InstallResultInfo& st) { m_lstReports << st; }, Qt::QueuedConnection);
    }
    // Start, then ask for every index until 100, as the page does.
    void RunWholeInstall(const QString& strInstall)
    {
        // "install" is the mode and "tr" the language; the first test later reads "tr" back as the
        // registry's Language value.
        emit m_pWorker->SignalStartInstall(strInstall, m_strTemp, "install", "tr");
        ASSERT_TRUE(WaitUntil([&] { return Words().filter(QRegularExpression("^start")).size() == 1; }));
        // The word is "start" followed by the count, so mid(5) drops the five letters: "start3"
        // gives 3.
        const int nCount = Words().filter(QRegularExpression("^start")).first().mid(5).toInt();
        // Indices run from 0 to nCount inclusive, and each must bring at least two new reports
        // before the next is sent. For start3 in the first test, indices 0 to 2 each give a file
        // report and a progress report, and index 3 gives p90 and p100.
        for (int i = 0; i <= nCount; ++i)
        {
            const int nBefore = m_lstReports.size();
            emit m_pWorker->SignalInstallFile(i);
            ASSERT_TRUE(WaitUntil([&] { return m_lstReports.size() >= nBefore + 2; }));
        }
        ASSERT_TRUE(WaitForWord("p100"));
    }

    QString m_strTemp;
    QString m_strSource;
    QString m_strInstall;
    std::unique_ptr<InstallThread> m_pWorker;
    std::unique_ptr<QObject> m_pReceiver;
    // Only touched on the test thread, because every report reaches it through the queued
    // connection.
    QList<InstallResultInfo> m_lstReports;
};

class InstallThreadRealClockTest : public InstallThreadTest
{
protected:
    // Switches the base fixture to the real clock, for tests that measure wall time or race a
    // QTimer.
    InstallThreadRealClockTest() { m_bUseFakeClock = false; }
};

struct COPY_CASE
{
    const char* szName;
    const char* szSetup;
    int nCode;
};

} // namespace

TEST_F(InstallThreadTest, ReportsEveryStepAndWritesTheRegistry)
{
    ASSERT_TRUE(WriteProgram());
    ASSERT_TRUE(WriteFile(m_strSource + "/readme"));
    MakeWorker();
    RunWholeInstall(m_strInstall);

    QStringList lstWords = Words();
    // The two file names come in the file system's order.
    for (QString& strWord : lstWords)
        strWord.replace("readme", "F").replace("VdProvix", "F");
    // start3 counts the source folder and its two files. The folder is reported first under its
    // own name, and progress climbs 10, 33, 56 as the files go, then 90 and 100 at the end.
    EXPECT_EQ(lstWords, QStringList({"p0", "p5", "p10", "start3", "file0:Tavrin Provix", "p10", "file0:F", "p33",
                                     "file0:F", "p56", "p90", "p100"}));
    // The last report lists nothing left unwritten.
    EXPECT_TRUE(m_lstReports.last().lstNotWritten.isEmpty());

    const QString strExe = m_strInstall + "/VdProvix";
    ASSERT_TRUE(QFileInfo(strExe).isFile());
    EXPECT_TRUE(QFileInfo(strExe).isExecutable()) << "copies keep the executable bit";
    EXPECT_TRUE(QFileInfo(m_strInstall + "/readme").isFile());
    // No part files remain in the install folder, hidden ones included.
    EXPECT_TRUE(QDir(m_strInstall).entryList({"*.vdsetup-part"}, QDir::AllEntries | QDir::Hidden).isEmpty());

    QString strValue;
    const QString strUninstallKey = SetupConst::UNINSTALL_KEY;
    SetupPublic::ReadRegistryValue(SetupConst::USER_KEY, "installed", strValue);
    EXPECT_EQ(strValue, "1");
    SetupPublic::ReadRegistryValue(SetupConst::USER_KEY, "Default", strValue);
    EXPECT_EQ(strValue, m_strInstall);
    SetupPublic::ReadRegistryValue(strUninstallKey, "UninstallPath", strValue);
    EXPECT_EQ(strValue, m_strInstall);
    SetupPublic::ReadRegistryValue(strUninstallKey, "UninstallString", strValue);
    EXPECT_EQ(strValue, m_strInstall + "/uninst");
    SetupPublic::ReadRegistryValue(strUninstallKey, "DisplayIcon", strValue);
    EXPECT_EQ(strValue, strExe);
    SetupPublic::ReadRegistryValue(strUninstallKey, "Publisher", strValue);
    EXPECT_FALSE(strValue.isEmpty());
    SetupPublic::ReadRegistryValue(SetupConst::USER_KEY, "Language", strValue);
    EXPECT_EQ(strValue, "tr");
    // Menu entries go into a subfolder of the applications folder that bears the product's folder
    // name.
    const QString strMenu = CKnownFolders::ApplicationsDir() + "/Tavrin Provix/";
    EXPECT_TRUE(QFileInfo::exists(strMenu + "Tavrin Provix.desktop"));
    EXPECT_TRUE(QFileInfo::exists(strMenu + "Uninstall.desktop"));
}

TEST_F(InstallThreadTest, LinksInsideTheTreeAreKeptAndOthersSkipped)
{
    ASSERT_TRUE(WriteProgram());
    ASSERT_TRUE(QDir().mkpath(m_strSource + "/lib"));
    ASSERT_TRUE(WriteFile(m_strSource + "/lib/libx.so.1"));
    // A relative link whose target stays inside the tree; its copy must resolve to the copied
    // libx.so.1.
    ASSERT_TRUE(QFile::link("libx.so.1", m_strSource + "/lib/libx.so"));
    ASSERT_TRUE(WriteFile(Root() + "/outside"));
    // An absolute link that leaves the source tree, which the copy must leave out.
    ASSERT_TRUE(QFile::link(Root() + "/outside", m_strSource + "/escape"));
    // A link planted at the destination is replaced, never written through.
    ASSERT_TRUE(QDir().mkpath(m_strInstall));
    ASSERT_TRUE(QFile::link(Root() + "/outside", m_strInstall + "/VdProvix"));
    MakeWorker();
    RunWholeInstall(m_strInstall);

    EXPECT_EQ(QFileInfo(m_strInstall + "/lib/libx.so").symLinkTarget(), m_strInstall + "/lib/libx.so.1");
    EXPECT_FALSE(QFileInfo::exists(m_strInstall + "/escape"));
    EXPECT_FALSE(QFileInfo(m_strInstall + "/VdProvix").isSymLink());
    // The outside file still holds its own bytes, so nothing was written through the link planted
    // at the destination.
    QFile outside(Root() + "/outside");
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), "data");
}

TEST_F(InstallThreadTest, CopyCodes)
{
    MakeWorker();
    const QString strSrcFile = Root() + "/src-file";
    ASSERT_TRUE(WriteFile(strSrcFile, "new"));
    const QString strSrcDir = Root() + "/src-dir";
    ASSERT_TRUE(QDir().mkpath(strSrcDir));
    ASSERT_TRUE(QDir().mkpath(Root() + "/full/inner"));
    ASSERT_TRUE(WriteFile(Root() + "/old", "old"));

    // Codes seen below: 0 for success, 1 when a folder stands where the file would go, and 2 for a
    // missing parent, an existing file without overwrite, or a missing source. A folder source
    // creates the destination with its missing parents.
    EXPECT_EQ(m_pWorker->CopyLocalFile(strSrcDir, Root() + "/made/deep"), 0);
    EXPECT_TRUE(QFileInfo(Root() + "/made/deep").isDir());
    // Even as root a folder in the file's place is not removed.
    EXPECT_EQ(m_pWorker->CopyLocalFile(strSrcFile, Root() + "/full"), 1);
    EXPECT_TRUE(QFileInfo(Root() + "/full/inner").isDir());
    EXPECT_EQ(m_pWorker->CopyLocalFile(strSrcFile, Root() + "/missing-parent/file"), 2);
    // The third argument allows overwriting: false leaves "old" in place with code 2, and true
    // replaces its contents.
    EXPECT_EQ(m_pWorker->CopyLocalFile(strSrcFile, Root() + "/old", false), 2);
    EXPECT_EQ(m_pWorker->CopyLocalFile(strSrcFile, Root() + "/old", true), 0);
    QFile copied(Root() + "/old");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "new");
    EXPECT_EQ(m_pWorker->CopyLocalFile(Root() + "/no-source", Root() + "/x"), 2);
}

TEST_F(InstallThreadTest, GivesUpWaitingAfterTenMinutesAndRetryWaitsAgain)
{
    MakeWorker();
    emit m_pWorker->SignalStartInstall(m_strInstall, m_strTemp, "install", "en");
    // With no program in the package, the worker waits on the fake clock and then gives up with a
    // file report carrying code 2; only p0 comes before it.
    ASSERT_TRUE(WaitForWord("file2:VdProvix"));
    EXPECT_EQ(Words(), QStringList({"p0", "file2:VdProvix"}));
    // The fake clock has moved at least the wait limit, which shows the give-up came from the time
    // limit.
    EXPECT_GE(m_clock.ElapsedMs(), InstallThread::WAIT_EXE_LIMIT_MS);

    ASSERT_TRUE(WriteProgram());
    // Index -1 asks for a retry, which waits for the program again and, now that it exists, goes
    // on to the start report.
    emit m_pWorker->SignalInstallFile(-1);
    ASSERT_TRUE(WaitForWord("start2"));
    // mid(2) skips the two reports of the failed attempt; start2 counts the folder and the
    // program.
    EXPECT_EQ(Words().mid(2), QStringList({"p5", "p10", "start2"}));
}

TEST_F(InstallThreadTest, ProgramAppearingLaterIsSeenWithinAPoll)
{
    MakeWorker();
    // The program appears while the worker sleeps, 250 ms into its wait on the fake clock; the clock's time
    // when the worker reports it says how long the worker took to notice.
    const int64_t nAtMs = m_clock.ElapsedMs() + 250;
    m_clock.At(nAtMs, [this] { WriteProgram(); });
    // Shared and atomic because the direct connection runs the lambda on the worker's thread while
    // the test thread reads the value.
    auto pSeenAtMs = std::make_shared<std::atomic<int64_t>>(-1);
    QObject::connect(
        m_pWorker.get(), &InstallThread::SignalInstallRes, m_pReceiver.get(),
        [this, pSeenAtMs](const InstallResultInfo& st) {
            if (Word(st) == "p5")
                *pSeenAtMs = m_clock.ElapsedMs();
        },
        Qt::DirectConnection);
    emit m_pWorker->SignalStartInstall(m_strInstall, m_strTemp, "install", "en");
    ASSERT_TRUE(WaitForWord("p5"));
    // The worker notices the program no earlier than the write and no later than one poll interval
    // after it.
    EXPECT_GE(pSeenAtMs->load(), nAtMs);
    EXPECT_LE(pSeenAtMs->load(), nAtMs + InstallThread::POLL_MS);
}

TEST_F(InstallThreadRealClockTest, DestroyedWhileWaitingEndsPromptly)
{
    MakeWorker();
    emit m_pWorker->SignalStartInstall(m_strInstall, m_strTemp, "install", "en");
    ASSERT_TRUE(WaitForWord("p0"));
    QElapsedTimer timer;
    timer.start();
    // The worker is destroyed while it still waits for the program.
    m_pReceiver.reset();
    m_pWorker.reset();
    // A worker that waited out its ten-minute wait for the program would take far longer.
    EXPECT_LT(timer.elapsed(), 60000);
}

TEST_F(InstallThreadRealClockTest, GrowingFileIsListedAndCopiedWhole)
{
    ASSERT_TRUE(WriteProgram());
    const QString strGrowing = m_strSource + "/growing.bin";
    // Starts at 1000 bytes; six appends of 1000 bytes every 100 ms bring it to 7000.
    ASSERT_TRUE(WriteFile(strGrowing, QByteArray(1000, 'a')));
    // The package goes on writing for a while after the program appeared.
    int nAppends = 0;
    QTimer grower;
    QObject::connect(&grower, &QTimer::timeout, [&] {
        QFile file(strGrowing);
        if (file.open(QIODevice::Append))
            file.write(QByteArray(1000, 'b'));
        if (++nAppends == 6)
            grower.stop();
    });
    grower.start(100);
    MakeWorker();
    // The program already exists, so the worker starts while the timer is still appending. The
    // final 7000 bytes show that the copy included every append.
    RunWholeInstall(m_strInstall);
    EXPECT_EQ(nAppends, 6);
    EXPECT_EQ(QFileInfo(m_strInstall + "/growing.bin").size(), 7000);
}
