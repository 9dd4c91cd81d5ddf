#pragma once

#include "programtest.h"

#include "loginform.h"

// The program's set-up, with the login's request to end the program counted instead.
class AppTest : public ProgramTest
{
protected:
    AppTest()
    {
        Tf_login::setTerminator([this] { ++programEnds; });
    }
    ~AppTest() override { Tf_login::setTerminator({}); }

    // How often the login asked to end the program.
    int programEnds = 0;
};
