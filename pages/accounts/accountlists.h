#pragma once

#include "ui/datagrid.h"
#include "ui/grideditor.h"

// What account management and account transfer have in common: their lists are held
// batches whose 删除 asks "是否确定删除记录？" and writes at once (a refused delete keeps
// its row and says why), and whose 保存 writes without a question, saying "保存成功" or
// "保存失败".
inline GridEditor::Policy accountListPolicy()
{
    return {.deleteQuestion = QStringLiteral("是否确定删除记录？"),
            .deleteWritesAtOnce = true,
            .deleteFailedText = {},
            .saveQuestion = {}};
}

// 增加: an empty row at the end of the list, its first cell open for typing.
inline void appendAndEdit(GridEditor& editor, DataGrid& grid)
{
    editor.add();
    grid.setFocus();
    grid.edit(grid.currentIndex());
}
