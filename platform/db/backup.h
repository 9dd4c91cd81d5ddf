#pragma once

#include <QString>

#include <functional>
#include <memory>

class QTemporaryFile;
struct sqlite3;
class Connection;

// Whole-database copies through SQLite's online backup API: a consistent snapshot of a
// database that may be in use, by this connection or by another program, never a byte
// copy of a file that may be half written.
//
// Every file written here takes the permissions of the file it is made from at most (a
// backup of a private book is private too), never more than the user's umask allows, and
// never more than the file it replaces had.

// Writes a copy of the connection's database to `target`: into a temporary file beside
// it, renamed over `target` only once the copy is complete and on disk, so an existing
// file of that name is either kept whole or replaced whole. Throws DbError.
void backupDatabase(Connection& connection, const QString& target);

// The same from an open handle (a file the program reads on a connection of its own).
void backupDatabase(sqlite3* source, const QString& target);

// A byte copy of `source` put in place of `target` as above: for a file that cannot be
// read as a database (a damaged book is still kept as it is). Throws DbError.
void copyFileInPlace(const QString& source, const QString& target);

// Replaces every page of the connection's database with the pages of `source`, in one
// write transaction of the connection itself: all or nothing, and every page and query
// of the program goes on using the same connection. `beforeCommit` runs when every page
// but the last is written and the transaction is still open: when it throws, the
// transaction is rolled back and the database is as it was. Throws DbError.
void copyDatabaseInto(sqlite3* source, Connection& connection,
                      const std::function<void()>& beforeCommit = {});

// A new temporary file beside `target`, named "<target's name>.XXXXXX.tmp", open and
// locked for as long as it lives, so that no other run of the program takes it for the
// leftover of a killed one. Such leftovers are removed first: files of exactly that
// naming that nobody holds locked and nobody has written for a minute. Null when the
// folder takes no new file.
std::unique_ptr<QTemporaryFile> temporaryBeside(const QString& target);

// Puts a finished temporary file in place of `target` in one step (a reader sees the old
// file or the new one, never a part). Its permissions are those of `source` (the file it
// was made from), of the file it replaces and those the user's umask allows, whichever
// allow least. Returns an empty text, or why it failed.
QString moveIntoPlace(QTemporaryFile& temporary, const QString& target, const QString& source);

// The text of a write that failed because the disk is full, as the database layer says it.
QString diskFullText();
