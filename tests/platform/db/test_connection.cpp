/*
 * Tests how the database layer opens book files, reports engine errors and guards a book's schema.
 * DbError turns SQLite result codes into Chinese messages that keep the engine text, and
 * Connection refuses foreign, missing or over-long files without writing to them. Views and
 * triggers stored in a book may not call functions that read tables or the clock, transactions
 * that wrote nothing leave no commit, and IntegrityCheck reports damage. Helpers read and write
 * files directly and open raw sqlite3 handles, so a book can be prepared outside the program's own
 * connection, while errorOf turns a thrown DbError into a value so one set of checks can run over
 * several ways of reaching the engine.
 */
#include "testdb.h"

#include "db/dberror.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace {

QByteArray contentOf(const QString& file)
{
    QFile f(file);
    // An unreadable file gives a marker no real content equals, so a check for untouched content
    // fails instead of matching an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    // ASSERT in a void helper returns only from the helper; the failure is recorded and the test
    // carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The DbError a block throws; fails the test when it throws none.
DbError errorOf(const std::function<void()>& block)
{
    try {
        block();
    } catch (const DbError& e) {
        return e;
    }
    ADD_FAILURE() << "no DbError";
    // An empty DbError lets the caller go on; its own checks on code and message then fail as
    // well.
    return DbError(QString());
}

TEST(DbErrorText, ErrorsAUserCanMeetAreSaidInChineseWithTheEngineMessageKept)
{
    struct Case
    {
        int code;
        const char* engine;
        const char* file;
        const char* shown;
    };
    const Case cases[] = {
        {SQLITE_CANTOPEN, "unable to open database file", "kdb.dll",
         "数据库文件不存在或无法读取：kdb.dll（unable to open database file）"},
        {SQLITE_BUSY, "database is locked", "",
         "数据库正被其他程序使用，请关闭该程序或稍后再试（database is locked）"},
        {SQLITE_BUSY_SNAPSHOT, "database is locked", "",
         "数据库正被其他程序使用，请关闭该程序或稍后再试（database is locked）"},
        {SQLITE_NOTADB, "file is not a database", "kdb.dll",
         "文件不是数据库或已损坏：kdb.dll（file is not a database）"},
        {SQLITE_CORRUPT, "database disk image is malformed", "",
         "数据库文件已损坏（database disk image is malformed）"},
        {SQLITE_FULL, "database or disk is full", "",
         "磁盘已满，数据无法写入（database or disk is full）"},
        {SQLITE_READONLY, "attempt to write a readonly database", "",
         "数据库文件是只读的，数据无法写入（attempt to write a readonly database）"},
        {SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: s_fl_z.f_name", "",
         "数据与已有的记录重复，不能保存（UNIQUE constraint failed: s_fl_z.f_name）"},
        {SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: s_fl_z.f_name", "",
         "必须填写的内容为空，不能保存（NOT NULL constraint failed: s_fl_z.f_name）"},
        {SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: f_name <> ''", "",
         "数据不符合要求（例如名称为空），不能保存（CHECK constraint failed: f_name <> ''）"},
        // A statement the program got wrong keeps the engine's text alone.
        {SQLITE_ERROR, "no such table: s_ls", "", "no such table: s_ls"},
    };
    for (const Case& c : cases) {
        // The message is chosen by the code, so SQLITE_BUSY_SNAPSHOT reads like SQLITE_BUSY; a
        // file name, when given, comes before the engine text in brackets.
        const DbError e =
            DbError::fromEngine(c.code, QString::fromUtf8(c.engine), QString::fromUtf8(c.file));
        EXPECT_EQ(e.message(), QString::fromUtf8(c.shown));
        // code() keeps the extended code as passed, not only the primary one.
        EXPECT_EQ(e.code(), c.code);
        // what() must give the same text as message() in UTF-8, compared as a C string.
        EXPECT_STREQ(e.what(), c.shown) << "what() says the same";
    }
}

class ConnectionTest : public DbTest
{
};

TEST_F(ConnectionTest, ErrorsOfStatementsCarryTheEngineCode)
{
    struct Case
    {
        const char* statement;
        int code;
        const char* starts;
    };
    const Case cases[] = {
        {"insert into s_fl_z (f_name) values ('餐饮')", SQLITE_CONSTRAINT_UNIQUE,
         "数据与已有的记录重复"},
        {"insert into s_fl_z (f_name) values (null)", SQLITE_CONSTRAINT_NOTNULL,
         "必须填写的内容为空"},
        {"insert into s_fl_z (f_name) values ('')", SQLITE_CONSTRAINT_CHECK, "数据不符合要求"},
        {"select * from no_such_table", SQLITE_ERROR, "no such table: no_such_table"},
    };
    // This row makes the first case's insert of the same name a duplicate.
    db.exec(QStringLiteral("insert into s_fl_z (f_name) values ('餐饮')"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const QString statement = QString::fromUtf8(c.statement);
        // Each statement runs through exec, scalar and execScript, and all three paths must report
        // the same code and message start.
        for (const auto& run : std::vector<std::function<void()>>{
                 [&] { db.exec(statement); }, [&] { db.scalar(statement); },
                 [&] { db.connection().execScript(statement.toUtf8()); }}) {
            const DbError e = errorOf(run);
            EXPECT_EQ(e.code(), c.code);
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.starts)))
                << e.message().toStdString();
        }
    }
}

TEST_F(ConnectionTest, ABookLockedByAnotherProgramSaysSoAfterTheBusyWait)
{
    EXPECT_EQ(db.connection().busyTimeout(), 5000) << "five seconds, as the program waits";
    // A short wait keeps each blocked access below from holding the test for five seconds.
    db.connection().setBusyTimeout(50);
    Connection other;
    other.open(db.path());
    // An exclusive transaction on a second connection blocks both reads and writes of the first.
    other.execScript("BEGIN EXCLUSIVE");
    const std::vector<std::function<void()>> accesses = {
        [&] { db.scalar(QStringLiteral("select count(*) from s_user")); },
        [&] { db.exec(QStringLiteral("update sys_sys set isji=0")); },
        [&] { db.connection().beginTransaction(); },
    };
    for (const auto& access : accesses) {
        const DbError e = errorOf(access);
        // primaryCode drops the extended part, so any busy variant matches.
        EXPECT_EQ(e.primaryCode(), SQLITE_BUSY);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("数据库正被其他程序使用")))
            << e.message().toStdString();
    }
    other.rollback();
    // Once the other connection lets go, the same connection reads again, so the busy failures
    // left it usable.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_user")).toInt(), 1);
}

TEST(ConnectionOpen, FilesThatAreNotThisProgramsBooksAreRefusedAndLeftUntouched)
{
    QTemporaryDir dir;
    const QString foreign = dir.filePath(QStringLiteral("other.db"));
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(foreign.toUtf8().constData(), &raw), SQLITE_OK);
        // A valid SQLite file with a table the program does not know.
        sqlite3_exec(raw, "create table t (x); insert into t values (1);", nullptr, nullptr,
                     nullptr);
        sqlite3_close(raw);
    }
    struct Case
    {
        const char* what;
        QByteArray content; // empty: the foreign database made above
        int code;
        const char* starts;
    };
    // An empty file and a foreign SQLite database get the program's own message, 4096 bytes of 'x'
    // the engine's not-a-database message; all three carry SQLITE_NOTADB.
    const Case cases[] = {
        {"empty file", QByteArray(), SQLITE_NOTADB, "文件不是本程序的数据库："},
        {"another program's database", contentOf(foreign), SQLITE_NOTADB,
         "文件不是本程序的数据库："},
        {"not a database at all", QByteArray(4096, 'x'), SQLITE_NOTADB, "文件不是数据库或已损坏："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.filePath(QStringLiteral("kdb.dll"));
        // Each case overwrites the same kdb.dll, so the final check compares against this case's
        // bytes alone.
        writeFile(file, c.content);
        Connection connection;
        const DbError e = errorOf([&] { connection.open(file); });
        EXPECT_EQ(e.code(), c.code);
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.starts)))
            << e.message().toStdString();
        EXPECT_FALSE(connection.isOpen());
        // Every later access tries again, and fails the same way without writing.
        EXPECT_THROW(connection.beginTransaction(), DbError);
        EXPECT_THROW(Query::exec(connection, QStringLiteral("create table x (y)")), DbError);
        connection.close();
        // Equal bytes show that neither the open nor the later calls wrote to the file, not even
        // to the empty one.
        EXPECT_EQ(contentOf(file), c.content);
    }
}

TEST(ConnectionOpen, AMissingFileNamesItselfAndIsNotCreated)
{
    QTemporaryDir dir;
    // The relative name is expected to resolve inside the temporary folder, which is where the
    // check below looks for a file the open must not create.
    InFolder here(dir.path());
    Connection connection;
    const DbError e = errorOf([&] { connection.open(QStringLiteral("kdb.dll")); });
    EXPECT_EQ(e.primaryCode(), SQLITE_CANTOPEN);
    EXPECT_EQ(
        e.message(),
        QStringLiteral("数据库文件不存在或无法读取：kdb.dll（unable to open database file）"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("kdb.dll"))));
}

TEST(ConnectionOpen, APathLongerThanTheEngineTakesIsSaidToBeTooLong)
{
    TestDb book;
    // A real book is made first and closed, so its file can be copied to the deep path.
    book.connection().close();
    QTemporaryDir dir;
    // Three folders of 200 bytes: each name is allowed, the whole path is not.
    QString deep = dir.path();
    for (char c : {'a', 'b', 'c'}) {
        deep += u'/' + QString(200, QChar::fromLatin1(c));
        ASSERT_TRUE(QDir().mkpath(deep));
    }
    const QString file = deep + QStringLiteral("/kdb.dll");
    ASSERT_TRUE(QFile::copy(book.path(), file));
    // The short relative name from inside the deep folder still stands for the long full path, so
    // it is refused too, and each message must name what was passed.
    const QString names[] = {file, QStringLiteral("kdb.dll")};
    InFolder here(deep);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        Connection connection;
        const DbError e = errorOf([&] { connection.open(name); });
        EXPECT_EQ(e.primaryCode(), SQLITE_CANTOPEN);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("数据库文件的路径太长")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(name));
    }
}

// A commit hook tells whether a transaction reached the file.
int countCommits(void* counter)
{
    ++*static_cast<int*>(counter);
    // Returning 0 lets the commit go ahead; a nonzero return would turn it into a rollback.
    return 0;
}

// Changes a book's schema through a connection of its own, without the program's
// functions, as a book restored from elsewhere may hold it.
void rewriteBook(const QString& file, const char* sql)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs each statement of the script in turn, so one schema text may drop and
    // re-create a view.
    const int rc = sqlite3_exec(raw, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // error is set only on failure, and sqlite3_free accepts a null pointer.
    sqlite3_free(error);
    sqlite3_close(raw);
}

// A book's views and triggers are data from a file: those that call a function reading
// tables or the clock are refused with an error, never run (a view summing itself through
// DSum would recurse until the stack ends).
TEST(BookSchema, ViewsAndTriggersCannotCallFunctionsThatReadTablesOrTheClock)
{
    struct Case
    {
        const char* what;
        const char* schema;
        const char* statement;
        const char* function;
    };
    const Case cases[] = {
        {"a view summing itself through DSum",
         "drop view v_zhichu; create view v_zhichu as select r.id as id, r.s_date as s_date, "
         "r.s_jine as s_jine, jet_dsum('s_jine', 'v_zhichu', 's_other > 0') as s_other "
         "from s_zhichu as r",
         "select s_other from v_zhichu", "jet_dsum"},
        {"a view with DSum over a table",
         "create view v_x as select jet_dsum('s_jine', 's_zhichu') as t", "select t from v_x",
         "jet_dsum"},
        {"a trigger with DSum",
         "create trigger t_x after insert on s_shouru begin update s_user set s_other = "
         "jet_dsum('s_jine', 's_zhichu') where id = 1; end",
         "insert into s_shouru (s_jine, s_date) values (1, '2024-03-05')", "jet_dsum"},
        {"a view on today", "create view v_x as select jet_date() as d", "select d from v_x",
         "jet_date"},
        {"a trigger on the time",
         "create trigger t_x after insert on s_shouru begin update s_user set s_other = "
         "jet_now() where id = 1; end",
         "insert into s_shouru (s_jine, s_date) values (1, '2024-03-05')", "jet_now"},
    };
    // Each case runs twice, the second time after the connection has turned trusted_schema on.
    for (const bool trustedAgain : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            TestDb book;
            book.exec(
                QStringLiteral("insert into s_zhichu (s_jine, s_date) values (5, '2024-03-05')"));
            // Closing first lets the raw connection rewrite the file without the book's own
            // connection holding it.
            book.connection().close();
            rewriteBook(book.path(), c.schema);
            // Even a connection that trusted the schema again keeps DSum and the clock to
            // the program's own statements.
            if (trustedAgain)
                book.connection().execScript("pragma trusted_schema = 1");
            const DbError e = errorOf([&] { book.exec(QString::fromUtf8(c.statement)); });
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.function)))
                << e.message().toStdString();
            // The failed insert left no row, and the trigger's update never reached s_user, whose
            // s_other keeps its default text.
            EXPECT_EQ(book.scalar(QStringLiteral("select count(*) from s_shouru")).toInt(), 0);
            EXPECT_EQ(
                book.scalar(QStringLiteral("select s_other from s_user where id = 1")).toText(),
                QStringLiteral("系统默认用户"));
        }
    }
}

// The program's views, and a book's views over the functions that only compute, work with
// the book's schema untrusted.
TEST(BookSchema, ViewsOverHarmlessFunctionsStillWork)
{
    TestDb book;
    // trusted_schema is off for this book's connection, and still the program's own views below
    // work.
    EXPECT_EQ(book.scalar(QStringLiteral("pragma trusted_schema")).toInt(), 0);
    for (const char* s : {
             "insert into s_zhanghu (id, z_name) values (1, '现金')",
             "insert into s_fl_z (id, f_name) values (1, '餐饮')",
             "insert into s_fl_z (id, f_id, f_name) values (2, 1, '午餐')",
             "insert into s_fl_s (id, f_name) values (1, '工资收入')",
             "insert into s_fl_s (id, f_id, f_name) values (2, 1, '工资')",
             "insert into s_zhichu (f_fenleiid,s_jine,s_userid,s_other,s_zhanghuid,s_date) "
             "values (2, 0.1, 1, 'a', 1, '2024-03-05')",
             "insert into s_zhichu (f_fenleiid,s_jine,s_userid,s_other,s_zhanghuid,s_date) "
             "values (2, 0.2, 1, 'b', 1, '2024-03-06')",
             "insert into s_shouru (f_fenleiid,s_jine,s_userid,s_other,s_zhanghuid,s_date) "
             "values (2, 7, 1, 'c', 1, '2024-03-31')",
         })
        book.exec(QString::fromUtf8(s));
    // & concatenates, so one string holds the joined names and the sum, where 0.1 plus 0.2 shows
    // as 0.3.
    EXPECT_EQ(book.column(QStringLiteral("select f_name & dlname & s_name & z_name & sum(s_jine) "
                                         "from v_zhichu group by f_name, dlname, s_name, z_name")),
              QStringList{QStringLiteral("午餐餐饮管理员现金0.3")});
    EXPECT_EQ(book.column(QStringLiteral("select f_name & dlname & s_jine from v_shouru")),
              QStringList{QStringLiteral("工资工资收入7")});
    book.connection().close();
    // A view the book brings itself, calling only functions that compute from their arguments and
    // the row, is accepted with the schema untrusted.
    rewriteBook(book.path(),
                "create view v_month as select jet_format(s_date, 'yyyy-mm') as m, "
                "jet_sum(jet_add(s_jine, 0)) as total, jet_concat(jet_year(s_date), '/', "
                "jet_month(s_date), '/', jet_day(s_date)) as d, jet_dateadd('m', 1, s_date) as "
                "later, jet_isnull(s_other) as n, jet_subtract(jet_intdiv(7, 2), jet_mod(7, 2)) "
                "as k, jet_month_first('2024-03') as f, jet_month_next('2024-03') as l, "
                "jet_chain(1, 2, 3, '++') as c from s_zhichu where id = 1");
    EXPECT_EQ(
        book.column(QStringLiteral("select m & '|' & total & '|' & d & '|' & later & '|' & n & "
                                   "'|' & k & '|' & f & '|' & l & '|' & c from v_month")),
        QStringList{QStringLiteral("2024-03|0.1|2024/3/5|2024-04-05|0|2|2024-03-01|2024-04-01|6")});
}

TEST_F(ConnectionTest, ATransactionThatWroteNothingIsRolledBack)
{
    struct Case
    {
        const char* what;
        const char* statement; // nullptr: nothing
        int commits;
    };
    const Case cases[] = {
        {"nothing", nullptr, 0},
        {"a read only", "select count(*) from s_user", 0},
        {"a statement that failed", "insert into s_fl_z (f_name) values ('')", 0},
        {"an update that matched no row", "update s_user set s_pwd='x' where id=999", 0},
        {"a row", "insert into s_fl_z (f_name) values ('餐饮')", 1},
        {"a new table, which changes no row", "create table scratch (x)", 1},
    };
    int commits = 0;
    // The hook counts each transaction that actually commits to the file.
    sqlite3_commit_hook(db.connection().handle(), &countCommits, &commits);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        commits = 0;
        db.connection().beginTransaction();
        if (c.statement) {
            try {
                // A failing statement is swallowed so commit() still runs on the open transaction.
                db.connection().execScript(c.statement);
            } catch (const DbError&) {
            }
        }
        // A transaction that changed nothing must end here without a commit reaching the file,
        // leaving the count at 0.
        db.connection().commit();
        EXPECT_EQ(commits, c.commits);
        // Whether committed or rolled back, the connection leaves the transaction.
        EXPECT_FALSE(db.connection().inTransaction());
    }
    Connection other;
    other.open(db.path());
    // A second connection sees only what reached the file: the created table, empty, and the
    // single row from the one successful insert.
    EXPECT_EQ(Query::scalar(other, QStringLiteral("select count(*) from scratch")).toInt(), 0)
        << "the table was committed";
    EXPECT_EQ(Query::scalar(other, QStringLiteral("select count(*) from s_fl_z")).toInt(), 1);
}

TEST_F(ConnectionTest, TheIntegrityCheckFindsADamagedIndex)
{
    // Fifty rows sharing one date give the s_zhichu_date index entries to damage.
    for (int i = 0; i < 50; ++i)
        db.exec(QStringLiteral("insert into s_zhichu (s_jine, s_date) values (:j, #2024-03-01#)"),
                {{QStringLiteral("j"), i}});
    // A sound book gives an empty list of problems.
    EXPECT_EQ(IntegrityCheck(db.path()).run(), QStringList()) << "a sound book";
    damageIndex(db.path(), QStringLiteral("s_zhichu_date"));
    const QStringList problems = IntegrityCheck(db.path()).run();
    EXPECT_FALSE(problems.isEmpty());
    // The messages are expected to mention a page, in any letter case.
    EXPECT_TRUE(problems.join(u' ').contains(u"page", Qt::CaseInsensitive))
        << problems.join(u' ').toStdString();
    IntegrityCheck cancelled(db.path());
    cancelled.cancel();
    // A check cancelled before run returns no problems rather than an error.
    EXPECT_EQ(cancelled.run(), QStringList()) << "a cancelled check finds nothing";
    // A missing file throws, rather than giving an empty list that would read as a sound book.
    EXPECT_THROW(IntegrityCheck(db.dir() + QStringLiteral("/missing.dll")).run(), DbError);
}

} // namespace
