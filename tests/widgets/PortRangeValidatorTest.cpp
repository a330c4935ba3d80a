/*
 * Drives PortRangeValidator directly through a table of inputs, then through a QLineEdit that uses
 * it. Text that is not a signed 64-bit decimal number, with blanks allowed only around it, is
 * Invalid and left unchanged; empty text is Intermediate. An accepted value may be rewritten: zero
 * becomes 37777, and anything outside [min, max] is moved to the nearest bound.
 */
#include "widgets/PortRangeValidator.h"

#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

namespace {

struct PORT_CASE
{
    const char* szName;
    int64_t nMin;
    int64_t nMax;
    const char* szInput;
    QValidator::State eState;
    const char* szResult;
};

// For example, the range 1 to 4 with "0" gives 4: zero first becomes the default port 37777, which
// then lies above the maximum.
const PORT_CASE PORT_CASES[] = {
    {"empty", 0, 65535, "", QValidator::Intermediate, ""},
    {"letters", 0, 65535, "80a", QValidator::Invalid, "80a"},
    {"hexadecimal", 0, 65535, "0x50", QValidator::Invalid, "0x50"},
    {"sign alone", 1, 65535, "-", QValidator::Invalid, "-"},
    {"blank inside", 1, 65535, "8 0", QValidator::Invalid, "8 0"},
    {"blanks around", 0, 65535, " 80 ", QValidator::Acceptable, " 80 "},
    {"in range", 0, 65535, "8080", QValidator::Acceptable, "8080"},
    {"zero is the default port", 0, 65535, "0", QValidator::Acceptable, "37777"},
    {"zeros are the default port", 0, 65535, "000", QValidator::Acceptable, "37777"},
    {"above the range", 0, 65535, "70000", QValidator::Acceptable, "65535"},
    {"largest 64-bit number", 1, 65535, "9223372036854775807", QValidator::Acceptable, "65535"},
    {"too long for 64 bits", 0, 65535, "99999999999999999999", QValidator::Invalid, "99999999999999999999"},
    {"too negative for 64 bits", 1, 65535, "-9223372036854775809", QValidator::Invalid, "-9223372036854775809"},
    {"negative port", 1, 65535, "-5", QValidator::Acceptable, "1"},
    {"negative channel count", 1, 4, "-2", QValidator::Acceptable, "1"},
    {"negative port from 0", 0, 65535, "-5", QValidator::Acceptable, "0"},
    {"smallest 64-bit number", 1, 65535, "-9223372036854775808", QValidator::Acceptable, "1"},
    {"zero above a small range", 1, 4, "0", QValidator::Acceptable, "4"},
    {"upper bound", 1, 65535, "65535", QValidator::Acceptable, "65535"},
    {"channel count above", 1, 4, "9", QValidator::Acceptable, "4"},
    {"lower bound kept", 554, 65535, "100", QValidator::Acceptable, "554"},
};

} // namespace

TEST(PortRangeValidatorTest, ValidatesAndBringsValuesIntoRange)
{
    for (const PORT_CASE& c : PORT_CASES) {
        SCOPED_TRACE(c.szName);
        PortRangeValidator validator(c.nMin, c.nMax);
        QString strInput = c.szInput;
        // The cursor starts at the end, and it must still lie inside the text after validate
        // shortens it, because the position is an in-out argument that QLineEdit uses.
        int nPos = strInput.size();
        EXPECT_EQ(validator.validate(strInput, nPos), c.eState);
        EXPECT_EQ(strInput.toStdString(), c.szResult);
        EXPECT_LE(nPos, strInput.size());
    }
}

TEST(PortRangeValidatorTest, ALineEditTakesOnlyWhatTheValidatorLets)
{
    PortRangeValidator validator(0, 65535);
    QLineEdit edit;
    edit.setValidator(&validator);
    edit.setFocus();
    // 7000 is accepted as typed, and the fifth digit makes 70000, which validate rewrites to 65535
    // instead of refusing.
    edit.insert("7");
    edit.insert("0");
    edit.insert("0");
    edit.insert("0");
    edit.insert("0");
    EXPECT_EQ(edit.text().toStdString(), "65535");
    edit.clear();
    // A letter is Invalid, so the line edit drops the keystroke; the following "0" is then
    // rewritten to the default port.
    edit.insert("x");
    EXPECT_EQ(edit.text().toStdString(), "");
    edit.insert("0");
    EXPECT_EQ(edit.text().toStdString(), "37777");
    // A paste that is no 64-bit number leaves the field as it was.
    edit.setText("8080");
    edit.selectAll();
    edit.insert("99999999999999999999");
    EXPECT_EQ(edit.text().toStdString(), "8080");
    // A negative paste gives the minimum "0", which the edit checks again: it ends as the default port.
    edit.selectAll();
    edit.insert("-5");
    EXPECT_EQ(edit.text().toStdString(), "37777");
}
