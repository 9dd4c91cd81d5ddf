#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The Chinese calendar for the Gregorian years 1901 to 2100: lunar dates from the
// table of month lengths and leap months, the 24 solar terms from the sun's apparent
// longitude, the sexagenary year names, the year animals, the star signs and holidays.
namespace lunar {

constexpr int FirstYear = 1901;
constexpr int LastYear = 2100;

// A date of the lunar calendar: the lunar year is named after the Gregorian year in
// which its first month begins.
struct LunarDate
{
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;   // 1 to 30
    bool leapMonth = false;

    bool operator==(const LunarDate&) const = default;
};

// Whether the calendar covers the day (1901-01-01 to 2100-12-31).
bool covers(const QDate& day);

// The lunar date of a Gregorian day; nullopt outside the covered years.
std::optional<LunarDate> toLunar(const QDate& day);
// The Gregorian day of a lunar date; an invalid date when there is no such day.
QDate toGregorian(const LunarDate& date);

// The leap month of a lunar year (the month it follows), 0 when it has none.
int leapMonth(int lunarYear);
// The number of days (29 or 30) of a month of a lunar year; 0 when there is no such month.
int monthDays(int lunarYear, int month, bool leapMonth = false);

// The solar terms, numbered from 0 (小寒, early January) to 23 (冬至, December).
constexpr int SolarTerms = 24;
// The day (China Standard Time) on which a term of a Gregorian year falls.
QDate solarTermDate(int year, int term);
// The term that falls on the day, nullopt for the days between terms.
std::optional<int> solarTermOn(const QDate& day);
QString solarTermName(int term);

// "正月" ... "腊月", with "闰" before a leap month.
QString monthName(int month, bool leapMonth = false);
// "初一" ... "三十".
QString dayName(int day);
// The sexagenary name of a lunar year ("甲辰") and its animal ("龙").
QString yearName(int lunarYear);
QString yearAnimal(int lunarYear);
// The star sign of a Gregorian day ("水瓶座").
QString constellation(const QDate& day);

// The three kinds of holiday a calendar shows, each in its own colour.
enum class HolidayKind
{
    Gregorian,   // on a fixed Gregorian day or weekday rule (元旦, 国庆节, 母亲节)
    Traditional, // the great Chinese festivals (春节, 清明节, 端午节, 中秋节, 除夕)
    Lunar        // the lesser days of the lunar calendar (龙抬头, 腊八节, 小年)
};

struct Holiday
{
    QString name;
    HolidayKind kind;
};

// The holidays on a day, traditional first, then lunar, then Gregorian.
std::vector<Holiday> holidays(const QDate& day);

} // namespace lunar
