#pragma once

#include "ui/datagrid.h"

#include <QStringList>

// What a grid shows, as page tests compare it.

// One "a|b|c" text per line.
inline QStringList lines(const DataGrid* grid)
{
    QStringList out;
    for (int row = 0; row < grid->gridModel()->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->gridModel()->columnCount(); ++column)
            cells << grid->cellText(row, column);
        out << cells.join(u'|');
    }
    return out;
}

// The footer row as one "a|b|c" text.
inline QString footer(const DataGrid* grid)
{
    QStringList cells;
    for (int column = 0; column < grid->gridModel()->columnCount(); ++column)
        cells << grid->footerText(column);
    return cells.join(u'|');
}
