/*
 * RecordSet holds the rows of one Jet select in memory and keeps their pending edits, appends and
 * deletes until applyBatch writes them to the table in a single transaction, or cancelBatch
 * reverts them. Each Row keeps the values as loaded, the values as edited, which columns were
 * assigned, and a state; rows removed from a loaded set wait in m_deleted. Every step that changes
 * the rows tells the observers before and after it, either per row or through a ResetNotice for
 * whole-set changes. Before a write, each row is checked against what the table now holds, and
 * after the commit the written rows take the stored values.
 */
#include "recordset.h"

#include "connection.h"
#include "dberror.h"
#include "query.h"

#include <algorithm>

namespace {
// Wraps a table or column name in brackets, for example orders becomes [orders].
QString quotedName(const QString& name)
{
    // Jet brackets: double quotes would be a string in the dialect.
    return u'[' + name + u']';
}
} // namespace

// Tells the observers of a change to every row: before it, and after it even when the
// change ends in an error half way, so that a view is never left waiting.
class RecordSet::ResetNotice final
{
public:
    explicit ResetNotice(const RecordSet& records) : m_records(records)
    {
        m_records.notify([](RecordSetObserver* o) { o->recordsAboutToReset(); });
    }
    // Runs during stack unwinding too, so recordsReset follows recordsAboutToReset even when the
    // guarded step throws.
    ~ResetNotice()
    {
        m_records.notify([](RecordSetObserver* o) { o->recordsReset(); });
    }
    ResetNotice(const ResetNotice&) = delete;
    ResetNotice& operator=(const ResetNotice&) = delete;

private:
    const RecordSet& m_records;
};

RecordSet::RecordSet(Connection& connection, QString table, QString key)
    : m_connection(connection), m_table(std::move(table)), m_key(std::move(key))
{
}

// No table or key is given, so loadWritableColumns marks every column read-only and leaves no key
// column.
RecordSet::RecordSet(Connection& connection, ReadOnly) : m_connection(connection), m_readOnly(true)
{
}

RecordSet::~RecordSet()
{
    // A copy: an observer may remove itself while it is told.
    const std::vector<RecordSetObserver*> observers = m_observers;
    for (RecordSetObserver* observer : observers)
        observer->recordSetDestroyed();
}

// Ignores null and an observer that is already added, so each observer is told once per change.
void RecordSet::addObserver(RecordSetObserver* observer)
{
    if (observer &&
        std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

// Removes every occurrence; does nothing when the observer is absent.
void RecordSet::removeObserver(RecordSetObserver* observer)
{
    std::erase(m_observers, observer);
}

// Iterates a copy, so an observer may add or remove observers while it is told without
// invalidating the loop.
template <class Change> void RecordSet::notify(Change change) const
{
    const std::vector<RecordSetObserver*> observers = m_observers;
    for (RecordSetObserver* observer : observers)
        change(observer);
}

void RecordSet::refuseWhenReadOnly() const
{
    if (m_readOnly)
        throw DbError(QStringLiteral("只读的记录集不能修改"));
}

void RecordSet::open(const QString& jetSelect, const QHash<QString, Value>& parameters)
{
    // The query runs before the notice, so a failing select throws with the old rows, columns and
    // observers untouched.
    Query q(m_connection, jetSelect, parameters);
    q.open();
    const ResetNotice notice(*this);
    m_select = jetSelect;
    m_parameters = parameters;
    m_columns = q.columnNames();
    m_types.clear();
    for (int c = 0; c < q.columnCount(); ++c)
        m_types << q.columnType(c);
    m_rows.clear();
    m_deleted.clear();
    for (int r = 0; r < q.rowCount(); ++r) {
        Row row;
        for (int c = 0; c < q.columnCount(); ++c)
            row.current.push_back(q.value(r, c));
        // A read-only set keeps neither loaded nor assigned. cancelBatch and setValue both stop on
        // m_readOnly before they touch them.
        if (!m_readOnly) {
            row.loaded = row.current;
            row.assigned.assign(row.loaded.size(), false);
        }
        m_rows.push_back(std::move(row));
    }
    loadWritableColumns();
    // Lookups added before the first open are loaded here; each open reloads all of them.
    for (Lookup& lookup : m_lookups)
        loadLookup(lookup);
    // The first row becomes current, or -1 when the select returned no rows.
    m_current = m_rows.empty() ? -1 : 0;
    m_open = true;
}

// Before any open() this runs an empty statement with no parameters.
void RecordSet::reopen()
{
    open(m_select, m_parameters);
}

// Only the rows go; m_columns, m_types and m_writable are kept for a grid that stays bound.
void RecordSet::close()
{
    const ResetNotice notice(*this);
    m_rows.clear();
    m_deleted.clear();
    m_current = -1;
    m_open = false;
}

// A column is writable when its name, ignoring case, is a column of m_table and it is not the key.
// Joined columns fail the first test. The key column's index is recorded instead, and it stays -1
// when the select lacks the key.
void RecordSet::loadWritableColumns()
{
    if (m_readOnly) {
        m_writable.assign(m_columns.size(), false);
        m_keyColumn = -1;
        return;
    }
    QStringList tableColumns;
    for (const QString& column : m_connection.columnsOf(m_table))
        tableColumns << column.toLower();
    m_writable.assign(m_columns.size(), false);
    m_keyColumn = -1;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].compare(m_key, Qt::CaseInsensitive) == 0)
            m_keyColumn = c;
        else
            m_writable[c] = tableColumns.contains(m_columns[c].toLower());
    }
}

// Linear and case-insensitive, so the first of two names differing only in case wins.
int RecordSet::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Out-of-range indexes, including -1 from columnIndex, give false rather than indexing m_writable.
bool RecordSet::isWritable(int column) const
{
    return column >= 0 && column < int(m_writable.size()) && m_writable[column];
}

const Value& RecordSet::value(int row, const QString& column) const
{
    const int c = columnIndex(column);
    if (c < 0)
        throw DbError(QStringLiteral("找不到字段 %1").arg(column));
    return value(row, c);
}

// The read-only check comes first, since the row of a read-only set has no assigned vector to
// mark.
void RecordSet::setValue(int row, int column, const Value& v)
{
    refuseWhenReadOnly();
    if (!isWritable(column))
        throw DbError(QStringLiteral("字段 %1 不能修改").arg(m_columns.value(column)));
    Row& r = m_rows[row];
    r.current[column] = v;
    r.assigned[column] = true;
    // An appended row stays Appended, so it is still inserted rather than updated.
    if (r.state == RowState::Unchanged)
        r.state = RowState::Modified;
    notify([row, column](RecordSetObserver* o) { o->valueChanged(row, column); });
}

void RecordSet::setValue(int row, const QString& column, const Value& v)
{
    const int c = columnIndex(column);
    if (c < 0)
        throw DbError(QStringLiteral("找不到字段 %1").arg(column));
    setValue(row, c, v);
}

// The new index is the old row count. For example, with 4 rows the observers hear
// rowAboutToBeInserted(4) before the push.
int RecordSet::append()
{
    refuseWhenReadOnly();
    const int appended = rowCount();
    notify([appended](RecordSetObserver* o) { o->rowAboutToBeInserted(appended); });
    Row row;
    // Unset Values and all-false assigned flags make writeInsert name only the columns the user
    // set, so the rest take the table defaults.
    row.loaded.resize(m_columns.size());
    row.current.resize(m_columns.size());
    row.assigned.assign(m_columns.size(), false);
    row.state = RowState::Appended;
    m_rows.push_back(std::move(row));
    m_current = appended;
    notify([appended](RecordSetObserver* o) { o->rowInserted(appended); });
    return m_current;
}

void RecordSet::remove(int row)
{
    // An out-of-range row returns before the read-only check, so it is silently ignored even on a
    // read-only set.
    if (row < 0 || row >= rowCount())
        return;
    refuseWhenReadOnly();
    notify([row](RecordSetObserver* o) { o->rowAboutToBeRemoved(row); });
    // An appended row was never stored, so removing it only drops it and nothing is queued for
    // deletion.
    if (m_rows[row].state != RowState::Appended)
        m_deleted.push_back(m_rows[row]);
    m_rows.erase(m_rows.begin() + row);
    // Keeps the current row in range after the last row goes; an emptied set gets -1.
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
    notify([row](RecordSetObserver* o) { o->rowRemoved(row); });
}

// The last queued delete comes back first, as a stack.
void RecordSet::restoreLastRemoved(int row)
{
    if (m_deleted.empty())
        return;
    // The position is clamped to 0..rowCount. With 3 rows, a request for 7 inserts at 3, the end.
    row = std::clamp(row, 0, rowCount());
    notify([row](RecordSetObserver* o) { o->rowAboutToBeInserted(row); });
    m_rows.insert(m_rows.begin() + row, std::move(m_deleted.back()));
    m_deleted.pop_back();
    m_current = row;
    notify([row](RecordSetObserver* o) { o->rowInserted(row); });
}

// Unlike remove(), nothing is queued in m_deleted and there is no read-only check.
void RecordSet::forget(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    notify([row](RecordSetObserver* o) { o->rowAboutToBeRemoved(row); });
    m_rows.erase(m_rows.begin() + row);
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
    notify([row](RecordSetObserver* o) { o->rowRemoved(row); });
}

bool RecordSet::hasPendingChanges() const
{
    if (!m_deleted.empty())
        return true;
    for (const Row& r : m_rows)
        if (r.state != RowState::Unchanged)
            return true;
    return false;
}

// An appended row has no stored counterpart, so it is refused with the same changed-elsewhere text
// as a vanished row.
void RecordSet::ensureStillStored(int row)
{
    if (row < 0 || row >= rowCount() || m_rows[row].state == RowState::Appended)
        throw DbError(changedElsewhereText());
    ensureUnchanged(m_rows[row], tableColumns());
}

QString RecordSet::changedElsewhereText()
{
    return QStringLiteral("记录已在别处被修改或删除，请重新载入数据后再试。");
}

// The key comes first, at position 0, followed by the writable columns in select order.
// storedValues and its callers pair results with this list by position.
std::vector<int> RecordSet::tableColumns() const
{
    std::vector<int> columns{m_keyColumn};
    for (int c = 0; c < columnCount(); ++c)
        if (m_writable[c])
            columns.push_back(c);
    return columns;
}

// Builds a select such as select [id], [name] from [t] where [id] = :key. Only the first returned
// row is read, and values come back in the order of columns.
std::optional<std::vector<Value>> RecordSet::storedValues(const Value& key,
                                                          const std::vector<int>& columns)
{
    QStringList names;
    for (int c : columns)
        names << quotedName(m_columns[c]);
    Query q(m_connection);
    q.setSql(QStringLiteral("select %1 from %2 where %3 = :key")
                 .arg(names.join(QStringLiteral(", ")), quotedName(m_table), quotedName(m_key)));
    q.bind(QStringLiteral("key"), key);
    q.open();
    if (q.rowCount() == 0)
        return std::nullopt;
    std::vector<Value> values;
    for (int i = 0; i < q.columnCount(); ++i)
        values.push_back(q.value(0, i));
    return values;
}

void RecordSet::ensureUnchanged(const Row& row, const std::vector<int>& columns)
{
    // Compared as read through the layer, the way the row was loaded: a money column
    // stored as 0.1 (or 0.30000000000000004 after a sum) is the loaded 0.3 exactly, and a
    // Null matches only a Null. The transaction holds the write lock, so nothing can
    // change the row between this check and the write.
    const auto stored = storedValues(row.loaded[m_keyColumn], columns);
    if (!stored)
        throw DbError(changedElsewhereText());
    // The i-th stored value belongs to columns[i]; the first mismatch refuses the whole batch.
    for (size_t i = 0; i < columns.size(); ++i)
        if (!((*stored)[i] == row.loaded[columns[i]]))
            throw DbError(changedElsewhereText());
}

// Stored values replace the key and writable columns. Joined columns keep their current values,
// since the table does not hold them. A row that is gone by now is refused.
std::vector<Value> RecordSet::asStored(const Row& row, const Value& key)
{
    const std::vector<int> columns = tableColumns();
    const auto stored = storedValues(key, columns);
    if (!stored)
        throw DbError(changedElsewhereText());
    std::vector<Value> values = row.current;
    for (size_t i = 0; i < columns.size(); ++i)
        values[columns[i]] = (*stored)[i];
    return values;
}

// A delete checks the key and every writable column, not just the ones edited.
void RecordSet::writeDelete(const Row& row)
{
    ensureUnchanged(row, tableColumns());
    Query q(m_connection);
    q.setSql(QStringLiteral("delete from %1 where %2 = :key")
                 .arg(quotedName(m_table), quotedName(m_key)));
    q.bind(QStringLiteral("key"), row.loaded[m_keyColumn]);
    q.execute();
}

// Only the key and the assigned columns are compared, so a change made elsewhere to a column this
// row did not edit does not refuse the update.
std::vector<Value> RecordSet::writeUpdate(const Row& row)
{
    std::vector<int> keyAndChanged{m_keyColumn};
    for (int c = 0; c < columnCount(); ++c)
        if (m_writable[c] && row.assigned[c])
            keyAndChanged.push_back(c);
    const Value& key = row.loaded[m_keyColumn];
    ensureUnchanged(row, keyAndChanged);
    const std::vector<int> changed(keyAndChanged.begin() + 1, keyAndChanged.end());
    if (changed.empty())
        return row.current;
    QStringList sets;
    for (int c : changed)
        sets << QStringLiteral("%1 = :v%2").arg(quotedName(m_columns[c])).arg(c);
    Query q(m_connection);
    q.setSql(QStringLiteral("update %1 set %2 where %3 = :key")
                 .arg(quotedName(m_table), sets.join(QStringLiteral(", ")), quotedName(m_key)));
    for (int c : changed)
        q.bind(QStringLiteral("v%1").arg(c), row.current[c]);
    q.bind(QStringLiteral("key"), key);
    q.execute();
    // Reads the row back so the batch ends with what the table really holds.
    return asStored(row, key);
}

std::vector<Value> RecordSet::writeInsert(const Row& row)
{
    QStringList names;
    QStringList values;
    for (int c = 0; c < columnCount(); ++c) {
        if (m_writable[c] && row.assigned[c]) {
            names << quotedName(m_columns[c]);
            values << QStringLiteral(":v%1").arg(c);
        }
    }
    Query q(m_connection);
    // With no assigned column there is nothing to name, so every column takes its default.
    if (names.isEmpty()) {
        q.setSql(QStringLiteral("insert into %1 default values").arg(quotedName(m_table)));
    } else {
        q.setSql(QStringLiteral("insert into %1 (%2) values (%3)")
                     .arg(quotedName(m_table), names.join(QStringLiteral(", ")),
                          values.join(QStringLiteral(", "))));
        for (int c = 0; c < columnCount(); ++c)
            if (m_writable[c] && row.assigned[c])
                q.bind(QStringLiteral("v%1").arg(c), row.current[c]);
    }
    q.execute();
    // The new key comes from the connection's last insert id and is used to read back the defaults
    // the table filled in.
    return asStored(row, Value(std::int64_t(m_connection.lastInsertId())));
}

void RecordSet::applyBatch()
{
    // Pending changes cannot be written without a key column. An empty batch passes even then.
    if (m_keyColumn < 0 && hasPendingChanges())
        throw DbError(QStringLiteral("记录集没有关键字段 %1").arg(m_key));
    // Pairs of row index and stored values are kept apart and applied only after commit. A refused
    // batch then leaves every row, state and queued delete as it was. The indexes stay valid
    // because m_rows is not changed while writing.
    std::vector<std::pair<int, std::vector<Value>>> written;
    {
        TransactionGuard transaction(m_connection);
        // Deletes first, so a name freed by a deleted row may be taken by an appended one.
        for (const Row& row : m_deleted)
            writeDelete(row);
        for (int r = 0; r < rowCount(); ++r)
            if (m_rows[r].state == RowState::Modified)
                written.emplace_back(r, writeUpdate(m_rows[r]));
        for (int r = 0; r < rowCount(); ++r)
            if (m_rows[r].state == RowState::Appended)
                written.emplace_back(r, writeInsert(m_rows[r]));
        transaction.commit();
    }
    // The reset notice starts only after a successful commit, so a refused batch sends no reset.
    const ResetNotice notice(*this);
    for (auto& [r, values] : written)
        m_rows[r].current = std::move(values);
    for (Row& row : m_rows) {
        row.loaded = row.current;
        row.assigned.assign(row.current.size(), false);
        row.state = RowState::Unchanged;
    }
    m_deleted.clear();
}

// Appended rows are dropped, and edited and deleted rows get their loaded values back with cleared
// assigned flags and an Unchanged state.
void RecordSet::cancelBatch()
{
    // A read-only set has no loaded copy to restore, and reverting would wipe its rows.
    if (m_readOnly)
        return;
    const ResetNotice notice(*this);
    std::vector<Row> kept;
    for (Row& row : m_rows) {
        if (row.state == RowState::Appended)
            continue;
        row.current = row.loaded;
        row.state = RowState::Unchanged;
        row.assigned.assign(row.current.size(), false);
        kept.push_back(std::move(row));
    }
    for (Row& row : m_deleted) {
        row.current = row.loaded;
        row.state = RowState::Unchanged;
        row.assigned.assign(row.current.size(), false);
        kept.push_back(std::move(row));
    }
    m_deleted.clear();
    // Deleted rows come back at their place in key order, as after a fresh load.
    if (m_keyColumn >= 0)
        std::stable_sort(kept.begin(), kept.end(), [&](const Row& a, const Row& b) {
            return a.loaded[m_keyColumn].toInt() < b.loaded[m_keyColumn].toInt();
        });
    m_rows = std::move(kept);
    // The current row is clamped into range, and an empty-to-filled result moves it from -1 to 0.
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
    if (m_current < 0 && rowCount() > 0)
        m_current = 0;
}

// The key column is stored lower-cased, so lookupText and lookupList match it case-insensitively.
// A second lookup for the same column replaces the first. A set that is not open loads it at the
// next open().
void RecordSet::addLookup(const QString& keyColumn, const QString& jetSelect)
{
    Lookup lookup{jetSelect, {}};
    if (m_open)
        loadLookup(lookup);
    m_lookups.insert(keyColumn.toLower(), lookup);
}

// Column 0 is the id and column 1 the name; a one-column select gives empty names.
void RecordSet::loadLookup(Lookup& lookup)
{
    Query q(m_connection);
    q.setSql(lookup.jetSelect);
    q.open();
    lookup.items.clear();
    for (int r = 0; r < q.rowCount(); ++r)
        lookup.items.emplace_back(q.value(r, 0),
                                  q.columnCount() > 1 ? q.value(r, 1).toText() : QString());
}

// Gives empty text when no lookup exists for the column, when the row's id is Null, or when no
// item's id matches as an integer. value() throws if the select lacks the column.
QString RecordSet::lookupText(int row, const QString& keyColumn) const
{
    const auto it = m_lookups.constFind(keyColumn.toLower());
    if (it == m_lookups.constEnd())
        return {};
    const Value& key = value(row, keyColumn);
    if (key.isNull())
        return {};
    for (const auto& [id, name] : it->items)
        if (id.toInt() == key.toInt())
            return name;
    return {};
}

const std::vector<std::pair<Value, QString>>& RecordSet::lookupList(const QString& keyColumn) const
{
    // A function-local static, so the returned reference stays valid when no lookup exists.
    static const std::vector<std::pair<Value, QString>> none;
    const auto it = m_lookups.constFind(keyColumn.toLower());
    return it == m_lookups.constEnd() ? none : it->items;
}
