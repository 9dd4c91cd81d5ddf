#pragma once

#include <QString>

class DataGrid;

// The grids' Excel exporter: every row of the grid's record set (not only the selected
// ones) under the grid's column titles, as the one worksheet of an Excel workbook (.xlsx).
// Money is written as numbers shown with two decimals, dates as dates, whole numbers as
// numbers, lookups and text as the grid shows them. The workbook is written beside
// `fileName` and renamed over it once complete, with the permissions of `sourceFile` (the
// book the rows come from) at most. Throws std::runtime_error with a message for the user
// when the file cannot be written.
void exportGridToExcel(const DataGrid& grid, const QString& fileName, const QString& sourceFile);

// The name an export is written to: `chosenName` with ".xlsx" appended unless it already
// ends with it (in any case); empty stays empty.
QString excelFileName(const QString& chosenName);
