/*
 * Fills a member combo box with 全部用户 followed by every name in s_user, reports the chosen member,
 * and turns that choice into a :member parameter. fillMemberMonths refills the scratch table
 * s_renls with monthly income and expense totals per member for a date range. Call fill before
 * member or parameters so the box holds names.
 */
#include "memberreports.h"

#include "db/connection.h"
#include "db/query.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace MemberReports {

namespace {

// Always the first entry, at index 0; member() treats it as no filter.
const QString AllMembers = u"全部用户"_s;

// Income and expense go to separate rows, with the other amount left empty.
const QString IncomeMonthsSql = u"INSERT INTO s_renls ( sdate, sname, s_s )\n"
                                u"SELECT format(s_date,'YYYY-MM') AS s_month,s_name, "
                                u"sum(s_jine) AS s_Xjine\n"
                                u"FROM v_shouru\n"
                                u"WHERE  s_date between :t1 and :t2\n"
                                u"GROUP BY format(s_date,'YYYY-MM'), s_name;"_s;
// Bound to :t3 and :t4, which fillMemberMonths sets to the same from and to dates as :t1 and :t2.
const QString ExpenseMonthsSql = u"INSERT INTO s_renls ( sdate, sname, s_z )\n"
                                 u"SELECT format(s_date,'YYYY-MM') AS s_month, s_name, "
                                 u"sum(s_jine) AS s_Xjine\n"
                                 u"FROM v_zhichu\n"
                                 u"WHERE  s_date between :t3 and :t4\n"
                                 u"GROUP BY format(s_date,'YYYY-MM'),s_name;"_s;

} // namespace

MemberFilter::MemberFilter(QWidget* parent, const QRect& area) : comboBox(new QComboBox(parent))
{
    comboBox->setGeometry(area);
    comboBox->setEditable(false);
}

void MemberFilter::fill(Connection& connection)
{
    Query members(connection, u"select * from s_user"_s);
    members.open();
    comboBox->clear();
    comboBox->addItem(AllMembers);
    for (members.first(); !members.eof(); members.next())
        comboBox->addItem(members.field(u"s_name"_s).toText());
    comboBox->setCurrentIndex(0);
}

std::optional<QString> MemberFilter::member() const
{
    // Index 0 is 全部用户, and -1 means the box is empty; both give no member. For example, index 2
    // gives the second name read from s_user.
    if (comboBox->currentIndex() <= 0)
        return std::nullopt;
    return comboBox->currentText();
}

QHash<QString, Value> MemberFilter::parameters() const
{
    if (const std::optional<QString> name = member())
        return {{u"member"_s, *name}};
    // With no member, the hash is empty and :member stays unbound.
    return {};
}

void fillMemberMonths(Connection& connection, QDate from, QDate to)
{
    // The table is emptied and both inserts run inside one transaction, which is committed only
    // after the expense insert.
    TransactionGuard transaction(connection);
    Query::exec(connection, u"delete from s_renls"_s);
    Query::exec(connection, IncomeMonthsSql, {{u"t1"_s, from}, {u"t2"_s, to}});
    Query::exec(connection, ExpenseMonthsSql, {{u"t3"_s, from}, {u"t4"_s, to}});
    transaction.commit();
}

} // namespace MemberReports
