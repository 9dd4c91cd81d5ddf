/*
 * Reads the first worksheet of an .xls workbook through FreeXL into a table of text cells, one row
 * per sheet row with its 1-based line number. Any FreeXL error code ends the read with a
 * BillReadError that names the code. Integers keep their digits, whole doubles lose their
 * decimals, other numbers keep four, dates and times come as FreeXL's text, and any other cell
 * reads as empty.
 */
#include "xlscontainer.h"

#include "bill.h"
#include "billtable.h"

#include <QFile>

#include <freexl.h>

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void refuseDamaged(int code)
{
    throw BillReadError(u"XLS 文件已损坏或无法读取（错误 %1）。"_s.arg(code));
}

struct XlsCloser
{
    void operator()(const void* handle) const { freexl_close(handle); }
};
using XlsWorkbook = std::unique_ptr<const void, XlsCloser>;

XlsWorkbook openWorkbook(const QString& path)
{
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    // The handle is owned before the result is checked, so a workbook opened despite an error is
    // closed when refuseDamaged throws; a null handle is never passed to the closer.
    XlsWorkbook workbook(handle);
    if (opened != FREEXL_OK)
        refuseDamaged(opened);
    return workbook;
}

// Whole numbers (account and transaction numbers) without decimals, others to the
// ten-thousandth an amount keeps.
QString numberText(double value)
{
    // Below 1e15 the conversion to int64 is in range and exact. So 6.2e12 prints as
    // "6200000000000" rather than in exponent form, while 12.5 prints as "12.5000".
    if (std::abs(value) < 1e15 && value == std::floor(value))
        return QString::number(std::int64_t(value));
    return QString::number(value, 'f', 4);
}

QString cellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(cell.value.text_value);
    default:
        return QString();
    }
}

} // namespace

BillTable readXlsTable(const QString& path)
{
    const XlsWorkbook workbook = openWorkbook(path);
    if (const int selected = freexl_select_active_worksheet(workbook.get(), 0);
        selected != FREEXL_OK)
        refuseDamaged(selected);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (const int measured = freexl_worksheet_dimensions(workbook.get(), &rows, &columns);
        measured != FREEXL_OK)
        refuseDamaged(measured);
    // The product is taken in 64 bits so that it cannot overflow before the limit is checked.
    refuseTableOverLimit(std::int64_t(rows) * columns);
    BillTable table;
    for (unsigned int row = 0; row < rows; ++row) {
        BillTableRow read{int(row) + 1, {}};
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            if (const int got = freexl_get_cell_value(workbook.get(), row, column, &cell);
                got != FREEXL_OK)
                refuseDamaged(got);
            // Every row receives exactly `columns` cells, empty ones included, so column positions
            // line up across rows.
            read.cells << cellText(cell);
        }
        table.push_back(std::move(read));
    }
    return table;
}
