/*
 * Checks that text a user types travels as bound parameters and through RecordSet batches without
 * being read as SQL, and that a batch holding a value a money column cannot take is refused as a
 * whole. Each test builds its own TestDb, so no rows carry over between tests. The failed batch
 * leaves both the stored rows and the held edits as they were.
 */
#include "testdb.h"

#include "db/dberror.h"
#include "db/recordset.h"

// Text a user may type is data: bound as a parameter it is stored and found unchanged.
TEST(BadInput, HostileTextIsStoredAndFoundUnchanged)
{
    TestDb db;
    // The texts hold SQL quotes, LIKE wildcards, a backslash, statement and comment separators, a
    // Jet date literal, a parameter marker, brackets, a full-width quote and the empty string.
    const char* texts[] = {
        "O'Brien",      "say \"hi\"", "100%",       "a_b",
        "back\\slash",  "semi;colon", "-- comment", "'; drop table s_fl_z; --",
        "#2024-03-05#", ":t1",        "[x]",        "a & b",
        "全角＇引号",   "",
    };
    for (const char* raw : texts) {
        SCOPED_TRACE(raw);
        const QString text = QString::fromUtf8(raw);
        db.exec(
            QStringLiteral(
                "insert into s_zhichu (f_fenleiid,s_jine,s_userid, s_other, s_zhanghuid,s_date) "
                "values (1, 1, 1, :o, 1, '2024-03-05')"),
            {{QStringLiteral("o"), text}});
        EXPECT_EQ(db.column(QStringLiteral("select s_other from s_zhichu where s_other=:o"),
                            {{QStringLiteral("o"), text}}),
                  QStringList{text});
        // Clearing after each text keeps the lookup to one row, so the exact one-element list
        // comparison holds.
        db.exec(QStringLiteral("delete from s_zhichu"));
    }
    // s_fl_z still answering a count shows the drop text in the list was stored, not run.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_fl_z")).toInt(), 0)
        << "the table is still there";
}

TEST(BadInput, NamesWithQuotesGoThroughTheBatch)
{
    TestDb db;
    RecordSet list(db.connection(), QStringLiteral("s_fl_s"));
    list.open(QStringLiteral("select * from s_fl_s"));
    for (const char* raw : {"it's", "\"q\"", "50%_off", "x\\y"})
        list.setValue(list.append(), QStringLiteral("f_name"), QString::fromUtf8(raw));
    list.applyBatch();
    EXPECT_EQ(db.column(QStringLiteral("select f_name from s_fl_s order by id")),
              (QStringList{QStringLiteral("it's"), QStringLiteral("\"q\""),
                           QStringLiteral("50%_off"), QStringLiteral("x\\y")}));
    // The first appended row gets id 1, and the quoted name is found by exact bound comparison.
    EXPECT_EQ(db.scalar(QStringLiteral("select id from s_fl_s where f_name=:n"),
                        {{QStringLiteral("n"), QStringLiteral("it's")}})
                  .toInt(),
              1);
}

// A money column receives an amount or nothing: typed text that is no amount fails the
// whole batch, the held edits stay, and the stored rows keep their values.
TEST(BadInput, ABatchEditWithTextThatIsNoAmountIsRefused)
{
    TestDb db;
    db.exec(QStringLiteral(
        "insert into s_zhichu (s_jine, s_date, s_other) values (5, '2024-03-05', 'a')"));
    db.exec(QStringLiteral(
        "insert into s_zhichu (s_jine, s_date, s_other) values (6, '2024-03-06', 'b')"));
    RecordSet list(db.connection(), QStringLiteral("s_zhichu"));
    list.open(QStringLiteral("select * from s_zhichu order by id"));
    list.setValue(0, QStringLiteral("s_jine"), QStringLiteral("7.5"));
    // Row 0 gets a valid amount and row 1 text that is no amount, so the stored values after the
    // failure show row 0 was not written either.
    list.setValue(1, QStringLiteral("s_jine"), QStringLiteral("12元"));
    list.setValue(list.append(), QStringLiteral("s_other"), QStringLiteral("new"));
    try {
        list.applyBatch();
        ADD_FAILURE() << "the batch was written";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("不是金额"))) << e.what();
    }
    // & joins texts, so each row reads as name=amount.
    EXPECT_EQ(db.column(QStringLiteral("select s_other & '=' & s_jine from s_zhichu order by id")),
              (QStringList{QStringLiteral("a=5"), QStringLiteral("b=6")}));
    // The edits stay held after the failure, so 12元 can be corrected and the batch applied again.
    EXPECT_TRUE(list.hasPendingChanges());
    EXPECT_EQ(list.value(1, QStringLiteral("s_jine")).toText(), QStringLiteral("12元"));
}
