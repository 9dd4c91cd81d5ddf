// The budget page Tysgl and the plan pages Tszjh / Tjhfx in the page benchmark.
#include "pagebenchtable.h"

#include "core/clock.h"
#include "plans/planpage.h"
#include "plans/tysgl.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The comparison runs for the month of the pinned day.
QHash<QString, Value> thisMonth()
{
    // The year and month of Clock::today() become the parameters of Tysgl's comparison statement,
    // so the page's statement list and the raw floor cover the same month.
    const QDate today = Clock::today();
    return Tysgl::comparisonParameters(today.year(), today.month());
}

// The three statements are prepared once, and the returned closure only runs them. The closure
// holds `raw` by reference, so `raw` must outlive it.
std::function<void()> budgetFloor(bench::RawDb& raw)
{
    sqlite3_stmt* budgets = raw.prepare("SELECT * FROM s_yushuan");
    sqlite3_stmt* names = raw.prepare("SELECT id, f_name FROM s_fl_z WHERE f_id = 0");
    sqlite3_stmt* comparison =
        raw.prepare("SELECT m.f_name, sum(r.s_jine), y.y_money FROM s_zhichu AS r"
                    " JOIN s_fl_z AS c ON c.id = r.f_fenleiid JOIN s_fl_z AS m ON m.id = c.f_id"
                    " JOIN s_yushuan AS y ON y.f_id = m.id"
                    " WHERE r.s_date >= ?1 AND r.s_date < ?2 GROUP BY m.id");
    // This gives the first of the current month: on day 17, addDays(-16). The comparison range is
    // then [first, first + 1 month), with the upper end excluded.
    const QDate first = Clock::today().addDays(1 - Clock::today().day());
    const QByteArray from = first.toString(Qt::ISODate).toUtf8();
    const QByteArray to = first.addMonths(1).toString(Qt::ISODate).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, so `from` and `to` may go out of scope once
    // this function returns.
    sqlite3_bind_text(comparison, 1, from.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(comparison, 2, to.constData(), -1, SQLITE_TRANSIENT);
    return [&raw, budgets, names, comparison] {
        raw.run(budgets);
        raw.run(names);
        raw.run(comparison);
    };
}

template <class PlanPageType>
bench::PageBench planBench(const char* name, const char* title, const char* table)
{
    // `list` is the statement in the program's own form, and `native` is its raw SQLite twin over
    // the same table.
    const QString list = u"select * from "_s + QString::fromLatin1(table);
    const QByteArray native = "SELECT * FROM " + QByteArray(table);
    return {name, title,
            [] {
                // Each timed run builds the page, flushes its chart and destroys it.
                PlanPageType page;
                page.create();
                page.DBChart1->flush();
            },
            [list] { return std::vector<bench::Statement>{{list}}; },
            [native](bench::RawDb& raw) {
                sqlite3_stmt* plans = raw.prepare(native.constData());
                return std::function<void()>([&raw, plans] { raw.run(plans); });
            }};
}

// Tysgl is registered directly with its three statements, while the two plan pages share the same
// pattern through planBench.
const bench::RegisterPageBench plans{{
    {"Tysgl", "Tysgl (budget)",
     [] {
         Tysgl page;
         page.create();
     },
     [] {
         return std::vector<bench::Statement>{
             {u"select * from s_yushuan"_s},
             {u"select id,f_name from s_fl_z where f_id=0"_s},
             {Tysgl::comparisonSql(), thisMonth()},
         };
     },
     budgetFloor},
    planBench<Tszjh>("Tszjh", "Tszjh (income plans)", "s_jihua_s"),
    planBench<Tjhfx>("Tjhfx", "Tjhfx (expense plans)", "s_jihua_z"),
}};

} // namespace
