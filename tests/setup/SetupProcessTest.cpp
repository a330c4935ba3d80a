/*
 * Checks the process lookup and kill calls against real child processes started under the test's
 * program names. Lookup matches a whole name in any letter case, returning 1 for a running match
 * and 0 otherwise. Killing reports PROC_NOT_FOUND when nothing matches, and with two copies
 * running it stops just one. Empty names and names of 260 bytes are refused with PROC_BAD_NAME.
 */
#include "CSetupTestBase.h"

#include "SetupPublic.h"

#include "WaitUntil.h"

#include <QProcess>

namespace {

// Processes are started and stopped here; the suite's name marks them to run one at a time.
class SetupProcessTest : public CSetupTestBase
{
};

} // namespace

TEST_F(SetupProcessTest, FindsTheProgramByNameInAnyCase)
{
    const QString strName = ProgramNames()[0];
    // Nothing is started yet, so both calls must find no match; killing a missing name is
    // reported, not passed over.
    EXPECT_EQ(SetupPublic::IsProcessRunning(strName.toLocal8Bit()), 0);
    EXPECT_EQ(SetupPublic::KillProcess(strName.toLocal8Bit()), SetupPublic::PROC_NOT_FOUND);

    QProcess* pLower = StartNamedProcess(strName.toLower());
    ASSERT_NE(pLower, nullptr);
    EXPECT_EQ(SetupPublic::IsProcessRunning(strName.toLocal8Bit()), 1);
    EXPECT_EQ(SetupPublic::IsProcessRunning(strName.toUpper().toLocal8Bit()), 1);
    // Exact names only: a prefix is another program.
    EXPECT_EQ(SetupPublic::IsProcessRunning(strName.left(strName.size() - 1).toLocal8Bit()), 0);
    // The second program name is never started here, so finding it would mean a match on something
    // other than the exact name.
    EXPECT_EQ(SetupPublic::IsProcessRunning(ProgramNames()[1].toLocal8Bit()), 0);
}

TEST_F(SetupProcessTest, KillStopsOneOfTwo)
{
    const QString strName = ProgramNames()[0];
    QProcess* pFirst = StartNamedProcess(strName);
    QProcess* pSecond = StartNamedProcess(strName);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);

    EXPECT_EQ(SetupPublic::KillProcess(strName.toLocal8Bit()), SetupPublic::PROC_KILLED);
    // Killing returns before the child has ended, so the test polls until one of the two is seen
    // stopped.
    ASSERT_TRUE(WaitUntil([&] {
        return pFirst->state() == QProcess::NotRunning || pSecond->state() == QProcess::NotRunning;
    }));
    // Exactly one must have stopped: the two sides differ only when one is NotRunning and the
    // other is not, and the lookup still finds the survivor.
    EXPECT_NE(pFirst->state() == QProcess::NotRunning, pSecond->state() == QProcess::NotRunning);
    EXPECT_EQ(SetupPublic::IsProcessRunning(strName.toLocal8Bit()), 1);
}

TEST_F(SetupProcessTest, RefusesNamesOfNoOrTooManyCharacters)
{
    // 259 bytes is the longest accepted name and is merely not running; 260 bytes and the empty
    // name are refused outright.
    const QByteArray ba259(259, 'a');
    const QByteArray ba260(260, 'a');
    EXPECT_EQ(SetupPublic::IsProcessRunning(QByteArray()), SetupPublic::PROC_BAD_NAME);
    EXPECT_EQ(SetupPublic::KillProcess(QByteArray()), SetupPublic::PROC_BAD_NAME);
    EXPECT_EQ(SetupPublic::IsProcessRunning(ba260), SetupPublic::PROC_BAD_NAME);
    EXPECT_EQ(SetupPublic::KillProcess(ba260), SetupPublic::PROC_BAD_NAME);
    EXPECT_EQ(SetupPublic::IsProcessRunning(ba259), 0);
}
