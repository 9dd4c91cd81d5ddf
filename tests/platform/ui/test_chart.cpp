#include "printers.h"
#include "testdb.h"

#include "db/dberror.h"
#include "ui/chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLogValueAxis>
#include <QPieSeries>

using namespace Qt::StringLiterals;

namespace {

// What the chart draws, read back from Qt's chart rather than from our points.
struct Drawn
{
    QStringList categories;
    std::vector<std::vector<double>> values; // per bar set
    std::vector<QColor> colors;
};

Drawn drawnBars(const Chart& chart)
{
    Drawn drawn;
    const QList<QAbstractSeries*> series = chart.chart()->series();
    if (series.size() != 1)
        return drawn;
    auto* bars = qobject_cast<QAbstractBarSeries*>(series.front());
    if (!bars)
        return drawn;
    for (QBarSet* set : bars->barSets()) {
        std::vector<double> values;
        for (int i = 0; i < set->count(); ++i)
            values.push_back(set->at(i));
        drawn.values.push_back(values);
        drawn.colors.push_back(set->color());
    }
    for (QAbstractAxis* axis : bars->attachedAxes())
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            drawn.categories = categories->categories();
    return drawn;
}

class Charts : public DbTest
{
protected:
    void SetUp() override
    {
        const struct
        {
            QDate day;
            std::int64_t units;
        } rows[] = {{QDate(2024, 3, 13), 1000},
                    {QDate(2024, 3, 13), 2000},
                    {QDate(2024, 3, 14), 125000},
                    {QDate(2024, 3, 15), 80000}};
        for (const auto& r : rows)
            db.exec(u"insert into s_zhichu (s_date, s_jine) values (:d, :j)"_s,
                    {{u"d"_s, r.day}, {u"j"_s, Money::fromUnits(r.units)}});
    }

    // The recent-days query of the entry pages: newest day first.
    void openDays(Query& days)
    {
        days.setSql(u"select format(s_date,'mm-dd') as rq, sum(s_jine) as je from s_zhichu "
                    u"group by s_date order by s_date desc"_s);
        days.open();
    }
};

TEST_F(Charts, BarsFromAQueryKeepTheRowOrderLabelsAndValues)
{
    Query days(db.connection());
    openDays(days);
    Chart chart;
    chart.loadFromQuery(days, u"rq"_s, u"je"_s);
    const Drawn drawn = drawnBars(chart);
    EXPECT_EQ(drawn.categories, (QStringList{u"03-15"_s, u"03-14"_s, u"03-13"_s}));
    ASSERT_EQ(drawn.values.size(), 1u);
    EXPECT_EQ(drawn.values[0], (std::vector<double>{8.0, 12.5, 0.3}));
    EXPECT_EQ(drawn.colors[0], QColor(Qt::red));
    EXPECT_NE(qobject_cast<QBarSeries*>(chart.chart()->series().front()), nullptr)
        << "vertical bars by default";

    // Loading again replaces the points rather than adding to them.
    chart.loadFromQuery(days, u"rq"_s, u"je"_s);
    EXPECT_EQ(drawnBars(chart).values[0].size(), 3u);
}

TEST_F(Charts, AnUnknownFieldIsADatabaseError)
{
    Query days(db.connection());
    openDays(days);
    Chart chart;
    EXPECT_THROW(chart.loadFromQuery(days, u"rq"_s, u"s_jine"_s), DbError);
    EXPECT_THROW(chart.loadFromQuery(days, u"riqi"_s, u"je"_s), DbError);
}

TEST(ChartWidget, TwoSeriesShareTheLabelsInTheOrderTheyFirstAppear)
{
    Chart chart;
    chart.setSeries(0, u"收入"_s, Qt::red);
    chart.setSeries(1, u"支出"_s, Qt::green);
    chart.addPoint(u"1月"_s, Money::fromInt(3000), 0);
    chart.addPoint(u"2月"_s, Money::fromUnits(15000), 0);
    chart.addPoint(u"2月"_s, Money::fromInt(200), 1);
    chart.addPoint(u"3月"_s, 50.0, 1);
    chart.addPoint(u"3月"_s, 25.0, 1); // the same label in one series adds up
    chart.addPoint(u"4月"_s, 1.0, 2);  // there is no third series
    Drawn drawn = drawnBars(chart);
    EXPECT_EQ(drawn.categories, (QStringList{u"1月"_s, u"2月"_s, u"3月"_s}));
    ASSERT_EQ(drawn.values.size(), 2u);
    EXPECT_EQ(drawn.values[0], (std::vector<double>{3000, 1.5, 0}));
    EXPECT_EQ(drawn.values[1], (std::vector<double>{0, 200, 75}));
    EXPECT_EQ(drawn.colors, (std::vector<QColor>{Qt::red, Qt::green}));

    chart.setSeriesVisible(0, false);
    drawn = drawnBars(chart);
    ASSERT_EQ(drawn.values.size(), 1u);
    EXPECT_EQ(drawn.categories, (QStringList{u"2月"_s, u"3月"_s}));
    EXPECT_EQ(drawn.values[0], (std::vector<double>{200, 75}));

    chart.clear();
    chart.setSeriesVisible(0, true);
    EXPECT_TRUE(drawnBars(chart).categories.isEmpty());
}

TEST(ChartWidget, KindsPutTheirAxesWhereTheyBelong)
{
    struct Case
    {
        Chart::Kind kind;
        Qt::Orientation categories;
        Qt::Orientation values;
    };
    const Case cases[] = {{Chart::Kind::VerticalBar, Qt::Horizontal, Qt::Vertical},
                          {Chart::Kind::HorizontalBar, Qt::Vertical, Qt::Horizontal}};
    for (const Case& c : cases) {
        Chart chart;
        chart.setKind(c.kind);
        chart.addPoint(u"现金"_s, 10.0);
        const bool horizontal = c.kind == Chart::Kind::HorizontalBar;
        EXPECT_EQ(qobject_cast<QHorizontalBarSeries*>(chart.chart()->series().front()) != nullptr,
                  horizontal);
        ASSERT_EQ(chart.chart()->axes(c.categories).size(), 1);
        EXPECT_NE(qobject_cast<QBarCategoryAxis*>(chart.chart()->axes(c.categories).front()),
                  nullptr);
        ASSERT_EQ(chart.chart()->axes(c.values).size(), 1);
        EXPECT_EQ(chart.chart()->axes(c.values).front()->type(), QAbstractAxis::AxisTypeValue);
        chart.resize(320, 240);
        EXPECT_FALSE(chart.grab().isNull());
    }
}

TEST(ChartWidget, APieShowsTheFirstSeriesAsSlices)
{
    Chart chart;
    chart.setKind(Chart::Kind::Pie);
    chart.setMarksVisible(true);
    chart.addPoint(u"餐饮"_s, Money::fromInt(600));
    chart.addPoint(u"交通"_s, Money::fromInt(200));
    chart.addPoint(u"居住"_s, Money::fromInt(100), 1);
    auto* pie = qobject_cast<QPieSeries*>(chart.chart()->series().front());
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 2);
    EXPECT_EQ(pie->slices()[0]->label(), u"餐饮"_s);
    EXPECT_EQ(pie->slices()[0]->value(), 600.0);
    EXPECT_EQ(pie->slices()[1]->label(), u"交通"_s);
    EXPECT_TRUE(pie->slices()[0]->isLabelVisible());
}

TEST(ChartWidget, MarksLegendTitleAndLogarithmicAxis)
{
    Chart chart;
    chart.setTitle(u"最近七天支出"_s);
    chart.setLegendVisible(true);
    chart.setLegendAlignment(Qt::AlignBottom);
    chart.setMarksVisible(true);
    chart.setLogarithmicAxis(100000);
    chart.addPoint(u"03-15"_s, 80.0);
    EXPECT_EQ(chart.chart()->title(), u"最近七天支出"_s);
    EXPECT_TRUE(chart.chart()->legend()->isVisible());
    EXPECT_EQ(chart.chart()->legend()->alignment(), Qt::AlignBottom);
    auto* bars = qobject_cast<QAbstractBarSeries*>(chart.chart()->series().front());
    ASSERT_NE(bars, nullptr);
    EXPECT_TRUE(bars->isLabelsVisible());

    const QList<QAbstractAxis*> left = chart.chart()->axes(Qt::Vertical);
    ASSERT_EQ(left.size(), 1);
    auto* log = qobject_cast<QLogValueAxis*>(left.front());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->max(), 100000.0);
    chart.addPoint(u"03-16"_s, 500000.0);
    log = qobject_cast<QLogValueAxis*>(chart.chart()->axes(Qt::Vertical).front());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->max(), 100000.0) << "the maximum is fixed, whatever the values";

    chart.addPoint(u"03-17"_s, 0.0); // nothing to draw on a logarithmic axis, and no harm
    chart.resize(480, 300);
    EXPECT_FALSE(chart.grab().isNull());

    chart.setLinearAxis();
    EXPECT_EQ(chart.chart()->axes(Qt::Vertical).front()->type(), QAbstractAxis::AxisTypeValue);
}

} // namespace
