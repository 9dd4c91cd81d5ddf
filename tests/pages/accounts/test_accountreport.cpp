/*
 * Drives the Tzhbb account report page against a test database. The fixture seeds categories and
 * accounts; each test inserts records, opens a fresh page and reads back the grid, its footer, the
 * four figure labels and the star picture. query() acts as a user who picks an account item and a
 * record kind and presses 查询. The module opener records which modules the side tabs ask for. Each
 * open() replaces the page, so one test may open several times against changing data.
 */
#include "accounts/tzhbb.h"

#include "gridtext.h"
#include "jpegdecoder.h"
#include "platform/ui/printers.h"
#include "programtest.h"
#include "storedpictures.h"

#include <QtTest/QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

class AccountReport : public ProgramTest
{
protected:
    AccountReport()
    {
        // Each table gets major 1 and its minor 2. addRecord files every record under category id
        // 2, which is why expense rows show 餐费.
        db.exec(u"insert into s_fl_s (id, f_id, f_name) values (1, 0, '职业'), (2, 1, '工资')"_s);
        db.exec(u"insert into s_fl_z (id, f_id, f_name) values (1, 0, '食品'), (2, 1, '餐费')"_s);
        // Requested modules pile up in opened. The destructor clears the opener so that a later
        // fixture never calls into a destroyed test.
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~AccountReport() override { Page::setModuleOpener(nullptr); }

    void addAccount(int id, const QString& name, const Value& balance = Money())
    {
        db.exec(u"insert into s_zhanghu (id, z_name, z_yue) values (:id, :name, :yue)"_s,
                {{u"id"_s, id}, {u"name"_s, name}, {u"yue"_s, balance}});
    }
    // Writes one record for user 1 and category 2 into the named table. Amount, remark, account
    // and day are bound values.
    void addRecord(const QString& table, int account, const QString& day, int amount,
                   const QString& remark = {})
    {
        db.exec(
            u"insert into "_s + table +
                u" (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, s_date) "
                u"values (2, :jine, 1, :other, :account, :day)"_s,
            {{u"jine"_s, amount}, {u"other"_s, remark}, {u"account"_s, account}, {u"day"_s, day}});
    }
    void addExpense(int account, const QString& day, int amount, const QString& remark = {})
    {
        addRecord(u"s_zhichu"_s, account, day, amount, remark);
    }

    // Each call destroys the previous page and builds, fills and shows a new one against the
    // database as it is now.
    Tzhbb& open()
    {
        page = std::make_unique<Tzhbb>();
        page->create();
        page->show();
        return *page;
    }
    // 查询 with the account chosen by its place in the list and the record kind.
    void query(int accountItem, bool income = false)
    {
        // Item 0 is 全部账户 and item n is the n-th account in the list, as the tests below count
        // them.
        page->ComboBox1->setCurrentIndex(accountItem);
        (income ? page->RadioButton1 : page->RadioButton2)->setChecked(true);
        QTest::mouseClick(page->Button1, Qt::LeftButton);
    }
    QStringList remarks()
    {
        QStringList out;
        // Fields run date|category|member|amount|remark, so section 4 onward is the remark.
        // Sorting makes the checks independent of the grid's order.
        for (const QString& line : lines(page->DBGridEh1))
            out << line.section(u'|', 4);
        out.sort();
        return out;
    }
    QStringList figures()
    {
        return {page->Label1->text(), page->Label2->text(), page->Label3->text(),
                page->Label4->text()};
    }

    std::unique_ptr<Tzhbb> page;
    std::vector<int> opened;
};

// By day and, within a day, in the order entered: never by amount, which the date index
// that carries the amount would give.
TEST_F(AccountReport, RecordsComeByDayAndWithinADayInTheOrderEntered)
{
    addAccount(1, u"现金"_s);
    // The 03-03 amounts 8, 7, 13, 4 are in no sorted order, so a sort by amount would show 4, 7,
    // 8, 13 instead. The 03-02 record is entered last but must still come first.
    for (const auto& [day, amount] : {std::pair{u"2024-03-03"_s, 8}, std::pair{u"2024-03-03"_s, 7},
                                      std::pair{u"2024-03-03"_s, 13}, std::pair{u"2024-03-03"_s, 4},
                                      std::pair{u"2024-03-02"_s, 20}})
        addExpense(1, day, amount);
    open();
    QStringList shown;
    // Column 0 is the day and column 3 the amount.
    for (const QString& line : lines(page->DBGridEh1))
        shown << line.section(u'|', 0, 0) + u' ' + line.section(u'|', 3, 3);
    EXPECT_EQ(shown,
              QStringList({u"2024-03-02 ¥20.00"_s, u"2024-03-03 ¥8.00"_s, u"2024-03-03 ¥7.00"_s,
                           u"2024-03-03 ¥13.00"_s, u"2024-03-03 ¥4.00"_s}));
}

TEST_F(AccountReport, OpensOnThisMonthsExpensesOfAllAccounts)
{
    addAccount(1, u"现金"_s);
    addAccount(2, u"银行卡"_s);
    // 02-29 falls before the month and 03-16 after the last shown day, so only the 10 and 25
    // expenses are listed. The income record is left out because expenses are the kind checked at
    // opening.
    addExpense(1, u"2024-02-29"_s, 1, u"上月"_s);
    addExpense(1, u"2024-03-01"_s, 10, u"月初"_s);
    addExpense(2, u"2024-03-15"_s, 25, u"今天"_s);
    addExpense(2, u"2024-03-16"_s, 99, u"明天"_s);
    addRecord(u"s_shouru"_s, 1, u"2024-03-05"_s, 500, u"工资"_s);
    open();

    QStringList accounts;
    for (int i = 0; i < page->ComboBox1->count(); ++i)
        accounts << page->ComboBox1->itemText(i);
    // The list starts with 全部账户, followed by each account name.
    EXPECT_EQ(accounts, (QStringList{u"全部账户"_s, u"现金"_s, u"银行卡"_s}));
    EXPECT_EQ(page->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(page->DateTimePicker1->date(), QDate(2024, 3, 1));
    // The range ends on the fixture's today, the day the 今天 remark marks.
    EXPECT_EQ(page->DateTimePicker2->date(), QDate(2024, 3, 15));
    EXPECT_TRUE(page->RadioButton2->isChecked());
    EXPECT_EQ(remarks(), (QStringList{u"今天"_s, u"月初"_s})) << "both end days included";
    // The member column shows the name of s_user 1, the user addRecord files every record under.
    const QString member = db.scalar(u"select s_name from s_user where id = 1"_s).toText();
    EXPECT_TRUE(
        lines(page->DBGridEh1).contains(u"2024-03-01|餐费|"_s + member + u"|¥10.00|月初"_s));
    // Footer total: 10 + 25 = ¥35.00, under the amount column.
    EXPECT_EQ(footer(page->DBGridEh1), u"总计：|||¥35.00|"_s);
}

TEST_F(AccountReport, ShowsTheRecordsOfOneAccountOrOfTheChosenKind)
{
    addAccount(1, u"现金"_s);
    addAccount(2, u"银行卡"_s);
    addAccount(3, u"信用卡"_s);
    addExpense(1, u"2024-03-02"_s, 10, u"早餐"_s);
    addExpense(2, u"2024-03-03"_s, 20, u"网购"_s);
    addRecord(u"s_shouru"_s, 2, u"2024-03-05"_s, 500, u"工资"_s);
    open();

    // Item 2 is 银行卡, with one expense and a total of ¥20.00. The income kind shows its 工资 record,
    // and item 3 (信用卡) has no records at all.
    query(2);
    EXPECT_EQ(remarks(), QStringList{u"网购"_s});
    EXPECT_EQ(footer(page->DBGridEh1), u"总计：|||¥20.00|"_s);
    query(2, true);
    EXPECT_EQ(remarks(), QStringList{u"工资"_s});
    query(3);
    EXPECT_TRUE(remarks().isEmpty()) << "an account without records in the range";
    // All accounts with income: only the one 工资 record exists.
    query(0, true);
    EXPECT_EQ(remarks(), QStringList{u"工资"_s});
}

// The chosen name is bound, so a quote in it is data like any other letter.
TEST_F(AccountReport, AnAccountNamedWithAQuoteIsFilteredCorrectly)
{
    // Pasting this name into a statement would break its quoting. The test expects no message and
    // only account 1's record.
    addAccount(1, u"O'Neil's card"_s);
    addAccount(2, u"现金"_s);
    addExpense(1, u"2024-03-02"_s, 10, u"书"_s);
    addExpense(2, u"2024-03-03"_s, 20, u"菜"_s);
    open();
    query(1);
    EXPECT_EQ(remarks(), QStringList{u"书"_s});
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(AccountReport, TwoAccountsOfOneNameAreBothMatched)
{
    addAccount(1, u"银行卡"_s);
    addAccount(2, u"银行卡"_s);
    addAccount(3, u"现金"_s);
    addExpense(1, u"2024-03-02"_s, 10, u"甲"_s);
    addExpense(2, u"2024-03-03"_s, 20, u"乙"_s);
    addExpense(3, u"2024-03-03"_s, 40, u"丙"_s);
    open();
    // Item 2 is the second 银行卡. Both accounts of that name match, so only 丙 of 现金 is left out.
    query(2);
    EXPECT_EQ(remarks(), (QStringList{u"乙"_s, u"甲"_s}));
}

// "全部账户" is the first entry, not a name: an account that happens to be called so is
// still one account.
TEST_F(AccountReport, AnAccountCalledLikeTheAllEntryIsStillOneAccount)
{
    addAccount(1, u"全部账户"_s);
    addAccount(2, u"现金"_s);
    addExpense(1, u"2024-03-02"_s, 10, u"甲"_s);
    addExpense(2, u"2024-03-03"_s, 20, u"乙"_s);
    open();
    // Item 1 is the account named 全部账户 and finds only its own record. Item 0 is the real all entry
    // and finds both records.
    query(1);
    EXPECT_EQ(remarks(), QStringList{u"甲"_s});
    query(0);
    EXPECT_EQ(remarks(), (QStringList{u"乙"_s, u"甲"_s}));
}

// A failing statement reaches the standard error box and leaves the list closed, until a
// later 查询 succeeds.
TEST_F(AccountReport, AFailedQueryShowsTheErrorAndLeavesTheListEmpty)
{
    addAccount(1, u"现金"_s);
    addExpense(1, u"2024-03-02"_s, 10, u"早餐"_s);
    addRecord(u"s_shouru"_s, 1, u"2024-03-05"_s, 500, u"工资"_s);
    open();
    ASSERT_EQ(remarks(), QStringList{u"早餐"_s});
    // Dropping the income view makes only income queries fail, so the later expense query still
    // works.
    db.exec(u"drop view v_shouru"_s);
    query(0, true);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
    EXPECT_TRUE(ui.messages()[0].text.contains(u"v_shouru"_s))
        << ui.messages()[0].text.toStdString();
    // The failed query leaves the grid with no rows rather than the earlier expense row.
    EXPECT_EQ(page->DBGridEh1->gridModel()->rowCount(), 0);
    query(0, false);
    EXPECT_EQ(remarks(), QStringList{u"早餐"_s});
}

TEST_F(AccountReport, TheFiguresComeFromTheStoredBalancesAndDebtsOnce)
{
    addAccount(1, u"现金"_s, Money::fromUnits(12345000)); // 1234.5
    addAccount(2, u"银行卡"_s, Money::fromInt(-234));
    // Balances 1234.5 and −234 total 1000.5, shown in Label1 and Label4. Label2 sums s_jie_r's
    // remaining amounts, 300 + 0, and Label3 shows s_jie_c's 70.25.
    db.exec(u"insert into s_jie_r (j_chuMoney, j_yuMoney) values (500, 300), (80, 0)"_s);
    db.exec(u"insert into s_jie_c (j_chuMoney, j_yuMoney) values (70, 70.25)"_s);
    open();
    EXPECT_EQ(figures(), (QStringList{u"1000.5"_s, u"300"_s, u"70.25"_s, u"1000.5"_s}));

    // The balances change behind the page. The query must re-read neither the figures nor the
    // stars, which stay at one for 1000.5.
    db.exec(u"update s_zhanghu set z_yue = 900000"_s);
    query(0);
    EXPECT_EQ(figures(), (QStringList{u"1000.5"_s, u"300"_s, u"70.25"_s, u"1000.5"_s}))
        << "查询 leaves the figures alone";
    EXPECT_EQ(page->shownStars(), 1);
}

TEST_F(AccountReport, EmptySumsShowZeroAndOneStar)
{
    // With no accounts or debts every sum is empty and is shown as 0, and the star level is 1.
    open();
    EXPECT_EQ(figures(), (QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
    EXPECT_EQ(page->shownStars(), 1);
}

// The stars rate the total balance of all accounts; 50000 itself still earns one.
TEST_F(AccountReport, TheStarLevelFollowsTheTotalBalance)
{
    const struct
    {
        std::int64_t units; // total balance in ten-thousandths
        int stars;
    } cases[] = {
        {-5000000, 1},      {0, 1},          {1, 1},          {499999999, 1},
        {500000000, 1},     {500000001, 2},  {2000000000, 2}, {2000000001, 3},
        {5000000000, 3},    {5000000001, 4}, {8000000000, 4}, {8000000001, 5},
        {1000000000000, 5},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty account table and a freshly opened page. It checks the
        // shown level and also starLevel called directly.
        db.exec(u"delete from s_zhanghu"_s);
        // Split over two accounts: the total is what counts.
        addAccount(1, u"现金"_s, Money::fromInt(100));
        // The second account holds the total minus 100, so the sum is exactly c.units, negative
        // cases included.
        addAccount(2, u"银行卡"_s, Money::fromUnits(c.units) - Money::fromInt(100));
        open();
        EXPECT_EQ(page->shownStars(), c.stars)
            << Money::fromUnits(c.units).toPlainText().toStdString();
        EXPECT_EQ(Tzhbb::starLevel(Money::fromUnits(c.units)), c.stars);
    }
}

TEST_F(AccountReport, TheStarPictureShowsItsUpperPartInTheBox)
{
    // 300000 lies between 200000 and 500000, which gives level 3.
    addAccount(1, u"现金"_s, Money::fromInt(300000));
    open();
    ASSERT_EQ(page->shownStars(), 3);
    EXPECT_EQ(page->Image8->size(), QSize(249, 169));
    // The pixmap equals the whole decoded level-3 picture. The 249×169 box, aligned top-left, then
    // shows only its upper part.
    const QImage shown = page->Image8->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage stored = decodeJpeg(StoredPictures::bytes(StoredPictures::starLevel(3)))
                              .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, stored);
    EXPECT_EQ(page->Image8->alignment(), Qt::AlignLeft | Qt::AlignTop);
}

TEST_F(AccountReport, TheSideTabsOpenManagementAndTransfer)
{
    open();
    // Image2 and then Image3 push their module numbers in click order. The page is shown again
    // between the two clicks.
    QTest::mouseClick(page->Image2, Qt::LeftButton);
    page->show();
    QTest::mouseClick(page->Image3, Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<int>{7, 8}));
}

} // namespace
