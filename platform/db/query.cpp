// The statements the pages run, whatever the engine: each engine runs them its own way
// (sqlite/sqlitequery.cpp, postgres/pgquery.cpp) and gives back the same values.

#include "query.h"

#include "connection.h"
#include "dberror.h"
#include "postgres/pgquery.h"
#include "sqlite/sqlitequery.h"

Query::Query(Connection& connection) : m_connection(connection) {}

Query::Query(Connection& connection, const QString& jetText,
             const QHash<QString, Value>& parameters)
    : m_connection(connection), m_sql(jetText)
{
    // Goes through bind(), so the given names are normalised the same way.
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        bind(it.key(), it.value());
}

void Query::setSql(const QString& jetText)
{
    close();
    m_sql = jetText;
}

void Query::bind(const QString& name, const Value& value)
{
    // Strips one leading colon, so ":id" and "id" fill the same key; binding a name again replaces
    // its value.
    m_bindings.insert(name.startsWith(u':') ? name.mid(1) : name, value);
}

namespace {
StatementResult run(Connection& connection, const QString& jetText, const Bindings& bindings,
                    bool returnsRows)
{
    // On a server returnsRows plays no part: runOnServer serves both open() and execute().
    if (connection.isOnServer())
        return runOnServer(connection.server(), jetText, bindings);
    return returnsRows ? openOnFile(connection, jetText, bindings)
                       : executeOnFile(connection, jetText, bindings);
}
} // namespace

void Query::open()
{
    // Closing first means a throw from run leaves the query closed with no rows; m_open is set
    // only once every row is kept.
    close();
    StatementResult result = run(m_connection, m_sql, m_bindings, true);
    m_columns = std::move(result.columns);
    m_types = std::move(result.types);
    m_rows = std::move(result.rows);
    m_current = 0;
    m_open = true;
}

int Query::execute()
{
    // Rows of an earlier open() are discarded as well.
    close();
    return run(m_connection, m_sql, m_bindings, false).changes;
}

void Query::close()
{
    m_columns.clear();
    m_types.clear();
    m_rows.clear();
    m_current = 0;
    m_open = false;
}

int Query::columnIndex(const QString& name) const
{
    // Names compare without case, and the first matching column wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Value& Query::field(const QString& name) const
{
    const int c = columnIndex(name);
    if (c < 0)
        throw DbError(QStringLiteral("找不到字段 %1").arg(name));
    // The negative test covers seek() to a row below 0, which eof() does not catch.
    if (eof() || m_current < 0)
        throw DbError(QStringLiteral("没有当前记录"));
    return m_rows[m_current][c];
}

Value Query::scalar(Connection& connection, const QString& jetText,
                    const QHash<QString, Value>& parameters)
{
    Query q(connection, jetText, parameters);
    q.open();
    // Null both when there is no row and when there is no column.
    return q.rowCount() && q.columnCount() ? q.value(0, 0) : Value();
}

int Query::exec(Connection& connection, const QString& jetText,
                const QHash<QString, Value>& parameters)
{
    Query q(connection, jetText, parameters);
    return q.execute();
}
