#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// What a book (the database file) must be for this program, and the migrations that
// bring a book of an earlier version to the program's schema.
//
// A book carries its schema version in `pragma user_version`; books written before the
// version existed read 0 and are recognised by their tables. The program changes a
// book's tables only here, each time in one transaction.

// The version of the books this program writes and uses.
int programBookVersion();

// The version an open book carries. Throws DbError.
int bookVersion(sqlite3* db);

// Why the program cannot take a book of `version` (one a later version of the program
// wrote), in words for the user; empty when it can.
QString versionRefusal(int version);

// The tables and columns ("table" or "table.column") a book of `version` lacks: what the
// program uses, less what the migrations from that version add; also the program's
// views, indexes and triggers whose names a table of the book takes. Throws DbError.
QStringList missingForVersion(sqlite3* db, int version);

// How the book came to the program.
enum class BookArrival
{
    // Opened at start (or opened again): a book of an earlier version is brought forward;
    // one of the program's version is left as it is.
    Opened,
    // Just put in place by a restore: besides that, its indexes, views and triggers are
    // made the program's own (a book may come from anywhere) and a book kept in WAL mode
    // goes back to the program's rollback journal.
    Restored,
};

// Brings the open book to the program's version in one transaction: the migrations from
// its version, then the program's indexes, views and triggers in place of the book's.
// Writes nothing when there is nothing to change. Throws DbError, with the book as it
// was, when the book is of a later version or lacks what its version must have.
void bringBookForward(sqlite3* db, BookArrival arrival);
