/*
 * Runs vormel-import as a separate process on a bill written into the test book's folder, where
 * the book holds one account and one major and minor category each for income and expense. The
 * checks cover a dry run, a real import with its balance, a repeat that finds every record already
 * present, and refusals that leave the book's bytes unchanged: a file it cannot read, a line whose
 * amount does not parse, an unknown account, and a workbook without the readers module beside the
 * tool.
 */
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

struct ToolRun
{
    int exitCode;
    QString out;
    QString err;
};

ToolRun runImport(const QStringList& args,
                  const QString& program = QStringLiteral(VORMEL_BIN_DIR "/vormel-import"))
{
    QProcess p;
    p.start(program, args);
    // QProcess waits at most 30 seconds; the exit code and both output streams are read once the
    // wait ends.
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A 微信支付 bill as its CSV export writes it: the block above the title row, amounts with
// "¥", a transfer to oneself, a payment that failed and a refund.
const char* const WeChatBill =
    "微信支付账单明细,,,,,,,,\n"
    "微信昵称：[小王],,,,,,,,\n"
    "起始时间：[2024-03-01 00:00:00] 终止时间：[2024-03-31 23:59:59],,,,,,,,\n"
    "导出类型：[全部],,,,,,,,\n"
    "共5笔记录,,,,,,,,\n"
    "----------------------微信支付账单明细列表--------------------,,,,,,,,\n"
    "交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\n"
    "2024-03-10 12:01:02,商户消费,美团,\"外卖, 两份\",支出,¥28.16,零钱,支付成功,"
    "4200001\t,M001\t,/\n"
    "2024-03-11 09:00:00,转账,小李,/,收入,¥100.00,/,已存入零钱,1000050001\t,/,/\n"
    "2024-03-12 10:00:00,零钱提现,招商银行(1234),/,/,¥50.00,零钱,提现已到账,"
    "1000050002\t,/,/\n"
    "2024-03-13 18:30:00,商户消费,便利店,饮料,支出,¥6.50,零钱,支付失败,4200002\t,M002\t,/\n"
    "2024-03-14 08:00:00,扫二维码付款,早餐店,/,支出,¥9.00,零钱,支付成功,4200003\t,/,/\n";

class ImportTool : public DbTest
{
protected:
    ImportTool()
    {
        // The account starts at 0, so its balance after import is exactly what the imported
        // records add up to.
        db.exec(u"insert into s_zhanghu (z_name, z_zero) values ('微信零钱', 0)"_s);
        db.exec(u"insert into s_fl_z (f_id, f_name) values (0, '餐饮')"_s);
        db.exec(u"insert into s_fl_z (f_id, f_name) values (1, '午餐')"_s);
        db.exec(u"insert into s_fl_s (f_id, f_name) values (0, '其他收入')"_s);
        db.exec(u"insert into s_fl_s (f_id, f_name) values (1, '转账收入')"_s);
        // The connection is closed before any tool process opens the file.
        db.connection().close();
        QFile bill(billPath);
        bill.open(QIODevice::WriteOnly);
        // billPath is ready here because the base's db is built before this member's initializer
        // runs.
        bill.write(WeChatBill);
    }

    QStringList args(const QStringList& files, const QStringList& more = {}) const
    {
        // The book path comes first, then the bills, then the three defaults the tool requires,
        // then any extra flags such as --dry-run.
        return QStringList{db.path()} + files +
               QStringList{u"--account"_s, u"微信零钱"_s,          u"--expense-category"_s,
                           u"午餐"_s,      u"--income-category"_s, u"转账收入"_s} +
               more;
    }
    QStringList records()
    {
        // One text per record, marked 支 or 收, with date, amount and note joined by '|'; `&` joins
        // text in the Jet dialect.
        return db.column(u"select '支' & s_date & '|' & s_jine & '|' & s_other from s_zhichu "
                         u"union all select '收' & s_date & '|' & s_jine & '|' & s_other from "
                         u"s_shouru"_s);
    }

    const QString billPath = db.dir() + u"/微信支付账单.csv"_s;
};

TEST_F(ImportTool, ImportsWhatThePreviewTicksOnceAndSaysSoPerFile)
{
    // Of the five bill lines, three are imported and two are left out, matching the transfer to
    // oneself and the failed payment that the bill's description mentions.
    const QString expected =
        billPath + u": 微信支付, imported 3 (income 1, expense 2), already in the book 0, "
                   u"left out 2\n"_s;
    const ToolRun dry = runImport(args({billPath}, {u"--dry-run"_s}));
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_EQ(dry.out, expected);
    EXPECT_EQ(records(), QStringList()) << "a dry run writes nothing";

    const ToolRun first = runImport(args({billPath}));
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, expected);
    EXPECT_EQ(records().size(), 3);
    // Worked from the bill: 0 + 100.00 − 28.16 − 9.00 = 62.84.
    EXPECT_EQ(db.scalar(u"select z_yue from s_zhanghu"_s).toText(), u"62.84"_s);

    // The same file again imports nothing: all three are counted as already in the book, and the
    // row count stays 3.
    const ToolRun again = runImport(args({billPath}));
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, billPath + u": 微信支付, imported 0 (income 0, expense 0), already in "
                                    u"the book 3, left out 2\n"_s);
    EXPECT_EQ(records().size(), 3);
}

TEST_F(ImportTool, AFileItCannotReadStopsEverythingBeforeAWrite)
{
    const QString other = db.dir() + u"/notes.csv"_s;
    QFile notes(other);
    notes.open(QIODevice::WriteOnly);
    notes.write("just,some\ntext,here\n");
    notes.close();
    const QByteArray before = fileHash(db.path());
    // The readable bill comes first, yet the unreadable second file stops the run: no output line
    // for either, and the book's hash is unchanged.
    const ToolRun run = runImport(args({billPath, other}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(other)) << run.err.toStdString();
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(fileHash(db.path()), before);

    // A line whose amount does not read: the whole file is refused, never half-imported.
    QFile broken(billPath);
    broken.open(QIODevice::Append);
    // The amount on this appended line is not a number, so the whole bill is refused, and the
    // message contains "第 ".
    broken.write("2024-03-15 08:00:00,商户消费,早餐店,/,支出,¥九块,零钱,支付成功,4200004\t,/,/\n");
    broken.close();
    const ToolRun malformed = runImport(args({billPath}));
    EXPECT_EQ(malformed.exitCode, 1);
    EXPECT_TRUE(malformed.err.contains(u"第 "_s)) << malformed.err.toStdString();
    EXPECT_EQ(malformed.out, QString());
    EXPECT_EQ(fileHash(db.path()), before);

    const ToolRun unknown = runImport(QStringList{db.path(), billPath, u"--account"_s,
                                                  u"无此账户"_s, u"--expense-category"_s, u"午餐"_s,
                                                  u"--income-category"_s, u"转账收入"_s});
    // An account the book does not hold is refused by name before anything is written.
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains(u"无此账户"_s)) << unknown.err.toStdString();
    EXPECT_EQ(fileHash(db.path()), before);
    // Without the three defaults the arguments are incomplete, which is exit 2 rather than 1.
    EXPECT_EQ(runImport({db.path(), billPath}).exitCode, 2) << "the defaults are required";
}

// The workbook readers live in a module of the program folder, loaded by the first
// workbook: beside it the tool reads one (here a damaged one, refused as damaged); a copy
// of the tool in a folder without it refuses the bill by naming the missing module, and
// writes nothing.
TEST_F(ImportTool, AWorkbookNeedsTheReadersModuleOfTheProgramFolder)
{
    const QString workbook = db.dir() + u"/账单.xlsx"_s;
    QFile damaged(workbook);
    damaged.open(QIODevice::WriteOnly);
    // The content starts like a zip archive but is not one, so the readers module reports it
    // damaged.
    damaged.write("PK\x03\x04 not a zip at all");
    damaged.close();
    const QByteArray before = fileHash(db.path());

    const ToolRun beside = runImport(args({workbook}));
    EXPECT_EQ(beside.exitCode, 1);
    EXPECT_TRUE(beside.err.contains(u"XLSX 文件已损坏"_s)) << beside.err.toStdString();

    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(u"vormel-import"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORMEL_BIN_DIR "/vormel-import"), copy));
    // The copied tool sits in a folder without vormel-billformats.so, so it refuses the workbook
    // by naming that module, and the book's hash stays unchanged.
    const ToolRun without = runImport(args({workbook}), copy);
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_TRUE(without.err.contains(u"vormel-billformats.so"_s)) << without.err.toStdString();
    EXPECT_EQ(fileHash(db.path()), before);
}

} // namespace
