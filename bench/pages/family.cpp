// The family pages: the members with their summary over the last 360 days (Tjtcy), the
// daily report (Trybb) and the member comparison report (Tdcbb), each for everyone, as
// they open.
#include "pagebenchtable.h"

#include "core/clock.h"
#include "family/tdcbb.h"
#include "family/tjtcy.h"
#include "family/trybb.h"

#include <sqlite3.h>

namespace {

using bench::RawDb;
using bench::Statement;

// These helpers live in this file's anonymous namespace, so they do not clash with the copies of
// the same names in the debts pages.
QString iso(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}
QDate firstOfMonth()
{
    const QDate today = Clock::today();
    return QDate(today.year(), today.month(), 1);
}
// This counts 360 days back from today, not a calendar year, and only the members page uses it.
QDate yearBack()
{
    return Clock::today().addDays(-360);
}

// Binds the two dates as yyyy-MM-dd text to parameters 1 and 2; SQLITE_TRANSIENT copies the bytes,
// so a and b may be released on return.
void bindDates(sqlite3_stmt* stmt, const QDate& from, const QDate& to)
{
    const QByteArray a = iso(from).toUtf8();
    const QByteArray b = iso(to).toUtf8();
    sqlite3_bind_text(stmt, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Every family page reads this member list first.
const QString MembersSql = QStringLiteral("select * from s_user");

// The page's fill of s_renls: emptied, then income and expense per month and member.
std::vector<Statement> memberMonthStatements(const QDate& from, const QDate& to)
{
    // The page writes three times: the delete, then income per month and member into s_s, then
    // expenses into s_z, and each insert takes its own pair of date parameters holding the same
    // range.
    return {
        {QStringLiteral("delete from s_renls")},
        {QStringLiteral(
             "INSERT INTO s_renls ( sdate, sname, s_s )\nSELECT format(s_date,'YYYY-MM') "
             "AS s_month,s_name, sum(s_jine) AS s_Xjine\nFROM v_shouru\nWHERE  s_date "
             "between :t1 and :t2\nGROUP BY format(s_date,'YYYY-MM'), s_name;"),
         {{QStringLiteral("t1"), iso(from)}, {QStringLiteral("t2"), iso(to)}}},
        {QStringLiteral(
             "INSERT INTO s_renls ( sdate, sname, s_z )\nSELECT format(s_date,'YYYY-MM') "
             "AS s_month, s_name, sum(s_jine) AS s_Xjine\nFROM v_zhichu\nWHERE  s_date "
             "between :t3 and :t4\nGROUP BY format(s_date,'YYYY-MM'),s_name;"),
         {{QStringLiteral("t3"), iso(from)}, {QStringLiteral("t4"), iso(to)}}},
    };
}

// The same fill by hand: both kinds in one insert, in one transaction, grouped by the
// member's id with its name looked up once per group.
struct MemberMonthsFloor
{
    // Holds the transaction in run order: BEGIN IMMEDIATE, DELETE, the fill and COMMIT.
    std::vector<sqlite3_stmt*> write;
    // The fill is also kept on its own so that run can rebind its dates before executing it.
    sqlite3_stmt* fill;

    // All four statements are prepared once per instance, and each page that uses this fill builds
    // its own instance.
    explicit MemberMonthsFloor(RawDb& raw)
    {
        write.push_back(raw.prepare("BEGIN IMMEDIATE"));
        write.push_back(raw.prepare("DELETE FROM s_renls"));
        // substr(s_date, 1, 7) keeps the year, hyphen and month of a yyyy-MM-dd date, and each
        // member's name is looked up once per group by s_userid; income rows leave s_z NULL and
        // expense rows leave s_s NULL, as the page's two inserts do.
        fill = raw.prepare(
            "INSERT INTO s_renls (sdate, sname, s_s, s_z)"
            " SELECT substr(s_date, 1, 7), (SELECT s_name FROM s_user WHERE id = s_userid),"
            " sum(s_jine), NULL FROM s_shouru WHERE s_date BETWEEN ?1 AND ?2"
            " GROUP BY substr(s_date, 1, 7), s_userid"
            " UNION ALL SELECT substr(s_date, 1, 7), (SELECT s_name FROM s_user WHERE id = "
            "s_userid),"
            " NULL, sum(s_jine) FROM s_zhichu WHERE s_date BETWEEN ?1 AND ?2"
            " GROUP BY substr(s_date, 1, 7), s_userid");
        write.push_back(fill);
        write.push_back(raw.prepare("COMMIT"));
    }
    // The dates are rebound on every run, before BEGIN, so one instance serves any range, and both
    // halves of the UNION ALL read ?1 and ?2.
    void run(RawDb& raw, const QDate& from, const QDate& to)
    {
        bindDates(fill, from, to);
        for (sqlite3_stmt* s : write)
            raw.run(s);
    }
};

// The members page: its list, and the summary per member over the last 360 days.
bench::PageBench members()
{
    // The members page is timed on three steps: the list, the fill over the last 360 days and the
    // totals per member.
    return {
        "Tjtcy",
        "Tjtcy (family members)",
        [] {
            Tjtcy page;
            page.create();
            page.DBChart1->flush();
        },
        [] {
            std::vector<Statement> statements{{MembersSql}};
            for (Statement& s : memberMonthStatements(yearBack(), Clock::today()))
                statements.push_back(std::move(s));
            statements.push_back({QStringLiteral(
                "SELECT sname,sum(s_s) as s_s,sum(s_z) as s_z from s_renls group by sname")});
            return statements;
        },
        [](RawDb& raw) {
            // The fill is held by shared_ptr so every copy of the returned std::function shares
            // the same prepared statements.
            auto fill = std::make_shared<MemberMonthsFloor>(raw);
            sqlite3_stmt* list = raw.prepare("SELECT * FROM s_user");
            sqlite3_stmt* summary =
                raw.prepare("SELECT sname, sum(s_s), sum(s_z) FROM s_renls GROUP BY sname");
            // yearBack() and today are read again on each run, not fixed when the floor is
            // prepared.
            return std::function<void()>([&raw, fill, list, summary] {
                raw.run(list);
                fill->run(raw, yearBack(), Clock::today());
                raw.run(summary);
            });
        },
    };
}

// The daily report for everyone: the member filter, s_ls for this month, the day list
// and the records of its first day.
bench::PageBench dailyReport()
{
    return {
        "Trybb",
        "Trybb (daily report)",
        [] {
            Trybb page;
            page.create();
        },
        [] {
            // The fill's range is this month as text, while day is passed as a QDate.
            const Value from = iso(firstOfMonth());
            const Value to = iso(Clock::today());
            const Value day = firstOfMonth(); // the first day of the list in the demo books
            return std::vector<Statement>{
                {MembersSql},
                {QStringLiteral("delete from s_ls")},
                {QStringLiteral(
                     "INSERT INTO s_ls (s_date,s_a) SELECT s_date, sum(v_shouru.s_jine) "
                     "AS a FROM v_shouru WHERE  s_date between :s1 and :s2 GROUP BY s_date;"),
                 {{QStringLiteral("s1"), from}, {QStringLiteral("s2"), to}}},
                {QStringLiteral("INSERT INTO s_ls (s_date,s_b) SELECT s_date, sum(v_zhichu.s_jine) "
                                "AS a FROM v_zhichu WHERE   s_date between :s3 and :s4 GROUP BY "
                                "s_date;"),
                 {{QStringLiteral("s3"), from}, {QStringLiteral("s4"), to}}},
                {QStringLiteral("select s_date as x_d,sum(s_a) as a ,sum(s_b) as b from s_ls group "
                                "by s_date order by s_date")},
                {QStringLiteral("select f_name as 项目,s_name as 收付款人,s_jine as 金额,z_name as "
                                "账户,s_other as 备注 from v_zhichu where s_date=:s_date "
                                "order by id"),
                 {{QStringLiteral("s_date"), day}}},
                {QStringLiteral("select f_name as 项目,s_name as 收付款人,s_jine as 金额,z_name as "
                                "账户,s_other as 备注 from v_shouru where s_date=:s_date "
                                "order by id"),
                 {{QStringLiteral("s_date"), day}}},
            };
        },
        [](RawDb& raw) {
            // This follows the same four-step shape as MemberMonthsFloor, here for s_ls by day:
            // one UNION ALL insert puts income into s_a and expenses into s_b.
            std::vector<sqlite3_stmt*> write{raw.prepare("BEGIN IMMEDIATE"),
                                             raw.prepare("DELETE FROM s_ls")};
            sqlite3_stmt* fill = raw.prepare(
                "INSERT INTO s_ls (s_date, s_a, s_b)"
                " SELECT s_date, sum(s_jine), NULL FROM s_shouru WHERE s_date BETWEEN ?1 AND ?2"
                " GROUP BY s_date"
                " UNION ALL SELECT s_date, NULL, sum(s_jine) FROM s_zhichu"
                " WHERE s_date BETWEEN ?1 AND ?2 GROUP BY s_date");
            write.push_back(fill);
            write.push_back(raw.prepare("COMMIT"));
            sqlite3_stmt* list = raw.prepare("SELECT * FROM s_user");
            sqlite3_stmt* totals = raw.prepare(
                "SELECT s_date, sum(s_a), sum(s_b) FROM s_ls GROUP BY s_date ORDER BY s_date");
            // A template for one day's records: %1 is the category table and %2 the record table,
            // names come by key through subqueries, and the day is the smallest s_date in s_ls,
            // the first day of the list just filled.
            const char* names =
                " (SELECT f_name FROM %1 WHERE id = r.f_fenleiid),"
                " (SELECT s_name FROM s_user WHERE id = r.s_userid), r.s_jine,"
                " (SELECT z_name FROM s_zhanghu WHERE id = r.s_zhanghuid), r.s_other"
                " FROM %2 AS r WHERE r.s_date = (SELECT min(s_date) FROM s_ls)";
            // The template is filled twice, income with s_fl_s and s_shouru and expenses with
            // s_fl_z and s_zhichu, and the halves are joined with UNION ALL; the leading 0 or 1
            // marks which half a row came from.
            const QByteArray both = (QStringLiteral("SELECT 0,") +
                                     QString::fromLatin1(names).arg(QStringLiteral("s_fl_s"),
                                                                    QStringLiteral("s_shouru")) +
                                     QStringLiteral(" UNION ALL SELECT 1,") +
                                     QString::fromLatin1(names).arg(QStringLiteral("s_fl_z"),
                                                                    QStringLiteral("s_zhichu")))
                                        .toUtf8();
            sqlite3_stmt* day = raw.prepare(both.constData());
            // The run order matches the page, and the day's records must come after the fill
            // because they read min(s_date) from s_ls.
            return std::function<void()>([&raw, write, fill, list, totals, day] {
                raw.run(list);
                // The dates are rebound on each run before the write loop, and both halves of the
                // insert share ?1 and ?2.
                bindDates(fill, firstOfMonth(), Clock::today());
                for (sqlite3_stmt* s : write)
                    raw.run(s);
                raw.run(totals);
                raw.run(day);
            });
        },
    };
}

// The member comparison report for everyone: the member filter, s_renls for this month
// and its months.
bench::PageBench comparison()
{
    // Works like the members page, but over this month only, with totals grouped by month rather
    // than by member.
    return {
        "Tdcbb",
        "Tdcbb (member comparison)",
        [] {
            Tdcbb page;
            page.create();
            page.DBChart1->flush();
        },
        [] {
            std::vector<Statement> statements{{MembersSql}};
            for (Statement& s : memberMonthStatements(firstOfMonth(), Clock::today()))
                statements.push_back(std::move(s));
            statements.push_back({QStringLiteral("SELECT sdate,sum(s_s) as s_s,sum(s_z) as s_z "
                                                 "from s_renls group by sdate order by sdate")});
            return statements;
        },
        [](RawDb& raw) {
            // This page builds its own MemberMonthsFloor, with its own prepared statements on raw.
            auto fill = std::make_shared<MemberMonthsFloor>(raw);
            sqlite3_stmt* list = raw.prepare("SELECT * FROM s_user");
            sqlite3_stmt* months = raw.prepare(
                "SELECT sdate, sum(s_s), sum(s_z) FROM s_renls GROUP BY sdate ORDER BY sdate");
            return std::function<void()>([&raw, fill, list, months] {
                raw.run(list);
                fill->run(raw, firstOfMonth(), Clock::today());
                raw.run(months);
            });
        },
    };
}

// The three entries are appended to pageBenches() in this order, and none needs a `before` step,
// since each fill empties its scratch table first.
const bench::RegisterPageBench family{{members(), dailyReport(), comparison()}};

} // namespace
