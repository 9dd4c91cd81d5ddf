#pragma once

#include <QByteArray>
#include <QString>

// The statements that make a new, empty database file.
QByteArray schemaScript();

// Writes a new database file with every table, view and required row. Refuses (throws
// DbError) when the file already exists, so an existing database is never overwritten.
// A postgresql:// URL names an empty database on a server the book is created in
// (createServerBook), refused when it is not empty.
void createDatabase(const QString& fileName);
