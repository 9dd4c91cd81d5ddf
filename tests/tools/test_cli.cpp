#include "testdb.h"

#include <QProcess>

namespace {

struct ToolRun
{
    int exitCode;
    QString out;
    QString err;
};

ToolRun runTool(const char* tool, const QStringList& args, const QString& today = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!today.isEmpty())
        env.insert(QStringLiteral("VORMEL_TODAY"), today);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VORMEL_BIN_DIR "/") + QString::fromLatin1(tool), args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(Console, PrintsRowsChangesAndErrors)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kdb.dll"));
    ASSERT_EQ(runTool("vormel-mkdb", {file}).exitCode, 0);
    const ToolRun again = runTool("vormel-mkdb", {file});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_FALSE(again.err.isEmpty());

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

    const ToolRun missing = runTool(
        "vormel-sql", {dir.filePath(QStringLiteral("none.dll")), QStringLiteral("select 1")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.dll"))));
}

} // namespace
