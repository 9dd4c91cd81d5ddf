#pragma once

#include "value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Connection;

// Told of every change of a RecordSet's rows, before and after it, so that a view over
// the rows (the grid model) stays in step without being told by the page. An observer
// that outlives its RecordSet is told when the set goes.
class RecordSetObserver
{
public:
    virtual ~RecordSetObserver() = default;
    // Every row may have changed: opened, closed, written or cancelled.
    virtual void recordsAboutToReset() {}
    virtual void recordsReset() {}
    virtual void rowAboutToBeInserted(int /*row*/) {}
    virtual void rowInserted(int /*row*/) {}
    virtual void rowAboutToBeRemoved(int /*row*/) {}
    virtual void rowRemoved(int /*row*/) {}
    virtual void valueChanged(int /*row*/, int /*column*/) {}
    virtual void recordSetDestroyed() {}
};

// The client-side batch the editable lists work on: rows loaded once, appends, edits
// and deletes held in memory, then written together in one transaction (or cancelled
// back to the loaded values). Rows are addressed by their position among the rows
// that are not deleted.
class RecordSet final
{
public:
    enum class RowState
    {
        Unchanged,
        Appended,
        Modified
    };

    // `table` is the table that rows are written back to, `key` its AutoNumber column.
    RecordSet(Connection& connection, QString table, QString key = QStringLiteral("id"));
    // A read-only set for lists and reports: opening it skips the inspection of a table
    // and keeps no copy of the loaded values; every edit is refused.
    struct ReadOnly
    {
    };
    RecordSet(Connection& connection, ReadOnly);
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    bool isReadOnly() const { return m_readOnly; }
    // Observers are not owned; one removes itself before it goes.
    void addObserver(RecordSetObserver* observer);
    void removeObserver(RecordSetObserver* observer);

    // Loads the rows of a Jet select on the table (extra columns such as joined names
    // are shown but never written). Drops any pending changes.
    void open(const QString& jetSelect, const QHash<QString, Value>& parameters = {});
    // Loads again with the statement and parameters of the last open().
    void reopen();
    // Drops the rows and any pending changes: nothing to show until the next open().
    // The columns stay, so a grid over the set keeps its fields.
    void close();
    bool isOpen() const { return m_open; }

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columns.size()); }
    const QStringList& columnNames() const { return m_columns; }
    const QString& columnType(int column) const { return m_types[column]; }
    int columnIndex(const QString& name) const; // -1 when there is none
    // Whether the column belongs to the table and may be edited (the key may not).
    bool isWritable(int column) const;

    const Value& value(int row, int column) const { return m_rows[row].current[column]; }
    const Value& value(int row, const QString& column) const;
    void setValue(int row, int column, const Value& v);
    void setValue(int row, const QString& column, const Value& v);
    RowState rowState(int row) const { return m_rows[row].state; }

    // Appends an empty row (columns left unset take the table's defaults) and makes it current.
    int append();
    // Marks the row deleted; it disappears from the rows at once.
    void remove(int row);
    // Undoes the last remove() of a loaded row whose write was refused: the row comes
    // back at `row` with the values it had, no longer pending deletion, and is current.
    void restoreLastRemoved(int row);
    // Drops a row that went from the table by a statement of its own: it disappears from
    // the rows without a pending delete, and the other rows keep their pending changes.
    void forget(int row);

    int currentRow() const { return m_current; }
    void setCurrentRow(int row) { m_current = row; }

    bool hasPendingChanges() const;
    // Whether a deleted row waits to be written.
    bool hasPendingDeletes() const { return !m_deleted.empty(); }
    // Throws the changed-elsewhere error unless the table still holds the row's loaded
    // values: the check a delete by a statement of the page's own makes first.
    void ensureStillStored(int row);
    // Writes deletes, edits and appends in one transaction, with optimistic locking: an
    // edit applies only where the row still holds the loaded values of the columns it
    // changes, a delete only where the row still holds every loaded value. When any row
    // is refused (a duplicate or empty unique name, a row changed or deleted elsewhere
    // since it was loaded) the transaction is rolled back, the database is as it was, the
    // pending changes are kept, and the reason is thrown as DbError. Written rows then
    // hold the values as stored (new keys, column defaults).
    void applyBatch();

    // What a refused batch says when a row was changed or deleted elsewhere.
    static QString changedElsewhereText();
    // Back to the loaded values: appended rows go, deleted rows come back.
    void cancelBatch();

    // A lookup: the name shown for the id in `keyColumn`, from a Jet select whose first
    // two columns are id and name. The list serves the drop-down as well.
    void addLookup(const QString& keyColumn, const QString& jetSelect);
    QString lookupText(int row, const QString& keyColumn) const;
    const std::vector<std::pair<Value, QString>>& lookupList(const QString& keyColumn) const;

private:
    struct Row
    {
        std::vector<Value> loaded;
        std::vector<Value> current;
        std::vector<bool> assigned; // for appended rows: columns given a value
        RowState state = RowState::Unchanged;
    };
    struct Lookup
    {
        QString jetSelect;
        std::vector<std::pair<Value, QString>> items;
    };

    class ResetNotice;

    void loadWritableColumns();
    // The key and the columns written back, by index.
    std::vector<int> tableColumns() const;
    // Each writing step returns the row's values as the table holds them afterwards.
    void refuseWhenReadOnly() const;
    template <class Change> void notify(Change change) const;
    void writeDelete(const Row& row);
    std::vector<Value> writeUpdate(const Row& row);
    std::vector<Value> writeInsert(const Row& row);
    // The row's columns as they are in the table now, read as the rows were loaded;
    // nullopt when no row has the key.
    std::optional<std::vector<Value>> storedValues(const Value& key,
                                                   const std::vector<int>& columns);
    // Refuses the batch unless the row still holds its loaded values in `columns`.
    void ensureUnchanged(const Row& row, const std::vector<int>& columns);
    // `row` with its table columns as the table holds them under `key`.
    std::vector<Value> asStored(const Row& row, const Value& key);
    void loadLookup(Lookup& lookup);

    Connection& m_connection;
    QString m_table;
    QString m_key;
    QString m_select;
    QHash<QString, Value> m_parameters;
    QStringList m_columns;
    QStringList m_types;
    std::vector<bool> m_writable;
    int m_keyColumn = -1;
    std::vector<Row> m_rows;
    std::vector<Row> m_deleted;
    int m_current = -1;
    bool m_open = false;
    QHash<QString, Lookup> m_lookups;
    bool m_readOnly = false;
    std::vector<RecordSetObserver*> m_observers;
};
