#include "balances.h"

#include "db/connection.h"
#include "db/query.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

namespace {
// The orphan clean-up of the home page, in the program's dialect.
const QStringList orphanCleanup = {
    QStringLiteral("delete from  s_shouru where f_fenleiid not in (select id from s_fl_s)"),
    QStringLiteral("delete from  s_zhichu where f_fenleiid not in (select id from s_fl_Z)"),
};

// The two pages reset the same eleven columns; z_zhuangzhang is rewritten by the net step.
const QString homeReset = QStringLiteral("UPDATE s_zhanghu SET z_shouru=0 , "
                                         "z_zhichu=0,z_jiechu=0,z_jieru=0,z_huanr=0,z_huanc=0,z_"
                                         "zhuanr=0,z_huan=0,z_zhuanc=0,z_jie=0,z_yue=0");
const QString accountReset = QStringLiteral("UPDATE s_zhanghu SET z_shouru=0 , "
                                            "z_zhichu=0,z_jiechu=0,z_jieru=0,z_huanr=0,z_huanc=0,z_"
                                            "zhuanr=0,z_huan=0,z_jie=0,z_yue=0,z_zhuanc=0");

// The income and expense sums: as the program states them, and as they run (one grouped
// pass over each record table's account index, whose groups also make the totals).
struct RecordSum
{
    QString statement;
    const char16_t* groupedSql;
    const char16_t* storeSql;
    Value RecordTotals::*total;
};

const RecordSum recordSums[] = {
    {QStringLiteral("UPDATE s_zhanghu INNER JOIN s_shouru ON  s_shouru.s_zhanghuid=s_zhanghu.id "
                    "SET z_shouru = "
                    "DSum(\"s_jine\",\"s_shouru\",\"s_zhanghuid=\"&s_zhanghu.id)"),
     u"select s_zhanghuid as id, sum(s_jine) as total from s_shouru group by s_zhanghuid",
     u"update s_zhanghu set z_shouru=:total where id=:id", &RecordTotals::income},
    {QStringLiteral("UPDATE s_zhanghu INNER JOIN s_zhichu ON  s_zhichu.s_zhanghuid=s_zhanghu.id "
                    "SET z_zhichu = "
                    "DSum(\"s_jine\",\"s_zhichu\",\"s_zhanghuid=\"&s_zhanghu.id)"),
     u"select s_zhanghuid as id, sum(s_jine) as total from s_zhichu group by s_zhanghuid",
     u"update s_zhanghu set z_zhichu=:total where id=:id", &RecordTotals::expense},
};

// The sums after the income and expense ones.
const QStringList otherSums = {
    QStringLiteral(
        "UPDATE s_zhanghu INNER JOIN s_jie_c ON  s_jie_c.z_id=s_zhanghu.id SET z_jiechu = "
        "DSum(\"j_chuMoney\",\"s_jie_c\",\"z_id=\"&s_zhanghu.id)"),
    QStringLiteral(
        "UPDATE s_zhanghu INNER JOIN s_jie_r ON  s_jie_r.z_id=s_zhanghu.id SET z_jieru = "
        "DSum(\"j_chuMoney\",\"s_jie_r\",\"z_id=\"&s_zhanghu.id)"),
    QStringLiteral(
        "UPDATE s_zhanghu INNER JOIN s_jie_c_h ON  s_jie_c_h.h_zid=s_zhanghu.id SET z_huanc = "
        "DSum(\"h_jine\",\"s_jie_c_h\",\"h_zid=\"&s_zhanghu.id)"),
    QStringLiteral(
        "UPDATE s_zhanghu INNER JOIN s_jie_r_h ON  s_jie_r_h.h_zid=s_zhanghu.id SET z_huanr = "
        "DSum(\"h_jine\",\"s_jie_r_h\",\"h_zid=\"&s_zhanghu.id)"),
    QStringLiteral(
        "UPDATE s_zhanghu INNER JOIN s_zhanghuzz ON  s_zhanghuzz.zh1=s_zhanghu.id SET z_zhuanc = "
        "DSum(\"zxmoney\",\"s_zhanghuzz\",\"zh1=\"&s_zhanghu.id)"),
    QStringLiteral(
        "UPDATE s_zhanghu INNER JOIN s_zhanghuzz ON  s_zhanghuzz.zh2=s_zhanghu.id SET z_zhuanr = "
        "DSum(\"zxmoney\",\"s_zhanghuzz\",\"zh2=\"&s_zhanghu.id)"),
    // The net columns first: the balance is built from them.
    QStringLiteral("UPDATE s_zhanghu SET "
                   "z_jie=z_jieru-z_jiechu,z_huan=z_huanc-z_huanr,z_zhuangzhang=z_zhuanr-z_zhuanc"),
    QStringLiteral(
        "UPDATE s_zhanghu SET z_yue=z_zero+z_shouru-z_zhichu+z_jie+z_huan+z_zhuangzhang"),
};
} // namespace

namespace {
// The same clean-up as it runs. The dialect's form reads the whole category index of the
// records (850,000 entries on a book of a million records, about 45 ms of CPU); this
// form visits each distinct category id of the records once (a loose scan: a few dozen
// seeks, about 1 ms) and deletes the same rows. SQLite counts a Null id as not in an
// empty category table, so such rows go exactly when the table is empty, as before.
QByteArray nativeCleanup(const char* records, const char* categories)
{
    return QByteArray("WITH RECURSIVE k(v) AS (SELECT min(f_fenleiid) FROM ") + records +
           " UNION ALL SELECT (SELECT min(f_fenleiid) FROM " + records +
           " WHERE f_fenleiid > v) FROM k WHERE v IS NOT NULL) DELETE FROM " + records +
           " WHERE f_fenleiid IN (SELECT v FROM k WHERE v NOT IN (SELECT id FROM " + categories +
           ")) OR (f_fenleiid IS NULL AND NOT EXISTS (SELECT 1 FROM " + categories + "))";
}

// The statements after the clean-up: the page's reset, then the sums.
QStringList resetAndSums(bool homePage)
{
    QStringList statements{homePage ? homeReset : accountReset};
    for (const RecordSum& sum : recordSums)
        statements << sum.statement;
    return statements + otherSums;
}

void keepWhatWasWritten(Connection& connection)
{
    try {
        connection.commit();
    } catch (...) {
        // The engine gave up the transaction itself (a full disk, say): nothing to keep.
        try {
            connection.rollback();
        } catch (...) {
        }
    }
}
} // namespace

QList<QByteArray> orphanCleanupStatements()
{
    return {nativeCleanup("s_shouru", "s_fl_s"), nativeCleanup("s_zhichu", "s_fl_z")};
}

QStringList balanceStatements(bool withOrphanCleanup)
{
    return (withOrphanCleanup ? orphanCleanup : QStringList()) + resetAndSums(withOrphanCleanup);
}

namespace {
// Every column the statements write, and the account they belong to.
const QString readFigures = QStringLiteral(
    "select id,z_shouru,z_zhichu,z_jiechu,z_jieru,z_huanc,z_huanr,z_zhuanc,z_zhuanr,z_jie,z_huan,"
    "z_zhuangzhang,z_yue from s_zhanghu");
const QString writeFigures = QStringLiteral(
    "update s_zhanghu set z_shouru=:f1,z_zhichu=:f2,z_jiechu=:f3,z_jieru=:f4,z_huanc=:f5,"
    "z_huanr=:f6,z_zhuanc=:f7,z_zhuanr=:f8,z_jie=:f9,z_huan=:f10,z_zhuangzhang=:f11,z_yue=:f12 "
    "where id=:id");

void deleteOrphanRecords(Connection& connection)
{
    for (const QByteArray& statement : orphanCleanupStatements())
        connection.execScript(statement);
}

void runStatements(Connection& connection, const QStringList& statements)
{
    // One query object, its text replaced before each statement, as the pages do.
    Query ADO_sum(connection);
    for (const QString& statement : statements) {
        ADO_sum.setSql(statement);
        ADO_sum.execute();
    }
}

// A sum's exact total: GCC's 128-bit integer, an extension of the language.
__extension__ typedef __int128 Total;

// A total in the form the database's sum gives it: whole amounts as integers.
Value sumValue(Total units)
{
    const Money total = Money::fromUnits(
        std::int64_t(std::clamp<Total>(units, -Money::MaxUnits - 1, Money::MaxUnits + 1)));
    if (total.isWhole())
        return Value(total.units() / Money::Scale);
    return Value(total.toDouble());
}

// Stores one record table's sum in every account that has records, as the statement
// does (an account without any keeps the reset's 0), and returns the table's total:
// the sum of the groups, Null when every group's sum is Null, as over the whole table.
Value storeRecordSum(Connection& connection, const RecordSum& sum)
{
    Query groups(connection);
    groups.setSql(QString::fromUtf16(sum.groupedSql));
    groups.open();
    Query store(connection);
    store.setSql(QString::fromUtf16(sum.storeSql));
    Total total = 0;
    bool any = false;
    for (int r = 0; r < groups.rowCount(); ++r) {
        const Value& groupTotal = groups.value(r, 1);
        store.bind(QStringLiteral("id"), groups.value(r, 0));
        store.bind(QStringLiteral("total"), groupTotal);
        store.execute();
        if (!groupTotal.isNull()) {
            total += groupTotal.toMoney().units();
            any = true;
        }
    }
    return any ? sumValue(total) : Value();
}

// The statements in their order: the reset, the record sums (one read of each record
// table serves its accounts' figures and its total), then the other sums.
RecordTotals runSums(Connection& connection, bool homePage)
{
    runStatements(connection, {homePage ? homeReset : accountReset});
    RecordTotals totals;
    for (const RecordSum& sum : recordSums)
        totals.*sum.total = storeRecordSum(connection, sum);
    runStatements(connection, otherSums);
    return totals;
}

// Runs `work` in a transaction of its own. When it fails, what it wrote before the
// failing statement is committed all the same, exactly as if each statement had been
// written on its own; the failing statement itself changed nothing.
template <class Work> void inTransaction(Connection& connection, Work&& work)
{
    connection.beginTransaction();
    try {
        work();
    } catch (...) {
        keepWhatWasWritten(connection);
        throw;
    }
    connection.commit();
}

// Each account's figures as the statements leave them, read inside their transaction.
std::vector<std::vector<Value>> figuresOf(Connection& connection)
{
    Query figures(connection);
    figures.setSql(readFigures);
    figures.open();
    std::vector<std::vector<Value>> rows(size_t(figures.rowCount()));
    for (int r = 0; r < figures.rowCount(); ++r)
        for (int c = 0; c < figures.columnCount(); ++c)
            rows[size_t(r)].push_back(figures.value(r, c));
    return rows;
}

// SQLite leaves a row that is written with the values it holds untouched, so an account
// whose figures did not change costs no write, and a run that changes nothing costs no
// disk sync.
void storeFigures(Connection& connection, const std::vector<std::vector<Value>>& rows)
{
    Query write(connection);
    write.setSql(writeFigures);
    for (const std::vector<Value>& row : rows) {
        write.bind(QStringLiteral("id"), row[0]);
        for (size_t c = 1; c < row.size(); ++c)
            write.bind(QStringLiteral("f%1").arg(c), row[c]);
        write.execute();
    }
}
} // namespace

namespace {
// The totals the home page's last recomputation kept, while the book's triggers found no
// change since that could move a figure or orphan a record, and no table was changed.
const QString readKeptTotals =
    QStringLiteral("select h_shouru, h_zhichu from s_heji, pragma_schema_version "
                   "where id=1 and h_valid=1 and h_schema=schema_version");
const QString forgetKeptTotals = QStringLiteral("delete from s_heji");
const QString keepTotals = QStringLiteral(
    "insert into s_heji (id, h_valid, h_shouru, h_zhichu, h_schema) "
    "select 1, 1, :income, :expense, schema_version from pragma_schema_version");

std::optional<RecordTotals> keptTotals(Connection& connection)
{
    Query kept(connection);
    kept.setSql(readKeptTotals);
    kept.open();
    if (kept.rowCount() == 0)
        return std::nullopt;
    return RecordTotals{kept.value(0, 0), kept.value(0, 1)};
}

// Last in the transaction that wrote the figures: their writes have cleared the mark.
void markFiguresHolding(Connection& connection, const RecordTotals& totals)
{
    Query mark(connection);
    mark.setSql(forgetKeptTotals);
    mark.execute();
    mark.setSql(keepTotals);
    mark.bind(QStringLiteral("income"), totals.income);
    mark.bind(QStringLiteral("expense"), totals.expense);
    mark.execute();
}
} // namespace

RecordTotals RecomputeBalances(Connection& connection, bool withOrphanCleanup)
{
    // Only the home page's run, with its clean-up, leaves figures and totals the next
    // start may keep; while nothing changed they are read instead of every record. A
    // book file keeps them (its triggers and SQLite's schema version); a book on a
    // database server has neither, and its figures are recomputed at every run.
    const bool keeps = withOrphanCleanup && !connection.isOnServer();
    if (keeps) {
        if (std::optional<RecordTotals> kept = keptTotals(connection))
            return *kept;
    }
    if (connection.inTransaction()) {
        // Part of the caller's transaction, which decides what is kept.
        if (withOrphanCleanup)
            deleteOrphanRecords(connection);
        const RecordTotals totals = runSums(connection, withOrphanCleanup);
        if (keeps)
            markFiguresHolding(connection, totals);
        return totals;
    }
    if (withOrphanCleanup)
        inTransaction(connection, [&] { deleteOrphanRecords(connection); });
    // The statements reset every figure before they sum it, so run as they are they
    // rewrite the account rows, and wait for the disk, on every run: about 25 ms at each
    // start of the program even when no record changed. They run in a transaction that
    // is rolled back once their figures are read (a rollback of pages never written to
    // the file waits for nothing); the figures are then written where they differ.
    std::vector<std::vector<Value>> figures;
    RecordTotals totals;
    inTransaction(connection, [&] {
        totals = runSums(connection, withOrphanCleanup);
        figures = figuresOf(connection);
        connection.rollback();
        connection.beginTransaction();
        storeFigures(connection, figures);
        if (keeps)
            markFiguresHolding(connection, totals);
    });
    return totals;
}
