#include "chart.h"

#include "db/dberror.h"
#include "db/query.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsLayout>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLogValueAxis>
#include <QPieSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

int fieldIndex(const Query& query, const QString& field)
{
    const int index = query.columnIndex(field);
    if (index < 0)
        throw DbError(QStringLiteral("找不到字段 %1").arg(field));
    return index;
}

// Qt turns a NaN or an infinity into warnings and empty axes; such a figure shows as 0.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

double valueAt(const std::vector<Chart::Point>& points, const QString& label)
{
    double sum = 0;
    for (const Chart::Point& p : points)
        if (p.label == label)
            sum += p.value;
    return sum;
}

QString markText(double value)
{
    return QString::number(value, 'g', 12);
}

QColor mixedWithWhite(const QColor& color, double share)
{
    const auto mix = [share](int c) { return int(std::lround(c + (255 - c) * share)); };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

QFont sizedFont(QFont font, int pixelSize)
{
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    return font;
}

// Where a text of `size` stands beside `anchor`, `gap` pixels off in the direction
// `outward`, turned by `angle`: its centre in the turned frame around the anchor.
QPointF markCentre(QSizeF size, QPointF outward, int angle, qreal gap)
{
    const qreal radians = qDegreesToRadians(qreal(-angle));
    const QPointF turned(outward.x() * std::cos(radians) - outward.y() * std::sin(radians),
                         outward.x() * std::sin(radians) + outward.y() * std::cos(radians));
    const qreal reach =
        std::abs(turned.x()) * size.width() / 2 + std::abs(turned.y()) * size.height() / 2;
    return turned * (gap + reach);
}

} // namespace

Chart::Chart(QWidget* parent) : QChartView(parent)
{
    m_series[0].color = Qt::red;
    m_series[1].color = Qt::green;
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setVisible(false);
    requestRebuild();
}

void Chart::setKind(Kind kind)
{
    m_kind = kind;
    requestRebuild();
}

void Chart::setStyle(const Style& style)
{
    m_style = style;
    requestRebuild();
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
    requestRebuild();
}

void Chart::setSeriesVisible(int series, bool visible)
{
    if (!isValidSeries(series))
        return;
    m_series[series].visible = visible;
    requestRebuild();
}

bool Chart::isSeriesVisible(int series) const
{
    return isValidSeries(series) && m_series[series].visible;
}

void Chart::addPoint(const QString& label, double value, int series, const QColor& color)
{
    if (!isValidSeries(series))
        return;
    m_series[series].points.push_back({label, finiteOrZero(value), color});
    requestRebuild();
}

void Chart::addPoint(const QString& label, Money value, int series, const QColor& color)
{
    addPoint(label, value.toDouble(), series, color);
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
        points.push_back({query.value(row, label).toText(),
                          finiteOrZero(query.value(row, value).toDouble()),
                          {}});
    requestRebuild();
}

void Chart::bindSeries(int series, Query& query, const QString& sql, const QString& labelField,
                       const QString& valueField)
{
    clear(series);
    setSeriesVisible(series, true);
    query.close();
    query.setSql(sql);
    query.open();
    loadFromQuery(query, labelField, valueField, series);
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
    requestRebuild();
}

void Chart::clear()
{
    for (Series& s : m_series)
        s.points.clear();
    requestRebuild();
}

// Every setter lands here: the chart is drawn once, on the next turn of the event loop
// or at the next flush(), whichever comes first.
void Chart::requestRebuild()
{
    m_stale = true;
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rebuildQueued = false;
            flush();
        },
        Qt::QueuedConnection);
}

void Chart::flush()
{
    if (m_stale)
        rebuild();
}

// A chart shown or grabbed before the event loop came round shows its state, not an
// older one.
bool Chart::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Paint)
        flush();
    return QChartView::viewportEvent(event);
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

// Bars of their own colour are drawn when only one series shows: the other series
// would have no colour left to tell it apart.
bool Chart::hasOwnColors() const
{
    const Series* shown = nullptr;
    for (const Series& s : m_series) {
        if (!s.visible || s.points.empty())
            continue;
        if (shown)
            return false;
        shown = &s;
    }
    return shown && std::any_of(shown->points.begin(), shown->points.end(),
                                [](const Point& p) { return p.color.isValid(); });
}

// One set per series shown; with colours of their own, one set per colour, each
// holding its bars and nothing elsewhere, stacked so that every bar keeps its place.
std::vector<Chart::DrawnSet> Chart::barSets(const QStringList& labels) const
{
    std::vector<DrawnSet> sets;
    const bool ownColors = hasOwnColors();
    for (const Series& s : m_series) {
        // A series with no points would only take room beside the others.
        if (!s.visible || s.points.empty())
            continue;
        if (!ownColors) {
            DrawnSet set{&s, s.color, {}};
            for (const QString& label : labels)
                set.values.push_back(valueAt(s.points, label));
            sets.push_back(std::move(set));
            continue;
        }
        for (const Point& p : s.points) {
            const QColor color = p.color.isValid() ? p.color : s.color;
            auto same = std::find_if(sets.begin(), sets.end(),
                                     [&](const DrawnSet& d) { return d.color == color; });
            if (same == sets.end())
                same = sets.insert(sets.end(),
                                   DrawnSet{&s, color, std::vector<double>(labels.size(), 0.0)});
            same->values[labels.indexOf(p.label)] += p.value;
        }
    }
    return sets;
}

// The chart is small (a month of days at most), so every change draws it anew from
// the points rather than patching Qt's series in place.
void Chart::rebuild()
{
    m_stale = false;
    ++m_rebuilds;
    QChart* target = chart();
    m_bars = nullptr;
    m_drawnSets.clear();
    target->removeAllSeries();
    for (QAbstractAxis* axis : target->axes()) {
        target->removeAxis(axis);
        delete axis; // handed back to us by the chart
    }
    target->legend()->setVisible(m_style.legend);
    target->legend()->setAlignment(m_style.legendAlignment);
    if (m_style.margin >= 0)
        target->setMargins(
            QMargins(m_style.margin, m_style.margin, m_style.margin, m_style.margin));
    if (m_kind == Kind::Pie)
        buildPie();
    else
        buildBars();
    // New axes wait for a layout pass that Qt posts; a chart painted before the event
    // loop comes round (grabbed, or flushed in a paint) would show bars without axes.
    if (QGraphicsLayout* layout = target->layout())
        layout->activate();
    scene()->update();
}

// On a logarithmic axis a bar reaches from the axis' minimum: a value at or below it
// has no bar, and Qt is never handed the logarithm of zero or of a negative number.
double Chart::drawnValue(double value) const
{
    if (!m_style.logarithmic)
        return value;
    return std::max(value, m_style.logMinimum);
}

QBrush Chart::barBrush(const QColor& color) const
{
    if (m_style.brush == Brush::Flat)
        return color;
    QLinearGradient shade(0, 0, 1, 0);
    shade.setCoordinateMode(QGradient::ObjectBoundingMode);
    if (m_style.brush == Brush::Gradient) {
        shade.setColorAt(0, mixedWithWhite(color, 150.0 / 255));
        shade.setColorAt(1, color);
    } else {
        shade.setColorAt(0, color);
        shade.setColorAt(0.7, color);
        shade.setColorAt(0.71, color.darker(160));
        shade.setColorAt(1, color.darker(160));
    }
    return shade;
}

QAbstractAxis* Chart::createCategoryAxis(const QStringList& labels) const
{
    auto* axis = new QBarCategoryAxis;
    axis->append(labels);
    axis->setLabelsFont(sizedFont(font(), m_style.categoryPixelSize));
    axis->setLabelsAngle(m_style.categoryAngle);
    return axis;
}

// The linear axis takes in 0 and every value, with the style's headroom on the side
// the bars grow to; all-zero or no data gives 0 to 1, never an empty range.
QAbstractAxis* Chart::createValueAxis(const std::vector<DrawnSet>& sets) const
{
    QAbstractAxis* created = nullptr;
    if (m_style.logarithmic) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10);
        const double minimum = m_style.logMinimum > 0 ? m_style.logMinimum : 1;
        axis->setRange(minimum, std::max(m_style.logMaximum, minimum * 10));
        axis->setLabelFormat(m_style.valueFormat);
        created = axis;
    } else {
        double low = 0;
        double high = 0;
        for (const DrawnSet& set : sets)
            for (double v : set.values) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        const double room = (high - low) * m_style.headroom;
        if (high > 0)
            high += room;
        if (low < 0)
            low -= room;
        if (!(high > low))
            high = low + 1;
        auto* axis = new QValueAxis;
        axis->setRange(low, high);
        axis->applyNiceNumbers();
        axis->setLabelFormat(m_style.valueFormat);
        created = axis;
    }
    created->setLabelsFont(sizedFont(font(), m_style.valuePixelSize));
    created->setLabelsAngle(m_style.valueAngle);
    return created;
}

void Chart::buildBars()
{
    const bool vertical = m_kind == Kind::VerticalBar;
    const bool stacked = hasOwnColors();
    QAbstractBarSeries* bars = nullptr;
    if (stacked)
        bars = vertical ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                        : new QHorizontalStackedBarSeries;
    else
        bars =
            vertical ? static_cast<QAbstractBarSeries*>(new QBarSeries) : new QHorizontalBarSeries;
    const QStringList labels = categories();
    m_drawnSets = barSets(labels);
    for (const DrawnSet& drawn : m_drawnSets) {
        auto* set = new QBarSet(drawn.series->name);
        set->setColor(drawn.color);
        set->setBrush(barBrush(drawn.color));
        for (double v : drawn.values)
            set->append(drawnValue(v));
        bars->append(set);
    }
    // The marks are drawn by the chart itself: Qt's own would write a 0 for every
    // empty place of a stacked set, and would stand a negative bar's mark on the axis.
    bars->setLabelsVisible(false);
    bars->setBarWidth(m_style.barWidth);

    // The axes get their ranges before the bars meet them, so Qt never works out a
    // range of its own from the data (an empty or flat one is NaN to it).
    chart()->addSeries(bars);
    QAbstractAxis* categoryAxis = createCategoryAxis(labels);
    QAbstractAxis* valueAxis = createValueAxis(m_drawnSets);
    chart()->addAxis(categoryAxis, vertical ? Qt::AlignBottom : Qt::AlignLeft);
    chart()->addAxis(valueAxis, vertical ? Qt::AlignLeft : Qt::AlignBottom);
    bars->attachAxis(categoryAxis);
    bars->attachAxis(valueAxis);
    m_bars = bars;
}

// A pie shows one series, the first one shown; a slice needs a share of a positive
// whole, so slices of no or negative amount are left out.
void Chart::buildPie()
{
    auto* pie = new QPieSeries;
    for (const Series& s : m_series) {
        if (!s.visible || s.points.empty())
            continue;
        for (const Point& p : s.points) {
            if (!(p.value > 0))
                continue;
            QPieSlice* slice = pie->append(p.label, p.value);
            if (m_style.marks)
                slice->setLabel(p.label + QLatin1Char(' ') + markText(p.value));
            slice->setLabelFont(sizedFont(font(), m_style.markPixelSize));
            slice->setLabelVisible(m_style.marks);
            if (p.color.isValid())
                slice->setBrush(p.color);
        }
        break;
    }
    chart()->addSeries(pie);
}

void Chart::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    if (m_style.marks && m_bars && !m_stale)
        drawMarks(painter);
}

// Where the marks go: per bar, its place along the category axis and its value. Stacked
// bars of their own colours are one bar per category, whatever set holds its value.
std::vector<std::pair<double, double>> Chart::markPlaces() const
{
    std::vector<std::pair<double, double>> places;
    if (hasOwnColors()) {
        const std::size_t count = m_drawnSets.empty() ? 0 : m_drawnSets.front().values.size();
        for (std::size_t c = 0; c < count; ++c) {
            double total = 0;
            for (const DrawnSet& set : m_drawnSets)
                total += set.values[c];
            places.emplace_back(double(c), total);
        }
        return places;
    }
    const double width = m_style.barWidth;
    const int sets = int(m_drawnSets.size());
    for (int s = 0; s < sets; ++s) {
        const std::vector<double>& values = m_drawnSets[std::size_t(s)].values;
        for (int c = 0; c < int(values.size()); ++c)
            places.emplace_back(c - width / 2 + width * (s + 0.5) / sets, values[std::size_t(c)]);
    }
    return places;
}

QStringList Chart::markTexts()
{
    flush();
    QStringList texts;
    if (!m_style.marks || !m_bars)
        return texts;
    for (const auto& place : markPlaces())
        texts << markText(place.second);
    return texts;
}

// Each bar's value just beyond its end, in the style's font and angle; a zero bar's
// 0 stands on the axis.
void Chart::drawMarks(QPainter* painter)
{
    const bool vertical = m_kind == Kind::VerticalBar;
    const QFont markFont = sizedFont(font(), m_style.markPixelSize);
    const QFontMetricsF metrics(markFont);
    painter->save();
    painter->setFont(markFont);
    painter->setPen(Qt::black);
    for (const auto& [along, value] : markPlaces()) {
        const double end = drawnValue(value);
        const QPointF anchor = chart()->mapToScene(
            chart()->mapToPosition(vertical ? QPointF(along, end) : QPointF(end, along), m_bars));
        const QPointF outward =
            vertical ? QPointF(0, value < 0 ? 1 : -1) : QPointF(value < 0 ? -1 : 1, 0);
        const QString text = markText(value);
        const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
        const QPointF centre = markCentre(size, outward, m_style.markAngle, 2);
        painter->save();
        painter->translate(anchor);
        painter->rotate(m_style.markAngle);
        painter->drawText(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size),
                          Qt::AlignCenter, text);
        painter->restore();
    }
    painter->restore();
}
