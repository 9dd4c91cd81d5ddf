#include "ledgerpage.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/query.h"
#include "ui/handlers.h"
#include "ui/twinstatements.h"
#include "ui/uiservices.h"

#include <array>

using namespace Qt::StringLiterals;

const LedgerKind BorrowedLedger{
    .debts = u"s_jie_r",
    .repayments = u"s_jie_r_h",
    .memberTitle = u"借款人",
    .partyTitle = u"放款人",
    .memberChartSql = u"SELECT s_user.s_name as j_jiekuanren, sum(s_jie_r.j_yuMoney) as xmoney "
                      u"FROM s_jie_r INNER JOIN s_user ON s_jie_r.j_jiekuanren = s_user.id "
                      u"where j_yuMoney<>0 group by s_name",
    .memberChartLabel = u"j_jiekuanren",
    .memberChartOnTop = true,
};

const LedgerKind LentLedger{
    .debts = u"s_jie_c",
    .repayments = u"s_jie_c_h",
    .memberTitle = u"放款人",
    .partyTitle = u"借款人",
    .memberChartSql = u"SELECT s_user.s_name as xname,sum(s_jie_c.j_yuMoney) as xmoney\n"
                      u"FROM s_jie_c INNER JOIN s_user ON s_jie_c.j_jiekuanren = s_user.id "
                      u"where s_jie_c.j_yuMoney<>0 group by s_user.s_name",
    .memberChartLabel = u"xname",
    .memberChartOnTop = false,
};

namespace {

// The statements of both ledgers; {debts} and {repayments} name the ledger's tables.
const char16_t* const AllDebtsSql = u"select * from {debts}";
const char16_t* const OutstandingDebtsSql = u"select * from {debts} where j_yuMoney<>0";
// In the order they were entered, which the debt's index (it carries the amount) would
// not give by itself.
const char16_t* const RepaymentsSql = u"select * from {repayments} where h_jid=:jid order by id";
// Before any debt is selected the repayment list is open and empty.
const char16_t* const NoRepaymentsSql = u"select * from {repayments} where id=0";
// The repaid amount of one debt: the sum of its repayments, 0 when it has none.
const char16_t* const RecomputeDebtSql =
    u"update  {debts} set j_ruMoney=iif(isnull(dsum('h_jine','{repayments}','h_jid=' & "
    u"{debts}.id)),0,dsum('h_jine','{repayments}','h_jid=' & {debts}.id)) where id=:jid";
const char16_t* const RemainingSql = u"update {debts} set j_yuMoney=j_chuMoney-j_ruMoney";
// Repayments whose debt is gone; one without a debt (empty h_jid) matches nothing.
const char16_t* const OrphanRepaymentsSql =
    u"delete from {repayments} where h_jid not in (select id from {debts})";
const char16_t* const PersonChartSql =
    u"select j_jiege,sum(j_yuMoney) as xmoney from {debts} where j_yuMoney<>0 group by j_jiege";

const QString HintText = u"你可以选中上面借款，添加相应的还款记录。"_s;
const QString NoDebtText = u"请先在上面选中一笔已保存的借款，再添加还款记录。"_s;
const QString SaveDebtsFirstText = u"上面的借款记录还没有保存，请先按上面的“保存”保存借款。"_s;

// Each bar in its own colour, in the order a chart hands colours out.
const std::array<QColor, 12> BarColors{
    QColor(Qt::red),        QColor(Qt::green),       QColor(Qt::yellow),    QColor(Qt::blue),
    QColor(Qt::magenta),    QColor(Qt::darkCyan),    QColor(Qt::darkBlue),  QColor(Qt::darkRed),
    QColor(Qt::darkYellow), QColor(Qt::darkMagenta), QColor(Qt::lightGray), QColor(Qt::cyan),
};

// Outstanding amounts, one bar per row of the statement.
void showOutstanding(Chart& chart, const QString& sql, const QString& labelField)
{
    Query rows(Page::connection(), sql);
    rows.open();
    chart.clear();
    const int label = rows.columnIndex(labelField);
    const int amount = rows.columnIndex(u"xmoney"_s);
    for (int row = 0; row < rows.rowCount(); ++row)
        chart.addPoint(rows.value(row, label).toText(), rows.value(row, amount).toMoney(), 0,
                       BarColors[std::size_t(row) % BarColors.size()]);
}

Chart* newOutstandingChart(const QRect& area, QWidget* parent)
{
    auto* chart = new Chart(parent);
    chart->setGeometry(area);
    chart->setStyle({.brush = Chart::Brush::Raised,
                     .marks = true,
                     .markPixelSize = 10,
                     .categoryPixelSize = 10,
                     .valuePixelSize = 9,
                     .headroom = 0.2,
                     .valueFormat = u"%.10g"_s,
                     .margin = 2});
    return chart;
}

std::vector<GridColumn> debtColumns(const LedgerKind& kind)
{
    return {
        {.field = u"id"_s, .hidden = true},
        {.field = u"j_date"_s, .title = u"时间"_s, .width = 72, .kind = ColumnKind::Date},
        {.field = u"z_id"_s, .title = u"账户"_s, .width = 64, .kind = ColumnKind::Lookup},
        {.field = u"j_jiekuanren"_s,
         .title = QString::fromUtf16(kind.memberTitle),
         .width = 52,
         .kind = ColumnKind::Lookup},
        {.field = u"j_chuMoney"_s, .title = u"借款金额"_s, .width = 80, .kind = ColumnKind::Money},
        {.field = u"j_ruMoney"_s,
         .title = u"已还款"_s,
         .width = 76,
         .kind = ColumnKind::Money,
         .readOnly = true},
        {.field = u"j_yuMoney"_s,
         .title = u"剩余金额"_s,
         .width = 76,
         .kind = ColumnKind::Money,
         .readOnly = true},
        {.field = u"j_shoudate"_s, .title = u"预计还款期"_s, .width = 76, .kind = ColumnKind::Date},
        {.field = u"j_jiege"_s, .title = QString::fromUtf16(kind.partyTitle), .width = 56},
        {.field = u"j_other"_s, .title = u"备注"_s, .width = 100},
    };
}

std::vector<GridColumn> repaymentColumns()
{
    return {
        {.field = u"id"_s, .hidden = true},
        {.field = u"h_jid"_s, .hidden = true},
        {.field = u"h_date"_s, .title = u"还款日期"_s, .width = 90, .kind = ColumnKind::Date},
        {.field = u"h_zid"_s, .title = u"还款账户"_s, .width = 100, .kind = ColumnKind::Lookup},
        {.field = u"h_jine"_s, .title = u"还款金额"_s, .width = 90, .kind = ColumnKind::Money},
        {.field = u"h_name"_s, .title = u"还款人"_s, .width = 90},
        {.field = u"h_other"_s, .title = u"备注"_s, .width = 150},
    };
}

DataGrid* newEditableGrid(RecordSet& records, std::vector<GridColumn> columns, const QRect& area,
                          QWidget* parent)
{
    auto* grid = new DataGrid(records, std::move(columns), DataGrid::Mode::Editable, parent);
    grid->setGeometry(area);
    return grid;
}

GridEditor::Policy ledgerPolicy()
{
    // The ledgers ask before a deletion only and write it at once; their saves ask and
    // say nothing.
    return {.deleteQuestion = u"是否确定删除记录？"_s,
            .deleteWritesAtOnce = true,
            .saveQuestion = {},
            .savedText = {},
            .saveFailedText = {}};
}

// A refused repayment write goes on to the standard error box, as every write of the
// ledgers does, and the typed repayments stay for another try.
GridEditor::Policy repaymentPolicy()
{
    GridEditor::Policy policy = ledgerPolicy();
    policy.saveFailureRaises = true;
    return policy;
}

} // namespace

LedgerPage::LedgerPage(const LedgerKind& kind, PageIdentity identity, QWidget* parent)
    : Page(std::move(identity), parent), m_kind(kind),
      m_debts(connection(), QString::fromUtf16(kind.debts)),
      m_repayments(connection(), QString::fromUtf16(kind.repayments))
{
    createCharts();
    CheckBox1 = new QCheckBox(u"只显示未还清的"_s, this);
    CheckBox1->setGeometry(304, 48, 129, 17);
    wire(CheckBox1, &QCheckBox::clicked, this, OnError::Show, &LedgerPage::CheckBox1Click);
    Button1 = addButton(u"增加"_s, QRect(656, 40, 75, 25), &LedgerPage::Button1Click);
    Button2 = addButton(u"删除"_s, QRect(736, 40, 75, 25), &LedgerPage::Button2Click);
    Button3 = addButton(u"保存"_s, QRect(816, 40, 75, 25), &LedgerPage::Button3Click);
    createDebtList();
    Label1 = addLabel(HintText, QPoint(304, 264));
    Label1->setFixedWidth(329);
    Button4 = addButton(u"添加还款"_s, QRect(648, 260, 83, 25), &LedgerPage::Button4Click);
    Button5 = addButton(u"删除"_s, QRect(736, 260, 75, 25), &LedgerPage::Button5Click);
    Button6 = addButton(u"保存"_s, QRect(816, 260, 75, 29), &LedgerPage::Button6Click);
    createRepaymentList();
    linkRepaymentsToDebts();
    createSideTabs();
}

void LedgerPage::createCharts()
{
    DBChart1 = newOutstandingChart(QRect(34, 44, 260, 203), this);
    DBChart2 = newOutstandingChart(QRect(34, 268, 260, 203), this);
    m_memberChart = m_kind.memberChartOnTop ? DBChart1 : DBChart2;
    m_personChart = m_kind.memberChartOnTop ? DBChart2 : DBChart1;
}

void LedgerPage::createDebtList()
{
    m_debts.addLookup(u"z_id"_s, u"select id,z_name from s_zhanghu "_s);
    m_debts.addLookup(u"j_jiekuanren"_s, u"select id,s_name from s_user"_s);
    // Nine columns wider than the grid: it scrolls sideways rather than cut the amounts.
    DBGridEh1 = newEditableGrid(m_debts, debtColumns(m_kind), QRect(298, 72, 598, 185), this);
    m_debtEditor = new GridEditor(*DBGridEh1, ledgerPolicy(), this);
}

void LedgerPage::createRepaymentList()
{
    m_repayments.addLookup(u"h_zid"_s, u"select id,z_name from s_zhanghu "_s);
    DBGridEh2 = newEditableGrid(m_repayments, repaymentColumns(), QRect(298, 288, 598, 185), this);
    m_repaymentEditor = new GridEditor(*DBGridEh2, repaymentPolicy(), this);
}

// The repayments of the selected debt. Unsaved repayment rows go without a question when
// another debt is selected. A new debt has no id yet: nothing can belong to it, so the
// list stays closed. A filter that hides every debt leaves the selected debt and its
// repayments in view, to go on with. Loading errors are dropped: the list is empty.
void LedgerPage::linkRepaymentsToDebts()
{
    m_repaymentsOfDebt = new MasterDetailLink(*DBGridEh1, OnError::Drop, this);
    m_repaymentsOfDebt->setEditedDetail(*m_repaymentEditor, ledgerSql(RepaymentsSql),
                                        {.parentField = u"h_jid"_s,
                                         .unsaved = MasterDetailLink::UnsavedDetails::Discard,
                                         .keptWhenMasterEmpties = true});
    m_repaymentsOfDebt->bindParameter(u"jid"_s, u"id"_s);
}

// The sibling tabs top to bottom: the other ledger and the debts report.
void LedgerPage::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

QString LedgerPage::ledgerSql(QStringView pattern) const
{
    return fillTwin(pattern, {{u"debts", m_kind.debts}, {u"repayments", m_kind.repayments}});
}

// The filter chosen last stays in force for every reload of the list.
QString LedgerPage::debtListSql() const
{
    return ledgerSql(m_onlyOutstanding ? OutstandingDebtsSql : AllDebtsSql);
}

void LedgerPage::FormCreate()
{
    reloadDebts();
    if (!m_repayments.isOpen())
        m_repayments.open(ledgerSql(NoRepaymentsSql));
    reloadCharts();
}

// Reopening selects the first debt and loads its repayments; a reload without rows
// selects nothing, so the selected debt and its repayments stay as they were.
void LedgerPage::reloadDebts()
{
    m_debts.open(debtListSql());
}

void LedgerPage::reloadCharts()
{
    showOutstanding(*m_memberChart, QString::fromUtf16(m_kind.memberChartSql),
                    QString::fromUtf16(m_kind.memberChartLabel));
    showOutstanding(*m_personChart, ledgerSql(PersonChartSql), u"j_jiege"_s);
}

void LedgerPage::CheckBox1Click()
{
    m_onlyOutstanding = CheckBox1->isChecked();
    reloadDebts();
}

// A new debt has repaid nothing yet, so nothing remains of an amount not yet typed.
void LedgerPage::Button1Click()
{
    const int row = m_debtEditor->add();
    m_debts.setValue(row, u"j_ruMoney"_s, Value(Money()));
    m_debts.setValue(row, u"j_yuMoney"_s, Value(Money()));
}

// A refused deletion keeps its row and says why. The clean-up runs whatever the
// answer, so it also removes repayments left over from debts deleted earlier.
void LedgerPage::Button2Click()
{
    m_debtEditor->removeCurrent();
    removeOrphanRepayments();
}

void LedgerPage::Button3Click()
{
    saveDebts();
}

// A refused write reaches the standard error box; nothing is recomputed or reloaded.
void LedgerPage::saveDebts()
{
    if (!DBGridEh1->commitPendingEdit())
        return;
    m_debts.applyBatch();
    recomputeRemainingAmounts();
    reloadDebts();
    reloadCharts();
}

// A new repayment belongs to the selected debt from the start, however it is filled
// in afterwards: one that waited for a mouse press in the grid could be typed in by
// keyboard alone and stored under no debt while still counting for its account.
void LedgerPage::Button4Click()
{
    if (!m_repaymentsOfDebt->canAddDetailRow())
        throw DbError(NoDebtText);
    m_repaymentsOfDebt->addDetailRow();
}

// The repayment operations end in a reload of the debt list, which would throw away a
// debt typed above and not yet saved: they wait until the debts are saved.
bool LedgerPage::debtEditsSaved()
{
    // A refused amount in a debt cell has had its box already; it waits to be put right.
    if (!DBGridEh1->commitPendingEdit())
        return false;
    if (!m_debts.hasPendingChanges())
        return true;
    UiServices::instance().error(this, SaveDebtsFirstText);
    return false;
}

// A refused write reaches the standard error box and the typed repayments stay;
// otherwise the selected debt is recomputed and the debts saved, which recomputes every
// remaining amount and reloads the list and the charts.
void LedgerPage::Button6Click()
{
    // Text a repayment cell refused stays in its editor and nothing is written.
    if (!DBGridEh2->commitPendingEdit() || !debtEditsSaved())
        return;
    if (!m_repaymentsOfDebt->saveDetail())
        return;
    recomputeSelectedDebt();
    saveDebts();
}

// The deletion is written at once; a refused one brings its row back and says why.
// Otherwise, whatever the answer, the debts are saved afterwards, which recomputes every
// remaining amount and reloads the list once.
void LedgerPage::Button5Click()
{
    if (!debtEditsSaved())
        return;
    const GridEditor::Removal removal = m_repaymentEditor->removeCurrent();
    if (removal == GridEditor::Removal::Refused)
        return;
    // The deletion is written whatever follows; a recount refused now is made again by
    // the next repayment save of the debt.
    if (removal == GridEditor::Removal::Removed)
        runUnder(OnError::Drop, [this] { recomputeSelectedDebt(); });
    saveDebts();
}

void LedgerPage::recomputeSelectedDebt()
{
    Query::exec(connection(), ledgerSql(RecomputeDebtSql), {{u"jid"_s, debtId()}});
}

void LedgerPage::recomputeRemainingAmounts()
{
    Query::exec(connection(), ledgerSql(RemainingSql));
}

void LedgerPage::removeOrphanRepayments()
{
    Query::exec(connection(), ledgerSql(OrphanRepaymentsSql));
}
