#pragma once

#include "sqlite/sqliteowners.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

class PgBook;

// The database connection the whole program shares, to a book in a SQLite file or, named
// by a postgresql:// URL, on a PostgreSQL server (postgres/pgbook.h); the pages see no
// difference. It opens an existing database of this program only (a missing file is an
// error, never an empty new database; a file without the settings table is refused
// before anything is written to it), registers the Jet dialect's functions, and caches
// prepared statements by their translated text. The book's own views and triggers are not
// trusted (trusted_schema off): they reach only the functions that neither read tables
// nor follow the clock. After a failed open, every later use tries to open again.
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

    // Remembers the file name (relative names resolve against the working directory) or
    // the server's URL and opens it. Throws DbError when the file is missing, not a
    // database, or not a database of this program, or the server cannot be reached.
    void open(const QString& fileName);
    void close();
    bool isOpen() const { return m_db != nullptr || m_server != nullptr; }
    // The file name or the server's URL, as given to open().
    const QString& fileName() const { return m_fileName; }

    // Whether a book's name is the URL of a book on a PostgreSQL server
    // (postgresql://... or postgres://...) rather than a file name.
    static bool isServerUrl(const QString& name);
    // Whether the remembered book is on a server.
    bool isOnServer() const { return isServerUrl(m_fileName); }

    // The open SQLite handle; opens the remembered file again if needed (throws DbError,
    // also for a book on a server, which has none).
    sqlite3* handle();
    // The session with the server of a book on a server; connects again if needed
    // (throws DbError, also for a book in a file).
    PgBook& server();

    // The names of a table's columns, in their order (empty when there is no such table).
    QStringList columnsOf(const QString& table);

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

    // A prepared statement for SQLite text (a book in a file only), reset and unbound;
    // owned by the connection.
    sqlite3_stmt* prepare(const QByteArray& sqliteText);
    // Runs the engine's own text without parameters (schema scripts, pragmas).
    void execScript(const QByteArray& sqliteText);

    long long lastInsertId();
    int changes();

    // Throws DbError with the engine's code and message when rc is not a success code.
    void check(int rc);
    [[noreturn]] void fail(const QString& context = {});

private:
    // The SQLite side (sqlite/sqliteconnection.cpp).
    sqlite3* fileHandle();
    SqliteHandle openHandle();
    void ensureDatabaseOfThisProgram();
    void beginOnFile();
    void commitOnFile();
    void rollbackOnFile();
    void execScriptOnFile(const QByteArray& sqliteText);
    long long lastInsertIdOnFile();
    int changesOnFile();
    QStringList columnsOfFileTable(const QString& table);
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
    // The book on a server, when the name is a URL.
    std::unique_ptr<PgBook> m_server;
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
