/*
 * Exercises the Tlsbb report page, which lists per-day income and expense sums for a date range in
 * DBGridEh10 and the records of the current day in DBGridEh12 for income and DBGridEh11 for
 * expense. The FlowReport fixture seeds one category pair per tree, one account and the module
 * hook, and adds records straight to s_shouru or s_zhichu. refresh() sets the range in
 * DateTimePicker5 and DateTimePicker6 and presses Button43, and clickDay() makes one day line
 * current. The expectations take 2024-03-15 as today.
 */
#include "bookkeeping/tlsbb.h"

#include "gridtext.h"
#include "platform/ui/printers.h"
#include "programtest.h"

#include <QtTest/QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The record lists ask for no order, so their lines are compared sorted.
QStringList records(const DataGrid* grid)
{
    QStringList out = lines(grid);
    out.sort();
    return out;
}

class FlowReport : public ProgramTest
{
protected:
    FlowReport()
    {
        db.exec(u"insert into s_fl_s (id, f_id, f_name) values (1, 0, '职业收入'), "
                u"(2, 1, '工资')"_s);
        db.exec(u"insert into s_fl_z (id, f_id, f_name) values (1, 0, '食品'), (2, 1, '餐费')"_s);
        db.exec(u"insert into s_zhanghu (id, z_name) values (1, '现金')"_s);
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~FlowReport() override { Page::setModuleOpener(nullptr); }

    // Every record goes under category 2, member 1 and account 1; the amount is a Value, so a test
    // can store a null amount.
    void addRecord(const QString& table, const QString& day, const Value& amount,
                   const QString& remark = {})
    {
        db.exec(u"insert into "_s + table +
                    u" (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, s_date) "
                    u"values (2, :jine, 1, :other, 1, :day)"_s,
                {{u"jine"_s, amount}, {u"other"_s, remark}, {u"day"_s, day}});
    }
    void addIncome(const QString& day, const Value& amount, const QString& remark = {})
    {
        addRecord(u"s_shouru"_s, day, amount, remark);
    }
    void addExpense(const QString& day, const Value& amount, const QString& remark = {})
    {
        addRecord(u"s_zhichu"_s, day, amount, remark);
    }

    // Assigning page destroys any earlier Tlsbb, so each open starts from the database as it then
    // stands.
    Tlsbb& open()
    {
        page = std::make_unique<Tlsbb>();
        page->create();
        page->show();
        return *page;
    }
    void refresh(QDate from, QDate to)
    {
        page->DateTimePicker5->setDate(from);
        page->DateTimePicker6->setDate(to);
        QTest::mouseClick(page->Button43, Qt::LeftButton);
    }
    // Clicks column 0 of a day line through the viewport, like a user's click.
    void clickDay(int row)
    {
        DataGrid* grid = page->DBGridEh10;
        const QRect cell = grid->visualRect(grid->gridModel()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    std::unique_ptr<Tlsbb> page;
    std::vector<int> opened;
};

// The range runs from the first of the month to today, both included, so the 02-29 and 03-16
// records stay out; a day line reads date|income|expense, with an empty cell where a kind has no
// record.
TEST_F(FlowReport, OpensOnThisMonthUpToTodayWithBothEndDaysIncluded)
{
    addIncome(u"2024-02-29"_s, Money::fromInt(1));
    addIncome(u"2024-03-01"_s, Money::fromInt(100));
    addExpense(u"2024-03-15"_s, Money::parse(u"30.5"_s).value());
    addExpense(u"2024-03-16"_s, Money::fromInt(2));
    Tlsbb& flow = open();

    EXPECT_EQ(flow.Label34->text(), u"从"_s);
    EXPECT_EQ(flow.Label35->text(), u"到"_s);
    EXPECT_EQ(flow.DateTimePicker5->date(), QDate(2024, 3, 1));
    EXPECT_EQ(flow.DateTimePicker6->date(), QDate(2024, 3, 15));
    EXPECT_EQ(lines(flow.DBGridEh10),
              QStringList({u"2024-03-01|¥100.00|"_s, u"2024-03-15||¥30.50"_s}));
    EXPECT_EQ(footer(flow.DBGridEh10), u"总计：|¥100.00|¥30.50"_s);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(FlowReport, RefreshListsOneLinePerDayOfTheChosenRangeInDateOrder)
{
    // Entered out of order, with two records on one day of each kind.
    addExpense(u"2024-01-20"_s, Money::fromInt(40));
    addIncome(u"2024-01-05"_s, Money::fromInt(200));
    addExpense(u"2024-01-05"_s, Money::fromInt(15));
    addExpense(u"2024-01-05"_s, Money::parse(u"0.25"_s).value());
    addIncome(u"2024-01-10"_s, Money::fromInt(1000));
    addIncome(u"2024-01-10"_s, Money::fromInt(234));
    open();
    struct Case
    {
        const char* what;
        QDate from;
        QDate to;
        QStringList lines;
        QString footer;
    };
    // Sums per day: 01-05 expense 15 + 0.25 = 15.25, and 01-10 income 1000 + 234 = ¥1,234.00 with
    // a thousands separator. The whole month totals 200 + 1234 = 1,434.00 and 15.25 + 40 = 55.25.
    // A range with from after to lists nothing, and its footer reads zero.
    const Case cases[] = {
        {"the whole month",
         QDate(2024, 1, 1),
         QDate(2024, 1, 31),
         {u"2024-01-05|¥200.00|¥15.25"_s, u"2024-01-10|¥1,234.00|"_s, u"2024-01-20||¥40.00"_s},
         u"总计：|¥1,434.00|¥55.25"_s},
        {"ends on record days",
         QDate(2024, 1, 5),
         QDate(2024, 1, 10),
         {u"2024-01-05|¥200.00|¥15.25"_s, u"2024-01-10|¥1,234.00|"_s},
         u"总计：|¥1,434.00|¥15.25"_s},
        {"one day",
         QDate(2024, 1, 20),
         QDate(2024, 1, 20),
         {u"2024-01-20||¥40.00"_s},
         u"总计：|¥0.00|¥40.00"_s},
        {"no records in it", QDate(2024, 1, 21), QDate(2024, 3, 15), {}, u"总计：|¥0.00|¥0.00"_s},
        {"from after to", QDate(2024, 1, 31), QDate(2024, 1, 1), {}, u"总计：|¥0.00|¥0.00"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refresh(c.from, c.to);
        EXPECT_EQ(lines(page->DBGridEh10), c.lines);
        EXPECT_EQ(footer(page->DBGridEh10), c.footer);
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(FlowReport, RefreshingTwiceGivesTheSameLines)
{
    addIncome(u"2024-03-02"_s, Money::fromInt(10));
    addExpense(u"2024-03-02"_s, Money::fromInt(3));
    addExpense(u"2024-03-09"_s, Money::fromInt(7));
    Tlsbb& flow = open();
    const QStringList first = lines(flow.DBGridEh10);
    // s_ls is counted before and after two more refreshes: the count stays 3 and the lines stay
    // the same, so refreshing does not pile rows up in it.
    const Value scratchRows = db.scalar(u"select count(*) from s_ls"_s);

    QTest::mouseClick(flow.Button43, Qt::LeftButton);
    QTest::mouseClick(flow.Button43, Qt::LeftButton);

    EXPECT_EQ(lines(flow.DBGridEh10), first);
    EXPECT_EQ(first, QStringList({u"2024-03-02|¥10.00|¥3.00"_s, u"2024-03-09||¥7.00"_s}));
    EXPECT_EQ(db.scalar(u"select count(*) from s_ls"_s), scratchRows);
    EXPECT_EQ(scratchRows.toInt(), 3);
}

// Null amounts add nothing to any sum: 03-06 still gets a day line with both sums empty, and the
// null income record is listed with an empty amount.
TEST_F(FlowReport, EmptyAmountsAddNothingToTheSums)
{
    addIncome(u"2024-03-04"_s, Money::fromInt(50), u"奖金"_s);
    addIncome(u"2024-03-04"_s, Value(), u"未填金额"_s);
    addExpense(u"2024-03-04"_s, Money::fromInt(8));
    addExpense(u"2024-03-06"_s, Value());
    Tlsbb& flow = open();

    EXPECT_EQ(lines(flow.DBGridEh10),
              QStringList({u"2024-03-04|¥50.00|¥8.00"_s, u"2024-03-06||"_s}));
    EXPECT_EQ(footer(flow.DBGridEh10), u"总计：|¥50.00|¥8.00"_s);
    EXPECT_EQ(records(flow.DBGridEh12),
              QStringList({u"工资|管理员||现金|未填金额"_s, u"工资|管理员|¥50.00|现金|奖金"_s}));
    EXPECT_EQ(footer(flow.DBGridEh12), u"总计：||¥50.00||"_s);
}

TEST_F(FlowReport, RecordGridsShowTheRecordsOfTheCurrentDay)
{
    addIncome(u"2024-03-03"_s, Money::fromInt(300), u"三月工资"_s);
    addExpense(u"2024-03-08"_s, Money::parse(u"12.5"_s).value(), u"午饭"_s);
    addExpense(u"2024-03-08"_s, Money::fromInt(20), u"晚饭"_s);
    addIncome(u"2024-03-10"_s, Money::fromInt(5));
    addExpense(u"2024-03-10"_s, Money::fromInt(6), u"早饭"_s);
    Tlsbb& flow = open();
    struct Case
    {
        int day;
        QStringList income;
        QStringList expense;
        QString incomeFooter;
        QString expenseFooter;
    };
    const Case cases[] = {
        {1,
         {},
         {u"餐费|管理员|¥12.50|现金|午饭"_s, u"餐费|管理员|¥20.00|现金|晚饭"_s},
         u"总计：||¥0.00||"_s,
         u"总计：||¥32.50||"_s},
        {2,
         {u"工资|管理员|¥5.00|现金|"_s},
         {u"餐费|管理员|¥6.00|现金|早饭"_s},
         u"总计：||¥5.00||"_s,
         u"总计：||¥6.00||"_s},
        {0,
         {u"工资|管理员|¥300.00|现金|三月工资"_s},
         {},
         u"总计：||¥300.00||"_s,
         u"总计：||¥0.00||"_s},
    };
    // The first day is current as soon as the page opens.
    EXPECT_EQ(lines(flow.DBGridEh12), cases[2].income);
    EXPECT_TRUE(lines(flow.DBGridEh11).isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        clickDay(c.day);
        EXPECT_EQ(records(flow.DBGridEh12), c.income);
        EXPECT_EQ(records(flow.DBGridEh11), c.expense);
        EXPECT_EQ(footer(flow.DBGridEh12), c.incomeFooter);
        EXPECT_EQ(footer(flow.DBGridEh11), c.expenseFooter);
    }
}

// After a refresh the first day of the new range becomes current, so the expense list moves from
// the March record to the February one.
TEST_F(FlowReport, ARefreshShowsTheRecordsOfTheNewFirstDay)
{
    addExpense(u"2024-02-10"_s, Money::fromInt(9), u"二月"_s);
    addExpense(u"2024-03-10"_s, Money::fromInt(4), u"三月"_s);
    Tlsbb& flow = open();
    ASSERT_EQ(lines(flow.DBGridEh11), QStringList({u"餐费|管理员|¥4.00|现金|三月"_s}));

    refresh(QDate(2024, 2, 1), QDate(2024, 2, 29));
    EXPECT_EQ(lines(flow.DBGridEh11), QStringList({u"餐费|管理员|¥9.00|现金|二月"_s}));

    // With no day in the range there is no current day: no records of another stay.
    refresh(QDate(2024, 1, 1), QDate(2024, 1, 31));
    EXPECT_TRUE(lines(flow.DBGridEh10).isEmpty());
    EXPECT_TRUE(lines(flow.DBGridEh11).isEmpty());
    EXPECT_TRUE(lines(flow.DBGridEh12).isEmpty());
    EXPECT_EQ(footer(flow.DBGridEh11), u"总计：||¥0.00||"_s);
}

TEST_F(FlowReport, ARefreshThatFailsShowsTheErrorBox)
{
    addIncome(u"2024-03-05"_s, Money::fromInt(70));
    Tlsbb& flow = open();
    // With v_zhichu gone the refresh fails with one error box naming it, and the day list keeps
    // the line from the last successful load.
    db.exec(u"drop view v_zhichu"_s);

    QTest::mouseClick(flow.Button43, Qt::LeftButton);

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.contains(u"v_zhichu"_s))
        << ui.messages()[0].text.toStdString();
    EXPECT_EQ(ui.messages()[0].caption, applicationTitle());
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
    EXPECT_EQ(lines(flow.DBGridEh10), QStringList({u"2024-03-05|¥70.00|"_s}));
}

TEST_F(FlowReport, RecordsThatCannotBeLoadedLeaveBothListsEmptyWithoutAMessage)
{
    addIncome(u"2024-03-05"_s, Money::fromInt(70));
    addExpense(u"2024-03-06"_s, Money::fromInt(3));
    Tlsbb& flow = open();
    ASSERT_EQ(lines(flow.DBGridEh12).size(), 1);
    // With v_shouru gone, loading a day's records fails: both lists end up empty and, unlike a
    // failed refresh, no message appears.
    db.exec(u"drop view v_shouru"_s);

    clickDay(1);

    EXPECT_TRUE(lines(flow.DBGridEh11).isEmpty());
    EXPECT_TRUE(lines(flow.DBGridEh12).isEmpty());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(FlowReport, SideTabsCloseThePageAndOpenTheEntryPages)
{
    // Each entry pairs a pointer to a side-tab label with the module it asks for; a click hides
    // the page and requests just that one module.
    const std::pair<QLabel * Tlsbb::*, int> tabs[] = {{&Tlsbb::Image2, 1}, {&Tlsbb::Image3, 2}};
    for (const auto& [tab, module] : tabs) {
        SCOPED_TRACE(module);
        opened.clear();
        Tlsbb& flow = open();
        QLabel* area = flow.*tab;
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(area, Qt::LeftButton);
        EXPECT_FALSE(flow.isVisible());
        EXPECT_EQ(opened, std::vector<int>({module}));
    }
}

} // namespace
