/*
 * Carries out the add, delete and save steps of an editable list by driving the DataGrid and its
 * RecordSet's held batch, and keeps bound line edits in step with the current row. Each write goes
 * through write(), which applies the batch and, on a DbError, runs the caller's undo and then
 * rethrows or shows a notice, reloading as the policy says. The constructor's connections make the
 * bound inputs follow every change of row or data.
 */
#include "grideditor.h"

#include "datagrid.h"
#include "db/dberror.h"
#include "uiservices.h"

#include <QLineEdit>

GridEditor::GridEditor(DataGrid& grid, Policy policy, QObject* parent)
    : QObject(parent), m_grid(grid), m_policy(std::move(policy))
{
    // Row changes, resets, edited values and removed rows can each change what the current row
    // shows, so each one re-reads the bound inputs.
    connect(&grid, &DataGrid::currentRowChanged, this, &GridEditor::showCurrentRow);
    RecordSetModel* model = grid.gridModel();
    connect(model, &QAbstractItemModel::modelReset, this, &GridEditor::showCurrentRow);
    connect(model, &QAbstractItemModel::dataChanged, this, &GridEditor::showCurrentRow);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &GridEditor::showCurrentRow);
}

RecordSet& GridEditor::records() const
{
    return m_grid.records();
}

bool GridEditor::hasUnsavedChanges() const
{
    if (records().hasPendingDeletes())
        return true;
    for (int row = 0; row < records().rowCount(); ++row)
        if (records().rowState(row) != RecordSet::RowState::Unchanged &&
            !(m_policy.dropUntouchedNewRows && isUntouchedNewRow(row)))
            return true;
    return false;
}

int GridEditor::add()
{
    return m_grid.appendRow();
}

// The question comes first, even when there is nothing to delete.
GridEditor::Removal GridEditor::removeCurrent()
{
    if (!m_policy.deleteQuestion.isEmpty() &&
        !UiServices::instance().confirm(&m_grid, m_policy.deleteQuestion))
        return Removal::Kept;
    // Read only after the question; -1 or any row past the end means there is no current row, and
    // nothing is deleted.
    const int row = m_grid.currentRow();
    if (row < 0 || row >= records().rowCount())
        return Removal::Kept;
    // Taken before removeRow, while the row still exists: an appended row was never stored, so a
    // refused write has nothing to put back for it.
    const bool stored = records().rowState(row) != RecordSet::RowState::Appended;
    m_grid.removeRow(row);
    if (!m_policy.deleteWritesAtOnce)
        return Removal::Removed;
    // Runs only when the immediate write fails; for example, if stored row 3 was deleted, row 3
    // comes back at its old index and is made current again.
    const auto putBack = [this, row, stored] {
        if (!stored)
            return;
        records().restoreLastRemoved(row);
        m_grid.setCurrentRow(row);
    };
    return write(m_policy.deleteFailedText, false, putBack) ? Removal::Removed : Removal::Refused;
}

bool GridEditor::save()
{
    // Text the cell refused stays in its editor: nothing is written, nothing said saved.
    if (!m_grid.commitPendingEdit())
        return false;
    if (!m_policy.saveQuestion.isEmpty() &&
        !UiServices::instance().confirm(&m_grid, m_policy.saveQuestion)) {
        if (m_policy.cancelDiscards)
            discard();
        return false;
    }
    if (!write(m_policy.saveFailedText, m_policy.saveFailureRaises))
        return false;
    if (!m_policy.savedText.isEmpty())
        UiServices::instance().notice(&m_grid, m_policy.savedText);
    return true;
}

// The batch writes in one transaction and rolls back whole when a row is refused.
bool GridEditor::write(const QString& failedText, bool raise, const std::function<void()>& undo)
{
    // Runs before applyBatch, so these rows are gone from memory even when the write is then
    // refused.
    if (m_policy.dropUntouchedNewRows)
        dropUntouchedNewRows();
    try {
        records().applyBatch();
    } catch (const DbError& error) {
        if (undo)
            undo();
        // When raising, the undo and the reload both happen before the error leaves this function.
        if (raise) {
            if (m_policy.reloadAfterFailure)
                reload();
            throw;
        }
        UiServices::instance().notice(&m_grid, failedText.isEmpty() ? error.message() : failedText);
        if (m_policy.reloadAfterFailure)
            reload();
        return false;
    }
    if (m_policy.reloadAfterSave)
        reload();
    return true;
}

void GridEditor::dropUntouchedNewRows()
{
    // Walks from the last row down because removeRow shifts later rows up; with rows 2 and 3
    // untouched, removing 3 then 2 keeps both indexes valid.
    for (int row = records().rowCount() - 1; row >= 0; --row)
        if (isUntouchedNewRow(row))
            m_grid.removeRow(row);
}

// Hidden columns do not count: a page may fill a carried id (a parent) on its own.
bool GridEditor::isUntouchedNewRow(int row) const
{
    if (records().rowState(row) != RecordSet::RowState::Appended)
        return false;
    const RecordSetModel* model = m_grid.gridModel();
    for (const GridColumn& column : model->columns()) {
        // A field the RecordSet does not know (index below 0) counts as empty as well.
        if (column.hidden || column.field.isEmpty())
            continue;
        const int field = records().columnIndex(column.field);
        if (field >= 0 && !records().value(row, field).isNull())
            return false;
    }
    return true;
}

void GridEditor::discard()
{
    // The open editor's text is committed first, so that cancelBatch throws it away along with the
    // rest.
    m_grid.commitPendingEdit();
    records().cancelBatch();
}

void GridEditor::reload()
{
    records().reopen();
}

void GridEditor::bindInput(QLineEdit* input, const QString& field)
{
    m_bindings.push_back({input, field});
    // A copy is captured, not a reference into m_bindings, because a later push_back may
    // reallocate the vector.
    const Binding binding = m_bindings.back();
    // Only what the user types goes into the row; the text shown for a row does not.
    connect(input, &QLineEdit::textEdited, this, [this, binding] { takeInput(binding); });
    showCurrentRow();
}

void GridEditor::takeInput(const Binding& binding)
{
    const int row = records().currentRow();
    if (row < 0 || row >= records().rowCount())
        return;
    records().setValue(row, binding.field, Value(binding.input->text()));
}

void GridEditor::showCurrentRow()
{
    const int row = records().currentRow();
    const bool onRow = row >= 0 && row < records().rowCount();
    for (const Binding& binding : m_bindings) {
        const QString text = onRow ? records().value(row, binding.field).toText() : QString();
        // Set only when it differs, so the cursor is not reset while the user types; setText does
        // not emit textEdited, so showing a row never writes it back.
        if (binding.input->text() != text)
            binding.input->setText(text);
        binding.input->setEnabled(onRow);
    }
}
