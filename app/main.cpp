/*
 * Makes the application object and returns runProgram's result as the exit code.
 */
#include "startup.h"

#include "ui/handlers.h"

int main(int argc, char* argv[])
{
    VormelApplication app(argc, argv);
    return runProgram(app);
}
