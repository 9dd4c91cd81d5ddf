// Backup onto the open book and restore from it, through 数据管理, under names that lead
// to the book by a link: refused with the reason, never reported as done.
#include "datamgmt/tsjgl.h"
#include "programtest.h"

#include <QDir>
#include <QFile>
#include <QtTest/QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class OpenBookCopies : public ProgramTest
{
protected:
    // Each test gets a fresh page and a hard link named hard.bak beside the open database, so the
    // book can be reached under two names.
    OpenBookCopies()
    {
        // Replaces the module opener with one that does nothing for the life of the fixture; the
        // destructor puts nullptr back.
        Page::setModuleOpener([](int) {});
        // ::link returns 0 on success; from here on hard.bak and db.path() are the same file on
        // disk.
        EXPECT_EQ(::link(QFile::encodeName(db.path()).constData(),
                         QFile::encodeName(hardLink).constData()),
                  0);
        page.create();
        page.show();
    }
    ~OpenBookCopies() override { Page::setModuleOpener(nullptr); }

    QStringList files() const { return QDir(db.dir()).entryList(QDir::Files, QDir::Name); }

    const QString hardLink = QDir(db.dir()).filePath(u"hard.bak"_s);
    Tsjgl page;
};

TEST_F(OpenBookCopies, BackupOntoTheOpenBookSaysWhyAndTheSessionStillWrites)
{
    // The book's own path and the link must both be refused with the same error, one message each.
    for (const QString& target : {db.path(), hardLink}) {
        SCOPED_TRACE(target.toStdString());
        ui.clearRecords();
        ui.queueSaveFileName(target);
        QTest::mouseClick(page.Button1, Qt::LeftButton);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages()[0].text.startsWith(u"不能备份到正在使用的数据库文件本身"_s))
            << ui.messages()[0].text.toStdString();
        EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
    }
    // A new row, read back through a separate connection, shows the file still takes writes after
    // the refusals: 2 counts the row already there plus this one.
    db.exec(u"insert into s_user (s_name) values ('备份之后')"_s);
    Connection file;
    file.open(db.path());
    EXPECT_EQ(Query::scalar(file, u"select count(*) from s_user"_s).toInt(), 2);
}

TEST_F(OpenBookCopies, RestoreFromAHardLinkToTheOpenBookSaysWhyAndKeepsNoCopy)
{
    // The directory listing taken before the restore is compared after it, so any file left behind
    // shows up.
    const QStringList before = files();
    ui.queueOpenFileName(hardLink);
    ui.queueAnswer(MessageResult::Ok);
    QTest::mouseClick(page.Button2, Qt::LeftButton);
    // Two messages are expected; the second carries the refusal.
    ASSERT_EQ(ui.messageTexts().size(), 2);
    EXPECT_TRUE(ui.messageTexts()[1].startsWith(u"所选文件就是正在使用的数据库"_s))
        << ui.messageTexts()[1].toStdString();
    EXPECT_FALSE(ui.messageTexts().contains(u"数据库还原成功，请重新登陆系统!"_s));
    EXPECT_EQ(files(), before) << "no safety copy";
}

} // namespace
