#include "testdb.h"
#include "testpg.h"
#include "toolrun.h"

#include "readybook.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// The number of rows of each table a ready book fills, joined with '|'.
QString filledCounts(const QString& url)
{
    Connection book;
    book.open(url);
    QStringList counts;
    for (const char* table : {"s_fl_s", "s_fl_z", "s_yushuan", "s_zhanghu", "s_user", "sys_sys"})
        counts << Query::scalar(book, u"select count(*) from %1"_s.arg(QString::fromLatin1(table)))
                      .toText();
    return counts.join(u'|');
}

QString readyCounts()
{
    qsizetype income = 0;
    for (const ReadyCategory& category : readyIncomeCategories())
        income += 1 + category.minors.size();
    qsizetype expense = 0;
    for (const ReadyCategory& category : readyExpenseCategories())
        expense += 1 + category.minors.size();
    return u"%1|%2|%3|1|1|1"_s.arg(income).arg(expense).arg(readyExpenseCategories().size());
}

// The URL with a password, which the tool must never print.
QString withPassword(const QString& url)
{
    QUrl withSecret(url);
    QUrlQuery query(withSecret);
    query.addQueryItem(u"password"_s, u"s3cret-word"_s);
    withSecret.setQuery(query);
    return withSecret.toString();
}

} // namespace

// vormel-mkdb URL makes the ready book in an empty database on a server, --empty the bare
// one; a database that holds a book already is refused, its book untouched, and the
// refusal names the database without its password.
TEST(MakeBookOnServer, ReadyOrEmptyAndNeverOverABook)
{
    VORMEL_TEST_SERVER_URL(serverUrl);
    const PgTestDatabase ready(serverUrl);
    const PgTestDatabase empty(serverUrl);
    const ToolRun made = runTool("vormel-mkdb", {ready.url()});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const ToolRun madeEmpty = runTool("vormel-mkdb", {u"--empty"_s, empty.url()});
    ASSERT_EQ(madeEmpty.exitCode, 0) << madeEmpty.err.toStdString();
    EXPECT_EQ(filledCounts(ready.url()), readyCounts());
    EXPECT_EQ(filledCounts(empty.url()), u"0|0|0|0|1|1"_s);

    for (const QString& url : {ready.url(), empty.url()})
        for (const QStringList& args :
             {QStringList{withPassword(url)}, QStringList{u"--empty"_s, withPassword(url)}}) {
            const ToolRun again = runTool("vormel-mkdb", args);
            EXPECT_EQ(again.exitCode, 1) << args.join(u' ').toStdString();
            EXPECT_TRUE(again.err.contains(u"不是空的"_s)) << again.err.toStdString();
            EXPECT_FALSE(again.err.contains(u"s3cret-word"_s)) << again.err.toStdString();
        }
    EXPECT_EQ(filledCounts(ready.url()), readyCounts());
    EXPECT_EQ(filledCounts(empty.url()), u"0|0|0|0|1|1"_s);
}
