#pragma once

class Connection;

// Gives every expense major without a budget row its row (monthly budget 0), as the
// category editors do after each save.
void addMissingBudgetRows(Connection& connection);
