#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

// An exact amount of money: a count of ten-thousandths, like the Currency type.
// Arithmetic never goes through double, so 0.1 + 0.2 is exactly 0.3.
class Money final
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths)
    {
        Money m;
        m.m_units = tenThousandths;
        return m;
    }
    static constexpr Money fromInt(std::int64_t whole) { return fromUnits(whole * Scale); }
    // Nearest ten-thousandth of a double (halves away from zero).
    static Money fromDouble(double value);
    // Parses plain decimal text ("12.5", "-0.30", " 7 ", "1e3" is refused); digits beyond
    // the fourth decimal are rounded half away from zero. Empty or malformed text gives nullopt.
    static std::optional<Money> parse(const QString& text);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(Scale); }
    bool isWhole() const { return m_units % Scale == 0; }

    // "1234.5", "0", "-80", "0.5": no sign for zero, no separators, no trailing zeros.
    QString toPlainText() const;
    // The system currency format of a Chinese desktop: "¥1,234.50", "¥-80.00".
    QString toCurrencyText() const;
    // A format such as "￥#.00" or "#,##0.00": optional literal prefix, '#' and '0' digits,
    // optional ',' grouping, '.' and the decimals' placeholders. "￥#.00" shows one half as
    // "￥.50".
    QString format(const QString& pattern) const;

    constexpr Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    constexpr Money operator-() const { return fromUnits(-m_units); }
    Money& operator+=(Money o)
    {
        m_units += o.m_units;
        return *this;
    }
    Money& operator-=(Money o)
    {
        m_units -= o.m_units;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    std::int64_t m_units = 0;
};
