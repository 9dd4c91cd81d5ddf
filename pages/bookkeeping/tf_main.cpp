#include "tf_main.h"

#include "balances.h"
#include "db/connection.h"
#include "pagefaces.h"
#include "pageidentity.h"
#include "ui/clickarea.h"
#include "ui/handlers.h"

#include <QFont>
#include <QPalette>

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct LabelPlace
{
    QLabel* Tf_main::*label;
    QRect area;
};

// Each value label sits right of its caption in the background.
constexpr std::array<LabelPlace, 9> LabelPlaces{{
    {&Tf_main::Label7, QRect(576, 88, 108, 16)},
    {&Tf_main::Label9, QRect(816, 81, 108, 16)},
    {&Tf_main::Label8, QRect(576, 158, 108, 16)},
    {&Tf_main::Label10, QRect(816, 150, 108, 16)},
    {&Tf_main::Label2, QRect(576, 235, 129, 16)},
    {&Tf_main::Label3, QRect(574, 281, 129, 16)},
    {&Tf_main::Label4, QRect(802, 239, 129, 16)},
    {&Tf_main::Label5, QRect(804, 287, 129, 16)},
    {&Tf_main::Label6, QRect(820, 345, 113, 16)},
}};

struct Figure
{
    QLabel* Tf_main::*label;
    const char16_t* sql;
    const char16_t* column;
};

// The totals after those of all income and expense (which the recomputation of the
// balances reads), filled in this order; a failing one leaves the later ones empty.
const std::array<Figure, 6> Figures{{
    {&Tf_main::Label4, u"select sum(j_yuMoney) as jr from s_jie_r", u"jr"},
    {&Tf_main::Label5, u"select sum(j_yuMoney) as jc from s_jie_c", u"jc"},
    {&Tf_main::Label7,
     u"select sum(s_jine) as bysr from v_shouru where "
     u"format(s_date,'yyyy-mm')=format(date(),'yyyy-mm')",
     u"bysr"},
    {&Tf_main::Label8,
     u"select sum(s_jine) as bysr from v_zhichu where "
     u"format(s_date,'yyyy-mm')=format(date(),'yyyy-mm')",
     u"bysr"},
    {&Tf_main::Label9,
     u"select sum(s_jine) as sysr from v_shouru where "
     u"format(s_date,'yyyy-mm')=format(DateAdd(\"m\",-1,date()),'yyyy-mm')",
     u"sysr"},
    {&Tf_main::Label10,
     u"select sum(s_jine) as sysr from v_zhichu where "
     u"format(s_date,'yyyy-mm')=format(DateAdd(\"m\",-1,date()),'yyyy-mm')",
     u"sysr"},
}};

const QString TotalBalanceSql = u"select sum(z_yue) as csmoney from s_zhanghu"_s;

const QString AccountBalancesSql =
    u"select z_name as s_name,sum(z_yue) as xmoney from s_zhanghu group by z_name"_s;
const QString IncomePerMonthSql =
    u"select top 12 format(s_date,'YYYY-MM') AS s_name,sum(s_jine) as xmoney from v_shouru "
    u"group by format(s_date,'YYYY-MM') order by format(s_date,'YYYY-MM') desc"_s;
const QString ExpensePerMonthSql =
    u"select top 12 format(s_date,'YYYY-MM') AS s_name,sum(s_jine) as xmoney from v_zhichu "
    u"group by format(s_date,'YYYY-MM') order by format(s_date,'YYYY-MM') desc"_s;
const QString IncomeCategoriesSql =
    u"select top 12 f_name as s_name,sum(s_jine) as xmoney from v_shouru group by f_name "
    u"order by sum(s_jine)  desc"_s;
const QString ExpenseCategoriesSql =
    u"select top 12 f_name as s_name,sum(s_jine) as xmoney from v_zhichu group by f_name "
    u"order by sum(s_jine)  desc"_s;
const QString IncomePerMemberSql =
    u"select  s_name,sum(s_jine) as xmoney from v_shouru group by s_name"_s;
const QString ExpensePerMemberSql =
    u"select s_name,sum(s_jine) as xmoney from v_zhichu group by s_name"_s;

// A sum over no rows is Null; the figures show it as nothing was booked.
QString figureText(const Value& sum)
{
    return sum.isNull() ? u"0"_s : sum.toText();
}

QFont figureFont()
{
    QFont font(u"MS Sans Serif"_s);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

} // namespace

Tf_main::Tf_main(QWidget* parent)
    : Page(pageIdentity(PageClass::Tf_main), parent), ADOQuery3(connection()),
      ADOQuery4(connection()), ADOQuery5(connection()), ADOQuery6(connection()),
      ADOQuery7(connection()), ADOQuery8(connection()), ADOQuery9(connection()),
      ADO_a(connection()), ADO_b(connection())
{
    createChart();
    createLabels();
    createChartButtons();
}

// Fixed-size labels: a figure longer than its box is cut off at the edge rather than
// pushing into the captions beside it.
void Tf_main::createLabels()
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::red);
    for (const LabelPlace& place : LabelPlaces) {
        auto* label = new QLabel(this);
        label->setGeometry(place.area);
        label->setFixedSize(place.area.size());
        label->setFont(figureFont());
        label->setPalette(palette);
        this->*place.label = label;
    }
}

// Twelve bars share the chart's 433 pixels: upright texts in the program's font would
// run into each other, so the bar names and the marks stand on end in a smaller font,
// with room left above the tallest bar for its mark.
void Tf_main::createChart()
{
    DBChart1 = new Chart(this);
    DBChart1->setGeometry(36, 34, 433, 352);
    DBChart1->setSeries(0, u"Series1"_s, Qt::red);
    DBChart1->setSeries(1, u"Series2"_s, Qt::green);
    DBChart1->setStyle({.marks = true,
                        .markPixelSize = 10,
                        .markAngle = -90,
                        .categoryPixelSize = 10,
                        .categoryAngle = -90,
                        .headroom = 0.25,
                        // Millions as digits, as the labels show them, not as 1e+06.
                        .valueFormat = u"%.10g"_s});
}

// The click areas take the places of the faces the background draws, in their order.
void Tf_main::createChartButtons()
{
    const std::array<QLabel * Tf_main::*, 6> buttons{&Tf_main::Image2, &Tf_main::Image3,
                                                     &Tf_main::Image4, &Tf_main::Image5,
                                                     &Tf_main::Image6, &Tf_main::Image7};
    const std::array<void (Tf_main::*)(), 6> handlers{&Tf_main::Image2Click, &Tf_main::Image3Click,
                                                      &Tf_main::Image4Click, &Tf_main::Image5Click,
                                                      &Tf_main::Image6Click, &Tf_main::Image7Click};
    const PageFaces::PageFace* face = PageFaces::findPageFace(skinName());
    if (!face)
        return;
    std::size_t next = 0;
    for (const PageFaces::Caption& caption : face->captions) {
        if (caption.kind != PageFaces::Caption::Kind::Button || next == buttons.size())
            continue;
        const auto handler = handlers[next];
        this->*buttons[next++] =
            addClickArea(caption.rect, [this, handler] { (this->*handler)(); });
    }
}

// The recomputation is not guarded: when it fails, the error box shows the database's
// message and the page stays with empty figures and an empty chart.
void Tf_main::FormCreate()
{
    const RecordTotals totals = RecomputeBalances(connection(), true);
    Label2->setText(figureText(totals.income));
    Label3->setText(figureText(totals.expense));
    runUnder(OnError::Drop, [this] { fillLabels(); });
    runUnder(OnError::Drop, [this] { showTotalBalance(); });
    showAccountBalances();
}

void Tf_main::fillLabels()
{
    Query* const queries[] = {&ADOQuery3, &ADOQuery4, &ADOQuery5,
                              &ADOQuery6, &ADOQuery7, &ADOQuery8};
    for (std::size_t i = 0; i < Figures.size(); ++i) {
        const Figure& figure = Figures[i];
        Query& query = *queries[i];
        query.close();
        query.setSql(QString::fromUtf16(figure.sql));
        query.open();
        (this->*figure.label)->setText(figureText(query.field(QString::fromUtf16(figure.column))));
    }
    ADOQuery9.close();
    ADOQuery9.setSql(TotalBalanceSql);
    ADOQuery9.open();
}

// Unlike the other figures, a total over no accounts shows nothing. When the label
// block failed before opening the query, reading it fails too and the label stays empty.
void Tf_main::showTotalBalance()
{
    Label6->setText(ADOQuery9.field(u"csmoney"_s).toText());
}

void Tf_main::showAccountBalances()
{
    bindSeries(0, ADO_b, AccountBalancesSql);
}

// The series follows its query: closed, it shows nothing, so a query that fails to
// open leaves the series empty.
void Tf_main::bindSeries(int series, Query& query, const QString& sql)
{
    DBChart1->bindSeries(series, query, sql, u"s_name"_s, u"xmoney"_s);
}

void Tf_main::showFirstSeriesAlone(Query& query, const QString& sql)
{
    DBChart1->setSeriesVisible(1, false);
    bindSeries(0, query, sql);
}

void Tf_main::Image2Click()
{
    DBChart1->setSeriesVisible(1, false);
    showAccountBalances();
}

void Tf_main::Image3Click()
{
    showFirstSeriesAlone(ADO_a, IncomePerMonthSql);
}

void Tf_main::Image4Click()
{
    showFirstSeriesAlone(ADO_a, ExpensePerMonthSql);
}

void Tf_main::Image5Click()
{
    showFirstSeriesAlone(ADO_b, IncomeCategoriesSql);
}

void Tf_main::Image6Click()
{
    showFirstSeriesAlone(ADO_b, ExpenseCategoriesSql);
}

// The chart puts each member's expense beside the same member's income, by name: a
// member with only one kind of record leaves a gap in the other series, and the
// members after it keep their own bars.
void Tf_main::Image7Click()
{
    bindSeries(0, ADO_b, IncomePerMemberSql);
    bindSeries(1, ADO_a, ExpensePerMemberSql);
}
