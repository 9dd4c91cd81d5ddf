#pragma once

#include "value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class Connection;

// A statement in the Jet dialect with named parameters (:name). open() runs a
// statement that returns rows and keeps them all, with a current row, like a static
// client-side cursor; execute() runs any other statement and says how many rows it changed.
class Query final
{
public:
    explicit Query(Connection& connection);
    // A statement with its parameters bound, ready to open() or execute().
    Query(Connection& connection, const QString& jetText,
          const QHash<QString, Value>& parameters = {});

    void setSql(const QString& jetText);
    const QString& sql() const { return m_sql; }

    // Binds a parameter by name, with or without the leading colon. Values typed or
    // chosen by the user always go in this way, never spliced into the text. The value is
    // bound as the type of what it meets in the statement: a column's type, a number
    // beside year()/month()/day(), text beside format(); never by how its text looks.
    void bind(const QString& name, const Value& value);
    void clearBindings() { m_bindings.clear(); }

    void open();
    int execute();
    void close();
    bool isOpen() const { return m_open; }

    // Columns and rows of the last open().
    int columnCount() const { return int(m_columns.size()); }
    const QStringList& columnNames() const { return m_columns; }
    // The declared type of a column from its table ("CURRENCY", "DATE", ...), empty for
    // expressions.
    const QString& columnType(int column) const { return m_types[column]; }
    int columnIndex(const QString& name) const; // -1 when there is none
    int rowCount() const { return int(m_rows.size()); }
    const Value& value(int row, int column) const { return m_rows[row][column]; }

    // The current row, as the pages walk a result.
    int currentRow() const { return m_current; }
    void first() { m_current = 0; }
    void next() { ++m_current; }
    bool eof() const { return m_current >= rowCount(); }
    void seek(int row) { m_current = row; }
    // A field of the current row by name; throws DbError for an unknown name or no row.
    const Value& field(const QString& name) const;

    // Runs one statement with parameters and returns the first column of the first row
    // (Null when there is no row): the pages' "open, read one figure" pattern.
    static Value scalar(Connection& connection, const QString& jetText,
                        const QHash<QString, Value>& parameters = {});
    static int exec(Connection& connection, const QString& jetText,
                    const QHash<QString, Value>& parameters = {});

private:
    Connection& m_connection;
    QString m_sql;
    QHash<QString, Value> m_bindings;
    QStringList m_columns;
    QStringList m_types;
    std::vector<std::vector<Value>> m_rows;
    int m_current = 0;
    bool m_open = false;
};
