#pragma once

struct sqlite3;

// Registers the functions that give SQLite the meaning of the Jet dialect's
// functions and operators (exact money sums, date(), format, DateAdd, year,
// month, DSum, isnull, text joining with & and +, exact + and -). Throws DbError when
// SQLite refuses one of them.
void registerJetFunctions(sqlite3* db);
