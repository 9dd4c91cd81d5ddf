/*
 * Checks the category picker shared by the expense and income entry pages. Clicking or typing in
 * Edit1 opens GroupBox6 with a list of minor categories. The list is narrowed by the typed text,
 * matched against each name followed by its quick code, or by a major chosen in the filter combo.
 * Choosing a row puts its name in the input, hides the picker and fills Label20 to Label22 with
 * month figures. open() builds a fresh Tzcjz or Tsrjz page and presses 增加, and the last test uses
 * the free helpers on a fully filled book.
 */
#include "bookkeeping/entrypage.h"

#include "platform/ui/printers.h"
#include "programtest.h"
#include "readybook.h"

#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The category names the list shows, sorted: the statements ask for no order.
QStringList names(const DataGrid* grid)
{
    QStringList out;
    for (int row = 0; row < grid->gridModel()->rowCount(); ++row)
        out << grid->cellText(row, 0);
    out.sort();
    return out;
}

// Types text key by key, Chinese characters too (QTest's own typing knows only ASCII).
void type(QWidget* widget, const QString& text)
{
    // Key_unknown with the character as event text makes the widget insert that character.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Clicks the row of the list that shows `name`.
void clickRowNamed(DataGrid* grid, const QString& name)
{
    for (int row = 0; row < grid->gridModel()->rowCount(); ++row) {
        if (grid->cellText(row, 0) != name)
            continue;
        // The click goes to the viewport at the centre of the row's first cell, as a user's click
        // would.
        const QRect cell = grid->visualRect(grid->gridModel()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        return;
    }
    FAIL() << "no row " << name.toStdString();
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

class CategoryPickerTest : public ProgramTest
{
protected:
    CategoryPickerTest()
    {
        db.exec(u"insert into s_zhanghu (id, z_name) values (1, '现金')"_s);
        // Majors are 食品, 交通 and 空类, which has no minors. 无码 has a null quick code, and 100%果汁 and
        // a_b carry characters that are wildcards in SQL LIKE patterns.
        db.exec(u"insert into s_fl_z (id, f_id, f_name, f_pinyin) values (1, 0, '食品', 'sp'), "
                u"(2, 0, '交通', 'jt'), (3, 2, '公交费', 'gjf'), (4, 1, '餐费', 'cf'), "
                u"(5, 1, '水果', 'sg'), (6, 2, '加油', 'jy'), (7, 1, '无码', NULL), "
                u"(8, 0, '空类', 'kl'), (9, 1, '100%果汁', 'gz'), (10, 1, 'a_b', 'ab'), "
                u"(11, 1, 'Gift', 'gift'), (12, 1, '费', 'f')"_s);
        db.exec(u"insert into s_fl_s (id, f_id, f_name, f_pinyin) values (1, 0, '职业收入', "
                u"'zysr'), (2, 1, '工资', 'gz'), (3, 1, '奖金', 'jj')"_s);
        // Budgets: 1000 for 食品 and 300 for 交通.
        db.exec(u"insert into s_yushuan (f_id, y_money) values (1, 1000), (2, 300)"_s);
    }

    // A page ready for typing: 增加 enables the category input.
    EntryPage& open(bool income = false)
    {
        page =
            income ? std::unique_ptr<EntryPage>(new Tsrjz) : std::unique_ptr<EntryPage>(new Tzcjz);
        page->create();
        page->show();
        QTest::mouseClick(page->Button1, Qt::LeftButton);
        return *page;
    }
    CategoryPicker& picker() { return *page->GroupBox6; }
    void clickInput() { QTest::mouseClick(page->Edit1, Qt::LeftButton); }
    void chooseRow(const QString& name) { clickRowNamed(picker().DBGridEh2, name); }
    QStringList majors()
    {
        QStringList out;
        for (int i = 0; i < picker().DBLookupComboboxEh3->count(); ++i)
            out << picker().DBLookupComboboxEh3->itemText(i);
        return out;
    }

    std::unique_ptr<EntryPage> page;
};

TEST_F(CategoryPickerTest, AClickOnTheInputListsEveryMinorCategory)
{
    open();
    ASSERT_TRUE(picker().isHidden());
    // The majors are not loaded until the first click on the input.
    EXPECT_TRUE(majors().isEmpty());

    clickInput();

    EXPECT_FALSE(picker().isHidden());
    // A click lists every minor, 无码 included. Typing, even of nothing, leaves 无码 out.
    EXPECT_EQ(names(picker().DBGridEh2),
              sorted({u"公交费"_s, u"餐费"_s, u"水果"_s, u"加油"_s, u"无码"_s, u"100%果汁"_s,
                      u"a_b"_s, u"Gift"_s, u"费"_s}));
    EXPECT_TRUE(picker().DBGridEh2->isColumnHidden(2));
    EXPECT_EQ(sorted(majors()), sorted({u"食品"_s, u"交通"_s, u"空类"_s}));
    EXPECT_EQ(picker().DBLookupComboboxEh3->currentIndex(), -1);
    EXPECT_EQ(picker().Label55->text(), u"项目大类："_s);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(CategoryPickerTest, TypingNarrowsTheListToNamesFollowedByTheirQuickCode)
{
    struct Case
    {
        QString typed;
        QStringList found;
    };
    // 'g' hits 公交费gjf, 水果sg, 100%果汁gz and Giftgift. '%' and '_' match only themselves. 无码's null
    // code makes its whole text null, so it never matches.
    const Case cases[] = {
        {u"g"_s, {u"公交费"_s, u"水果"_s, u"100%果汁"_s, u"Gift"_s}}, // case ignored
        {u"CF"_s, {u"餐费"_s}},
        {u"费c"_s, {u"餐费"_s}}, // across the end of the name and the code
        {u"%"_s, {u"100%果汁"_s}},
        {u"_"_s, {u"a_b"_s}},
        {u"'"_s, {}},
        {u"无码"_s, {}}, // a null code is never found
        {u"食品"_s, {}}, // majors are not listed
        {u""_s,
         {u"公交费"_s, u"餐费"_s, u"水果"_s, u"加油"_s, u"100%果汁"_s, u"a_b"_s, u"Gift"_s,
          u"费"_s}},
    };
    EntryPage& entry = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Setting x first makes clear() a real change even after an empty case. Hiding the picker
        // lets the check show that the typing reopened it.
        entry.Edit1->setText(u"x"_s);
        picker().hide();
        entry.Edit1->clear();
        type(entry.Edit1, c.typed);
        EXPECT_FALSE(picker().isHidden());
        EXPECT_EQ(names(picker().DBGridEh2), sorted(c.found));
        EXPECT_TRUE(picker().DBGridEh2->isColumnHidden(2));
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(CategoryPickerTest, TheMajorFilterListsTheMinorsOfOneMajor)
{
    open();
    clickInput();
    QComboBox* filter = picker().DBLookupComboboxEh3;

    // Choosing 交通 lists just its two minors.
    filter->setCurrentIndex(filter->findText(u"交通"_s));
    EXPECT_EQ(names(picker().DBGridEh2), sorted({u"公交费"_s, u"加油"_s}));
    EXPECT_FALSE(picker().isHidden());

    // The choice survives the next click's reload of the majors.
    clickInput();
    EXPECT_EQ(filter->currentText(), u"交通"_s);

    // 空类 has no minors, so the list is empty. A cell click on row 0 then changes nothing and the
    // picker stays open.
    filter->setCurrentIndex(filter->findText(u"空类"_s));
    EXPECT_TRUE(names(picker().DBGridEh2).isEmpty());
    EXPECT_TRUE(picker().DBGridEh2->isColumnHidden(2));
    picker().DBGridEh2CellClick(0);
    EXPECT_EQ(page->Edit1->text(), QString());
    EXPECT_FALSE(picker().isHidden());
}

TEST_F(CategoryPickerTest, ChoosingARowPutsItsNameInTheInputAndFillsTheMonthFigures)
{
    // This month's expenses are 20 on 餐费 (食品) and 5.5 on 公交费 (交通), 25.5 in all.
    db.exec(u"insert into s_zhichu (f_fenleiid, s_jine, s_userid, s_zhanghuid, s_date) "
            u"values (4, 20, 1, 1, '2024-03-02'), (3, 5.5, 1, 1, '2024-03-09')"_s);
    struct Case
    {
        QString name;
        QString label20, label21, label22;
    };
    // 费 is listed after 公交费 (of 交通) when its own name is searched: the figures
    // must still be those of its own major, 食品.
    const Case cases[] = {
        {u"费"_s, u"1000"_s, u"25.5"_s, u"974.5"_s},
        {u"公交费"_s, u"300"_s, u"25.5"_s, u"274.5"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each case gets a fresh page, so the first choice cannot carry over into the second.
        EntryPage& entry = open();
        clickInput();
        chooseRow(c.name);
        EXPECT_EQ(entry.Edit1->text(), c.name);
        EXPECT_TRUE(picker().isHidden());
        EXPECT_EQ(entry.Label20->text(), c.label20);
        EXPECT_EQ(entry.Label21->text(), c.label21);
        EXPECT_EQ(entry.Label22->text(), c.label22);
    }
}

TEST_F(CategoryPickerTest, TheIncomePageSearchesItsOwnCategories)
{
    db.exec(u"insert into s_shouru (f_fenleiid, s_jine, s_userid, s_zhanghuid, s_date) "
            u"values (2, 800, 1, 1, '2024-03-05'), (3, 100, 1, 1, '2024-02-05')"_s);
    EntryPage& entry = open(true);
    // Only 工资 and its code gz contain g; 奖金 (jj) does not, and majors are never listed.
    type(entry.Edit1, u"g"_s);
    EXPECT_EQ(names(picker().DBGridEh2), QStringList({u"工资"_s}));

    chooseRow(u"工资"_s);

    EXPECT_EQ(entry.Edit1->text(), u"工资"_s);
    EXPECT_EQ(entry.Label20->text(), u"800"_s);
    EXPECT_EQ(entry.Label21->text(), u"100"_s);
    // The two records give 800 and 100, and Label22 is 800 − 100 = 700.
    EXPECT_EQ(entry.Label22->text(), u"700"_s);
}

TEST_F(CategoryPickerTest, NamesLikeNumbersAreFoundByNameAndQuickCodeOnBothPages)
{
    // The same two number-like minors go into both category tables, under major 1.
    for (const char16_t* table : {u"s_fl_z", u"s_fl_s"})
        db.exec(u"insert into "_s + QString::fromUtf16(table) +
                u" (id, f_id, f_name, f_pinyin) values (20, 1, '2024', 'nd'), "
                u"(21, 1, '12306', '12306')"_s);
    struct Case
    {
        QString typed;
        QStringList found;
    };
    // '4n' spans 2024 and nd, and '0612' lies inside 1230612306. 24612 is 12306 + 12306 added as
    // numbers; it must not match, so name and code are joined as text.
    const Case cases[] = {
        {u"20"_s, {u"2024"_s}},    {u"nd"_s, {u"2024"_s}},
        {u"4n"_s, {u"2024"_s}},                      // across the end of the name and the code
        {u"0612"_s, {u"12306"_s}}, {u"24612"_s, {}}, // the name and the code added up as numbers
    };
    for (const bool income : {false, true}) {
        EntryPage& entry = open(income);
        for (const Case& c : cases) {
            SCOPED_TRACE(((income ? u"income: "_s : u"expense: "_s) + c.typed).toStdString());
            entry.Edit1->setText(u"x"_s);
            picker().hide();
            entry.Edit1->clear();
            type(entry.Edit1, c.typed);
            EXPECT_EQ(names(picker().DBGridEh2), sorted(c.found));
        }
        EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'\n').toStdString();
    }
}

TEST_F(CategoryPickerTest, AddHidesTheOpenListAndEmptiesTheInput)
{
    EntryPage& entry = open();
    type(entry.Edit1, u"c"_s);
    ASSERT_FALSE(picker().isHidden());

    // Pressing 增加 again while the list is open hides it and clears the input.
    QTest::mouseClick(entry.Button1, Qt::LeftButton);

    EXPECT_TRUE(picker().isHidden());
    EXPECT_EQ(entry.Edit1->text(), QString());
}

TEST_F(CategoryPickerTest, ListErrorsAreDroppedOnTheIncomePageAndShownOnTheExpensePage)
{
    struct Case
    {
        bool income;
        const char16_t* table;
        bool shown;
    };
    const Case cases[] = {{true, u"s_fl_s", false}, {false, u"s_fl_z", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.income ? "income" : "expense");
        EntryPage& entry = open(c.income);
        clickInput();
        ASSERT_FALSE(names(picker().DBGridEh2).isEmpty());
        // Renaming the category table makes the list statement fail. It is renamed back at the end
        // so that the next case finds it.
        db.exec(u"alter table "_s + QString::fromUtf16(c.table) + u" rename to old_categories"_s);
        ui.clearRecords();

        type(entry.Edit1, u"c"_s);
        clickInput();

        if (c.shown) {
            // Here the typing and the click each report a failure, captioned with the application
            // title and naming the table. The income page shows nothing and an empty list.
            ASSERT_EQ(ui.messages().size(), 2u);
            EXPECT_EQ(ui.messages()[0].caption, applicationTitle());
            EXPECT_TRUE(ui.messages()[0].text.contains(QString::fromUtf16(c.table)));
        } else {
            EXPECT_TRUE(ui.messageTexts().isEmpty());
            EXPECT_TRUE(names(picker().DBGridEh2).isEmpty());
        }
        db.exec(u"alter table old_categories rename to "_s + QString::fromUtf16(c.table));
    }
}

} // namespace

// A new book is ready for its first expense: 增加, the minor found by its quick code and
// chosen, an amount, 保存, and the record is in the book on 现金.
using ReadyBookTest = ProgramTest;

TEST_F(ReadyBookTest, TheFirstExpenseIsRecordedWithAReadyCategory)
{
    // fillReadyBook provides the categories and accounts, and 'zc' is the quick code by which 早餐
    // must be found.
    fillReadyBook(db.connection());
    Tzcjz entry;
    entry.create();
    entry.show();
    QTest::mouseClick(entry.Button1, Qt::LeftButton);
    type(entry.Edit1, u"zc"_s);
    EXPECT_TRUE(names(entry.GroupBox6->DBGridEh2).contains(u"早餐"_s));
    clickRowNamed(entry.GroupBox6->DBGridEh2, u"早餐"_s);
    EXPECT_EQ(entry.Edit1->text(), u"早餐"_s);
    // The account choice starts on 现金 without being set.
    EXPECT_EQ(entry.DBLookupComboboxEh2->currentText(), u"现金"_s);
    entry.Edit2->setText(u"8.5"_s);
    ui.clearRecords();

    QTest::mouseClick(entry.Button2, Qt::LeftButton);

    EXPECT_EQ(ui.messageTexts(), QStringList{u"保存成功"_s});
    // Joins the stored record to its category and account names, so one line checks all three.
    EXPECT_EQ(db.column(u"select c.f_name & '|' & r.s_jine & '|' & a.z_name from (s_zhichu as r "
                        u"inner join s_fl_z as c on c.id = r.f_fenleiid) inner join s_zhanghu as a "
                        u"on a.id = r.s_zhanghuid"_s),
              QStringList{u"早餐|8.5|现金"_s});
}
