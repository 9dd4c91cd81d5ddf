#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <utility>
#include <vector>

// The arithmetic behind the pages' charts, apart from Qt's chart objects: how figures are
// written, how far a value axis must reach for the marks to fit, where a pie's labels go.
namespace ChartGeometry {

// A figure as a mark shows it: digits grouped by thousands, at most three decimals, no
// exponent however large.
QString markNumber(double value);

// The printf-style format of value-axis labels whose ticks stand `step` apart: plain
// digits with as many decimals as the step needs, never an exponent.
QString axisLabelFormat(double step);

// Value-axis ticks on round numbers (1, 2 or 5 times a power of ten apart) from at or
// below `low` to at or above `high`, about `wanted` of them.
struct Ticks
{
    double low = 0;
    double high = 1;
    int count = 2;
    double step = 1;
};
Ticks niceTicks(double low, double high, int wanted = 5);

// A bar's end and how many pixels its mark reaches beyond it, away from zero.
struct MarkReach
{
    double value = 0;
    double pixels = 0;
};

// The value range that holds [low, high] and, on an axis `length` pixels long, every
// mark beyond its bar's end: a positive (or zero) bar's mark above or right of it, a
// negative bar's below or left. Marks too long for the axis widen it no more than a
// hundredfold; the chart keeps such a mark inside the plot when it draws it.
std::pair<double, double> rangeHoldingMarks(double low, double high,
                                            const std::vector<MarkReach>& marks, double length);

// A slice's label: the direction of the slice's middle, in degrees clockwise from twelve
// o'clock, and the size of its text.
struct PieLabel
{
    double midAngle = 0;
    QSizeF size;
};

// Where a pie and its labels go in an area: labels of the right half in a column right
// of the pie, those of the left half in a column left of it, each as near its slice as
// the labels above it allow, none over another while the column has room, all inside
// the area. `rims` are the points of the pie's edge the leader lines start from.
struct PieLayout
{
    QPointF centre;
    double radius = 0;
    std::vector<QRectF> labels;
    std::vector<QPointF> rims;
};

// `arm` is the room between the pie and its label columns; the pie is as large as the
// widest labels leave room for, and no smaller than `minRadius` (labels wider than the
// room left are then cut to it).
PieLayout layoutPie(const QRectF& area, const std::vector<PieLabel>& labels, double arm,
                    double minRadius);

// The widest label a pie of `minRadius` leaves room for in `area`.
double pieLabelRoom(const QRectF& area, double arm, double minRadius);

} // namespace ChartGeometry
