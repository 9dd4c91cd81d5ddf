/*
 * Runs the built command-line tools as separate processes through runTool and checks their output
 * and exit codes. vormel-sql prints a header line and tab-separated rows, the changed-row count
 * for a write, and exits 1 with SQLite's message on failure. vormel-mkdb makes a filled or bare
 * book, exits 1 for an existing file and 2 for bad arguments without creating anything.
 * vormel-tour writes its screenshots into a folder resolved against the caller's working
 * directory.
 */
#include "testdb.h"

#include "migration.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>

namespace {

TEST(Console, PrintsRowsChangesAndErrors)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kdb.dll"));
    ASSERT_EQ(runTool("vormel-mkdb", {QStringLiteral("--empty"), file}).exitCode, 0);
    // A select prints its column names on one line, then one line per row, so a single value gives
    // two lines.
    EXPECT_EQ(runTool("vormel-sql",
                      {file, QStringLiteral("select user_version from pragma_user_version")})
                  .out,
              QStringLiteral("user_version\n%1\n").arg(programBookVersion()))
        << "a new book carries the program's version";

    // Parameters are passed as name=value arguments; the value with a space and quotes arrives as
    // one text, and the output is the number of changed rows.
    const ToolRun insert =
        runTool("vormel-sql",
                {file, QStringLiteral("insert into s_zhanghu (z_name, z_zero) values (:n, :z)"),
                 QStringLiteral("n=工资卡 'A'"), QStringLiteral("z=1234.5")});
    EXPECT_EQ(insert.exitCode, 0) << insert.err.toStdString();
    EXPECT_EQ(insert.out, QStringLiteral("1\n"));
    runTool("vormel-sql",
            {file, QStringLiteral("insert into s_zhanghu (z_name, z_zero) values ('x', -80)")});
    runTool("vormel-sql",
            {file, QStringLiteral("insert into s_zhanghu (z_name, z_zero) values ('y', null)")});

    // The expected d column equals the date given as runTool's third argument, and the Null z_zero
    // of row y prints as an empty field between two tabs.
    const ToolRun select = runTool(
        "vormel-sql",
        {file, QStringLiteral("select z_name, z_zero, date() as d from s_zhanghu order by id")},
        QStringLiteral("2024-03-05"));
    EXPECT_EQ(select.exitCode, 0) << select.err.toStdString();
    EXPECT_EQ(select.out,
              QStringLiteral("z_name\tz_zero\td\n工资卡 "
                             "'A'\t1234.5\t2024-03-05\nx\t-80\t2024-03-05\ny\t\t2024-03-05\n"));

    const ToolRun bad = runTool("vormel-sql", {file, QStringLiteral("select nope from s_zhanghu")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("no such column"))) << bad.err.toStdString();

    // A missing book is an error, not a new file: exit 1 and nothing is created.
    const ToolRun missing = runTool(
        "vormel-sql", {dir.filePath(QStringLiteral("none.dll")), QStringLiteral("select 1")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.dll"))));
}

// The counts of the tables a ready book fills, in one line.
QString filledCounts(const QString& file)
{
    // Here `&` joins values as text, as the expected "0|0|0|0" shows; the first output line is the
    // column name n.
    return runTool(
               "vormel-sql",
               {file, QStringLiteral("select (select count(*) from s_fl_s) & '|' & (select "
                                     "count(*) from s_fl_z) & '|' & (select count(*) from "
                                     "s_yushuan) & '|' & (select count(*) from s_zhanghu) as n")})
        .out;
}

// A new book is ready to use unless --empty asks for the bare one; neither overwrites a
// file, whatever it holds.
TEST(MakeBook, ReadyOrEmptyAndNeverOverwriting)
{
    QTemporaryDir dir;
    const QString ready = dir.filePath(QStringLiteral("ready.dll"));
    const QString empty = dir.filePath(QStringLiteral("empty.dll"));
    ASSERT_EQ(runTool("vormel-mkdb", {ready}).exitCode, 0);
    ASSERT_EQ(runTool("vormel-mkdb", {QStringLiteral("--empty"), empty}).exitCode, 0);
    const QString readyCounts = filledCounts(ready);
    EXPECT_NE(readyCounts, QStringLiteral("n\n0|0|0|0\n"));
    EXPECT_EQ(filledCounts(empty), QStringLiteral("n\n0|0|0|0\n"));
    // The ready book holds exactly one row in s_zhanghu, with z_yue 0.
    EXPECT_EQ(
        runTool("vormel-sql", {ready, QStringLiteral("select z_name, z_yue from s_zhanghu")}).out,
        QStringLiteral("z_name\tz_yue\n现金\t0\n"));

    // Each of the four runs targets an existing file, filled or bare, with or without --empty;
    // each must exit 1 with a message, and the counts checked below show neither file changed.
    for (const QStringList& args :
         {QStringList{ready}, QStringList{QStringLiteral("--empty"), ready}, QStringList{empty},
          QStringList{QStringLiteral("--empty"), empty}}) {
        const ToolRun again = runTool("vormel-mkdb", args);
        EXPECT_EQ(again.exitCode, 1) << args.join(u' ').toStdString();
        EXPECT_FALSE(again.err.isEmpty()) << args.join(u' ').toStdString();
    }
    EXPECT_EQ(filledCounts(ready), readyCounts);
    EXPECT_EQ(filledCounts(empty), QStringLiteral("n\n0|0|0|0\n"));

    const QString unmade = dir.filePath(QStringLiteral("unmade.dll"));
    // No file, a flag alone, the unknown --full, or two files are usage errors with exit 2, and
    // none of them may create unmade.
    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("--empty")},
                                    QStringList{QStringLiteral("--full"), unmade},
                                    QStringList{QStringLiteral("--empty"), unmade, unmade}})
        EXPECT_EQ(runTool("vormel-mkdb", args).exitCode, 2) << args.join(u' ').toStdString();
    EXPECT_FALSE(QFile::exists(unmade));
}

// A relative output folder is the caller's, although the tour works in a folder of its
// own; a folder that cannot be made fails the run.
TEST(Tour, WritesIntoARelativeFolderOfTheCallersWorkingDirectory)
{
    QTemporaryDir caller;
    // A plain file named "file" makes the folder "file/shots" impossible to create, which is the
    // failing case.
    QFile blocker(caller.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("shots"), true},
        {QStringLiteral("file/shots"), false},
    };
    for (const auto& [outDir, writes] : cases) {
        const ToolRun run = runTool("vormel-tour", {outDir}, {}, caller.path(), 180000);
        EXPECT_EQ(run.exitCode, writes ? 0 : 1) << outDir.toStdString() << run.err.toStdString();
        const QDir out(caller.filePath(outDir));
        // Both pictures must exist for the writing case and neither for the failing one, checked
        // under the caller's folder, not the tour's.
        EXPECT_EQ(out.exists(QStringLiteral("00_login.png")), writes) << outDir.toStdString();
        EXPECT_EQ(out.exists(QStringLiteral("01_Tsrjz.png")), writes) << outDir.toStdString();
    }
}

} // namespace
