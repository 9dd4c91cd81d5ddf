#include "money.h"

#include <cmath>
#include <cstdlib>

#include <QRegularExpression>

Money Money::fromDouble(double value)
{
    return fromUnits(std::llround(value * double(Scale)));
}

std::optional<Money> Money::parse(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    std::int64_t units = 0;
    int digits = 0;
    int decimals = 0;
    bool roundUp = false;
    bool seenPoint = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
        ++digits;
        const int d = c.unicode() - u'0';
        if (!seenPoint) {
            if (units > (INT64_MAX / 10 - 9) / Scale)
                return std::nullopt; // too large to hold
            units = units * 10 + d * Scale;
        } else if (decimals < 4) {
            static constexpr std::int64_t place[] = {1000, 100, 10, 1};
            units += d * place[decimals++];
        } else if (decimals++ == 4) {
            roundUp = d >= 5;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (roundUp)
        ++units;
    return fromUnits(negative ? -units : units);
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
    const bool negative =
        m_units < 0 && (whole + frac).contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString out = prefix;
    if (negative)
        out += u'-';
    out += whole;
    if (decimals)
        out += u'.' + frac;
    return out;
}
