// vormel-bookbench [--max N]: backup and restore of the demo books of 10,000, 100,000 and
// 1,000,000 records (up to N), through the program's functions beside the floor: the
// same copies by SQLite's backup API called by hand, with no check, no safety copy and no
// rename. A restore checks the chosen book while it copies it; "restore, refused" is the
// wait for the refusal of a book with a damaged index, whose copy is rolled back. Medians
// of a few runs, in milliseconds.

#include "benchcommon.h"

#include "bookfile.h"
#include "core/clock.h"
#include "db/backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ctime>
#include <utility>

using namespace bench;

namespace {

constexpr int Runs = 3;

// The floor: one backup step from `from` into a new `to`, SQLite's defaults.
void rawCopy(sqlite3* from, const QString& to)
{
    sqlite3* copy = nullptr;
    sqlite3_open_v2(to.toUtf8().constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                    nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", from, "main");
    const int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(backup);
    sqlite3_close(copy);
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("raw backup failed: %1").arg(rc));
}

void rawRestore(const QString& from, sqlite3* into)
{
    sqlite3* source = nullptr;
    sqlite3_open_v2(from.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(into, "main", source, "main");
    const int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(backup);
    sqlite3_close(source);
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("raw restore failed: %1").arg(rc));
}

void removeSafetyCopies(const QString& dir)
{
    for (const QString& name : QDir(dir).entryList({QStringLiteral("*_还原前备份_*")}, QDir::Files))
        QFile::remove(QDir(dir).filePath(name));
}

// A copy of `book` whose income date index has a damaged root page: a book that opens
// and has every table, and fails the integrity check only.
QString damagedCopy(const QString& book, const QString& copy)
{
    QFile::remove(copy);
    QFile::copy(book, copy);
    qint64 offset = 0;
    {
        RawDb raw(copy);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(raw.handle(),
                           "select (rootpage - 1) * (select page_size from pragma_page_size) "
                           "from sqlite_master where name = 's_shouru_date'",
                           -1, &statement, nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW)
            offset = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    QFile file(copy);
    if (offset <= 0 || !file.open(QIODevice::ReadWrite) || !file.seek(offset) ||
        file.write(QByteArray(16, '\xff')) != 16)
        throw DbError(QStringLiteral("cannot damage the copy"));
    return copy;
}

void benchSize(std::int64_t size, std::vector<Row>& rows)
{
    QTemporaryDir dir;
    Connection connection;
    const QString path = generateBenchDatabase(dir, connection, size);
    const QString backup = dir.filePath(QStringLiteral("book.bak"));
    const QString rawBackup = dir.filePath(QStringLiteral("raw.bak"));
    std::printf("# book %.1f MB\n", double(QFileInfo(path).size()) / 1e6);

    const auto backupMs = timeWithCpu(Runs, [&] { backupBook(connection, backup); });
    RawDb raw(path);
    const auto rawBackupMs =
        timeWithCpu(Runs, [&] { rawCopy(raw.handle(), rawBackup); }, [&] { QFile::remove(rawBackup); });
    addRows(rows, size, "backup", backupMs, rawBackupMs);

    const auto checkMs = timeWithCpu(Runs, [&] { checkBookFile(backup); });
    addRows(rows, size, "restore: check of the file", checkMs, {-1, -1});

    const auto restoreMs = timeWithCpu(Runs, [&] { restoreBook(connection, backup, Clock::now()); },
                                       [&] { removeSafetyCopies(dir.path()); });
    removeSafetyCopies(dir.path());
    const auto rawRestoreMs = timeWithCpu(Runs, [&] { rawRestore(backup, raw.handle()); });
    addRows(rows, size, "restore", restoreMs, rawRestoreMs);

    const QString damaged = damagedCopy(backup, dir.filePath(QStringLiteral("damaged.bak")));
    const auto refusedMs = timeWithCpu(Runs, [&] {
        try {
            restoreBook(connection, damaged, Clock::now());
        } catch (const BookRefused&) {
            return;
        }
        throw DbError(QStringLiteral("a damaged book was restored"));
    });
    addRows(rows, size, "restore, refused", refusedMs, {-1, -1});
    connection.close();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const auto options = parseOptions(argc, argv, "vormel-bookbench");
    if (!options)
        return 2;
    Clock::setFixedDate(benchToday);
    std::vector<Row> rows;
    try {
        for (std::int64_t size : {std::int64_t(10000), std::int64_t(100000), std::int64_t(1000000)})
            if (size <= options->max)
                benchSize(size, rows);
    } catch (const DbError& e) {
        std::fprintf(stderr, "vormel-bookbench: %s\n", e.what());
        return 1;
    }
    printTable(rows);
    return 0;
}
