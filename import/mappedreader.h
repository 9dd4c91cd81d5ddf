#pragma once

#include "bill.h"
#include "billtable.h"

// Reads a table of a layout the program does not know through the column mapping the user
// set for it. Throws BillReadError (offering the mapping again) when the title row the
// mapping was made for is no longer where it was.
Bill readMappedTable(const BillTable& table, const ColumnMapping& mapping);

// Whether `mapping` was made for this table: its title row stands where it was.
bool mappingFits(const BillTable& table, const ColumnMapping& mapping);
