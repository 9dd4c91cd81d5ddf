#include "testdb.h"

#include "db/dberror.h"
#include "db/sqlite/jetfunctions.h"

#include <sqlite3.h>

namespace {

// What one expression gives: its value as text, "<null>", or "error: " and the message.
QString outcome(TestDb& db, const QString& expression, const QHash<QString, Value>& parameters = {})
{
    try {
        const Value v = db.scalar(QStringLiteral("select ") + expression, parameters);
        return v.isNull() ? QStringLiteral("<null>") : v.toText();
    } catch (const DbError& e) {
        return QStringLiteral("error: ") + e.message();
    }
}

struct Case
{
    const char* expression;
    const char* expected; // an expected error is matched by its beginning
};

void expectOutcomes(TestDb& db, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        const QString expected = QString::fromUtf8(c.expected);
        const QString got = outcome(db, QString::fromUtf8(c.expression));
        if (expected.startsWith(u"error: "))
            EXPECT_TRUE(got.startsWith(expected)) << c.expression << " gave " << got.toStdString();
        else
            EXPECT_EQ(got, expected) << c.expression;
    }
}

using Functions = DbTest;

TEST_F(Functions, PlusJoinsTwoTextsWhateverTheyLookLike)
{
    expectOutcomes(db, {
                           {"'12'+'34'", "1234"},
                           {"'2024'+'nd'", "2024nd"},
                           {"'12306'+'12306'", "1230612306"},
                           {"'0.5'+'0.5'", "0.50.5"},
                           {"'2024-03-05'+'1'", "2024-03-051"},
                           {"'a'+''", "a"},
                           {"null+'12'", "<null>"},
                           {"'12'+null", "<null>"},
                       });
}

// Jet converts a text met by a number in arithmetic when it holds a number, and stops
// with a type mismatch when it does not; two texts under - are both converted.
TEST_F(Functions, ArithmeticWithNumbersConvertsNumberTextAndRefusesOtherText)
{
    expectOutcomes(db, {
                           {"12+34", "46"},
                           {"0.1+0.2", "0.3"},
                           {"'12'+34", "46"},
                           {"12+'34'", "46"},
                           {"'0.1'+0.2", "0.3"},
                           {"' 7 '+1", "8"},
                           {"'12'-'34'", "-22"},
                           {"'12.5'-0.5", "12"},
                           {"1+'12元'", "error: 类型不匹配"},
                           {"'1,234.50'+1", "error: 类型不匹配"},
                           {"'abc'-1", "error: 类型不匹配"},
                           {"'1e3'+1", "error: 类型不匹配"},
                           {"#2024-03-05#+1", "2024-03-06"},
                           {"1+#2024-03-05#", "2024-03-06"},
                           {"#2024-03-05#-'1'", "2024-03-04"},
                           {"#2024-03-05#-#2024-02-05#", "29"},
                           {"#2024-03-05#+1e300", "error: 类型不匹配"},
                       });
}

TEST_F(Functions, PlusAndMinusRefuseResultsOutOfTheMoneyRange)
{
    expectOutcomes(db, {
                           {"99999999999.9998+0.0001", "99999999999.9999"},
                           {"-99999999999.9998-0.0001", "-99999999999.9999"},
                           {"99999999999+0", "99999999999"},
                           {"99999999999.9999+0.0001", "error: 金额超出范围"},
                           {"99999999999+1", "error: 金额超出范围"},
                           {"-99999999999-1", "error: 金额超出范围"},
                           {"0-99999999999.9999-1", "error: 金额超出范围"},
                           {"9007199254740993-0", "error: 金额超出范围"},
                           {"9223372036854775807+1", "error: 金额超出范围"},
                           {"1e309-1", "error: 金额超出范围"},
                           {"'100000000000'+0", "error: 金额超出范围"},
                       });
}

TEST_F(Functions, FormatShowsTwoDecimalsRoundedHalfAwayFromZero)
{
    expectOutcomes(db, {
                           {"format(1.235,'￥#.00')", "￥1.24"},
                           {"format(-0.995,'￥#.00')", "￥-1.00"},
                           {"format(0.005,'￥#.00')", "￥.01"},
                           {"format(2.675,'#,##0.00')", "2.68"},
                           {"format(1234567.125,'#,##0.00')", "1,234,567.13"},
                           {"format(0.00015,'0.0000')", "0.0002"},
                           {"format(1e12,'0.00')", "error: 金额超出范围"},
                       });
    db.exec(QStringLiteral("insert into s_zhichu (s_jine) values (1.235), (-0.995)"));
    EXPECT_EQ(db.column(QStringLiteral("select format(s_jine,'￥#.00') from s_zhichu order by id")),
              QStringList({QStringLiteral("￥1.24"), QStringLiteral("￥-1.00")}));
}

// Minor categories named like numbers, searched by name and quick code together as the
// category picker does.
TEST_F(Functions, NumberLikeNamesAreSearchedAsText)
{
    db.exec(QStringLiteral(
        "insert into s_fl_z (id, f_id, f_name, f_pinyin) values (1, 0, '交通', 'jt'), "
        "(2, 1, '2024', 'nd'), (3, 1, '12306', '12306'), (4, 1, '公交', 'gj'), (5, 1, '0.5', "
        "'1')"));
    struct Search
    {
        const char* pattern;
        QStringList found;
    };
    const Search searches[] = {
        {"%20%", {QStringLiteral("2024")}},
        {"%nd%", {QStringLiteral("2024")}},
        {"%4n%", {QStringLiteral("2024")}},    // across the end of the name and the code
        {"%0612%", {QStringLiteral("12306")}}, // the same
        {"%24612%", {}},                       // never the two added up
        {"%1.5%", {}},
        {"%0.51%", {QStringLiteral("0.5")}},
        {"%g%", {QStringLiteral("公交")}},
    };
    for (const Search& s : searches) {
        const QStringList found = db.column(
            QStringLiteral("SELECT f_name as 项目,f_pinyin as 助记码, f_id FROM s_fl_z  where "
                           "f_id<>0  and f_name+f_pinyin like :pattern escape '\\' order by id"),
            {{QStringLiteral("pattern"), QString::fromLatin1(s.pattern)}});
        EXPECT_EQ(found, s.found) << s.pattern;
    }
}

// A DSum criteria read from the rows it sums may call DSum again: that nests a bounded
// number of times and then stops with an error, where it used to recurse until the stack
// ended.
TEST_F(Functions, DSumNestsOnlySoDeep)
{
    struct Nesting
    {
        const char* what;
        const char* criteria; // the row's s_other, used as DSum's criteria
        const char* expected;
    };
    const Nesting cases[] = {
        {"a plain criteria", "s_jine > 1", "5"},
        {"one DSum inside", "DSum('s_jine', 's_zhichu', 's_jine > 1') > 4", "5"},
        {"a criteria that names itself", "DSum('s_jine', 's_zhichu', s_other) > 0",
         "error: DSum 嵌套过深"},
        {"two steps apart",
         "DSum('s_jine', 's_zhichu', 'DSum(''s_jine'', ''s_zhichu'', s_other) > 0') > 0",
         "error: DSum 嵌套过深"},
    };
    for (const Nesting& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec(QStringLiteral("delete from s_zhichu"));
        db.exec(QStringLiteral("insert into s_zhichu (s_jine, s_other) values (5, :c)"),
                {{QStringLiteral("c"), QString::fromUtf8(c.criteria)}});
        const QString got =
            outcome(db, QStringLiteral("DSum('s_jine', 's_zhichu', s_other) from s_zhichu"));
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_TRUE(got.startsWith(expected)) << got.toStdString();
    }
}

TEST_F(Functions, ARefusedRegistrationIsAnError)
{
    sqlite3* handle = db.connection().handle();
    sqlite3_stmt* running = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle, "select jet_date() from s_user", -1, &running, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(running), SQLITE_ROW);
    // SQLite refuses to replace a function while a statement is running.
    EXPECT_THROW(registerJetFunctions(handle), DbError);
    sqlite3_finalize(running);
    EXPECT_NO_THROW(registerJetFunctions(handle));
}

} // namespace
