/*
 * Holds the numbers behind the charts, apart from any chart object: figures written for marks,
 * axis label formats, round tick steps, value ranges widened so bar marks fit, and a pie's size
 * with its label columns. layoutPie splits labels by isRightHalf, sizes the pie against the widest
 * label of each side, places each label beside the pie, then lets stackColumn move each column's
 * labels vertically. The anonymous helpers serve only these functions.
 */
#include "chartgeometry.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ChartGeometry {

namespace {

void dropTrailingZeros(QString& text)
{
    if (!text.contains(QLatin1Char('.')))
        return;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
}

void groupThousands(QString& text)
{
    const int start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    int end = int(text.indexOf(QLatin1Char('.')));
    if (end < 0)
        end = int(text.size());
    // Inserting from the right keeps the earlier positions valid; `at > start` puts no comma after
    // a minus sign or before the first digit, so "-123" stays as it is.
    for (int at = end - 3; at > start; at -= 3)
        text.insert(at, QLatin1Char(','));
}

// A bar's mark term of the range: its value, and how much of the span its pixels take.
struct Term
{
    double value;
    double share; // of the span, per pixel of axis: pixels / length
};

bool isRightHalf(double midAngle)
{
    // Adding 360 first maps -90 to 270, a left-half angle; 0 through 180 inclusive count as the
    // right half.
    return std::fmod(midAngle + 360.0, 360.0) <= 180.0;
}

// Stacks one column's labels as near their wanted centres as the others allow, top to
// bottom and then back up from the area's bottom, so that none leaves the area.
void stackColumn(std::vector<std::pair<double, QRectF*>>& column, const QRectF& area)
{
    std::sort(column.begin(), column.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // The downward pass keeps each label below the one above it; the upward pass then pulls
    // overflowing labels back above the area's bottom.
    double floor = area.top();
    for (auto& [wanted, rect] : column) {
        const double top = std::max(wanted - rect->height() / 2, floor);
        rect->moveTop(top);
        floor = rect->bottom();
    }
    double ceiling = area.bottom();
    for (auto it = column.rbegin(); it != column.rend(); ++it) {
        QRectF* rect = it->second;
        if (rect->bottom() > ceiling)
            rect->moveBottom(ceiling);
        ceiling = rect->top();
    }
    // If the column is taller than the area, this clamp lets the top labels overlap rather than
    // leave the area.
    for (auto& entry : column)
        if (entry.second->top() < area.top())
            entry.second->moveTop(area.top());
}

} // namespace

QString markNumber(double value)
{
    // For example 1234567.5 gives "1234567.500", then "1234567.5", then "1,234,567.5".
    QString text = QString::number(value, 'f', 3);
    dropTrailingZeros(text);
    // A tiny negative such as -0.0001 becomes "-0.000", then "-0" after the zeros and point go.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    groupThousands(text);
    return text;
}

QString axisLabelFormat(double step)
{
    int decimals = 0;
    // A step of 0.25 is not whole at 0 or 1 decimals but is at 2 (25), giving "%.2f"; steps
    // needing more than 6 decimals still get 6.
    if (std::isfinite(step) && step > 0)
        while (decimals < 6) {
            const double scaled = step * std::pow(10.0, decimals);
            if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, std::abs(scaled)))
                break;
            ++decimals;
        }
    return QStringLiteral("%.%1f").arg(decimals);
}

Ticks niceTicks(double low, double high, int wanted)
{
    if (!(high > low))
        high = low + 1;
    // For 0 to 87 with 5 wanted, rough is 21.75 and power 10; 1 and 2 times 10 fall short, so the
    // step is 50, ticks run 0 to 100, count 3.
    const double rough = (high - low) / std::max(1, wanted - 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough * (1 - 1e-9)) {
            step = factor * power;
            break;
        }
    Ticks ticks;
    ticks.step = step;
    // The 1e-9 nudges keep an exact multiple of the step from rounding one step outward.
    ticks.low = std::floor(low / step + 1e-9) * step;
    ticks.high = std::ceil(high / step - 1e-9) * step;
    ticks.count = int(std::lround((ticks.high - ticks.low) / step)) + 1;
    return ticks;
}

// The span D must hold every top term less every bottom term, each term reaching
// `share` * D beyond its value: D >= (top - bottom) / (1 - shares) for every pair.
std::pair<double, double> rangeHoldingMarks(double low, double high,
                                            const std::vector<MarkReach>& marks, double length)
{
    if (!(length > 0) || marks.empty())
        return {low, high};
    // The bare range enters as share-0 terms, so the span never shrinks below high - low.
    std::vector<Term> tops{{high, 0}};
    std::vector<Term> bottoms{{low, 0}};
    for (const MarkReach& m : marks)
        (m.value >= 0 ? tops : bottoms).push_back({m.value, m.pixels / length});
    const double widest = std::max(high - low, 1e-9) * 100;
    double span = high - low;
    for (const Term& top : tops)
        for (const Term& bottom : bottoms) {
            const double left = 1 - top.share - bottom.share;
            // Example: range 0 to 100, a mark of 50 pixels on a 500-pixel axis at 100 gives share
            // 0.1, span 100 / 0.9 ≈ 111.1, and high ≈ 111.1.
            span = std::max(span, left > 0 ? (top.value - bottom.value) / left : widest);
        }
    span = std::min(span, widest);
    for (const Term& top : tops)
        high = std::max(high, top.value + top.share * span);
    for (const Term& bottom : bottoms)
        low = std::min(low, bottom.value - bottom.share * span);
    return {low, high};
}

double pieLabelRoom(const QRectF& area, double arm, double minRadius)
{
    return std::max(0.0, (area.width() - 2 * arm - 2 * minRadius) / 2);
}

PieLayout layoutPie(const QRectF& area, const std::vector<PieLabel>& labels, double arm,
                    double minRadius)
{
    double leftWidth = 0;
    double rightWidth = 0;
    for (const PieLabel& label : labels)
        (isRightHalf(label.midAngle) ? rightWidth : leftWidth) =
            std::max(isRightHalf(label.midAngle) ? rightWidth : leftWidth, label.size.width());
    PieLayout layout;
    // The pie's diameter is bounded by the area's height and by the width left after the widest
    // label on each side and an arm on each side.
    layout.radius = std::min(area.height() / 2, (area.width() - leftWidth - rightWidth) / 2 - arm);
    if (layout.radius < minRadius) {
        layout.radius = std::min(minRadius, area.height() / 2);
        const double room = pieLabelRoom(area, arm, layout.radius);
        leftWidth = std::min(leftWidth, room);
        rightWidth = std::min(rightWidth, room);
    }
    // Any width the pie and labels leave is split evenly, centring the group.
    const double spare = area.width() - leftWidth - rightWidth - 2 * arm - 2 * layout.radius;
    layout.centre =
        QPointF(area.left() + leftWidth + arm + layout.radius + spare / 2, area.center().y());

    std::vector<std::pair<double, QRectF*>> left;
    std::vector<std::pair<double, QRectF*>> right;
    layout.labels.reserve(labels.size());
    for (const PieLabel& label : labels) {
        const double radians = qDegreesToRadians(label.midAngle);
        // Sine and negative cosine turn clockwise-from-twelve into screen coordinates, where y
        // grows downward.
        const QPointF direction(std::sin(radians), -std::cos(radians));
        layout.rims.push_back(layout.centre + direction * layout.radius);
        const bool onRight = isRightHalf(label.midAngle);
        const double width = std::min(label.size.width(), onRight ? rightWidth : leftWidth);
        const double x = onRight ? layout.centre.x() + layout.radius + arm
                                 : layout.centre.x() - layout.radius - arm - width;
        layout.labels.emplace_back(x, 0, width, label.size.height());
    }
    // Pointers into layout.labels are taken only after it has stopped growing, so none is left
    // dangling.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const double radians = qDegreesToRadians(labels[i].midAngle);
        // A label is wanted level with the point one arm beyond the rim along its slice's middle.
        const double wanted = layout.centre.y() - std::cos(radians) * (layout.radius + arm);
        (isRightHalf(labels[i].midAngle) ? right : left).emplace_back(wanted, &layout.labels[i]);
    }
    stackColumn(left, area);
    stackColumn(right, area);
    return layout;
}

} // namespace ChartGeometry
