#pragma once

struct sqlite3;

// Registers the functions that give SQLite the meaning of the Jet dialect's
// functions and operators (exact money sums, date(), format, DateAdd, year,
// month, DSum, isnull, text joining with & and +, exact + and -). Those that read tables
// or the clock (DSum, date(), now()) may be called by the program's statements only, never
// from a view or trigger of the book; the others are flagged harmless. Throws DbError when
// SQLite refuses one of them.
void registerJetFunctions(sqlite3* db);
