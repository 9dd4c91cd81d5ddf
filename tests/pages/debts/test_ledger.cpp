/*
 * Tests of the two debt ledger pages, both reached through LedgerPage: Tjrjc for money borrowed in
 * (s_jie_r with repayments in s_jie_r_h) and Tjcgl for money lent out (s_jie_c with s_jie_c_h).
 * Each test seeds rows straight into the database, opens a ledger, and drives it by clicking
 * buttons and typing into grid cells. DBGridEh1 lists debts and DBGridEh2 lists the repayments of
 * the debt held in debtId. Button1 adds a debt row, Button2 deletes a debt, Button3 saves the debt
 * list, Button4 adds a repayment row, Button5 deletes a repayment, and Button6 saves repayments
 * and recomputes the selected debt's repaid and remaining amounts. Both charts are flushed after
 * each helper click so bar reads see the result.
 */
#include "debts/ledgerpage.h"

#include "gridtext.h"
#include "platform/ui/printers.h"
#include "programtest.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Grid columns of the debt list (the id is hidden in column 0) and of the repayments.
constexpr int DebtPrincipal = 4;
constexpr int DebtRepaid = 5;
constexpr int DebtRemaining = 6;
constexpr int DebtParty = 8;
// The repayment grid numbers its columns on its own, apart from the debt grid.
constexpr int RepaymentAmount = 4;
constexpr int RepaymentPayer = 5;

Money money(const char16_t* text)
{
    // value() is taken without a check, so only literals that parse, such as 0.3 or -25.5, are
    // passed.
    return Money::parse(QString::fromUtf16(text)).value();
}

// The chart's bars as "label=value", in order.
QStringList bars(const Chart* chart)
{
    QStringList out;
    // Ledger charts are read from series 0 only. Unlike the report's helper, values keep their
    // decimals, such as 888.8 or -25.5.
    for (const Chart::Point& p : chart->points(0))
        out << p.label + u'=' + QString::number(p.value);
    return out;
}

// Members 1 (管理员) and 2 (小明), accounts 1 (现金) and 2 (银行卡).
class Ledger : public ProgramTest
{
protected:
    Ledger()
    {
        db.exec(u"insert into s_user (id, s_name) values (2, '小明')"_s);
        // Member 1 is not inserted, so it comes from the base fixture. Account 2 exists so a new
        // debt can be given a second account.
        db.exec(u"insert into s_zhanghu (id, z_name) values (1, '现金'), (2, '银行卡')"_s);
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~Ledger() override { Page::setModuleOpener(nullptr); }

    // A debt as the page leaves it: repaid and remaining amounts in step with `repaid`.
    int addDebt(const QString& table, Money principal, int member, const QString& party,
                Money repaid = Money())
    {
        // Every seeded debt is dated 2024-03-01 on account 1. repaid defaults to a
        // default-constructed Money, which later tests compare as 0, so remaining equals the
        // principal.
        db.exec(u"insert into "_s + table +
                    u" (j_date, z_id, j_jiekuanren, j_chuMoney, j_ruMoney, j_yuMoney, j_jiege) "
                    u"values ('2024-03-01', 1, :m, :p, :r, :y, :j)"_s,
                {{u"m"_s, member},
                 {u"p"_s, principal},
                 {u"r"_s, repaid},
                 {u"y"_s, principal - repaid},
                 {u"j"_s, party}});
        // Takes the newest id as max(id), so it relies on ids growing with each insert.
        return int(db.scalar(u"select max(id) from "_s + table).toInt());
    }
    int addBorrowed(Money principal, int member, const QString& party, Money repaid = Money())
    {
        return addDebt(u"s_jie_r"_s, principal, member, party, repaid);
    }
    // Inserts only the repayment row, on account 1 and dated 2024-03-10. The debt's repaid and
    // remaining fields are left as they are. debt is a Value so a null can seed a repayment that
    // belongs to no debt.
    void addRepayment(const QString& table, const Value& debt, Money amount)
    {
        db.exec(u"insert into "_s + table +
                    u" (h_jid, h_zid, h_date, h_jine) values (:d, 1, '2024-03-10', :a)"_s,
                {{u"d"_s, debt}, {u"a"_s, amount}});
    }
    Value debtField(const QString& table, int id, const QString& field)
    {
        return db.scalar(u"select "_s + field + u" from "_s + table + u" where id=:id"_s,
                         {{u"id"_s, id}});
    }

    // The typed reference is taken before ownership moves into page, which only knows the
    // LedgerPage base. The move destroys any earlier ledger before create() runs on the new one.
    template <class P = Tjrjc> P& open()
    {
        auto created = std::make_unique<P>();
        P& ledger = *created;
        page = std::move(created);
        page->create();
        page->show();
        flushCharts();
        return ledger;
    }
    LedgerPage& openLedger(bool lent)
    {
        // Tjcgl is the lent-out ledger and Tjrjc the borrowed-in one.
        if (lent)
            return open<Tjcgl>();
        return open<Tjrjc>();
    }
    void flushCharts()
    {
        page->DBChart1->flush();
        page->DBChart2->flush();
    }
    void click(QPushButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        // A save or reload can change the charts, so they are flushed before the next assertion
        // reads them.
        flushCharts();
    }
    void clickRow(DataGrid* grid, int row)
    {
        // Presses the centre of column 1 in the viewport. This is a real mouse press, so the
        // grid's press handling runs, unlike in typeIntoCell.
        const QRect cell = grid->visualRect(grid->gridModel()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Types into a cell's editor and presses Enter, without a mouse press in the grid.
    void typeIntoCell(DataGrid* grid, int row, int column, const QString& text)
    {
        const QModelIndex cell = grid->gridModel()->index(row, column);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        // A failing ASSERT returns only from this helper; the calling test carries on.
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // Chinese text comes through the input method rather than key by key.
        if (QStringView(text).toLatin1() == text.toUtf8())
            QTest::keyClicks(editor, text);
        else
            editor->insert(text);
        // Return ends the edit and hands the text to the delegate.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits on the next turn
    }
    // 添加还款, then the amount typed in.
    void addRepaymentRow(const QString& amount)
    {
        // Button4 adds a repayment row and makes it current, so currentRow names the new row.
        QTest::mouseClick(page->Button4, Qt::LeftButton);
        typeIntoCell(page->DBGridEh2, page->DBGridEh2->currentRow(), RepaymentAmount, amount);
    }

    // Held as the base class so either ledger can be opened into it.
    std::unique_ptr<LedgerPage> page;
    std::vector<int> opened;
};

TEST_F(Ledger, OpensWithAllDebtsTheFirstDebtsRepaymentsAndTheOutstandingCharts)
{
    const int first = addBorrowed(Money::fromInt(500), 1, u"老王"_s, Money::fromInt(200));
    const int second = addBorrowed(Money::fromInt(80), 2, u"老李"_s, Money::fromInt(80));
    addBorrowed(Money::fromInt(30), 2, u"老王"_s);
    // Repayments are seeded to match the stored repaid figures; the third debt has none.
    addRepayment(u"s_jie_r_h"_s, first, Money::fromInt(200));
    addRepayment(u"s_jie_r_h"_s, second, Money::fromInt(80));
    Tjrjc& ledger = open();

    EXPECT_EQ(lines(ledger.DBGridEh1),
              QStringList({u"1|2024-03-01|现金|管理员|¥500.00|¥200.00|¥300.00||老王|"_s,
                           u"2|2024-03-01|现金|小明|¥80.00|¥80.00|¥0.00||老李|"_s,
                           u"3|2024-03-01|现金|小明|¥30.00|¥0.00|¥30.00||老王|"_s}));
    // The first debt is selected on opening, so DBGridEh2 lists only its 200.
    EXPECT_EQ(ledger.debtId().toInt(), first);
    // A repayment row shows its own id, then its debt's id, here 1 and 1.
    EXPECT_EQ(lines(ledger.DBGridEh2), QStringList({u"1|1|2024-03-10|现金|¥200.00||"_s}));
    EXPECT_FALSE(ledger.CheckBox1->isChecked());
    EXPECT_EQ(ledger.CheckBox1->text(), u"只显示未还清的"_s);
    EXPECT_EQ(ledger.Label1->text(), u"你可以选中上面借款，添加相应的还款记录。"_s);
    // The settled debt of 小明 and 老李 counts in neither chart.
    EXPECT_EQ(bars(ledger.DBChart1), QStringList({u"小明=30"_s, u"管理员=300"_s}));
    EXPECT_EQ(bars(ledger.DBChart2), QStringList({u"老王=330"_s}));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Ledger, OpensWithoutDebtsOnAnEmptyRepaymentList)
{
    Tjrjc& ledger = open();
    // With no debts there is no selection at all, so debtId is null rather than 0.
    EXPECT_TRUE(ledger.debtId().isNull());
    EXPECT_EQ(ledger.DBGridEh1->gridModel()->rowCount(), 0);
    EXPECT_EQ(ledger.DBGridEh2->gridModel()->rowCount(), 0);
    EXPECT_TRUE(ledger.DBChart1->points(0).empty());
    EXPECT_TRUE(ledger.DBChart2->points(0).empty());
    // Button6 and Button3 must both do nothing here and raise no message.
    click(ledger.Button6); // nothing to write and no debt to recompute
    click(ledger.Button3);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// Everything in which the lent-out ledger differs, beside the borrowed-in ledger.
TEST_F(Ledger, TheTwoLedgersDifferOnlyAsTheirTableSays)
{
    // One entry per ledger: the member and party titles swap, the member chart is on top only when
    // borrowed in, and the side tabs open different modules.
    struct Case
    {
        const char* what;
        bool lent;
        QString debts;
        QString repayments;
        QString memberTitle;
        QString partyTitle;
        bool memberChartOnTop;
        std::vector<int> tabModules;
    };
    const Case cases[] = {
        {"borrowed in",
         false,
         u"s_jie_r"_s,
         u"s_jie_r_h"_s,
         u"借款人"_s,
         u"放款人"_s,
         true,
         {11, 12}},
        {"lent out", true, u"s_jie_c"_s, u"s_jie_c_h"_s, u"放款人"_s, u"借款人"_s, false, {10, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Debts accumulate across the two cases, but each ledger reads only its own tables, so
        // each sees one debt of 100.
        const int debt = addDebt(c.debts, Money::fromInt(100), 2, u"老王"_s);
        addRepayment(c.repayments, debt, Money::fromInt(25));
        LedgerPage& ledger = openLedger(c.lent);
        const QAbstractItemModel* model = ledger.DBGridEh1->gridModel();
        EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), c.memberTitle);
        EXPECT_EQ(model->headerData(DebtParty, Qt::Horizontal).toString(), c.partyTitle);
        const Chart* memberChart = c.memberChartOnTop ? ledger.DBChart1 : ledger.DBChart2;
        const Chart* personChart = c.memberChartOnTop ? ledger.DBChart2 : ledger.DBChart1;
        EXPECT_EQ(bars(memberChart), QStringList({u"小明=100"_s}));
        EXPECT_EQ(bars(personChart), QStringList({u"老王=100"_s}));
        // Placement is judged by the charts' top edges.
        EXPECT_EQ(memberChart->geometry().top() < personChart->geometry().top(),
                  c.memberChartOnTop);

        click(ledger.Button6); // the repayment is counted in this ledger's tables
        // 100 less the seeded 25 gives 75. This shows Button6 read this ledger's repayment table.
        EXPECT_EQ(debtField(c.debts, debt, u"j_yuMoney"_s).toMoney(), Money::fromInt(75));

        // Cleared so only this ledger's two tab clicks are compared.
        opened.clear();
        QTest::mouseClick(ledger.Image2, Qt::LeftButton);
        QTest::mouseClick(ledger.Image3, Qt::LeftButton);
        EXPECT_EQ(opened, c.tabModules);
        EXPECT_TRUE(ui.messageTexts().isEmpty());
    }
}

TEST_F(Ledger, SavingRepaymentsOfADebtWithoutAnySetsRepaidToZeroAndRemainingToThePrincipal)
{
    // Figures left over from repayments that are gone.
    const int debt = addBorrowed(Money::fromInt(120), 1, u"老王"_s, Money::fromInt(50));
    Tjrjc& ledger = open();
    // Saving recomputes from the repayment rows: repaid becomes 0 and remaining is back to 120.
    click(ledger.Button6);
    EXPECT_EQ(debtField(u"s_jie_r"_s, debt, u"j_ruMoney"_s).toMoney(), Money());
    EXPECT_EQ(debtField(u"s_jie_r"_s, debt, u"j_yuMoney"_s).toMoney(), Money::fromInt(120));
    EXPECT_EQ(lines(ledger.DBGridEh1),
              QStringList({u"1|2024-03-01|现金|管理员|¥120.00|¥0.00|¥120.00||老王|"_s}));
    EXPECT_EQ(bars(ledger.DBChart1), QStringList({u"管理员=120"_s}));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// Typed in without a single mouse press in the repayment grid, the repayment still
// belongs to the selected debt and counts for it.
TEST_F(Ledger, ARepaymentTypedInByKeyboardAloneBelongsToTheSelectedDebt)
{
    addBorrowed(Money::fromInt(100), 1, u"老王"_s);
    const int second = addBorrowed(Money::fromInt(300), 2, u"老李"_s);
    Tjrjc& ledger = open();
    // The second debt is picked by mouse; everything after this is keyboard only.
    clickRow(ledger.DBGridEh1, 1);
    ASSERT_EQ(ledger.debtId().toInt(), second);

    addRepaymentRow(u"120"_s);
    typeIntoCell(ledger.DBGridEh2, 0, RepaymentPayer, u"小明"_s);
    click(ledger.Button6);

    // The saved repayment carries the second debt's id, and the typed payer lands in h_name.
    EXPECT_EQ(db.column(u"select h_jid from s_jie_r_h"_s), QStringList({QString::number(second)}));
    EXPECT_EQ(db.column(u"select h_name from s_jie_r_h"_s), QStringList({u"小明"_s}));
    // 300 less the typed 120 leaves 180 remaining.
    EXPECT_EQ(debtField(u"s_jie_r"_s, second, u"j_ruMoney"_s).toMoney(), Money::fromInt(120));
    EXPECT_EQ(debtField(u"s_jie_r"_s, second, u"j_yuMoney"_s).toMoney(), Money::fromInt(180));
    // The reload selects the first debt again.
    EXPECT_NE(ledger.debtId().toInt(), second);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Ledger, APressInTheRepaymentGridLeavesSavedRepaymentsWhereTheyBelong)
{
    const int debt = addBorrowed(Money::fromInt(100), 1, u"老王"_s);
    addRepayment(u"s_jie_r_h"_s, debt, Money::fromInt(10));
    Tjrjc& ledger = open();
    clickRow(ledger.DBGridEh2, 0);
    // A plain press on a saved repayment leaves it unchanged.
    EXPECT_EQ(ledger.DBGridEh2->records().rowState(0), RecordSet::RowState::Unchanged);

    addRepaymentRow(u"5"_s);
    clickRow(ledger.DBGridEh2, 1);
    click(ledger.Button6);
    // Pressing the new row before saving does not move either repayment to another debt. Both keep
    // the debt's id, and repaid is 10+5.
    EXPECT_EQ(db.column(u"select h_jid from s_jie_r_h order by id"_s),
              QStringList({QString::number(debt), QString::number(debt)}));
    EXPECT_EQ(debtField(u"s_jie_r"_s, debt, u"j_ruMoney"_s).toMoney(), Money::fromInt(15));
}

// 0.3 borrowed, 0.1 and 0.2 repaid: exactly nothing remains, so the debt leaves both
// charts and the list of debts not fully repaid.
TEST_F(Ledger, ADebtRepaidToExactlyZeroLeavesTheChartsAndTheFilteredList)
{
    const int debt = addBorrowed(money(u"0.3"), 2, u"老王"_s);
    addBorrowed(Money::fromInt(7), 1, u"老李"_s);
    Tjrjc& ledger = open();
    // CheckBox1 limits the list to debts not fully repaid; both still qualify, and the 0.3 debt
    // comes first.
    ledger.CheckBox1->click();
    ASSERT_EQ(ledger.DBGridEh1->gridModel()->rowCount(), 2);
    ASSERT_EQ(ledger.debtId().toInt(), debt);

    addRepaymentRow(u"0.1"_s);
    addRepaymentRow(u"0.2"_s);
    click(ledger.Button6);

    // Money adds exactly, so 0.1+0.2 is 0.3 and remaining is exactly zero. The filtered reload
    // then drops the debt from the list and from both charts.
    EXPECT_EQ(debtField(u"s_jie_r"_s, debt, u"j_ruMoney"_s).toMoney(), money(u"0.3"));
    EXPECT_EQ(debtField(u"s_jie_r"_s, debt, u"j_yuMoney"_s).toMoney(), Money());
    EXPECT_EQ(lines(ledger.DBGridEh1),
              QStringList({u"2|2024-03-01|现金|管理员|¥7.00|¥0.00|¥7.00||老李|"_s}));
    EXPECT_EQ(bars(ledger.DBChart1), QStringList({u"管理员=7"_s}));
    EXPECT_EQ(bars(ledger.DBChart2), QStringList({u"老李=7"_s}));

    // The filter stays in force until it is clicked off.
    click(ledger.Button3);
    EXPECT_EQ(ledger.DBGridEh1->gridModel()->rowCount(), 1);
    ledger.CheckBox1->click();
    EXPECT_EQ(ledger.DBGridEh1->gridModel()->rowCount(), 2);
}

// A reload without rows selects nothing: the settled debt stays the selected one, its
// repayments stay listed, and a further repayment still belongs to it.
TEST_F(Ledger, WhenTheFilteredListEmptiesTheSelectedDebtAndItsRepaymentsStay)
{
    const int debt = addBorrowed(money(u"0.3"), 1, u"老王"_s);
    Tjrjc& ledger = open();
    ledger.CheckBox1->click();
    addRepaymentRow(u"0.1"_s);
    addRepaymentRow(u"0.2"_s);
    click(ledger.Button6);
    // The filtered reload has no rows, yet debtId and the debt's two repayments are kept.
    EXPECT_EQ(ledger.DBGridEh1->gridModel()->rowCount(), 0);
    EXPECT_EQ(ledger.debtId().toInt(), debt);
    EXPECT_EQ(ledger.DBGridEh2->gridModel()->rowCount(), 2);

    addRepaymentRow(u"1"_s);
    click(ledger.Button6);
    // A further 1 brings repaid to 1.3 and remaining to -1, and the filtered list shows the debt
    // again.
    EXPECT_EQ(debtField(u"s_jie_r"_s, debt, u"j_yuMoney"_s).toMoney(), Money::fromInt(-1));
    EXPECT_EQ(lines(ledger.DBGridEh1),
              QStringList({u"1|2024-03-01|现金|管理员|¥0.30|¥1.30|¥-1.00||老王|"_s}));
}

TEST_F(Ledger, RepaymentsAboveThePrincipalLeaveANegativeRemainingAmountThatStillCounts)
{
    const int debt = addBorrowed(Money::fromInt(50), 2, u"老王"_s);
    Tjrjc& ledger = open();
    ledger.CheckBox1->click();
    addRepaymentRow(u"30"_s);
    addRepaymentRow(u"45.5"_s);
    click(ledger.Button6);

    // 30+45.5 is 75.5 against 50, which leaves -25.5.
    EXPECT_EQ(debtField(u"s_jie_r"_s, debt, u"j_yuMoney"_s).toMoney(), money(u"-25.5"));
    EXPECT_EQ(lines(ledger.DBGridEh1),
              QStringList({u"1|2024-03-01|现金|小明|¥50.00|¥75.50|¥-25.50||老王|"_s}));
    // A negative remaining amount is drawn as a negative bar and also counts by party.
    EXPECT_EQ(bars(ledger.DBChart1), QStringList({u"小明=-25.5"_s}));
    EXPECT_EQ(ledger.DBChart1->markTexts(), QStringList({u"-25.5"_s}));
    EXPECT_EQ(bars(ledger.DBChart2), QStringList({u"老王=-25.5"_s}));
}

TEST_F(Ledger, DeletingTheLastRepaymentRestoresThePrincipal)
{
    // Stored remaining is 60, from 100 less 40.
    const int debt = addBorrowed(Money::fromInt(100), 1, u"老王"_s, Money::fromInt(40));
    addRepayment(u"s_jie_r_h"_s, debt, Money::fromInt(40));
    Tjrjc& ledger = open();

    // Cancel at the confirmation keeps the repayment and recomputes nothing.
    ui.queueAnswer(MessageResult::Cancel);
    click(ledger.Button5);
    EXPECT_EQ(db.scalar(u"select count(*) from s_jie_r_h"_s).toInt(), 1);
    EXPECT_EQ(debtField(u"s_jie_r"_s, debt, u"j_yuMoney"_s).toMoney(), Money::fromInt(60));

    ui.queueAnswer(MessageResult::Ok);
    // Ok deletes the only repayment, and the recompute sets repaid to 0 and remaining back to 100.
    click(ledger.Button5);
    EXPECT_EQ(db.scalar(u"select count(*) from s_jie_r_h"_s).toInt(), 0);
    EXPECT_EQ(debtField(u"s_jie_r"_s, debt, u"j_ruMoney"_s).toMoney(), Money());
    EXPECT_EQ(debtField(u"s_jie_r"_s, debt, u"j_yuMoney"_s).toMoney(), Money::fromInt(100));
    EXPECT_EQ(lines(ledger.DBGridEh1),
              QStringList({u"1|2024-03-01|现金|管理员|¥100.00|¥0.00|¥100.00||老王|"_s}));
    EXPECT_EQ(ledger.DBGridEh2->gridModel()->rowCount(), 0);
    EXPECT_EQ(bars(ledger.DBChart1), QStringList({u"管理员=100"_s}));
    // Each press of Button5 asks once, so the same question appears twice.
    EXPECT_EQ(ui.messageTexts(), QStringList({u"是否确定删除记录？"_s, u"是否确定删除记录？"_s}));
    EXPECT_EQ(ui.messages().back().caption, u"系统提示"_s);
    EXPECT_EQ(ui.messages().back().icon, MessageIcon::Question);
}

TEST_F(Ledger, DeletingADebtDeletesItsRepaymentsAndCancellingStillCleansUp)
{
    const int kept = addBorrowed(Money::fromInt(100), 1, u"老王"_s);
    const int deleted = addBorrowed(Money::fromInt(200), 2, u"老李"_s);
    addRepayment(u"s_jie_r_h"_s, kept, Money::fromInt(10));
    addRepayment(u"s_jie_r_h"_s, deleted, Money::fromInt(20));
    addRepayment(u"s_jie_r_h"_s, deleted, Money::fromInt(30));
    addRepayment(u"s_jie_r_h"_s, 99, Money::fromInt(1));      // of a debt deleted long ago
    addRepayment(u"s_jie_r_h"_s, Value(), Money::fromInt(2)); // of no debt at all
    Tjrjc& ledger = open();

    // Even when the deletion is cancelled, the repayment of debt 99, which has no debt row, is
    // removed. The one with a null debt id and those of both real debts stay.
    ui.queueAnswer(MessageResult::Cancel);
    click(ledger.Button2);
    EXPECT_EQ(db.column(u"select h_jine from s_jie_r_h order by id"_s),
              QStringList({u"10"_s, u"20"_s, u"30"_s, u"2"_s}));
    EXPECT_EQ(ledger.DBGridEh1->gridModel()->rowCount(), 2);

    // Selects the second debt, so Ok deletes it together with its 20 and 30.
    clickRow(ledger.DBGridEh1, 1);
    ui.queueAnswer(MessageResult::Ok);
    click(ledger.Button2);
    EXPECT_EQ(db.column(u"select id from s_jie_r"_s), QStringList({QString::number(kept)}));
    EXPECT_EQ(db.column(u"select h_jine from s_jie_r_h order by id"_s),
              QStringList({u"10"_s, u"2"_s}));
    // Selection falls back to the remaining debt, and its repayment of 10 is listed.
    EXPECT_EQ(ledger.debtId().toInt(), kept);
    EXPECT_EQ(lines(ledger.DBGridEh2), QStringList({u"1|1|2024-03-10|现金|¥10.00||"_s}));
}

TEST_F(Ledger, ANewRepaymentRowIsLostWhenAnotherDebtIsSelectedBeforeSaving)
{
    const int first = addBorrowed(Money::fromInt(100), 1, u"老王"_s);
    const int second = addBorrowed(Money::fromInt(200), 2, u"老李"_s);
    addRepayment(u"s_jie_r_h"_s, second, Money::fromInt(20));
    Tjrjc& ledger = open();
    // The new row belongs to the first debt, which is selected on opening, but it is not saved.
    addRepaymentRow(u"60"_s);
    EXPECT_EQ(ledger.DBGridEh2->gridModel()->rowCount(), 1);

    // Selecting another debt reloads DBGridEh2 and drops the unsaved row.
    clickRow(ledger.DBGridEh1, 1);
    EXPECT_EQ(lines(ledger.DBGridEh2), QStringList({u"1|2|2024-03-10|现金|¥20.00||"_s}));
    clickRow(ledger.DBGridEh1, 0);
    EXPECT_EQ(ledger.DBGridEh2->gridModel()->rowCount(), 0);
    // Reselecting the first debt does not bring the row back, so saving writes no repayment and
    // remaining stays 100.
    click(ledger.Button6);
    EXPECT_EQ(db.scalar(u"select count(*) from s_jie_r_h"_s).toInt(), 1);
    EXPECT_EQ(debtField(u"s_jie_r"_s, first, u"j_yuMoney"_s).toMoney(), Money::fromInt(100));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Ledger, ANewDebtIsSavedWithItsLookupsAndItsRemainingAmount)
{
    Tjrjc& ledger = open();
    click(ledger.Button1);
    // A new unsaved row has no id, so debtId is null.
    EXPECT_TRUE(ledger.debtId().isNull());
    DataGrid* grid = ledger.DBGridEh1;
    // Account and member are set through the record set, not typed; principal and party are typed.
    ledger.DBGridEh1->records().setValue(0, u"z_id"_s, 2);
    ledger.DBGridEh1->records().setValue(0, u"j_jiekuanren"_s, 2);
    typeIntoCell(grid, 0, DebtPrincipal, u"888.8"_s);
    typeIntoCell(grid, 0, DebtParty, u"老王"_s);
    // The repaid and remaining columns are not for typing.
    EXPECT_FALSE(grid->gridModel()->flags(grid->gridModel()->index(0, DebtRepaid)) &
                 Qt::ItemIsEditable);
    EXPECT_FALSE(grid->gridModel()->flags(grid->gridModel()->index(0, DebtRemaining)) &
                 Qt::ItemIsEditable);
    click(ledger.Button3);

    // The saved row has the new id and no date. Remaining equals the principal and repaid is 0,
    // and debtId now points at the saved row.
    EXPECT_EQ(lines(grid), QStringList({u"1||银行卡|小明|¥888.80|¥0.00|¥888.80||老王|"_s}));
    EXPECT_EQ(bars(ledger.DBChart1), QStringList({u"小明=888.8"_s}));
    EXPECT_EQ(ledger.debtId().toInt(), db.scalar(u"select id from s_jie_r"_s).toInt());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// A repayment needs a saved debt to belong to; without one nothing is added.
TEST_F(Ledger, AddingARepaymentWithoutASavedDebtSelectedIsRefused)
{
    struct Case
    {
        const char* what;
        // The second case selects a new unsaved row over a saved debt, so debtId is null there
        // too.
        bool withDebt; // a saved debt exists, but a new debt row is selected
    };
    for (const Case c : {Case{"no debts", false}, Case{"new debt row", true}}) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty debt table and, before opening, a cleared message log.
        db.exec(u"delete from s_jie_r"_s);
        if (c.withDebt)
            addBorrowed(Money::fromInt(10), 1, u"老王"_s);
        ui.clearRecords();
        Tjrjc& ledger = open();
        if (c.withDebt)
            click(ledger.Button1);
        click(ledger.Button4);
        EXPECT_EQ(ledger.DBGridEh2->gridModel()->rowCount(), 0);
        EXPECT_EQ(ui.messageTexts(),
                  QStringList({u"请先在上面选中一笔已保存的借款，再添加还款记录。"_s}));
    }
    // Neither refusal wrote a repayment.
    EXPECT_EQ(db.scalar(u"select count(*) from s_jie_r_h"_s).toInt(), 0);
}

// A repayment changed elsewhere since it was loaded refuses the write. Both ledgers
// show the error and stop there: the typed repayment stays in the list, nothing is
// recomputed or reloaded.
TEST_F(Ledger, ARefusedRepaymentWriteIsShownAndKeepsTheTypedRepayment)
{
    struct Case
    {
        const char* what;
        bool lent;
        QString debts;
        QString repayments;
    };
    const Case cases[] = {
        {"borrowed in", false, u"s_jie_r"_s, u"s_jie_r_h"_s},
        {"lent out", true, u"s_jie_c"_s, u"s_jie_c_h"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clearRecords();
        // Repaid 10 as stored, remaining not yet recomputed.
        const int debt = addDebt(c.debts, Money::fromInt(100), 1, u"老王"_s);
        // repaid is raised to 10 while remaining stays 100, so any recompute would show up as a
        // change in remaining.
        db.exec(u"update "_s + c.debts + u" set j_ruMoney=10"_s);
        addRepayment(c.repayments, debt, Money::fromInt(10));
        LedgerPage& ledger = openLedger(c.lent);
        typeIntoCell(ledger.DBGridEh2, 0, RepaymentAmount, u"15"_s);
        // The stored repayment changes to 12 after the page loaded it and while 15 sits in the
        // grid.
        db.exec(u"update "_s + c.repayments + u" set h_jine=12"_s);
        click(ledger.Button6);

        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages()[0].text.startsWith(RecordSet::changedElsewhereText()));
        EXPECT_EQ(db.scalar(u"select h_jine from "_s + c.repayments).toMoney(), Money::fromInt(12));
        // Both figures stay as stored, so no recompute ran after the refused write.
        EXPECT_EQ(debtField(c.debts, debt, u"j_ruMoney"_s).toMoney(), Money::fromInt(10));
        EXPECT_EQ(debtField(c.debts, debt, u"j_yuMoney"_s).toMoney(), Money::fromInt(100));
        EXPECT_EQ(ledger.DBGridEh2->cellText(0, RepaymentAmount), u"¥15.00"_s)
            << "the typed repayment stays for another try";
        EXPECT_TRUE(ledger.DBGridEh2->records().hasPendingChanges());
    }
}

// The repayments' 保存 and 删除 end in a reload of the debt list; while a debt typed
// above is not saved they refuse with a message instead of throwing it away.
TEST_F(Ledger, TheRepaymentButtonsWaitUntilTheTypedDebtIsSaved)
{
    // Covers both ledgers, a new and an edited debt, and the save and delete repayment buttons.
    struct Case
    {
        const char* what;
        bool lent;
        bool newDebt; // a new debt typed in, or a saved one edited
        bool save;    // the repayments' 保存, or their 删除
    };
    const Case cases[] = {
        {"borrowed in, new debt, save", false, true, true},
        {"lent out, new debt, save", true, true, true},
        {"borrowed in, edited debt, save", false, false, true},
        {"lent out, edited debt, delete", true, false, false},
        {"borrowed in, new debt, delete", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clearRecords();
        const QString debts = c.lent ? u"s_jie_c"_s : u"s_jie_r"_s;
        const QString repayments = c.lent ? u"s_jie_c_h"_s : u"s_jie_r_h"_s;
        db.exec(u"delete from "_s + debts);
        db.exec(u"delete from "_s + repayments);
        const int saved = addDebt(debts, Money::fromInt(100), 1, u"老王"_s);
        addRepayment(repayments, saved, Money::fromInt(10));
        LedgerPage& ledger = openLedger(c.lent);
        DataGrid* grid = ledger.DBGridEh1;
        int row = 0;
        // A new debt row is typed into, or else the saved debt in row 0 is edited.
        if (c.newDebt) {
            click(ledger.Button1);
            row = grid->currentRow();
        }
        typeIntoCell(grid, row, DebtPrincipal, u"250"_s);
        typeIntoCell(grid, row, DebtParty, u"老李"_s);

        click(c.save ? ledger.Button6 : ledger.Button5);

        EXPECT_EQ(ui.messageTexts(),
                  QStringList({u"上面的借款记录还没有保存，请先按上面的“保存”保存借款。"_s}));
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
        ASSERT_GT(grid->gridModel()->rowCount(), row) << "the typed debt stays";
        EXPECT_EQ(grid->cellText(row, DebtPrincipal), u"¥250.00"_s) << "the typed debt stays";
        EXPECT_EQ(grid->cellText(row, DebtParty), u"老李"_s);
        // The 删除 cases must not remove the seeded repayment.
        EXPECT_EQ(db.scalar(u"select count(*) from "_s + repayments).toInt(), 1)
            << "no repayment deleted";
        // The saved debt's principal of 100 is untouched by the refusal.
        EXPECT_EQ(db.column(u"select j_chuMoney from "_s + debts), QStringList({u"100"_s}));

        // The debts' own 保存 then finds the typed debt and stores it.
        click(ledger.Button3);
        // In the edited case the match is the updated saved row, and in the new case the appended
        // row; either way exactly one row matches.
        EXPECT_EQ(db.scalar(u"select count(*) from "_s + debts +
                            u" where j_jiege='老李' and "_s
                            u"j_chuMoney=250"_s)
                      .toInt(),
                  1);
    }
}

TEST_F(Ledger, ANewDebtRowStartsWithNothingRepaidAndNothingRemaining)
{
    addBorrowed(Money::fromInt(100), 1, u"老王"_s);
    Tjrjc& ledger = open();
    click(ledger.Button1);
    // The new row shows zero repaid and zero remaining before anything is typed.
    EXPECT_EQ(ledger.DBGridEh1->cellText(1, DebtRepaid), u"¥0.00"_s);
    EXPECT_EQ(ledger.DBGridEh1->cellText(1, DebtRemaining), u"¥0.00"_s);
    typeIntoCell(ledger.DBGridEh1, 1, DebtPrincipal, u"40"_s);
    click(ledger.Button3);
    // After saving, remaining is stored as the principal, 40, not the zero shown. The query joins
    // repaid and remaining with '|' per debt in id order.
    EXPECT_EQ(db.column(u"select j_ruMoney & '|' & j_yuMoney from s_jie_r order by id"_s),
              QStringList({u"0|100"_s, u"0|40"_s}));
}

// The debt's index carries the amount; the list still shows the order of entry.
TEST_F(Ledger, RepaymentsAreListedInTheOrderTheyWereEntered)
{
    // The amounts are not in order, so a list sorted by amount would differ from the order of
    // entry.
    const int debt = addBorrowed(Money::fromInt(100), 1, u"老王"_s);
    for (const char16_t* amount : {u"8", u"7", u"12.5", u"4.5"})
        addRepayment(u"s_jie_r_h"_s, debt, money(amount));
    Tjrjc& ledger = open();
    QStringList shown;
    for (int row = 0; row < ledger.DBGridEh2->gridModel()->rowCount(); ++row)
        shown << ledger.DBGridEh2->cellText(row, RepaymentAmount);
    EXPECT_EQ(shown, QStringList({u"¥8.00"_s, u"¥7.00"_s, u"¥12.50"_s, u"¥4.50"_s}));
}

// An amount neither grid can read is refused when either 保存 is pressed with it still
// in the cell: nothing is written or recomputed, and the text waits to be put right.
TEST_F(Ledger, SavingWithUnreadableAmountInACellWritesNothing)
{
    struct Case
    {
        const char* name;
        bool repayment;
    };
    for (const Case c : {Case{"debt list, 保存", false}, Case{"repayments, 保存", true}}) {
        SCOPED_TRACE(c.name);
        db.exec(u"delete from s_jie_r"_s);
        db.exec(u"delete from s_jie_r_h"_s);
        const int debt = addBorrowed(Money::fromInt(100), 1, u"老王"_s, Money::fromInt(40));
        addRepayment(u"s_jie_r_h"_s, debt, Money::fromInt(40));
        Tjrjc& ledger = open();
        // Cleared after opening so only the refusal message is compared.
        ui.clearRecords();
        DataGrid* grid = c.repayment ? ledger.DBGridEh2 : ledger.DBGridEh1;
        const QModelIndex cell =
            grid->gridModel()->index(0, c.repayment ? RepaymentAmount : DebtPrincipal);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // The text is typed but not committed; the save has to read it from the open editor.
        QTest::keyClicks(editor, u"1,23.4"_s);
        click(c.repayment ? ledger.Button6 : ledger.Button3);

        EXPECT_EQ(ui.messageTexts(), QStringList{u"'1,23.4' 不是有效的浮点数值。"_s});
        // The editor stays open with the text so it can be corrected.
        EXPECT_TRUE(grid->isEditing());
        EXPECT_EQ(debtField(u"s_jie_r"_s, debt, u"j_chuMoney"_s).toMoney(), Money::fromInt(100));
        EXPECT_EQ(db.scalar(u"select h_jine from s_jie_r_h"_s).toMoney(), Money::fromInt(40));
        // Remaining is still the seeded 60, so no recompute happened.
        EXPECT_EQ(debtField(u"s_jie_r"_s, debt, u"j_yuMoney"_s).toMoney(), Money::fromInt(60));
    }
}

TEST_F(Ledger, ARefusedDebtSaveReachesTheErrorBoxAndRecomputesNothing)
{
    const int debt = addBorrowed(Money::fromInt(100), 1, u"老王"_s);
    // repaid is raised to 30 while remaining stays 100, so a recompute would be visible.
    db.exec(u"update s_jie_r set j_ruMoney=30"_s);
    Tjrjc& ledger = open();
    typeIntoCell(ledger.DBGridEh1, 0, DebtPrincipal, u"150"_s);
    // The principal changes in the database after loading, while 150 is typed over it.
    db.exec(u"update s_jie_r set j_chuMoney=120"_s);
    click(ledger.Button3);

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(RecordSet::changedElsewhereText()));
    // The refusal stops the save before any recompute, so remaining stays 100.
    EXPECT_EQ(debtField(u"s_jie_r"_s, debt, u"j_yuMoney"_s).toMoney(), Money::fromInt(100));
    // The edit stays in the list for another try.
    EXPECT_EQ(ledger.DBGridEh1->cellText(0, DebtPrincipal), u"¥150.00"_s);
}

} // namespace
