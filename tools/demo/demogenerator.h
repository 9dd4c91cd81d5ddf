#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

class Connection;

struct DemoOptions
{
    // Income and expense records together (about 15% income).
    std::int64_t records = 20000;
    std::uint64_t seed = 1;
};

struct DemoSummary
{
    int members = 0;
    int accounts = 0;
    int incomeCategories = 0;  // majors and minors
    int expenseCategories = 0; // majors and minors
    int budgets = 0;
    std::int64_t income = 0;
    std::int64_t expense = 0;
    int transfers = 0;
    int borrowed = 0;
    int borrowedRepayments = 0;
    int lent = 0;
    int lentRepayments = 0;
    int incomePlans = 0;
    int expensePlans = 0;
    int diary = 0;
    QDate first; // the span of the records, ending at Clock::today()
    QDate last;

    // "20000 records (3000 income, 17000 expense) 2022-12-13..2026-12-12, 4 members, ..."
    QString toText() const;
};

// Fills a database that holds nothing yet but the rows every new file has with the
// books of a family of three or four: members, accounts with opening balances, the
// income and expense category trees with quick codes, monthly budgets, several years
// of records ending today (Clock::today()), transfers, debts both ways with their
// repayments, plans and diary entries; then recomputes the account figures.
// The same options give the same data. Everything is written in one transaction.
// Throws DbError when the file already holds data (nothing is written then).
DemoSummary fillDemoDatabase(Connection& connection, const DemoOptions& options);
