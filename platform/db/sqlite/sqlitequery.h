#pragma once

#include "db/statementresult.h"

class Connection;

// A statement of the program's dialect run on a book in a SQLite file: translated,
// prepared (cached by the connection), its parameters bound as the types they meet.
// Both throw DbError.
StatementResult openOnFile(Connection& connection, const QString& jetText,
                           const Bindings& bindings);
StatementResult executeOnFile(Connection& connection, const QString& jetText,
                              const Bindings& bindings);
