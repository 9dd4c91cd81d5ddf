/*
 * Tests that a DataGrid bound to a RecordSet follows every change the record set makes (loads,
 * edits, appends, removals, cancels, writes and closes) without being told to refresh. It also
 * tests that a read-only RecordSet lists any query but refuses all edits. The fixture inserts
 * three accounts into s_zhanghu, each with z_zero 10. columns() shows the name, a money column
 * summed in the footer and a hidden id column.
 */
#include "testdb.h"

#include "printers.h"

#include "db/dberror.h"
#include "db/recordset.h"
#include "ui/datagrid.h"

#include <QSignalSpy>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The family's accounts, the smallest table with a name and money.
class Following : public DbTest
{
protected:
    void SetUp() override
    {
        // Each account starts at 10, so the summed footer begins at ¥30.00.
        for (const QString& name : {u"现金"_s, u"工商银行"_s, u"信用卡"_s})
            db.exec(u"insert into s_zhanghu (z_name, z_zero) values (:n, 10)"_s, {{u"n"_s, name}});
    }

    static std::vector<GridColumn> columns()
    {
        return {{.field = u"z_name"_s, .title = u"账户"_s},
                {.field = u"z_zero"_s,
                 .title = u"期初"_s,
                 .kind = ColumnKind::Money,
                 .footer = FooterKind::Sum},
                {.field = u"id"_s, .title = u"id"_s, .hidden = true}};
    }

    QStringList shownNames(const DataGrid& grid) const
    {
        QStringList names;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            names << grid.cellText(row, 0);
        return names;
    }
};

TEST_F(Following, TheGridShowsWhateverTheRecordSetDoesWithoutARefresh)
{
    RecordSet records(db.connection(), u"s_zhanghu"_s);
    DataGrid grid(records, columns(), DataGrid::Mode::Editable);
    grid.show();
    const QString all = u"select * from s_zhanghu order by id"_s;

    records.open(all);
    EXPECT_EQ(shownNames(grid), (QStringList{u"现金"_s, u"工商银行"_s, u"信用卡"_s}));
    EXPECT_TRUE(grid.isColumnHidden(2)) << "hidden columns stay hidden after a load";
    EXPECT_EQ(grid.currentIndex().row(), 0);

    records.setValue(1, u"z_name"_s, u"建设银行"_s);
    EXPECT_EQ(grid.cellText(1, 0), u"建设银行"_s);
    const int added = records.append();
    // Money units are ten-thousandths here: 25000 units is 2.50, so the footer becomes 10 + 10 +
    // 10 + 2.50 = ¥32.50.
    records.setValue(added, u"z_zero"_s, Money::fromUnits(25000));
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.footerText(1), u"¥32.50"_s);

    records.remove(0);
    // The removed first row disappears at once; the appended row has no name, so its cell is
    // empty.
    EXPECT_EQ(shownNames(grid), (QStringList{u"建设银行"_s, u"信用卡"_s, QString()}));

    // Cancelling drops the rename, the appended row and the removal together, going back to the
    // rows as loaded.
    records.cancelBatch();
    EXPECT_EQ(shownNames(grid), (QStringList{u"现金"_s, u"工商银行"_s, u"信用卡"_s}));
    EXPECT_EQ(grid.footerText(1), u"¥30.00"_s);

    records.open(u"select * from s_zhanghu where z_name=:n"_s, {{u"n"_s, u"信用卡"_s}});
    EXPECT_EQ(shownNames(grid), QStringList{u"信用卡"_s});
    records.close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.footerText(1), u"¥0.00"_s);
}

TEST_F(Following, AWrittenBatchShowsTheNewKeys)
{
    RecordSet records(db.connection(), u"s_zhanghu"_s);
    DataGrid grid(records, columns(), DataGrid::Mode::Editable);
    records.open(u"select * from s_zhanghu order by id"_s);
    const int added = records.append();
    records.setValue(added, u"z_name"_s, u"微信"_s);
    EXPECT_EQ(grid.cellText(added, 2), QString());
    records.applyBatch();
    // The new row gets its key only when the batch is written; after the three inserted rows it is
    // 4.
    EXPECT_EQ(grid.cellText(added, 2), u"4"_s);
}

TEST_F(Following, AGridMayOutliveItsRecordSet)
{
    auto records = std::make_unique<RecordSet>(db.connection(), u"s_zhanghu"_s);
    DataGrid grid(*records, columns());
    records->open(u"select * from s_zhanghu"_s);
    // The record set is destroyed before the grid; the test passes if the grid then tears down
    // without touching it.
    records.reset();
    SUCCEED() << "the grid's model no longer observes a record set that is gone";
}

TEST_F(Following, AReadOnlySetListsAnyStatementAndRefusesEveryEdit)
{
    RecordSet records(db.connection(), RecordSet::ReadOnly{});
    DataGrid grid(records, columns());
    records.open(u"select z_name, z_zero, id from s_zhanghu where z_zero=:z order by id desc"_s,
                 {{u"z"_s, Money::fromUnits(100000)}});
    EXPECT_TRUE(records.isReadOnly());
    EXPECT_EQ(shownNames(grid), (QStringList{u"信用卡"_s, u"工商银行"_s, u"现金"_s}));
    for (int column = 0; column < records.columnCount(); ++column)
        EXPECT_FALSE(records.isWritable(column)) << column;
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable);

    EXPECT_THROW(records.setValue(0, u"z_name"_s, u"改名"_s), DbError);
    EXPECT_THROW(records.append(), DbError);
    EXPECT_THROW(records.remove(0), DbError);
    records.cancelBatch();
    EXPECT_FALSE(records.hasPendingChanges());
    EXPECT_EQ(shownNames(grid), (QStringList{u"信用卡"_s, u"工商银行"_s, u"现金"_s}))
        << "nothing to cancel: the rows stay as loaded";

    // Runs the last statement again with the same parameter.
    records.reopen();
    EXPECT_EQ(records.rowCount(), 3);
}

TEST_F(Following, AReadOnlySetNeedsNoTable)
{
    // Grouped rows of no single table: an editable set would look for a table to write.
    RecordSet records(db.connection(), RecordSet::ReadOnly{});
    records.open(u"select count(*) as n, sum(z_zero) as total from s_zhanghu"_s);
    ASSERT_EQ(records.rowCount(), 1);
    EXPECT_EQ(records.value(0, u"n"_s).toInt(), 3);
    // The sum of three 10s is 300000 units.
    EXPECT_EQ(records.value(0, u"total"_s).toMoney(), Money::fromUnits(300000));
}

} // namespace
