#include "planpage.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/query.h"
#include "ui/handlers.h"
#include "ui/twinstatements.h"

using namespace Qt::StringLiterals;

const PlanKind IncomePlans{.plans = u"s_jihua_s", .records = u"v_shouru"};
const PlanKind ExpensePlans{.plans = u"s_jihua_z", .records = u"v_zhichu"};

namespace {

constexpr int PlannedSeries = 0;
constexpr int CompletedSeries = 1;

std::vector<GridColumn> planColumns()
{
    return {
        totalsCaption({.field = u"j_name"_s, .title = u"计划名称"_s, .width = 150}),
        {.field = u"j_sdate"_s, .title = u"开始时间"_s, .width = 90, .kind = ColumnKind::Date},
        {.field = u"j_edate"_s, .title = u"结束时间"_s, .width = 90, .kind = ColumnKind::Date},
        summedMoney({.field = u"j_jine"_s, .title = u"计划金额"_s, .width = 100}),
        {.field = u"j_other"_s, .title = u"备注"_s, .width = 150},
    };
}

// An empty field of the clicked plan ends the summary's sequence where it is needed,
// as reading it would fail; what was shown before stays from there on.
const Value& requiredField(const RecordSet& plans, int row, const QString& field)
{
    const Value& value = plans.value(row, field);
    if (value.isNull())
        throw DbError(u"字段 %1 为空"_s.arg(field));
    return value;
}

} // namespace

PlanPage::PlanPage(const PlanKind& kind, PageIdentity identity, QWidget* parent)
    : Page(std::move(identity), parent), m_kind(kind),
      m_plans(connection(), QString::fromUtf16(kind.plans))
{
    createSummary();
    createChart();
    createPlanList();
    createSideTabs();
}

QString PlanPage::plansSql() const
{
    return fillTwin(u"select * from {plans}", {{u"plans", m_kind.plans}});
}

QString PlanPage::completedSql() const
{
    return fillTwin(u"select sum(s_jine) as aa from {records} where  s_date between :t1 and :t2",
                    {{u"records", m_kind.records}});
}

void PlanPage::createSummary()
{
    const QString captions[] = {u"当前计划："_s, u"计划金额："_s, u"完成金额："_s, u"未完金额："_s};
    QLabel** captionLabels[] = {&Label1, &Label2, &Label3, &Label4};
    QLabel** valueLabels[] = {&Label5, &Label6, &Label7, &Label8};
    for (int line = 0; line < 4; ++line) {
        const int top = 54 + 24 * line;
        *captionLabels[line] = addLabel(captions[line], QPoint(40, top));
        QLabel* value = addLabel(QString(), QPoint(112, top));
        value->setFixedWidth(172);
        *valueLabels[line] = value;
    }
}

// The planned amount stands left in green and the completed amount right in red, each
// named in the legend in its own colour. (The chart colours bars by their series, so the
// planned amount has the first series rather than a series named for the other bar.)
void PlanPage::createChart()
{
    DBChart1 = new Chart(this);
    DBChart1->setGeometry(33, 152, 259, 313);
    DBChart1->setStyle({.marks = true, .headroom = 0.15, .legend = true});
    DBChart1->setSeries(PlannedSeries, u"计划金额"_s, Qt::green);
    DBChart1->setSeries(CompletedSeries, u"实际完成金额"_s, Qt::red);
}

void PlanPage::createPlanList()
{
    DBGridEh1 = new DataGrid(m_plans, planColumns(), DataGrid::Mode::Editable, this);
    DBGridEh1->setGeometry(298, 72, 598, 401);
    m_planEditor = new GridEditor(*DBGridEh1,
                                  {.deleteQuestion = u"是否确定删除记录？"_s,
                                   .saveQuestion = {},
                                   .savedText = {},
                                   .saveFailureRaises = true},
                                  this);
    // Showing a plan is best effort: any error ends it silently.
    wire(DBGridEh1, &DataGrid::cellClicked, this, OnError::Drop, &PlanPage::DBGridEh1CellClick);
    std::tie(Button1, Button2, Button3) =
        addBatchButtons(QRect(656, 40, 75, 25), 80, &PlanPage::Button1Click,
                        &PlanPage::Button2Click, &PlanPage::Button3Click);
}

// The sibling tabs top to bottom.
void PlanPage::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

void PlanPage::FormCreate()
{
    m_plans.open(plansSql());
}

void PlanPage::Button1Click()
{
    m_planEditor->add();
}

// A refused delete is rolled back; its row stays and the page says why.
void PlanPage::Button2Click()
{
    m_planEditor->removeCurrent();
}

// A refused save is rolled back and reaches the standard error box.
void PlanPage::Button3Click()
{
    m_planEditor->save();
}

// Only a click shows a plan (moving with the keys does not). The values are the row's
// as it stands in the list, edited or not.
void PlanPage::DBGridEh1CellClick(int row)
{
    if (row < 0 || row >= m_plans.rowCount())
        return;
    showPlan(row);
}

void PlanPage::showPlan(int row)
{
    const QString name = requiredField(m_plans, row, u"j_name"_s).toText();
    Label5->setText(name);
    const Money planned = requiredField(m_plans, row, u"j_jine"_s).toMoney();
    Label6->setText(planned.toPlainText());
    const Value& from = requiredField(m_plans, row, u"j_sdate"_s);
    const Value& to = requiredField(m_plans, row, u"j_edate"_s);
    const Value sum = Query::scalar(connection(), completedSql(),
                                    {{u"t1"_s, from.toDate()}, {u"t2"_s, to.toDate()}});
    const Money completed = sum.isNull() ? Money() : sum.toMoney();
    Label7->setText(completed.toPlainText());
    Label8->setText((planned - completed).toPlainText());
    DBChart1->clear(PlannedSeries);
    DBChart1->addPoint(name, planned, PlannedSeries);
    DBChart1->clear(CompletedSeries);
    DBChart1->addPoint(name, completed, CompletedSeries);
}
