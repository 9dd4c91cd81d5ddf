/*
 * Reads a table of a layout the user mapped into bill lines. readMappedTable first checks with
 * mappingFits that the remembered title row still matches the table, then that a date column and
 * some amount column are mapped; either refusal carries the first rows so the user can map the
 * columns again. Each row after the title row goes through readRow, whose moneyOf turns one signed
 * column, or a pair of income and expense columns, into a direction and a positive amount. A row
 * that fails becomes a bad line with its reason, and lines without a number get derived ones at
 * the end.
 */
#include "mappedreader.h"

#include "billfields.h"

#include <algorithm>
#include <tuple>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace {

QString cellAt(const BillTableRow& row, int column)
{
    // A negative column means "not mapped" and gives an empty cell. A column past the end of a
    // short row also gives an empty cell, through QStringList::value.
    return column < 0 ? QString() : cleanCell(row.cells.value(column));
}

bool isBlank(const BillTableRow& row)
{
    return std::all_of(row.cells.begin(), row.cells.end(),
                       [](const QString& cell) { return cleanCell(cell).isEmpty(); });
}

// The direction and the positive amount of a row, from its one signed column or its
// separate income and expense columns; a reason when they do not read.
std::variant<std::pair<BillDirection, Money>, QString> moneyOf(const BillTableRow& row,
                                                               const ColumnMapping& mapping)
{
    if (mapping.amount >= 0) {
        const QString text = cellAt(row, mapping.amount);
        const auto amount = readBillAmount(text);
        if (!amount)
            return badAmountReason(text);
        // "-28.16" gives Expense 28.16, and "28.16" gives Income 28.16. Zero counts as Income.
        return std::pair(*amount < Money() ? BillDirection::Expense : BillDirection::Income,
                         *amount < Money() ? -*amount : *amount);
    }
    const QString incomeText = cellAt(row, mapping.income);
    const QString expenseText = cellAt(row, mapping.expense);
    if (incomeText.isEmpty() && expenseText.isEmpty())
        return u"收入和支出都没有金额"_s;
    // An empty side counts as zero; the check above already ensures at least one side is filled.
    const auto income = incomeText.isEmpty() ? std::optional(Money()) : readBillAmount(incomeText);
    if (!income)
        return badAmountReason(incomeText);
    const auto expense =
        expenseText.isEmpty() ? std::optional(Money()) : readBillAmount(expenseText);
    if (!expense)
        return badAmountReason(expenseText);
    // Banks write the expense column with or without a minus.
    const Money spent = *expense < Money() ? -*expense : *expense;
    // With income "100" and expense "-5", the row is refused, because a line can go only one way.
    if (*income != Money() && spent != Money())
        return u"收入和支出都有金额：%1，%2"_s.arg(incomeText, expenseText);
    if (spent != Money())
        return std::pair(BillDirection::Expense, spent);
    // A negative value in the income column counts as spending: "-12" gives Expense 12. If both
    // sides are zero, the result is Income of zero.
    if (*income < Money())
        return std::pair(BillDirection::Expense, -*income);
    return std::pair(BillDirection::Income, *income);
}

std::variant<BillLine, BadBillLine> readRow(const BillTableRow& row, const ColumnMapping& mapping)
{
    BillLine line;
    line.lineNumber = row.lineNumber;
    const QString dateText = cellAt(row, mapping.date);
    const auto date = readBillDate(dateText, mapping.dateFormat);
    if (!date)
        return BadBillLine{row.lineNumber, badDateReason(dateText)};
    line.date = *date;
    auto money = moneyOf(row, mapping);
    if (const QString* reason = std::get_if<QString>(&money))
        return BadBillLine{row.lineNumber, *reason};
    std::tie(line.direction, line.amount) = std::get<std::pair<BillDirection, Money>>(money);
    line.counterparty = cellAt(row, mapping.counterparty);
    line.description = cellAt(row, mapping.description);
    line.transactionNumber = cellAt(row, mapping.transactionNumber);
    // Every line read through a mapping is a Payment; this layout has no other kind.
    line.kind = BillLineKind::Payment;
    return line;
}

} // namespace

bool mappingFits(const BillTable& table, const ColumnMapping& mapping)
{
    // A title row index outside the table does not fit, so readMappedTable refuses with the
    // mapping offered again.
    if (mapping.titleRowIndex < 0 || std::size_t(mapping.titleRowIndex) >= table.size())
        return false;
    // When no title row is remembered, any table long enough fits.
    if (mapping.titleRow.isEmpty())
        return true;
    const QStringList& cells = table[std::size_t(mapping.titleRowIndex)].cells;
    QStringList titles;
    for (const QString& cell : cells)
        titles << cleanCell(cell);
    // Trailing empty cells are dropped on both sides, so padding to a different width still
    // matches. Cells are compared after cleanCell only, so "（" and "(" count as different.
    while (!titles.isEmpty() && titles.back().isEmpty())
        titles.removeLast();
    QStringList expected;
    for (const QString& title : mapping.titleRow)
        expected << cleanCell(title);
    while (!expected.isEmpty() && expected.back().isEmpty())
        expected.removeLast();
    return titles == expected;
}

Bill readMappedTable(const BillTable& table, const ColumnMapping& mapping)
{
    if (!mappingFits(table, mapping))
        throw BillReadError(u"文件的标题行与设置的列对应不符，请重新设置列的对应关系。"_s, true,
                            firstRowsOf(table));
    if (mapping.date < 0 || (mapping.amount < 0 && mapping.income < 0 && mapping.expense < 0))
        throw BillReadError(u"列的对应关系不完整：至少要有日期和金额（或收入、支出）列。"_s, true,
                            firstRowsOf(table));
    Bill bill;
    bill.provider = BillProvider::Mapped;
    // Rows up to and including the title row are skipped. Blank rows after it are left out without
    // being listed as not read.
    for (std::size_t row = std::size_t(mapping.titleRowIndex) + 1; row < table.size(); ++row) {
        if (isBlank(table[row]))
            continue;
        addReadRow(bill, readRow(table[row], mapping));
    }
    // This runs after every row is read, so the twin counts follow table order, just as they do
    // when the same file is read again.
    deriveMissingTransactionNumbers(bill.lines);
    return bill;
}
