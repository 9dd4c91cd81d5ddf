/*
 * Drives the Tflbb category report through its widgets against a seeded book, reading its three
 * grids back as text. Clicking a major row in DBGridEh13 refills the minor grid DBGridEh14, and
 * clicking a minor refills the record grid DBGridEh11. Button44 reruns the major query with the
 * two pickers' dates and the checked radio button. The fixture swaps in a module opener that
 * records the module numbers the page asks for, and clears it on destruction.
 */
#include "categories/tflbb.h"

#include "gridtext.h"
#include "platform/ui/printers.h"
#include "programtest.h"

#include <QtTest/QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The lists ask for no order, so their lines are compared sorted.
QStringList sorted(const DataGrid* grid)
{
    // lines gives one "cell|cell|…" string per grid row.
    QStringList out = lines(grid);
    out.sort();
    return out;
}

// Expense majors 食品 (餐费, 零食) and 交通 (公交), income major 职业收入 (工资); today is
// 2024-03-15.
class CategoryReport : public ProgramTest
{
protected:
    CategoryReport()
    {
        db.exec(u"insert into s_fl_z (id, f_id, f_name) values (1, 0, '食品'), (2, 1, '餐费'), "
                u"(3, 1, '零食'), (4, 0, '交通'), (5, 4, '公交')"_s);
        db.exec(u"insert into s_fl_s (id, f_id, f_name) values (1, 0, '职业收入'), "
                u"(2, 1, '工资')"_s);
        db.exec(u"insert into s_zhanghu (id, z_name) values (1, '现金')"_s);
        // This record falls one day before the default range's first day, so it must stay out of
        // every March total, while the 2024-03-15 record sits on the last day and must be counted.
        addExpense(2, u"2024-02-29"_s, u"100"_s, u"上月"_s);
        addExpense(2, u"2024-03-01"_s, u"10"_s, u"早"_s);
        addExpense(2, u"2024-03-15"_s, u"20.5"_s, u"晚"_s);
        addExpense(3, u"2024-03-10"_s, u"5"_s, u"瓜子"_s);
        addExpense(5, u"2024-03-12"_s, u"2"_s, u"地铁"_s);
        addRecord(u"s_shouru"_s, 2, u"2024-03-05"_s, u"5000"_s, u"三月"_s);
        // The lambda captures this, so the opener is valid only while this fixture lives.
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    // Resetting to nullptr keeps a later page from calling into a destroyed fixture through the
    // captured this.
    ~CategoryReport() override { Page::setModuleOpener(nullptr); }

    // User 1 shows as 管理员 and account 1 as 现金 in the record lines. The amount text is parsed into
    // Money before binding, so a text that does not parse fails here rather than reaching the
    // table.
    void addRecord(const QString& table, int category, const QString& day, const QString& amount,
                   const QString& remark)
    {
        db.exec(u"insert into "_s + table +
                    u" (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, s_date) values (:c, "
                    u":j, 1, :o, 1, :d)"_s,
                {{u"c"_s, category},
                 {u"j"_s, Money::parse(amount).value()},
                 {u"o"_s, remark},
                 {u"d"_s, day}});
    }
    void addExpense(int category, const QString& day, const QString& amount, const QString& remark)
    {
        addRecord(u"s_zhichu"_s, category, day, amount, remark);
    }

    // Each call destroys any earlier page and builds a fresh one, so the defaults tested after
    // open are those of a newly created page.
    Tflbb& open()
    {
        page = std::make_unique<Tflbb>();
        page->create();
        page->show();
        return *page;
    }
    // Clicks the centre of the first column-0 cell whose text matches, on the viewport, which
    // receives an item view's mouse input. FAIL ends the test when no row matches.
    static void clickRow(DataGrid* grid, const QString& firstCell)
    {
        for (int row = 0; row < grid->gridModel()->rowCount(); ++row) {
            if (grid->cellText(row, 0) == firstCell) {
                const QRect cell = grid->visualRect(grid->gridModel()->index(row, 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        }
        FAIL() << "no row " << firstCell.toStdString();
    }
    // DateTimePicker8 holds the start and DateTimePicker7 the end of the range.
    void query(QDate from, QDate to)
    {
        page->DateTimePicker8->setDate(from);
        page->DateTimePicker7->setDate(to);
        QTest::mouseClick(page->Button44, Qt::LeftButton);
    }

    std::unique_ptr<Tflbb> page;
    std::vector<int> opened;
};

TEST_F(CategoryReport, OpensOnThisMonthsExpensesWithBothEndDaysIncluded)
{
    Tflbb& report = open();

    EXPECT_EQ(report.Label37->text(), u"从"_s);
    EXPECT_EQ(report.Label36->text(), u"到"_s);
    EXPECT_EQ(report.DateTimePicker8->date(), QDate(2024, 3, 1));
    EXPECT_EQ(report.DateTimePicker7->date(), QDate(2024, 3, 15));
    EXPECT_TRUE(report.RadioButton4->isChecked());
    EXPECT_FALSE(report.RadioButton3->isChecked());
    EXPECT_EQ(report.view(), u"v_zhichu"_s);
    // 食品 is 10 + 20.5 + 5 = 35.50 (the February 100 is excluded) and 交通 is 2, giving the 37.50
    // footer.
    EXPECT_EQ(sorted(report.DBGridEh13), QStringList({u"交通|¥2.00"_s, u"食品|¥35.50"_s}));
    EXPECT_EQ(footer(report.DBGridEh13), u"总计：|¥37.50"_s);

    clickRow(report.DBGridEh13, u"食品"_s);
    // 餐费 is 10 + 20.5 = 30.50; with 零食's 5 the minors add back up to the major's 35.50.
    EXPECT_EQ(sorted(report.DBGridEh14), QStringList({u"零食|¥5.00"_s, u"餐费|¥30.50"_s}));
    EXPECT_EQ(footer(report.DBGridEh14), u"总计：|¥35.50"_s);
    clickRow(report.DBGridEh14, u"餐费"_s);
    EXPECT_EQ(sorted(report.DBGridEh11), QStringList({u"2024-03-01|管理员|¥10.00|现金|早"_s,
                                                      u"2024-03-15|管理员|¥20.50|现金|晚"_s}));
    // The footer leaves the non-amount columns empty, so only the amount column carries the total.
    EXPECT_EQ(footer(report.DBGridEh11), u"总计：||¥30.50||"_s);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// By day and, within a day, in the order entered: never by amount, which the date index
// that carries the amount would give.
TEST_F(CategoryReport, RecordsComeByDayAndWithinADayInTheOrderEntered)
{
    // The amounts are neither ascending nor descending, so any sort by amount would reorder the
    // four same-day lines.
    for (const char16_t* amount : {u"8", u"7", u"12.5", u"4.5"})
        addExpense(2, u"2024-03-10"_s, QString::fromUtf16(amount), u"同日"_s);
    Tflbb& report = open();
    clickRow(report.DBGridEh13, u"食品"_s);
    clickRow(report.DBGridEh14, u"餐费"_s);
    QStringList shown;
    // Only the date and amount columns are kept, which is enough to see the order.
    for (const QString& line : lines(report.DBGridEh11))
        shown << line.section(u'|', 0, 0) + u' ' + line.section(u'|', 2, 2);
    EXPECT_EQ(shown,
              QStringList({u"2024-03-01 ¥10.00"_s, u"2024-03-10 ¥8.00"_s, u"2024-03-10 ¥7.00"_s,
                           u"2024-03-10 ¥12.50"_s, u"2024-03-10 ¥4.50"_s, u"2024-03-15 ¥20.50"_s}));
}

TEST_F(CategoryReport, TheFirstRowsAreCurrentSoTheListsBelowFollowThem)
{
    Tflbb& report = open();
    // The test does not assume which major comes first; it looks up the expected minors for
    // whatever major fills row 0.
    const QHash<QString, QStringList> minors{
        {u"食品"_s, {u"零食|¥5.00"_s, u"餐费|¥30.50"_s}},
        {u"交通"_s, {u"公交|¥2.00"_s}},
    };
    EXPECT_EQ(sorted(report.DBGridEh14), minors.value(report.DBGridEh13->cellText(0, 0)));
    // The record footer must equal the first minor's amount, showing the record grid follows row 0
    // of the minor grid without a click.
    EXPECT_EQ(footer(report.DBGridEh11),
              u"总计：||"_s + report.DBGridEh14->cellText(0, 1) + u"||"_s)
        << "the records of the first minor";

    clickRow(report.DBGridEh13, u"交通"_s);
    EXPECT_EQ(lines(report.DBGridEh14), QStringList{u"公交|¥2.00"_s});
    EXPECT_EQ(lines(report.DBGridEh11), QStringList{u"2024-03-12|管理员|¥2.00|现金|地铁"_s});
}

TEST_F(CategoryReport, TheIncomeChoiceTakesEffectOnlyWithQuery)
{
    Tflbb& report = open();
    // Checking the income button alone changes nothing until Button44 is clicked.
    report.RadioButton3->setChecked(true);
    clickRow(report.DBGridEh13, u"交通"_s);
    EXPECT_EQ(lines(report.DBGridEh14), QStringList{u"公交|¥2.00"_s}) << "still expenses";

    QTest::mouseClick(report.Button44, Qt::LeftButton);
    EXPECT_EQ(report.view(), u"v_shouru"_s);
    EXPECT_EQ(lines(report.DBGridEh13), QStringList{u"职业收入|¥5,000.00"_s});
    EXPECT_EQ(lines(report.DBGridEh14), QStringList{u"工资|¥5,000.00"_s});
    EXPECT_EQ(lines(report.DBGridEh11), QStringList{u"2024-03-05|管理员|¥5,000.00|现金|三月"_s});

    // Switching back to expenses likewise needs a second query.
    report.RadioButton4->setChecked(true);
    QTest::mouseClick(report.Button44, Qt::LeftButton);
    EXPECT_EQ(sorted(report.DBGridEh13), QStringList({u"交通|¥2.00"_s, u"食品|¥35.50"_s}));
}

TEST_F(CategoryReport, TheDatesAreReadAgainAtEveryStep)
{
    Tflbb& report = open();
    clickRow(report.DBGridEh13, u"食品"_s);

    // A new range without 查询: the majors keep theirs, the lists below take the new one.
    report.DateTimePicker8->setDate(QDate(2024, 2, 1));
    // The new range 2024-02-01 to 2024-03-01 holds 100 + 10 = 110 of 餐费 and nothing of 零食 or 交通.
    report.DateTimePicker7->setDate(QDate(2024, 3, 1));
    // Clicking away and back makes the minor query run again with the new dates.
    clickRow(report.DBGridEh13, u"交通"_s);
    clickRow(report.DBGridEh13, u"食品"_s);
    EXPECT_EQ(sorted(report.DBGridEh13), QStringList({u"交通|¥2.00"_s, u"食品|¥35.50"_s}));
    EXPECT_EQ(lines(report.DBGridEh14), QStringList{u"餐费|¥110.00"_s});
    EXPECT_EQ(sorted(report.DBGridEh11), QStringList({u"2024-02-29|管理员|¥100.00|现金|上月"_s,
                                                      u"2024-03-01|管理员|¥10.00|现金|早"_s}));

    // Only now do the majors requery: 交通's single record falls on 03-12, outside the range, so 食品
    // alone remains.
    QTest::mouseClick(report.Button44, Qt::LeftButton);
    EXPECT_EQ(lines(report.DBGridEh13), QStringList{u"食品|¥110.00"_s});
}

TEST_F(CategoryReport, ARangeWithoutRecordsEmptiesEveryList)
{
    Tflbb& report = open();
    // January holds no records, so all three grids are empty and the major footer still shows a
    // zero total.
    query(QDate(2024, 1, 1), QDate(2024, 1, 31));
    EXPECT_TRUE(lines(report.DBGridEh13).isEmpty());
    EXPECT_TRUE(lines(report.DBGridEh14).isEmpty());
    EXPECT_TRUE(lines(report.DBGridEh11).isEmpty());
    EXPECT_EQ(footer(report.DBGridEh13), u"总计：|¥0.00"_s);

    // A one-day range includes records on that day, since both ends count.
    query(QDate(2024, 3, 12), QDate(2024, 3, 12));
    EXPECT_EQ(lines(report.DBGridEh13), QStringList{u"交通|¥2.00"_s});
    EXPECT_EQ(lines(report.DBGridEh11), QStringList{u"2024-03-12|管理员|¥2.00|现金|地铁"_s});
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(CategoryReport, AQueryThatFailsShowsTheErrorAndTheListsStay)
{
    Tflbb& report = open();
    const QStringList majors = lines(report.DBGridEh13);
    // Without the income view, the income query fails; the message must name the view, and the
    // page keeps the expense view and its lists.
    db.exec(u"drop view v_shouru"_s);
    report.RadioButton3->setChecked(true);

    QTest::mouseClick(report.Button44, Qt::LeftButton);

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
    EXPECT_TRUE(ui.messages()[0].text.contains(u"v_shouru"_s));
    EXPECT_EQ(lines(report.DBGridEh13), majors);
    EXPECT_EQ(report.view(), u"v_zhichu"_s);
    clickRow(report.DBGridEh13, u"交通"_s);
    EXPECT_EQ(lines(report.DBGridEh14), QStringList{u"公交|¥2.00"_s}) << "still the expenses";
}

TEST_F(CategoryReport, ListsBelowThatCannotLoadStayEmptyWithoutAMessage)
{
    Tflbb& report = open();
    ASSERT_FALSE(lines(report.DBGridEh11).isEmpty());
    db.exec(u"drop view v_zhichu"_s);
    // The replacement view carries only s_date, s_jine and dlname, which leaves the lower lists
    // unable to load.
    db.exec(u"create view v_zhichu as select s_date, s_jine, "
            u"(select m.f_name from s_fl_z c join s_fl_z m on m.id = c.f_id where c.id = "
            u"f_fenleiid) as dlname from s_zhichu"_s);

    // Clicking the second major triggers the minor and record loads against the reduced view.
    clickRow(report.DBGridEh13, report.DBGridEh13->cellText(1, 0));

    EXPECT_TRUE(lines(report.DBGridEh14).isEmpty());
    EXPECT_TRUE(lines(report.DBGridEh11).isEmpty());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(CategoryReport, SideTabsCloseThePageAndOpenTheCategoryEditors)
{
    // Each side tab is reached through a pointer to member and paired with the module it must
    // request: Image2 asks for 4 and Image3 for 5.
    const std::pair<QLabel * Tflbb::*, int> tabs[] = {{&Tflbb::Image2, 4}, {&Tflbb::Image3, 5}};
    for (const auto& [tab, module] : tabs) {
        SCOPED_TRACE(module);
        opened.clear();
        // A fresh page per tab, since clicking hides the page.
        Tflbb& report = open();
        QLabel* area = report.*tab;
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(area, Qt::LeftButton);
        EXPECT_FALSE(report.isVisible());
        EXPECT_EQ(opened, std::vector<int>({module}));
    }
}

} // namespace
