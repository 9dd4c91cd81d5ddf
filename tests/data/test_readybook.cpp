/*
 * Checks the ready-made book that createReadyBook writes and fillReadyBook fills: its income and
 * expense category trees, the quick codes of their minors, one budget row per expense major, and a
 * cash account at zero. The fixture creates the book in a temporary folder and keeps a connection
 * open to it; rows() reads a statement's result through that connection. The Trees table pairs
 * each category table with the list it is filled from, so a single loop checks both trees. A
 * separate test runs the fill on a book that already holds a clashing name, to prove the fill
 * writes all or nothing.
 */
#include "testdb.h"

#include "bookfile.h"
#include "budgetrows.h"
#include "db/dberror.h"
#include "quickcode.h"
#include "readybook.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// A ready book in a temporary folder, opened.
class ReadyBook : public ::testing::Test
{
protected:
    ReadyBook()
    {
        // The file must not exist yet, since createReadyBook refuses to overwrite one; the fresh
        // temporary folder guarantees that.
        createReadyBook(path());
        connection.open(path());
    }
    ~ReadyBook() override { connection.close(); }

    QString path() const { return dir.filePath(u"kdb.dll"_s); }

    // Every row of a statement, its columns joined with '|' (Null as empty).
    QStringList rows(const QString& jet, const QHash<QString, Value>& parameters = {})
    {
        return rowsOf(connection, jet, parameters);
    }

    QTemporaryDir dir;
    Connection connection;
};

struct Tree
{
    const char* table;
    // Holds a reference to the list, not a copy, so the list the functions return is what the rows
    // are compared with.
    const std::vector<ReadyCategory>& categories;
};

// s_fl_s is paired with the income tree and s_fl_z with the expense tree.
const Tree Trees[] = {{"s_fl_s", readyIncomeCategories()}, {"s_fl_z", readyExpenseCategories()}};

} // namespace

TEST(ReadyTree, HoldsTheHouseholdCategories)
{
    const auto minorsOf = [](const std::vector<ReadyCategory>& tree, const QString& major) {
        for (const ReadyCategory& category : tree)
            if (category.major == major)
                return category.minors;
        return QStringList();
    };
    const auto& income = readyIncomeCategories();
    for (const QString& major : {u"工资"_s, u"奖金"_s, u"投资收益"_s, u"兼职"_s, u"其他收入"_s})
        EXPECT_FALSE(minorsOf(income, major).isEmpty()) << major.toStdString();
    const auto& expense = readyExpenseCategories();
    // Only the first four meal minors are fixed; more may follow them.
    EXPECT_EQ(minorsOf(expense, u"餐饮"_s).mid(0, 4),
              (QStringList{u"早餐"_s, u"午餐"_s, u"晚餐"_s, u"零食饮料"_s}));
    EXPECT_EQ(minorsOf(expense, u"交通"_s),
              (QStringList{u"公交地铁"_s, u"打车"_s, u"加油"_s, u"停车"_s}));
    EXPECT_EQ(minorsOf(expense, u"居住"_s), (QStringList{u"房租房贷"_s, u"水电燃气"_s, u"物业"_s}));
    for (const QString& major :
         {u"购物"_s, u"医疗"_s, u"教育"_s, u"娱乐"_s, u"人情往来"_s, u"通讯"_s})
        EXPECT_FALSE(minorsOf(expense, major).isEmpty()) << major.toStdString();
}

// Each major stored with f_id 0 and no code, each minor under its own major with the quick
// code the category editor gives it, which is never empty so that the picker finds it.
TEST_F(ReadyBook, StoresTheTreeWithTheEditorsQuickCodes)
{
    for (const Tree& tree : Trees) {
        const QString table = QString::fromLatin1(tree.table);
        QStringList expectedMajors;
        for (const ReadyCategory& category : tree.categories) {
            expectedMajors << category.major + u"|"_s;
            QStringList expectedMinors;
            for (const QString& minor : category.minors) {
                EXPECT_FALSE(QuickCode(minor).isEmpty()) << minor.toStdString();
                expectedMinors << minor + u'|' + QuickCode(minor);
            }
            // Minors are found through a self-join on f_id = major id, and their order by id must
            // match the list order, each with its QuickCode.
            EXPECT_EQ(
                rows(u"select c.f_name, c.f_pinyin from %1 as c inner join %1 as m on "
                     u"c.f_id = m.id where m.f_name = :major and m.f_id = 0 order by c.id"_s.arg(
                         table),
                     {{u"major"_s, category.major}}),
                expectedMinors)
                << table.toStdString() << " " << category.major.toStdString();
        }
        // Majors come back with an empty second column because they are stored with no quick code.
        EXPECT_EQ(rows(u"select f_name, f_pinyin from %1 where f_id = 0 order by id"_s.arg(table)),
                  expectedMajors)
            << table.toStdString();
        // Looks for rows whose f_id is neither 0 nor the id of any major; there must be none.
        EXPECT_EQ(rows(u"select f_name from %1 where f_id <> 0 and f_id not in (select id from "
                       u"%1 where f_id = 0)"_s.arg(table)),
                  QStringList())
            << "no minor without its major in " << table.toStdString();
    }
}

// One budget row at 0 per expense major, as the category editors leave it after a save:
// their own step finds nothing to add.
TEST_F(ReadyBook, HasTheBudgetRowsTheEditorsKeep)
{
    EXPECT_EQ(rows(u"select m.f_name, y.y_money from s_fl_z as m inner join s_yushuan as y on "
                   u"y.f_id = m.id order by m.id"_s),
              [] {
                  QStringList expected;
                  for (const ReadyCategory& category : readyExpenseCategories())
                      expected << category.major + u"|0"_s;
                  return expected;
              }());
    // The count matches the join above, so there is no budget row without a major and no major
    // with two.
    EXPECT_EQ(rows(u"select count(*) from s_yushuan"_s),
              QStringList{QString::number(readyExpenseCategories().size())});
    // Running the editors' own step changes nothing, because every major already has its row.
    addMissingBudgetRows(connection);
    EXPECT_EQ(connection.changes(), 0);
}

TEST_F(ReadyBook, HasTheCashAccountAtZeroAndPassesTheBookCheck)
{
    EXPECT_EQ(rows(u"select z_name, z_zero, z_shouru, z_zhichu, z_yue from s_zhanghu"_s),
              QStringList{u"现金|0|0|0|0"_s});
    // The connection is closed before checkBookFile and IntegrityCheck read the file by its path.
    connection.close();
    EXPECT_NO_THROW(checkBookFile(path()));
    IntegrityCheck check(path());
    EXPECT_EQ(check.run(), QStringList());
}

TEST_F(ReadyBook, NeverOverwritesAFile)
{
    Query::exec(connection, u"insert into s_zhanghu (z_name) values (:n)"_s,
                {{u"n"_s, u"工资卡"_s}});
    // The second create on the same path throws, and the row added just before survives it.
    EXPECT_THROW(createReadyBook(path()), DbError);
    EXPECT_EQ(rows(u"select z_name from s_zhanghu order by id"_s),
              (QStringList{u"现金"_s, u"工资卡"_s}));
}

// One transaction: a tree that cannot be written (here a name the book already holds)
// leaves the book as it was.
TEST(ReadyBookFill, WritesAllOrNothing)
{
    TestDb db;
    // 物业 is a ready minor under 居住, and category names are unique across both levels, so entering
    // it here as a major makes the fill fail.
    db.exec(u"insert into s_fl_z (f_id, f_name) values (0, :n)"_s, {{u"n"_s, u"物业"_s}});
    EXPECT_THROW(fillReadyBook(db.connection()), DbError);
    // After the failure, s_fl_z holds only the pre-inserted row and the other three tables are
    // empty, so no part of the fill stayed.
    for (const char* table : {"s_fl_s", "s_fl_z", "s_yushuan", "s_zhanghu"})
        EXPECT_EQ(db.scalar(u"select count(*) from %1"_s.arg(QString::fromLatin1(table))).toInt(),
                  QString::fromLatin1(table) == u"s_fl_z" ? 1 : 0)
            << table;
}
