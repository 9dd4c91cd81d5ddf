/*
 * Places two labels and two date pickers on a page. The caller gives only the top-left corner of
 * each, and every picker gets the same fixed size. The range is read back as dates, or as a pair
 * of named statement parameters. Call startOnThisMonth once after construction to set the initial
 * span.
 */
#include "reportrange.h"

#include "core/clock.h"
#include "page.h"

#include <QDateEdit>

using namespace Qt::StringLiterals;

namespace {
constexpr QSize PickerSize(89, 21);
}

ReportRange::ReportRange(Page& page, const Places& places)
    : fromLabel(page.addLabel(u"从"_s, places.fromLabel)),
      fromPicker(page.addDatePicker(QRect(places.fromPicker, PickerSize))),
      toLabel(page.addLabel(u"到"_s, places.toLabel)),
      toPicker(page.addDatePicker(QRect(places.toPicker, PickerSize)))
{
}

void ReportRange::keepIn(QLabel** fromLabelName, QDateEdit** fromPickerName, QLabel** toLabelName,
                         QDateEdit** toPickerName) const
{
    *fromLabelName = fromLabel;
    *fromPickerName = fromPicker;
    *toLabelName = toLabel;
    *toPickerName = toPicker;
}

void ReportRange::startOnThisMonth()
{
    const QDate today = Clock::today();
    // Day one of today's month, so on 15 March the range runs from 1 March to 15 March.
    fromPicker->setDate(QDate(today.year(), today.month(), 1));
    toPicker->setDate(today);
}

QDate ReportRange::from() const
{
    return fromPicker->date();
}

QDate ReportRange::to() const
{
    return toPicker->date();
}

QHash<QString, Value> ReportRange::parameters(const QString& fromName, const QString& toName) const
{
    return {{fromName, from()}, {toName, to()}};
}
