#include "apptest.h"
#include "bookfile.h"
#include "booklocation.h"
#include "datamgmt/tsjgl.h"
#include "datamodule.h"
#include "db/dberror.h"
#include "loginform.h"
#include "mainwindow.h"
#include "readybook.h"
#include "schema.h"
#include "startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The bare file name bookLocation returns when no installed marker lies beside the program.
const QString Book = QStringLiteral("kdb.dll");
// Permission masks split into the owner's bits and everyone else's, so each group is compared on
// its own.
constexpr QFileDevice::Permissions Owner =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;

// Sets an environment variable (or removes it) for as long as it lives.
class ScopedVariable final
{
public:
    // The old value is captured before set() runs, so the destructor can restore it. The optional
    // keeps "unset" apart from "set to empty".
    ScopedVariable(const char* name, const std::optional<QString>& value)
        : m_name(name),
          m_old(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                : std::nullopt)
    {
        set(value ? std::optional<QByteArray>(QFile::encodeName(*value)) : std::nullopt);
    }
    // Restores the captured value, or removes the variable if it was unset before.
    ~ScopedVariable() { set(m_old); }
    // Not copyable, so no two objects restore the same variable.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char* m_name;
    std::optional<QByteArray> m_old;
};

// A program folder (with the package's marker or without), a home and a data folder of
// the test's own.
class BookLocationTest : public ::testing::Test
{
protected:
    // With `installed`, an empty marker file is written; the QFile closes as the temporary is
    // destroyed. A later call with false does not remove it.
    QString programFolder(bool installed)
    {
        if (installed)
            QFile(QDir(m_program.path()).filePath(installedMarkerName()))
                .open(QIODevice::WriteOnly);
        return m_program.path();
    }
    QString home() const { return m_home.path(); }
    QString dataHome() const { return m_data.path(); }
    QString bookIn(const QString& dataFolder) const
    {
        // The layout an installed start uses: <data folder>/vormel/kdb.dll.
        return QDir(dataFolder).filePath(QStringLiteral("vormel/kdb.dll"));
    }

    QTemporaryDir m_program;
    QTemporaryDir m_home;
    QTemporaryDir m_data;
    // Declared after m_home, so it is built once that folder exists and is destroyed, restoring
    // HOME, before the folder is removed.
    ScopedVariable m_homeVariable{"HOME", m_home.path()};
};

TEST_F(BookLocationTest, TheMarkerBesideTheProgramPutsTheBookInTheUsersDataFolder)
{
    struct Case
    {
        const char* name;
        bool installed;
        std::optional<QString> xdgDataHome;
        BookLocation expected;
    };
    // HOME/.local/share is the XDG fallback when XDG_DATA_HOME is unset or unusable.
    const QString defaultData = QDir(home()).filePath(QStringLiteral(".local/share"));
    // Without the marker the data home is ignored. A relative XDG_DATA_HOME ("data") is not used
    // and falls back to the default, as the XDG rules require absolute paths.
    const Case cases[] = {
        {"build folder", false, std::nullopt, {Book, false}},
        {"build folder, data home set", false, dataHome(), {Book, false}},
        {"installed", true, std::nullopt, {bookIn(defaultData), true}},
        {"installed, data home set", true, dataHome(), {bookIn(dataHome()), true}},
        {"installed, relative data home",
         true,
         QStringLiteral("data"),
         {bookIn(defaultData), true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set inside the loop, so each case's variable is restored before the next case sets its
        // own.
        ScopedVariable xdg("XDG_DATA_HOME", c.xdgDataHome);
        // A fresh program folder per case keeps one case's marker from leaking into the next.
        QTemporaryDir program;
        if (c.installed)
            QFile(QDir(program.path()).filePath(installedMarkerName())).open(QIODevice::WriteOnly);
        const BookLocation location = bookLocation(program.path());
        EXPECT_EQ(location.file, c.expected.file);
        EXPECT_EQ(location.inDataFolder, c.expected.inDataFolder);
    }
}

TEST_F(BookLocationTest, TheFirstStartMakesTheReadyBookPrivateToTheUser)
{
    // A data home whose folders do not exist yet, so prepareBook must create the whole chain.
    ScopedVariable xdg("XDG_DATA_HOME", dataHome() + QStringLiteral("/not/yet/made"));
    const BookLocation location = bookLocation(programFolder(true));
    prepareBook(location);
    const QFileInfo book(location.file);
    ASSERT_TRUE(book.exists());
    // The book is owner read and write without execute; the folder below gets the owner's full
    // rights.
    EXPECT_EQ(book.permissions() & Owner, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(book.permissions() & Others, QFileDevice::Permissions())
        << "nobody else may read the book";
    const QFileInfo folder(book.absolutePath());
    EXPECT_EQ(folder.permissions() & Owner, Owner);
    EXPECT_EQ(folder.permissions() & Others, QFileDevice::Permissions());
    // Only the book is left, so no temporary file from making it remains.
    EXPECT_EQ(QDir(folder.absoluteFilePath()).entryList(QDir::Files), QStringList{Book})
        << "nothing else is left in the folder";
    Connection connection;
    connection.open(location.file);
    // The ready book brings its account and a non-empty s_fl_z table.
    EXPECT_EQ(Query::scalar(connection, QStringLiteral("select z_name from s_zhanghu")).toText(),
              readyAccountName());
    EXPECT_GT(Query::scalar(connection, QStringLiteral("select count(*) from s_fl_z")).toInt(), 0);
}

TEST_F(BookLocationTest, AnExistingBookIsNeverReplaced)
{
    ScopedVariable xdg("XDG_DATA_HOME", dataHome());
    const BookLocation location = bookLocation(programFolder(true));
    // An existing book with one account of its own is made before prepareBook runs.
    QDir().mkpath(QFileInfo(location.file).absolutePath());
    createDatabase(location.file);
    {
        Connection connection;
        connection.open(location.file);
        Query::exec(connection, QStringLiteral("insert into s_zhanghu (z_name) values (:n)"),
                    {{QStringLiteral("n"), Value(QStringLiteral("家里的存折"))}});
    }
    prepareBook(location);
    Connection connection;
    connection.open(location.file);
    EXPECT_EQ(
        Query::scalar(connection, QStringLiteral("select group_concat(z_name) from s_zhanghu"))
            .toText(),
        QStringLiteral("家里的存折"));
    // s_fl_z stays empty, showing nothing from the ready book was merged into the existing one.
    EXPECT_EQ(Query::scalar(connection, QStringLiteral("select count(*) from s_fl_z")).toInt(), 0);
}

TEST_F(BookLocationTest, ABookInTheCurrentFolderIsLeftToTheProgram)
{
    QTemporaryDir current;
    // InFolder switches the current folder for this scope. Without the marker the book is the bare
    // name there, and prepareBook must leave it missing.
    InFolder here(current.path());
    prepareBook(bookLocation(programFolder(false)));
    EXPECT_TRUE(QDir(current.path()).isEmpty()) << "a missing book is reported, not made";
}

TEST_F(BookLocationTest, AFolderThatCannotBeMadeIsReported)
{
    // XDG_DATA_HOME points at a regular file, so the vormel folder cannot be created beneath it
    // and prepareBook throws DbError.
    const QString blocked = QDir(dataHome()).filePath(QStringLiteral("a file"));
    QFile(blocked).open(QIODevice::WriteOnly);
    ScopedVariable xdg("XDG_DATA_HOME", blocked);
    EXPECT_THROW(prepareBook(bookLocation(programFolder(true))), DbError);
}

// The installed program's start: the ready book is made in the data folder and opened,
// and the login is offered on it.
class InstalledStart : public AppTest
{
protected:
    // The program started as installed, the login closed.
    void start(TDataModule22& dm)
    {
        // The marker is written before bookLocation runs, so the installed location is chosen.
        QFile(QDir(program.path()).filePath(installedMarkerName())).open(QIODevice::WriteOnly);
        window = startProgram(dm, bookLocation(program.path()));
        // The close is queued on a zero timer. It runs once an event loop turns inside FormShow,
        // after the login widget exists.
        QTimer::singleShot(0, window.get(), [&] { window->findChild<Tf_login*>()->close(); });
        window->FormShow();
    }
    QString bookFolder() const { return QDir(data.path()).filePath(QStringLiteral("vormel")); }

    std::unique_ptr<TForm1> window;
    QTemporaryDir program;
    QTemporaryDir home;
    QTemporaryDir data;
    ScopedVariable homeVariable{"HOME", home.path()};
    // Declared after `data`, so the variable points at a folder that already exists and is
    // restored before that folder goes.
    ScopedVariable xdg{"XDG_DATA_HOME", data.path()};
};

TEST_F(InstalledStart, OpensTheReadyBookMadeInTheDataFolder)
{
    QTemporaryDir current;
    InFolder here(current.path());
    TDataModule22 dm;
    start(dm);
    // Any message box shown during the start fails the test and prints its texts.
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(QFileInfo(dm.ADOConnection1.fileName()).absoluteFilePath(),
              QDir(data.path()).filePath(QStringLiteral("vormel/kdb.dll")));
    EXPECT_EQ(
        Query::scalar(dm.ADOConnection1, QStringLiteral("select z_name from s_zhanghu")).toText(),
        readyAccountName());
    // Starting from this folder must not create the book or anything else in it.
    EXPECT_TRUE(QDir(current.path()).isEmpty()) << "nothing is written where it was started";
}

// The 数据管理 page restores into the book in the data folder and keeps the book it
// replaces beside it there, not where the program was started.
TEST_F(InstalledStart, ARestoreKeepsItsSafetyCopyBesideTheBookInTheDataFolder)
{
    QTemporaryDir current;
    InFolder here(current.path());
    TDataModule22 dm;
    start(dm);
    QTemporaryDir elsewhere;
    const QString backup = QDir(elsewhere.path()).filePath(QStringLiteral("家里.bak"));
    // The backup is taken before the extra account is inserted, so the restore should bring the
    // count back to the ready book's one.
    backupBook(dm.ADOConnection1, backup);
    Query::exec(dm.ADOConnection1, QStringLiteral("insert into s_zhanghu (z_name) values (:n)"),
                {{QStringLiteral("n"), Value(QStringLiteral("工资卡"))}});

    Tsjgl page;
    page.create();
    // The page shows the book's path with native separators.
    EXPECT_EQ(page.bookLocationLabel()->text(),
              QDir::toNativeSeparators(QDir(bookFolder()).filePath(Book)));
    // The next file dialog answers with the backup; Button2 starts the restore.
    ui.queueOpenFileName(backup);
    QTest::mouseClick(page.Button2, Qt::LeftButton);
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("数据库还原成功，请重新登陆系统!"));
    EXPECT_EQ(
        Query::scalar(dm.ADOConnection1, QStringLiteral("select count(*) from s_zhanghu")).toInt(),
        1)
        << "the book is as it was backed up";
    // The safety copy of the replaced book is the only .bak in the book's folder. Its name starts
    // with the kdb_还原前备份_ prefix.
    const QStringList kept = QDir(bookFolder()).entryList({QStringLiteral("*.bak")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << kept.join(u',').toStdString();
    EXPECT_TRUE(kept[0].startsWith(QStringLiteral("kdb_还原前备份_"))) << kept[0].toStdString();
    EXPECT_TRUE(QDir(current.path()).isEmpty());
}

} // namespace
