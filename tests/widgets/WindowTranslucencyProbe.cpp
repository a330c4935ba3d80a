#include "widgets/WindowTranslucency.h"

#include <QApplication>

#include <cstdio>

// Prints the platform it runs on and what the frame would be told about translucency there, so a test can
// start it with its own -platform and -display.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::printf("%s %s\n", qPrintable(QGuiApplication::platformName()),
                WindowsCanBeTranslucent() ? "translucent" : "opaque");
    return 0;
}
