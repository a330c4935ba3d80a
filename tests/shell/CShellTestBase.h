#pragma once

#include "CVdTestBase.h"

#include <QString>

class VdProvix;

// Fixture of the shell tests: default settings, no language, a small farm on one local address, and the
// main window and its singletons torn down after each test.
class CShellTestBase : public CVdTestBase
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window (which starts the first search) and waits until that search has ended.
    VdProvix* CreateWindowAndWaitForSearch();
    static bool WaitForSearchEnd(VdProvix* pWindow);

    static const char* const LOCAL_IP;
};
