// A name longer than its column refused by the book, and the page's own failure message
// shown for it.
#include "accounts/gridinput.h"
#include "accounts/tzhgl.h"
#include "categories/categoryeditor.h"
#include "programtest.h"

#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

class TextWidths : public ProgramTest
{
protected:
    TextWidths()
    {
        // Side-tab modules are ignored here.
        Page::setModuleOpener([](int) {});
    }
    ~TextWidths() override { Page::setModuleOpener(nullptr); }

    // length copies of one character, so the text is exactly length characters long.
    static QString name(int length) { return QString(length, u'名'); }
};

TEST_F(TextWidths, AnAccountNameLongerThan50SaysSaveFailedAndStoresNothing)
{
    // 50 is the longest name that fits, and 51 and 60 go over it.
    for (int length : {50, 51, 60}) {
        SCOPED_TRACE(length);
        // Clears the last round's messages, so each length checks only its own.
        ui.clearRecords();
        Tzhgl page;
        page.create();
        page.show();
        // The row count before Button1Click is the index the new row gets.
        const int row = page.DBGridEh1->gridModel()->rowCount();
        page.Button1Click();
        typeIntoCell(page.DBGridEh1, row, 1, name(length));
        QTest::mouseClick(page.Button3, Qt::LeftButton);
        // Over 50 the save must report 保存失败 and store no row with that name.
        const bool fits = length <= 50;
        EXPECT_EQ(ui.messageTexts().contains(u"保存失败"_s), !fits)
            << ui.messageTexts().join(u'/').toStdString();
        EXPECT_EQ(db.scalar(u"select count(*) from s_zhanghu where z_name = :n"_s,
                            {{u"n"_s, name(length)}})
                      .toInt(),
                  fits ? 1 : 0);
    }
}

TEST_F(TextWidths, ACategoryNameLongerThan50IsRefusedAsTheEditorSays)
{
    for (int length : {50, 51}) {
        SCOPED_TRACE(length);
        ui.clearRecords();
        Tzcfl editor;
        editor.create();
        editor.show();
        const int row = editor.DBGridEh4->gridModel()->rowCount();
        editor.Button12Click();
        // Example: for 50 this is 48 copies of the character and then "50", so the name is exactly
        // length characters long and differs from the other round's.
        typeIntoCell(editor.DBGridEh4, row, 1, name(length - 2) + QString::number(length));
        // Queued before the save, so a question shown during it is answered Ok.
        ui.queueAnswer(MessageResult::Ok);
        editor.Button14Click();
        const bool fits = length <= 50;
        EXPECT_EQ(ui.messageTexts().contains(u"对不起，项目名称不能重复。"_s), !fits)
            << ui.messageTexts().join(u'/').toStdString();
        // Counted by length, since each round's name has its own length.
        EXPECT_EQ(db.scalar(u"select count(*) from s_fl_z where length(f_name) = :n"_s,
                            {{u"n"_s, length}})
                      .toInt(),
                  fits ? 1 : 0);
    }
}

} // namespace
