#include "tzqbb.h"

#include "db/connection.h"
#include "pageidentity.h"
#include "ui/handlers.h"

using namespace Qt::StringLiterals;

namespace {

// Where the 从 / 到 range sits, left of 刷新.
constexpr ReportRange::Places RangePlaces{QPoint(584, 48), QPoint(600, 43), QPoint(696, 48),
                                          QPoint(716, 43)};

const QString PartyField = u"j_jiege"_s;

std::vector<GridColumn> debtColumns()
{
    const auto money = [](const QString& field, const QString& title) {
        return summedMoney({.field = field, .title = title, .width = 78});
    };
    return {
        {.field = u"id"_s, .hidden = true},
        totalsCaption(
            {.field = u"j_date"_s, .title = u"时间"_s, .width = 72, .kind = ColumnKind::Date}),
        {.field = u"z_id"_s, .title = u"账户"_s, .width = 64, .kind = ColumnKind::Lookup},
        {.field = u"j_jiekuanren"_s, .title = u"借款人"_s, .width = 52, .kind = ColumnKind::Lookup},
        money(u"j_chuMoney"_s, u"借款金额"_s),
        money(u"j_ruMoney"_s, u"已还款"_s),
        money(u"j_yuMoney"_s, u"剩余金额"_s),
        {.field = u"j_shoudate"_s, .title = u"预计还款期"_s, .width = 76, .kind = ColumnKind::Date},
        {.field = PartyField, .title = u"借给谁"_s, .width = 56},
        {.field = u"j_other"_s, .title = u"备注"_s, .width = 100},
    };
}

// Each member's outstanding amounts of both directions; a member with debts of one
// direction only has an empty amount on the other side.
const QString OutstandingSql =
    u"SELECT sname,sum(s_s) as s_s,sum(s_z) as s_z from s_jie_ls group by sname"_s;

} // namespace

Tzqbb::Tzqbb(QWidget* parent)
    : Page(pageIdentity(PageClass::Tzqbb), parent), m_debts(connection(), RecordSet::ReadOnly{}),
      m_outstanding(connection()), m_range(*this, RangePlaces)
{
    createChart();
    createChoice();
    m_range.keepIn(&Label1, &DateTimePicker1, &Label2, &DateTimePicker2);
    Button1 = addButton(u"刷新"_s, QRect(816, 40, 75, 25), &Tzqbb::Button1Click);
    createGrid();
    createSideTabs();
}

// Flat bars in pairs per member, the legend above them. A member's unfilled side (empty,
// or 0 when all its debts are settled) is no amount: no bar, no mark.
void Tzqbb::createChart()
{
    DBChart1 = new Chart(this);
    DBChart1->setGeometry(35, 48, 259, 425);
    DBChart1->setSeries(0, u"借入"_s, Qt::red);
    DBChart1->setSeries(1, u"借出"_s, Qt::green);
    DBChart1->setStyle({.barWidth = 0.7,
                        .marks = true,
                        .markPixelSize = 10,
                        .categoryPixelSize = 10,
                        .valuePixelSize = 9,
                        .headroom = 0.15,
                        .legend = true,
                        .legendAlignment = Qt::AlignTop,
                        .margin = 2,
                        .zeroIsEmpty = true});
}

// Nothing happens on a change of direction or dates until 刷新.
void Tzqbb::createChoice()
{
    RadioButton1 = new QRadioButton(u"借入"_s, this);
    RadioButton1->setGeometry(453, 45, 57, 17);
    RadioButton2 = new QRadioButton(u"借出"_s, this);
    RadioButton2->setGeometry(517, 45, 57, 17);
    RadioButton2->setChecked(true);
}

void Tzqbb::createGrid()
{
    m_debts.addLookup(u"z_id"_s, u"select id,z_name from s_zhanghu "_s);
    m_debts.addLookup(u"j_jiekuanren"_s, u"select id,s_name from s_user"_s);
    DBGridEh1 = new DataGrid(m_debts, debtColumns(), DataGrid::Mode::ReadOnly, this);
    DBGridEh1->setGeometry(298, 80, 598, 393);
}

// The sibling tabs top to bottom: the borrowed-in and the lent-out ledger.
void Tzqbb::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

// Nothing is caught: a failing statement reaches the standard error box and the steps
// after it do not run.
void Tzqbb::FormCreate()
{
    m_range.startOnThisMonth();
    Button1Click();
    fillScratchTable();
    showOutstandingPerMember();
}

void Tzqbb::Button1Click()
{
    const bool borrowed = RadioButton1->isChecked();
    const QString table = borrowed ? u"s_jie_r"_s : u"s_jie_c"_s;
    const QString partyTitle = borrowed ? u"找谁借"_s : u"借给谁"_s;
    DBGridEh1->setColumnTitle(PartyField, partyTitle);
    // The table is one of two fixed names; the dates are bound.
    m_debts.open(u"select * from "_s + table + u" where j_date Between :t1 And :t2"_s,
                 m_range.parameters());
}

// Every debt counts, whatever its date; settled ones add 0. One transaction, so the
// table is never left half filled and the disk is synced once.
void Tzqbb::fillScratchTable()
{
    TransactionGuard transaction(connection());
    Query::exec(connection(), u"delete from s_jie_ls"_s);
    Query::exec(connection(), u"INSERT INTO s_jie_ls (sname,s_s ) SELECT s_user.s_name as s_name, "
                              u"sum(s_jie_r.j_yuMoney) as ss FROM s_jie_r INNER JOIN s_user ON "
                              u"s_jie_r.j_jiekuanren = s_user.id group by s_name"_s);
    Query::exec(connection(), u"INSERT INTO s_jie_ls (sname,s_z ) SELECT s_user.s_name as s_name, "
                              u"sum(s_jie_c.j_yuMoney) as ss FROM s_jie_c INNER JOIN s_user ON "
                              u"s_jie_c.j_jiekuanren = s_user.id group by s_name"_s);
    transaction.commit();
}

void Tzqbb::showOutstandingPerMember()
{
    m_outstanding.close();
    m_outstanding.setSql(OutstandingSql);
    m_outstanding.open();
    DBChart1->clear();
    DBChart1->setSeriesVisible(0, true);
    DBChart1->loadFromQuery(m_outstanding, u"sname"_s, u"s_s"_s, 0);
    DBChart1->setSeriesVisible(1, true);
    DBChart1->loadFromQuery(m_outstanding, u"sname"_s, u"s_z"_s, 1);
}
