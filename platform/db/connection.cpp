#include "connection.h"

#include "dberror.h"
#include "jetfunctions.h"

#include <sqlite3.h>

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

void Connection::open(const QString& fileName)
{
    close();
    m_fileName = fileName;
    handle();
}

void Connection::close()
{
    finalizeStatements();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_inTransaction = false;
}

sqlite3* Connection::handle()
{
    if (m_db)
        return m_db;
    if (m_fileName.isEmpty())
        throw DbError(QStringLiteral("数据库连接未设置文件名"));
    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE: a missing file must fail, not turn into an empty database.
    const int rc =
        sqlite3_open_v2(m_fileName.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DbError(QStringLiteral("%1: %2").arg(message, m_fileName));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    m_db = db;
    try {
        // Reading the schema proves the file is a database before anything relies on it.
        execScript("PRAGMA schema_version;");
        registerJetFunctions(db);
    } catch (...) {
        close();
        throw;
    }
    return m_db;
}

void Connection::beginTransaction()
{
    execScript("BEGIN IMMEDIATE");
    m_inTransaction = true;
}

void Connection::commit()
{
    execScript("COMMIT");
    m_inTransaction = m_db && !sqlite3_get_autocommit(m_db);
}

void Connection::rollback()
{
    m_inTransaction = false;
    if (m_db && !sqlite3_get_autocommit(m_db))
        execScript("ROLLBACK");
}

sqlite3_stmt* Connection::prepare(const QByteArray& sqliteText)
{
    sqlite3* db = handle();
    if (sqlite3_stmt* cached = m_statements.value(sqliteText)) {
        sqlite3_reset(cached);
        sqlite3_clear_bindings(cached);
        return cached;
    }
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v3(db, sqliteText.constData(), int(sqliteText.size()),
                             SQLITE_PREPARE_PERSISTENT, &stmt, nullptr));
    if (!stmt)
        throw DbError(QStringLiteral("语句为空"));
    if (m_statements.size() > 200)
        finalizeStatements();
    m_statements.insert(sqliteText, stmt);
    return stmt;
}

void Connection::execScript(const QByteArray& sqliteText)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(handle(), sqliteText.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        throw DbError(message);
    }
}

long long Connection::lastInsertId()
{
    return sqlite3_last_insert_rowid(handle());
}

int Connection::changes()
{
    return sqlite3_changes(handle());
}

void Connection::check(int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail();
}

void Connection::fail(const QString& context)
{
    QString message =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("数据库未打开");
    if (!context.isEmpty())
        message = context + QStringLiteral(": ") + message;
    throw DbError(message);
}

void Connection::finalizeStatements()
{
    for (sqlite3_stmt* stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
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
