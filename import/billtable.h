#pragma once

#include <QStringList>

#include <cstdint>
#include <vector>

// A bill read as a table (CSV text, an XLSX or XLS sheet), before its layout is known.
struct BillTableRow
{
    int lineNumber = 0; // the file's line (CSV) or the sheet's row (XLSX, XLS), 1-based
    QStringList cells;  // as written, untrimmed
};
using BillTable = std::vector<BillTableRow>;

// Throws BillReadError when a table would hold more than BillLimits::MaxTableCells cells.
void refuseTableOverLimit(std::int64_t cells);

// The rows shown to the user for a table of unknown layout, and given to the mapping lookup.
std::vector<QStringList> firstRowsOf(const BillTable& table);
