#pragma once

struct sqlite3;

// Registers Jet's integer operators (\ and Mod, on operands rounded to whole numbers)
// and jet_chain, which folds a long run of one precedence level from the left.
void registerJetOperators(sqlite3* db);
