#include "trybb.h"

#include "bookkeeping/daytotals.h"
#include "db/connection.h"
#include "pageregistry.h"

using namespace Qt::StringLiterals;

namespace {

// Where the 从 / 到 range sits, between the member filter and 刷新.
constexpr ReportRange::Places RangePlaces{QPoint(592, 46), QPoint(608, 41), QPoint(704, 46),
                                          QPoint(724, 41)};

} // namespace

Trybb::Trybb(QWidget* parent)
    : Page(pageIdentity(PageClass::Trybb), parent),
      m_dayTotals(connection(), RecordSet::ReadOnly{}),
      m_incomeRecords(connection(), RecordSet::ReadOnly{}),
      m_expenseRecords(connection(), RecordSet::ReadOnly{}),
      m_filter(this, QRect(477, 40, 105, 22)), m_range(*this, RangePlaces)
{
    createGrids();
    linkDayRecords();
    ComboBox1 = m_filter.comboBox;
    m_range.keepIn(&Label1, &DateTimePicker10, &Label2, &DateTimePicker9);
    Button45 = addButton(u"刷新"_s, QRect(816, 38, 75, 25), &Trybb::Button45Click);
    createSideTabs();
}

void Trybb::createGrids()
{
    using namespace DayTotals;
    DBGridEh1 = newReportGrid(m_dayTotals, dayColumns(), QRect(33, 31, 302, 442), this);
    DBGridEh2 = newReportGrid(m_incomeRecords, recordColumns(), QRect(339, 86, 558, 183), this);
    DBGridEh3 = newReportGrid(m_expenseRecords, recordColumns(), QRect(339, 284, 557, 189), this);
}

// The records of the day the user stands on, of the member the filter shows at that
// moment: moving in the day list after changing the filter without 刷新 shows the new
// member's records beside the old totals. A failure is dropped without a message and
// leaves both lists empty.
void Trybb::linkDayRecords()
{
    m_dayRecords = new MasterDetailLink(*DBGridEh1, MasterDetailLink::OnError::Drop, this);
    m_dayRecords->addDetail(
        m_expenseRecords, [this] { return DayTotals::expenseRecordsSql(m_filter.isOneMember()); });
    m_dayRecords->addDetail(m_incomeRecords,
                            [this] { return DayTotals::incomeRecordsSql(m_filter.isOneMember()); });
    m_dayRecords->bindParameter(u"s_date"_s, u"x_d"_s);
    m_dayRecords->bindParameters([this] {
        return QHash<QString, Value>{{u"member"_s, Value(m_filter.member().value_or(QString()))}};
    });
}

// The sibling tabs top to bottom: the family members and the member comparison report.
void Trybb::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

void Trybb::FormCreate()
{
    m_filter.fill(connection());
    m_range.startOnThisMonth();
    Button45Click();
}

// Errors reach the standard error box; s_ls and the day list keep what they held.
void Trybb::Button45Click()
{
    DayTotals::fill(connection(), m_range, m_filter.member());
    m_dayTotals.open(DayTotals::daysSql());
}
