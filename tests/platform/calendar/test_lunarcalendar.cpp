/*
 * Checks the lunar calendar module against published dates: new year days, leap months, festivals,
 * every solar term of 2025 and terms near midnight. It then converts every day of the covered
 * years both ways and checks the names of years, months, days and star signs, and the holidays of
 * Gregorian days. Table tests run each case under SCOPED_TRACE so a failure names its date, and
 * use EXPECT so the later cases of a table still run. The whole-range walk uses ASSERT instead,
 * stopping at the first broken day rather than reporting every day after it.
 */
#include "calendar/lunarcalendar.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using lunar::LunarDate;

namespace {

std::string iso(const QDate& day)
{
    // ISO text such as 2025-01-29 keeps traces and failure messages readable.
    return day.toString(Qt::ISODate).toStdString();
}

// The first holiday of a day, empty when it has none: a day wrongly without one fails
// its own case, and the cases after it still run.
QString firstHoliday(const QDate& day)
{
    const std::vector<lunar::Holiday> holidays = lunar::holidays(day);
    return holidays.empty() ? QString() : holidays.front().name;
}

// The lunar month of a day, 0 outside the covered years.
int lunarMonth(const QDate& day)
{
    const std::optional<LunarDate> date = lunar::toLunar(day);
    return date ? date->month : 0;
}

// The first day of the lunar year as published, a few per decade over the covered years.
TEST(LunarCalendar, SpringFestivalFallsOnThePublishedDay)
{
    const char* published[] = {
        "1901-02-19", "1906-01-25", "1911-01-30", "1916-02-03", "1921-02-08", "1926-02-13",
        "1931-02-17", "1936-01-24", "1941-01-27", "1946-02-02", "1951-02-06", "1961-02-15",
        "1966-01-21", "1971-01-27", "1976-01-31", "1981-02-05", "1986-02-09", "1991-02-15",
        "1996-02-19", "2001-01-24", "2006-01-29", "2011-02-03", "2016-02-08", "2020-01-25",
        "2021-02-12", "2022-02-01", "2023-01-22", "2024-02-10", "2025-01-29", "2026-02-17",
        "2030-02-03", "2033-01-31", "2036-01-28", "2041-02-01", "2046-02-06", "2051-02-11",
        "2056-02-15", "2061-01-21", "2066-01-26", "2071-01-31", "2076-02-05", "2081-02-09",
        "2086-02-14", "2091-02-18", "2096-01-25", "2100-02-09",
    };
    for (const char* text : published) {
        const QDate day = QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
        SCOPED_TRACE(text);
        // A new year's day must be day 1 of month 1, not leap, and converting that lunar date back
        // must give the same Gregorian day.
        EXPECT_EQ(lunar::toLunar(day), (LunarDate{day.year(), 1, 1, false}));
        // The day before lies in the twelfth month of the year before.
        EXPECT_EQ(lunarMonth(day.addDays(-1)), 12);
        EXPECT_EQ(lunar::toGregorian({day.year(), 1, 1, false}), day);
        // 春节 is the first day; 除夕 the last of the year before.
        EXPECT_EQ(firstHoliday(day), u"春节"_s);
        EXPECT_EQ(firstHoliday(day.addDays(-1)), u"除夕"_s);
    }
}

TEST(LunarCalendar, LeapMonthsComeAfterTheirMonth)
{
    struct Case
    {
        QDate firstDay; // the first day of the leap month
        int month;
    };
    const Case cases[] = {
        {QDate(2017, 7, 23), 6}, {QDate(2020, 5, 23), 4},   {QDate(2023, 3, 22), 2},
        {QDate(2025, 7, 25), 6}, {QDate(2033, 12, 22), 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(iso(c.firstDay));
        const int year = c.firstDay.year();
        // leapMonth gives the month that is repeated; the leap copy begins right after the
        // ordinary month ends. E.g. 2023 repeats month 2: 2023-03-22 is leap month 2 day 1, so
        // 2023-03-21 is the ordinary month 2 on its last day.
        EXPECT_EQ(lunar::leapMonth(year), c.month);
        EXPECT_EQ(lunar::toLunar(c.firstDay), (LunarDate{year, c.month, 1, true}));
        const LunarDate before = *lunar::toLunar(c.firstDay.addDays(-1));
        EXPECT_EQ(before.month, c.month);
        EXPECT_FALSE(before.leapMonth);
        EXPECT_EQ(before.day, lunar::monthDays(year, c.month));
    }
    EXPECT_EQ(lunar::monthName(2, true), u"闰二月"_s);
    EXPECT_EQ(lunar::leapMonth(2024), 0);
    // A year without a leap month reports 0, and asking the days of a leap month it lacks also
    // gives 0.
    EXPECT_EQ(lunar::monthDays(2024, 2, true), 0);
}

TEST(LunarCalendar, FestivalsOfTheLunarYearFallOnThePublishedDays)
{
    struct Case
    {
        QDate day;
        LunarDate date;
        QString holiday;
    };
    // Each case checks both directions and the holiday; the last shows a January Gregorian day
    // still lying in the lunar year before, 2024 month 12.
    const Case cases[] = {
        {QDate(2024, 2, 24), {2024, 1, 15, false}, u"元宵节"_s},
        {QDate(2024, 6, 10), {2024, 5, 5, false}, u"端午节"_s},
        {QDate(2024, 9, 17), {2024, 8, 15, false}, u"中秋节"_s},
        {QDate(2025, 5, 31), {2025, 5, 5, false}, u"端午节"_s},
        {QDate(2025, 10, 6), {2025, 8, 15, false}, u"中秋节"_s},
        {QDate(2025, 8, 29), {2025, 7, 7, false}, u"七夕节"_s},
        {QDate(2025, 1, 7), {2024, 12, 8, false}, u"腊八节"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(iso(c.day));
        EXPECT_EQ(lunar::toLunar(c.day), c.date);
        EXPECT_EQ(lunar::toGregorian(c.date), c.day);
        EXPECT_EQ(firstHoliday(c.day), c.holiday);
    }
}

TEST(LunarCalendar, EverySolarTermOf2025FallsOnItsPublishedDay)
{
    // 小寒 to 冬至, month and day.
    const int published[24][2] = {
        {1, 5}, {1, 20}, {2, 3},  {2, 18},  {3, 5},  {3, 20},  {4, 4},  {4, 20},
        {5, 5}, {5, 21}, {6, 5},  {6, 21},  {7, 7},  {7, 22},  {8, 7},  {8, 23},
        {9, 7}, {9, 23}, {10, 8}, {10, 23}, {11, 7}, {11, 22}, {12, 7}, {12, 21},
    };
    // solarTermOn names a term only on the very day it falls, so the day after each term gives
    // nullopt; solarTermDate and solarTermOn must agree both ways.
    for (int term = 0; term < lunar::SolarTerms; ++term) {
        const QDate day(2025, published[term][0], published[term][1]);
        SCOPED_TRACE(lunar::solarTermName(term).toStdString());
        EXPECT_EQ(lunar::solarTermDate(2025, term), day);
        EXPECT_EQ(lunar::solarTermOn(day), term);
        EXPECT_EQ(lunar::solarTermOn(day.addDays(1)), std::nullopt);
    }
    EXPECT_EQ(lunar::solarTermName(6), u"清明"_s);
    // The day of the 清明 term also carries the 清明节 holiday.
    EXPECT_EQ(firstHoliday(QDate(2025, 4, 4)), u"清明节"_s);
}

// Terms that fall within minutes of midnight, where a few minutes decide the day.
TEST(LunarCalendar, SolarTermsNearMidnightFallOnThePublishedDay)
{
    struct Case
    {
        int year;
        int term;
        QDate day;
    };
    // A few minutes of error in a term's moment would move these cases to the day before, e.g. 惊蛰
    // of 2014 at 00:02 to 2014-03-05.
    const Case cases[] = {
        {2014, 4, QDate(2014, 3, 6)},    // 惊蛰 at 00:02
        {2016, 12, QDate(2016, 7, 7)},   // 小暑 at 00:03
        {2008, 9, QDate(2008, 5, 21)},   // 小满 at 00:00
        {2024, 2, QDate(2024, 2, 4)},    // 立春
        {2024, 23, QDate(2024, 12, 21)}, // 冬至
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(iso(c.day));
        EXPECT_EQ(lunar::solarTermDate(c.year, c.term), c.day);
    }
}

TEST(LunarCalendar, ConvertsBothWaysOverTheWholeRange)
{
    // Walks every day from 1 January of FirstYear to 31 December of LastYear; ASSERT stops at the
    // first bad day, which iso() names.
    QDate day(lunar::FirstYear, 1, 1);
    std::optional<LunarDate> previous;
    for (; day.year() <= lunar::LastYear; day = day.addDays(1)) {
        const std::optional<LunarDate> date = lunar::toLunar(day);
        ASSERT_TRUE(date) << iso(day);
        ASSERT_EQ(lunar::toGregorian(*date), day) << iso(day);
        // Each day follows the day before, or begins a month after the last day of one.
        if (previous && date->day != 1) {
            ASSERT_EQ(date->day, previous->day + 1) << iso(day);
        }
        if (previous && date->day == 1) {
            // A day 1 is allowed only after the last day of the month before as monthDays counts
            // it, leap months included, so a skipped or doubled day fails here.
            ASSERT_EQ(previous->day,
                      lunar::monthDays(previous->year, previous->month, previous->leapMonth))
                << iso(day);
        }
        previous = date;
    }
    // Outside the range, and for impossible lunar dates below, the functions give nullopt or an
    // invalid QDate rather than a date.
    EXPECT_EQ(lunar::toLunar(QDate(1900, 12, 31)), std::nullopt);
    EXPECT_EQ(lunar::toLunar(QDate(2101, 1, 1)), std::nullopt);
    EXPECT_EQ(lunar::solarTermDate(2101, 0), QDate());
    EXPECT_FALSE(lunar::toGregorian({2024, 2, 31, false}).isValid());
    EXPECT_FALSE(lunar::toGregorian({2024, 13, 1, false}).isValid());
}

TEST(LunarCalendar, NamesTheYearsMonthsDaysAndStarSigns)
{
    EXPECT_EQ(lunar::yearName(2024), u"甲辰"_s);
    EXPECT_EQ(lunar::yearAnimal(2024), u"龙"_s);
    EXPECT_EQ(lunar::yearName(2025), u"乙巳"_s);
    EXPECT_EQ(lunar::yearAnimal(2025), u"蛇"_s);
    EXPECT_EQ(lunar::yearName(1901), u"辛丑"_s);
    EXPECT_EQ(lunar::monthName(1), u"正月"_s);
    EXPECT_EQ(lunar::monthName(11), u"冬月"_s);
    EXPECT_EQ(lunar::monthName(12), u"腊月"_s);
    // The pairs sit where the day names change form: 10 and 11, 20 and 21, and 30.
    const std::pair<int, QString> days[] = {{1, u"初一"_s},  {10, u"初十"_s}, {11, u"十一"_s},
                                            {20, u"二十"_s}, {21, u"廿一"_s}, {30, u"三十"_s}};
    for (const auto& [day, name] : days)
        EXPECT_EQ(lunar::dayName(day), name);
    EXPECT_EQ(lunar::constellation(QDate(2024, 2, 10)), u"水瓶座"_s);
    // 2024-01-19 is still 摩羯座 and so is 2024-12-22, so that sign spans the turn of the year.
    EXPECT_EQ(lunar::constellation(QDate(2024, 1, 19)), u"摩羯座"_s);
    EXPECT_EQ(lunar::constellation(QDate(2024, 12, 22)), u"摩羯座"_s);
    EXPECT_EQ(lunar::constellation(QDate(2024, 3, 21)), u"白羊座"_s);
}

TEST(LunarCalendar, GregorianHolidaysIncludeTheSundaysOfMothersAndFathersDay)
{
    EXPECT_EQ(firstHoliday(QDate(2024, 10, 1)), u"国庆节"_s);
    const std::vector<lunar::Holiday> nationalDay = lunar::holidays(QDate(2024, 10, 1));
    ASSERT_FALSE(nationalDay.empty());
    EXPECT_EQ(nationalDay.front().kind, lunar::HolidayKind::Gregorian);
    // 2024-05-12 is the second Sunday of May and 2024-06-16 the third Sunday of June; 2024-05-05,
    // the first Sunday of May, has no holiday.
    EXPECT_EQ(firstHoliday(QDate(2024, 5, 12)), u"母亲节"_s);
    EXPECT_EQ(firstHoliday(QDate(2024, 6, 16)), u"父亲节"_s);
    EXPECT_TRUE(lunar::holidays(QDate(2024, 5, 5)).empty());
    // A festival day of a leap month is no festival.
    EXPECT_TRUE(lunar::holidays(lunar::toGregorian({2025, 6, 15, true})).empty());
}

// Days without a lunar date (outside the covered years, or no date at all) have no
// holidays rather than a date read from nowhere.
TEST(LunarCalendar, DaysWithoutALunarDateHaveNoHolidays)
{
    // QDate(1, 1, 1) is valid but long before the range, and QDate() is invalid; iso() of the
    // invalid one gives empty text.
    for (const QDate& day : {QDate(1900, 12, 31), QDate(2101, 1, 1), QDate(1, 1, 1), QDate()}) {
        SCOPED_TRACE(iso(day));
        EXPECT_EQ(lunar::toLunar(day), std::nullopt);
        EXPECT_TRUE(lunar::holidays(day).empty());
    }
}

} // namespace
