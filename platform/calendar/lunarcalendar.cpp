/*
 * Holds the lunar and solar-term arithmetic the calendar widget draws on. Lunar dates come from
 * YearInfo: month lengths and the leap month are read from each year's word, yearStarts caches
 * running day counts from TableStart, and toLunar and toGregorian walk those counts through the
 * months of monthsOf. Solar terms are computed: apparentSolarLongitude feeds momentOfLongitude,
 * chinaDay turns the moment into a China Standard Time date, PublishedTerms overrides some days,
 * and termsOf caches each year on first use. Names, the sixty-year cycle, the star sign and the
 * holiday list build on these.
 */
#include "lunarcalendar.h"

#include <QStringList>

#include <array>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace lunar {

namespace {

// One word per lunar year from 1900 to 2100, as published by the Hong Kong Observatory's
// tables: bits 15 to 4 say whether months 1 to 12 have 30 days (else 29), bits 3 to 0
// name the leap month (0 for none), bit 16 says whether the leap month has 30 days.
constexpr int TableFirstYear = 1900;
// The table has 201 words, one per year through 2100. inTable and yearStarts size themselves from
// it.
constexpr std::array<unsigned, 201> YearInfo = {
    0x04bd8, 0x04ae0, 0x0a570, 0x054d5, 0x0d260,
    0x0d950, 0x16554, 0x056a0, 0x09ad0, 0x055d2, // 1900
    0x04ae0, 0x0a5b6, 0x0a4d0, 0x0d250, 0x1d255,
    0x0b540, 0x0d6a0, 0x0ada2, 0x095b0, 0x14977, // 1910
    0x04970, 0x0a4b0, 0x0b4b5, 0x06a50, 0x06d40,
    0x1ab54, 0x02b60, 0x09570, 0x052f2, 0x04970, // 1920
    0x06566, 0x0d4a0, 0x0ea50, 0x16a95, 0x05ad0,
    0x02b60, 0x186e3, 0x092e0, 0x1c8d7, 0x0c950, // 1930
    0x0d4a0, 0x1d8a6, 0x0b550, 0x056a0, 0x1a5b4,
    0x025d0, 0x092d0, 0x0d2b2, 0x0a950, 0x0b557, // 1940
    0x06ca0, 0x0b550, 0x15355, 0x04da0, 0x0a5b0,
    0x14573, 0x052b0, 0x0a9a8, 0x0e950, 0x06aa0, // 1950
    0x0aea6, 0x0ab50, 0x04b60, 0x0aae4, 0x0a570,
    0x05260, 0x0f263, 0x0d950, 0x05b57, 0x056a0, // 1960
    0x096d0, 0x04dd5, 0x04ad0, 0x0a4d0, 0x0d4d4,
    0x0d250, 0x0d558, 0x0b540, 0x0b6a0, 0x195a6, // 1970
    0x095b0, 0x049b0, 0x0a974, 0x0a4b0, 0x0b27a,
    0x06a50, 0x06d40, 0x0af46, 0x0ab60, 0x09570, // 1980
    0x04af5, 0x04970, 0x064b0, 0x074a3, 0x0ea50,
    0x06b58, 0x05ac0, 0x0ab60, 0x096d5, 0x092e0, // 1990
    0x0c960, 0x0d954, 0x0d4a0, 0x0da50, 0x07552,
    0x056a0, 0x0abb7, 0x025d0, 0x092d0, 0x0cab5, // 2000
    0x0a950, 0x0b4a0, 0x0baa4, 0x0ad50, 0x055d9,
    0x04ba0, 0x0a5b0, 0x15176, 0x052b0, 0x0a930, // 2010
    0x07954, 0x06aa0, 0x0ad50, 0x05b52, 0x04b60,
    0x0a6e6, 0x0a4e0, 0x0d260, 0x0ea65, 0x0d530, // 2020
    0x05aa0, 0x076a3, 0x096d0, 0x04afb, 0x04ad0,
    0x0a4d0, 0x1d0b6, 0x0d250, 0x0d520, 0x0dd45, // 2030
    0x0b5a0, 0x056d0, 0x055b2, 0x049b0, 0x0a577,
    0x0a4b0, 0x0aa50, 0x1b255, 0x06d20, 0x0ada0, // 2040
    0x14b63, 0x09370, 0x049f8, 0x04970, 0x064b0,
    0x168a6, 0x0ea50, 0x06b20, 0x1a6c4, 0x0aae0, // 2050
    0x092e0, 0x0d2e3, 0x0c960, 0x0d557, 0x0d4a0,
    0x0da50, 0x05d55, 0x056a0, 0x0a6d0, 0x055d4, // 2060
    0x052d0, 0x0a9b8, 0x0a950, 0x0b4a0, 0x0b6a6,
    0x0ad50, 0x055a0, 0x0aba4, 0x0a5b0, 0x052b0, // 2070
    0x0b273, 0x06930, 0x07337, 0x06aa0, 0x0ad50,
    0x14b55, 0x04b60, 0x0a570, 0x054e4, 0x0d160, // 2080
    0x0e968, 0x0d520, 0x0daa0, 0x16aa6, 0x056d0,
    0x04ae0, 0x0a9d4, 0x0a2d0, 0x0d150, 0x0f252, // 2090
    0x0d520,                                     // 2100
};
// The first day of the lunar year 1900.
const QDate TableStart(1900, 1, 31);

bool inTable(int lunarYear)
{
    return lunarYear >= TableFirstYear && lunarYear < TableFirstYear + int(YearInfo.size());
}

unsigned info(int lunarYear)
{
    // Precondition: inTable(lunarYear). Both callers here, leapMonth and monthDays, check it
    // first.
    return YearInfo[std::size_t(lunarYear - TableFirstYear)];
}

int yearDays(int lunarYear)
{
    // In a year without a leap month, the final term adds nothing: leapMonth gives 0, and
    // monthDays returns 0 for month 0.
    int days = 0;
    for (int month = 1; month <= 12; ++month)
        days += monthDays(lunarYear, month);
    return days + monthDays(lunarYear, leapMonth(lunarYear), true);
}

// The first day of every lunar year of the table, counted in days from TableStart.
const std::array<int, YearInfo.size() + 1>& yearStarts()
{
    // Filled once, on the first call. s[0] is 0 and s[i + 1] = s[i] + the days of year i, so the
    // extra last entry marks the end of the table and stops toLunar's scan.
    static const auto starts = [] {
        std::array<int, YearInfo.size() + 1> s{};
        for (std::size_t i = 0; i < YearInfo.size(); ++i)
            s[i + 1] = s[i] + yearDays(TableFirstYear + int(i));
        return s;
    }();
    return starts;
}

// The months of a lunar year in order, each with its length.
struct MonthOfYear
{
    int month;
    bool leap;
    int days;
};

std::vector<MonthOfYear> monthsOf(int lunarYear)
{
    std::vector<MonthOfYear> months;
    // A leap month directly follows the ordinary month of the same number. With leap month 4 the
    // year lists 1, 2, 3, 4, 闰4, 5, … 12: thirteen months.
    const int leap = leapMonth(lunarYear);
    for (int month = 1; month <= 12; ++month) {
        months.push_back({month, false, monthDays(lunarYear, month)});
        if (month == leap)
            months.push_back({month, true, monthDays(lunarYear, month, true)});
    }
    return months;
}

// --- The sun ---------------------------------------------------------------------------

constexpr double J1900 = 2415020.0;
constexpr double DaysPerCentury = 36525.0;
constexpr double TropicalYear = 365.2422;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double normalized(double degrees)
{
    // fmod keeps the sign of its argument, so a negative result is wrapped: −30 becomes 330.
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// The sun's apparent ecliptic longitude in degrees at a Julian Ephemeris Day, after
// Meeus: the mean elements of 1900 with the equation of the centre, the perturbations
// by Venus, Jupiter and the moon and the long-period term, then nutation and
// aberration. Good to a few minutes of time over the covered years.
double apparentSolarLongitude(double jde)
{
    // t counts Julian centuries from the 1900 epoch, the variable in which every coefficient below
    // is expressed.
    const double t = (jde - J1900) / DaysPerCentury;
    const double meanLongitude = 279.69668 + 36000.76892 * t + 0.0003025 * t * t;
    const double m =
        radians(358.47583 + 35999.04975 * t - 0.000150 * t * t - 0.0000033 * t * t * t);
    const double centre = (1.919460 - 0.004789 * t - 0.000014 * t * t) * std::sin(m) +
                          (0.020094 - 0.000100 * t) * std::sin(2 * m) + 0.000293 * std::sin(3 * m);
    const double perturbations =
        0.00134 * std::cos(radians(153.23 + 22518.7541 * t)) +
        0.00154 * std::cos(radians(216.57 + 45037.5082 * t)) +
        0.00200 * std::cos(radians(312.69 + 32964.3577 * t)) +
        0.00179 * std::sin(radians(350.74 + 445267.1142 * t - 0.00144 * t * t)) +
        0.00178 * std::sin(radians(231.19 + 20.20 * t));
    const double omega = radians(259.18 - 1934.142 * t);
    return normalized(meanLongitude + centre + perturbations - 0.00569 - 0.00479 * std::sin(omega));
}

// Terrestrial time minus universal time in seconds (Espenak and Meeus's polynomials).
double deltaT(double year)
{
    // Each branch is a polynomial in years from its own centre, chosen by the year. Only whole
    // Gregorian years are passed in, so ΔT changes once a year.
    if (year < 1920) {
        const double t = year - 1900;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t -
               0.000197 * t * t * t * t;
    }
    if (year < 1941) {
        const double t = year - 1920;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    if (year < 1961) {
        const double t = year - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (year < 1986) {
        const double t = year - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (year < 2005) {
        const double t = year - 2000;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t +
               0.000651814 * std::pow(t, 4) + 0.00002373599 * std::pow(t, 5);
    }
    if (year < 2050) {
        const double t = year - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    // From 2050 on, a parabola in centuries since 1820 is used, with a linear term in years before
    // 2150.
    const double u = (year - 1820) / 100;
    return -20 + 32 * u * u - 0.5628 * (2150 - year);
}

// The moment (Julian Ephemeris Day) the sun reaches a longitude near `guess`.
double momentOfLongitude(double longitude, double guess)
{
    double jde = guess;
    for (int step = 0; step < 20; ++step) {
        // remainder brings the gap into −180..180, so the step goes the short way round: a target
        // of 0° from 359° gives +1°, not −359°.
        double gap = longitude - apparentSolarLongitude(jde);
        gap = std::remainder(gap, 360.0);
        // Degrees become days at the sun's mean rate of 360° per tropical year, about 1.0146 days
        // per degree. The loop stops under 1e-7° or after 20 steps.
        jde += gap * TropicalYear / 360.0;
        if (std::abs(gap) < 1e-7)
            break;
    }
    return jde;
}

// China Standard Time, eight hours ahead of universal time.
constexpr double ChinaOffsetDays = 8.0 / 24.0;

QDate chinaDay(double jde, int year)
{
    // ΔT in seconds over 86400 turns terrestrial time into universal time. Adding 8 hours and 0.5
    // (Julian days begin at noon) before flooring gives the civil day in China.
    const double jdUniversal = jde - deltaT(year) / 86400.0;
    return QDate::fromJulianDay(qint64(std::floor(jdUniversal + ChinaOffsetDays + 0.5)));
}

const QStringList& termNames()
{
    static const QStringList names = {
        u"小寒"_s, u"大寒"_s, u"立春"_s, u"雨水"_s, u"惊蛰"_s, u"春分"_s, u"清明"_s, u"谷雨"_s,
        u"立夏"_s, u"小满"_s, u"芒种"_s, u"夏至"_s, u"小暑"_s, u"大暑"_s, u"立秋"_s, u"处暑"_s,
        u"白露"_s, u"秋分"_s, u"寒露"_s, u"霜降"_s, u"立冬"_s, u"小雪"_s, u"大雪"_s, u"冬至"_s,
    };
    return names;
}

// The terms that fall within minutes of midnight, where the computation cannot decide
// the day (or, before 1929, the published day follows another time convention): the
// days of the published tables.
struct PublishedTerm
{
    int year;
    int term;
    int day;
};
constexpr PublishedTerm PublishedTerms[] = {
    {1912, 21, 23}, {1913, 17, 24}, {1917, 22, 7}, {1923, 3, 19}, {1927, 16, 8},
    {1928, 11, 21}, {1948, 4, 5},   {2008, 9, 21}, {2051, 5, 20},
};

QDate computedTermDate(int year, int term)
{
    // A published entry replaces the computation. Its month is term / 2 + 1, since the terms run
    // two per month from January: term 21 falls in November.
    for (const PublishedTerm& published : PublishedTerms)
        if (published.year == year && published.term == term)
            return QDate(year, term / 2 + 1, published.day);
    // 小寒 comes near 6 January, then a term about every 15.2 days.
    const double guess =
        double(QDate(year, 1, 6).toJulianDay()) - 0.5 + term * TropicalYear / SolarTerms;
    // The target longitude is 285° + 15° per term from 小寒, so 春分, term 5, aims at 360°, which
    // normalizes to 0°.
    return chinaDay(momentOfLongitude(normalized(285.0 + 15.0 * term), guess), year);
}

// The terms of a year are computed once and kept.
const std::array<QDate, SolarTerms>& termsOf(int year)
{
    // There is one slot per covered Gregorian year. An invalid first date marks a year not yet
    // computed, and all of its terms are then filled together. The year must lie within
    // FirstYear..LastYear, as solarTermDate ensures.
    static std::array<std::array<QDate, SolarTerms>, LastYear - FirstYear + 1> cache;
    std::array<QDate, SolarTerms>& terms = cache[std::size_t(year - FirstYear)];
    if (!terms[0].isValid())
        for (int term = 0; term < SolarTerms; ++term)
            terms[std::size_t(term)] = computedTermDate(year, term);
    return terms;
}

// --- Names ---------------------------------------------------------------------------

const QStringList& animals()
{
    static const QStringList names = {u"鼠"_s, u"牛"_s, u"虎"_s, u"兔"_s, u"龙"_s, u"蛇"_s,
                                      u"马"_s, u"羊"_s, u"猴"_s, u"鸡"_s, u"狗"_s, u"猪"_s};
    return names;
}

// The cycle of sixty starts with 甲子 in 1984 (and 4, 64, ...).
int cycleIndex(int lunarYear, int length)
{
    // The double modulo keeps the index in range for years before 4: year 1 gives (−3 % 10 + 10) %
    // 10 = 7.
    return ((lunarYear - 4) % length + length) % length;
}

struct DayHoliday
{
    int month;
    int day;
    const char16_t* name;
};

constexpr DayHoliday GregorianHolidays[] = {
    {1, 1, u"元旦"},     {2, 14, u"情人节"},  {3, 8, u"妇女节"},  {3, 12, u"植树节"},
    {4, 1, u"愚人节"},   {5, 1, u"劳动节"},   {5, 4, u"青年节"},  {6, 1, u"儿童节"},
    {7, 1, u"建党节"},   {8, 1, u"建军节"},   {9, 10, u"教师节"}, {10, 1, u"国庆节"},
    {12, 24, u"平安夜"}, {12, 25, u"圣诞节"},
};
constexpr DayHoliday TraditionalHolidays[] = {
    {1, 1, u"春节"},   {1, 15, u"元宵节"}, {5, 5, u"端午节"},
    {7, 7, u"七夕节"}, {8, 15, u"中秋节"}, {9, 9, u"重阳节"},
};
constexpr DayHoliday LunarHolidays[] = {
    {2, 2, u"龙抬头"},
    {7, 15, u"中元节"},
    {12, 8, u"腊八节"},
    {12, 23, u"小年"},
};

// The n-th Sunday of a month (母亲节, 父亲节).
bool isNthSunday(const QDate& day, int month, int n)
{
    // (day − 1) / 7 is 0 for days 1–7, 1 for days 8–14, and so on, so the second Sunday of May
    // 2024 is the 12th.
    return day.month() == month && day.dayOfWeek() == Qt::Sunday && (day.day() - 1) / 7 == n - 1;
}

void addDayHolidays(const auto& table, int month, int day, HolidayKind kind,
                    std::vector<Holiday>& out)
{
    // Every match is added, so a table may give one day more than one name.
    for (const DayHoliday& holiday : table)
        if (holiday.month == month && holiday.day == day)
            out.push_back({QString::fromUtf16(holiday.name), kind});
}

bool isLunarNewYearsEve(const LunarDate& date)
{
    // New Year's Eve is the last day of the ordinary twelfth month, the 29th or 30th by the table;
    // a leap twelfth month does not count.
    return date.month == 12 && !date.leapMonth && date.day == monthDays(date.year, 12);
}

} // namespace

bool covers(const QDate& day)
{
    // Only the Gregorian year is checked. FirstYear and LastYear bound both the widget and the
    // term cache.
    return day.isValid() && day.year() >= FirstYear && day.year() <= LastYear;
}

int leapMonth(int lunarYear)
{
    // The leap month is bits 3 to 0 of the year's word. It is 0 both when the year has no leap
    // month and for years outside the table.
    return inTable(lunarYear) ? int(info(lunarYear) & 0xf) : 0;
}

int monthDays(int lunarYear, int month, bool leap)
{
    if (!inTable(lunarYear) || month < 1 || month > 12)
        return 0;
    // A leap month has days only when it is the year's leap month; any other month asked for as
    // leap gives 0.
    if (leap)
        return leapMonth(lunarYear) == month ? ((info(lunarYear) & 0x10000) ? 30 : 29) : 0;
    // Month m is bit 16 − m, so month 1 tests 0x8000 and month 12 tests 0x10.
    return (info(lunarYear) & (0x10000u >> month)) ? 30 : 29;
}

std::optional<LunarDate> toLunar(const QDate& day)
{
    if (!covers(day))
        return std::nullopt;
    // offset counts days since the first lunar day of 1900. The scan stops at the last year whose
    // start is not after the day.
    int offset = int(TableStart.daysTo(day));
    const auto& starts = yearStarts();
    std::size_t index = 0;
    while (starts[index + 1] <= offset)
        ++index;
    const int year = TableFirstYear + int(index);
    offset -= starts[index];
    // Months are walked in order, leap month included, taking off their lengths: after a 30-day
    // first month, an offset of 35 lands on month 2, day 6.
    for (const MonthOfYear& month : monthsOf(year)) {
        if (offset < month.days)
            return LunarDate{year, month.month, offset + 1, month.leap};
        offset -= month.days;
    }
    return std::nullopt; // not reached: the year's months hold all its days
}

QDate toGregorian(const LunarDate& date)
{
    // A leap flag on a month that has no leap month is rejected, because monthDays then gives 0
    // and every day exceeds it.
    if (!inTable(date.year) || date.day < 1 ||
        date.day > monthDays(date.year, date.month, date.leapMonth))
        return {};
    int offset = yearStarts()[std::size_t(date.year - TableFirstYear)];
    for (const MonthOfYear& month : monthsOf(date.year)) {
        if (month.month == date.month && month.leap == date.leapMonth)
            break;
        offset += month.days;
    }
    const QDate day = TableStart.addDays(offset + date.day - 1);
    // A date the table can express but that lies outside FirstYear..LastYear comes back invalid.
    return covers(day) ? day : QDate();
}

QDate solarTermDate(int year, int term)
{
    if (year < FirstYear || year > LastYear || term < 0 || term >= SolarTerms)
        return {};
    return termsOf(year)[std::size_t(term)];
}

std::optional<int> solarTermOn(const QDate& day)
{
    if (!covers(day))
        return std::nullopt;
    // Two terms a month: the earlier near the 6th, the later near the 21st.
    const int term = (day.month() - 1) * 2;
    for (int candidate : {term, term + 1})
        if (solarTermDate(day.year(), candidate) == day)
            return candidate;
    return std::nullopt;
}

QString solarTermName(int term)
{
    return term >= 0 && term < SolarTerms ? termNames()[term] : QString();
}

QString monthName(int month, bool leap)
{
    static const QStringList names = {u"正"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s,
                                      u"七"_s, u"八"_s, u"九"_s, u"十"_s, u"冬"_s, u"腊"_s};
    if (month < 1 || month > 12)
        return {};
    // A leap month gets the 闰 prefix, so leap month 4 is 闰四月; months 11 and 12 are named 冬 and 腊.
    return (leap ? u"闰"_s : QString()) + names[month - 1] + u"月"_s;
}

QString dayName(int day)
{
    static const QStringList digits = {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s,
                                       u"六"_s, u"七"_s, u"八"_s, u"九"_s, u"十"_s};
    if (day < 1 || day > 30)
        return {};
    // Days 10, 20 and 30 break the tens-plus-digit rule. The other days read as, for example, 十五
    // for 15 and 廿一 for 21.
    if (day == 10)
        return u"初十"_s;
    if (day == 20)
        return u"二十"_s;
    if (day == 30)
        return u"三十"_s;
    static const QStringList tens = {u"初"_s, u"十"_s, u"廿"_s};
    return tens[(day - 1) / 10] + digits[(day - 1) % 10];
}

QString yearName(int lunarYear)
{
    static const QString stems = u"甲乙丙丁戊己庚辛壬癸"_s;
    static const QString branches = u"子丑寅卯辰巳午未申酉戌亥"_s;
    // Ten stems and twelve branches advance together, which gives sixty pairs. Both are counted
    // from the year minus 4.
    return QString(stems[cycleIndex(lunarYear, 10)]) + branches[cycleIndex(lunarYear, 12)];
}

QString yearAnimal(int lunarYear)
{
    return animals()[cycleIndex(lunarYear, 12)];
}

QString constellation(const QDate& day)
{
    // The first day of each sign, from 摩羯座 (22 December) round the year.
    struct Sign
    {
        int month;
        int day;
        const char16_t* name;
    };
    static constexpr Sign signs[] = {
        {1, 20, u"水瓶座"}, {2, 19, u"双鱼座"},  {3, 21, u"白羊座"},  {4, 20, u"金牛座"},
        {5, 21, u"双子座"}, {6, 22, u"巨蟹座"},  {7, 23, u"狮子座"},  {8, 23, u"处女座"},
        {9, 23, u"天秤座"}, {10, 24, u"天蝎座"}, {11, 23, u"射手座"}, {12, 22, u"摩羯座"},
    };
    if (!day.isValid())
        return {};
    const char16_t* name = u"摩羯座";
    // The signs are in calendar order, so the last sign whose start date has been reached wins: 15
    // March passes 20 January and 19 February and gives 双鱼座. Days before 20 January match none and
    // keep the default 摩羯座.
    for (const Sign& sign : signs)
        if (day.month() > sign.month || (day.month() == sign.month && day.day() >= sign.day))
            name = sign.name;
    return QString::fromUtf16(name);
}

std::vector<Holiday> holidays(const QDate& day)
{
    std::vector<Holiday> out;
    const std::optional<LunarDate> lunarDate = toLunar(day);
    if (!lunarDate)
        return out;
    const LunarDate& date = *lunarDate;
    // Lunar-dated holidays apply only in ordinary months, so a leap month repeating a number gets
    // none.
    if (!date.leapMonth)
        addDayHolidays(TraditionalHolidays, date.month, date.day, HolidayKind::Traditional, out);
    // Term 6, 清明, counts as a traditional holiday on its solar date.
    if (solarTermOn(day) == 6)
        out.push_back({u"清明节"_s, HolidayKind::Traditional});
    if (isLunarNewYearsEve(date))
        out.push_back({u"除夕"_s, HolidayKind::Traditional});
    if (!date.leapMonth)
        addDayHolidays(LunarHolidays, date.month, date.day, HolidayKind::Lunar, out);
    // Holidays are appended in the order traditional, lunar, then Gregorian, which is the priority
    // a calendar cell shows.
    addDayHolidays(GregorianHolidays, day.month(), day.day(), HolidayKind::Gregorian, out);
    if (isNthSunday(day, 5, 2))
        out.push_back({u"母亲节"_s, HolidayKind::Gregorian});
    if (isNthSunday(day, 6, 3))
        out.push_back({u"父亲节"_s, HolidayKind::Gregorian});
    return out;
}

} // namespace lunar
