/*
 * Checks the two field parsers that the bill readers share: readBillDate turns a date text, with
 * or without a time, into the day, and readBillAmount turns an amount text into Money. Each table
 * pairs an input with the result it must give, and an empty QDate or nullopt marks a text that
 * must be refused.
 */
#include "billfields.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(BillFields, DatesInTheFormsBillsWrite)
{
    // Only the day is kept, but a time that is present must still be valid, so 25:00 or trailing
    // text refuses the whole date. Without a format, 12/01/2026 is refused.
    const std::pair<QString, QDate> cases[] = {
        {u"2026-12-01 08:30:00"_s, QDate(2026, 12, 1)},
        {u"  2026/12/1 8:30 \t"_s, QDate(2026, 12, 1)},
        {u"2026.12.01"_s, QDate(2026, 12, 1)},
        {u"20261201"_s, QDate(2026, 12, 1)},
        {u"20261201083000"_s, QDate(2026, 12, 1)},
        {u"2026年12月1日"_s, QDate(2026, 12, 1)},
        {u"2026-12-01T08:30:00"_s, QDate(2026, 12, 1)},
        {u"2024-02-29"_s, QDate(2024, 2, 29)},
        {u"2026-02-29"_s, QDate()},
        {u"2026-13-01"_s, QDate()},
        {u"2026-12-01 25:00"_s, QDate()},
        {u"2026-12-01 abc"_s, QDate()},
        {u"12/01/2026"_s, QDate()},
        {u"合计"_s, QDate()},
        {QString(), QDate()},
    };
    for (const auto& [text, day] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(readBillDate(text).value_or(QDate()), day);
    }
    // An explicit format replaces the built-in forms, so an ISO text no longer reads under
    // dd/MM/yyyy.
    EXPECT_EQ(readBillDate(u"01/12/2026"_s, u"dd/MM/yyyy"_s), QDate(2026, 12, 1));
    EXPECT_EQ(readBillDate(u"01/12/2026 10:00"_s, u"dd/MM/yyyy HH:mm"_s), QDate(2026, 12, 1));
    EXPECT_FALSE(readBillDate(u"2026-12-01"_s, u"dd/MM/yyyy"_s));
}

TEST(BillFields, AmountsInTheFormsBillsWrite)
{
    // Money counts 10,000 units to the yuan: 28.16 gives 281600 units and 1,234.50 gives 12345000.
    // A comma reads only as a thousands separator, so 12,5 is refused, as is an exponent.
    const std::pair<QString, std::optional<Money>> cases[] = {
        {u"28.16"_s, Money::fromUnits(281600)},
        {u"¥28.16"_s, Money::fromUnits(281600)},
        {u"￥28.16"_s, Money::fromUnits(281600)},
        {u"-¥5.00"_s, Money::fromInt(-5)},
        {u" +12 \t"_s, Money::fromInt(12)},
        {u"1,234.50"_s, Money::fromUnits(12345000)},
        {u"-1,234,567"_s, Money::fromInt(-1234567)},
        {u"12,5"_s, std::nullopt},
        {u"¥"_s, std::nullopt},
        {u"abc"_s, std::nullopt},
        {u"1e3"_s, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [text, amount] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(readBillAmount(text), amount);
    }
}
