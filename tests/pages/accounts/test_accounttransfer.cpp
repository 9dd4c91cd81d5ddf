/*
 * Exercises the Tzhzz transfer page. The fixture seeds three accounts with z_zero values. Tests
 * insert transfers or enter them in the grid, save and delete them, and read back the grid text
 * and two pie charts: totals out of and into each account. balance() reads z_yue after
 * RecomputeBalances has rebuilt it from the stored transfers. The module opener logs which modules
 * the side tabs open.
 */
#include "accounts/tzhzz.h"

#include "balances.h"
#include "gridinput.h"
#include "gridtext.h"
#include "platform/ui/printers.h"
#include "programtest.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The grid's columns: the hidden id, then the two accounts, amount, day and remark.
enum Column
{
    From = 1,
    To,
    Amount,
    Day,
    Remark
};

using Slices = std::vector<std::pair<QString, double>>;

class AccountTransfer : public ProgramTest
{
protected:
    AccountTransfer()
    {
        // z_zero is where recomputed balances start: 现金 100 + 300 received = 400, and 银行卡 1000 −
        // 300 = 700.
        db.exec(u"insert into s_zhanghu (id, z_name, z_zero) values (1, '现金', 100), "
                u"(2, '银行卡', 1000), (3, '信用卡', 0)"_s);
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~AccountTransfer() override { Page::setModuleOpener(nullptr); }

    void addTransfer(const Value& from, const Value& to, int amount, const QString& remark = {})
    {
        // Every inserted transfer has the same day. Ids follow insertion order, as the listed 1,
        // 2, 3 show.
        db.exec(u"insert into s_zhanghuzz (zh1, zh2, zXmoney, zdate, other) "
                u"values (:a, :b, :m, '2024-03-02', :o)"_s,
                {{u"a"_s, from}, {u"b"_s, to}, {u"m"_s, amount}, {u"o"_s, remark}});
    }

    Tzhzz& open()
    {
        page = std::make_unique<Tzhzz>();
        page->create();
        page->show();
        return *page;
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    Slices slices(Chart* chart)
    {
        Slices out;
        // Only series 0 is read. Sorting by label, then value, lets the comparison ignore the
        // chart's point order.
        for (const Chart::Point& p : chart->points(0))
            out.emplace_back(p.label, p.value);
        std::sort(out.begin(), out.end());
        return out;
    }
    Money balance(int account)
    {
        return db.scalar(u"select z_yue from s_zhanghu where id = :id"_s, {{u"id"_s, account}})
            .toMoney();
    }

    std::unique_ptr<Tzhzz> page;
    std::vector<int> opened;
};

TEST_F(AccountTransfer, ListsTransfersWithAccountNamesAndChartsTheTotalsOutAndIn)
{
    // Out chart: 银行卡 500 + 200 = 700 and 现金 50. In chart: 信用卡 500 + 50 = 550 and 现金 200.
    addTransfer(2, 3, 500, u"还信用卡"_s);
    addTransfer(2, 1, 200);
    addTransfer(1, 3, 50);
    open();
    // A transfer without a remark ends in an empty last field.
    EXPECT_EQ(lines(page->DBGridEh1), (QStringList{u"1|银行卡|信用卡|¥500.00|2024-03-02|还信用卡"_s,
                                                   u"2|银行卡|现金|¥200.00|2024-03-02|"_s,
                                                   u"3|现金|信用卡|¥50.00|2024-03-02|"_s}));
    EXPECT_TRUE(page->DBGridEh1->isColumnHidden(0));
    EXPECT_EQ(slices(page->DBChart1), (Slices{{u"现金"_s, 50}, {u"银行卡"_s, 700}}));
    EXPECT_EQ(slices(page->DBChart2), (Slices{{u"信用卡"_s, 550}, {u"现金"_s, 200}}));
    EXPECT_EQ(page->DBChart1->kind(), Chart::Kind::Pie);
    EXPECT_EQ(page->DBChart2->markTexts(), (QStringList{u"信用卡 550"_s, u"现金 200"_s}));
    EXPECT_EQ(page->Label1->text(), u"信用卡还款、银行卡取现金等，可以使用该功能。"_s);
}

TEST_F(AccountTransfer, ATransferAddedInTheGridStoresBothAccountIds)
{
    open();
    click(page->Button1); // 增加
    EXPECT_EQ(page->DBGridEh1->gridModel()->rowCount(), 1);
    // Names are chosen in the cells, but the stored row holds ids 2 and 1.
    chooseInCell(page->DBGridEh1, 0, From, u"银行卡"_s);
    chooseInCell(page->DBGridEh1, 0, To, u"现金"_s);
    typeIntoCell(page->DBGridEh1, 0, Amount, u"300"_s);
    typeIntoCell(page->DBGridEh1, 0, Remark, u"取现金"_s);
    EXPECT_EQ(page->DBGridEh1->cellText(0, From), u"银行卡"_s);
    click(page->Button3); // 保存
    EXPECT_EQ(ui.messageTexts(), QStringList{u"保存成功"_s});
    Query stored(db.connection(), u"select zh1, zh2, zXmoney, other from s_zhanghuzz"_s);
    stored.open();
    ASSERT_EQ(stored.rowCount(), 1);
    EXPECT_EQ(stored.value(0, 0).toInt(), 2);
    EXPECT_EQ(stored.value(0, 1).toInt(), 1);
    EXPECT_EQ(stored.value(0, 2).toMoney(), Money::fromInt(300));
    EXPECT_EQ(stored.value(0, 3).toText(), u"取现金"_s);
    // Saving does not reload the charts, which were empty when the page opened.
    EXPECT_TRUE(page->DBChart1->points(0).empty()) << "the charts stay as they were opened";

    RecomputeBalances(db.connection(), false);
    EXPECT_EQ(balance(1), Money::fromInt(400));
    EXPECT_EQ(balance(2), Money::fromInt(700));
}

TEST_F(AccountTransfer, SameSourceAndTargetCountsInBothPiesAndLeavesTheBalance)
{
    // A self-transfer counts 80 in both the out and the in pie. Its two sides cancel, so the
    // recomputed balance stays 1000.
    addTransfer(2, 2, 80);
    open();
    EXPECT_EQ(slices(page->DBChart1), (Slices{{u"银行卡"_s, 80}}));
    EXPECT_EQ(slices(page->DBChart2), (Slices{{u"银行卡"_s, 80}}));
    RecomputeBalances(db.connection(), false);
    EXPECT_EQ(balance(2), Money::fromInt(1000));
}

// Nothing is checked: a transfer without a target is stored and counted on its one side.
TEST_F(AccountTransfer, ATransferWithoutATargetCountsOnlyForItsSource)
{
    open();
    // A new row with only a source and an amount saves without complaint, and zh2 stays null.
    click(page->Button1);
    chooseInCell(page->DBGridEh1, 0, From, u"现金"_s);
    typeIntoCell(page->DBGridEh1, 0, Amount, u"30"_s);
    click(page->Button3);
    EXPECT_EQ(ui.messageTexts(), QStringList{u"保存成功"_s});
    EXPECT_TRUE(db.scalar(u"select zh2 from s_zhanghuzz"_s).isNull());

    // Reopening reloads the charts: 现金 shows 30 out and nothing shows in. 现金 drops from 100 to 70,
    // and the others keep their starting values.
    open();
    EXPECT_EQ(slices(page->DBChart1), (Slices{{u"现金"_s, 30}}));
    EXPECT_TRUE(page->DBChart2->points(0).empty());
    RecomputeBalances(db.connection(), false);
    EXPECT_EQ(balance(1), Money::fromInt(70));
    EXPECT_EQ(balance(2), Money::fromInt(1000));
    EXPECT_EQ(balance(3), Money::fromInt(0));
}

TEST_F(AccountTransfer, AGoneAccountShowsAnEmptyNameAndNoSlice)
{
    addTransfer(2, 3, 500);
    // Deleting target account 3 keeps the transfer, but its name cell is empty and the in chart
    // has no slice for it.
    db.exec(u"delete from s_zhanghu where id = 3"_s);
    open();
    EXPECT_EQ(lines(page->DBGridEh1), QStringList{u"1|银行卡||¥500.00|2024-03-02|"_s});
    EXPECT_TRUE(page->DBChart2->points(0).empty());
}

TEST_F(AccountTransfer, DeleteAsksAndWritesAtOnceOrChangesNothing)
{
    addTransfer(2, 3, 500);
    addTransfer(1, 3, 50);
    open();
    page->DBGridEh1->setCurrentRow(0);
    // The queued Cancel answers the confirmation, so grid and table both keep two rows.
    ui.queueAnswer(MessageResult::Cancel);
    click(page->Button2);
    EXPECT_EQ(ui.messageTexts(), QStringList{u"是否确定删除记录？"_s});
    EXPECT_EQ(page->DBGridEh1->gridModel()->rowCount(), 2);
    EXPECT_EQ(db.scalar(u"select count(*) from s_zhanghuzz"_s).toInt(), 2);

    ui.clearRecords();
    page->DBGridEh1->setCurrentRow(0);
    // With no answer queued the delete goes through at once. The 2→3 transfer at row 0 is gone and
    // the one from account 1 remains.
    click(page->Button2);
    EXPECT_EQ(ui.messageTexts(), QStringList{u"是否确定删除记录？"_s});
    EXPECT_EQ(db.column(u"select other from s_zhanghuzz"_s).size(), 1);
    EXPECT_EQ(db.scalar(u"select zh1 from s_zhanghuzz"_s).toInt(), 1);
}

TEST_F(AccountTransfer, AFailedSaveSaysSo)
{
    addTransfer(2, 3, 500);
    open();
    typeIntoCell(page->DBGridEh1, 0, Amount, u"600"_s);
    // The edited row is removed from the table before saving, so the save fails and the typed 600
    // stays in the cell.
    db.exec(u"delete from s_zhanghuzz"_s);
    click(page->Button3);
    EXPECT_EQ(ui.messageTexts(), QStringList{u"保存失败"_s});
    EXPECT_EQ(page->DBGridEh1->cellText(0, Amount), u"¥600.00"_s);
}

TEST_F(AccountTransfer, TheSideTabsOpenManagementAndReport)
{
    open();
    QTest::mouseClick(page->Image2, Qt::LeftButton);
    page->show();
    QTest::mouseClick(page->Image3, Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<int>{7, 9}));
}

} // namespace
