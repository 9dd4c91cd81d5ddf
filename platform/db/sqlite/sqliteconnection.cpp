// The connection to a book in a SQLite file: opening it (never creating one), SQLite's
// transactions and prepared statements, and SQLite's integrity check.

#include "db/connection.h"

#include "db/dberror.h"
#include "jetfunctions.h"

#include <QFileInfo>

#include <algorithm>

#include <sqlite3.h>

namespace {
// The sentence a user is shown for an error they can meet; empty for the others (a
// statement the layer got wrong), whose engine message stays as it is.
QString userText(int code)
{
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return QStringLiteral("数据与已有的记录重复，不能保存");
    case SQLITE_CONSTRAINT_NOTNULL:
        return QStringLiteral("必须填写的内容为空，不能保存");
    case SQLITE_CONSTRAINT_CHECK:
        return QStringLiteral("数据不符合要求（例如名称为空），不能保存");
    }
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
        return QStringLiteral("数据库文件不存在或无法读取");
    case SQLITE_BUSY: // SQLITE_LOCKED is a conflict inside this program: no user text
        return QStringLiteral("数据库正被其他程序使用，请关闭该程序或稍后再试");
    case SQLITE_NOTADB:
        return QStringLiteral("文件不是数据库或已损坏");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，数据无法写入");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的，数据无法写入");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件时出错");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("数据不符合数据库的约束，不能保存");
    }
    return {};
}

QString engineMessageOf(sqlite3* db, int rc)
{
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

// SQLite turns a relative name into a full path of at most mxPathname bytes and cannot
// open a file whose path is longer, although the file is there.
bool pathTooLong(const QString& fileName)
{
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    const QFileInfo info(fileName);
    if (!vfs || !info.exists())
        return false;
    const qsizetype longest =
        std::max(info.absoluteFilePath().toUtf8().size(), info.canonicalFilePath().toUtf8().size());
    return longest >= vfs->mxPathname;
}

DbError openFailure(sqlite3* db, int rc, const QString& fileName)
{
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const QString engineMessage = engineMessageOf(db, rc);
    if ((code & 0xff) == SQLITE_CANTOPEN && pathTooLong(fileName))
        return DbError(QStringLiteral("数据库文件的路径太长（不能超过 %1 个字节），"
                                      "请把程序放到路径较短的文件夹中：%2（%3）")
                           .arg(sqlite3_vfs_find(nullptr)->mxPathname)
                           .arg(fileName, engineMessage),
                       code);
    return DbError::fromEngine(code, engineMessage, fileName);
}

// Opens an existing file, never creating one: a missing file must fail, not turn into
// an empty database.
SqliteHandle openExisting(const QString& fileName, int flags)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &db, flags, nullptr);
    SqliteHandle handle(db);
    if (rc != SQLITE_OK)
        throw openFailure(db, rc, fileName);
    sqlite3_extended_result_codes(db, 1);
    return handle;
}
} // namespace

DbError DbError::fromEngine(int code, const QString& engineMessage, const QString& fileName)
{
    const QString text = userText(code);
    if (text.isEmpty())
        return DbError(fileName.isEmpty() ? engineMessage
                                          : QStringLiteral("%1: %2").arg(engineMessage, fileName),
                       code);
    const QString subject = fileName.isEmpty() ? QString() : QStringLiteral("：") + fileName;
    return DbError(QStringLiteral("%1%2（%3）").arg(text, subject, engineMessage), code);
}

sqlite3* Connection::fileHandle()
{
    if (m_db)
        return m_db.get();
    if (m_fileName.isEmpty())
        throw DbError(QStringLiteral("数据库连接未设置文件名"));
    m_db = openHandle();
    try {
        ensureDatabaseOfThisProgram();
        registerJetFunctions(m_db.get());
        if (m_openStep)
            m_openStep(m_db.get());
    } catch (...) {
        close();
        throw;
    }
    return m_db.get();
}

SqliteHandle Connection::openHandle()
{
    SqliteHandle db = openExisting(m_fileName, SQLITE_OPEN_READWRITE);
    // A book's views and triggers are data from a file: they may call only the functions
    // flagged harmless, never one that reads tables or follows the clock.
    int trusted = 1;
    if (sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) != SQLITE_OK ||
        trusted != 0)
        throw DbError(QStringLiteral("无法限制数据库中视图和触发器可用的函数"));
    sqlite3_busy_timeout(db.get(), m_busyTimeoutMs);
    return db;
}

void Connection::ensureDatabaseOfThisProgram()
{
    // Reading the schema proves the file is a database; the settings table proves it is
    // this program's. Anything else (an empty file, another program's database) is left
    // exactly as it is: a write would turn an empty file into a database.
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(m_db.get(),
                                "select count(*) from sqlite_master "
                                "where type = 'table' and name = 'sys_sys' collate nocase",
                                -1, &raw, nullptr);
    const StatementHandle stmt(raw);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW)
        throw openFailure(m_db.get(), rc, m_fileName);
    if (sqlite3_column_int(stmt.get(), 0) == 0)
        throw DbError(
            QStringLiteral("文件不是本程序的数据库：%1（没有设置表 sys_sys）").arg(m_fileName),
            SQLITE_NOTADB);
}

void Connection::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db.get(), milliseconds);
}

void Connection::beginOnFile()
{
    execScriptOnFile("BEGIN IMMEDIATE");
    m_changesAtBegin = sqlite3_total_changes64(m_db.get());
    m_schemaAtBegin = schemaVersion();
}

void Connection::commitOnFile()
{
    if (m_db && !sqlite3_get_autocommit(m_db.get()) && !wroteSinceBegin()) {
        rollback();
        return;
    }
    execScriptOnFile("COMMIT");
    m_inTransaction = m_db && !sqlite3_get_autocommit(m_db.get());
}

void Connection::rollbackOnFile()
{
    if (m_db && !sqlite3_get_autocommit(m_db.get()))
        execScriptOnFile("ROLLBACK");
}

bool Connection::wroteSinceBegin()
{
    // Rows count through the change counter; a schema change (which changes no row)
    // through the schema cookie.
    return sqlite3_total_changes64(m_db.get()) != m_changesAtBegin ||
           schemaVersion() != m_schemaAtBegin;
}

std::int64_t Connection::schemaVersion()
{
    sqlite3_stmt* stmt = prepare("PRAGMA schema_version");
    const int rc = sqlite3_step(stmt);
    const std::int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_reset(stmt);
    check(rc);
    return version;
}

sqlite3_stmt* Connection::prepare(const QByteArray& sqliteText)
{
    sqlite3* db = handle();
    if (const auto cached = m_statements.find(sqliteText); cached != m_statements.end()) {
        sqlite3_stmt* stmt = cached->second.get();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return stmt;
    }
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sqliteText.constData(), int(sqliteText.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    StatementHandle stmt(raw);
    check(rc);
    if (!stmt)
        throw DbError(QStringLiteral("语句为空"));
    if (m_statements.size() > 200)
        m_statements.clear();
    return m_statements.emplace(sqliteText, std::move(stmt)).first->second.get();
}

void Connection::execScriptOnFile(const QByteArray& sqliteText)
{
    char* error = nullptr;
    sqlite3* db = handle();
    const int rc = sqlite3_exec(db, sqliteText.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        throw DbError::fromEngine(sqlite3_extended_errcode(db), message);
    }
}

long long Connection::lastInsertIdOnFile()
{
    return sqlite3_last_insert_rowid(handle());
}

int Connection::changesOnFile()
{
    return sqlite3_changes(handle());
}

QStringList Connection::columnsOfFileTable(const QString& table)
{
    sqlite3_stmt* stmt = prepare("select name from pragma_table_info(?1)");
    const QByteArray name = table.toUtf8();
    check(
        sqlite3_bind_text64(stmt, 1, name.constData(), name.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    QStringList columns;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                     sqlite3_column_bytes(stmt, 0));
    sqlite3_reset(stmt);
    check(rc);
    return columns;
}

void Connection::check(int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail();
}

void Connection::fail(const QString& context)
{
    if (!m_db)
        throw DbError(QStringLiteral("数据库未打开"));
    DbError error =
        DbError::fromEngine(sqlite3_extended_errcode(m_db.get()), engineMessageOf(m_db.get(), 0));
    if (context.isEmpty())
        throw error;
    throw DbError(context + QStringLiteral(": ") + error.message(), error.code());
}

QStringList IntegrityCheck::run()
{
    const SqliteHandle db = openExisting(m_fileName, SQLITE_OPEN_READONLY);
    sqlite3_busy_timeout(db.get(), Connection::DefaultBusyTimeoutMs);
    {
        const std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return {};
        m_running = db.get();
    }
    QStringList problems;
    try {
        problems = problemsOf(db.get());
    } catch (...) {
        const std::lock_guard lock(m_mutex);
        m_running = nullptr;
        throw;
    }
    const std::lock_guard lock(m_mutex);
    m_running = nullptr;
    return m_cancelled ? QStringList() : problems;
}

QStringList IntegrityCheck::problemsOf(sqlite3* db)
{
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    const StatementHandle stmt(raw);
    QStringList problems;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_ROW)
            problems << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)));
    }
    if (rc == SQLITE_DONE)
        return problems == QStringList{QStringLiteral("ok")} ? QStringList() : problems;
    const int code = sqlite3_extended_errcode(db);
    if ((code & 0xff) == SQLITE_INTERRUPT)
        return {};
    // A file too damaged to be checked at all is damaged all the same.
    if ((code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB)
        return {engineMessageOf(db, rc)};
    throw DbError::fromEngine(code, engineMessageOf(db, rc), m_fileName);
}

void IntegrityCheck::cancel()
{
    const std::lock_guard lock(m_mutex);
    m_cancelled = true;
    if (m_running)
        sqlite3_interrupt(m_running);
}
