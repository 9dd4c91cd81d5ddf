/*
 * Exercises Chart by reading back what it reports having drawn: Chart::drawing() gives the kind,
 * axes, bar sets and slices, and marks(), bars(), markTexts() and plotArea() give the laid-out
 * labels. Points come from a Query over the s_zhichu rows the fixture inserts, from a statement
 * bound with bindSeries, or straight from addPoint. Each test compares categories, per-set values
 * and colours taken from the drawing, not from its own input. Setters only store their values, and
 * the drawing is rebuilt once: on the next event-loop turn, on flush(), or when drawing() is read.
 * Painting checks use QtWarnings to require that unusual data draws without any Qt warning.
 */
#include "printers.h"
#include "qtwarnings.h"
#include "testdb.h"

#include "db/dberror.h"
#include "ui/chart.h"
#include "ui/chartgeometry.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// What the chart draws, read back from the drawing rather than from our points.
struct Drawn
{
    // Category labels in axis order, one list for all bar sets.
    QStringList categories;
    std::vector<std::vector<double>> values; // per bar set
    // One colour per bar set, in the same order as values.
    std::vector<QColor> colors;
};

// Reads only the bar part of chart.drawing(). A pie gives an empty Drawn, so a size assertion
// fails instead of treating slices as bars. Because it calls drawing(), it also forces any pending
// rebuild, which the rebuild-count test depends on.
Drawn drawnBars(Chart& chart)
{
    const Chart::Drawing drawing = chart.drawing();
    Drawn drawn;
    if (drawing.kind == Chart::Kind::Pie)
        return drawn;
    for (const Chart::DrawnBarSet& set : drawing.barSets) {
        drawn.values.push_back(set.values);
        drawn.colors.push_back(set.color);
    }
    drawn.categories = drawing.categoryAxis.categories;
    return drawn;
}

// Four expense rows over three days. The two rows on 03-13 let the grouped queries below show that
// amounts on one day are summed.
class Charts : public DbTest
{
protected:
    void SetUp() override
    {
        const struct
        {
            QDate day;
            // Money::fromUnits counts ten-thousandths, as the expected values show: 125000 units
            // is 12.5, 80000 is 8.0, and the two 03-13 rows add up to 3000 units, which is 0.3.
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
        // Grouped by day and ordered newest first, so the expected categories run 03-15, 03-14,
        // 03-13. rq and je are the label and value field names the tests pass to loadFromQuery.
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
    // Each day's units divided by ten thousand: 80000 gives 8.0, 125000 gives 12.5, and 1000 +
    // 2000 gives 0.3.
    EXPECT_EQ(drawn.values[0], (std::vector<double>{8.0, 12.5, 0.3}));
    // No setSeries call was made, so series 0 draws in its default colour, red.
    EXPECT_EQ(drawn.colors[0], QColor(Qt::red));
    const Chart::Drawing drawing = chart.drawing();
    EXPECT_TRUE(drawing.kind == Chart::Kind::VerticalBar && !drawing.stacked)
        << "vertical bars by default";

    // Loading again replaces the points rather than adding to them.
    chart.loadFromQuery(days, u"rq"_s, u"je"_s);
    // Still three values, not six, after loading the same query a second time.
    EXPECT_EQ(drawnBars(chart).values[0].size(), 3u);
}

TEST_F(Charts, ASeriesBoundToAStatementShowsItsRowsOrNothingWhenItFails)
{
    Query days(db.connection());
    // The parameter is bound on the query before bindSeries runs the statement with it. Only 03-14
    // and 03-15 are on or after that day, so 03-13 drops out.
    days.bind(u"from"_s, QDate(2024, 3, 14));
    Chart chart;
    // Hidden first, so the next check shows that bindSeries makes the series visible again.
    chart.setSeriesVisible(0, false);
    chart.bindSeries(0, days,
                     u"select format(s_date,'mm-dd') as rq, sum(s_jine) as je from s_zhichu "
                     u"where s_date>=:from group by s_date order by s_date"_s,
                     u"rq"_s, u"je"_s);
    EXPECT_TRUE(chart.isSeriesVisible(0)) << "binding shows the series";
    const Drawn drawn = drawnBars(chart);
    EXPECT_EQ(drawn.categories, (QStringList{u"03-14"_s, u"03-15"_s})) << "the bound day counts";
    ASSERT_EQ(drawn.values.size(), 1u);
    EXPECT_EQ(drawn.values[0], (std::vector<double>{12.5, 8.0}));

    // A statement on a missing table makes bindSeries throw DbError, and the series loses its
    // earlier points instead of keeping them.
    EXPECT_THROW(chart.bindSeries(0, days, u"select rq, je from no_such_table"_s, u"rq"_s, u"je"_s),
                 DbError);
    EXPECT_TRUE(chart.points(0).empty()) << "a failed statement leaves the series empty";
    EXPECT_TRUE(drawnBars(chart).categories.isEmpty());
}

TEST_F(Charts, AnUnknownFieldIsADatabaseError)
{
    Query days(db.connection());
    openDays(days);
    Chart chart;
    // s_jine is a table column but not a field of the result, which calls the sum je. A wrong
    // value field and a wrong label field both throw DbError.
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
    // Series 0 has no 3月 point, so that place holds 0. fromInt(3000) is 3000, and fromUnits(15000)
    // is 1.5.
    EXPECT_EQ(drawn.values[0], (std::vector<double>{3000, 1.5, 0}));
    EXPECT_EQ(drawn.values[1], (std::vector<double>{0, 200, 75}));
    EXPECT_EQ(drawn.colors, (std::vector<QColor>{Qt::red, Qt::green}));

    // Hiding series 0 removes its bar set and the 1月 category, which no other series uses.
    chart.setSeriesVisible(0, false);
    drawn = drawnBars(chart);
    ASSERT_EQ(drawn.values.size(), 1u);
    EXPECT_EQ(drawn.categories, (QStringList{u"2月"_s, u"3月"_s}));
    EXPECT_EQ(drawn.values[0], (std::vector<double>{200, 75}));

    // clear() removes the points. Making series 0 visible again afterwards brings no category
    // back.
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
    // Vertical bars put categories along the bottom and values up the side. Horizontal bars swap
    // the two.
    const Case cases[] = {{Chart::Kind::VerticalBar, Qt::Horizontal, Qt::Vertical},
                          {Chart::Kind::HorizontalBar, Qt::Vertical, Qt::Horizontal}};
    for (const Case& c : cases) {
        Chart chart;
        chart.setKind(c.kind);
        chart.addPoint(u"现金"_s, 10.0);
        const Chart::Drawing drawing = chart.drawing();
        EXPECT_EQ(drawing.kind, c.kind);
        EXPECT_FALSE(drawing.stacked);
        ASSERT_TRUE(drawing.categoryAxis.present);
        EXPECT_EQ(drawing.categoryAxis.orientation, c.categories);
        ASSERT_TRUE(drawing.valueAxis.present);
        EXPECT_EQ(drawing.valueAxis.orientation, c.values);
        EXPECT_FALSE(drawing.valueAxis.logarithmic);
        // Painting at a real size must give a non-null image for each kind.
        chart.resize(320, 240);
        EXPECT_FALSE(chart.grab().isNull());
    }
}

TEST(ChartWidget, APieShowsTheFirstSeriesAsSlices)
{
    Chart chart;
    chart.setKind(Chart::Kind::Pie);
    // Designated initializer: every Style field not named keeps its default.
    chart.setStyle({.marks = true});
    chart.addPoint(u"餐饮"_s, Money::fromInt(600));
    chart.addPoint(u"交通"_s, Money::fromInt(200));
    // The series 1 point is left out of the pie, which shows only series 0, so two slices remain.
    chart.addPoint(u"居住"_s, Money::fromInt(100), 1);
    const Chart::Drawing drawing = chart.drawing();
    ASSERT_EQ(drawing.kind, Chart::Kind::Pie);
    ASSERT_EQ(drawing.slices.size(), 2u);
    EXPECT_EQ(drawing.slices[0].value, 600.0);
    // A pie mark joins the label and the value with a single space.
    EXPECT_EQ(chart.markTexts(), (QStringList{u"餐饮 600"_s, u"交通 200"_s}))
        << "marked with label and value";
}

TEST(ChartWidget, MarksLegendTitleAndLogarithmicAxis)
{
    Chart chart;
    chart.setTitle(u"最近七天支出"_s);
    // logMaximum fixes the top of the logarithmic axis. The 500000 point added below shows the top
    // stays at 100000 even when a value goes past it.
    chart.setStyle({.marks = true,
                    .logarithmic = true,
                    .logMaximum = 100000,
                    .legend = true,
                    .legendAlignment = Qt::AlignBottom});
    chart.addPoint(u"03-15"_s, 80.0);
    const Chart::Drawing drawing = chart.drawing();
    EXPECT_EQ(drawing.title, u"最近七天支出"_s);
    EXPECT_TRUE(drawing.legend);
    EXPECT_EQ(drawing.legendAlignment, Qt::AlignBottom);
    EXPECT_EQ(chart.markTexts(), QStringList{u"80"_s});

    Chart::DrawnAxis left = drawing.valueAxis;
    ASSERT_TRUE(left.present);
    EXPECT_EQ(left.orientation, Qt::Vertical);
    ASSERT_TRUE(left.logarithmic);
    EXPECT_EQ(left.high, 100000.0);
    chart.addPoint(u"03-16"_s, 500000.0);
    left = chart.drawing().valueAxis;
    ASSERT_TRUE(left.logarithmic);
    EXPECT_EQ(left.high, 100000.0) << "the maximum is fixed, whatever the values";

    // Copies the current style and changes one field, so the title, marks and legend settings stay
    // as they were.
    Chart::Style linear = chart.style();
    linear.logarithmic = false;
    chart.setStyle(linear);
    left = chart.drawing().valueAxis;
    EXPECT_TRUE(left.present && left.orientation == Qt::Vertical && !left.logarithmic);
}

// The chart laid out and painted, as a page shows it (painting a window of its own
// would only add the offscreen platform's notes about windows).
void showAndPaint(Chart& chart)
{
    // Grabs once before and once after an event-loop turn, so both the paint before the queued
    // rebuild and the paint after it are checked.
    chart.resize(433, 352);
    EXPECT_FALSE(chart.grab().isNull());
    QCoreApplication::processEvents();
    EXPECT_FALSE(chart.grab().isNull());
}

// Returns {0, 0} when the value axis is missing or lies the other way. The caller's low < high
// check then fails.
std::pair<double, double> valueRange(Chart& chart, Qt::Orientation orientation = Qt::Vertical)
{
    const Chart::DrawnAxis axis = chart.drawing().valueAxis;
    if (!axis.present || axis.orientation != orientation)
        return {0, 0};
    return {axis.low, axis.high};
}

TEST(ChartWidget, FlatEmptyNegativeAndLogarithmicDataDrawWithoutWarnings)
{
    struct Case
    {
        const char* what;
        Chart::Kind kind;
        bool logarithmic;
        std::vector<double> values;
        QStringList marks;
    };
    // A NaN figure must draw its mark as 0, and the range checks below skip it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"every balance zero",
         Chart::Kind::VerticalBar,
         false,
         {0, 0, 0},
         {u"0"_s, u"0"_s, u"0"_s}},
        {"one balance zero", Chart::Kind::VerticalBar, false, {0}, {u"0"_s}},
        {"no data", Chart::Kind::VerticalBar, false, {}, {}},
        {"only debts", Chart::Kind::VerticalBar, false, {-120.5, -30}, {u"-120.5"_s, u"-30"_s}},
        {"both signs",
         Chart::Kind::HorizontalBar,
         false,
         {-172.86, 614856.96},
         {u"-172.86"_s, u"614,856.96"_s}},
        {"a figure that is not a number",
         Chart::Kind::VerticalBar,
         false,
         {nan, 5},
         {u"0"_s, u"5"_s}},
        {"a zero day on a logarithmic axis",
         Chart::Kind::VerticalBar,
         true,
         {0, 12.5, 0},
         {u"0"_s, u"12.5"_s, u"0"_s}},
        {"a refund day on a logarithmic axis",
         Chart::Kind::VerticalBar,
         true,
         {-8, 40},
         {u"-8"_s, u"40"_s}},
        {"nothing on a logarithmic axis", Chart::Kind::VerticalBar, true, {}, {}},
        {"a pie of zeros", Chart::Kind::Pie, false, {0, 0}, {}},
        {"a pie with a negative slice", Chart::Kind::Pie, false, {-5, 10}, {}},
        {"an empty pie", Chart::Kind::Pie, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // QtWarnings collects Qt messages while it exists. take() must come back empty for every
        // case.
        const QtWarnings warnings;
        Chart chart;
        chart.setKind(c.kind);
        // headroom 0.25 leaves space above the bars, and logMaximum fixes the top of the
        // logarithmic axis. The same style is used for every kind.
        chart.setStyle(
            {.marks = true, .headroom = 0.25, .logarithmic = c.logarithmic, .logMaximum = 6361.64});
        for (std::size_t i = 0; i < c.values.size(); ++i)
            chart.addPoint(u"第%1天"_s.arg(i + 1), c.values[i]);
        showAndPaint(chart);
        EXPECT_EQ(QtWarnings::take(), QStringList());
        if (c.kind == Chart::Kind::Pie) {
            const Chart::Drawing drawing = chart.drawing();
            ASSERT_EQ(drawing.kind, Chart::Kind::Pie);
            // Zero and negative amounts get no slice, so each slice that is drawn has a positive
            // value.
            for (const Chart::DrawnSlice& slice : drawing.slices)
                EXPECT_GT(slice.value, 0) << "only a positive amount has a share";
            continue;
        }
        EXPECT_EQ(chart.markTexts(), c.marks) << "every bar shows its value, a zero one too";
        const Qt::Orientation values =
            c.kind == Chart::Kind::VerticalBar ? Qt::Vertical : Qt::Horizontal;
        const auto [low, high] = valueRange(chart, values);
        EXPECT_LT(low, high);
        EXPECT_TRUE(std::isfinite(low) && std::isfinite(high));
        // A logarithmic axis cannot reach zero or go below it. For these cases only a positive
        // lower bound is required, not that the axis covers every value.
        if (c.logarithmic) {
            EXPECT_GT(low, 0);
            continue;
        }
        for (double v : c.values) {
            if (!std::isfinite(v))
                continue;
            EXPECT_LE(low, v);
            EXPECT_GE(high, v);
        }
        // A linear axis must include zero, so every bar, positive or negative, starts from it.
        EXPECT_LE(low, 0) << "bars stand on zero";
        EXPECT_GE(high, 0);
    }
}

TEST(ChartWidget, ChangesAreDrawnOnceOnTheNextTurnOrAtFlush)
{
    Chart chart;
    // Lets any rebuild queued by construction run first, so start counts only the changes below.
    QCoreApplication::processEvents();
    const int start = chart.rebuildCount();

    chart.setSeries(0, u"收入"_s, Qt::red);
    chart.setStyle({.marks = true});
    chart.clear();
    for (int day = 1; day <= 7; ++day)
        chart.addPoint(u"03-%1"_s.arg(day), double(day));
    EXPECT_EQ(chart.rebuildCount(), start) << "setters only store";
    EXPECT_EQ(drawnBars(chart).categories.size(), 7);
    EXPECT_EQ(chart.rebuildCount(), start + 1) << "reading what is drawn draws once";
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.rebuildCount(), start + 1) << "the queued rebuild finds nothing left to do";

    chart.addPoint(u"03-08"_s, 8.0);
    // Series 1 has no points. Hiding it still belongs to the same change set as the addPoint
    // above, and the two together cause a single rebuild.
    chart.setSeriesVisible(1, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.rebuildCount(), start + 2) << "one rebuild per change set, by itself";
    EXPECT_EQ(drawnBars(chart).categories.size(), 8);
    // flush() rebuilds only when something is pending, so the count stays the same here.
    chart.flush();
    EXPECT_EQ(chart.rebuildCount(), start + 2) << "nothing changed since";
}

// A page grabbed (or painted) before the event loop came round shows the chart as it
// will stay: bars, marks and axes, not bars without their axes.
TEST(ChartWidget, AChartPaintedBeforeTheQueuedRebuildIsComplete)
{
    // Both charts get the same size, style and points. The -20 bar makes the value axis cross
    // zero, so the early paint needs both sides of the axis.
    const auto fill = [](Chart& chart) {
        chart.resize(433, 352);
        chart.setStyle({.marks = true, .categoryAngle = -90, .headroom = 0.25});
        chart.addPoint(u"现金"_s, 1480.3);
        chart.addPoint(u"银行卡"_s, -20.0);
    };
    Chart early;
    fill(early);
    // Grabbed before any event-loop turn, so this paint has to build the chart itself.
    const QImage before = early.grab().toImage();
    Chart settled;
    fill(settled);
    settled.flush();
    QCoreApplication::processEvents();
    // Pixel-identical images show that the early paint already had its axes and marks.
    EXPECT_EQ(before, settled.grab().toImage());
}

TEST(ChartWidget, TheStyleShapesBarsAxesAndMarks)
{
    Chart chart;
    // headroom 0.5 puts the axis top at least half the value range above the tallest bar. With a
    // tallest bar of 1000000, high must be 1500000 or more.
    chart.setStyle({.barWidth = 0.4,
                    .brush = Chart::Brush::Gradient,
                    .marks = true,
                    .markPixelSize = 10,
                    .markAngle = -90,
                    .categoryPixelSize = 9,
                    .categoryAngle = -90,
                    .valuePixelSize = 11,
                    .valueAngle = 270,
                    .headroom = 0.5,
                    .valueFormat = u"%.10g"_s});
    chart.addPoint(u"现金"_s, 1000000.0);
    chart.addPoint(u"银行卡"_s, 250.0);
    const Chart::Drawing drawing = chart.drawing();

    ASSERT_NE(drawing.kind, Chart::Kind::Pie);
    EXPECT_DOUBLE_EQ(drawing.barWidth, 0.4);
    ASSERT_FALSE(drawing.barSets.empty());
    const QBrush brush = drawing.barSets.front().brush;
    ASSERT_NE(brush.gradient(), nullptr);
    const QGradientStops stops = brush.gradient()->stops();
    // The gradient runs from a paler tint of the series colour to the full colour.
    EXPECT_EQ(stops.front().second, QColor(255, 150, 150)) << "pale at the left edge";
    EXPECT_EQ(stops.back().second, QColor(Qt::red)) << "the full colour at the right";

    const Chart::DrawnAxis& categories = drawing.categoryAxis;
    const Chart::DrawnAxis& values = drawing.valueAxis;
    ASSERT_TRUE(categories.present && categories.orientation == Qt::Horizontal);
    ASSERT_TRUE(values.present && values.orientation == Qt::Vertical && !values.logarithmic);
    EXPECT_EQ(categories.labelPixelSize, 9);
    EXPECT_EQ(categories.labelAngle, -90);
    EXPECT_EQ(values.labelPixelSize, 11);
    EXPECT_EQ(values.labelAngle, 270);
    EXPECT_EQ(values.labelFormat, u"%.10g"_s);
    EXPECT_GE(values.high, 1500000.0) << "half the range again above the tallest bar";
    // Marks use thousands grouping from ChartGeometry::markNumber, not the axis's %.10g label
    // format.
    EXPECT_EQ(chart.markTexts(), (QStringList{u"1,000,000"_s, u"250"_s}));

    // The marks are painted: the same chart without them looks different.
    showAndPaint(chart);
    const QImage marked = chart.grab().toImage();
    Chart::Style plain = chart.style();
    plain.marks = false;
    chart.setStyle(plain);
    chart.flush();
    // flush() applies the new style before the grab. A different image proves the marks were
    // actually painted.
    EXPECT_NE(chart.grab().toImage(), marked);
}

TEST(ChartWidget, PointsOfTheirOwnColourKeepTheirPlacesAndValues)
{
    Chart chart;
    chart.setStyle({.marks = true});
    const QColor skyBlue(166, 202, 240);
    chart.addPoint(u"工资"_s, 5000.0, 0, skyBlue);
    chart.addPoint(u"奖金"_s, 800.0, 0, Qt::yellow);
    chart.addPoint(u"利息"_s, 12.0, 0, skyBlue);
    const Drawn drawn = drawnBars(chart);
    EXPECT_EQ(drawn.categories, (QStringList{u"工资"_s, u"奖金"_s, u"利息"_s}));
    // Points in one series that carry their own colour are split into one bar set per distinct
    // colour, in the order the colours first appear. The second skyBlue point joins the first set.
    ASSERT_EQ(drawn.values.size(), 2u) << "one set per colour";
    EXPECT_EQ(drawn.colors, (std::vector<QColor>{skyBlue, QColor(Qt::yellow)}));
    EXPECT_EQ(drawn.values[0], (std::vector<double>{5000, 0, 12}));
    EXPECT_EQ(drawn.values[1], (std::vector<double>{0, 800, 0}));
    const Chart::Drawing drawing = chart.drawing();
    EXPECT_TRUE(drawing.kind == Chart::Kind::VerticalBar && drawing.stacked)
        << "stacked, so each bar stands in the middle of its category";
    EXPECT_EQ(chart.markTexts(), (QStringList{u"5,000"_s, u"800"_s, u"12"_s}))
        << "one mark per bar, none for the empty places of the other colour";

    // Beside a second series the series' own colours tell them apart.
    chart.addPoint(u"工资"_s, 3000.0, 1);
    EXPECT_EQ(drawnBars(chart).colors, (std::vector<QColor>{Qt::red, Qt::green}));
}

TEST(ChartWidget, ARaisedBarHasADarkerSide)
{
    Chart chart;
    chart.setStyle({.brush = Chart::Brush::Raised});
    chart.addPoint(u"爸爸"_s, 300.0, 0);
    const Chart::Drawing drawing = chart.drawing();
    ASSERT_FALSE(drawing.barSets.empty());
    const QGradient* shade = drawing.barSets.front().brush.gradient();
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->stops().front().second, QColor(Qt::red)) << "the front in the colour";
    // QColor::value() is the HSV brightness. The last stop must be darker than pure red.
    EXPECT_LT(shade->stops().back().second.value(), QColor(Qt::red).value()) << "a darker side";
}

} // namespace

namespace {

// Every mark inside the plot, none over another.
void expectMarksInsidePlot(Chart& chart, const QRectF& area)
{
    // Allows half a pixel of rounding on every side of the area. Each pair of marks is compared
    // once (i < j). The first rectangle is shrunk by half a pixel, so marks whose edges only touch
    // do not count as overlapping.
    const std::vector<Chart::Mark> marks = chart.marks();
    const QRectF room = area.adjusted(-0.5, -0.5, 0.5, 0.5);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(marks[i].text.toStdString());
        EXPECT_TRUE(room.contains(marks[i].rect))
            << "mark at " << marks[i].rect.x() << "," << marks[i].rect.y() << " "
            << marks[i].rect.width() << "x" << marks[i].rect.height();
        for (std::size_t j = i + 1; j < marks.size(); ++j)
            EXPECT_FALSE(marks[i].rect.adjusted(0.5, 0.5, -0.5, -0.5).intersects(marks[j].rect))
                << "over " << marks[j].text.toStdString();
    }
}

// Every bar's mark beyond the bar's end, not over the bar: the value axis left it room.
void expectMarksBeyondBars(Chart& chart)
{
    // Maps each bar's value linearly between axis.low and axis.high to find the pixel where the
    // bar ends. A positive bar's mark must lie beyond that end (above it, or to the right), and a
    // negative bar's mark below it or to the left, with half a pixel of slack. Only a linear axis
    // can be mapped this way, which is why it is asserted.
    const bool vertical = chart.kind() == Chart::Kind::VerticalBar;
    const Chart::DrawnAxis axis = chart.drawing().valueAxis;
    ASSERT_TRUE(axis.present && !axis.logarithmic);
    ASSERT_EQ(axis.orientation, vertical ? Qt::Vertical : Qt::Horizontal);
    const QRectF plot = chart.plotArea();
    const std::vector<Chart::Mark> marks = chart.marks();
    const std::vector<Chart::Bar> bars = chart.bars();
    // marks() and bars() are paired by index, so their counts must match.
    ASSERT_EQ(marks.size(), bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // Fraction of the axis span. With low 0, high 200 and a value of 50, share is 0.25, so a
        // vertical bar ends a quarter of the plot height above the plot's bottom.
        const double share = (bars[i].value - axis.low) / (axis.high - axis.low);
        const QRectF& mark = marks[i].rect;
        SCOPED_TRACE(marks[i].text.toStdString());
        if (vertical) {
            const double end = plot.bottom() - share * plot.height();
            EXPECT_TRUE(bars[i].value < 0 ? mark.top() >= end - 0.5 : mark.bottom() <= end + 0.5);
        } else {
            const double end = plot.left() + share * plot.width();
            EXPECT_TRUE(bars[i].value < 0 ? mark.right() <= end + 0.5 : mark.left() >= end - 0.5);
        }
    }
}

} // namespace

TEST(ChartWidget, AnEmptyFigureDrawsNoBarAndNoMark)
{
    Chart chart;
    chart.setStyle({.marks = true});
    // std::nullopt is an empty figure: it gets no bar and no mark, but its label still takes a
    // category.
    chart.addPoint(u"小明"_s, std::nullopt, 0);
    chart.addPoint(u"小明"_s, 40.0, 1);
    chart.addPoint(u"爸爸"_s, 15.0, 0);
    chart.addPoint(u"爸爸"_s, 0.0, 1);
    const auto bars = [&chart] {
        QStringList out;
        for (const Chart::Bar& bar : chart.bars())
            out << u"%1/%2=%3"_s.arg(bar.label).arg(bar.series).arg(bar.value);
        return out;
    };
    // bars() lists series 0 before series 1, each in category order. The empty 小明 of series 0 is
    // skipped, and the zero 爸爸 of series 1 is kept.
    EXPECT_EQ(bars(), (QStringList{u"爸爸/0=15"_s, u"小明/1=40"_s, u"爸爸/1=0"_s}));
    EXPECT_EQ(chart.markTexts(), (QStringList{u"15"_s, u"40"_s, u"0"_s}))
        << "a zero is a figure, an empty one is not";
    EXPECT_EQ(drawnBars(chart).categories, (QStringList{u"小明"_s, u"爸爸"_s}))
        << "the empty figure's name keeps its place";

    Chart::Style zeroIsEmpty = chart.style();
    // With zeroIsEmpty set, 0.0 counts as empty too, which removes the zero bar of series 1.
    zeroIsEmpty.zeroIsEmpty = true;
    chart.setStyle(zeroIsEmpty);
    EXPECT_EQ(bars(), (QStringList{u"爸爸/0=15"_s, u"小明/1=40"_s}));
    EXPECT_EQ(chart.markTexts(), (QStringList{u"15"_s, u"40"_s}));
}

TEST_F(Charts, ANullFromTheDatabaseIsAnEmptyFigure)
{
    Query months(db.connection());
    // iif replaces each amount of 10 or less with null. All of 03-13 (0.1 and 0.2) and 03-15 (8.0)
    // sum to null, and only 03-14 keeps 12.5. The first point in date order is therefore empty.
    months.setSql(u"select format(s_date,'mm-dd') as rq, sum(iif(s_jine>10, s_jine, null)) as je "
                  u"from s_zhichu group by s_date order by s_date"_s);
    months.open();
    Chart chart;
    chart.setStyle({.marks = true});
    chart.loadFromQuery(months, u"rq"_s, u"je"_s);
    ASSERT_EQ(chart.points().size(), 3u);
    EXPECT_TRUE(chart.points()[0].empty);
    EXPECT_EQ(chart.markTexts(), (QStringList{u"12.5"_s})) << "only 03-14 has a figure over 10";
}

TEST(ChartWidget, MarkNumbersAreGroupedByThousands)
{
    // At most three decimals are kept, with rounding: 999.9999 becomes 1,000 and 12.34567 becomes
    // 12.346. -0.0001 rounds to zero and prints without a sign.
    const std::pair<double, const char*> cases[] = {
        {302049.84, "302,049.84"},
        {239772.2, "239,772.2"},
        {-1234567.5, "-1,234,567.5"},
        {1000000, "1,000,000"},
        {999.9999, "1,000"},
        {12.34567, "12.346"},
        {-0.0001, "0"},
        {0, "0"},
        {-25.5, "-25.5"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ChartGeometry::markNumber(value), QString::fromUtf8(text)) << value;
}

// Large values and small steps alike read as plain digits on the value axis.
TEST(ChartWidget, ValueAxesWritePlainNumbers)
{
    const std::vector<double> cases[] = {
        {1000000, 1500000}, {196882.32, 37600}, {2.5, 0.3}, {12000000000.0}, {-3500000, 100}};
    for (const std::vector<double>& values : cases) {
        for (const Chart::Kind kind : {Chart::Kind::VerticalBar, Chart::Kind::HorizontalBar}) {
            Chart chart;
            chart.setKind(kind);
            chart.setStyle({.marks = true});
            for (double v : values)
                chart.addPoint(QString::number(v), v);
            chart.resize(260, 425);
            const Qt::Orientation along =
                kind == Chart::Kind::VerticalBar ? Qt::Vertical : Qt::Horizontal;
            const Chart::DrawnAxis axis = chart.drawing().valueAxis;
            ASSERT_TRUE(axis.present && axis.orientation == along && !axis.logarithmic);
            const QString format = axis.labelFormat;
            // Ticks are evenly spaced from low to high, so tick k sits at low + k·step. Each label
            // must print without an exponent and read back within a thousandth of a step.
            const double step = (axis.high - axis.low) / (axis.tickCount - 1);
            for (int tick = 0; tick < axis.tickCount; ++tick) {
                const double at = axis.low + tick * step;
                // Formats each tick with the axis's own printf-style labelFormat, as the axis
                // would.
                const QString label = QString::asprintf(format.toLatin1().constData(), at);
                EXPECT_FALSE(label.contains(u'e')) << label.toStdString();
                EXPECT_NEAR(label.toDouble(), at, step / 1000) << label.toStdString();
            }
        }
    }
}

// The marks never leave the plot, whatever the values, the turn of the marks or the
// names they carry.
TEST(ChartWidget, MarksStayInsideThePlot)
{
    struct Case
    {
        const char* what;
        Chart::Kind kind;
        Chart::Style style;
        QSize size;
        std::vector<std::pair<QString, double>> first;
        std::vector<std::pair<QString, double>> second;
    };
    // Marks and category labels turned on end, with small fonts and a thin margin, to crowd the
    // plot.
    const Chart::Style upright{.marks = true,
                               .markPixelSize = 9,
                               .markAngle = -90,
                               .categoryPixelSize = 10,
                               .categoryAngle = -90,
                               .valuePixelSize = 9,
                               .margin = 2};
    // markLabels puts the name into each mark, and the category axis is turned off to make room
    // for them.
    const Chart::Style named{.marks = true,
                             .markLabels = true,
                             .markPixelSize = 10,
                             .valuePixelSize = 9,
                             .valueAngle = -90,
                             .categoryAxis = false};
    const Case cases[] = {
        {"balances on end",
         Chart::Kind::VerticalBar,
         upright,
         {259, 194},
         {{u"工商银行卡"_s, 614856.96}, {u"现金"_s, 1480.3}, {u"招商信用卡"_s, -172860.5}},
         {}},
        {"income and expense on end",
         Chart::Kind::VerticalBar,
         upright,
         {259, 225},
         {{u"工商银行卡"_s, 914856.96}, {u"现金"_s, 21480.3}},
         {{u"工商银行卡"_s, 602049.84}, {u"现金"_s, 239772.2}}},
        {"named marks beside horizontal bars",
         Chart::Kind::HorizontalBar,
         named,
         {260, 425},
         {{u"房贷"_s, 196882.32},
          {u"学费"_s, 37600},
          {u"日常生活用品"_s, 27406},
          {u"晚餐"_s, 9024.82}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chart chart;
        chart.setKind(c.kind);
        chart.setStyle(c.style);
        for (const auto& [label, value] : c.first)
            chart.addPoint(label, value, 0);
        for (const auto& [label, value] : c.second)
            chart.addPoint(label, value, 1);
        chart.resize(c.size);
        // Shown and run through the event loop, so the marks are laid out at the real size before
        // their positions are checked.
        chart.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(chart.marks().size(), c.first.size() + c.second.size());
        expectMarksInsidePlot(chart, chart.plotArea());
        expectMarksBeyondBars(chart);
    }
}

TEST(ChartWidget, NamedMarksTakeThePlaceOfTheNameAxis)
{
    Chart chart;
    chart.setKind(Chart::Kind::HorizontalBar);
    chart.setStyle({.marks = true, .markLabels = true, .categoryAxis = false});
    chart.addPoint(u"房贷"_s, 196882.32);
    chart.addPoint(u"学费"_s, 37600.0);
    EXPECT_EQ(chart.markTexts(), (QStringList{u"房贷 196,882.32"_s, u"学费 37,600"_s}));
    const Chart::DrawnAxis names = chart.drawing().categoryAxis;
    ASSERT_TRUE(names.present && names.orientation == Qt::Vertical);
    EXPECT_FALSE(names.visible) << "no axis of names beside the bars";
}

// Long account names in a small pie: every slice says its name and amount in full, on
// the chart, none over another.
TEST(ChartWidget, EverySliceShowsItsLabelAndValueInsideTheChart)
{
    // The third case puts one large slice beside three tiny ones, whose marks must still stay
    // apart.
    const std::vector<std::pair<QString, double>> cases[] = {
        {{u"工商银行卡"_s, 263199.35}},
        {{u"交通银行卡"_s, 44000},
         {u"微信钱包"_s, 2300},
         {u"招商信用卡"_s, 60599.35},
         {u"支付宝"_s, 80700},
         {u"现金"_s, 12.5}},
        {{u"现金"_s, 100}, {u"工商银行卡"_s, 1}, {u"招商信用卡"_s, 1}, {u"交通银行卡"_s, 1}},
    };
    for (const auto& slices : cases) {
        Chart chart;
        chart.setKind(Chart::Kind::Pie);
        chart.setStyle({.marks = true, .markPixelSize = 10, .margin = 2});
        chart.setTitle(u"账户流入分布图"_s);
        for (const auto& [label, value] : slices)
            chart.addPoint(label, value);
        chart.resize(260, 209);
        chart.show();
        QCoreApplication::processEvents();
        const std::vector<Chart::Mark> marks = chart.marks();
        ASSERT_EQ(marks.size(), slices.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ(marks[i].text,
                      slices[i].first + u' ' + ChartGeometry::markNumber(slices[i].second));
            // shown may break a mark over several lines. With the line breaks turned into spaces
            // it must equal text, so nothing was cut off.
            EXPECT_EQ(QString(marks[i].shown).replace(u'\n', u' '), marks[i].text) << "shown whole";
        }
        // Pie marks may lie outside the plot area but must stay inside the widget.
        expectMarksInsidePlot(chart, QRectF(chart.rect()));
    }
}
