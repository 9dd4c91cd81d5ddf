// vormel-pagebench [--max N] [--explain]: times the opening of the program's pages,
// offscreen with their real widgets, on demo books of 10,000, 100,000 and 1,000,000
// records (up to N), with "today" pinned. The pages are the home dashboard Tf_main,
// the income and expense entry pages Tsrjz and Tzcjz, the flow report Tlsbb, and every
// page of the table that the files under bench/pages/ fill (pagebenchtable.h).
//   layer: `{ Page page; page.create(); }` on Connection::shared(): construction with
//     every widget, the creation (background, then FormCreate with its statements),
//     and the destruction. No skin is installed, so the background is empty, and the
//     page is never shown or painted. The home page starts from stale account figures,
//     as after a new record.
//   floor: what the page fills at its creation (the same figures, lists and writes) by
//     the fewest hand-made SQLite statements on the same file, prepared once, built-in
//     functions only, dates as ranges of the s_date indexes.
//   statements: the page's statements in a row through Query (translation cached, in
//     one transaction when they write, as the page runs them), beside the same floor.
// Each figure is the median of several runs after one warm-up. Once per size the page's
// figures and lists are compared with the hand-made ones; a difference prints a warning.
// What Qt logs meanwhile is counted and summed up after the table.
// --explain adds, per size and page, where the time goes: construction alone, create()
// alone, the page's own refresh, the chart's rebuilds, the statements one at a time
// through Query (each with its translation and query plan), the flow report's fill of
// s_ls with and without one transaction, and the plans of the hand-made statements.
#include "balances.h"
#include "benchcommon.h"
#include "demogenerator.h"
#include "pagebenchtable.h"
#include "schema.h"

#include "bookkeeping/entrypage.h"
#include "bookkeeping/tf_main.h"
#include "bookkeeping/tlsbb.h"
#include "core/clock.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/jettranslator.h"
#include "db/query.h"

#include <QApplication>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace bench;

namespace {

// ---- reading hand-made statements -------------------------------------------------

// A field as the floor reads it: text kept as bytes, anything else as a number.
struct Cell
{
    double number = 0;
    std::string text;
};
using Rows = std::vector<std::vector<Cell>>;

// Every row of a prepared statement, then the statement reset for its next run.
Rows fetch(RawDb& raw, sqlite3_stmt* stmt)
{
    Rows out;
    const int columns = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<Cell> row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                row[size_t(c)].text.assign(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                    size_t(sqlite3_column_bytes(stmt, c)));
            else
                row[size_t(c)].number = sqlite3_column_double(stmt, c);
        }
        out.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(raw.handle())));
    return out;
}

void bindText(sqlite3_stmt* stmt, int index, const QByteArray& text)
{
    sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

QByteArray isoDate(const QDate& day)
{
    return day.toString(Qt::ISODate).toUtf8();
}

double columnSum(const Rows& rows, size_t column)
{
    double sum = 0;
    for (const auto& row : rows)
        sum += row[column].number;
    return sum;
}

// ---- the pages' statements, as their creation runs them (for --explain) --------------

QString entrySql(const QString& pattern, const EntryKind& kind)
{
    return QString(pattern)
        .replace(QStringLiteral("{records}"), QString::fromUtf16(kind.records))
        .replace(QStringLiteral("{view}"), QString::fromUtf16(kind.recordView));
}

std::vector<Statement> homeStatements()
{
    std::vector<Statement> out;
    // The clean-up runs in its SQLite form, beside the dialect's text it stands for.
    const QStringList balances = balanceStatements(true);
    const QList<QByteArray> cleanup = orphanCleanupStatements();
    for (qsizetype i = 0; i < balances.size(); ++i)
        out.push_back({balances[i], {}, i < cleanup.size() ? cleanup[i] : QByteArray()});
    for (const QString& s : dashboard)
        out.push_back({s, {}});
    out.push_back({QStringLiteral("select sum(z_yue) as csmoney from s_zhanghu"), {}});
    out.push_back(
        {QStringLiteral(
             "select z_name as s_name,sum(z_yue) as xmoney from s_zhanghu group by z_name"),
         {}});
    return out;
}

std::vector<Statement> entryStatements(const EntryKind& kind)
{
    const QDate today = Clock::today();
    return {
        {QStringLiteral("select * from s_user"), {}},
        {QStringLiteral("select * from s_zhanghu"), {}},
        {entrySql(QStringLiteral("select top 7 sum(s_jine) as aaa ,s_date from {records}  group "
                                 "by s_date order by s_date desc"),
                  kind),
         {}},
        {entrySql(QStringLiteral("select id as 编号,s_date as 时间 ,f_name as 项目,s_name as "
                                 "收付款人,s_jine as 金额,z_name as 账户,s_other as 备注  from "
                                 "{view} where  s_date=:d order by id"),
                  kind),
         {{QStringLiteral("d"), today}}},
    };
}

std::vector<Statement> reportStatements(const QDate& firstDay)
{
    const QDate today = Clock::today();
    const Value from = QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
    const Value to = today.toString(QStringLiteral("yyyy-MM-dd"));
    const Value day = firstDay.isValid() ? Value(firstDay) : Value(to);
    return {
        {QStringLiteral("delete from s_ls"), {}},
        {QStringLiteral("INSERT INTO s_ls (s_date,s_a) SELECT s_date, sum(v_shouru.s_jine) AS a "
                        "FROM v_shouru WHERE  s_date between :s1 and :s2 GROUP BY s_date;"),
         {{QStringLiteral("s1"), from}, {QStringLiteral("s2"), to}}},
        {QStringLiteral("INSERT INTO s_ls (s_date,s_b) SELECT s_date, sum(v_zhichu.s_jine) AS a "
                        "FROM v_zhichu WHERE   s_date between :s3 and :s4 GROUP BY s_date;"),
         {{QStringLiteral("s3"), from}, {QStringLiteral("s4"), to}}},
        {QStringLiteral("select s_date as x_d,sum(s_a) as a ,sum(s_b) as b from s_ls group by "
                        "s_date order by s_date"),
         {}},
        {QStringLiteral("select f_name as 项目,s_name as 收付款人,s_jine as 金额,z_name as "
                        "账户,s_other as 备注 from v_zhichu where s_date=:s_date order by id"),
         {{QStringLiteral("s_date"), day}}},
        {QStringLiteral("select f_name as 项目,s_name as 收付款人,s_jine as 金额,z_name as "
                        "账户,s_other as 备注 from v_shouru where s_date=:s_date order by id"),
         {{QStringLiteral("s_date"), day}}},
    };
}

// ---- the floors ----------------------------------------------------------------------

// The home page: the orphan clean-up and the account figures in one transaction, then
// its nine figures in one query (the month ranges as ?1..?3) and the account chart.
const char* const homeFigures =
    "SELECT (SELECT sum(s_jine) FROM s_shouru), (SELECT sum(s_jine) FROM s_zhichu),"
    " (SELECT sum(j_yuMoney) FROM s_jie_r), (SELECT sum(j_yuMoney) FROM s_jie_c),"
    " (SELECT sum(s_jine) FROM s_shouru WHERE s_date >= ?1 AND s_date < ?2),"
    " (SELECT sum(s_jine) FROM s_zhichu WHERE s_date >= ?1 AND s_date < ?2),"
    " (SELECT sum(s_jine) FROM s_shouru WHERE s_date >= ?3 AND s_date < ?1),"
    " (SELECT sum(s_jine) FROM s_zhichu WHERE s_date >= ?3 AND s_date < ?1),"
    " (SELECT sum(z_yue) FROM s_zhanghu)";
const char* const homeChart = "SELECT z_name, sum(z_yue) FROM s_zhanghu GROUP BY z_name";

struct HomeFloor
{
    std::vector<sqlite3_stmt*> write; // run in order, in one transaction
    sqlite3_stmt* figures;
    sqlite3_stmt* chart;
    Rows figureRow;
    Rows chartRows;

    explicit HomeFloor(RawDb& raw)
    {
        write.push_back(raw.prepare("BEGIN IMMEDIATE"));
        for (const char* sql : floorOrphans)
            write.push_back(raw.prepare(sql));
        write.push_back(raw.prepare(floorFigures));
        write.push_back(raw.prepare("COMMIT"));
        figures = raw.prepare(homeFigures);
        chart = raw.prepare(homeChart);
    }
    void run(RawDb& raw)
    {
        for (sqlite3_stmt* s : write)
            raw.run(s);
        const QDate today = Clock::today();
        const QDate thisMonth(today.year(), today.month(), 1);
        bindText(figures, 1, isoDate(thisMonth));
        bindText(figures, 2, isoDate(thisMonth.addMonths(1)));
        bindText(figures, 3, isoDate(thisMonth.addMonths(-1)));
        figureRow = fetch(raw, figures);
        chartRows = fetch(raw, chart);
    }
};

// The records of one day (?1) with the names of their category, member and account;
// %1 is the record table, %2 its category table.
const char* const recordsWithNames =
    " c.f_name, u.s_name, r.s_jine, a.z_name, r.s_other"
    " FROM %1 AS r LEFT JOIN %2 AS c ON c.id = r.f_fenleiid"
    " LEFT JOIN s_user AS u ON u.id = r.s_userid"
    " LEFT JOIN s_zhanghu AS a ON a.id = r.s_zhanghuid WHERE r.s_date = ?1";

// An entry page: the member and account choices in one query, the day totals of the
// seven latest days off the end of the date index, and today's records with names.
struct EntryFloor
{
    sqlite3_stmt* choices;
    sqlite3_stmt* recent;
    sqlite3_stmt* day;
    Rows choiceRows;
    Rows recentRows;
    Rows dayRows;

    EntryFloor(RawDb& raw, const EntryKind& kind)
    {
        const QString records = QString::fromUtf16(kind.records);
        const QString categories = QString::fromUtf16(kind.categories->table);
        choices = raw.prepare("SELECT 0, id, s_name FROM s_user"
                              " UNION ALL SELECT 1, id, z_name FROM s_zhanghu");
        recent = raw.prepare(
            QStringLiteral("SELECT s_date, sum(s_jine) FROM %1 GROUP BY s_date ORDER BY s_date "
                           "DESC LIMIT 7")
                .arg(records)
                .toUtf8()
                .constData());
        day =
            raw.prepare(QStringLiteral("SELECT r.id, r.s_date,")
                            .append(QString::fromLatin1(recordsWithNames).arg(records, categories))
                            .append(QStringLiteral(" ORDER BY r.id"))
                            .toUtf8()
                            .constData());
    }
    void run(RawDb& raw)
    {
        choiceRows = fetch(raw, choices);
        recentRows = fetch(raw, recent);
        bindText(day, 1, isoDate(Clock::today()));
        dayRows = fetch(raw, day);
    }
    std::vector<sqlite3_stmt*> statements() const { return {choices, recent, day}; }
};

// The flow report: s_ls emptied and filled with both kinds of day totals in one
// transaction, the day list read back from it, and the records of its first day, both
// kinds in one query.
struct ReportFloor
{
    std::vector<sqlite3_stmt*> write; // run in order, in one transaction
    sqlite3_stmt* fill;
    sqlite3_stmt* totals;
    sqlite3_stmt* day;
    Rows totalRows;
    Rows dayRows;

    explicit ReportFloor(RawDb& raw)
    {
        write.push_back(raw.prepare("BEGIN IMMEDIATE"));
        write.push_back(raw.prepare("DELETE FROM s_ls"));
        fill = raw.prepare(
            "INSERT INTO s_ls (s_date, s_a, s_b)"
            " SELECT s_date, sum(s_jine), NULL FROM s_shouru WHERE s_date BETWEEN ?1 AND ?2"
            " GROUP BY s_date"
            " UNION ALL SELECT s_date, NULL, sum(s_jine) FROM s_zhichu"
            " WHERE s_date BETWEEN ?1 AND ?2 GROUP BY s_date");
        write.push_back(fill);
        write.push_back(raw.prepare("COMMIT"));
        totals = raw.prepare(
            "SELECT s_date, sum(s_a), sum(s_b) FROM s_ls GROUP BY s_date ORDER BY s_date");
        const QString names = QString::fromLatin1(recordsWithNames);
        const QByteArray both = (QStringLiteral("SELECT 0,") +
                                 names.arg(QStringLiteral("s_shouru"), QStringLiteral("s_fl_s")) +
                                 QStringLiteral(" UNION ALL SELECT 1,") +
                                 names.arg(QStringLiteral("s_zhichu"), QStringLiteral("s_fl_z")))
                                    .toUtf8();
        day = raw.prepare(both.constData());
    }
    void run(RawDb& raw)
    {
        const QDate today = Clock::today();
        bindText(fill, 1, isoDate(QDate(today.year(), today.month(), 1)));
        bindText(fill, 2, isoDate(today));
        for (sqlite3_stmt* s : write)
            raw.run(s);
        totalRows = fetch(raw, totals);
        dayRows.clear();
        if (totalRows.empty())
            return;
        bindText(day, 1, QByteArray::fromStdString(totalRows.front()[0].text));
        dayRows = fetch(raw, day);
    }
    std::vector<sqlite3_stmt*> statements() const { return {write[1], fill, totals, day}; }
};

// ---- comparing the page with the floor -----------------------------------------------

struct Checker
{
    std::int64_t size;
    const char* page;
    int warnings = 0;

    void same(const char* what, double layer, double floor)
    {
        if (cents(layer) == cents(floor))
            return;
        ++warnings;
        std::printf("WARNING: %lld records, %s: %s: page %.2f, by hand %.2f\n",
                    static_cast<long long>(size), page, what, layer, floor);
    }
};

double labelFigure(const QLabel* label)
{
    const std::optional<Money> m = Money::parse(label->text());
    return m ? m->toDouble() : -1e300;
}

double pointSum(const Chart* chart, int series = 0)
{
    double sum = 0;
    for (const Chart::Point& p : chart->points(series))
        sum += p.value;
    return sum;
}

double recordSum(const RecordSet& records, const QString& column)
{
    double sum = 0;
    for (int r = 0; r < records.rowCount(); ++r)
        sum += records.value(r, column).toMoney().toDouble();
    return sum;
}

void checkHome(Checker& c, const Tf_main& page, const HomeFloor& floor)
{
    const QLabel* const labels[] = {page.Label2, page.Label3,  page.Label4,
                                    page.Label5, page.Label7,  page.Label8,
                                    page.Label9, page.Label10, page.Label6};
    const char* const names[] = {"income",
                                 "expense",
                                 "borrowed",
                                 "lent",
                                 "income this month",
                                 "expense this month",
                                 "income last month",
                                 "expense last month",
                                 "total balance"};
    for (size_t i = 0; i < std::size(labels); ++i)
        c.same(names[i], labelFigure(labels[i]), floor.figureRow.at(0).at(i).number);
    c.same("account bars", double(page.DBChart1->points(0).size()), double(floor.chartRows.size()));
    c.same("account bar total", pointSum(page.DBChart1), columnSum(floor.chartRows, 1));
}

void checkEntry(Checker& c, const EntryPage& page, const EntryFloor& floor)
{
    int members = 0;
    for (const auto& row : floor.choiceRows)
        members += row[0].number == 0 ? 1 : 0;
    c.same("members", page.DBLookupComboboxEh1->count(), members);
    c.same("accounts", page.DBLookupComboboxEh2->count(),
           double(floor.choiceRows.size()) - members);
    c.same("recent days", double(page.DBChart1->points(0).size()), double(floor.recentRows.size()));
    c.same("recent day totals", pointSum(page.DBChart1), columnSum(floor.recentRows, 1));
    const RecordSet& records = page.DBGridEh1->records();
    c.same("records of today", records.rowCount(), double(floor.dayRows.size()));
    c.same("amount of today", recordSum(records, QStringLiteral("金额")),
           columnSum(floor.dayRows, 4));
}

void checkReport(Checker& c, const Tlsbb& page, const ReportFloor& floor)
{
    const RecordSet& days = page.DBGridEh10->records();
    c.same("days", days.rowCount(), double(floor.totalRows.size()));
    c.same("income of the range", recordSum(days, QStringLiteral("a")),
           columnSum(floor.totalRows, 1));
    c.same("expense of the range", recordSum(days, QStringLiteral("b")),
           columnSum(floor.totalRows, 2));
    Rows income;
    Rows expense;
    for (const auto& row : floor.dayRows)
        (row[0].number == 0 ? income : expense).push_back(row);
    const RecordSet& incomeRecords = page.DBGridEh12->records();
    const RecordSet& expenseRecords = page.DBGridEh11->records();
    c.same("income records of the day", incomeRecords.rowCount(), double(income.size()));
    c.same("expense records of the day", expenseRecords.rowCount(), double(expense.size()));
    c.same("income of the day", recordSum(incomeRecords, QStringLiteral("金额")),
           columnSum(income, 3));
    c.same("expense of the day", recordSum(expenseRecords, QStringLiteral("金额")),
           columnSum(expense, 3));
}

// ---- measuring -----------------------------------------------------------------------

// What Qt writes while the pages are made is counted by page and message instead of
// going to the terminal inside the timings; a summary follows the table.
struct QtMessages
{
    QString page;
    QMap<QPair<QString, QString>, int> counts;
};
QtMessages& qtMessages()
{
    static QtMessages messages;
    return messages;
}
void countQtMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    ++qtMessages().counts[{qtMessages().page, text}];
}
void printQtMessages()
{
    for (auto it = qtMessages().counts.cbegin(); it != qtMessages().counts.cend(); ++it)
        std::printf("# Qt said %d times, in %s: %s\n", it.value(),
                    it.key().first.toUtf8().constData(), it.key().second.toUtf8().constData());
}

// Between runs: what Qt left to be deleted later goes now, outside the timing.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct TimedStatement
{
    QString jet;
    QByteArray sql;
    double ms;
    int rows;
};

// Each statement on its own through Query, `before` untimed ahead of every run.
// One statement through the layer (or straight on SQLite, for a native one); the rows
// it returned or changed.
int runStatement(const Statement& s, Query& q, bool returnsRows)
{
    Connection& connection = Connection::shared();
    if (!s.native.isEmpty()) {
        connection.execScript(s.native);
        return sqlite3_changes(connection.handle());
    }
    if (returnsRows) {
        q.open();
        return q.rowCount();
    }
    return q.execute();
}

// A query per statement, its text set and its parameters bound, as a page holds them.
struct PreparedStatements
{
    explicit PreparedStatements(const std::vector<Statement>& statements)
    {
        for (const Statement& s : statements) {
            translations.push_back(translateJet(s.jet));
            queries.push_back(std::make_unique<Query>(Connection::shared(), s.jet, s.parameters));
        }
    }
    std::vector<JetTranslation> translations;
    std::vector<std::unique_ptr<Query>> queries;
};

// Each statement on its own through Query, `before` untimed ahead of every run.
std::vector<TimedStatement> timeStatements(const std::vector<Statement>& statements,
                                           const std::function<void()>& before, int runs)
{
    std::vector<TimedStatement> out;
    PreparedStatements prepared(statements);
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& s = statements[i];
        const bool returnsRows = prepared.translations[i].returnsRows;
        int rows = 0;
        const double ms = timeMedian(
            runs, [&] { rows = runStatement(s, *prepared.queries[i], returnsRows); }, before);
        out.push_back(
            {s.jet, s.native.isEmpty() ? prepared.translations[i].sql : s.native, ms, rows});
    }
    return out;
}

// All the statements in a row through Query, as the page runs them: in one transaction
// when any of them writes (the page writes in transactions, as the floor does, so the
// disk is waited for once), without one when they only read.
double timeStatementsTogether(const std::vector<Statement>& statements,
                              const std::function<void()>& before, int runs)
{
    PreparedStatements prepared(statements);
    bool writes = false;
    for (const JetTranslation& t : prepared.translations)
        writes = writes || !t.returnsRows;
    Connection& connection = Connection::shared();
    return timeMedian(
        runs,
        [&] {
            std::optional<TransactionGuard> transaction;
            if (writes)
                transaction.emplace(connection);
            for (size_t i = 0; i < statements.size(); ++i)
                runStatement(statements[i], *prepared.queries[i],
                             prepared.translations[i].returnsRows);
            if (transaction)
                transaction->commit();
        },
        before);
}

double totalMs(const std::vector<TimedStatement>& statements)
{
    double sum = 0;
    for (const TimedStatement& s : statements)
        sum += s.ms;
    return sum;
}

void printStatements(const char* page, const std::vector<TimedStatement>& statements, int runs)
{
    std::printf("\n## %s: its statements through Query (median of %d runs)\n", page, runs);
    for (const TimedStatement& s : statements) {
        std::printf("\n%.3f ms  %d rows  %s\n  -> %s\n", s.ms, s.rows,
                    s.jet.simplified().toUtf8().constData(), s.sql.constData());
        printPlan(Connection::shared().handle(), s.sql);
    }
}

void printPart(double ms, const char* what)
{
    std::printf("%10.3f ms  %s\n", ms, what);
}

void printStatementsPart(const std::vector<TimedStatement>& statements, double floorMs)
{
    std::printf("%10.3f ms  its %zu statements through Query, one at a time (the hand-made "
                "ones: %.3f ms, %.1fx)\n",
                totalMs(statements), statements.size(), floorMs, totalMs(statements) / floorMs);
}

void explainFloor(const char* page, const std::vector<sqlite3_stmt*>& statements, RawDb& raw)
{
    std::printf("\n## %s: the hand-made statements\n", page);
    for (sqlite3_stmt* s : statements) {
        const QByteArray sql(sqlite3_sql(s));
        std::printf("\n%s\n", sql.constData());
        printPlan(raw.handle(), sql);
    }
}

template <class PageType> double timeConstruction(int runs)
{
    return timeMedian(
        runs, [] { PageType page; }, settle);
}

// create() alone: each page is made, and the one before destroyed, outside the timing.
template <class PageType> double timeCreate(int runs, const std::function<void()>& before = {})
{
    std::unique_ptr<PageType> page;
    return timeMedian(
        runs, [&] { page->create(); },
        [&] {
            page.reset();
            settle();
            if (before)
                before();
            page = std::make_unique<PageType>();
        });
}

// A page from the table (bench/pages/): its opening, its statements through Query and
// its floor.
void benchTablePage(const PageBench& page, std::int64_t size, int runs, bool withExplain,
                    RawDb& raw, std::vector<Row>& rows)
{
    qtMessages().page = QString::fromStdString(page.name);
    const std::function<void()> floor = page.floor(raw);
    const std::function<void()> before = [&] {
        settle();
        if (page.before)
            page.before();
    };
    const double layer = timeMedian(runs, page.open, before);
    const double hand = timeMedian(runs, floor, page.before);
    rows.push_back({size, page.title, "ms", layer, hand});
    const std::vector<Statement> statements = page.statements();
    rows.push_back({size, page.name + " statements", "ms",
                    timeStatementsTogether(statements, page.before, runs), hand});
    if (withExplain) {
        std::printf("\n## %s: where the time goes (medians of %d runs)\n", page.name.c_str(), runs);
        printPart(layer, "the whole opening, as in the table");
        const auto timed = timeStatements(statements, page.before, runs);
        printStatementsPart(timed, hand);
        printStatements(page.name.c_str(), timed, runs);
    }
}

void benchSize(std::int64_t size, bool withExplain, std::vector<Row>& rows)
{
    QTemporaryDir dir;
    Connection& connection = Connection::shared();
    const QString path = generateBenchDatabase(dir, connection, size);

    RawDb raw(path);
    const int runs = size >= 1000000 ? 5 : 15;
    int warnings = 0;

    // The home page, from stale account figures as after a new record.
    {
        qtMessages().page = QStringLiteral("Tf_main");
        HomeFloor floor(raw);
        sqlite3_stmt* rawStale = raw.prepare(staleFigures);
        const auto stale = [&] { connection.execScript(staleFigures); };
        const double layer = timeMedian(
            runs,
            [] {
                Tf_main page;
                page.create();
                page.DBChart1->flush();
            },
            [&] {
                settle();
                stale();
            });
        const double hand = timeMedian(
            runs, [&] { floor.run(raw); }, [&] { raw.run(rawStale); });
        rows.push_back({size, "Tf_main (home dashboard)", "ms", layer, hand});
        rows.push_back({size, "Tf_main statements", "ms",
                        timeStatementsTogether(homeStatements(), stale, runs), hand});
        Checker check{size, "Tf_main"};
        stale();
        Tf_main page;
        page.create();
        raw.run(rawStale);
        floor.run(raw);
        checkHome(check, page, floor);
        warnings += check.warnings;
        if (withExplain) {
            std::printf("\n## Tf_main: where the time goes (medians of %d runs)\n", runs);
            printPart(layer, "the whole opening, as in the table");
            printPart(timeConstruction<Tf_main>(runs), "construction and destruction alone");
            printPart(timeCreate<Tf_main>(runs, stale), "create() alone");
            printPart(timeMedian(runs,
                                 [&] {
                                     page.Image2Click();
                                     page.DBChart1->flush();
                                 }),
                      "Image2Click: the account chart again (one rebuild)");
            const auto statements = timeStatements(homeStatements(), stale, runs);
            printStatementsPart(statements, hand);
            printStatements("Tf_main", statements, runs);
            std::vector<sqlite3_stmt*> handStatements = floor.write;
            handStatements.push_back(floor.figures);
            handStatements.push_back(floor.chart);
            explainFloor("Tf_main", handStatements, raw);
        }
    }

    // The entry pages.
    const auto entry = [&]<class PageType>(const char* name, const char* title,
                                           const EntryKind& kind) {
        qtMessages().page = QString::fromLatin1(name);
        EntryFloor floor(raw, kind);
        const double layer = timeMedian(
            runs,
            [] {
                PageType page;
                page.create();
                page.DBChart1->flush();
            },
            settle);
        const double hand = timeMedian(runs, [&] { floor.run(raw); });
        rows.push_back({size, title, "ms", layer, hand});
        rows.push_back({size, std::string(name) + " statements", "ms",
                        timeStatementsTogether(entryStatements(kind), {}, runs), hand});
        Checker check{size, name};
        PageType page;
        page.create();
        floor.run(raw);
        checkEntry(check, page, floor);
        warnings += check.warnings;
        if (withExplain) {
            std::printf("\n## %s: where the time goes (medians of %d runs)\n", name, runs);
            printPart(layer, "the whole opening, as in the table");
            printPart(timeConstruction<PageType>(runs), "construction and destruction alone");
            printPart(timeCreate<PageType>(runs), "create() alone");
            Chart* chart = page.DBChart1;
            printPart(timeMedian(runs,
                                 [&] {
                                     page.Button8Click();
                                     chart->flush();
                                 }),
                      "Button8Click: the recent days chart and the day list again");
            const std::vector<Chart::Point> points = chart->points(0);
            printPart(timeMedian(runs,
                                 [&] {
                                     chart->clear();
                                     for (const Chart::Point& p : points)
                                         chart->addPoint(p.label, p.value);
                                     chart->flush();
                                 }),
                      "the chart's part of it: clear() and one addPoint() per day, drawn once");
            printPart(timeMedian(runs,
                                 [&] {
                                     chart->setStyle(chart->style());
                                     chart->flush();
                                 }),
                      "one rebuild of that chart with its bars");
            printPart(timeMedian(runs,
                                 [&] {
                                     Chart alone;
                                     alone.setSeries(0, QString(), Qt::red);
                                     alone.setStyle(chart->style());
                                     alone.flush();
                                 }),
                      "that chart made and destroyed alone, as the page makes it (one rebuild)");
            const auto statements = timeStatements(entryStatements(kind), {}, runs);
            printStatementsPart(statements, hand);
            printStatements(name, statements, runs);
            explainFloor(name, floor.statements(), raw);
        }
    };
    entry.operator()<Tsrjz>("Tsrjz", "Tsrjz (income entry)", IncomeEntry);
    entry.operator()<Tzcjz>("Tzcjz", "Tzcjz (expense entry)", ExpenseEntry);

    // The flow report.
    {
        qtMessages().page = QStringLiteral("Tlsbb");
        ReportFloor floor(raw);
        const double layer = timeMedian(
            runs,
            [] {
                Tlsbb page;
                page.create();
            },
            settle);
        const double hand = timeMedian(runs, [&] { floor.run(raw); });
        rows.push_back({size, "Tlsbb (flow report)", "ms", layer, hand});
        const QDate firstDay =
            floor.totalRows.empty()
                ? QDate()
                : QDate::fromString(QString::fromStdString(floor.totalRows.front()[0].text),
                                    Qt::ISODate);
        // Each statement from the table as the page leaves it.
        const std::vector<Statement> all = reportStatements(firstDay);
        rows.push_back({size, "Tlsbb statements", "ms",
                        timeStatementsTogether(
                            all, [&] { floor.run(raw); }, runs),
                        hand});
        Checker check{size, "Tlsbb"};
        Tlsbb page;
        page.create();
        floor.run(raw);
        checkReport(check, page, floor);
        warnings += check.warnings;
        if (withExplain) {
            std::printf("\n## Tlsbb: where the time goes (medians of %d runs)\n", runs);
            printPart(layer, "the whole opening, as in the table");
            printPart(timeConstruction<Tlsbb>(runs), "construction and destruction alone");
            printPart(timeCreate<Tlsbb>(runs), "create() alone");
            const auto statements = timeStatements(
                all, [&] { floor.run(raw); }, runs);
            printPart(timeMedian(runs, [&] { page.Button43Click(); }),
                      "Button43Click: s_ls filled, the day list and the day's records again");
            printStatementsPart(statements, hand);
            const std::vector<Statement> fill(all.begin(), all.begin() + 3);
            printPart(timeMedian(runs,
                                 [&] {
                                     for (const Statement& s : fill)
                                         Query::exec(connection, s.jet, s.parameters);
                                 }),
                      "its fill of s_ls (delete, two inserts) as it runs, each statement "
                      "committing on its own");
            printPart(timeMedian(runs,
                                 [&] {
                                     TransactionGuard transaction(connection);
                                     for (const Statement& s : fill)
                                         Query::exec(connection, s.jet, s.parameters);
                                     transaction.commit();
                                 }),
                      "the same fill inside one transaction");
            printStatements("Tlsbb", statements, runs);
            explainFloor("Tlsbb", floor.statements(), raw);
        }
    }
    for (const PageBench& page : pageBenches())
        benchTablePage(page, size, runs, withExplain, raw, rows);
    if (withExplain)
        std::printf("\n");
    if (warnings == 0)
        std::printf("# %lld records: every page shows what the hand-made statements read\n",
                    static_cast<long long>(size));
    std::fflush(stdout);
    connection.close();
}

// The goals: at 100,000 records every page opens in under 50 ms and its statements
// through Query take at most twice the hand-made ones; at 1,000,000 records no page opens
// in over 300 ms.
bool isStatementsRow(const Row& r)
{
    const std::string suffix = " statements";
    return r.measurement.size() > suffix.size() &&
           r.measurement.compare(r.measurement.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void printTargets(const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        const auto size = static_cast<long long>(r.size);
        const char* page = r.measurement.c_str();
        if (r.size == 100000 && isStatementsRow(r))
            std::printf("# target %lld %-26s at most 2x the hand-made ones: %s\n", size, page,
                        r.layer <= 2.0 * r.floor ? "met" : "MISSED");
        else if (r.size == 100000)
            std::printf("# target %lld %-26s under 50 ms: %s\n", size, page,
                        r.layer < 50.0 ? "met" : "MISSED");
        else if (r.size == 1000000 && !isStatementsRow(r))
            std::printf("# target %lld %-26s under 300 ms: %s\n", size, page,
                        r.layer < 300.0 ? "met" : "MISSED");
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtMessages().page = QStringLiteral("the start");
    qInstallMessageHandler(countQtMessage);
    QApplication app(argc, argv);
    const auto options = parseOptions(argc, argv, "vormel-pagebench");
    if (!options)
        return 2;
    const std::int64_t max = options->max;
    const bool withExplain = options->explain;
    Clock::setFixedDate(benchToday);
    std::printf("# today %s, seed %llu, SQLite %s, Qt %s\n",
                benchToday.toString(Qt::ISODate).toUtf8().constData(),
                static_cast<unsigned long long>(benchSeed), sqlite3_libversion(), qVersion());
    std::vector<Row> rows;
    try {
        for (std::int64_t size : {std::int64_t(10000), std::int64_t(100000), std::int64_t(1000000)})
            if (size <= max)
                benchSize(size, withExplain, rows);
    } catch (const DbError& e) {
        std::fprintf(stderr, "vormel-pagebench: %s\n", e.what());
        return 1;
    }
    printTable(rows, "page");
    printTargets(rows);
    printQtMessages();
    return 0;
}
