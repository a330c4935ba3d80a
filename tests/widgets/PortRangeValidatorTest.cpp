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

const PORT_CASE PORT_CASES[] = {
    {"empty", 0, 65535, "", QValidator::Intermediate, ""},
    {"letters", 0, 65535, "80a", QValidator::Invalid, "80a"},
    {"sign", 0, 65535, "-5", QValidator::Invalid, "-5"},
    {"blank", 0, 65535, " 80", QValidator::Invalid, " 80"},
    {"in range", 0, 65535, "8080", QValidator::Acceptable, "8080"},
    {"zero is the default port", 0, 65535, "0", QValidator::Acceptable, "37777"},
    {"zeros are the default port", 0, 65535, "000", QValidator::Acceptable, "37777"},
    {"above the range", 0, 65535, "70000", QValidator::Acceptable, "65535"},
    {"too long for 64 bits", 0, 65535, "99999999999999999999999", QValidator::Acceptable, "65535"},
    {"below the range", 1, 4, "0", QValidator::Acceptable, "4"},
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
    edit.insert("7");
    edit.insert("0");
    edit.insert("0");
    edit.insert("0");
    edit.insert("0");
    EXPECT_EQ(edit.text().toStdString(), "65535");
    edit.clear();
    edit.insert("x");
    EXPECT_EQ(edit.text().toStdString(), "");
    edit.insert("0");
    EXPECT_EQ(edit.text().toStdString(), "37777");
}
