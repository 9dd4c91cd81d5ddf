#pragma once

#include "testdb.h"

#include "loginform.h"
#include "ui/scriptedservices.h"

// A fresh database opened as the program's shared connection, the scripted UI services
// installed and the clock pinned.
class AppTest : public ::testing::Test
{
protected:
    AppTest()
    {
        Connection::shared().open(db.path());
        Tf_login::setTerminator([this] { ++programEnds; });
    }
    ~AppTest() override
    {
        Tf_login::setTerminator({});
        Connection::shared().close();
    }

    TestDb db;
    ScriptedUiServices ui;
    ScopedUiServices installed{ui};
    // How often the login asked to end the program.
    int programEnds = 0;
};
