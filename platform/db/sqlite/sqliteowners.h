#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// Owners of the engine's handles, so that leaving a scope, by return or by exception,
// closes what was opened there. The deleters never throw: they run while unwinding.
// A connection closed while statements of it are still alive closes once the last is
// finalized (sqlite3_close_v2), so the order of release cannot leak the file.
struct SqliteCloser
{
    void operator()(sqlite3* db) const noexcept;
};

struct StatementFinalizer
{
    void operator()(sqlite3_stmt* stmt) const noexcept;
};

using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
