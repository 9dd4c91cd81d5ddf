/*
 * Checks the category editor pages: Tsrfl for the income tree in s_fl_s and Tzcfl for the expense
 * tree in s_fl_z. Each page has a majors grid (DBGridEh4), a minors grid (DBGridEh5) showing the
 * current major's minors, a bar chart of category totals, and buttons to add, save and delete. The
 * fixture seeds both trees and the s_yushuan budget rows, then drives the grids the way a user
 * does. Questions are answered by queuing a reply with answer() before the click that asks them.
 * Results are read back by SQL and by lines(), and module numbers passed to the page opener are
 * recorded in opened.
 */
#include "categories/categoryeditor.h"

#include "platform/ui/printers.h"
#include "programtest.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest/QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The minor grid's shown columns come after the hidden id and parent id.
constexpr int MinorName = 2;
// The quick-code column, headed 快速代码.
constexpr int MinorCode = 3;
// The majors grid hides only its id, so the name is column 1.
constexpr int MajorName = 1;

// What the user sees of a grid: its shown columns, "a|b" per line.
QStringList lines(const DataGrid* grid)
{
    // Hidden columns are skipped. A minor reads "工资|gz", and the empty row kept for typing reads
    // "|".
    QStringList out;
    for (int row = 0; row < grid->gridModel()->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->gridModel()->columnCount(); ++column)
            if (!grid->isColumnHidden(column))
                cells << grid->cellText(row, column);
        out << cells.join(u'|');
    }
    return out;
}

// Both trees: income majors 职业收入 (工资, 奖金) and 其他收入; expense majors 食品 (餐费,
// 零食) and 交通 (公交), each expense major with its budget row.
class CategoryEditorTest : public ProgramTest
{
protected:
    // Expense majors 1 and 4 each get a budget row, and income majors get none. Account 1 gives
    // addRecord an account to use.
    CategoryEditorTest()
    {
        db.exec(u"insert into s_fl_s (id, f_id, f_name, f_pinyin) values (1, 0, '职业收入', "
                u"null), (2, 1, '工资', 'gz'), (3, 1, '奖金', 'jj'), (4, 0, '其他收入', null)"_s);
        db.exec(u"insert into s_fl_z (id, f_id, f_name, f_pinyin) values (1, 0, '食品', null), "
                u"(2, 1, '餐费', 'cf'), (3, 1, '零食', 'ls'), (4, 0, '交通', null), "
                u"(5, 4, '公交', 'gj')"_s);
        db.exec(u"insert into s_yushuan (f_id, y_money) values (1, 800), (4, 200)"_s);
        db.exec(u"insert into s_zhanghu (id, z_name) values (1, '现金')"_s);
        // The lambda captures this, so the destructor clears the opener to keep it from being
        // called once the fixture is gone.
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~CategoryEditorTest() override { Page::setModuleOpener(nullptr); }

    CategoryEditor& open(bool expense = true)
    {
        // The flag picks the tree. Every test calls open() again per case, which replaces the
        // previous page.
        if (expense)
            page = std::make_unique<Tzcfl>();
        else
            page = std::make_unique<Tsrfl>();
        page->create();
        page->show();
        page->DBChart1->flush();
        return *page;
    }

    void addRecord(const QString& table, int category, int amount)
    {
        db.exec(u"insert into "_s + table +
                    u" (f_fenleiid, s_jine, s_userid, s_zhanghuid, s_date) values (:c, :j, 1, "
                    u"1, #2024-03-10#)"_s,
                {{u"c"_s, category}, {u"j"_s, amount}});
    }

    static void click(DataGrid* grid, int row, int column)
    {
        // Clicks the centre of the cell on the viewport, the way a user would. A test below shows
        // this press is what gives a new row its parent.
        const QRect cell = grid->visualRect(grid->gridModel()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Opens the cell's editor and types as an input method hands text over, then Enter.
    static void typeIntoCell(DataGrid* grid, int row, int column, const QString& text)
    {
        // Selecting the cell and opening its editor first is needed, because indexWidget returns
        // the line edit only while editing. On failure, ASSERT_NE returns from this helper only,
        // and the calling test carries on.
        const QModelIndex cell = grid->gridModel()->index(row, column);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // An empty text is typed as Delete over the selection. Otherwise one KeyPress with
        // Key_unknown delivers the whole string, as an input method commits Chinese text without a
        // key code.
        if (text.isEmpty()) {
            QTest::keyClick(editor, Qt::Key_Delete);
        } else {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
            QCoreApplication::sendEvent(editor, &key);
        }
        // Return commits the edit. processEvents then lets queued handlers run, such as the one
        // filling in the quick code, before the caller checks the cell.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // A minor typed as a user does: a click into the row, then the name.
    void typeMinor(int row, const QString& name)
    {
        click(page->DBGridEh5, row, MinorName);
        typeIntoCell(page->DBGridEh5, row, MinorName, name);
    }

    // A reply must be queued before the action that asks, or that action finds no answer waiting.
    void answer(MessageResult result) { ui.queueAnswer(result); }

    QStringList stored(const QString& sql) { return db.column(sql); }
    QStringList minorsOf(const QString& table, int major)
    {
        // Yields "name:code" per minor of the given major in id order, e.g. "工资:gz".
        return stored(u"select f_name & ':' & f_pinyin from "_s + table + u" where f_id = "_s +
                      QString::number(major) + u" order by id"_s);
    }

    std::unique_ptr<CategoryEditor> page;
    std::vector<int> opened;
};

TEST_F(CategoryEditorTest, OpensOnTheMajorsWithTheFirstMinorsAndAnEmptyRowForTyping)
{
    struct Case
    {
        bool expense;
        QStringList majors;
        QStringList minors;
    };
    const Case cases[] = {
        {false, {u"职业收入"_s, u"其他收入"_s}, {u"工资|gz"_s, u"奖金|jj"_s, u"|"_s}},
        {true, {u"食品"_s, u"交通"_s}, {u"餐费|cf"_s, u"零食|ls"_s, u"|"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expense);
        CategoryEditor& editor = open(c.expense);
        EXPECT_EQ(lines(editor.DBGridEh4), c.majors);
        EXPECT_EQ(lines(editor.DBGridEh5), c.minors);
        // Major 1 is current on opening. Row 2 of the minors grid is the empty row after its two
        // minors.
        EXPECT_EQ(editor.currentMajorId().toInt(), 1);
        EXPECT_EQ(editor.DBGridEh4->currentRow(), 0);
        EXPECT_EQ(editor.DBGridEh5->currentRow(), 2) << "the empty row is current";
        EXPECT_TRUE(editor.DBGridEh4->isColumnHidden(0));
        EXPECT_TRUE(editor.DBGridEh5->isColumnHidden(0));
        EXPECT_TRUE(editor.DBGridEh5->isColumnHidden(1));
        EXPECT_EQ(editor.DBGridEh4->gridModel()->headerData(MajorName, Qt::Horizontal).toString(),
                  u"项目大类"_s);
        EXPECT_EQ(editor.DBGridEh5->gridModel()->headerData(MinorCode, Qt::Horizontal).toString(),
                  u"快速代码"_s);
        EXPECT_TRUE(editor.DBGridEh4->isCurrentRowColored());
        EXPECT_TRUE(editor.DBGridEh5->isCurrentRowColored());
        EXPECT_TRUE(editor.DBChart1->points().empty()) << "no records, no bars";
        EXPECT_TRUE(ui.messageTexts().isEmpty());
    }
}

TEST_F(CategoryEditorTest, TheChartShowsTheTenLargestCategoryTotalsInSkyBlue)
{
    db.exec(u"delete from s_fl_z"_s);
    // Twelve expense majors with totals 10 … 120. The extra 1000 below lifts 类1 to 1010, so the
    // top ten are 类1, 类12, 类11 … 类4, and 类2 and 类3 are dropped.
    for (int id = 1; id <= 12; ++id) {
        db.exec(u"insert into s_fl_z (id, f_id, f_name) values (:id, 0, :n)"_s,
                {{u"id"_s, id}, {u"n"_s, u"类"_s + QString::number(id)}});
        addRecord(u"s_zhichu"_s, id, id * 10);
    }
    addRecord(u"s_zhichu"_s, 1, 1000); // 类1 comes first with 1010
    addRecord(u"s_shouru"_s, 1, 5);    // income is not counted on the expense page
    CategoryEditor& editor = open();

    const std::vector<Chart::Point>& bars = editor.DBChart1->points();
    ASSERT_EQ(bars.size(), 10u);
    EXPECT_EQ(bars[0].label, u"类1"_s);
    EXPECT_EQ(bars[0].value, 1010);
    EXPECT_EQ(bars[1].label, u"类12"_s);
    EXPECT_EQ(bars[9].label, u"类4"_s);
    EXPECT_EQ(editor.DBChart1->kind(), Chart::Kind::HorizontalBar);
    EXPECT_EQ(editor.DBChart1->isSeriesVisible(0), true);
    EXPECT_FALSE(editor.DBChart1->style().legend);
    const QStringList marks = editor.DBChart1->markTexts();
    ASSERT_EQ(marks.size(), 10);
    // The mark joins the category name and a grouped value, 1010 showing as "1,010".
    EXPECT_EQ(marks[0], u"类1 1,010"_s) << "marks name their category";
    EXPECT_FALSE(editor.DBChart1->style().categoryAxis) << "no left axis";
    editor.DBChart1->flush();
    // Half a pixel of slack on each side lets marks that touch the plot edge at a fractional
    // coordinate still count as inside.
    const QRectF plot = editor.DBChart1->plotArea().adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const Chart::Mark& mark : editor.DBChart1->marks())
        EXPECT_TRUE(plot.contains(mark.rect)) << mark.text.toStdString();
}

TEST_F(CategoryEditorTest, ANewMinorGetsItsQuickCodeAndParentAndSavingStoresThem)
{
    struct Case
    {
        const char* what;
        bool mouse;
    };
    // Typed after a click into the row, and reached by the keyboard alone.
    const Case cases[] = {{"clicked", true}, {"keyboard", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case saved, so each case starts from the two seeded minors.
        db.exec(u"delete from s_fl_s where f_name in ('加班费', '兼职')"_s);
        ui.clearRecords();
        CategoryEditor& editor = open(false);
        if (c.mouse)
            typeMinor(2, u"加班费"_s);
        else
            typeIntoCell(editor.DBGridEh5, 2, MinorName, u"加班费"_s);
        // jbf is taken from the pinyin initials of 加班费.
        EXPECT_EQ(editor.DBGridEh5->cellText(2, MinorCode), u"jbf"_s);
        const Value parent = editor.DBGridEh5->records().value(2, u"f_id"_s);
        // Typing by keyboard alone leaves the new row's f_id null. The save below still stores it
        // under major 1, so saving supplies the parent.
        EXPECT_EQ(parent.isNull(), !c.mouse) << "a press on the row gives it its parent";
        // Adds an empty row 3 for the second new minor.
        editor.Button1Click();
        typeIntoCell(editor.DBGridEh5, 3, MinorName, u"兼职"_s);
        EXPECT_EQ(editor.DBGridEh5->cellText(3, MinorCode), u"jz"_s);

        answer(MessageResult::Ok);
        QTest::mouseClick(editor.Button3, Qt::LeftButton);

        EXPECT_EQ(ui.messageTexts(), QStringList{u"是否确定保存数据？"_s});
        EXPECT_EQ(minorsOf(u"s_fl_s"_s, 1),
                  QStringList({u"工资:gz"_s, u"奖金:jj"_s, u"加班费:jbf"_s, u"兼职:jz"_s}));
        // The grid keeps the saved rows without reloading, and the trailing empty row is not
        // stored.
        EXPECT_EQ(lines(editor.DBGridEh5),
                  QStringList({u"工资|gz"_s, u"奖金|jj"_s, u"加班费|jbf"_s, u"兼职|jz"_s}))
            << "not loaded anew; the empty row was not written";
    }
}

TEST_F(CategoryEditorTest, RenamingAMinorFollowsWithItsCodeUnlessTheNameGivesNone)
{
    struct Case
    {
        const char* what;
        QString name;
        QString handCode; // typed into 快速代码 before the rename, if any
        QString code;
    };
    const Case cases[] = {
        {"a new name", u"奖励"_s, {}, u"jl"_s},
        {"no recognised character", u"（）"_s, {}, u"gz"_s},
        {"latin letters only", u"ABC"_s, {}, u"gz"_s},
        {"hand code then a new name", u"薪水"_s, u"xx1"_s, u"xs"_s},
        {"hand code then a name without code", u"（）"_s, u"abc"_s, u"abc"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores minor 2 and removes minor 3, so major 1 has a single minor at row 0 in every
        // case.
        db.exec(u"update s_fl_s set f_name = '工资', f_pinyin = 'gz' where id = 2"_s);
        db.exec(u"delete from s_fl_s where id = 3"_s);
        CategoryEditor& editor = open(false);
        if (!c.handCode.isEmpty()) {
            typeIntoCell(editor.DBGridEh5, 0, MinorCode, c.handCode);
            EXPECT_EQ(editor.DBGridEh5->cellText(0, MinorCode), c.handCode) << "typed by hand";
        }
        typeIntoCell(editor.DBGridEh5, 0, MinorName, c.name);
        // A name that yields a code replaces the old code, even one typed by hand. A name that
        // yields none keeps whatever code was there, gz or the hand-typed abc.
        EXPECT_EQ(editor.DBGridEh5->cellText(0, MinorCode), c.code);

        answer(MessageResult::Ok);
        editor.Button3Click();
        EXPECT_EQ(minorsOf(u"s_fl_s"_s, 1), QStringList{c.name + u":"_s + c.code});
    }
}

TEST_F(CategoryEditorTest, TheQuickCodeOfANewRowWithoutRecognisedCharactersStaysEmpty)
{
    CategoryEditor& editor = open(false);
    typeMinor(2, u"（）"_s);
    // A name with no recognised character leaves the code empty, and the next name that yields one
    // fills it.
    EXPECT_EQ(editor.DBGridEh5->cellText(2, MinorCode), QString());
    typeIntoCell(editor.DBGridEh5, 2, MinorName, u"工资表"_s);
    EXPECT_EQ(editor.DBGridEh5->cellText(2, MinorCode), u"gzb"_s);
}

TEST_F(CategoryEditorTest, ARefusedMinorBatchStoresNothingAndSaysSo)
{
    struct Case
    {
        const char* what;
        int row;
        QString name;
    };
    const Case cases[] = {
        {"an empty name", 0, QString()},
        {"a name the other tree's major has", 0, u"其他收入"_s},
        {"a name of another minor", 2, u"工资"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clearRecords();
        CategoryEditor& editor = open(false);
        // This valid rename in row 1 is not stored either, so one bad row refuses the whole batch.
        // The second case shows a minor cannot take the name of a major in its own table.
        typeIntoCell(editor.DBGridEh5, 1, MinorName, u"年终奖"_s); // a good change beside
        typeMinor(c.row, c.name);

        answer(MessageResult::Ok);
        QTest::mouseClick(editor.Button3, Qt::LeftButton);

        EXPECT_EQ(ui.messageTexts(),
                  QStringList({u"是否确定保存数据？"_s, u"错误！不能有空行和重复的项目名称。"_s}));
        // The refusal offers only Ok, and the question comes before it.
        EXPECT_EQ(ui.messages().back().buttons, MessageButtons::Ok);
        EXPECT_EQ(minorsOf(u"s_fl_s"_s, 1), QStringList({u"工资:gz"_s, u"奖金:jj"_s}));
        // Four rows in total shows no row was added anywhere in the table.
        EXPECT_EQ(stored(u"select count(*) from s_fl_s"_s), QStringList{u"4"_s});
    }
}

TEST_F(CategoryEditorTest, CancellingASaveThrowsTheHeldChangesAway)
{
    CategoryEditor& editor = open();
    typeIntoCell(editor.DBGridEh5, 0, MinorName, u"早餐"_s);
    typeMinor(2, u"水果"_s);
    answer(MessageResult::Cancel);
    editor.Button3Click();
    // Cancel reloads the minors from the table: both edits are gone, and no empty row follows.
    EXPECT_EQ(lines(editor.DBGridEh5), QStringList({u"餐费|cf"_s, u"零食|ls"_s}));

    typeIntoCell(editor.DBGridEh4, 0, MajorName, u"饮食"_s);
    answer(MessageResult::Cancel);
    editor.Button14Click();
    EXPECT_EQ(lines(editor.DBGridEh4), QStringList({u"食品"_s, u"交通"_s}));
    EXPECT_EQ(minorsOf(u"s_fl_z"_s, 1), QStringList({u"餐费:cf"_s, u"零食:ls"_s}));
    EXPECT_EQ(stored(u"select f_name from s_fl_z where f_id = 0 order by id"_s),
              QStringList({u"食品"_s, u"交通"_s}));
    EXPECT_EQ(ui.messageTexts(), QStringList({u"是否确定保存数据？"_s, u"是否确定保存数据？"_s}));
}

TEST_F(CategoryEditorTest, EditedMinorsAreLostWithoutAQuestionWhenAnotherMajorIsClicked)
{
    CategoryEditor& editor = open();
    typeIntoCell(editor.DBGridEh5, 0, MinorName, u"早餐"_s);
    typeMinor(2, u"水果"_s);

    // Switching major reloads the minors without asking, so the unsaved 早餐 and 水果 are lost.
    click(editor.DBGridEh4, 1, MajorName);
    EXPECT_EQ(editor.currentMajorId().toInt(), 4);
    EXPECT_EQ(lines(editor.DBGridEh5), QStringList({u"公交|gj"_s, u"|"_s}));
    click(editor.DBGridEh4, 0, MajorName);
    EXPECT_EQ(lines(editor.DBGridEh5), QStringList({u"餐费|cf"_s, u"零食|ls"_s, u"|"_s}));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(minorsOf(u"s_fl_z"_s, 1), QStringList({u"餐费:cf"_s, u"零食:ls"_s}));
}

TEST_F(CategoryEditorTest, SavingMajorsWritesThemAndGivesEveryExpenseMajorABudgetRow)
{
    struct Case
    {
        bool expense;
        QString table;
        QStringList majors;
    };
    const Case cases[] = {
        {false, u"s_fl_s"_s, {u"工作收入"_s, u"其他收入"_s, u"理财"_s}},
        {true, u"s_fl_z"_s, {u"饮食"_s, u"交通"_s, u"理财"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expense);
        // An expense major without a budget row, as after an earlier failure.
        db.exec(u"insert or ignore into s_fl_z (id, f_id, f_name) values (9, 0, '医疗')"_s);
        db.exec(u"delete from s_yushuan where f_id = 9"_s);
        ui.clearRecords();
        CategoryEditor& editor = open(c.expense);
        typeIntoCell(editor.DBGridEh4, 0, MajorName, c.majors[0]);
        // Adds a new major row and makes it current. It has no id yet, so the minors grid is empty
        // and Button1 adds nothing to it.
        editor.Button12Click();
        EXPECT_TRUE(editor.currentMajorId().isNull());
        EXPECT_TRUE(lines(editor.DBGridEh5).isEmpty()) << "a new major has no minors";
        editor.Button1Click();
        EXPECT_TRUE(lines(editor.DBGridEh5).isEmpty()) << "nor can one be added";
        typeIntoCell(editor.DBGridEh4, int(editor.DBGridEh4->gridModel()->rowCount()) - 1,
                     MajorName, u"理财"_s);

        answer(MessageResult::Ok);
        QTest::mouseClick(editor.Button14, Qt::LeftButton);

        EXPECT_EQ(ui.messageTexts(), QStringList{u"是否确定保存数据？"_s});
        QStringList expected = c.majors;
        // For the expense tree, ordering by id puts 医疗 (id 9) between 交通 (id 4) and the new 理财.
        if (c.expense)
            expected.insert(2, u"医疗"_s);
        EXPECT_EQ(stored(u"select f_name from "_s + c.table + u" where f_id = 0 order by id"_s),
                  expected);
        EXPECT_EQ(lines(editor.DBGridEh4), expected) << "loaded anew";
        EXPECT_EQ(editor.DBGridEh4->currentRow(), 0);
        // Three lines are the first major's two minors plus the empty row.
        EXPECT_EQ(lines(editor.DBGridEh5).size(), 3) << "the first major's minors again";
        // The check reads s_fl_z in both cases, so after the income save too 医疗 has its budget
        // row.
        EXPECT_EQ(stored(u"select count(*) from s_fl_z m where f_id = 0 and (select count(*) "
                         u"from s_yushuan y where y.f_id = m.id) <> 1"_s),
                  QStringList{u"0"_s})
            << "one budget row per expense major";
        EXPECT_EQ(stored(u"select y_money from s_yushuan where f_id = 1"_s), QStringList{u"800"_s})
            << "existing budgets kept";
    }
}

TEST_F(CategoryEditorTest, TwoMajorsOfOneNameAreRefusedAndNothingIsStored)
{
    // A new name that an existing major has, and two new rows of one name.
    for (const QString& clash : {u"交通"_s, QString()}) {
        SCOPED_TRACE(clash.toStdString());
        ui.clearRecords();
        CategoryEditor& editor = open();
        typeIntoCell(editor.DBGridEh4, 0, MajorName, u"饮食"_s);
        editor.Button12Click();
        // The first Button12Click added row 2, after 食品 and 交通. The second one adds row 3.
        typeIntoCell(editor.DBGridEh4, 2, MajorName, u"住房"_s);
        editor.Button12Click();
        typeIntoCell(editor.DBGridEh4, 3, MajorName, clash.isEmpty() ? u"住房"_s : clash);

        answer(MessageResult::Ok);
        editor.Button14Click();

        EXPECT_EQ(ui.messageTexts(),
                  QStringList({u"是否确定保存数据？"_s, u"对不起，项目名称不能重复。"_s}));
        EXPECT_EQ(stored(u"select f_name from s_fl_z where f_id = 0 order by id"_s),
                  QStringList({u"食品"_s, u"交通"_s}));
        EXPECT_EQ(lines(editor.DBGridEh4), QStringList({u"食品"_s, u"交通"_s}))
            << "loaded anew, the refused changes gone";
        // The refused save leaves the two seeded budget rows and adds none.
        EXPECT_EQ(stored(u"select count(*) from s_yushuan"_s), QStringList{u"2"_s});
    }
}

TEST_F(CategoryEditorTest, DeletingAMajorTakesItsMinorsAndExpenseBudgetRowAndKeepsTheRecords)
{
    struct Case
    {
        bool expense;
        QString table;
        QString records;
        QStringList budgets; // f_id of the budget rows left
    };
    const Case cases[] = {
        {false, u"s_fl_s"_s, u"s_shouru"_s, {u"1"_s, u"4"_s}},
        {true, u"s_fl_z"_s, u"s_zhichu"_s, {u"4"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expense);
        addRecord(c.records, 2, 30);
        ui.clearRecords();
        CategoryEditor& editor = open(c.expense);

        // Refusing the question changes nothing. The Ok run then deletes major 1, the current one.
        answer(MessageResult::Cancel);
        editor.Button13Click();
        EXPECT_EQ(stored(u"select count(*) from "_s + c.table),
                  QStringList{c.expense ? u"5"_s : u"4"_s});

        answer(MessageResult::Ok);
        QTest::mouseClick(editor.Button13, Qt::LeftButton);

        EXPECT_EQ(ui.messageTexts(), QStringList({u"是否确定删除？"_s, u"是否确定删除？"_s}));
        EXPECT_EQ(ui.messages().back().caption, u"系统提示"_s);
        EXPECT_EQ(ui.messages().back().icon, MessageIcon::Question);
        // Ids 1–3 are major 1 and its two minors in either tree. Only the expense delete removes a
        // budget row, the one for major 1.
        EXPECT_EQ(stored(u"select count(*) from "_s + c.table + u" where id in (1, 2, 3)"_s),
                  QStringList{u"0"_s});
        EXPECT_EQ(stored(u"select f_id from s_yushuan order by f_id"_s), c.budgets);
        // The record with category 2 survives its category's deletion.
        EXPECT_EQ(stored(u"select count(*) from "_s + c.records + u" where f_fenleiid = 2"_s),
                  QStringList{u"1"_s});
        EXPECT_EQ(lines(editor.DBGridEh4).size(), 1) << "loaded anew";
        EXPECT_EQ(editor.currentMajorId().toInt(), 4);
    }
}

TEST_F(CategoryEditorTest, AMajorDeleteThatFailsPartWayLeavesEverythingAsItWas)
{
    struct Case
    {
        const char* what;
        QString trigger;
    };
    const Case cases[] = {
        {"the budget row",
         u"create trigger refuse before delete on s_yushuan begin select raise(abort, "
         u"'refused'); end"_s},
        {"the minors",
         u"create trigger refuse before delete on s_fl_z when old.f_id <> 0 begin select "
         u"raise(abort, 'refused'); end"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's trigger, so only this case's refusal is active.
        db.connection().execScript("drop trigger if exists refuse");
        db.connection().execScript(c.trigger.toUtf8());
        ui.clearRecords();
        CategoryEditor& editor = open();

        answer(MessageResult::Ok);
        QTest::mouseClick(editor.Button13, Qt::LeftButton);

        // The first message is the question and the second is the error. The unchanged counts and
        // the closed transaction show the partial delete was rolled back.
        ASSERT_EQ(ui.messages().size(), 2u);
        EXPECT_EQ(ui.messages()[1].icon, MessageIcon::Error);
        EXPECT_TRUE(ui.messages()[1].text.contains(u"refused"_s));
        EXPECT_EQ(stored(u"select count(*) from s_fl_z"_s), QStringList{u"5"_s});
        EXPECT_EQ(stored(u"select count(*) from s_yushuan"_s), QStringList{u"2"_s});
        EXPECT_FALSE(Connection::shared().inTransaction());
    }
}

// A category changed on another computer since the list was loaded is not deleted: the
// page says the data changed elsewhere, and the category and its list stay.
TEST_F(CategoryEditorTest, DeletingACategoryChangedElsewhereIsRefusedAndSaid)
{
    struct Case
    {
        const char* what;
        bool major;
        QString change;
    };
    const Case cases[] = {
        {"major renamed", true, u"update s_fl_z set f_name = '饮食' where id = 1"_s},
        {"minor renamed", false, u"update s_fl_z set f_name = '早餐' where id = 2"_s},
        {"minor's quick code", false, u"update s_fl_z set f_pinyin = 'zc' where id = 2"_s},
        {"minor deleted", false, u"delete from s_fl_z where id = 2"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec(u"delete from s_fl_z"_s);
        db.exec(u"insert into s_fl_z (id, f_id, f_name, f_pinyin) values (1, 0, '食品', null), "
                u"(2, 1, '餐费', 'cf'), (3, 1, '零食', 'ls'), (4, 0, '交通', null), "
                u"(5, 4, '公交', 'gj')"_s);
        ui.clearRecords();
        CategoryEditor& editor = open();
        // These snapshots are taken before the outside change, since the grids are expected to
        // stay as loaded.
        const QStringList majors = lines(editor.DBGridEh4);
        const QStringList minors = lines(editor.DBGridEh5);
        const QStringList before = stored(u"select id from s_fl_z order by id"_s);
        db.exec(c.change);
        const QStringList after = stored(u"select id from s_fl_z order by id"_s);
        // Row 0 is 餐费 (id 2), the minor changed elsewhere in the minor cases.
        editor.DBGridEh5->setCurrentRow(0);

        answer(MessageResult::Ok);
        // Button13 deletes the current major and Button2 the current minor.
        QTest::mouseClick(c.major ? editor.Button13 : editor.Button2, Qt::LeftButton);

        ASSERT_EQ(ui.messages().size(), 2u);
        EXPECT_TRUE(ui.messages()[1].text.startsWith(RecordSet::changedElsewhereText()));
        // Compared with the state after the outside change: in the deleted-minor case id 2 is
        // already gone, and nothing more is removed.
        EXPECT_EQ(stored(u"select id from s_fl_z order by id"_s), after) << "nothing deleted";
        EXPECT_EQ(stored(u"select count(*) from s_yushuan"_s), QStringList{u"2"_s});
        EXPECT_EQ(lines(editor.DBGridEh4), majors);
        EXPECT_EQ(lines(editor.DBGridEh5), minors);
        EXPECT_FALSE(Connection::shared().inTransaction());
    }
}

// The question comes first, even with no major to delete.
TEST_F(CategoryEditorTest, DeleteWithoutAnyMajorAsksAndDeletesNothing)
{
    db.exec(u"delete from s_fl_z"_s);
    CategoryEditor& editor = open();
    answer(MessageResult::Ok);
    QTest::mouseClick(editor.Button13, Qt::LeftButton);
    EXPECT_EQ(ui.messageTexts(), QStringList{u"是否确定删除？"_s});
    EXPECT_TRUE(lines(editor.DBGridEh4).isEmpty());
}

TEST_F(CategoryEditorTest, DeletingANewUnsavedMajorOnlyDropsItFromTheList)
{
    CategoryEditor& editor = open();
    typeIntoCell(editor.DBGridEh4, 0, MajorName, u"饮食"_s);
    // The new row becomes current, so the delete below drops only it, without touching the
    // database. The rename to 饮食 is still held and is stored by the save after it.
    editor.Button12Click();
    answer(MessageResult::Ok);
    editor.Button13Click();
    EXPECT_EQ(lines(editor.DBGridEh4), QStringList({u"饮食"_s, u"交通"_s}));
    EXPECT_EQ(stored(u"select count(*) from s_fl_z"_s), QStringList{u"5"_s});
    answer(MessageResult::Ok);
    editor.Button14Click();
    EXPECT_EQ(stored(u"select f_name from s_fl_z where f_id = 0 order by id"_s),
              QStringList({u"饮食"_s, u"交通"_s}));
}

TEST_F(CategoryEditorTest, DeletingAMinorAsksDeletesAndListsTheMinorsWithoutAnEmptyRow)
{
    CategoryEditor& editor = open();
    typeIntoCell(editor.DBGridEh5, 1, MinorName, u"小吃"_s); // dropped with the reload
    // Row 2 is the empty row, so the delete finds nothing saved and asks nothing.
    editor.DBGridEh5->setCurrentRow(2);
    editor.Button2Click();
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << "a new row never saved: nothing happens";

    editor.DBGridEh5->setCurrentRow(0);
    answer(MessageResult::Cancel);
    editor.Button2Click();
    EXPECT_EQ(minorsOf(u"s_fl_z"_s, 1), QStringList({u"餐费:cf"_s, u"零食:ls"_s}));

    answer(MessageResult::Ok);
    QTest::mouseClick(editor.Button2, Qt::LeftButton);
    EXPECT_EQ(minorsOf(u"s_fl_z"_s, 1), QStringList{u"零食:ls"_s});
    // After the delete the minors are reloaded with no empty row, which also drops the unsaved 小吃.
    // Budget rows belong to majors and stay.
    EXPECT_EQ(lines(editor.DBGridEh5), QStringList{u"零食|ls"_s});
    EXPECT_EQ(stored(u"select count(*) from s_yushuan"_s), QStringList{u"2"_s});
    EXPECT_EQ(ui.messageTexts(), QStringList({u"是否确定删除？"_s, u"是否确定删除？"_s}));
}

TEST_F(CategoryEditorTest, DeletingTheLastMajorLeavesNoMinorsInView)
{
    db.exec(u"delete from s_fl_z where id in (4, 5)"_s);
    CategoryEditor& editor = open();
    answer(MessageResult::Ok);
    editor.Button13Click();
    EXPECT_TRUE(lines(editor.DBGridEh4).isEmpty());
    EXPECT_TRUE(lines(editor.DBGridEh5).isEmpty());
    // With no major left there is no current id, and Button1 has nothing to add a minor to.
    EXPECT_TRUE(editor.currentMajorId().isNull());
    editor.Button1Click();
    EXPECT_TRUE(lines(editor.DBGridEh5).isEmpty());
    EXPECT_EQ(stored(u"select count(*) from s_fl_z"_s), QStringList{u"0"_s});
}

TEST_F(CategoryEditorTest, WithoutAnyMajorTheMinorListShowsTheWholeTable)
{
    db.exec(u"delete from s_fl_s"_s);
    // The only row names parent 3, which is not a major, yet it is listed because no major is
    // current.
    db.exec(u"insert into s_fl_s (id, f_id, f_name, f_pinyin) values (7, 3, '利息', 'lx')"_s);
    CategoryEditor& editor = open(false);
    EXPECT_TRUE(lines(editor.DBGridEh4).isEmpty());
    EXPECT_EQ(lines(editor.DBGridEh5), QStringList{u"利息|lx"_s});
    editor.Button1Click();
    EXPECT_EQ(lines(editor.DBGridEh5).size(), 1) << "no major to add a minor to";
}

TEST_F(CategoryEditorTest, SideTabsCloseThePageAndOpenItsSiblings)
{
    struct Case
    {
        bool expense;
        int image2;
        int image3;
    };
    for (const Case& c : {Case{false, 5, 6}, Case{true, 4, 6}}) {
        SCOPED_TRACE(c.expense);
        // Member pointers let the same loop reach Image2 and Image3 on either page. The income
        // page opens modules 5 and 6, and the expense page opens 4 and 6.
        const std::pair<QLabel * CategoryEditor::*, int> tabs[] = {
            {&CategoryEditor::Image2, c.image2}, {&CategoryEditor::Image3, c.image3}};
        for (const auto& [tab, module] : tabs) {
            opened.clear();
            CategoryEditor& editor = open(c.expense);
            QLabel* area = editor.*tab;
            ASSERT_NE(area, nullptr);
            EXPECT_EQ(area->cursor().shape(), Qt::PointingHandCursor);
            QTest::mouseClick(area, Qt::LeftButton);
            // The click hides the page and passes exactly one module number to the opener.
            EXPECT_FALSE(editor.isVisible());
            EXPECT_EQ(opened, std::vector<int>({module}));
        }
    }
}

} // namespace
