#pragma once

#include "db/recordset.h"
#include "ui/datagrid.h"

#include <QRect>
#include <QString>

#include <optional>
#include <vector>

class Connection;
class QWidget;
class ReportRange;

// The day-by-day report that the flow report and the daily report share: the scratch
// table s_ls filled with each day's income and expense totals over a range, one line
// per day, and the records of the day the user stands on.
namespace DayTotals {

// The day list: 日期, 收入, 支出 with "总计：" and the sums in the footer.
std::vector<GridColumn> dayColumns();
// The records of a day: 项目, 收付款人, 金额, 账户, 备注.
std::vector<GridColumn> recordColumns();

// Empties s_ls and fills it with the day totals of the range, of one member (by name)
// or of everyone, in one transaction: one disk sync, and never a half-filled table.
void fill(Connection& connection, const ReportRange& range,
          const std::optional<QString>& member = std::nullopt);

// The day list read from s_ls, in date order.
QString daysSql();
// The income or expense records of the day :s_date, of the member :member when asked.
QString incomeRecordsSql(bool oneMember = false);
QString expenseRecordsSql(bool oneMember = false);

} // namespace DayTotals
