#pragma once

#include "sqliteowners.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

// The database connection the whole program shares. It opens an existing database of
// this program only (a missing file is an error, never an empty new database; a file
// without the settings table is refused before anything is written to it), registers
// the Jet dialect's functions, and caches prepared statements by their translated text.
// The book's own views and triggers are not trusted (trusted_schema off): they reach
// only the functions that neither read tables nor follow the clock.
// After a failed open, every later use tries to open again.
class Connection final
{
public:
    // How long a statement waits for another program's lock before it fails.
    static constexpr int DefaultBusyTimeoutMs = 5000;

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The one connection of the program (owned by the data module's lifetime).
    static Connection& shared();

    // Remembers the file name (relative names resolve against the working directory)
    // and opens it. Throws DbError when the file is missing, not a database, or not a
    // database of this program.
    void open(const QString& fileName);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const QString& fileName() const { return m_fileName; }

    // The open handle; opens the remembered file again if needed (throws DbError).
    sqlite3* handle();

    // Runs on every opening of the file, once the layer's own checks have passed: the
    // program brings its book to the schema it uses there. An exception refuses the file
    // (it is closed again, and the next use tries anew).
    void setOpenStep(std::function<void(sqlite3*)> step) { m_openStep = std::move(step); }

    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeoutMs; }

    void beginTransaction();
    // Commits what the transaction wrote; a transaction that wrote nothing is rolled
    // back instead, so a file is never touched by a transaction that changed nothing.
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // A prepared statement for SQLite text, reset and unbound; owned by the connection.
    sqlite3_stmt* prepare(const QByteArray& sqliteText);
    // Runs SQLite text without parameters (schema scripts, pragmas).
    void execScript(const QByteArray& sqliteText);

    long long lastInsertId();
    int changes();

    // Throws DbError with the engine's code and message when rc is not a success code.
    void check(int rc);
    [[noreturn]] void fail(const QString& context = {});

private:
    SqliteHandle openHandle();
    void ensureDatabaseOfThisProgram();
    std::int64_t schemaVersion();
    bool wroteSinceBegin();

    QString m_fileName;
    // Declared before the statements, so that they are finalized before it closes.
    SqliteHandle m_db;
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    bool m_inTransaction = false;
    // Where the open transaction started, to tell whether it wrote anything.
    std::int64_t m_changesAtBegin = 0;
    std::int64_t m_schemaAtBegin = 0;
    std::unordered_map<QByteArray, StatementHandle> m_statements;
    std::function<void(sqlite3*)> m_openStep;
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

// SQLite's quick integrity check of a database file, over a read-only connection of its
// own so that it can run on a worker thread while the program works on the file.
class IntegrityCheck final
{
public:
    explicit IntegrityCheck(QString fileName) : m_fileName(std::move(fileName)) {}
    IntegrityCheck(const IntegrityCheck&) = delete;
    IntegrityCheck& operator=(const IntegrityCheck&) = delete;

    // Returns the problems found, empty when the file is sound or the check was
    // cancelled. Throws DbError when the check cannot run (a missing or locked file).
    QStringList run();
    // Stops a running check soon, or the next one at once; callable from any thread.
    void cancel();

private:
    QStringList problemsOf(sqlite3* db);

    QString m_fileName;
    std::mutex m_mutex;
    sqlite3* m_running = nullptr;
    bool m_cancelled = false;
};
