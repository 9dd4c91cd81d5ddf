#include "tdcbb.h"

#include "db/connection.h"
#include "pageidentity.h"

using namespace Qt::StringLiterals;

namespace {

constexpr ReportRange::Places RangePlaces{QPoint(472, 45), QPoint(488, 40), QPoint(584, 45),
                                          QPoint(604, 40)};

// Months compare as "YYYY-MM" text, so ordering by it gives calendar order across years.
const QString AllMembersMonthsSql =
    u"SELECT sdate,sum(s_s) as s_s,sum(s_z) as s_z from s_renls group by sdate order by sdate"_s;
const QString OneMemberMonthsSql =
    u"SELECT sdate,sum(s_s) as s_s,sum(s_z) as s_z from  s_renls where sname=:member "
    u"group by sdate order by sdate"_s;

} // namespace

Tdcbb::Tdcbb(QWidget* parent)
    : Page(pageIdentity(PageClass::Tdcbb), parent), m_filter(this, QRect(700, 39, 105, 22)),
      m_range(*this, RangePlaces), ADOQuery1(connection())
{
    createChart();
    m_range.keepIn(&Label1, &DateTimePicker12, &Label2, &DateTimePicker11);
    ComboBox1 = m_filter.comboBox;
    Button56 = addButton(u"刷新"_s, QRect(814, 38, 75, 25), &Tdcbb::Button56Click);
    createSideTabs();
}

// Income green and expense red, each bar with its value, with a legend; the bars
// raised for the chart's three-dimensional look.
void Tdcbb::createChart()
{
    DBChart1 = new Chart(this);
    DBChart1->setGeometry(35, 76, 860, 395);
    DBChart1->setSeries(0, u"收入"_s, Qt::green);
    DBChart1->setSeries(1, u"支出"_s, Qt::red);
    DBChart1->setStyle(
        {.brush = Chart::Brush::Raised, .marks = true, .headroom = 0.15, .legend = true});
}

// The sibling tabs top to bottom: the family members and the daily report.
void Tdcbb::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

void Tdcbb::FormCreate()
{
    m_filter.fill(connection());
    m_range.startOnThisMonth();
    Button56Click();
}

// s_renls always receives every member; the filter acts when the months are read.
// Errors reach the standard error box and the chart keeps what it showed.
void Tdcbb::Button56Click()
{
    MemberReports::fillMemberMonths(connection(), m_range.from(), m_range.to());
    ADOQuery1.close();
    ADOQuery1.setSql(m_filter.isOneMember() ? OneMemberMonthsSql : AllMembersMonthsSql);
    for (const auto& [name, value] : m_filter.parameters().asKeyValueRange())
        ADOQuery1.bind(name, value);
    ADOQuery1.open();
    DBChart1->loadFromQuery(ADOQuery1, u"sdate"_s, u"s_s"_s, 0);
    DBChart1->loadFromQuery(ADOQuery1, u"sdate"_s, u"s_z"_s, 1);
}
