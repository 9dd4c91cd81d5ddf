#pragma once

#include <QDate>
#include <QDateTime>

// The program's one source of "today" and "now": the C++ code and the SQL
// function date() both read it, so tests can pin the day.
class Clock final
{
public:
    static QDate today();
    static QDateTime now();

    // Pins the clock to a fixed moment (tests, tools).
    static void setFixed(const QDateTime& moment);
    static void setFixedDate(const QDate& day);
    // Returns to the system clock.
    static void useSystem();
};
