/*
 * Drives the device login dialog through its edits and buttons. It checks which user and password
 * pairs it accepts, which refusal text it shows through the test base's answerer, and that every
 * path leaves both fields empty. One dialog is reused across the whole login table, so each case
 * also shows that the case before it left the dialog clean. The last test paints one item through
 * a recording subclass of the no-focus delegate to see whether the focus state reaches the style.
 */
#include "widgets/CDeviceLoginDlg.h"
#include "widgets/NoFocusDelegate.h"
#include "widgets/QPasswordEdit.h"

#include "CVdTestBase.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using CDeviceLoginDlgTest = CVdTestBase;

// Every password refused for a character outside the allowed set must show exactly this text.
const char CHARS_REFUSAL[] = "Password shall only contain letters, numbers or symbols (except for single quote('), "
                             "double quote(\"), colon(:), semicolon(;), connection symbol(&)).";

// One login case; a null refusal means the click must be accepted and signalled with both texts.
struct LOGIN_CASE
{
    const char* szName;
    QString strUser;
    QString strPassword;
    const char* szRefusal; // nullptr: accepted
};

// For the length cases, 32 characters of three UTF-8 bytes make 96 bytes and are refused, while 21
// of them make exactly 63 bytes and pass, so the limit counts encoded bytes. An empty password is
// accepted but an empty user is refused.
const LOGIN_CASE LOGIN_CASES[] = {
    {"accepted", "admin", "Farm-Admin-01", nullptr},
    {"letters, digits, dot, at and underscore", "a.b@c_9", "x", nullptr},
    {"empty password", "admin", "", nullptr},
    {"empty user", "", "x", "Please input default username."},
    {"user with a space", "ad min", "x",
     "Username shall only contain numbers, letters, and symbols including '@', '.' and '_'."},
    {"colon", "admin", "ab:c", CHARS_REFUSAL},
    {"colon after non-ASCII", "admin", QString::fromUtf8("\xc3\xa9\xc3\xa9:"), CHARS_REFUSAL},
    {"semicolon", "admin", "a;", CHARS_REFUSAL},
    {"ampersand", "admin", "a&b", CHARS_REFUSAL},
    {"quote", "admin", "a'b", CHARS_REFUSAL},
    {"space", "admin", "a b", CHARS_REFUSAL},
    // 32 characters of three bytes each do not fit the device record's 63 bytes.
    {"too long in UTF-8", "admin", QString(32, QChar(0x4E2D)), "Password is too long."},
    {"21 three-byte characters fit", "admin", QString(21, QChar(0x4E2D)), nullptr},
};

} // namespace

TEST_F(CDeviceLoginDlgTest, LoginChecksBothTextsAndAlwaysClearsThem)
{
    // The spy records each SigLoginClicked with the user as its first argument and the password as
    // its second.
    CDeviceLoginDlg dlg(nullptr);
    QSignalSpy spy(&dlg, &CDeviceLoginDlg::SigLoginClicked);
    for (const LOGIN_CASE& c : LOGIN_CASES) {
        SCOPED_TRACE(c.szName);
        // Both spy and answerer are reset so that counts and shown texts belong to this case
        // alone.
        spy.clear();
        m_answerer.Clear();
        // Shown again each pass because an accepted login hides the dialog.
        dlg.show();
        dlg.UserNameEdit()->setText(c.strUser);
        dlg.PasswordEdit()->setText(c.strPassword);
        // A refusal raises a message box; queuing "OK" gives the answerer the button that ends it.
        if (c.szRefusal)
            m_answerer.Queue("OK");
        dlg.LoginButton()->click();
        // Both fields are cleared whether the login was refused or accepted.
        EXPECT_TRUE(dlg.UserNameEdit()->text().isEmpty());
        EXPECT_TRUE(dlg.PasswordEdit()->text().isEmpty());
        if (c.szRefusal) {
            EXPECT_EQ(m_answerer.ShownTexts(), QStringList{QString(c.szRefusal)});
            EXPECT_EQ(spy.count(), 0);
            EXPECT_TRUE(dlg.isVisible()) << "a refusal keeps the dialog open";
        } else {
            EXPECT_TRUE(m_answerer.ShownTexts().isEmpty());
            // An assertion, because spy.at(0) below would be out of range without a signal.
            ASSERT_EQ(spy.count(), 1);
            EXPECT_EQ(spy.at(0).at(0).toString(), c.strUser);
            EXPECT_EQ(spy.at(0).at(1).toString(), c.strPassword);
            EXPECT_FALSE(dlg.isVisible());
        }
    }
}

TEST_F(CDeviceLoginDlgTest, FieldsTakeAtMost31And32Characters)
{
    CDeviceLoginDlg dlg(nullptr);
    // Forty characters exceed both limits, so each edit keeps only its maximum.
    dlg.UserNameEdit()->insert(QString(40, 'u'));
    dlg.PasswordEdit()->insert(QString(40, 'p'));
    EXPECT_EQ(dlg.UserNameEdit()->text().size(), 31);
    EXPECT_EQ(dlg.PasswordEdit()->text().size(), 32);
    EXPECT_EQ(dlg.TitleLabel()->text(), "Device Login");
}

TEST_F(CDeviceLoginDlgTest, CloseButtonEmitsNothingAndClearsTheFields)
{
    CDeviceLoginDlg dlg(nullptr);
    QSignalSpy spy(&dlg, &CDeviceLoginDlg::SigLoginClicked);
    dlg.show();
    dlg.UserNameEdit()->setText("admin");
    dlg.PasswordEdit()->setText("secret");
    // Revealing the password first lets the test see that closing hides it again.
    dlg.PasswordEdit()->SlotToggleVisible();
    dlg.CloseButton()->click();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(dlg.UserNameEdit()->text().isEmpty());
    EXPECT_TRUE(dlg.PasswordEdit()->text().isEmpty());
    EXPECT_FALSE(dlg.PasswordEdit()->IsShown()) << "the next password typed is hidden again";
}

namespace {

// Records the state the delegate hands on to the style.
class CRecordingDelegate : public NoFocusDelegate
{
public:
    // The base runs first, so the option is recorded after the no-focus delegate has changed it.
    // Any call that leaves State_HasFocus set marks the flag.
    void initStyleOption(QStyleOptionViewItem* pOption, const QModelIndex& index) const override
    {
        NoFocusDelegate::initStyleOption(pOption, index);
        m_bSawFocus = m_bSawFocus || (pOption->state & QStyle::State_HasFocus);
    }
    // Mutable because initStyleOption is const; once set, the flag stays true.
    mutable bool m_bSawFocus = false;
};

} // namespace

TEST_F(CDeviceLoginDlgTest, NoFocusDelegatePaintsWithoutTheFocusFrame)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem("192.168.1.9"));
    CRecordingDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 20);
    // Focus is set on the way in, so the check fails only if the delegate passes it through.
    option.state = QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_Enabled;
    // The image is only a paint target; its pixels are not inspected.
    QImage image(100, 20, QImage::Format_ARGB32);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    EXPECT_FALSE(delegate.m_bSawFocus);
}
