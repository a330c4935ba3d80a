#include <QApplication>

#include <gtest/gtest.h>

// Shared main of every test executable: real widgets on Qt's offscreen platform, no display needed.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
