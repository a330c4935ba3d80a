/*
 * Checks the setup arguments before a QApplication exists; any result but SETUP_CONTINUE ends
 * setup with that code.
 */
#include "SetupStartUp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    SETUP_START stStart;
    const int nChecked = CheckSetupArguments(argc, argv, stStart);
    if (nChecked != SETUP_CONTINUE)
        return nChecked;
    QApplication app(argc, argv);
    return RunSetup(app, stStart);
}
