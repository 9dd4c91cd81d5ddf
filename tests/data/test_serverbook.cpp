#include "testdb.h"
#include "testpg.h"

#include "balances.h"
#include "db/dberror.h"
#include "readybook.h"
#include "schema.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// A ready book made by createReadyBook in a new database of the test server, opened.
class ServerReadyBook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VORMEL_TEST_SERVER_URL(serverUrl);
        database = std::make_unique<PgTestDatabase>(serverUrl);
        createReadyBook(database->url());
        book.open(database->url());
    }

    QStringList rows(const QString& jet, const QHash<QString, Value>& parameters = {})
    {
        return rowsOf(book, jet, parameters);
    }
    int exec(const QString& jet, const QHash<QString, Value>& parameters = {})
    {
        return Query::exec(book, jet, parameters);
    }

    std::unique_ptr<PgTestDatabase> database;
    Connection book;
};

// The code of the error a statement fails with; 0 when it does not fail.
template <typename Statement> int errorCodeOf(Statement statement)
{
    try {
        statement();
    } catch (const DbError& e) {
        return e.code();
    }
    return 0;
}

} // namespace

TEST_F(ServerReadyBook, HoldsTheRequiredRowsAndTheReadyContents)
{
    EXPECT_EQ(rows(u"select id, skinx, isuser, ispwd, isji from sys_sys"_s),
              QStringList{u"1|pskinbag1.dll|||0"_s});
    EXPECT_EQ(rows(u"select id, s_name, s_pwd, s_other from s_user"_s),
              QStringList{u"1|管理员||系统默认用户"_s});
    EXPECT_EQ(rows(u"select z_name, z_zero, z_shouru, z_zhichu, z_yue from s_zhanghu"_s),
              QStringList{u"现金|0|0|0|0"_s});
    struct Tree
    {
        QString table;
        const std::vector<ReadyCategory>& categories;
    };
    for (const Tree& tree : {Tree{u"s_fl_s"_s, readyIncomeCategories()},
                             Tree{u"s_fl_z"_s, readyExpenseCategories()}}) {
        QStringList expected;
        for (const ReadyCategory& category : tree.categories)
            for (const QString& minor : category.minors)
                expected << category.major + u'|' + minor;
        EXPECT_EQ(rows(u"select m.f_name, c.f_name from %1 as c inner join %1 as m "
                       u"on c.f_id = m.id where m.f_id = 0 order by c.id"_s.arg(tree.table)),
                  expected)
            << tree.table.toStdString();
    }
    QStringList budgets;
    for (const ReadyCategory& category : readyExpenseCategories())
        budgets << category.major + u"|0"_s;
    EXPECT_EQ(rows(u"select m.f_name, y.y_money from s_fl_z as m inner join s_yushuan as y "
                   u"on y.f_id = m.id order by m.id"_s),
              budgets);
}

// The views name a record's category, major category, member and account; a record
// whose account is gone is still listed.
TEST_F(ServerReadyBook, TheViewsNameWhatARecordPointsTo)
{
    const auto idOf = [this](const QString& table, const QString& column, const QString& name) {
        return Query::scalar(book, u"select id from %1 where %2 = :name"_s.arg(table, column),
                             {{u"name"_s, name}});
    };
    const QString insert = u"insert into {table} (f_fenleiid, s_jine, s_userid, s_other, "
                           u"s_zhanghuid, s_date) values (:category, :amount, 1, :other, "
                           u":account, :day)"_s;
    struct Record
    {
        QString table;
        QString categories;
        QString category;
        QString view;
        QString expected;
    };
    const Record records[] = {
        {u"s_zhichu"_s, u"s_fl_z"_s, u"买菜"_s, u"v_zhichu"_s,
         u"2026-12-13|12.5|早市|买菜|餐饮|管理员|现金"_s},
        {u"s_shouru"_s, u"s_fl_s"_s, u"基本工资"_s, u"v_shouru"_s,
         u"2026-12-13|12.5|早市|基本工资|工资|管理员|现金"_s},
    };
    for (const Record& r : records) {
        exec(QString(insert).replace(u"{table}"_s, r.table),
             {{u"category"_s, idOf(r.categories, u"f_name"_s, r.category)},
              {u"amount"_s, u"12.5"_s},
              {u"other"_s, u"早市"_s},
              {u"account"_s, idOf(u"s_zhanghu"_s, u"z_name"_s, u"现金"_s)},
              {u"day"_s, QDate(2026, 12, 13)}});
        EXPECT_EQ(
            rows(u"select s_date, s_jine, s_other, f_name, dlname, s_name, z_name from %1"_s.arg(
                r.view)),
            QStringList{r.expected})
            << r.view.toStdString();
    }
    exec(u"delete from s_zhanghu"_s);
    EXPECT_EQ(rows(u"select f_name, z_name from v_zhichu"_s), QStringList{u"买菜|"_s});
}

// Names are compared without regard to case, as in a book file: found whatever their case,
// and unique whatever their case; passwords are not.
TEST_F(ServerReadyBook, ComparesNamesWithoutRegardToCase)
{
    exec(u"insert into s_fl_z (f_id, f_name) values (0, :name)"_s, {{u"name"_s, u"Coffee"_s}});
    EXPECT_EQ(rows(u"select f_name from s_fl_z where f_name = :name"_s, {{u"name"_s, u"COFFEE"_s}}),
              QStringList{u"Coffee"_s});
    EXPECT_EQ(rows(u"select f_name from s_fl_z where f_name like 'cof%'"_s),
              QStringList{u"Coffee"_s});
    EXPECT_EQ(errorCodeOf([&] {
                  exec(u"insert into s_fl_z (f_id, f_name) values (0, :name)"_s,
                       {{u"name"_s, u"coffee"_s}});
              }),
              SQLITE_CONSTRAINT_UNIQUE);
    exec(u"update s_user set s_pwd = :pwd where id = 1"_s, {{u"pwd"_s, u"Secret"_s}});
    EXPECT_EQ(rows(u"select s_name from s_user where s_name = :name and s_pwd = :pwd"_s,
                   {{u"name"_s, u"管理员"_s}, {u"pwd"_s, u"secret"_s}}),
              QStringList());
}

// The keys go on after the rows written with their own: a new member is number 2.
TEST_F(ServerReadyBook, KeysFollowTheRequiredRows)
{
    exec(u"insert into s_user (s_name, s_pwd) values (:name, '')"_s, {{u"name"_s, u"妈妈"_s}});
    EXPECT_EQ(book.lastInsertId(), 2);
    EXPECT_EQ(rows(u"select id, s_name from s_user order by id"_s),
              (QStringList{u"1|管理员"_s, u"2|妈妈"_s}));
}

// Texts beyond their width and money beyond its range are refused by the book itself, not
// only by the program: also a statement of another client.
TEST_F(ServerReadyBook, RefusesTooLongTextsAndMoneyOutOfRange)
{
    try {
        exec(u"update s_zhanghu set z_name = :name"_s, {{u"name"_s, QString(51, u'账')}});
        ADD_FAILURE() << "a name of 51 characters was stored";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(u"z_name 不能超过 50 个字符"_s)) << e.what();
    }
    exec(u"update s_zhanghu set z_name = :name"_s, {{u"name"_s, QString(50, u'账')}});
    EXPECT_THROW(execOnServer(database->url(), u"update s_zhanghu set z_zero = 100000000000"_s),
                 std::runtime_error);
    EXPECT_NO_THROW(
        execOnServer(database->url(), u"update s_zhanghu set z_zero = -99999999999.9999"_s));
    EXPECT_EQ(rows(u"select z_zero from s_zhanghu"_s), QStringList{u"-99999999999.9999"_s});
}

// As in a book file, only a new or changed text is measured: a row copied from an older
// book with a longer text keeps it while its other columns are edited.
TEST_F(ServerReadyBook, KeepsAnOlderLongerTextWhileOtherColumnsChange)
{
    // Written past the book's triggers, as an older book's row would have been.
    execOnServer(database->url(), u"set session_replication_role = replica; "
                                  u"update s_zhanghu set z_name = repeat('账', 60)"_s);
    EXPECT_NO_THROW(exec(u"update s_zhanghu set z_zero = :zero"_s, {{u"zero"_s, u"10"_s}}));
    EXPECT_NO_THROW(exec(u"update s_zhanghu set z_name = z_name, z_zero = 11"_s));
    EXPECT_THROW(exec(u"update s_zhanghu set z_name = :name"_s, {{u"name"_s, QString(51, u'户')}}),
                 DbError);
    EXPECT_EQ(rows(u"select z_name, z_zero from s_zhanghu"_s),
              QStringList{QString(60, u'账') + u"|11"_s});
}

// The balance recomputation of the home page and of the account page, on the ready
// book: the records and a transfer reach the account's figures exactly.
TEST_F(ServerReadyBook, RecomputesTheBalancesFromTheRecords)
{
    exec(u"insert into s_zhanghu (z_name, z_zero) values (:name, :zero)"_s,
         {{u"name"_s, u"银行卡"_s}, {u"zero"_s, u"100.1"_s}});
    const QString record = u"insert into {table} (f_fenleiid, s_jine, s_userid, s_zhanghuid, "
                           u"s_date) select id, :amount, 1, 1, :day from {categories} "
                           u"where f_name = :category"_s;
    const auto add = [&](const QString& table, const QString& categories, const QString& category,
                         const QString& amount) {
        exec(QString(record).replace(u"{table}"_s, table).replace(u"{categories}"_s, categories),
             {{u"amount"_s, amount}, {u"day"_s, QDate(2026, 12, 1)}, {u"category"_s, category}});
    };
    add(u"s_shouru"_s, u"s_fl_s"_s, u"基本工资"_s, u"0.1"_s);
    add(u"s_shouru"_s, u"s_fl_s"_s, u"基本工资"_s, u"0.2"_s);
    add(u"s_zhichu"_s, u"s_fl_z"_s, u"买菜"_s, u"0.3"_s);
    exec(u"insert into s_zhanghuzz (zh1, zh2, zXmoney, zdate) values (2, 1, :amount, :day)"_s,
         {{u"amount"_s, u"50"_s}, {u"day"_s, QDate(2026, 12, 2)}});
    for (const bool home : {true, false}) {
        const RecordTotals totals = RecomputeBalances(book, home);
        EXPECT_EQ(totals.income.toText(), u"0.3"_s) << home;
        EXPECT_EQ(totals.expense.toText(), u"0.3"_s) << home;
        EXPECT_EQ(rows(u"select z_name, z_shouru, z_zhichu, z_zhuangzhang, z_yue from s_zhanghu "
                       u"order by id"_s),
                  (QStringList{u"现金|0.3|0.3|50|50"_s, u"银行卡|0|0|-50|50.1"_s}))
            << home;
    }
}

// A second book is never made over the first, nor in a database that holds anything.
TEST_F(ServerReadyBook, IsNeverCreatedAgainOverABook)
{
    exec(u"insert into s_zhanghu (z_name) values (:name)"_s, {{u"name"_s, u"工资卡"_s}});
    EXPECT_THROW(createReadyBook(database->url()), DbError);
    EXPECT_THROW(createDatabase(database->url()), DbError);
    EXPECT_EQ(rows(u"select z_name from s_zhanghu order by id"_s),
              (QStringList{u"现金"_s, u"工资卡"_s}));
}

TEST(ServerBook, IsNotCreatedInADatabaseOfAnotherUse)
{
    VORMEL_TEST_SERVER_URL(serverUrl);
    const PgTestDatabase database(serverUrl);
    execOnServer(database.url(), u"create table notes (id integer)"_s);
    EXPECT_THROW(createDatabase(database.url()), DbError);
    EXPECT_THROW(execOnServer(database.url(), u"select * from sys_sys"_s), std::runtime_error)
        << "nothing of the book is left behind";
}

// The same tables and views with the same columns as a book file, so that every statement
// of the pages names what it finds on either. Only the home page's kept totals (s_heji) are a
// book file's own: a server book has neither the triggers nor the schema version they rely on.
TEST(ServerBook, HasTheTablesAndColumnsOfABookFile)
{
    VORMEL_TEST_SERVER_URL(serverUrl);
    const PgTestDatabase database(serverUrl);
    createDatabase(database.url());
    Connection server;
    server.open(database.url());
    TestDb file;
    const QStringList tables = rowsOf(
        file.connection(), u"select name from sqlite_master where type in ('table', 'view') "
                           u"and name not like 'sqlite%' and name <> 's_heji' order by name"_s);
    ASSERT_FALSE(tables.isEmpty());
    for (const QString& table : tables) {
        QStringList fileColumns = file.connection().columnsOf(table);
        for (QString& column : fileColumns)
            column = column.toLower();
        EXPECT_EQ(server.columnsOf(table), fileColumns) << table.toStdString();
    }
    EXPECT_EQ(rowsOf(server, u"select table_name from information_schema.tables where "
                             u"table_schema = current_schema() order by table_name"_s),
              tables);
    EXPECT_EQ(rowsOf(server, u"select count(*) from s_zhanghu"_s), QStringList{u"0"_s})
        << "the bare book holds no account";
}
