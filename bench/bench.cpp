// vormel-bench [--max N] [--explain]: times the database layer against plain SQLite on
// demo books of 10,000, 100,000 and 1,000,000 records (up to N), with "today" pinned:
//   RecomputeBalances(connection, true) through the layer, against the same account
//     figures written by hand-made SQLite statements;
//   the eight figures of the home page through Query, statement by statement as the
//     page runs them, against one hand-made SQLite query over the base tables;
//   three statements with parameters typed by a user (dates, a name) through Query,
//     against the same statements by hand with the values bound as text;
//   translateJetUncached over those statements (microseconds per statement).
// Each figure is the median of several runs after one warm-up. The layer's and the
// hand-made figures are compared once per size; a difference prints a warning.
// --explain adds, per size, each statement's translation, query plan and median time.
#include "balances.h"
#include "benchcommon.h"
#include "demogenerator.h"
#include "schema.h"

#include "core/clock.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/jettranslator.h"
#include "db/query.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace bench;

namespace {

// The same eight figures by hand: built-in sum over the base tables (each record
// joins at most one category, member and account, so the views add no rows), the
// months as ranges of the s_date index.
const char* const floorDashboard =
    "SELECT (SELECT sum(s_jine) FROM s_shouru), (SELECT sum(s_jine) FROM s_zhichu),"
    " (SELECT sum(j_yuMoney) FROM s_jie_r), (SELECT sum(j_yuMoney) FROM s_jie_c),"
    " (SELECT sum(s_jine) FROM s_shouru WHERE s_date >= ?1 AND s_date < ?2),"
    " (SELECT sum(s_jine) FROM s_zhichu WHERE s_date >= ?1 AND s_date < ?2),"
    " (SELECT sum(s_jine) FROM s_shouru WHERE s_date >= ?3 AND s_date < ?1),"
    " (SELECT sum(s_jine) FROM s_zhichu WHERE s_date >= ?3 AND s_date < ?1)";

const char* const allStale =
    "UPDATE s_zhanghu SET z_shouru = -1, z_zhichu = -1, z_jiechu = -1, z_jieru = -1,"
    " z_huanc = -1, z_huanr = -1, z_zhuanc = -1, z_zhuanr = -1, z_jie = -1, z_huan = -1,"
    " z_zhuangzhang = -1, z_yue = -1";

const char* const accountColumns =
    "SELECT id, z_shouru, z_zhichu, z_jiechu, z_jieru, z_huanc, z_huanr, z_zhuanc,"
    " z_zhuanr, z_jie, z_huan, z_zhuangzhang, z_yue FROM s_zhanghu ORDER BY id";

QString oneLine(const QString& s)
{
    return s.simplified();
}

void explain(Connection& connection, RawDb& raw, int runs)
{
    std::printf("\n## statements through the layer (median of %d runs, every account figure stale "
                "before each)\n",
                runs);
    QStringList statements = balanceStatements(true);
    statements << dashboard;
    for (const QString& jet : statements) {
        const JetTranslation t = translateJet(jet);
        Query q(connection);
        q.setSql(jet);
        const double ms = timeMedian(
            runs,
            [&] {
                if (t.returnsRows)
                    q.open();
                else
                    q.execute();
            },
            [&] { connection.execScript(allStale); });
        std::printf("\n%.3f ms  %s\n  -> %s\n", ms, oneLine(jet).toUtf8().constData(),
                    t.sql.constData());
        printPlan(connection.handle(), t.sql);
    }
    std::printf("\n## the hand-made statements\n");
    std::vector<const char*> handMade(std::begin(floorOrphans), std::end(floorOrphans));
    handMade.push_back(floorFigures);
    handMade.push_back(floorDashboard);
    for (const char* sql : handMade) {
        std::printf("\n%s\n", sql);
        printPlan(raw.handle(), sql);
    }

    // Where the time of RecomputeBalances goes: the commit after each statement, and
    // the clean-up's scan of the whole tables.
    std::printf("\n## RecomputeBalances(connection, true), taken apart (median of %d runs)\n",
                runs);
    auto stale = [&] { connection.execScript(staleFigures); };
    std::printf("%10.3f ms  as it runs (each statement commits)\n",
                timeMedian(
                    runs, [&] { RecomputeBalances(connection, true); }, stale));
    std::printf("%10.3f ms  the same inside one transaction\n",
                timeMedian(
                    runs,
                    [&] {
                        TransactionGuard transaction(connection);
                        RecomputeBalances(connection, true);
                        transaction.commit();
                    },
                    stale));
    const QStringList cleanup = balanceStatements(true).mid(0, 2);
    std::printf("%10.3f ms  the two clean-up DELETEs of the dialect alone\n", timeMedian(runs, [&] {
                    for (const QString& s : cleanup)
                        Query::exec(connection, s);
                }));
    std::printf("%10.3f ms  the clean-up as it runs (each distinct category visited once)\n",
                timeMedian(runs, [&] {
                    for (const QByteArray& s : orphanCleanupStatements())
                        connection.execScript(s);
                }));
    const char* const byIndex[] = {
        "DELETE FROM s_shouru WHERE rowid IN (SELECT rowid FROM s_shouru WHERE f_fenleiid NOT IN "
        "(SELECT id FROM s_fl_s))",
        "DELETE FROM s_zhichu WHERE rowid IN (SELECT rowid FROM s_zhichu WHERE f_fenleiid NOT IN "
        "(SELECT id FROM s_fl_z))",
    };
    std::vector<sqlite3_stmt*> byIndexStatements;
    for (const char* sql : byIndex)
        byIndexStatements.push_back(raw.prepare(sql));
    std::printf("%10.3f ms  the clean-up as DELETE ... WHERE rowid IN (SELECT rowid ...) (covering "
                "index scan)\n",
                timeMedian(runs, [&] {
                    for (sqlite3_stmt* s : byIndexStatements)
                        raw.run(s);
                }));
    for (const char* sql : byIndex) {
        std::printf("  %s\n", sql);
        printPlan(raw.handle(), sql);
    }
    std::printf("\n");
}

// Statements that bind what a user typed, as the entry pages and the reports do: the
// month's total between two dates, the day's records, a category by name. The layer
// binds each parameter as the type of the column it meets; the floor binds text.
struct BoundStatement
{
    QString jet;
    const char* sqlite;
};

const BoundStatement boundStatements[] = {
    {QStringLiteral("select sum(s_jine) as xmoney from v_zhichu where s_date between :t1 and :t2"),
     "SELECT sum(s_jine) FROM s_zhichu WHERE s_date BETWEEN ?1 AND ?2"},
    {QStringLiteral("select id, s_jine, s_other from s_zhichu where s_date=:t2 order by id"),
     "SELECT id, s_jine, s_other FROM s_zhichu WHERE s_date = ?2 ORDER BY id"},
    {QStringLiteral("select id from s_fl_z where f_name=:n"),
     "SELECT id FROM s_fl_z WHERE f_name = ?3"},
};

// The three statements through Query and by hand; returns the milliseconds of each side
// and warns when their first values differ.
std::pair<double, double> timeBoundStatements(Connection& connection, RawDb& raw, int runs,
                                              std::int64_t size)
{
    const QDate today = Clock::today();
    const QHash<QString, Value> parameters = {
        {QStringLiteral("t1"), QDate(today.year(), today.month(), 1).toString(Qt::ISODate)},
        {QStringLiteral("t2"), today.toString(Qt::ISODate)},
        {QStringLiteral("n"), QStringLiteral("早餐")},
    };
    std::vector<QString> layerFirst(std::size(boundStatements));
    const double layer = timeMedian(runs, [&] {
        for (size_t i = 0; i < std::size(boundStatements); ++i) {
            Query q(connection, boundStatements[i].jet, parameters);
            q.open();
            layerFirst[i] = q.rowCount() ? q.value(0, 0).toText() : QString();
        }
    });
    std::vector<sqlite3_stmt*> byHand;
    for (const BoundStatement& b : boundStatements)
        byHand.push_back(raw.prepare(b.sqlite));
    const QByteArray texts[] = {parameters[QStringLiteral("t1")].toText().toUtf8(),
                                parameters[QStringLiteral("t2")].toText().toUtf8(),
                                parameters[QStringLiteral("n")].toText().toUtf8()};
    std::vector<QString> floorFirst(std::size(boundStatements));
    const double floor = timeMedian(runs, [&] {
        for (size_t i = 0; i < byHand.size(); ++i) {
            sqlite3_stmt* stmt = byHand[i];
            // ?1, ?2 and ?3 are the texts in order; a statement binds those it names.
            for (int p = 1; p <= sqlite3_bind_parameter_count(stmt); ++p)
                sqlite3_bind_text(stmt, p, texts[p - 1].constData(), int(texts[p - 1].size()),
                                  SQLITE_TRANSIENT);
            floorFirst[i].clear();
            // Every row is read, as Query keeps them all.
            while (sqlite3_step(stmt) == SQLITE_ROW)
                if (floorFirst[i].isEmpty() && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
                    floorFirst[i] = QString::number(sqlite3_column_double(stmt, 0), 'f', 2);
            sqlite3_reset(stmt);
        }
    });
    for (size_t i = 0; i < layerFirst.size(); ++i)
        if (!layerFirst[i].isEmpty() &&
            QString::number(layerFirst[i].toDouble(), 'f', 2) != floorFirst[i])
            std::printf("WARNING: %lld records: bound statement %zu: layer %s, by hand %s\n",
                        static_cast<long long>(size), i + 1, layerFirst[i].toUtf8().constData(),
                        floorFirst[i].toUtf8().constData());
    return {layer, floor};
}

void benchSize(std::int64_t size, bool withExplain, std::vector<Row>& rows)
{
    QTemporaryDir dir;
    Connection connection;
    const QString path = generateBenchDatabase(dir, connection, size);

    RawDb raw(path);
    const int runs = size >= 1000000 ? 5 : 15;

    // a) account figures, with and without the home page's clean-up
    std::vector<sqlite3_stmt*> orphans;
    for (const char* sql : floorOrphans)
        orphans.push_back(raw.prepare(sql));
    sqlite3_stmt* figures = raw.prepare(floorFigures);
    sqlite3_stmt* rawStale = raw.prepare(staleFigures);
    auto byHand = [&](bool home) {
        if (home)
            for (sqlite3_stmt* s : orphans)
                raw.run(s);
        raw.run(figures);
    };
    for (const bool home : {true, false}) {
        const double layer = timeMedian(
            runs, [&] { RecomputeBalances(connection, home); },
            [&] { connection.execScript(staleFigures); });
        const double hand = timeMedian(
            runs, [&] { byHand(home); }, [&] { raw.run(rawStale); });
        rows.push_back({size,
                        home ? "RecomputeBalances, home page" : "RecomputeBalances, account page",
                        "ms", layer, hand});
    }
    // Both ways from every figure stale, with a record whose category is gone.
    sqlite3_stmt* orphan = raw.prepare(
        "INSERT INTO s_zhichu (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, s_date)"
        " VALUES (-1, 12.34, 1, '', 1, '2026-12-01')");
    sqlite3_stmt* rawAllStale = raw.prepare(allStale);
    raw.run(orphan);
    raw.run(rawAllStale);
    RecomputeBalances(connection, true);
    const auto layerFigures = raw.rows(accountColumns);
    raw.run(orphan);
    raw.run(rawAllStale);
    byHand(true);
    const auto handFigures = raw.rows(accountColumns);
    bool same =
        layerFigures.size() == handFigures.size() &&
        raw.rows("SELECT count(*) FROM s_zhichu WHERE f_fenleiid = -1").front().front() == 0;
    for (size_t r = 0; same && r < layerFigures.size(); ++r)
        for (size_t c = 0; c < layerFigures[r].size(); ++c)
            same = same && cents(layerFigures[r][c]) == cents(handFigures[r][c]);
    if (!same)
        std::printf("WARNING: %lld records: RecomputeBalances and the hand-made statements write "
                    "different figures\n",
                    static_cast<long long>(size));

    // b) the home page's eight figures
    std::vector<double> layerSums(dashboard.size());
    Query query(connection);
    const double layerDashboard = timeMedian(runs, [&] {
        for (qsizetype i = 0; i < dashboard.size(); ++i) {
            query.setSql(dashboard[i]);
            query.open();
            layerSums[size_t(i)] = query.value(0, 0).toMoney().toDouble();
        }
    });
    std::vector<double> floorSums(8);
    sqlite3_stmt* sums = raw.prepare(floorDashboard);
    const double floorDashboardMs = timeMedian(runs, [&] {
        const QDate today = Clock::today();
        const QDate thisMonth(today.year(), today.month(), 1);
        const QByteArray from = thisMonth.toString(Qt::ISODate).toUtf8();
        const QByteArray to = thisMonth.addMonths(1).toString(Qt::ISODate).toUtf8();
        const QByteArray before = thisMonth.addMonths(-1).toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(sums, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(sums, 2, to.constData(), int(to.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(sums, 3, before.constData(), int(before.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(sums) == SQLITE_ROW)
            for (int c = 0; c < 8; ++c)
                floorSums[size_t(c)] = sqlite3_column_double(sums, c);
        sqlite3_reset(sums);
    });
    for (size_t i = 0; i < floorSums.size(); ++i)
        if (cents(layerSums[i]) != cents(floorSums[i]))
            std::printf("WARNING: %lld records: home figure %zu: layer %.2f, by hand %.2f\n",
                        static_cast<long long>(size), i + 1, layerSums[i], floorSums[i]);
    rows.push_back(
        {size, "home page figures (8 statements)", "ms", layerDashboard, floorDashboardMs});

    // c) statements with parameters
    const auto [layerBound, floorBound] = timeBoundStatements(connection, raw, runs, size);
    rows.push_back({size, "statements with parameters (3)", "ms", layerBound, floorBound});

    // d) translation
    QStringList statements = dashboard;
    for (const QString& s : balanceStatements(true) + balanceStatements(false))
        if (!statements.contains(s))
            statements << s;
    constexpr int repeat = 200;
    std::vector<double> perStatement;
    for (const QString& s : statements) {
        const double ms = timeMedian(runs, [&] {
            for (int i = 0; i < repeat; ++i)
                translateJetUncached(s);
        });
        perStatement.push_back(ms * 1000.0 / repeat);
    }
    double mean = 0;
    for (double us : perStatement)
        mean += us;
    mean /= double(perStatement.size());
    rows.push_back({size, "translate, mean of " + std::to_string(statements.size()) + " statements",
                    "us", mean, -1});
    const auto slowest = std::max_element(perStatement.begin(), perStatement.end());
    rows.push_back({size, "translate, slowest statement", "us", *slowest, -1});
    std::printf("# slowest translation: %s\n",
                oneLine(statements[slowest - perStatement.begin()]).toUtf8().constData());

    if (withExplain)
        explain(connection, raw, runs);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const auto options = parseOptions(argc, argv, "vormel-bench");
    if (!options)
        return 2;
    const std::int64_t max = options->max;
    const bool withExplain = options->explain;
    Clock::setFixedDate(benchToday);
    std::printf("# today %s, seed %llu, SQLite %s\n",
                benchToday.toString(Qt::ISODate).toUtf8().constData(),
                static_cast<unsigned long long>(benchSeed), sqlite3_libversion());
    std::vector<Row> rows;
    try {
        for (std::int64_t size : {std::int64_t(10000), std::int64_t(100000), std::int64_t(1000000)})
            if (size <= max)
                benchSize(size, withExplain, rows);
    } catch (const DbError& e) {
        std::fprintf(stderr, "vormel-bench: %s\n", e.what());
        return 1;
    }
    printTable(rows);
    return 0;
}
