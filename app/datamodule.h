#pragma once

#include "db/connection.h"
#include "db/query.h"

#include <QString>

#include <memory>

// Owns the one database connection of the program and the skin file setting read
// from the settings row at start-up.
class TDataModule22 final
{
public:
    // The database file, resolved against the working directory.
    static constexpr const char* DatabaseFileName = "kdb.dll";

    TDataModule22();
    ~TDataModule22();
    TDataModule22(const TDataModule22&) = delete;
    TDataModule22& operator=(const TDataModule22&) = delete;

    // Opens the connection and reads the settings row. Errors are not caught here:
    // they reach the caller, which shows them and goes on with an empty skin setting;
    // every later use of the connection tries to open the file again.
    void DataModuleCreate();

    Connection& ADOConnection1;
    Query ADOQuery1;
    // File name of the skin library (sys_sys.skinx), empty when it could not be read.
    QString skinFile;
};

// The program's one data module, alive from start-up to exit.
extern TDataModule22* DataModule22;
