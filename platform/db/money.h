#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

// An exact amount of money: a count of ten-thousandths, like the Currency type.
// Arithmetic never goes through double, so 0.1 + 0.2 is exactly 0.3. Every Money is
// within ±MaxUnits: whatever would leave that range throws DbError ("金额超出范围")
// instead of wrapping.
class Money final
{
public:
    static constexpr std::int64_t Scale = 10000;
    // 99,999,999,999.9999: fifteen significant digits, the most a stored double keeps
    // exactly, so every amount reads back as it was written.
    static constexpr std::int64_t MaxUnits = 999'999'999'999'999;

    // Why a text or a number is not an amount of money.
    enum class Fault
    {
        None,
        NotANumber,
        OutOfRange
    };

    constexpr Money() = default;
    static constexpr bool inRange(std::int64_t units)
    {
        return units >= -MaxUnits && units <= MaxUnits;
    }
    static constexpr Money fromUnits(std::int64_t tenThousandths)
    {
        if (!inRange(tenThousandths))
            refuseOutOfRange(unitsText(tenThousandths));
        Money m;
        m.m_units = tenThousandths;
        return m;
    }
    static constexpr Money fromInt(std::int64_t whole)
    {
        if (whole < -MaxUnits / Scale || whole > MaxUnits / Scale)
            refuseOutOfRange(QString::number(whole));
        return fromUnits(whole * Scale);
    }
    // Nearest ten-thousandth of a double, rounded as its shortest decimal text would be
    // (half away from zero, so 0.00015 gives 0.0002); throws DbError outside the range.
    static Money fromDouble(double value);
    // The same without throwing: nullopt for infinities, NaN and anything out of range.
    static std::optional<Money> tryFromDouble(double value);

    // Parses plain decimal text: an optional sign, digits, an optional point and digits,
    // blanks around it ("12.5", "-0.30", " 7 ", ".5"). Full-width digits, point and sign
    // count as their plain forms. Exponents, thousands separators, currency signs and
    // units are refused ("1e3", "1,234.50", "¥12", "12元"). Digits beyond the fourth
    // decimal round half away from zero. Malformed text or an amount out of range gives
    // nullopt, so the grid's editor and the entry pages can refuse input quietly.
    static std::optional<Money> parse(const QString& text);
    // As parse, saying why the text is refused.
    static std::optional<Money> parse(const QString& text, Fault* fault);
    // As parse, but throws DbError with the reason ("金额不是数字", "金额超出范围").
    static Money fromText(const QString& text);

    // The error text for an amount outside the range, with what was refused.
    static QString outOfRangeMessage(const QString& what);
    static QString notANumberMessage(const QString& what);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(Scale); }
    bool isWhole() const { return m_units % Scale == 0; }

    // "1234.5", "0", "-80", "0.5": no sign for zero, no separators, no trailing zeros.
    QString toPlainText() const;
    // The system currency format of a Chinese desktop: "¥1,234.50", "¥-80.00".
    QString toCurrencyText() const;
    // A format such as "￥#.00" or "#,##0.00": optional literal prefix, '#' and '0' digits,
    // optional ',' grouping, '.' and the decimals' placeholders. "￥#.00" shows one half as
    // "￥.50". Dropped decimals round half away from zero (1.235 shows as 1.24).
    QString format(const QString& pattern) const;

    // Two amounts in range never overflow 64 bits; the sum is checked against the range.
    constexpr Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    constexpr Money operator-() const { return fromUnits(-m_units); }
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    [[noreturn]] static void refuseOutOfRange(const QString& what);
    // Any count of ten-thousandths as decimal text, for messages about it.
    static QString unitsText(std::int64_t units);

    std::int64_t m_units = 0;
};
