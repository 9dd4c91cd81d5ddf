/*
 * Fills the scratch table s_ls with each day's income and expense totals over a report range, and
 * supplies the grid columns and statements that read the table and a day's records back. fill
 * writes income and expense sums on separate rows, one column each, and daysSql merges them per
 * day; the record statements are the detail lists beside the day list. The member condition and
 * its :member parameter go in together or not at all.
 */
#include "daytotals.h"

#include "db/connection.h"
#include "db/query.h"
#include "ui/reportrange.h"

using namespace Qt::StringLiterals;

namespace DayTotals {

namespace {

// The member is bound as a parameter, so a name with a quote is ordinary data.
const QString MemberCondition = u" and s_name=:member"_s;

// Adds :member only when a member is given, so the parameters match the statement, which carries
// the condition in the same case.
QHash<QString, Value> fillParameters(const ReportRange& range, const QString& from,
                                     const QString& to, const std::optional<QString>& member)
{
    // The range names its two bounds by the names passed in, so each insert can use its own pair.
    QHash<QString, Value> parameters = range.parameters(from, to);
    if (member)
        parameters.insert(u"member"_s, *member);
    return parameters;
}

} // namespace

std::vector<GridColumn> dayColumns()
{
    return {
        totalsCaption(
            {.field = u"x_d"_s, .title = u"日期"_s, .width = 67, .kind = ColumnKind::Date}),
        summedMoney({.field = u"a"_s, .title = u"收入"_s, .width = 66}),
        summedMoney({.field = u"b"_s, .title = u"支出"_s, .width = 126}),
    };
}

std::vector<GridColumn> recordColumns()
{
    return {
        totalsCaption({.field = u"项目"_s, .title = u"项目"_s, .width = 100}),
        {.field = u"收付款人"_s, .title = u"收付款人"_s, .width = 100},
        summedMoney({.field = u"金额"_s, .title = u"金额"_s, .width = 100}),
        {.field = u"账户"_s, .title = u"账户"_s, .width = 100},
        {.field = u"备注"_s, .title = u"备注"_s, .width = 112},
    };
}

void fill(Connection& connection, const ReportRange& range, const std::optional<QString>& member)
{
    // Empty for everyone, so the same statements serve both cases.
    const QString condition = member ? MemberCondition : QString();
    TransactionGuard transaction(connection);
    // Every fill starts from an empty table: rows of an earlier range or member never mix into the
    // new totals.
    Query::exec(connection, u"delete from s_ls"_s);
    // Income rows set only s_a; their s_b stays unset until daysSql sums the day's rows together.
    Query::exec(connection,
                u"INSERT INTO s_ls (s_date,s_a) SELECT s_date, sum(v_shouru.s_jine) AS a FROM "
                u"v_shouru WHERE  s_date between :s1 and :s2"_s +
                    condition + u" GROUP BY s_date;"_s,
                fillParameters(range, u"s1"_s, u"s2"_s, member));
    // Expense rows set only s_b, a second row per day beside the income row.
    Query::exec(connection,
                u"INSERT INTO s_ls (s_date,s_b) SELECT s_date, sum(v_zhichu.s_jine) AS a FROM "
                u"v_zhichu WHERE   s_date between :s3 and :s4"_s +
                    condition + u" GROUP BY s_date;"_s,
                fillParameters(range, u"s3"_s, u"s4"_s, member));
    // Reached only after both inserts ran, so the empty table and both sets of totals become
    // visible together.
    transaction.commit();
}

// The list merges the two kinds of totals that the fill put on separate rows.
QString daysSql()
{
    // Two rows of a day, one with s_a and one with s_b, become one line here; a day with only one
    // kind has that side's sum alone.
    return u"select s_date as x_d,sum(s_a) as a ,sum(s_b) as b from s_ls group by s_date "
           u"order by s_date"_s;
}

// A day's records in the order entered: the date index carries the amount and would
// list them by amount.
QString incomeRecordsSql(bool oneMember)
{
    return u"select f_name as 项目,s_name as 收付款人,s_jine as 金额,z_name as 账户,s_other as "
           u"备注 from v_shouru where s_date=:s_date"_s +
           (oneMember ? MemberCondition : QString()) + u" order by id"_s;
}

QString expenseRecordsSql(bool oneMember)
{
    return u"select f_name as 项目,s_name as 收付款人,s_jine as 金额,z_name as 账户,s_other as "
           u"备注 from v_zhichu where s_date=:s_date"_s +
           (oneMember ? MemberCondition : QString()) + u" order by id"_s;
}

} // namespace DayTotals
