#pragma once

#include "ui/datagrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

// Typing and choosing in a grid's cells as a user does, for the editable lists' tests.

inline QWidget* openCellEditor(DataGrid* grid, int row, int column)
{
    const QModelIndex cell = grid->model()->index(row, column);
    if (QWidget* open = grid->indexWidget(cell))
        return open; // 增加 opens the new row's first cell by itself
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    return grid->indexWidget(cell);
}

// Types into the cell's editor over what it holds and presses Enter. Chinese text comes
// in as an input method commits it, in one piece.
inline void typeIntoCell(DataGrid* grid, int row, int column, const QString& text)
{
    auto* editor = qobject_cast<QLineEdit*>(openCellEditor(grid, row, column));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(editor, text);
    else
        editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on the next turn
}

// Picks `name` in the cell's drop-down list.
inline void chooseInCell(DataGrid* grid, int row, int column, const QString& name)
{
    auto* combo = qobject_cast<QComboBox*>(openCellEditor(grid, row, column));
    ASSERT_NE(combo, nullptr);
    const int item = combo->findText(name);
    ASSERT_GE(item, 0) << name.toStdString();
    combo->setCurrentIndex(item);
    emit combo->activated(item);
    QCoreApplication::processEvents();
}
