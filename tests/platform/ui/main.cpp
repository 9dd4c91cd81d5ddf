#include "ui/handlers.h"

#include <gtest/gtest.h>

// The UI tests run under the program's own application object, so that an error a
// handler throws travels through VormelApplication::notify as it does in the program.
// Defining main here keeps the shared test main (a plain QApplication) out of this binary.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VormelApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
