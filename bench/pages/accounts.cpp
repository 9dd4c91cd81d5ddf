// The account pages in the page benchmark: account management (the balance recomputation
// and the account list with its two charts), account transfer (the transfers with their
// account names and the two pies) and the account report (the account choice, this
// month's expenses of all accounts, the four figures).
#include "pagebenchtable.h"

#include "accounts/tzhbb.h"
#include "accounts/tzhgl.h"
#include "accounts/tzhzz.h"
#include "balances.h"
#include "core/clock.h"
#include "db/connection.h"
#include "db/dberror.h"

#include <sqlite3.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::RawDb;
using bench::Statement;

// Reads every row of a prepared statement as the other floors do (text as bytes,
// anything else as a number), then resets it for its next run.
void readAll(RawDb& raw, sqlite3_stmt* stmt)
{
    // The column count is read once before stepping, and texts keeps one buffer per column, so
    // each row's text overwrites the previous row's instead of allocating anew.
    const int columns = sqlite3_column_count(stmt);
    std::vector<std::string> texts(static_cast<std::size_t>(columns));
    // Sums every non-text value so that each column is actually fetched; the total itself is never
    // looked at.
    [[maybe_unused]] double numbers = 0;
    int rc;
    // Stepping stops at the first code other than SQLITE_ROW: SQLITE_DONE after the last row, or
    // an error code.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // The stored type of each value picks the fetch: text is copied with its exact byte
            // length from sqlite3_column_bytes, while NULL and numbers go through
            // sqlite3_column_double.
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                texts[std::size_t(c)].assign(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                    std::size_t(sqlite3_column_bytes(stmt, c)));
            else
                numbers += sqlite3_column_double(stmt, c);
        }
    }
    // The reset comes before the error check, so a statement that failed can still be stepped on
    // the next run; the message is then taken from the connection handle.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(raw.handle())));
}

// Runs prepared statements one after another, reading what they return.
std::function<void()> runAll(RawDb& raw, std::vector<sqlite3_stmt*> statements)
{
    // raw is captured by reference, so the RawDb must outlive the returned function; the statement
    // pointers are copied into the closure and run in the order given.
    return [&raw, statements] {
        for (sqlite3_stmt* s : statements)
            readAll(raw, s);
    };
}

// t1 is the first of the current month and t2 is today, both from Clock, bound by name to the
// report's :t1 and :t2.
QHash<QString, Value> thisMonth()
{
    const QDate today = Clock::today();
    return {{u"t1"_s, QDate(today.year(), today.month(), 1)}, {u"t2"_s, today}};
}

// Stale figures before each run, as after a record saved elsewhere, so that the
// recomputation has something to write.
void makeFiguresStale()
{
    // This runs through the shared Connection, not RawDb, and serves as the page's `before` step,
    // so it happens untimed before every run of the page, its statements and the floor.
    Connection::shared().execScript(bench::staleFigures);
}

// The balance recomputation's statements come first, in balanceStatements' order, followed by the
// account list; none of them takes parameters.
std::vector<Statement> managementStatements()
{
    std::vector<Statement> statements;
    for (const QString& sql : balanceStatements(false))
        statements.emplace_back(sql);
    statements.emplace_back(u"select * from s_zhanghu"_s);
    return statements;
}

std::function<void()> managementFloor(RawDb& raw)
{
    // The figure update sits between BEGIN IMMEDIATE and COMMIT, so the floor writes in one
    // transaction as the page does, and the account list is read after COMMIT so it sees the new
    // figures.
    return runAll(raw, {raw.prepare("BEGIN IMMEDIATE"), raw.prepare(bench::floorFigures),
                        raw.prepare("COMMIT"), raw.prepare("SELECT * FROM s_zhanghu")});
}

std::vector<Statement> transferStatements()
{
    // These are the five statements as the page issues them, with the account names read twice;
    // the two sums group transfers first by the outgoing account zh1 and then by the incoming
    // account zh2.
    return {
        {u"select * from s_zhanghuzz"_s},
        {u"select id,z_name from s_zhanghu "_s},
        {u"select id,z_name from s_zhanghu "_s},
        {u"SELECT s_zhanghu.z_name as xname, sum(s_zhanghuzz.zXmoney) as xmoney\nFROM "
         u"s_zhanghuzz INNER JOIN s_zhanghu ON s_zhanghuzz.zh1 = s_zhanghu.id group by z_name"_s},
        {u"SELECT s_zhanghu.z_name as xname, sum(s_zhanghuzz.zXmoney) as xmoney\nFROM "
         u"s_zhanghuzz INNER JOIN s_zhanghu ON s_zhanghuzz.zh2 = s_zhanghu.id group by z_name"_s},
    };
}

std::function<void()> transferFloor(RawDb& raw)
{
    // The floor prepares the account name list only once.
    return runAll(raw, {raw.prepare("SELECT * FROM s_zhanghuzz"),
                        raw.prepare("SELECT id, z_name FROM s_zhanghu"),
                        raw.prepare("SELECT a.z_name, sum(t.zXmoney) FROM s_zhanghuzz AS t"
                                    " JOIN s_zhanghu AS a ON t.zh1 = a.id GROUP BY a.z_name"),
                        raw.prepare("SELECT a.z_name, sum(t.zXmoney) FROM s_zhanghuzz AS t"
                                    " JOIN s_zhanghu AS a ON t.zh2 = a.id GROUP BY a.z_name")});
}

std::vector<Statement> reportStatements()
{
    return {
        {u"select * from s_zhanghu"_s},
        {u"select s_date as 时间, s_name as 收付款人,s_jine as 金额,f_name as 项目分类,"
         u"s_other as 备注 from v_zhichu where s_date between :t1 and :t2 order by s_date, id"_s,
         thisMonth()},
        {u"select sum(z_yue) as s_y,sum(z_jiechu) as s_c,sum(z_jieru) as s_r from s_zhanghu"_s},
        {u"select sum(j_yuMoney) as jr from s_jie_r"_s},
        {u"select sum(j_yuMoney) as jc from s_jie_c"_s},
    };
}

std::function<void()> reportFloor(RawDb& raw)
{
    // This reads s_zhichu with left joins to its category and member instead of going through
    // v_zhichu, so records with no matching category or member still appear, with NULL names.
    sqlite3_stmt* records = raw.prepare(
        "SELECT r.s_date, u.s_name, r.s_jine, c.f_name, r.s_other FROM s_zhichu AS r"
        " LEFT JOIN s_fl_z AS c ON c.id = r.f_fenleiid LEFT JOIN s_user AS u ON u.id = r.s_userid"
        " WHERE r.s_date BETWEEN ?1 AND ?2 ORDER BY r.s_date, r.id");
    // The dates are computed once, when the floor is prepared, and bound as ISO text;
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so from and to may be released after binding.
    const QDate today = Clock::today();
    const QByteArray from = QDate(today.year(), today.month(), 1).toString(Qt::ISODate).toUtf8();
    const QByteArray to = today.toString(Qt::ISODate).toUtf8();
    sqlite3_bind_text(records, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(records, 2, to.constData(), int(to.size()), SQLITE_TRANSIENT);
    // records keeps its bound dates across runs, because readAll only resets it and never clears
    // the bindings.
    return runAll(raw,
                  {raw.prepare("SELECT * FROM s_zhanghu"), records,
                   raw.prepare("SELECT sum(z_yue), sum(z_jiechu), sum(z_jieru) FROM s_zhanghu"),
                   raw.prepare("SELECT sum(j_yuMoney) FROM s_jie_r"),
                   raw.prepare("SELECT sum(j_yuMoney) FROM s_jie_c")});
}

// Only Tzhgl has a `before` step, because its opening writes the figures.
const bench::RegisterPageBench accounts{{
    {"Tzhgl", "Tzhgl (account management)",
     [] {
         Tzhgl page;
         page.create();
         // Both charts are flushed inside the timed opening, so their queries count toward the
         // page.
         page.DBChart1->flush();
         page.DBChart2->flush();
     },
     managementStatements, managementFloor, makeFiguresStale},
    {"Tzhzz", "Tzhzz (account transfer)",
     [] {
         Tzhzz page;
         page.create();
         page.DBChart1->flush();
         page.DBChart2->flush();
     },
     transferStatements, transferFloor},
    {"Tzhbb", "Tzhbb (account report)",
     [] {
         Tzhbb page;
         page.create();
     },
     reportStatements, reportFloor},
}};

} // namespace
