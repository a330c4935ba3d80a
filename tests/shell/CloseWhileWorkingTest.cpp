#include "CVdTestBase.h"
#include "WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts the program itself on a slowed farm and lets it close itself while work runs (VDPROVIX_CLOSE_DURING).
class CloseWhileWorkingTest : public CVdTestBase
{
protected:
    void SetUp() override
    {
        CVdTestBase::SetUp();
        ASSERT_TRUE(m_dirRun.isValid());
        ASSERT_TRUE(m_dirProgram.isValid());
        // A program folder of its own whose settings search by broadcast; the libraries are found through the
        // program's run path.
        ASSERT_TRUE(QFile::copy(QString(VD_BIN_DIR) + "/VdProvix", m_dirProgram.path() + "/VdProvix"));
        ASSERT_TRUE(QDir().mkpath(m_dirProgram.path() + "/Config"));
        QFile fileSettings(m_dirProgram.path() + "/Config/InitInfoCfg.xml");
        ASSERT_TRUE(fileSettings.open(QIODevice::WriteOnly));
        fileSettings.write("<Setting>\n <SearchBoadcast Value=\"1\" Default=\"0\"/>\n</Setting>\n");
        fileSettings.close();
        ASSERT_TRUE(QFile::link(QString(VD_BIN_DIR) + "/Resources", m_dirProgram.path() + "/Resources"));
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        // Its own lock folder and registry, so a program running on this machine is never in the way.
        m_env.insert("XDG_RUNTIME_DIR", m_dirRun.path());
        m_env.insert("VDPROVIX_REGISTRY_DIR", m_dirRun.path() + "/registry");
        m_env.insert("VDPROVIX_SIM_FARM", QString(VD_TEST_DATA) + "/farms/farm-four-slow-cameras.json");
        m_env.insert("VDPROVIX_DIALOG_LOG", m_dirRun.path() + "/dialogs.txt");
        m_env.insert("VDPROVIX_DIALOG_ANSWERS", "OK");
        m_env.remove("VDPROVIX_SCREENSHOT");
        m_env.remove("VDPROVIX_QUIT_AFTER_SCREENSHOT");
    }
    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning)
        {
            m_program.kill();
            m_program.waitForFinished(10000);
        }
        CVdTestBase::TearDown();
    }

    QString Program() const { return m_dirProgram.path() + "/VdProvix"; }

    // Runs the program until it ends; returns its output and the time from its first close to its end.
    QString RunUntilExit(const QString& strDuring, qint64* pClosingMs)
    {
        QProcessEnvironment env = m_env;
        env.insert("VDPROVIX_CLOSE_DURING", strDuring);
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        m_program.start(Program(), QStringList());
        EXPECT_TRUE(m_program.waitForStarted(10000));
        QByteArray baOutput;
        QElapsedTimer timerClosing;
        const bool bEnded = WaitUntil(
            [&] {
                baOutput += m_program.readAll();
                if (!timerClosing.isValid() && baOutput.contains("ScriptedClose: first close"))
                    timerClosing.start();
                return m_program.state() == QProcess::NotRunning;
            },
            60000);
        baOutput += m_program.readAll();
        *pClosingMs = timerClosing.isValid() ? timerClosing.elapsed() : -1;
        EXPECT_TRUE(bEnded) << baOutput.constData();
        EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_program.exitCode(), 0);
        return QString::fromUtf8(baOutput);
    }

    // The window outlives the close's waits and is taken down only as the process ends; the second close is
    // accepted without closing anything early.
    static void ExpectWindowUntilTheEnd(const QString& strOutput)
    {
        EXPECT_TRUE(strOutput.contains("ScriptedClose: after the second close, window shown")) << qPrintable(strOutput);
        EXPECT_FALSE(strOutput.contains("window hidden while closing")) << qPrintable(strOutput);
        const int nDone = strOutput.indexOf("VdProvix: close done");
        const int nDestroyed = strOutput.indexOf("VdProvix: window destroyed, shown until now");
        const int nEnd = strOutput.indexOf("VdProvix: process ends");
        EXPECT_GE(nDone, 0) << qPrintable(strOutput);
        EXPECT_GT(nDestroyed, nDone) << qPrintable(strOutput);
        EXPECT_GT(nEnd, nDestroyed) << qPrintable(strOutput);
    }

    // A new start after the close takes the single-instance lock and runs (it closes itself at once).
    void ExpectSecondStartRuns()
    {
        QProcessEnvironment env = m_env;
        env.insert("VDPROVIX_CLOSE_DURING", "search");
        QProcess second;
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(Program(), QStringList());
        ASSERT_TRUE(second.waitForFinished(60000));
        const QByteArray baOutput = second.readAll();
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(baOutput.contains("VdProvix: close done")) << baOutput.constData();
        QFile fileLog(m_dirRun.path() + "/dialogs.txt");
        if (fileLog.open(QIODevice::ReadOnly))
        {
            EXPECT_FALSE(fileLog.readAll().contains("already running"));
        }
    }

    QTemporaryDir m_dirRun;
    QTemporaryDir m_dirProgram;
    QProcessEnvironment m_env;
    QProcess m_program;
};

TEST_F(CloseWhileWorkingTest, CloseDuringASlowedBatchIPChangeStopsBeforeTheNextDevice)
{
    qint64 nClosingMs = 0;
    const QString strOutput = RunUntilExit("ipchange", &nClosingMs);
    ASSERT_TRUE(strOutput.contains("ScriptedClose: IP change started")) << qPrintable(strOutput);
    // The device in hand finishes; the others are never touched, and the process does not wait for them.
    EXPECT_LT(nClosingMs, 2 * 1500) << qPrintable(strOutput);
    EXPECT_TRUE(strOutput.contains(QRegularExpression("Batch IP change stopped at close before device [2-4] of 4")))
        << qPrintable(strOutput);
    EXPECT_LT(strOutput.count(QRegularExpression("ModifyDeviceIP \\S+ starts")), 4) << qPrintable(strOutput);
    EXPECT_TRUE(strOutput.contains("close waits for running work")) << qPrintable(strOutput);
    ExpectWindowUntilTheEnd(strOutput);
    ExpectSecondStartRuns();
}

TEST_F(CloseWhileWorkingTest, CloseDuringASearchEndsWithoutWaitingOutTheAnswers)
{
    qint64 nClosingMs = 0;
    const QString strOutput = RunUntilExit("search", &nClosingMs);
    EXPECT_TRUE(strOutput.contains("closing during the search (searching 1)")) << qPrintable(strOutput);
    ExpectWindowUntilTheEnd(strOutput);
    // The broadcast's five-second answer time is cut short by the close.
    EXPECT_GE(nClosingMs, 0);
    EXPECT_LT(nClosingMs, 3000) << qPrintable(strOutput);
    ExpectSecondStartRuns();
}

} // namespace
