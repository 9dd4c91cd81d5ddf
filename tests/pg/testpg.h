#pragma once

#include <QString>

#include <gtest/gtest.h>

// The throwaway PostgreSQL server of the tests (pg/pgcluster.sh, started and stopped by
// CTest around the tests that need it). A test learns it from the state folder named by
// VORMEL_TEST_PG_STATE.
struct TestServer
{
    QString url;     // the maintenance database's postgresql:// URL; empty when there is none
    QString skipped; // why there is no server: only when its programs are not installed
};
TestServer testServer();

// A new empty database on the test server, dropped again (with its connections) when the
// object goes. Throws std::runtime_error when the server cannot make one.
class PgTestDatabase final
{
public:
    explicit PgTestDatabase(const QString& serverUrl);
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;

    const QString& name() const { return m_name; }
    // The URL of this database.
    const QString& url() const { return m_url; }

private:
    QString m_serverUrl;
    QString m_name;
    QString m_url;
};

// Runs one statement on the server through libpq alone, without the program's layer;
// throws std::runtime_error with the server's message when it fails.
void execOnServer(const QString& url, const QString& sql);

// In a test or its SetUp: skips with the reason when the server programs are missing,
// fails when the server should be there and is not; otherwise gives the server's URL.
#define VORMEL_TEST_SERVER_URL(variable)                                                           \
    const TestServer variable##Server = testServer();                                              \
    if (!variable##Server.skipped.isEmpty())                                                       \
        GTEST_SKIP() << variable##Server.skipped.toStdString();                                    \
    ASSERT_FALSE(variable##Server.url.isEmpty())                                                   \
        << "no PostgreSQL test server: run the tests through ctest, which starts it";              \
    const QString variable = variable##Server.url
