#pragma once

#include <QString>

class QTemporaryFile;
struct sqlite3;
class Connection;

// Whole-database copies through SQLite's online backup API: a consistent snapshot of a
// database that may be in use, by this connection or by another program, never a byte
// copy of a file that may be half written.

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
// of the program goes on using the same connection. Throws DbError.
void copyDatabaseInto(sqlite3* source, Connection& connection);

// Puts a finished temporary file in place of `target` in one step (a reader sees the old
// file or the new one, never a part), with the permissions of the file it replaces, or
// those a newly created file gets. Returns an empty text, or why it failed.
QString moveIntoPlace(QTemporaryFile& temporary, const QString& target);
