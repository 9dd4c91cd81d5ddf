#include "tflbb.h"

#include "db/connection.h"
#include "pageidentity.h"
#include "ui/twinstatements.h"

using namespace Qt::StringLiterals;

namespace {

constexpr ReportRange::Places RangePlaces{QPoint(456, 44), QPoint(472, 39), QPoint(568, 44),
                                          QPoint(588, 39)};

const QString IncomeView = u"v_shouru"_s;
const QString ExpenseView = u"v_zhichu"_s;

// {view} is the chosen view; the dates are read from the pickers at every load. The
// records come by day and, within a day, in the order entered: the date index carries
// the amount and would list a day's records by amount.
const char16_t* const MajorTotalsSql =
    u"SELECT dlname AS 项目大类, Sum(s_jine) AS 金额 FROM {view} WHERE (s_date Between :t1 And "
    u":t2) GROUP BY dlname";
const char16_t* const MinorTotalsSql =
    u"SELECT f_name AS 项目小类, Sum(s_jine) AS 金额 FROM {view} WHERE (s_date Between :t1 And "
    u":t2) and( dlname=:dfl) GROUP BY f_name";
const char16_t* const RecordsSql =
    u"select s_date as 时间, s_name as 收付款人,s_jine as 金额,z_name as 账户,s_other as 备注 "
    u"from {view} where  (s_date Between :t1 And :t2) and  f_name=:fid order by s_date, id";

GridColumn totalLabelColumn(const QString& field, int width)
{
    return totalsCaption({.field = field, .title = field, .width = width});
}

GridColumn amountColumn(int width)
{
    return summedMoney({.field = u"金额"_s, .title = u"金额"_s, .width = width});
}

std::vector<GridColumn> recordColumns()
{
    GridColumn day = totalLabelColumn(u"时间"_s, 74);
    day.kind = ColumnKind::Date;
    return {
        day,
        {.field = u"收付款人"_s, .title = u"收付款人"_s, .width = 61},
        amountColumn(65),
        {.field = u"账户"_s, .title = u"账户"_s, .width = 82},
        {.field = u"备注"_s, .title = u"备注"_s, .width = 51},
    };
}

} // namespace

Tflbb::Tflbb(QWidget* parent)
    : Page(pageIdentity(PageClass::Tflbb), parent),
      m_majorTotals(connection(), RecordSet::ReadOnly{}),
      m_minorTotals(connection(), RecordSet::ReadOnly{}),
      m_records(connection(), RecordSet::ReadOnly{}), m_range(*this, RangePlaces),
      m_view(ExpenseView)
{
    m_range.keepIn(&Label37, &DateTimePicker8, &Label36, &DateTimePicker7);
    createChoice();
    Button44 = addButton(u"查询"_s, QRect(816, 37, 75, 25), &Tflbb::Button44Click);
    createGrids();
    linkLists();
    createSideTabs();
}

QString Tflbb::sql(QStringView pattern) const
{
    return fillTwin(pattern, {{u"view", m_view}});
}

void Tflbb::createChoice()
{
    RadioButton3 = new QRadioButton(u"收入"_s, this);
    RadioButton3->move(688, 43);
    RadioButton3->adjustSize();
    RadioButton4 = new QRadioButton(u"支出"_s, this);
    RadioButton4->move(752, 43);
    RadioButton4->adjustSize();
    RadioButton4->setChecked(true);
}

void Tflbb::createGrids()
{
    DBGridEh13 =
        newReportGrid(m_majorTotals, {totalLabelColumn(u"项目大类"_s, 107), amountColumn(84)},
                      QRect(34, 75, 239, 398), this);
    DBGridEh14 =
        newReportGrid(m_minorTotals, {totalLabelColumn(u"项目小类"_s, 117), amountColumn(96)},
                      QRect(280, 75, 233, 398), this);
    DBGridEh11 = newReportGrid(m_records, recordColumns(), QRect(520, 75, 377, 398), this);
}

// Moving in the major totals reloads the minor totals, moving in those the records; each
// load reads the dates from the pickers as they are then. A failure is dropped and
// leaves the lists below empty, and so does a major list without rows: no list ever
// shows the figures of a row that is not current.
void Tflbb::linkLists()
{
    const auto range = [this] { return m_range.parameters(); };
    m_minorsOfMajor = new MasterDetailLink(*DBGridEh13, OnError::Drop, this);
    m_minorsOfMajor->addDetail(m_minorTotals, [this] { return sql(MinorTotalsSql); });
    m_minorsOfMajor->bindParameter(u"dfl"_s, u"项目大类"_s);
    m_minorsOfMajor->bindParameters(range);
    m_recordsOfMinor = new MasterDetailLink(*DBGridEh14, OnError::Drop, this);
    m_recordsOfMinor->addDetail(m_records, [this] { return sql(RecordsSql); });
    m_recordsOfMinor->bindParameter(u"fid"_s, u"项目小类"_s);
    m_recordsOfMinor->bindParameters(range);
}

// The sibling tabs top to bottom: the income and the expense category editor.
void Tflbb::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

void Tflbb::FormCreate()
{
    m_range.startOnThisMonth();
    Button44Click();
}

// Errors reach the standard error box; the lists then keep what they showed, and the
// lists below go on reading the view they were showing.
void Tflbb::Button44Click()
{
    const QString shown = m_view;
    useView(RadioButton3->isChecked() ? IncomeView : ExpenseView);
    try {
        m_majorTotals.open(sql(MajorTotalsSql), m_range.parameters());
    } catch (...) {
        useView(shown);
        throw;
    }
}

// The lists below read the view at their next load.
void Tflbb::useView(const QString& view)
{
    m_view = view;
}
