/*
 * Drives an entry page for income or expense records, its kind choosing the tables, captions and
 * figure statements. The top inputs enter or edit one record, stay disabled until 增加 or 修改, and
 * are checked and written by 保存; a category picker under the category input fills it and refreshes
 * the month figures. The right side shows the recent days chart and the list of the query date,
 * both rerun by runQuery after every date change, save and delete. A clicked row of that list
 * loads its record into the inputs and keeps its id for 修改 and 删除.
 */
#include "entrypage.h"

#include "core/clock.h"
#include "db/connection.h"
#include "db/query.h"
#include "ui/clickarea.h"
#include "ui/handlers.h"
#include "ui/sharppixmap.h"
#include "ui/twinstatements.h"
#include "ui/uiservices.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// One mode per kind, shared by every page of that kind; empty until 增加 or 修改 set it, and anything
// other than "edit" writes a new record.
QString incomeEntryMode;
QString expenseEntryMode;

const QString AddMode = u"add"_s;
const QString EditMode = u"edit"_s;

} // namespace

// Income compares this month's income with last month's, both by the date in the record date
// picker; its picker drops list errors.
const EntryKind IncomeEntry{
    .records = u"s_shouru",
    .recordView = u"v_shouru",
    .memberLabel = u"收款人：",
    .memberHint = u"可以在[家庭成员]里进行增加。",
    .categoryHint = u"你可以在[收支分类]里进行增加。",
    .monthFigureCaption = u"本月收入金额",
    .comparedFigureCaption = u"上月收入金额",
    .comparedFigureCaptionWidth = 100,
    .monthFigureSql = u"Select sum(s_jine) as a from s_shouru where "
                      u"format(s_date,'yyyy-mm')=format(:m,'yyyy-mm')",
    .comparedFigureSql = u"Select sum(s_jine) as a from s_shouru where "
                         u"format(s_date,'yyyy-mm')=format(DateAdd(\"m\",-1,:m),'yyyy-mm')",
    .pickerPosition = QPoint(89, 159),
    .categories = &IncomeCategories,
    .pickerErrors = OnError::Drop,
    .entryMode = &incomeEntryMode,
};

// Expense shows the chosen category's budget, looked up by the parent id as :p, against this
// month's expense total; its picker shows list errors.
const EntryKind ExpenseEntry{
    .records = u"s_zhichu",
    .recordView = u"v_zhichu",
    .memberLabel = u"付款人：",
    .memberHint = u"你可以在[家庭成员]里进行增加。",
    .categoryHint = u"可以在[收支分类]里进行增加。",
    .monthFigureCaption = u"本月预算金额",
    .comparedFigureCaption = u"实际金额",
    .comparedFigureCaptionWidth = 65,
    .monthFigureSql = u"Select y_money as a from s_yushuan where f_id=:p",
    .comparedFigureSql = u"Select sum(s_jine) as a from s_zhichu where "
                         u"format(s_date,'yyyy-mm')=format(:m,'yyyy-mm')",
    .pickerPosition = QPoint(88, 156),
    .categories = &ExpenseCategories,
    .pickerErrors = OnError::Show,
    .entryMode = &expenseEntryMode,
};

namespace {

// The statements of both kinds; {records}, {view} and {categories} name the kind's tables.
const char16_t* const ChartSql = u"select top 7 sum(s_jine) as aaa ,s_date from {records}  group "
                                 u"by s_date order by s_date desc";
// Ordered by id, so records of the day stand in the order they were entered.
const char16_t* const DayListSql =
    u"select id as 编号,s_date as 时间 ,f_name as 项目,s_name as 收付款人,s_jine as 金额,z_name "
    u"as 账户,s_other as 备注  from {view} where  s_date=:d order by id";
// Matched by exact name over the whole category table, majors included.
const char16_t* const CategorySql = u"Select id from {categories} where f_name=:f_name ";
// Every field of the record is rewritten, the date included, so an edited record may move to
// another day.
const char16_t* const UpdateSql =
    u"update {records} set f_fenleiid=:c,s_jine=:jine,s_userid=:userid, s_other=:other, "
    u"s_zhanghuid=:zhanghuid,s_date=:d where id=:id";
const char16_t* const InsertSql =
    u"insert into {records} (f_fenleiid,s_jine,s_userid, s_other, s_zhanghuid,s_date) values "
    u"(:c,:jine,:userid,:other,:zhanghuid,:d)";
// The id comes from the last clicked list row.
const char16_t* const DeleteSql = u"delete from {records} where id=:id";

// The left axis of the recent days chart ends here, whatever the figures.
constexpr double ChartMaximum = 6361.64;

// The id column also carries the footer caption; the amount column shows and sums money.
std::vector<GridColumn> dayListColumns()
{
    return {
        totalsCaption(
            {.field = u"编号"_s, .title = u"编号"_s, .width = 40, .kind = ColumnKind::Int},
            u"合计:"_s),
        {.field = u"时间"_s, .title = u"时间"_s, .kind = ColumnKind::Date},
        {.field = u"项目"_s, .title = u"项目"_s},
        {.field = u"收付款人"_s, .title = u"收付款人"_s},
        summedMoney({.field = u"金额"_s, .title = u"金额"_s, .format = u"￥#.00"_s}),
        {.field = u"账户"_s, .title = u"账户"_s},
        {.field = u"备注"_s, .title = u"备注"_s, .width = 64},
    };
}

// The calculator icon beside the amount: a small keypad under a display.
QPixmap calculatorIcon()
{
    // The nine keys are 2 by 2 pixels at a pitch of 3, starting at (4, 8) below the display strip.
    QPixmap icon = sharpPixmap(QSize(16, 18));
    QPainter p(&icon);
    p.setPen(QColor(70, 70, 70));
    p.setBrush(QColor(225, 225, 225));
    p.drawRoundedRect(QRectF(1.5, 0.5, 13, 17), 2, 2);
    p.fillRect(QRect(4, 3, 8, 3), QColor(150, 200, 150));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            p.fillRect(QRect(4 + column * 3, 8 + row * 3, 2, 2), QColor(60, 60, 60));
    return icon;
}

// Only keys that type a character pass through the amount filter, as in a key-press
// handler: moving the caret, deleting forward and shortcuts are left to the input.
std::optional<QChar> typedCharacter(const QKeyEvent* key)
{
    // Backspace carries no printable text, so it is mapped to character 8, which Edit2KeyPress
    // takes as backspace.
    if (key->key() == Qt::Key_Backspace)
        return QChar(8);
    const QString text = key->text();
    // Text of more or fewer than one character, or a control character, is not checked and reaches
    // the input unfiltered.
    if (text.size() != 1 || !text[0].isPrint())
        return std::nullopt;
    return text[0];
}

// Day labels for the chart: month and day, unless two of the days share them.
QStringList chartLabels(const std::vector<QDate>& days)
{
    QStringList labels;
    for (const QDate& day : days)
        labels << day.toString(u"MM-dd"_s);
    // removeDuplicates returns how many it dropped: days of two years with the same month and day,
    // such as 12-31 twice, switch every label to the full date.
    if (labels.removeDuplicates() == 0)
        return labels;
    labels.clear();
    for (const QDate& day : days)
        labels << day.toString(u"yyyy-MM-dd"_s);
    return labels;
}

} // namespace

// The inputs must exist before the picker, which watches Edit1; a chosen category refreshes the
// month figures with its parent id.
EntryPage::EntryPage(const EntryKind& kind, PageIdentity identity, QWidget* parent)
    : Page(std::move(identity), parent), m_kind(kind),
      m_dayList(connection(), RecordSet::ReadOnly{})
{
    createButtons();
    createInputs();
    createFigureLabels();
    createQueryControls();
    createChart();
    createDayList();
    GroupBox6 = new CategoryPicker(
        Edit1, *kind.categories, kind.pickerErrors,
        [this](const QString& parentId) { RefreshMonthFigures(parentId); }, this);
    GroupBox6->setGeometry(QRect(kind.pickerPosition, QSize(240, 173)));
    // Hidden, and holds "0".
    L_delid = new QLabel(u"0"_s, this);
    L_delid->hide();
    createSideTabs();
}

void EntryPage::createButtons()
{
    Button1 = addButton(u"增加"_s, QRect(38, 40, 58, 25), &EntryPage::Button1Click);
    Button3 = addButton(u"修改"_s, QRect(102, 40, 58, 25), &EntryPage::Button3Click);
    Button4 = addButton(u"删除"_s, QRect(166, 40, 58, 25), &EntryPage::Button4Click);
    Button2 = addButton(u"保存"_s, QRect(229, 40, 58, 25), &EntryPage::Button2Click);
}

void EntryPage::createInputs()
{
    Label1 = addLabel(u"日    期："_s, QPoint(40, 84));
    DateTimePicker1 = addDatePicker(QRect(89, 81, 200, 21));
    // The record date drives the query date; FormCreate sets its first value with this signal
    // blocked.
    wire(DateTimePicker1, &QDateEdit::dateChanged, this, OnError::Show,
         &EntryPage::DateTimePicker1Change);
    Label2 = addLabel(QString::fromUtf16(m_kind.memberLabel), QPoint(40, 113));
    DBLookupComboboxEh1 = new QComboBox(this);
    DBLookupComboboxEh1->setGeometry(89, 109, 200, 21);
    DBLookupComboboxEh1->setToolTip(QString::fromUtf16(m_kind.memberHint));
    Label3 = addLabel(u"分    类："_s, QPoint(40, 140));
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(89, 136, 200, 21);
    Edit1->setToolTip(QString::fromUtf16(m_kind.categoryHint));
    Label4 = addLabel(u"金    额："_s, QPoint(40, 164));
    Edit2 = new QLineEdit(this);
    Edit2->setGeometry(89, 161, 176, 21);
    Edit2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Amounts are typed half-width whatever input method the user has on.
    Edit2->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Amount keys go through eventFilter and Edit2KeyPress before the input sees them.
    Edit2->installEventFilter(this);
    Image7 = addClickArea(QRect(270, 163, 16, 18), [this] { Image7Click(); });
    Image7->setPixmap(calculatorIcon());
    Label5 = addLabel(u"账    户："_s, QPoint(40, 191));
    DBLookupComboboxEh2 = new QComboBox(this);
    DBLookupComboboxEh2->setGeometry(89, 187, 200, 21);
    DBLookupComboboxEh2->setToolTip(u"你可以在[账户管理]里进行添加。"_s);
    Label6 = addLabel(u"备    注："_s, QPoint(40, 218));
    Edit3 = new QLineEdit(this);
    Edit3->setGeometry(89, 215, 200, 21);
}

void EntryPage::createFigureLabels()
{
    Label15 = addLabel(QString::fromUtf16(m_kind.monthFigureCaption), QPoint(325, 143));
    Label16 = addLabel(u"－"_s, QPoint(325, 159));
    Label17 = addLabel(QString::fromUtf16(m_kind.comparedFigureCaption), QPoint(325, 175));
    // The compared caption's width differs by kind: 100 for income, 65 for expense.
    Label17->setFixedWidth(m_kind.comparedFigureCaptionWidth);
    Label18 = addLabel(u"－－－－－－－－－－－－"_s, QPoint(325, 191));
    Label19 = addLabel(u"金额"_s, QPoint(325, 207));
    // The figures stay empty until a category is chosen.
    Label20 = new QLabel(this);
    Label20->setGeometry(437, 144, 95, 14);
    Label21 = new QLabel(this);
    Label21->setGeometry(445, 176, 87, 14);
    Label22 = new QLabel(this);
    Label22->setGeometry(401, 206, 131, 14);
    Label22->setStyleSheet(u"color: red"_s);
}

void EntryPage::createQueryControls()
{
    Button5 = addButton(u"前天"_s, QRect(540, 40, 58, 25), &EntryPage::Button5Click);
    Button6 = addButton(u"今天"_s, QRect(608, 40, 58, 25), &EntryPage::Button6Click);
    Button7 = addButton(u"后天"_s, QRect(674, 40, 58, 25), &EntryPage::Button7Click);
    DateTimePicker2 = addDatePicker(QRect(736, 42, 93, 21));
    Button8 = addButton(u"查询"_s, QRect(834, 39, 58, 25), &EntryPage::Button8Click);
}

// Narrow bars shaded from light to full red, small axis figures so that seven days fit
// under the bars, the value figures turned upright.
void EntryPage::createChart()
{
    Panel1 = new QWidget(this);
    Panel1->setGeometry(543, 88, 353, 153);
    DBChart1 = new Chart(Panel1);
    DBChart1->setGeometry(Panel1->rect());
    DBChart1->setSeries(0, QString(), Qt::red);
    // The axis is logarithmic and ends at ChartMaximum.
    DBChart1->setStyle({.barWidth = 0.4,
                        .brush = Chart::Brush::Gradient,
                        .categoryPixelSize = 10,
                        .valuePixelSize = 10,
                        .valueAngle = 270,
                        .logarithmic = true,
                        .logMaximum = ChartMaximum,
                        .margin = 2});
}

void EntryPage::createDayList()
{
    DBGridEh1 = new DataGrid(m_dayList, dayListColumns(), DataGrid::Mode::ReadOnly, this);
    DBGridEh1->setGeometry(32, 248, 865, 225);
    // Rows are read only; a click loads the record into the inputs.
    DBGridEh1->setRowNumbers(true);
    DBGridEh1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    wire(DBGridEh1, &DataGrid::cellClicked, this, OnError::Show, &EntryPage::DBGridEh1CellClick);
}

// The sibling tabs top to bottom: the other entry page and the flow report.
void EntryPage::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

void EntryPage::FormCreate()
{
    // Member and account boxes hold names with their ids as item data, which writeRecord reads
    // back.
    loadChoices(DBLookupComboboxEh1, u"select * from s_user"_s, u"s_name"_s);
    loadChoices(DBLookupComboboxEh2, u"select * from s_zhanghu"_s, u"z_name"_s);
    {
        // Blocked so that setting today does not run DateTimePicker1Change, and with it runQuery,
        // before the explicit run below.
        const QSignalBlocker quiet(DateTimePicker1);
        DateTimePicker1->setDate(Clock::today());
    }
    DateTimePicker2->setDate(Clock::today());
    // Nothing can be typed until 增加 or 修改.
    setInputsEnabled(false);
    runQuery();
}

// Fills a lookup box with the rows' names, the ids beside them; the first row is chosen.
void EntryPage::loadChoices(QComboBox* box, const QString& sql, const QString& nameField)
{
    Query rows(connection());
    rows.setSql(sql);
    rows.open();
    // An empty result leaves the box with no choice, index -1.
    box->clear();
    for (rows.first(); !rows.eof(); rows.next())
        box->addItem(rows.field(nameField).toText(), qlonglong(rows.field(u"id"_s).toInt()));
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void EntryPage::selectByName(QComboBox* box, const QString& name)
{
    // A name not in the box gives index -1, an empty choice, which inputsPass then refuses.
    box->setCurrentIndex(box->findText(name, Qt::MatchFixedString));
}

bool EntryPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        const std::optional<QChar> key = typedCharacter(static_cast<QKeyEvent*>(event));
        // Returning true swallows a key Edit2KeyPress rejected; every other event goes on as
        // usual.
        if (key && !Edit2KeyPress(*key))
            return true;
    }
    return Page::eventFilter(watched, event);
}

QWidgetList EntryPage::inputs() const
{
    return {DateTimePicker1, DBLookupComboboxEh1, Edit1, Edit2, DBLookupComboboxEh2, Edit3};
}

void EntryPage::setInputsEnabled(bool enabled)
{
    for (QWidget* input : inputs())
        input->setEnabled(enabled);
}

QString EntryPage::recordSql(QStringView pattern) const
{
    // Fills {records}, {view} and {categories} with this kind's table names.
    return fillTwin(pattern, {{u"records", m_kind.records},
                              {u"view", m_kind.recordView},
                              {u"categories", m_kind.categories->table}});
}

void EntryPage::Button8Click()
{
    runQuery();
}

// The chart and the day list of the query date; the inputs stay as they are.
void EntryPage::runQuery()
{
    loadChart();
    // The list shows the records of the query date, not of the record date.
    m_dayList.open(recordSql(DayListSql), {{u"d"_s, DateTimePicker2->date()}});
}

// The last seven days with records, newest first from the database, drawn oldest left.
void EntryPage::loadChart()
{
    Query days(connection());
    days.setSql(recordSql(ChartSql));
    days.open();
    std::vector<QDate> dates;
    std::vector<Money> totals;
    // Rows come newest first; walking them from the last row puts the oldest day on the left.
    // Example: rows for days 7, 6 … 1 give points for days 1 … 7.
    for (int row = days.rowCount() - 1; row >= 0; --row) {
        dates.push_back(days.value(row, days.columnIndex(u"s_date"_s)).toDate());
        totals.push_back(days.value(row, days.columnIndex(u"aaa"_s)).toMoney());
    }
    const QStringList labels = chartLabels(dates);
    // Cleared before adding, so points of an earlier run never stay.
    DBChart1->clear();
    for (size_t i = 0; i < totals.size(); ++i)
        DBChart1->addPoint(labels[qsizetype(i)], totals[i]);
}

void EntryPage::setQueryDate(const QDate& day)
{
    DateTimePicker2->setDate(day);
}

void EntryPage::Button5Click()
{
    // Steps one day back from the query date, not from today.
    setQueryDate(DateTimePicker2->date().addDays(-1));
    runQuery();
}

void EntryPage::Button6Click()
{
    setQueryDate(Clock::today());
    runQuery();
}

void EntryPage::Button7Click()
{
    setQueryDate(DateTimePicker2->date().addDays(1));
    runQuery();
}

// The day being entered is the day being listed.
void EntryPage::DateTimePicker1Change()
{
    setQueryDate(DateTimePicker1->date());
    runQuery();
}

void EntryPage::Button1Click()
{
    *m_kind.entryMode = AddMode;
    // Date, member and account keep their values, so a run of records of the same day needs only
    // the category, amount and note.
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    // Hidden so a list left open from an earlier input does not cover the cleared inputs.
    GroupBox6->hide();
    setInputsEnabled(true);
}

void EntryPage::Button3Click()
{
    *m_kind.entryMode = EditMode;
    // Keeps the values loaded from the last clicked row, and its id for the update.
    setInputsEnabled(true);
}

void EntryPage::DBGridEh1CellClick(int row)
{
    // Hidden first, so a click on no row also closes the picker.
    GroupBox6->hide();
    if (row < 0 || row >= m_dayList.rowCount())
        return;
    // Disabled before loading: the picker neither opens on a click into the disabled category
    // input nor puts a choice into it.
    setInputsEnabled(false);
    loadRow(row);
    // Putting the name into the category input searched for it and showed the list.
    GroupBox6->hide();
}

void EntryPage::loadRow(int row)
{
    const Value& id = m_dayList.value(row, u"编号"_s);
    // A row without an id leaves no record chosen, so 删除 refuses and an update matches id 0.
    m_recordId = id.isNull() ? std::nullopt : std::optional(id.toInt());
    Edit1->setText(m_dayList.value(row, u"项目"_s).toText());
    selectByName(DBLookupComboboxEh1, m_dayList.value(row, u"收付款人"_s).toText());
    const Value& amount = m_dayList.value(row, u"金额"_s);
    // Shown as plain text, so it goes back through Money::parse when saved.
    Edit2->setText(amount.isNull() ? QString() : amount.toMoney().toPlainText());
    selectByName(DBLookupComboboxEh2, m_dayList.value(row, u"账户"_s).toText());
    Edit3->setText(m_dayList.value(row, u"备注"_s).toText());
    showRecordDate(m_dayList.value(row, u"时间"_s).toDate());
}

// A loaded record keeps its own date: editing it must not move it to the day that
// happened to be in the record date picker.
void EntryPage::showRecordDate(const QDate& day)
{
    if (!day.isValid())
        return;
    // Blocked so the record date does not rerun the query, which would reopen the list the row was
    // read from.
    const QSignalBlocker quiet(DateTimePicker1);
    DateTimePicker1->setDate(day);
    setQueryDate(day);
}

void EntryPage::Button2Click()
{
    // Nothing is written, and the inputs keep their values, when a check fails.
    const std::optional<Value> category = checkedCategory();
    if (!category)
        return;
    writeRecord(*category);
    UiServices::instance().showMessage(this, u"保存成功"_s, u"系统提示"_s, MessageIcon::None,
                                       MessageButtons::Ok);
    // Rerun before Button1Click, so the chart and list already hold the saved record.
    runQuery();
    // Ready for the next record of the same date, member and account.
    Button1Click();
}

bool EntryPage::refuse(const QString& text, QWidget* focus)
{
    // Always returns false, so inputsPass can return it as its answer; focus goes to the input to
    // correct.
    UiServices::instance().error(this, text);
    focus->setFocus();
    return false;
}

bool EntryPage::inputsPass()
{
    // Checked in order, and only the first failing input is reported.
    if (DBLookupComboboxEh1->currentText().isEmpty())
        return refuse(u"对不起，请选择付款人"_s, DBLookupComboboxEh1);
    if (Edit1->text().isEmpty())
        return refuse(u"对不起，请重新输入项目"_s, Edit1);
    const QString amount = Edit2->text();
    // Only the literal text "0" counts as zero here.
    if (amount.isEmpty() || amount == u"0")
        return refuse(u"对不起，金额不能为零"_s, Edit2);
    // Blanks pass the key filter, and pasted text passes no filter at all.
    if (!Money::parse(amount))
        return refuse(u"金额必须是数字！"_s, Edit2);
    if (DBLookupComboboxEh2->currentText().isEmpty())
        return refuse(u"对不起，请选择账户"_s, DBLookupComboboxEh2);
    return true;
}

// Major categories count too: the lookup covers the whole category table.
std::optional<Value> EntryPage::checkedCategory()
{
    if (!inputsPass())
        return std::nullopt;
    const Value id =
        Query::scalar(connection(), recordSql(CategorySql), {{u"f_name"_s, Edit1->text()}});
    // A category name not in the table gives no id and no write.
    if (id.isNull()) {
        refuse(u"对不起，请重新输入项目"_s, Edit1);
        return std::nullopt;
    }
    return id;
}

// Updates the chosen record in "edit" mode, otherwise adds one. With no record chosen
// an update finds no row and changes nothing.
void EntryPage::writeRecord(const Value& category)
{
    // Parses the amount unchecked: this is reached only after inputsPass accepted Money::parse of
    // the same text.
    const QHash<QString, Value> values{
        {u"c"_s, category},
        {u"jine"_s, *Money::parse(Edit2->text())},
        {u"userid"_s, std::int64_t(DBLookupComboboxEh1->currentData().toLongLong())},
        {u"other"_s, Edit3->text()},
        {u"zhanghuid"_s, std::int64_t(DBLookupComboboxEh2->currentData().toLongLong())},
        {u"d"_s, DateTimePicker1->date()},
        {u"id"_s, m_recordId.value_or(0)},
    };
    // The mode is read from the kind's shared mode string, set by 增加 or 修改.
    Query::exec(connection(), recordSql(entryMode() == EditMode ? UpdateSql : InsertSql), values);
}

void EntryPage::Button4Click()
{
    // No record has been chosen since the last delete or since the page opened.
    if (!m_recordId) {
        UiServices::instance().error(this, u"对不起，请先选择要删除的记录"_s);
        return;
    }
    if (!UiServices::instance().confirm(this, u"是否确定删除？"_s))
        return;
    Query::exec(connection(), recordSql(DeleteSql), {{u"id"_s, *m_recordId}});
    // The list moves on to the next day, as 后天 does.
    Button7Click();
    // Reset after the delete, so the same id is not deleted twice.
    m_recordId.reset();
}

// True lets the key through. The two decimals rule is judged on the whole text: with "12.34", a
// '5' is refused while backspace passes. A second point is refused, a first point passes even with
// two decimals absent.
bool EntryPage::Edit2KeyPress(QChar key) const
{
    const QString text = Edit2->text();
    const bool backspace = key == QChar(8);
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0 && text.size() - point - 1 == 2 && !backspace)
        return false;
    if (key == u'.')
        return point < 0;
    // A blank is let through; inputsPass refuses it later as not a number.
    return backspace || key == u' ' || (key >= u'0' && key <= u'9');
}

const QStringList& EntryPage::calculatorPrograms()
{
    // Tried in this order; the first one found on the path is started.
    static const QStringList programs{u"gnome-calculator"_s, u"kcalc"_s,      u"galculator"_s,
                                      u"mate-calc"_s,        u"xcalc"_s,      u"qalculate-gtk"_s,
                                      u"qalculate-qt"_s,     u"kcalculator"_s};
    return programs;
}

// Without any calculator installed the click does nothing, as a missing program would.
void EntryPage::Image7Click()
{
    for (const QString& program : calculatorPrograms()) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty()) {
            UiServices::instance().startProgram(path);
            return;
        }
    }
}

void EntryPage::RefreshMonthFigures(const QString& P)
{
    // The compared figure is shown first; if a query fails, the figures already shown stay and the
    // difference keeps its earlier text.
    runUnder(OnError::Drop, [&] {
        const std::optional<Money> against = showMonthFigure(Label21, m_kind.comparedFigureSql, P);
        const std::optional<Money> figure = showMonthFigure(Label20, m_kind.monthFigureSql, P);
        // The month figure minus the compared one: a budget of 500 against 320 spent shows 180.
        if (figure && against)
            Label22->setText((*figure - *against).toPlainText());
    });
}

namespace {

// A figure of the book as money; none when it is not an amount a Money can hold, and
// then no difference is shown.
std::optional<Money> amountOf(const Value& figure)
{
    // Null and empty text count as zero, so an empty month still gives a difference; a kind with
    // no money reading gives none.
    switch (figure.kind()) {
    case Value::Kind::Null:
        return Money();
    case Value::Kind::Money:
        return figure.toMoney();
    case Value::Kind::Integer:
    case Value::Kind::Real:
        // A number a Money cannot hold gives no amount.
        return Money::tryFromDouble(figure.toDouble());
    case Value::Kind::Text: {
        const QString text = figure.toText();
        return text.isEmpty() ? std::optional(Money()) : Money::parse(text);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// Shows one figure in `label`, "0" when there is none.
std::optional<Money> EntryPage::showMonthFigure(QLabel* label, const char16_t* sql,
                                                const QString& P) const
{
    // Both :m and :p are bound for every statement; :m is the record date, :p the chosen
    // category's parent id.
    const Value figure = Query::scalar(connection(), QString::fromUtf16(sql),
                                       {{u"m"_s, DateTimePicker1->date()}, {u"p"_s, P}});
    const QString text = figure.toText();
    // The label shows the book's own text, so its format is the database's.
    label->setText(text.isEmpty() ? u"0"_s : text);
    return amountOf(figure);
}
