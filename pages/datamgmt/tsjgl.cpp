#include "tsjgl.h"

#include "bookfile.h"
#include "core/clock.h"
#include "db/connection.h"
#include "db/query.h"
#include "pageidentity.h"
#include "ui/clickarea.h"
#include "ui/gridexport.h"
#include "ui/uiservices.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize BigButtonSize(417, 65);
constexpr int BigButtonLeft = 384;
const QRect PanelArea(301, 43, 590, 425);
constexpr int PanelBarHeight = 41;
// Inside the box the skin draws under the buttons, below its caption 账本文件位置.
const QRect BookLocationArea(338, 430, 536, 20);

const QString BackupFilter = u".bak (*.bak)"_s;

// The clear keeps members, categories, accounts, the settings row, the scratch tables and
// the import's rules and mappings; repayments go before their debts. The past imports go
// with the records they wrote, so the same bills can be imported again.
const QStringList ClearStatements = {
    u"delete from s_shouru"_s,  u"delete from s_zhichu"_s,          u"delete from s_riji"_s,
    u"delete from s_yushuan"_s, u"delete from s_zhanghuzz"_s,       u"delete from s_jihua_s"_s,
    u"delete from s_jihua_z"_s, u"delete from s_jie_r_h"_s,         u"delete from s_jie_r"_s,
    u"delete from s_jie_c_h"_s, u"delete from s_jie_c"_s,           u"delete from s_daoru_jl"_s,
    u"delete from s_daoru"_s,   u"update s_zhanghu set z_zero=0"_s,
};

// The range's days are bound as parameters; both ends are included. By day and, within
// a day, in the order entered (the date index alone would give a day's amounts in order).
const QString RecordsSql =
    u"select s_name as 收付款人,s_date as 时间,z_name as 账户,s_jine as 金额,f_name as 项目分类,"
    u"s_other as 备注 from %1 where s_date between :d1  and :d2 order by s_date, id"_s;

std::vector<GridColumn> recordColumns()
{
    return {
        totalsCaption({.field = u"收付款人"_s, .title = u"收付款人"_s, .width = 94}),
        {.field = u"时间"_s, .title = u"时间"_s, .width = 99, .kind = ColumnKind::Date},
        {.field = u"账户"_s, .title = u"账户"_s, .width = 108},
        summedMoney({.field = u"金额"_s, .title = u"金额"_s, .width = 94, .format = u"General"_s}),
        {.field = u"项目分类"_s, .title = u"项目分类"_s, .width = 131},
        {.field = u"备注"_s, .title = u"备注"_s, .width = 140},
    };
}

} // namespace

Tsjgl::Tsjgl(QWidget* parent)
    : Page(pageIdentity(PageClass::Tsjgl), parent), m_records(connection(), RecordSet::ReadOnly{})
{
    Button1 = addBigButton(u"数据库备份到文件"_s, 72, &Tsjgl::Button1Click);
    Button2 = addBigButton(u"数据库从文件还原"_s, 160, &Tsjgl::Button2Click);
    Button3 = addBigButton(u"数据导出到Excel"_s, 240, &Tsjgl::Button3Click);
    Button5 = addBigButton(u"清空所有记账信息"_s, 320, &Tsjgl::Button5Click);
    m_bookLocation = addLabel(QString(), BookLocationArea.topLeft());
    m_bookLocation->setGeometry(BookLocationArea);
    m_bookLocation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    createExportPanel();
    createSideTabs();
}

QPushButton* Tsjgl::addBigButton(const QString& text, int top, void (Tsjgl::*handler)())
{
    QPushButton* button =
        addButton(text, QRect(QPoint(BigButtonLeft, top), BigButtonSize), handler);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    return button;
}

template <class W> W* Tsjgl::inPanel(W* control, const QPoint& at)
{
    const QSize size = control->size();
    control->setParent(Panel1);
    control->setGeometry(QRect(at, size));
    return control;
}

// Hidden until 数据导出到Excel; its list stays empty until the first query.
void Tsjgl::createExportPanel()
{
    Panel1 = new QWidget(this);
    Panel1->setGeometry(PanelArea);
    Panel1->setAutoFillBackground(true);
    createPanelBar();
    DBGridEh1 = new DataGrid(m_records, recordColumns(), DataGrid::Mode::ReadOnly, Panel1);
    DBGridEh1->setGeometry(0, PanelBarHeight, PanelArea.width(),
                           PanelArea.height() - PanelBarHeight);
    Panel1->hide();
}

void Tsjgl::createPanelBar()
{
    ClickArea* back =
        inPanel(addClickArea(QRect(0, 0, 26, 14), [this] { Label1Click(); }), QPoint(8, 16));
    back->setText(u"返回"_s);
    back->setStyleSheet(u"color: blue; text-decoration: underline;"_s);
    back->adjustSize();
    Label1 = back;
    RadioButton1 = inPanel(new QRadioButton(u"收入"_s, this), QPoint(57, 16));
    RadioButton2 = inPanel(new QRadioButton(u"支出"_s, this), QPoint(113, 16));
    RadioButton1->adjustSize();
    RadioButton2->adjustSize();
    RadioButton1->setChecked(true);
    Label2 = inPanel(addLabel(u"从"_s, QPoint()), QPoint(173, 16));
    d1 = inPanel(addDatePicker(QRect(0, 0, 89, 21)), QPoint(201, 12));
    Label3 = inPanel(addLabel(u"到"_s, QPoint()), QPoint(297, 15));
    d2 = inPanel(addDatePicker(QRect(0, 0, 89, 21)), QPoint(328, 12));
    Button43 =
        inPanel(addButton(u"查询"_s, QRect(0, 0, 75, 25), &Tsjgl::Button43Click), QPoint(430, 8));
    Button4 =
        inPanel(addButton(u"导出"_s, QRect(0, 0, 75, 25), &Tsjgl::Button4Click), QPoint(510, 8));
}

// The one sibling tab: the skin chooser.
void Tsjgl::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

void Tsjgl::FormCreate()
{
    const QDate today = Clock::today();
    d2->setDate(today);
    d1->setDate(today.addDays(-30));
    showBookLocation();
}

// A path too long for the box keeps its start and its file name; the tooltip has it all.
void Tsjgl::showBookLocation()
{
    if (connection().fileName().isEmpty())
        return;
    const QString file =
        QDir::toNativeSeparators(QFileInfo(connection().fileName()).absoluteFilePath());
    m_bookLocation->setText(QFontMetrics(m_bookLocation->font())
                                .elidedText(file, Qt::ElideMiddle, BookLocationArea.width()));
    m_bookLocation->setToolTip(file);
}

// A failed copy reaches the standard error box with its reason; nothing is said otherwise.
void Tsjgl::Button1Click()
{
    UiServices& ui = UiServices::instance();
    const QString chosen = ui.getSaveFileName(this, u"数据库备份"_s, BackupFilter, u"bak"_s);
    if (chosen.isEmpty())
        return;
    ui.runWithProgress(this, u"正在备份数据库，请稍候……"_s,
                       [&] { backupBook(connection(), chosen); });
    ui.notice(this, u"数据库备份成功!"_s);
}

void Tsjgl::Button2Click()
{
    UiServices& ui = UiServices::instance();
    const QString chosen = ui.getOpenFileName(this, QString(), BackupFilter);
    if (chosen.isEmpty() || !ui.confirm(this, u"还原数据后将覆盖现有数据，是否确定还原数据库？"_s))
        return;
    const QDateTime moment = Clock::now();
    try {
        ui.runWithProgress(this, u"正在检查并还原数据库，请稍候……"_s,
                           [&] { restoreBook(connection(), chosen, moment); });
    } catch (const BookRefused& refused) {
        ui.error(this, refused.message());
        return;
    }
    ui.notice(this, u"数据库还原成功，请重新登陆系统!"_s);
}

void Tsjgl::Button3Click()
{
    Panel1->show();
    Panel1->raise();
}

void Tsjgl::Label1Click()
{
    Panel1->hide();
}

// All or nothing: a failing statement reaches the standard error box and every table is
// as it was.
void Tsjgl::Button5Click()
{
    UiServices& ui = UiServices::instance();
    if (!ui.confirm(this, u"是否清空全部记账数据？建议先备份数据库。"_s))
        return;
    ui.runWithProgress(this, u"正在清空记账数据，请稍候……"_s, [] {
        TransactionGuard transaction(connection());
        for (const QString& statement : ClearStatements)
            Query::exec(connection(), statement);
        transaction.commit();
    });
    ui.notice(this, u"数据库已清空，请关闭软件，重新打开！"_s);
}

// A failure reaches the standard error box and the list keeps what it showed.
void Tsjgl::Button43Click()
{
    const QString view = RadioButton2->isChecked() ? u"v_zhichu"_s : u"v_shouru"_s;
    m_records.open(RecordsSql.arg(view),
                   {{u"d1"_s, Value(d1->date())}, {u"d2"_s, Value(d2->date())}});
}

// Cancelling the dialog leaves the refreshed list; errors of the export reach the
// standard error box.
void Tsjgl::Button4Click()
{
    Button43Click();
    const QString chosen =
        UiServices::instance().getSaveFileName(this, QString(), QString(), QString());
    if (chosen.isEmpty())
        return;
    exportGridToExcel(*DBGridEh1, excelFileName(chosen), connection().fileName());
}
