#pragma once

#include "db/parametertypes.h"
#include "db/statementresult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct pg_conn;

// The session with the server of a book on a PostgreSQL server (libpq), named by a
// postgresql:// URL. Like a book file it is opened, never created: a database without the
// settings table sys_sys is refused, unless the session is to create the book in it. Statements
// arrive in the server's own SQL with numbered parameters ($1, $2 ...); every value goes to the
// server as a parameter, never spliced into the text. Errors are thrown as DbError with the codes a
// book file gives for the same fault (a duplicate name is SQLITE_CONSTRAINT_UNIQUE on both), so
// that callers tell them apart the same way whatever the engine.
class PgBook final
{
public:
    // What the database must be: this program's book, or one the book is to be created in
    // (its caller checks it is empty).
    enum class Expect
    {
        BookOfThisProgram,
        DatabaseForANewBook,
    };

    // Connects and checks the database is this program's. Throws DbError.
    explicit PgBook(const QString& url, Expect expect = Expect::BookOfThisProgram);
    ~PgBook();
    PgBook(const PgBook&) = delete;
    PgBook& operator=(const PgBook&) = delete;

    // The URL as it may be shown or logged: a password in it is replaced by "***".
    static QString withoutPassword(const QString& url);

    // Transactions run at repeatable read: a row read and then written by a statement or
    // a batch cannot have been changed by another computer in between without the write
    // being refused.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Runs the server's text without parameters (schema scripts, settings).
    void execScript(const QByteArray& sql);
    // Runs one statement with its parameters ($1 is parameters[0]); reads every row.
    StatementResult run(const QByteArray& sql, const std::vector<Value>& parameters);

    // The key the last insert of this session drew from its sequence.
    long long lastInsertId();
    // The rows the last statement changed.
    int changes() const { return m_changes; }

    QStringList columnsOf(const QString& table);
    // The declared types of the book's columns, read once and again after a change of
    // the schema through this session.
    const ColumnTypes& columnTypes();
    void forgetColumnTypes() { m_columnTypes.reset(); }

private:
    struct Closer
    {
        void operator()(pg_conn* connection) const noexcept;
    };

    void connect();
    // A command of the session itself (transactions, settings).
    void command(const char* sql);
    void ensureConnected();
    void ensureDatabaseOfThisProgram();

    QString m_url;
    Expect m_expect;
    std::unique_ptr<pg_conn, Closer> m_connection;
    bool m_inTransaction = false;
    int m_changes = 0;
    std::optional<ColumnTypes> m_columnTypes;
};
