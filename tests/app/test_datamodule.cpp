#include "testdb.h"

#include "datamodule.h"
#include "db/dberror.h"
#include "schema.h"

#include <QDir>
#include <QFile>

namespace {

// Runs a block with the working directory set to `dir`, as the program resolves kdb.dll there.
class InFolder
{
public:
    explicit InFolder(const QString& dir) : m_old(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~InFolder() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

TEST(DataModule, OpensTheDatabaseInTheWorkingFolderAndReadsTheSkin)
{
    QTemporaryDir dir;
    createDatabase(dir.filePath(QStringLiteral("kdb.dll")));
    InFolder here(dir.path());
    TDataModule22 dm;
    dm.DataModuleCreate();
    EXPECT_TRUE(dm.ADOConnection1.isOpen());
    EXPECT_EQ(dm.skinFile, QStringLiteral("pskinbag1.dll"));
    EXPECT_EQ(DataModule22, &dm);
    EXPECT_TRUE(dm.ADOQuery1.isOpen()) << "the settings query stays open";
}

TEST(DataModule, AMissingFileFailsWithoutCreatingOneAndIsTriedAgainLater)
{
    QTemporaryDir dir;
    InFolder here(dir.path());
    TDataModule22 dm;
    EXPECT_THROW(dm.DataModuleCreate(), DbError);
    EXPECT_TRUE(dm.skinFile.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("kdb.dll"))))
        << "no empty database was made";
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
    f.write(QByteArray(4096, 'x'));
    f.close();
    InFolder here(dir.path());
    TDataModule22 dm;
    EXPECT_THROW(dm.DataModuleCreate(), DbError);
    EXPECT_FALSE(dm.ADOConnection1.isOpen());
}

} // namespace
