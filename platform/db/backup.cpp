#include "backup.h"

#include "connection.h"
#include "dberror.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

DbError engineError(sqlite3* db, int rc)
{
    const int code = db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_extended_errcode(db) : rc;
    const char* message =
        db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return DbError::fromEngine(code, QString::fromUtf8(message));
}

// One backup from `from` into `to`. Every step of it waits for a lock held elsewhere as
// long as any statement of the program would wait.
class PageCopy
{
public:
    PageCopy(sqlite3* from, sqlite3* to, int busyTimeoutMs)
        : m_to(to), m_backup(sqlite3_backup_init(to, "main", from, "main")),
          m_busyTimeoutMs(busyTimeoutMs)
    {
        if (!m_backup)
            throw engineError(to, sqlite3_errcode(to));
    }
    // Unfinished, the copy's write transaction is rolled back.
    ~PageCopy()
    {
        if (m_backup)
            sqlite3_backup_finish(m_backup);
    }
    PageCopy(const PageCopy&) = delete;
    PageCopy& operator=(const PageCopy&) = delete;

    // Copies up to `pages` pages (all for -1); true when the copy is complete and committed.
    bool step(int pages)
    {
        QElapsedTimer waited;
        waited.start();
        int rc = sqlite3_backup_step(m_backup, pages);
        while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < m_busyTimeoutMs) {
            sqlite3_sleep(10);
            rc = sqlite3_backup_step(m_backup, pages);
        }
        if (rc == SQLITE_OK)
            return false;
        const int finished = sqlite3_backup_finish(std::exchange(m_backup, nullptr));
        if (rc != SQLITE_DONE)
            throw DbError::fromEngine(rc, QString::fromUtf8(sqlite3_errstr(rc)));
        if (finished != SQLITE_OK)
            throw engineError(m_to, finished);
        return true;
    }

private:
    sqlite3* m_to;
    sqlite3_backup* m_backup;
    int m_busyTimeoutMs;
};

// Copies all pages in one step, so the copy is one read transaction on the source: a
// writer on another connection waits for it, or it waits for the writer, and the copy
// never holds half of a transaction.
void copyAllPages(sqlite3* from, sqlite3* to, int busyTimeoutMs)
{
    PageCopy(from, to, busyTimeoutMs).step(-1);
}

long long pageCount(sqlite3* db)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &raw, nullptr) != SQLITE_OK)
        throw engineError(db, sqlite3_errcode(db));
    const StatementHandle statement(raw);
    if (sqlite3_step(raw) != SQLITE_ROW)
        throw engineError(db, sqlite3_errcode(db));
    return sqlite3_column_int64(raw, 0);
}

void execOn(sqlite3* db, const char* sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
}

SqliteHandle openNewFile(const QString& fileName)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteHandle db(raw);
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
    const SqliteHandle copy = openNewFile(fileName);
    execOn(copy.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=FULL");
    copyAllPages(source, copy.get(), busyTimeoutMs);
}

QString failedBackupText(const QString& target, const QString& reason)
{
    return QStringLiteral("数据库备份失败：%1（%2）").arg(reason, QDir::toNativeSeparators(target));
}

// Runs `write` on a new temporary file beside `target`, then puts it in place of `target`.
void writeInPlace(const QString& target, const QString& source,
                  const std::function<void(QTemporaryFile&)>& write)
{
    const std::unique_ptr<QTemporaryFile> temporary = temporaryBeside(target);
    if (!temporary)
        throw DbError(failedBackupText(target, QStringLiteral("无法在目标文件夹中创建文件")));
    try {
        write(*temporary);
    } catch (const DbError& error) {
        throw DbError(failedBackupText(target, error.message()), error.code());
    }
    const QString failure = moveIntoPlace(*temporary, target, source);
    if (!failure.isEmpty())
        throw DbError(failedBackupText(target, failure));
}

// "NAME.XXXXXX.tmp" as QTemporaryFile fills in the six letters, for the target's own name.
bool isTemporaryOf(const QString& fileName, const QString& targetName)
{
    static const QRegularExpression letters(QStringLiteral("^\\.[A-Za-z0-9]{6}\\.tmp$"));
    return fileName.size() == targetName.size() + 11 && fileName.startsWith(targetName) &&
           letters.match(QStringView(fileName).mid(targetName.size())).hasMatch();
}

// A leftover of a killed writer: nobody holds its lock and nobody wrote it for a minute
// (the lock tells a running backup or export of the program; the minute covers the
// moment between a file's creation and its lock).
bool isStale(const QString& fileName)
{
    constexpr qint64 QuietSeconds = 60;
    const QByteArray name = QFile::encodeName(fileName);
    struct stat status
    {
    };
    if (::lstat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_mtime > std::time(nullptr) - QuietSeconds)
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool unlocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return unlocked;
}

void removeStaleTemporaries(const QString& target)
{
    const QFileInfo info(target);
    const QDir dir = info.absoluteDir();
    const QString targetName = info.fileName();
    for (const QString& name :
         dir.entryList({u"*.tmp"_s}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = dir.filePath(name);
        if (isTemporaryOf(name, targetName) && isStale(path))
            QFile::remove(path);
    }
}

// The permissions `fileName` has, or all when it has none to give.
mode_t modeOf(const QString& fileName)
{
    struct stat status
    {
    };
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &status) != 0)
        return 07777;
    return status.st_mode & 07777;
}

} // namespace

void backupDatabase(Connection& connection, const QString& target)
{
    writeInPlace(target, connection.fileName(), [&](QTemporaryFile& temporary) {
        writeCopy(connection.handle(), temporary.fileName(), connection.busyTimeout());
    });
}

void backupDatabase(sqlite3* source, const QString& target)
{
    const char* sourceName = sqlite3_db_filename(source, "main");
    writeInPlace(target, sourceName ? QString::fromUtf8(sourceName) : QString(),
                 [&](QTemporaryFile& temporary) {
                     writeCopy(source, temporary.fileName(), Connection::DefaultBusyTimeoutMs);
                 });
}

// Written through the temporary file's own handle, which holds its lock.
void copyFileInPlace(const QString& source, const QString& target)
{
    writeInPlace(target, source, [&](QTemporaryFile& temporary) {
        QFile from(source);
        if (!from.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("无法复制文件 %1").arg(QDir::toNativeSeparators(source)));
        // The file layer keeps the system's errno: a full disk is said as the database says it.
        const auto writeFailed = [&] {
            return DbError(errno == ENOSPC ? diskFullText() : temporary.errorString());
        };
        constexpr qint64 Chunk = 1 << 20;
        while (!from.atEnd()) {
            const QByteArray bytes = from.read(Chunk);
            if (from.error() != QFileDevice::NoError)
                throw DbError(
                    QStringLiteral("无法复制文件 %1").arg(QDir::toNativeSeparators(source)));
            errno = 0;
            if (temporary.write(bytes) != bytes.size())
                throw writeFailed();
        }
        errno = 0;
        if (!temporary.flush() || ::fsync(temporary.handle()) != 0)
            throw writeFailed();
    });
}

std::unique_ptr<QTemporaryFile> temporaryBeside(const QString& target)
{
    removeStaleTemporaries(target);
    const QFileInfo info(target);
    auto temporary = std::make_unique<QTemporaryFile>(
        info.absoluteDir().filePath(info.fileName() + u".XXXXXX.tmp"_s));
    if (!temporary->open() || ::flock(temporary->handle(), LOCK_EX | LOCK_NB) != 0)
        return nullptr;
    return temporary;
}

QString moveIntoPlace(QTemporaryFile& temporary, const QString& target, const QString& source)
{
    // A temporary file is private to its owner; the result is an ordinary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = modeOf(target) & modeOf(source) & 0666 & ~mask;
    const QByteArray from = QFile::encodeName(temporary.fileName());
    if (::chmod(from.constData(), mode) != 0 ||
        std::rename(from.constData(), QFile::encodeName(target).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    temporary.setAutoRemove(false);
    return {};
}

void copyDatabaseInto(sqlite3* source, Connection& connection,
                      const std::function<void()>& beforeCommit)
{
    PageCopy copy(source, connection.handle(), connection.busyTimeout());
    // The backup commits with its last page; until then its pages are the connection's
    // open transaction, which the copy's end without that page rolls back.
    const long long pages = beforeCommit ? pageCount(source) : 0;
    if (pages > 1 && copy.step(int(std::min<long long>(pages - 1, INT_MAX))))
        throw DbError(QStringLiteral("数据库在复制时改变了大小"));
    if (beforeCommit)
        beforeCommit();
    copy.step(-1);
}

QString diskFullText()
{
    return DbError::fromEngine(SQLITE_FULL, QString::fromLocal8Bit(std::strerror(ENOSPC)))
        .message();
}
