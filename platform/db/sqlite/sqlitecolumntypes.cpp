// The declared types of the columns of a book in a SQLite file, for the parameters that
// meet them.

#include "sqlitecolumntypes.h"

#include "db/jettranslator.h"
#include "sqliteowners.h"

#include <QHash>

#include <sqlite3.h>

namespace {

// The declared column types of one open database, with the schema version they were
// read at.
class SqliteColumnTypes final
{
public:
    explicit SqliteColumnTypes(sqlite3* db)
    {
        static const char* sql = "SELECT m.name, p.name, p.type FROM sqlite_master AS m "
                                 "JOIN pragma_table_info(m.name) AS p "
                                 "WHERE m.type IN ('table', 'view')";
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
            return;
        const StatementHandle stmt(raw);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
            m_types.add(text(stmt.get(), 0), text(stmt.get(), 1), text(stmt.get(), 2));
        m_complete = rc == SQLITE_DONE;
        m_schemaVersion = schemaVersion(db);
    }

    bool complete() const { return m_complete; }
    bool current(sqlite3* db) const { return m_schemaVersion == schemaVersion(db); }
    const ColumnTypes& types() const { return m_types; }

    static int schemaVersion(sqlite3* db)
    {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &raw, nullptr);
        const StatementHandle stmt(raw);
        if (rc == SQLITE_OK && sqlite3_step(stmt.get()) == SQLITE_ROW)
            return sqlite3_column_int(stmt.get(), 0);
        return -1;
    }

private:
    static QString text(sqlite3_stmt* stmt, int column)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    }

    ColumnTypes m_types;
    bool m_complete = false;
    int m_schemaVersion = -1;
};

// Read once per connection: a function registered with the types as its data is dropped
// by SQLite when the connection closes, and takes the types with it.
QHash<sqlite3*, SqliteColumnTypes*>& typesByConnection()
{
    static QHash<sqlite3*, SqliteColumnTypes*> all;
    return all;
}

struct Owner
{
    sqlite3* db;
    SqliteColumnTypes* types;
};

void dropTypes(void* p)
{
    auto* owner = static_cast<Owner*>(p);
    auto& all = typesByConnection();
    if (all.value(owner->db) == owner->types)
        all.remove(owner->db);
    delete owner->types;
    delete owner;
}

void neverCalled(sqlite3_context*, int, sqlite3_value**) {}

const SqliteColumnTypes* readColumnTypes(sqlite3* db)
{
    auto* types = new SqliteColumnTypes(db);
    if (!types->complete()) {
        delete types;
        return nullptr;
    }
    typesByConnection().insert(db, types);
    // Registering again drops the types read before; a failure has dropped these.
    if (sqlite3_create_function_v2(db, "vormel_column_types", 0, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                   new Owner{db, types}, neverCalled, nullptr, nullptr,
                                   dropTypes) != SQLITE_OK)
        return nullptr;
    return types;
}

} // namespace

// A column not found sends for the types again when the schema changed since they were
// read (a table made after the first statement).
ParameterType sqliteColumnType(sqlite3* db, const ParameterUse& use,
                               const JetTranslation& translation)
{
    const SqliteColumnTypes* types = typesByConnection().value(db);
    if (!types && !(types = readColumnTypes(db)))
        return ParameterType::AsGiven;
    auto type = types->types().typeOf(use.table, use.column, translation);
    if (!type && !types->current(db))
        if ((types = readColumnTypes(db)))
            type = types->types().typeOf(use.table, use.column, translation);
    return type.value_or(ParameterType::AsGiven);
}
