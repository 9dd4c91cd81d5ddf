#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

#include <sqlite3.h>

// Books as earlier versions of the program wrote them, built from every schema the
// program ever wrote (tests/data/books, taken from the history of data/schema.sql).

// The schema scripts, oldest first.
inline QStringList oldSchemaFiles()
{
    const QDir dir(QStringLiteral(VORMEL_OLD_BOOKS_DIR));
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

// A plain handle on a book, for writing it as another build or tool would.
class RawBook final
{
public:
    explicit RawBook(const QString& fileName)
    {
        sqlite3* raw = nullptr;
        sqlite3_open(fileName.toUtf8().constData(), &raw);
        m_db.reset(raw);
    }
    sqlite3* get() const { return m_db.get(); }
    // Runs statements; returns SQLite's error message, empty on success.
    QString exec(const QByteArray& sql) const
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db.get(), sql.constData(), nullptr, nullptr, &error) == SQLITE_OK)
            return {};
        const QString message = QString::fromUtf8(error ? error : "error");
        sqlite3_free(error);
        return message;
    }
    // Every row of a statement, its columns joined by '|' (Null as <null>).
    QStringList rows(const QByteArray& sql) const
    {
        sqlite3_stmt* raw = nullptr;
        QStringList out;
        if (sqlite3_prepare_v2(m_db.get(), sql.constData(), -1, &raw, nullptr) != SQLITE_OK)
            return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db.get()))};
        while (sqlite3_step(raw) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(raw); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, i));
                row << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
            }
            out << row.join(u'|');
        }
        sqlite3_finalize(raw);
        return out;
    }

private:
    struct Close
    {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Close> m_db;
};

// Writes a book with `schemaFile` as the build that had it made one, then fills it as a
// family would have: names longer than today's widths included, which the builds before
// the widths let through and the later ones keep from a book brought forward (so the
// width triggers of a later schema are set aside while it is filled).
inline void writeOldBook(const QString& fileName, const QString& schemaFile)
{
    QFile script(schemaFile);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << schemaFile.toStdString();
    RawBook book(fileName);
    ASSERT_EQ(book.exec("BEGIN;\n" + script.readAll() + "\nCOMMIT;"), QString());
    const QStringList triggers =
        book.rows("select name || char(31) || sql from sqlite_master where type = 'trigger' "
                  "order by rowid");
    for (const QString& trigger : triggers)
        ASSERT_EQ(book.exec("drop trigger \"" + trigger.section(QChar(31), 0, 0).toUtf8() + '"'),
                  QString());
    const QByteArray longName = QString(60, u'长').toUtf8();
    ASSERT_EQ(
        book.exec("update sys_sys set skinx = 'pskinbag3.dll', isuser = '小王', isji = 1;"
                  "insert into s_user (s_name, s_pwd, s_other) values ('小王', '123', '儿子');"
                  "insert into s_user (s_name) values ('" +
                  longName +
                  "');"
                  "insert into s_zhanghu (z_name, z_zero) values ('现金', 100.5);"
                  "insert into s_zhanghu (z_name, z_zero) values ('" +
                  longName +
                  "', 0);"
                  "insert into s_fl_z (f_name, f_pinyin) values ('餐饮', 'cy');"
                  "insert into s_fl_z (f_id, f_name, f_pinyin) values (1, '午餐', 'wc');"
                  "insert into s_fl_z (f_id, f_name) values (1, '" +
                  longName +
                  "');"
                  "insert into s_fl_s (f_name) values ('工资');"
                  "insert into s_fl_s (f_id, f_name) values (1, '月薪');"
                  "insert into s_zhichu (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, "
                  "s_date) values (2, 12.3456, 2, '午饭', 1, '2024-03-01');"
                  "insert into s_shouru (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, "
                  "s_date) values (2, 8000, 1, '三月', 1, '2024-03-05');"
                  "insert into s_zhanghuzz (zh1, zh2, zXmoney, zdate) values (1, 2, 50, "
                  "'2024-03-02');"
                  "insert into s_jie_r (j_date, j_chuMoney, j_jiege, j_jiekuanren, z_id) "
                  "values ('2024-01-01', 500, '老李', 1, 1);"
                  "insert into s_jie_r_h (h_jid, h_zid, h_date, h_jine) values (1, 1, "
                  "'2024-02-01', 100);"
                  "insert into s_yushuan (f_id, y_money) values (1, 900);"
                  "insert into s_jihua_z (j_name, j_sdate, j_edate, j_jine) values ('旅行', "
                  "'2024-01-01', '2024-12-31', 5000);"
                  "insert into s_riji (XDate, xother) values ('2024-03-03', '{\\rtf1 晴}');"
                  "delete from s_zhichu where id > 1;"),
        QString());
    for (const QString& trigger : triggers)
        ASSERT_EQ(book.exec(trigger.section(QChar(31), 1).toUtf8()), QString());
}

// The tables of a book with their columns, comma-joined.
inline QStringList tableColumns(const RawBook& book)
{
    return book.rows("select name || ':' || (select group_concat(name, ',') from "
                     "pragma_table_info(m.name)) from sqlite_master as m where type = 'table' "
                     "order by name");
}

// Every row of the given tables (tableColumns of the book before), as text: what must come
// through a migration whole.
inline QStringList bookRows(const RawBook& book, const QStringList& tables)
{
    QStringList rows;
    for (const QString& table : tables) {
        const QString name = table.section(u':', 0, 0);
        const QString columns = table.section(u':', 1);
        for (const QString& row : book.rows(
                 QStringLiteral("select %1 from %2 order by rowid").arg(columns, name).toUtf8()))
            rows << name + u':' + row;
    }
    return rows;
}
