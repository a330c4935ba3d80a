/*
 * Tests QPasswordEdit, whose eye action switches the echo mode between hidden and shown and whose
 * clear hides the text again. It also tests QPasswordLevel, three labels of which only the level
 * set is highlighted. The last test connects the edit's textChanged to the level and checks that
 * the highlighted label matches GetPasswordLevel for the same text.
 */
#include "widgets/QPasswordEdit.h"
#include "widgets/QPasswordLevel.h"

#include "CVdTestBase.h"

#include "foundation/TextChecks.h"

#include <QAction>
#include <QLabel>

#include <cstring>

TEST(QPasswordEditTest, EyeShowsAndHidesTheText)
{
    QPasswordEdit edit;
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    ASSERT_NE(edit.EyeAction(), nullptr);
    // The cache key of the rendered icon serves to detect that the eye picture changes after the
    // toggle.
    const qint64 nHiddenIcon = edit.EyeAction()->icon().pixmap(30, 30).cacheKey();
    EXPECT_FALSE(edit.EyeAction()->icon().isNull()) << "the eye pictures come from the skin";

    edit.EyeAction()->trigger();
    EXPECT_TRUE(edit.IsShown());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);
    EXPECT_NE(edit.EyeAction()->icon().pixmap(30, 30).cacheKey(), nHiddenIcon);

    edit.EyeAction()->trigger();
    EXPECT_FALSE(edit.IsShown());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
}

TEST(QPasswordEditTest, ClearHidesTheTextAgain)
{
    QPasswordEdit edit;
    edit.setText("Secret#2024");
    edit.SlotToggleVisible();
    ASSERT_EQ(edit.echoMode(), QLineEdit::Normal);
    edit.clear();
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_FALSE(edit.IsShown());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
}

namespace {

// Which of the three labels carries the highlight; 0 for none, -1 for more than one.
int HighlightedLevel(const QPasswordLevel& level)
{
    // A label counts as highlighted when its style sheet holds #F18D00; every other label must
    // hold #E2E2E2, so a label with neither fails.
    int nFound = 0;
    for (int n = 1; n <= QPasswordLevel::LEVEL_COUNT; ++n)
    {
        if (level.LevelLabel(n)->styleSheet().contains("#F18D00"))
            nFound = nFound == 0 ? n : -1;
        else
            EXPECT_TRUE(level.LevelLabel(n)->styleSheet().contains("#E2E2E2"));
    }
    return nFound;
}

struct LEVEL_CASE
{
    int nSet;
    int nHighlighted;
};

// Values outside 1 to 3, here 0, 4 and -1, highlight no label.
const LEVEL_CASE LEVEL_CASES[] = {{2, 2}, {1, 1}, {3, 3}, {0, 0}, {4, 0}, {-1, 0}};

struct PASSWORD_CASE
{
    const char* szPassword;
    int nLevel;
};

const PASSWORD_CASE PASSWORD_CASES[] = {
    {"", 0},
    {"abcdefgh", 1},
    {"abcdefg12", 2},
    {"Abcdef12!@", 3},
    {"abc", 1},
};

} // namespace

TEST(QPasswordLevelTest, HighlightsOnlyTheLevelSet)
{
    QPasswordLevel level;
    EXPECT_EQ(level.LevelLabel(1)->text(), QString("Weak"));
    EXPECT_EQ(level.LevelLabel(2)->text(), QString("Middle"));
    EXPECT_EQ(level.LevelLabel(3)->text(), QString("Strong"));
    EXPECT_EQ(HighlightedLevel(level), 0);
    for (const LEVEL_CASE& c : LEVEL_CASES)
    {
        SCOPED_TRACE(c.nSet);
        level.SetLevel(c.nSet);
        EXPECT_EQ(HighlightedLevel(level), c.nHighlighted);
    }
}

TEST(QPasswordLevelTest, FollowsTheSharedPasswordRuleAsTheUserTypes)
{
    QPasswordEdit edit;
    QPasswordLevel level;
    QObject::connect(&edit, &QLineEdit::textChanged, &level, &QPasswordLevel::SlotPasswordChanged);
    for (const PASSWORD_CASE& c : PASSWORD_CASES)
    {
        SCOPED_TRACE(c.szPassword);
        // Setting "x" first guarantees that the next setText changes the text, so textChanged
        // fires even for the empty password.
        edit.setText("x");
        edit.setText(c.szPassword);
        EXPECT_EQ(GetPasswordLevel(c.szPassword, static_cast<int>(strlen(c.szPassword))), c.nLevel);
        EXPECT_EQ(HighlightedLevel(level), c.nLevel);
    }
}
