/*
 * Exercises the Trybb page. DBGridEh1 lists one row per day in range with that day's income and
 * expense sums and a totals footer. DBGridEh2 and DBGridEh3 list the income and expense records of
 * the current day. The fixture seeds records for three members across two months, then drives the
 * page through the member combo, the date pickers and Button45. clickDay changes the current day
 * by clicking its cell.
 */
#include "family/trybb.h"

#include "familytest.h"
#include "gridtext.h"
#include "platform/ui/printers.h"

namespace {

// The record lists ask for no order, so their lines are compared sorted.
QStringList records(const DataGrid* grid)
{
    // Sorting makes the comparison independent of the order the grid returns its rows in.
    QStringList out = lines(grid);
    out.sort();
    return out;
}

class DailyReport : public FamilyTest
{
protected:
    DailyReport()
    {
        // Totals in the opening range are income 100 + 3000 + 1 = 3101 and expense 12.5 + 40 + 7 =
        // 59.5. The 99 on 2024-02-28 falls before the range.
        addIncome(XiaoWang, u"2024-03-01"_s, u"100"_s, u"零花钱"_s);
        addExpense(Mother, u"2024-03-01"_s, u"12.5"_s, u"菜"_s);
        addIncome(Mother, u"2024-03-05"_s, u"3000"_s, u"工资"_s);
        addExpense(XiaoWang, u"2024-03-09"_s, u"40"_s, u"书"_s);
        addExpense(Mother, u"2024-03-09"_s, u"7"_s, u"水果"_s);
        addIncome(Admin, u"2024-03-15"_s, u"1"_s);
        addExpense(Admin, u"2024-02-28"_s, u"99"_s); // last month
    }

    Trybb& open()
    {
        page = std::make_unique<Trybb>();
        page->create();
        page->show();
        return *page;
    }
    void choose(const QString& member)
    {
        page->ComboBox1->setCurrentIndex(page->ComboBox1->findText(member));
    }
    void refresh(QDate from, QDate to)
    {
        // DateTimePicker10 is the start of the range and DateTimePicker9 its end.
        page->DateTimePicker10->setDate(from);
        page->DateTimePicker9->setDate(to);
        QTest::mouseClick(page->Button45, Qt::LeftButton);
    }
    void clickDay(int row)
    {
        DataGrid* grid = page->DBGridEh1;
        // visualRect is in viewport coordinates, so the click goes to the viewport at the centre
        // of the day's first cell; the row must be on screen.
        const QRect cell = grid->visualRect(grid->gridModel()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    std::unique_ptr<Trybb> page;
};

TEST_F(DailyReport, OpensOnEveryMemberFromTheFirstOfTheMonthToToday)
{
    Trybb& daily = open();

    EXPECT_EQ(items(daily.ComboBox1),
              QStringList({u"全部用户"_s, u"管理员"_s, u"小王"_s, motherName()}));
    EXPECT_EQ(daily.ComboBox1->currentIndex(), 0);
    EXPECT_FALSE(daily.ComboBox1->isEditable());
    EXPECT_EQ(daily.Label1->text(), u"从"_s);
    EXPECT_EQ(daily.Label2->text(), u"到"_s);
    EXPECT_EQ(daily.DateTimePicker10->date(), QDate(2024, 3, 1));
    EXPECT_EQ(daily.DateTimePicker9->date(), QDate(2024, 3, 15));
    // Both end days are in; a day with income only leaves its expense empty.
    EXPECT_EQ(lines(daily.DBGridEh1),
              QStringList({u"2024-03-01|¥100.00|¥12.50"_s, u"2024-03-05|¥3,000.00|"_s,
                           u"2024-03-09||¥47.00"_s, u"2024-03-15|¥1.00|"_s}));
    EXPECT_EQ(footer(daily.DBGridEh1), u"总计：|¥3,101.00|¥59.50"_s);
    // On opening, the first day, 2024-03-01, is current, so its records fill the two record lists.
    EXPECT_EQ(records(daily.DBGridEh2), QStringList({u"工资|小王|¥100.00|现金|零花钱"_s}));
    EXPECT_EQ(records(daily.DBGridEh3),
              QStringList({u"餐费|"_s + motherName() + u"|¥12.50|现金|菜"_s}));

    // Row 1 is 2024-03-05, which has 妈's income of 3000 and no expense.
    clickDay(1); // income only: no expense records
    EXPECT_EQ(records(daily.DBGridEh2),
              QStringList({u"工资|"_s + motherName() + u"|¥3,000.00|现金|工资"_s}));
    EXPECT_TRUE(lines(daily.DBGridEh3).isEmpty());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(DailyReport, AChosenMemberListsOnlyTheDaysOfItsRecords)
{
    Trybb& daily = open();
    struct Case
    {
        QString member;
        QStringList days;
        QString footer;
    };
    // 妈's expense total is 12.5 + 7 = 19.5; 小王's days are only those with his records.
    const Case cases[] = {
        {motherName(),
         {u"2024-03-01||¥12.50"_s, u"2024-03-05|¥3,000.00|"_s, u"2024-03-09||¥7.00"_s},
         u"总计：|¥3,000.00|¥19.50"_s},
        {u"小王"_s,
         {u"2024-03-01|¥100.00|"_s, u"2024-03-09||¥40.00"_s},
         u"总计：|¥100.00|¥40.00"_s},
        {u"全部用户"_s,
         {u"2024-03-01|¥100.00|¥12.50"_s, u"2024-03-05|¥3,000.00|"_s, u"2024-03-09||¥47.00"_s,
          u"2024-03-15|¥1.00|"_s},
         u"总计：|¥3,101.00|¥59.50"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member.toStdString());
        choose(c.member);
        // Keeps the opening dates and refreshes for the newly chosen member.
        QTest::mouseClick(daily.Button45, Qt::LeftButton);
        EXPECT_EQ(lines(daily.DBGridEh1), c.days);
        EXPECT_EQ(footer(daily.DBGridEh1), c.footer);
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(DailyReport, TheDayRecordsAreThoseOfTheChosenMember)
{
    Trybb& daily = open();
    choose(motherName());
    QTest::mouseClick(daily.Button45, Qt::LeftButton);
    // 2024-03-01: her expense only; her income list of that day is empty.
    EXPECT_TRUE(lines(daily.DBGridEh2).isEmpty());
    EXPECT_EQ(records(daily.DBGridEh3),
              QStringList({u"餐费|"_s + motherName() + u"|¥12.50|现金|菜"_s}));

    // In 妈's list, row 2 is 2024-03-09, where her only record is the 7.00 for 水果.
    clickDay(2);
    EXPECT_TRUE(lines(daily.DBGridEh2).isEmpty());
    EXPECT_EQ(records(daily.DBGridEh3),
              QStringList({u"餐费|"_s + motherName() + u"|¥7.00|现金|水果"_s}));
    // Only the amount column of the record list is totalled.
    EXPECT_EQ(footer(daily.DBGridEh3), u"总计：||¥7.00||"_s);
}

// The filter is read at each step: moving in the day list after changing it without 刷新
// shows the new choice's records beside the old choice's totals.
TEST_F(DailyReport, TheDayRecordsFollowTheFilterAsItStandsWhenTheDayChanges)
{
    Trybb& daily = open();
    const QStringList allDays = lines(daily.DBGridEh1);
    // The member changes without a refresh, so the day list still holds every member's days.
    choose(u"小王"_s);

    // Row 2 of that list is 2024-03-09, yet only 小王's 40.00 is listed, because the current choice
    // is read.
    clickDay(2);

    EXPECT_EQ(lines(daily.DBGridEh1), allDays);
    EXPECT_EQ(records(daily.DBGridEh3), QStringList({u"餐费|小王|¥40.00|现金|书"_s}));

    choose(u"全部用户"_s);
    // Moving to another day first makes the next click on row 2 a change of day that reloads the
    // records.
    clickDay(0);
    clickDay(2);
    EXPECT_EQ(records(daily.DBGridEh3),
              QStringList({u"餐费|"_s + motherName() + u"|¥7.00|现金|水果"_s,
                           u"餐费|小王|¥40.00|现金|书"_s}));
}

TEST_F(DailyReport, RangesWithoutDaysGiveAnEmptyListAndNoMessage)
{
    Trybb& daily = open();
    struct Case
    {
        const char* what;
        QDate from;
        QDate to;
    };
    const Case cases[] = {
        {"no records", QDate(2024, 1, 1), QDate(2024, 1, 31)},
        {"from after to", QDate(2024, 3, 15), QDate(2024, 3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refresh(c.from, c.to);
        EXPECT_TRUE(lines(daily.DBGridEh1).isEmpty());
        // An empty list still totals to zero on both sides.
        EXPECT_EQ(footer(daily.DBGridEh1), u"总计：|¥0.00|¥0.00"_s);
        EXPECT_TRUE(lines(daily.DBGridEh2).isEmpty());
        EXPECT_TRUE(lines(daily.DBGridEh3).isEmpty());
    }
    // Reaching back to 2024-02-28 brings in 管理员's expense from the previous month.
    refresh(QDate(2024, 2, 28), QDate(2024, 3, 1));
    EXPECT_EQ(lines(daily.DBGridEh1),
              QStringList({u"2024-02-28||¥99.00"_s, u"2024-03-01|¥100.00|¥12.50"_s}));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(DailyReport, ARefreshThatFailsShowsTheErrorBoxAndKeepsTheList)
{
    Trybb& daily = open();
    const QStringList shown = lines(daily.DBGridEh1);
    // Dropping the view makes the next refresh fail.
    db.exec(u"drop view v_zhichu"_s);

    QTest::mouseClick(daily.Button45, Qt::LeftButton);

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, applicationTitle());
    EXPECT_EQ(lines(daily.DBGridEh1), shown);
    EXPECT_EQ(db.scalar(u"select count(*) from s_ls"_s).toInt(), 5) << "s_ls keeps its rows";
}

TEST_F(DailyReport, SideTabsOpenTheMembersAndTheComparison)
{
    // Pairs each side tab's label member with the module number its click must open; the page is
    // reopened for each tab because a click hides it.
    const std::pair<QLabel * Trybb::*, int> tabs[] = {{&Trybb::Image2, 16}, {&Trybb::Image3, 18}};
    for (const auto& [tab, module] : tabs) {
        Trybb& daily = open();
        expectSideTab(&daily, daily.*tab, module);
    }
}

} // namespace
