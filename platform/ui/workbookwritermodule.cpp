// The workbook writer module (workbookwriter.h), with libxlsxwriter.
#include "workbookwriter.h"

#include <QFile>

#include <xlsxwriter.h>

#include <cerrno>

namespace {

// The three cell formats of one workbook, made once and passed to every cell that needs one. They
// belong to the workbook, so nothing here frees them.
struct Formats
{
    lxw_format* title;
    lxw_format* money;
    lxw_format* date;
};

// The formats are added before any cell is written. With the money format, 2.5 shows as 2.50; the
// date format shows the day with no time.
Formats addFormats(lxw_workbook* workbook)
{
    Formats formats{workbook_add_format(workbook), workbook_add_format(workbook),
                    workbook_add_format(workbook)};
    format_set_bold(formats.title);
    format_set_num_format(formats.money, "0.00");
    format_set_num_format(formats.date, "yyyy-mm-dd");
    return formats;
}

// An empty text leaves the cell out. The UTF-8 array is a temporary that lives until the call
// returns, so the pointer passed to the library stays valid for the call.
void writeText(lxw_worksheet* sheet, int row, int column, const QString& text,
               lxw_format* format = nullptr)
{
    if (!text.isEmpty())
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(),
                               format);
}

// Maps a cell's kind to the library's write call. Number cells get no format, so they show in the
// sheet's general style. A date is written as that day at midnight, in the date format.
void writeCell(lxw_worksheet* sheet, const Formats& formats, int row, int column,
               const SheetCell& cell)
{
    const auto cellRow = lxw_row_t(row);
    const auto cellColumn = lxw_col_t(column);
    switch (cell.kind) {
    case SheetCell::Kind::Empty:
        return;
    case SheetCell::Kind::Money:
        worksheet_write_number(sheet, cellRow, cellColumn, cell.number, formats.money);
        return;
    case SheetCell::Kind::Number:
        worksheet_write_number(sheet, cellRow, cellColumn, cell.number, nullptr);
        return;
    case SheetCell::Kind::Date: {
        lxw_datetime moment{cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0.0};
        worksheet_write_datetime(sheet, cellRow, cellColumn, &moment, formats.date);
        return;
    }
    case SheetCell::Kind::Text:
        writeText(sheet, row, column, cell.text);
        return;
    }
}

// Widths and bold titles fill sheet row 0, so each source row r lands on sheet row r + 1: source
// row 0 goes to row 1. The titles therefore come first.
void writeSheet(lxw_workbook* workbook, const SheetSource& source)
{
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    const Formats formats = addFormats(workbook);
    const int columns = int(source.columns.size());
    for (int c = 0; c < columns; ++c) {
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), source.columns[size_t(c)].width,
                             nullptr);
        writeText(sheet, 0, c, source.columns[size_t(c)].title, formats.title);
    }
    // Row by row, as the constant-memory mode requires.
    std::vector<SheetCell> cells;
    for (int row = 0; row < source.rowCount; ++row) {
        // Each row starts from Empty cells, so a callback that fills only some of them leaves the
        // rest out instead of repeating the previous row's values.
        cells.assign(size_t(columns), SheetCell());
        source.rowCells(row, cells);
        for (int c = 0; c < columns; ++c)
            writeCell(sheet, formats, row + 1, c, cells[size_t(c)]);
    }
}

} // namespace

// Constant memory keeps only the current row in memory, and zip64 lets the file grow past the
// plain zip format's size limits. The name is encoded for the file system before the library gets
// it; a null workbook is reported as NotCreated.
extern "C" __attribute__((visibility("default"))) WorkbookWritten
vormel_write_workbook(const QString& fileName, const SheetSource& sheet)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    const QByteArray name = QFile::encodeName(fileName);
    lxw_workbook* workbook = workbook_new_opt(name.constData(), &options);
    if (!workbook)
        return {WorkbookWritten::Outcome::NotCreated, QString()};
    writeSheet(workbook, sheet);
    // errno is cleared first so that a value left over from earlier calls is not taken for a full
    // disk. ENOSPC after a failed close means a write ran out of space; any other failure carries
    // the library's text for its error code.
    errno = 0;
    const lxw_error error = workbook_close(workbook);
    // The library names a failed write of the file only by its zip layer's error code.
    if (error == LXW_NO_ERROR)
        return {};
    if (errno == ENOSPC)
        return {WorkbookWritten::Outcome::DiskFull, QString()};
    return {WorkbookWritten::Outcome::Failed, QString::fromUtf8(lxw_strerror(error))};
}
