#include "tlsbb.h"

#include "core/clock.h"
#include "db/connection.h"
#include "db/query.h"
#include "pagefaces.h"
#include "ui/handlers.h"

using namespace Qt::StringLiterals;

namespace {

Connection& connection()
{
    return Connection::shared();
}

// Dates travel to the statements as text in the form the date column holds.
Value dateParameter(const QDate& day)
{
    return day.toString(u"yyyy-MM-dd"_s);
}

std::vector<GridColumn> dayTotalColumns()
{
    return {
        {.field = u"x_d"_s,
         .title = u"日期"_s,
         .width = 67,
         .kind = ColumnKind::Date,
         .footer = FooterKind::Text,
         .footerText = u"总计："_s},
        {.field = u"a"_s,
         .title = u"收入"_s,
         .width = 66,
         .kind = ColumnKind::Money,
         .footer = FooterKind::Sum},
        {.field = u"b"_s,
         .title = u"支出"_s,
         .width = 126,
         .kind = ColumnKind::Money,
         .footer = FooterKind::Sum},
    };
}

std::vector<GridColumn> recordColumns()
{
    return {
        {.field = u"项目"_s,
         .title = u"项目"_s,
         .width = 100,
         .footer = FooterKind::Text,
         .footerText = u"总计："_s},
        {.field = u"收付款人"_s, .title = u"收付款人"_s, .width = 100},
        {.field = u"金额"_s,
         .title = u"金额"_s,
         .width = 100,
         .kind = ColumnKind::Money,
         .footer = FooterKind::Sum},
        {.field = u"账户"_s, .title = u"账户"_s, .width = 100},
        {.field = u"备注"_s, .title = u"备注"_s, .width = 112},
    };
}

DataGrid* newReportGrid(RecordSet& records, std::vector<GridColumn> columns, const QRect& area,
                        QWidget* parent)
{
    auto* grid = new DataGrid(records, std::move(columns), DataGrid::Mode::ReadOnly, parent);
    grid->setGeometry(area);
    grid->fitColumnsToWidth();
    return grid;
}

// The day list merges the two kinds of totals that the fill put on separate rows.
const QString DayTotalsSql =
    u"select s_date as x_d,sum(s_a) as a ,sum(s_b) as b from s_ls group by s_date order by s_date"_s;
const QString ExpenseRecordsSql =
    u"select f_name as 项目,s_name as 收付款人,s_jine as 金额,z_name as 账户,s_other as 备注 from v_zhichu where s_date=:s_date "_s;
const QString IncomeRecordsSql =
    u"select f_name as 项目,s_name as 收付款人,s_jine as 金额,z_name as 账户,s_other as 备注 from v_shouru where s_date=:s_date"_s;

} // namespace

Tlsbb::Tlsbb(QWidget* parent)
    : Page(u"lsbb"_s, parent), m_dayTotals(connection(), u"s_ls"_s),
      m_incomeRecords(connection(), u"v_shouru"_s), m_expenseRecords(connection(), u"v_zhichu"_s)
{
    createGrids();
    createRangeControls();
    createSideTabs();
}

void Tlsbb::createRangeControls()
{
    const auto newPicker = [this](int left) {
        auto* picker = new QDateEdit(this);
        picker->setGeometry(left, 43, 89, 21);
        picker->setDisplayFormat(u"yyyy-MM-dd"_s);
        picker->setCalendarPopup(true);
        return picker;
    };
    const auto newLabel = [this](const QString& text, int left) {
        auto* label = new QLabel(text, this);
        label->move(left, 48);
        label->adjustSize();
        return label;
    };
    Label34 = newLabel(u"从"_s, 584);
    DateTimePicker5 = newPicker(600);
    Label35 = newLabel(u"到"_s, 696);
    DateTimePicker6 = newPicker(716);
    Button43 = new QPushButton(u"刷新"_s, this);
    Button43->setGeometry(808, 40, 75, 25);
    connect(Button43, &QPushButton::clicked, this,
            [this] { runHandler([this] { Button43Click(); }); });
}

void Tlsbb::createGrids()
{
    DBGridEh10 = newReportGrid(m_dayTotals, dayTotalColumns(), QRect(33, 31, 302, 442), this);
    DBGridEh12 = newReportGrid(m_incomeRecords, recordColumns(), QRect(339, 86, 558, 183), this);
    DBGridEh11 = newReportGrid(m_expenseRecords, recordColumns(), QRect(339, 284, 557, 189), this);
    connect(DBGridEh10, &DataGrid::currentRowChanged, this, &Tlsbb::showDayRecords);
}

void Tlsbb::createSideTabs()
{
    const PageFaces::PageFace* face = PageFaces::findPageFace(skinName());
    if (!face)
        return;
    for (const PageFaces::SideTab& tab : face->tabs) {
        if (tab.module == 1)
            Image2 = addSideTab(tab.rect, tab.module);
        else if (tab.module == 2)
            Image3 = addSideTab(tab.rect, tab.module);
    }
}

void Tlsbb::FormCreate()
{
    const QDate today = Clock::today();
    DateTimePicker5->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker6->setDate(today);
    Button43Click();
}

// Errors reach the standard error box; s_ls may then stay partly filled until the
// next refresh, and the day list keeps what it showed.
void Tlsbb::Button43Click()
{
    fillScratchTable();
    m_dayTotals.open(DayTotalsSql);
    DBGridEh10->refresh();
    // An empty range has no current day, so no records of another day stay beside it.
    if (m_dayTotals.rowCount() == 0)
        clearDayRecords();
}

void Tlsbb::fillScratchTable()
{
    const Value from = dateParameter(DateTimePicker5->date());
    const Value to = dateParameter(DateTimePicker6->date());
    // One transaction: one disk sync for the three statements, and never a half-filled table.
    TransactionGuard transaction(connection());
    Query::exec(connection(), u"delete from s_ls"_s);
    Query::exec(connection(),
                u"INSERT INTO s_ls (s_date,s_a) SELECT s_date, sum(v_shouru.s_jine) AS a FROM "
                u"v_shouru WHERE  s_date between :s1 and :s2 GROUP BY s_date;"_s,
                {{u"s1"_s, from}, {u"s2"_s, to}});
    Query::exec(connection(),
                u"INSERT INTO s_ls (s_date,s_b) SELECT s_date, sum(v_zhichu.s_jine) AS a FROM "
                u"v_zhichu WHERE   s_date between :s3 and :s4 GROUP BY s_date;"_s,
                {{u"s3"_s, from}, {u"s4"_s, to}});
    transaction.commit();
}

// A failure here is dropped without a message and leaves both lists empty, never one
// of them showing the records of the day before.
void Tlsbb::showDayRecords(int dayRow)
{
    if (dayRow < 0 || dayRow >= m_dayTotals.rowCount())
        return;
    const QHash<QString, Value> day{{u"s_date"_s, m_dayTotals.value(dayRow, u"x_d"_s)}};
    bool loaded = false;
    dropErrors([&] {
        m_expenseRecords.open(ExpenseRecordsSql, day);
        m_incomeRecords.open(IncomeRecordsSql, day);
        loaded = true;
    });
    if (loaded) {
        DBGridEh11->refresh();
        DBGridEh12->refresh();
    } else {
        clearDayRecords();
    }
}

void Tlsbb::clearDayRecords()
{
    m_expenseRecords.close();
    m_incomeRecords.close();
    DBGridEh11->refresh();
    DBGridEh12->refresh();
}
