#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

// The grids' Excel export writes its workbook with libxlsxwriter from a module in the
// program folder, loaded when the first export runs: the program starts without that
// library (and the zip and crypto libraries it brings). The module exports one plain C
// symbol,
//     extern "C" WorkbookWritten vormel_write_workbook(const QString& fileName,
//                                                      const SheetSource& sheet);
// which writes `sheet` as the one worksheet of a new workbook at `fileName`.

// One cell of the sheet; an Empty one is left out.
struct SheetCell
{
    enum class Kind
    {
        Empty,
        Text,
        Money,  // a number shown with two decimals
        Number, // a number as it is
        Date
    };
    Kind kind = Kind::Empty;
    QString text;
    double number = 0;
    QDate date;
};

struct SheetColumn
{
    QString title; // bold, in the first row
    double width;  // in Excel's units, about one digit of the default font
};

// The sheet: its columns, and its rows asked for one after another (the workbook is
// written row by row and keeps none of them), each with a cell per column.
struct SheetSource
{
    std::vector<SheetColumn> columns;
    int rowCount = 0;
    std::function<void(int row, std::vector<SheetCell>& cells)> rowCells;
};

struct WorkbookWritten
{
    enum class Outcome
    {
        Written,
        NotCreated, // the file could not be made
        DiskFull,
        Failed // `reason` has the library's words
    };
    Outcome outcome = Outcome::Written;
    QString reason;
};

using WorkbookWriterEntry = WorkbookWritten (*)(const QString& fileName, const SheetSource& sheet);

#define VORMEL_WORKBOOK_WRITER_ENTRY "vormel_write_workbook"
// The module's file name in the program folder.
#define VORMEL_WORKBOOK_WRITER_MODULE "vormel-xlsx.so"
