#pragma once

#include "core/clock.h"

#include <QDate>

#include <cstdio>
#include <cstdlib>

// The command-line tools (never the program) take "today" from VORMEL_TODAY=YYYY-MM-DD.
// Returns false, after a message, when the variable is set but not a date.
inline bool applyToolClock(const char* toolName)
{
    const char* today = std::getenv("VORMEL_TODAY");
    if (!today || !*today)
        return true;
    const QDate day = QDate::fromString(QString::fromLatin1(today), Qt::ISODate);
    if (!day.isValid()) {
        std::fprintf(stderr, "%s: VORMEL_TODAY is not a YYYY-MM-DD date: %s\n", toolName, today);
        return false;
    }
    Clock::setFixedDate(day);
    return true;
}
