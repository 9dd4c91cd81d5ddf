#include "migration.h"

#include "db/dberror.h"
#include "db/sqlite/sqliteowners.h"
#include "schema.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

using Handle = SqliteHandle;
using Statement = StatementHandle;

// A column that a version added to a table: books of the versions before lack it, and
// the migration to that version adds it with this declaration.
struct AddedColumn
{
    int version;
    const char* table;
    const char* column;
    const char* declaration;
};

const AddedColumn AddedColumns[] = {
    // Where the update check asks; the books of the first builds have no such column,
    // and an empty address means the program's own.
    {1, "sys_sys", "updateurl", "TEXT(200)"},
};

// A table that a version added: books of the versions before lack it, and the migration
// to that version makes it as the schema script does (its indexes follow with the
// program's other indexes).
struct AddedTable
{
    int version;
    const char* table;
};

const AddedTable AddedTables[] = {
    // Imported bills: the imports, where each imported record came from, the rules
    // learned and the column mappings remembered.
    {2, "s_daoru"},
    {2, "s_daoru_jl"},
    {2, "s_daoru_gz"},
    {2, "s_daoru_ys"},
    // The records' totals kept between starts, and whether the accounts' figures still
    // hold (its triggers follow with the program's other triggers). A book brought
    // forward has no row yet: its figures are recomputed once.
    {3, "s_heji"},
};

// An index, view or trigger, with the statement that made it.
struct SchemaObject
{
    QString type;
    QString name;
    QString table;
    QString sql;

    bool operator==(const SchemaObject& other) const
    {
        return type == other.type && name.compare(other.name, Qt::CaseInsensitive) == 0 &&
               sql == other.sql;
    }
};

struct TableColumns
{
    QString table; // lower case, as are the columns: names are compared without case
    QStringList columns;
    QString sql; // the statement that made it
};

struct BookSchema
{
    std::vector<TableColumns> tables;
    std::vector<SchemaObject> objects;

    const TableColumns* table(const QString& name) const
    {
        const auto found = std::find_if(tables.begin(), tables.end(),
                                        [&](const TableColumns& t) { return t.table == name; });
        return found == tables.end() ? nullptr : &*found;
    }
};

DbError engineError(sqlite3* db, int rc)
{
    const int code = sqlite3_errcode(db) != SQLITE_OK ? sqlite3_extended_errcode(db) : rc;
    return DbError::fromEngine(code, QString::fromUtf8(sqlite3_errmsg(db)));
}

// Every row of a statement, each column as text (Null stays a null text).
std::vector<QStringList> rowsOf(sqlite3* db, const char* sql, const QString& parameter = {})
{
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const Statement statement(raw);
    if (prepared != SQLITE_OK)
        throw engineError(db, prepared);
    const QByteArray bound = parameter.toUtf8();
    if (!parameter.isNull())
        sqlite3_bind_text(raw, 1, bound.constData(), int(bound.size()), SQLITE_STATIC);
    std::vector<QStringList> rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(raw); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, i));
            row << (text ? QString::fromUtf8(text) : QString());
        }
        rows.push_back(row);
    }
    if (rc != SQLITE_DONE)
        throw engineError(db, rc);
    return rows;
}

QString firstValue(sqlite3* db, const char* sql)
{
    const std::vector<QStringList> rows = rowsOf(db, sql);
    return rows.empty() ? QString() : rows.front().value(0);
}

void exec(sqlite3* db, const QByteArray& sql)
{
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
}

// A name read from a book, made safe to stand in a statement.
QByteArray quoted(const QString& name)
{
    return '"' + name.toUtf8().replace('"', "\"\"") + '"';
}

BookSchema schemaOf(sqlite3* db)
{
    BookSchema schema;
    const auto entries = rowsOf(db, "select type, name, tbl_name, sql from sqlite_master "
                                    "where name not like 'sqlite\\_%' escape '\\' order by rowid");
    for (const QStringList& entry : entries) {
        if (entry[0] == u"table") {
            QStringList columns;
            for (const QStringList& column :
                 rowsOf(db, "select name from pragma_table_info(?1)", entry[1]))
                columns << column[0].toLower();
            schema.tables.push_back({entry[1].toLower(), columns, entry[3]});
        } else if (!entry[3].isNull()) {
            schema.objects.push_back({entry[0], entry[1], entry[2].toLower(), entry[3]});
        }
    }
    return schema;
}

// What a new book holds, read once from the schema script itself, so the checks and the
// migrations follow the schema without a list of their own.
struct ProgramSchema
{
    int version = 0;
    BookSchema schema;
};

const ProgramSchema& programSchema()
{
    static const ProgramSchema program = [] {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        const Handle db(raw);
        if (!db)
            throw DbError(QStringLiteral("数据库结构脚本无法执行：内存不足"));
        try {
            exec(db.get(), schemaScript());
        } catch (const DbError& error) {
            throw DbError(QStringLiteral("数据库结构脚本无法执行：%1").arg(error.message()));
        }
        return ProgramSchema{bookVersion(db.get()), schemaOf(db.get())};
    }();
    return program;
}

bool addedAfter(int version, const QString& table, const QString& column)
{
    return std::any_of(std::begin(AddedColumns), std::end(AddedColumns), [&](const AddedColumn& a) {
        return a.version > version && table == QLatin1String(a.table) &&
               column == QLatin1String(a.column);
    });
}

bool tableAddedAfter(int version, const QString& table)
{
    return std::any_of(std::begin(AddedTables), std::end(AddedTables), [&](const AddedTable& a) {
        return a.version > version && table == QLatin1String(a.table);
    });
}

QStringList missingFrom(const BookSchema& book, int version)
{
    QStringList missing;
    for (const TableColumns& wanted : programSchema().schema.tables) {
        const TableColumns* found = book.table(wanted.table);
        if (!found) {
            if (!tableAddedAfter(version, wanted.table))
                missing << wanted.table;
            continue;
        }
        for (const QString& column : wanted.columns)
            if (!found->columns.contains(column) && !addedAfter(version, wanted.table, column))
                missing << wanted.table + u'.' + column;
    }
    // A table of the book under the name of one of the program's views, indexes or
    // triggers (a view exported as a table, say) leaves no room for it.
    for (const SchemaObject& object : programSchema().schema.objects)
        if (book.table(object.name.toLower()))
            missing << QStringLiteral("%1（同名的数据表占用了这个名称）").arg(object.name);
    return missing;
}

bool isProgramTable(const QString& table)
{
    return programSchema().schema.table(table) != nullptr;
}

// The statements that make the book's indexes, views and triggers the program's: every
// view and trigger of the book that is not the program's goes (a trigger of its own
// would act on the program's writes), and so does an index of its own on a table of the
// program; what the program has and the book lacks is made.
struct ObjectChanges
{
    std::vector<QByteArray> drops;
    std::vector<QByteArray> creates;

    bool empty() const { return drops.empty() && creates.empty(); }
};

ObjectChanges objectChanges(const BookSchema& book)
{
    const std::vector<SchemaObject>& program = programSchema().schema.objects;
    auto has = [](const std::vector<SchemaObject>& objects, const SchemaObject& object) {
        return std::find(objects.begin(), objects.end(), object) != objects.end();
    };
    ObjectChanges changes;
    for (const SchemaObject& object : book.objects) {
        const bool ours = object.type != u"index" || isProgramTable(object.table);
        const bool known =
            object.type == u"index" || object.type == u"view" || object.type == u"trigger";
        if (ours && known && !has(program, object))
            changes.drops.push_back("DROP " + object.type.toUpper().toLatin1() + ' ' +
                                    quoted(object.name));
    }
    for (const SchemaObject& object : program)
        if (!has(book.objects, object))
            changes.creates.push_back(object.sql.toUtf8());
    return changes;
}

QString bookName(sqlite3* db)
{
    return QDir::toNativeSeparators(QString::fromUtf8(sqlite3_db_filename(db, "main")));
}

QString missingText(QStringList missing)
{
    constexpr int MostNamed = 12;
    if (missing.size() > MostNamed)
        missing = missing.first(MostNamed) << QStringLiteral("……");
    return missing.join(u'、');
}

// Refuses, before anything is written, a book the program cannot take as it is.
void refuseUnusable(sqlite3* db, int version, const BookSchema& book)
{
    const QString refusal = versionRefusal(version);
    if (!refusal.isEmpty())
        throw DbError(
            QStringLiteral("不能使用数据库 %1：%2。数据库未作改动。").arg(bookName(db), refusal));
    if (version == programBookVersion())
        return;
    const QStringList missing = missingFrom(book, version);
    if (!missing.isEmpty())
        throw DbError(QStringLiteral("不能使用数据库 %1：缺少本软件使用的数据表或列：%2，"
                                     "无法转换为本软件的版本。数据库未作改动。")
                          .arg(bookName(db), missingText(missing)));
}

// The migration itself, inside the write transaction: the state is read again under
// the lock, as another program may have changed the book since it was looked at.
void migrate(sqlite3* db)
{
    const int version = bookVersion(db);
    const BookSchema book = schemaOf(db);
    refuseUnusable(db, version, book);
    const ObjectChanges changes = objectChanges(book);
    for (const QByteArray& drop : changes.drops)
        exec(db, drop);
    for (const AddedColumn& added : AddedColumns) {
        const TableColumns* table = book.table(QLatin1String(added.table));
        if (added.version > version && !table->columns.contains(QLatin1String(added.column)))
            exec(db, QByteArray("ALTER TABLE ") + added.table + " ADD COLUMN " + added.column +
                         ' ' + added.declaration);
    }
    for (const AddedTable& added : AddedTables) {
        const QString name = QLatin1String(added.table);
        if (added.version > version && !book.table(name))
            exec(db, programSchema().schema.table(name)->sql.toUtf8());
    }
    for (const QByteArray& create : changes.creates)
        exec(db, create);
    exec(db, "PRAGMA user_version = " + QByteArray::number(programBookVersion()));
}

// A book copied in from a file kept in WAL mode carries that mode in its header, and the
// connection would take it up on its next read; the program keeps the rollback journal
// of a new book.
void leaveWalMode(sqlite3* db)
{
    firstValue(db, "select count(*) from sqlite_master"); // reads the header as it is now
    if (firstValue(db, "PRAGMA journal_mode").compare(u"wal", Qt::CaseInsensitive) != 0)
        return;
    if (firstValue(db, "PRAGMA journal_mode = DELETE").compare(u"wal", Qt::CaseInsensitive) == 0)
        throw DbError(
            QStringLiteral("数据库 %1 无法从 WAL 模式改回普通日志模式").arg(bookName(db)));
}

} // namespace

// The version the schema script gives a new book, read from the script's own
// "PRAGMA user_version = N": every opening of a book compares with it, and running the
// whole script in memory to learn it took a few milliseconds of each start.
int programBookVersion()
{
    static const int version = [] {
        static const QRegularExpression pragma(
            QStringLiteral("PRAGMA\\s+user_version\\s*=\\s*(\\d+)\\s*;"),
            QRegularExpression::CaseInsensitiveOption);
        QRegularExpressionMatch last;
        for (auto it = pragma.globalMatch(QString::fromUtf8(schemaScript())); it.hasNext();)
            last = it.next();
        return last.hasMatch() ? last.captured(1).toInt() : programSchema().version;
    }();
    return version;
}

int bookVersion(sqlite3* db)
{
    return firstValue(db, "PRAGMA user_version").toInt();
}

QString versionRefusal(int version)
{
    if (version > programBookVersion())
        return QStringLiteral("它由较新版本的本软件写成（数据库版本 %1，本软件使用版本 %2），"
                              "请使用新版本的软件")
            .arg(version)
            .arg(programBookVersion());
    if (version < 0)
        return QStringLiteral("数据库版本 %1 不是本软件写出的版本").arg(version);
    return {};
}

QStringList missingForVersion(sqlite3* db, int version)
{
    return missingFrom(schemaOf(db), version);
}

void bringBookForward(sqlite3* db, BookArrival arrival)
{
    if (arrival == BookArrival::Restored)
        leaveWalMode(db);
    const int version = bookVersion(db);
    if (version == programBookVersion() && arrival == BookArrival::Opened)
        return;
    const BookSchema book = schemaOf(db);
    refuseUnusable(db, version, book);
    if (version == programBookVersion() && objectChanges(book).empty())
        return;
    exec(db, "BEGIN IMMEDIATE");
    try {
        migrate(db);
        exec(db, "COMMIT");
    } catch (...) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}
