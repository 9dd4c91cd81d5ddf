/*
 * Tests the account management page, Tzhgl, on a test database. The fixture seeds an income and an
 * expense category tree, records each module the page asks to open, and builds two accounts with a
 * little history. Each test opens the page and then checks the grid, footer and charts, or edits
 * cells through gridinput.h and presses the page's buttons. It then checks the database and the
 * messages shown. Some tests change rows behind the page's back or drop a table, to follow the
 * failure paths of saving, deleting and recomputing.
 */
#include "accounts/tzhgl.h"

#include "db/dberror.h"
#include "gridinput.h"
#include "gridtext.h"
#include "platform/ui/printers.h"
#include "programtest.h"
#include "ui/chartbinding.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The grid's columns: the hidden id, then name, opening balance and the derived figures.
enum Column
{
    Name = 1,
    Opening,
    Income,
    Expense,
    Transfers,
    Repayments,
    Borrowing,
    // For 现金, opening 100 plus income 50, less expense 30 and transfers 20, gives Balance 100.
    Balance
};

class AccountManagement : public ProgramTest
{
protected:
    AccountManagement()
    {
        // Category 2 sits under category 1. addRecord books every record against 2.
        db.exec(u"insert into s_fl_s (id, f_id, f_name) values (1, 0, '职业'), (2, 1, '工资')"_s);
        db.exec(u"insert into s_fl_z (id, f_id, f_name) values (1, 0, '食品'), (2, 1, '餐费')"_s);
        // The opener only records module numbers, so the side tabs can be checked without opening
        // anything.
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    // The opener captures this, so it is cleared before the fixture goes away.
    ~AccountManagement() override { Page::setModuleOpener(nullptr); }

    void addAccount(int id, const QString& name, const Value& opening)
    {
        db.exec(u"insert into s_zhanghu (id, z_name, z_zero) values (:id, :name, :zero)"_s,
                {{u"id"_s, id}, {u"name"_s, name}, {u"zero"_s, opening}});
    }
    void addRecord(const QString& table, int account, int amount)
    {
        db.exec(u"insert into "_s + table +
                    u" (f_fenleiid, s_jine, s_userid, s_zhanghuid, s_date) "
                    u"values (2, :jine, 1, :account, '2024-03-01')"_s,
                {{u"jine"_s, amount}, {u"account"_s, account}});
    }
    // Two accounts with a little history: 现金 100 + 50 income - 30 expense - 20 moved to
    // the bank card; 银行卡 1000 + 20.
    void addBooks()
    {
        addAccount(1, u"现金"_s, Money::fromInt(100));
        addAccount(2, u"银行卡"_s, Money::fromInt(1000));
        addRecord(u"s_shouru"_s, 1, 50);
        addRecord(u"s_zhichu"_s, 1, 30);
        db.exec(u"insert into s_zhanghuzz (zh1, zh2, zXmoney, zdate) "
                u"values (1, 2, 20, '2024-03-02')"_s);
    }

    // Each call builds a new page, so a second call reruns the recomputation done on opening.
    Tzhgl& open()
    {
        page = std::make_unique<Tzhgl>();
        page->create();
        page->show();
        return *page;
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Turns chart points into plain pairs that EXPECT_EQ can compare and print.
    std::vector<std::pair<QString, double>> points(Chart* chart, int series)
    {
        std::vector<std::pair<QString, double>> out;
        for (const Chart::Point& p : chart->points(series))
            out.emplace_back(p.label, p.value);
        return out;
    }

    std::unique_ptr<Tzhgl> page;
    std::vector<int> opened;
};

TEST_F(AccountManagement, OpeningBringsEveryFigureUpToDateAndListsTheAccounts)
{
    addBooks();
    // Stale figures, as after records saved elsewhere.
    db.exec(u"update s_zhanghu set z_yue = 999, z_shouru = 999"_s);
    open();
    EXPECT_EQ(lines(page->DBGridEh1),
              (QStringList{u"1|现金|¥100.00|¥50.00|¥30.00|¥-20.00|¥0.00|¥0.00|¥100.00"_s,
                           u"2|银行卡|¥1,000.00|¥0.00|¥0.00|¥20.00|¥0.00|¥0.00|¥1,020.00"_s}));
    // The transfers cancel out (-20 + 20 = 0). The total balance 1,120 is 100 + 1,020.
    EXPECT_EQ(footer(page->DBGridEh1),
              u"|总计：|¥1,100.00|¥50.00|¥30.00|¥0.00|¥0.00|¥0.00|¥1,120.00"_s);
    EXPECT_TRUE(page->DBGridEh1->isColumnHidden(0));
    // The recomputed balance is written back to the table, not only shown.
    EXPECT_EQ(db.scalar(u"select z_yue from s_zhanghu where id = 1"_s).toMoney(),
              Money::fromInt(100));
    EXPECT_EQ(page->DBGridEh1->toolTip(), u"初始金额输入时，请在半角或英文状态下输入数字。"_s);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(AccountManagement, OnlyTheNameAndOpeningBalanceCanBeEdited)
{
    addBooks();
    open();
    const QAbstractItemModel* model = page->DBGridEh1->model();
    // Column 0, the hidden id, is not checked.
    for (int column = Name; column <= Balance; ++column)
        EXPECT_EQ(bool(model->flags(model->index(0, column)) & Qt::ItemIsEditable),
                  column == Name || column == Opening)
            << column;
}

TEST_F(AccountManagement, TheChartsShowTheBalancesAndIncomeAndExpensePerAccount)
{
    addBooks();
    open();
    // DBChart1's only series is the balances; DBChart2 has income as series 0 and expense as
    // series 1.
    EXPECT_EQ(points(page->DBChart1, 0),
              (std::vector<std::pair<QString, double>>{{u"现金"_s, 100}, {u"银行卡"_s, 1020}}));
    EXPECT_EQ(page->DBChart1->points(0)[0].color, ChartListBinding::paletteColor(0));
    EXPECT_EQ(page->DBChart1->points(0)[1].color, ChartListBinding::paletteColor(1))
        << "each bar its own colour";
    EXPECT_EQ(points(page->DBChart2, 0),
              (std::vector<std::pair<QString, double>>{{u"现金"_s, 50}, {u"银行卡"_s, 0}}));
    EXPECT_EQ(points(page->DBChart2, 1),
              (std::vector<std::pair<QString, double>>{{u"现金"_s, 30}, {u"银行卡"_s, 0}}));
    EXPECT_TRUE(page->DBChart2->style().legend);
    EXPECT_FALSE(page->DBChart1->style().legend);
}

TEST_F(AccountManagement, NoAccountsGiveAnEmptyGridAndEmptyCharts)
{
    open();
    EXPECT_EQ(page->DBGridEh1->gridModel()->rowCount(), 0);
    EXPECT_TRUE(page->DBChart1->points(0).empty());
    EXPECT_TRUE(page->DBChart2->points(0).empty());
    EXPECT_TRUE(page->DBChart2->points(1).empty());
    click(page->Button2); // 删除 with nothing to delete: asked, then nothing happens
    EXPECT_EQ(ui.messageTexts(), QStringList{u"是否确定删除记录？"_s});
    EXPECT_EQ(page->DBGridEh1->gridModel()->rowCount(), 0);
}

TEST_F(AccountManagement, FooterSumsFollowAnEditedOpeningBalanceBeforeSaving)
{
    addBooks();
    open();
    typeIntoCell(page->DBGridEh1, 0, Opening, u"250.5"_s);
    // 250.5 + 1,000 = 1,250.50: the footer follows the cell at once.
    EXPECT_EQ(page->DBGridEh1->footerText(Opening), u"¥1,250.50"_s);
    EXPECT_EQ(page->DBGridEh1->footerText(Balance), u"¥1,120.00"_s)
        << "the balance waits for the next recomputation";
    EXPECT_EQ(db.scalar(u"select z_zero from s_zhanghu where id = 1"_s).toMoney(),
              Money::fromInt(100))
        << "nothing written yet";

    click(page->Button3); // 保存
    EXPECT_EQ(ui.messageTexts(), QStringList{u"保存成功"_s});
    // The units here are ten-thousandths: 250.5 is 2505000.
    EXPECT_EQ(db.scalar(u"select z_zero from s_zhanghu where id = 1"_s).toMoney(),
              Money::fromUnits(2505000));
    EXPECT_EQ(db.scalar(u"select z_yue from s_zhanghu where id = 1"_s).toMoney(),
              Money::fromInt(100))
        << "saving does not recompute";
}

// An opening balance is saved as the number it plainly is, or refused there and then:
// never saved as the old amount with "保存成功".
TEST_F(AccountManagement, OpeningBalancesAreSavedAsTypedOrRefusedBeforeSaving)
{
    addBooks();
    open();
    DataGrid* grid = page->DBGridEh1;
    typeIntoCell(grid, 0, Opening, u"1,234.50"_s);
    auto* editor = qobject_cast<QLineEdit*>(openCellEditor(grid, 1, Opening));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // Typed without Enter, so the text stays in the open editor when 保存 is pressed.
    QTest::keyClicks(editor, u"abc"_s);
    click(page->Button3); // 保存 with the text still in the cell
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Row 0's valid 1,234.50 is not written either: one bad cell refuses the whole save.
    EXPECT_EQ(ui.messageTexts(), QStringList{u"'abc' 不是有效的浮点数值。"_s});
    EXPECT_EQ(db.scalar(u"select z_zero from s_zhanghu where id = 1"_s).toMoney(),
              Money::fromInt(100))
        << "nothing written";
    EXPECT_EQ(db.scalar(u"select z_zero from s_zhanghu where id = 2"_s).toMoney(),
              Money::fromInt(1000));
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(editor->text(), u"abc"_s) << "left to be put right";

    editor->selectAll();
    QTest::keyClicks(editor, u"12,345"_s);
    click(page->Button3);
    EXPECT_EQ(ui.messageTexts().last(), u"保存成功"_s);
    // The thousands separators are accepted: "1,234.50" becomes 1234.5 and "12,345" becomes 12345.
    EXPECT_EQ(db.scalar(u"select z_zero from s_zhanghu where id = 1"_s).toMoney(),
              Money::fromUnits(12345000));
    EXPECT_EQ(db.scalar(u"select z_zero from s_zhanghu where id = 2"_s).toMoney(),
              Money::fromInt(12345));

    editor = qobject_cast<QLineEdit*>(openCellEditor(grid, 0, Opening));
    ASSERT_NE(editor, nullptr);
    // The cell is emptied and left open, and the save picks up the empty text.
    editor->clear();
    click(page->Button3);
    EXPECT_EQ(ui.messageTexts().last(), u"保存成功"_s);
    EXPECT_TRUE(db.scalar(u"select z_zero from s_zhanghu where id = 1"_s).isNull())
        << "an emptied opening balance is empty";
}

TEST_F(AccountManagement, ANewAccountGetsItsFiguresTheNextTimeThePageOpens)
{
    addBooks();
    open();
    click(page->Button1); // 增加
    EXPECT_EQ(page->DBGridEh1->gridModel()->rowCount(), 3);
    EXPECT_EQ(page->DBGridEh1->currentIndex().row(), 2);
    EXPECT_TRUE(page->DBGridEh1->isEditing()) << "the new row is open for typing";
    typeIntoCell(page->DBGridEh1, 2, Name, u"信用卡"_s);
    typeIntoCell(page->DBGridEh1, 2, Opening, u"-300"_s);
    EXPECT_EQ(points(page->DBChart1, 0).back().first, u"信用卡"_s)
        << "the charts follow the list before it is saved";
    click(page->Button3);
    EXPECT_EQ(ui.messageTexts(), QStringList{u"保存成功"_s});
    EXPECT_EQ(db.column(u"select z_name from s_zhanghu order by id"_s),
              (QStringList{u"现金"_s, u"银行卡"_s, u"信用卡"_s}));
    // The new account's balance is not -300 until the page opens again.
    EXPECT_NE(db.scalar(u"select z_yue from s_zhanghu where z_name = '信用卡'"_s).toMoney(),
              Money::fromInt(-300));

    open();
    EXPECT_EQ(db.scalar(u"select z_yue from s_zhanghu where z_name = '信用卡'"_s).toMoney(),
              Money::fromInt(-300));
    // An account with no history has a balance equal to its opening amount.
    EXPECT_EQ(page->DBGridEh1->cellText(2, Balance), u"¥-300.00"_s);
}

TEST_F(AccountManagement, CancelInTheDeleteQuestionChangesNothing)
{
    addBooks();
    open();
    page->DBGridEh1->setCurrentRow(0);
    // The answer is queued before the click so the question gets Cancel.
    ui.queueAnswer(MessageResult::Cancel);
    click(page->Button2);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, u"是否确定删除记录？"_s);
    EXPECT_EQ(ui.messages()[0].caption, u"系统提示"_s);
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Question);
    EXPECT_EQ(ui.messages()[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(page->DBGridEh1->gridModel()->rowCount(), 2);
    EXPECT_EQ(db.scalar(u"select count(*) from s_zhanghu"_s).toInt(), 2);
}

// The deletion goes out at once together with edits not yet saved; the account's
// records and transfers stay where they are.
TEST_F(AccountManagement, DeletingWritesAtOnceWithThePendingEditsAndKeepsTheHistory)
{
    addBooks();
    open();
    // The rename is still unsaved when the delete is made.
    typeIntoCell(page->DBGridEh1, 1, Name, u"工商银行"_s);
    page->DBGridEh1->setCurrentRow(0);
    click(page->Button2);
    EXPECT_EQ(ui.messageTexts(), QStringList{u"是否确定删除记录？"_s}) << "no success message";
    EXPECT_EQ(db.column(u"select z_name from s_zhanghu"_s), QStringList{u"工商银行"_s});
    EXPECT_EQ(db.scalar(u"select count(*) from s_shouru where s_zhanghuid = 1"_s).toInt(), 1);
    EXPECT_EQ(db.scalar(u"select count(*) from s_zhanghuzz where zh1 = 1"_s).toInt(), 1);
    // The renamed bank card keeps its balance of 1,020 in the chart.
    EXPECT_EQ(points(page->DBChart1, 0),
              (std::vector<std::pair<QString, double>>{{u"工商银行"_s, 1020}}));
}

// A row changed elsewhere since the page loaded it refuses the whole batch.
TEST_F(AccountManagement, AFailedSaveRollsBackSaysSoAndKeepsTheEdits)
{
    addBooks();
    open();
    typeIntoCell(page->DBGridEh1, 0, Opening, u"5"_s);
    click(page->Button1);
    typeIntoCell(page->DBGridEh1, 2, Name, u"信用卡"_s);
    // The stored opening amount no longer matches what the page loaded, which makes the save fail.
    db.exec(u"update s_zhanghu set z_zero = 7 where id = 1"_s);
    click(page->Button3);
    EXPECT_EQ(ui.messageTexts(), QStringList{u"保存失败"_s});
    // The new 信用卡 row was not inserted either, and id 1 keeps 7, not 5.
    EXPECT_EQ(db.scalar(u"select count(*) from s_zhanghu"_s).toInt(), 2) << "rolled back";
    EXPECT_EQ(db.scalar(u"select z_zero from s_zhanghu where id = 1"_s).toMoney(),
              Money::fromInt(7));
    EXPECT_EQ(lines(page->DBGridEh1).size(), 3);
    EXPECT_EQ(page->DBGridEh1->cellText(0, Opening), u"¥5.00"_s) << "the list as it was";
}

// An account renamed on another computer since the page loaded it is not deleted, and
// the page does not pretend it was: the row stays and the page says why.
TEST_F(AccountManagement, AFailedDeleteKeepsTheRowAndSaysTheDataChangedElsewhere)
{
    addBooks();
    open();
    // The change happens after the page loaded the row, so the delete does not find the row as
    // loaded.
    db.exec(u"update s_zhanghu set z_name = '零钱' where id = 1"_s);
    page->DBGridEh1->setCurrentRow(0);
    click(page->Button2);
    EXPECT_EQ(ui.messageTexts(),
              (QStringList{u"是否确定删除记录？"_s, RecordSet::changedElsewhereText()}));
    EXPECT_EQ(db.scalar(u"select count(*) from s_zhanghu"_s).toInt(), 2);
    EXPECT_EQ(page->DBGridEh1->gridModel()->rowCount(), 2);
    EXPECT_EQ(page->DBGridEh1->currentRow(), 0);
}

TEST_F(AccountManagement, AFailedRecomputationShowsNeitherListNorCharts)
{
    addBooks();
    // Without the transfers table, the recomputation run by create() fails.
    db.exec(u"drop table s_zhanghuzz"_s);
    page = std::make_unique<Tzhgl>();
    EXPECT_THROW(page->create(), DbError);
    EXPECT_EQ(page->DBGridEh1->gridModel()->rowCount(), 0);
    EXPECT_TRUE(page->DBChart1->points(0).empty());
    EXPECT_TRUE(page->DBChart2->points(0).empty());
}

TEST_F(AccountManagement, TheSideTabsOpenTransferAndReport)
{
    open();
    ASSERT_NE(page->Image2, nullptr);
    ASSERT_NE(page->Image3, nullptr);
    QTest::mouseClick(page->Image2, Qt::LeftButton);
    // The first tab hides the page, so it is shown again before the second tab is clicked.
    EXPECT_FALSE(page->isVisible());
    page->show();
    QTest::mouseClick(page->Image3, Qt::LeftButton);
    // The module numbers are recorded in click order.
    EXPECT_EQ(opened, (std::vector<int>{8, 9}));
}

} // namespace
