#pragma once

#include "db/parametertypes.h"

struct sqlite3;

// The type of the column a parameter meets, on a book in a SQLite file: from the columns'
// declarations, read from the database once per connection (and again when a column is
// not found and the schema changed since).
ParameterType sqliteColumnType(sqlite3* db, const ParameterUse& use,
                               const JetTranslation& translation);
