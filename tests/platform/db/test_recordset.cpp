/*
 * Tests the batch editing of RecordSet: a list loaded from a table collects appends, edits and
 * deletes in memory, and applyBatch writes them all together or not at all. The Batch fixture
 * fills s_fl_z with three rows and opens the list before each test. stored() reads what the table
 * holds and shown() reads what the list holds, so each test compares the two around applyBatch,
 * cancelBatch, remove and forget. ChangedElsewhere opens a second connection on the same database
 * file and changes rows between the load and the save. It checks that such a batch is refused
 * whole, with no transaction left open and the edits still pending.
 */
#include "testdb.h"

#include "db/dberror.h"
#include "db/recordset.h"

namespace {

// The category list as the editors load it: majors of the expense tree.
class Batch : public DbTest
{
protected:
    // The rows are inserted without f_id, so the where f_id=0 in the open finds them only through
    // the column default, which the first test also checks on an appended row.
    void SetUp() override
    {
        for (const char* name : {"餐饮", "交通", "居住"})
            db.exec(QStringLiteral("insert into s_fl_z (f_name) values (:n)"),
                    {{QStringLiteral("n"), QString::fromUtf8(name)}});
        // Ordering by id keeps the list's row indexes 0, 1 and 2 in insert order, which every test
        // relies on when it picks a row by number.
        list.open(QStringLiteral("select * from s_fl_z where f_id=0 order by id"));
    }

    // Reads the names straight from the table, ordered by id, so it sees only what applyBatch has
    // written, with appended rows last.
    QStringList stored()
    {
        return db.column(QStringLiteral("select f_name from s_fl_z order by id"));
    }
    QStringList shown()
    {
        // Collects the names the list holds now, pending edits included, row by row up to
        // rowCount.
        QStringList out;
        for (int r = 0; r < list.rowCount(); ++r)
            out << list.value(r, QStringLiteral("f_name")).toText();
        return out;
    }

    // Bound to s_fl_z, the table its batch writes to; it is built with the fixture and opened only
    // in SetUp.
    RecordSet list{db.connection(), QStringLiteral("s_fl_z")};
    // The names SetUp inserts, in id order; tests compare against them to show that nothing was
    // written or that a cancel restored the load.
    const QStringList loaded{QStringLiteral("餐饮"), QStringLiteral("交通"),
                             QStringLiteral("居住")};
};

TEST_F(Batch, AppendEditDeleteAreWrittenTogether)
{
    list.setValue(1, QStringLiteral("f_name"), QStringLiteral("出行"));
    list.remove(2);
    const int added = list.append();
    list.setValue(added, QStringLiteral("f_name"), QStringLiteral("娱乐"));
    EXPECT_EQ(stored(), loaded) << "nothing is written before the batch";
    list.applyBatch();
    // Row 1 is renamed, row 2 is gone, and the appended name comes last because its id is the
    // newest.
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("餐饮"), QStringLiteral("出行"),
                                     QStringLiteral("娱乐")}));
    EXPECT_FALSE(list.hasPendingChanges());
    // The appended row knows its new key, and the column default filled f_id.
    const Value id = list.value(2, QStringLiteral("id"));
    EXPECT_EQ(db.scalar(QStringLiteral("select f_id from s_fl_z where id=:id"),
                        {{QStringLiteral("id"), id}})
                  .toInt(),
              0);
}

TEST_F(Batch, ARefusedRowRollsBackTheWholeBatch)
{
    struct Fault
    {
        const char* what;
        std::function<void(RecordSet&, TestDb&)> make;
    };
    // Each fault adds one change the batch must refuse: a duplicate name, a duplicate differing
    // only in case, an empty or unset name, or a pending delete or edit of a row another statement
    // already deleted.
    const Fault faults[] = {
        {"duplicate name",
         [](RecordSet& l, TestDb&) {
             l.setValue(l.append(), QStringLiteral("f_name"), QStringLiteral("餐饮"));
         }},
        {"duplicate name in other case",
         [](RecordSet& l, TestDb&) {
             // Both clashing names are pending edits, so the refusal comes from the write itself
             // and shows that names are compared without regard to case.
             l.setValue(0, QStringLiteral("f_name"), QStringLiteral("abc"));
             l.setValue(1, QStringLiteral("f_name"), QStringLiteral("ABC"));
         }},
        {"empty name",
         [](RecordSet& l, TestDb&) {
             // The name is set explicitly to an empty value; the next fault leaves it never set.
             l.setValue(l.append(), QStringLiteral("f_name"), QString());
         }},
        {"name left unset", [](RecordSet& l, TestDb&) { l.append(); }},
        {"row deleted meanwhile",
         [](RecordSet& l, TestDb& d) {
             l.remove(0);
             // The delete runs on the same connection but outside the list, so the list still
             // expects the row it loaded.
             d.exec(QStringLiteral("delete from s_fl_z where f_name='餐饮'"));
         }},
        {"row edited after another deleted it",
         [](RecordSet& l, TestDb& d) {
             l.setValue(1, QStringLiteral("f_name"), QStringLiteral("新"));
             d.exec(QStringLiteral("delete from s_fl_z where f_name='交通'"));
         }},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        // Each pass starts from a fresh load of the table that the end of the previous pass put
        // back.
        list.reopen();
        // A good change first, so a partial write would show.
        list.setValue(2, QStringLiteral("f_name"), QStringLiteral("住房"));
        f.make(list, db);
        // Taken after make, so any out-of-band delete is part of the baseline and only the batch's
        // own writes are measured.
        const QStringList before = stored();
        EXPECT_THROW(list.applyBatch(), DbError);
        EXPECT_EQ(stored(), before);
        EXPECT_TRUE(list.hasPendingChanges()) << "the user's edits are kept to be mended";
        // A transaction left open by the failed batch would hold the restoring statements below
        // inside it.
        EXPECT_FALSE(db.connection().inTransaction());
        // Put the table back for the next case.
        db.exec(QStringLiteral("delete from s_fl_z"));
        for (const QString& n : loaded)
            db.exec(QStringLiteral("insert into s_fl_z (f_name) values (:n)"),
                    {{QStringLiteral("n"), n}});
    }
}

// A row deleted by a statement of its own leaves the list without a pending delete
// (which the next batch would refuse as deleted elsewhere); other edits stay pending.
TEST_F(Batch, AForgottenRowLeavesTheListWithoutAPendingDelete)
{
    list.setValue(0, QStringLiteral("f_name"), QStringLiteral("饮食"));
    // The current row is the one about to be forgotten; the check below shows it moves to the last
    // remaining row, index 1.
    list.setCurrentRow(2);
    db.exec(QStringLiteral("delete from s_fl_z where f_name='居住'"));
    list.forget(2);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("饮食"), QStringLiteral("交通")}));
    EXPECT_EQ(list.currentRow(), 1);
    // Only row 0's pending edit is written; no delete is attempted for the forgotten row.
    list.applyBatch();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("饮食"), QStringLiteral("交通")}));
    list.cancelBatch();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("饮食"), QStringLiteral("交通")}))
        << "a forgotten row does not come back";
}

TEST_F(Batch, CancelRestoresLoadedValues)
{
    list.setValue(0, QStringLiteral("f_name"), QStringLiteral("改过"));
    list.remove(1);
    list.setValue(list.append(), QStringLiteral("f_name"), QStringLiteral("新的"));
    // One call undoes all three kinds of change: the edit reverts, the removed row returns and the
    // appended row is dropped.
    list.cancelBatch();
    EXPECT_EQ(shown(), loaded);
    EXPECT_FALSE(list.hasPendingChanges());
    // With nothing pending, the apply writes nothing and the table still holds the load.
    list.applyBatch();
    EXPECT_EQ(stored(), loaded);
}

TEST_F(Batch, ANameFreedByADeleteCanBeTakenInTheSameBatch)
{
    list.remove(0);
    list.setValue(list.append(), QStringLiteral("f_name"), QStringLiteral("餐饮"));
    // This succeeds although a duplicate name is refused above, so the delete of row 0 reaches the
    // table before the insert takes its name.
    list.applyBatch();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("交通"), QStringLiteral("居住"),
                                     QStringLiteral("餐饮")}));
}

TEST_F(Batch, KeysAndShownOnlyColumnsAreNotWritable)
{
    RecordSet records(db.connection(), QStringLiteral("s_fl_z"));
    records.open(QStringLiteral("select id, f_name, f_name & '!' as shown from s_fl_z"));
    // Writability is judged per column of the select: the key id and the computed column shown are
    // read-only, while f_name is writable.
    EXPECT_FALSE(records.isWritable(records.columnIndex(QStringLiteral("id"))));
    EXPECT_TRUE(records.isWritable(records.columnIndex(QStringLiteral("f_name"))));
    EXPECT_FALSE(records.isWritable(records.columnIndex(QStringLiteral("shown"))));
    // Setting a read-only column throws at once, rather than at applyBatch.
    EXPECT_THROW(records.setValue(0, QStringLiteral("shown"), QStringLiteral("x")), DbError);
}

TEST_F(Batch, LookupShowsTheNameForAnId)
{
    db.exec(QStringLiteral("insert into s_zhanghu (z_name) values ('现金')"));
    db.exec(QStringLiteral("insert into s_zhanghuzz (zh1, zh2, zXmoney) values (1, 99, 5)"));
    RecordSet transfers(db.connection(), QStringLiteral("s_zhanghuzz"));
    // Both columns use the same id-to-name query, and both are registered before open.
    transfers.addLookup(QStringLiteral("zh1"), QStringLiteral("select id, z_name from s_zhanghu"));
    transfers.addLookup(QStringLiteral("zh2"), QStringLiteral("select id, z_name from s_zhanghu"));
    transfers.open(QStringLiteral("select * from s_zhanghuzz"));
    EXPECT_EQ(transfers.lookupText(0, QStringLiteral("zh1")), QStringLiteral("现金"));
    EXPECT_EQ(transfers.lookupText(0, QStringLiteral("zh2")), QString())
        << "an id with no account shows nothing";
    // One account row gives one choice in the list.
    EXPECT_EQ(transfers.lookupList(QStringLiteral("zh1")).size(), 1u);
    EXPECT_EQ(transfers.value(0, QStringLiteral("zXmoney")).toMoney(), Money::fromInt(5));
}

TEST_F(Batch, MoneyAndDatesRoundTrip)
{
    RecordSet plans(db.connection(), QStringLiteral("s_jihua_z"));
    plans.open(QStringLiteral("select * from s_jihua_z"));
    const int r = plans.append();
    plans.setValue(r, QStringLiteral("j_name"), QStringLiteral("旅游"));
    // A leap day checks that a date existing only in some years survives the round trip.
    plans.setValue(r, QStringLiteral("j_sdate"), QDate(2024, 2, 29));
    // A nine-digit amount checks that no digits are lost on the way to the table and back.
    plans.setValue(r, QStringLiteral("j_jine"), Money::fromUnits(123456789));
    plans.applyBatch();
    // The reload reads the row back from the table rather than from the list's own copy.
    plans.reopen();
    EXPECT_EQ(plans.value(0, QStringLiteral("j_sdate")).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(plans.value(0, QStringLiteral("j_jine")).toMoney(), Money::fromUnits(123456789));
    EXPECT_EQ(plans.value(0, QStringLiteral("j_wcjine")).toMoney(), Money())
        << "default 0 for an unset amount";
}

// Another program (or another page) changes the table between the load and the save.
class ChangedElsewhere : public Batch
{
protected:
    void SetUp() override
    {
        Batch::SetUp();
        // other stands for another program on the same database file; TearDown closes it.
        other.open(db.path());
    }
    void TearDown() override { other.close(); }

    // Resets s_fl_z with fixed ids 1 to 3 so the change texts can name rows by id, gives row 0 the
    // plain letters food so a change of letter case only can be made, then reloads the list.
    void restore()
    {
        db.connection().execScript("delete from s_fl_z; "
                                   "insert into s_fl_z (id, f_name) values (1, 'food'); "
                                   "insert into s_fl_z (id, f_name) values (2, '交通'); "
                                   "insert into s_fl_z (id, f_name) values (3, '居住');");
        list.reopen();
    }

    Connection other;
};

TEST_F(ChangedElsewhere, ARowChangedOrDeletedSinceTheLoadRefusesTheWholeBatch)
{
    struct Case
    {
        const char* what;
        std::function<void(RecordSet&)> edit;
        const char* change; // SQLite text run on the other connection
    };
    // An edit is refused when the edited column changed, even only in case, or when the row
    // vanished. A delete is refused on a change to any column, on a value set to Null, or when the
    // key was reused by a new row.
    const Case cases[] = {
        {"edited name renamed elsewhere",
         [](RecordSet& l) { l.setValue(0, QStringLiteral("f_name"), QStringLiteral("吃饭")); },
         "update s_fl_z set f_name='饮食' where id=1"},
        {"edited name changed only in letter case",
         [](RecordSet& l) { l.setValue(0, QStringLiteral("f_name"), QStringLiteral("xyz")); },
         "update s_fl_z set f_name='FOOD' where id=1"},
        {"edited row deleted elsewhere",
         [](RecordSet& l) { l.setValue(0, QStringLiteral("f_name"), QStringLiteral("吃饭")); },
         "delete from s_fl_z where id=1"},
        {"Null loaded, value set elsewhere",
         [](RecordSet& l) { l.setValue(0, QStringLiteral("f_pinyin"), QStringLiteral("cy")); },
         "update s_fl_z set f_pinyin='canyin' where id=1"},
        {"deleted row changed elsewhere in a column the list did not touch",
         [](RecordSet& l) { l.remove(0); }, "update s_fl_z set f_pinyin='cy' where id=1"},
        {"deleted row's value set to Null elsewhere", [](RecordSet& l) { l.remove(0); },
         "update s_fl_z set f_id=null where id=1"},
        {"deleted row deleted and its key taken again elsewhere", [](RecordSet& l) { l.remove(0); },
         "delete from s_fl_z where id=1; insert into s_fl_z (id, f_name) values (1, '别的')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        // A sound change first, so a partial write would show.
        list.setValue(2, QStringLiteral("f_name"), QStringLiteral("住房"));
        c.edit(list);
        // Runs after the edit and before the save, the gap the check has to cover.
        other.execScript(c.change);
        // Every column is snapshotted after the other change, to show the batch adds nothing to
        // it.
        const QStringList before = db.column(
            QStringLiteral("select id & ':' & f_name & ':' & f_id & ':' & f_pinyin from s_fl_z"));
        try {
            list.applyBatch();
            ADD_FAILURE() << "the batch was written over a changed row";
        } catch (const DbError& e) {
            // All seven cases end in the one fixed text RecordSet::changedElsewhereText().
            EXPECT_EQ(e.message(), RecordSet::changedElsewhereText());
        }
        EXPECT_EQ(db.column(QStringLiteral(
                      "select id & ':' & f_name & ':' & f_id & ':' & f_pinyin from s_fl_z")),
                  before)
            << "nothing of the batch is written";
        EXPECT_TRUE(list.hasPendingChanges()) << "the user's edits are kept";
        EXPECT_FALSE(db.connection().inTransaction());
    }
}

TEST_F(ChangedElsewhere, AChangeToAnotherColumnOfAnEditedRowIsKept)
{
    // Only the columns the list edited are compared, so a change elsewhere to f_pinyin does not
    // refuse the edit of f_name.
    list.setValue(0, QStringLiteral("f_name"), QStringLiteral("吃饭"));
    other.execScript("update s_fl_z set f_pinyin='cy' where id=1");
    list.applyBatch();
    EXPECT_EQ(db.column(QStringLiteral("select f_name & ':' & f_pinyin from s_fl_z where id=1")),
              QStringList{QStringLiteral("吃饭:cy")});
    EXPECT_EQ(list.value(0, QStringLiteral("f_pinyin")).toText(), QStringLiteral("cy"))
        << "the saved row holds what the table holds";
}

TEST_F(ChangedElsewhere, AfterAReloadTheSameEditsGoThrough)
{
    list.setValue(0, QStringLiteral("f_name"), QStringLiteral("吃饭"));
    other.execScript("update s_fl_z set f_name='饮食' where id=1");
    EXPECT_THROW(list.applyBatch(), DbError);
    // The refused batch keeps its stale load; reopen takes the other connection's name as the new
    // baseline, so the same edit then saves.
    list.reopen();
    list.setValue(0, QStringLiteral("f_name"), QStringLiteral("吃饭"));
    list.applyBatch();
    EXPECT_EQ(stored().value(0), QStringLiteral("吃饭"));
}

// Money and dates are compared as the layer reads them, so values stored in another
// form than the program writes (a sum's binary fraction, a date with a time of day) do
// not make a row look changed, while a real change does.
TEST_F(ChangedElsewhere, MoneyAndDatesCompareByTheValueLoaded)
{
    struct Case
    {
        const char* what;
        const char* stored; // raw SQLite text setting the row before the load
        const char* change; // raw SQLite text run elsewhere after the load, or nullptr
        bool refused;
    };
    // The first four cases only store a value in a form the program does not write and change
    // nothing after the load, so they must save. The last three change the value after the load
    // and must be refused.
    const Case cases[] = {
        {"money stored as 0.1", "update s_zhichu set s_jine = 0.1", nullptr, false},
        {"money stored as a sum's 0.30000000000000004",
         "update s_zhichu set s_jine = 0.1e0 + 0.2e0", nullptr, false},
        {"money stored as a whole number", "update s_zhichu set s_jine = 12", nullptr, false},
        {"date stored with a time of day", "update s_zhichu set s_date = '2024-03-05 10:30:00'",
         nullptr, false},
        {"money changed by a ten-thousandth", "update s_zhichu set s_jine = 0.1",
         "update s_zhichu set s_jine = 0.1001", true},
        {"money set to Null", "update s_zhichu set s_jine = 0.1",
         "update s_zhichu set s_jine = null", true},
        {"date moved by a day", "update s_zhichu set s_date = '2024-03-05'",
         "update s_zhichu set s_date = '2024-03-06'", true},
    };
    for (const Case& c : cases) {
        // Each case runs once for an edit and once for a delete, since both compare the loaded
        // values against the table.
        for (bool deleting : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (deleting ? ", delete" : ", edit"));
            db.connection().execScript("delete from s_zhichu");
            db.connection().execScript("insert into s_zhichu (id, s_jine, s_date, s_other) "
                                       "values (1, 1, '2024-03-05', 'x')");
            // Applied after the insert and before the load, so the list loads the stored form
            // under test.
            db.connection().execScript(c.stored);
            RecordSet records(db.connection(), QStringLiteral("s_zhichu"));
            records.open(QStringLiteral("select * from s_zhichu"));
            if (deleting) {
                records.remove(0);
            } else {
                records.setValue(0, QStringLiteral("s_jine"), Money::fromInt(7));
                records.setValue(0, QStringLiteral("s_date"), QDate(2024, 3, 9));
            }
            if (c.change)
                other.execScript(c.change);
            if (c.refused) {
                EXPECT_THROW(records.applyBatch(), DbError);
                // A refused pass stops here; the next pass's delete clears its leftover row.
                continue;
            }
            records.applyBatch();
            // The edit pass set 7 and 2024-03-09; after a delete the table is empty.
            EXPECT_EQ(db.column(QStringLiteral("select s_jine & ' ' & s_date from s_zhichu")),
                      deleting ? QStringList() : QStringList{QStringLiteral("7 2024-03-09")});
        }
    }
}

TEST_F(Batch, ARowAppendedAndRemovedBeforeSavingWritesNothing)
{
    const int added = list.append();
    list.setValue(added, QStringLiteral("f_name"), QStringLiteral("临时"));
    // The row was never saved, so removing it only drops it from the list.
    list.remove(added);
    EXPECT_EQ(shown(), loaded);
    EXPECT_FALSE(list.hasPendingChanges()) << "no delete is queued for a row never written";
    EXPECT_NO_THROW(list.applyBatch());
    EXPECT_EQ(stored(), loaded);
}

TEST_F(Batch, ASavedAppendHoldsItsDefaultsAndCanBeDeletedNext)
{
    const int added = list.append();
    list.setValue(added, QStringLiteral("f_name"), QStringLiteral("娱乐"));
    // After the save the list row holds the table's values, including the f_id default the insert
    // did not set.
    list.applyBatch();
    EXPECT_EQ(list.value(added, QStringLiteral("f_id")), Value(0)) << "the column default";
    // The delete is checked against the values read back at the save, so it is not refused as
    // changed elsewhere.
    list.remove(added);
    list.applyBatch();
    EXPECT_EQ(stored(), loaded);
}

} // namespace
