#pragma once

#include "CFakeSioClock.h"
#include "CVdTestBase.h"

#include <string>

// The area's fixture: the common one, the simulated reader emptied, the card-reader clock, cardsense from the
// build tree.
class CSdCardTestBase : public CVdTestBase
{
protected:
    void SetUp() override;
    void TearDown() override;
    int Plug(const std::string& strJson);
    char LetterOf(int nId) const;

    CFakeSioClock m_sioClock;
};

// A supported reader holding a brand card made nMonthsAgo before today.
std::string ReaderJson(int nMonthsAgo, const std::string& strPnm = "TVX32");
