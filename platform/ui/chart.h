#pragma once

#include "db/money.h"

#include <QChartView>
#include <QColor>
#include <QString>

#include <vector>

class QAbstractAxis;
class QAbstractBarSeries;
class QBarSet;
class Query;

// The pages' chart: bars (vertical or horizontal) or a pie, with at most two series
// of labelled values, fed from a query or point by point, drawn in a style the page
// declares once. Setters only store what to show and queue one rebuild, so a page may
// change any number of things in a row and the chart is drawn once; flush() draws now.
// Figures are shown as doubles; the exact amounts stay in the database and the grids.
class Chart final : public QChartView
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
        bool marks = false; // each bar's value at its end, each slice's label and value
        int markPixelSize = 0;
        int markAngle = 0;
        int categoryPixelSize = 0;
        int categoryAngle = 0;
        int valuePixelSize = 0;
        int valueAngle = 0;
        // Room above the tallest bar (and below the deepest) as a share of the values'
        // range, for the marks.
        double headroom = 0;
        QString valueFormat = QStringLiteral("%g"); // printf-style, for the value axis
        // A logarithmic value axis from logMinimum to the fixed logMaximum; values at or
        // below logMinimum draw no bar.
        bool logarithmic = false;
        double logMinimum = 1;
        double logMaximum = 10;
        bool legend = false;
        Qt::Alignment legendAlignment = Qt::AlignBottom;
        int margin = -1; // pixels around the plot; -1 keeps Qt's
    };
    struct Point
    {
        QString label;
        double value = 0;
        QColor color; // invalid: the series' colour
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
    // The bars' marks as they are drawn, left to right (bottom to top), series by series.
    QStringList markTexts();
    // How often the chart was drawn anew: one per change set.
    int rebuildCount() const { return m_rebuilds; }

protected:
    bool viewportEvent(QEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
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
        std::vector<double> values;
    };

    bool isValidSeries(int series) const { return series >= 0 && series < MaxSeries; }
    bool hasOwnColors() const;
    QStringList categories() const;
    std::vector<DrawnSet> barSets(const QStringList& labels) const;
    void requestRebuild();
    void rebuild();
    void buildBars();
    void buildPie();
    QAbstractAxis* createValueAxis(const std::vector<DrawnSet>& sets) const;
    QAbstractAxis* createCategoryAxis(const QStringList& labels) const;
    QBrush barBrush(const QColor& color) const;
    double drawnValue(double value) const;
    std::vector<std::pair<double, double>> markPlaces() const;
    void drawMarks(QPainter* painter);

    Kind m_kind = Kind::VerticalBar;
    Style m_style;
    Series m_series[MaxSeries];
    QAbstractBarSeries* m_bars = nullptr; // the bars drawn, for the marks
    std::vector<DrawnSet> m_drawnSets;
    bool m_stale = false;
    bool m_rebuildQueued = false;
    int m_rebuilds = 0;
};
