/*
 * Tests TDataModule22's start: opening kdb.dll from the working folder and reading the skin from
 * sys_sys. It also covers refusing missing, foreign, empty and damaged files, and the background
 * integrity check that reports damage through the installed UI services. Each test builds its book
 * in a temporary folder and switches the current folder there with InFolder.
 */
#include "testdb.h"

#include "balances.h"
#include "datamodule.h"
#include "db/dberror.h"
#include "schema.h"
#include "ui/scriptedservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

namespace {

TEST(DataModule, OpensTheDatabaseInTheWorkingFolderAndReadsTheSkin)
{
    QTemporaryDir dir;
    createDatabase(dir.filePath(QStringLiteral("kdb.dll")));
    InFolder here(dir.path());
    TDataModule22 dm;
    dm.DataModuleCreate();
    EXPECT_TRUE(dm.ADOConnection1.isOpen());
    // A fresh database's settings row names the first skin library.
    EXPECT_EQ(dm.skinFile, QStringLiteral("pskinbag1.dll"));
    EXPECT_EQ(DataModule22, &dm);
    // DataModuleCreate also registers the module as the global DataModule22.
    EXPECT_TRUE(dm.ADOQuery1.isOpen()) << "the settings query stays open";
}

TEST(DataModule, AMissingFileFailsWithoutCreatingOneAndIsTriedAgainLater)
{
    QTemporaryDir dir;
    InFolder here(dir.path());
    TDataModule22 dm;
    // The failed create leaves no file behind and no skin.
    EXPECT_THROW(dm.DataModuleCreate(), DbError);
    EXPECT_TRUE(dm.skinFile.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("kdb.dll"))))
        << "no empty database was made";
    // Until the file exists each access throws again; no empty database is created on the way.
    EXPECT_THROW(Query::scalar(dm.ADOConnection1, QStringLiteral("select count(*) from s_user")),
                 DbError);
    // The file turns up (restored by hand): the next access opens it.
    createDatabase(dir.filePath(QStringLiteral("kdb.dll")));
    EXPECT_EQ(
        Query::scalar(dm.ADOConnection1, QStringLiteral("select count(*) from s_user")).toInt(), 1);
}

TEST(DataModule, AMissingSettingsRowLeavesTheSkinEmpty)
{
    QTemporaryDir dir;
    createDatabase(dir.filePath(QStringLiteral("kdb.dll")));
    {
        Connection c;
        c.open(dir.filePath(QStringLiteral("kdb.dll")));
        // Removes the settings row; the create still succeeds, only the skin stays empty.
        c.execScript("delete from sys_sys");
    }
    InFolder here(dir.path());
    TDataModule22 dm;
    EXPECT_NO_THROW(dm.DataModuleCreate());
    EXPECT_TRUE(dm.skinFile.isEmpty());
}

TEST(DataModule, AFileThatIsNotADatabaseIsReported)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("kdb.dll")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' carry no SQLite header, so the open fails and the connection is left
    // closed.
    f.write(QByteArray(4096, 'x'));
    f.close();
    InFolder here(dir.path());
    TDataModule22 dm;
    EXPECT_THROW(dm.DataModuleCreate(), DbError);
    EXPECT_FALSE(dm.ADOConnection1.isOpen());
}

TEST(DataModule, AnEmptyFileIsRefusedAndNeverWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kdb.dll"));
    // A zero-length file would pass for an empty SQLite database. The missing sys_sys table is
    // what rejects it.
    QFile(file).open(QIODevice::WriteOnly);
    InFolder here(dir.path());
    TDataModule22 dm;
    try {
        dm.DataModuleCreate();
        ADD_FAILURE() << "an empty file was taken for the book";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("文件不是本程序的数据库：kdb.dll（没有设置表 sys_sys）"));
    }
    // The home page's recomputation runs next; it must not turn the file into a database.
    EXPECT_THROW(RecomputeBalances(dm.ADOConnection1, true), DbError);
    EXPECT_EQ(QFileInfo(file).size(), 0);
}

TEST(DataModule, ADamagedBookIsReportedOnceTheCheckEnds)
{
    ScriptedUiServices ui;
    ScopedUiServices installed(ui);
    // The sound and damaged runs follow the same steps, so only the damage decides whether a
    // message appears.
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        ui.clearRecords();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("kdb.dll"));
        createDatabase(file);
        if (damaged)
            damageIndex(file, QStringLiteral("s_zhichu_date"));
        InFolder here(dir.path());
        TDataModule22 dm;
        dm.DataModuleCreate();
        // The check runs on a worker. Waiting for it and then processing events delivers its
        // queued report to the UI services.
        dm.checkBookInBackground();
        dm.waitForBookCheck();
        QCoreApplication::processEvents();
        if (!damaged) {
            EXPECT_TRUE(ui.messages().empty());
            continue;
        }
        // Exactly one message for the damaged book, however many problems the check found.
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral(
            "数据库文件已损坏，显示和保存的数据可能不正确。请到“数据管理”中用备份恢复数据。")))
            << ui.messages()[0].text.toStdString();
        EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("系统提示"));
        EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
    }
}

TEST(DataModule, ClosingDuringTheCheckStopsIt)
{
    ScriptedUiServices ui;
    ScopedUiServices installed(ui);
    QTemporaryDir dir;
    createDatabase(dir.filePath(QStringLiteral("kdb.dll")));
    damageIndex(dir.filePath(QStringLiteral("kdb.dll")), QStringLiteral("s_zhichu_date"));
    InFolder here(dir.path());
    {
        TDataModule22 dm;
        dm.DataModuleCreate();
        dm.checkBookInBackground();
    } // the worker is stopped and joined here, not left running
    // The check may or may not have reported before it stopped; at most one message is allowed.
    QCoreApplication::processEvents();
    EXPECT_LE(ui.messages().size(), 1u);
}

// A badly damaged book yields a line per damaged entry; the box with all of them was
// taller than the screen, its OK button out of reach.
TEST(DataModule, ALongListOfProblemsIsShortenedToFitTheScreen)
{
    // A header line plus 150 problem lines.
    QStringList lines{QStringLiteral("*** in database main ***")};
    for (int row = 1; row <= 150; ++row)
        lines << QStringLiteral("Row %1 missing from index S_zhichu_Date").arg(row);
    // SQLite hands the lines out as one text; listed one by one they read the same.
    for (const QStringList& problems : {QStringList{lines.join(u'\n')}, lines}) {
        const QString text = TDataModule22::damagedBookText(problems);
        EXPECT_TRUE(text.startsWith(QStringLiteral("数据库文件已损坏")));
        // The count covers the 150 problem lines, not the header.
        EXPECT_TRUE(text.contains(QStringLiteral("150 处"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Row 1 missing from index S_zhichu_Date")))
            << "the first lines, as SQLite wrote them";
        // Only the first few lines are kept, so row 4 no longer appears.
        EXPECT_FALSE(text.contains(QStringLiteral("Row 4 missing")));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("系统提示"), text, QMessageBox::Ok);
        // The real message box must stay under 400 pixels tall so its OK button stays on screen.
        EXPECT_LT(box.sizeHint().height(), 400);
    }
}

} // namespace
