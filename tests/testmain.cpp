#include <gtest/gtest.h>

// Built twice: tests of widgets get a QApplication, the rest a QCoreApplication, so
// that a test of the database layer needs no Qt Widgets.
#ifdef VORMEL_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
