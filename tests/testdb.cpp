#include "testdb.h"

#include "schema.h"

TestDb::TestDb(QDate today)
{
    Clock::setFixedDate(today);
    createDatabase(path());
    m_connection.open(path());
}

TestDb::~TestDb()
{
    m_connection.close();
    Clock::useSystem();
}

int TestDb::exec(const QString& jet, const QHash<QString, Value>& parameters)
{
    return Query::exec(m_connection, jet, parameters);
}

Value TestDb::scalar(const QString& jet, const QHash<QString, Value>& parameters)
{
    return Query::scalar(m_connection, jet, parameters);
}

QStringList TestDb::column(const QString& jet, const QHash<QString, Value>& parameters)
{
    Query q(m_connection, jet, parameters);
    q.open();
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r)
        out << (q.value(r, 0).isNull() ? QStringLiteral("<null>") : q.value(r, 0).toText());
    return out;
}
