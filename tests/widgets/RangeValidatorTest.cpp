/*
 * Checks RangeValidator in three ways: validating a whole input from a case table, calling fixup
 * on its own, and letting a QLineEdit drive it one keystroke at a time. In the table, validate may
 * rewrite the text, so each case records both the returned state and the text left behind. A value
 * out of range that can no longer grow into it comes back Acceptable and clamped, as "121" becomes
 * "120" and "-3" becomes "5". A prefix that could still grow, such as "1" on its way to "10",
 * stays Intermediate.
 */
#include "widgets/RangeValidator.h"

#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

namespace {

struct RANGE_CASE
{
    const char* szName;
    qint64 nMin;
    qint64 nMax;
    const char* szInput;
    QValidator::State eState;
    const char* szResult;
};

const RANGE_CASE RANGE_CASES[] = {
    {"empty", 5, 120, "", QValidator::Intermediate, ""},
    {"letters", 5, 120, "1a", QValidator::Invalid, "1a"},
    {"overflow", 5, 120, "99999999999999999999", QValidator::Invalid, "99999999999999999999"},
    {"within", 5, 120, "60", QValidator::Acceptable, "60"},
    {"bounds", 5, 120, "120", QValidator::Acceptable, "120"},
    {"above becomes the maximum", 5, 120, "121", QValidator::Acceptable, "120"},
    {"plus sign", 5, 120, "+7", QValidator::Acceptable, "+7"},
    {"negative becomes the minimum", 5, 120, "-3", QValidator::Acceptable, "5"},
    {"first digit of a longer value", 5, 120, "1", QValidator::Intermediate, "1"},
    {"plus and a first digit", 5, 120, "+1", QValidator::Intermediate, "+1"},
    {"zero cannot grow into the range", 5, 120, "0", QValidator::Acceptable, "5"},
    {"no longer value fits", 50, 60, "7", QValidator::Acceptable, "50"},
    {"already as long as the maximum", 100, 999, "99", QValidator::Intermediate, "99"},
    {"negative range is never completed", -10, -5, "-20", QValidator::Acceptable, "-10"},
    {"64-bit bounds", 0, 9223372036854775807LL, "9223372036854775807", QValidator::Acceptable,
     "9223372036854775807"},
};

} // namespace

TEST(RangeValidatorTest, ValidatesAndBringsValuesIntoRange)
{
    for (const RANGE_CASE& c : RANGE_CASES) {
        SCOPED_TRACE(c.szName);
        RangeValidator validator(c.nMin, c.nMax);
        QString strInput = c.szInput;
        // The cursor sits after the last character, as if the whole input had just been typed.
        int nPos = strInput.size();
        EXPECT_EQ(validator.validate(strInput, nPos), c.eState);
        EXPECT_EQ(strInput.toStdString(), c.szResult);
    }
}

TEST(RangeValidatorTest, FixupClampsNumbersAndLeavesTheRest)
{
    struct CASE
    {
        const char* szInput;
        const char* szResult;
    };
    const CASE CASES[] = {{"", ""}, {"abc", "abc"}, {"3", "5"}, {"500", "120"}, {"60", "60"}};
    RangeValidator validator(nullptr);
    validator.SetRange(5, 120);
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szInput);
        QString strInput = c.szInput;
        validator.fixup(strInput);
        EXPECT_EQ(strInput.toStdString(), c.szResult);
    }
}

// Each insert runs the validator on the whole text: "1" is Intermediate and kept, "15" lies in
// range, and "150" exceeds 120 and is clamped to it.
TEST(RangeValidatorTest, ALineEditEndsInRange)
{
    RangeValidator validator(5, 120);
    QLineEdit edit;
    edit.setValidator(&validator);
    edit.insert("1");
    EXPECT_EQ(edit.text(), "1") << "a value still being typed stays";
    edit.insert("5");
    edit.insert("0");
    EXPECT_EQ(edit.text(), "120");
}
