/*
 * Tests that exportGridToExcel writes a DataGrid's visible columns to an xlsx workbook, and how
 * excelFileName names the target file. The fixture puts two accounts and three expenses in the
 * test database, maps account ids to account names with a lookup and opens the expense record set.
 * Each test builds a grid over those records, exports it, then reads the workbook back with
 * XlsxSheet or inspects the file system. Other tests cover a target that cannot be written,
 * permission bits taken from the database file and the umask, and a disk that fills during the
 * export, which FullDisk sets up on a small tmpfs mount.
 */
#include "testdb.h"
#include "xlsxsheet.h"

#include "printers.h"

#include "db/recordset.h"
#include "ui/datagrid.h"
#include "ui/gridexport.h"

#include <QDir>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class GridExport : public DbTest
{
protected:
    GridExport()
    {
        db.exec(u"insert into s_zhanghu (id, z_name) values (1, '现金'), (2, '信用卡')"_s);
        // The three rows cover the edge cases. Row 2 has a null note and a null date and a
        // negative amount under one cent. Row 3 holds XML-special characters, a null amount and
        // account 9, which has no lookup entry and so exports as an empty cell.
        db.exec(u"insert into s_zhichu (id, s_other, s_jine, s_zhanghuid, s_date) values "
                u"(1, '早餐', 12.5, 1, '2024-03-15'), (2, null, -0.05, 2, null), "
                u"(3, '<&>\"', null, 9, '1999-12-31')"_s);
        // The lookup is added before open, so the account column already shows names when the grid
        // reads it.
        records.addLookup(u"s_zhanghuid"_s, u"select id, z_name from s_zhanghu order by id"_s);
        records.open(u"select * from s_zhichu order by id"_s);
    }
    QString file(const QString& name) const { return QDir(db.dir()).filePath(name); }

    RecordSet records{db.connection(), u"s_zhichu"_s};
};

// Row numbers and carried ids stay out; lookups go as the names shown, empty values as
// empty cells, whole numbers and money as numbers, days as dates.
TEST_F(GridExport, WritesTheShownColumnsOfEveryRowByKind)
{
    // The first column has no field; with setRowNumbers it is the row-number column and must not
    // appear in the sheet. The last column is hidden, so the account id is exported only once, as
    // its looked-up name.
    DataGrid grid(records,
                  {{.title = u"序号"_s},
                   {.field = u"id"_s, .title = u"编号"_s, .kind = ColumnKind::Int},
                   {.field = u"s_other"_s, .title = u"备注"_s},
                   {.field = u"s_jine"_s, .title = u"金额"_s, .kind = ColumnKind::Money},
                   {.field = u"s_zhanghuid"_s, .title = u"账户"_s, .kind = ColumnKind::Lookup},
                   {.field = u"s_date"_s, .title = u"日期"_s, .kind = ColumnKind::Date},
                   {.field = u"s_zhanghuid"_s, .title = u"账户号"_s, .hidden = true}});
    grid.setRowNumbers(true);
    // The current row is moved off the first row to show that the export still writes every row
    // from the top.
    grid.setCurrentRow(1);
    exportGridToExcel(grid, file(u"list.xlsx"_s), db.path());

    const XlsxSheet sheet(file(u"list.xlsx"_s));
    EXPECT_EQ(sheet.rows(), 4);
    EXPECT_EQ(sheet.row(1), u"编号|备注|金额|账户|日期|"_s);
    // Dates are stored as spreadsheet day serials: 2024-03-15 is 45366, and row 4's 1999-12-31 is
    // 36525.
    EXPECT_EQ(sheet.row(2), u"1|早餐|12.5|现金|45366|"_s);
    EXPECT_EQ(sheet.row(3), u"2||-0.05|信用卡||"_s);
    EXPECT_EQ(sheet.row(4), u"3|<&>\"|||36525|"_s);
    // C3 is row 2's amount (-0.05), so money keeps two decimals instead of a general number
    // format. E2 is the 2024-03-15 date cell.
    EXPECT_EQ(sheet.cell(u"C3"_s).format, u"0.00"_s);
    EXPECT_EQ(sheet.cell(u"E2"_s).format, u"yyyy-mm-dd"_s);
}

TEST_F(GridExport, ExcelNameEndsWithXlsxOnce)
{
    // The suffix is added unless the name already ends in .xlsx in any letter case. A null name,
    // as from a cancelled choice, stays null.
    const std::pair<QString, QString> cases[] = {
        {u"a"_s, u"a.xlsx"_s},
        {u"a.xls"_s, u"a.xls.xlsx"_s},
        {u"a.xlsx"_s, u"a.xlsx"_s},
        {u"a.XLSX"_s, u"a.XLSX"_s},
        {u"a.xlsx.bak"_s, u"a.xlsx.bak.xlsx"_s},
        {QString(), QString()},
    };
    for (const auto& [chosen, written] : cases)
        EXPECT_EQ(excelFileName(chosen), written) << chosen.toStdString();
}

TEST_F(GridExport, AnUnwritableTargetFailsWithAMessageAndLeavesNoFile)
{
    DataGrid grid(records, {{.field = u"s_other"_s, .title = u"备注"_s}});
    try {
        // The subdirectory "missing" does not exist, so the file cannot be created there.
        exportGridToExcel(grid, file(u"missing/list.xlsx"_s), db.path());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(u"导出到Excel失败"_s)) << e.what();
    }
    // Afterwards the directory lists only kdb.dll, so no partial or temporary workbook is left
    // beside it.
    EXPECT_EQ(QDir(db.dir()).entryList(QDir::Files), QStringList{u"kdb.dll"_s});
}

// An export is no more readable than the book its rows come from, nor than the umask
// allows.
TEST_F(GridExport, TheWorkbookTakesTheBooksPermissionsAndTheUmaskAtMost)
{
    struct Case
    {
        mode_t book;
        mode_t umask;
        mode_t expected;
    };
    // The expected mode is the book's mode with the umask's bits removed. For example, 0644 with
    // umask 077 gives 0600, while 0600 with umask 022 stays 0600.
    const Case cases[] = {
        {0600, 022, 0600}, {0600, 077, 0600}, {0644, 022, 0644}, {0644, 077, 0600}};
    DataGrid grid(records, {{.field = u"s_other"_s, .title = u"备注"_s}});
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.book, 8).toStdString() + " umask " +
                     QString::number(c.umask, 8).toStdString());
        ASSERT_EQ(::chmod(QFile::encodeName(db.path()).constData(), c.book), 0);
        // The umask is process-wide, so it is restored right after the export and does not leak
        // into later cases or tests.
        const mode_t previous = ::umask(c.umask);
        exportGridToExcel(grid, file(u"list.xlsx"_s), db.path());
        ::umask(previous);
        struct stat status
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(file(u"list.xlsx"_s)).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, c.expected);
        // The workbook is removed so the next case creates it anew instead of finding an existing
        // file with the previous case's mode.
        QFile::remove(file(u"list.xlsx"_s));
    }
}

// A small file system of its own, filled up by the export. Mounting needs the right to;
// without it the test cannot run here.
class FullDisk : public GridExport
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(mountPoint));
        const QByteArray point = QFile::encodeName(mountPoint);
        // The mount is 64 KiB and needs mount privileges; without them the test is skipped rather
        // than failed.
        if (::mount("tmpfs", point.constData(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH);
    }

    // The mount point is a subdirectory of the test database's directory, which file() resolves.
    QString mountPoint = file(u"small"_s);
    bool mounted = false;
};

TEST_F(FullDisk, ExportSaysTheDiskIsFullAndLeavesNoFile)
{
    // All 3000 inserts run in one transaction to keep them fast.
    TransactionGuard transaction(db.connection());
    for (int i = 0; i < 3000; ++i)
        db.exec(u"insert into s_zhichu (s_other, s_jine) values (hex(randomblob(64)), :i)"_s,
                {{u"i"_s, i}});
    transaction.commit();
    // The records were opened in the fixture before these rows existed, so they are reopened to
    // include them.
    records.open(u"select * from s_zhichu order by id"_s);
    DataGrid grid(records, {{.field = u"s_other"_s, .title = u"备注"_s}});
    try {
        exportGridToExcel(grid, QDir(mountPoint).filePath(u"list.xlsx"_s), db.path());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"磁盘已满"_s)) << e.what();
    }
    EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files), QStringList());
}

} // namespace
