#pragma once

#include "testdb.h"

#include "ui/scriptedservices.h"

// A fresh database opened as the program's shared connection, the scripted UI services
// installed and the clock pinned: what a page needs to be created and clicked.
class ProgramTest : public ::testing::Test
{
protected:
    ProgramTest() { Connection::shared().open(db.path()); }
    ~ProgramTest() override { Connection::shared().close(); }

    TestDb db;
    ScriptedUiServices ui;
    ScopedUiServices installed{ui};
};
