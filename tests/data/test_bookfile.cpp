/*
 * Tests the book file operations: backups written under a chosen name, safety copies, restores
 * that swap another book in under the open connection, and refusal of files that are no sound
 * book. Each BookFile test starts from a book with one extra member. Results are checked through
 * the same connection, a second connection, or the bytes on disk via fileHash and the folder
 * listing. Several tests call the SQLite C API directly to build damaged, WAL-mode or foreign
 * files, and one takes backups while a second thread writes. POSIX calls cover permissions, umask,
 * flock, hard and symbolic links, and a small tmpfs for a full disk.
 */
#include "bookfile.h"

#include "db/backup.h"

#include "schema.h"
#include "testdb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>

#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString& fileName, const QByteArray& bytes)
{
    // Uses ASSERT macros, so on failure the test records it and only this helper returns; the
    // caller goes on.
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A second book in the same folder, opened on its own connection.
struct OtherBook
{
    explicit OtherBook(const QString& fileName) : path(fileName)
    {
        // createDatabase builds the program's schema at fileName before this object's own
        // connection opens it.
        createDatabase(fileName);
        connection.open(fileName);
    }
    // Returns what Query::exec returns for the statement on this book's connection.
    int exec(const QString& jet) { return Query::exec(connection, jet); }

    QString path;
    Connection connection;
};

class BookFile : public DbTest
{
protected:
    // The extra member lets a restored or copied book be told apart by its member list.
    BookFile() { db.exec(u"insert into s_user (s_name) values ('小王')"_s); }

    QString inDir(const QString& name) const { return QDir(db.dir()).filePath(name); }
    QStringList members() { return db.column(u"select s_name from s_user order by id"_s); }
    QStringList filesInDir() const { return QDir(db.dir()).entryList(QDir::Files, QDir::Name); }
    // Each row carries a 200-character note so a few hundred rows make the book large; amounts run
    // 1 to count, and all rows commit in one transaction.
    void addIncome(int count)
    {
        TransactionGuard transaction(db.connection());
        for (int i = 0; i < count; ++i)
            db.exec(
                u"insert into s_shouru (s_jine, s_other, s_date) values (:j, :o, '2024-03-01')"_s,
                {{u"j"_s, Money::fromInt(i + 1)}, {u"o"_s, QString(200, u'备')}});
        transaction.commit();
    }
};

TEST(BackupName, ExtensionBakOnlyWhenTheNameHasNone)
{
    // Only the last path part counts. The dot in the folder v1.2 is ignored, a trailing dot counts
    // as no extension, any extension (also .db, .gz or upper-case BAK) is kept, and an empty name
    // stays empty.
    const std::pair<QString, QString> cases[] = {
        {u"家庭账本"_s, u"家庭账本.bak"_s},
        {u"book.bak"_s, u"book.bak"_s},
        {u"book.db"_s, u"book.db"_s},
        {u"book.tar.gz"_s, u"book.tar.gz"_s},
        {u"book."_s, u"book.bak"_s},
        {u"/tmp/v1.2/book"_s, u"/tmp/v1.2/book.bak"_s},
        {u"/tmp/v1.2/book.BAK"_s, u"/tmp/v1.2/book.BAK"_s},
        {QString(), QString()},
    };
    for (const auto& [chosen, written] : cases)
        EXPECT_EQ(backupFileName(chosen), written) << chosen.toStdString();
}

TEST_F(BookFile, BackupIsAWholeBookUnderTheNameWithBakAndNoFileLeftBeside)
{
    // The chosen name has no extension, so .bak is added.
    const QString written = backupBook(db.connection(), inDir(u"备份"_s));
    EXPECT_EQ(written, inDir(u"备份.bak"_s));
    EXPECT_NO_THROW(checkBookFile(written));
    Connection copy;
    copy.open(written);
    EXPECT_EQ(Query::scalar(copy, u"select s_name from s_user where id = 2"_s).toText(), u"小王"_s);
    // Only the book and the backup: no temporary file may remain beside it.
    EXPECT_EQ(filesInDir(), (QStringList{u"kdb.dll"_s, u"备份.bak"_s}));
    // A plain new file shows the mode the umask gives a newly created file, which the backup must
    // match.
    writeFile(inDir(u"plain"_s), "an ordinary new file");
    EXPECT_EQ(QFile::permissions(written), QFile::permissions(inDir(u"plain"_s)))
        << "not the temporary file's private permissions";
}

TEST_F(BookFile, BackupReplacesAnExistingFileWhole)
{
    writeFile(inDir(u"old.bak"_s), "an earlier backup, long gone");
    // An unusual mode on the existing target, which the replacing backup must keep.
    QFile::setPermissions(inDir(u"old.bak"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup);
    const QFileDevice::Permissions kept = QFile::permissions(inDir(u"old.bak"_s));
    backupBook(db.connection(), inDir(u"old.bak"_s));
    EXPECT_EQ(QFile::permissions(inDir(u"old.bak"_s)), kept);
    EXPECT_NO_THROW(checkBookFile(inDir(u"old.bak"_s)));
    EXPECT_EQ(filesInDir(), (QStringList{u"kdb.dll"_s, u"old.bak"_s}));
}

mode_t modeOf(const QString& fileName)
{
    struct stat status
    {
    };
    // Permission bits only; 0 when stat fails.
    return ::stat(QFile::encodeName(fileName).constData(), &status) == 0 ? status.st_mode & 0777
                                                                         : 0;
}

// The user's umask for the life of a scope.
class ScopedUmask
{
public:
    // umask returns the previous mask, which the destructor puts back; copying is deleted so the
    // mask is restored exactly once.
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_previous;
};

// Backups and safety copies are no more readable than the book they come from, and than
// the umask allows: a private book stays private in every copy of it.
TEST_F(BookFile, CopiesOfTheBookTakeItsPermissionsAndTheUmaskAtMost)
{
    struct Case
    {
        mode_t book;
        mode_t umask;
        mode_t expected;
    };
    // The expected mode is the book's mode with the umask bits cleared: 0644 under 077 gives 0600,
    // and 0640 under 002 stays 0640.
    const Case cases[] = {
        {0600, 022, 0600}, {0600, 077, 0600}, {0644, 022, 0644},
        {0644, 077, 0600}, {0640, 002, 0640},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.book, 8).toStdString() + " umask " +
                     QString::number(c.umask, 8).toStdString());
        ASSERT_EQ(::chmod(QFile::encodeName(db.path()).constData(), c.book), 0);
        const ScopedUmask umask(c.umask);
        // n keeps the backup names and the restore moments apart, so each safety copy gets a new
        // name.
        const QString backup = backupBook(db.connection(), inDir(u"b%1"_s.arg(++n)));
        EXPECT_EQ(modeOf(backup), c.expected) << "backup";
        const QString safetyCopy =
            restoreBook(db.connection(), backup, QDateTime(QDate(2024, 3, 15), QTime(10, n)));
        EXPECT_EQ(modeOf(safetyCopy), c.expected) << "safety copy";
        const QString bytes = inDir(u"bytes%1"_s.arg(n));
        // copyFileInPlace is the byte-for-byte path and is held to the same rule.
        copyFileInPlace(db.path(), bytes);
        EXPECT_EQ(modeOf(bytes), c.expected) << "byte copy";
        EXPECT_EQ(modeOf(db.path()), c.book) << "the book itself keeps its own";
    }
}

// What a killed backup left beside its target goes when the next backup to that name
// starts; files another backup is writing, fresh ones and every other name stay.
TEST_F(BookFile, BackupRemovesOnlyTheStaleTemporariesOfItsOwnTarget)
{
    struct Case
    {
        QString name;
        bool old;
        bool locked;
        bool removed;
    };
    // A leftover is the target name plus .bak, a dot, exactly six letters or digits and a
    // lower-case .tmp. Only an old, unlocked one goes. A fresh or flock-held one stays, as do
    // names with five or seven characters, a dash, an extra suffix, upper-case TMP or another
    // prefix.
    const Case cases[] = {
        {u"家庭.bak.a1B2c3.tmp"_s, true, false, true},
        {u"家庭.bak.a1B2c3.tmp"_s, false, false, false},
        {u"家庭.bak.a1B2c3.tmp"_s, true, true, false},
        {u"家庭.bak.a1B2c.tmp"_s, true, false, false},
        {u"家庭.bak.a1B2c3d.tmp"_s, true, false, false},
        {u"家庭.bak.a1-2c3.tmp"_s, true, false, false},
        {u"家庭.bak.a1B2c3.tmp.bak"_s, true, false, false},
        {u"家庭.bak.a1B2c3.TMP"_s, true, false, false},
        {u"家庭2.bak.a1B2c3.tmp"_s, true, false, false},
        {u"x家庭.bak.a1B2c3.tmp"_s, true, false, false},
        {u"家庭.a1B2c3.tmp"_s, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + (c.old ? " old" : " fresh") +
                     (c.locked ? " locked" : ""));
        const QString path = inDir(c.name);
        writeFile(path, "half a book");
        if (c.old) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Two minutes back is old enough to count as stale; a just-written file counts as
            // fresh.
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                         QFileDevice::FileModificationTime));
        }
        QFile holder(path);
        if (c.locked) {
            ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
            // The exclusive flock marks the file as held by a backup still writing; closing holder
            // releases it.
            ASSERT_EQ(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
        }
        backupBook(db.connection(), inDir(u"家庭"_s));
        EXPECT_EQ(QFileInfo::exists(path), !c.removed);
        holder.close();
        // Each case removes its file, so the next case starts with only the book in the folder.
        QFile::remove(path);
    }
    const QString folder = inDir(u"家庭.bak.Q1w2E3.tmp"_s);
    // A directory matching the pattern must not be taken for a leftover.
    ASSERT_TRUE(QDir().mkdir(folder));
    backupBook(db.connection(), inDir(u"家庭"_s));
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "a folder of that name is no leftover";
}

TEST_F(BookFile, BackupIntoAMissingFolderFailsWithAReasonAndWritesNothing)
{
    try {
        backupBook(db.connection(), inDir(u"no-such-folder/book.bak"_s));
        // FAIL returns from the test, so a backup that succeeds ends it here.
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(u"数据库备份失败"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(filesInDir(), QStringList{u"kdb.dll"_s});
}

// A copy onto a full disk (a small file system of its own; mounting needs the right to)
// says so, both through the database and byte for byte, and leaves nothing behind.
TEST_F(BookFile, CopiesOntoAFullDiskSayTheDiskIsFull)
{
    // That is 600 notes of 200 three-byte characters, some 360 kB, so no copy of the book fits in
    // 64 kB.
    addIncome(600);
    const QString small = inDir(u"small"_s);
    ASSERT_TRUE(QDir().mkpath(small));
    // Mounting needs privileges; without them the test is skipped rather than failed.
    if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    struct Unmount
    {
        QByteArray point;
        // Detaches the mount on every way out of the test, failed assertions included; MNT_DETACH
        // lets it go even if something inside is still open.
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } const mounted{QFile::encodeName(small)};
    // Both ways of copying: through the database and byte for byte.
    const std::function<void(const QString&)> copies[] = {
        [this](const QString& target) { backupBook(db.connection(), target); },
        [this](const QString& target) { copyFileInPlace(db.path(), target); },
    };
    for (const auto& copy : copies) {
        try {
            copy(QDir(small).filePath(u"book.bak"_s));
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(u"磁盘已满"_s)) << e.message().toStdString();
        }
        // The partial copy must be gone after the failure.
        EXPECT_EQ(QDir(small).entryList(QDir::Files), QStringList());
    }
}

TEST_F(BookFile, SafetyCopyIsNamedWithTheMomentBesideTheDatabaseAndNeverReplacesOne)
{
    const QDateTime moment(QDate(2024, 3, 15), QTime(9, 5, 7));
    // The name joins the book's base name, a fixed tag and the moment as yyyyMMdd_HHmmss, and is
    // placed beside the book.
    const QString first = safetyCopyName(db.path(), moment);
    EXPECT_EQ(first, inDir(u"kdb_还原前备份_20240315_090507.bak"_s));
    writeFile(first, "taken");
    // With that name taken, _2 is added rather than overwriting the earlier copy.
    EXPECT_EQ(safetyCopyName(db.path(), moment), inDir(u"kdb_还原前备份_20240315_090507_2.bak"_s));
}

TEST_F(BookFile, RestorePutsTheChosenBookInPlaceAndKeepsTheOldOneAsSafetyCopy)
{
    const QString backup = backupBook(db.connection(), inDir(u"before.bak"_s));
    db.exec(u"insert into s_user (s_name) values ('后来的人')"_s);
    Query listed(db.connection(), u"select s_name from s_user order by id"_s);
    // Reopening this query afterwards must read the restored book.
    listed.open(); // a page's query, opened before the restore

    const QDateTime moment(QDate(2024, 3, 15), QTime(10, 0));
    const QString safety = restoreBook(db.connection(), backup, moment);

    // The backup predates the third member, so only the first member and the fixture's one come
    // back.
    EXPECT_EQ(members(), (QStringList{u"管理员"_s, u"小王"_s}));
    listed.open();
    EXPECT_EQ(listed.rowCount(), 2) << "the same connection reads the restored book";
    EXPECT_EQ(safety, inDir(u"kdb_还原前备份_20240315_100000.bak"_s));
    Connection kept;
    kept.open(safety);
    // The safety copy is the book as it was before the restore, with all three members.
    EXPECT_EQ(Query::scalar(kept, u"select count(*) from s_user"_s).toInt(), 3);
    // The program's own file is the restored book, for the next start.
    Connection file;
    file.open(db.path());
    EXPECT_EQ(Query::scalar(file, u"select count(*) from s_user"_s).toInt(), 2);
}

// A book in WAL mode is checked on the copy's own connection before the copy: a sound
// one is restored, a damaged one refused with the open book as it was.
TEST_F(BookFile, RestoreOfABookInWalModeChecksItFirst)
{
    addIncome(300);
    const QString sound = inDir(u"wal.bak"_s);
    {
        OtherBook other(sound);
        other.connection.execScript("PRAGMA journal_mode=WAL");
        other.exec(u"insert into s_user (s_name) values ('小李')"_s);
    }
    restoreBook(db.connection(), sound, QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    // The fresh book's first member plus the one just added; the fixture's member went with the
    // replaced book.
    EXPECT_EQ(members(), (QStringList{u"管理员"_s, u"小李"_s}));

    addIncome(300);
    const QString damaged = inDir(u"walbroken.bak"_s);
    backupBook(db.connection(), damaged);
    // Switches the copy to WAL through the raw C API, then damages one of its indexes.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(damaged.toUtf8().constData(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    damageIndex(damaged, u"s_shouru_date"_s);
    // The book's hash before the refused restore; it must be the same afterwards.
    const QByteArray before = fileHash(db.path());
    EXPECT_THROW(restoreBook(db.connection(), damaged, QDateTime(QDate(2024, 3, 15), QTime(11, 0))),
                 BookRefused);
    EXPECT_EQ(fileHash(db.path()), before);
}

// Files that are no sound book of the program are refused before anything changes: the
// database file keeps every byte and no safety copy is made.
TEST_F(BookFile, RestoreRefusesWhatIsNoSoundBookAndTouchesNothing)
{
    addIncome(300);
    struct Case
    {
        const char* name;
        std::function<void(const QString& file)> make;
        QString reason;
    };
    // Each case builds the chosen file and names a fragment the refusal must contain. The cases
    // run from files that are no database at all, through damaged ones, to databases that lack a
    // table, a column, a view or the single settings row, or come from a later version.
    const Case cases[] = {
        {"text file", [](const QString& f) { writeFile(f, "家庭账本\n2024-03-01 100\n"); },
         u"文件不是数据库或已损坏"_s},
        {"empty file", [](const QString& f) { writeFile(f, QByteArray()); }, u"没有任何数据表"_s},
        {"missing file", [](const QString&) {}, u"无法读取"_s},
        {"truncated book",
         [this](const QString& f) {
             backupBook(db.connection(), f);
             QFile file(f);
             // Halving the size cuts off the second half of the book's pages.
             ASSERT_TRUE(file.resize(file.size() / 2));
         },
         u"损坏"_s},
        {"damaged index",
         [this](const QString& f) {
             backupBook(db.connection(), f);
             damageIndex(f, u"s_shouru_date"_s);
         },
         u"损坏"_s},
        // Entries missing from an index: the engine's own words, in their own case.
        {"index out of step with its table",
         [this](const QString& f) {
             backupBook(db.connection(), f);
             sqlite3* raw = nullptr;
             sqlite3_open(f.toUtf8().constData(), &raw);
             // Rewrites the stored index definition to column b while the index entries still
             // follow column a.
             sqlite3_exec(raw,
                          "create table T_Extra (a integer, b integer); "
                          "create index IX_Extra on T_Extra (a); "
                          "insert into T_Extra values (1, 2), (3, 4); "
                          "PRAGMA writable_schema = ON; "
                          "update sqlite_master set sql = 'CREATE INDEX IX_Extra on T_Extra (b)' "
                          "where name = 'IX_Extra'; "
                          "PRAGMA writable_schema = OFF",
                          nullptr, nullptr, nullptr);
             sqlite3_close(raw);
         },
         u"完整性检查未通过（共 2 处，第一处：row 1 missing from index IX_Extra）"_s},
        {"another program's database",
         [](const QString& f) {
             sqlite3* raw = nullptr;
             sqlite3_open(f.toUtf8().constData(), &raw);
             // A SQLite file holding only a sys_sys table, so the first thing found missing is
             // s_user.
             sqlite3_exec(raw,
                          "create table sys_sys (id integer primary key); "
                          "insert into sys_sys values (1)",
                          nullptr, nullptr, nullptr);
             sqlite3_close(raw);
         },
         u"s_user"_s},
        {"book without the diary",
         [](const QString& f) {
             OtherBook other(f);
             other.exec(u"drop table s_riji"_s);
         },
         u"s_riji"_s},
        {"book missing a column",
         [](const QString& f) {
             OtherBook other(f);
             other.connection.execScript("drop trigger s_user_width_insert;"
                                         "drop trigger s_user_width_update;"
                                         "alter table s_user drop column s_pwd");
         },
         u"s_user.s_pwd"_s},
        // Only a book of an earlier version may lack what the migrations add.
        {"book of this version without the update address",
         [](const QString& f) {
             OtherBook other(f);
             other.connection.execScript("alter table sys_sys drop column updateurl");
         },
         u"sys_sys.updateurl"_s},
        {"book of a later version",
         [](const QString& f) {
             OtherBook other(f);
             // A user_version of 99 marks the book as newer than this program.
             other.connection.execScript("pragma user_version = 99");
         },
         u"较新版本的本软件写成（数据库版本 99"_s},
        {"book with a table in place of a view",
         [](const QString& f) {
             OtherBook other(f);
             // A table takes the name of the view v_zhichu, which the message must call out.
             other.connection.execScript(
                 "drop view v_zhichu; create table v_zhichu (id integer, s_jine currency)");
         },
         u"v_zhichu（同名的数据表占用了这个名称）"_s},
        {"book without the settings row",
         [](const QString& f) {
             OtherBook other(f);
             other.exec(u"delete from sys_sys"_s);
         },
         u"设置记录"_s},
        {"book whose only settings row has another id",
         [](const QString& f) {
             OtherBook other(f);
             other.exec(u"update sys_sys set id = 2"_s);
         },
         u"设置记录"_s},
    };
    // Hashed once: the book must keep every byte across all the cases together.
    const QByteArray before = fileHash(db.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString chosen = inDir(QString::fromUtf8(c.name) + u".bak"_s);
        c.make(chosen);
        // The listing before the restore; any new file after it would be a safety copy.
        const QStringList files = filesInDir();
        try {
            restoreBook(db.connection(), chosen, QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
            ADD_FAILURE() << "not refused";
        } catch (const BookRefused& e) {
            // Every refusal must say the existing data was left unchanged and give the case's own
            // reason.
            EXPECT_TRUE(e.message().contains(u"现有数据未作改动"_s)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.reason)) << e.message().toStdString();
        }
        EXPECT_EQ(fileHash(db.path()), before);
        EXPECT_EQ(filesInDir(), files) << "no safety copy";
        EXPECT_EQ(members(), (QStringList{u"管理员"_s, u"小王"_s}));
    }
}

// The way out of a broken book: a book damaged inside, one that is no database any more
// and a missing one are all replaced, and what there was is kept byte for byte.
TEST_F(BookFile, RestoreReplacesABrokenOrMissingBook)
{
    addIncome(300);
    const QString backup = backupBook(db.connection(), inDir(u"good.bak"_s));
    struct Case
    {
        const char* name;
        std::function<void()> breakBook;
        bool safetyCopy;
        bool byteForByte; // a file the backup API cannot read
    };
    // Cases run in order on the same book, each breaking the book the previous restore put back. A
    // damaged book and a non-database are kept as safety copies, the latter byte for byte. A
    // missing book leaves nothing to keep, so the safety name is empty.
    const Case cases[] = {
        {"damaged index", [this] { damageIndex(db.path(), u"s_shouru_date"_s); }, true, false},
        {"no database any more",
         [this] {
             db.connection().close();
             writeFile(db.path(), "overwritten by another program");
             // Opening must fail now that the file is no database.
             EXPECT_THROW(db.connection().open(db.path()), DbError);
         },
         true, true},
        {"missing",
         [this] {
             db.connection().close();
             QFile::remove(db.path());
         },
         false, false},
    };
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakBook();
        const QByteArray broken = fileHash(db.path());
        const qint64 brokenSize = QFileInfo(db.path()).size();
        const QString safety = restoreBook(db.connection(), backup,
                                           QDateTime(QDate(2024, 3, 15), QTime(12, 0, second++)));
        EXPECT_EQ(db.scalar(u"select count(*) from s_shouru"_s).toInt(), 300);
        EXPECT_NO_THROW(checkBookFile(db.path()));
        EXPECT_EQ(!safety.isEmpty(), c.safetyCopy);
        if (c.safetyCopy) {
            // The safety copy has the broken book's size.
            EXPECT_EQ(QFileInfo(safety).size(), brokenSize);
        }
        if (c.byteForByte) {
            EXPECT_EQ(fileHash(safety), broken);
        }
    }
}

// The open book under any other name: the same path, another spelling of it, a
// symbolic link and a hard link.
QStringList namesOfTheOpenBook(const TestDb& db)
{
    const QString symbolic = QDir(db.dir()).filePath(u"symbolic.bak"_s);
    const QString hard = QDir(db.dir()).filePath(u"hard.bak"_s);
    // The link names are fixed, so this helper can run only once per book folder.
    EXPECT_TRUE(QFile::link(db.path(), symbolic));
    EXPECT_EQ(::link(QFile::encodeName(db.path()).constData(), QFile::encodeName(hard).constData()),
              0);
    // The '/./' spelling differs as text but names the same file.
    return {db.path(), db.dir() + u"/./kdb.dll"_s, symbolic, hard};
}

TEST_F(BookFile, RestoreOfTheOpenBookItselfIsRefused)
{
    const QStringList names = namesOfTheOpenBook(db);
    const QStringList files = filesInDir();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        try {
            restoreBook(db.connection(), name, QDateTime::currentDateTime());
            ADD_FAILURE() << "not refused";
        } catch (const BookRefused& e) {
            EXPECT_TRUE(e.message().startsWith(u"所选文件就是正在使用的数据库"_s))
                << e.message().toStdString();
        }
        // A refused restore must not have made a safety copy.
        EXPECT_EQ(filesInDir(), files) << "no safety copy";
    }
}

TEST_F(BookFile, BackupOntoTheOpenBookItselfIsRefusedAndTheBookStaysWritable)
{
    for (const QString& name : namesOfTheOpenBook(db)) {
        SCOPED_TRACE(name.toStdString());
        try {
            backupBook(db.connection(), name);
            ADD_FAILURE() << "not refused";
        } catch (const BookRefused& e) {
            EXPECT_TRUE(e.message().startsWith(u"不能备份到正在使用的数据库文件本身"_s))
                << e.message().toStdString();
        }
    }
    // After the refusals the book must still accept writes, and a fresh connection must see three
    // members.
    db.exec(u"insert into s_user (s_name) values ('备份之后')"_s);
    Connection file;
    file.open(db.path());
    EXPECT_EQ(Query::scalar(file, u"select count(*) from s_user"_s).toInt(), 3)
        << "the program's file still takes the session's writes";
}

// Another connection writes pairs of rows (an income and an expense per pair, many
// pairs per transaction) while backups are taken: every backup holds whole transactions
// only, so it restores to a book whose two tables have the same number of rows.
TEST_F(BookFile, BackupTakenWhileAnotherConnectionWritesRestoresToAConsistentBook)
{
    std::atomic<bool> stop = false;
    std::atomic<int> transactions = 0;
    // The writer uses its own raw connection with a 10-second busy timeout, so it waits for the
    // backup's locks instead of failing at once.
    std::thread writer([&] {
        sqlite3* raw = nullptr;
        sqlite3_open(db.path().toUtf8().constData(), &raw);
        sqlite3_busy_timeout(raw, 10000);
        while (!stop) {
            // BEGIN IMMEDIATE takes the write lock at the start; 200 income and 200 expense rows
            // then commit together.
            std::string sql = "BEGIN IMMEDIATE;";
            for (int i = 0; i < 200; ++i)
                sql += "insert into s_shouru (s_jine, s_other) values (1, hex(randomblob(40)));"
                       "insert into s_zhichu (s_jine, s_other) values (1, hex(randomblob(40)));";
            // If any statement fails, sqlite3_exec stops midway with the transaction still open,
            // so it is rolled back and not counted.
            if (sqlite3_exec(raw, (sql + "COMMIT;").c_str(), nullptr, nullptr, nullptr) ==
                SQLITE_OK)
                ++transactions;
            else
                sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_close(raw);
    });
    // Waits until three transactions have committed, so the backups see data.
    while (transactions < 3)
        std::this_thread::yield();
    QStringList backups;
    for (int i = 0; i < 6; ++i)
        backups << backupBook(db.connection(), inDir(u"during%1"_s.arg(i)));
    stop = true;
    writer.join();

    ASSERT_GE(transactions, 3);
    // -1 lets the first backup pass the ordering check.
    int lastCount = -1;
    for (const QString& backup : backups) {
        SCOPED_TRACE(backup.toStdString());
        ASSERT_NO_THROW(checkBookFile(backup));
        restoreBook(db.connection(), backup, QDateTime(QDate(2024, 3, 15), QTime(11, 0)));
        // The book starts with no income or expense rows, so whole transactions mean equal counts
        // and a multiple of 200. Backups taken later must not hold fewer rows.
        const int income = db.scalar(u"select count(*) from s_shouru"_s).toInt();
        EXPECT_EQ(income, db.scalar(u"select count(*) from s_zhichu"_s).toInt());
        EXPECT_EQ(income % 200, 0);
        EXPECT_GE(income, lastCount);
        lastCount = income;
    }
}

} // namespace
