/*
 * Exercises the Tsjgl data-management page: showing where the book file lives, listing income or
 * expense records and exporting them to xlsx, backing up and restoring the book, and clearing all
 * bookkeeping tables. The fixture seeds a second user, matching income and expense categories and
 * two accounts with opening balances. addRecord files each record under category 2, user 2 and
 * account 1, so listed rows read 小王, 现金 and 工资 or 餐费. File dialogs and message boxes go through
 * the scripted ui: tests queue file names and answers before a click, then check the recorded
 * messages, progress texts and dialogs. ClearAll puts a row in every table the clear must empty
 * and compares per-table row counts.
 */
#include "datamgmt/tsjgl.h"

#include "bookfile.h"
#include "gridtext.h"
#include "platform/ui/printers.h"
#include "programtest.h"
#include "schema.h"
#include "xlsxsheet.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

class DataManagement : public ProgramTest
{
protected:
    DataManagement()
    {
        db.exec(u"insert into s_user (id, s_name) values (2, '小王')"_s);
        db.exec(
            u"insert into s_fl_s (id, f_id, f_name) values (1, 0, '职业收入'), (2, 1, '工资')"_s);
        db.exec(u"insert into s_fl_z (id, f_id, f_name) values (1, 0, '食品'), (2, 1, '餐费')"_s);
        db.exec(u"insert into s_zhanghu (id, z_name, z_zero) values (1, '现金', 500), "
                u"(2, '工资卡', 1200.5)"_s);
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~DataManagement() override { Page::setModuleOpener(nullptr); }

    void addRecord(const QString& table, const QString& day, const QString& amount,
                   const QString& remark = {})
    {
        // Category 2 is 工资 in the income tree and 餐费 in the expense tree, so one insert works for
        // both tables.
        db.exec(u"insert into "_s + table +
                    u" (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, s_date) "
                    u"values (2, :jine, 2, :other, 1, :day)"_s,
                {{u"jine"_s, Money::fromText(amount)}, {u"other"_s, remark}, {u"day"_s, day}});
    }

    Tsjgl& open()
    {
        page = std::make_unique<Tsjgl>();
        page->create();
        page->show();
        return *page;
    }
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // Button3 shows the export panel first, so the radio buttons and pickers are set on a visible
    // panel. RadioButton2 chooses expenses, RadioButton1 income, and Button43 runs the query.
    void query(bool expense, QDate from, QDate to)
    {
        click(page->Button3);
        (expense ? page->RadioButton2 : page->RadioButton1)->setChecked(true);
        page->d1->setDate(from);
        page->d2->setDate(to);
        click(page->Button43);
    }
    // db.dir() is the folder holding the book, kdb.dll. Exports, backups and safety copies all
    // land there, so filesInDir shows every file an action leaves behind.
    QString inDir(const QString& name) const { return QDir(db.dir()).filePath(name); }
    // Sorted by name so that the expected lists can be written in a fixed order.
    QStringList filesInDir() const { return QDir(db.dir()).entryList(QDir::Files, QDir::Name); }
    int count(const QString& table)
    {
        return db.scalar(u"select count(*) from "_s + table).toInt();
    }

    std::unique_ptr<Tsjgl> page;
    std::vector<int> opened;
};

TEST_F(DataManagement, OpensWithFourButtonsAndTheExportPanelHidden)
{
    Tsjgl& p = open();
    const std::pair<QPushButton*, QString> buttons[] = {
        {p.Button1, u"数据库备份到文件"_s},
        {p.Button2, u"数据库从文件还原"_s},
        {p.Button3, u"数据导出到Excel"_s},
        {p.Button5, u"清空所有记账信息"_s},
    };
    // The four buttons share x, width and height and differ only in their top edge.
    const int tops[] = {72, 160, 240, 320};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[i].first->text(), buttons[i].second);
        EXPECT_EQ(buttons[i].first->geometry(), QRect(384, tops[i], 417, 65));
        EXPECT_TRUE(buttons[i].first->font().bold());
    }
    EXPECT_FALSE(p.Panel1->isVisible());
    EXPECT_EQ(p.Panel1->geometry(), QRect(301, 43, 590, 425));
    ASSERT_NE(p.Image2, nullptr);
    // Image2 must ask for module 24 and show no message.
    click(p.Image2);
    EXPECT_EQ(opened, std::vector<int>{24});
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(DataManagement, ShowsWhereTheBookIsKept)
{
    // The label must show the absolute native path whichever way the book was opened.
    const QString expected = QDir::toNativeSeparators(QFileInfo(db.path()).absoluteFilePath());
    for (bool fromCurrentFolder : {false, true}) {
        SCOPED_TRACE(fromCurrentFolder ? "named from the current folder" : "named in full");
        // With the book's folder as the working folder, a bare file name resolves to the same book
        // as the full path.
        InFolder here(db.dir());
        Connection::shared().open(fromCurrentFolder ? QFileInfo(db.path()).fileName() : db.path());
        Tsjgl& p = open();
        EXPECT_EQ(p.bookLocationLabel()->text(), expected);
        EXPECT_EQ(p.bookLocationLabel()->toolTip(), expected);
        EXPECT_TRUE(p.bookLocationLabel()->isVisible());
    }
}

TEST_F(DataManagement, ALongPathToTheBookKeepsItsStartAndItsFileName)
{
    // Three folders of 40 wide characters make a path far wider than the label. The shown text
    // must fit the label's width yet keep the path's first four characters and the file name,
    // while the tooltip carries the whole path.
    const QString part = QString(40, u'账');
    const QString folder = inDir(QStringList{part, part, part}.join(u'/'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString book = QDir(folder).filePath(u"kdb.dll"_s);
    createDatabase(book);
    Connection::shared().open(book);
    const QLabel& shown = *open().bookLocationLabel();
    EXPECT_LE(shown.fontMetrics().horizontalAdvance(shown.text()), shown.width());
    EXPECT_TRUE(shown.text().startsWith(QDir::toNativeSeparators(db.dir()).left(4)))
        << shown.text().toStdString();
    EXPECT_TRUE(shown.text().endsWith(u"/kdb.dll"_s)) << shown.text().toStdString();
    EXPECT_EQ(shown.toolTip(), QDir::toNativeSeparators(book));
}

TEST_F(DataManagement, ExportPanelOpensWithIncomeThirtyDaysBackToTodayAndAnEmptyList)
{
    addRecord(u"s_shouru"_s, u"2024-03-10"_s, u"100"_s);
    Tsjgl& p = open();
    click(p.Button3);
    EXPECT_TRUE(p.Panel1->isVisible());
    EXPECT_TRUE(p.RadioButton1->isChecked());
    EXPECT_FALSE(p.RadioButton2->isChecked());
    // 30 days before 2024-03-15 is 2024-02-14, since 2024's February has 29 days.
    EXPECT_EQ(p.d1->date(), QDate(2024, 2, 14));
    EXPECT_EQ(p.d2->date(), QDate(2024, 3, 15));
    // The list starts empty with its six columns even though an income record lies in the default
    // range, so nothing is queried until asked.
    EXPECT_EQ(p.DBGridEh1->gridModel()->rowCount(), 0);
    EXPECT_EQ(p.DBGridEh1->gridModel()->columnCount(), 6);
    EXPECT_EQ(p.Label1->text(), u"返回"_s);
    // 返回 hides the panel; the choices and the list survive until it shows again.
    query(true, QDate(2024, 3, 1), QDate(2024, 3, 15));
    click(p.Label1);
    EXPECT_FALSE(p.Panel1->isVisible());
    click(p.Button3);
    EXPECT_TRUE(p.RadioButton2->isChecked());
    EXPECT_EQ(p.d1->date(), QDate(2024, 3, 1));
}

TEST_F(DataManagement, QueryListsTheChosenKindOfTheWholeRangeWithBothEndDays)
{
    // The records straddle both ends: 02-29 and 03-11 fall outside 03-01..03-10, leaving 2 + 3.5 =
    // 5.5 in the footer.
    addRecord(u"s_shouru"_s, u"2024-02-29"_s, u"1"_s);
    addRecord(u"s_shouru"_s, u"2024-03-01"_s, u"2"_s, u"三月一日"_s);
    addRecord(u"s_shouru"_s, u"2024-03-10"_s, u"3.5"_s);
    addRecord(u"s_shouru"_s, u"2024-03-11"_s, u"4"_s);
    addRecord(u"s_zhichu"_s, u"2024-03-01"_s, u"20.25"_s, u"午饭"_s);
    addRecord(u"s_zhichu"_s, u"2024-03-10"_s, u"30"_s);
    open();
    query(false, QDate(2024, 3, 1), QDate(2024, 3, 10));
    QStringList shown = lines(page->DBGridEh1);
    shown.sort();
    // Amounts appear as plain numbers here, unlike the currency text of the report pages.
    EXPECT_EQ(shown, (QStringList{u"小王|2024-03-01|现金|2|工资|三月一日"_s,
                                  u"小王|2024-03-10|现金|3.5|工资|"_s}));
    EXPECT_EQ(footer(page->DBGridEh1), u"总计：|||5.5||"_s);
    query(true, QDate(2024, 3, 1), QDate(2024, 3, 10));
    shown = lines(page->DBGridEh1);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{u"小王|2024-03-01|现金|20.25|餐费|午饭"_s,
                                  u"小王|2024-03-10|现金|30|餐费|"_s}));
    // A start after the end matches no day at all.
    query(true, QDate(2024, 3, 10), QDate(2024, 3, 1));
    EXPECT_EQ(page->DBGridEh1->gridModel()->rowCount(), 0) << "a range that starts after its end";
}

// The export read back with unzip and an XML reader: one sheet, the grid's titles, every
// row with amounts as numbers shown with two decimals and days as dates.
TEST_F(DataManagement, ExportWritesEveryRowOfTheChosenKindToOneWorksheet)
{
    // The remark with & and <> checks that text survives the XML of the sheet, and "=1+1" must
    // come back as the same text. The 03-11 record and the income record must both be left out.
    addRecord(u"s_zhichu"_s, u"2024-03-01"_s, u"20.25"_s, u"午饭 & <汤>"_s);
    addRecord(u"s_zhichu"_s, u"2024-03-05"_s, u"0.1"_s);
    addRecord(u"s_zhichu"_s, u"2024-03-10"_s, u"0.2"_s, u"=1+1"_s);
    addRecord(u"s_zhichu"_s, u"2024-03-11"_s, u"99"_s);
    addRecord(u"s_shouru"_s, u"2024-03-05"_s, u"5000"_s);
    open();
    query(true, QDate(2024, 3, 1), QDate(2024, 3, 10));
    // The queued name has no extension; the file is expected with .xlsx added.
    ui.queueSaveFileName(inDir(u"三月支出"_s));
    click(page->Button4);

    ASSERT_TRUE(QFile::exists(inDir(u"三月支出.xlsx"_s))) << filesInDir().join(u' ').toStdString();
    const XlsxSheet sheet(inDir(u"三月支出.xlsx"_s));
    EXPECT_EQ(sheet.sheets(), 1);
    EXPECT_EQ(sheet.row(1), u"收付款人|时间|账户|金额|项目分类|备注"_s);
    EXPECT_EQ(sheet.rows(), 4);
    QStringList rows = {sheet.row(2), sheet.row(3), sheet.row(4)};
    rows.sort();
    // 2024-03-01 is day 45352 of Excel's calendar.
    EXPECT_EQ(rows,
              (QStringList{u"小王|45352|现金|20.25|餐费|午饭 & <汤>"_s,
                           u"小王|45356|现金|0.1|餐费|"_s, u"小王|45361|现金|0.2|餐费|=1+1"_s}));
    double sum = 0;
    for (int r = 2; r <= 4; ++r) {
        const XlsxSheet::Cell amount = sheet.cell(u"D"_s + QString::number(r));
        EXPECT_EQ(amount.format, u"0.00"_s);
        sum += amount.text.toDouble();
        EXPECT_EQ(sheet.cell(u"B"_s + QString::number(r)).format, u"yyyy-mm-dd"_s);
    }
    // A tolerance is used because 20.25 + 0.1 + 0.2 is not exact in binary doubles.
    EXPECT_NEAR(sum, 20.55, 1e-9);
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << "nothing is shown after an export";
}

// No query is run first: the export uses the panel's defaults, income from 30 days back, which
// takes in the 03-05 record.
TEST_F(DataManagement, ExportNameGetsXlsxUnlessItEndsWithIt)
{
    addRecord(u"s_shouru"_s, u"2024-03-05"_s, u"5000"_s);
    open();
    // Only a name ending in .xlsx, in any letter case, is kept as chosen; even .xls gets .xlsx
    // appended.
    const std::pair<QString, QString> cases[] = {
        {u"x.xls"_s, u"x.xls.xlsx"_s},
        {u"report"_s, u"report.xlsx"_s},
        {u"report.xlsx"_s, u"report.xlsx"_s},
        {u"REPORT2.XLSX"_s, u"REPORT2.XLSX"_s},
    };
    for (const auto& [chosen, written] : cases) {
        SCOPED_TRACE(chosen.toStdString());
        ui.queueSaveFileName(inDir(chosen));
        click(page->Button4);
        EXPECT_EQ(XlsxSheet(inDir(written)).row(2), u"小王|45356|现金|5000|工资|"_s);
    }
    // Each of the four exports left exactly one file beside the book.
    EXPECT_EQ(filesInDir(),
              (QStringList{u"REPORT2.XLSX"_s, u"kdb.dll"_s, u"report.xlsx"_s, u"x.xls.xlsx"_s}));
    // An existing file is replaced without a question.
    ui.queueSaveFileName(inDir(u"report"_s));
    click(page->Button4);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// Nothing is queued for the save dialog, so it is cancelled. The record added after the panel
// opened still shows, so Button4 requeries the list before asking for a file name.
TEST_F(DataManagement, CancelledExportLeavesTheListRefreshedAndWritesNothing)
{
    Tsjgl& p = open();
    click(p.Button3);
    addRecord(u"s_shouru"_s, u"2024-03-05"_s, u"5000"_s);
    click(p.Button4);
    EXPECT_EQ(p.DBGridEh1->gridModel()->rowCount(), 1);
    EXPECT_EQ(filesInDir(), QStringList{u"kdb.dll"_s});
    ASSERT_EQ(ui.fileDialogs().size(), 1u);
    EXPECT_EQ(ui.fileDialogs()[0].filter, QString());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// Writing into a folder that does not exist must end in an error box rather than a silent return.
TEST_F(DataManagement, ExportIntoAMissingFolderReachesTheErrorBox)
{
    open();
    ui.queueSaveFileName(inDir(u"no-such-folder/x"_s));
    click(page->Button4);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(u"导出到Excel失败"_s))
        << ui.messages()[0].text.toStdString();
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
}

TEST_F(DataManagement, BackupAsksForAFileAndWritesTheBookWithBak)
{
    Tsjgl& p = open();
    // With no file name queued, the first dialog is cancelled and shows no message.
    click(p.Button1);
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << "cancelled";
    ASSERT_EQ(ui.fileDialogs().size(), 1u);
    EXPECT_EQ(ui.fileDialogs()[0].caption, u"数据库备份"_s);
    EXPECT_EQ(ui.fileDialogs()[0].filter, u".bak (*.bak)"_s);
    EXPECT_EQ(ui.fileDialogs()[0].defaultSuffix, u"bak"_s);

    // An older file of the same name is there beforehand; after the backup it must hold a valid
    // book, replaced in place, with no extra file.
    QFile old(inDir(u"家庭.bak"_s));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older backup");
    old.close();
    ui.queueSaveFileName(inDir(u"家庭"_s));
    click(p.Button1);
    EXPECT_EQ(ui.messageTexts(), QStringList{u"数据库备份成功!"_s});
    EXPECT_EQ(ui.progressTexts(), QStringList{u"正在备份数据库，请稍候……"_s});
    EXPECT_NO_THROW(checkBookFile(inDir(u"家庭.bak"_s)));
    EXPECT_EQ(filesInDir(), (QStringList{u"kdb.dll"_s, u"家庭.bak"_s}));
}

TEST_F(DataManagement, RestoreAfterTheQuestionPutsTheBackupInPlace)
{
    addRecord(u"s_shouru"_s, u"2024-03-05"_s, u"5000"_s);
    Tsjgl& p = open();
    // The backup holds one income record; the record added afterwards makes two in the live book.
    ui.queueSaveFileName(inDir(u"b"_s));
    click(p.Button1);
    addRecord(u"s_shouru"_s, u"2024-03-06"_s, u"1"_s);
    ui.clearRecords();

    ui.queueOpenFileName(inDir(u"b.bak"_s));
    // Cancelling the overwrite question must leave the book at two records and write no safety
    // copy.
    ui.queueAnswer(MessageResult::Cancel);
    click(p.Button2);
    EXPECT_EQ(ui.messageTexts(), QStringList{u"还原数据后将覆盖现有数据，是否确定还原数据库？"_s});
    EXPECT_EQ(ui.messages()[0].caption, u"系统提示"_s);
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Question);
    EXPECT_EQ(count(u"s_shouru"_s), 2) << "cancelled: untouched";
    EXPECT_EQ(filesInDir(), (QStringList{u"b.bak"_s, u"kdb.dll"_s}));

    ui.clearRecords();
    // The expected safety-copy name is computed from the book's path and the current clock before
    // the restore runs.
    const QString safetyCopy = QFileInfo(safetyCopyName(db.path(), Clock::now())).fileName();
    ui.queueOpenFileName(inDir(u"b.bak"_s));
    // No answer is queued this time, and the restore goes ahead.
    click(p.Button2);
    EXPECT_EQ(ui.messageTexts(), (QStringList{u"还原数据后将覆盖现有数据，是否确定还原数据库？"_s,
                                              u"数据库还原成功，请重新登陆系统!"_s}));
    EXPECT_EQ(ui.progressTexts(), QStringList{u"正在检查并还原数据库，请稍候……"_s});
    EXPECT_EQ(ui.fileDialogs()[0].filter, u".bak (*.bak)"_s);
    EXPECT_EQ(count(u"s_shouru"_s), 1);
    // The income query afterwards sees one record, so the page reads the restored book rather than
    // stale data.
    query(false, QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(p.DBGridEh1->gridModel()->rowCount(), 1) << "the page reads the restored book";
    EXPECT_TRUE(safetyCopy.startsWith(u"kdb_还原前备份_20240315_"_s)) << safetyCopy.toStdString();
    EXPECT_EQ(filesInDir(), (QStringList{u"b.bak"_s, u"kdb.dll"_s, safetyCopy}));
}

TEST_F(DataManagement, RestoreOfAFileThatIsNoBookIsRefusedWithTheBookUntouched)
{
    addRecord(u"s_shouru"_s, u"2024-03-05"_s, u"5000"_s);
    // A text file named .bak stands in for a backup that is no book.
    QFile text(inDir(u"notes.bak"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("2024-03-05 5000\n");
    text.close();
    const QByteArray before = fileHash(db.path());
    Tsjgl& p = open();
    ui.queueOpenFileName(inDir(u"notes.bak"_s));
    click(p.Button2);
    // The first message is the overwrite question and the second the refusal.
    ASSERT_EQ(ui.messages().size(), 2u);
    const ScriptedUiServices::Message& refused = ui.messages()[1];
    EXPECT_TRUE(
        refused.text.startsWith(u"所选文件不是本软件的有效数据库，没有还原，现有数据未作改动。"_s))
        << refused.text.toStdString();
    EXPECT_EQ(refused.caption, u"系统提示"_s);
    EXPECT_EQ(refused.icon, MessageIcon::Error);
    // The book's bytes are unchanged and no safety copy is left beside it.
    EXPECT_EQ(fileHash(db.path()), before);
    EXPECT_EQ(filesInDir(), (QStringList{u"kdb.dll"_s, u"notes.bak"_s}));
}

class ClearAll : public DataManagement
{
protected:
    ClearAll()
    {
        // Each of the thirteen tables in Cleared gets at least one row, so a table the clear skips
        // would show a count above zero.
        addRecord(u"s_shouru"_s, u"2024-03-05"_s, u"5000"_s);
        addRecord(u"s_zhichu"_s, u"2024-03-05"_s, u"30"_s);
        db.exec(u"insert into s_riji (XDate, xother) values ('2024-03-05', '今天记账')"_s);
        db.exec(u"insert into s_yushuan (f_id, y_money) values (1, 800)"_s);
        db.exec(u"insert into s_zhanghuzz (zh1, zh2, zXmoney, zdate) "
                u"values (1, 2, 10, '2024-03-05')"_s);
        db.exec(u"insert into s_jihua_s (j_name) values ('攒钱')"_s);
        db.exec(u"insert into s_jihua_z (j_name) values ('旅行')"_s);
        db.exec(u"insert into s_jie_r (id, j_jiege) values (1, '老李')"_s);
        db.exec(u"insert into s_jie_r_h (h_jid, h_jine) values (1, 5)"_s);
        db.exec(u"insert into s_jie_c (id, j_jiege) values (1, '老张')"_s);
        db.exec(u"insert into s_jie_c_h (h_jid, h_jine) values (1, 5)"_s);
        db.exec(u"insert into s_daoru (id, d_files) values (1, 'alipay.csv')"_s);
        db.exec(u"insert into s_daoru_jl (d_daoruid, d_provider, d_number, d_table, d_recordid) "
                u"values (1, 'alipay', '2024030522001', 's_zhichu', 1)"_s);
    }
    // Yields "table=count" for every table in Cleared, in list order, so two calls compare
    // directly.
    QStringList counts()
    {
        QStringList out;
        for (const QString& table : Cleared)
            out << table + u'=' + QString::number(count(table));
        return out;
    }
    const QStringList Cleared = {u"s_shouru"_s,    u"s_zhichu"_s,  u"s_riji"_s,    u"s_yushuan"_s,
                                 u"s_zhanghuzz"_s, u"s_jihua_s"_s, u"s_jihua_z"_s, u"s_jie_r_h"_s,
                                 u"s_jie_r"_s,     u"s_jie_c_h"_s, u"s_jie_c"_s,   u"s_daoru_jl"_s,
                                 u"s_daoru"_s};
    const QString Question = u"是否清空全部记账数据？建议先备份数据库。"_s;
};

TEST_F(ClearAll, CancelChangesNothing)
{
    const QStringList before = counts();
    open();
    ui.queueAnswer(MessageResult::Cancel);
    click(page->Button5);
    EXPECT_EQ(ui.messageTexts(), QStringList{Question});
    EXPECT_EQ(counts(), before);
}

TEST_F(ClearAll, EmptiesTheBookkeepingAndKeepsMembersCategoriesAndAccountNames)
{
    open();
    // No answer is queued, and the clear goes ahead.
    click(page->Button5);
    EXPECT_EQ(ui.messageTexts(),
              (QStringList{Question, u"数据库已清空，请关闭软件，重新打开！"_s}));
    EXPECT_EQ(ui.progressTexts(), QStringList{u"正在清空记账数据，请稍候……"_s});
    for (const QString& entry : counts())
        EXPECT_TRUE(entry.endsWith(u"=0"_s)) << entry.toStdString();
    EXPECT_EQ(db.column(u"select s_name from s_user order by id"_s),
              (QStringList{u"管理员"_s, u"小王"_s}));
    EXPECT_EQ(db.column(u"select f_name from s_fl_s order by id"_s),
              (QStringList{u"职业收入"_s, u"工资"_s}));
    EXPECT_EQ(db.column(u"select f_name from s_fl_z order by id"_s),
              (QStringList{u"食品"_s, u"餐费"_s}));
    // Account names stay while every opening balance goes back to zero.
    EXPECT_EQ(db.column(u"select z_name & '=' & z_zero from s_zhanghu order by id"_s),
              (QStringList{u"现金=0"_s, u"工资卡=0"_s}));
    // sys_sys keeps its single row.
    EXPECT_EQ(count(u"sys_sys"_s), 1);
}

// A statement that fails half way (here a guard on the borrowed-money table) leaves every
// table as it was: the clear is one transaction.
TEST_F(ClearAll, AFailingStatementLeavesEverythingAsItWas)
{
    // The trigger aborts any delete on s_jie_r with its own text, which must surface in the error
    // message.
    db.connection().execScript("create trigger keep_debts before delete on s_jie_r begin select "
                               "raise(abort, '借入记录被锁定'); end");
    const QStringList before = counts();
    open();
    click(page->Button5);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_TRUE(ui.messages()[1].text.contains(u"借入记录被锁定"_s))
        << ui.messages()[1].text.toStdString();
    EXPECT_EQ(ui.messages()[1].icon, MessageIcon::Error);
    EXPECT_EQ(counts(), before);
    // The opening balances keep 500 and 1200.5, so the balance reset is undone along with the
    // deletes.
    EXPECT_EQ(db.column(u"select z_zero from s_zhanghu order by id"_s),
              (QStringList{u"500"_s, u"1200.5"_s}));
    // No transaction is left open after the failure.
    EXPECT_FALSE(db.connection().inTransaction());
}

} // namespace
