/*
 * Tests ChartListBinding, which copies a RecordSet's label and value fields into one chart series.
 * The copy follows the record set through open, unsaved edits, appends, removals, cancelBatch and
 * close. The binding becomes the chart's child, and either the chart or the record set may be
 * destroyed first.
 */
#include "printers.h"
#include "testdb.h"

#include "db/recordset.h"
#include "ui/chart.h"
#include "ui/chartbinding.h"

#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Points = std::vector<std::pair<QString, double>>;

// Turns a series into label/value pairs, so a whole series can be compared in one EXPECT.
Points pointsOf(const Chart& chart, int series)
{
    Points out;
    for (const Chart::Point& p : chart.points(series))
        out.emplace_back(p.label, p.value);
    return out;
}

class ChartBindings : public DbTest
{
protected:
    void SetUp() override
    {
        db.exec(u"insert into s_zhanghu (id, z_name, z_yue) values (1, '现金', 12.5), "
                u"(2, '银行卡', 300)"_s);
    }
};

TEST_F(ChartBindings, ASeriesShowsTheListAndFollowsEveryUnsavedChange)
{
    RecordSet accounts(db.connection(), u"s_zhanghu"_s);
    Chart chart;
    // Created with new and never deleted. The last check shows the chart becomes its parent.
    auto* binding = new ChartListBinding(chart, 1, accounts, {u"z_name"_s, u"z_yue"_s});
    EXPECT_TRUE(chart.points(1).empty()) << "a closed list shows nothing";

    accounts.open(u"select * from s_zhanghu"_s);
    EXPECT_EQ(pointsOf(chart, 1), (Points{{u"现金"_s, 12.5}, {u"银行卡"_s, 300}}));
    EXPECT_TRUE(chart.points(0).empty()) << "only its own series";

    accounts.setValue(0, u"z_yue"_s, Money::fromInt(20));
    const int added = accounts.append();
    accounts.setValue(added, u"z_name"_s, u"信用卡"_s);
    accounts.remove(1);
    // Unsaved changes show at once: row 0's new balance, 银行卡 removed, and the appended 信用卡 at 0.
    EXPECT_EQ(pointsOf(chart, 1), (Points{{u"现金"_s, 20}, {u"信用卡"_s, 0}}));
    const bool noBalance = accounts.value(1, accounts.columnIndex(u"z_yue"_s)).isNull();
    EXPECT_EQ(chart.points(1)[1].empty, noBalance) << "a new row without a balance draws no bar";

    accounts.cancelBatch();
    EXPECT_EQ(pointsOf(chart, 1), (Points{{u"现金"_s, 12.5}, {u"银行卡"_s, 300}}));
    accounts.close();
    EXPECT_TRUE(chart.points(1).empty());
    EXPECT_EQ(binding->parent(), &chart);
}

TEST_F(ChartBindings, OwnColoursGiveEveryPointTheNextColourOfThePalette)
{
    RecordSet accounts(db.connection(), RecordSet::ReadOnly{});
    accounts.open(u"select * from s_zhanghu"_s);
    Chart chart;
    // The trailing true gives each point its own palette colour, chosen by row index.
    new ChartListBinding(chart, 0, accounts, {u"z_name"_s, u"z_yue"_s}, true);
    ASSERT_EQ(chart.points(0).size(), 2u);
    EXPECT_EQ(chart.points(0)[0].color, ChartListBinding::paletteColor(0));
    EXPECT_EQ(chart.points(0)[1].color, ChartListBinding::paletteColor(1));
    EXPECT_NE(ChartListBinding::paletteColor(0), ChartListBinding::paletteColor(1));
    for (int i = 0; i < 30; ++i)
        EXPECT_NE(ChartListBinding::paletteColor(i), QColor(Qt::white)) << i;

    Chart plain;
    new ChartListBinding(plain, 0, accounts, {u"z_name"_s, u"z_yue"_s});
    // Without that flag the points carry an invalid colour, so the series colour is used.
    EXPECT_FALSE(plain.points(0)[0].color.isValid()) << "the series' colour";
}

// Whichever goes first, the list or the chart, the other is left in a sound state.
TEST_F(ChartBindings, AListGoingBeforeItsChartOrAfterItIsHarmless)
{
    auto chart = std::make_unique<Chart>();
    {
        RecordSet accounts(db.connection(), u"s_zhanghu"_s);
        accounts.open(u"select * from s_zhanghu"_s);
        new ChartListBinding(*chart, 0, accounts, {u"z_name"_s, u"z_yue"_s});
    }
    EXPECT_EQ(chart->points(0).size(), 2u) << "the points stay when the list goes";

    RecordSet accounts(db.connection(), u"s_zhanghu"_s);
    accounts.open(u"select * from s_zhanghu"_s);
    new ChartListBinding(*chart, 0, accounts, {u"z_name"_s, u"no_such_field"_s});
    EXPECT_TRUE(chart->points(0).empty()) << "a missing field shows nothing";
    chart.reset();
    // Reopening after the chart is gone must not reach the destroyed chart.
    accounts.reopen(); // no chart to tell any more
    EXPECT_EQ(accounts.rowCount(), 2);
}

} // namespace
