/*
 * TestDb pins the clock, builds a database file from the schema inside its own temporary folder
 * and opens a connection on it, forwarding exec and scalar to Query. The free helpers read any
 * connection's rows as text, overwrite an index's first page on disk, and hash a file so a test
 * can show a run left it untouched.
 */
#include "testdb.h"

#include "schema.h"

#include <QCryptographicHash>
#include <QFile>

TestDb::TestDb(QDate today)
{
    // The date is fixed before the file is created and opened, so everything from creation onward
    // sees `today` rather than the system date.
    Clock::setFixedDate(today);
    createDatabase(path());
    m_connection.open(path());
}

TestDb::~TestDb()
{
    // Closing precedes restoring the system clock, and m_dir is destroyed only after this body, so
    // the folder is removed after the file is released.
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

QStringList rowsOf(Connection& connection, const QString& jet,
                   const QHash<QString, Value>& parameters)
{
    Query q(connection, jet, parameters);
    q.open();
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < q.columnCount(); ++c)
            fields << (q.value(r, c).isNull() ? QString() : q.value(r, c).toText());
        out << fields.join(u'|');
    }
    return out;
}

void damageIndex(const QString& databaseFile, const QString& indexName)
{
    qint64 offset = 0;
    {
        // The inner block ends this connection's lifetime before the file is opened for raw
        // writing.
        Connection c;
        c.open(databaseFile);
        const qint64 page = Query::scalar(c,
                                          QStringLiteral("select rootpage from sqlite_master "
                                                         "where name = :n"),
                                          {{QStringLiteral("n"), indexName}})
                                .toInt();
        // Page 1 holds the database header and schema, so only an index rooted on a later page is
        // damaged; a fatal assertion returns from this helper at once.
        ASSERT_GT(page, 1) << indexName.toStdString();
        // SQLite numbers pages from 1, so page 3 with a page size of 4096 starts at byte 8192.
        offset = (page - 1) * Query::scalar(c, QStringLiteral("pragma page_size")).toInt();
    }
    QFile file(databaseFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(QByteArray(16, '\xff')), 16);
}

QByteArray fileHash(const QString& fileName)
{
    QFile file(fileName);
    // An empty result stays distinguishable, because the SHA-256 of a readable file, even an empty
    // one, is 32 bytes.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}
