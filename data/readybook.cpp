#include "readybook.h"

#include "budgetrows.h"
#include "quickcode.h"
#include "schema.h"
#include "serverschema.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/query.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const QString InsertMajorSql = u"insert into {table} (f_id, f_name) values (0, :name)"_s;
const QString InsertMinorSql =
    u"insert into {table} (f_id, f_name, f_pinyin) values (:major, :name, :code)"_s;
const QString InsertAccountSql = u"insert into s_zhanghu (z_name, z_zero) values (:name, :zero)"_s;

QString forTable(const QString& pattern, const QString& table)
{
    return QString(pattern).replace(u"{table}"_s, table);
}

// Each major first, then its minors under its id; every minor gets the quick code the
// category editor would type for it.
void insertTree(Connection& connection, const QString& table,
                const std::vector<ReadyCategory>& tree)
{
    for (const ReadyCategory& category : tree) {
        Query::exec(connection, forTable(InsertMajorSql, table), {{u"name"_s, category.major}});
        const std::int64_t majorId = connection.lastInsertId();
        for (const QString& minor : category.minors)
            Query::exec(connection, forTable(InsertMinorSql, table),
                        {{u"major"_s, majorId}, {u"name"_s, minor}, {u"code"_s, QuickCode(minor)}});
    }
}

void removeNewBook(const QString& fileName)
{
    if (!Connection::isServerUrl(fileName)) {
        QFile::remove(fileName);
        return;
    }
    try {
        dropServerBook(fileName);
    } catch (const DbError&) {
        // The server that failed the filling may refuse this too; the first error is
        // the one to tell.
    }
}

} // namespace

const std::vector<ReadyCategory>& readyIncomeCategories()
{
    static const std::vector<ReadyCategory> tree{
        {u"工资"_s, {u"基本工资"_s, u"加班工资"_s, u"津贴补贴"_s}},
        {u"奖金"_s, {u"年终奖"_s, u"绩效奖金"_s, u"节日福利"_s}},
        {u"投资收益"_s, {u"存款利息"_s, u"股票基金"_s, u"理财收益"_s, u"房租收入"_s}},
        {u"兼职"_s, {u"兼职收入"_s, u"稿费"_s, u"劳务报酬"_s}},
        {u"其他收入"_s, {u"红包礼金"_s, u"报销款"_s, u"退款返现"_s, u"其他进账"_s}},
    };
    return tree;
}

const std::vector<ReadyCategory>& readyExpenseCategories()
{
    static const std::vector<ReadyCategory> tree{
        {u"餐饮"_s, {u"早餐"_s, u"午餐"_s, u"晚餐"_s, u"零食饮料"_s, u"买菜"_s}},
        {u"交通"_s, {u"公交地铁"_s, u"打车"_s, u"加油"_s, u"停车"_s}},
        {u"居住"_s, {u"房租房贷"_s, u"水电燃气"_s, u"物业"_s}},
        {u"购物"_s, {u"服装鞋帽"_s, u"日用百货"_s, u"家电数码"_s}},
        {u"医疗"_s, {u"门诊药品"_s, u"住院"_s, u"体检保健"_s}},
        {u"教育"_s, {u"学费"_s, u"培训"_s, u"书籍文具"_s}},
        {u"娱乐"_s, {u"电影演出"_s, u"旅游"_s, u"运动健身"_s}},
        {u"人情往来"_s, {u"送礼"_s, u"请客"_s, u"孝敬长辈"_s}},
        {u"通讯"_s, {u"手机话费"_s, u"宽带网费"_s}},
        {u"其他支出"_s, {u"保险"_s, u"捐款"_s, u"其他杂项"_s}},
    };
    return tree;
}

QString readyAccountName()
{
    return u"现金"_s;
}

void fillReadyBook(Connection& connection)
{
    TransactionGuard transaction(connection);
    insertTree(connection, u"s_fl_s"_s, readyIncomeCategories());
    insertTree(connection, u"s_fl_z"_s, readyExpenseCategories());
    addMissingBudgetRows(connection);
    Query::exec(connection, InsertAccountSql, {{u"name"_s, readyAccountName()}, {u"zero"_s, 0}});
    transaction.commit();
}

// The file, or the server's database, is new and ours: a book that could not be filled
// goes again, so that no half ready book is left for the program to open.
void createReadyBook(const QString& fileName)
{
    createDatabase(fileName);
    try {
        Connection connection;
        connection.open(fileName);
        fillReadyBook(connection);
    } catch (const DbError&) {
        removeNewBook(fileName);
        throw;
    }
}
