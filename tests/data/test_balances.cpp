/*
 * Checks RecomputeBalances, which rebuilds every account's derived figures in s_zhanghu from its
 * income, expense, loan, repayment and transfer records and returns the income and expense totals.
 * Most tests seed records through the fixture, run the recompute with homePage true or false, then
 * read account columns back as one '|'-joined text. The home page run also deletes income and
 * expense records whose category is gone, and keeps its totals in s_heji between runs. Several
 * tests therefore compare a kept result with a run from scratch. Others watch SQLite's file change
 * counter to show that a run changing no figure writes nothing.
 */
#include "testdb.h"

#include "balances.h"
#include "db/dberror.h"

#include <QFile>
#include <QtEndian>

namespace {

// Fixture book with account 1 (opening 1000) and account 2 (opening 50.5), and a two-level income
// and expense category tree in which category 2 is the child of category 1; tests file their
// records under category 2 so the home page clean-up keeps them.
class Balances : public DbTest
{
protected:
    void SetUp() override
    {
        db.exec(
            QStringLiteral("insert into s_zhanghu (id, z_name, z_zero) values (1, '现金', 1000)"));
        db.exec(QStringLiteral(
            "insert into s_zhanghu (id, z_name, z_zero) values (2, '银行卡', 50.5)"));
        db.exec(QStringLiteral("insert into s_fl_s (id, f_name) values (1, '工资收入')"));
        db.exec(QStringLiteral("insert into s_fl_s (id, f_id, f_name) values (2, 1, '工资')"));
        db.exec(QStringLiteral("insert into s_fl_z (id, f_name) values (1, '餐饮')"));
        db.exec(QStringLiteral("insert into s_fl_z (id, f_id, f_name) values (2, 1, '午餐')"));
    }

    // Inserts one income or expense row for user 1. The amount goes through a bound Value, so an
    // empty Value stores SQL NULL. The table name is spliced into the text, so it must name a
    // record table.
    void record(const char* table, int category, const Value& amount, int account)
    {
        db.exec(QStringLiteral(
                    "insert into %1 (f_fenleiid,s_jine,s_userid, s_other, s_zhanghuid,s_date) "
                    "values (:c, :a, 1, '', :z, '2024-03-05')")
                    .arg(QString::fromLatin1(table)),
                {{QStringLiteral("c"), category},
                 {QStringLiteral("a"), amount},
                 {QStringLiteral("z"), account}});
    }

    // "z_yue|z_shouru|..." of one account, Null as <null>.
    QString figures(int account, const char* columns = "z_yue")
    {
        Query q(db.connection());
        q.setSql(QStringLiteral("select %1 from s_zhanghu where id=:id")
                     .arg(QString::fromLatin1(columns)));
        q.bind(QStringLiteral("id"), account);
        q.open();
        QStringList out;
        for (int c = 0; c < q.columnCount(); ++c)
            out << (q.value(0, c).isNull() ? QStringLiteral("<null>") : q.value(0, c).toText());
        return out.join(u'|');
    }

    Money total()
    {
        // Sum over every account's balance; the transfer test compares it before and after to show
        // a transfer creates no money.
        return db.scalar(QStringLiteral("select sum(z_yue) from s_zhanghu")).toMoney();
    }
};

// Every column the recompute derives, in the order the first test's expected text lists them;
// z_zero is input and is left out.
const char* const allDerived =
    "z_shouru,z_zhichu,z_jiechu,z_jieru,z_huanc,z_huanr,z_zhuanc,z_zhuanr,z_jie,z_huan,"
    "z_zhuangzhang,z_yue";

TEST_F(Balances, AnAccountWithoutRowsKeepsItsOpeningBalance)
{
    // Stale values in the derived columns must not survive: with no records, account 2 ends at 0
    // in every sum and its balance equals its opening 50.5.
    db.exec(QStringLiteral("update s_zhanghu set z_shouru=999, z_jie=5, z_zhuangzhang=7, z_yue=1"));
    RecomputeBalances(db.connection(), true);
    EXPECT_EQ(figures(2, allDerived), QStringLiteral("0|0|0|0|0|0|0|0|0|0|0|50.5"));
}

TEST_F(Balances, IncomeAndExpenseMoveTheBalance)
{
    record("s_shouru", 2, Money::fromUnits(1000), 1); // 0.1
    record("s_shouru", 2, 0.2, 1);
    record("s_zhichu", 2, 35, 1);
    RecomputeBalances(db.connection(), false);
    // 0.1 + 0.2 must come out exactly 0.3, and the balance is 1000 + 0.3 - 35 = 965.3.
    EXPECT_EQ(figures(1, "z_shouru,z_zhichu,z_yue"), QStringLiteral("0.3|35|965.3"));
}

TEST_F(Balances, ATransferMovesMoneyAndLeavesTheTotal)
{
    // The first run sets the balances so total() reads them before the transfer exists.
    RecomputeBalances(db.connection(), true);
    const Money before = total();
    db.exec(QStringLiteral(
        "insert into s_zhanghuzz (zh1, zh2, zXmoney, zdate) values (1, 2, 100, '2024-03-05')"));
    RecomputeBalances(db.connection(), true);
    // Moving 100 from account 1 to 2: account 1 shows 100 out and net -100 (1000 - 100 = 900),
    // account 2 shows 100 in and net +100 (50.5 + 100 = 150.5).
    EXPECT_EQ(figures(1, "z_zhuanc,z_zhuanr,z_zhuangzhang,z_yue"),
              QStringLiteral("100|0|-100|900"));
    EXPECT_EQ(figures(2, "z_zhuanc,z_zhuanr,z_zhuangzhang,z_yue"),
              QStringLiteral("0|100|100|150.5"));
    EXPECT_EQ(total(), before);
}

TEST_F(Balances, BorrowedAndRepaidRaiseTheBalanceByTheDifference)
{
    db.exec(QStringLiteral("insert into s_jie_r (id, j_chuMoney, z_id) values (1, 500, 1)"));
    db.exec(QStringLiteral("insert into s_jie_r_h (h_jid, h_zid, h_jine) values (1, 1, 200)"));
    // Borrowing 500 into account 1 and paying back 200 from it: z_jie counts +500 and z_huan -200,
    // so the balance is 1000 + 500 - 200 = 1300.
    RecomputeBalances(db.connection(), true);
    EXPECT_EQ(figures(1, "z_jieru,z_huanr,z_jie,z_huan,z_yue"),
              QStringLiteral("500|200|500|-200|1300"));
}

TEST_F(Balances, LentAndCollectedIntoAnotherAccount)
{
    db.exec(QStringLiteral("insert into s_jie_c (id, j_chuMoney, z_id) values (1, 300, 1)"));
    db.exec(QStringLiteral("insert into s_jie_c_h (h_jid, h_zid, h_jine) values (1, 2, 100)"));
    // Lending 300 out of account 1 lowers it to 700 with z_jie at -300. The 100 collected into
    // account 2 shows on account 2 only, as +100 in z_huanc and z_huan, for 50.5 + 100 = 150.5.
    RecomputeBalances(db.connection(), true);
    EXPECT_EQ(figures(1, "z_jiechu,z_jie,z_yue"), QStringLiteral("300|-300|700"));
    EXPECT_EQ(figures(2, "z_huanc,z_huan,z_yue"), QStringLiteral("100|100|150.5"));
}

TEST_F(Balances, OnlyTheHomePageDropsRecordsOfDeletedCategories)
{
    record("s_shouru", 2, 40, 1);
    record("s_shouru", 77, 60, 1); // category 77 was deleted
    record("s_zhichu", 88, 5, 1);
    // The account page run sums 40 + 60 of income and the 5 of expense, orphans included, and
    // deletes nothing.
    RecomputeBalances(db.connection(), false);
    EXPECT_EQ(figures(1, "z_shouru,z_zhichu"), QStringLiteral("100|5"))
        << "the account page keeps counting them";
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_shouru")).toInt(), 2);
    // The home page run deletes the two orphans first, so income falls to 40 and expense to 0: a
    // zero, not null, once no row is left.
    RecomputeBalances(db.connection(), true);
    EXPECT_EQ(figures(1, "z_shouru,z_zhichu"), QStringLiteral("40|0"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_shouru")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_zhichu")).toInt(), 0);
}

TEST_F(Balances, NullsPropagateOrAreIgnoredAsTheSumsDo)
{
    db.exec(QStringLiteral("update s_zhanghu set z_zero=null where id=2"));
    record("s_shouru", 2, Value(), 1); // an amount left empty
    record("s_shouru", 2, 10, 1);
    record("s_zhichu", 2, Value(), 2); // account 2's only expense has no amount
    // SUM skips the null amount on account 1 (10, balance 1010). Account 2 has only a null expense
    // and a null opening balance, so both its expense sum and its balance come out null.
    RecomputeBalances(db.connection(), true);
    EXPECT_EQ(figures(1, "z_shouru,z_yue"), QStringLiteral("10|1010"));
    EXPECT_EQ(figures(2, "z_zhichu,z_yue"), QStringLiteral("<null>|<null>"));
}

// The totals come from the same read as the accounts' figures; they count every
// record, also those of an account that is gone or left empty, as a sum over the table.
TEST_F(Balances, TheTotalsAreThoseOfEveryRecordInTheTable)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<Value, Value>> incomes; // amount, account
        QString income;
        QString expense;
    };
    // In case three, 10 + 0.25 + 0.0005 (five units) = 10.2505. In case four, 100 + 20 + 3 = 123:
    // the rows of the missing account 99 and of no account count, and the null amount is skipped.
    // The expense table stays empty throughout, so its total is null in all four.
    const Case cases[] = {
        {"no records", {}, QStringLiteral("<null>"), QStringLiteral("<null>")},
        {"only empty amounts", {{Value(), 1}}, QStringLiteral("<null>"), QStringLiteral("<null>")},
        {"whole and fractional amounts",
         {{10, 1}, {0.25, 2}, {Money::fromUnits(5), 1}},
         QStringLiteral("10.2505"),
         QStringLiteral("<null>")},
        {"accounts gone or missing",
         {{100, 1}, {20, 99}, {3, Value()}, {Value(), 2}},
         QStringLiteral("123"),
         QStringLiteral("<null>")},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty income table; every row uses category 2, which exists, so
        // the home page clean-up removes none of them.
        db.exec(QStringLiteral("delete from s_shouru"));
        for (const auto& [amount, account] : c.incomes)
            db.exec(QStringLiteral("insert into s_shouru (f_fenleiid, s_jine, s_zhanghuid) "
                                   "values (2, :a, :z)"),
                    {{QStringLiteral("a"), amount}, {QStringLiteral("z"), account}});
        // Both modes must give the same totals, and each must equal a plain SUM over s_shouru.
        for (const bool homePage : {true, false}) {
            const RecordTotals totals = RecomputeBalances(db.connection(), homePage);
            const auto shown = [](const Value& v) {
                return v.isNull() ? QStringLiteral("<null>") : v.toText();
            };
            EXPECT_EQ(shown(totals.income), c.income) << c.what;
            EXPECT_EQ(shown(totals.expense), c.expense) << c.what;
            EXPECT_EQ(shown(totals.income),
                      shown(db.scalar(QStringLiteral("select sum(s_jine) from s_shouru"))))
                << c.what;
        }
    }
    // Two expenses of 7 and 0.5 give an expense total of 7.5 once the table has rows.
    record("s_zhichu", 2, 7, 1);
    record("s_zhichu", 2, 0.5, 1);
    EXPECT_EQ(RecomputeBalances(db.connection(), true).expense.toText(), QStringLiteral("7.5"));
}

TEST_F(Balances, AFailingStatementStopsTheSequenceAndTheNextRunRepairs)
{
    record("s_shouru", 2, 10, 1);
    // Borrowing 500 into account 1 means a full run gives 1510; the first run sets the figures
    // before the failure is provoked.
    db.exec(QStringLiteral("insert into s_jie_r (j_chuMoney, z_id) values (500, 1)"));
    RecomputeBalances(db.connection(), true);
    // Renaming s_jie_c makes the step that reads lent money fail, so the next run throws DbError.
    db.connection().execScript("ALTER TABLE s_jie_c RENAME TO s_jie_c_away");
    EXPECT_THROW(RecomputeBalances(db.connection(), true), DbError);
    // Income (step 2) was summed; lent money (step 4) failed, so the rest stayed reset.
    EXPECT_EQ(figures(1, "z_shouru,z_jieru,z_yue"), QStringLiteral("10|0|0"));
    // With the table back, one more run recomputes from the reset and gets 1000 + 10 + 500 = 1510.
    db.connection().execScript("ALTER TABLE s_jie_c_away RENAME TO s_jie_c");
    RecomputeBalances(db.connection(), true);
    EXPECT_EQ(figures(1, "z_shouru,z_jieru,z_yue"), QStringLiteral("10|500|1510"));
}

// SQLite's file change counter (header bytes 24 to 27): it moves with every commit that
// writes to the file.
quint32 fileChangeCounter(const QString& path)
{
    QFile file(path);
    // Returns 0 when the file cannot be opened or is shorter than the 28 header bytes.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(28);
    return header.size() < 28 ? 0 : qFromBigEndian<quint32>(header.constData() + 24);
}

// Opening the home page or the account page recomputes every figure; when no record
// changed, the file must stay as it is (no write, no wait for the disk).
TEST_F(Balances, ARunThatChangesNoFigureLeavesTheFileAlone)
{
    record("s_shouru", 2, 40, 1);
    record("s_zhichu", 2, 12.5, 2);
    // Per mode, a repeat run with nothing new must keep the counter, and a run after one more 7.5
    // expense on account 2 must move it.
    for (const bool homePage : {true, false}) {
        RecomputeBalances(db.connection(), homePage);
        const quint32 before = fileChangeCounter(db.path());
        RecomputeBalances(db.connection(), homePage);
        EXPECT_EQ(fileChangeCounter(db.path()), before) << homePage;
        record("s_zhichu", 2, 7.5, 2);
        RecomputeBalances(db.connection(), homePage);
        EXPECT_NE(fileChangeCounter(db.path()), before) << homePage;
    }
    // After both rounds, account 2 has 12.5 + 7.5 + 7.5 = 27.5 of expense and 50.5 - 27.5 = 23
    // left; account 1 has 1000 + 40.
    EXPECT_EQ(figures(1, "z_shouru,z_yue"), QStringLiteral("40|1040"));
    EXPECT_EQ(figures(2, "z_zhichu,z_yue"), QStringLiteral("27.5|23"));
}

// Every figure of every account and the totals a home page run gives, as one text.
QString homePageRun(TestDb& db)
{
    const RecordTotals totals = RecomputeBalances(db.connection(), true);
    const auto shown = [](const Value& v) {
        return v.isNull() ? QStringLiteral("<null>") : v.toText();
    };
    // Includes the row counts of both record tables so a difference in which orphans the clean-up
    // deleted also shows in the comparison.
    return (db.column(QStringLiteral("select id & '|' & z_zero & '|' & z_shouru & '|' & z_zhichu "
                                     "& '|' & z_jiechu & '|' & z_jieru & '|' & z_huanc & '|' & "
                                     "z_huanr & '|' & z_zhuanc & '|' & z_zhuanr & '|' & z_jie & "
                                     "'|' & z_huan & '|' & z_zhuangzhang & '|' & z_yue from "
                                     "s_zhanghu order by id")) +
            QStringList{shown(totals.income), shown(totals.expense),
                        db.scalar(QStringLiteral("select count(*) from s_shouru")).toText(),
                        db.scalar(QStringLiteral("select count(*) from s_zhichu")).toText()})
        .join(u';');
}

// The home page keeps the totals of its last run while the book's triggers see no
// change that could move a figure; whatever another writer changes, the next run must
// show what a run from scratch shows.
TEST_F(Balances, KeptFiguresFollowEveryChangeAnyWriterMakes)
{
    // Each change touches something a figure or the clean-up depends on: record amounts, accounts
    // and categories, loans, repayments, transfers, the account rows themselves and, last, a
    // schema change.
    const char* const changes[] = {
        "insert into s_shouru (f_fenleiid, s_jine, s_zhanghuid) values (2, 8.25, 1)",
        "insert into s_zhichu (f_fenleiid, s_jine, s_zhanghuid) values (2, 3, 2)",
        "update s_shouru set s_jine = 41 where s_jine = 40",
        "update s_shouru set s_zhanghuid = 2 where s_jine = 40",
        "update s_zhichu set f_fenleiid = 77",
        "delete from s_zhichu",
        "delete from s_fl_s where id = 2",
        "update s_fl_z set id = 5 where id = 2",
        "delete from s_fl_z",
        "insert into s_jie_r (j_chuMoney, z_id) values (500, 1)",
        "update s_jie_c set j_chuMoney = 250",
        "update s_jie_c set z_id = 2",
        "insert into s_jie_r_h (h_jid, h_zid, h_jine) values (1, 2, 20)",
        "update s_jie_c_h set h_jine = 60",
        "delete from s_jie_c_h",
        "insert into s_zhanghuzz (zh1, zh2, zXmoney) values (2, 1, 5)",
        "update s_zhanghuzz set zh2 = zh1, zh1 = zh2",
        "update s_zhanghuzz set zXmoney = 0.5",
        "update s_zhanghu set z_zero = 10 where id = 1",
        "update s_zhanghu set z_yue = 1, z_shouru = 2",
        "update s_zhanghu set id = 9 where id = 2",
        "insert into s_zhanghu (z_name, z_zero, z_yue) values ('新账户', 5, 77)",
        "delete from s_zhanghu where id = 1",
        "alter table s_jie_c add column x integer",
    };
    for (const char* change : changes) {
        // A fresh book per change, so every change meets the same seeded records.
        TestDb book;
        book.connection().execScript(
            "insert into s_zhanghu (id, z_name, z_zero) values (1, '现金', 1000), "
            "(2, '银行卡', 50.5);"
            "insert into s_fl_s (id, f_name) values (1, '工资收入'), (2, '工资');"
            "insert into s_fl_z (id, f_name) values (1, '餐饮'), (2, '午餐');"
            "insert into s_shouru (f_fenleiid, s_jine, s_zhanghuid) values (2, 40, 1), (2, 0.5, 2);"
            "insert into s_zhichu (f_fenleiid, s_jine, s_zhanghuid) values (2, 12, 1);"
            "insert into s_jie_c (id, j_chuMoney, z_id) values (1, 300, 1);"
            "insert into s_jie_c_h (h_jid, h_zid, h_jine) values (1, 1, 100);"
            "insert into s_zhanghuzz (zh1, zh2, zXmoney) values (1, 2, 7);");
        // The first run fills the kept totals; the next one, after the change, may reuse them.
        homePageRun(book);
        book.connection().execScript(change);
        const QString kept = homePageRun(book);
        // Emptying s_heji discards what was kept, so the third run computes from scratch and must
        // match the second.
        book.connection().execScript("delete from s_heji");
        EXPECT_EQ(kept, homePageRun(book)) << change;
    }
}

// While nothing changed, the home page shows the totals it kept rather than reading
// every record again; the account page's run, which keeps nothing, does not disturb them.
TEST_F(Balances, AnUnchangedBookShowsTheKeptTotals)
{
    record("s_shouru", 2, 40, 1);
    RecomputeBalances(db.connection(), true);
    // Overwriting the kept income makes reuse visible: a recompute would return 40, not 12345.
    db.connection().execScript("update s_heji set h_shouru = 12345");
    // The account page run in between must leave the kept totals alone.
    RecomputeBalances(db.connection(), false);
    EXPECT_EQ(RecomputeBalances(db.connection(), true).income.toText(), QStringLiteral("12345"));
    // A new record of 2 makes the home page read every record again: 40 + 2 = 42.
    record("s_shouru", 2, 2, 1);
    EXPECT_EQ(RecomputeBalances(db.connection(), true).income.toText(), QStringLiteral("42"));
    EXPECT_EQ(figures(1, "z_shouru,z_yue"), QStringLiteral("42|1042"));
}

// The home page's clean-up runs in a faster form than the dialect's statements; on every
// kind of category id it must delete exactly the rows they delete.
TEST(OrphanCleanup, DeletesExactlyWhatTheDialectsStatementsDelete)
{
    struct Case
    {
        const char* what;
        const char* categoryIds;
        const char* recordCategories; // SQL values
        int survivors;                // per record table
    };
    // In case one, categories 3, 5 and 9 keep the records in 3, 5, 9 and the second 3: four per
    // table. A NULL category survives while some category exists (three of four in case two) but
    // not when there is none (case three). In the last case two of the four text and fractional
    // values survive.
    const Case cases[] = {
        {"gaps, below the first and above the last", "3,5,9", "1,3,4,5,6,9,12,3,-2", 4},
        {"records without a category", "3", "NULL,3,7,NULL", 3},
        {"no category at all", "", "NULL,3,NULL", 0},
        {"every record orphaned", "2", "4,4,5", 0},
        {"no records", "1,2", "", 0},
        {"ids as text and fractions", "3", "'3','x',3.0,3.5", 2},
    };
    for (const Case& c : cases) {
        // Category ids and record categories go in as raw SQL literals, so NULL, quoted text and
        // fractions reach the tables as written. n gives every category row its own name across
        // both category tables.
        const auto fill = [&](TestDb& db) {
            int n = 0;
            for (const QString& id :
                 QString::fromLatin1(c.categoryIds).split(u',', Qt::SkipEmptyParts))
                for (const char* table : {"s_fl_s", "s_fl_z"})
                    db.connection().execScript(
                        QStringLiteral("insert into %1 (id, f_name) values (%2, 'c%3')")
                            .arg(QString::fromLatin1(table), id)
                            .arg(++n)
                            .toUtf8());
            for (const QString& value :
                 QString::fromLatin1(c.recordCategories).split(u',', Qt::SkipEmptyParts))
                for (const char* table : {"s_shouru", "s_zhichu"})
                    db.connection().execScript(
                        QStringLiteral("insert into %1 (f_fenleiid, s_jine) values (%2, 1)")
                            .arg(QString::fromLatin1(table), value)
                            .toUtf8());
        };
        // Surviving income ids, a '|' divider, then surviving expense ids, so rows of one table
        // cannot be mistaken for rows of the other.
        const auto left = [](TestDb& db) {
            return db.column(QStringLiteral("select id from s_shouru order by id")) +
                   QStringList{QStringLiteral("|")} +
                   db.column(QStringLiteral("select id from s_zhichu order by id"));
        };
        TestDb byDialect;
        fill(byDialect);
        // Reference result: only the first two statements of balanceStatements(true), run on an
        // identical book.
        for (const QString& statement : balanceStatements(true).mid(0, 2))
            byDialect.exec(statement);
        TestDb asRun;
        fill(asRun);
        // The same book through RecomputeBalances, which must leave exactly the same ids.
        RecomputeBalances(asRun.connection(), true);
        EXPECT_EQ(left(asRun), left(byDialect)) << c.what;
        EXPECT_EQ(asRun.scalar(QStringLiteral("select count(*) from s_zhichu")).toInt(),
                  c.survivors)
            << c.what;
    }
}

} // namespace
