#pragma once

#include "db/money.h"

#include <QBrush>
#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractAxis;
class QAbstractBarSeries;
class QBarSet;
class QChart;
class QPieSeries;
class QPieSlice;
class QValueAxis;
class Query;

// The pages' chart: bars (vertical or horizontal) or a pie, with at most two series
// of labelled values, fed from a query or point by point, drawn in a style the page
// declares once. Setters only store what to show and queue one rebuild, so a page may
// change any number of things in a row and the chart is drawn once; flush() draws now.
// Figures are shown as doubles; the exact amounts stay in the database and the grids.
// An empty figure (a Null read from the database) draws no bar and no mark; its label
// still takes its place among the categories. The marks always stay inside the plot:
// the value axis reaches as far as they need.
// The chart is a widget of its own holding Qt's chart view, so pages and tests see only
// what is declared here.
class Chart final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind
    {
        VerticalBar,
        HorizontalBar,
        Pie
    };
    enum class Brush
    {
        Flat,     // the plain colour
        Gradient, // pale at the left edge of a bar to the full colour at the right
        Raised    // the full colour with a darker side: a 3-D bar seen from the front
    };
    // How the chart looks, set once by the page. Pixel sizes of 0 keep the chart's font;
    // angles are in degrees, clockwise, as QPainter turns (-90 reads upwards).
    struct Style
    {
        double barWidth = 0.5; // share of a category's room the bars of it take
        Brush brush = Brush::Flat;
        bool marks = false;      // each bar's value at its end, each slice's label and value
        bool markLabels = false; // a bar's mark names its category before the value
        int markPixelSize = 0;
        int markAngle = 0;
        int categoryPixelSize = 0;
        int categoryAngle = 0;
        int valuePixelSize = 0;
        int valueAngle = 0;
        // Room above the tallest bar (and below the deepest) as a share of the values'
        // range, for the marks.
        double headroom = 0;
        // printf-style, for the value axis; empty: plain digits with the decimals the
        // ticks need.
        QString valueFormat = QString();
        // A logarithmic value axis from logMinimum to the fixed logMaximum; values at or
        // below logMinimum draw no bar.
        bool logarithmic = false;
        double logMinimum = 1;
        double logMaximum = 10;
        bool legend = false;
        Qt::Alignment legendAlignment = Qt::AlignBottom;
        int margin = -1;          // pixels around the plot; -1 keeps Qt's
        bool categoryAxis = true; // false: no names beside the bars (the marks may name them)
        bool zeroIsEmpty = false; // a figure of 0 is no amount, as an empty one
    };
    struct Point
    {
        QString label;
        double value = 0;
        QColor color;       // invalid: the series' colour
        bool empty = false; // no amount: the value is 0 and nothing is drawn for it
    };
    // A mark as drawn: its text, the text as it stands (on two lines, or cut to the
    // room there is), and where it stands, in the widget's coordinates.
    struct Mark
    {
        QString text;
        QString shown;
        QRectF rect;
    };
    // A bar as drawn: its category, its series and its value.
    struct Bar
    {
        QString label;
        int series = 0;
        double value = 0;
    };
    // What the chart draws, read back from the drawing itself rather than from the
    // points: the axes as they stand, the bars or slices as Qt was handed them.
    struct DrawnAxis
    {
        bool present = false;
        Qt::Orientation orientation = Qt::Horizontal;
        bool visible = false;
        bool logarithmic = false;
        QStringList categories; // a category axis' names, in their order
        double low = 0;         // a value axis' ends, ticks and label format
        double high = 0;
        int tickCount = 0;
        QString labelFormat;
        int labelPixelSize = 0;
        int labelAngle = 0;
    };
    struct DrawnBarSet
    {
        QString name;
        QColor color;
        QBrush brush;
        std::vector<double> values; // per category, as the axis lists them
    };
    struct DrawnSlice
    {
        QString label;
        double value = 0;
    };
    struct Drawing
    {
        QString title;
        bool legend = false;
        Qt::Alignment legendAlignment;
        Kind kind = Kind::VerticalBar; // the kind of the series drawn
        bool stacked = false;          // bars of their own colours, one set per colour
        double barWidth = 0;
        std::vector<DrawnBarSet> barSets;
        std::vector<DrawnSlice> slices;
        DrawnAxis categoryAxis;
        DrawnAxis valueAxis;
    };
    static constexpr int MaxSeries = 2;

    explicit Chart(QWidget* parent = nullptr);

    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    void setStyle(const Style& style);
    const Style& style() const { return m_style; }
    void setTitle(const QString& title);

    // Names and colours the series; the first is red and the second green until set.
    // Series beyond the second are ignored.
    void setSeries(int series, const QString& name, const QColor& color);
    void setSeriesVisible(int series, bool visible);
    bool isSeriesVisible(int series) const;

    // Points keep the order they come in. In bars, each label is one category, in the
    // order labels first appear; points of one series with the same label add up.
    // A point with a colour of its own draws its bar in it.
    void addPoint(const QString& label, double value, int series = 0, const QColor& color = {});
    void addPoint(const QString& label, Money value, int series = 0, const QColor& color = {});
    // No value is an empty point.
    void addPoint(const QString& label, std::optional<double> value, int series = 0,
                  const QColor& color = {});
    // Replaces the series' points by the query's rows, in row order: the label field's
    // text against the value field's number. An unknown field throws DbError.
    void loadFromQuery(const Query& query, const QString& labelField, const QString& valueField,
                       int series = 0);
    // Binds the series to a statement: the series is emptied and shown, the query closed,
    // given `sql` (its bound parameters stay) and opened, and its rows loaded as above.
    // When the query fails the series stays empty and the error goes on to the caller.
    void bindSeries(int series, Query& query, const QString& sql, const QString& labelField,
                    const QString& valueField);
    const std::vector<Point>& points(int series = 0) const;
    // Empties one series, or all of them.
    void clear(int series);
    void clear();

    // Draws what the setters stored now rather than on the next turn of the event loop.
    void flush();
    // The marks as they are drawn: the bars' left to right (bottom to top), series by
    // series, or the slices' in slice order. Text and place need the chart's size, the
    // texts alone do not.
    std::vector<Mark> marks();
    QStringList markTexts();
    // The bars drawn, in the order of their marks; empty points have none.
    std::vector<Bar> bars();
    // Where the bars or the pie are drawn, in the widget's coordinates.
    QRectF plotArea();
    // How often the chart was drawn anew: one per change set.
    int rebuildCount() const { return m_rebuilds; }
    // What is drawn now (drawn first, if a change waits).
    Drawing drawing();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class View; // Qt's chart view, which tells the chart when it paints or changes size
    struct Series
    {
        QString name;
        QColor color;
        bool visible = true;
        std::vector<Point> points;
    };
    // A bar set as drawn: which series it shows and, for a colour of its own, which.
    struct DrawnSet
    {
        const Series* series;
        QColor color;
        std::vector<std::optional<double>> values; // per category; empty: no bar
    };
    // A bar's mark: its place along the category axis and the value it stands at.
    struct MarkPlace
    {
        double along;
        double value;
        Bar bar;
    };
    // A mark as painted, in scene coordinates: the text drawn in `box` around `origin`
    // turned by `angle`; a slice's also with the leader line from the pie's rim.
    struct Placed
    {
        QString mark; // the whole text, as the marks give it
        QString text; // as drawn: on two lines, or cut to the room left
        QPointF origin;
        QRectF box;
        qreal angle = 0;
        QLineF leader;
        Qt::Alignment align = Qt::AlignCenter;
        QRectF bounds() const;
    };

    bool isValidSeries(int series) const { return series >= 0 && series < MaxSeries; }
    bool isEmpty(const Point& point) const;
    std::optional<double> valueAt(const Series& series, const QString& label) const;
    bool hasOwnColors() const;
    QStringList categories() const;
    std::vector<DrawnSet> barSets(const QStringList& labels) const;
    void requestRebuild();
    void rebuild();
    void buildBars();
    void buildPie();
    QAbstractAxis* createValueAxis() const;
    QAbstractAxis* createCategoryAxis(const QStringList& labels) const;
    void setValueRange(QValueAxis* axis, double low, double high) const;
    void fitMarksToSize();
    void fitMarks();
    void layOutPie();
    QBrush barBrush(const QColor& color) const;
    double drawnValue(double value) const;
    QString markText(const QString& label, double value) const;
    std::vector<MarkPlace> markPlaces() const;
    std::vector<Placed> placedBarMarks() const;
    static QString pieMarkText(const QPieSlice& slice);
    QSizeF markSize(const QString& text) const;
    double markReach(const QString& text) const;
    void drawMark(QPainter* painter, const Placed& mark) const;
    void drawMarks(QPainter* painter) const;
    void fitToViewSize();
    QChart* chart() const;

    View* m_view; // a child widget: deleted with the chart
    Kind m_kind = Kind::VerticalBar;
    Style m_style;
    Series m_series[MaxSeries];
    QAbstractBarSeries* m_bars = nullptr; // the bars drawn, for the marks
    QPieSeries* m_pie = nullptr;
    std::vector<DrawnSet> m_drawnSets;
    QStringList m_categories;
    std::pair<double, double> m_dataRange{0, 1}; // the values and the headroom
    std::vector<Placed> m_pieMarks;
    bool m_stale = false;
    bool m_rebuildQueued = false;
    int m_rebuilds = 0;
};
