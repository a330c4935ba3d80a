#include "CVdTestBase.h"

#include "foundation/DebugLogHandler.h"

#include <QDir>
#include <QFile>

namespace {

class DebugLogHandlerTest : public CVdTestBase
{
protected:
    void SetUp() override
    {
        CVdTestBase::SetUp();
        QDir().mkpath(AppDir() + "/Log");
    }
    void TearDown() override
    {
        EnableDebugLog(false);
        CVdTestBase::TearDown();
    }
    QByteArray ReadLog(const QDateTime& dt)
    {
        QFile file(LogFilePath(dt));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

struct LINE_CASE
{
    QtMsgType eType;
    const char* szFile;
    const char* szExpected;
};

const LINE_CASE LINE_CASES[] = {
    {QtDebugMsg, "C:\\build\\src\\app\\main.cpp", "[2026-03-04 05:06:07:089] Debug: hello: (\\src\\app\\main.cpp: 12)"},
    {QtDebugMsg, "/home/dev/src/app/main.cpp", "[2026-03-04 05:06:07:089] Debug: hello: (/src/app/main.cpp: 12)"},
    {QtDebugMsg, "/home/dev/app/main.cpp", "[2026-03-04 05:06:07:089] Debug: hello: (/home/dev/app/main.cpp: 12)"},
    {QtWarningMsg, "a.cpp", "[2026-03-04 05:06:07:089] Warning: hello: a.cpp: 12"},
    {QtCriticalMsg, "a.cpp", "[2026-03-04 05:06:07:089] Critical: hello: a.cpp: 12"},
    {QtFatalMsg, "a.cpp", "[2026-03-04 05:06:07:089] Fatal: hello: a.cpp: 12"},
    {QtInfoMsg, "a.cpp", "[2026-03-04 05:06:07:089] Info: hello: a.cpp: 12"},
};

} // namespace

TEST_F(DebugLogHandlerTest, FormatsEachMessageType)
{
    const QDateTime dt(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    for (const LINE_CASE& c : LINE_CASES)
    {
        SCOPED_TRACE(c.szExpected);
        EXPECT_EQ(FormatLogLine(c.eType, c.szFile, 12, "hello", dt), QString(c.szExpected));
    }
}

TEST_F(DebugLogHandlerTest, InstalledHandlerAppendsToTodaysFileAndRollsOverAtMidnight)
{
    const QDateTime dtLate(QDate(2026, 5, 1), QTime(23, 59, 59, 500));
    m_clock.SetNow(dtLate);
    EnableDebugLog(true);
    qDebug("first message");
    m_clock.Advance(1000);
    qWarning("second message");
    EnableDebugLog(false);
    qDebug("not logged");

    const QByteArray baFirst = ReadLog(dtLate);
    EXPECT_TRUE(QFile::exists(AppDir() + "/Log/DebugLog_2026_05_01.txt"));
    EXPECT_TRUE(baFirst.startsWith("[2026-05-01 23:59:59:500] Debug: first message: ("));
    EXPECT_TRUE(baFirst.endsWith(")\r\n"));
    const QByteArray baSecond = ReadLog(dtLate.addSecs(1));
    EXPECT_TRUE(baSecond.startsWith("[2026-05-02 00:00:00:500] Warning: second message: "));
    EXPECT_FALSE(baFirst.contains("not logged") || baSecond.contains("not logged"));
}

TEST_F(DebugLogHandlerTest, NoHandlerNoFile)
{
    qDebug("nobody writes this");
    EXPECT_TRUE(QDir(AppDir() + "/Log").entryList(QDir::Files).isEmpty());
}
