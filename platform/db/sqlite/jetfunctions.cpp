#include "jetfunctions.h"

#include "core/clock.h"
#include "db/dberror.h"
#include "db/jettranslator.h"
#include "db/money.h"
#include "jetoperators.h"
#include "sqliteowners.h"

#include <QDate>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// ---- reading arguments ------------------------------------------------------------

QString textOf(sqlite3_value* v)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(bytes, sqlite3_value_bytes(v));
}

// A date argument: YYYY-MM-DD text (a time part is ignored), or nothing.
std::optional<QDate> dateOf(sqlite3_value* v)
{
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
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
}

// A number argument: integers stay integers; text counts when it is plain number text,
// as Jet converts it for arithmetic. Never sqlite3_value_numeric_type: that converts the
// value in place, so the text '12' would reach every later reader as the integer 12.
struct Number
{
    bool isInteger = false;
    std::int64_t integer = 0;
    double real = 0;
};

constexpr std::int64_t MaxWhole = Money::MaxUnits / Money::Scale;
constexpr double MaxAmount = double(Money::MaxUnits) / double(Money::Scale);

std::optional<Number> numberInText(sqlite3_value* v)
{
    Money::Fault fault = Money::Fault::None;
    const QString text = textOf(v);
    if (const auto m = Money::parse(text, &fault))
        return m->isWhole() ? Number{true, m->units() / Money::Scale, 0}
                            : Number{false, 0, m->toDouble()};
    // A number too large for money stays a number, for the range check to refuse.
    if (fault == Money::Fault::OutOfRange)
        return Number{false, 0, text.trimmed().toDouble()};
    return std::nullopt;
}

std::optional<Number> numberOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Number{true, sqlite3_value_int64(v), 0};
    case SQLITE_FLOAT:
        return Number{false, 0, sqlite3_value_double(v)};
    case SQLITE_TEXT:
        return numberInText(v);
    default:
        return std::nullopt;
    }
}

double asDouble(const Number& n)
{
    return n.isInteger ? double(n.integer) : n.real;
}

// A count of days or months, whole part only; nothing for one that no calendar reaches.
std::optional<qint64> wholeCount(const Number& n)
{
    const double d = std::trunc(asDouble(n));
    if (!(std::fabs(d) <= 10'000'000))
        return std::nullopt;
    return qint64(d);
}

bool inMoneyRange(const Number& n)
{
    return n.isInteger ? n.integer >= -MaxWhole && n.integer <= MaxWhole
                       : std::isfinite(n.real) && std::fabs(n.real) <= MaxAmount;
}

// Money amounts are held as doubles in the file; one that sits on a ten-thousandth
// is taken as that exact count so sums and differences come out exact. Nothing for a
// number off the ten-thousandths (a quotient) or out of the money range.
std::optional<std::int64_t> exactUnits(const Number& n)
{
    if (!inMoneyRange(n))
        return std::nullopt;
    if (n.isInteger)
        return n.integer * Money::Scale;
    const double scaled = n.real * double(Money::Scale);
    const double rounded = std::nearbyint(scaled);
    // A stored amount is the nearest double to its decimal: off by a rounding error only.
    if (std::fabs(scaled - rounded) > 1e-9 + std::fabs(scaled) * 1e-14)
        return std::nullopt;
    return std::int64_t(rounded);
}

std::optional<Money> moneyOf(const Number& n)
{
    if (n.isInteger)
        return inMoneyRange(n) ? std::optional<Money>(Money::fromInt(n.integer)) : std::nullopt;
    return Money::tryFromDouble(n.real);
}

void resultUnits(sqlite3_context* ctx, std::int64_t units)
{
    if (units % Money::Scale == 0)
        sqlite3_result_int64(ctx, units / Money::Scale);
    else
        sqlite3_result_double(ctx, double(units) / double(Money::Scale));
}

// A number as text, in the plain money form where it is one.
QString numberText(const Number& n)
{
    if (n.isInteger)
        return QString::number(n.integer);
    if (const auto units = exactUnits(n))
        return Money::fromUnits(*units).toPlainText();
    return QString::number(n.real, 'g', 15);
}

void resultOutOfRange(sqlite3_context* ctx, const QString& what)
{
    resultError(ctx, Money::outOfRangeMessage(what));
}

// ---- aggregates -------------------------------------------------------------------

// A sum's exact total: GCC's 128-bit integer, an extension of the language.
__extension__ typedef __int128 Total;

// The running total of a sum. SQLite gives aggregate state memory aligned to 8 bytes
// only, so the 128-bit total is kept as bytes and copied in and out.
struct SumState
{
    unsigned char total[sizeof(Total)];
    bool any;
};

Total totalOf(const SumState& state)
{
    Total total;
    std::memcpy(&total, state.total, sizeof total);
    return total;
}

void setTotal(SumState& state, Total total)
{
    std::memcpy(state.total, &total, sizeof total);
}

// One amount of a sum as a count of ten-thousandths, taken by the one rounding rule;
// text that is not a number (left in a file by an older program) is refused, never
// summed by its leading digits.
std::optional<std::int64_t> summand(sqlite3_value* v, QString* error)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const Number n{true, sqlite3_value_int64(v), 0};
        if (inMoneyRange(n))
            return n.integer * Money::Scale;
        *error = Money::outOfRangeMessage(numberText(n));
        return std::nullopt;
    }
    case SQLITE_FLOAT:
        if (const auto m = Money::tryFromDouble(sqlite3_value_double(v)))
            return m->units();
        *error = Money::outOfRangeMessage(QString::number(sqlite3_value_double(v), 'g', 17));
        return std::nullopt;
    case SQLITE_TEXT: {
        Money::Fault fault = Money::Fault::None;
        if (const auto m = Money::parse(textOf(v), &fault))
            return m->units();
        *error = fault == Money::Fault::OutOfRange ? Money::outOfRangeMessage(textOf(v))
                                                   : Money::notANumberMessage(textOf(v));
        return std::nullopt;
    }
    default:
        *error = Money::notANumberMessage(QStringLiteral("二进制数据"));
        return std::nullopt;
    }
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* state = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!state)
        return sqlite3_result_error_nomem(ctx);
    QString error;
    const std::optional<std::int64_t> units = summand(argv[0], &error);
    if (!units)
        return resultError(ctx, error);
    state->any = true;
    setTotal(*state, totalOf(*state) + *units);
}

void sumFinal(sqlite3_context* ctx)
{
    auto* state = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!state || !state->any)
        return sqlite3_result_null(ctx);
    const Total total = totalOf(*state);
    if (total > Money::MaxUnits || total < -Money::MaxUnits)
        return resultOutOfRange(ctx, QStringLiteral("合计"));
    resultUnits(ctx, std::int64_t(total));
}

// ---- dates ------------------------------------------------------------------------

void dateFn(sqlite3_context* ctx, int, sqlite3_value**)
{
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
    sqlite3_result_int(ctx, Part == 0 ? d->year() : Part == 1 ? d->month() : d->day());
}

QDate addInterval(const QDate& d, const QString& interval, int n, bool* ok)
{
    *ok = true;
    const QString i = interval.toLower();
    if (i == u"yyyy")
        return d.addYears(n);
    if (i == u"q")
        return d.addMonths(3 * n);
    if (i == u"m")
        return d.addMonths(n); // 31 March minus a month is the last day of February
    if (i == u"d" || i == u"y" || i == u"w")
        return d.addDays(n);
    if (i == u"ww")
        return d.addDays(7 * qint64(n));
    *ok = false;
    return d;
}

void dateAddFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const auto d = dateOf(argv[2]);
    const auto number = numberOf(argv[1]);
    const auto n = number ? wholeCount(*number) : std::nullopt;
    if (!d || !n)
        return resultError(ctx, QStringLiteral("DateAdd: 参数类型不匹配"));
    bool ok = false;
    const QDate result = addInterval(*d, textOf(argv[0]), int(*n), &ok);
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

void formatFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString pattern = textOf(argv[1]);
    // Fast path for the month key the reports group by.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT &&
        pattern.compare(u"yyyy-mm", Qt::CaseInsensitive) == 0 &&
        sqlite3_value_bytes(argv[0]) >= 10) {
        if (dateOf(argv[0]))
            return sqlite3_result_text(ctx,
                                       reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                       7, SQLITE_TRANSIENT);
    }
    if (const auto d = dateOf(argv[0]))
        return resultText(ctx, formatDate(*d, pattern));
    if (const auto n = numberOf(argv[0])) {
        const std::optional<Money> m = moneyOf(*n);
        if (!m)
            return resultOutOfRange(ctx, numberText(*n));
        return resultText(ctx, m->format(pattern));
    }
    resultText(ctx, textOf(argv[0]));
}

// The first day of a "YYYY-MM" month key, and the first day of the month after; Null
// for anything that is not such a key (it equals no formatted day either).
template <int MonthsAhead> void monthBoundFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return sqlite3_result_null(ctx);
    const QDate first = QDate::fromString(textOf(argv[0]) + QStringLiteral("-01"), Qt::ISODate);
    if (!first.isValid() || textOf(argv[0]).size() != 7)
        return sqlite3_result_null(ctx);
    resultDate(ctx, first.addMonths(MonthsAhead));
}

// ---- operators --------------------------------------------------------------------

void isNullFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? 1 : 0);
}

// a & b & ...: joins text in one pass; Null counts as empty text unless every operand is
// Null. The operands' own UTF-8 bytes are copied once into the result, so a run of long
// texts costs what the result is long, not the square of it.
void concatFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    struct Piece
    {
        const char* bytes = nullptr;
        sqlite3_int64 size = 0;
    };
    std::vector<Piece> pieces(std::size_t(argc < 0 ? 0 : argc));
    // Numbers with decimals are shown as money would be; held here while they are copied.
    std::vector<QByteArray> shown;
    shown.reserve(pieces.size());
    bool anyValue = false;
    sqlite3_int64 total = 0;
    for (int i = 0; i < argc; ++i) {
        sqlite3_value* v = argv[i];
        const int type = sqlite3_value_type(v);
        if (type == SQLITE_NULL)
            continue;
        anyValue = true;
        if (type == SQLITE_FLOAT) {
            shown.push_back(numberText(Number{false, 0, sqlite3_value_double(v)}).toUtf8());
            pieces[i] = {shown.back().constData(), shown.back().size()};
        } else {
            pieces[i].bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
            pieces[i].size = sqlite3_value_bytes(v);
            if (!pieces[i].bytes && pieces[i].size > 0)
                return sqlite3_result_error_nomem(ctx);
        }
        total += pieces[i].size;
    }
    if (!anyValue)
        return sqlite3_result_null(ctx);
    if (total > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1))
        return sqlite3_result_error_toobig(ctx);
    auto* out = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(total) + 1));
    if (!out)
        return sqlite3_result_error_nomem(ctx);
    char* at = out;
    for (const Piece& p : pieces) {
        if (p.size > 0)
            std::memcpy(at, p.bytes, std::size_t(p.size));
        at += p.size;
    }
    *at = 0;
    sqlite3_result_text64(ctx, out, sqlite3_uint64(total), sqlite3_free, SQLITE_UTF8);
}

// One operand of + or - as a count of ten-thousandths, by the rule money is stored by:
// a double rounds to the nearest ten-thousandth of its shortest decimal text, half away
// from zero (0.00005 is 0.0001, 1234567.89 stays 1234567.89), so a figure adds the same
// whether it was stored first, summed, or met in a statement. Nothing out of range.
std::optional<std::int64_t> operandUnits(const Number& n)
{
    if (n.isInteger)
        return inMoneyRange(n) ? std::optional(n.integer * Money::Scale) : std::nullopt;
    const std::optional<Money> m = Money::tryFromDouble(n.real);
    return m ? std::optional(m->units()) : std::nullopt;
}

// Numbers add exactly to the ten-thousandth, within the money range, each operand rounded
// to it first. Nothing wraps: a result out of range is an error.
void resultSum(sqlite3_context* ctx, const Number& a, const Number& b, int sign)
{
    const QString what =
        numberText(a) + (sign > 0 ? QStringLiteral(" + ") : QStringLiteral(" - ")) + numberText(b);
    if (a.isInteger && b.isInteger) {
        if (!inMoneyRange(a) || !inMoneyRange(b))
            return resultOutOfRange(ctx, what);
        const std::int64_t r = a.integer + sign * b.integer;
        if (r < -MaxWhole || r > MaxWhole)
            return resultOutOfRange(ctx, what);
        return sqlite3_result_int64(ctx, r);
    }
    const auto ua = operandUnits(a);
    const auto ub = operandUnits(b);
    if (!ua || !ub)
        return resultOutOfRange(ctx, what);
    const std::int64_t r = *ua + sign * *ub;
    if (!Money::inRange(r))
        return resultOutOfRange(ctx, what);
    resultUnits(ctx, r);
}

// a + b and a - b as Jet has them: Null gives Null; + on two texts joins them, whatever
// they look like; a date and a number of days move the date, two dates give the days
// between them; numbers, and text holding a number met by a number, are added; any other
// text is a type mismatch.
void addOrSubtract(sqlite3_context* ctx, sqlite3_value** argv, int sign)
{
    sqlite3_value* a = argv[0];
    sqlite3_value* b = argv[1];
    if (sqlite3_value_type(a) == SQLITE_NULL || sqlite3_value_type(b) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (sign > 0 && sqlite3_value_type(a) == SQLITE_TEXT && sqlite3_value_type(b) == SQLITE_TEXT)
        return resultText(ctx, textOf(a) + textOf(b));
    const auto na = numberOf(a);
    const auto nb = numberOf(b);
    const auto da = na ? std::nullopt : dateOf(a);
    const auto db = nb ? std::nullopt : dateOf(b);
    const auto daysB = nb ? wholeCount(*nb) : std::nullopt;
    const auto daysA = na ? wholeCount(*na) : std::nullopt;
    if (da && daysB)
        return resultDate(ctx, da->addDays(sign * *daysB));
    if (sign > 0 && db && daysA)
        return resultDate(ctx, db->addDays(*daysA));
    if (sign < 0 && da && db)
        return sqlite3_result_int64(ctx, db->daysTo(*da));
    if (!na || !nb)
        return resultError(ctx, QStringLiteral("类型不匹配"));
    resultSum(ctx, *na, *nb, sign);
}

void addFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    addOrSubtract(ctx, argv, +1);
}

void subtractFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    addOrSubtract(ctx, argv, -1);
}

// How deep DSum may call itself through its criteria: a criteria read from the rows it
// sums may name DSum again, and without a bound that would recurse until the stack ends.
constexpr int maxDSumNesting = 8;
thread_local int dsumDepth = 0;

class DSumLevel final
{
public:
    DSumLevel() { ++dsumDepth; }
    ~DSumLevel() { --dsumDepth; }
    DSumLevel(const DSumLevel&) = delete;
    DSumLevel& operator=(const DSumLevel&) = delete;
};

// DSum with arguments that are only known while the statement runs; the usual
// literal forms are turned into a sub-select when the statement is translated.
void dsumFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (dsumDepth >= maxDSumNesting)
        return resultError(ctx, QStringLiteral("DSum 嵌套过深（超过 %1 层），条件中不能再调用 DSum")
                                    .arg(maxDSumNesting));
    const DSumLevel level;
    const QString column = textOf(argv[0]);
    const QString table = textOf(argv[1]);
    QString jet = QStringLiteral("select sum(%1) from %2").arg(column, table);
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL)
        jet += QStringLiteral(" where ") + textOf(argv[2]);
    QByteArray sql;
    try {
        sql = translateJet(jet).sql;
    } catch (const std::exception& e) {
        return resultError(ctx, QString::fromUtf8(e.what()));
    }
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, &tail) != SQLITE_OK)
        return resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
    const StatementHandle stmt(raw);
    // The arguments may come from the rows: they choose a sum, never a second statement
    // or a write.
    const bool onlyBlanksAfter = std::all_of(tail, sql.constData() + sql.size(),
                                             [](char c) { return c == ' ' || c == ';'; });
    if (!stmt || !onlyBlanksAfter || !sqlite3_stmt_readonly(stmt.get()))
        return resultError(ctx, QStringLiteral("DSum 的参数不是一个求和条件：") + jet);
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(stmt.get(), 0));
    else
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
}

// SQLite calls these from C: an exception must become the statement's error there.
template <void (*Fn)(sqlite3_context*, int, sqlite3_value**)>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept
{
    try {
        Fn(ctx, argc, argv);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "未知错误", -1);
    }
}

template <void (*Fn)(sqlite3_context*)> void guardedFinal(sqlite3_context* ctx) noexcept
{
    try {
        Fn(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "未知错误", -1);
    }
}

void checkRegistered(sqlite3* db, int rc, const char* name)
{
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("无法注册数据库函数 %1：%2")
                          .arg(QString::fromLatin1(name), QString::fromUtf8(sqlite3_errmsg(db))));
}

using ScalarFn = void (*)(sqlite3_context*, int, sqlite3_value**);

// Where a function may be called from. A book's own views and triggers (data from a
// file) reach only the harmless ones; the connection runs with trusted_schema off.
enum class Reach
{
    // A pure function of its arguments: usable anywhere, the book's views included.
    Anywhere,
    // Reads tables or the clock: only from the program's own statements, never from a
    // view, trigger, check or index of the book.
    ProgramOnly,
};

int flagsFor(Reach reach, bool deterministic)
{
    return SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0) |
           (reach == Reach::Anywhere ? SQLITE_INNOCUOUS : SQLITE_DIRECTONLY);
}

void registerScalar(sqlite3* db, const char* name, int argc, ScalarFn fn, Reach reach,
                    bool deterministic = true)
{
    checkRegistered(db,
                    sqlite3_create_function_v2(db, name, argc, flagsFor(reach, deterministic),
                                               nullptr, fn, nullptr, nullptr, nullptr),
                    name);
}

} // namespace

void registerJetFunctions(sqlite3* db)
{
    checkRegistered(db,
                    sqlite3_create_function_v2(db, "jet_sum", 1, flagsFor(Reach::Anywhere, true),
                                               nullptr, nullptr, guarded<sumStep>,
                                               guardedFinal<sumFinal>, nullptr),
                    "jet_sum");
    // date() is constant for one run of a statement, so it may be factored out of loops;
    // an index or a check over it would go stale the next day.
    registerScalar(db, "jet_date", 0, guarded<dateFn>, Reach::ProgramOnly);
    registerScalar(db, "jet_now", 0, guarded<nowFn>, Reach::ProgramOnly);
    registerScalar(db, "jet_year", 1, guarded<datePartFn<0>>, Reach::Anywhere);
    registerScalar(db, "jet_month", 1, guarded<datePartFn<1>>, Reach::Anywhere);
    registerScalar(db, "jet_day", 1, guarded<datePartFn<2>>, Reach::Anywhere);
    registerScalar(db, "jet_dateadd", 3, guarded<dateAddFn>, Reach::Anywhere);
    registerScalar(db, "jet_format", 2, guarded<formatFn>, Reach::Anywhere);
    registerScalar(db, "jet_month_first", 1, guarded<monthBoundFn<0>>, Reach::Anywhere);
    registerScalar(db, "jet_month_next", 1, guarded<monthBoundFn<1>>, Reach::Anywhere);
    registerScalar(db, "jet_isnull", 1, guarded<isNullFn>, Reach::Anywhere);
    registerScalar(db, "jet_concat", -1, guarded<concatFn>, Reach::Anywhere);
    registerScalar(db, "jet_add", 2, guarded<addFn>, Reach::Anywhere);
    registerScalar(db, "jet_subtract", 2, guarded<subtractFn>, Reach::Anywhere);
    registerScalar(db, "jet_dsum", 2, guarded<dsumFn>, Reach::ProgramOnly, false);
    registerScalar(db, "jet_dsum", 3, guarded<dsumFn>, Reach::ProgramOnly, false);
    registerJetOperators(db);
}
