#pragma once

#include <QByteArray>
#include <QString>

// The book on a PostgreSQL server: the tables, views and required rows of a book file
// (schema.sql) in the server's types (serverschema.sql), with the dialect's server
// functions.
QByteArray serverSchemaScript();

// Creates the book in the empty database named by the postgresql:// URL, all in one
// transaction: nothing is left behind when it fails. Refuses (throws DbError) a database
// whose schema already holds a table, view or sequence, so that a book is never written
// over.
void createServerBook(const QString& url);

// Removes the tables and views of a book createServerBook made, when the book could not
// be made ready afterwards. Only for a database that was empty before.
void dropServerBook(const QString& url);
