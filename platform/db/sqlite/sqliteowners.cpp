/*
 * Deleters that close a SQLite connection and finalize a statement.
 */
#include "sqliteowners.h"

#include <sqlite3.h>

void SqliteCloser::operator()(sqlite3* db) const noexcept
{
    sqlite3_close_v2(db);
}

void StatementFinalizer::operator()(sqlite3_stmt* stmt) const noexcept
{
    sqlite3_finalize(stmt);
}
