#include "chart.h"

#include "db/dberror.h"
#include "db/query.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLogValueAxis>
#include <QPieSeries>
#include <QValueAxis>

namespace {
int fieldIndex(const Query& query, const QString& field)
{
    const int index = query.columnIndex(field);
    if (index < 0)
        throw DbError(QStringLiteral("找不到字段 %1").arg(field));
    return index;
}

double valueAt(const std::vector<Chart::Point>& points, const QString& label)
{
    double sum = 0;
    for (const Chart::Point& p : points)
        if (p.label == label)
            sum += p.value;
    return sum;
}
} // namespace

Chart::Chart(QWidget* parent) : QChartView(parent)
{
    m_series[0].color = Qt::red;
    m_series[1].color = Qt::green;
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setVisible(false);
    rebuild();
}

void Chart::setKind(Kind kind)
{
    m_kind = kind;
    rebuild();
}

void Chart::setTitle(const QString& title)
{
    chart()->setTitle(title);
}

void Chart::setSeries(int series, const QString& name, const QColor& color)
{
    if (!isValidSeries(series))
        return;
    m_series[series].name = name;
    m_series[series].color = color;
    rebuild();
}

void Chart::setSeriesVisible(int series, bool visible)
{
    if (!isValidSeries(series))
        return;
    m_series[series].visible = visible;
    rebuild();
}

bool Chart::isSeriesVisible(int series) const
{
    return isValidSeries(series) && m_series[series].visible;
}

void Chart::addPoint(const QString& label, double value, int series)
{
    if (!isValidSeries(series))
        return;
    m_series[series].points.push_back({label, value});
    rebuild();
}

void Chart::addPoint(const QString& label, Money value, int series)
{
    addPoint(label, value.toDouble(), series);
}

void Chart::loadFromQuery(const Query& query, const QString& labelField, const QString& valueField,
                          int series)
{
    if (!isValidSeries(series))
        return;
    const int label = fieldIndex(query, labelField);
    const int value = fieldIndex(query, valueField);
    std::vector<Point>& points = m_series[series].points;
    points.clear();
    for (int row = 0; row < query.rowCount(); ++row)
        points.push_back({query.value(row, label).toText(), query.value(row, value).toDouble()});
    rebuild();
}

const std::vector<Chart::Point>& Chart::points(int series) const
{
    static const std::vector<Point> none;
    return isValidSeries(series) ? m_series[series].points : none;
}

void Chart::clear(int series)
{
    if (!isValidSeries(series))
        return;
    m_series[series].points.clear();
    rebuild();
}

void Chart::clear()
{
    for (Series& s : m_series)
        s.points.clear();
    rebuild();
}

void Chart::setMarksVisible(bool visible)
{
    m_marks = visible;
    rebuild();
}

void Chart::setLegendVisible(bool visible)
{
    chart()->legend()->setVisible(visible);
}

void Chart::setLegendAlignment(Qt::Alignment alignment)
{
    chart()->legend()->setAlignment(alignment);
}

void Chart::setLogarithmicAxis(double maximum, double minimum)
{
    m_logarithmic = true;
    m_logMaximum = maximum;
    m_logMinimum = minimum;
    rebuild();
}

void Chart::setLinearAxis()
{
    m_logarithmic = false;
    rebuild();
}

QStringList Chart::categories() const
{
    QStringList labels;
    for (const Series& s : m_series) {
        if (!s.visible)
            continue;
        for (const Point& p : s.points)
            if (!labels.contains(p.label))
                labels << p.label;
    }
    return labels;
}

// The chart is small (a month of days at most), so every change draws it anew from
// the points rather than patching Qt's series in place.
void Chart::rebuild()
{
    if (m_batchDepth > 0) {
        m_rebuildPending = true;
        return;
    }
    m_rebuildPending = false;
    QChart* target = chart();
    target->removeAllSeries();
    for (QAbstractAxis* axis : target->axes())
        target->removeAxis(axis);
    if (m_kind == Kind::Pie)
        buildPie();
    else
        buildBars();
}

QAbstractAxis* Chart::createValueAxis() const
{
    if (m_logarithmic) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10);
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setRange(m_logMinimum, m_logMaximum);
        return axis;
    }
    auto* axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%g"));
    return axis;
}

void Chart::buildBars()
{
    const bool vertical = m_kind == Kind::VerticalBar;
    QAbstractBarSeries* bars =
        vertical ? static_cast<QAbstractBarSeries*>(new QBarSeries) : new QHorizontalBarSeries;
    const QStringList labels = categories();
    for (const Series& s : m_series) {
        // A series with no points would only take room beside the others.
        if (!s.visible || s.points.empty())
            continue;
        auto* set = new QBarSet(s.name);
        set->setColor(s.color);
        // Marks stand above the bars, on the chart's white: Qt's default white would vanish.
        set->setLabelColor(Qt::black);
        for (const QString& label : labels)
            set->append(valueAt(s.points, label));
        bars->append(set);
    }
    bars->setLabelsVisible(m_marks);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    bars->setLabelsPrecision(12);
    chart()->addSeries(bars);

    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(labels);
    QAbstractAxis* valueAxis = createValueAxis();
    chart()->addAxis(categoryAxis, vertical ? Qt::AlignBottom : Qt::AlignLeft);
    chart()->addAxis(valueAxis, vertical ? Qt::AlignLeft : Qt::AlignBottom);
    bars->attachAxis(categoryAxis);
    bars->attachAxis(valueAxis);
    if (auto* linear = qobject_cast<QValueAxis*>(valueAxis)) {
        // With no bars Qt would try a range of NaN (and say so); show 0 to 1 instead.
        if (bars->count() == 0)
            linear->setRange(0, 1);
        else
            linear->applyNiceNumbers();
    }
}

void Chart::buildPie()
{
    auto* pie = new QPieSeries;
    for (const Series& s : m_series) {
        if (!s.visible || s.points.empty())
            continue;
        // A pie shows one series: the first one shown.
        for (const Point& p : s.points)
            pie->append(p.label, p.value);
        break;
    }
    pie->setLabelsVisible(m_marks);
    chart()->addSeries(pie);
}
