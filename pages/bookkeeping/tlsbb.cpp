#include "tlsbb.h"

#include "daytotals.h"
#include "db/connection.h"
#include "pageregistry.h"
#include "ui/handlers.h"

using namespace Qt::StringLiterals;

namespace {

// Where the 从 / 到 range sits, left of 刷新.
constexpr ReportRange::Places RangePlaces{QPoint(584, 48), QPoint(600, 43), QPoint(696, 48),
                                          QPoint(716, 43)};

} // namespace

Tlsbb::Tlsbb(QWidget* parent)
    : Page(pageIdentity(PageClass::Tlsbb), parent),
      m_dayTotals(connection(), RecordSet::ReadOnly{}),
      m_incomeRecords(connection(), RecordSet::ReadOnly{}),
      m_expenseRecords(connection(), RecordSet::ReadOnly{}), m_range(*this, RangePlaces)
{
    createGrids();
    linkDayRecords();
    m_range.keepIn(&Label34, &DateTimePicker5, &Label35, &DateTimePicker6);
    Button43 = addButton(u"刷新"_s, QRect(808, 40, 75, 25), &Tlsbb::Button43Click);
    createSideTabs();
}

void Tlsbb::createGrids()
{
    using namespace DayTotals;
    DBGridEh10 = newReportGrid(m_dayTotals, dayColumns(), QRect(33, 31, 302, 442), this);
    DBGridEh12 = newReportGrid(m_incomeRecords, recordColumns(), QRect(339, 86, 558, 183), this);
    DBGridEh11 = newReportGrid(m_expenseRecords, recordColumns(), QRect(339, 284, 557, 189), this);
}

// The records of the day the user stands on. A failure is dropped without a message
// and leaves both lists empty, never one of them showing the records of the day before;
// a range without days has no current day, so no records of another day stay beside it.
void Tlsbb::linkDayRecords()
{
    m_dayRecords = new MasterDetailLink(*DBGridEh10, MasterDetailLink::OnError::Drop, this);
    m_dayRecords->addDetail(m_expenseRecords, DayTotals::expenseRecordsSql());
    m_dayRecords->addDetail(m_incomeRecords, DayTotals::incomeRecordsSql());
    m_dayRecords->bindParameter(u"s_date"_s, u"x_d"_s);
}

// The sibling tabs top to bottom: the income and the expense entry page.
void Tlsbb::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

void Tlsbb::FormCreate()
{
    m_range.startOnThisMonth();
    Button43Click();
}

// Errors reach the standard error box; s_ls and the day list keep what they held.
void Tlsbb::Button43Click()
{
    DayTotals::fill(connection(), m_range);
    m_dayTotals.open(DayTotals::daysSql());
}
