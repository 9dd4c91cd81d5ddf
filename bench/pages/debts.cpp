// The debt pages: the borrowed-in and lent-out ledgers (Tjrjc, Tjcgl) with the
// repayments of their first debt and their two charts, and the debts report (Tzqbb) on
// the debts lent this month with the scratch table s_jie_ls filled anew.
#include "pagebenchtable.h"

#include "core/clock.h"
#include "db/connection.h"
#include "db/query.h"
#include "debts/ledgerpage.h"
#include "debts/tzqbb.h"

#include <sqlite3.h>

#include <memory>

namespace {

using bench::RawDb;
using bench::Statement;

// Gives yyyy-MM-dd text, the same form that Qt::ISODate gives for a QDate; the report passes its
// month bounds in this form.
QString iso(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate firstOfMonth()
{
    const QDate today = Clock::today();
    return QDate(today.year(), today.month(), 1);
}

// Each page reads these two name lists, and the ledgers read the account names twice, so their
// texts are shared.
const QString AccountNamesSql = QStringLiteral("select id,z_name from s_zhanghu ");
const QString MemberNamesSql = QStringLiteral("select id,s_name from s_user");

// What a ledger reads as it opens: its debts with the two name lists, the repayments of
// the first debt with the account names, the two charts.
std::vector<Statement> ledgerStatements(const LedgerKind& kind)
{
    // kind.debts and kind.repayments are UTF-16 table names, so one list of statements serves both
    // ledgers.
    const QString debts = QString::fromUtf16(kind.debts);
    const QString repayments = QString::fromUtf16(kind.repayments);
    // This is looked up while the statements are built, outside the timing, so the repayments
    // statement gets the smallest debt id; over an empty table SQL's min gives NULL.
    const Value firstDebt =
        Query::scalar(Connection::shared(), QStringLiteral("select min(id) from ") + debts);
    // The seven statements follow the page's opening order: debts, account names, member names,
    // the first debt's repayments, account names again, the member chart and the chart by j_jiege.
    return {
        {QStringLiteral("select * from ") + debts},
        {AccountNamesSql},
        {MemberNamesSql},
        {QStringLiteral("select * from ") + repayments +
             QStringLiteral(" where h_jid=:jid order by id"),
         {{QStringLiteral("jid"), firstDebt}}},
        {AccountNamesSql},
        {QString::fromUtf16(kind.memberChartSql)},
        {QStringLiteral("select j_jiege,sum(j_yuMoney) as xmoney from ") + debts +
         QStringLiteral(" where j_yuMoney<>0 group by j_jiege")},
    };
}

std::function<void()> ledgerFloor(RawDb& raw, const char* debts, const char* repayments)
{
    // The names are copied into std::string so the table names can be concatenated; each c_str()
    // is used by prepare within the same full expression, before its temporary is destroyed.
    const std::string d = debts;
    const std::string r = repayments;
    // The floor finds the first debt inside SQL with a subquery, so it needs no lookup of its own,
    // and it still reads the account list twice, as the page does.
    std::vector<sqlite3_stmt*> reads{
        raw.prepare(("SELECT * FROM " + d).c_str()),
        raw.prepare("SELECT id, z_name FROM s_zhanghu"),
        raw.prepare("SELECT id, s_name FROM s_user"),
        raw.prepare(
            ("SELECT * FROM " + r + " WHERE h_jid = (SELECT min(id) FROM " + d + ") ORDER BY id")
                .c_str()),
        raw.prepare("SELECT id, z_name FROM s_zhanghu"),
        raw.prepare(("SELECT u.s_name, sum(j.j_yuMoney) FROM " + d +
                     " AS j JOIN s_user AS u ON j.j_jiekuanren = u.id WHERE j.j_yuMoney <> 0"
                     " GROUP BY u.s_name")
                        .c_str()),
        raw.prepare(
            ("SELECT j_jiege, sum(j_yuMoney) FROM " + d + " WHERE j_yuMoney <> 0 GROUP BY j_jiege")
                .c_str()),
    };
    // reads is copied into the closure, while raw is captured by reference.
    return [&raw, reads] {
        for (sqlite3_stmt* s : reads)
            raw.run(s);
    };
}

// P is the page class, built and opened inside the timing; the returned entry leaves `before`
// empty.
template <class P>
bench::PageBench ledger(const char* name, const char* title, const LedgerKind& kind,
                        const char* debts, const char* repayments)
{
    // The statements lambda captures kind by reference, so the LedgerKind passed in must outlive
    // the table; the floor lambda copies the two table-name pointers.
    return {
        name,
        title,
        [] {
            P page;
            page.create();
            page.DBChart1->flush();
            page.DBChart2->flush();
        },
        [&kind] { return ledgerStatements(kind); },
        [debts, repayments](RawDb& raw) { return ledgerFloor(raw, debts, repayments); },
    };
}

// The report's fill of s_jie_ls: emptied, then what each member still owes and is owed.
std::vector<Statement> outstandingFill()
{
    // The fill runs as three statements: s_s gets the remainders from s_jie_r and s_z the
    // remainders from s_jie_c, and each inserted row carries only one of the two.
    return {
        {QStringLiteral("delete from s_jie_ls")},
        {QStringLiteral("INSERT INTO s_jie_ls (sname,s_s ) SELECT s_user.s_name as s_name, "
                        "sum(s_jie_r.j_yuMoney) as ss FROM s_jie_r INNER JOIN s_user ON "
                        "s_jie_r.j_jiekuanren = s_user.id group by s_name")},
        {QStringLiteral("INSERT INTO s_jie_ls (sname,s_z ) SELECT s_user.s_name as s_name, "
                        "sum(s_jie_c.j_yuMoney) as ss FROM s_jie_c INNER JOIN s_user ON "
                        "s_jie_c.j_jiekuanren = s_user.id group by s_name")},
    };
}

bench::PageBench debtReport()
{
    return {
        "Tzqbb",
        "Tzqbb (debts report)",
        [] {
            Tzqbb page;
            page.create();
            page.DBChart1->flush();
        },
        [] {
            // The month bounds are computed each time the list is built and passed as yyyy-MM-dd
            // text.
            std::vector<Statement> statements{
                {QStringLiteral("select * from s_jie_c where j_date Between :t1 And :t2"),
                 {{QStringLiteral("t1"), iso(firstOfMonth())},
                  {QStringLiteral("t2"), iso(Clock::today())}}},
                {AccountNamesSql},
                {MemberNamesSql},
            };
            // The fill goes between the name lists and the final sum, as the page runs it.
            for (Statement& s : outstandingFill())
                statements.push_back(std::move(s));
            // Summing by sname merges a member's s_s row and s_z row into one line.
            statements.push_back({QStringLiteral(
                "SELECT sname,sum(s_s) as s_s,sum(s_z) as s_z from s_jie_ls group by sname")});
            return statements;
        },
        [](RawDb& raw) {
            // list is kept apart from rest because it is the only statement with parameters.
            sqlite3_stmt* list =
                raw.prepare("SELECT * FROM s_jie_c WHERE j_date BETWEEN ?1 AND ?2");
            // Between BEGIN IMMEDIATE and COMMIT, the delete and a single UNION ALL insert stand
            // in for the page's three writes.
            std::vector<sqlite3_stmt*> rest{
                raw.prepare("SELECT id, z_name FROM s_zhanghu"),
                raw.prepare("SELECT id, s_name FROM s_user"),
                raw.prepare("BEGIN IMMEDIATE"),
                raw.prepare("DELETE FROM s_jie_ls"),
                raw.prepare("INSERT INTO s_jie_ls (sname, s_s, s_z)"
                            " SELECT u.s_name, sum(j.j_yuMoney), NULL FROM s_jie_r AS j"
                            " JOIN s_user AS u ON j.j_jiekuanren = u.id GROUP BY u.s_name"
                            " UNION ALL SELECT u.s_name, NULL, sum(j.j_yuMoney) FROM s_jie_c AS j"
                            " JOIN s_user AS u ON j.j_jiekuanren = u.id GROUP BY u.s_name"),
                raw.prepare("COMMIT"),
                raw.prepare("SELECT sname, sum(s_s), sum(s_z) FROM s_jie_ls GROUP BY sname"),
            };
            // The dates are bound on every run, inside the timed function, from Clock at that
            // moment, so their conversion counts in the floor's time.
            return std::function<void()>([&raw, list, rest] {
                const QByteArray from = iso(firstOfMonth()).toUtf8();
                const QByteArray to = iso(Clock::today()).toUtf8();
                sqlite3_bind_text(list, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(list, 2, to.constData(), int(to.size()), SQLITE_TRANSIENT);
                raw.run(list);
                for (sqlite3_stmt* s : rest)
                    raw.run(s);
            });
        },
    };
}

// The two ledgers share ledger<P>, each with its own kind and table pair: s_jie_r with s_jie_r_h,
// and s_jie_c with s_jie_c_h.
const bench::RegisterPageBench debtPages{{
    ledger<Tjrjc>("Tjrjc", "Tjrjc (borrowed-in ledger)", BorrowedLedger, "s_jie_r", "s_jie_r_h"),
    ledger<Tjcgl>("Tjcgl", "Tjcgl (lent-out ledger)", LentLedger, "s_jie_c", "s_jie_c_h"),
    debtReport(),
}};

} // namespace
