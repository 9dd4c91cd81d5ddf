#include "dayreport.h"

#include "daytotals.h"
#include "db/connection.h"

using namespace Qt::StringLiterals;

// The flow report's range sits left of 刷新.
const DayReportKind FlowReport{
    .rangePlaces = {QPoint(584, 48), QPoint(600, 43), QPoint(696, 48), QPoint(716, 43)},
    .refreshButton = QRect(808, 40, 75, 25),
    .memberFilter = std::nullopt,
};

// The daily report's range sits between the member filter and 刷新.
const DayReportKind DailyReport{
    .rangePlaces = {QPoint(592, 46), QPoint(608, 41), QPoint(704, 46), QPoint(724, 41)},
    .refreshButton = QRect(816, 38, 75, 25),
    .memberFilter = QRect(477, 40, 105, 22),
};

namespace {

std::optional<MemberReports::MemberFilter> newFilter(const DayReportKind& kind, QWidget* page)
{
    if (!kind.memberFilter)
        return std::nullopt;
    return MemberReports::MemberFilter(page, *kind.memberFilter);
}

} // namespace

// The filter comes first and the range next: the order the widgets are made in is the
// order they are tabbed through.
DayReport::DayReport(const DayReportKind& kind, PageIdentity identity, QWidget* parent)
    : Page(identity, parent), m_dayTotals(connection(), RecordSet::ReadOnly{}),
      m_incomeRecords(connection(), RecordSet::ReadOnly{}),
      m_expenseRecords(connection(), RecordSet::ReadOnly{}), m_filter(newFilter(kind, this)),
      m_range(*this, kind.rangePlaces)
{
    createGrids();
    linkDayRecords();
    memberBox = m_filter ? m_filter->comboBox : nullptr;
    m_range.keepIn(&fromLabel, &fromPicker, &toLabel, &toPicker);
    refreshButton = addButton(u"刷新"_s, kind.refreshButton, &DayReport::refresh);
    createSideTabs();
}

void DayReport::createGrids()
{
    using namespace DayTotals;
    dayGrid = newReportGrid(m_dayTotals, dayColumns(), QRect(33, 31, 302, 442), this);
    incomeGrid = newReportGrid(m_incomeRecords, recordColumns(), QRect(339, 86, 558, 183), this);
    expenseGrid = newReportGrid(m_expenseRecords, recordColumns(), QRect(339, 284, 557, 189), this);
}

// The records of the day the user stands on, of the member the filter shows at that
// moment: moving in the day list after changing the filter without 刷新 shows the new
// member's records beside the old totals. A failure is dropped without a message and
// leaves both lists empty, never one of them showing the records of the day before; a
// range without days has no current day, so no records of another day stay beside it.
void DayReport::linkDayRecords()
{
    m_dayRecords = new MasterDetailLink(*dayGrid, OnError::Drop, this);
    m_dayRecords->addDetail(m_expenseRecords,
                            [this] { return DayTotals::expenseRecordsSql(member().has_value()); });
    m_dayRecords->addDetail(m_incomeRecords,
                            [this] { return DayTotals::incomeRecordsSql(member().has_value()); });
    m_dayRecords->bindParameter(u"s_date"_s, u"x_d"_s);
    if (m_filter)
        m_dayRecords->bindParameters([this] {
            return QHash<QString, Value>{{u"member"_s, Value(member().value_or(QString()))}};
        });
}

// The sibling tabs top to bottom: the income and the expense entry page on the flow
// report, the family members and the member comparison report on the daily report.
void DayReport::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

// Nullopt for everyone: the flow report always, the daily report on "全部用户".
std::optional<QString> DayReport::member() const
{
    return m_filter ? m_filter->member() : std::nullopt;
}

void DayReport::FormCreate()
{
    if (m_filter)
        m_filter->fill(connection());
    m_range.startOnThisMonth();
    refresh();
}

// Errors reach the standard error box; s_ls and the day list keep what they held.
void DayReport::refresh()
{
    DayTotals::fill(connection(), m_range, member());
    m_dayTotals.open(DayTotals::daysSql());
}
