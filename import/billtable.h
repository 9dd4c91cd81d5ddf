#pragma once

#include <QStringList>

#include <vector>

// A bill read as a table (CSV text, an XLSX or XLS sheet), before its layout is known.
struct BillTableRow
{
    int lineNumber = 0; // the file's line (CSV) or the sheet's row (XLSX, XLS), 1-based
    QStringList cells;  // as written, untrimmed
};
using BillTable = std::vector<BillTableRow>;

// The rows shown to the user for a table of unknown layout, and given to the mapping lookup.
std::vector<QStringList> firstRowsOf(const BillTable& table);
