#include "CProgramFolder.h"
#include "CVdTestBase.h"
#include "WaitUntil.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Starts the program itself on a slowed farm and lets it close itself while work runs (VDPROVIX_CLOSE_DURING).
class CloseWhileWorkingTest : public CVdTestBase
{
protected:
    void SetUp() override
    {
        CVdTestBase::SetUp();
        QString strError;
        ASSERT_TRUE(m_folder.Prepare(QString(VD_TEST_DATA) + "/farms/farm-four-slow-cameras.json", strError))
            << qPrintable(strError);
        m_env = m_folder.Environment();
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

    QString Program() const { return m_folder.Program(); }

    // Runs the program until it ends; returns its output.
    QString RunUntilExit(const QString& strDuring)
    {
        QProcessEnvironment env = m_env;
        env.insert("VDPROVIX_CLOSE_DURING", strDuring);
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        m_program.start(Program(), QStringList());
        EXPECT_TRUE(m_program.waitForStarted(30000));
        QByteArray baOutput;
        const bool bEnded = WaitUntil(
            [&] {
                baOutput += m_program.readAll();
                return m_program.state() == QProcess::NotRunning;
            },
            60000);
        baOutput += m_program.readAll();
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
        QFile fileLog(m_folder.RunPath() + "/dialogs.txt");
        if (fileLog.open(QIODevice::ReadOnly))
        {
            EXPECT_FALSE(fileLog.readAll().contains("already running"));
        }
    }

    CProgramFolder m_folder;
    QProcessEnvironment m_env;
    QProcess m_program;
};

TEST_F(CloseWhileWorkingTest, CloseDuringASlowedBatchIPChangeStopsBeforeTheNextDevice)
{
    const QString strOutput = RunUntilExit("ipchange");
    ASSERT_TRUE(strOutput.contains("ScriptedClose: IP change started")) << qPrintable(strOutput);
    // The device in hand finishes; the others are never touched, so the process cannot wait for them. The
    // log decides: the devices started are the ones before the stop, and at most one of them (the one the
    // batch took up as the close came) starts after the close.
    const QRegularExpression reStart("ModifyDeviceIP \\S+ starts");
    const int nStarted = strOutput.count(reStart);
    EXPECT_GE(nStarted, 1) << qPrintable(strOutput);
    EXPECT_LT(nStarted, 4) << qPrintable(strOutput);
    EXPECT_TRUE(strOutput.contains(QString("Batch IP change stopped at close before device %1 of 4").arg(nStarted + 1)))
        << qPrintable(strOutput);
    const int nClose = strOutput.indexOf("ScriptedClose: first close");
    ASSERT_GE(nClose, 0) << qPrintable(strOutput);
    EXPECT_LE(strOutput.mid(nClose).count(reStart), 1) << qPrintable(strOutput);
    EXPECT_GT(strOutput.indexOf("VdProvix: close done"), strOutput.indexOf("Batch IP change ends"))
        << qPrintable(strOutput);
    EXPECT_TRUE(strOutput.contains("close waits for running work")) << qPrintable(strOutput);
    ExpectWindowUntilTheEnd(strOutput);
    ExpectSecondStartRuns();
}

TEST_F(CloseWhileWorkingTest, CloseDuringASearchEndsWithoutWaitingOutTheAnswers)
{
    const QString strOutput = RunUntilExit("search");
    EXPECT_TRUE(strOutput.contains("closing during the search (searching 1)")) << qPrintable(strOutput);
    ExpectWindowUntilTheEnd(strOutput);
    // The broadcast's five-second answer time is cut short by the close: the search says so after the close.
    const int nClose = strOutput.indexOf("ScriptedClose: first close");
    const int nCut = strOutput.indexOf("broadcast answer time cut short by a stop");
    EXPECT_GE(nClose, 0) << qPrintable(strOutput);
    EXPECT_GT(nCut, nClose) << qPrintable(strOutput);
    EXPECT_GT(strOutput.indexOf("VdProvix: close done"), nCut) << qPrintable(strOutput);
    ExpectSecondStartRuns();
}

} // namespace
