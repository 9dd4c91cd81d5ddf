// What the benchmark programs share: the pinned day and seed of the demo books, medians
// of timed runs, a plain SQLite handle on the same file for the hand-made statements,
// the home page's figure statements with the account figures written by hand, and the
// result table.
#pragma once

#include "db/connection.h"

#include "demogenerator.h"

#include "schema.h"

#include <QTemporaryDir>

#include "db/dberror.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using Clk = std::chrono::steady_clock;

inline const QDate benchToday(2026, 12, 12);
inline constexpr std::uint64_t benchSeed = 20261212;

// The home page's figures, exactly as it runs them.
inline const QStringList dashboard = {
    QStringLiteral("select sum(s_jine) as sr from v_shouru"),
    QStringLiteral("select sum(s_jine) as zc from v_zhichu"),
    QStringLiteral("select sum(j_yuMoney) as jr from s_jie_r"),
    QStringLiteral("select sum(j_yuMoney) as jc from s_jie_c"),
    QStringLiteral("select sum(s_jine) as bysr from v_shouru where "
                   "format(s_date,'yyyy-mm')=format(date(),'yyyy-mm')"),
    QStringLiteral("select sum(s_jine) as bysr from v_zhichu where "
                   "format(s_date,'yyyy-mm')=format(date(),'yyyy-mm')"),
    QStringLiteral("select sum(s_jine) as sysr from v_shouru where "
                   "format(s_date,'yyyy-mm')=format(DateAdd(\"m\",-1,date()),'yyyy-mm')"),
    QStringLiteral("select sum(s_jine) as sysr from v_zhichu where "
                   "format(s_date,'yyyy-mm')=format(DateAdd(\"m\",-1,date()),'yyyy-mm')"),
};

// The account figures by hand. The clean-up of records without a category visits
// each distinct category id once (a loose scan of the category index: a few dozen
// seeks) instead of every record; then every derived column is written by one UPDATE
// from per-account sums read off the covering indexes, each sum computed once.
inline const char* const floorOrphans[] = {
    "WITH RECURSIVE k(v) AS (SELECT min(f_fenleiid) FROM s_shouru UNION ALL"
    " SELECT (SELECT min(f_fenleiid) FROM s_shouru WHERE f_fenleiid > v) FROM k WHERE v IS NOT "
    "NULL)"
    " DELETE FROM s_shouru WHERE f_fenleiid IN (SELECT v FROM k WHERE v NOT IN (SELECT id FROM "
    "s_fl_s))",
    "WITH RECURSIVE k(v) AS (SELECT min(f_fenleiid) FROM s_zhichu UNION ALL"
    " SELECT (SELECT min(f_fenleiid) FROM s_zhichu WHERE f_fenleiid > v) FROM k WHERE v IS NOT "
    "NULL)"
    " DELETE FROM s_zhichu WHERE f_fenleiid IN (SELECT v FROM k WHERE v NOT IN (SELECT id FROM "
    "s_fl_z))",
};
inline const char* const floorFigures =
    "WITH t AS MATERIALIZED (SELECT a.id AS id,"
    " coalesce((SELECT sum(s_jine) FROM s_shouru WHERE s_zhanghuid = a.id), 0) AS sr,"
    " coalesce((SELECT sum(s_jine) FROM s_zhichu WHERE s_zhanghuid = a.id), 0) AS zc,"
    " coalesce((SELECT sum(j_chuMoney) FROM s_jie_c WHERE z_id = a.id), 0) AS jc,"
    " coalesce((SELECT sum(j_chuMoney) FROM s_jie_r WHERE z_id = a.id), 0) AS jr,"
    " coalesce((SELECT sum(h_jine) FROM s_jie_c_h WHERE h_zid = a.id), 0) AS hc,"
    " coalesce((SELECT sum(h_jine) FROM s_jie_r_h WHERE h_zid = a.id), 0) AS hr,"
    " coalesce((SELECT sum(zXmoney) FROM s_zhanghuzz WHERE zh1 = a.id), 0) AS zzc,"
    " coalesce((SELECT sum(zXmoney) FROM s_zhanghuzz WHERE zh2 = a.id), 0) AS zzr"
    " FROM s_zhanghu AS a)"
    " UPDATE s_zhanghu SET z_shouru = t.sr, z_zhichu = t.zc, z_jiechu = t.jc, z_jieru = t.jr,"
    " z_huanc = t.hc, z_huanr = t.hr, z_zhuanc = t.zzc, z_zhuanr = t.zzr,"
    " z_jie = t.jr - t.jc, z_huan = t.hc - t.hr, z_zhuangzhang = t.zzr - t.zzc,"
    " z_yue = z_zero + t.sr - t.zc + (t.jr - t.jc) + (t.hc - t.hr) + (t.zzr - t.zzc)"
    " FROM t WHERE t.id = s_zhanghu.id";

// Before each timed run the figures are made stale, as after a new record, so that
// every way of writing them has something to write (SQLite skips rewriting a row
// whose content is unchanged).
inline const char* const staleFigures = "UPDATE s_zhanghu SET z_yue = -1";

inline double msSince(Clk::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clk::now() - start).count();
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// One warm-up, then the median of `runs` timed runs, in milliseconds; `before` runs
// untimed ahead of each.
inline double timeMedian(int runs, const std::function<void()>& f,
                         const std::function<void()>& before = {})
{
    if (before)
        before();
    f();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        const auto start = Clk::now();
        f();
        times.push_back(msSince(start));
    }
    return median(times);
}

inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// timeMedian's runs, with the median CPU time of the process beside the elapsed time: on
// a shared machine the elapsed time measures the other programs as well.
inline std::pair<double, double> timeWithCpu(int runs, const std::function<void()>& f,
                                             const std::function<void()>& before = {})
{
    std::vector<double> cpu;
    const double elapsed = timeMedian(
        runs,
        [&] {
            const double start = cpuMs();
            f();
            cpu.push_back(cpuMs() - start);
        },
        before);
    cpu.erase(cpu.begin()); // the warm-up
    return {elapsed, median(cpu)};
}

// Figures compared at a cent: the layer sums exactly, SQLite's sum() in doubles.
inline std::int64_t cents(double v)
{
    return std::llround(v * 100.0);
}

class RawDb final
{
public:
    explicit RawDb(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    ~RawDb()
    {
        for (sqlite3_stmt* s : m_statements)
            sqlite3_finalize(s);
        sqlite3_close_v2(m_db);
    }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* handle() { return m_db; }

    // Prepared once and kept, as the layer keeps its statements.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(": ") +
                          QString::fromUtf8(sql));
        m_statements.push_back(stmt);
        return stmt;
    }
    void run(sqlite3_stmt* stmt)
    {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    // Every row of a query, each column as a double.
    std::vector<std::vector<double>> rows(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        std::vector<std::vector<double>> out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<double> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row.push_back(sqlite3_column_double(stmt, c));
            out.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
};

struct Row
{
    std::int64_t size;
    std::string measurement;
    std::string unit;
    double layer;
    double floor; // < 0: none
};

// A measurement of timeWithCpu, elapsed and CPU, in milliseconds, beside its floor
// ({-1, -1}: none).
inline void addRows(std::vector<Row>& rows, std::int64_t size, const std::string& what,
                    std::pair<double, double> layer, std::pair<double, double> floor)
{
    rows.push_back({size, what, "ms", layer.first, floor.first});
    rows.push_back({size, what + ", CPU", "ms", layer.second, floor.second});
}

// `what` heads the column that names the measurement.
inline void printTable(const std::vector<Row>& rows, const char* what = "measurement")
{
    std::printf("%-9s %-34s %-4s %12s %12s %8s\n", "records", what, "unit", "layer", "floor",
                "ratio");
    for (const Row& r : rows) {
        const int decimals = r.unit == "us" ? 2 : 3;
        if (r.floor >= 0)
            std::printf("%-9lld %-34s %-4s %12.*f %12.*f %8.1f\n", static_cast<long long>(r.size),
                        r.measurement.c_str(), r.unit.c_str(), decimals, r.layer, decimals, r.floor,
                        r.layer / r.floor);
        else
            std::printf("%-9lld %-34s %-4s %12.*f %12s %8s\n", static_cast<long long>(r.size),
                        r.measurement.c_str(), r.unit.c_str(), decimals, r.layer, "-", "-");
    }
}

// The query plan of SQLite text, one line per step, each after `indent`.
inline void printPlan(sqlite3* db, const QByteArray& sql, const char* indent = "     ")
{
    sqlite3_stmt* plan = nullptr;
    const QByteArray text = "EXPLAIN QUERY PLAN " + sql;
    if (sqlite3_prepare_v2(db, text.constData(), -1, &plan, nullptr) == SQLITE_OK)
        while (sqlite3_step(plan) == SQLITE_ROW)
            std::printf("%s%s\n", indent,
                        reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    sqlite3_finalize(plan);
}

// A new database of `size` demo records in `dir`, opened on `connection`; says how long
// the generation took. Returns the file's path.
inline QString generateBenchDatabase(const QTemporaryDir& dir, Connection& connection,
                                     std::int64_t size)
{
    if (!dir.isValid())
        throw DbError(QStringLiteral("no temporary folder"));
    const QString path = dir.filePath(QStringLiteral("kdb.dll"));
    createDatabase(path);
    connection.open(path);
    const auto generated = Clk::now();
    fillDemoDatabase(connection, {size, benchSeed});
    std::printf("# %lld records generated in %.2f s\n", static_cast<long long>(size),
                msSince(generated) / 1000.0);
    std::fflush(stdout);
    return path;
}

// The command line both benchmarks take: [--max N] [--explain].
struct Options
{
    std::int64_t max = 1000000;
    bool explain = false;
};

// Reads the options; prints the usage and returns nothing when they are wrong.
inline std::optional<Options> parseOptions(int argc, char* argv[], const char* tool)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--max" && i + 1 < argc) {
            bool ok = false;
            options.max = QString::fromLocal8Bit(argv[++i]).toLongLong(&ok);
            if (!ok) {
                std::fprintf(stderr, "%s: --max needs a number of records\n", tool);
                return std::nullopt;
            }
        } else if (arg == u"--explain") {
            options.explain = true;
        } else {
            std::fprintf(stderr, "usage: %s [--max N] [--explain]\n", tool);
            return std::nullopt;
        }
    }
    return options;
}

} // namespace bench
