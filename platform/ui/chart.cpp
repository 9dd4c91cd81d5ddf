#include "chart.h"

#include "chartgeometry.h"
#include "db/dberror.h"
#include "db/query.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QGraphicsLayout>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLogValueAxis>
#include <QPieSeries>
#include <QStackedBarSeries>
#include <QTransform>
#include <QValueAxis>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <tuple>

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

// Pixels between a bar's end and its mark.
constexpr qreal MarkGap = 2;
// Room between a pie and its label columns, for the leader lines.
constexpr qreal PieArm = 10;

// The direction `outward` as seen in a frame turned by `angle` degrees.
QPointF turned(QPointF outward, int angle)
{
    const qreal radians = qDegreesToRadians(qreal(-angle));
    return QPointF(outward.x() * std::cos(radians) - outward.y() * std::sin(radians),
                   outward.x() * std::sin(radians) + outward.y() * std::cos(radians));
}

// How far a text of `size` turned by `angle` reaches in the direction `outward`.
qreal reachAlong(QSizeF size, QPointF outward, int angle)
{
    const QPointF t = turned(outward, angle);
    return std::abs(t.x()) * size.width() + std::abs(t.y()) * size.height();
}

// Where a text of `size` stands beside `anchor`, `gap` pixels off in the direction
// `outward`, turned by `angle`: its centre in the turned frame around the anchor.
QPointF markCentre(QSizeF size, QPointF outward, int angle, qreal gap)
{
    return turned(outward, angle) * (gap + reachAlong(size, outward, angle) / 2);
}

// The shift that brings `bounds` inside `area`, as far as it fits.
QPointF shiftInside(const QRectF& bounds, const QRectF& area)
{
    QPointF shift;
    if (bounds.right() > area.right())
        shift.rx() = area.right() - bounds.right();
    if (bounds.left() + shift.x() < area.left())
        shift.rx() = area.left() - bounds.left();
    if (bounds.bottom() > area.bottom())
        shift.ry() = area.bottom() - bounds.bottom();
    if (bounds.top() + shift.y() < area.top())
        shift.ry() = area.top() - bounds.top();
    return shift;
}

} // namespace

QRectF Chart::Placed::bounds() const
{
    QTransform transform;
    transform.translate(origin.x(), origin.y());
    transform.rotate(angle);
    return transform.mapRect(box);
}

// The view hands the chart the moments it acts on: a paint (the chart draws what waits
// first), a new size (the marks are fitted anew) and the foreground (the marks).
class Chart::View final : public QChartView
{
public:
    explicit View(Chart* owner) : QChartView(owner), m_owner(owner) {}

protected:
    // A chart shown or grabbed before the event loop came round shows its state, not an
    // older one.
    bool viewportEvent(QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_owner->flush();
        return QChartView::viewportEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QChartView::resizeEvent(event);
        m_owner->fitToViewSize();
    }
    void drawForeground(QPainter* painter, const QRectF& rect) override
    {
        QChartView::drawForeground(painter, rect);
        m_owner->drawMarks(painter);
    }

private:
    Chart* m_owner;
};

Chart::Chart(QWidget* parent) : QWidget(parent), m_view(new View(this))
{
    m_series[0].color = Qt::red;
    m_series[1].color = Qt::green;
    m_view->setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setVisible(false);
    requestRebuild();
}

QChart* Chart::chart() const
{
    return m_view->chart();
}

// The view fills the chart.
void Chart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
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
    requestRebuild();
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

void Chart::addPoint(const QString& label, std::optional<double> value, int series,
                     const QColor& color)
{
    if (value) {
        addPoint(label, *value, series, color);
        return;
    }
    if (!isValidSeries(series))
        return;
    m_series[series].points.push_back({label, 0, color, true});
    requestRebuild();
}

void Chart::loadFromQuery(const Query& query, const QString& labelField, const QString& valueField,
                          int series)
{
    if (!isValidSeries(series))
        return;
    const int label = fieldIndex(query, labelField);
    const int value = fieldIndex(query, valueField);
    std::vector<Point> points;
    for (int row = 0; row < query.rowCount(); ++row) {
        const Value figure = query.value(row, value);
        points.push_back({query.value(row, label).toText(),
                          figure.isNull() ? 0 : finiteOrZero(figure.toDouble()),
                          {},
                          figure.isNull()});
    }
    m_series[series].points = std::move(points);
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

// The room the marks need is measured in pixels: a new size fits them anew (a rebuild
// still to come will do it anyway).
void Chart::fitToViewSize()
{
    if (!m_stale)
        fitMarksToSize();
}

bool Chart::isEmpty(const Point& point) const
{
    return point.empty || (m_style.zeroIsEmpty && point.value == 0);
}

// The points of one series with the label add up; with none that has an amount the
// place is empty.
std::optional<double> Chart::valueAt(const Series& series, const QString& label) const
{
    std::optional<double> sum;
    for (const Point& p : series.points)
        if (p.label == label && !isEmpty(p))
            sum = sum.value_or(0) + p.value;
    if (sum && m_style.zeroIsEmpty && *sum == 0)
        return std::nullopt;
    return sum;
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
                set.values.push_back(valueAt(s, label));
            sets.push_back(std::move(set));
            continue;
        }
        for (const Point& p : s.points) {
            if (isEmpty(p))
                continue;
            const QColor color = p.color.isValid() ? p.color : s.color;
            auto same = std::find_if(sets.begin(), sets.end(),
                                     [&](const DrawnSet& d) { return d.color == color; });
            if (same == sets.end())
                same = sets.insert(
                    sets.end(),
                    DrawnSet{&s, color, std::vector<std::optional<double>>(labels.size())});
            std::optional<double>& place = same->values[std::size_t(labels.indexOf(p.label))];
            place = place.value_or(0) + p.value;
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
    m_pie = nullptr;
    m_drawnSets.clear();
    m_categories.clear();
    m_pieMarks.clear();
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
    fitMarksToSize();
    m_view->scene()->update();
}

// New axes wait for a layout pass that Qt posts; a chart painted before the event loop
// comes round (grabbed, or flushed in a paint) would show bars without axes. The marks
// are fitted to the plot that pass gives.
void Chart::fitMarksToSize()
{
    if (QGraphicsLayout* layout = chart()->layout())
        layout->activate();
    if (m_kind == Kind::Pie)
        layOutPie();
    else
        fitMarks();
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

// Without its axis the names go (the marks may carry them), but the axis stays attached:
// it places the bars.
QAbstractAxis* Chart::createCategoryAxis(const QStringList& labels) const
{
    auto* axis = new QBarCategoryAxis;
    axis->append(labels);
    axis->setLabelsFont(sizedFont(font(), m_style.categoryPixelSize));
    axis->setLabelsAngle(m_style.categoryAngle);
    axis->setVisible(m_style.categoryAxis);
    return axis;
}

// The ticks land on round numbers, written in plain digits.
void Chart::setValueRange(QValueAxis* axis, double low, double high) const
{
    const ChartGeometry::Ticks ticks = ChartGeometry::niceTicks(low, high);
    axis->setRange(ticks.low, ticks.high);
    axis->setTickCount(ticks.count);
    axis->setLabelFormat(m_style.valueFormat.isEmpty() ? ChartGeometry::axisLabelFormat(ticks.step)
                                                       : m_style.valueFormat);
}

// The linear axis takes in 0 and every value, with the style's headroom on the side
// the bars grow to; all-zero or no data gives 0 to 1, never an empty range.
QAbstractAxis* Chart::createValueAxis() const
{
    QAbstractAxis* created = nullptr;
    if (m_style.logarithmic) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10);
        const double minimum = m_style.logMinimum > 0 ? m_style.logMinimum : 1;
        axis->setRange(minimum, std::max(m_style.logMaximum, minimum * 10));
        axis->setLabelFormat(m_style.valueFormat.isEmpty() ? ChartGeometry::axisLabelFormat(minimum)
                                                           : m_style.valueFormat);
        created = axis;
    } else {
        auto* axis = new QValueAxis;
        setValueRange(axis, m_dataRange.first, m_dataRange.second);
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
    m_categories = categories();
    m_drawnSets = barSets(m_categories);
    double low = 0;
    double high = 0;
    for (const DrawnSet& drawn : m_drawnSets) {
        auto* set = new QBarSet(drawn.series->name);
        set->setColor(drawn.color);
        set->setBrush(barBrush(drawn.color));
        // An empty place holds a bar of no height, drawn without an outline.
        set->setPen(Qt::NoPen);
        for (const std::optional<double>& v : drawn.values) {
            set->append(drawnValue(v.value_or(0)));
            low = std::min(low, v.value_or(0));
            high = std::max(high, v.value_or(0));
        }
        bars->append(set);
    }
    const double room = (high - low) * m_style.headroom;
    m_dataRange = {low < 0 ? low - room : low, high > 0 ? high + room : high};
    // The marks are drawn by the chart itself: Qt's own would write a 0 for every
    // empty place, and would stand a negative bar's mark on the axis.
    bars->setLabelsVisible(false);
    bars->setBarWidth(m_style.barWidth);

    // The axes get their ranges before the bars meet them, so Qt never works out a
    // range of its own from the data (an empty or flat one is NaN to it).
    chart()->addSeries(bars);
    QAbstractAxis* categoryAxis = createCategoryAxis(m_categories);
    QAbstractAxis* valueAxis = createValueAxis();
    chart()->addAxis(categoryAxis, vertical ? Qt::AlignBottom : Qt::AlignLeft);
    chart()->addAxis(valueAxis, vertical ? Qt::AlignLeft : Qt::AlignBottom);
    bars->attachAxis(categoryAxis);
    bars->attachAxis(valueAxis);
    m_bars = bars;
}

// The value axis reaches far enough for every mark to stand inside the plot beyond its
// bar; a logarithmic axis keeps its fixed ends.
void Chart::fitMarks()
{
    if (!m_bars || !m_style.marks || m_style.logarithmic)
        return;
    auto* axis = qobject_cast<QValueAxis*>(
        chart()->axes(m_kind == Kind::VerticalBar ? Qt::Vertical : Qt::Horizontal).value(0));
    if (!axis)
        return;
    const QRectF plot = chart()->plotArea();
    std::vector<ChartGeometry::MarkReach> reaches;
    for (const MarkPlace& place : markPlaces())
        reaches.push_back({place.value, markReach(markText(place.bar.label, place.value))});
    const double length = m_kind == Kind::VerticalBar ? plot.height() : plot.width();
    // Rounding the ends out to whole ticks widens the span, which can take room from the
    // marks at the other end: fit again from the rounded range until they hold.
    auto [low, high] = m_dataRange;
    for (int round = 0; round < 8; ++round) {
        std::tie(low, high) = ChartGeometry::rangeHoldingMarks(low, high, reaches, length);
        const ChartGeometry::Ticks ticks = ChartGeometry::niceTicks(low, high);
        const bool holds =
            ChartGeometry::rangeHoldingMarks(ticks.low, ticks.high, reaches, length) ==
            std::pair(ticks.low, ticks.high);
        std::tie(low, high) = std::pair(ticks.low, ticks.high);
        if (holds)
            break;
    }
    setValueRange(axis, low, high);
    if (QGraphicsLayout* layout = chart()->layout())
        layout->activate();
}

// A pie shows one series, the first one shown; a slice needs a share of a positive
// whole, so slices of no or negative amount are left out. The chart writes the slices'
// labels itself, where they fit.
void Chart::buildPie()
{
    auto* pie = new QPieSeries;
    for (const Series& s : m_series) {
        if (!s.visible || s.points.empty())
            continue;
        for (const Point& p : s.points) {
            if (isEmpty(p) || !(p.value > 0))
                continue;
            QPieSlice* slice = pie->append(p.label, p.value);
            slice->setLabelVisible(false);
            if (p.color.isValid())
                slice->setBrush(p.color);
        }
        break;
    }
    chart()->addSeries(pie);
    m_pie = pie;
}

// Each slice's label and value beside the pie: on one line where the pie keeps a fair
// size, else on two lines; the pie takes the room the labels leave.
void Chart::layOutPie()
{
    m_pieMarks.clear();
    if (!m_pie || !m_style.marks || m_pie->count() == 0)
        return;
    const QRectF area = chart()->plotArea();
    const double fairRadius = std::min(area.width(), area.height()) * 0.3;
    const QFontMetricsF metrics(sizedFont(font(), m_style.markPixelSize));
    std::vector<QString> marks;
    std::vector<QString> twoLines;
    std::vector<ChartGeometry::PieLabel> oneLine;
    std::vector<ChartGeometry::PieLabel> stacked;
    double done = 0;
    for (const QPieSlice* slice : m_pie->slices()) {
        const double midAngle = (done + slice->value() / 2) / m_pie->sum() * 360;
        done += slice->value();
        marks.push_back(pieMarkText(*slice));
        twoLines.push_back(slice->label() + QLatin1Char('\n') +
                           ChartGeometry::markNumber(slice->value()));
        oneLine.push_back({midAngle, markSize(marks.back())});
        stacked.push_back({midAngle, metrics.size(0, twoLines.back())});
    }
    ChartGeometry::PieLayout layout = ChartGeometry::layoutPie(area, oneLine, PieArm, fairRadius);
    bool single = layout.radius > fairRadius - 0.5;
    for (std::size_t i = 0; single && i < oneLine.size(); ++i)
        single = layout.labels[i].width() >= oneLine[i].size.width() - 0.5;
    if (!single)
        layout = ChartGeometry::layoutPie(area, stacked, PieArm, fairRadius);
    if (area.isEmpty())
        return;
    m_pie->setPieSize(layout.radius / (std::min(area.width(), area.height()) / 2));
    m_pie->setHorizontalPosition((layout.centre.x() - area.left()) / area.width());

    for (std::size_t i = 0; i < marks.size(); ++i) {
        const QRectF rect(chart()->mapRectToScene(layout.labels[i]));
        const bool onRight = rect.left() >= chart()->mapToScene(layout.centre).x();
        QStringList lines = (single ? marks[i] : twoLines[i]).split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = metrics.elidedText(line, Qt::ElideRight, rect.width());
        const QPointF near(onRight ? rect.left() : rect.right(), rect.center().y());
        Placed mark;
        mark.mark = marks[i];
        mark.text = lines.join(QLatin1Char('\n'));
        mark.box = rect;
        mark.leader = QLineF(chart()->mapToScene(layout.rims[i]), near);
        mark.align = (onRight ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        m_pieMarks.push_back(mark);
    }
}

void Chart::drawMarks(QPainter* painter) const
{
    if (!m_style.marks || m_stale)
        return;
    for (const Placed& mark : m_pie ? m_pieMarks : placedBarMarks())
        drawMark(painter, mark);
}

QString Chart::markText(const QString& label, double value) const
{
    const QString number = ChartGeometry::markNumber(value);
    return m_style.markLabels ? label + QLatin1Char(' ') + number : number;
}

QString Chart::pieMarkText(const QPieSlice& slice)
{
    return slice.label() + QLatin1Char(' ') + ChartGeometry::markNumber(slice.value());
}

QSizeF Chart::markSize(const QString& text) const
{
    const QFontMetricsF metrics(sizedFont(font(), m_style.markPixelSize));
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

// How far a bar's mark reaches beyond the bar's end along the value axis.
double Chart::markReach(const QString& text) const
{
    const QPointF outward = m_kind == Kind::VerticalBar ? QPointF(0, 1) : QPointF(1, 0);
    return MarkGap + reachAlong(markSize(text), outward, m_style.markAngle);
}

// Where the marks go: per bar, its place along the category axis and its value. Stacked
// bars of their own colours are one bar per category, whatever set holds its value.
std::vector<Chart::MarkPlace> Chart::markPlaces() const
{
    std::vector<MarkPlace> places;
    if (hasOwnColors()) {
        for (qsizetype c = 0; c < m_categories.size(); ++c) {
            std::optional<double> total;
            for (const DrawnSet& set : m_drawnSets)
                if (const std::optional<double>& v = set.values[std::size_t(c)])
                    total = total.value_or(0) + *v;
            if (total)
                places.push_back({double(c), *total, {m_categories[c], 0, *total}});
        }
        return places;
    }
    const double width = m_style.barWidth;
    const int sets = int(m_drawnSets.size());
    for (int s = 0; s < sets; ++s) {
        const DrawnSet& set = m_drawnSets[std::size_t(s)];
        const int series = int(set.series - m_series);
        for (qsizetype c = 0; c < m_categories.size(); ++c)
            if (const std::optional<double>& v = set.values[std::size_t(c)])
                places.push_back(
                    {c - width / 2 + width * (s + 0.5) / sets, *v, {m_categories[c], series, *v}});
    }
    return places;
}

// Each bar's value just beyond its end, in the style's font and angle, kept inside the
// plot; a zero bar's mark stands on the axis.
std::vector<Chart::Placed> Chart::placedBarMarks() const
{
    std::vector<Placed> placed;
    if (!m_bars)
        return placed;
    const bool vertical = m_kind == Kind::VerticalBar;
    const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
    for (const MarkPlace& place : markPlaces()) {
        const double end = drawnValue(place.value);
        const QPointF anchor = chart()->mapToScene(chart()->mapToPosition(
            vertical ? QPointF(place.along, end) : QPointF(end, place.along), m_bars));
        const QPointF outward =
            vertical ? QPointF(0, place.value < 0 ? 1 : -1) : QPointF(place.value < 0 ? -1 : 1, 0);
        const QString text = markText(place.bar.label, place.value);
        const QSizeF size = markSize(text);
        const QPointF centre = markCentre(size, outward, m_style.markAngle, MarkGap);
        Placed mark;
        mark.mark = mark.text = text;
        mark.origin = anchor;
        mark.box = QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
        mark.angle = m_style.markAngle;
        mark.origin += shiftInside(mark.bounds(), plot);
        placed.push_back(mark);
    }
    return placed;
}

void Chart::drawMark(QPainter* painter, const Placed& mark) const
{
    painter->save();
    painter->setFont(sizedFont(font(), m_style.markPixelSize));
    painter->setPen(Qt::black);
    if (!mark.leader.isNull())
        painter->drawLine(mark.leader);
    painter->translate(mark.origin);
    painter->rotate(mark.angle);
    painter->drawText(mark.box, int(mark.align), mark.text);
    painter->restore();
}

std::vector<Chart::Mark> Chart::marks()
{
    flush();
    std::vector<Mark> out;
    if (!m_style.marks)
        return out;
    const QTransform toWidget = m_view->viewportTransform();
    for (const Placed& mark : m_pie ? m_pieMarks : placedBarMarks())
        out.push_back({mark.mark, mark.text, toWidget.mapRect(mark.bounds())});
    return out;
}

QStringList Chart::markTexts()
{
    flush();
    QStringList texts;
    if (!m_style.marks)
        return texts;
    if (m_pie) {
        for (const QPieSlice* slice : m_pie->slices())
            texts << pieMarkText(*slice);
        return texts;
    }
    for (const MarkPlace& place : markPlaces())
        texts << markText(place.bar.label, place.value);
    return texts;
}

std::vector<Chart::Bar> Chart::bars()
{
    flush();
    std::vector<Bar> out;
    for (const MarkPlace& place : markPlaces())
        out.push_back(place.bar);
    return out;
}

QRectF Chart::plotArea()
{
    flush();
    return m_view->viewportTransform().mapRect(chart()->mapRectToScene(chart()->plotArea()));
}

namespace {

// Qt Charts reads some of its settings through non-const members only.
Chart::DrawnAxis drawnAxis(QAbstractAxis& axis)
{
    Chart::DrawnAxis drawn;
    drawn.present = true;
    drawn.orientation = axis.orientation();
    drawn.visible = axis.isVisible();
    drawn.labelPixelSize = axis.labelsFont().pixelSize();
    drawn.labelAngle = axis.labelsAngle();
    if (auto* categories = qobject_cast<QBarCategoryAxis*>(&axis)) {
        drawn.categories = categories->categories();
    } else if (const auto* linear = qobject_cast<QValueAxis*>(&axis)) {
        drawn.low = linear->min();
        drawn.high = linear->max();
        drawn.tickCount = linear->tickCount();
        drawn.labelFormat = linear->labelFormat();
    } else if (const auto* log = qobject_cast<QLogValueAxis*>(&axis)) {
        drawn.logarithmic = true;
        drawn.low = log->min();
        drawn.high = log->max();
        drawn.labelFormat = log->labelFormat();
    }
    return drawn;
}

Chart::DrawnBarSet drawnBarSet(QBarSet& set)
{
    Chart::DrawnBarSet drawn{set.label(), set.color(), set.brush(), {}};
    for (int i = 0; i < set.count(); ++i)
        drawn.values.push_back(set.at(i));
    return drawn;
}

} // namespace

Chart::Drawing Chart::drawing()
{
    flush();
    Drawing drawn;
    drawn.title = chart()->title();
    drawn.legend = chart()->legend()->isVisible();
    drawn.legendAlignment = chart()->legend()->alignment();
    for (QAbstractAxis* axis : chart()->axes()) {
        const bool names = qobject_cast<const QBarCategoryAxis*>(axis) != nullptr;
        (names ? drawn.categoryAxis : drawn.valueAxis) = drawnAxis(*axis);
    }
    const QAbstractSeries* series = chart()->series().value(0);
    if (const auto* pie = qobject_cast<const QPieSeries*>(series)) {
        drawn.kind = Kind::Pie;
        for (const QPieSlice* slice : pie->slices())
            drawn.slices.push_back({slice->label(), slice->value()});
    } else if (const auto* bars = qobject_cast<const QAbstractBarSeries*>(series)) {
        const QAbstractSeries::SeriesType type = bars->type();
        drawn.kind = type == QAbstractSeries::SeriesTypeHorizontalBar ||
                             type == QAbstractSeries::SeriesTypeHorizontalStackedBar
                         ? Kind::HorizontalBar
                         : Kind::VerticalBar;
        drawn.stacked = type == QAbstractSeries::SeriesTypeStackedBar ||
                        type == QAbstractSeries::SeriesTypeHorizontalStackedBar;
        drawn.barWidth = bars->barWidth();
        for (QBarSet* set : bars->barSets())
            drawn.barSets.push_back(drawnBarSet(*set));
    }
    return drawn;
}
