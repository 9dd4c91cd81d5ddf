#pragma once

#include "db/statementresult.h"

class PgBook;

// A statement of the program's dialect run on a book on a server: translated for the
// server, its named parameters numbered and bound as the types they meet. Throws DbError.
StatementResult runOnServer(PgBook& book, const QString& jetText, const Bindings& bindings);

// The server's text of a statement whose named parameters (:name) are numbered ($1 ...),
// and the names in the order of their numbers. Text in quotes is left as it is.
struct NumberedParameters
{
    QByteArray sql;
    QStringList names;
};
NumberedParameters numberParameters(const QByteArray& sql);
