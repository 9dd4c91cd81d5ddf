/*
 * Tests MasterDetailLink, which reloads detail record sets whenever the current row of a master
 * DataGrid changes. It binds named statement parameters from fields of the master row and from
 * callbacks. Linked uses accounts as the master and read-only expense sets as plain details.
 * EditedLink uses categories: majors have f_id 0 and minors point to their major through f_id. Its
 * detail is edited through a GridEditor, and the link also writes the master key into new rows,
 * saves them, and decides by an UnsavedDetails policy whether the master may move while edits are
 * pending. Failures to load or save leave details empty or untouched and are shown or dropped
 * according to the link's OnError; ScriptedUiServices records the boxes and questions.
 */
#include "testdb.h"

#include "printers.h"

#include "db/recordset.h"
#include "ui/datagrid.h"
#include "ui/grideditor.h"
#include "ui/linkedlists.h"
#include "ui/scriptedservices.h"

#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Accounts as the master, each account's expenses as the detail.
class Linked : public DbTest
{
protected:
    void SetUp() override
    {
        // Inserted without ids into empty tables, the accounts get ids 1 to 3. Account 1 gets two
        // expenses, account 2 one, and account 3 (信用卡) none.
        for (const QString& name : {u"现金"_s, u"工商银行"_s, u"信用卡"_s})
            db.exec(u"insert into s_zhanghu (z_name) values (:n)"_s, {{u"n"_s, name}});
        addExpense(u"早餐"_s, 1);
        addExpense(u"午餐"_s, 1);
        addExpense(u"房租"_s, 2);
    }

    void addExpense(const QString& note, int account)
    {
        db.exec(u"insert into s_zhichu (s_other, s_jine, s_zhanghuid, s_date) "
                u"values (:o, 10, :z, #2024-03-15#)"_s,
                {{u"o"_s, note}, {u"z"_s, account}});
    }

    static QStringList notes(const RecordSet& records)
    {
        QStringList texts;
        for (int row = 0; row < records.rowCount(); ++row)
            texts << records.value(row, u"s_other"_s).toText();
        return texts;
    }

    // Binds :z to the master row's id field; the id is read from the record set, although the
    // master grid shows only the name. The link is made before the master opens, so opening it
    // triggers the first detail load.
    std::unique_ptr<MasterDetailLink> link(OnError onError,
                                           const QString& detailSql)
    {
        auto made = std::make_unique<MasterDetailLink>(master, onError);
        made->addDetail(expenses, detailSql);
        made->bindParameter(u"z"_s, u"id"_s);
        return made;
    }

    const QString ExpensesOfAccount =
        u"select s_other from s_zhichu where s_zhanghuid=:z order by id"_s;

    ScriptedUiServices scripted;
    ScopedUiServices installed{scripted};
    RecordSet accounts{db.connection(), RecordSet::ReadOnly{}};
    RecordSet expenses{db.connection(), RecordSet::ReadOnly{}};
    DataGrid master{accounts, {{.field = u"z_name"_s, .title = u"账户"_s}}};
};

TEST_F(Linked, TheDetailFollowsTheCurrentMasterRow)
{
    const auto accountExpenses = link(OnError::Show, ExpensesOfAccount);
    // Opening the master selects its first row, which loads that account's expenses without any
    // row change.
    accounts.open(u"select * from s_zhanghu order by id"_s);
    EXPECT_EQ(notes(expenses), (QStringList{u"早餐"_s, u"午餐"_s})) << "the first row on opening";

    master.setCurrentRow(1);
    EXPECT_EQ(notes(expenses), QStringList{u"房租"_s});
    master.setCurrentRow(2);
    // Account 3 has no expenses: the detail is open but empty, which differs from the closed
    // detail a master without rows leaves.
    EXPECT_EQ(notes(expenses), QStringList());
    EXPECT_TRUE(expenses.isOpen());

    // Reopening the master with one row reloads the detail for that row (id 2).
    accounts.open(u"select * from s_zhanghu where id=2"_s);
    EXPECT_EQ(notes(expenses), QStringList{u"房租"_s});
    master.setCurrentRow(0);
    accounts.open(u"select * from s_zhanghu where id=99"_s);
    // Opening a master that has no rows closes the detail instead of leaving rows from the old
    // current row.
    EXPECT_FALSE(expenses.isOpen()) << "a master without rows leaves no detail of an old row";
    EXPECT_TRUE(scripted.messageTexts().isEmpty());
}

TEST_F(Linked, AFailureEmptiesTheDetailsAndIsDroppedOrShown)
{
    struct Case
    {
        const char* what;
        OnError onError;
        bool shown;
    };
    const Case cases[] = {
        {"dropped", OnError::Drop, false},
        {"shown", OnError::Show, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted.clearRecords();
        // The master is closed before each case so that the open below triggers a fresh load
        // through this case's link.
        accounts.close();
        const auto linked = link(c.onError, ExpensesOfAccount);
        RecordSet other(db.connection(), RecordSet::ReadOnly{});
        // This second detail names a table that does not exist, so its load fails.
        linked->addDetail(other, u"select s_other from no_such_table where id=:z"_s);
        accounts.open(u"select * from s_zhanghu order by id"_s);
        // Loading is all or nothing: expenses loaded fine but is closed as well.
        EXPECT_FALSE(expenses.isOpen()) << "all details empty, the one that loaded too";
        EXPECT_FALSE(other.isOpen());
        // Under Show the failure gives one message, under Drop none.
        EXPECT_EQ(scripted.messageTexts().size(), c.shown ? 1 : 0);
    }
}

TEST_F(Linked, ParametersFromElsewhereAreReadAtEveryLoad)
{
    // Moves 午餐 to the 20th, so the first load, limited to the 15th, shows only 早餐.
    db.exec(u"update s_zhichu set s_date = #2024-03-20# where s_other = '午餐'"_s);
    QDate until(2024, 3, 15);
    const auto linked = link(OnError::Show,
                             u"select s_other from s_zhichu where s_zhanghuid=:z and "
                             u"s_date <= :until order by id"_s);
    // The callback captures until by reference and is called at every load, so later changes to
    // until take effect.
    linked->bindParameters([&until] { return QHash<QString, Value>{{u"until"_s, until}}; });
    accounts.open(u"select * from s_zhanghu order by id"_s);
    EXPECT_EQ(notes(expenses), QStringList{u"早餐"_s});

    until = QDate(2024, 3, 31);
    // Moving to row 1 and back is what triggers a reload; changing until alone would not.
    master.setCurrentRow(1);
    master.setCurrentRow(0);
    EXPECT_EQ(notes(expenses), (QStringList{u"早餐"_s, u"午餐"_s})) << "read anew, not kept";
    EXPECT_TRUE(scripted.messageTexts().isEmpty());
}

} // namespace

namespace {

// A statement and a parameter read when the master row changes, not when they were
// given: the detail follows another control of the page as it stands at that moment.
TEST_F(Linked, AChosenStatementAndAReadParameterAreTakenAtEachLoad)
{
    QString note; // empty: every expense of the account
    MasterDetailLink follow(master, OnError::Show);
    // The statement itself comes from a callback, so it is chosen anew at each load from note's
    // value at that moment.
    follow.addDetail(expenses, [&note] {
        return note.isEmpty()
                   ? u"select s_other from s_zhichu where s_zhanghuid=:z order by id"_s
                   : u"select s_other from s_zhichu where s_zhanghuid=:z and s_other=:note"_s;
    });
    follow.bindParameter(u"z"_s, u"id"_s);
    // :note is bound even while the chosen statement has no such parameter, and this causes no
    // error message.
    follow.bindParameters([&note] { return QHash<QString, Value>{{u"note"_s, Value(note)}}; });
    accounts.open(u"select * from s_zhanghu order by id"_s);
    EXPECT_EQ(notes(expenses), (QStringList{u"早餐"_s, u"午餐"_s}));

    note = u"午餐"_s;
    EXPECT_EQ(notes(expenses), (QStringList{u"早餐"_s, u"午餐"_s})) << "nothing reloads by itself";
    master.setCurrentRow(1);
    // Account 2 has no expense named 午餐, so its detail is empty.
    EXPECT_EQ(notes(expenses), QStringList());
    master.setCurrentRow(0);
    EXPECT_EQ(notes(expenses), QStringList{u"午餐"_s});
    EXPECT_TRUE(scripted.messageTexts().isEmpty());
}

} // namespace

namespace {

using Unsaved = MasterDetailLink::UnsavedDetails;

// Expense majors as the master, the minors of the current major as the edited detail:
// 食品 (餐费) and 交通 (公交). Category names are unique, so a detail save can be refused.
class EditedLink : public DbTest
{
protected:
    void SetUp() override
    {
        // Ids 1 and 2 are majors (f_id 0); 3 (餐费) and 4 (公交) are their minors.
        db.exec(u"insert into s_fl_z (id, f_id, f_name) values (1, 0, '食品'), (2, 0, '交通'), "
                u"(3, 1, '餐费'), (4, 2, '公交')"_s);
        // The minor grid is shown at a fixed size so pressMinor can hit real cell rectangles.
        minorGrid.resize(300, 200);
        minorGrid.show();
    }

    // Each call replaces the previous link and opens the majors last, so the first load goes
    // through the new link and loops start each case from the first major.
    MasterDetailLink& link(MasterDetailLink::EditedDetail how)
    {
        // f_id is the detail field that receives the master row's key in new and edited rows.
        how.parentField = u"f_id"_s;
        m_link = std::make_unique<MasterDetailLink>(majorGrid, OnError::Show);
        m_link->setEditedDetail(minorEditor, MinorsOfMajor, std::move(how));
        m_link->bindParameter(u"m"_s, u"id"_s);
        majors.open(u"select id,f_name from s_fl_z where f_id=0 order by id"_s);
        return *m_link;
    }

    QStringList shownMinors() const
    {
        QStringList names;
        for (int row = 0; row < minors.rowCount(); ++row)
            names << minors.value(row, u"f_name"_s).toText();
        return names;
    }
    QStringList storedMinorsOf(int major)
    {
        // Reads the table directly, so it shows what was saved rather than what the record set
        // holds.
        return db.column(u"select f_name from s_fl_z where f_id=:m order by id"_s,
                         {{u"m"_s, major}});
    }
    void pressMinor(int row)
    {
        // Column 2 is f_name, the only visible minor column; a press and release on its centre is
        // a user's click on that row.
        const QRect cell = minorGrid.visualRect(minorGrid.gridModel()->index(row, 2));
        QTest::mousePress(minorGrid.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(minorGrid.viewport(), Qt::LeftButton, {}, cell.center());
    }

    const QString MinorsOfMajor =
        u"select id,f_id,f_name from s_fl_z where f_id=:m and f_id<>0 order by id"_s;

    ScriptedUiServices scripted;
    ScopedUiServices installed{scripted};
    RecordSet majors{db.connection(), u"s_fl_z"_s};
    RecordSet minors{db.connection(), u"s_fl_z"_s};
    DataGrid majorGrid{majors,
                       {{.field = u"id"_s, .hidden = true}, {.field = u"f_name"_s}},
                       DataGrid::Mode::Editable};
    DataGrid minorGrid{minors,
                       {{.field = u"id"_s, .hidden = true},
                        {.field = u"f_id"_s, .hidden = true},
                        {.field = u"f_name"_s}},
                       DataGrid::Mode::Editable};
    GridEditor minorEditor{minorGrid,
                           {.saveQuestion = {},
                            .savedText = {},
                            .saveFailedText = u"保存失败"_s,
                            .dropUntouchedNewRows = true}};

private:
    std::unique_ptr<MasterDetailLink> m_link;
};

TEST_F(EditedLink, RowsAddedPressedOrSavedTakeTheMasterRowsKey)
{
    MasterDetailLink& linked = link({});
    // The key is the id of the current major, 食品 (1).
    EXPECT_EQ(linked.parentKey().toInt(), 1);
    EXPECT_EQ(shownMinors(), QStringList{u"餐费"_s});

    const int added = linked.addDetailRow();
    ASSERT_EQ(added, 1);
    // Rows added through the link get the parent key immediately.
    EXPECT_EQ(minors.value(added, u"f_id"_s).toInt(), 1) << "added under the major at once";
    minors.setValue(added, u"f_name"_s, u"早餐"_s);

    // Rows the editor appends by itself (a keyboard user's new row) get the key when
    // pressed, or at the latest when saved.
    const int pressed = minorEditor.add();
    minors.setValue(pressed, u"f_name"_s, u"午餐"_s);
    const int typed = minorEditor.add();
    minors.setValue(typed, u"f_name"_s, u"晚餐"_s);
    // A row appended by the editor itself has no key until it is pressed.
    EXPECT_TRUE(minors.value(pressed, u"f_id"_s).isNull());
    pressMinor(pressed);
    EXPECT_EQ(minors.value(pressed, u"f_id"_s).toInt(), 1);
    EXPECT_TRUE(minors.value(typed, u"f_id"_s).isNull());
    pressMinor(0);
    // Pressing a loaded row whose key already matches must not mark it as changed.
    EXPECT_EQ(minors.rowState(0), RecordSet::RowState::Unchanged) << "a loaded row stays as is";

    // An edited row that lost its parent gets it back.
    minors.setValue(0, u"f_id"_s, Value());
    minors.setValue(0, u"f_name"_s, u"饮料"_s);
    minorEditor.add(); // left empty: dropped, never stored
    EXPECT_TRUE(linked.saveDetail());

    EXPECT_EQ(storedMinorsOf(1), (QStringList{u"饮料"_s, u"早餐"_s, u"午餐"_s, u"晚餐"_s}));
    // Seven rows: the four from SetUp, with 餐费 renamed 饮料, plus 早餐, 午餐 and 晚餐; the empty added row
    // is dropped.
    EXPECT_EQ(db.column(u"select count(*) from s_fl_z"_s), QStringList{u"7"_s});
    EXPECT_TRUE(scripted.messageTexts().isEmpty());
}

TEST_F(EditedLink, ANewMasterRowHasNoKeyAndNoDetailRows)
{
    MasterDetailLink& linked = link({.offersNewRow = true});
    // With offersNewRow, each load appends an empty row for typing, left without a key.
    EXPECT_EQ(shownMinors(), (QStringList{u"餐费"_s, QString()})) << "a row offered for typing";
    EXPECT_TRUE(minors.value(1, u"f_id"_s).isNull()) << "untouched until pressed or saved";

    // The master's appended row has no key yet, so the detail closes and refuses new rows
    // (addDetailRow returns -1).
    majorGrid.appendRow();
    EXPECT_TRUE(linked.parentKey().isNull());
    EXPECT_FALSE(minors.isOpen());
    EXPECT_FALSE(linked.canAddDetailRow());
    EXPECT_EQ(linked.addDetailRow(), -1);
    EXPECT_EQ(minors.rowCount(), 0);

    // Row 1 is 交通 (id 2); the appended master row is row 2.
    majorGrid.setCurrentRow(1);
    EXPECT_EQ(linked.parentKey().toInt(), 2);
    EXPECT_EQ(shownMinors(), (QStringList{u"公交"_s, QString()}));
    linked.reloadDetails();
    // A reload through reloadDetails does not offer an empty row; only a row change does.
    EXPECT_EQ(shownMinors(), QStringList{u"公交"_s}) << "a reload offers no row";
}

// Another major chosen while the minors hold a typed name and a new row.
TEST_F(EditedLink, SwitchingTheMasterRowFollowsThePolicyForUnsavedDetails)
{
    struct Case
    {
        const char* what;
        Unsaved policy;
        MessageResult answer;
        bool asked;
        bool switched;
    };
    // Discard switches silently; Ask asks and switches only on OK; Keep stays on the current major
    // without asking.
    const Case cases[] = {
        {"discard", Unsaved::Discard, MessageResult::Ok, false, true},
        {"ask, OK", Unsaved::Ask, MessageResult::Ok, true, true},
        {"ask, cancel", Unsaved::Ask, MessageResult::Cancel, true, false},
        {"keep", Unsaved::Keep, MessageResult::Ok, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted.clearRecords();
        MasterDetailLink& linked = link({.unsaved = c.policy});
        minors.setValue(0, u"f_name"_s, u"早餐"_s);
        // addDetailRow returns the index of the new row, used directly to fill its name.
        minors.setValue(linked.addDetailRow(), u"f_name"_s, u"午餐"_s);

        // The answer is queued before the switch, because the question is asked during
        // setCurrentRow.
        if (c.asked)
            scripted.queueAnswer(c.answer);
        majorGrid.setCurrentRow(1);

        EXPECT_EQ(scripted.messageTexts(),
                  c.asked ? QStringList{u"数据还没有保存，是否放弃修改？"_s} : QStringList());
        EXPECT_EQ(majorGrid.currentRow(), c.switched ? 1 : 0);
        // The grid and its record set must agree on the current row, also when a switch is
        // refused.
        EXPECT_EQ(majors.currentRow(), majorGrid.currentRow());
        EXPECT_EQ(linked.parentKey().toInt(), c.switched ? 2 : 1);
        EXPECT_EQ(shownMinors(),
                  c.switched ? QStringList{u"公交"_s} : QStringList({u"早餐"_s, u"午餐"_s}));
        EXPECT_EQ(storedMinorsOf(1), QStringList{u"餐费"_s}) << "nothing written by the switch";
        if (c.switched)
            continue;
        // Kept changes are saved under their own major; then the switch goes through.
        EXPECT_TRUE(linked.saveDetail());
        EXPECT_EQ(storedMinorsOf(1), (QStringList{u"早餐"_s, u"午餐"_s}));
        majorGrid.setCurrentRow(1);
        EXPECT_EQ(shownMinors(), QStringList{u"公交"_s});
        // Restores SetUp's four rows so the next case starts from the same data.
        db.exec(u"delete from s_fl_z where id > 4"_s);
        db.exec(u"update s_fl_z set f_name='餐费' where id=3"_s);
    }
}

// As the user does it: a click on another major while a minor is typed in.
TEST_F(EditedLink, AClickOnAnotherMasterRowWithKeptDetailsLeavesTheMasterWhereItWas)
{
    majorGrid.resize(300, 200);
    majorGrid.show();
    MasterDetailLink& linked = link({.unsaved = Unsaved::Keep});
    minors.setValue(0, u"f_name"_s, u"早餐"_s);
    const QRect other = majorGrid.visualRect(majorGrid.gridModel()->index(1, 1));
    // A real mouse click on 交通's name cell; under Keep, the grid's selection must stay on row 0
    // rather than move visually.
    QTest::mouseClick(majorGrid.viewport(), Qt::LeftButton, {}, other.center());
    EXPECT_EQ(majorGrid.currentIndex().row(), 0);
    EXPECT_EQ(majors.currentRow(), 0);
    EXPECT_EQ(linked.parentKey().toInt(), 1);
    EXPECT_EQ(shownMinors(), QStringList{u"早餐"_s});
    EXPECT_TRUE(scripted.messageTexts().isEmpty());
}

// The empty row offered for typing is not a change to keep or ask about.
TEST_F(EditedLink, AnUntouchedOfferedRowDoesNotHoldTheMaster)
{
    // Under both Ask and Keep, the untouched offered row must neither hold the master nor raise a
    // question.
    for (const Unsaved policy : {Unsaved::Ask, Unsaved::Keep}) {
        scripted.clearRecords();
        MasterDetailLink& linked = link({.unsaved = policy, .offersNewRow = true});
        majorGrid.setCurrentRow(1);
        EXPECT_EQ(linked.parentKey().toInt(), 2);
        EXPECT_TRUE(scripted.messageTexts().isEmpty());
    }
}

// A master loaded anew has no row to go back to: its details load as it stands.
TEST_F(EditedLink, AMasterLoadedAnewTakesItsDetailsAnewWhateverThePolicy)
{
    MasterDetailLink& linked = link({.unsaved = Unsaved::Keep});
    majorGrid.setCurrentRow(1);
    minors.setValue(0, u"f_name"_s, u"地铁"_s);
    // Reopening the master drops the unsaved 地铁 edit even under Keep; the master returns to row 0,
    // so the details load for major 1.
    majors.reopen();
    EXPECT_EQ(linked.parentKey().toInt(), 1);
    EXPECT_EQ(shownMinors(), QStringList{u"餐费"_s});
    EXPECT_TRUE(scripted.messageTexts().isEmpty());
}

TEST_F(EditedLink, AMasterWithoutRowsEmptiesOrKeepsTheDetailsAsDeclared)
{
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept);
        MasterDetailLink& linked = link({.keptWhenMasterEmpties = kept});
        // Under keptWhenMasterEmpties, the minors stay open and keep the old key when no major is
        // left; otherwise they close and the key is null.
        majors.open(u"select id,f_name from s_fl_z where f_id=0 and id=99"_s);
        EXPECT_EQ(minors.isOpen(), kept);
        EXPECT_EQ(linked.parentKey().isNull(), !kept);
        EXPECT_EQ(linked.canAddDetailRow(), kept) << "a kept detail goes on taking rows";
    }
}

// A refused save writes nothing, keeps every typed row (with its key) for another try
// and leaves no transaction open; a detail that cannot load is empty and takes no row.
TEST_F(EditedLink, FailuresLeaveNothingHalfDone)
{
    MasterDetailLink& linked = link({});
    minors.setValue(0, u"f_name"_s, u"早饭"_s);
    // 公交 already exists under 交通, and category names are unique, so the save is refused.
    minors.setValue(linked.addDetailRow(), u"f_name"_s, u"公交"_s); // 交通's minor has it
    EXPECT_FALSE(linked.saveDetail());
    EXPECT_EQ(scripted.messageTexts(), QStringList{u"保存失败"_s});
    EXPECT_EQ(storedMinorsOf(1), QStringList{u"餐费"_s});
    EXPECT_EQ(db.column(u"select count(*) from s_fl_z"_s), QStringList{u"4"_s});
    EXPECT_EQ(shownMinors(), (QStringList{u"早饭"_s, u"公交"_s}));
    // The key written at addDetailRow stays on the unsaved row for another try.
    EXPECT_EQ(minors.value(1, u"f_id"_s).toInt(), 1);
    EXPECT_TRUE(minorEditor.hasUnsavedChanges());
    // The refused save must not leave a transaction open.
    EXPECT_FALSE(db.connection().inTransaction());

    scripted.clearRecords();
    // Renaming f_id breaks the minors statement, so the next load fails.
    db.connection().execScript("alter table s_fl_z rename column f_id to f_parent");
    majorGrid.setCurrentRow(1);
    EXPECT_FALSE(minors.isOpen());
    // The master still moves to 交通 and the key follows it, but the detail stays closed and takes
    // no rows.
    EXPECT_EQ(linked.parentKey().toInt(), 2);
    EXPECT_FALSE(linked.canAddDetailRow());
    EXPECT_EQ(linked.addDetailRow(), -1);
    EXPECT_EQ(scripted.messageTexts().size(), 1) << "the failure is shown";
}

} // namespace
