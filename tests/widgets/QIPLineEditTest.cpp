/*
 * Exercises QIPLineEdit, an address field made of separate part editors, on a shown, active window
 * so keyboard focus really moves between the parts. Type sends each key to whatever widget has
 * focus at that moment, so a keystroke lands in the part the previous key moved to, and
 * FocusedPart reports where focus ended up. The table-driven tests cover typing into an empty
 * field and typing over a filled field entered by Tab. Other tests cover a click between an
 * automatic move and a full stop, the textChanged signal, and paste. The last tests cover setText,
 * which must fill the parts without emitting textChanged.
 */
#include "widgets/QIPLineEdit.h"

#include "CVdTestBase.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A field on a shown, active window, so focus moves between the parts as it does for a user.
class CIPLineEditTest : public CVdTestBase
{
protected:
    void SetUp() override
    {
        CVdTestBase::SetUp();
        auto* pLayout = new QVBoxLayout(&m_window);
        m_pField = new QIPLineEdit(&m_window);
        pLayout->addWidget(m_pField);
        m_window.resize(260, 50);
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        // The typing tests depend on real focus changes between parts, so no test may start before
        // the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        m_pField->Part(0)->setFocus(Qt::OtherFocusReason);
    }

    // Types into whatever has the focus: digits and "." as themselves, '<' Left, '>' Right, '#' Backspace.
    void Type(const char* szKeys)
    {
        for (const char* p = szKeys; *p; ++p)
        {
            // Focus is looked up again for every key because the previous key may have moved it to
            // another part.
            QWidget* pFocus = QApplication::focusWidget();
            ASSERT_NE(pFocus, nullptr);
            if (*p == '<')
                QTest::keyClick(pFocus, Qt::Key_Left);
            else if (*p == '>')
                QTest::keyClick(pFocus, Qt::Key_Right);
            else if (*p == '#')
                QTest::keyClick(pFocus, Qt::Key_Backspace);
            else
                QTest::keyClick(pFocus, *p);
        }
    }

    int FocusedPart() const
    {
        for (int i = 0; i < QIPLineEdit::PART_COUNT; ++i)
        {
            if (m_pField->Part(i)->hasFocus())
                return i;
        }
        // -1 when no part has focus.
        return -1;
    }

    QWidget m_window;
    QIPLineEdit* m_pField = nullptr;
};

struct IP_TYPING_CASE
{
    const char* szName;
    const char* szKeys;
    const char* szText;
    int nFocusedPart;
};

// Each row starts from an empty field with focus on part 0. With "300", 3 then 0 gives 30, and
// focus moves on because no third digit keeps the part within 255, so the last 0 goes to part 1
// ("30.0.."). A full stop typed just after an automatic move is swallowed, so "192.168" does not
// skip a part.
const IP_TYPING_CASE TYPING_CASES[] = {
    {"third digit moves on", "192", "192...", 1},
    {"3 then 0 moves on after the 0", "30", "30...", 1},
    {"25 stays for a third digit", "25", "25...", 0},
    {"255 moves on", "255", "255...", 1},
    {"256 cannot be typed", "256", "25...", 1},
    {"300 cannot be typed", "300", "30.0..", 1},
    {"leading zero is dropped", "05", "5...", 0},
    {"full stop at the end selects the next part", "10.1", "10.1..", 1},
    {"full stop inside a part does nothing", "10<.", "10...", 0},
    {"whole address with full stops", "1.2.3.4", "1.2.3.4", 3},
    {"full stop after a full part is not a second separator", "192.0.2.150", "192.0.2.150", 3},
    {"full stop in an empty first part moves on", ".1", ".1..", 1},
    {"full stop after a moved-on part is consumed", "192.168.1.1", "192.168.1.1", 3},
    {"full stops after every moved-on part", "255.255.255.0", "255.255.255.0", 3},
    {"whole address without full stops", "192168100200", "192.168.100.200", 3},
    {"nothing after the fourth part", "1.2.3.4.5", "1.2.3.45", 3},
    {"backspace in an empty part goes back to the end", "1.#2", "12...", 0},
    {"backspace deletes inside a part", "12#", "1...", 0},
    {"left at the start goes back to the end", "1.2<<3", "13.2..", 0},
    {"right at the end goes on", "1<>>4", "1.4..", 1},
};

} // namespace

TEST_F(CIPLineEditTest, TypingWalksThroughTheParts)
{
    for (const IP_TYPING_CASE& c : TYPING_CASES)
    {
        SCOPED_TRACE(c.szName);
        m_pField->setText("");
        // Focus is put back on part 0 because the previous case left it elsewhere.
        m_pField->Part(0)->setFocus(Qt::OtherFocusReason);
        Type(c.szKeys);
        EXPECT_EQ(m_pField->text(), QString(c.szText));
        EXPECT_EQ(FocusedPart(), c.nFocusedPart);
    }
}

struct IP_OVERTYPE_CASE
{
    const char* szName;
    const char* szBefore;
    const char* szKeys;
    const char* szText;
};

// The field is entered as Tab enters it: the first part with its whole text selected.
const IP_OVERTYPE_CASE OVERTYPE_CASES[] = {
    {"short parts with dots", "192.168.1.108", "172.16.5.9", "172.16.5.9"},
    {"full parts with dots", "255.255.255.0", "255.255.0.0", "255.255.0.0"},
    {"full parts without dots", "192.168.1.108", "10020030040", "100.200.30.40"},
    {"same address again", "10.0.0.1", "10.0.0.1", "10.0.0.1"},
    {"a second full stop still moves on", "1.2.3.4", "123..9", "123.2.9.4"},
    {"backspace across parts after a move", "192.168.1.108", "172###5", "175..1.108"},
    {"backspace in a selected part deletes it", "192.168.1.108", "172#.3", "172..3.108"},
};

TEST_F(CIPLineEditTest, TypingOverAFilledFieldGivesTheTypedAddress)
{
    for (const IP_OVERTYPE_CASE& c : OVERTYPE_CASES)
    {
        SCOPED_TRACE(c.szName);
        m_pField->setText(c.szBefore);
        // Focusing part 3 first makes the Tab-reason focus on part 0 a real focus change, and that
        // change selects part 0's whole text, as the assert checks.
        m_pField->Part(3)->setFocus(Qt::OtherFocusReason);
        m_pField->Part(0)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(m_pField->Part(0)->selectedText(), m_pField->Part(0)->text());
        Type(c.szKeys);
        EXPECT_EQ(m_pField->text(), QString(c.szText));
    }
}

TEST_F(CIPLineEditTest, AClickBetweenTheMoveAndTheFullStopLetsItMoveOn)
{
    // "192" fills part 0 and moves focus to part 1. The click in part 1 ends the window in which a
    // full stop is swallowed, so this full stop moves on to part 2 and the 7 lands there.
    Type("192");
    ASSERT_EQ(FocusedPart(), 1);
    QTest::mouseClick(m_pField->Part(1), Qt::LeftButton);
    Type(".7");
    EXPECT_EQ(m_pField->text(), QString("192..7."));
}

TEST_F(CIPLineEditTest, TypingAnnouncesTheWholeAddress)
{
    QSignalSpy spy(m_pField, &QLineEdit::textChanged);
    Type("10.7");
    // Three of the four keys change the text; the full stop only moves focus, so it adds no
    // signal. Each signal carries the whole dotted address, not just the part.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toString(), QString("1..."));
    EXPECT_EQ(spy.at(2).at(0).toString(), QString("10.7.."));
}

TEST_F(CIPLineEditTest, PasteTakesANumberButRefusesADottedAddress)
{
    QLineEdit* pPart = m_pField->Part(0);
    // A dotted address pasted into one part is refused and every part stays empty, while a plain
    // number in range is taken. Pasting 300 over the selected 25 is refused and leaves 25.
    QApplication::clipboard()->setText("10.0.0.1");
    QTest::keyClick(pPart, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_pField->text(), QString("..."));

    QApplication::clipboard()->setText("25");
    QTest::keyClick(pPart, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_pField->text(), QString("25..."));

    QApplication::clipboard()->setText("300");
    pPart->selectAll();
    QTest::keyClick(pPart, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_pField->text(), QString("25..."));
}

struct IP_SET_CASE
{
    const char* szName;
    const char* szBefore;
    const char* szSet;
    const char* szAfter;
};

// A piece that is not a number from 0 to 255 leaves every part as it was. A piece longer than
// three characters keeps its first three, parts beyond the given pieces keep their old text, extra
// pieces are dropped, and an empty string clears all parts.
const IP_SET_CASE SET_CASES[] = {
    {"full address", "...", "192.168.1.10", "192.168.1.10"},
    {"round trip of the largest parts", "...", "255.255.255.255", "255.255.255.255"},
    {"five numbers keep the first four", "...", "1.2.3.4.5", "1.2.3.4"},
    {"two pieces change two parts", "1.2.3.4", "10.1", "10.1.3.4"},
    {"empty address clears every part", "1.2.3.4", "", "..."},
    {"letter leaves the field as it was", "1.2.3.4", "10.a.1.1", "1.2.3.4"},
    {"number out of range leaves the field as it was", "1.2.3.4", "10.999.1.1", "1.2.3.4"},
    {"negative number leaves the field as it was", "1.2.3.4", "10.-5", "1.2.3.4"},
    {"long piece is cut to three characters", "...", "1234.5.6.7", "123.5.6.7"},
    {"three dots clear every part", "1.2.3.4", "...", "..."},
};

TEST_F(CIPLineEditTest, SetTextFillsThePartsSilently)
{
    QSignalSpy spy(m_pField, &QLineEdit::textChanged);
    for (const IP_SET_CASE& c : SET_CASES)
    {
        SCOPED_TRACE(c.szName);
        // Clearing first keeps a case's parts from leaking into the next case through the parts
        // that szSet leaves untouched.
        m_pField->setText("");
        m_pField->setText(c.szBefore);
        m_pField->setText(c.szSet);
        EXPECT_EQ(m_pField->text(), QString(c.szAfter));
    }
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(CIPLineEditTest, TextOfPartlyFilledFieldKeepsItsDots)
{
    EXPECT_EQ(m_pField->text(), QString("..."));
    m_pField->setText("10.1");
    EXPECT_EQ(m_pField->text(), QString("10.1.."));
    // The outer field reports read-only even though its parts take typed input.
    EXPECT_TRUE(m_pField->isReadOnly());
}
