/*
 * Exercises the Tdcbb page, which charts income against expense month by month for one member or
 * for all of them over a date range. The fixture opens the page, picks a member in ComboBox1 and
 * sets the two date pickers before clicking Button56, since changing a date alone refreshes
 * nothing. months() reads the chart's two series in step, series 0 as income and series 1 as
 * expense, and turns them into "month income/expense" strings. Some tests also query s_renls,
 * which the refresh fills with one row per member and month.
 */
#include "family/tdcbb.h"

#include "familytest.h"
#include "platform/ui/printers.h"

namespace {

class Comparison : public FamilyTest
{
protected:
    // Replaces any earlier page, destroying it, so each call starts from a freshly created and
    // shown page.
    Tdcbb& open()
    {
        page = std::make_unique<Tdcbb>();
        page->create();
        page->show();
        return *page;
    }
    void choose(const QString& member)
    {
        // findText gives -1 for a name not in the list, which would clear the choice, so callers
        // pass only names the combo holds.
        page->ComboBox1->setCurrentIndex(page->ComboBox1->findText(member));
    }
    void refresh(QDate from, QDate to)
    {
        // DateTimePicker12 is the start of the range and DateTimePicker11 its end, as the opening
        // dates 2024-03-01 and 2024-03-15 show.
        page->DateTimePicker12->setDate(from);
        page->DateTimePicker11->setDate(to);
        QTest::mouseClick(page->Button56, Qt::LeftButton);
    }

    // The chart as "month 收入/支出", one per pair of bars.
    QStringList months()
    {
        // The chart must draw its pending data before its points can be read.
        page->DBChart1->flush();
        QStringList out;
        const auto& income = page->DBChart1->points(0);
        const auto& expense = page->DBChart1->points(1);
        EXPECT_EQ(income.size(), expense.size());
        // Bounded by both sizes, so a size mismatch fails the check above without indexing past
        // the shorter series.
        for (std::size_t i = 0; i < income.size() && i < expense.size(); ++i) {
            EXPECT_EQ(income[i].label, expense[i].label);
            out << u"%1 %2/%3"_s.arg(income[i].label).arg(income[i].value).arg(expense[i].value);
        }
        return out;
    }

    std::unique_ptr<Tdcbb> page;
};

TEST_F(Comparison, OpensOnThisMonthForEveryMember)
{
    addIncome(XiaoWang, u"2024-03-01"_s, u"100"_s);
    addExpense(Mother, u"2024-03-15"_s, u"20.5"_s);
    // Outside the opening range, which starts on 2024-03-01, so March shows only the expense of
    // 20.5.
    addExpense(Mother, u"2024-02-29"_s, u"1"_s);
    Tdcbb& comparison = open();

    EXPECT_EQ(items(comparison.ComboBox1),
              QStringList({u"全部用户"_s, u"管理员"_s, u"小王"_s, motherName()}));
    EXPECT_EQ(comparison.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(comparison.DateTimePicker12->date(), QDate(2024, 3, 1));
    EXPECT_EQ(comparison.DateTimePicker11->date(), QDate(2024, 3, 15));
    EXPECT_EQ(months(), QStringList({u"2024-03 100/20.5"_s}));
    EXPECT_EQ(comparison.DBChart1->style().brush, Chart::Brush::Raised);
    EXPECT_TRUE(comparison.DBChart1->style().legend);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// An empty amount is no bar and no mark: a month of expenses only shows its expense alone.
TEST_F(Comparison, AMonthWithoutIncomeHasNoIncomeBar)
{
    addExpense(Mother, u"2024-02-10"_s, u"239772.2"_s);
    addIncome(XiaoWang, u"2024-03-01"_s, u"302049.84"_s);
    addExpense(XiaoWang, u"2024-03-02"_s, u"0"_s);
    Tdcbb& comparison = open();
    // Bars come series by series: March's income bar, then the expense bars of February and March.
    // February has no income, so it gets no income bar at all.
    refresh(QDate(2024, 2, 1), QDate(2024, 3, 15));
    QStringList bars;
    for (const Chart::Bar& bar : comparison.DBChart1->bars())
        bars << u"%1/%2"_s.arg(bar.label).arg(bar.series);
    EXPECT_EQ(bars, QStringList({u"2024-03/0"_s, u"2024-02/1"_s, u"2024-03/1"_s}));
    EXPECT_EQ(comparison.DBChart1->markTexts(),
              QStringList({u"302,049.84"_s, u"239,772.2"_s, u"0"_s}))
        << "a month's expense of 0 is an amount";
}

// Months across a year end come in calendar order, each counting only the days in range.
TEST_F(Comparison, ARangeOverAYearEndGivesItsMonthsInOrder)
{
    // The records of 2023-11-14 and 2024-02-11 fall just outside the range and are left out:
    // November counts only its 10 and February only its 6, while January's income is 50 + 25 = 75.
    addExpense(XiaoWang, u"2023-11-14"_s, u"1000"_s);
    addExpense(XiaoWang, u"2023-11-15"_s, u"10"_s);
    addIncome(Mother, u"2023-12-31"_s, u"300"_s);
    addExpense(Mother, u"2023-12-01"_s, u"4"_s);
    addIncome(XiaoWang, u"2024-01-01"_s, u"50"_s);
    addIncome(Mother, u"2024-01-20"_s, u"25"_s);
    addExpense(Admin, u"2024-02-10"_s, u"6"_s);
    addExpense(Admin, u"2024-02-11"_s, u"2000"_s);
    open();

    refresh(QDate(2023, 11, 15), QDate(2024, 2, 10));

    EXPECT_EQ(months(), QStringList({u"2023-11 0/10"_s, u"2023-12 300/4"_s, u"2024-01 75/0"_s,
                                     u"2024-02 0/6"_s}));
    // No month row lacks both sides, and November's row keeps a null income that the chart shows
    // as 0.
    EXPECT_EQ(
        db.scalar(u"select count(*) from s_renls where s_s is null and s_z is null"_s).toInt(), 0);
    EXPECT_EQ(
        db.scalar(u"select count(*) from s_renls where sdate='2023-11' and s_s is null"_s).toInt(),
        1)
        << "a month with expenses only has an empty income";
}

TEST_F(Comparison, AChosenMemberShowsOnlyItsMonths)
{
    addExpense(XiaoWang, u"2024-01-15"_s, u"10"_s);
    addIncome(Mother, u"2024-01-20"_s, u"25"_s);
    addExpense(Mother, u"2024-03-02"_s, u"3"_s);
    open();
    struct Case
    {
        QString member;
        QStringList months;
    };
    // The three rows counted below are the member-months with records: 小王 in January and 妈 in
    // January and March. 管理员 has none, so that case gives an empty chart.
    const Case cases[] = {
        {motherName(), {u"2024-01 25/0"_s, u"2024-03 0/3"_s}},
        {u"小王"_s, {u"2024-01 0/10"_s}},
        {u"管理员"_s, {}},
        {u"全部用户"_s, {u"2024-01 25/10"_s, u"2024-03 0/3"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member.toStdString());
        choose(c.member);
        refresh(QDate(2024, 1, 1), QDate(2024, 3, 15));
        EXPECT_EQ(months(), c.months);
        // s_renls holds every member whatever the filter.
        EXPECT_EQ(db.scalar(u"select count(*) from s_renls"_s).toInt(), 3);
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Comparison, RangesWithoutRecordsGiveAnEmptyChart)
{
    addIncome(XiaoWang, u"2024-03-01"_s, u"100"_s);
    open();
    struct Case
    {
        const char* what;
        QDate from;
        QDate to;
    };
    const Case cases[] = {
        {"no records", QDate(2024, 1, 1), QDate(2024, 2, 29)},
        {"from after to", QDate(2024, 3, 15), QDate(2024, 3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refresh(c.from, c.to);
        EXPECT_TRUE(months().isEmpty());
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Comparison, ARefreshThatFailsShowsTheErrorBoxAndKeepsTheChart)
{
    addIncome(XiaoWang, u"2024-03-01"_s, u"100"_s);
    Tdcbb& comparison = open();
    // Dropping the view makes the refresh query fail, so the chart keeps its last data.
    db.exec(u"drop view v_zhichu"_s);

    QTest::mouseClick(comparison.Button56, Qt::LeftButton);

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, applicationTitle());
    EXPECT_EQ(months(), QStringList({u"2024-03 100/0"_s}));
}

TEST_F(Comparison, SideTabsOpenTheMembersAndTheDailyReport)
{
    // Pairs each side tab's label member with the module number its click must open.
    const std::pair<QLabel * Tdcbb::*, int> tabs[] = {{&Tdcbb::Image2, 16}, {&Tdcbb::Image3, 17}};
    for (const auto& [tab, module] : tabs) {
        // Reopened for each tab, because a tab click hides the page.
        Tdcbb& comparison = open();
        expectSideTab(&comparison, comparison.*tab, module);
    }
}

} // namespace
