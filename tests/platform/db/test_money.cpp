#include "testdb.h"

#include "db/money.h"

struct ParseCase
{
    const char* text;
    std::optional<std::int64_t> units;
};

TEST(Money, ParsesPlainDecimalTextExactly)
{
    const ParseCase cases[] = {
        {"12.5", 125000},      {"-0.30", -3000},    {" 7 ", 70000},         {"0.00", 0},
        {".5", 5000},          {"0.00005", 1},      {"0.00004", 0},         {"1.23456", 12346},
        {"", std::nullopt},    {".", std::nullopt}, {"1 2", std::nullopt},  {"1e3", std::nullopt},
        {"12a", std::nullopt}, {"-", std::nullopt}, {"１２", std::nullopt}, // full-width digits are
                                                                            // not plain number text
    };
    for (const auto& c : cases) {
        const auto parsed = Money::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed ? std::optional(parsed->units()) : std::nullopt, c.units) << c.text;
    }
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
    const TextCase cases[] = {
        {12345000, "1234.5", "¥1,234.50", "￥1234.50"},
        {0, "0", "¥0.00", "￥.00"},
        {-800000, "-80", "¥-80.00", "￥-80.00"},
        {5000, "0.5", "¥0.50", "￥.50"},
        {3, "0.0003", "¥0.00", "￥.00"},
        {-3, "-0.0003", "¥0.00", "￥.00"},
        {123456789012345, "12345678901.2345", "¥12,345,678,901.23", "￥12345678901.23"},
    };
    for (const auto& c : cases) {
        const Money m = Money::fromUnits(c.units);
        EXPECT_EQ(m.toPlainText(), QString::fromUtf8(c.plain)) << c.units;
        EXPECT_EQ(m.toCurrencyText(), QString::fromUtf8(c.currency)) << c.units;
        EXPECT_EQ(m.format(QStringLiteral("￥#.00")), QString::fromUtf8(c.yuanFormat)) << c.units;
    }
}

TEST(Money, AddsWithoutFloatingError)
{
    EXPECT_EQ(Money::fromDouble(0.1) + Money::fromDouble(0.2), Money::fromDouble(0.3));
    EXPECT_EQ((Money::fromDouble(0.3) - Money::fromDouble(0.1) - Money::fromDouble(0.2)).units(),
              0);
    EXPECT_EQ(Money::fromDouble(-2.00005).units(), -20001); // halves away from zero
}

class MoneyInDatabase : public DbTest
{
protected:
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
    addIncome(0.2); // a double, as a hand-edited file might hold
    const Value sum = db.scalar(QStringLiteral("select sum(s_jine) from s_shouru"));
    EXPECT_EQ(sum.toMoney(), Money::fromUnits(3000));
    EXPECT_EQ(sum.toText(), QStringLiteral("0.3"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_shouru where s_jine=0.1")).toInt(),
              1);
}

TEST_F(MoneyInDatabase, RepaidDebtLeavesExactlyNothing)
{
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
    db.exec(QStringLiteral("update s_zhanghu set z_yue=z_zero+z_shouru-z_zhichu"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_zhanghu where z_yue=0")).toInt(), 1);
}
