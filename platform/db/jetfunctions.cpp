/*
 * Implements the SQLite functions that translated Jet statements call, and registers them on a
 * handle with registerJetFunctions. That registration has to happen on a handle before any
 * statement using a jet_ name is prepared there, or SQLite rejects the unknown function. Arguments
 * are read through dateOf, which accepts text days, and numberOf, which accepts numeric values.
 * Money-like amounts go through exactUnits, which turns them into whole counts of 1/Money::Scale
 * so that sums and differences stay exact. Days come back as ISO text from resultDate, in the same
 * form dateOf reads fastest. jet_dsum is the one function that runs a statement of its own, on the
 * caller's handle.
 */
#include "jetfunctions.h"

#include "../core/clock.h"
#include "jetoperators.h"
#include "jettranslator.h"
#include "money.h"

#include <QDate>
#include <QString>

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// ---- reading arguments ------------------------------------------------------------

QString textOf(sqlite3_value* v)
{
    // Takes the text first and only then its byte count, so the count is that of the UTF-8 form
    // SQLite just produced. A Null argument gives empty text.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(bytes, sqlite3_value_bytes(v));
}

// A date argument: YYYY-MM-DD text (a time part is ignored), or nothing.
std::optional<QDate> dateOf(sqlite3_value* v)
{
    // Only text can be a day; an integer or real never is, even one whose digits look like a day.
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    const char* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    // Fast path for the stored form.
    if (n >= 10 && s[4] == '-' && s[7] == '-') {
        auto digit = [&](int i) { return s[i] >= '0' && s[i] <= '9'; };
        if (digit(0) && digit(1) && digit(2) && digit(3) && digit(5) && digit(6) && digit(8) &&
            digit(9)) {
            const QDate d((s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 +
                              (s[3] - '0'),
                          (s[5] - '0') * 10 + (s[6] - '0'), (s[8] - '0') * 10 + (s[9] - '0'));
            if (d.isValid())
                return d;
        }
    }
    // Single-digit months and days, or slashes, as a user may type them.
    const QString t = textOf(v).trimmed().section(u' ', 0, 0);
    for (const char* f : {"yyyy-M-d", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

void resultDate(sqlite3_context* ctx, const QDate& d)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the QByteArray is
    // freed on return.
    const QByteArray text = d.toString(Qt::ISODate).toUtf8();
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray text = s.toUtf8();
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const QString& message)
{
    const QByteArray text = message.toUtf8();
    // This makes the running statement fail with this message.
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
}

// A numeric value of an argument: integers stay integers; text counts only when it
// holds a whole number literal.
struct Number
{
    bool isInteger = false;
    std::int64_t integer = 0;
    double real = 0;
};

// SQLite's numeric affinity decides the kind, so text that reads as a number counts as one. Blobs,
// Null and other text give nothing.
std::optional<Number> numberOf(sqlite3_value* v)
{
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_INTEGER:
        return Number{true, sqlite3_value_int64(v), 0};
    case SQLITE_FLOAT:
        return Number{false, 0, sqlite3_value_double(v)};
    default:
        return std::nullopt;
    }
}

double asDouble(const Number& n)
{
    return n.isInteger ? double(n.integer) : n.real;
}

// Money amounts are held as doubles in the file; one that sits on a ten-thousandth
// is taken as that exact count so sums and differences come out exact.
std::optional<std::int64_t> exactUnits(const Number& n)
{
    // Beyond INT64_MAX / Scale in magnitude, scaling would overflow, so such an integer has no
    // exact count.
    if (n.isInteger) {
        if (std::llabs(n.integer) > INT64_MAX / Money::Scale)
            return std::nullopt;
        return n.integer * Money::Scale;
    }
    const double scaled = n.real * double(Money::Scale);
    // Below 9e15 in magnitude a double still holds every whole number exactly (2^53 is about
    // 9.007e15), so rounding to a whole count is meaningful there.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9e15)
        return std::nullopt;
    const double rounded = std::nearbyint(scaled);
    // The scaled value must lie within a millionth of a unit of a whole count, relative for large
    // values. An amount with finer digits is left to double arithmetic.
    if (std::fabs(scaled - rounded) > 1e-6 * std::max(1.0, std::fabs(scaled)))
        return std::nullopt;
    return std::int64_t(rounded);
}

void resultUnits(sqlite3_context* ctx, std::int64_t units)
{
    // A whole multiple of Scale comes back as an integer, so integers summed or added stay
    // integers.
    if (units % Money::Scale == 0)
        sqlite3_result_int64(ctx, units / Money::Scale);
    else
        sqlite3_result_double(ctx, double(units) / double(Money::Scale));
}

// ---- aggregates -------------------------------------------------------------------

struct SumState
{
    // sqlite3_aggregate_context zero-fills its memory on first use, so units starts at 0 and any
    // at false. 128 bits let many 64-bit amounts add up with no overflow until sumFinal checks the
    // range.
    __int128 units;
    bool any;
};

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Nulls are skipped before the state is allocated, so a group of only Nulls has no state and
    // sumFinal gives Null.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* state = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!state)
        return sqlite3_result_error_nomem(ctx);
    state->any = true;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        // Any value that is not an integer, whether real or text, goes through
        // sqlite3_value_double below.
        state->units += __int128(sqlite3_value_int64(argv[0])) * Money::Scale;
        return;
    }
    // Each amount is taken to the nearest ten-thousandth and added as a whole count.
    state->units += std::llround(sqlite3_value_double(argv[0]) * double(Money::Scale));
}

void sumFinal(sqlite3_context* ctx)
{
    auto* state = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!state || !state->any)
        return sqlite3_result_null(ctx);
    // Compared in 128 bits; a total outside int64 becomes an SQL error rather than a wrapped
    // value.
    if (state->units > INT64_MAX || state->units < INT64_MIN)
        return resultError(ctx, QStringLiteral("合计溢出"));
    resultUnits(ctx, std::int64_t(state->units));
}

// ---- dates ------------------------------------------------------------------------

void dateFn(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The day comes from the program's Clock, not from SQLite's own date functions.
    resultDate(ctx, Clock::today());
}

void nowFn(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

template <int Part> void datePartFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto d = dateOf(argv[0]);
    if (!d)
        return sqlite3_result_null(ctx);
    // Part 0 gives the year, 1 the month and 2 the day. A non-day argument gives Null instead of
    // an error.
    sqlite3_result_int(ctx, Part == 0 ? d->year() : Part == 1 ? d->month() : d->day());
}

QDate addInterval(const QDate& d, const QString& interval, int n, bool* ok)
{
    *ok = true;
    const QString i = interval.toLower();
    // Interval letters are case-insensitive. "y" and "w" add plain days, the same as "d". An
    // unknown letter sets ok to false and leaves the day unchanged.
    if (i == u"yyyy")
        return d.addYears(n);
    if (i == u"q")
        return d.addMonths(3 * n);
    if (i == u"m")
        return d.addMonths(n); // 31 March minus a month is the last day of February
    if (i == u"d" || i == u"y" || i == u"w")
        return d.addDays(n);
    // Widened to qint64 so that seven times a large n cannot overflow int.
    if (i == u"ww")
        return d.addDays(7 * qint64(n));
    *ok = false;
    return d;
}

void dateAddFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The arguments come in DateAdd's order: interval, number, day. A Null number or day gives
    // Null, but a Null interval reads as empty text and is refused as unsupported.
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const auto d = dateOf(argv[2]);
    const auto n = numberOf(argv[1]);
    if (!d || !n)
        return resultError(ctx, QStringLiteral("DateAdd: 参数类型不匹配"));
    bool ok = false;
    // The number is truncated toward zero: 2.9 adds two days and -2.9 subtracts two.
    const QDate result = addInterval(*d, textOf(argv[0]), int(std::trunc(asDouble(*n))), &ok);
    if (!ok)
        return resultError(ctx, QStringLiteral("DateAdd: 不支持的时间间隔 ") + textOf(argv[0]));
    resultDate(ctx, result);
}

// Jet date pattern letters, case-insensitive: yyyy yy m mm d dd; everything else literal.
QString formatDate(const QDate& d, const QString& pattern)
{
    QString out;
    const QString p = pattern.toLower();
    for (int i = 0; i < p.size();) {
        int run = 1;
        while (i + run < p.size() && p[i + run] == p[i])
            ++run;
        const QChar c = p[i];
        if (c == u'y')
            out += run >= 3 ? QString::number(d.year()).rightJustified(4, u'0')
                            : QString::number(d.year() % 100).rightJustified(2, u'0');
        else if (c == u'm')
            out += run >= 2 ? QString::number(d.month()).rightJustified(2, u'0')
                            : QString::number(d.month());
        else if (c == u'd')
            out += run >= 2 ? QString::number(d.day()).rightJustified(2, u'0')
                            : QString::number(d.day());
        else
            out += pattern.mid(i, run);
        i += run;
    }
    return out;
}

// The first argument is tried as a day, then as a number formatted as Money, and otherwise
// returned as its own text.
void formatFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString pattern = textOf(argv[1]);
    // Fast path for the month key the reports group by.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT &&
        pattern.compare(u"yyyy-mm", Qt::CaseInsensitive) == 0 &&
        sqlite3_value_bytes(argv[0]) >= 10) {
        // When the value is a day, the first seven bytes of the stored text are returned as they
        // are, without building a QDate string.
        if (dateOf(argv[0]))
            return sqlite3_result_text(ctx,
                                       reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                       7, SQLITE_TRANSIENT);
    }
    if (const auto d = dateOf(argv[0]))
        return resultText(ctx, formatDate(*d, pattern));
    if (const auto n = numberOf(argv[0])) {
        const auto units = exactUnits(*n);
        // An amount that sits on an exact count is formatted from that count; any other number
        // goes through its double.
        const Money m = units ? Money::fromUnits(*units) : Money::fromDouble(asDouble(*n));
        return resultText(ctx, m.format(pattern));
    }
    resultText(ctx, textOf(argv[0]));
}

// The first day of a "YYYY-MM" month key, and the first day of the month after; Null
// for anything that is not such a key (it equals no formatted day either).
template <int MonthsAhead> void monthBoundFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return sqlite3_result_null(ctx);
    // "-01" is appended and parsed as ISO. The key must also be exactly seven characters, so a
    // full day passed here gives Null. With MonthsAhead 1, a December key gives the first of
    // January of the next year.
    const QDate first = QDate::fromString(textOf(argv[0]) + QStringLiteral("-01"), Qt::ISODate);
    if (!first.isValid() || textOf(argv[0]).size() != 7)
        return sqlite3_result_null(ctx);
    resultDate(ctx, first.addMonths(MonthsAhead));
}

// ---- operators --------------------------------------------------------------------

void isNullFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // This always returns 0 or 1, never Null, so it works directly as a condition.
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? 1 : 0);
}

QString textForJoin(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    // A real that sits on an exact count prints through Money::toPlainText. Other reals keep 15
    // significant digits, so binary noise past them is not shown. Integers and text join as their
    // text.
    case SQLITE_FLOAT: {
        const Number n{false, 0, sqlite3_value_double(v)};
        if (const auto units = exactUnits(n))
            return Money::fromUnits(*units).toPlainText();
        return QString::number(n.real, 'g', 15);
    }
    default:
        return textOf(v);
    }
}

// a & b: joins text; Null counts as empty text unless both are Null.
void concatFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL && sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, textForJoin(argv[0]) + textForJoin(argv[1]));
}

bool isPlainText(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_TEXT;
}

// The cases are tried in order: either side Null gives Null; two texts with + are joined, so '1' +
// '2' gives '12'; a day and days, days and a day, or two days; then numbers. Subtracting two days
// gives a minus b in days, while a number minus a day is a type error.
void addOrSubtract(sqlite3_context* ctx, sqlite3_value** argv, int sign)
{
    sqlite3_value* a = argv[0];
    sqlite3_value* b = argv[1];
    if (sqlite3_value_type(a) == SQLITE_NULL || sqlite3_value_type(b) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const auto na = numberOf(a);
    const auto nb = numberOf(b);
    // Two texts joined by + are joined as text, as in Jet.
    if (sign > 0 && isPlainText(a) && isPlainText(b))
        return resultText(ctx, textOf(a) + textOf(b));
    // A date and a number of days, or the days between two dates.
    const auto da = na ? std::nullopt : dateOf(a);
    const auto db = nb ? std::nullopt : dateOf(b);
    if (da && nb)
        return resultDate(ctx, da->addDays(sign * qint64(std::trunc(asDouble(*nb)))));
    if (sign > 0 && db && na)
        return resultDate(ctx, db->addDays(qint64(std::trunc(asDouble(*na)))));
    if (sign < 0 && da && db)
        return sqlite3_result_int64(ctx, db->daysTo(*da));
    if (!na || !nb)
        return resultError(ctx, QStringLiteral("类型不匹配"));
    if (na->isInteger && nb->isInteger) {
        std::int64_t r = 0;
        // When two integers overflow, the sum falls back to exact counts or doubles instead of
        // wrapping.
        if (!__builtin_add_overflow(na->integer, sign * nb->integer, &r))
            return sqlite3_result_int64(ctx, r);
    }
    const auto ua = exactUnits(*na);
    const auto ub = exactUnits(*nb);
    // 0.1 + 0.2 is added as exact counts, and resultUnits gives back 0.3.
    if (ua && ub)
        return resultUnits(ctx, *ua + sign * *ub);
    sqlite3_result_double(ctx, asDouble(*na) + sign * asDouble(*nb));
}

void addFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    addOrSubtract(ctx, argv, +1);
}

void subtractFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    addOrSubtract(ctx, argv, -1);
}

// DSum with arguments that are only known while the statement runs; the usual
// literal forms are turned into a sub-select when the statement is translated.
void dsumFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const QString column = textOf(argv[0]);
    const QString table = textOf(argv[1]);
    // The column, table and criteria are only known at run time, so the Jet text is built and
    // translated for each call. A translation error becomes the SQL error of the calling
    // statement, and a Null criteria means no where clause.
    QString jet = QStringLiteral("select sum(%1) from %2").arg(column, table);
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL)
        jet += QStringLiteral(" where ") + textOf(argv[2]);
    QByteArray sql;
    try {
        sql = translateJet(jet).sql;
    } catch (const std::exception& e) {
        return resultError(ctx, QString::fromUtf8(e.what()));
    }
    // The sub-select runs on the same handle as the calling statement. Only the first column of
    // its first row is used, and the statement is finalized on both paths.
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(stmt, 0));
    else
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(stmt);
}

void registerScalar(sqlite3* db, const char* name, int argc,
                    void (*fn)(sqlite3_context*, int, sqlite3_value**), bool deterministic = true)
{
    // SQLITE_DETERMINISTIC lets SQLite reuse a result for equal arguments. jet_dsum reads tables,
    // so it is registered without this flag.
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, name, argc, flags, nullptr, fn, nullptr, nullptr, nullptr);
}

} // namespace

void registerJetFunctions(sqlite3* db)
{
    // An aggregate has no scalar function, only step and final.
    sqlite3_create_function_v2(db, "jet_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               nullptr, sumStep, sumFinal, nullptr);
    // date() is constant for one run of a statement, so it may be factored out of loops.
    registerScalar(db, "jet_date", 0, dateFn);
    registerScalar(db, "jet_now", 0, nowFn);
    registerScalar(db, "jet_year", 1, datePartFn<0>);
    registerScalar(db, "jet_month", 1, datePartFn<1>);
    registerScalar(db, "jet_day", 1, datePartFn<2>);
    registerScalar(db, "jet_dateadd", 3, dateAddFn);
    registerScalar(db, "jet_format", 2, formatFn);
    registerScalar(db, "jet_month_first", 1, monthBoundFn<0>);
    registerScalar(db, "jet_month_next", 1, monthBoundFn<1>);
    registerScalar(db, "jet_isnull", 1, isNullFn);
    registerScalar(db, "jet_concat", 2, concatFn);
    registerScalar(db, "jet_add", 2, addFn);
    registerScalar(db, "jet_subtract", 2, subtractFn);
    // The two registrations cover DSum with and without criteria; dsumFn tells them apart by argc.
    registerScalar(db, "jet_dsum", 2, dsumFn, false);
    registerScalar(db, "jet_dsum", 3, dsumFn, false);
    registerJetOperators(db);
}
