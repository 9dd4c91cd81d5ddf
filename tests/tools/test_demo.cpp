/*
 * Fills a fresh TestDb per parameter set with fillDemoDatabase, then reads its tables back with
 * plain SQLite statements rather than the program's query layer. The checks cover repeatability by
 * seed, record counts and the date span, references between tables, the category trees with their
 * quick codes and budgets, debts against their repayments, account balances, and refusal of any
 * book that already holds a row. SetUp builds the book each test reads, so every test starts from
 * the same parameters' output.
 */
#include "testdb.h"

#include "db/dberror.h"
#include "demogenerator.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace {

// The fifteen tables that dump() compares; their order fixes the order of a dump, so two dumps
// match only table by table.
const char* const dataTables[] = {"s_user",    "s_zhanghu", "s_fl_s",      "s_fl_z",    "s_yushuan",
                                  "s_shouru",  "s_zhichu",  "s_zhanghuzz", "s_jie_r",   "s_jie_c",
                                  "s_jie_r_h", "s_jie_c_h", "s_jihua_s",   "s_jihua_z", "s_riji"};

// Plain SQLite on the test's connection (SQLite's own date(), no Jet dialect).
QStringList rawRows(Connection& c, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // A statement that does not prepare throws DbError carrying SQLite's message and the
    // statement, so a typo in a check fails loudly instead of finding no rows.
    if (sqlite3_prepare_v2(c.handle(), text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(c.handle())) + QStringLiteral(": ") + sql);
    QStringList rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList fields;
        // Fields are joined with '|' and Null becomes "<null>", e.g. a row (3, Null) reads
        // "3|<null>".
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            fields << (sqlite3_column_type(stmt, i) == SQLITE_NULL
                           ? QStringLiteral("<null>")
                           : QString::fromUtf8(
                                 reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
        rows << fields.join(u'|');
    }
    sqlite3_finalize(stmt);
    return rows;
}

double rawNumber(Connection& c, const QString& sql)
{
    const QStringList rows = rawRows(c, sql);
    return rows.isEmpty() ? 0.0 : rows.first().toDouble();
}

// Every row of every table the generator writes.
QStringList dump(Connection& c)
{
    QStringList all;
    // Ordering by rowid makes the same inserts dump in the same order, and each row is prefixed
    // with its table name so equal rows of different tables never match.
    for (const char* table : dataTables)
        for (const QString& row : rawRows(
                 c,
                 QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromLatin1(table))))
            all << QString::fromLatin1(table) + u':' + row;
    return all;
}

// One parameter set: how many income and expense records to generate, the generator's seed, and
// the date the clock is pinned to.
struct Books
{
    std::int64_t records;
    std::uint64_t seed;
    QDate today;
};

// Google Test calls this to print a parameter set when a test fails, instead of dumping raw bytes.
void PrintTo(const Books& b, std::ostream* os)
{
    *os << b.records << " records, seed " << b.seed << ", today "
        << b.today.toString(Qt::ISODate).toStdString();
}

class DemoBooks : public ::testing::TestWithParam<Books>
{
protected:
    void SetUp() override
    {
        // A new book per test with the clock on the parameter's today, filled once; summary keeps
        // the generator's own counts and dates.
        db = std::make_unique<TestDb>(GetParam().today);
        summary = fillDemoDatabase(db->connection(), {GetParam().records, GetParam().seed});
    }
    Connection& c() { return db->connection(); }
    // Rows found by a query that should find none.
    QStringList none(const char* sql) { return rawRows(c(), QString::fromUtf8(sql)); }

    std::unique_ptr<TestDb> db;
    DemoSummary summary;
};

TEST_P(DemoBooks, SameSeedSameBooksAnotherSeedOthers)
{
    TestDb again(GetParam().today);
    fillDemoDatabase(again.connection(), {GetParam().records, GetParam().seed});
    EXPECT_EQ(dump(c()), dump(again.connection()));
    TestDb other(GetParam().today);
    fillDemoDatabase(other.connection(), {GetParam().records, GetParam().seed + 1});
    // Even the 0-record set is expected to differ under seed + 1, so the seed must shape more than
    // the income and expense rows.
    EXPECT_NE(dump(c()), dump(other.connection()));
}

TEST_P(DemoBooks, HoldsTheAskedNumberOfRecordsEndingToday)
{
    const std::int64_t income = rawNumber(c(), QStringLiteral("SELECT count(*) FROM s_shouru"));
    const std::int64_t expense = rawNumber(c(), QStringLiteral("SELECT count(*) FROM s_zhichu"));
    EXPECT_EQ(income + expense, GetParam().records);
    // Income is 15 percent of the records, rounded to nearest: 37 gives (555 + 50) / 100 = 6, 1200
    // gives 180, 6000 gives 900, 0 gives 0.
    EXPECT_EQ(income, (GetParam().records * 15 + 50) / 100);
    EXPECT_EQ(summary.income, income);
    EXPECT_EQ(summary.expense, expense);
    EXPECT_EQ(summary.last, GetParam().today);
    const QString first = summary.first.toString(Qt::ISODate),
                  last = summary.last.toString(Qt::ISODate);
    // Every date is a real YYYY-MM-DD day inside the span.
    for (const char* column :
         {"s_shouru.s_date", "s_zhichu.s_date", "s_zhanghuzz.zdate", "s_jie_r.j_date",
          "s_jie_c.j_date", "s_jie_r_h.h_date", "s_jie_c_h.h_date", "s_riji.XDate"}) {
        const QString table = QString::fromLatin1(column).section(u'.', 0, 0);
        const QString field = QString::fromLatin1(column).section(u'.', 1);
        // A value date() does not return unchanged is not a plain YYYY-MM-DD day; the range test
        // compares text, which orders correctly because ISO dates sort as strings.
        EXPECT_EQ(
            rawRows(c(), QStringLiteral(
                             "SELECT %2 FROM %1 WHERE %2 IS NOT date(%2) OR %2 < '%3' OR %2 > '%4'")
                             .arg(table, field, first, last)),
            QStringList())
            << column;
    }
}

TEST_P(DemoBooks, RecordsNameExistingMembersAccountsAndMinorCategories)
{
    for (const char* records : {"s_shouru", "s_zhichu"}) {
        // Records of s_shouru take their categories from s_fl_s, those of s_fl_z belong to
        // s_zhichu.
        const QString tree = QString::fromLatin1(records) == u"s_shouru" ? QStringLiteral("s_fl_s")
                                                                         : QStringLiteral("s_fl_z");
        // Rows with f_id 0 are the majors, so requiring f_id <> 0 means every record names a minor
        // category.
        EXPECT_EQ(
            rawRows(c(), QStringLiteral(
                             "SELECT r.id FROM %1 r WHERE r.s_userid NOT IN (SELECT id FROM s_user)"
                             " OR r.s_zhanghuid NOT IN (SELECT id FROM s_zhanghu)"
                             " OR r.f_fenleiid NOT IN (SELECT id FROM %2 WHERE f_id <> 0)")
                             .arg(QString::fromLatin1(records), tree)),
            QStringList())
            << records;
        // Amounts are positive with at most two decimals.
        EXPECT_EQ(rawRows(c(), QStringLiteral("SELECT id, s_jine FROM %1 WHERE s_jine <= 0"
                                              " OR abs(s_jine * 100 - round(s_jine * 100)) > 1e-6")
                                   .arg(QString::fromLatin1(records))),
                  QStringList())
            << records;
    }
    // A transfer must move a positive amount between two existing, different accounts.
    EXPECT_EQ(none("SELECT id FROM s_zhanghuzz WHERE zh1 NOT IN (SELECT id FROM s_zhanghu)"
                   " OR zh2 NOT IN (SELECT id FROM s_zhanghu) OR zh1 = zh2 OR zXmoney <= 0"),
              QStringList());
    for (const char* debts : {"s_jie_r", "s_jie_c"})
        EXPECT_EQ(rawRows(c(), QStringLiteral(
                                   "SELECT id FROM %1 WHERE z_id NOT IN (SELECT id FROM s_zhanghu)"
                                   " OR j_jiekuanren NOT IN (SELECT id FROM s_user)")
                                   .arg(QString::fromLatin1(debts))),
                  QStringList())
            << debts;
}

TEST_P(DemoBooks, CategoryTreesHaveMajorsMinorsQuickCodesAndBudgets)
{
    for (const char* tree : {"s_fl_s", "s_fl_z"}) {
        const QString t = QString::fromLatin1(tree);
        // Every minor's f_id must be the id of a major, so no minor hangs under another minor or a
        // missing row.
        EXPECT_EQ(rawRows(c(), QStringLiteral("SELECT id FROM %1 WHERE f_id <> 0 AND f_id NOT IN"
                                              " (SELECT id FROM %1 WHERE f_id = 0)")
                                   .arg(t)),
                  QStringList())
            << tree;
        EXPECT_GE(rawNumber(c(), QStringLiteral("SELECT count(*) FROM %1 WHERE f_id = 0").arg(t)),
                  3)
            << tree;
        // The quick code holds one lower-case initial for each character of the name.
        for (const QString& row :
             rawRows(c(), QStringLiteral("SELECT f_name, f_pinyin FROM %1").arg(t))) {
            const QString name = row.section(u'|', 0, 0), code = row.section(u'|', 1);
            // e.g. a two-character name needs a two-letter lower-case code; digits, capitals or an
            // empty code fail.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]+$")).match(code).hasMatch())
                << row.toStdString();
            EXPECT_EQ(code.size(), name.size()) << row.toStdString();
        }
    }
    // Each expense major has exactly one budget row, neither none nor two; the next check keeps
    // budgets off minors and positive.
    EXPECT_EQ(rawRows(c(), QStringLiteral(
                               "SELECT f.id FROM s_fl_z f WHERE f.f_id = 0 AND"
                               " (SELECT count(*) FROM s_yushuan y WHERE y.f_id = f.id) <> 1")),
              QStringList());
    EXPECT_EQ(none("SELECT id FROM s_yushuan WHERE f_id NOT IN (SELECT id FROM s_fl_z WHERE f_id = "
                   "0) OR y_money <= 0"),
              QStringList());
    const int members = int(rawNumber(c(), QStringLiteral("SELECT count(*) FROM s_user")));
    const int accounts = int(rawNumber(c(), QStringLiteral("SELECT count(*) FROM s_zhanghu")));
    EXPECT_TRUE(members >= 3 && members <= 4) << members;
    EXPECT_TRUE(accounts >= 5 && accounts <= 7) << accounts;
}

TEST_P(DemoBooks, DebtsAgreeWithTheirRepayments)
{
    for (const char* debts : {"s_jie_r", "s_jie_c"}) {
        // For each debt, the remainder is the amount lent minus repayments and never negative: 500
        // lent, repayments of 200 and 100 give j_ruMoney 300 and j_yuMoney 200; coalesce makes a
        // debt without repayments count 0, and the due date must come after the debt's date.
        EXPECT_EQ(
            rawRows(c(), QStringLiteral(
                             "SELECT d.id FROM %1 d WHERE"
                             " abs(d.j_yuMoney - (d.j_chuMoney - d.j_ruMoney)) > 0.001"
                             " OR abs(d.j_ruMoney - coalesce((SELECT sum(h.h_jine) FROM %1_h h"
                             " WHERE h.h_jid = d.id), 0)) > 0.001"
                             " OR d.j_yuMoney < 0 OR d.j_shoudate <= d.j_date")
                             .arg(QString::fromLatin1(debts))),
            QStringList())
            << debts;
        // The left join keeps repayments whose debt is gone, where d.id is Null; repayments must
        // also be positive and not dated before their debt.
        EXPECT_EQ(rawRows(c(), QStringLiteral(
                                   "SELECT h.id FROM %1_h h LEFT JOIN %1 d ON d.id = h.h_jid"
                                   " WHERE d.id IS NULL OR h.h_date < d.j_date OR h.h_jine <= 0")
                                   .arg(QString::fromLatin1(debts))),
                  QStringList())
            << debts;
    }
}

TEST_P(DemoBooks, BalancesAddUpAndTransfersNetToZero)
{
    // total() gives 0.0 over no rows where sum() gives Null, so an empty table adds nothing
    // instead of making the whole expression Null.
    const double sum = rawNumber(c(), QStringLiteral("SELECT sum(z_yue) FROM s_zhanghu"));
    const double expected = rawNumber(
        c(),
        QStringLiteral(
            "SELECT (SELECT total(z_zero) FROM s_zhanghu) + (SELECT total(s_jine) FROM s_shouru)"
            " - (SELECT total(s_jine) FROM s_zhichu) + (SELECT total(j_chuMoney) FROM s_jie_r)"
            " - (SELECT total(j_chuMoney) FROM s_jie_c) + (SELECT total(h_jine) FROM s_jie_c_h)"
            " - (SELECT total(h_jine) FROM s_jie_r_h)"));
    // Transfers move money between accounts and so cancel out of the sum; 0.005 allows half a cent
    // of rounding.
    EXPECT_NEAR(sum, expected, 0.005);
    EXPECT_NEAR(rawNumber(c(), QStringLiteral("SELECT total(z_zhuangzhang) FROM s_zhanghu")), 0.0,
                0.005);
    // Each account's balance from its own records.
    EXPECT_EQ(
        rawRows(c(), QStringLiteral(
                         "SELECT a.id FROM s_zhanghu a WHERE abs(a.z_yue - (a.z_zero"
                         " + (SELECT total(s_jine) FROM s_shouru WHERE s_zhanghuid = a.id)"
                         " - (SELECT total(s_jine) FROM s_zhichu WHERE s_zhanghuid = a.id)"
                         " + (SELECT total(zXmoney) FROM s_zhanghuzz WHERE zh2 = a.id)"
                         " - (SELECT total(zXmoney) FROM s_zhanghuzz WHERE zh1 = a.id)"
                         " + (SELECT total(j_chuMoney) FROM s_jie_r WHERE z_id = a.id)"
                         " - (SELECT total(j_chuMoney) FROM s_jie_c WHERE z_id = a.id)"
                         " + (SELECT total(h_jine) FROM s_jie_c_h WHERE h_zid = a.id)"
                         " - (SELECT total(h_jine) FROM s_jie_r_h WHERE h_zid = a.id))) > 0.005")),
        QStringList());
}

TEST_P(DemoBooks, RefusesBooksThatAlreadyHoldData)
{
    const QStringList before = dump(c());
    // Refilling must throw DbError and leave every row exactly as before, not partly written.
    EXPECT_THROW(fillDemoDatabase(c(), {GetParam().records, GetParam().seed}), DbError);
    EXPECT_EQ(dump(c()), before);
}

// The sets cover no records at all, a leap-day today, and two larger books with different seeds.
INSTANTIATE_TEST_SUITE_P(Demo, DemoBooks,
                         ::testing::Values(Books{0, 1, QDate(2024, 3, 15)},
                                           Books{37, 3, QDate(2020, 2, 29)},
                                           Books{1200, 1, QDate(2024, 3, 15)},
                                           Books{6000, 20261212, QDate(2026, 12, 12)}));

// A file with nothing but one entered record is refused as well.
TEST(Demo, RefusesAFileWithAnyEnteredData)
{
    // One row in any of these four tables must be enough for a refusal; the date literal is
    // written in the Jet dialect TestDb::exec takes.
    const char* entries[] = {
        "insert into s_zhanghu (z_name) values ('现金')",
        "insert into s_user (s_name) values ('妈妈')",
        "insert into s_riji (XDate, xother) values (#2024-01-01#, '记账')",
        "insert into s_fl_z (f_name) values ('餐饮')",
    };
    for (const char* entry : entries) {
        TestDb db;
        db.exec(QString::fromUtf8(entry));
        EXPECT_THROW(fillDemoDatabase(db.connection(), {100, 1}), DbError) << entry;
        // Besides the throw, no s_zhichu row may have been written.
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_zhichu")).toInt(), 0) << entry;
    }
}

} // namespace
