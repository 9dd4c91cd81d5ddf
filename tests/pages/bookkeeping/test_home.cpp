/*
 * Checks the bookkeeping home page, Tf_main. It covers the nine figure labels, the bar chart in
 * each of its modes, and the messages shown when a query fails. The Home fixture builds on
 * ProgramTest, whose db and ui the tests use to seed rows and read back messages. Each test first
 * inserts categories, accounts, records and debts through the helpers and then calls open(),
 * because the figures and the first chart come from what the database holds when the page is
 * created. Clicks on Image2–Image7 switch the chart mode, and bars() turns whatever the chart has
 * drawn into comparable text.
 */
#include "bookkeeping/tf_main.h"

#include "programtest.h"
#include "qtwarnings.h"
#include "ui/handlers.h"

#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

// Red and green are named so expected strings can read "red=150 green=30". Any other colour falls
// back to QColor::name(), the "#rrggbb" form.
QString colorName(const QColor& color)
{
    if (color == QColor(Qt::red))
        return u"red"_s;
    if (color == QColor(Qt::green))
        return u"green"_s;
    return color.name();
}

// Only a horizontal category axis yields labels. For any other axis the list is empty, so bars()
// reports nothing for such a chart.
QStringList axisLabels(Chart* chart)
{
    const Chart::DrawnAxis axis = chart->drawing().categoryAxis;
    return axis.orientation == Qt::Horizontal ? axis.categories : QStringList();
}

// What the chart draws: per category on the axis, left to right, the bar of each series
// shown, as "label: red=150 green=30".
QStringList bars(Chart* chart)
{
    // The axis labels drive the loop. Bar i of every series is read against label i, so a series
    // shorter than the axis would be read past its end.
    const QStringList labels = axisLabels(chart);
    const Chart::Drawing drawing = chart->drawing();
    QStringList out;
    // The pie check sits in the loop condition, so a pie chart gives an empty list whatever its
    // axis holds.
    for (int i = 0; drawing.kind != Chart::Kind::Pie && i < labels.size(); ++i) {
        QStringList values;
        // With 'g' and 12 significant digits, sums such as 1021.51 print without binary-fraction
        // digits or an exponent, as long as they stay within 12 digits.
        for (const Chart::DrawnBarSet& set : drawing.barSets)
            values << colorName(set.color) + u'=' +
                          QString::number(set.values.at(std::size_t(i)), 'g', 12);
        out << labels[i] + u": "_s + values.join(u' ');
    }
    return out;
}

class Home : public ProgramTest
{
protected:
    // Seeds one income major and one expense major, both id 1 with f_id 0, so that addCategory's
    // minors have a parent. It also adds members 2 and 3. Member 1, which the tests label 管理员, is
    // not inserted here.
    Home()
    {
        db.exec(u"insert into s_fl_s (id, f_id, f_name) values (1, 0, '职业收入')"_s);
        db.exec(u"insert into s_fl_z (id, f_id, f_name) values (1, 0, '日常支出')"_s);
        db.exec(u"insert into s_user (id, s_name) values (2, '妈妈'), (3, '孩子')"_s);
    }

    // A minor category under the one major of its table.
    void addCategory(const QString& table, int id, const QString& name)
    {
        // The table name is concatenated into the SQL because it varies between the income and
        // expense trees, while the values are bound. Every minor gets f_id 1.
        db.exec(u"insert into "_s + table + u" (id, f_id, f_name) values (:id, 1, :name)"_s,
                {{u"id"_s, id}, {u"name"_s, name}});
    }
    void addAccount(int id, const QString& name, const Value& opening)
    {
        // A null Value leaves the account without an opening balance. The total-balance test
        // relies on such accounts being left out of Label6.
        db.exec(u"insert into s_zhanghu (id, z_name, z_zero) values (:id, :name, :zero)"_s,
                {{u"id"_s, id}, {u"name"_s, name}, {u"zero"_s, opening}});
    }
    // Fields are filled in declaration order, so {day, "300", 2, 1, 3} is category 2, account 1,
    // member 3. The defaults point at the minor and the cash account that addBasics creates.
    struct Record
    {
        QString day;
        QString amount;
        int category = 2;
        int account = 1;
        int member = 1;
    };
    void addRecord(const QString& table, const Record& r)
    {
        // The amount must be a valid Money string, because .value() is taken from Money::parse
        // without a check. s_other is always stored as an empty string.
        db.exec(u"insert into "_s + table +
                    u" (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, s_date) "
                    u"values (:f, :jine, :user, '', :account, :day)"_s,
                {{u"f"_s, r.category},
                 {u"jine"_s, Money::parse(r.amount).value()},
                 {u"user"_s, r.member},
                 {u"account"_s, r.account},
                 {u"day"_s, r.day}});
    }
    void addIncome(const Record& r) { addRecord(u"s_shouru"_s, r); }
    void addExpense(const Record& r) { addRecord(u"s_zhichu"_s, r); }
    // A debt of `table` (s_jie_r or s_jie_c) with what is still open of it.
    void addDebt(const QString& table, int account, const QString& principal,
                 const QString& remaining)
    {
        // Every debt gets the same date, counterparty and j_ruMoney of 0. In the exact-sums test
        // the s_jie_r principals are added to their account and the s_jie_c principals are
        // subtracted, while j_yuMoney feeds Label4 and Label5.
        db.exec(u"insert into "_s + table +
                    u" (j_date, j_chuMoney, j_ruMoney, j_yuMoney, j_jiege, j_jiekuanren, z_id) "
                    u"values ('2024-01-01', :chu, 0, :yu, '邻居', 1, :z)"_s,
                {{u"chu"_s, Money::parse(principal).value()},
                 {u"yu"_s, Money::parse(remaining).value()},
                 {u"z"_s, account}});
    }
    // The usual setting: one income and one expense category, one cash account.
    void addBasics()
    {
        // Id 2 in both category tables matches Record's default category, so records added without
        // a category land here.
        addCategory(u"s_fl_s"_s, 2, u"工资"_s);
        addCategory(u"s_fl_z"_s, 2, u"餐费"_s);
        addAccount(1, u"现金"_s, Money());
    }

    Tf_main& open()
    {
        // Each call builds a new page and destroys the previous one, so looping tests open a fresh
        // page per case.
        page = std::make_unique<Tf_main>();
        // Running create() under OnError::Show turns an error it raises into a message in ui. The
        // failing-recomputation test counts on exactly one such message.
        runUnder(OnError::Show, [this] { page->create(); });
        page->show();
        return *page;
    }

    // Label2 … Label10, in the order of their numbers.
    QStringList figures() const
    {
        // Index 0 is Label2. In order, the tests read these as total income, total expense, open
        // s_jie_r debt, open s_jie_c debt, total balance, this month's income and expense, then
        // last month's income and expense.
        QStringList out;
        for (const QLabel* label :
             {page->Label2, page->Label3, page->Label4, page->Label5, page->Label6, page->Label7,
              page->Label8, page->Label9, page->Label10})
            out << label->text();
        return out;
    }

    // Owned by the fixture and replaced by open(). Helpers such as figures() need open() to have
    // run first.
    std::unique_ptr<Tf_main> page;
};

TEST_F(Home, EmptyDatabaseShowsZerosAnEmptyTotalBalanceAndAnEmptyChart)
{
    open();

    // Label6, fifth here, is the one left empty.
    EXPECT_EQ(figures(),
              QStringList({u"0"_s, u"0"_s, u"0"_s, u"0"_s, u""_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
    // With no accounts the category axis has no labels, so bars() has nothing to list.
    EXPECT_TRUE(bars(page->DBChart1).isEmpty());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// Balances of no money, or owed money, still make a chart with an axis and a 0 on each
// bar, and Qt has nothing to warn about.
TEST_F(Home, ZeroAndNegativeBalancesDrawWithoutWarnings)
{
    struct Case
    {
        const char* what;
        std::vector<Money> balances;
        QStringList marks;
    };
    const Case cases[] = {
        {"every balance zero", {Money(), Money()}, {u"0"_s, u"0"_s}},
        {"only a credit card owing", {Money::fromInt(-80)}, {u"-80"_s}},
        {"no accounts", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Accounts are cleared at the start of each case, so the balances of earlier cases do not
        // add to this one.
        db.exec(u"delete from s_zhanghu"_s);
        for (std::size_t i = 0; i < c.balances.size(); ++i)
            addAccount(int(i) + 1, u"账户"_s + QString::number(i + 1), c.balances[i]);
        // The guard lives until the end of the iteration, covering open(), flush() and grab().
        const QtWarnings warnings;
        open();
        // The chart is flushed before it is grabbed and its marks are read, so both reflect this
        // case's balances.
        page->DBChart1->flush();
        EXPECT_FALSE(page->DBChart1->grab().isNull());
        EXPECT_EQ(QtWarnings::take(), QStringList());
        EXPECT_EQ(page->DBChart1->markTexts(), c.marks);
    }
}

TEST_F(Home, FiguresAreExactSumsOfRecordsDebtsAndRecomputedBalances)
{
    addBasics();
    addAccount(2, u"银行卡"_s, Money());
    // Account 1 was added with an empty opening balance, and this sets it to 1000 after the fact.
    db.exec(u"update s_zhanghu set z_zero=1000 where id=1"_s);
    addIncome({u"2024-03-01"_s, u"0.1"_s});
    addIncome({u"2024-03-15"_s, u"0.2"_s});
    // Category 2 on account 2, the bank card. The 2023 record on the next line counts in the
    // totals but falls outside both month figures.
    addIncome({u"2024-02-10"_s, u"1234.5"_s, 2, 2});
    addIncome({u"2023-12-31"_s, u"7"_s, 2, 2});
    addExpense({u"2024-03-02"_s, u"80"_s});
    addExpense({u"2024-02-29"_s, u"19.99"_s, 2, 2});
    addDebt(u"s_jie_r"_s, 1, u"500"_s, u"300"_s);
    addDebt(u"s_jie_r"_s, 1, u"60"_s, u"0"_s);
    addDebt(u"s_jie_c"_s, 2, u"200"_s, u"150.5"_s);
    // Stale figures, as another page may have left them.
    db.exec(u"update s_zhanghu set z_yue=99999"_s);

    // Every z_yue was set to 99999, yet the expected figures match sums of the records, so the
    // page recomputes the balances instead of reading them.
    open();

    // 现金 1000 + 0.3 - 80 + 560 borrowed; 银行卡 1241.5 - 19.99 - 200 lent.
    EXPECT_EQ(figures(), QStringList({u"1241.8"_s, u"99.99"_s, u"300"_s, u"150.5"_s, u"2501.81"_s,
                                      u"0.3"_s, u"80"_s, u"1234.5"_s, u"19.99"_s}));
    // Label6's 2501.81 is the sum of these two bars, 1480.3 + 1021.51.
    EXPECT_EQ(bars(page->DBChart1), QStringList({u"现金: red=1480.3"_s, u"银行卡: red=1021.51"_s}));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Home, TotalBalanceIsEmptyOnlyWithoutAnyBalance)
{
    struct Case
    {
        const char* what;
        std::vector<Value> openings;
        QString shown;
    };
    const Case cases[] = {
        {"no accounts", {}, u""_s},
        {"balances summing to zero", {Money::fromInt(50), Money::fromInt(-50)}, u"0"_s},
        {"a negative balance", {Money::fromInt(-80)}, u"-80"_s},
        {"an account without opening balance is left out", {Value(), Money::fromInt(10)}, u"10"_s},
        {"only accounts without opening balance", {Value()}, u""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec(u"delete from s_zhanghu"_s);
        // Ids start at 1 and follow the order of the case's openings.
        int id = 0;
        for (const Value& opening : c.openings) {
            ++id;
            addAccount(id, u"账户"_s + QString::number(id), opening);
        }
        open();
        // A zero total shows "0". Only a set with no counted balance at all leaves Label6 empty.
        EXPECT_EQ(page->Label6->text(), c.shown);
    }
}

TEST_F(Home, MonthFiguresFollowTheCalendarMonthsOfToday)
{
    addBasics();
    // Each day's amount is a power of two, so every sum names its days.
    const QString days[] = {u"2023-12-31"_s, u"2024-01-01"_s, u"2024-01-31"_s, u"2024-02-01"_s,
                            u"2024-02-29"_s, u"2024-03-01"_s, u"2024-03-31"_s, u"2024-04-01"_s};
    // The amounts run 1, 2, 4 … 128 over the eight days. For 31 March, March holds 32 + 64 = 96
    // and February holds 8 + 16 = 24. For 15 January, January holds 2 + 4 = 6 and December 2023
    // holds 1.
    int amount = 1;
    for (const QString& day : days) {
        addIncome({day, QString::number(amount)});
        addExpense({day, QString::number(amount * 1000)});
        amount *= 2;
    }
    struct Case
    {
        QDate today;
        QString thisMonth;
        QString lastMonth;
    };
    const Case cases[] = {
        {QDate(2024, 3, 31), u"96"_s, u"24"_s}, // one month back is 29 February
        {QDate(2024, 3, 1), u"96"_s, u"24"_s},
        {QDate(2024, 1, 15), u"6"_s, u"1"_s}, // the previous month is last year's December
        {QDate(2024, 4, 1), u"128"_s, u"96"_s},
        {QDate(2024, 5, 31), u"0"_s, u"128"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // The date is fixed before open(), so the month figures are computed against it.
        Clock::setFixedDate(c.today);
        open();
        EXPECT_EQ(page->Label7->text(), c.thisMonth);
        EXPECT_EQ(page->Label9->text(), c.lastMonth);
        EXPECT_EQ(page->Label8->text(), QString::number(c.thisMonth.toInt() * 1000));
        EXPECT_EQ(page->Label10->text(), QString::number(c.lastMonth.toInt() * 1000));
        // The total of all income is 1 + 2 + … + 128 = 255 whatever today is.
        EXPECT_EQ(page->Label2->text(), u"255"_s);
    }
}

TEST_F(Home, CreationDeletesRecordsOfDeletedCategoriesAndRecomputesWithoutThem)
{
    addBasics();
    addIncome({u"2024-03-01"_s, u"100"_s});
    // Categories 7 and 8 exist in neither category table, so these records stand for categories
    // that were deleted.
    addIncome({u"2024-03-02"_s, u"40"_s, 7});
    addExpense({u"2024-03-03"_s, u"30"_s});
    addExpense({u"2024-03-04"_s, u"5"_s, 8});

    open();

    EXPECT_EQ(db.column(u"select s_jine from s_shouru"_s), QStringList({u"100"_s}));
    EXPECT_EQ(db.column(u"select s_jine from s_zhichu"_s), QStringList({u"30"_s}));
    // The recomputed balance of 70 is 100 − 30, from the surviving records only.
    EXPECT_EQ(db.column(u"select z_yue from s_zhanghu"_s), QStringList({u"70"_s}));
    EXPECT_EQ(figures(), QStringList({u"100"_s, u"30"_s, u"0"_s, u"0"_s, u"70"_s, u"100"_s, u"30"_s,
                                      u"0"_s, u"0"_s}));
}

TEST_F(Home, LabelsChartAndButtonsLieOverTheBackground)
{
    addBasics();
    // The amount is too wide for Label7's box, which is what the geometry check below guards.
    addIncome({u"2024-03-01"_s, u"12345678901.23"_s});
    open();

    const std::pair<const QLabel*, QRect> labels[] = {
        {page->Label7, QRect(576, 88, 108, 16)},  {page->Label9, QRect(816, 81, 108, 16)},
        {page->Label8, QRect(576, 158, 108, 16)}, {page->Label10, QRect(816, 150, 108, 16)},
        {page->Label2, QRect(576, 235, 129, 16)}, {page->Label3, QRect(574, 281, 129, 16)},
        {page->Label4, QRect(802, 239, 129, 16)}, {page->Label5, QRect(804, 287, 129, 16)},
        {page->Label6, QRect(820, 345, 113, 16)},
    };
    for (const auto& [label, area] : labels) {
        SCOPED_TRACE(label->text().toStdString());
        // A figure wider than its box is cut off; the box keeps its place and size.
        EXPECT_EQ(label->geometry(), area);
        EXPECT_EQ(label->font().pixelSize(), 16);
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_FALSE(label->autoFillBackground());
    }
    // The label keeps its full text even though only part of it fits in the box.
    EXPECT_EQ(page->Label7->text(), u"12345678901.23"_s);

    EXPECT_EQ(page->DBChart1->geometry(), QRect(36, 34, 433, 352));
    const Chart::Drawing drawing = page->DBChart1->drawing();
    EXPECT_FALSE(drawing.legend);
    EXPECT_TRUE(drawing.title.isEmpty());
    EXPECT_TRUE(page->DBChart1->style().marks);

    const std::pair<const QLabel*, QRect> buttons[] = {
        {page->Image2, QRect(45, 425, 136, 41)},  {page->Image3, QRect(192, 425, 139, 41)},
        {page->Image4, QRect(341, 425, 139, 41)}, {page->Image5, QRect(491, 425, 139, 41)},
        {page->Image6, QRect(640, 426, 139, 41)}, {page->Image7, QRect(788, 425, 139, 41)},
    };
    for (const auto& [button, area] : buttons) {
        EXPECT_EQ(button->geometry(), area);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
}

TEST_F(Home, AccountsOfOneNameShowAsOneBar)
{
    addAccount(1, u"现金"_s, Money::fromInt(100));
    addAccount(2, u"银行卡"_s, Money::fromInt(20));
    addAccount(3, u"现金"_s, Money::parse(u"50.5"_s).value());

    open();

    // Accounts 1 and 3 share the name 现金, so their balances are added into one bar: 100 + 50.5 =
    // 150.5.
    EXPECT_EQ(bars(page->DBChart1), QStringList({u"现金: red=150.5"_s, u"银行卡: red=20"_s}));
}

TEST_F(Home, MonthModesShowTheTwelveLatestMonthsNewestFirst)
{
    addBasics();
    // January 2023 to March 2024 without June 2023: fourteen months.
    for (QDate month(2023, 1, 1); month <= QDate(2024, 3, 1); month = month.addMonths(1)) {
        if (month == QDate(2023, 6, 1))
            continue;
        // Each month's record falls on the 10th. The twelve months expected below start at March
        // 2023, so January and February 2023 are left out.
        const QString day = month.addDays(9).toString(Qt::ISODate);
        addIncome({day, QString::number(month.month())});
        addIncome({day, u"0.5"_s});
        addExpense({day, QString::number(month.month() * 10)});
    }
    open();
    const QString months[] = {u"2024-03"_s, u"2024-02"_s, u"2024-01"_s, u"2023-12"_s,
                              u"2023-11"_s, u"2023-10"_s, u"2023-09"_s, u"2023-08"_s,
                              u"2023-07"_s, u"2023-05"_s, u"2023-04"_s, u"2023-03"_s};
    QStringList income, expense;
    for (const QString& month : months) {
        // The last two characters give the month number, e.g. "2024-03" gives 3, which makes
        // income 3.5 and expense 30.
        const int number = month.right(2).toInt();
        income << month + u": red="_s + QString::number(number + 0.5);
        expense << month + u": red="_s + QString::number(number * 10);
    }

    // Image3 selects income by month and Image4 expense by month.
    QTest::mouseClick(page->Image3, Qt::LeftButton);
    EXPECT_EQ(bars(page->DBChart1), income);
    QTest::mouseClick(page->Image4, Qt::LeftButton);
    EXPECT_EQ(bars(page->DBChart1), expense);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Home, CategoryModesShowTheLargestCategoriesWithTiesAtTheTwelfth)
{
    // Fourteen categories of each kind: 190, 180, … 90, then 50, 50 and 40.
    const int sums[] = {190, 180, 170, 160, 150, 140, 130, 120, 110, 100, 90, 50, 50, 40};
    for (int i = 0; i < 14; ++i) {
        const int id = i + 2;
        // Names run from 收入A/支出A to 收入N/支出N, so name i carries sums[i].
        addCategory(u"s_fl_s"_s, id, u"收入"_s + QChar(u'A' + i));
        addCategory(u"s_fl_z"_s, id, u"支出"_s + QChar(u'A' + i));
        // Split in two records, so the sums are sums.
        for (const int part : {sums[i] - 10, 10}) {
            addIncome({u"2024-03-01"_s, QString::number(part), id});
            addExpense({u"2024-03-01"_s, QString::number(part), id});
        }
    }
    addAccount(1, u"现金"_s, Money());
    open();

    for (const auto& [button, prefix] :
         {std::pair{page->Image5, u"收入"_s}, std::pair{page->Image6, u"支出"_s}}) {
        SCOPED_TRACE(prefix.toStdString());
        QTest::mouseClick(button, Qt::LeftButton);
        QStringList shown = bars(page->DBChart1);
        // Eleven clear leaders, plus 收入L and 收入M tied at 50 for twelfth place, make 13 bars. N, at
        // 40, is dropped.
        ASSERT_EQ(shown.size(), 13);
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(shown[i], prefix + QChar(u'A' + i) + u": red="_s + QString::number(sums[i]));
        // The two tied at the twelfth place come in either order.
        QStringList tied = shown.mid(11);
        tied.sort();
        EXPECT_EQ(tied, QStringList({prefix + u"L: red=50"_s, prefix + u"M: red=50"_s}));
    }
}

TEST_F(Home, MemberModeKeepsEachMembersExpenseBesideTheirIncome)
{
    addBasics();
    addIncome({u"2024-03-01"_s, u"300"_s, 2, 1, 1}); // 管理员
    addExpense({u"2024-03-01"_s, u"30"_s, 2, 1, 1});
    addIncome({u"2024-03-01"_s, u"200"_s, 2, 1, 2}); // 妈妈: income only
    addIncome({u"2024-03-01"_s, u"100"_s, 2, 1, 3}); // 孩子
    addExpense({u"2024-03-01"_s, u"10"_s, 2, 1, 3});
    open();

    QTest::mouseClick(page->Image7, Qt::LeftButton);
    QStringList shown = bars(page->DBChart1);
    // Sorted because the test does not fix the order of members.
    shown.sort();
    EXPECT_EQ(shown, QStringList({u"妈妈: red=200 green=0"_s, u"孩子: red=100 green=10"_s,
                                  u"管理员: red=300 green=30"_s}));

    // Back to the balances: the green bars go with the member mode.
    QTest::mouseClick(page->Image2, Qt::LeftButton);
    // The cash balance is 300 + 200 + 100 − 30 − 10 = 560.
    EXPECT_EQ(bars(page->DBChart1), QStringList({u"现金: red=560"_s}));
    EXPECT_FALSE(page->DBChart1->isSeriesVisible(1));
}

TEST_F(Home, MemberWithExpenseOnlyGetsAGreenBarOfTheirOwn)
{
    addBasics();
    addIncome({u"2024-03-01"_s, u"300"_s, 2, 1, 1});
    addExpense({u"2024-03-01"_s, u"45"_s, 2, 1, 2});
    open();

    QTest::mouseClick(page->Image7, Qt::LeftButton);

    // Member 1 has income only, so it gets green=0. Member 2 has expense only, so it gets red=0.
    EXPECT_EQ(bars(page->DBChart1),
              QStringList({u"管理员: red=300 green=0"_s, u"妈妈: red=0 green=45"_s}));
}

TEST_F(Home, FailingRecomputationShowsTheErrorAndLeavesFiguresAndChartEmpty)
{
    addBasics();
    addIncome({u"2024-03-01"_s, u"100"_s});
    // Dropping a table that recomputation reads makes open() fail. All nine labels and the chart
    // are then left empty, and the error is shown once.
    db.exec(u"drop table s_jie_c_h"_s);

    open();

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, applicationTitle());
    EXPECT_TRUE(ui.messages()[0].text.contains(u"s_jie_c_h"_s))
        << ui.messages()[0].text.toStdString();
    EXPECT_EQ(figures(), QStringList(9, QString()));
    EXPECT_TRUE(bars(page->DBChart1).isEmpty());
}

TEST_F(Home, FailingFigureLeavesTheFollowingOnesEmptyWithoutAMessage)
{
    addBasics();
    addIncome({u"2024-03-01"_s, u"100"_s});
    db.exec(u"drop view v_zhichu"_s);

    open();

    // The totals of all records come with the balances, from the tables; the first figure
    // read through the view is this month's expense, and it leaves the ones after it
    // empty, the total balance among them.
    EXPECT_EQ(figures(), QStringList({u"100"_s, u"0"_s, u"0"_s, u"0"_s, u""_s, u"100"_s, u""_s,
                                      u""_s, u""_s}));
    EXPECT_EQ(bars(page->DBChart1), QStringList({u"现金: red=100"_s}));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Home, FailingChartModeShowsTheErrorAndAnEmptyChart)
{
    addBasics();
    addIncome({u"2024-03-01"_s, u"100"_s});
    open();
    // The view is dropped after open(), so creating the page succeeds and only the income-by-month
    // query behind Image3 fails.
    db.exec(u"drop view v_shouru"_s);

    QTest::mouseClick(page->Image3, Qt::LeftButton);

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, applicationTitle());
    EXPECT_TRUE(ui.messages()[0].text.contains(u"v_shouru"_s))
        << ui.messages()[0].text.toStdString();
    EXPECT_TRUE(bars(page->DBChart1).isEmpty());
}

} // namespace
