#pragma once

#include "bill.h"

#include <QString>

#include <optional>
#include <variant>

// Reading the fields of a bill line the same way in every layout.

// A cell as the bill means it: without the blanks and tabs the exporters pad it with.
QString cleanCell(const QString& cell);

// A title as compared: cleaned, full-width parentheses as plain ones ("金额（元）" is "金额(元)").
QString normalTitle(const QString& title);

// The day of "2026-12-01 08:30:00", "2026/12/1", "2026.12.01", "20261201", "2026年12月1日",
// each with an optional time; nullopt for anything else or a day that does not exist.
std::optional<QDate> readBillDate(const QString& text);
// The same through a format the user gave ("dd/MM/yyyy"); the usual forms when it is empty.
std::optional<QDate> readBillDate(const QString& text, const QString& format);

// A signed amount as bills write it: "28.16", "¥28.16", "￥-5.00", "1,234.50", "+12"; nullopt
// for anything that is not an amount.
std::optional<Money> readBillAmount(const QString& text);

// The reasons a line is not read, for the user.
QString badDateReason(const QString& text);
QString badAmountReason(const QString& text);

// A transaction number for a line whose bill gives none (QIF, mapped tables without a
// number column): made of what the line holds and how many identical lines came before it
// in the file, so the same line of a statement read again gets the same number and is
// never imported twice.
QString derivedTransactionNumber(const BillLine& line, int earlierTwins);
// A row as a reader read it: a line of the bill, or a line listed as not read.
using ReadRow = std::variant<BillLine, BadBillLine>;
// Puts what a row read into the bill: among its lines, or among the lines not read.
void addReadRow(Bill& bill, ReadRow read);

// Gives every line of `lines` without a transaction number its derived one.
void deriveMissingTransactionNumbers(std::vector<BillLine>& lines);
