/*
 * Runs three thousand generated Jet-style statements against a small test book and requires each
 * one to either complete or throw DbError. StatementGenerator draws everything from its own seeded
 * generator. next() picks a select or a write, and these recurse through expression, operand and
 * call, with a depth that forces plain literals and columns past level four; mutate then breaks
 * some statements token by token. The test seeds a few rows, copies s_zhichu into s_fuzz as the
 * target for the writes, binds one of three parameter sets to each statement, and finally checks
 * how many ran and that s_zhichu kept its rows.
 */
#include "testdb.h"

#include "db/dberror.h"
#include "db/jettranslator.h"

#include <cstdint>
#include <vector>

namespace {

// Statements of the shapes the pages use, grown at random from a fixed seed and then
// damaged token by token. The tables hold a handful of rows, so every statement is quick.
class StatementGenerator final
{
public:
    // The whole sequence of statements depends only on this seed, so a failure seen once comes
    // back on every run.
    explicit StatementGenerator(std::uint64_t seed) : m_state(seed) {}

    QString next()
    {
        // pick(8) == 0 makes about one statement in eight a write; a third of all statements, of
        // either kind, are then mutated.
        QString s = pick(8) == 0 ? writeStatement() : select();
        if (pick(3) == 0)
            s = mutate(s);
        return s;
    }

private:
    // A small fixed generator: the same statements on every platform.
    std::uint64_t nextRandom()
    {
        // Unsigned arithmetic wraps modulo 2^64, so the step is well defined. The shift keeps the
        // upper 31 bits, which in a generator of this form repeat far less regularly than the low
        // ones.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return m_state >> 33;
    }
    // n must be positive; the result lies in [0, n).
    int pick(int n) { return int(nextRandom() % std::uint64_t(n)); }
    QString oneOf(std::initializer_list<const char*> items)
    {
        // Entries listed twice, such as s_jine in column() and s_zhichu in table(), are drawn
        // twice as often.
        return QString::fromUtf8(items.begin()[pick(int(items.size()))]);
    }

    // Columns that every table below has.
    QString column() { return oneOf({"s_jine", "s_date", "s_other", "id", "s_jine"}); }
    QString table() { return oneOf({"s_zhichu", "s_shouru", "v_zhichu", "s_zhichu"}); }

    QString literal()
    {
        // :p0 to :p2 are named parameters, filled from the parameter set the test binds to the
        // statement.
        return oneOf({"1", "0", "7.6", "-2", "'a'", "\"b\"", "'2024-03-05'", "#2024-03-05#",
                      "#3/5/2024#", "null", "0.0001", "2147483648", "''", ":p0", ":p1", ":p2"});
    }

    QString call(int depth)
    {
        // Cases 7 and 8 both fall to default, so date() or now() comes out two times in nine;
        // cases 1, 4 and 5 recurse one level deeper.
        switch (pick(9)) {
        case 0:
            return QStringLiteral("format(%1,'%2')")
                .arg(column(), oneOf({"yyyy-mm", "yyyy", "YYYY-MM-DD", "mm", "yyyymmdd"}));
        case 1:
            return QStringLiteral("iif(isnull(%1),%2,%3)")
                .arg(expression(depth + 1), expression(depth + 1), expression(depth + 1));
        case 2:
            // The criteria string is closed before %3, so a draw such as
            // DSum("s_jine","s_zhichu","s_zhanghuid=" & 1) joins a quoted prefix with an
            // expression. The empty choice leaves a criterion with nothing after its operator.
            return QStringLiteral("DSum(\"s_jine\",\"%1\",\"%2\"%3)")
                .arg(oneOf({"s_zhichu", "s_shouru", "v_zhichu"}),
                     oneOf({"s_zhanghuid=", "f_fenleiid=", "s_date>='2024-03-01' and id>"}),
                     oneOf({" & 1", " & id", " & s_zhichu.id", "", " & :p0"}));
        case 3:
            return QStringLiteral("DateAdd(\"%1\",%2,%3)")
                .arg(oneOf({"m", "d", "yyyy", "q"}), oneOf({"-1", "1", "0", ":p1"}),
                     oneOf({"date()", "s_date", "#2024-01-31#", ":p0"}));
        case 4:
            return oneOf({"year", "month", "day", "isnull", "len", "ucase"}) + u'(' +
                   expression(depth + 1) + u')';
        case 5:
            return QStringLiteral("sum(%1)").arg(expression(depth + 1));
        case 6:
            return QStringLiteral("(select top %1 %2 from %3 order by %2)")
                .arg(oneOf({"0", "1", "3"}), column(), table());
        default:
            return oneOf({"date()", "now()"});
        }
    }

    QString operand(int depth)
    {
        // Beyond depth four only kinds 0 and 1, a literal or a column, are drawn, and neither
        // recurses, so every chain of nested calls ends.
        const int kind = depth > 4 ? pick(2) : pick(5);
        if (kind == 0)
            return literal();
        if (kind == 1)
            return column();
        if (kind == 2)
            return call(depth);
        if (kind == 3) {
            // Now and then far deeper than any page, around the nesting limit.
            const int brackets = pick(20) == 0 ? 1 + pick(40) : 1;
            return QString(brackets, u'(') + expression(depth + 1) + QString(brackets, u')');
        }
        // Kind 4 prefixes a sign; "- -" gives two separate minus tokens before the operand.
        return oneOf({"-", "- -", "+"}) + u' ' + operand(depth + 1);
    }

    QString binaryOperator() { return oneOf({"+", "-", "&", "*", "/", "\\", "mod", "+", "&"}); }

    QString expression(int depth = 0)
    {
        // Only a top-level expression can become a long run, so runs never appear inside calls or
        // brackets.
        if (depth == 0 && pick(10) == 0)
            return longRun();
        QString out = operand(depth);
        // Zero to three binary operators follow, each with an operand one level deeper.
        for (int i = pick(4); i > 0; --i)
            out += u' ' + binaryOperator() + u' ' + operand(depth + 1);
        return out;
    }

    // Hundreds of terms, as a statement built in a loop could have.
    QString longRun()
    {
        // Half the time one of +, & or - joins every term; otherwise each term gets its own random
        // operator. After the first literal come 1 to 400 more terms.
        const QString op = pick(2) ? oneOf({"+", "&", "-"}) : QString();
        QString out = literal();
        for (int i = 1 + pick(400); i > 0; --i)
            out += u' ' + (op.isEmpty() ? binaryOperator() : op) + u' ' +
                   (pick(2) ? literal() : column());
        return out;
    }

    QString condition()
    {
        // Cases 4 and 5 share the default, so a plain comparison is drawn one time in three.
        switch (pick(6)) {
        case 0:
            return QStringLiteral("%1 between %2 and %3").arg(column(), literal(), literal());
        case 1:
            return QStringLiteral("%1 in (%2, %3)").arg(column(), literal(), literal());
        case 2:
            return QStringLiteral("format(s_date,'yyyy-mm')=%1")
                .arg(oneOf({":p0", "'2024-03'", "format(date(),'yyyy-mm')"}));
        case 3:
            return QStringLiteral("%1(s_date)=%2").arg(oneOf({"year", "month", "day"}), literal());
        default:
            return expression() + u' ' + oneOf({"=", "<>", "<", ">=", "like", "is"}) + u' ' +
                   expression();
        }
    }

    QString select()
    {
        QString s = QStringLiteral("select ");
        // 2147483648 is one past the largest 32-bit signed integer.
        if (pick(3) == 0)
            s += QStringLiteral("top ") + oneOf({"0", "1", "2", "5", "2147483648"}) + u' ';
        // Items get aliases x0, x1, ... by position, so "order by x0" names a real alias only when
        // the first item drew one.
        const int items = 1 + pick(3);
        for (int i = 0; i < items; ++i)
            s += (i ? QStringLiteral(", ") : QString()) + expression() +
                 (pick(2) ? QStringLiteral(" as x%1").arg(i) : QString());
        s += QStringLiteral(" from ") + table();
        // A where clause follows two times in three, sometimes joined to a second condition.
        if (pick(3))
            s += QStringLiteral(" where ") + condition() +
                 (pick(2) ? u' ' + oneOf({"and", "or"}) + u' ' + condition() : QString());
        if (pick(3) == 0)
            s += QStringLiteral(" group by ") + column();
        if (pick(2) == 0)
            s += QStringLiteral(" order by ") + oneOf({"1", "x0", "s_date", "sum(s_jine)"}) +
                 (pick(2) ? QStringLiteral(" desc") : QString());
        return s;
    }

    QString writeStatement()
    {
        // Every write names s_fuzz as its target; the joined update reads s_zhichu but sets only
        // s_fuzz.s_jine.
        switch (pick(4)) {
        case 0:
            return QStringLiteral(
                       "insert into s_fuzz (s_date, s_jine, s_other) values (%1, %2, %3)")
                .arg(literal(), literal(), expression());
        case 1:
            return QStringLiteral("update s_fuzz set %1 = %2 where %3")
                .arg(column(), expression(), condition());
        case 2:
            return QStringLiteral("delete * from s_fuzz where %1").arg(condition());
        default:
            return QStringLiteral(
                       "UPDATE s_fuzz INNER JOIN s_zhichu ON s_zhichu.s_date=s_fuzz.s_date "
                       "SET s_fuzz.s_jine = s_zhichu.s_jine WHERE %1")
                .arg(condition());
        }
    }

    // Drops, repeats or replaces a few tokens, or splices in a piece of syntax.
    QString mutate(const QString& s)
    {
        // Splitting on spaces keeps brackets and quotes attached to their tokens, and
        // SkipEmptyParts means each token has at least one character.
        QStringList tokens = s.split(u' ', Qt::SkipEmptyParts);
        const int edits = 1 + pick(3);
        // The position is drawn against the current token count before each edit, and the loop
        // stops early once every token has been removed.
        for (int e = 0; e < edits && !tokens.isEmpty(); ++e) {
            const int at = pick(int(tokens.size()));
            switch (pick(4)) {
            case 0:
                tokens.removeAt(at);
                break;
            case 1:
                // Inserting at the same index places the copy just before the original.
                tokens.insert(at, tokens[at]);
                break;
            case 2:
                tokens[at] = oneOf({"(", ")", "'", "\"", "#", "[", "]", ":", "--", ",", "top",
                                    "select", "where", "#2024-13-45#", "?", ";", "^", "by"});
                break;
            default:
                // The position runs from 0 to the token's length inclusive, so a character can
                // also be appended at its end.
                tokens[at].insert(pick(int(tokens[at].size()) + 1),
                                  oneOf({"(", ")", "'", "#", "-"}));
            }
        }
        return tokens.join(u' ');
    }

    std::uint64_t m_state;
};

// Every statement either runs or is refused with DbError: no crash, no other exception.
TEST(Fuzz, GeneratedStatementsRunOrFailCleanly)
{
    TestDb db;
    // Many small writes: no disk sync for each.
    db.connection().execScript("PRAGMA synchronous=OFF");
    // One account, a category with a child category, two expense rows and one income row give the
    // aggregates and DSum criteria rows to match.
    for (const char* s : {
             "insert into s_zhanghu (id, z_name) values (1, '现金')",
             "insert into s_fl_z (id, f_name) values (1, '餐饮')",
             "insert into s_fl_z (id, f_id, f_name) values (2, 1, '午餐')",
             "insert into s_zhichu (f_fenleiid,s_jine,s_userid,s_other,s_zhanghuid,s_date) "
             "values (2, 60, 1, 'a', 1, '2024-03-05')",
             "insert into s_zhichu (f_fenleiid,s_jine,s_userid,s_other,s_zhanghuid,s_date) "
             "values (2, 0.1, 1, null, 1, '2024-02-29')",
             "insert into s_shouru (f_fenleiid,s_jine,s_userid,s_other,s_zhanghuid,s_date) "
             "values (1, 7, 1, 'b', 1, '2024-03-31')",
         })
        db.exec(QString::fromUtf8(s));
    // The statements that write change this copy of the records only.
    db.connection().execScript(
        "create table s_fuzz (id INTEGER PRIMARY KEY, s_jine CURRENCY, s_date DATE, "
        "s_other TEXT(250), f_fenleiid INTEGER);"
        "insert into s_fuzz select id, s_jine, s_date, s_other, f_fenleiid from s_zhichu");
    // Each statement gets parameters[i % 3]. The sets mix text, integers, a date, a Money, a null
    // Value, and text that would end a statement if it were spliced into SQL rather than bound.
    const QHash<QString, Value> parameters[] = {
        {{QStringLiteral("p0"), QStringLiteral("2024-03")},
         {QStringLiteral("p1"), QStringLiteral("12元")},
         {QStringLiteral("p2"), Value()}},
        {{QStringLiteral("p0"), Value(2024)},
         {QStringLiteral("p1"), QStringLiteral("2024-3-5")},
         {QStringLiteral("p2"), Value(Money::fromUnits(12345))}},
        {{QStringLiteral("p0"), Value(QDate(2024, 3, 5))},
         {QStringLiteral("p1"), QStringLiteral("05")},
         {QStringLiteral("p2"), QStringLiteral("'; drop table s_ls; --")}},
    };
    StatementGenerator generator(20261212);
    int ran = 0;
    for (int i = 0; i < 3000; ++i) {
        const QString jet = generator.next();
        SCOPED_TRACE(jet.toStdString());
        try {
            // A DbError from building the Query, from translateJet or from running the statement
            // is a clean refusal; returnsRows decides between open() and execute().
            Query q(db.connection(), jet, parameters[i % 3]);
            if (translateJet(jet).returnsRows)
                q.open();
            else
                q.execute();
            // Only statements that got through translation and ran count toward the threshold
            // below.
            ++ran;
        } catch (const DbError&) {
        } catch (const std::exception& e) {
            // Any other std::exception is recorded but the loop goes on, so one run reports every
            // such statement.
            ADD_FAILURE() << "not a DbError: " << e.what();
        }
    }
    // The corpus is worth its time only if a good share of it gets through translation.
    EXPECT_GT(ran, 300);
    // The writes all target s_fuzz, so s_zhichu must still hold exactly the two rows inserted
    // above.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_zhichu")).toInt(), 2);
}

} // namespace
