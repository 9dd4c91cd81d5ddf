/*
 * Runs every test twice through gtest parameters: once for the income plan page Tszjh and once for
 * the expense plan page Tjhfx, each described by a Twin naming its plan table and its record
 * tables. Both category tables and one account are seeded, and every record uses category 2, so
 * each twin finds its category. Helpers seed plans and records, build the page with open(), click
 * or type into DBGridEh1 cells and read back the summary labels, the drawn chart bars and the
 * stored plan rows. clickCell flushes the chart, so bars() reads the drawing that the click
 * produced.
 */
#include "plans/planpage.h"

#include "gridtext.h"
#include "platform/ui/printers.h"
#include "programtest.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What the two plan pages are tested with: the page, its plan table, the records it
// follows and the other kind's records, which never count.
struct Twin
{
    // Also the suffix of each test's name, through the generator in INSTANTIATE_TEST_SUITE_P.
    const char* name;
    // Returns a new page that open() takes ownership of through page.reset.
    std::function<PlanPage*()> make;
    QString plans;
    QString records;
    QString otherRecords;
    // Modules expected from the side tabs, in the order the tests click Image2 and then Image3.
    std::vector<int> tabModules;
};

const Twin IncomeTwin{
    "income", [] { return new Tszjh; }, u"s_jihua_s"_s, u"s_shouru"_s, u"s_zhichu"_s, {13, 15}};
const Twin ExpenseTwin{
    "expense", [] { return new Tjhfx; }, u"s_jihua_z"_s, u"s_zhichu"_s, u"s_shouru"_s, {13, 14}};

// Column indices of DBGridEh1. The grid has a fifth column, which shows empty in every expected
// line.
constexpr int Name = 0;
constexpr int Start = 1;
constexpr int End = 2;
constexpr int Amount = 3;

class Plans : public ProgramTest, public ::testing::WithParamInterface<Twin>
{
protected:
    // Both category tables get id 2, so records land on a category whichever table the twin uses.
    Plans()
    {
        db.exec(
            u"insert into s_fl_s (id, f_id, f_name) values (1, 0, '职业收入'), (2, 1, '工资')"_s);
        db.exec(u"insert into s_fl_z (id, f_id, f_name) values (1, 0, '食品'), (2, 1, '餐费')"_s);
        db.exec(u"insert into s_zhanghu (id, z_name) values (1, '现金')"_s);
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~Plans() override { Page::setModuleOpener(nullptr); }

    const Twin& twin() const { return GetParam(); }

    // Value arguments let a test store a null end date or amount by passing Value().
    void addPlan(const QString& name, const Value& from, const Value& to, const Value& amount)
    {
        db.exec(u"insert into "_s + twin().plans +
                    u" (j_name, j_sdate, j_edate, j_jine) values (:n, :s, :e, :j)"_s,
                {{u"n"_s, name}, {u"s"_s, from}, {u"e"_s, to}, {u"j"_s, amount}});
    }
    // Takes the table explicitly, so a test can add a record of the other kind that must be
    // ignored.
    void addRecord(const QString& table, const QString& day, const QString& amount)
    {
        db.exec(
            u"insert into "_s + table +
                u" (f_fenleiid, s_jine, s_userid, s_zhanghuid, s_date) values (2, :j, 1, 1, :d)"_s,
            {{u"j"_s, amount}, {u"d"_s, day}});
    }
    void addRecord(const QString& day, const QString& amount)
    {
        addRecord(twin().records, day, amount);
    }

    PlanPage& open()
    {
        page.reset(twin().make());
        page->create();
        page->show();
        return *page;
    }
    QModelIndex cell(int row, int column) const
    {
        return page->DBGridEh1->gridModel()->index(row, column);
    }
    // The click goes to the viewport, whose coordinates visualRect uses. It lands on the centre of
    // the cell.
    void clickCell(int row, int column)
    {
        DataGrid* grid = page->DBGridEh1;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(cell(row, column)).center());
        page->DBChart1->flush();
    }
    // Types into the cell's editor and leaves it with Enter, as a user would.
    void typeIntoCell(int row, int column, const QString& text)
    {
        DataGrid* grid = page->DBGridEh1;
        grid->setCurrentIndex(cell(row, column));
        // A click on the current cell may have opened its editor already.
        if (!grid->indexWidget(cell(row, column)))
            grid->edit(cell(row, column));
        QWidget* editor = grid->indexWidget(cell(row, column));
        ASSERT_NE(editor, nullptr);
        // Date columns edit through a QDateEdit, set from ISO text. Other columns edit through a
        // QLineEdit, whose selected text the insert replaces.
        if (auto* dateEditor = qobject_cast<QDateEdit*>(editor)) {
            dateEditor->setDate(QDate::fromString(text, Qt::ISODate));
        } else {
            auto* line = qobject_cast<QLineEdit*>(editor);
            ASSERT_NE(line, nullptr);
            line->selectAll();
            line->insert(text);
        }
        // Return commits the edit to the grid. processEvents lets queued updates run before the
        // caller reads anything.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The value labels that follow the captions Label1 to Label4: current plan, planned, completed
    // and missing.
    QStringList summary() const
    {
        return {page->Label5->text(), page->Label6->text(), page->Label7->text(),
                page->Label8->text()};
    }
    // The bars as drawn, left to right: "legend text, colour: label value".
    QStringList bars() const
    {
        QStringList out;
        // Each bar set is one series. Value i is paired with point i's label in series 0. Example:
        // a 1000 plan named 一季度 gives "计划金额 #00ff00: 一季度 1000".
        for (const Chart::DrawnBarSet& set : page->DBChart1->drawing().barSets)
            for (std::size_t i = 0; i < set.values.size(); ++i)
                out << u"%1 %2: %3 %4"_s
                           .arg(set.name, set.color.name(), page->DBChart1->points(0).at(i).label)
                           .arg(set.values[i]);
        return out;
    }
    QStringList storedPlans()
    {
        // One "name|start|end|amount" text per stored plan, joined in the query, in id order.
        return db.column(u"select j_name & '|' & j_sdate & '|' & j_edate & '|' & j_jine from "_s +
                         twin().plans + u" order by id"_s);
    }

    std::unique_ptr<PlanPage> page;
    std::vector<int> opened;
};

// The legend's entries, each in the colour of its bar.
const QString Planned = u"计划金额 "_s + QColor(Qt::green).name() + u": "_s;
const QString Completed = u"实际完成金额 "_s + QColor(Qt::red).name() + u": "_s;

TEST_P(Plans, OpensWithEveryPlanTheirTotalAndAnEmptySummary)
{
    addPlan(u"全年目标"_s, QDate(2024, 1, 1), QDate(2024, 12, 31), Money::fromInt(10000));
    addPlan(u"春节"_s, QDate(2024, 2, 1), QDate(2024, 2, 29), Money::parse(u"0.1"_s).value());
    PlanPage& plans = open();

    EXPECT_EQ(lines(plans.DBGridEh1), QStringList({u"全年目标|2024-01-01|2024-12-31|¥10,000.00|"_s,
                                                   u"春节|2024-02-01|2024-02-29|¥0.10|"_s}));
    // The footer sums every plan: 10000 + 0.10 = 10000.10.
    EXPECT_EQ(footer(plans.DBGridEh1), u"总计：|||¥10,000.10|"_s);
    EXPECT_EQ((QStringList{plans.Label1->text(), plans.Label2->text(), plans.Label3->text(),
                           plans.Label4->text()}),
              QStringList({u"当前计划："_s, u"计划金额："_s, u"完成金额："_s, u"未完金额："_s}));
    // No plan is shown before a click, so the labels are empty and nothing is drawn.
    EXPECT_EQ(summary(), QStringList({{}, {}, {}, {}}));
    EXPECT_TRUE(bars().isEmpty());
    EXPECT_EQ(plans.DBChart1->points(0).size(), 0u);
}

TEST_P(Plans, ClickingAPlanSumsEveryRecordOfItsPeriodBothEndsIncluded)
{
    addPlan(u"一季度"_s, QDate(2024, 1, 1), QDate(2024, 3, 31), Money::fromInt(1000));
    addRecord(u"2024-01-01"_s, u"100"_s);
    addRecord(u"2024-03-31"_s, u"250.4"_s);
    addRecord(u"2024-02-10"_s, u"0.1"_s);
    // These two days lie one day outside each end of the period, and the 7000 below is in the
    // other kind's table.
    addRecord(u"2023-12-31"_s, u"5000"_s);
    addRecord(u"2024-04-01"_s, u"5000"_s);
    addRecord(twin().otherRecords, u"2024-02-01"_s, u"7000"_s);
    open();

    clickCell(0, Name);
    // Only the days inside the period count: 100 + 250.4 + 0.1 = 350.5, so 1000 - 350.5 = 649.5 is
    // missing. The labels show plain numbers, without the currency format.
    EXPECT_EQ(summary(), QStringList({u"一季度"_s, u"1000"_s, u"350.5"_s, u"649.5"_s}));
    EXPECT_EQ(bars(), QStringList({Planned + u"一季度 1000"_s, Completed + u"一季度 350.5"_s}));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_P(Plans, TheSummaryShowsWhatThePeriodLacksOrExceeds)
{
    addPlan(u"无记录"_s, QDate(2024, 5, 1), QDate(2024, 5, 31), Money::fromInt(800));
    // A one-day period. The 2024-04-30 record falls in neither plan.
    addPlan(u"超出"_s, QDate(2024, 3, 1), QDate(2024, 3, 1), Money::fromInt(100));
    addRecord(u"2024-03-01"_s, u"120.25"_s);
    addRecord(u"2024-04-30"_s, u"9"_s);
    open();
    struct Case
    {
        const char* what;
        int row;
        QStringList summary;
        QStringList bars;
    };
    const Case cases[] = {
        {"a period without records: nothing completed, all of it missing",
         0,
         {u"无记录"_s, u"800"_s, u"0"_s, u"800"_s},
         {Planned + u"无记录 800"_s, Completed + u"无记录 0"_s}},
        {"more completed than planned: a negative missing amount",
         1,
         {u"超出"_s, u"100"_s, u"120.25"_s, u"-20.25"_s},
         {Planned + u"超出 100"_s, Completed + u"超出 120.25"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A click on the amount column shows the plan too, not only a click on the name.
        clickCell(c.row, Amount);
        EXPECT_EQ(summary(), c.summary);
        EXPECT_EQ(bars(), c.bars);
    }
}

TEST_P(Plans, ClickingAnEditedPlanUsesTheEditedValuesBeforeTheyAreSaved)
{
    addPlan(u"旅行"_s, QDate(2024, 3, 1), QDate(2024, 3, 10), Money::fromInt(500));
    addRecord(u"2024-03-05"_s, u"100"_s);
    addRecord(u"2024-03-20"_s, u"40"_s);
    open();
    clickCell(0, Name);
    EXPECT_EQ(summary(), QStringList({u"旅行"_s, u"500"_s, u"100"_s, u"400"_s}));
    // A click on the current cell opens its editor once a double click is ruled out.
    QTest::qWait(QApplication::doubleClickInterval() + 100);

    // The editor opens on the current cell after the wait above, and typeIntoCell uses it if it is
    // already there.
    typeIntoCell(0, Name, u"长途旅行"_s);
    typeIntoCell(0, End, u"2024-03-31"_s);
    typeIntoCell(0, Amount, u"600"_s);
    // Clicking another cell of the same row shows the plan again with the edited values: 100 + 40
    // = 140 falls within March 1 to 31, so 600 - 140 = 460 is missing.
    clickCell(0, Start);
    EXPECT_EQ(summary(), QStringList({u"长途旅行"_s, u"600"_s, u"140"_s, u"460"_s}));
    EXPECT_EQ(bars(), QStringList({Planned + u"长途旅行 600"_s, Completed + u"长途旅行 140"_s}));
    EXPECT_EQ(storedPlans(), QStringList({u"旅行|2024-03-01|2024-03-10|500"_s}))
        << "nothing is written until 保存";
}

TEST_P(Plans, AnIncompletePlanLeavesTheSummaryAsItWasFromTheMissingValueOn)
{
    addPlan(u"完整"_s, QDate(2024, 3, 1), QDate(2024, 3, 31), Money::fromInt(300));
    addPlan(u"无日期"_s, QDate(2024, 3, 1), Value(), Money::fromInt(50));
    addPlan(u"无金额"_s, QDate(2024, 3, 1), QDate(2024, 3, 31), Value());
    addRecord(u"2024-03-02"_s, u"20"_s);
    PlanPage& plans = open();
    const QStringList whole = {u"完整"_s, u"300"_s, u"20"_s, u"280"_s};
    const QStringList wholeBars = {Planned + u"完整 300"_s, Completed + u"完整 20"_s};
    struct Case
    {
        const char* what;
        std::function<void()> click;
        QStringList summary;
    };
    // All cases share one page, so the new row added in the first case stays while rows 1 and 2
    // are tried.
    const Case cases[] = {
        {"a new row not filled in",
         [&] {
             QTest::mouseClick(plans.Button1, Qt::LeftButton);
             clickCell(3, Name);
         },
         whole},
        {"no end date: name and amount only",
         [&] { clickCell(1, Name); },
         {u"无日期"_s, u"50"_s, u"20"_s, u"280"_s}},
        {"no amount: the name only",
         [&] { clickCell(2, Name); },
         {u"无金额"_s, u"300"_s, u"20"_s, u"280"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from 完整 shown, so the labels a case leaves alone can be checked. The
        // bars keep 完整's values in all three cases.
        clickCell(0, Name);
        c.click();
        EXPECT_EQ(summary(), c.summary);
        EXPECT_EQ(bars(), wholeBars);
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_P(Plans, MovingWithTheKeysDoesNotShowAPlan)
{
    addPlan(u"甲"_s, QDate(2024, 1, 1), QDate(2024, 1, 31), Money::fromInt(1));
    addPlan(u"乙"_s, QDate(2024, 2, 1), QDate(2024, 2, 29), Money::fromInt(2));
    PlanPage& plans = open();
    clickCell(0, Name);
    // A key moves the current row but shows no plan: the summary still names row 0.
    QTest::keyClick(plans.DBGridEh1, Qt::Key_Down);
    EXPECT_EQ(plans.DBGridEh1->currentRow(), 1);
    EXPECT_EQ(summary().front(), u"甲"_s);
}

TEST_P(Plans, AddedPlansAreWrittenOnlyBySaveWithoutAMessage)
{
    addPlan(u"旧计划"_s, QDate(2024, 1, 1), QDate(2024, 1, 31), Money::fromInt(100));
    PlanPage& plans = open();
    // Button1 appends an empty row at the end and makes it current.
    QTest::mouseClick(plans.Button1, Qt::LeftButton);
    EXPECT_EQ(plans.DBGridEh1->currentRow(), 1);
    // The apostrophe and the percent sign must reach the table unchanged.
    typeIntoCell(1, Name, u"新计划's 100%"_s);
    typeIntoCell(1, Start, u"2024-06-01"_s);
    typeIntoCell(1, End, u"2024-06-30"_s);
    typeIntoCell(1, Amount, u"0.2"_s);
    // 100 + 0.2 = 100.20: the footer counts rows that are not saved yet.
    EXPECT_EQ(footer(plans.DBGridEh1), u"总计：|||¥100.20|"_s) << "unsaved rows count";
    EXPECT_EQ(storedPlans().size(), 1);

    // Button3 saves, without any message when it succeeds.
    QTest::mouseClick(plans.Button3, Qt::LeftButton);
    EXPECT_EQ(storedPlans(), QStringList({u"旧计划|2024-01-01|2024-01-31|100"_s,
                                          u"新计划's 100%|2024-06-01|2024-06-30|0.2"_s}));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_P(Plans, ARefusedSaveIsRolledBackAndReachesTheErrorBox)
{
    addPlan(u"甲"_s, QDate(2024, 1, 1), QDate(2024, 1, 31), Money::fromInt(1));
    addPlan(u"乙"_s, QDate(2024, 2, 1), QDate(2024, 2, 29), Money::fromInt(2));
    PlanPage& plans = open();
    typeIntoCell(0, Amount, u"10"_s);
    typeIntoCell(1, Amount, u"20"_s);
    db.exec(u"update "_s + twin().plans + u" set j_jine = 3 where j_name = '乙'"_s);

    QTest::mouseClick(plans.Button3, Qt::LeftButton);
    // Checked before messages()[0] is read, so the index below is never out of range.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, applicationTitle());
    EXPECT_TRUE(ui.messages()[0].text.contains(RecordSet::changedElsewhereText()))
        << ui.messages()[0].text.toStdString();
    // 甲's change to 10 is undone as well: the failed save leaves both rows as stored.
    EXPECT_EQ(storedPlans(),
              QStringList({u"甲|2024-01-01|2024-01-31|1"_s, u"乙|2024-02-01|2024-02-29|3"_s}));
}

TEST_P(Plans, DeleteAsksAndOnlyOkDeletesAndWritesAtOnce)
{
    addPlan(u"甲"_s, QDate(2024, 1, 1), QDate(2024, 1, 31), Money::fromInt(1));
    addPlan(u"乙"_s, QDate(2024, 2, 1), QDate(2024, 2, 29), Money::fromInt(2));
    PlanPage& plans = open();
    clickCell(1, Name);

    // Each queued answer is used by the next question box, here the delete confirmation.
    ui.queueAnswer(MessageResult::Cancel);
    QTest::mouseClick(plans.Button2, Qt::LeftButton);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, u"是否确定删除记录？"_s);
    EXPECT_EQ(ui.messages()[0].caption, u"系统提示"_s);
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Question);
    EXPECT_EQ(storedPlans().size(), 2);

    ui.queueAnswer(MessageResult::Ok);
    QTest::mouseClick(plans.Button2, Qt::LeftButton);
    EXPECT_EQ(storedPlans(), QStringList({u"甲|2024-01-01|2024-01-31|1"_s}));
    EXPECT_EQ(lines(plans.DBGridEh1).size(), 1);
    // The two confirmation questions only.
    EXPECT_EQ(ui.messageTexts().size(), 2) << "no message after the delete";
}

TEST_P(Plans, SideTabsOpenTheSiblingPages)
{
    PlanPage& plans = open();
    QTest::mouseClick(plans.Image2, Qt::LeftButton);
    QTest::mouseClick(plans.Image3, Qt::LeftButton);
    EXPECT_EQ(opened, twin().tabModules);
}

// The suite names end in "income" and "expense", taken from Twin::name.
INSTANTIATE_TEST_SUITE_P(BothPages, Plans, ::testing::Values(IncomeTwin, ExpenseTwin),
                         [](const ::testing::TestParamInfo<Twin>& twinInfo) {
                             return std::string(twinInfo.param.name);
                         });

} // namespace
