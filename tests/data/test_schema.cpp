/*
 * Checks the fresh book made by createDatabase through TestDb: only the required rows exist,
 * category names are required and unique, defaults are set, text widths are enforced, an existing
 * file is never overwritten and the program's version is stored. Each test builds its own TestDb,
 * so rows added in one test never reach another.
 */
#include "testdb.h"

#include "db/dberror.h"
#include "migration.h"
#include "schema.h"

#include <QFile>

TEST(Schema, NewDatabaseHoldsTheRequiredRowsOnly)
{
    TestDb db;
    // sys_sys row 1 and the single user with an empty password are the only rows a new book holds.
    EXPECT_EQ(db.column(QStringLiteral("select skinx & '|' & isji from sys_sys where id=1")),
              QStringList{QStringLiteral("pskinbag1.dll|0")});
    EXPECT_EQ(db.column(QStringLiteral("select id & '|' & s_pwd from s_user")),
              QStringList{QStringLiteral("1|")});
    // Every listed table and view must be empty, the two views included.
    for (const char* table :
         {"s_zhanghu", "s_fl_s", "s_fl_z", "s_shouru", "s_zhichu", "s_zhanghuzz", "s_jie_r",
          "s_jie_c", "s_jie_r_h", "s_jie_c_h", "s_yushuan", "s_jihua_s", "s_jihua_z", "s_riji",
          "s_ls", "s_renls", "s_jie_ls", "v_shouru", "v_zhichu"})
        EXPECT_EQ(
            db.scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table)))
                .toInt(),
            0)
            << table;
}

TEST(Schema, CategoryNamesAreRequiredAndUniqueOverBothLevels)
{
    TestDb db;
    db.exec(QStringLiteral("insert into s_fl_z (f_name) values ('餐饮')"));
    db.exec(QStringLiteral(
        "insert into s_fl_s (f_name) values ('餐饮')")); // the other tree is separate
    // Each statement must throw: a minor repeating a major's name, an empty name, a null name, and
    // a missing name.
    const char* refused[] = {
        "insert into s_fl_z (f_id, f_name) values (1, '餐饮')",
        "insert into s_fl_z (f_name) values ('')",
        "insert into s_fl_z (f_name) values (null)",
        "insert into s_fl_z (f_id) values (1)",
    };
    for (const char* s : refused)
        EXPECT_THROW(db.exec(QString::fromUtf8(s)), DbError) << s;
    // The single surviving row is the major inserted first, which got f_id 0 from the column
    // default.
    EXPECT_EQ(db.scalar(QStringLiteral("select f_id from s_fl_z")).toInt(), 0)
        << "a major takes f_id 0 by default";
}

TEST(Schema, CreationNeverOverwritesAFile)
{
    TestDb db;
    db.exec(QStringLiteral("insert into s_zhanghu (z_name) values ('现金')"));
    // createDatabase on a path that already holds a book throws, and the account row added first
    // is still there.
    EXPECT_THROW(createDatabase(db.path()), DbError);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from s_zhanghu")).toInt(), 1);
}

TEST(Schema, DebtsStartUnrepaidAndMoneyDefaultsToZero)
{
    TestDb db;
    // Only the other amount or the category is given, so the checked money column comes from its
    // default, read back as text 0.
    db.exec(QStringLiteral("insert into s_jie_r (j_chuMoney) values (10)"));
    db.exec(QStringLiteral("insert into s_yushuan (f_id) values (1)"));
    EXPECT_EQ(db.scalar(QStringLiteral("select j_ruMoney from s_jie_r")).toText(),
              QStringLiteral("0"));
    EXPECT_EQ(db.scalar(QStringLiteral("select y_money from s_yushuan")).toText(),
              QStringLiteral("0"));
}

// Every text column holds the width the pages assume and refuses a longer text, whether a
// row brings it in or an edit does.
TEST(Schema, TextColumnsHoldTheirWidthAndNoMore)
{
    struct Width
    {
        const char* table;
        const char* column;
        int width;
    };
    const Width widths[] = {
        {"s_user", "s_name", 50},      {"s_user", "s_pwd", 50},       {"s_user", "s_other", 250},
        {"s_zhanghu", "z_name", 50},   {"s_fl_s", "f_name", 50},      {"s_fl_z", "f_name", 50},
        {"s_shouru", "s_other", 250},  {"s_zhichu", "s_other", 250},  {"s_zhanghuzz", "other", 250},
        {"s_jie_r", "j_jiege", 50},    {"s_jie_r", "j_other", 250},   {"s_jie_c", "j_jiege", 50},
        {"s_jie_c", "j_other", 250},   {"s_jie_r_h", "h_name", 50},   {"s_jie_r_h", "h_other", 250},
        {"s_jie_c_h", "h_name", 50},   {"s_jie_c_h", "h_other", 250}, {"s_jihua_s", "j_name", 100},
        {"s_jihua_s", "j_other", 200}, {"s_jihua_z", "j_name", 100},  {"s_jihua_z", "j_other", 200},
        {"s_riji", "x1", 50},          {"s_riji", "x2", 50},
    };
    TestDb db;
    for (const Width& w : widths) {
        const QString table = QString::fromLatin1(w.table);
        const QString column = QString::fromLatin1(w.column);
        SCOPED_TRACE(table.toStdString() + "." + column.toStdString());
        const QString insert = QStringLiteral("insert into %1 (%2) values (:v)").arg(table, column);
        const QString update = QStringLiteral("update %1 set %2 = :v").arg(table, column);
        // Example for s_user.s_name: 50 copies of 宽 are stored, 51 of 长 are refused with a message
        // naming s_name and 50, and an update to 51 characters is refused as well.
        db.exec(insert, {{QStringLiteral("v"), QString(w.width, u'宽')}});
        try {
            db.exec(insert, {{QStringLiteral("v"), QString(w.width + 1, u'长')}});
            ADD_FAILURE() << "a longer text was stored";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(
                QStringLiteral("%1 不能超过 %2 个字符").arg(column).arg(w.width)))
                << e.message().toStdString();
        }
        EXPECT_THROW(db.exec(update, {{QStringLiteral("v"), QString(w.width + 1, u'改')}}),
                     DbError);
        // Exactly one row keeps the full width, so the refused update changed no row, not even the
        // one inserted above.
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from %1 where length(%2) = %3")
                                .arg(table, column)
                                .arg(w.width))
                      .toInt(),
                  1);
    }
}

TEST(Schema, ANewBookCarriesTheProgramsVersion)
{
    TestDb db;
    EXPECT_EQ(db.scalar(QStringLiteral("select user_version from pragma_user_version")).toInt(),
              programBookVersion());
    // The version must be at least 1, so a book with user_version 0 is never counted as current.
    EXPECT_GE(programBookVersion(), 1);
}
