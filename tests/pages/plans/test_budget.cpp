/*
 * Tests the budget page Tysgl against a database seeded per test: major expense categories with
 * minor ones under them, budget amounts for some of the majors, and one account. Each test adds
 * expenses with addExpense before open(), because the page reads the data when it is created. The
 * tests drive the year and month boxes and the buttons, then compare grid texts, the messages
 * recorded by ui and the rows left in s_yushuan. Clicks on side tabs only append module numbers to
 * opened, so no other page opens.
 */
#include "plans/tysgl.h"

#include "gridtext.h"
#include "platform/ui/printers.h"
#include "programtest.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The comparison asks for no order, so its lines are compared sorted.
QStringList sortedLines(const DataGrid* grid)
{
    // lines() gives rows in the model's order. The sort compares whole "a|b|c" texts, so rows end
    // up ordered by category name, and the expected lists are written in that sorted order.
    QStringList out = lines(grid);
    out.sort();
    return out;
}

// Major expense categories with minor ones under them; budget rows as the expense
// category editor leaves them (食品, 交通, 住房 with amounts, 娱乐 without one, 医疗 none).
class Budget : public ProgramTest
{
protected:
    Budget()
    {
        // Ids 1, 3, 5, 7 and 9 have f_id 0 and are majors; each even id sits under the odd id just
        // before it.
        db.exec(u"insert into s_fl_z (id, f_id, f_name) values (1, 0, '食品'), (2, 1, '餐费'), "
                u"(3, 0, '交通'), (4, 3, '公交'), (5, 0, '娱乐'), (6, 5, '电影'), "
                u"(7, 0, '住房'), (8, 7, '房租'), (9, 0, '医疗'), (10, 9, '药品')"_s);
        // f_id refers to major category ids: 娱乐 (5) has a row with a null amount, and 医疗 (9) has
        // no row at all.
        db.exec(u"insert into s_yushuan (id, f_id, y_money) values (1, 1, 1000), (2, 3, 200), "
                u"(3, 5, null), (4, 7, 500)"_s);
        db.exec(u"insert into s_zhanghu (id, z_name) values (1, '现金')"_s);
        // The lambda captures this, so the destructor resets the opener and no page calls into a
        // destroyed fixture.
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~Budget() override { Page::setModuleOpener(nullptr); }

    // Always user 1 and account 1. The amount and the ISO day are passed as text and bound by
    // name.
    void addExpense(int category, const QString& day, const QString& amount)
    {
        db.exec(u"insert into s_zhichu (f_fenleiid, s_jine, s_userid, s_zhanghuid, s_date) "
                u"values (:c, :j, 1, 1, :d)"_s,
                {{u"c"_s, category}, {u"j"_s, amount}, {u"d"_s, day}});
    }
    // For March 2024 this gives 食品 300 + 0.1 = 300.10 (the 2024-02-29 and 2024-04-01 rows fall
    // outside), 交通 250.50 and 娱乐 30. 住房's expense is in 2023, and 医疗's 80 has no budget to compare
    // with.
    void addMarch()
    {
        addExpense(2, u"2024-03-01"_s, u"300"_s);
        addExpense(2, u"2024-03-31"_s, u"0.1"_s);
        addExpense(2, u"2024-02-29"_s, u"77"_s);
        addExpense(2, u"2024-04-01"_s, u"88"_s);
        addExpense(4, u"2024-03-15"_s, u"250.5"_s);
        addExpense(6, u"2024-03-10"_s, u"30"_s);
        addExpense(8, u"2023-03-05"_s, u"400"_s); // March of another year
        addExpense(10, u"2024-03-06"_s, u"80"_s); // no budget row
    }

    // Replaces any earlier page. Call it only after the data is seeded.
    Tysgl& open()
    {
        page = std::make_unique<Tysgl>();
        page->create();
        page->show();
        return *page;
    }
    // Button2 reruns the comparison for the boxes' year and month.
    void refresh(int year, int month)
    {
        page->SpinEdit1->setValue(year);
        page->SpinEdit2->setValue(month);
        QTest::mouseClick(page->Button2, Qt::LeftButton);
    }
    // Column 1 holds the amount. selectAll makes the typed text replace the shown amount, and
    // Return commits it to the grid only, not to the database. If no line edit opens, the fatal
    // assertion returns from this helper only.
    void typeBudget(int row, const QString& amount)
    {
        DataGrid* grid = page->DBGridEh1;
        const QModelIndex cell = grid->gridModel()->index(row, 1);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, amount);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Rows come in id order, so each position matches a budget row, and a null reads as "<null>".
    QStringList storedBudgets()
    {
        return db.column(u"select y_money from s_yushuan order by id"_s);
    }

    std::unique_ptr<Tysgl> page;
    std::vector<int> opened;
};

TEST_F(Budget, OpensOnThisMonthWithEveryBudgetAndTheMonthsComparison)
{
    addMarch();
    Tysgl& budget = open();

    EXPECT_EQ(budget.SpinEdit1->value(), 2024);
    EXPECT_EQ(budget.SpinEdit2->value(), 3);
    EXPECT_EQ(budget.Label1->text(), u"请选择月份进行对比分析"_s);
    EXPECT_EQ(budget.Label2->text(), u"年"_s);
    // Every budget row is listed in s_yushuan order, 娱乐 with an empty amount, while 医疗 has no row
    // to show.
    EXPECT_EQ(lines(budget.DBGridEh1),
              QStringList({u"食品|¥1,000.00"_s, u"交通|¥200.00"_s, u"娱乐|"_s, u"住房|¥500.00"_s}));
    // 住房 has no expense this month and 医疗 no budget row: neither is listed. Over
    // budget the difference is negative; without a budget amount it is empty.
    EXPECT_EQ(sortedLines(budget.DBGridEh2),
              QStringList({u"交通|¥250.50|¥200.00|¥-50.50"_s, u"娱乐|¥30.00||"_s,
                           u"食品|¥300.10|¥1,000.00|¥699.90"_s}));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Budget, RefreshComparesTheChosenMonthOnly)
{
    addMarch();
    // A last-day-of-year expense, so the December case checks the month across the year boundary.
    addExpense(2, u"2023-12-31"_s, u"5"_s);
    open();
    struct Case
    {
        const char* what;
        int year;
        int month;
        QStringList lines;
    };
    // Example: for 2024-02 only the 77 on 2024-02-29 counts, so 食品 shows 1000 - 77 = 923.00.
    const Case cases[] = {
        {"the month before", 2024, 2, {u"食品|¥77.00|¥1,000.00|¥923.00"_s}},
        {"the month after", 2024, 4, {u"食品|¥88.00|¥1,000.00|¥912.00"_s}},
        {"the same month a year before", 2023, 3, {u"住房|¥400.00|¥500.00|¥100.00"_s}},
        {"the last month of a year", 2023, 12, {u"食品|¥5.00|¥1,000.00|¥995.00"_s}},
        {"a month without expenses", 2024, 1, {}},
    };
    // Every case reuses the same page, so each refresh must also drop the previous month's lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refresh(c.year, c.month);
        EXPECT_EQ(sortedLines(page->DBGridEh2), c.lines);
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Budget, ABudgetShowsInTheComparisonOnlyOnceSavedAndRefreshed)
{
    addExpense(4, u"2024-03-15"_s, u"250.5"_s);
    Tysgl& budget = open();
    // Row 1 is 交通, the second budget row.
    typeBudget(1, u"300"_s);
    EXPECT_EQ(budget.DBGridEh1->cellText(1, 1), u"¥300.00"_s);

    QTest::mouseClick(budget.Button2, Qt::LeftButton);
    EXPECT_EQ(lines(budget.DBGridEh2), QStringList({u"交通|¥250.50|¥200.00|¥-50.50"_s}))
        << "an unsaved amount does not count";

    // Button1 saves the grid's amounts.
    QTest::mouseClick(budget.Button1, Qt::LeftButton);
    EXPECT_EQ(ui.messageTexts(), QStringList({u"保存成功"_s}));
    EXPECT_EQ(storedBudgets(), QStringList({u"1000"_s, u"300"_s, u"<null>"_s, u"500"_s}));
    EXPECT_EQ(lines(budget.DBGridEh2), QStringList({u"交通|¥250.50|¥200.00|¥-50.50"_s}))
        << "saving does not rerun the comparison";

    QTest::mouseClick(budget.Button2, Qt::LeftButton);
    // The comparison now uses the saved 300: 300 - 250.50 = 49.50.
    EXPECT_EQ(lines(budget.DBGridEh2), QStringList({u"交通|¥250.50|¥300.00|¥49.50"_s}));
}

TEST_F(Budget, ARefusedSaveIsRolledBackAndSaysSo)
{
    Tysgl& budget = open();
    typeBudget(0, u"1200"_s);
    typeBudget(1, u"250"_s);
    // Row 2 changes in the database behind the page, so the save's check for changes fails.
    db.exec(u"update s_yushuan set y_money = 210 where id = 2"_s); // changed elsewhere

    QTest::mouseClick(budget.Button1, Qt::LeftButton);
    EXPECT_EQ(ui.messageTexts(), QStringList({u"保存失败"_s}));
    // Row 1 keeps 1000 although its own edit to 1200 did not conflict: the whole save is undone.
    EXPECT_EQ(storedBudgets(), QStringList({u"1000"_s, u"210"_s, u"<null>"_s, u"500"_s}));
}

TEST_F(Budget, OnlyTheAmountIsEditable)
{
    Tysgl& budget = open();
    const RecordSetModel* model = budget.DBGridEh1->gridModel();
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable) << "the category name";
    EXPECT_TRUE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(Budget, TheYearBoxKeepsTheCurrentYearAndNextWhenTheFocusLeaves)
{
    // With today fixed at 2026-12-12, the year box runs from 2009 to the next year, 2027.
    Clock::setFixedDate(QDate(2026, 12, 12));
    Tysgl& budget = open();
    EXPECT_EQ(budget.SpinEdit1->minimum(), 2009);
    EXPECT_EQ(budget.SpinEdit1->maximum(), 2027);
    EXPECT_EQ(budget.SpinEdit1->value(), 2026);
    EXPECT_EQ(budget.SpinEdit2->value(), 12);
    // Moving the focus away must not pull the current year or the next year back.
    for (int year : {2026, 2027}) {
        budget.SpinEdit1->setFocus();
        budget.SpinEdit1->setValue(year);
        budget.Button2->setFocus();
        EXPECT_EQ(budget.SpinEdit1->value(), year);
    }
    // Stepping past the maximum stays at 2027, and stepping below month 1 stays at 1.
    budget.SpinEdit1->stepBy(1);
    EXPECT_EQ(budget.SpinEdit1->value(), 2027);
    budget.SpinEdit2->setValue(1);
    budget.SpinEdit2->stepBy(-1);
    EXPECT_EQ(budget.SpinEdit2->value(), 1);
}

TEST_F(Budget, SideTabsOpenTheTwoPlanPages)
{
    Tysgl& budget = open();
    QTest::mouseClick(budget.Image2, Qt::LeftButton);
    QTest::mouseClick(budget.Image3, Qt::LeftButton);
    // Image2 opens module 14 and Image3 opens module 15, the two plan pages.
    EXPECT_EQ(opened, (std::vector<int>{14, 15}));
}

} // namespace
