#include "tlsbb.h"

#include "db/connection.h"
#include "db/query.h"
#include "pageregistry.h"
#include "ui/handlers.h"

using namespace Qt::StringLiterals;

namespace {

Connection& connection()
{
    return Connection::shared();
}

// Where the 从 / 到 range sits, left of 刷新.
constexpr ReportRange::Places RangePlaces{QPoint(584, 48), QPoint(600, 43), QPoint(696, 48),
                                          QPoint(716, 43)};

std::vector<GridColumn> dayTotalColumns()
{
    return {
        {.field = u"x_d"_s,
         .title = u"日期"_s,
         .width = 67,
         .kind = ColumnKind::Date,
         .footer = FooterKind::Text,
         .footerText = u"总计："_s},
        {.field = u"a"_s,
         .title = u"收入"_s,
         .width = 66,
         .kind = ColumnKind::Money,
         .footer = FooterKind::Sum},
        {.field = u"b"_s,
         .title = u"支出"_s,
         .width = 126,
         .kind = ColumnKind::Money,
         .footer = FooterKind::Sum},
    };
}

std::vector<GridColumn> recordColumns()
{
    return {
        {.field = u"项目"_s,
         .title = u"项目"_s,
         .width = 100,
         .footer = FooterKind::Text,
         .footerText = u"总计："_s},
        {.field = u"收付款人"_s, .title = u"收付款人"_s, .width = 100},
        {.field = u"金额"_s,
         .title = u"金额"_s,
         .width = 100,
         .kind = ColumnKind::Money,
         .footer = FooterKind::Sum},
        {.field = u"账户"_s, .title = u"账户"_s, .width = 100},
        {.field = u"备注"_s, .title = u"备注"_s, .width = 112},
    };
}

DataGrid* newReportGrid(RecordSet& records, std::vector<GridColumn> columns, const QRect& area,
                        QWidget* parent)
{
    auto* grid = new DataGrid(records, std::move(columns), DataGrid::Mode::ReadOnly, parent);
    grid->setGeometry(area);
    grid->fitColumnsToWidth();
    return grid;
}

// The day list merges the two kinds of totals that the fill put on separate rows.
const QString DayTotalsSql =
    u"select s_date as x_d,sum(s_a) as a ,sum(s_b) as b from s_ls group by s_date order by s_date"_s;
const QString ExpenseRecordsSql =
    u"select f_name as 项目,s_name as 收付款人,s_jine as 金额,z_name as 账户,s_other as 备注 from v_zhichu where s_date=:s_date "_s;
const QString IncomeRecordsSql =
    u"select f_name as 项目,s_name as 收付款人,s_jine as 金额,z_name as 账户,s_other as 备注 from v_shouru where s_date=:s_date"_s;

} // namespace

Tlsbb::Tlsbb(QWidget* parent)
    : Page(pageIdentity(PageClass::Tlsbb), parent),
      m_dayTotals(connection(), RecordSet::ReadOnly{}),
      m_incomeRecords(connection(), RecordSet::ReadOnly{}),
      m_expenseRecords(connection(), RecordSet::ReadOnly{}), m_range(*this, RangePlaces)
{
    createGrids();
    linkDayRecords();
    Label34 = m_range.fromLabel;
    DateTimePicker5 = m_range.fromPicker;
    Label35 = m_range.toLabel;
    DateTimePicker6 = m_range.toPicker;
    Button43 = addButton(u"刷新"_s, QRect(808, 40, 75, 25), &Tlsbb::Button43Click);
    createSideTabs();
}

void Tlsbb::createGrids()
{
    DBGridEh10 = newReportGrid(m_dayTotals, dayTotalColumns(), QRect(33, 31, 302, 442), this);
    DBGridEh12 = newReportGrid(m_incomeRecords, recordColumns(), QRect(339, 86, 558, 183), this);
    DBGridEh11 = newReportGrid(m_expenseRecords, recordColumns(), QRect(339, 284, 557, 189), this);
}

// The records of the day the user stands on. A failure is dropped without a message
// and leaves both lists empty, never one of them showing the records of the day before;
// a range without days has no current day, so no records of another day stay beside it.
void Tlsbb::linkDayRecords()
{
    m_dayRecords = new MasterDetailLink(*DBGridEh10, MasterDetailLink::OnError::Drop, this);
    m_dayRecords->addDetail(m_expenseRecords, ExpenseRecordsSql);
    m_dayRecords->addDetail(m_incomeRecords, IncomeRecordsSql);
    m_dayRecords->bindParameter(u"s_date"_s, u"x_d"_s);
}

// The sibling tabs top to bottom: the income and the expense entry page.
void Tlsbb::createSideTabs()
{
    const std::vector<QLabel*> tabs = addSiblingTabs();
    Image2 = tabs.size() > 0 ? tabs[0] : nullptr;
    Image3 = tabs.size() > 1 ? tabs[1] : nullptr;
}

void Tlsbb::FormCreate()
{
    m_range.startOnThisMonth();
    Button43Click();
}

// Errors reach the standard error box; s_ls and the day list keep what they held.
void Tlsbb::Button43Click()
{
    fillScratchTable();
    m_dayTotals.open(DayTotalsSql);
}

void Tlsbb::fillScratchTable()
{
    // One transaction: one disk sync for the three statements, and never a half-filled table.
    TransactionGuard transaction(connection());
    Query::exec(connection(), u"delete from s_ls"_s);
    Query::exec(connection(),
                u"INSERT INTO s_ls (s_date,s_a) SELECT s_date, sum(v_shouru.s_jine) AS a FROM "
                u"v_shouru WHERE  s_date between :s1 and :s2 GROUP BY s_date;"_s,
                m_range.parameters(u"s1"_s, u"s2"_s));
    Query::exec(connection(),
                u"INSERT INTO s_ls (s_date,s_b) SELECT s_date, sum(v_zhichu.s_jine) AS a FROM "
                u"v_zhichu WHERE   s_date between :s3 and :s4 GROUP BY s_date;"_s,
                m_range.parameters(u"s3"_s, u"s4"_s));
    transaction.commit();
}
