#pragma once

#include "db/connection.h"
#include "db/query.h"

#include <QString>

#include <memory>
#include <thread>

// Owns the one database connection of the program and the skin file setting read
// from the settings row at start-up.
class TDataModule22 final
{
public:
    // The book's file name. Unless told otherwise (see setBookFile), it is resolved
    // against the working directory.
    static constexpr const char* DatabaseFileName = "kdb.dll";

    TDataModule22();
    ~TDataModule22();
    TDataModule22(const TDataModule22&) = delete;
    TDataModule22& operator=(const TDataModule22&) = delete;

    // Opens the connection and reads the settings row. Errors are not caught here:
    // they reach the caller, which shows them and goes on with an empty skin setting;
    // every later use of the connection tries to open the file again.
    void DataModuleCreate();
    // The book DataModuleCreate opens instead of DatabaseFileName in the working directory.
    void setBookFile(const QString& file) { m_bookFile = file; }

    // Checks the book's integrity on a worker thread, so that a large book does not hold
    // up the window; a damaged book is reported in a message box once the check ends.
    void checkBookInBackground();
    // Waits until a check started above has ended (its message, if any, is then posted
    // to the event loop).
    void waitForBookCheck();
    // What the user is told about a damaged book; `problems` are SQLite's findings.
    static QString damagedBookText(const QStringList& problems);

    Connection& ADOConnection1;
    Query ADOQuery1;
    // File name of the skin library (sys_sys.skinx), empty when it could not be read.
    QString skinFile;

private:
    QString m_bookFile = QString::fromLatin1(DatabaseFileName);
    std::unique_ptr<IntegrityCheck> m_bookCheck;
    std::thread m_bookCheckThread;
};

// The program's one data module, alive from start-up to exit.
extern TDataModule22* DataModule22;
