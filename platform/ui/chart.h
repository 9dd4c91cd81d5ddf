#pragma once

#include "db/money.h"

#include <QChartView>
#include <QColor>
#include <QString>

#include <vector>

class QAbstractAxis;
class Query;

// The pages' chart: bars (vertical or horizontal) or a pie, with at most two series
// of labelled values, fed from a query or point by point. Figures are shown as
// doubles; the exact amounts stay in the database and the grids.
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
    struct Point
    {
        QString label;
        double value = 0;
    };
    static constexpr int MaxSeries = 2;

    explicit Chart(QWidget* parent = nullptr);

    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    void setTitle(const QString& title);

    // Names and colours the series; the first is red and the second green until set.
    // Series beyond the second are ignored.
    void setSeries(int series, const QString& name, const QColor& color);
    void setSeriesVisible(int series, bool visible);
    bool isSeriesVisible(int series) const;

    // Points keep the order they come in. In bars, each label is one category, in the
    // order labels first appear; points of one series with the same label add up.
    void addPoint(const QString& label, double value, int series = 0);
    void addPoint(const QString& label, Money value, int series = 0);
    // Replaces the series' points by the query's rows, in row order: the label field's
    // text against the value field's number. An unknown field throws DbError.
    void loadFromQuery(const Query& query, const QString& labelField, const QString& valueField,
                       int series = 0);
    const std::vector<Point>& points(int series = 0) const;
    // Empties one series, or all of them.
    void clear(int series);
    void clear();

    // Marks: the value written at the end of each bar (or beside each slice).
    void setMarksVisible(bool visible);
    void setLegendVisible(bool visible);
    void setLegendAlignment(Qt::Alignment alignment);
    // A logarithmic value axis from `minimum` to the fixed `maximum`; the linear axis
    // fits the values again.
    void setLogarithmicAxis(double maximum, double minimum = 1);
    void setLinearAxis();

    // Holds back the redrawing while a page sets a chart up or fills it point by point:
    // the chart is drawn once, when the outermost batch ends.
    class Batch final
    {
    public:
        explicit Batch(Chart& chart) : m_chart(chart) { ++m_chart.m_batchDepth; }
        ~Batch()
        {
            if (--m_chart.m_batchDepth == 0 && m_chart.m_rebuildPending)
                m_chart.rebuild();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Chart& m_chart;
    };

private:
    struct Series
    {
        QString name;
        QColor color;
        bool visible = true;
        std::vector<Point> points;
    };

    bool isValidSeries(int series) const { return series >= 0 && series < MaxSeries; }
    QStringList categories() const;
    void rebuild();
    void buildBars();
    void buildPie();
    QAbstractAxis* createValueAxis() const;

    Kind m_kind = Kind::VerticalBar;
    Series m_series[MaxSeries];
    bool m_marks = false;
    bool m_logarithmic = false;
    double m_logMinimum = 1;
    double m_logMaximum = 10;
    int m_batchDepth = 0;
    bool m_rebuildPending = false;
};
