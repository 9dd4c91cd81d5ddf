/*
 * Tests of the Tzqbb debt report. Each test seeds debts with addDebt, opens the page with open(),
 * and reads its grid rows, footer and chart bars. The fixture installs a static module opener that
 * records requested module numbers in opened, and removes it on destruction. refresh picks a
 * direction and a date range and clicks Button1, which is what re-queries the grid. The chart is
 * built when the page opens, and these tests show it ignores the date range.
 */
#include "debts/tzqbb.h"

#include "gridtext.h"
#include "platform/ui/printers.h"
#include "programtest.h"

#include <QtTest/QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Column of DBGridEh1 read by partyTitle. Its header text changes with the direction applied at
// refresh.
constexpr int PartyColumn = 8; // after the hidden id

// The chart's bars as "label=borrowed/lent", member by member.
QStringList pairs(const Chart* chart)
{
    QStringList out;
    // Series 0 holds the borrowed amounts and series 1 the lent ones. Points are paired by index,
    // so both series must list members in the same order.
    const std::vector<Chart::Point>& borrowed = chart->points(0);
    const std::vector<Chart::Point>& lent = chart->points(1);
    // Stops at the shorter series, so a trailing point with no partner is left out.
    for (std::size_t i = 0; i < borrowed.size() && i < lent.size(); ++i)
        out << borrowed[i].label + u'=' + QString::number(borrowed[i].value) + u'/' +
                   QString::number(lent[i].value);
    return out;
}

// The bars drawn as "label/series=value".
QStringList bars(Chart* chart)
{
    QStringList out;
    // Unlike pairs, this lists only the bars drawn, so a side with no amount gives no entry. The
    // value is printed with no decimals: 1250000.0 becomes 1250000.
    for (const Chart::Bar& bar : chart->bars())
        out << u"%1/%2=%3"_s.arg(bar.label).arg(bar.series).arg(bar.value, 0, 'f', 0);
    return out;
}

// Today is 2024-03-15. Members 1 (管理员) and 2 (小明), account 1 (现金).
class DebtReport : public ProgramTest
{
protected:
    // Member 1 is not inserted here, so it must already exist in the base fixture's database.
    DebtReport()
    {
        db.exec(u"insert into s_user (id, s_name) values (2, '小明')"_s);
        db.exec(u"insert into s_zhanghu (id, z_name) values (1, '现金')"_s);
        // The opener captures this, so it has to be cleared before the fixture and its opened
        // vector go away.
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~DebtReport() override { Page::setModuleOpener(nullptr); }

    // Inserts one debt on account 1, with j_yuMoney stored as principal minus repaid. For example,
    // 300 and 100 give 200, shown in the grid as ¥200.00. s_jie_c holds lent debts and s_jie_r
    // borrowed ones.
    void addDebt(const QString& table, const QString& day, int member, int principal, int repaid,
                 const QString& party)
    {
        db.exec(u"insert into "_s + table +
                    u" (j_date, z_id, j_jiekuanren, j_chuMoney, j_ruMoney, j_yuMoney, j_jiege) "
                    u"values (:d, 1, :m, :p, :r, :y, :j)"_s,
                {{u"d"_s, day},
                 {u"m"_s, member},
                 {u"p"_s, principal},
                 {u"r"_s, repaid},
                 {u"y"_s, principal - repaid},
                 {u"j"_s, party}});
    }

    // A second call replaces page, and the earlier page is destroyed at that assignment, before
    // create() runs on the new one. The chart is flushed so its points and bars can be read at
    // once.
    Tzqbb& open()
    {
        page = std::make_unique<Tzqbb>();
        page->create();
        page->show();
        page->DBChart1->flush();
        return *page;
    }
    QString partyTitle() const
    {
        return page->DBGridEh1->gridModel()->headerData(PartyColumn, Qt::Horizontal).toString();
    }
    // RadioButton1 is the borrowed direction and RadioButton2 the lent one. Setting them and the
    // dates alone leaves the grid as it was; only the click on Button1 applies them.
    void refresh(bool borrowed, QDate from, QDate to)
    {
        (borrowed ? page->RadioButton1 : page->RadioButton2)->setChecked(true);
        page->DateTimePicker1->setDate(from);
        page->DateTimePicker2->setDate(to);
        QTest::mouseClick(page->Button1, Qt::LeftButton);
    }

    std::unique_ptr<Tzqbb> page;
    std::vector<int> opened;
};

TEST_F(DebtReport, OpensOnTheDebtsLentThisMonthWithTheirTotals)
{
    // Of these five, only the rows dated 03-01 and 03-15 fall in the default range and the lent
    // direction. 02-29 is before the first of the month, 03-16 is after today, and the s_jie_r
    // debt belongs to the other direction.
    addDebt(u"s_jie_c"_s, u"2024-02-29"_s, 1, 1000, 0, u"老王"_s); // last month
    addDebt(u"s_jie_c"_s, u"2024-03-01"_s, 1, 300, 100, u"老李"_s);
    addDebt(u"s_jie_c"_s, u"2024-03-15"_s, 2, 50, 50, u"老张"_s);
    addDebt(u"s_jie_c"_s, u"2024-03-16"_s, 2, 70, 0, u"明天"_s);
    addDebt(u"s_jie_r"_s, u"2024-03-05"_s, 2, 400, 0, u"银行"_s);
    Tzqbb& report = open();

    EXPECT_TRUE(report.RadioButton2->isChecked());
    EXPECT_FALSE(report.RadioButton1->isChecked());
    EXPECT_EQ(report.DateTimePicker1->date(), QDate(2024, 3, 1));
    EXPECT_EQ(report.DateTimePicker2->date(), QDate(2024, 3, 15));
    EXPECT_EQ(partyTitle(), u"借给谁"_s);
    EXPECT_EQ(lines(report.DBGridEh1),
              QStringList({u"2|2024-03-01|现金|管理员|¥300.00|¥100.00|¥200.00||老李|"_s,
                           u"3|2024-03-15|现金|小明|¥50.00|¥50.00|¥0.00||老张|"_s}));
    // The footer sums the two listed rows: principal 300+50, repaid 100+50, remaining 200+0.
    EXPECT_EQ(footer(report.DBGridEh1), u"|总计：|||¥350.00|¥150.00|¥200.00|||"_s);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// The chart ignores dates: a debt outside the range is not listed but still counts.
TEST_F(DebtReport, ADebtOutsideTheRangeIsNotListedButCountsInTheChart)
{
    addDebt(u"s_jie_r"_s, u"2023-12-20"_s, 2, 900, 100, u"银行"_s);
    addDebt(u"s_jie_r"_s, u"2024-03-02"_s, 2, 60, 0, u"老王"_s);
    addDebt(u"s_jie_r"_s, u"2024-03-03"_s, 1, 10, 10, u"老王"_s); // settled
    addDebt(u"s_jie_c"_s, u"2024-01-10"_s, 2, 25, 5, u"同学"_s);
    Tzqbb& report = open();
    // The page opens on lent debts this month, and the only lent debt dates from January, so the
    // list starts empty.
    EXPECT_EQ(report.DBGridEh1->gridModel()->rowCount(), 0);

    refresh(true, QDate(2024, 3, 1), QDate(2024, 3, 15));
    EXPECT_EQ(lines(report.DBGridEh1),
              QStringList({u"2|2024-03-02|现金|小明|¥60.00|¥0.00|¥60.00||老王|"_s,
                           u"3|2024-03-03|现金|管理员|¥10.00|¥10.00|¥0.00||老王|"_s}));
    EXPECT_EQ(footer(report.DBGridEh1), u"|总计：|||¥70.00|¥10.00|¥60.00|||"_s);
    // 小明 owes 800 + 60 and is owed 20; 管理员 has settled what he borrowed.
    const QStringList chart = pairs(report.DBChart1);
    // One point per member with any debt, whatever its date. 管理员's settled borrowing still yields
    // a point of 0.
    EXPECT_EQ(chart.size(), 2);
    EXPECT_TRUE(chart.contains(u"小明=860/20"_s)) << chart.join(u", "_s).toStdString();
    EXPECT_TRUE(chart.contains(u"管理员=0/0"_s)) << chart.join(u", "_s).toStdString();
    // The page keeps per-member rows in s_jie_ls while building the chart; here only 小明's row has
    // a null s_s.
    EXPECT_EQ(db.column(u"select sname from s_jie_ls where s_s is null order by sname"_s),
              QStringList({u"小明"_s}));
}

TEST_F(DebtReport, TheColumnTitleFollowsTheDirectionOnlyOnRefresh)
{
    addDebt(u"s_jie_r"_s, u"2024-03-02"_s, 1, 60, 0, u"老王"_s);
    Tzqbb& report = open();
    EXPECT_EQ(report.DBGridEh1->gridModel()->rowCount(), 0);

    // Neither the radio button nor the date picker reloads the grid or renames the column on its
    // own.
    report.RadioButton1->setChecked(true);
    report.DateTimePicker1->setDate(QDate(2024, 1, 1));
    EXPECT_EQ(partyTitle(), u"借给谁"_s);
    EXPECT_EQ(report.DBGridEh1->gridModel()->rowCount(), 0);

    // The click applies both changes: the borrowed title appears and the 03-02 borrowing, inside
    // January 1 to today, is listed.
    QTest::mouseClick(report.Button1, Qt::LeftButton);
    EXPECT_EQ(partyTitle(), u"找谁借"_s);
    EXPECT_EQ(report.DBGridEh1->gridModel()->rowCount(), 1);
    // The member column keeps its title in both directions.
    EXPECT_EQ(report.DBGridEh1->gridModel()->headerData(3, Qt::Horizontal).toString(), u"借款人"_s);

    // No lent debts exist, so the list is empty and the title returns to the lent one.
    refresh(false, QDate(2024, 1, 1), QDate(2024, 3, 15));
    EXPECT_EQ(partyTitle(), u"借给谁"_s);
    EXPECT_EQ(report.DBGridEh1->gridModel()->rowCount(), 0);
}

TEST_F(DebtReport, BothEndsOfTheRangeAreIncluded)
{
    // The amounts are powers of two, so any total names its rows: 6 can only be 2+4, the debts
    // dated exactly on each end of the range.
    addDebt(u"s_jie_c"_s, u"2024-02-09"_s, 1, 1, 0, u"a"_s);
    addDebt(u"s_jie_c"_s, u"2024-02-10"_s, 1, 2, 0, u"b"_s);
    addDebt(u"s_jie_c"_s, u"2024-02-20"_s, 1, 4, 0, u"c"_s);
    addDebt(u"s_jie_c"_s, u"2024-02-21"_s, 1, 8, 0, u"d"_s);
    Tzqbb& report = open();
    refresh(false, QDate(2024, 2, 10), QDate(2024, 2, 20));
    EXPECT_EQ(footer(report.DBGridEh1), u"|总计：|||¥6.00|¥0.00|¥6.00|||"_s);
    // With from after to, the range is empty; the dates are not swapped.
    refresh(false, QDate(2024, 2, 20), QDate(2024, 2, 10));
    EXPECT_EQ(report.DBGridEh1->gridModel()->rowCount(), 0);
}

TEST_F(DebtReport, AMemberWhoOnlyLentHasNoBorrowedAmount)
{
    addDebt(u"s_jie_c"_s, u"2024-03-02"_s, 2, 40, 0, u"同学"_s);
    addDebt(u"s_jie_r"_s, u"2024-03-02"_s, 1, 15, 0, u"银行"_s);
    Tzqbb& report = open();
    // 小明 has only a lent debt. His s_s is null, which db.column returns as the text <null>.
    EXPECT_EQ(db.column(u"select s_s from s_jie_ls where sname='小明'"_s),
              QStringList({u"<null>"_s}));
    const std::vector<Chart::Point>& borrowed = report.DBChart1->points(0);
    const std::vector<Chart::Point>& lent = report.DBChart1->points(1);
    const auto valueOf = [](const std::vector<Chart::Point>& points, const QString& name) {
        for (const Chart::Point& p : points)
            if (p.label == name)
                return p.value;
        // A name missing from the series gives -1, so it cannot pass for a 0 amount.
        return -1.0;
    };
    EXPECT_EQ(valueOf(borrowed, u"小明"_s), 0.0);
    EXPECT_EQ(valueOf(lent, u"小明"_s), 40.0);
    EXPECT_EQ(valueOf(borrowed, u"管理员"_s), 15.0);
    EXPECT_EQ(valueOf(lent, u"管理员"_s), 0.0);
    // The zero points still exist in the series, but only the two nonzero ones are drawn, each in
    // its own series.
    EXPECT_EQ(bars(report.DBChart1), QStringList({u"管理员/0=15"_s, u"小明/1=40"_s}))
        << "no bar for the side without debts";
    // One mark per drawn bar, in the same order.
    EXPECT_EQ(report.DBChart1->markTexts(), QStringList({u"15"_s, u"40"_s}));
}

// Settled debts add 0 to their side, which is no amount either.
TEST_F(DebtReport, ASettledSideHasNoBarAndNoMark)
{
    // Fully repaid, this borrowing leaves 0, so 小明's borrowed side draws nothing.
    addDebt(u"s_jie_r"_s, u"2024-03-02"_s, 2, 30, 30, u"老王"_s);
    addDebt(u"s_jie_c"_s, u"2024-03-02"_s, 2, 1250000, 0, u"同学"_s);
    Tzqbb& report = open();
    EXPECT_EQ(bars(report.DBChart1), QStringList({u"小明/1=1250000"_s}));
    // Marks use thousands separators: 1250000 reads 1,250,000.
    EXPECT_EQ(report.DBChart1->markTexts(), QStringList({u"1,250,000"_s}));
}

TEST_F(DebtReport, OpeningTwiceGivesTheSameChartAndScratchRows)
{
    addDebt(u"s_jie_r"_s, u"2024-03-02"_s, 2, 60, 0, u"老王"_s);
    addDebt(u"s_jie_c"_s, u"2024-03-02"_s, 2, 40, 0, u"同学"_s);
    // This debt belongs to no s_user row and is left out of the chart, which lists only 小明.
    addDebt(u"s_jie_c"_s, u"2024-03-02"_s, 9, 40, 0, u"无此人"_s); // no such member
    open();
    const QStringList first = pairs(page->DBChart1);
    open();
    EXPECT_EQ(pairs(page->DBChart1), first);
    EXPECT_EQ(first, QStringList({u"小明=60/40"_s}));
    // Reopening refills s_jie_ls rather than adding to it, so it still holds 2 rows.
    EXPECT_EQ(db.scalar(u"select count(*) from s_jie_ls"_s).toInt(), 2);
}

TEST_F(DebtReport, SideTabsOpenTheTwoLedgers)
{
    Tzqbb& report = open();
    EXPECT_EQ(report.Label1->text(), u"从"_s);
    EXPECT_EQ(report.Label2->text(), u"到"_s);
    // Image2 and Image3 act as side tabs; each click passes one module number to the opener,
    // recorded in click order.
    QTest::mouseClick(report.Image2, Qt::LeftButton);
    QTest::mouseClick(report.Image3, Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<int>{10, 11}));
}

} // namespace
