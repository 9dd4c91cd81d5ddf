/*
 * Exercises the Tjtcy page, which combines an editable grid of members in s_user with a chart of
 * each member's income and expense over a period counted back from today. The grid is driven
 * through Button46 to add a row, Button47 to delete the current row and Button48 to save, with the
 * questions answered through the ui recorder. Labels 2, 3 and 4 rerun the summary over 360, 180
 * and 90 days. summary() reads the chart the same way the comparison tests read theirs, and
 * storedMembers() reads back what was written. Deletes remove a member's income and expense
 * records with it but leave its rows in s_jie_r.
 */
#include "family/tjtcy.h"

#include "familytest.h"
#include "gridtext.h"
#include "platform/ui/printers.h"

#include "core/clock.h"

#include <QLineEdit>

namespace {

// The grid's columns; the first, the id, is hidden.
constexpr int Name = 1;
// Model column indexes; Name is 1 because column 0 holds the hidden id.
constexpr int Password = 2;
constexpr int Remark = 3;

class Members : public FamilyTest
{
protected:
    Tjtcy& open()
    {
        page = std::make_unique<Tjtcy>();
        page->create();
        page->show();
        // Draws the chart's pending data so tests can read it straight after opening.
        page->DBChart1->flush();
        return *page;
    }

    // The chart as "name 收入/支出" per member, series by series in label order.
    QStringList summary()
    {
        page->DBChart1->flush();
        QStringList out;
        const auto& income = page->DBChart1->points(0);
        const auto& expense = page->DBChart1->points(1);
        EXPECT_EQ(income.size(), expense.size());
        for (std::size_t i = 0; i < income.size() && i < expense.size(); ++i) {
            EXPECT_EQ(income[i].label, expense[i].label);
            out << u"%1 %2/%3"_s.arg(income[i].label).arg(income[i].value).arg(expense[i].value);
        }
        return out;
    }

    QStringList storedMembers()
    {
        // In this SQL, & joins strings, so each member reads as name|password|remark; an empty
        // password gives two bars in a row.
        return db.column(u"select s_name & '|' & s_pwd & '|' & s_other from s_user order by id"_s);
    }

    void selectRow(int row) { page->DBGridEh1->setCurrentRow(row); }

    void typeInto(int row, int column, const QString& text)
    {
        DataGrid* grid = page->DBGridEh1;
        const QModelIndex cell = grid->gridModel()->index(row, column);
        // The cell is made current before editing so the editor opens on it and indexWidget finds
        // the editor there.
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        editor->insert(text); // as typed through the input method
        // Return commits the edit, and processing events lets the queued work of that commit
        // finish before the caller reads the grid.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<Tjtcy> page;
};

TEST_F(Members, OpensWithTheMembersAndTheirLastYear)
{
    addIncome(XiaoWang, u"2024-03-01"_s, u"1000"_s);
    addIncome(XiaoWang, u"2023-12-05"_s, u"500.5"_s);
    addExpense(XiaoWang, u"2024-02-10"_s, u"20"_s);
    addExpense(Mother, u"2024-03-15"_s, u"35.25"_s);
    addIncome(Admin, u"2023-03-20"_s, u"7"_s); // a day before the 360 days
    Tjtcy& members = open();

    // Grid lines include the hidden id column.
    EXPECT_EQ(lines(members.DBGridEh1),
              QStringList({u"1|管理员||系统默认用户"_s, u"2|小王|abc|儿子"_s,
                           u"3|"_s + motherName() + u"||"_s}));
    const QStringList titles = {u"登陆用户名"_s, u"登陆密码"_s, u"备注"_s};
    // Name + column maps the three titles onto columns 1 to 3.
    for (int column = 0; column < titles.size(); ++column)
        EXPECT_EQ(members.DBGridEh1->gridModel()->headerData(Name + column, Qt::Horizontal),
                  QVariant(titles[column]));
    EXPECT_TRUE(members.DBGridEh1->isColumnHidden(0));
    // A member with only expenses has no income; one without records is not there.
    EXPECT_EQ(summary(), QStringList({u"小王 1500.5/20"_s, motherName() + u" 0/35.25"_s}));
    EXPECT_EQ(members.DBChart1->markTexts(), QStringList({u"1,500.5"_s, u"20"_s, u"35.25"_s}))
        << "the empty income draws no mark; figures grouped as every chart writes them";
    EXPECT_EQ(members.summaryDays(), 360);
    EXPECT_EQ(members.Label2->text(), u"最近一年"_s);
    EXPECT_EQ(members.Label3->text(), u"最近六个月"_s);
    EXPECT_EQ(members.Label4->text(), u"最近三个月"_s);
    EXPECT_EQ(members.Label2->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(members.Label2->font().underline());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// The periods count days back from today, both ends included; a record dated after
// today is in none of them.
TEST_F(Members, ThePeriodsCountDaysBackFromToday)
{
    // With today fixed at 2024-03-01, the first day in a period is today minus its day count. For
    // 90 days that is 2023-12-02, for 180 days 2023-09-03 and for 360 days 2023-03-07, each a day
    // after the record just before it. 妈's record dated after today falls in no period, so she
    // never appears.
    Clock::setFixedDate(QDate(2024, 3, 1));
    addIncome(XiaoWang, u"2023-03-06"_s, u"1"_s);
    addIncome(XiaoWang, u"2023-03-07"_s, u"10"_s);
    addIncome(XiaoWang, u"2023-09-02"_s, u"100"_s);
    addIncome(XiaoWang, u"2023-09-03"_s, u"1000"_s);
    addExpense(XiaoWang, u"2023-12-01"_s, u"2"_s);
    addExpense(XiaoWang, u"2023-12-02"_s, u"20"_s);
    addExpense(XiaoWang, u"2024-03-01"_s, u"200"_s);
    addExpense(Mother, u"2024-03-02"_s, u"9999"_s);
    Tjtcy& members = open();
    struct Case
    {
        QLabel* label;
        int days;
        QStringList summary;
    };
    const Case cases[] = {
        {members.Label3, 180, {u"小王 1000/222"_s}},
        {members.Label4, 90, {u"小王 0/220"_s}},
        {members.Label2, 360, {u"小王 1110/222"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        QTest::mouseClick(c.label, Qt::LeftButton);
        EXPECT_EQ(members.summaryDays(), c.days);
        EXPECT_EQ(summary(), c.summary);
    }
    // s_renls holds the last summary, over 360 days, as one row per member and month.
    EXPECT_EQ(
        db.column(u"select sdate & ' ' & sname from s_renls order by sdate"_s),
        QStringList({u"2023-03 小王"_s, u"2023-09 小王"_s, u"2023-12 小王"_s, u"2024-03 小王"_s}));
}

// The default member is refused outright: one error box and no confirmation question.
TEST_F(Members, TheDefaultMemberIsNeverDeletedAndNothingIsAsked)
{
    addIncome(Admin, u"2024-03-01"_s, u"5"_s);
    Tjtcy& members = open();
    selectRow(0);

    QTest::mouseClick(members.Button47, Qt::LeftButton);

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, u"系统默认用户不能删除！"_s);
    EXPECT_EQ(ui.messages()[0].caption, u"系统提示"_s);
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
    EXPECT_EQ(storedMembers().size(), 3);
    EXPECT_EQ(db.scalar(u"select count(*) from s_shouru"_s).toInt(), 1);
    EXPECT_EQ(lines(members.DBGridEh1).size(), 3);
}

TEST_F(Members, DeletingAMemberTakesItsRecordsAndLeavesItsDebts)
{
    addIncome(XiaoWang, u"2024-03-01"_s, u"100"_s);
    addExpense(XiaoWang, u"2024-03-02"_s, u"30"_s);
    addExpense(Mother, u"2024-03-02"_s, u"8"_s);
    // Records a debt owed by member 2, which must survive that member's deletion.
    db.exec(u"insert into s_jie_r (j_date, j_chuMoney, j_jiege, j_jiekuanren, z_id) "
            u"values (#2024-01-05#, 500, '老李', 2, 1)"_s);
    Tjtcy& members = open();
    selectRow(1);

    // A queued answer replies to the next question; with none queued the question takes OK, as the
    // later deletes and saves rely on.
    ui.queueAnswer(MessageResult::Cancel);
    QTest::mouseClick(members.Button47, Qt::LeftButton);
    EXPECT_EQ(ui.messageTexts(), QStringList({u"是否确定删除？"_s}));
    EXPECT_EQ(storedMembers().size(), 3) << "Cancel deletes nothing";

    ui.queueAnswer(MessageResult::Ok);
    QTest::mouseClick(members.Button47, Qt::LeftButton);

    EXPECT_EQ(db.column(u"select s_name from s_user order by id"_s),
              QStringList({u"管理员"_s, motherName()}));
    EXPECT_EQ(db.scalar(u"select count(*) from s_shouru"_s).toInt(), 0);
    // Both of 小王's records are gone, while 妈's expense remains.
    EXPECT_EQ(db.column(u"select s_userid from s_zhichu"_s), QStringList({u"3"_s}));
    EXPECT_EQ(db.column(u"select j_jiekuanren from s_jie_r"_s), QStringList({u"2"_s}));
    // The list and the chart drop the member at once.
    EXPECT_EQ(lines(members.DBGridEh1),
              QStringList({u"1|管理员||系统默认用户"_s, u"3|"_s + motherName() + u"||"_s}));
    EXPECT_EQ(summary(), QStringList({motherName() + u" 0/8"_s}));
}

// The member and its records go together or not at all.
TEST_F(Members, ADeleteThatFailsLeavesTheMemberWithItsRecords)
{
    addIncome(XiaoWang, u"2024-03-01"_s, u"100"_s);
    Tjtcy& members = open();
    // Without s_zhichu, removing the member's expenses fails. The first message is the
    // confirmation and the second is the error, and the income removal and the member removal are
    // undone with it.
    db.exec(u"drop view v_zhichu"_s);
    db.exec(u"drop table s_zhichu"_s);
    selectRow(1);

    QTest::mouseClick(members.Button47, Qt::LeftButton);

    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].caption, applicationTitle());
    EXPECT_TRUE(ui.messages()[1].text.contains(u"s_zhichu"_s))
        << ui.messages()[1].text.toStdString();
    EXPECT_EQ(storedMembers().size(), 3);
    EXPECT_EQ(db.scalar(u"select count(*) from s_shouru"_s).toInt(), 1);
    EXPECT_EQ(lines(members.DBGridEh1).size(), 3);
}

// A member changed on another computer since the list was loaded is not deleted: the
// page says the data changed elsewhere, and the member, its records and its row stay.
TEST_F(Members, ADeleteOfAMemberChangedElsewhereIsRefusedAndSaid)
{
    addIncome(XiaoWang, u"2024-03-01"_s, u"100"_s);
    Tjtcy& members = open();
    const QStringList shown = lines(members.DBGridEh1);
    // Changes the member behind the page's back, so the loaded row no longer matches s_user.
    db.exec(u"update s_user set s_pwd = 'changed' where id = 2"_s);
    selectRow(1);

    QTest::mouseClick(members.Button47, Qt::LeftButton); // OK

    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_TRUE(ui.messages()[1].text.startsWith(RecordSet::changedElsewhereText()));
    EXPECT_EQ(storedMembers().size(), 3);
    EXPECT_EQ(db.scalar(u"select count(*) from s_shouru"_s).toInt(), 1);
    EXPECT_EQ(lines(members.DBGridEh1), shown);
    // The refused delete leaves no transaction open on the shared connection.
    EXPECT_FALSE(Connection::shared().inTransaction());
}

TEST_F(Members, DeletingAnUnsavedRowDoesNothing)
{
    Tjtcy& members = open();
    // Adds a blank row at the end, which becomes current as row 3.
    QTest::mouseClick(members.Button46, Qt::LeftButton);
    ASSERT_EQ(members.DBGridEh1->currentRow(), 3);

    // An unsaved row is deleted without any question, and the added row is still listed.
    QTest::mouseClick(members.Button47, Qt::LeftButton);

    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(lines(members.DBGridEh1).size(), 4);
}

// A delete leaves the other rows' unsaved edits pending, and they save afterwards.
TEST_F(Members, ADeleteKeepsTheOtherUnsavedEdits)
{
    Tjtcy& members = open();
    // The pending remark edit on row 0 must survive the delete of row 2 and be written by the
    // later save.
    typeInto(0, Remark, u"爸爸"_s);
    selectRow(2);
    QTest::mouseClick(members.Button47, Qt::LeftButton); // OK
    EXPECT_EQ(lines(members.DBGridEh1), QStringList({u"1|管理员||爸爸"_s, u"2|小王|abc|儿子"_s}));

    QTest::mouseClick(members.Button48, Qt::LeftButton); // OK

    EXPECT_EQ(storedMembers(), QStringList({u"管理员||爸爸"_s, u"小王|abc|儿子"_s}));
    EXPECT_EQ(ui.messageTexts(), QStringList({u"是否确定删除？"_s, u"是否确定保存数据？"_s}));
}

TEST_F(Members, SaveWritesAddedAndEditedMembersWithoutAWord)
{
    Tjtcy& members = open();
    typeInto(1, Password, u"xyz789"_s);
    QTest::mouseClick(members.Button46, Qt::LeftButton);
    typeInto(3, Name, u"奶奶"_s);
    typeInto(3, Password, u"123"_s);

    QTest::mouseClick(members.Button48, Qt::LeftButton);

    EXPECT_EQ(ui.messageTexts(), QStringList({u"是否确定保存数据？"_s}));
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Question);
    EXPECT_EQ(storedMembers(), QStringList({u"管理员||系统默认用户"_s, u"小王|xyz789|儿子"_s,
                                            motherName() + u"||"_s, u"奶奶|123|"_s}));
    // The added member takes the next id after the three seeded ones.
    EXPECT_EQ(db.scalar(u"select id from s_user where s_name='奶奶'"_s).toInt(), 4);
}

TEST_F(Members, CancelToTheSaveQuestionRestoresEveryUnsavedEdit)
{
    Tjtcy& members = open();
    typeInto(1, Name, u"大王"_s);
    typeInto(2, Remark, u"妈妈"_s);
    QTest::mouseClick(members.Button46, Qt::LeftButton);
    const QStringList loaded = {u"管理员||系统默认用户"_s, u"小王|abc|儿子"_s,
                                motherName() + u"||"_s};

    ui.queueAnswer(MessageResult::Cancel);
    // Cancel undoes the unsaved edits and drops the added row.
    QTest::mouseClick(members.Button48, Qt::LeftButton);

    EXPECT_EQ(lines(members.DBGridEh1),
              QStringList({u"1|"_s + loaded[0], u"2|"_s + loaded[1], u"3|"_s + loaded[2]}));
    EXPECT_EQ(storedMembers(), loaded);
    EXPECT_FALSE(members.DBGridEh1->records().hasPendingChanges());
}

TEST_F(Members, ARefusedSaveSaysSoAndWritesNothing)
{
    Tjtcy& members = open();
    typeInto(1, Name, u"大王"_s);
    typeInto(2, Remark, u"妈妈"_s);
    // Changes 小王's name behind the page's back, so the save of his row is refused. 妈's remark is
    // not written either, and the page stays open.
    db.exec(u"update s_user set s_name='王二' where id=2"_s); // changed elsewhere

    QTest::mouseClick(members.Button48, Qt::LeftButton);

    EXPECT_EQ(ui.messageTexts(), QStringList({u"是否确定保存数据？"_s, u"对不起，操作异常"_s}));
    EXPECT_EQ(storedMembers(),
              QStringList({u"管理员||系统默认用户"_s, u"王二|abc|儿子"_s, motherName() + u"||"_s}));
    EXPECT_EQ(members.isVisible(), true);
}

TEST_F(Members, ARenamedMemberShowsUnderTheNewNameInTheNextSummary)
{
    addExpense(XiaoWang, u"2024-03-10"_s, u"12"_s);
    Tjtcy& members = open();
    typeInto(1, Name, u"大王"_s);
    QTest::mouseClick(members.Button48, Qt::LeftButton);
    // The chart keeps the old name until a summary is run again; Label4's 90 days still hold the
    // 2024-03-10 record.
    EXPECT_EQ(summary(), QStringList({u"小王 0/12"_s})) << "until the next summary";

    QTest::mouseClick(members.Label4, Qt::LeftButton);

    EXPECT_EQ(summary(), QStringList({u"大王 0/12"_s}));
}

TEST_F(Members, ThePasswordIsShownPlainAndTypedWithoutTheInputMethod)
{
    Tjtcy& members = open();
    DataGrid* grid = members.DBGridEh1;
    const QModelIndex cell = grid->gridModel()->index(1, Password);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    // The password editor takes keys directly instead of through the input method, and shows them
    // in plain text.
    EXPECT_FALSE(editor->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(editor->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(grid->cellText(1, Password), u"abc"_s);
}

TEST_F(Members, ASummaryThatFailsKeepsTheChart)
{
    addIncome(XiaoWang, u"2024-03-01"_s, u"100"_s);
    Tjtcy& members = open();
    db.exec(u"drop view v_zhichu"_s);

    // Label3 reruns the summary, which fails on the dropped view.
    QTest::mouseClick(members.Label3, Qt::LeftButton);

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, applicationTitle());
    EXPECT_EQ(summary(), QStringList({u"小王 100/0"_s}));
}

TEST_F(Members, SideTabsOpenTheTwoReports)
{
    // Pairs each side tab's label member with the module number its click must open; the page is
    // reopened for each tab because a click hides it.
    const std::pair<QLabel * Tjtcy::*, int> tabs[] = {{&Tjtcy::Image2, 17}, {&Tjtcy::Image4, 18}};
    for (const auto& [tab, module] : tabs) {
        Tjtcy& members = open();
        expectSideTab(&members, members.*tab, module);
    }
}

} // namespace
