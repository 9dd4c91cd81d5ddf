#include "tysgl.h"

#include "core/clock.h"
#include "db/connection.h"
#include "pageidentity.h"

using namespace Qt::StringLiterals;

namespace {

const QString BudgetsSql = u"select * from s_yushuan"_s;
const QString MajorCategoriesSql = u"select id,f_name from s_fl_z where f_id=0"_s;

// The years the comparison offers start in 2009 and reach next year, so that the
// current year always fits (a fixed last year would clamp it once the box loses focus).
constexpr int FirstYear = 2009;

std::vector<GridColumn> budgetColumns()
{
    return {
        {.field = u"f_id"_s,
         .title = u"大分类名称"_s,
         .width = 120,
         .kind = ColumnKind::Lookup,
         .readOnly = true},
        {.field = u"y_money"_s, .title = u"预算金额"_s, .width = 120, .kind = ColumnKind::Money},
    };
}

// Budget minus spending; empty when either is.
Value budgetLeft(const RecordSet& rows, int row)
{
    const Value& budget = rows.value(row, u"y_money"_s);
    const Value& spent = rows.value(row, u"xxmoney"_s);
    if (budget.isNull() || spent.isNull())
        return {};
    return budget.toMoney() - spent.toMoney();
}

std::vector<GridColumn> comparisonColumns()
{
    return {
        {.field = u"dlname"_s, .title = u"项目名称"_s, .width = 150},
        {.field = u"xxmoney"_s,
         .title = u"本月消费总额"_s,
         .width = 150,
         .kind = ColumnKind::Money},
        {.field = u"y_money"_s,
         .title = u"预算消费金额"_s,
         .width = 150,
         .kind = ColumnKind::Money},
        {.title = u"预算差额"_s, .width = 150, .kind = ColumnKind::Money, .calculated = budgetLeft},
    };
}

} // namespace

// Only categories with a budget row and at least one expense in the month are listed.
// The month is a range of days, so the day index finds its records instead of every
// record being read for its year and month.
const QString& Tysgl::comparisonSql()
{
    static const QString sql =
        u"SELECT s_ys_2.dlname, s_ys_2.xxmoney, s_yushuan.y_money\n"
        u"FROM s_yushuan INNER JOIN (SELECT dlid, dlname, Sum(s_jine) AS xxmoney\n"
        u"FROM v_zhichu where s_date between :xfirst and :xlast\n"
        u"GROUP BY dlid,dlname\n"
        u") s_ys_2 ON s_yushuan.f_id = s_ys_2.dlid"_s;
    return sql;
}

QHash<QString, Value> Tysgl::comparisonParameters(int year, int month)
{
    const QDate first(year, month, 1);
    return {{u"xfirst"_s, first}, {u"xlast"_s, first.addMonths(1).addDays(-1)}};
}

Tysgl::Tysgl(QWidget* parent)
    : Page(pageIdentity(PageClass::Tysgl), parent), m_budgets(connection(), u"s_yushuan"_s),
      m_comparison(connection(), RecordSet::ReadOnly{})
{
    createBudgetList();
    createMonthChoice();
    createComparison();
    createSideTabs();
}

void Tysgl::createBudgetList()
{
    m_budgets.addLookup(u"f_id"_s, MajorCategoriesSql);
    DBGridEh1 = new DataGrid(m_budgets, budgetColumns(), DataGrid::Mode::Editable, this);
    DBGridEh1->setGeometry(33, 72, 261, 400);
    DBGridEh1->fitColumnsToWidth();
    // Budget rows come and go with the expense categories; here only amounts change.
    m_budgetEditor = new GridEditor(*DBGridEh1, {.saveQuestion = {}}, this);
    Button1 = addButton(u"保存"_s, QRect(215, 43, 75, 25), &Tysgl::Button1Click);
}

void Tysgl::createMonthChoice()
{
    Label1 = addLabel(u"请选择月份进行对比分析"_s, QPoint(504, 48));
    Label1->setFixedWidth(169);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setGeometry(680, 43, 65, 22);
    SpinEdit1->setRange(FirstYear, Clock::today().year() + 1);
    Label2 = addLabel(u"年"_s, QPoint(749, 48));
    SpinEdit2 = new QSpinBox(this);
    SpinEdit2->setGeometry(769, 43, 41, 22);
    SpinEdit2->setRange(1, 12);
    Button2 = addButton(u"刷新"_s, QRect(816, 42, 75, 25), &Tysgl::Button2Click);
}

void Tysgl::createComparison()
{
    DBGridEh2 = new DataGrid(m_comparison, comparisonColumns(), DataGrid::Mode::ReadOnly, this);
    DBGridEh2->setGeometry(298, 72, 599, 400);
    DBGridEh2->fitColumnsToWidth();
}

// The sibling tabs top to bottom: income plans, expense plans.
void Tysgl::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

void Tysgl::FormCreate()
{
    m_budgets.open(BudgetsSql);
    const QDate today = Clock::today();
    SpinEdit2->setValue(today.month());
    SpinEdit1->setValue(today.year());
    Button2Click();
}

// 保存: every changed amount in one transaction, "保存成功" or "保存失败". The comparison
// keeps what it shows until 刷新.
void Tysgl::Button1Click()
{
    m_budgetEditor->save();
}

// 刷新: an error reaches the standard error box and leaves the comparison closed.
void Tysgl::Button2Click()
{
    m_comparison.close();
    m_comparison.open(comparisonSql(),
                      comparisonParameters(SpinEdit1->value(), SpinEdit2->value()));
}
