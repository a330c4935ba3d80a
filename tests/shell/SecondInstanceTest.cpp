/*
 * Runs the built program twice to check the single-instance rule. The first run is started and
 * left running once it has written its screenshot. The second run gets a scripted dialog answer
 * and a dialog log, and must end normally with code 0 after logging the one "already running"
 * message. Afterwards the first run must still be running, and a probe lock in the test process
 * must find the lock held elsewhere. SetUp and TearDown keep both runs on a private runtime folder
 * and restore the test process's own value.
 */
#include "os/CSingleInstanceLock.h"

#include "CVdTestBase.h"
#include "WaitUntil.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SecondInstanceTest : public CVdTestBase
{
protected:
    void SetUp() override
    {
        CVdTestBase::SetUp();
        ASSERT_TRUE(m_dirRun.isValid());
        // qgetenv gives a null array when the variable is unset, which lets TearDown unset it
        // instead of setting it empty.
        m_baOldRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        // Its own lock folder, so a program running on this machine is never in the way.
        m_env.insert("XDG_RUNTIME_DIR", m_dirRun.path());
        // Removes these inherited variables so the runner's environment cannot script dialogs or
        // end the runs early.
        m_env.remove("VDPROVIX_DIALOG_ANSWERS");
        m_env.remove("VDPROVIX_DIALOG_LOG");
        m_env.remove("VDPROVIX_QUIT_AFTER_SCREENSHOT");
    }
    void TearDown() override
    {
        // A failed assertion can leave the first run alive, so it is killed here.
        if (m_first.state() != QProcess::NotRunning)
        {
            m_first.kill();
            m_first.waitForFinished(10000);
        }
        if (m_baOldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_baOldRuntime);
        CVdTestBase::TearDown();
    }

    static QString Program() { return QString(VD_BIN_DIR) + "/VdProvix"; }

    QTemporaryDir m_dirRun;
    QProcessEnvironment m_env;
    QProcess m_first;
    QByteArray m_baOldRuntime;
};

TEST_F(SecondInstanceTest, SecondStartShowsItsMessageAndEndsWithZero)
{
    // The first instance is past its lock once its window has been grabbed.
    const QString strShot = m_dirRun.path() + "/first.png";
    QProcessEnvironment envFirst = m_env;
    envFirst.insert("VDPROVIX_SCREENSHOT", strShot);
    m_first.setProcessEnvironment(envFirst);
    m_first.setProcessChannelMode(QProcess::ForwardedChannels);
    m_first.start(Program(), QStringList());
    ASSERT_TRUE(m_first.waitForStarted(10000));
    // Also stops waiting if the first run ends, so a crash does not cost the full 60 seconds; the
    // next check then fails.
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(strShot) || m_first.state() == QProcess::NotRunning; }, 60000));
    ASSERT_EQ(m_first.state(), QProcess::Running);

    const QString strDialogLog = m_dirRun.path() + "/dialogs.txt";
    QProcessEnvironment envSecond = m_env;
    envSecond.insert("VDPROVIX_DIALOG_ANSWERS", "OK");
    envSecond.insert("VDPROVIX_DIALOG_LOG", strDialogLog);
    QProcess second;
    second.setProcessEnvironment(envSecond);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(Program(), QStringList());
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    QFile fileLog(strDialogLog);
    ASSERT_TRUE(fileLog.open(QIODevice::ReadOnly));
    EXPECT_EQ(fileLog.readAll(), QByteArray("Tavrin Provix is already running\n"));

    // The first one is untouched and still holds the lock.
    EXPECT_EQ(m_first.state(), QProcess::Running);
    // Points this process at the same lock folder as the children. TearDown restores the old
    // value.
    qputenv("XDG_RUNTIME_DIR", m_dirRun.path().toUtf8());
    CSingleInstanceLock probe("Tavrin Provix");
    EXPECT_EQ(probe.TryLock(), CSingleInstanceLock::LOCK_HELD_ELSEWHERE);
}

} // namespace
