#include "backup.h"

#include "connection.h"
#include "dberror.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include <sys/stat.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

using Handle = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

DbError engineError(sqlite3* db, int rc)
{
    const int code = db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_extended_errcode(db) : rc;
    const char* message =
        db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return DbError::fromEngine(code, QString::fromUtf8(message));
}

// Copies all pages in one step, so the copy is one read transaction on the source: a
// writer on another connection waits for it, or it waits for the writer, and the copy
// never holds half of a transaction. A lock held elsewhere is waited for as long as any
// statement of the program would wait.
void copyAllPages(sqlite3* from, sqlite3* to, int busyTimeoutMs)
{
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw engineError(to, sqlite3_errcode(to));
    QElapsedTimer waited;
    waited.start();
    int rc = sqlite3_backup_step(backup, -1);
    while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < busyTimeoutMs) {
        sqlite3_sleep(10);
        rc = sqlite3_backup_step(backup, -1);
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw DbError::fromEngine(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    if (finished != SQLITE_OK)
        throw engineError(to, finished);
}

void execOn(sqlite3* db, const char* sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
}

Handle openNewFile(const QString& fileName)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Handle db(raw, &sqlite3_close_v2);
    if (rc != SQLITE_OK)
        throw DbError::fromEngine(
            db ? sqlite3_extended_errcode(db.get()) : rc,
            QString::fromUtf8(db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc)), fileName);
    sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

// The copy goes into a file nobody else knows yet, which is thrown away when anything
// fails: it needs no journal, but its pages must reach the disk before it is renamed.
void writeCopy(sqlite3* source, const QString& fileName, int busyTimeoutMs)
{
    const Handle copy = openNewFile(fileName);
    execOn(copy.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=FULL");
    copyAllPages(source, copy.get(), busyTimeoutMs);
}

QString failedBackupText(const QString& target, const QString& reason)
{
    return QStringLiteral("数据库备份失败：%1（%2）").arg(reason, QDir::toNativeSeparators(target));
}

// Runs `write` on a new temporary file beside `target`, then puts it in place of `target`.
void writeInPlace(const QString& target, const std::function<void(const QString&)>& write)
{
    const QFileInfo info(target);
    QTemporaryFile temporary(info.absoluteDir().filePath(info.fileName() + u".XXXXXX.tmp"_s));
    if (!temporary.open())
        throw DbError(failedBackupText(target, QStringLiteral("无法在目标文件夹中创建文件")));
    temporary.close();
    try {
        write(temporary.fileName());
    } catch (const DbError& error) {
        throw DbError(failedBackupText(target, error.message()), error.code());
    }
    const QString failure = moveIntoPlace(temporary, target);
    if (!failure.isEmpty())
        throw DbError(failedBackupText(target, failure));
}

} // namespace

void backupDatabase(Connection& connection, const QString& target)
{
    writeInPlace(target, [&](const QString& temporary) {
        writeCopy(connection.handle(), temporary, connection.busyTimeout());
    });
}

void backupDatabase(sqlite3* source, const QString& target)
{
    writeInPlace(target, [&](const QString& temporary) {
        writeCopy(source, temporary, Connection::DefaultBusyTimeoutMs);
    });
}

void copyFileInPlace(const QString& source, const QString& target)
{
    writeInPlace(target, [&](const QString& temporary) {
        QFile::remove(temporary);
        if (!QFile::copy(source, temporary))
            throw DbError(QStringLiteral("无法复制文件 %1").arg(QDir::toNativeSeparators(source)));
    });
}

QString moveIntoPlace(QTemporaryFile& temporary, const QString& target)
{
    // A temporary file is private to its owner; the result is an ordinary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat existing
    {
    };
    const mode_t mode = ::stat(QFile::encodeName(target).constData(), &existing) == 0
                            ? existing.st_mode & 07777
                            : 0666 & ~mask;
    const QByteArray from = QFile::encodeName(temporary.fileName());
    if (::chmod(from.constData(), mode) != 0 ||
        std::rename(from.constData(), QFile::encodeName(target).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    temporary.setAutoRemove(false);
    return {};
}

void copyDatabaseInto(sqlite3* source, Connection& connection)
{
    copyAllPages(source, connection.handle(), connection.busyTimeout());
}
