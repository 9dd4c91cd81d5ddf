#include "balances.h"

#include "db/connection.h"
#include "db/query.h"

#include <QStringList>

namespace {
// The orphan clean-up of the home page.
const QStringList orphanCleanup = {
    QStringLiteral("delete from  s_shouru where f_fenleiid not in (select id from s_fl_s)"),
    QStringLiteral("delete from  s_zhichu where f_fenleiid not in (select id from s_fl_Z)"),
};

// The two pages reset the same eleven columns; z_zhuangzhang is rewritten by the net step.
const QString homeReset = QStringLiteral(
    "UPDATE s_zhanghu SET z_shouru=0 , "
    "z_zhichu=0,z_jiechu=0,z_jieru=0,z_huanr=0,z_huanc=0,z_zhuanr=0,z_huan=0,z_zhuanc=0,z_jie=0,z_yue=0");
const QString accountReset = QStringLiteral(
    "UPDATE s_zhanghu SET z_shouru=0 , "
    "z_zhichu=0,z_jiechu=0,z_jieru=0,z_huanr=0,z_huanc=0,z_zhuanr=0,z_huan=0,z_jie=0,z_yue=0,z_zhuanc=0");

const QStringList sums = {
    QStringLiteral("UPDATE s_zhanghu INNER JOIN s_shouru ON  s_shouru.s_zhanghuid=s_zhanghu.id SET z_shouru = "
                   "DSum(\"s_jine\",\"s_shouru\",\"s_zhanghuid=\"&s_zhanghu.id)"),
    QStringLiteral("UPDATE s_zhanghu INNER JOIN s_zhichu ON  s_zhichu.s_zhanghuid=s_zhanghu.id SET z_zhichu = "
                   "DSum(\"s_jine\",\"s_zhichu\",\"s_zhanghuid=\"&s_zhanghu.id)"),
    QStringLiteral("UPDATE s_zhanghu INNER JOIN s_jie_c ON  s_jie_c.z_id=s_zhanghu.id SET z_jiechu = "
                   "DSum(\"j_chuMoney\",\"s_jie_c\",\"z_id=\"&s_zhanghu.id)"),
    QStringLiteral("UPDATE s_zhanghu INNER JOIN s_jie_r ON  s_jie_r.z_id=s_zhanghu.id SET z_jieru = "
                   "DSum(\"j_chuMoney\",\"s_jie_r\",\"z_id=\"&s_zhanghu.id)"),
    QStringLiteral("UPDATE s_zhanghu INNER JOIN s_jie_c_h ON  s_jie_c_h.h_zid=s_zhanghu.id SET z_huanc = "
                   "DSum(\"h_jine\",\"s_jie_c_h\",\"h_zid=\"&s_zhanghu.id)"),
    QStringLiteral("UPDATE s_zhanghu INNER JOIN s_jie_r_h ON  s_jie_r_h.h_zid=s_zhanghu.id SET z_huanr = "
                   "DSum(\"h_jine\",\"s_jie_r_h\",\"h_zid=\"&s_zhanghu.id)"),
    QStringLiteral("UPDATE s_zhanghu INNER JOIN s_zhanghuzz ON  s_zhanghuzz.zh1=s_zhanghu.id SET z_zhuanc = "
                   "DSum(\"zxmoney\",\"s_zhanghuzz\",\"zh1=\"&s_zhanghu.id)"),
    QStringLiteral("UPDATE s_zhanghu INNER JOIN s_zhanghuzz ON  s_zhanghuzz.zh2=s_zhanghu.id SET z_zhuanr = "
                   "DSum(\"zxmoney\",\"s_zhanghuzz\",\"zh2=\"&s_zhanghu.id)"),
    // The net columns first: the balance is built from them.
    QStringLiteral("UPDATE s_zhanghu SET z_jie=z_jieru-z_jiechu,z_huan=z_huanc-z_huanr,z_zhuangzhang=z_zhuanr-z_zhuanc"),
    QStringLiteral("UPDATE s_zhanghu SET z_yue=z_zero+z_shouru-z_zhichu+z_jie+z_huan+z_zhuangzhang"),
};
} // namespace

namespace {
void keepWhatWasWritten(Connection& connection)
{
    try {
        connection.commit();
    } catch (...) {
        // The engine gave up the transaction itself (a full disk, say): nothing to keep.
        try {
            connection.rollback();
        } catch (...) {
        }
    }
}
} // namespace

QStringList balanceStatements(bool withOrphanCleanup)
{
    QStringList statements;
    if (withOrphanCleanup)
        statements << orphanCleanup;
    statements << (withOrphanCleanup ? homeReset : accountReset);
    statements << sums;
    return statements;
}

void RecomputeBalances(Connection& connection, bool withOrphanCleanup)
{
    // One query object, its text replaced before each statement, as the pages do.
    Query ADO_sum(connection);
    // One transaction spares a disk sync per statement. When a statement fails, what the
    // statements before it wrote is committed all the same, exactly as if each had been
    // written on its own; the failing statement itself changed nothing.
    const bool ownTransaction = !connection.inTransaction();
    if (ownTransaction)
        connection.beginTransaction();
    try {
        for (const QString& statement : balanceStatements(withOrphanCleanup)) {
            ADO_sum.setSql(statement);
            ADO_sum.execute();
        }
    } catch (...) {
        if (ownTransaction)
            keepWhatWasWritten(connection);
        throw;
    }
    if (ownTransaction)
        connection.commit();
}
