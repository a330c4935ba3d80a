#include "widgets/QPasswordEdit.h"

#include "CVdTestBase.h"

#include <QAction>

TEST(QPasswordEditTest, EyeShowsAndHidesTheText)
{
    QPasswordEdit edit;
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    ASSERT_NE(edit.EyeAction(), nullptr);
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
