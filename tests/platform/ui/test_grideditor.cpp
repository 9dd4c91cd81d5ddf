/*
 * Tests for GridEditor driving an editable DataGrid over a RecordSet on the account table.
 * Scripted UI services answer question boxes from a queue and record every message shown. Each
 * test builds an editor through the fixture with a Policy and edits rows through the record set.
 * It then compares the names written to the database, the grid's cell text, the pending state and
 * the recorded messages. Table-driven tests reset the database and reopen the record set at the
 * top of each pass, so no pass sees what an earlier one wrote.
 */
#include "testdb.h"

#include "printers.h"

#include "db/dberror.h"
#include "db/recordset.h"
#include "ui/datagrid.h"
#include "ui/grideditor.h"
#include "ui/scriptedservices.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Typing Chinese as an input method hands it over: one key event carrying the text.
void typeText(QLineEdit& input, const QString& text)
{
    // Qt::Key_unknown with text makes the line edit insert the text as typed, replacing any
    // selection, as one edit.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    // sendEvent delivers synchronously, so the line edit's text and any bound row value are
    // updated before this returns.
    QCoreApplication::sendEvent(&input, &key);
}

// The account list as an editable list: a name and an opening balance per account.
class Editing : public DbTest
{
protected:
    void SetUp() override
    {
        for (const QString& name : {u"现金"_s, u"工商银行"_s})
            db.exec(u"insert into s_zhanghu (z_name) values (:n)"_s, {{u"n"_s, name}});
        // A duplicate name is refused, so a batch can be made to fail.
        db.exec(u"create unique index test_account_names on s_zhanghu (z_name)"_s);
        // Ordering by id makes row 0 现金 and row 1 工商银行, the rows the tests index.
        accounts.open(u"select * from s_zhanghu order by id"_s);
    }

    // Each call replaces the previous editor, so a reference from an earlier call must not be used
    // after the next one.
    GridEditor& editor(GridEditor::Policy policy = {})
    {
        m_editor = std::make_unique<GridEditor>(grid, std::move(policy));
        return *m_editor;
    }

    // Reads the database directly, so it shows only what a save has written, never held edits.
    QStringList storedNames() { return db.column(u"select z_name from s_zhanghu order by id"_s); }

    // Changes the record set only; the value stays held until a save writes it.
    void rename(int row, const QString& name) { accounts.setValue(row, u"z_name"_s, name); }

    ScriptedUiServices scripted;
    // Declared after scripted because it holds a reference to it; members are constructed in
    // declaration order.
    ScopedUiServices installed{scripted};
    RecordSet accounts{db.connection(), u"s_zhanghu"_s};
    // z_name is column 0, which is why the tests read names with cellText(row, 0).
    DataGrid grid{accounts,
                  {{.field = u"z_name"_s, .title = u"账户名称"_s},
                   {.field = u"z_zero"_s, .title = u"期初余额"_s, .kind = ColumnKind::Money}},
                  DataGrid::Mode::Editable};

private:
    // Declared last so it is destroyed first, before the grid and record set it works on.
    std::unique_ptr<GridEditor> m_editor;
};

TEST_F(Editing, SaveAsksAndWritesTheHeldBatchOnlyOnOk)
{
    struct Case
    {
        const char* what;
        MessageResult answer;
        bool cancelDiscards;
        QStringList stored;
        QStringList shown;
        bool pending;
    };
    // The last case differs from the second only in cancelDiscards, so the grid falls back to the
    // stored names and nothing stays pending.
    const Case cases[] = {
        {"OK writes",
         MessageResult::Ok,
         false,
         {u"现金"_s, u"招商银行"_s, u"支付宝"_s},
         {u"现金"_s, u"招商银行"_s, u"支付宝"_s},
         false},
        {"Cancel keeps the changes pending",
         MessageResult::Cancel,
         false,
         {u"现金"_s, u"工商银行"_s},
         {u"现金"_s, u"招商银行"_s, u"支付宝"_s},
         true},
        {"Cancel throws them away",
         MessageResult::Cancel,
         true,
         {u"现金"_s, u"工商银行"_s},
         {u"现金"_s, u"工商银行"_s},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted.clearRecords();
        // Removes rows written by the OK pass and restores row 2's name before the reload.
        db.exec(u"delete from s_zhanghu where id > 2"_s);
        db.exec(u"update s_zhanghu set z_name = '工商银行' where id = 2"_s);
        accounts.reopen();
        GridEditor& flow = editor({.cancelDiscards = c.cancelDiscards});

        rename(1, u"招商银行"_s);
        // add() returns the new row's index, and the next line checks that it became the current
        // row.
        const int added = flow.add();
        EXPECT_EQ(grid.currentRow(), added);
        rename(added, u"支付宝"_s);
        scripted.queueAnswer(c.answer);
        // save() returns true only when the question is answered OK.
        EXPECT_EQ(flow.save(), c.answer == MessageResult::Ok);

        EXPECT_EQ(storedNames(), c.stored);
        QStringList shown;
        for (int row = 0; row < accounts.rowCount(); ++row)
            shown << grid.cellText(row, 0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(accounts.hasPendingChanges(), c.pending);
        // The question is always shown; the success text follows only after OK.
        QStringList expected{u"是否确定保存数据？"_s};
        if (c.answer == MessageResult::Ok)
            expected << u"保存成功"_s;
        EXPECT_EQ(scripted.messageTexts(), expected);
        EXPECT_EQ(scripted.messages().front().icon, MessageIcon::Question);
        EXPECT_EQ(scripted.messages().front().buttons, MessageButtons::OkCancel);
    }
}

TEST_F(Editing, ARefusedSaveRollsBackWholeAndShowsThePagesText)
{
    struct Case
    {
        const char* what;
        GridEditor::Policy policy;
        QString failure;
        bool pendingAfter;
    };
    // The default policy shows the common failure text and keeps the edits held, while
    // reloadAfterFailure drops them.
    const Case cases[] = {
        {"the common text, changes kept", {}, u"保存失败"_s, true},
        {"the page's text, list reloaded",
         {.saveFailedText = u"对不起，操作异常"_s, .reloadAfterFailure = true},
         u"对不起，操作异常"_s,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted.clearRecords();
        accounts.reopen();
        GridEditor& flow = editor(c.policy);
        rename(0, u"零钱"_s);
        const int added = flow.add();
        // The unique index refuses this duplicate, so the whole batch fails, including the earlier
        // rename of row 0.
        rename(added, u"工商银行"_s); // taken
        EXPECT_FALSE(flow.save());
        EXPECT_EQ(storedNames(), (QStringList{u"现金"_s, u"工商银行"_s}))
            << "the rename before the refused row is rolled back too";
        EXPECT_EQ(scripted.messageTexts(), (QStringList{u"是否确定保存数据？"_s, c.failure}));
        EXPECT_EQ(accounts.hasPendingChanges(), c.pendingAfter);
    }
}

// A page without a failure text of its own still never passes a refusal in silence.
TEST_F(Editing, ARefusedSaveWithoutThePagesTextShowsTheDatabasesReason)
{
    // With an empty save question no question is recorded, so the refusal's reason is the only
    // message.
    GridEditor& flow = editor({.saveQuestion = {}, .savedText = {}, .saveFailedText = {}});
    rename(0, u"零钱"_s);
    // Changing row 1 behind the record set makes the held rename conflict when it is written.
    db.exec(u"update s_zhanghu set z_name = '钱包' where id = 1"_s);
    EXPECT_FALSE(flow.save());
    EXPECT_EQ(scripted.messageTexts(), QStringList{RecordSet::changedElsewhereText()});
    EXPECT_EQ(grid.cellText(0, 0), u"零钱"_s);
    EXPECT_TRUE(accounts.hasPendingChanges());
}

TEST_F(Editing, ARefusedSaveMayGoOnAsTheDatabasesError)
{
    // With saveFailureRaises the DbError leaves save() instead of being shown by the editor.
    GridEditor& flow = editor({.saveQuestion = {}, .savedText = {}, .saveFailureRaises = true});
    rename(0, u"零钱"_s);
    rename(flow.add(), u"工商银行"_s); // taken
    EXPECT_THROW(flow.save(), DbError);
    EXPECT_EQ(storedNames(), (QStringList{u"现金"_s, u"工商银行"_s}));
    EXPECT_TRUE(scripted.messageTexts().isEmpty()) << "the error box is the dispatcher's";
    EXPECT_TRUE(accounts.hasPendingChanges());

    // Row 2 is the row added above. Giving it a free name lets the same held batch, rename
    // included, be written on retry.
    rename(2, u"招商银行"_s);
    EXPECT_TRUE(flow.save());
    EXPECT_EQ(storedNames(), (QStringList{u"零钱"_s, u"工商银行"_s, u"招商银行"_s}));
    EXPECT_TRUE(scripted.messageTexts().isEmpty());
}

// Both answers show the same question, and a delete that succeeds adds no success text.
TEST_F(Editing, DeleteAsksAndOnlyOkDeletesAndWritesAtOnce)
{
    GridEditor& flow = editor();
    grid.setCurrentRow(1);
    scripted.queueAnswer(MessageResult::Cancel);
    EXPECT_EQ(flow.removeCurrent(), GridEditor::Removal::Kept);
    EXPECT_EQ(accounts.rowCount(), 2);
    EXPECT_EQ(storedNames(), (QStringList{u"现金"_s, u"工商银行"_s}));

    // The held rename of row 0 is written together with the deletion of row 1.
    rename(0, u"零钱"_s);
    scripted.queueAnswer(MessageResult::Ok);
    EXPECT_EQ(flow.removeCurrent(), GridEditor::Removal::Removed);
    EXPECT_EQ(storedNames(), QStringList{u"零钱"_s}) << "the deletion and the held edit written";
    EXPECT_EQ(scripted.messageTexts(), (QStringList{u"是否确定删除？"_s, u"是否确定删除？"_s}));
    EXPECT_FALSE(accounts.hasPendingChanges());
}

// A refused delete never looks like success: the row comes back with the other held
// edits, and the page says why (its own text, or the database's reason).
TEST_F(Editing, ARefusedDeleteRollsBackBringsTheRowBackAndSaysWhy)
{
    // An empty deleteFailedText falls back to the database's reason.
    const std::pair<QString, QStringList> cases[] = {
        {QString(), {u"是否确定删除？"_s, RecordSet::changedElsewhereText()}},
        {u"删除失败"_s, {u"是否确定删除？"_s, u"删除失败"_s}},
    };
    for (const auto& [failedText, messages] : cases) {
        SCOPED_TRACE(failedText.toStdString());
        scripted.clearRecords();
        db.exec(u"delete from s_zhanghu"_s);
        // Explicit ids make row 2 exist again on every pass, for the change made in the middle of
        // the test.
        db.exec(u"insert into s_zhanghu (id, z_name) values (1, '现金'), (2, '工商银行')"_s);
        accounts.reopen();
        GridEditor& flow = editor({.deleteFailedText = failedText});
        rename(0, u"零钱"_s);
        // Row 2 is changed behind the record set, so deleting it is refused.
        db.exec(u"update s_zhanghu set z_zero = 9 where id = 2"_s); // changed meanwhile
        grid.setCurrentRow(1);
        EXPECT_EQ(flow.removeCurrent(), GridEditor::Removal::Refused);
        EXPECT_EQ(scripted.messageTexts(), messages);
        EXPECT_EQ(storedNames(), (QStringList{u"现金"_s, u"工商银行"_s}))
            << "the held rename is rolled back too";
        EXPECT_EQ(grid.cellText(0, 0), u"零钱"_s) << "the rename still held";
        EXPECT_EQ(grid.cellText(1, 0), u"工商银行"_s) << "the refused row back in the list";
        EXPECT_EQ(grid.currentRow(), 1);
        // The restored row counts as loaded, not as a held deletion.
        EXPECT_EQ(accounts.rowState(1), RecordSet::RowState::Unchanged);

        // Nothing of the refused delete is left pending: a save writes the rename alone.
        scripted.clearRecords();
        EXPECT_TRUE(flow.save());
        EXPECT_EQ(storedNames(), (QStringList{u"零钱"_s, u"工商银行"_s}));
    }
}

TEST_F(Editing, DeleteMayWaitForTheSaveOrAskItsOwnQuestion)
{
    // deleteWritesAtOnce = false holds the deletion until save().
    GridEditor& flow = editor({.deleteQuestion = u"是否确定删除记录？"_s,
                               .deleteWritesAtOnce = false,
                               .saveQuestion = {},
                               .savedText = {}});
    grid.setCurrentRow(0);
    EXPECT_EQ(flow.removeCurrent(), GridEditor::Removal::Removed);
    EXPECT_EQ(storedNames(), (QStringList{u"现金"_s, u"工商银行"_s}));
    EXPECT_TRUE(flow.save());
    EXPECT_EQ(storedNames(), QStringList{u"工商银行"_s});
    EXPECT_EQ(scripted.messageTexts(), QStringList{u"是否确定删除记录？"_s})
        << "no save question and no success text for this page";

    // With the record set closed there is no current row, yet the question is still asked before
    // Kept is returned.
    accounts.close();
    EXPECT_EQ(flow.removeCurrent(), GridEditor::Removal::Kept);
    EXPECT_EQ(scripted.messageTexts(),
              (QStringList{u"是否确定删除记录？"_s, u"是否确定删除记录？"_s}))
        << "asked first, even with no current row";
}

TEST_F(Editing, UntouchedNewRowsAreDroppedBeforeTheWriteWhenThePageAsks)
{
    struct Case
    {
        const char* what;
        bool drop;
        QStringList stored;
        QStringList shown;
        QStringList messages;
    };
    const Case cases[] = {
        {"dropped",
         true,
         {u"现金"_s, u"工商银行"_s, u"支付宝"_s},
         {u"现金"_s, u"工商银行"_s, u"支付宝"_s},
         {u"是否确定保存数据？"_s, u"保存成功"_s}},
        {"written as blank rows",
         false,
         {u"现金"_s, u"工商银行"_s, u"<null>"_s, u"支付宝"_s, u"<null>"_s},
         {u"现金"_s, u"工商银行"_s, u""_s, u"支付宝"_s, u""_s},
         {u"是否确定保存数据？"_s, u"保存成功"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted.clearRecords();
        db.exec(u"delete from s_zhanghu where id > 2"_s);
        accounts.reopen();
        GridEditor& flow = editor({.dropUntouchedNewRows = c.drop});
        // Of three added rows, the first is left untouched, the second is named, and the third is
        // filled only in a hidden column.
        flow.add();
        rename(flow.add(), u"支付宝"_s);
        // A column the grid does not show, filled by the page, leaves a row untouched.
        accounts.setValue(flow.add(), u"z_shouru"_s, Value(Money::fromInt(5)));

        // The result is not checked; the stored names and the recorded messages show the outcome.
        flow.save();

        // When the untouched rows are kept, they are written with no name, read back as <null>,
        // while the grid shows them empty.
        EXPECT_EQ(storedNames(), c.stored);
        QStringList shown;
        for (int row = 0; row < accounts.rowCount(); ++row)
            shown << grid.cellText(row, 0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(scripted.messageTexts(), c.messages);
    }
}

TEST_F(Editing, ABoundInputShowsAndEditsTheCurrentRow)
{
    GridEditor& flow = editor();
    QLineEdit input;
    // Binding fills the input from the current row at once; row 0 is current after opening.
    flow.bindInput(&input, u"z_name"_s);
    EXPECT_EQ(input.text(), u"现金"_s);

    grid.setCurrentRow(1);
    EXPECT_EQ(input.text(), u"工商银行"_s);
    // Selecting all first makes the typed text replace the old name instead of adding to it.
    input.selectAll();
    typeText(input, u"建设银行"_s);
    EXPECT_EQ(grid.cellText(1, 0), u"建设银行"_s);
    EXPECT_EQ(accounts.rowState(1), RecordSet::RowState::Modified);

    // add() makes the new row current, so the bound input follows it and empties.
    const int added = flow.add();
    EXPECT_EQ(input.text(), QString()) << "a new row shows empty";
    typeText(input, u"微信"_s);
    EXPECT_EQ(accounts.value(added, u"z_name"_s).toText(), u"微信"_s);

    // discard() drops both the new row and the held rename, and the current row falls back to row
    // 1 as loaded.
    flow.discard();
    EXPECT_EQ(input.text(), u"工商银行"_s) << "the new row gone, the last row as loaded";
    EXPECT_EQ(storedNames(), (QStringList{u"现金"_s, u"工商银行"_s}));
    // Closing leaves no current row, so the bound input is disabled.
    accounts.close();
    EXPECT_FALSE(input.isEnabled()) << "no row to write into";
}

} // namespace
