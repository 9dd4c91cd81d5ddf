// The connection's side the pages rely on, whatever the engine: which book it is, the
// transactions, and the statements without parameters. What each engine does is in
// sqlite/sqliteconnection.cpp and postgres/pgbook.cpp.

#include "connection.h"

#include "dberror.h"
#include "postgres/pgbook.h"

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

Connection& Connection::shared()
{
    static Connection connection;
    return connection;
}

bool Connection::isServerUrl(const QString& name)
{
    return name.startsWith(u"postgresql://", Qt::CaseInsensitive) ||
           name.startsWith(u"postgres://", Qt::CaseInsensitive);
}

void Connection::open(const QString& fileName)
{
    close();
    m_fileName = fileName;
    if (isOnServer())
        server();
    else
        handle();
}

void Connection::close()
{
    m_statements.clear();
    m_db.reset();
    m_server.reset();
    m_inTransaction = false;
}

sqlite3* Connection::handle()
{
    if (isOnServer())
        throw DbError(QStringLiteral("服务器上的账本没有 SQLite 连接：%1")
                          .arg(PgBook::withoutPassword(m_fileName)));
    return fileHandle();
}

PgBook& Connection::server()
{
    if (!isOnServer())
        throw DbError(QStringLiteral("账本不在数据库服务器上"));
    if (!m_server)
        m_server = std::make_unique<PgBook>(m_fileName);
    return *m_server;
}

QStringList Connection::columnsOf(const QString& table)
{
    return isOnServer() ? server().columnsOf(table) : columnsOfFileTable(table);
}

void Connection::beginTransaction()
{
    if (isOnServer())
        server().begin();
    else
        beginOnFile();
    m_inTransaction = true;
}

void Connection::commit()
{
    if (isOnServer()) {
        // A transaction the server could not commit is over all the same.
        m_inTransaction = false;
        server().commit();
        return;
    }
    commitOnFile();
}

void Connection::rollback()
{
    m_inTransaction = false;
    if (isOnServer()) {
        if (m_server)
            m_server->rollback();
        return;
    }
    rollbackOnFile();
}

void Connection::execScript(const QByteArray& sqliteText)
{
    if (isOnServer())
        server().execScript(sqliteText);
    else
        execScriptOnFile(sqliteText);
}

long long Connection::lastInsertId()
{
    return isOnServer() ? server().lastInsertId() : lastInsertIdOnFile();
}

int Connection::changes()
{
    return isOnServer() ? server().changes() : changesOnFile();
}

TransactionGuard::~TransactionGuard()
{
    if (!m_done) {
        try {
            m_connection.rollback();
        } catch (...) {
            // Nothing more can be done while unwinding; the engine rolls back on close.
        }
    }
}

void TransactionGuard::commit()
{
    m_connection.commit();
    m_done = true;
}
