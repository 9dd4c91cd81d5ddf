// The category pages in the page benchmark: the expense category editor (the income
// editor runs the same statements on the smaller income tables) and the category report.
#include "pagebenchtable.h"

#include "categories/categoryeditor.h"
#include "categories/tflbb.h"
#include "core/clock.h"
#include "db/connection.h"
#include "db/query.h"

#include <sqlite3.h>

using namespace bench;

namespace {

// Returns the id of the first top-level expense category found (f_id 0 marks a top-level row); the
// editor and its floor both use it as the parent whose children they list.
Value firstExpenseMajor()
{
    return Query::scalar(Connection::shared(),
                         QStringLiteral("select id from s_fl_z where f_id=0"));
}

// This gives the same month range as in the accounts pages: t1 is the first of today's month and
// t2 is today, each a QDate.
QHash<QString, Value> thisMonth()
{
    const QDate today = Clock::today();
    return {{QStringLiteral("t1"), QDate(today.year(), today.month(), 1)},
            {QStringLiteral("t2"), today}};
}

std::vector<Statement> editorStatements()
{
    // The editor opens with the top-level list, then the children of the first top-level category,
    // then the ten largest expense totals by category name.
    return {
        {QStringLiteral("select id,f_name from s_fl_z where f_id=0")},
        {QStringLiteral("select id,f_id,f_name,f_pinyin from s_fl_z where f_id=:m and f_id<>0"),
         {{QStringLiteral("m"), firstExpenseMajor()}}},
        {QStringLiteral("select top 10  s_fl_z.f_name as xxname,sum(s_zhichu.s_jine) as jine  "
                        "FROM s_zhichu INNER JOIN s_fl_z ON s_zhichu.f_fenleiid = s_fl_z.id   "
                        "group  by f_name order by sum(s_jine) desc")},
    };
}

// The chart's totals per category id off the category index, then the ten largest named.
std::function<void()> editorFloor(RawDb& raw)
{
    sqlite3_stmt* majors = raw.prepare("SELECT id, f_name FROM s_fl_z WHERE f_id = 0");
    sqlite3_stmt* minors =
        raw.prepare("SELECT id, f_id, f_name, f_pinyin FROM s_fl_z WHERE f_id = ?1 AND f_id <> 0");
    // The parent id is read once, at preparation, and bound as an integer, so every run lists the
    // same parent's children.
    sqlite3_bind_int64(minors, 1, firstExpenseMajor().toInt());
    // Summing by category id in a subquery before the join touches each record once, and only the
    // ten largest named rows come back.
    sqlite3_stmt* chart = raw.prepare(
        "SELECT c.f_name, t.total FROM (SELECT f_fenleiid, sum(s_jine) AS total FROM s_zhichu "
        "GROUP BY f_fenleiid) AS t JOIN s_fl_z AS c ON c.id = t.f_fenleiid "
        "ORDER BY t.total DESC LIMIT 10");
    // raw is captured by reference and must outlive the closure.
    return [&raw, majors, minors, chart] {
        raw.run(majors);
        raw.run(minors);
        raw.run(chart);
    };
}

// These three texts are shared by the page's statements and by firstValue, which runs one of them
// to choose the parameter of the next.
const char16_t* const MajorTotalsSql =
    u"SELECT dlname AS 项目大类, Sum(s_jine) AS 金额 FROM v_zhichu WHERE (s_date Between :t1 "
    u"And :t2) GROUP BY dlname";
const char16_t* const MinorTotalsSql =
    u"SELECT f_name AS 项目小类, Sum(s_jine) AS 金额 FROM v_zhichu WHERE (s_date Between :t1 "
    u"And :t2) and( dlname=:dfl) GROUP BY f_name";
const char16_t* const RecordsSql =
    u"select s_date as 时间, s_name as 收付款人,s_jine as 金额,z_name as 账户,s_other as 备注 "
    u"from v_zhichu where  (s_date Between :t1 And :t2) and  f_name=:fid order by s_date, id";

// The first row of a statement, as the report makes it current.
Value firstValue(const char16_t* sql, const QHash<QString, Value>& parameters)
{
    // The whole statement runs through Query, and only the first column of its first row is kept.
    return Query::scalar(Connection::shared(), QString::fromUtf16(sql), parameters);
}

// The report's three statements with the first major and its first minor of this month.
std::vector<Statement> reportStatements()
{
    // Each step feeds the next: this month's first major name becomes :dfl for the minor totals,
    // and the first minor name under it becomes :fid for the records.
    QHash<QString, Value> major = thisMonth();
    major.insert(QStringLiteral("dfl"), firstValue(MajorTotalsSql, thisMonth()));
    QHash<QString, Value> minor = thisMonth();
    minor.insert(QStringLiteral("fid"), firstValue(MinorTotalsSql, major));
    return {
        {QString::fromUtf16(MajorTotalsSql), thisMonth()},
        {QString::fromUtf16(MinorTotalsSql), major},
        {QString::fromUtf16(RecordsSql), minor},
    };
}

void bindMonth(sqlite3_stmt* stmt)
{
    const QHash<QString, Value> month = thisMonth();
    // The month's dates go through the Value's toText and are bound to parameters 1 and 2;
    // SQLITE_TRANSIENT copies the bytes before from and to are released.
    const QByteArray from = month.value(QStringLiteral("t1")).toText().toUtf8();
    const QByteArray to = month.value(QStringLiteral("t2")).toText().toUtf8();
    sqlite3_bind_text(stmt, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, to.constData(), int(to.size()), SQLITE_TRANSIENT);
}

void bindName(sqlite3_stmt* stmt, const Value& name)
{
    const QByteArray text = name.toText().toUtf8();
    // The name always goes to parameter 3, the slot that minors and records use for their category
    // name.
    sqlite3_bind_text(stmt, 3, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// The month's records off the date index (the joins kept in that order: by a name the
// planner would read every record of the category), their categories and names by key.
std::function<void()> reportFloor(RawDb& raw)
{
    // The page's statements are built again here only to take the two chosen names, so the floor
    // filters by the same major and minor as the page.
    const std::vector<Statement> statements = reportStatements();
    // CROSS JOIN makes SQLite keep the join order as written, so records are read first by date
    // and then each category and its parent is found by id.
    sqlite3_stmt* majors = raw.prepare(
        "SELECT m.f_name, sum(r.s_jine) FROM s_zhichu AS r CROSS JOIN s_fl_z AS c ON c.id = "
        "r.f_fenleiid CROSS JOIN s_fl_z AS m ON m.id = c.f_id WHERE r.s_date BETWEEN ?1 AND ?2 "
        "GROUP BY m.f_name");
    sqlite3_stmt* minors = raw.prepare(
        "SELECT c.f_name, sum(r.s_jine) FROM s_zhichu AS r CROSS JOIN s_fl_z AS c ON c.id = "
        "r.f_fenleiid CROSS JOIN s_fl_z AS m ON m.id = c.f_id WHERE r.s_date BETWEEN ?1 AND ?2 "
        "AND m.f_name = ?3 GROUP BY c.f_name");
    sqlite3_stmt* records = raw.prepare(
        "SELECT r.s_date, u.s_name, r.s_jine, a.z_name, r.s_other FROM s_zhichu AS r "
        "CROSS JOIN s_fl_z AS c ON c.id = r.f_fenleiid LEFT JOIN s_user AS u ON u.id = r.s_userid "
        "LEFT JOIN s_zhanghu AS a ON a.id = r.s_zhanghuid WHERE r.s_date BETWEEN ?1 AND ?2 "
        "AND c.f_name = ?3 ORDER BY r.s_date, r.id");
    for (sqlite3_stmt* stmt : {majors, minors, records})
        bindMonth(stmt);
    // statements[1] is the minor totals, whose :dfl holds the major name; statements[2] is the
    // records, whose :fid holds the minor name.
    bindName(minors, statements[1].parameters.value(QStringLiteral("dfl")));
    bindName(records, statements[2].parameters.value(QStringLiteral("fid")));
    return [&raw, majors, minors, records] {
        raw.run(majors);
        raw.run(minors);
        raw.run(records);
    };
}

const RegisterPageBench categoryPages{{
    {"Tzcfl", "Tzcfl (expense categories)",
     [] {
         Tzcfl page;
         page.create();
         // The chart is flushed inside the timing, so its query counts toward the editor.
         page.DBChart1->flush();
     },
     editorStatements, editorFloor},
    {"Tflbb", "Tflbb (category report)",
     [] {
         Tflbb page;
         page.create();
     },
     reportStatements, reportFloor},
}};

} // namespace
