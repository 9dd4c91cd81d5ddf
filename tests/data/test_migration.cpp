/*
 * Checks that books written in earlier schemas are brought up to the program's version, whether
 * the program opens them or a restore takes them in. Each test writes an old book, records its
 * tables and rows, and lets openAsTheProgram or restoreBook move it forward. expectBroughtForward
 * then compares the result with a fresh book made at newBook. Other tests cover the cases where
 * the file must stay unchanged, proven by an equal file hash: a current book, a later version, a
 * book missing a table, and a migration that fails partway.
 */
#include "bookfile.h"
#include "migration.h"
#include "oldbooks.h"
#include "schema.h"
#include "testdb.h"

#include <QCryptographicHash>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The indexes, views and triggers with their statements, and every column of every table
// with its declaration: a book's whole schema.
QStringList schemaRows(const RawBook& book)
{
    return book.rows("select type, name, tbl_name, sql from sqlite_master where type in "
                     "('index', 'view', 'trigger') and sql is not null order by type, name") +
           book.rows("select m.name, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk from "
                     "sqlite_master as m, pragma_table_info(m.name) as p where m.type = 'table' "
                     "and m.name not like 'sqlite%' order by m.name, p.cid");
}

// Opens a book as the program does: every opening brings the book forward.
void openAsTheProgram(Connection& connection, const QString& file)
{
    // The step receives the raw sqlite3 handle on each open and must be set before open() for the
    // first opening to run it.
    connection.setOpenStep([](sqlite3* db) { bringBookForward(db, BookArrival::Opened); });
    connection.open(file);
}

QByteArray text(int length)
{
    // Builds length copies of 字 as UTF-8; 51 of them is one more than the 50-character name widths
    // the schema enforces.
    return QString(length, u'字').toUtf8();
}

class Migration : public ::testing::Test
{
protected:
    // Each test gets a fresh book at newBook, which serves as the reference schema; newBook is
    // declared after dir, so dir exists when its path is taken.
    Migration() { createDatabase(newBook); }

    QString inDir(const QString& name) const { return dir.filePath(name); }

    // Writes a book of an earlier schema and remembers its tables and rows.
    void writeOld(const QString& file, const QString& schemaFile)
    {
        writeOldBook(file, schemaFile);
        const RawBook book(file);
        // Only the tables the old book had are recorded, so the comparison after migration ignores
        // tables the migration adds.
        tablesBefore = tableColumns(book);
        rowsBefore = bookRows(book, tablesBefore);
    }

    // What a book brought forward shows: the program's version and whole schema, the rows
    // it had, and the text widths enforced while the longer names it held stay.
    void expectBroughtForward(const QString& file) const
    {
        const RawBook book(file);
        // user_version must equal the program's version, not merely be higher than the old one.
        EXPECT_EQ(book.rows("pragma user_version"),
                  QStringList{QString::number(programBookVersion())});
        EXPECT_EQ(schemaRows(book), schemaRows(RawBook(newBook)));
        // Rows are read again over the old table list only; any row that changes, goes missing or
        // is added in those tables fails here.
        EXPECT_EQ(bookRows(book, tablesBefore), rowsBefore);
        EXPECT_EQ(book.rows("pragma integrity_check"), QStringList{u"ok"_s});
        // The view must join the names across its tables for the sample expense, with the amount
        // kept to four decimals.
        EXPECT_EQ(book.rows("select f_name, dlname, s_name, z_name, s_jine from v_zhichu"),
                  QStringList{u"午餐|餐饮|小王|现金|12.3456"_s});
        // An empty result from exec means the statement ran; 51 characters must be refused in both
        // the user and the expense category tables.
        EXPECT_NE(book.exec("insert into s_user (s_name) values ('" + text(51) + "')"), QString());
        EXPECT_NE(book.exec("insert into s_fl_z (f_name) values ('" + text(51) + "')"), QString());
        // A 60-character name kept from the old book is over the width, yet an edit of another
        // column in that row must still pass.
        EXPECT_EQ(book.exec("update s_user set s_other = '改了' where length(s_name) = 60"),
                  QString())
            << "a longer name kept from before does not stop edits of its row";
        // Lengthening a name that is already too long is refused, while shortening it at the next
        // step is accepted.
        EXPECT_NE(book.exec("update s_user set s_name = s_name || '!' where length(s_name) = 60"),
                  QString());
        EXPECT_EQ(book.exec("update s_user set s_name = '小李' where length(s_name) = 60"),
                  QString());
    }

    QTemporaryDir dir;
    const QString newBook = dir.filePath(u"new.dll"_s);
    QStringList tablesBefore;
    QStringList rowsBefore;
};

TEST_F(Migration, EveryEarlierBookIsBroughtForwardWhenTheProgramOpensIt)
{
    // Requiring at least five schema files keeps an empty list from letting the loop pass without
    // checking anything.
    ASSERT_GE(oldSchemaFiles().size(), 5);
    for (const QString& schemaFile : oldSchemaFiles()) {
        SCOPED_TRACE(schemaFile.toStdString());
        const QString file = inDir(QFileInfo(schemaFile).baseName() + u".dll"_s);
        writeOld(file, schemaFile);
        {
            Connection connection;
            openAsTheProgram(connection, file);
            // The query runs through the program's own connection, so the brought-forward views
            // must work right after open.
            EXPECT_EQ(Query::scalar(connection, u"select count(*) from v_shouru"_s).toInt(), 1);
        }
        expectBroughtForward(file);
    }
}

TEST_F(Migration, EveryEarlierBackupIsBroughtForwardByTheRestore)
{
    TestDb db;
    for (const QString& schemaFile : oldSchemaFiles()) {
        SCOPED_TRACE(schemaFile.toStdString());
        const QString backup = inDir(QFileInfo(schemaFile).baseName() + u".bak"_s);
        writeOld(backup, schemaFile);
        // The backup's hash is taken before the restore so the test can prove the restore reads it
        // without writing to it.
        const QByteArray chosen = fileHash(backup);
        // restoreBook returns the path of the safety file it leaves behind; the test checks that
        // file exists and removes it at the end of each pass.
        const QString safety = restoreBook(db.connection(), backup, QDateTime::currentDateTime());
        EXPECT_TRUE(QFileInfo::exists(safety));
        EXPECT_EQ(fileHash(backup), chosen) << "the backup itself is never changed";
        // The fixture's connection was open before the restore and must see the restored rows
        // without reopening.
        EXPECT_EQ(db.column(u"select s_name from v_zhichu"_s), QStringList{u"小王"_s})
            << "the open connection reads the restored book";
        expectBroughtForward(db.path());
        QFile::remove(safety);
    }
}

// Version 2 added the tables of imported bills: a version-1 book gains them, empty and
// usable, and keeps every row it had.
TEST_F(Migration, AVersionOneBookGainsTheImportTablesAndKeepsItsRows)
{
    const QStringList schemas = oldSchemaFiles();
    // Finds the schema file whose name starts with v1-; the ASSERT at the next step stops the test
    // if there is none.
    const auto versionOne =
        std::find_if(schemas.cbegin(), schemas.cend(),
                     [](const QString& f) { return QFileInfo(f).fileName().startsWith(u"v1-"_s); });
    ASSERT_NE(versionOne, schemas.cend());
    const QString file = inDir(u"v1.dll"_s);
    writeOld(file, *versionOne);
    // Confirms the written book really reports version 1 before it is opened.
    ASSERT_EQ(RawBook(file).rows("pragma user_version"), QStringList{u"1"_s});
    {
        Connection connection;
        openAsTheProgram(connection, file);
        // The new table must exist and hold no rows right after the open.
        EXPECT_EQ(Query::scalar(connection, u"select count(*) from s_daoru_jl"_s).toInt(), 0);
    }
    expectBroughtForward(file);
    const RawBook book(file);
    EXPECT_EQ(book.exec("insert into s_daoru_gz (g_kind, g_income, g_pattern) values (0, 0, '零钱')"),
              QString());
    // The same rule inserted twice must fail the second time, which shows the unique index came
    // with the table.
    EXPECT_NE(book.exec("insert into s_daoru_gz (g_kind, g_income, g_pattern) values (0, 0, '零钱')"),
              QString())
        << "the tables come with their indexes";
}

TEST_F(Migration, ABookOfTheProgramsVersionIsOpenedWithoutAWrite)
{
    // Both the hash and the modification time are taken, so even a write that leaves the bytes the
    // same would be seen.
    const QByteArray before = fileHash(newBook);
    const qint64 modified = QFileInfo(newBook).lastModified().toMSecsSinceEpoch();
    {
        Connection connection;
        openAsTheProgram(connection, newBook);
        EXPECT_EQ(Query::scalar(connection, u"select count(*) from s_user"_s).toInt(), 1);
    }
    EXPECT_EQ(fileHash(newBook), before);
    EXPECT_EQ(QFileInfo(newBook).lastModified().toMSecsSinceEpoch(), modified);
}

TEST_F(Migration, ABookOfALaterVersionIsRefusedAndLeftUntouched)
{
    // Sets the book one version past the program's, the smallest step that counts as a later book.
    ASSERT_EQ(RawBook(newBook).exec("pragma user_version = " +
                                    QByteArray::number(programBookVersion() + 1)),
              QString());
    const QByteArray before = fileHash(newBook);
    Connection connection;
    try {
        openAsTheProgram(connection, newBook);
        ADD_FAILURE() << "a later book was opened";
    } catch (const DbError& e) {
        // The message must name the book's version and say the book was not changed.
        EXPECT_TRUE(e.message().contains(u"较新版本的本软件"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"数据库版本 %1"_s.arg(programBookVersion() + 1)));
        EXPECT_TRUE(e.message().contains(u"未作改动"_s));
    }
    // After the refusal the connection stays closed, and any later statement on it throws.
    EXPECT_FALSE(connection.isOpen());
    EXPECT_THROW(Query::exec(connection, u"insert into s_user (s_name) values ('x')"_s), DbError)
        << "every later use is refused as well";
    EXPECT_EQ(fileHash(newBook), before);
    // Only new.dll may remain in the folder, so the refused open created no side files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"new.dll"_s});
}

TEST_F(Migration, AnEarlierBookWithoutTheTablesOfItsVersionIsRefusedAtOpen)
{
    const QString file = inDir(u"old.dll"_s);
    writeOldBook(file, oldSchemaFiles().first());
    // Dropping s_riji from the oldest schema leaves a book that claims a version but lacks one of
    // its tables; the error must name that table.
    ASSERT_EQ(RawBook(file).exec("drop table s_riji"), QString());
    const QByteArray before = fileHash(file);
    Connection connection;
    try {
        openAsTheProgram(connection, file);
        ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(u"s_riji"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"未作改动"_s));
    }
    EXPECT_EQ(fileHash(file), before);
}

// A book whose category names repeat once its unique index is gone: the program's index
// cannot be made, and the whole migration is undone.
TEST_F(Migration, AMigrationThatFailsLeavesTheBookAsItWas)
{
    const QString file = inDir(u"old.dll"_s);
    writeOldBook(file, oldSchemaFiles().last());
    // The inserted row repeats 午餐, a name the old book already holds as the v_zhichu check shows,
    // so the program's unique index on category names cannot be built.
    ASSERT_EQ(RawBook(file).exec("drop index s_fl_z_name;"
                                 "insert into s_fl_z (f_id, f_name) values (1, '午餐')"),
              QString());
    const QByteArray before = fileHash(file);
    {
        Connection connection;
        // The open must throw, and the unchanged hash afterwards shows the failed migration was
        // undone.
        EXPECT_THROW(openAsTheProgram(connection, file), DbError);
    }
    EXPECT_EQ(fileHash(file), before);

    TestDb db;
    // The current book gains a row before the failed restore, so the check after it shows the
    // original data came back rather than a fresh book.
    db.exec(u"insert into s_user (s_name) values ('现在的人')"_s);
    try {
        restoreBook(db.connection(), file, QDateTime::currentDateTime());
        ADD_FAILURE() << "restored";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(u"数据库没有还原"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"原有数据已放回原处"_s)) << e.message().toStdString();
    }
    // Both the first user and the row added above survive, and the version stays the program's.
    EXPECT_EQ(db.column(u"select s_name from s_user order by id"_s),
              (QStringList{u"管理员"_s, u"现在的人"_s}));
    EXPECT_EQ(RawBook(db.path()).rows("pragma user_version"),
              QStringList{QString::number(programBookVersion())});
}

// A restored book takes the program's views, triggers, indexes and journal mode, and keeps
// its rows.
TEST_F(Migration, ARestoredBookTakesTheProgramsSchemaObjectsAndJournal)
{
    struct Case
    {
        const char* name;
        QByteArray change;
    };
    const Case cases[] = {
        {"without a view", "drop view v_zhichu"},
        {"a view of its own",
         "drop view v_zhichu; create view v_zhichu as select id from s_zhichu"},
        {"a trigger of its own",
         "create trigger own after insert on s_zhichu begin delete from s_shouru; end"},
        {"without a width trigger", "drop trigger s_user_width_insert"},
        {"an index of its own", "create unique index own on s_zhichu (s_date)"},
        {"in WAL mode", "pragma journal_mode = wal"},
    };
    TestDb db;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString backup = inDir(QString::fromUtf8(c.name) + u".bak"_s);
        // Each case starts from the newest old schema and is first opened as the program, so the
        // change is made to a book already brought forward.
        writeOld(backup, oldSchemaFiles().last());
        {
            Connection connection;
            openAsTheProgram(connection, backup);
        }
        // Applies the case's change directly to the file, outside the program's connection.
        ASSERT_EQ(RawBook(backup).exec(c.change), QString());
        // Rows are read again after the open and the change, so expectBroughtForward compares
        // against the book exactly as it reached the restore.
        rowsBefore = bookRows(RawBook(backup), tablesBefore);
        restoreBook(db.connection(), backup, QDateTime::currentDateTime());
        EXPECT_EQ(db.column(u"select s_name from v_zhichu"_s), QStringList{u"小王"_s});
        // After a restore of a WAL-mode book no -wal file may remain, and the journal mode must be
        // delete.
        EXPECT_FALSE(QFileInfo::exists(db.path() + u"-wal"_s));
        {
            const RawBook book(db.path());
            EXPECT_EQ(book.rows("pragma journal_mode"), QStringList{u"delete"_s});
        }
        expectBroughtForward(db.path());
    }
}

} // namespace
