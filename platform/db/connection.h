#pragma once

#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The database connection the whole program shares. It opens an existing file only
// (a missing file is an error, never an empty new database), registers the Jet
// dialect's functions, and caches prepared statements by their translated text.
// After a failed open, every later use tries to open again.
class Connection final
{
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The one connection of the program (owned by the data module's lifetime).
    static Connection& shared();

    // Remembers the file name (relative names resolve against the working directory)
    // and opens it. Throws DbError when the file is missing or not a database.
    void open(const QString& fileName);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const QString& fileName() const { return m_fileName; }

    // The open handle; opens the remembered file again if needed (throws DbError).
    sqlite3* handle();

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // A prepared statement for SQLite text, reset and unbound; owned by the connection.
    sqlite3_stmt* prepare(const QByteArray& sqliteText);
    // Runs SQLite text without parameters (schema scripts, pragmas).
    void execScript(const QByteArray& sqliteText);

    long long lastInsertId();
    int changes();

    // Throws DbError with the engine's message when rc is not a success code.
    void check(int rc);
    [[noreturn]] void fail(const QString& context = {});

private:
    void finalizeStatements();

    QString m_fileName;
    sqlite3* m_db = nullptr;
    bool m_inTransaction = false;
    QHash<QByteArray, sqlite3_stmt*> m_statements;
};

// Begins a transaction and rolls it back on scope exit unless committed.
class TransactionGuard final
{
public:
    explicit TransactionGuard(Connection& c) : m_connection(c) { c.beginTransaction(); }
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    void commit();

private:
    Connection& m_connection;
    bool m_done = false;
};
