#pragma once

#include <QStringList>

class Connection;

// Rewrites every derived column of s_zhanghu from the records, debts, repayments and
// transfers. The home page first deletes income and expense records whose category
// is gone (`withOrphanCleanup`); the account page does not. The statements run one
// after another in one transaction: the first that fails stops the sequence and its
// DbError reaches the caller, what the statements before it wrote is kept (nothing is
// committed when none of them wrote anything); the next full run repairs every column.
void RecomputeBalances(Connection& connection, bool withOrphanCleanup);

// The statements RecomputeBalances runs, in order (the home page's sequence when
// `withOrphanCleanup`, the account page's otherwise).
QStringList balanceStatements(bool withOrphanCleanup);
