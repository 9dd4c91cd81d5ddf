/*
 * Shows and edits the transfers between accounts, each naming its source and destination account
 * by id, beside two pie charts of the money sent out of and into each account. The constructor
 * only builds the widgets; FormCreate opens the list and binds each chart to its own query, so the
 * charts are filled once, at the opening. Adding, deleting and saving all go through one
 * GridEditor built with the policy shared by the account pages.
 */
#include "tzhzz.h"

#include "accountlists.h"
#include "db/connection.h"
#include "pageidentity.h"

using namespace Qt::StringLiterals;

namespace {

const QString TransfersSql = u"select * from s_zhanghuzz"_s;
// Both account columns look up ids in this same list, so any account may be picked on either side.
const QString AccountNamesSql = u"select id,z_name from s_zhanghu "_s;
// Sums by the source account zh1; a transfer whose account id has no row in s_zhanghu is left out
// by the inner join.
const QString OutflowSql =
    u"SELECT s_zhanghu.z_name as xname, sum(s_zhanghuzz.zXmoney) as xmoney\n"
    u"FROM s_zhanghuzz INNER JOIN s_zhanghu ON s_zhanghuzz.zh1 = s_zhanghu.id group by z_name"_s;
// The same sums, grouped by the destination account zh2.
const QString InflowSql =
    u"SELECT s_zhanghu.z_name as xname, sum(s_zhanghuzz.zXmoney) as xmoney\n"
    u"FROM s_zhanghuzz INNER JOIN s_zhanghu ON s_zhanghuzz.zh2 = s_zhanghu.id group by z_name"_s;

std::vector<GridColumn> transferColumns()
{
    return {
        {.field = u"id"_s, .width = 0, .kind = ColumnKind::Int, .readOnly = true, .hidden = true},
        {.field = u"zh1"_s, .title = u"转出账户"_s, .width = 100, .kind = ColumnKind::Lookup},
        {.field = u"zh2"_s, .title = u"转入账户"_s, .width = 100, .kind = ColumnKind::Lookup},
        {.field = u"zXmoney"_s, .title = u"转账金额"_s, .width = 90, .kind = ColumnKind::Money},
        {.field = u"zdate"_s, .title = u"转账时间"_s, .width = 90, .kind = ColumnKind::Date},
        {.field = u"other"_s, .title = u"备注"_s, .width = 180},
    };
}

Chart* newPieChart(const QString& title, const QRect& area, QWidget* parent)
{
    auto* chart = new Chart(parent);
    chart->setGeometry(area);
    chart->setKind(Chart::Kind::Pie);
    chart->setStyle({.marks = true, .markPixelSize = 10, .margin = 2});
    chart->setTitle(title);
    return chart;
}

} // namespace

Tzhzz::Tzhzz(QWidget* parent)
    : Page(pageIdentity(PageClass::Tzhzz), parent), ADOQuery1(connection(), u"s_zhanghuzz"_s),
      ADOQuery2(connection()), ADOQuery3(connection())
{
    Label1 = addLabel(u"信用卡还款、银行卡取现金等，可以使用该功能。"_s, QPoint(312, 48));
    // A width of 329 from x 312 ends the hint at x 641, left of the buttons placed from x 658.
    Label1->setFixedWidth(329);
    createCharts();
    createGrid();
    createButtons();
    createSideTabs();
}

void Tzhzz::createCharts()
{
    DBChart1 = newPieChart(u"账户流出分布图"_s, QRect(34, 48, 260, 209), this);
    DBChart2 = newPieChart(u"账户流入分布图"_s, QRect(34, 264, 260, 209), this);
}

// The two account columns show the name for the id and set the id from the name chosen
// in their drop-down.
void Tzhzz::createGrid()
{
    // The lookups go on the list itself, so the grid built from it next shows names in both
    // account columns.
    ADOQuery1.addLookup(u"zh1"_s, AccountNamesSql);
    ADOQuery1.addLookup(u"zh2"_s, AccountNamesSql);
    DBGridEh1 = new DataGrid(ADOQuery1, transferColumns(), DataGrid::Mode::Editable, this);
    DBGridEh1->setGeometry(298, 72, 597, 401);
    DBGridEh1->fitColumnsToWidth();
    m_editor = new GridEditor(*DBGridEh1, accountListPolicy(), this);
}

void Tzhzz::createButtons()
{
    std::tie(Button1, Button2, Button3) =
        addBatchButtons(QRect(658, 41, 75, 25), 80, &Tzhzz::Button1Click, &Tzhzz::Button2Click,
                        &Tzhzz::Button3Click);
}

// The sibling tabs top to bottom: account management and account report.
void Tzhzz::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

// The charts show the transfers as they stood at the opening; saving does not redraw them.
void Tzhzz::FormCreate()
{
    ADOQuery1.close();
    ADOQuery1.open(TransfersSql);
    // Each chart has its own query, so the outflow and inflow sums stay open side by side.
    DBChart1->bindSeries(0, ADOQuery2, OutflowSql, u"xname"_s, u"xmoney"_s);
    DBChart2->bindSeries(0, ADOQuery3, InflowSql, u"xname"_s, u"xmoney"_s);
}

void Tzhzz::Button1Click()
{
    appendAndEdit(*m_editor, *DBGridEh1);
}

void Tzhzz::Button2Click()
{
    m_editor->removeCurrent();
}

void Tzhzz::Button3Click()
{
    m_editor->save();
}
