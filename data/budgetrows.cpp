/*
 * Adds a budget row in s_yushuan for each s_fl_z row with f_id 0 that lacks one.
 */
#include "budgetrows.h"

#include "db/query.h"

void addMissingBudgetRows(Connection& connection)
{
    // The not-in test means a repeated call adds no duplicate rows.
    Query::exec(connection,
                QStringLiteral("insert into s_yushuan (f_id) select id from s_fl_z where f_id=0 "
                               "  and id not in (select f_id from s_yushuan)"));
}
