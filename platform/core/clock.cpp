/*
 * Keeps one process-wide pinned moment; today() and now() read it when set and the system clock
 * otherwise, until useSystem() clears it.
 */
#include "clock.h"

#include <optional>

namespace {
std::optional<QDateTime>& fixedMoment()
{
    static std::optional<QDateTime> moment;
    return moment;
}
} // namespace

QDate Clock::today()
{
    return now().date();
}

QDateTime Clock::now()
{
    return fixedMoment() ? *fixedMoment() : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime& moment)
{
    fixedMoment() = moment;
}

void Clock::setFixedDate(const QDate& day)
{
    // A pinned date reads as noon of that day.
    fixedMoment() = QDateTime(day, QTime(12, 0));
}

void Clock::useSystem()
{
    fixedMoment().reset();
}
