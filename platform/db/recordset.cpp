#include "recordset.h"

#include "connection.h"
#include "dberror.h"
#include "query.h"

#include <sqlite3.h>

namespace {
QString quotedName(const QString& name)
{
    // Jet brackets: double quotes would be a string in the dialect.
    return u'[' + name + u']';
}
} // namespace

RecordSet::RecordSet(Connection& connection, QString table, QString key)
    : m_connection(connection), m_table(std::move(table)), m_key(std::move(key))
{
}

void RecordSet::open(const QString& jetSelect, const QHash<QString, Value>& parameters)
{
    Query q(m_connection, jetSelect, parameters);
    q.open();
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
            row.loaded.push_back(q.value(r, c));
        row.current = row.loaded;
        row.assigned.assign(row.loaded.size(), false);
        m_rows.push_back(std::move(row));
    }
    loadWritableColumns();
    for (Lookup& lookup : m_lookups)
        loadLookup(lookup);
    m_current = m_rows.empty() ? -1 : 0;
    m_open = true;
}

void RecordSet::reopen()
{
    open(m_select, m_parameters);
}

void RecordSet::close()
{
    m_rows.clear();
    m_deleted.clear();
    m_current = -1;
    m_open = false;
}

void RecordSet::loadWritableColumns()
{
    Query info(m_connection);
    info.setSql(QStringLiteral("pragma table_info(%1)").arg(quotedName(m_table)));
    info.open();
    QStringList tableColumns;
    for (int r = 0; r < info.rowCount(); ++r)
        tableColumns << info.value(r, info.columnIndex(QStringLiteral("name"))).toText().toLower();
    m_writable.assign(m_columns.size(), false);
    m_keyColumn = -1;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].compare(m_key, Qt::CaseInsensitive) == 0)
            m_keyColumn = c;
        else
            m_writable[c] = tableColumns.contains(m_columns[c].toLower());
    }
}

int RecordSet::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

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

void RecordSet::setValue(int row, int column, const Value& v)
{
    if (!isWritable(column))
        throw DbError(QStringLiteral("字段 %1 不能修改").arg(m_columns.value(column)));
    Row& r = m_rows[row];
    r.current[column] = v;
    r.assigned[column] = true;
    if (r.state == RowState::Unchanged)
        r.state = RowState::Modified;
}

void RecordSet::setValue(int row, const QString& column, const Value& v)
{
    const int c = columnIndex(column);
    if (c < 0)
        throw DbError(QStringLiteral("找不到字段 %1").arg(column));
    setValue(row, c, v);
}

int RecordSet::append()
{
    Row row;
    row.loaded.resize(m_columns.size());
    row.current.resize(m_columns.size());
    row.assigned.assign(m_columns.size(), false);
    row.state = RowState::Appended;
    m_rows.push_back(std::move(row));
    m_current = rowCount() - 1;
    return m_current;
}

void RecordSet::remove(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (m_rows[row].state != RowState::Appended)
        m_deleted.push_back(m_rows[row]);
    m_rows.erase(m_rows.begin() + row);
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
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

void RecordSet::writeDelete(const Row& row)
{
    Query q(m_connection);
    q.setSql(QStringLiteral("delete from %1 where %2 = :key")
                 .arg(quotedName(m_table), quotedName(m_key)));
    q.bind(QStringLiteral("key"), row.loaded[m_keyColumn]);
    if (q.execute() == 0)
        throw DbError(QStringLiteral("要删除的记录已不存在。"));
}

void RecordSet::writeUpdate(const Row& row)
{
    QStringList sets;
    Query q(m_connection);
    for (int c = 0; c < columnCount(); ++c) {
        if (!m_writable[c] || !row.assigned[c])
            continue;
        sets << QStringLiteral("%1 = :v%2").arg(quotedName(m_columns[c])).arg(c);
    }
    if (sets.isEmpty())
        return;
    q.setSql(QStringLiteral("update %1 set %2 where %3 = :key")
                 .arg(quotedName(m_table), sets.join(QStringLiteral(", ")), quotedName(m_key)));
    for (int c = 0; c < columnCount(); ++c)
        if (m_writable[c] && row.assigned[c])
            q.bind(QStringLiteral("v%1").arg(c), row.current[c]);
    q.bind(QStringLiteral("key"), row.loaded[m_keyColumn]);
    if (q.execute() == 0)
        throw DbError(QStringLiteral("要修改的记录已不存在。"));
}

std::int64_t RecordSet::writeInsert(const Row& row)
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
    return m_connection.lastInsertId();
}

void RecordSet::applyBatch()
{
    if (m_keyColumn < 0 && hasPendingChanges())
        throw DbError(QStringLiteral("记录集没有关键字段 %1").arg(m_key));
    std::vector<std::pair<int, std::int64_t>> newKeys;
    {
        TransactionGuard transaction(m_connection);
        // Deletes first, so a name freed by a deleted row may be taken by an appended one.
        for (const Row& row : m_deleted)
            writeDelete(row);
        for (int r = 0; r < rowCount(); ++r)
            if (m_rows[r].state == RowState::Modified)
                writeUpdate(m_rows[r]);
        for (int r = 0; r < rowCount(); ++r)
            if (m_rows[r].state == RowState::Appended)
                newKeys.emplace_back(r, writeInsert(m_rows[r]));
        transaction.commit();
    }
    for (auto [r, key] : newKeys)
        m_rows[r].current[m_keyColumn] = Value(key);
    for (Row& row : m_rows) {
        row.loaded = row.current;
        row.assigned.assign(row.current.size(), false);
        row.state = RowState::Unchanged;
    }
    m_deleted.clear();
}

void RecordSet::cancelBatch()
{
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
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
    if (m_current < 0 && rowCount() > 0)
        m_current = 0;
}

void RecordSet::addLookup(const QString& keyColumn, const QString& jetSelect)
{
    Lookup lookup{jetSelect, {}};
    if (m_open)
        loadLookup(lookup);
    m_lookups.insert(keyColumn.toLower(), lookup);
}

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
    static const std::vector<std::pair<Value, QString>> none;
    const auto it = m_lookups.constFind(keyColumn.toLower());
    return it == m_lookups.constEnd() ? none : it->items;
}
