/*
 * Checks that opening a book brings older schema versions up to programBookVersion and refuses a
 * newer one without touching it. Each test builds kdb.dll in a temporary folder and switches the
 * current folder there, because TDataModule22 opens the book from the working folder. Old schemas
 * come from oldSchemaFiles and are written by writeOldBook.
 */
#include "testdb.h"

#include "datamodule.h"
#include "db/dberror.h"
#include "migration.h"
#include "oldbooks.h"
#include "schema.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

TEST(BookVersion, TheProgramBringsABookOfAnEarlierVersionForwardWhenItStarts)
{
    // One migration per older schema, each in a fresh folder so no migrated file is reused.
    for (const QString& schemaFile : oldSchemaFiles()) {
        SCOPED_TRACE(schemaFile.toStdString());
        QTemporaryDir dir;
        writeOldBook(dir.filePath(QStringLiteral("kdb.dll")), schemaFile);
        InFolder here(dir.path());
        TDataModule22 dm;
        dm.DataModuleCreate();
        // The skin comes from the settings row after the migration has run.
        EXPECT_EQ(dm.skinFile, QStringLiteral("pskinbag3.dll"));
        EXPECT_EQ(Query::scalar(dm.ADOConnection1,
                                QStringLiteral("select user_version from pragma_user_version"))
                      .toInt(),
                  programBookVersion());
        // After migration the view still yields the entry written into the old book.
        EXPECT_EQ(Query::scalar(dm.ADOConnection1,
                                QStringLiteral("select s_name & '|' & f_name from v_zhichu"))
                      .toText(),
                  QStringLiteral("小王|午餐"));
    }
}

// Also when the file turns up only after the start (put back by hand): the next access
// opens it and brings it forward.
TEST(BookVersion, ABookThatTurnsUpLaterIsBroughtForwardOnItsFirstUse)
{
    QTemporaryDir dir;
    InFolder here(dir.path());
    TDataModule22 dm;
    // With no file the first open throws. The connection is left ready to retry, and the query
    // after the file appears opens and migrates it.
    EXPECT_THROW(dm.DataModuleCreate(), DbError);
    writeOldBook(dir.filePath(QStringLiteral("kdb.dll")), oldSchemaFiles().first());
    EXPECT_EQ(Query::scalar(dm.ADOConnection1,
                            QStringLiteral("select user_version from pragma_user_version"))
                  .toInt(),
              programBookVersion());
}

TEST(BookVersion, TheProgramRefusesABookOfALaterVersionAndLeavesItUntouched)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kdb.dll"));
    createDatabase(file);
    // A user_version one above the program's marks a book written by a later version.
    RawBook(file).exec("pragma user_version = " + QByteArray::number(programBookVersion() + 1));
    // The hash is taken before the open, proving afterwards that not a byte changed.
    const QByteArray before = fileHash(file);
    InFolder here(dir.path());
    TDataModule22 dm;
    try {
        dm.DataModuleCreate();
        ADD_FAILURE() << "the program took a later book";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("不能使用数据库 ")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("由较新版本的本软件写成")));
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("数据库未作改动。")));
    }
    // After the refusal no skin is read and writes through the connection keep failing.
    EXPECT_TRUE(dm.skinFile.isEmpty());
    EXPECT_THROW(Query::exec(dm.ADOConnection1,
                             QStringLiteral("update sys_sys set skinx = 'x' where id = 1")),
                 DbError);
    EXPECT_EQ(fileHash(file), before);
}

} // namespace
