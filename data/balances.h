#pragma once

#include "db/value.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class Connection;

// Rewrites every derived column of s_zhanghu from the records, debts, repayments and
// transfers. The home page first deletes income and expense records whose category
// is gone (`withOrphanCleanup`); the account page does not. The statements run one
// after another as if without a transaction: the first that fails stops the sequence,
// what the ones before it wrote is kept, and its DbError reaches the caller; the next
// full run repairs every column. A figure that comes out as it was is not rewritten, so
// a run on unchanged books writes nothing to the file.
// The income and expense records are read once, by account: their sums give the
// accounts' figures and, added up, the totals returned (after the clean-up, so what the
// home page shows beside the figures).
struct RecordTotals
{
    Value income;  // the sum of every income record's amount; Null when there is none
    Value expense; // the same of the expense records
};
RecordTotals RecomputeBalances(Connection& connection, bool withOrphanCleanup);

// The statements RecomputeBalances runs, in order, in the program's dialect (the home
// page's sequence when `withOrphanCleanup`, the account page's otherwise).
QStringList balanceStatements(bool withOrphanCleanup);

// The home page's clean-up as RecomputeBalances runs it: SQLite statements that delete
// the same rows as the first two of balanceStatements(true), much faster on big books.
QList<QByteArray> orphanCleanupStatements();
