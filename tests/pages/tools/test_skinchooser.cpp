/*
 * Tests the skin page Tjmpf, whose six radio buttons reflect the skinx value in the sys_sys row
 * with id 1. Choosing an enabled button stores its file name there and shows a restart message.
 * storeSkinx and storedSkinx reach that value directly, bypassing the page. selected reports which
 * button is checked, so a test can tell none from several.
 */
#include "tools/tjmpf.h"

#include "platform/ui/printers.h"
#include "programtest.h"

#include <QApplication>
#include <QtTest/QTest>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class SkinChooser : public ProgramTest
{
protected:
    SkinChooser()
    {
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~SkinChooser() override { Page::setModuleOpener(nullptr); }

    void storeSkinx(const Value& skinx)
    {
        db.exec(u"update sys_sys set skinx = :s where id = 1"_s, {{u"s"_s, skinx}});
    }
    Value storedSkinx() { return db.scalar(u"select skinx from sys_sys where id = 1"_s); }

    Tjmpf& open()
    {
        page = std::make_unique<Tjmpf>();
        page->create();
        page->show();
        return *page;
    }
    std::vector<QRadioButton*> choices() const
    {
        return {page->RadioButton1, page->RadioButton2, page->RadioButton3,
                page->RadioButton4, page->RadioButton5, page->RadioButton6};
    }
    // The choice shown selected, 1 to 6; 0 for none.
    int selected() const
    {
        // found is 0 when nothing is checked and -1 once a second button is found. With buttons 2
        // and 5 checked, it goes 2, then -1.
        int found = 0;
        for (int i = 0; i < 6; ++i)
            if (choices()[i]->isChecked())
                found = found == 0 ? i + 1 : -1;
        return found;
    }
    void click(QRadioButton* button)
    {
        // The click lands 6 pixels from the left edge, at half the height.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    std::unique_ptr<Tjmpf> page;
    std::vector<int> opened;
};

TEST_F(SkinChooser, ShowsSixSkinsOfWhichTwoCanBeChosen)
{
    Tjmpf& chooser = open();
    const QStringList captions = {u"系统默认"_s, u"经典怀旧"_s, u"绿之风韵"_s,
                                  u"金粉世家"_s, u"花样年华"_s, u"黑色时代"_s};
    const QPoint places[] = {{128, 232}, {408, 232}, {696, 232},
                             {128, 432}, {408, 432}, {696, 432}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(choices()[i]->text(), captions[i]);
        EXPECT_EQ(choices()[i]->geometry(), QRect(places[i], QSize(89, 17)));
        EXPECT_EQ(choices()[i]->isEnabled(), i < 2);
    }
    for (QLabel* preview : {chooser.Image4, chooser.Image5, chooser.Image6, chooser.Image7,
                            chooser.Image8, chooser.Image9}) {
        EXPECT_EQ(preview->size(), QSize(245, 160));
        EXPECT_EQ(preview->pixmap().size(), QSize(245, 160));
    }
    EXPECT_EQ(chooser.Image4->geometry().topLeft(), QPoint(64, 64));
    EXPECT_EQ(chooser.Image9->geometry().topLeft(), QPoint(616, 264));
    EXPECT_NE(chooser.Image4->pixmap().toImage(), chooser.Image5->pixmap().toImage());
    EXPECT_EQ(chooser.Image6->pixmap().toImage(), chooser.Image9->pixmap().toImage())
        << "the skins in preparation share one placeholder";
}

TEST_F(SkinChooser, OpensWithTheStoredChoiceSelectedStoringAndSayingNothing)
{
    struct Case
    {
        const char* what;
        // nullopt deletes the settings row instead of storing a value.
        std::optional<Value> skinx; // nullopt: no settings row
        int selected;
    };
    const Case cases[] = {
        {"the default skin", Value(u"pskinbag1.dll"_s), 1},
        {"the second skin", Value(u"pskinbag2.dll"_s), 2},
        {"written in capitals", Value(u"PSKINBAG2.DLL"_s), 1},
        {"a file none of the six", Value(u"pskinbag9.dll"_s), 1},
        {"a skin still in preparation", Value(u"pskinbag5.dll"_s), 5},
        {"blanks around it", Value(u" pskinbag2.dll"_s), 1},
        {"empty", Value(), 1},
        {"no settings row", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.skinx)
            storeSkinx(*c.skinx);
        else
            db.exec(u"delete from sys_sys"_s);
        open();
        EXPECT_EQ(selected(), c.selected);
        EXPECT_TRUE(ui.messageTexts().isEmpty());
        if (c.skinx) {
            // Opening the page never rewrites the stored value, even when it shows button 1 for a
            // value it does not match.
            EXPECT_EQ(storedSkinx(), *c.skinx);
        }
    }
}

TEST_F(SkinChooser, ChoosingASkinStoresItAndAsksForARestart)
{
    Tjmpf& chooser = open();
    click(chooser.RadioButton2);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(storedSkinx(), Value(u"pskinbag2.dll"_s));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, u"设置成功，请关闭软件重新登陆。"_s);
    EXPECT_EQ(ui.messages()[0].caption, applicationTitle());

    click(chooser.RadioButton1);
    EXPECT_EQ(storedSkinx(), Value(u"pskinbag1.dll"_s));
    EXPECT_EQ(ui.messageTexts().size(), 2);
}

TEST_F(SkinChooser, ReselectingTheSelectedChoiceStoresNothing)
{
    storeSkinx(u"PSKINBAG2.DLL"_s);
    Tjmpf& chooser = open();
    ASSERT_EQ(selected(), 1);
    // The stored value differs from the shown choice, but clicking the already checked button
    // stores nothing and says nothing.
    click(chooser.RadioButton1);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(storedSkinx(), Value(u"PSKINBAG2.DLL"_s));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(SkinChooser, TheKeyboardChoosesToo)
{
    Tjmpf& chooser = open();
    // The window is made active so the key press reaches the focused button. Right arrow moves to
    // button 2 and checks it.
    QApplication::setActiveWindow(&chooser);
    chooser.RadioButton1->setFocus();
    QTest::keyClick(chooser.RadioButton1, Qt::Key_Right);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(storedSkinx(), Value(u"pskinbag2.dll"_s));
    EXPECT_EQ(ui.messageTexts(), QStringList({u"设置成功，请关闭软件重新登陆。"_s}));
}

TEST_F(SkinChooser, DisabledChoicesCannotBeChosen)
{
    Tjmpf& chooser = open();
    for (QRadioButton* button :
         {chooser.RadioButton3, chooser.RadioButton4, chooser.RadioButton5, chooser.RadioButton6})
        click(button);
    // Clicks on disabled buttons change neither the selection nor the stored value.
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(storedSkinx(), Value(u"pskinbag1.dll"_s));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(SkinChooser, ASkinStoredWithoutASettingsRowChangesNoRowButIsConfirmed)
{
    db.exec(u"delete from sys_sys"_s);
    Tjmpf& chooser = open();
    click(chooser.RadioButton2);
    // The update finds no row to change, yet the success message is still shown.
    EXPECT_EQ(db.scalar(u"select count(*) from sys_sys"_s).toInt(), 0);
    EXPECT_EQ(ui.messageTexts(), QStringList({u"设置成功，请关闭软件重新登陆。"_s}));
}

TEST_F(SkinChooser, TheSideTabOpensDataManagement)
{
    Tjmpf& chooser = open();
    QTest::mouseClick(chooser.Image3, Qt::LeftButton);
    // Image3 asks for module 23.
    EXPECT_EQ(opened, std::vector<int>{23});
}

} // namespace
