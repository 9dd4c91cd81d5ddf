/*
 * Writes a DataGrid's rows as a one-sheet workbook through a writer module that is loaded at run
 * time from the program's folder. sheetOf turns the grid into a SheetSource: a title and width for
 * each exported column, the row count, and a callback that fills one row's cells by column kind.
 * exportGridToExcel writes into a temporary file beside the target and then moves it into place.
 * Each failure along the way ends in fail(), which throws a runtime_error naming the target file.
 */
#include "gridexport.h"

#include "datagrid.h"
#include "db/backup.h"
#include "workbookwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryFile>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Excel's column width unit is about one digit of the default font, 7 pixels.
constexpr double PixelsPerWidthUnit = 7.0;

// Being noreturn lets the failure cases in writeWorkbook end in fail() without a break or return.
[[noreturn]] void fail(const QString& fileName, const QString& reason)
{
    throw std::runtime_error(
        u"导出到Excel失败：%1（%2）"_s.arg(reason, QDir::toNativeSeparators(fileName))
            .toStdString());
}

// One cell as its column's kind asks; a Null value leaves the cell empty.
SheetCell cellOf(const DataGrid& grid, int row, int gridColumn)
{
    const GridColumn& column = grid.gridModel()->column(gridColumn);
    const Value& value = grid.records().value(row, column.field);
    if (value.isNull())
        return {};
    switch (column.kind) {
    case ColumnKind::Money:
        // The boundary to Excel's doubles: an exact amount becomes the nearest double.
        return {SheetCell::Kind::Money, QString(), value.toMoney().toDouble(), QDate()};
    case ColumnKind::Int:
        return {SheetCell::Kind::Number, QString(), value.toDouble(), QDate()};
    case ColumnKind::Date: {
        const QDate day = value.toDate();
        // An invalid date leaves the cell empty rather than writing a date Excel cannot show.
        if (!day.isValid())
            return {};
        return {SheetCell::Kind::Date, QString(), 0, day};
    }
    case ColumnKind::Lookup:
        // Takes the text the grid shows, not the stored key, so the sheet matches the screen.
        return {SheetCell::Kind::Text, grid.cellText(row, gridColumn), 0, QDate()};
    case ColumnKind::Text:
        return {SheetCell::Kind::Text, value.toText(), 0, QDate()};
    }
    // Reached for any kind the switch does not list; such a cell stays empty.
    return {};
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

SheetSource sheetOf(const DataGrid& grid)
{
    const std::vector<int> columns = exportedColumns(grid);
    SheetSource sheet;
    for (int c : columns) {
        const GridColumn& column = grid.gridModel()->column(c);
        // For example, a 140-pixel column becomes 140 / 7 = 20 width units.
        sheet.columns.push_back({column.title, column.width / PixelsPerWidthUnit});
    }
    sheet.rowCount = grid.records().rowCount();
    // Captures the grid by reference, so the source must not outlive it; writes cells[s] by index,
    // so the writer must pass one slot per exported column.
    sheet.rowCells = [&grid, columns](int row, std::vector<SheetCell>& cells) {
        for (std::size_t s = 0; s < columns.size(); ++s)
            cells[s] = cellOf(grid, row, columns[s]);
    };
    return sheet;
}

// The writer module from the program's own folder, by its fixed name; it stays loaded.
WorkbookWriterEntry workbookWriter()
{
    // Resolved once through a function-local static. A missing module or entry leaves it null, and
    // that null is kept, so later exports fail the same way without trying again.
    static const WorkbookWriterEntry entry = reinterpret_cast<WorkbookWriterEntry>(
        QLibrary(QCoreApplication::applicationDirPath() + u'/' +
                 QLatin1StringView(VORMEL_WORKBOOK_WRITER_MODULE))
            .resolve(VORMEL_WORKBOOK_WRITER_ENTRY));
    return entry;
}

void writeWorkbook(const DataGrid& grid, const QString& fileName, const QString& reportedName)
{
    const WorkbookWriterEntry write = workbookWriter();
    if (!write)
        fail(reportedName, u"程序文件夹中缺少导出组件 %1，请重新安装本程序"_s.arg(
                               QLatin1StringView(VORMEL_WORKBOOK_WRITER_MODULE)));
    // The writer gets the temporary file's name; failure messages name reportedName, the file the
    // user chose.
    const WorkbookWritten written = write(fileName, sheetOf(grid));
    switch (written.outcome) {
    case WorkbookWritten::Outcome::Written:
        return;
    case WorkbookWritten::Outcome::NotCreated:
        fail(reportedName, u"无法创建文件"_s);
    case WorkbookWritten::Outcome::DiskFull:
        fail(reportedName, diskFullText());
    case WorkbookWritten::Outcome::Failed:
        fail(reportedName, written.reason);
    }
}

} // namespace

QString excelFileName(const QString& chosenName)
{
    // For example, "report" becomes "report.xlsx", while "Report.XLSX" stays as it is.
    if (chosenName.isEmpty() || chosenName.endsWith(u".xlsx", Qt::CaseInsensitive))
        return chosenName;
    return chosenName + u".xlsx"_s;
}

void exportGridToExcel(const DataGrid& grid, const QString& fileName, const QString& sourceFile)
{
    const std::unique_ptr<QTemporaryFile> temporary = temporaryBeside(fileName);
    if (!temporary)
        fail(fileName, u"无法在目标文件夹中创建文件"_s);
    // A failed write throws before moveIntoPlace, so the target file is never touched by a
    // half-written workbook.
    writeWorkbook(grid, temporary->fileName(), fileName);
    const QString failure = moveIntoPlace(*temporary, fileName, sourceFile);
    // An empty string from moveIntoPlace means the move succeeded; any other text is the reason
    // shown to the user.
    if (!failure.isEmpty())
        fail(fileName, failure);
}
