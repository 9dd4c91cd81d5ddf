#pragma once

#include "db/dberror.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class Connection;

// Backup and restore of the family's book (the database file) while the program runs on
// it: copies are made and put back through SQLite's backup API on the open connection,
// and a file is restored only when it is a sound book of this program.

// The file a backup is written to: the chosen name, with ".bak" when it has no extension.
QString backupFileName(const QString& chosenName);

// Writes a consistent copy of the open book to backupFileName(chosenName), replacing a
// file of that name only once the copy is complete; returns the name written. Throws
// BookRefused when that name leads to the open book itself (by any path or link), DbError
// when the copy fails.
QString backupBook(Connection& connection, const QString& chosenName);

// A file refused for a backup or a restore (no sound book of this program, or the open
// book itself), before anything is changed; message() says why, in words for the user.
class BookRefused final : public DbError
{
public:
    using DbError::DbError;
};

// Throws BookRefused when `fileName` is no sound book of this program: it does not open as
// an SQLite database, fails SQLite's integrity check, was written by a later version of
// the program, lacks a table or column the program uses (after the migrations from the
// book's version), or has no settings row.
void checkBookFile(const QString& fileName);

// Where the book is kept before a restore: beside the database file, named with the
// moment, never over an existing file.
QString safetyCopyName(const QString& databaseFile, const QDateTime& moment);

// Puts the book of `fileName` in place of the open book: checks it (BookRefused, with the
// open book untouched, also when it is the open book under another name or link), keeps
// the open book as a safety copy beside it, copies the chosen book into the open
// connection in one transaction, then brings it to the program's version, indexes, views,
// triggers and journal mode in another. Returns the safety copy's name (empty when there
// was no file to keep). A book that is damaged or no database at all is
// kept byte for byte and replaced whole, so a restore is the way out of a broken book.
QString restoreBook(Connection& connection, const QString& fileName, const QDateTime& moment);
