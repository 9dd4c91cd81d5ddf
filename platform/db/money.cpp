#include "money.h"

#include "dberror.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// Decimal text in plain ASCII: [sign] digits [. digits], at least one digit. Rounds at
// the fifth decimal, half away from zero: only that digit decides, as any digits after
// it add less than the half it stands for.
std::optional<std::int64_t> parseDecimal(std::string_view t, Money::Fault* fault)
{
    *fault = Money::Fault::NotANumber;
    std::size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+'))
        ++i;
    const std::size_t point = t.find('.', i);
    const std::string_view whole = t.substr(i, point == t.npos ? t.npos : point - i);
    const std::string_view decimals = point == t.npos ? std::string_view() : t.substr(point + 1);
    auto allDigits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.size() + decimals.size() == 0 || !allDigits(whole) || !allDigits(decimals))
        return std::nullopt;

    *fault = Money::Fault::OutOfRange;
    std::int64_t units = 0;
    for (const char c : whole) {
        units = units * 10 + (c - '0');
        if (units > Money::MaxUnits / Money::Scale)
            return std::nullopt;
    }
    for (std::size_t d = 0; d < 4; ++d)
        units = units * 10 + (d < decimals.size() ? decimals[d] - '0' : 0);
    if (decimals.size() > 4 && decimals[4] >= '5')
        ++units;
    if (units > Money::MaxUnits)
        return std::nullopt;
    *fault = Money::Fault::None;
    return negative ? -units : units;
}

// Full-width digits, point and signs as typed with a Chinese input method, made plain.
QString plainForm(const QString& text)
{
    QString t = text.trimmed();
    for (QChar& c : t) {
        const char16_t u = c.unicode();
        if ((u >= u'０' && u <= u'９') || u == u'．' || u == u'＋' || u == u'－')
            c = QChar(char16_t(u - 0xFEE0));
    }
    return t;
}

// The shortest decimal text that reads back as the double, in fixed notation: the
// digits a person wrote, so the fifth decimal rounds as it did in their text.
std::optional<std::int64_t> unitsOfShortestText(double value)
{
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc())
        return std::nullopt;
    Money::Fault fault;
    return parseDecimal(std::string_view(buffer, std::size_t(end - buffer)), &fault);
}

} // namespace

std::optional<Money> Money::tryFromDouble(double value)
{
    // The bound keeps the scaled value well inside 64 bits; the range check is below.
    if (!std::isfinite(value) || std::fabs(value) > 2.0 * double(MaxUnits / Scale))
        return std::nullopt;
    const double scaled = value * double(Scale);
    const double distanceFromHalf = std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5);
    // Far from a half, the product's own rounding error cannot change the nearest unit;
    // near one, only the decimal digits tell 0.00015 (up) from 0.000149 (down).
    const std::optional<std::int64_t> units =
        distanceFromHalf > 1e-9 + std::fabs(scaled) * 1e-15
            ? std::optional<std::int64_t>(std::llround(scaled))
            : unitsOfShortestText(value);
    if (!units || !inRange(*units))
        return std::nullopt;
    return fromUnits(*units);
}

Money Money::fromDouble(double value)
{
    const std::optional<Money> m = tryFromDouble(value);
    if (!m)
        refuseOutOfRange(QString::number(value, 'g', 17));
    return *m;
}

std::optional<Money> Money::parse(const QString& text, Fault* fault)
{
    const QByteArray ascii = plainForm(text).toLatin1();
    const std::optional<std::int64_t> units =
        parseDecimal(std::string_view(ascii.constData(), std::size_t(ascii.size())), fault);
    return units ? std::optional<Money>(fromUnits(*units)) : std::nullopt;
}

std::optional<Money> Money::parse(const QString& text)
{
    Fault fault;
    return parse(text, &fault);
}

Money Money::fromText(const QString& text)
{
    Fault fault;
    const std::optional<Money> m = parse(text, &fault);
    if (m)
        return *m;
    throw DbError(fault == Fault::OutOfRange ? outOfRangeMessage(text) : notANumberMessage(text));
}

QString Money::outOfRangeMessage(const QString& what)
{
    return QStringLiteral("金额超出范围（-99,999,999,999.9999 至 99,999,999,999.9999）：") + what;
}

QString Money::notANumberMessage(const QString& what)
{
    return QStringLiteral("金额不是数字：") + what;
}

void Money::refuseOutOfRange(const QString& what)
{
    throw DbError(outOfRangeMessage(what));
}

QString Money::unitsText(std::int64_t units)
{
    const std::int64_t fraction = units % Scale;
    return QStringLiteral("%1%2.%3")
        .arg(units < 0 ? QStringLiteral("-") : QString())
        .arg(QString::number(units / Scale).remove(u'-'))
        .arg(QString::number(fraction < 0 ? -fraction : fraction).rightJustified(4, u'0'));
}

namespace {

QString groupThousands(const QString& digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// Integer and fraction digits of |m| rounded to `decimals` places.
std::pair<QString, QString> splitDigits(std::int64_t units, int decimals)
{
    if (decimals > 4) { // money has no digits there: they are zeros
        auto [whole, frac] = splitDigits(units, 4);
        return {whole, frac + QString(decimals - 4, u'0')};
    }
    std::int64_t a = units < 0 ? -units : units;
    std::int64_t div = 1;
    for (int i = decimals; i < 4; ++i)
        div *= 10;
    a = (a + div / 2) / div; // half away from zero
    std::int64_t fracScale = 1;
    for (int i = 0; i < decimals; ++i)
        fracScale *= 10;
    const QString whole = QString::number(a / fracScale);
    QString frac =
        decimals ? QString::number(a % fracScale).rightJustified(decimals, u'0') : QString();
    return {whole, frac};
}
} // namespace

QString Money::toPlainText() const
{
    auto [whole, frac] = splitDigits(m_units, 4);
    while (frac.endsWith(u'0'))
        frac.chop(1);
    QString out = m_units < 0 ? QStringLiteral("-") : QString();
    out += whole;
    if (!frac.isEmpty())
        out += u'.' + frac;
    return out;
}

QString Money::toCurrencyText() const
{
    return format(QStringLiteral("¥#,##0.00"));
}

QString Money::format(const QString& pattern) const
{
    const int firstPlaceholder = [&] {
        for (int i = 0; i < pattern.size(); ++i)
            if (pattern[i] == u'#' || pattern[i] == u'0' || pattern[i] == u'.')
                return i;
        return int(pattern.size());
    }();
    const QString prefix = pattern.left(firstPlaceholder);
    const QString body = pattern.mid(firstPlaceholder);
    const int point = body.indexOf(u'.');
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    const int decimals = int(fracPart.size());
    const bool grouping = intPart.contains(u',');
    const bool leadingZero = intPart.contains(u'0');

    auto [whole, frac] = splitDigits(m_units, decimals);
    if (whole == u"0" && !leadingZero)
        whole.clear();
    if (grouping)
        whole = groupThousands(whole);
    // No sign on an amount that shows as zero ("-0.00").
    const auto nonZero = [](QChar c) { return c >= u'1' && c <= u'9'; };
    const bool negative = m_units < 0 && (std::any_of(whole.begin(), whole.end(), nonZero) ||
                                          std::any_of(frac.begin(), frac.end(), nonZero));
    QString out = prefix;
    if (negative)
        out += u'-';
    out += whole;
    if (decimals)
        out += u'.' + frac;
    return out;
}
