#include "testdb.h"

#include "db/recordset.h"

// Text a user may type is data: bound as a parameter it is stored and found unchanged.
TEST(BadInput, HostileTextIsStoredAndFoundUnchanged)
{
    TestDb db;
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
        db.exec(QStringLiteral("delete from s_zhichu"));
    }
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
    EXPECT_EQ(db.scalar(QStringLiteral("select id from s_fl_s where f_name=:n"),
                        {{QStringLiteral("n"), QStringLiteral("it's")}})
                  .toInt(),
              1);
}
