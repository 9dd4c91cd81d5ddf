#include "tjtcy.h"

#include "core/clock.h"
#include "db/connection.h"
#include "memberreports.h"
#include "pageidentity.h"
#include "ui/clickarea.h"
#include "ui/uiservices.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

namespace {

constexpr int DefaultMemberId = 1;
constexpr int OneYear = 360;
constexpr int SixMonths = 180;
constexpr int ThreeMonths = 90;

const QString MembersSql = u"select * from s_user"_s;
const QString SummarySql =
    u"SELECT sname,sum(s_s) as s_s,sum(s_z) as s_z from s_renls group by sname"_s;

std::vector<GridColumn> memberColumns()
{
    return {
        {.field = u"id"_s, .hidden = true},
        {.field = u"s_name"_s, .title = u"登陆用户名"_s, .width = 101},
        // Shown in plain text, typed half-width.
        {.field = u"s_pwd"_s, .title = u"登陆密码"_s, .width = 121, .inputMethodOff = true},
        {.field = u"s_other"_s, .title = u"备注"_s, .width = 333},
    };
}

// The period labels read as links: blue, underlined, with the hand cursor.
void showAsLink(QLabel* label, const QString& text)
{
    label->setText(text);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
}

} // namespace

Tjtcy::Tjtcy(QWidget* parent)
    : Page(pageIdentity(PageClass::Tjtcy), parent), m_members(connection(), u"s_user"_s),
      ADOQuery1(connection())
{
    createChart();
    createGrid();
    createButtons();
    createPeriodLabels();
    createSideTabs();
}

void Tjtcy::createGrid()
{
    DBGridEh1 = new DataGrid(m_members, memberColumns(), DataGrid::Mode::Editable, this);
    DBGridEh1->setGeometry(298, 72, 598, 401);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(25);
    DBGridEh1->setFrameShape(QFrame::Box);
    DBGridEh1->setFrameShadow(QFrame::Plain);
    // Nothing is said on success; Cancel undoes every unsaved edit rather than keep it.
    m_editor = new GridEditor(*DBGridEh1,
                              {.deleteQuestion = {},
                               .deleteWritesAtOnce = false,
                               .cancelDiscards = true,
                               .savedText = {},
                               .saveFailedText = u"对不起，操作异常"_s},
                              this);
}

// Income red and expense green, each bar with its value; no title, no legend, flat.
// Two bars per member share a narrow chart, so the marks stand on end in a smaller
// font, with room above the tallest bar for its mark.
void Tjtcy::createChart()
{
    DBChart1 = new Chart(this);
    DBChart1->setGeometry(35, 48, 259, 385);
    DBChart1->setSeries(0, u"收入"_s, Qt::red);
    DBChart1->setSeries(1, u"支出"_s, Qt::green);
    DBChart1->setStyle({.marks = true, .markPixelSize = 10, .markAngle = -90, .headroom = 0.3});
}

void Tjtcy::createButtons()
{
    std::tie(Button46, Button47, Button48) =
        addBatchButtons(QRect(650, 42, 75, 25), 83, &Tjtcy::Button46Click, &Tjtcy::Button47Click,
                        &Tjtcy::Button48Click);
}

void Tjtcy::createPeriodLabels()
{
    Label2 = addClickArea(QRect(48, 440, 57, 16), [this] { Label2Click(); });
    Label3 = addClickArea(QRect(122, 440, 73, 16), [this] { Label3Click(); });
    Label4 = addClickArea(QRect(213, 440, 76, 16), [this] { Label4Click(); });
    showAsLink(Label2, u"最近一年"_s);
    showAsLink(Label3, u"最近六个月"_s);
    showAsLink(Label4, u"最近三个月"_s);
}

// The sibling tabs top to bottom: the daily report and the member comparison report.
void Tjtcy::createSideTabs()
{
    addSiblingTabs({&Image2, &Image4});
}

void Tjtcy::FormCreate()
{
    m_members.open(MembersSql);
    showSummary(OneYear);
}

void Tjtcy::Button46Click()
{
    m_editor->add();
}

void Tjtcy::Button48Click()
{
    m_editor->save();
}

void Tjtcy::Label2Click()
{
    showSummary(OneYear);
}

void Tjtcy::Label3Click()
{
    showSummary(SixMonths);
}

void Tjtcy::Label4Click()
{
    showSummary(ThreeMonths);
}

// The periods count days, not calendar months. Errors reach the standard error box and
// the chart keeps what it showed.
void Tjtcy::showSummary(int days)
{
    m_days = days;
    const QDate today = Clock::today();
    MemberReports::fillMemberMonths(connection(), today.addDays(-days), today);
    ADOQuery1.close();
    ADOQuery1.setSql(SummarySql);
    ADOQuery1.open();
    DBChart1->loadFromQuery(ADOQuery1, u"sname"_s, u"s_s"_s, 0);
    DBChart1->loadFromQuery(ADOQuery1, u"sname"_s, u"s_z"_s, 1);
}

// The default member can never go, and an unsaved row has nothing to delete.
void Tjtcy::Button47Click()
{
    const int row = DBGridEh1->currentRow();
    if (row < 0 || row >= m_members.rowCount())
        return;
    const Value id = m_members.value(row, u"id"_s);
    if (id.isNull())
        return;
    if (id.toInt() == DefaultMemberId) {
        UiServices::instance().error(this, u"系统默认用户不能删除！"_s);
        return;
    }
    if (!UiServices::instance().confirm(this, u"是否确定删除？"_s))
        return;
    deleteMember(row);
    // The member went by its own statements: the list drops its row without a pending
    // delete and keeps the other rows' unsaved edits, and the chart drops the member.
    m_members.forget(row);
    showSummary(m_days);
}

// The member and its income and expense records go together or not at all; its debts
// stay. A member changed or deleted elsewhere since the list was loaded is refused like
// any write of the list. Errors reach the standard error box with nothing deleted and
// the row left in the list.
void Tjtcy::deleteMember(int row)
{
    const QHash<QString, Value> member{{u"id"_s, m_members.value(row, u"id"_s)}};
    TransactionGuard transaction(connection());
    m_members.ensureStillStored(row);
    Query::exec(connection(), u"delete from s_user where id=:id"_s, member);
    Query::exec(connection(), u"delete from s_shouru where s_userid=:id"_s, member);
    Query::exec(connection(), u"delete from s_zhichu where s_userid=:id"_s, member);
    transaction.commit();
}
