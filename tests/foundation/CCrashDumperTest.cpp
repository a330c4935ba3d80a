#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CRASH_CASE
{
    const char* szMode;
    const char* szSignal;
};

const CRASH_CASE CRASH_CASES[] = {
    {"segv", "SIGSEGV"},
    {"thread", "SIGSEGV"},
    {"throw", "SIGABRT"},
};

} // namespace

// The child runs from a copy in a temporary folder, so Dump/ appears beside that copy.
TEST(CCrashDumperTest, FaultWritesOneDumpAndExitsWithCrashStatus)
{
    for (const CRASH_CASE& c : CRASH_CASES)
    {
        SCOPED_TRACE(c.szMode);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString strChild = dir.filePath("crash_child");
        ASSERT_TRUE(QFile::copy(QString(VD_BIN_DIR) + "/crash_child", strChild));

        QProcess proc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The sanitizers must leave the faults to our handler.
        env.insert("ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:detect_leaks=0");
        proc.setProcessEnvironment(env);
        proc.start(strChild, {c.szMode});
        ASSERT_TRUE(proc.waitForFinished(30000));
        EXPECT_EQ(proc.exitStatus(), QProcess::CrashExit) << proc.exitCode() << proc.readAllStandardError().toStdString();

        const QFileInfoList dumps = QDir(dir.filePath("Dump")).entryInfoList(QDir::Files);
        ASSERT_EQ(dumps.size(), 1);
        const QRegularExpression re("^crash_child_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}\\.dmp$");
        EXPECT_TRUE(re.match(dumps.first().fileName()).hasMatch()) << dumps.first().fileName().toStdString();

        QFile dump(dumps.first().filePath());
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
        const QByteArray baDump = dump.readAll();
        EXPECT_TRUE(baDump.contains(c.szSignal));
        EXPECT_TRUE(baDump.contains("backtrace:"));
        EXPECT_TRUE(proc.readAllStandardOutput().contains("Fatal error occurred. Wrote dump file: "));
    }
}
