#include "gridexport.h"

#include "datagrid.h"
#include "db/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Excel's column width unit is about one digit of the default font, 7 pixels.
constexpr double PixelsPerWidthUnit = 7.0;

[[noreturn]] void fail(const QString& fileName, const QString& reason)
{
    throw std::runtime_error(
        u"导出到Excel失败：%1（%2）"_s.arg(reason, QDir::toNativeSeparators(fileName))
            .toStdString());
}

struct Formats
{
    lxw_format* title;
    lxw_format* money;
    lxw_format* date;
};

Formats addFormats(lxw_workbook* workbook)
{
    Formats formats{workbook_add_format(workbook), workbook_add_format(workbook),
                    workbook_add_format(workbook)};
    format_set_bold(formats.title);
    format_set_num_format(formats.money, "0.00");
    format_set_num_format(formats.date, "yyyy-mm-dd");
    return formats;
}

void writeText(lxw_worksheet* sheet, int row, int column, const QString& text,
               lxw_format* format = nullptr)
{
    if (!text.isEmpty())
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(),
                               format);
}

// One cell as its kind asks; a Null value leaves the cell empty.
void writeCell(lxw_worksheet* sheet, const Formats& formats, const DataGrid& grid, int row,
               int gridColumn, int sheetColumn)
{
    const GridColumn& column = grid.gridModel()->column(gridColumn);
    const Value& value = grid.records().value(row, column.field);
    if (value.isNull())
        return;
    const auto cellRow = lxw_row_t(row + 1);
    const auto cellColumn = lxw_col_t(sheetColumn);
    switch (column.kind) {
    case ColumnKind::Money:
        // The boundary to Excel's doubles: an exact amount becomes the nearest double.
        worksheet_write_number(sheet, cellRow, cellColumn, value.toMoney().toDouble(),
                               formats.money);
        return;
    case ColumnKind::Int:
        worksheet_write_number(sheet, cellRow, cellColumn, value.toDouble(), nullptr);
        return;
    case ColumnKind::Date: {
        const QDate day = value.toDate();
        if (!day.isValid())
            return;
        lxw_datetime moment{day.year(), day.month(), day.day(), 0, 0, 0.0};
        worksheet_write_datetime(sheet, cellRow, cellColumn, &moment, formats.date);
        return;
    }
    case ColumnKind::Lookup:
        writeText(sheet, row + 1, sheetColumn, grid.cellText(row, gridColumn));
        return;
    case ColumnKind::Text:
        writeText(sheet, row + 1, sheetColumn, value.toText());
        return;
    }
}

// The grid's shown columns that carry a field (not the row numbers), by grid column.
std::vector<int> exportedColumns(const DataGrid& grid)
{
    std::vector<int> columns;
    const std::vector<GridColumn>& all = grid.gridModel()->columns();
    for (int c = 0; c < int(all.size()); ++c)
        if (!all[c].hidden && !all[c].field.isEmpty())
            columns.push_back(c);
    return columns;
}

void writeSheet(lxw_workbook* workbook, const DataGrid& grid)
{
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    const Formats formats = addFormats(workbook);
    const std::vector<int> columns = exportedColumns(grid);
    for (int s = 0; s < int(columns.size()); ++s) {
        const GridColumn& column = grid.gridModel()->column(columns[s]);
        worksheet_set_column(sheet, lxw_col_t(s), lxw_col_t(s), column.width / PixelsPerWidthUnit,
                             nullptr);
        writeText(sheet, 0, s, column.title, formats.title);
    }
    // Row by row, as the constant-memory mode requires.
    for (int row = 0; row < grid.records().rowCount(); ++row)
        for (int s = 0; s < int(columns.size()); ++s)
            writeCell(sheet, formats, grid, row, columns[s], s);
}

void writeWorkbook(const DataGrid& grid, const QString& fileName, const QString& reportedName)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    const QByteArray name = QFile::encodeName(fileName);
    lxw_workbook* workbook = workbook_new_opt(name.constData(), &options);
    if (!workbook)
        fail(reportedName, u"无法创建文件"_s);
    writeSheet(workbook, grid);
    errno = 0;
    const lxw_error error = workbook_close(workbook);
    // The library names a failed write of the file only by its zip layer's error code.
    if (error != LXW_NO_ERROR)
        fail(reportedName,
             errno == ENOSPC ? diskFullText() : QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

QString excelFileName(const QString& chosenName)
{
    if (chosenName.isEmpty() || chosenName.endsWith(u".xlsx", Qt::CaseInsensitive))
        return chosenName;
    return chosenName + u".xlsx"_s;
}

void exportGridToExcel(const DataGrid& grid, const QString& fileName, const QString& sourceFile)
{
    const std::unique_ptr<QTemporaryFile> temporary = temporaryBeside(fileName);
    if (!temporary)
        fail(fileName, u"无法在目标文件夹中创建文件"_s);
    writeWorkbook(grid, temporary->fileName(), fileName);
    const QString failure = moveIntoPlace(*temporary, fileName, sourceFile);
    if (!failure.isEmpty())
        fail(fileName, failure);
}
