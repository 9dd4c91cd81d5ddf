/*
 * Checks Money, an amount held as a count of ten-thousandths (12.5 is 125000 units) within plus or
 * minus MaxUnits. It is tested first on its own and then as the CURRENCY columns of a test book
 * carry it. The plain tests cover parsing text, converting doubles, the plain, currency and
 * pattern texts, and arithmetic that throws DbError rather than leave the range. The
 * MoneyInDatabase tests bind, store, sum and compute amounts through SQL. They use insertUnchecked
 * to plant rows the schema's checks would refuse and errorOf to capture the DbError message a
 * statement gives. Cases needing a single bad row open a fresh TestDb each.
 */
#include "testdb.h"

#include "db/dberror.h"
#include "db/money.h"

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <limits>

// units is empty where parsing is refused, and fault defaults to None, so accepted cases list only
// text and units.
struct ParseCase
{
    const char* text;
    std::optional<std::int64_t> units;
    Money::Fault fault = Money::Fault::None;
};

constexpr auto NotANumber = Money::Fault::NotANumber;
constexpr auto OutOfRange = Money::Fault::OutOfRange;

TEST(Money, ParsesOnlyPlainDecimalTextAndRoundsTheFifthDecimalAwayFromZero)
{
    // Rounding happens at the fifth decimal: "0.00015" is 1.5 units and becomes 2, and
    // "0.000149999" is 1.49999 units and becomes 1. "99999999999.9999" is exactly 999999999999999
    // units, the value MaxUnits must hold.
    const ParseCase cases[] = {
        {"12.5", 125000},
        {"-0.30", -3000},
        {" 7 ", 70000},
        {"+5", 50000},
        {"0.00", 0},
        {".5", 5000},
        {"1.", 10000},
        {"0.00005", 1},
        {"0.00004", 0},
        {"0.00015", 2},
        {"12.34565", 123457},
        {"-12.34565", -123457},
        {"0.000149999", 1},
        {"1.23456", 12346},
        {"000012", 120000},
        {"１２", 120000}, // full-width digits, as a Chinese input method types them
        {"１２．５", 125000},
        {"99999999999.9999", Money::MaxUnits},
        {"-99999999999.9999", -Money::MaxUnits},
        {"", std::nullopt, NotANumber},
        {".", std::nullopt, NotANumber},
        {"-", std::nullopt, NotANumber},
        {"1 2", std::nullopt, NotANumber},
        {"1e3", std::nullopt, NotANumber},
        {"12a", std::nullopt, NotANumber},
        {"1.2.3", std::nullopt, NotANumber},
        {"--5", std::nullopt, NotANumber},
        {"1,234.50", std::nullopt, NotANumber}, // never misread as 1 or 1234.5
        {"12元", std::nullopt, NotANumber},
        {"¥12", std::nullopt, NotANumber},
        {"０x１", std::nullopt, NotANumber},
        {"100000000000", std::nullopt, OutOfRange},
        {"-100000000000", std::nullopt, OutOfRange},
        {"99999999999.99995", std::nullopt, OutOfRange}, // rounds out of the range
        {"9223372036854775808", std::nullopt, OutOfRange},
        {"922337203685477.5808", std::nullopt, OutOfRange},
        {"99999999999999999999999999999999999999", std::nullopt, OutOfRange},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        Money::Fault fault = Money::Fault::None;
        const auto parsed = Money::parse(text, &fault);
        // Each case is checked three ways: the units or their absence, the fault reported, and
        // that parsing without a fault pointer gives the same result.
        EXPECT_EQ(parsed ? std::optional(parsed->units()) : std::nullopt, c.units) << c.text;
        EXPECT_EQ(fault, c.fault) << c.text;
        EXPECT_EQ(Money::parse(text), parsed) << c.text;
    }
}

TEST(Money, FromTextSaysWhyItRefuses)
{
    // A not-a-number refusal quotes the refused text after its prefix.
    const std::pair<const char*, const char*> cases[] = {
        {"12元", "金额不是数字：12元"},
        {"1,234.50", "金额不是数字：1,234.50"},
        {"100000000000", "金额超出范围"},
    };
    for (const auto& [text, reason] : cases) {
        try {
            Money::fromText(QString::fromUtf8(text));
            ADD_FAILURE() << text << " was taken";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(reason))) << e.what();
        }
    }
    EXPECT_EQ(Money::fromText(QStringLiteral("12.5")).units(), 125000);
}

struct TextCase
{
    std::int64_t units;
    const char* plain;
    const char* currency;
    const char* yuanFormat; // "￥#.00"
};

TEST(Money, ShowsPlainCurrencyAndPatternText)
{
    // toPlainText drops trailing zeros, and toCurrencyText rounds to two decimals and groups
    // thousands. The "#" in "￥#.00" leaves a zero integer part blank, so 5000 units show as
    // "￥.50". Two-decimal rounding goes half away from zero: 12350 units are 1.235 and show 1.24,
    // while -3 units round to zero and lose their sign.
    const TextCase cases[] = {
        {12345000, "1234.5", "¥1,234.50", "￥1234.50"},
        {0, "0", "¥0.00", "￥.00"},
        {-800000, "-80", "¥-80.00", "￥-80.00"},
        {5000, "0.5", "¥0.50", "￥.50"},
        {3, "0.0003", "¥0.00", "￥.00"},
        {-3, "-0.0003", "¥0.00", "￥.00"},
        {123456789012345, "12345678901.2345", "¥12,345,678,901.23", "￥12345678901.23"},
        // Two decimals round half away from zero, never truncate.
        {12350, "1.235", "¥1.24", "￥1.24"},
        {12349, "1.2349", "¥1.23", "￥1.23"},
        {-12350, "-1.235", "¥-1.24", "￥-1.24"},
        {-9950, "-0.995", "¥-1.00", "￥-1.00"},
        {9950, "0.995", "¥1.00", "￥1.00"},
        {50, "0.005", "¥0.01", "￥.01"},
        {-50, "-0.005", "¥-0.01", "￥-.01"},
        {49, "0.0049", "¥0.00", "￥.00"},
        {Money::MaxUnits, "99999999999.9999", "¥100,000,000,000.00", "￥100000000000.00"},
        {-Money::MaxUnits, "-99999999999.9999", "¥-100,000,000,000.00", "￥-100000000000.00"},
    };
    for (const auto& c : cases) {
        const Money m = Money::fromUnits(c.units);
        EXPECT_EQ(m.toPlainText(), QString::fromUtf8(c.plain)) << c.units;
        EXPECT_EQ(m.toCurrencyText(), QString::fromUtf8(c.currency)) << c.units;
        // The pattern's full-width ￥ is copied as given, while toCurrencyText uses ¥.
        EXPECT_EQ(m.format(QStringLiteral("￥#.00")), QString::fromUtf8(c.yuanFormat)) << c.units;
    }
}

TEST(Money, FormatsMoreDecimalsThanItHoldsWithZeros)
{
    // 12345 units are 1.2345, padded to six places; -5 units are -0.0005, padded to five.
    EXPECT_EQ(Money::fromUnits(12345).format(QStringLiteral("0.000000")),
              QStringLiteral("1.234500"));
    EXPECT_EQ(Money::fromUnits(-5).format(QStringLiteral("0.00000")), QStringLiteral("-0.00050"));
}

struct DoubleCase
{
    double value;
    std::optional<std::int64_t> units;
};

TEST(Money, TakesADoubleAsItsDecimalTextRoundsAndRefusesWhatIsOutOfRange)
{
    // The double is read by its decimal text, so 0.00015 rounds to 2 units even though its binary
    // value is just under 1.5 units. 0.3 - 0.1 - 0.2 leaves a tiny residue that rounds to 0.
    // Values past MaxUnits, infinities and NaN give no Money.
    const DoubleCase cases[] = {
        {0.1, 1000},
        {0.00015, 2}, // the double lies just below the half its text shows
        {-0.00015, -2},
        {12.34565, 123457},
        {1.23456, 12346},
        {-2.00005, -20001},
        {1.00004999, 10000},
        {0.3 - 0.1 - 0.2, 0},
        {1e-300, 0},
        {99999999999.9999, Money::MaxUnits},
        {-99999999999.9999, -Money::MaxUnits},
        {99999999999.99995, std::nullopt},
        {1e11, std::nullopt},
        {9007199254740993.0, std::nullopt},
        {922337203685477.58, std::nullopt},
        {-922337203685477.58, std::nullopt},
        {1e300, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto m = Money::tryFromDouble(c.value);
        EXPECT_EQ(m ? std::optional(m->units()) : std::nullopt, c.units) << c.value;
        // fromDouble must agree with tryFromDouble where it accepts, and throw DbError exactly
        // where tryFromDouble returns nothing.
        if (c.units)
            EXPECT_EQ(Money::fromDouble(c.value).units(), *c.units) << c.value;
        else
            EXPECT_THROW(Money::fromDouble(c.value), DbError) << c.value;
    }
}

TEST(Money, ArithmeticRefusesToLeaveTheRange)
{
    const Money max = Money::fromUnits(Money::MaxUnits);
    const Money unit = Money::fromUnits(1);
    // Each intermediate value here stays within the range, so no step throws.
    EXPECT_EQ((max - unit + unit).units(), Money::MaxUnits);
    EXPECT_EQ((-max).units(), -Money::MaxUnits);
    EXPECT_THROW(max + unit, DbError);
    EXPECT_THROW(-max - unit, DbError);
    // max - -max is twice MaxUnits, which fits in int64 but not in Money's range.
    EXPECT_THROW(max - -max, DbError);
    Money total = max;
    EXPECT_THROW(total += unit, DbError);
    EXPECT_EQ(total, max); // unchanged by the refused step
    EXPECT_THROW(total -= -unit, DbError);

    // fromInt multiplies whole units by 10000, so the largest accepted whole amount gives
    // 999'999'999'990'000 units. The int64 extremes must be refused, not overflow in that
    // multiplication.
    EXPECT_EQ(Money::fromInt(99'999'999'999).units(), 999'999'999'990'000);
    for (const std::int64_t whole :
         {std::int64_t(100'000'000'000), std::int64_t(-100'000'000'000),
          std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()})
        EXPECT_THROW(Money::fromInt(whole), DbError) << whole;
    // The refusal message ends with the units written with four decimals, even for a value Money
    // cannot hold, down to the int64 minimum.
    const std::pair<std::int64_t, const char*> outside[] = {
        {Money::MaxUnits + 1, "100000000000.0000"},
        {-Money::MaxUnits - 1, "-100000000000.0000"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
    };
    for (const auto& [units, shown] : outside) {
        try {
            Money::fromUnits(units);
            ADD_FAILURE() << units << " was taken";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().endsWith(QString::fromLatin1(shown))) << e.what();
        }
    }
}

TEST(Money, AddsWithoutFloatingError)
{
    // 0.1 and 0.2 become 1000 and 2000 units, which add to exactly the 3000 units of 0.3.
    EXPECT_EQ(Money::fromDouble(0.1) + Money::fromDouble(0.2), Money::fromDouble(0.3));
    EXPECT_EQ((Money::fromDouble(0.3) - Money::fromDouble(0.1) - Money::fromDouble(0.2)).units(),
              0);
    EXPECT_EQ(Money::fromDouble(-2.00005).units(), -20001); // halves away from zero
}

class MoneyInDatabase : public DbTest
{
protected:
    // The amount is bound as :a, so the same helper stores a Money, a bare double or text and
    // leaves the statement's checks to accept or refuse it.
    void addIncome(const Value& amount)
    {
        db.exec(
            QStringLiteral(
                "insert into s_shouru (f_fenleiid,s_jine,s_userid, s_other, s_zhanghuid,s_date) "
                "values (1, :a, 1, '', 1, '2024-03-05')"),
            {{QStringLiteral("a"), amount}});
    }
};

TEST_F(MoneyInDatabase, SumOfTenthsIsExact)
{
    addIncome(Money::fromDouble(0.1));
    // A bare double is bound without going through Money, yet the sum still comes to exactly 3000
    // units and shows as "0.3".
    addIncome(0.2); // a double, as a hand-edited file might hold
    const Value sum = db.scalar(QStringLiteral("select sum(s_jine) from s_shouru"));
    EXPECT_EQ(sum.toMoney(), Money::fromUnits(3000));
    EXPECT_EQ(sum.toText(), QStringLiteral("0.3"));
    // Comparing with the literal 0.1 must match the stored 1000 units exactly and find one row.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_shouru where s_jine=0.1")).toInt(),
              1);
}

TEST_F(MoneyInDatabase, RepaidDebtLeavesExactlyNothing)
{
    // A loan of 0.3 is repaid in parts of 0.1 and 0.2; dsum totals the parts into j_ruMoney, and
    // the remainder must be exactly zero, shown as "0".
    db.exec(QStringLiteral("insert into s_jie_r (j_chuMoney, j_ruMoney, z_id) values (0.3, 0, 1)"));
    for (double h : {0.1, 0.2})
        db.exec(QStringLiteral("insert into s_jie_r_h (h_jid, h_zid, h_jine) values (1, 1, :h)"),
                {{QStringLiteral("h"), h}});
    db.exec(QStringLiteral(
        "update  s_jie_r set j_ruMoney=iif(isnull(dsum('h_jine','s_jie_r_h','h_jid=1')),0,"
        "dsum('h_jine','s_jie_r_h','h_jid=1')) where id=1"));
    db.exec(QStringLiteral("update s_jie_r set j_yuMoney=j_chuMoney-j_ruMoney"));
    EXPECT_EQ(db.scalar(QStringLiteral("select j_yuMoney from s_jie_r")).toText(),
              QStringLiteral("0"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_jie_r where j_yuMoney<>0")).toInt(),
              0);
}

TEST_F(MoneyInDatabase, AMillionCentsSumToTenThousand)
{
    // A recursive CTE yields 1,000,000 rows of 0.01, which is 100 units each; 100,000,000 units
    // make 10000 whole.
    db.exec(QStringLiteral(
        "insert into s_shouru (s_jine) "
        "select 0.01 from (with recursive n(i) as (select 1 union all select i+1 from n "
        "where i < 1000000) select i from n)"));
    EXPECT_EQ(db.scalar(QStringLiteral("select sum(s_jine) from s_shouru")).toMoney(),
              Money::fromInt(10000));
}

TEST_F(MoneyInDatabase, ExactArithmeticInStatements)
{
    // z_zero + z_shouru - z_zhichu with tenths, written back and compared in SQL.
    db.exec(QStringLiteral(
        "insert into s_zhanghu (z_name, z_zero, z_shouru, z_zhichu) values ('a', 0.1, 0.2, 0.3)"));
    // 0.1 + 0.2 - 0.3 computed in a statement must compare equal to 0 in SQL, with no floating
    // residue.
    db.exec(QStringLiteral("update s_zhanghu set z_yue=z_zero+z_shouru-z_zhichu"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_zhanghu where z_yue=0")).toInt(), 1);
}

namespace {

// Writes a row past the schema's checks, as a book made before them may hold it.
void insertUnchecked(TestDb& db, const QString& amountSql)
{
    // sqlite3_exec runs all three statements of the text in one call, turning CHECK enforcement
    // off only around the insert. amountSql is spliced in as raw SQL, so callers pass literals
    // such as '12元' or 1e309. ASSERT_EQ in a void function returns only from this helper on
    // failure.
    sqlite3* handle = db.connection().handle();
    const QString statement =
        QStringLiteral("pragma ignore_check_constraints = 1; insert into s_shouru (s_jine, s_date) "
                       "values (%1, '2024-03-05'); pragma ignore_check_constraints = 0;")
            .arg(amountSql);
    const QByteArray sql = statement.toUtf8();
    ASSERT_EQ(sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(handle);
}

// The message of the DbError a statement throws; empty when it runs.
QString errorOf(const std::function<void()>& run)
{
    // Only DbError is caught; any other exception passes through to the test.
    try {
        run();
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST_F(MoneyInDatabase, AnAmountOutOfRangeIsRefusedWhenReadAndWhenSummed)
{
    // Each value goes into its own fresh book. Every read form (plain, summed, grouped, added to
    // and formatted) must refuse it with the out-of-range message.
    for (const char* stored : {"9007199254740993", "1e309", "-1e309", "922337203685477.58",
                               "-922337203685477.58", "100000000000"}) {
        SCOPED_TRACE(stored);
        TestDb book;
        insertUnchecked(book, QString::fromLatin1(stored));
        for (const char* read :
             {"select s_jine from s_shouru", "select sum(s_jine) from s_shouru",
              "select s_date, sum(s_jine) from s_shouru group by s_date",
              "select s_jine + 0 from s_shouru", "select format(s_jine, '#.00') from s_shouru"}) {
            const QString error = errorOf([&] { book.column(QString::fromLatin1(read)); });
            EXPECT_TRUE(error.contains(QStringLiteral("金额超出范围")))
                << read << ": " << error.toStdString();
        }
    }
}

TEST_F(MoneyInDatabase, TextInAnOldBookIsNeverSummedByItsLeadingDigits)
{
    struct Case
    {
        const char* stored;
        const char* error; // nullptr: summed as the number it is
        const char* sum;
    };
    // Each book also gets a row of 1, so a sum that read "1,234.50" by its leading digit would
    // quietly give 2 instead of failing. Full-width digits are the one text taken.
    const Case cases[] = {
        {"'1,234.50'", "金额不是数字：1,234.50", nullptr},
        {"'12元'", "金额不是数字：12元", nullptr},
        {"'¥12'", "金额不是数字：¥12", nullptr},
        {"''", "金额不是数字", nullptr},
        {"x'3132'", "金额不是数字", nullptr},
        {"'１２'", nullptr, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TestDb book;
        insertUnchecked(book, QString::fromUtf8(c.stored));
        insertUnchecked(book, QStringLiteral("1"));
        QStringList sums;
        const QString error = errorOf(
            [&] { sums = book.column(QStringLiteral("select sum(s_jine) from s_shouru")); });
        // The expected sum is the case's value plus the planted 1, so '１２' gives "13".
        if (c.error)
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
        else
            EXPECT_EQ(sums, QStringList{QString::number(QString::fromUtf8(c.sum).toInt() + 1)});
    }
}

TEST_F(MoneyInDatabase, EveryMoneyColumnRefusesTextAndAmountsOutOfRange)
{
    Query tables(db.connection());
    tables.setSql(QStringLiteral("select name from sqlite_master where type = 'table' and name "
                                 "not like 'sqlite%'"));
    tables.open();
    // One transaction for the many accepted rows; refused statements leave it open.
    db.connection().beginTransaction();
    int moneyColumns = 0;
    for (int t = 0; t < tables.rowCount(); ++t) {
        const QString table = tables.value(t, 0).toText();
        Query columns(db.connection());
        columns.setSql(QStringLiteral("select name, type from pragma_table_info(:t)"));
        columns.bind(QStringLiteral("t"), table);
        columns.open();
        for (int c = 0; c < columns.rowCount(); ++c) {
            if (columns.value(c, 1).toText() != u"CURRENCY")
                continue;
            ++moneyColumns;
            const QString column = columns.value(c, 0).toText();
            const QString insert =
                QStringLiteral("insert into %1 (%2) values (%3)").arg(table, column);
            SCOPED_TRACE((table + u'.' + column).toStdString());
            // Both lists run against every money column. '１２' is refused on insert here, though
            // the same text already stored is summed as 12.
            for (const char* refused : {"'12元'", "'1,234.50'", "'１２'", "'¥12'", "100000000000",
                                        "-99999999999.99991", "1e309", "x'00'"})
                EXPECT_THROW(db.exec(insert.arg(QString::fromUtf8(refused))), DbError) << refused;
            for (const char* taken : {"99999999999.9999", "-99999999999.9999", "'12.5'", "null"})
                EXPECT_NO_THROW(db.exec(insert.arg(QString::fromUtf8(taken)))) << taken;
        }
    }
    // Rolling back discards every accepted row, the boundary and null inserts included.
    db.connection().rollback();
    // Requiring at least 30 keeps the test from passing with nothing checked if no CURRENCY column
    // were found.
    EXPECT_GE(moneyColumns, 30); // the schema's money columns were all found
}

TEST_F(MoneyInDatabase, BoundTextThatIsNotANumberNeverLandsInAMoneyColumn)
{
    for (const char* text : {"1,234.50", "12元", "¥12", "abc"}) {
        // Each failure must come from the insert itself and leave no row behind.
        EXPECT_THROW(addIncome(QString::fromUtf8(text)), DbError) << text;
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_shouru")).toInt(), 0);
}

TEST_F(MoneyInDatabase, TheFifthDecimalRoundsAwayFromZeroThroughText)
{
    struct Case
    {
        const char* literal;
        const char* read;
    };
    // Each literal is stored and then read back plain, through sum and through + 0, all three
    // showing the same four-decimal figure. The quoted '2.00005' shows that text rounds the same
    // way.
    const Case cases[] = {
        {"0.00015", "0.0002"},   {"12.34565", "12.3457"},  {"-0.00015", "-0.0002"},
        {"1.23456", "1.2346"},   {"0.00014999", "0.0001"}, {"99999999999.9999", "99999999999.9999"},
        {"'2.00005'", "2.0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        TestDb book;
        book.exec(QStringLiteral("insert into s_shouru (s_jine) values (%1)")
                      .arg(QString::fromLatin1(c.literal)));
        const QString read = QString::fromLatin1(c.read);
        EXPECT_EQ(book.column(QStringLiteral("select s_jine from s_shouru")), QStringList{read});
        EXPECT_EQ(book.column(QStringLiteral("select sum(s_jine) from s_shouru")),
                  QStringList{read});
        EXPECT_EQ(book.column(QStringLiteral("select s_jine + 0 from s_shouru")),
                  QStringList{read});
    }
}

TEST_F(MoneyInDatabase, BoundMoneyIsStoredRoundedAndFoundByItsShownValue)
{
    // fromDouble(1.23456) gives 12346 units, so the stored value equals the literal 1.2346.
    addIncome(Money::fromDouble(1.23456));
    EXPECT_EQ(
        db.scalar(QStringLiteral("select count(*) from s_shouru where s_jine=1.2346")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select s_jine from s_shouru")).toText(),
              QStringLiteral("1.2346"));
}

// + and - round each operand to the ten-thousandth as an amount is stored (by its shortest
// decimal text, half away from zero) and then add exactly: a figure comes out the same
// whether it was stored and summed or added in a statement, whatever its size.
TEST_F(MoneyInDatabase, PlusAndMinusRoundEachOperandAsAnAmountIsStored)
{
    struct Case
    {
        const char* a;
        char op;
        const char* b;
        const char* result; // an error is matched by its beginning
    };
    // "1/3 + 1/3" shows the per-operand rounding: each third is 0.33333..., rounded to 3333 units,
    // so the sum is 0.6666 rather than the 0.6667 of 2/3. Likewise 0.00005 is one unit, so
    // 99999999999.9999 + 0.00005 leaves the range while + 0.00004 does not.
    const Case cases[] = {
        {"1234567.89", '+', "0.00005", "1234567.8901"},
        {"12.34", '+', "0.00005", "12.3401"},
        {"0.00005", '+', "0.00005", "0.0002"},
        {"0.00015", '+', "0", "0.0002"}, // the double lies just below the half its text shows
        {"0.00014999", '+', "0", "0.0001"},
        {"-0.00005", '+', "0", "-0.0001"},
        {"0", '-', "0.00005", "-0.0001"},
        {"1234567.89005", '-', "1234567.89", "0.0001"},
        {"12.34565", '-', "0.00005", "12.3456"},
        {"1.00004999", '+', "0", "1"},
        {"0.1", '+', "0.2", "0.3"},
        {"'0.00005'", '+', "0.00005", "0.0002"},
        {"1/3", '+', "1/3", "0.6666"},
        {"2/3", '-', "0", "0.6667"},
        {"99999999999.9999", '+', "0.00004", "99999999999.9999"},
        {"99999999999.9999", '+', "0.00005", "金额超出范围"},
        {"99999999999.99995", '-', "0", "金额超出范围"},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromLatin1(c.a);
        const QString b = QString::fromLatin1(c.b);
        const QString expression = a + u' ' + QChar::fromLatin1(c.op) + u' ' + b;
        SCOPED_TRACE(expression.toStdString());
        const QString result = QString::fromUtf8(c.result);
        QStringList got;
        const QString error =
            errorOf([&] { got = db.column(QStringLiteral("select ") + expression); });
        // A case whose expected text is an error prefix passes on a message containing it; a case
        // expecting a figure that throws fails here.
        if (!error.isEmpty()) {
            EXPECT_TRUE(error.contains(result)) << error.toStdString();
            continue;
        }
        EXPECT_EQ(got, QStringList{result});
        // The same two figures stored as amounts sum to the same.
        if (c.op != '+' || a.startsWith(u'\'') || a.contains(u'/'))
            continue;
        TestDb book;
        book.exec(QStringLiteral("insert into s_shouru (s_jine) values (%1), (%2)").arg(a, b));
        EXPECT_EQ(book.column(QStringLiteral("select sum(s_jine) from s_shouru")),
                  QStringList{result});
    }
}

// Adding half a unit to each of many amounts of every size adds exactly a unit per row to
// their total, as summing the stored amounts and then adding would.
TEST_F(MoneyInDatabase, AHalfUnitAddedToEveryRowAddsAUnitPerRow)
{
    // The 17000 rows have amounts of many sizes. 0.00005 rounds to one unit before it is added, so
    // each row's + 0.00005 adds exactly 1 unit and - 0.00005 takes 1 away, 17000 units in all.
    db.exec(QStringLiteral("insert into s_shouru (s_jine) "
                           "select (i % 997) * 1234.5678 + (i % 13) * 0.01 + (i % 3) * 1234567.89 "
                           "from (with recursive n(i) as (select 1 union all select i+1 from n "
                           "where i < 17000) select i from n)"));
    const Money stored = db.scalar(QStringLiteral("select sum(s_jine) from s_shouru")).toMoney();
    EXPECT_EQ(db.scalar(QStringLiteral("select sum(s_jine + 0.00005) from s_shouru")).toMoney(),
              stored + Money::fromUnits(17000));
    EXPECT_EQ(db.scalar(QStringLiteral("select sum(s_jine - 0.00005) from s_shouru")).toMoney(),
              stored - Money::fromUnits(17000));
}

TEST_F(MoneyInDatabase, SumsTheLargestAmountsExactlyAndRefusesATotalOutOfRange)
{
    // MaxUnits and -1 sum to MaxUnits - 1; adding 2 then makes MaxUnits + 1, which must be
    // refused.
    addIncome(Money::fromUnits(Money::MaxUnits));
    addIncome(Money::fromUnits(-1));
    EXPECT_EQ(db.scalar(QStringLiteral("select sum(s_jine) from s_shouru")).toMoney().units(),
              Money::MaxUnits - 1);
    addIncome(Money::fromUnits(2));
    const QString error =
        errorOf([&] { db.scalar(QStringLiteral("select sum(s_jine) from s_shouru")); });
    EXPECT_TRUE(error.contains(QStringLiteral("金额超出范围"))) << error.toStdString();
    // A total may pass beyond the range on its way and come back.
    addIncome(Money::fromUnits(-Money::MaxUnits));
    // With -MaxUnits added the total is 1, though the running sum may have passed the limit on the
    // way.
    EXPECT_EQ(db.scalar(QStringLiteral("select sum(s_jine) from s_shouru")).toMoney().units(), 1);
}

TEST_F(MoneyInDatabase, GroupedSumsKeepEachGroupsExactTotal)
{
    // Many groups: each one's running total lives in its own piece of SQLite's memory.
    db.exec(QStringLiteral(
        "insert into s_shouru (s_jine, s_userid) "
        "select 0.0001 * (i % 7) + 0.1, i % 97 from (with recursive n(i) as (select 1 union all "
        "select i+1 from n where i < 9700) select i from n)"));
    const QStringList totals = db.column(
        QStringLiteral("select sum(s_jine) from s_shouru group by s_userid order by s_userid"));
    ASSERT_EQ(totals.size(), 97);
    Money all;
    // parse().value() throws if a group's text is not a plain decimal, so each total's form is
    // checked as it is added.
    for (const QString& t : totals)
        all += Money::parse(t).value();
    EXPECT_EQ(all, db.scalar(QStringLiteral("select sum(s_jine) from s_shouru")).toMoney());
    // Group 0 holds 100 rows of 0.1, which is 10, plus 305 units from the i % 7 terms, giving
    // 10.0305.
    EXPECT_EQ(totals[0], QStringLiteral("10.0305")); // i = 97, 194, ... 9700: i % 7 sums to 305
}

TEST_F(MoneyInDatabase, ARefusedReadLeavesTheBookFreeForOtherWriters)
{
    // 1e309 is beyond the range of a double, so reading the row must throw. The second
    // connection's insert then checks that the refused read did not leave the file locked.
    insertUnchecked(db, QStringLiteral("1e309"));
    EXPECT_THROW(db.column(QStringLiteral("select s_jine from s_shouru")), DbError);
    Connection other;
    other.open(db.path());
    EXPECT_NO_THROW(Query::exec(other, QStringLiteral("insert into s_zhichu (s_jine) values (1)")));
}
