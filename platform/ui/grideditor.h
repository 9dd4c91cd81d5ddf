#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class DataGrid;
class QLineEdit;
class RecordSet;

// The add / delete / save flow of an editable list over a held batch (the button
// triple "增加", "删除", "保存"): rows appended and edited in memory, the batch written
// in one transaction or thrown away, the page's own questions and texts around it.
class GridEditor final : public QObject
{
    Q_OBJECT

public:
    // What the page asks and says; an empty text asks or says nothing.
    struct Policy
    {
        QString deleteQuestion = QStringLiteral("是否确定删除？");
        // A confirmed delete writes the batch at once (the deletion and any other
        // held change); otherwise it waits for the save.
        bool deleteWritesAtOnce = true;
        // Shown when that write is refused (empty: the database's reason); the deleted
        // row comes back and every other row stays as it is in memory.
        QString deleteFailedText = {};
        QString saveQuestion = QStringLiteral("是否确定保存数据？");
        // Anything but OK to the save question throws the held changes away (edited
        // rows get their loaded values back, new rows go, deleted rows come back);
        // otherwise they stay pending.
        bool cancelDiscards = false;
        QString savedText = QStringLiteral("保存成功");
        // Shown when the save is refused; empty: the database's reason. A refused write
        // never passes in silence.
        QString saveFailedText = QStringLiteral("保存失败");
        // Load the list anew from the database after a write, or after a refused one
        // (so the refused changes are gone); otherwise the list stays as it is.
        bool reloadAfterSave = false;
        bool reloadAfterFailure = false;
        // A new row with nothing in any shown column (the empty row a list offers for
        // typing) is dropped before a write instead of being written as a blank row.
        bool dropUntouchedNewRows = false;
        // A refused save goes on as the error it is, so the standard error box shows
        // the database's reason (after the rollback), instead of saveFailedText.
        bool saveFailureRaises = false;
    };

    GridEditor(DataGrid& grid, Policy policy, QObject* parent = nullptr);

    const Policy& policy() const { return m_policy; }
    DataGrid& grid() const { return m_grid; }
    RecordSet& records() const;
    // Whether anything typed, added or deleted waits to be saved; a new row left empty
    // does not count where it would be dropped before a write.
    bool hasUnsavedChanges() const;

    // 增加: an empty row at the end, made current; nothing is written.
    int add();
    enum class Removal
    {
        Kept,    // not confirmed, or no current row
        Removed, // gone (and written, when the delete writes at once)
        Refused  // the write was refused: the row is back and the page said why
    };
    // 删除: asks, then deletes the current row.
    Removal removeCurrent();
    // 保存: asks, then writes every held change in one transaction. Whether it was written.
    bool save();
    // Every held change thrown away.
    void discard();

    // An input that shows a field of the current row and writes what the user types
    // into it, as a data-bound edit does.
    void bindInput(QLineEdit* input, const QString& field);

private:
    struct Binding
    {
        QLineEdit* input;
        QString field;
    };

    // Whether the batch was written; when it was refused, `undo` runs before the page
    // says why.
    bool write(const QString& failedText, bool raise = false,
               const std::function<void()>& undo = {});
    void dropUntouchedNewRows();
    bool isUntouchedNewRow(int row) const;
    void reload();
    void showCurrentRow();
    void takeInput(const Binding& binding);

    DataGrid& m_grid;
    Policy m_policy;
    std::vector<Binding> m_bindings;
};
