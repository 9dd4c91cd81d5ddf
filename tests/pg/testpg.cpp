/*
 * Finds the throwaway PostgreSQL server through files in the folder named by VORMEL_TEST_PG_STATE,
 * runs single statements on it through libpq, and gives each test a database of its own.
 * PgTestDatabase creates its database through execOnServer on the server URL in its constructor
 * and drops it the same way in its destructor, so the object's lifetime bounds the database's. Its
 * url() is the server URL with only the path swapped for the database's name.
 */
#include "testpg.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <atomic>
#include <memory>
#include <stdexcept>

#include <libpq-fe.h>

namespace {
QString readState(const QString& folder, const char* file)
{
    QFile f(folder + u'/' + QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A missing or unreadable file gives an empty string, which testServer passes on as no URL or
    // no skip reason.
    return QString::fromUtf8(f.readAll()).trimmed();
}

struct PgConnCloser
{
    void operator()(PGconn* c) const noexcept { PQfinish(c); }
};
struct PgResultClearer
{
    void operator()(PGresult* r) const noexcept { PQclear(r); }
};

QString urlOfDatabase(const QString& serverUrl, const QString& database)
{
    QUrl url(serverUrl);
    // Scheme, user, host and port of the server URL stay; only the path changes, so the new
    // database is reached the same way as the server.
    url.setPath(u'/' + database);
    return url.toString();
}
} // namespace

TestServer testServer()
{
    const QString folder = qEnvironmentVariable("VORMEL_TEST_PG_STATE");
    // Without the variable both fields stay empty, which VORMEL_TEST_SERVER_URL turns into a
    // failed assertion rather than a skip.
    if (folder.isEmpty())
        return {};
    return {readState(folder, "url"), readState(folder, "skipped")};
}

void execOnServer(const QString& url, const QString& sql)
{
    const std::unique_ptr<PGconn, PgConnCloser> conn(PQconnectdb(url.toUtf8().constData()));
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot reach the test server: " +
                                 std::string(PQerrorMessage(conn.get())));
    const std::unique_ptr<PGresult, PgResultClearer> result(
        PQexec(conn.get(), sql.toUtf8().constData()));
    const ExecStatusType status = PQresultStatus(result.get());
    // Statements without rows end in PGRES_COMMAND_OK and queries in PGRES_TUPLES_OK; any other
    // status throws.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(sql.toStdString() + ": " + PQerrorMessage(conn.get()));
}

PgTestDatabase::PgTestDatabase(const QString& serverUrl) : m_serverUrl(serverUrl)
{
    // Unique across the test programs that ctest runs side by side.
    static std::atomic<int> counter = 0;
    // For example, the third database of process 4711 is vormel_test_4711_3.
    m_name =
        QStringLiteral("vormel_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    // template0 gives an empty database whatever template1 may hold.
    execOnServer(m_serverUrl, QStringLiteral("create database %1 template template0").arg(m_name));
    m_url = urlOfDatabase(m_serverUrl, m_name);
}

PgTestDatabase::~PgTestDatabase()
{
    try {
        // With (force) ends connections a test left open, so those connections do not stop the
        // drop.
        execOnServer(m_serverUrl,
                     QStringLiteral("drop database if exists %1 with (force)").arg(m_name));
    } catch (...) {
        // The whole cluster goes at the end of the run anyway.
    }
}
