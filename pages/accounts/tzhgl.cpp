#include "tzhgl.h"

#include "accountlists.h"
#include "balances.h"
#include "db/connection.h"
#include "pageidentity.h"
#include "ui/chartbinding.h"

using namespace Qt::StringLiterals;

namespace {

const QString AccountsSql = u"select * from s_zhanghu"_s;

GridColumn derivedMoney(const QString& field, const QString& title)
{
    return summedMoney({.field = field, .title = title, .width = 75, .readOnly = true});
}

std::vector<GridColumn> accountColumns()
{
    return {
        {.field = u"id"_s, .width = 0, .kind = ColumnKind::Int, .readOnly = true, .hidden = true},
        totalsCaption({.field = u"z_name"_s, .title = u"账户名称"_s, .width = 90}),
        summedMoney({.field = u"z_zero"_s, .title = u"初始金额"_s, .width = 75}),
        derivedMoney(u"z_shouru"_s, u"收入金额"_s),
        derivedMoney(u"z_zhichu"_s, u"支出金额"_s),
        derivedMoney(u"z_zhuangzhang"_s, u"转账金额"_s),
        derivedMoney(u"z_huan"_s, u"还款金额"_s),
        derivedMoney(u"z_jie"_s, u"借款金额"_s),
        derivedMoney(u"z_yue"_s, u"账户余额"_s),
    };
}

Chart* newAccountChart(const QString& title, const QRect& area, QWidget* parent)
{
    auto* chart = new Chart(parent);
    chart->setGeometry(area);
    // Named, not titled: the background draws the caption above the chart.
    chart->setObjectName(title);
    return chart;
}

} // namespace

Tzhgl::Tzhgl(QWidget* parent)
    : Page(pageIdentity(PageClass::Tzhgl), parent), ADOQuery1(connection(), u"s_zhanghu"_s)
{
    createCharts();
    createGrid();
    createButtons();
    createSideTabs();
}

// Narrow charts with a bar or two per account: the account names and the marks stand
// on end in a small font; the chart leaves the marks room inside the plot.
void Tzhgl::createCharts()
{
    const Chart::Style bars{.marks = true,
                            .markPixelSize = 9,
                            .markAngle = -90,
                            .categoryPixelSize = 10,
                            .categoryAngle = -90,
                            .valuePixelSize = 9,
                            .margin = 2};
    DBChart1 = newAccountChart(u"账户资金分布图"_s, QRect(35, 47, 259, 194), this);
    DBChart1->setStyle(bars);
    DBChart1->setSeries(0, u"账户余额"_s, Qt::red);

    DBChart2 = newAccountChart(u"账户收支分布图"_s, QRect(35, 248, 259, 225), this);
    Chart::Style twoSeries = bars;
    twoSeries.legend = true;
    twoSeries.legendAlignment = Qt::AlignBottom;
    DBChart2->setStyle(twoSeries);
    DBChart2->setSeries(0, u"账户收入"_s, Qt::red);
    DBChart2->setSeries(1, u"账户支出"_s, Qt::green);
}

void Tzhgl::createGrid()
{
    DBGridEh1 = new DataGrid(ADOQuery1, accountColumns(), DataGrid::Mode::Editable, this);
    DBGridEh1->setGeometry(298, 72, 598, 401);
    DBGridEh1->setToolTip(u"初始金额输入时，请在半角或英文状态下输入数字。"_s);
    DBGridEh1->fitColumnsToWidth();
    m_editor = new GridEditor(*DBGridEh1, accountListPolicy(), this);
}

void Tzhgl::createButtons()
{
    std::tie(Button1, Button2, Button3) =
        addBatchButtons(QRect(656, 40, 75, 25), 80, &Tzhgl::Button1Click, &Tzhgl::Button2Click,
                        &Tzhgl::Button3Click);
}

// The sibling tabs top to bottom: account transfer and account report.
void Tzhgl::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

// The recomputation is not guarded: when it fails, the error box shows the database's
// message and the page stays without its list and charts.
void Tzhgl::FormCreate()
{
    RecomputeBalances(connection(), false);
    ADOQuery1.close();
    ADOQuery1.open(AccountsSql);
    bindCharts();
}

// Both charts follow the list, edits not yet saved included.
void Tzhgl::bindCharts()
{
    new ChartListBinding(*DBChart1, 0, ADOQuery1, {u"z_name"_s, u"z_yue"_s}, true);
    new ChartListBinding(*DBChart2, 0, ADOQuery1, {u"z_name"_s, u"z_shouru"_s});
    new ChartListBinding(*DBChart2, 1, ADOQuery1, {u"z_name"_s, u"z_zhichu"_s});
}

void Tzhgl::Button1Click()
{
    appendAndEdit(*m_editor, *DBGridEh1);
}

void Tzhgl::Button2Click()
{
    m_editor->removeCurrent();
}

void Tzhgl::Button3Click()
{
    m_editor->save();
}
