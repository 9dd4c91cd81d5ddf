#include "testpg.h"

#include <stdexcept>

// The test server the database tests run against: there, reachable, and a database of
// its own for each test, so that tests running side by side never see each other's rows.
TEST(TestServer, GivesEachTestADatabaseOfItsOwn)
{
    VORMEL_TEST_SERVER_URL(serverUrl);
    const PgTestDatabase first(serverUrl);
    const PgTestDatabase second(serverUrl);
    EXPECT_NE(first.url(), second.url());

    execOnServer(first.url(), QStringLiteral("create table t (id integer)"));
    EXPECT_NO_THROW(execOnServer(first.url(), QStringLiteral("select * from t")));
    EXPECT_THROW(execOnServer(second.url(), QStringLiteral("select * from t")), std::runtime_error);
}

TEST(TestServer, DropsTheDatabaseWhenTheTestEnds)
{
    VORMEL_TEST_SERVER_URL(serverUrl);
    QString url;
    {
        const PgTestDatabase database(serverUrl);
        url = database.url();
        execOnServer(url, QStringLiteral("select 1"));
    }
    EXPECT_THROW(execOnServer(url, QStringLiteral("select 1")), std::runtime_error);
}
