#include "testdb.h"

#include "db/dberror.h"
#include "db/jettranslator.h"

#include <initializer_list>
#include <limits>

namespace {

// Rows of a result, fields joined by '|', Null shown as "<null>".
QStringList rows(TestDb& db, const QString& jet, const QHash<QString, Value>& parameters = {})
{
    // The statement is built with its named parameters and opened once, then read cell by cell by
    // row and column index.
    Query q(db.connection(), jet, parameters);
    q.open();
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < q.columnCount(); ++c)
            fields << (q.value(r, c).isNull() ? QStringLiteral("<null>") : q.value(r, c).toText());
        out << fields.join(u'|');
    }
    // An empty result gives an empty list, which is what cases expecting no rows compare against.
    return out;
}

// A small family: two accounts, an expense tree of 餐饮 with four minors, records in
// February and March 2024, and an income tree with one quick code left Null.
class Dialect : public DbTest
{
protected:
    // Runs before each test. The fixed clock makes date() and DateAdd deterministic, and every
    // count and sum in the cases below is derived from these rows.
    void SetUp() override
    {
        // With today as 31 March 2024, a month back must clamp to 29 February of a leap year,
        // which one of the select cases checks.
        Clock::setFixedDate(QDate(2024, 3, 31));
        // Expense ids follow insertion order, 1 to 5: 60 and 40 on 午餐 (category 3) in March, 50 on
        // 早餐 in March, 50 on 晚餐 and 10 on 夜宵 in February. So account 1 totals 210, March 150 and
        // February 60, while account 2 has no records. Income rows 1 and 2 hold 0.1 on 31 March
        // and 0.2 on 1 March, and 奖金 has a Null quick code.
        for (const char* s : {
                 "insert into s_zhanghu (id, z_name, z_zero, z_shouru) values (1, '现金', 100, 7)",
                 "insert into s_zhanghu (id, z_name, z_zero, z_shouru) values (2, '银行卡', 0, 7)",
                 "insert into s_fl_z (id, f_name, f_pinyin) values (1, '餐饮', 'cy')",
                 "insert into s_fl_z (id, f_id, f_name, f_pinyin) values (2, 1, '早餐', 'zc')",
                 "insert into s_fl_z (id, f_id, f_name, f_pinyin) values (3, 1, '午餐', 'wc')",
                 "insert into s_fl_z (id, f_id, f_name, f_pinyin) values (4, 1, '晚餐', 'wc')",
                 "insert into s_fl_z (id, f_id, f_name, f_pinyin) values (5, 1, '夜宵', 'yx')",
                 "insert into s_fl_s (id, f_name, f_pinyin) values (1, '工资收入', 'gzsr')",
                 "insert into s_fl_s (id, f_id, f_name, f_pinyin) values (2, 1, '工资', 'gz')",
                 "insert into s_fl_s (id, f_id, f_name, f_pinyin) values (3, 1, '奖金', null)",
                 // expense per category: 午餐 100, 早餐 50, 晚餐 50, 夜宵 10
                 "insert into s_zhichu (f_fenleiid,s_jine,s_userid, s_other, s_zhanghuid,s_date) "
                 "values (3, 60, 1, 'a', 1, '2024-03-05')",
                 "insert into s_zhichu (f_fenleiid,s_jine,s_userid, s_other, s_zhanghuid,s_date) "
                 "values (3, 40, 1, 'b', 1, '2024-03-06')",
                 "insert into s_zhichu (f_fenleiid,s_jine,s_userid, s_other, s_zhanghuid,s_date) "
                 "values (2, 50, 1, 'c', 1, '2024-03-07')",
                 "insert into s_zhichu (f_fenleiid,s_jine,s_userid, s_other, s_zhanghuid,s_date) "
                 "values (4, 50, 1, 'd', 1, '2024-02-29')",
                 "insert into s_zhichu (f_fenleiid,s_jine,s_userid, s_other, s_zhanghuid,s_date) "
                 "values (5, 10, 1, 'e', 1, '2024-02-01')",
                 "insert into s_shouru (f_fenleiid,s_jine,s_userid, s_other, s_zhanghuid,s_date) "
                 "values (2, 0.1, 1, '', 1, '2024-03-31')",
                 "insert into s_shouru (f_fenleiid,s_jine,s_userid, s_other, s_zhanghuid,s_date) "
                 "values (2, 0.2, 1, '', 1, '2024-03-01')",
             })
            db.exec(QString::fromUtf8(s));
    }
};

// One table-driven select check: a label for the trace, the Jet statement, the expected rows as
// '|'-joined text, and optional parameters by name.
struct Case
{
    const char* what;
    const char* jet;
    std::initializer_list<const char*> expected;
    // Parameter values are always passed as text here, so these cases test how text is converted
    // to the type of whatever it meets.
    std::initializer_list<std::pair<const char*, const char*>> parameters = {};
    bool unordered = false; // rows tied on the order keys come in no fixed order
};

const Case selectCases[] = {
    {"top N keeps rows tied with the N-th",
     "select top 2 f_name as s_name,sum(s_jine) as xmoney from v_zhichu group by f_name order by "
     "sum(s_jine)  desc",
     {"午餐|100", "早餐|50", "晚餐|50"},
     {},
     true},
    {"top N stops at the first row that differs from the N-th",
     "select top 3 f_name,sum(s_jine) as xmoney from v_zhichu group by f_name order by sum(s_jine) "
     "desc, f_name",
     {"午餐|100", "早餐|50", "晚餐|50"}},
    {"top N ordered by an alias and ascending",
     "select top 1 f_name, sum(s_jine) as xmoney from v_zhichu group by f_name order by xmoney",
     {"夜宵|10"}},
    {"top N of months, newest first",
     "select top 12 format(s_date,'YYYY-MM') AS s_name,sum(s_jine) as xmoney from v_zhichu group "
     "by "
     "format(s_date,'YYYY-MM') order by format(s_date,'YYYY-MM') desc",
     {"2024-03|150", "2024-02|60"}},
    {"top N without an order is a plain limit", "select top 2 id from s_zhichu", {"1", "2"}},
    {"top 7 dates oldest kept, as the entry page asks",
     "select top 3 sum(s_jine) as aaa ,s_date from s_zhichu  group by s_date order by s_date desc",
     {"50|2024-03-07", "40|2024-03-06", "60|2024-03-05"}},
    {"DSum is Null when no row qualifies",
     "select DSum(\"s_jine\",\"s_zhichu\",\"s_zhanghuid=\"&2)",
     {"<null>"}},
    {"DSum adds the qualifying rows",
     "select DSum(\"s_jine\",\"s_zhichu\",\"s_zhanghuid=\"&1)",
     {"210"}},
    {"dsum with single quotes and a literal criteria",
     "select dsum('s_jine','s_shouru','f_fenleiid=2')",
     {"0.3"}},
    {"DSum criteria spliced from an outer column, qualified",
     "select DSum(\"s_jine\",\"s_zhichu\",\"f_fenleiid=\" & s_fl_z.id) from s_fl_z where f_id=1 "
     "order by id",
     {"50", "100", "50", "10"}},
    {"DSum criteria with a quoted text value",
     "select DSum(\"s_jine\",\"v_zhichu\",\"f_name='\" & f_name & \"'\") from s_fl_z where id=3",
     {"100"}},
    {"name + quick code joins text",
     "select f_name from s_fl_s where f_name+f_pinyin like '%gz%'",
     {"工资收入", "工资"}},
    {"+ with a Null quick code gives Null",
     "select f_name+f_pinyin from s_fl_s where id=3",
     {"<null>"}},
    {"the search never finds a Null quick code",
     "select f_name from s_fl_s where f_name+f_pinyin like '%奖%'",
     {}},
    {"& treats Null as empty text",
     "select f_name & f_pinyin & '!' from s_fl_s where id=3",
     {"奖金!"}},
    {"& of two Nulls is Null", "select f_pinyin & f_pinyin from s_fl_s where id=3", {"<null>"}},
    {"& writes numbers as plain text",
     "select 'id=' & id & ';' & s_jine from s_shouru where id=1",
     {"id=1;0.1"}},
    {"format patterns ignore case",
     "select count(*) from s_zhichu where format(s_date,'yyyy-mm')=format(#2024-03-01#,'YYYY-MM')",
     {"3"}},
    {"format of a whole date",
     "select format(#2024-3-5#,'yyyy-mm-dd') & ' ' & format(#2024-03-05#,'yyyymmdd')",
     {"2024-03-05 20240305"}},
    {"date() reads the clock", "select date()", {"2024-03-31"}},
    {"a month before 31 March is the last day of February",
     "select DateAdd(\"m\",-1,date())",
     {"2024-02-29"}},
    {"last month's figure",
     "select sum(s_jine) as sysr from v_zhichu where "
     "format(s_date,'yyyy-mm')=format(DateAdd(\"m\",-1,date()),'yyyy-mm')",
     {"60"}},
    {"this month's figure",
     "select sum(s_jine) as bysr from v_zhichu where "
     "format(s_date,'yyyy-mm')=format(date(),'yyyy-mm')",
     {"150"}},
    {"a month key as a parameter",
     "select count(*) from s_zhichu where format(s_date,'YYYY-MM')=:m",
     {"2"},
     {{"m", "2024-02"}}},
    {"a text that is no month key matches nothing",
     "select count(*) from s_zhichu where format(s_date,'yyyy-mm')='2024-2'",
     {"0"}},
    {"a month comparison among other conditions",
     "select count(*) from s_zhichu where s_jine>20 and "
     "format(s_date,'yyyy-mm')=format(date(),'yyyy-mm') and "
     "s_other<>'a'",
     {"2"}},
    {"a month compared with a column is compared row by row",
     "select count(*) from s_zhichu, s_shouru where "
     "format(s_zhichu.s_date,'yyyy-mm')=format(s_shouru.s_date,'yyyy-mm')",
     {"6"}},
    {"text parameters compare with year and month as numbers",
     "select count(*) from s_zhichu where year(s_date)=:xyear and month(s_date)=:xmonth",
     {"2"},
     {{"xyear", "2024"}, {"xmonth", "2"}}},
    {"a text parameter that only looks numeric stays text",
     "select count(*) from s_zhichu where s_other=:o",
     {"0"},
     {{"o", "007"}}},
    {"year and month", "select year(s_date), month(s_date) from s_zhichu where id=4", {"2024|2"}},
    {"date literal compares with the stored day",
     "select s_other from s_zhichu where s_date=#2024-03-05#",
     {"a"}},
    {"date literal range",
     "select count(*) from s_zhichu where s_date between #2024-02-29# and #2024-03-06#",
     {"3"}},
    {"between text parameters includes both ends",
     "select s_other from s_zhichu where s_date between :t1 and :t2 order by s_date",
     {"d", "a", "b"},
     {{"t1", "2024-02-29"}, {"t2", "2024-03-06"}}},
    {"double-quoted string literal", "select id from s_fl_z where f_name=\"午餐\"", {"3"}},
    {"a doubled quote inside a double-quoted literal", "select \"a\"\"b\" & 'c''d'", {"a\"bc'd"}},
    {"iif and isnull",
     "select iif(isnull(f_pinyin),'无','有') from s_fl_s order by id",
     {"有", "有", "无"}},
    {"table and column names ignore case", "select count(*) from S_FL_Z where F_ID=1", {"4"}},
    {"not in a sub-select",
     "select count(*) from s_zhichu where f_fenleiid not in (select id from s_fl_Z where f_id=1)",
     {"0"}},
    {"a sub-select in FROM with an alias",
     "select a.dlname, a.xmoney from (select dlname, sum(s_jine) as xmoney from v_zhichu group by "
     "dlname) as a",
     {"餐饮|210"}},
    {"views carry the names of category, major, member and account",
     "select f_name, dlid, dlname, s_name, z_name from v_zhichu where id=1",
     {"午餐|1|餐饮|管理员|现金"}},
    {"money arithmetic in a select is exact",
     "select s_jine + 0.2 - 0.3 from s_shouru where id=1",
     {"0"}},
    {"a day after a date",
     "select #2024-02-28# + 1, #2024-03-01# - #2024-02-28#",
     {"2024-02-29|2"}},
    {"bracketed names", "select [f_name] from [s_fl_s] where [id]=2", {"工资"}},
    {"a date literal with slashes is month first", "select #3/5/2024#", {"2024-03-05"}},
    {"top 0 with an order gives no rows",
     "select top 0 f_name, sum(s_jine) from v_zhichu group by f_name order by sum(s_jine) desc",
     {}},
    {"top 0 without an order gives no rows", "select top 0 id from s_zhichu", {}},
    {"/ divides as real numbers", "select 7/2, 1/3, 6/3, 7.5/2.5", {"3.5|0.3333|2|3"}},
    {"\\ rounds both sides to whole numbers, halves to even, then divides",
     "select 7.6\\2, 7\\2, -7\\2, 2.5\\1, 3.5\\1, 9\\2.5",
     {"4|3|-3|2|4|4"}},
    {"Mod rounds as \\ does and keeps the dividend's sign",
     "select 7 mod 3, 7.6 mod 3, -7 mod 2, 10 mod 2.5",
     {"1|2|-1|0"}},
    {"\\ binds looser than * and tighter than Mod",
     "select 7 \\ 2 * 3, 10 mod 4 \\ 2, 1 + 7 \\ 2",
     {"1|0|4"}},
    {"runs of unary signs", "select 5 - - - 2, 5 - - 2, - - 2, 5 + - 2, -(-(3))", {"3|7|2|3|3"}},
    {"integer division and Mod of Null are Null",
     "select isnull(null \\ 2), isnull(7 mod null)",
     {"1|1"}},
    {"format compared with a number parameter compares text",
     "select count(*) from s_zhichu where format(s_date,'yyyy')=:y",
     {"5"},
     {{"y", "2024"}}},
    {"month compared with a zero-padded text parameter compares numbers",
     "select count(*) from s_zhichu where month(s_date)=:m",
     {"2"},
     {{"m", "02"}}},
    {"a money column compared with text compares amounts",
     "select s_other from s_zhichu where s_jine=:j and s_jine between :lo and :hi",
     {"a"},
     {{"j", "60.00"}, {"lo", "59.5"}, {"hi", "60"}}},
    {"dates in between are normalised",
     "select count(*) from s_zhichu where s_date between :t1 and :t2",
     {"3"},
     {{"t1", "2024-2-29"}, {"t2", "2024/3/6"}}},
    {"a parameter before the column it meets",
     "select count(*) from s_zhichu where :d <= s_date",
     {"3"},
     {{"d", "2024-3-5"}}},
    {"a list of dates after in",
     "select count(*) from s_zhichu where s_date in (:a, :b)",
     {"2"},
     {{"a", "2024-3-5"}, {"b", "2024-3-06"}}},
    {"a qualified column of an aliased table",
     "select count(*) from s_zhichu as z where z.s_date=(:d) and z.f_fenleiid=:c",
     {"1"},
     {{"d", "2024-3-5"}, {"c", "3"}}},
};

// All select cases share the one fixture set up for this test. None of them writes, so their order
// does not affect any result.
TEST_F(Dialect, SelectStatementsMeanWhatTheyMeanInJet)
{
    for (const Case& c : selectCases) {
        // Labels every failure raised in this iteration with the case's description.
        SCOPED_TRACE(c.what);
        QHash<QString, Value> parameters;
        for (auto [name, value] : c.parameters)
            parameters.insert(QString::fromUtf8(name), QString::fromUtf8(value));
        QStringList expected;
        for (const char* e : c.expected)
            expected << QString::fromUtf8(e);
        // A DbError becomes a recorded failure instead of ending the test, so the remaining cases
        // still run.
        try {
            QStringList actual = rows(db, QString::fromUtf8(c.jet), parameters);
            // Rows tied on the order keys may come in any order, so both sides are sorted before
            // they are compared, still row for row in full.
            if (c.unordered) {
                actual.sort();
                expected.sort();
            }
            EXPECT_EQ(actual, expected) << c.jet;
        } catch (const DbError& e) {
            // translateJet shows the SQL the statement becomes, so the failure output holds the
            // Jet text, the engine message and the translation together.
            ADD_FAILURE() << c.jet << "\n"
                          << e.what() << "\n"
                          << translateJet(QString::fromUtf8(c.jet)).sql.constData();
        }
    }
}

// Each date is pinned in turn, overriding the fixture's 31 March, and a month before it is read
// back. 31 March 2023 clamps to 28 February in a non-leap year, 15 January crosses back into the
// previous year, and 31 May clamps to 30 April.
TEST_F(Dialect, DateAddAcrossYearEnds)
{
    const std::pair<QDate, const char*> cases[] = {
        {QDate(2023, 3, 31), "2023-02-28"},
        {QDate(2024, 1, 15), "2023-12-15"},
        {QDate(2024, 5, 31), "2024-04-30"},
    };
    for (auto [today, expected] : cases) {
        Clock::setFixedDate(today);
        EXPECT_EQ(db.scalar(QStringLiteral("select DateAdd(\"m\",-1,date())")).toText(),
                  QString::fromUtf8(expected));
    }
}

TEST_F(Dialect, UpdateInnerJoinTouchesOnlyMatchedRows)
{
    // Account 2 has no expense records: it keeps its 7.
    const int changed = db.exec(QStringLiteral(
        "UPDATE s_zhanghu INNER JOIN s_zhichu ON  s_zhichu.s_zhanghuid=s_zhanghu.id SET z_shouru = "
        "DSum(\"s_jine\",\"s_zhichu\",\"s_zhanghuid=\"&s_zhanghu.id)"));
    // Expects 1 even though account 1 joins five expense rows, so the count is of updated account
    // rows; account 1's z_shouru becomes its DSum of 210.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(rows(db, QStringLiteral("select id, z_shouru from s_zhanghu order by id")),
              (QStringList{QStringLiteral("1|210"), QStringLiteral("2|7")}));
}

// Every expense's category has parent 1, so only the amount filter selects. Ids 1 (午餐), 3 (早餐) and
// 4 (晚餐) take the quick codes wc, zc and wc, while ids 2 (40) and 5 (10) keep b and e.
TEST_F(Dialect, UpdateInnerJoinCanReadTheJoinedRow)
{
    db.exec(QStringLiteral(
        "UPDATE s_zhichu INNER JOIN s_fl_z ON s_fl_z.id=s_zhichu.f_fenleiid "
        "SET s_zhichu.s_other = s_fl_z.f_pinyin WHERE s_fl_z.f_id=1 and s_zhichu.s_jine>=50"));
    EXPECT_EQ(db.column(QStringLiteral("select s_other from s_zhichu order by id")),
              (QStringList{QStringLiteral("wc"), QStringLiteral("b"), QStringLiteral("zc"),
                           QStringLiteral("wc"), QStringLiteral("e")}));
}

TEST_F(Dialect, DeleteAndFillScratchTables)
{
    // Seeds the scratch table so that the Jet form "delete * from" has a row to remove; the count
    // of 0 shows that it emptied the table.
    db.exec(QStringLiteral("insert into s_ls (s_date, s_a) values (#2020-01-01#, 1)"));
    db.exec(QStringLiteral("delete * from s_ls"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_ls")).toInt(), 0);
    // March expenses grouped by day fill s_b, and March incomes fill s_a. Each insert leaves the
    // other column Null, so in the final grouping by day a day known to only one table shows
    // <null> on the other side.
    db.exec(
        QStringLiteral(
            "insert into s_ls (s_date,s_b) select s_date, sum(s_jine) from s_zhichu where s_date "
            "between :t1 and :t2 group by s_date"),
        {{QStringLiteral("t1"), QStringLiteral("2024-03-01")},
         {QStringLiteral("t2"), QStringLiteral("2024-03-31")}});
    db.exec(
        QStringLiteral(
            "insert into s_ls (s_date,s_a) select s_date, sum(s_jine) from s_shouru where s_date "
            "between :t1 and :t2 group by s_date"),
        {{QStringLiteral("t1"), QStringLiteral("2024-03-01")},
         {QStringLiteral("t2"), QStringLiteral("2024-03-31")}});
    EXPECT_EQ(rows(db, QStringLiteral("select s_date, sum(s_a) as a, sum(s_b) as b from s_ls group "
                                      "by s_date order by s_date")),
              (QStringList{
                  QStringLiteral("2024-03-01|0.2|<null>"), QStringLiteral("2024-03-05|<null>|60"),
                  QStringLiteral("2024-03-06|<null>|40"), QStringLiteral("2024-03-07|<null>|50"),
                  QStringLiteral("2024-03-31|0.1|<null>")}));
}

// Each statement must fail with a DbError whose message contains the given text. Unknown names get
// the engine's own wording, and the other four get the layer's messages for an unclosed string, a
// missing parenthesis, an unreadable date literal and an unbound parameter.
TEST_F(Dialect, FaultsAreReportedWithTheEnginesMessage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"select nothere from s_zhichu", "no such column"},
        {"select * from s_nothere", "no such table"},
        {"select 'open", "未结束的字符串"},
        {"select (1", "缺少右括号"},
        {"select * from s_zhichu where s_date=#yesterday#", "日期"},
        {"select :missing", "参数 :missing 没有值"},
    };
    for (auto [jet, message] : cases) {
        try {
            db.column(QString::fromUtf8(jet));
            // Reached only when no exception was thrown, which is itself a failure for these
            // statements.
            ADD_FAILURE() << "no error for " << jet;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(message)))
                << jet << ": " << e.what();
        }
    }
}

// Values come back typed, not as raw text: the date column reads as a Date and the amount as
// Money. The sum for income row 1 is 0.1, which equals Money::fromUnits(1000), so one unit is a
// ten-thousandth.
TEST_F(Dialect, DatesReadBackAsDatesAndMoneyAsMoney)
{
    Query q(db.connection());
    q.setSql(
        QStringLiteral("select s_date, s_jine, sum(s_jine) as total from s_shouru where id=1"));
    q.open();
    EXPECT_EQ(q.value(0, 0).kind(), Value::Kind::Date);
    EXPECT_EQ(q.value(0, 0).toDate(), QDate(2024, 3, 31));
    EXPECT_EQ(q.value(0, 1).kind(), Value::Kind::Money);
    EXPECT_EQ(q.value(0, 2).toMoney(), Money::fromUnits(1000));
}

// Concatenates piece the given number of times; zero or fewer gives an empty string. Used to build
// very long statements.
QString repeated(const QString& piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A statement that fails must throw DbError whose text holds `message`.
void expectRefused(TestDb& db, const QString& jet, const QString& message,
                   const QHash<QString, Value>& parameters = {})
{
    try {
        db.column(jet, parameters);
        // Only the first 200 characters are printed, since some statements here run to hundreds of
        // thousands of characters.
        ADD_FAILURE() << "no error for " << jet.left(200).toStdString();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(message)) << e.what();
    }
}

// The TOP count must be whole and fit a 32-bit signed integer. 2147483648 is one past the largest
// such value and is refused, as are the larger values and 1.5.
TEST_F(Dialect, ATopThatDoesNotFitIsRefused)
{
    for (const char* n : {"2147483648", "4294967296", "99999999999999999999", "1.5"}) {
        SCOPED_TRACE(n);
        expectRefused(db,
                      QStringLiteral("select top %1 id from s_zhichu order by id")
                          .arg(QString::fromLatin1(n)),
                      QStringLiteral("top"));
    }
    // 2147483647 is accepted and simply returns all five expense ids.
    EXPECT_EQ(
        db.column(QStringLiteral("select top 2147483647 id from s_zhichu order by id")).size(), 5);
}

TEST_F(Dialect, NestingIsLimitedWithAClearError)
{
    // Builds "select" followed by depth opening parentheses, 1, and the same number of closing
    // ones.
    const auto nested = [](int depth) {
        return QStringLiteral("select ") + repeated(QStringLiteral("("), depth) +
               QStringLiteral("1") + repeated(QStringLiteral(")"), depth);
    };
    // maxJetNesting is the deepest level accepted. One level more, and the much deeper inputs,
    // must all be refused with the nesting message.
    EXPECT_EQ(db.column(nested(maxJetNesting)), QStringList{QStringLiteral("1")});
    for (int depth : {maxJetNesting + 1, 10000, 200000})
        expectRefused(db, nested(depth), QStringLiteral("嵌套过深"));
    // Nested function calls count toward the same depth limit as bare parentheses.
    const QString calls = QStringLiteral("select ") + repeated(QStringLiteral("abs("), 50000) +
                          QStringLiteral("1") + repeated(QStringLiteral(")"), 50000);
    expectRefused(db, calls, QStringLiteral("嵌套过深"));
}

TEST_F(Dialect, LongChainsFoldFromTheLeft)
{
    struct Chain
    {
        const char* what;
        QString jet;
        const char* expected;
    };
    const Chain cases[] = {
        {"a thousand amounts add exactly",
         QStringLiteral("select 0.1") + repeated(QStringLiteral(" + 0.1"), 999), "100"},
        {"a thousand subtractions",
         QStringLiteral("select 1000") + repeated(QStringLiteral(" - 1"), 999), "1"},
        {"a thousand texts joined with &",
         QStringLiteral("select 'a'") + repeated(QStringLiteral(" & 'b'"), 999),
         nullptr /* checked by length */},
        {"& in a long run ignores Null",
         QStringLiteral("select 'x'") + repeated(QStringLiteral(" & null"), 300) +
             QStringLiteral(" & 'y'"),
         "xy"},
        {"+ in a long run gives Null when one side is Null",
         QStringLiteral("select isnull(1") + repeated(QStringLiteral(" + 1"), 100) +
             QStringLiteral(" + null") + repeated(QStringLiteral(" + 1"), 100) + u')',
         "1"},
        {"a date moved one day at a time",
         QStringLiteral("select #2024-02-28#") + repeated(QStringLiteral(" + 1"), 40),
         "2024-04-08"},
        {"a column in every term",
         QStringLiteral("select s_jine") + repeated(QStringLiteral(" + s_jine - s_jine"), 60) +
             QStringLiteral(" from s_shouru where id=1"),
         "0.1"},
        {"runs of each level one after another",
         QStringLiteral("select 2 * 3") + repeated(QStringLiteral(" - 1"), 20) +
             QStringLiteral(" & '|' & 100 \\ 7") + repeated(QStringLiteral(" \\ 1"), 20) +
             QStringLiteral(" & '|' & 100") + repeated(QStringLiteral(" mod 7"), 20),
         "-14|14|2"},
    };
    for (const Chain& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const QStringList got = db.column(c.jet);
            // ASSERT_EQ returns from the whole test on failure, so got[0] is never read from an
            // empty list.
            ASSERT_EQ(got.size(), 1);
            // A null expected marks the join case, whose 1000-character result of one a and 999
            // b's is built here instead.
            if (c.expected)
                EXPECT_EQ(got[0], QString::fromUtf8(c.expected));
            else
                EXPECT_EQ(got[0], QStringLiteral("a") + repeated(QStringLiteral("b"), 999));
        } catch (const DbError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// A run of & is joined in one pass: one call over up to a hundred operands, and a longer
// run joins its groups the same way. A call per operator copied the text joined so far
// once for every operator after it (400 texts of 100,000 characters took minutes).
TEST_F(Dialect, ARunOfJoinsIsOneCallOverManyOperands)
{
    struct Run
    {
        int operands;
        int mostCalls;
    };
    // Each run's translated SQL may hold at most mostCalls jet_concat calls and must hold no
    // jet_chain. For 400 operands, four groups of 100 plus one call joining them makes 5, and
    // 10000 operands are allowed 103.
    for (const Run run : {Run{2, 1}, Run{9, 1}, Run{100, 1}, Run{400, 5}, Run{10000, 103}}) {
        SCOPED_TRACE(run.operands);
        // Only the translation is inspected in this loop; nothing is executed.
        const QString sql = QString::fromUtf8(
            translateJet(QStringLiteral("select s_other") +
                         repeated(QStringLiteral(" & s_other"), run.operands - 1) +
                         QStringLiteral(" from s_zhichu"))
                .sql);
        EXPECT_LE(sql.count(QStringLiteral("jet_concat(")), run.mostCalls);
        EXPECT_FALSE(sql.contains(QStringLiteral("jet_chain")));
    }
    // Long texts (the longest remark a record takes), Null among them and numbers,
    // joined in order.
    const QString text = QString(250, u'字');
    // Expense 1 gets a 250-character remark, so the joined result below holds 401 copies of it,
    // over 100,000 characters, with 200 "1.5"s between them.
    db.exec(QStringLiteral("update s_zhichu set s_other = :t where id = 1"),
            {{QStringLiteral("t"), text}});
    const QString jet = QStringLiteral("select null & s_other") +
                        repeated(QStringLiteral(" & s_other & null & 1.5 & s_other"), 200) +
                        QStringLiteral(" from s_zhichu where id = 1");
    // The leading "null &" adds nothing. Each repeated piece then adds the text, nothing for null,
    // 1.5 written as plain text, and the text again.
    EXPECT_EQ(db.column(jet),
              QStringList{text + repeated(text + QStringLiteral("1.5") + text, 200)});
    // A run made only of Nulls still gives Null, as two Nulls do in the select cases.
    EXPECT_EQ(db.column(QStringLiteral("select null") + repeated(QStringLiteral(" & null"), 150)),
              QStringList{QStringLiteral("<null>")});
}

TEST_F(Dialect, AFaultInsideALongChainIsReported)
{
    // A type mismatch in the middle of a long + chain is still reported with its message, and so
    // is a zero divisor for \.
    expectRefused(db,
                  QStringLiteral("select 1") + repeated(QStringLiteral(" + 1"), 30) +
                      QStringLiteral(" - 'abc'") + repeated(QStringLiteral(" + 1"), 30),
                  QStringLiteral("类型不匹配"));
    expectRefused(db, QStringLiteral("select 7 \\ 0"), QStringLiteral("除数为零"));
    // Far past any page: refused by the engine or computed, never a crash.
    try {
        // Sixteen thousand additions may be either refused or computed to 16001. Both outcomes
        // pass, but DbError is the only exception tolerated.
        EXPECT_EQ(db.column(QStringLiteral("select 1") + repeated(QStringLiteral(" + 1"), 16000)),
                  QStringList{QStringLiteral("16001")});
    } catch (const DbError&) {
    }
}

// Parameters take the type of what they meet, whatever kind of value the page holds.
TEST_F(Dialect, ParametersTakeTheTypeOfWhatTheyMeet)
{
    struct Typed
    {
        const char* what;
        const char* jet;
        Value value;
        const char* expected;
    };
    // Worked counts: format(s_date,'yyyy') matches the number 2024 as text on all five rows, and '
    // +5 ' becomes 5 and matches 5 March only. Money 3 matches the two 午餐 rows, 50 matches the
    // amounts 60, 50 and 50, and 0.10000001 rounds to 0.1. The dates before 1 March are 29 and 1
    // February. The number 5 against f_pinyin compares as the text '5', which every letter code
    // sorts after.
    const Typed cases[] = {
        {"a whole number against format() is text",
         "select count(*) from s_zhichu where format(s_date,'yyyy')=:p", Value(2024), "5"},
        {"a month number against format() is text",
         "select count(*) from s_zhichu where format(s_date,'yyyy-mm')=:p",
         QStringLiteral("2024-02"), "2"},
        {"text against year() is a number", "select count(*) from s_zhichu where year(s_date)=:p",
         QStringLiteral("2024"), "5"},
        {"text with a sign and spaces against day() is a number",
         "select count(*) from s_zhichu where day(s_date)=:p", QStringLiteral(" +5 "), "1"},
        {"money against an integer column", "select count(*) from s_zhichu where f_fenleiid=:p",
         Value(Money::fromInt(3)), "2"},
        {"an integer against a money column", "select count(*) from s_zhichu where s_jine>=:p",
         Value(50), "3"},
        {"a real against a money column is rounded to the ten-thousandth",
         "select count(*) from s_shouru where s_jine=:p", Value(0.10000001), "1"},
        {"a date value against a date column", "select count(*) from s_zhichu where s_date<:p",
         Value(QDate(2024, 3, 1)), "2"},
        {"a date against a text column is its YYYY-MM-DD text",
         "select count(*) from s_zhichu where s_other=:p", Value(QDate(2024, 3, 1)), "0"},
        {"a number against a text column is text", "select count(*) from s_fl_z where f_pinyin>:p",
         Value(5), "5"},
        {"a date with slashes and a time of day", "select count(*) from s_zhichu where s_date=:p",
         QStringLiteral(" 2024/3/5 8:30 "), "1"},
        {"a date with a time of day against a date column",
         "select count(*) from s_zhichu where s_date=:p", QStringLiteral("2024-03-05 00:00:00"),
         "1"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // The Value itself, not its text, is bound to :p, so each case tests conversion from
            // that kind of value.
            EXPECT_EQ(db.column(QString::fromUtf8(c.jet), {{QStringLiteral("p"), c.value}}),
                      QStringList{QString::fromUtf8(c.expected)});
        } catch (const DbError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// Text that cannot be read as the column's type is refused with that type's message. This includes
// empty text for an amount, month 13, 30 February, the day-first 5/3/2024, the undelimited
// 20240305, hour 25, and a year in numerals that are not digits.
TEST_F(Dialect, ValuesThatAreNotOfTheColumnsTypeAreRefused)
{
    struct Refused
    {
        const char* jet;
        const char* value;
        const char* message;
    };
    const Refused cases[] = {
        {"insert into s_zhichu (s_jine, s_date) values (:p, '2024-01-01')", "12元", "不是金额"},
        {"insert into s_zhichu (s_jine, s_date) values (:p, '2024-01-01')", "abc", "不是金额"},
        {"insert into s_zhichu (s_jine, s_date) values (:p, '2024-01-01')", "", "不是金额"},
        {"insert into s_zhichu (s_jine, s_date) values (1, :p)", "yesterday", "不是日期"},
        {"insert into s_zhichu (s_jine, s_date) values (1, :p)", "2024-13-01", "不是日期"},
        {"insert into s_zhichu (s_jine, s_date) values (1, :p)", "2024-02-30", "不是日期"},
        {"insert into s_zhichu (s_jine, f_fenleiid) values (1, :p)", "3a", "不是整数"},
        {"update s_zhichu set s_jine = :p where id = 1", "12元", "不是金额"},
        {"update s_zhichu set s_date = :p where id = 1", "5/3/2024", "不是日期"},
        {"update s_zhichu set s_date = :p where id = 1", "2024-3-5x", "不是日期"},
        {"update s_zhichu set s_date = :p where id = 1", "20240305", "不是日期"},
        {"update s_zhichu set s_date = :p where id = 1", "2024-03-05 25:00", "不是日期"},
        {"select count(*) from s_zhichu where year(s_date) = :p", "二〇二四", "不是数值"},
    };
    // A snapshot of every expense row, compared after the refusals to show that none of them
    // inserted or changed a row.
    const QStringList before = db.column(
        QStringLiteral("select id & s_jine & s_date & f_fenleiid from s_zhichu order by id"));
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.jet);
        SCOPED_TRACE(c.value);
        expectRefused(db, QString::fromUtf8(c.jet), QString::fromUtf8(c.message),
                      {{QStringLiteral("p"), QString::fromUtf8(c.value)}});
    }
    EXPECT_EQ(db.column(QStringLiteral(
                  "select id & s_jine & s_date & f_fenleiid from s_zhichu order by id")),
              before);
}

// A value that is no value of its kind is refused whatever it meets: it would be stored
// as something else (an invalid date as empty text, NaN as Null, 12.5 in an id column).
TEST_F(Dialect, ValuesThatAreNoValuesAreRefusedWhateverTheyMeet)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Refused
    {
        const char* what;
        const char* jet;
        Value value;
        const char* message;
    };
    // The target kinds: an integer column, a money column, a date column, a text column, an
    // expression with no column type, and a comparison with year().
    const char* intoId = "insert into s_zhichu (s_jine, f_fenleiid) values (1, :p)";
    const char* intoMoney = "insert into s_zhichu (s_jine) values (:p)";
    const char* intoDate = "insert into s_zhichu (s_jine, s_date) values (1, :p)";
    const char* intoText = "insert into s_zhichu (s_jine, s_other) values (1, :p)";
    const char* untyped = "insert into s_zhichu (s_jine, s_other) values (1, 'x' & :p)";
    const char* besideYear = "select count(*) from s_zhichu where year(s_date) = :p";
    // An invalid date is refused even into text or an untyped expression, and NaN or infinity gets
    // the numeric message wherever no amount, date or integer is expected.
    // Money::fromUnits(125000) is 12.5 at ten thousand units per whole.
    const Refused cases[] = {
        {"an invalid date into a date column", intoDate, Value(QDate()), "不是日期"},
        {"an invalid date into a text column", intoText, Value(QDate()), "不是日期"},
        {"an invalid date met by nothing typed", untyped, Value(QDate()), "不是日期"},
        {"a fraction into an id column", intoId, Value(12.5), "不是整数"},
        {"money with a fraction into an id column", intoId, Value(Money::fromUnits(125000)),
         "不是整数"},
        {"infinity into an id column", intoId, Value(inf), "不是整数"},
        {"a double past the integers into an id column", intoId, Value(1e19), "不是整数"},
        {"NaN into an id column", intoId, Value(nan), "不是整数"},
        {"a date into an id column", intoId, Value(QDate(2024, 3, 5)), "不是整数"},
        {"NaN into a money column", intoMoney, Value(nan), "不是金额"},
        {"minus infinity into a money column", intoMoney, Value(-inf), "不是金额"},
        {"NaN into a date column", intoDate, Value(nan), "不是日期"},
        {"NaN into a text column", intoText, Value(nan), "不是数值"},
        {"infinity into a text column", intoText, Value(inf), "不是数值"},
        {"NaN met by nothing typed", untyped, Value(nan), "不是数值"},
        {"NaN beside year()", besideYear, Value(nan), "不是数值"},
        {"infinity beside year()", besideYear, Value(inf), "不是数值"},
    };
    // The same snapshot, now with every column, checked again after the loop so that no refused
    // value reached the table.
    const QStringList before = db.column(
        QStringLiteral("select id & '|' & s_jine & '|' & s_date & '|' & f_fenleiid & '|' & s_other "
                       "from s_zhichu order by id"));
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(db, QString::fromUtf8(c.jet), QString::fromUtf8(c.message),
                      {{QStringLiteral("p"), c.value}});
    }
    EXPECT_EQ(db.column(QStringLiteral(
                  "select id & '|' & s_jine & '|' & s_date & '|' & f_fenleiid & '|' & s_other "
                  "from s_zhichu order by id")),
              before);
    // A whole number held as a double or as money is that integer.
    for (const Value& whole : {Value(3.0), Value(Money::fromInt(3)), Value(-0.0)}) {
        // 3.0, money 3 and -0.0 are whole, so each is stored in f_fenleiid as an integer. The
        // newest row is found by max(id), and -0.0 reads back as integer 0.
        db.exec(QString::fromUtf8(intoId), {{QStringLiteral("p"), whole}});
        EXPECT_EQ(db.column(QStringLiteral("select typeof(f_fenleiid) & ' ' & f_fenleiid from "
                                           "s_zhichu where id = (select max(id) from s_zhichu)")),
                  QStringList{QStringLiteral("integer ") + QString::number(whole.toInt())});
    }
}

TEST_F(Dialect, DatesAndAmountsAreStoredInOneForm)
{
    // The texts '12.5' and '2026-5-3' are normalised on the way in, and the date is stored as the
    // text 2026-05-03, which the first check finds by exact match.
    db.exec(QStringLiteral("insert into s_zhichu (s_jine, s_date, s_other) values (:j, :d, 'n')"),
            {{QStringLiteral("j"), QStringLiteral("12.5")},
             {QStringLiteral("d"), QStringLiteral("2026-5-3")}});
    // 1.23456 is rounded to the ten-thousandth, 1.2346, and stored as a real, so the second check
    // finds it by that value.
    db.exec(QStringLiteral("update s_zhichu set s_jine = :j where s_other = 'n'"),
            {{QStringLiteral("j"), 1.23456}});
    EXPECT_EQ(db.column(QStringLiteral("select typeof(s_date) & ' ' & s_date from s_zhichu where "
                                       "s_date = '2026-05-03'")),
              QStringList{QStringLiteral("text 2026-05-03")});
    EXPECT_EQ(
        db.column(QStringLiteral("select typeof(s_jine) from s_zhichu where s_jine = 1.2346")),
        QStringList{QStringLiteral("real")});
}

TEST_F(Dialect, ATableMadeAfterTheFirstStatementIsTypedToo)
{
    // The first statement runs before s_later exists, and the table created afterwards must still
    // get the same column typing.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_zhichu where s_date=:d"),
                        {{QStringLiteral("d"), QStringLiteral("2024-3-5")}})
                  .toInt(),
              1);
    // The table is created through the connection directly rather than through db.exec.
    db.connection().execScript("create table s_later (amount CURRENCY, day DATE)");
    // '12元' is refused for the CURRENCY column even though the DATE value beside it is valid.
    expectRefused(db, QStringLiteral("insert into s_later (amount, day) values (:a, :d)"),
                  QStringLiteral("不是金额"),
                  {{QStringLiteral("a"), QStringLiteral("12元")},
                   {QStringLiteral("d"), QStringLiteral("2024-3-5")}});
    db.exec(QStringLiteral("insert into s_later (amount, day) values (:a, :d)"),
            {{QStringLiteral("a"), QStringLiteral("12")},
             {QStringLiteral("d"), QStringLiteral("2024-3-5")}});
    // '12' goes into the CURRENCY column as an integer, and '2024-3-5' is stored as 2024-03-05.
    EXPECT_EQ(db.column(QStringLiteral("select typeof(amount) & ' ' & day from s_later")),
              QStringList{QStringLiteral("integer 2024-03-05")});
}

} // namespace
