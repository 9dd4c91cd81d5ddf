#include "bookfile.h"

#include "db/backup.h"
#include "db/connection.h"
#include "db/sqlite/sqliteowners.h"
#include "migration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

using Handle = SqliteHandle;
using Statement = StatementHandle;

QString textOf(const unsigned char* text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

// Raised inside the checks; the reason is put in words for the user by the caller.
struct Refusal
{
    QString reason;
};

QString engineReason(sqlite3* db, int rc)
{
    const int code = sqlite3_errcode(db) != SQLITE_OK ? sqlite3_extended_errcode(db) : rc;
    return DbError::fromEngine(code, QString::fromUtf8(sqlite3_errmsg(db))).message();
}

Statement prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK)
        throw Refusal{engineReason(db, rc)};
    return statement;
}

// The first column of every row, as text.
QStringList column(sqlite3* db, const char* sql, const QString& parameter = {})
{
    const Statement statement = prepare(db, sql);
    const QByteArray bound = parameter.toUtf8();
    if (!parameter.isNull())
        sqlite3_bind_text(statement.get(), 1, bound.constData(), int(bound.size()), SQLITE_STATIC);
    QStringList values;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
        values << textOf(sqlite3_column_text(statement.get(), 0));
    if (rc != SQLITE_DONE)
        throw Refusal{engineReason(db, rc)};
    return values;
}

// One line per damaged entry, often hundreds: the first and the count keep the box
// within the screen.
QString integrityRefusal(const QStringList& problems)
{
    QStringList lines;
    for (const QString& line : problems.join(u'\n').split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String("***")))
            lines << line;
    return QStringLiteral("数据库文件已损坏，完整性检查未通过（共 %1 处，第一处：%2）")
        .arg(lines.size())
        .arg(lines.value(0));
}

void checkIntegrity(sqlite3* db)
{
    const QStringList problems = column(db, "PRAGMA integrity_check");
    if (problems != QStringList{QStringLiteral("ok")})
        throw Refusal{integrityRefusal(problems)};
}

// Returns the book's version, which the program can take.
int checkVersion(sqlite3* db)
{
    const int version = column(db, "PRAGMA user_version").value(0).toInt();
    const QString refusal = versionRefusal(version);
    if (!refusal.isEmpty())
        throw Refusal{refusal};
    return version;
}

// What the program uses once the migrations from the book's version have run: a column
// that a later version added is not asked of an earlier book.
void checkTables(sqlite3* db, int version)
{
    if (column(db, "select count(*) from sqlite_master where type = 'table'") ==
        QStringList{QStringLiteral("0")})
        throw Refusal{QStringLiteral("文件是空的，没有任何数据表")};
    QStringList missing;
    try {
        missing = missingForVersion(db, version);
    } catch (const DbError& error) {
        throw Refusal{error.message()};
    }
    constexpr int MostNamed = 12;
    if (missing.size() > MostNamed)
        missing = missing.first(MostNamed) << QStringLiteral("……");
    if (!missing.isEmpty())
        throw Refusal{QStringLiteral("缺少本软件使用的数据表或列：%1").arg(missing.join(u'、'))};
}

void checkSettingsRow(sqlite3* db)
{
    if (column(db, "select count(*) from sys_sys where id = 1") != QStringList{QStringLiteral("1")})
        throw Refusal{QStringLiteral("缺少系统设置记录（sys_sys 中 id 为 1 的行）")};
}

BookRefused refusedBook(const QString& fileName, const QString& reason)
{
    return BookRefused(
        QStringLiteral("所选文件不是本软件的有效数据库，没有还原，现有数据未作改动。\n"
                       "原因：%1\n文件：%2")
            .arg(reason, QDir::toNativeSeparators(fileName)));
}

// The chosen file, opened read-only in a read transaction: what is checked is what is
// copied, even if another program writes to the file meanwhile.
Handle openInReadTransaction(const QString& fileName)
{
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(fileName.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Handle db(raw);
    if (rc != SQLITE_OK)
        throw Refusal{db ? engineReason(db.get(), rc) : QString::fromUtf8(sqlite3_errstr(rc))};
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), Connection::DefaultBusyTimeoutMs);
    // Mapped reads halve the integrity check of a large book (it visits every index
    // entry beside its row) and speed the copy that follows.
    column(db.get(), "PRAGMA mmap_size = 1073741824");
    column(db.get(), "BEGIN");
    return db;
}

// Beside: the caller runs SQLite's integrity check on a connection of its own.
enum class Integrity
{
    Checked,
    Beside
};

Handle openChosenBook(const QString& fileName, Integrity integrity = Integrity::Checked)
{
    try {
        Handle db = openInReadTransaction(fileName);
        if (integrity == Integrity::Checked)
            checkIntegrity(db.get());
        checkTables(db.get(), checkVersion(db.get()));
        checkSettingsRow(db.get());
        return db;
    } catch (const Refusal& refusal) {
        throw refusedBook(fileName, refusal.reason);
    }
}

QString integrityProblem(sqlite3* db)
{
    try {
        checkIntegrity(db);
        return {};
    } catch (const Refusal& refusal) {
        return refusal.reason;
    }
}

// Every table of the file, its own too, with the names as written.
QStringList tableNames(sqlite3* db)
{
    const Statement statement = prepare(db, "select name from sqlite_master where type = 'table'");
    QStringList names;
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        names << textOf(sqlite3_column_text(statement.get(), 0));
    return names;
}

// SQLite's full integrity check in parts that run side by side: the quick check (every
// page used once, the free list, the structure of every tree, the rows' columns) and the
// full check of each table with its indexes (every row against its index entries).
// Together they check what the full check does. Each checker takes the next part until
// none is left or one fails.
QString checkParts(const QString& fileName, const QStringList& tables, std::atomic<int>& next)
{
    try {
        const Handle db = openInReadTransaction(fileName);
        for (int part = next++; part <= tables.size(); part = next++) {
            const QStringList problems =
                part == 0 ? column(db.get(), "PRAGMA quick_check")
                          : column(db.get(), "select * from pragma_integrity_check(?1)",
                                   tables[part - 1]);
            if (problems != QStringList{QStringLiteral("ok")}) {
                next = int(tables.size()) + 1;
                return integrityRefusal(problems);
            }
        }
        return {};
    } catch (const Refusal& refusal) {
        return refusal.reason;
    }
}

// The integrity check of the chosen book while it is copied: the check takes most of a
// restore's time, in two checkers of their own beside the copy. They read the file on
// connections of their own; the copy's read transaction, holding the file since before
// the check began, keeps writers out until all are done, so all read the same book. A
// book in WAL mode does not keep writers out that way: it is checked first, on the
// copy's own connection.
class IntegrityBeside
{
public:
    IntegrityBeside(const QString& fileName, sqlite3* chosen) : m_fileName(fileName)
    {
        if (column(chosen, "PRAGMA journal_mode") == QStringList{u"wal"_s}) {
            m_problem = integrityProblem(chosen);
            return;
        }
        m_tables = tableNames(chosen);
        for (std::future<QString>& checker : m_checkers)
            checker = std::async(std::launch::async,
                                 [this] { return checkParts(m_fileName, m_tables, m_next); });
    }

    // Waits for the check; empty when the book is sound.
    const QString& problem()
    {
        if (!m_problem) {
            QString first;
            for (std::future<QString>& checker : m_checkers)
                if (const QString found = checker.get(); first.isEmpty())
                    first = found;
            m_problem = first;
        }
        return *m_problem;
    }
    void require()
    {
        if (!problem().isEmpty())
            throw refusedBook(m_fileName, problem());
    }

private:
    QString m_fileName;
    QStringList m_tables;
    std::atomic<int> m_next = 0;
    std::array<std::future<QString>, 2> m_checkers;
    std::optional<QString> m_problem;
};

// The book's file as the connection names it, whether or not it could be opened.
QString databaseFileOf(const Connection& connection)
{
    return QFileInfo(connection.fileName()).absoluteFilePath();
}

// The open book kept before it is replaced. A book the backup API cannot read (damaged,
// or no database at all) is kept byte for byte: it may be all the family has.
// Returns whether there was a file to keep.
bool keepSafetyCopy(Connection& connection, const QString& database, const QString& safetyCopy)
{
    if (!QFileInfo::exists(database))
        return false;
    try {
        backupDatabase(connection, safetyCopy);
    } catch (const DbError&) {
        copyFileInPlace(database, safetyCopy);
    }
    return true;
}

// The chosen book in place of the open one. When the program's file cannot be opened at
// all, no page holds it: the file is replaced whole and opened again.
// `verify` throws to leave the open book as it was; it runs before anything is committed.
void putInPlace(sqlite3* chosen, Connection& connection, const QString& database,
                const std::function<void()>& verify)
{
    bool opens = true;
    try {
        connection.handle();
    } catch (const DbError&) {
        opens = false;
    }
    if (opens) {
        copyDatabaseInto(chosen, connection, verify);
        return;
    }
    verify();
    connection.close();
    backupDatabase(chosen, database);
    connection.open(database);
}

// Whether two names lead to one file: by device and inode, which no other spelling of
// the path, symbolic link or hard link hides.
bool sameFile(const QString& a, const QString& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Puts the book kept before the restore back in place; says what became of the data.
QString putBack(Connection& connection, const QString& database, const QString& safetyCopy)
{
    if (safetyCopy.isEmpty())
        return QStringLiteral("还原前没有数据库文件。");
    try {
        sqlite3* raw = nullptr;
        const int rc =
            sqlite3_open_v2(safetyCopy.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        const Handle kept(raw);
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
        putInPlace(kept.get(), connection, database, [] {});
        return QStringLiteral("原有数据已放回原处。");
    } catch (const DbError&) {
        return QStringLiteral("还原前的数据保存在：%1").arg(QDir::toNativeSeparators(safetyCopy));
    }
}

// The restored book brought to the program's version. Should that fail (the disk, or a
// book whose rows the program's indexes refuse), the book kept before goes back in
// place and the restore is reported as not done.
void bringRestoredBookForward(Connection& connection, const QString& database,
                              const QString& safetyCopy)
{
    try {
        bringBookForward(connection.handle(), BookArrival::Restored);
    } catch (const DbError& error) {
        throw DbError(QStringLiteral("数据库没有还原：所选的数据库无法转换为本软件的版本（%1）。%2")
                          .arg(error.message(), putBack(connection, database, safetyCopy)),
                      error.code());
    }
}

} // namespace

QString backupFileName(const QString& chosenName)
{
    if (chosenName.isEmpty() || !QFileInfo(chosenName).suffix().isEmpty())
        return chosenName;
    return chosenName.endsWith(u'.') ? chosenName + u"bak"_s : chosenName + u".bak"_s;
}

QString backupBook(Connection& connection, const QString& chosenName)
{
    const QString target = backupFileName(chosenName);
    if (!connection.fileName().isEmpty() && sameFile(target, databaseFileOf(connection)))
        throw BookRefused(QStringLiteral("不能备份到正在使用的数据库文件本身，请另选备份文件：%1")
                              .arg(QDir::toNativeSeparators(target)));
    backupDatabase(connection, target);
    return target;
}

void checkBookFile(const QString& fileName)
{
    openChosenBook(fileName);
}

QString safetyCopyName(const QString& databaseFile, const QDateTime& moment)
{
    const QFileInfo database(databaseFile);
    const QString stem = database.absoluteDir().filePath(
        database.completeBaseName() + u"_还原前备份_"_s + moment.toString(u"yyyyMMdd_HHmmss"));
    QString name = stem + u".bak"_s;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + u'_' + QString::number(n) + u".bak"_s;
    return name;
}

QString restoreBook(Connection& connection, const QString& fileName, const QDateTime& moment)
{
    if (connection.fileName().isEmpty())
        throw DbError(QStringLiteral("数据库连接未设置文件名"));
    const QString database = databaseFileOf(connection);
    if (sameFile(fileName, database))
        throw BookRefused(QStringLiteral("所选文件就是正在使用的数据库，无需还原：%1")
                              .arg(QDir::toNativeSeparators(fileName)));
    const Handle chosen = openChosenBook(fileName, Integrity::Beside);
    IntegrityBeside integrity(fileName, chosen.get());
    const QString safetyCopy = safetyCopyName(database, moment);
    bool kept = false;
    try {
        kept = keepSafetyCopy(connection, database, safetyCopy);
        putInPlace(chosen.get(), connection, database, [&] { integrity.require(); });
    } catch (const DbError&) {
        // A damaged book may fail the copy before its check ends: the check says why. The
        // open book is as it was, so its safety copy goes too.
        if (!integrity.problem().isEmpty()) {
            if (kept)
                QFile::remove(safetyCopy);
            integrity.require();
        }
        throw;
    }
    bringRestoredBookForward(connection, database, kept ? safetyCopy : QString());
    return kept ? safetyCopy : QString();
}
