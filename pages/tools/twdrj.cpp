#include "twdrj.h"

#include "core/clock.h"
#include "db/connection.h"
#include "pageidentity.h"
#include "ui/sharppixmap.h"
#include "ui/uiservices.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTextCursor>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The month's entries, newest first, and of one day the last entered first. The month
// is a range of days, so the day index finds them (year() and month() of every entry
// would read the whole diary) in that very order.
const QString EntriesSql = u"select * from s_riji where xdate >= :first and xdate < :next "
                           u"order by xdate desc, id desc "_s;
const QString DateField = u"XDate"_s;
const QString TextField = u"xother"_s;
constexpr int InitialFontSize = 12;
constexpr int ToolButtonWidth = 23;

std::vector<GridColumn> entryColumns()
{
    return {
        {.field = u"ID"_s, .width = 0, .hidden = true}, // takes no share of the width
        {.field = DateField, .title = u"日期"_s, .width = 200, .kind = ColumnKind::Date},
    };
}

// The toolbar's pictures, drawn rather than stored: a letter in its style, the letter A
// over a coloured bar, or four lines aligned.
enum class Glyph
{
    Bold,
    Underline,
    Italic,
    Colour,
    Left,
    Centre,
    Right
};

void drawLetter(QPainter& painter, Glyph glyph)
{
    QFont font(u"DejaVu Serif"_s);
    font.setPixelSize(14);
    font.setBold(glyph == Glyph::Bold || glyph == Glyph::Colour);
    font.setItalic(glyph == Glyph::Italic);
    font.setUnderline(glyph == Glyph::Underline);
    painter.setFont(font);
    const QRect area = glyph == Glyph::Colour ? QRect(0, -2, 16, 16) : QRect(0, 0, 16, 16);
    const QString letter = glyph == Glyph::Bold        ? u"B"_s
                           : glyph == Glyph::Underline ? u"U"_s
                           : glyph == Glyph::Italic    ? u"I"_s
                                                       : u"A"_s;
    painter.drawText(area, Qt::AlignCenter, letter);
    if (glyph == Glyph::Colour)
        painter.fillRect(QRect(2, 13, 12, 3), Qt::red);
}

void drawLines(QPainter& painter, Glyph glyph)
{
    const int widths[] = {12, 8, 12, 8};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        const int left = glyph == Glyph::Left ? 2 : glyph == Glyph::Right ? 14 - w : (16 - w) / 2;
        painter.fillRect(QRect(left, 3 + i * 3, w, 1), Qt::black);
    }
}

QIcon toolIcon(Glyph glyph)
{
    QPixmap picture = sharpPixmap(QSize(16, 16));
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    if (glyph == Glyph::Left || glyph == Glyph::Centre || glyph == Glyph::Right)
        drawLines(painter, glyph);
    else
        drawLetter(painter, glyph);
    return QIcon(picture);
}

QToolButton* arrowButton(Qt::ArrowType arrow, const QRect& area, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setGeometry(area);
    button->setAutoRepeat(true);
    return button;
}

} // namespace

Twdrj::Twdrj(QWidget* parent)
    : Page(pageIdentity(PageClass::Twdrj), parent), m_entries(connection(), u"s_riji"_s, u"ID"_s)
{
    createCalendarAndList();
    createEditor();
    createToolBar();
    createButtons();
    createSideTabs();
}

void Twdrj::createCalendarAndList()
{
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setGeometry(32, 34, 220, 180);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Chinese month and weekday names, short enough for seven columns in 220 pixels.
    MonthCalendar1->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    MonthCalendar1->setFirstDayOfWeek(Qt::Sunday);
    MonthCalendar1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    QFont small = MonthCalendar1->font();
    small.setPixelSize(11);
    MonthCalendar1->setFont(small);
    // Qt's month view asks for more room per day than the page gives; the seven days
    // share the width instead.
    if (auto* days = MonthCalendar1->findChild<QTableView*>())
        days->horizontalHeader()->setMinimumSectionSize(20);
    wire(MonthCalendar1, &QCalendarWidget::clicked, this, OnError::Show,
         &Twdrj::MonthCalendar1Click);
    // The arrows and the month and year menus move the calendar's date too.
    wire(MonthCalendar1, &QCalendarWidget::currentPageChanged, this, OnError::Show,
         [this](int year, int month) {
             const QDate day = MonthCalendar1->selectedDate();
             const QDate moved(year, month,
                               std::min(day.day(), QDate(year, month, 1).daysInMonth()));
             if (moved == day)
                 return;
             MonthCalendar1->setSelectedDate(moved);
             MonthCalendar1Click();
         });

    DBGridEh1 = new DataGrid(m_entries, entryColumns(), DataGrid::Mode::Editable, this);
    DBGridEh1->setGeometry(33, 216, 218, 257);
    DBGridEh1->horizontalHeader()->hide();
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->fitColumnsToWidth();
    m_editor = new GridEditor(
        *DBGridEh1,
        {.deleteQuestion = u"是否确定删除记录？"_s, .savedText = {}, .saveFailedText = {}}, this);
    RecordSetModel* model = DBGridEh1->gridModel();
    connect(DBGridEh1, &DataGrid::currentRowChanged, this, &Twdrj::showCurrentEntry);
    connect(model, &QAbstractItemModel::modelReset, this, &Twdrj::showCurrentEntry);
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { forgetRemovedRows(first, last); });
    // A date typed into the blank entry keeps it.
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (!m_showingEntry)
                    m_untouched.changed(topLeft.row(), bottomRight.row());
            });
}

void Twdrj::createEditor()
{
    DBRichEdit1 = new QTextEdit(this);
    DBRichEdit1->setGeometry(255, 71, 641, 401);
    DBRichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBRichEdit1->document()->setDefaultFont(QFont(u"MS Sans Serif"_s, 8));
    DBRichEdit1->setAcceptRichText(true);
    connect(DBRichEdit1, &QTextEdit::textChanged, this, &Twdrj::takeEditorText);
}

// A toolbar button 23 pixels wide with its picture and hint; its handler is wired as a
// push button's, its errors shown.
QToolButton* Twdrj::addToolButton(int left, const QString& hint, const QIcon& icon, bool checkable,
                                  std::function<void()> handler)
{
    auto* button = new QToolButton(ToolBar1);
    button->setGeometry(left, 1, ToolButtonWidth, 24);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    wire(button, &QToolButton::clicked, this, OnError::Show, std::move(handler));
    return button;
}

// From the left: a 3-pixel gap, the font list, 8 pixels, the size with its arrows,
// 8 pixels, bold, underline, italic and colour, 8 pixels, the three alignments.
void Twdrj::createToolBar()
{
    ToolBar1 = new QWidget(this);
    ToolBar1->setGeometry(258, 42, 366, 26);
    createFontControls();
    createStyleButtons(194);
    createAlignmentButtons(194 + 4 * ToolButtonWidth + 8);
}

void Twdrj::createFontControls()
{
    ComboBox1 = new QComboBox(ToolBar1);
    ComboBox1->setGeometry(3, 2, 127, 22);
    ComboBox1->setToolTip(u"字体选择"_s);
    wire(ComboBox1, &QComboBox::activated, this, OnError::Show, &Twdrj::ComboBox1Change);

    Edit1 = new QLineEdit(QString::number(InitialFontSize), ToolBar1);
    Edit1->setGeometry(138, 2, 32, 22);
    Edit1->setToolTip(u"调整字体大小"_s);
    wire(Edit1, &QLineEdit::textChanged, this, OnError::Show, &Twdrj::Edit1Change);
    UpDown1.up = arrowButton(Qt::UpArrow, QRect(170, 2, 16, 11), ToolBar1);
    UpDown1.down = arrowButton(Qt::DownArrow, QRect(170, 13, 16, 11), ToolBar1);
    wire(UpDown1.up, &QToolButton::clicked, this, OnError::Show, [this] { stepSize(1); });
    wire(UpDown1.down, &QToolButton::clicked, this, OnError::Show, [this] { stepSize(-1); });
}

void Twdrj::createStyleButtons(int left)
{
    ToolButton10 = addToolButton(left, u"粗体"_s, toolIcon(Glyph::Bold), true,
                                 [this] { ToolButton10Click(); });
    left += ToolButtonWidth;
    ToolButton9 = addToolButton(left, u"下划线"_s, toolIcon(Glyph::Underline), true,
                                [this] { ToolButton9Click(); });
    left += ToolButtonWidth;
    ToolButton11 = addToolButton(left, u"斜体"_s, toolIcon(Glyph::Italic), true,
                                 [this] { ToolButton11Click(); });
    left += ToolButtonWidth;
    ToolButton17 = addToolButton(left, u"字体颜色"_s, toolIcon(Glyph::Colour), false,
                                 [this] { ToolButton17Click(); });
}

// The alignments are grouped: at most one of them is down.
void Twdrj::createAlignmentButtons(int left)
{
    const std::tuple<QToolButton**, QString, Glyph, Qt::Alignment> alignments[] = {
        {&ToolButton13, u"左对齐"_s, Glyph::Left, Qt::AlignLeft},
        {&ToolButton14, u"中对齐"_s, Glyph::Centre, Qt::AlignHCenter},
        {&ToolButton15, u"右对齐"_s, Glyph::Right, Qt::AlignRight},
    };
    for (const auto& [member, hint, glyph, alignment] : alignments) {
        QToolButton** button = member;
        const Qt::Alignment align = alignment;
        *button = addToolButton(left, hint, toolIcon(glyph), true, [this, button, align] {
            for (QToolButton* other : {ToolButton13, ToolButton14, ToolButton15})
                other->setChecked(other == *button);
            alignmentClick(align);
        });
        left += ToolButtonWidth;
    }
}

void Twdrj::createButtons()
{
    // Wide enough for the whole date beside its drop-down arrow.
    DateTimePicker1 = addDatePicker(QRect(632, 43, 92, 21));
    std::tie(Button4, Button3, Button2) =
        addBatchButtons(QRect(728, 40, 50, 25), 56, &Twdrj::Button4Click, &Twdrj::Button3Click,
                        &Twdrj::Button2Click);
}

// The sibling tabs top to bottom: the calendar and the games page.
void Twdrj::createSideTabs()
{
    addSiblingTabs({&Image3, &Image2});
}

QHash<QString, Value> Twdrj::monthParameters(const QDate& day)
{
    const QDate first(day.year(), day.month(), 1);
    return {{u"first"_s, Value(first)}, {u"next"_s, Value(first.addMonths(1))}};
}

QString Twdrj::entriesStatement()
{
    return EntriesSql;
}

void Twdrj::FormCreate()
{
    const QDate today = Clock::now().date();
    MonthCalendar1->setSelectedDate(today);
    DateTimePicker1->setDate(today);
    loadMonth(today);
    fillFontList();
}

// Every installed font; 宋体 selected when it is one of them, else none.
void Twdrj::fillFontList()
{
    ComboBox1->clear();
    ComboBox1->addItems(QFontDatabase::families());
    ComboBox1->setCurrentIndex(ComboBox1->findText(u"宋体"_s));
}

// --- The entries ---------------------------------------------------------------------

void Twdrj::MonthCalendar1Click()
{
    const QDate day = MonthCalendar1->selectedDate();
    // A click on another day of the listed month only chooses the next entry's date, so
    // that unsaved text is not thrown away by picking a day.
    if (day.year() != m_listedYear || day.month() != m_listedMonth)
        loadMonth(day);
    DateTimePicker1->setDate(day);
}

// The month's entries, the newest current; a month without entries begins a blank one.
void Twdrj::loadMonth(const QDate& day)
{
    m_untouched.forget();
    m_listedYear = day.year();
    m_listedMonth = day.month();
    m_entries.close();
    m_entries.open(EntriesSql, monthParameters(day));
    if (m_entries.rowCount() == 0)
        beginBlankEntry();
    showCurrentEntry();
}

// The blank entry gets the calendar's date: an entry without one is listed by no month.
void Twdrj::beginBlankEntry()
{
    int row = -1;
    {
        const QScopedValueRollback showing(m_showingEntry, true);
        row = DBGridEh1->appendRow();
        m_entries.setValue(row, DateField, Value(MonthCalendar1->selectedDate()));
    }
    m_untouched.begin(row);
    showCurrentEntry();
}

void Twdrj::dropUntouchedBlankEntry()
{
    const int row = m_untouched.row();
    if (row < 0 || row >= m_entries.rowCount() ||
        m_entries.rowState(row) != RecordSet::RowState::Appended)
        return;
    DBGridEh1->removeRow(row);
    m_untouched.forget();
}

void Twdrj::forgetRemovedRows(int first, int last)
{
    m_untouched.removed(first, last);
}

void Twdrj::Button4Click()
{
    dropUntouchedBlankEntry();
    const int row = m_editor->add();
    m_entries.setValue(row, DateField, Value(DateTimePicker1->date()));
    showCurrentEntry();
}

// Asks, drops the current entry and writes it with every other pending change; a
// refused write is rolled back, the entry comes back and the page says why.
void Twdrj::Button3Click()
{
    // Without any entry there is nothing to ask about.
    const int row = DBGridEh1->currentRow();
    if (row < 0 || row >= m_entries.rowCount())
        return;
    m_editor->removeCurrent();
}

// Asks, then writes every pending change in one transaction; nothing is shown on
// success, and a refused write is rolled back with the changes kept pending and the
// database's reason shown.
void Twdrj::Button2Click()
{
    dropUntouchedBlankEntry();
    m_editor->save();
}

// --- The editor ----------------------------------------------------------------------

// The editor shows the current entry's text as stored; rich text is Qt's HTML.
void Twdrj::showCurrentEntry()
{
    const int row = m_entries.currentRow();
    const QString text = row >= 0 && row < m_entries.rowCount()
                             ? m_entries.value(row, TextField).toText()
                             : QString();
    const QScopedValueRollback showing(m_showingEntry, true);
    // Plain text would take the format the cursor kept from the entry shown before (a
    // bold one made the next new entry bold): every entry starts from the default.
    DBRichEdit1->setCurrentCharFormat(QTextCharFormat());
    if (Qt::mightBeRichText(text))
        DBRichEdit1->setHtml(text);
    else
        DBRichEdit1->setPlainText(text);
}

// What the user types goes into the current entry at once; with no entry at all the
// typing begins one.
void Twdrj::takeEditorText()
{
    if (m_showingEntry)
        return;
    if (m_entries.currentRow() < 0 || m_entries.currentRow() >= m_entries.rowCount()) {
        const QString typed = DBRichEdit1->toHtml();
        beginBlankEntry();
        const QScopedValueRollback showing(m_showingEntry, true);
        DBRichEdit1->setHtml(typed);
        DBRichEdit1->moveCursor(QTextCursor::End);
    }
    const int row = m_entries.currentRow();
    {
        const QScopedValueRollback showing(m_showingEntry, true);
        m_entries.setValue(row, TextField, Value(DBRichEdit1->toHtml()));
    }
    m_untouched.changed(row, row);
}

// --- Formatting ----------------------------------------------------------------------

void Twdrj::mergeFormat(const QTextCharFormat& format)
{
    DBRichEdit1->mergeCurrentCharFormat(format);
}

void Twdrj::ComboBox1Change()
{
    if (ComboBox1->currentIndex() < 0)
        return;
    QTextCharFormat format;
    format.setFontFamilies({ComboBox1->currentText()});
    mergeFormat(format);
}

// A text that is not a whole number is refused as the conversion refuses it, and the
// selection keeps its size; so is a size below 1, which would hide the text.
void Twdrj::Edit1Change()
{
    bool ok = false;
    const int size = Edit1->text().trimmed().toInt(&ok);
    if (!ok || size < 1) {
        UiServices::instance().errorBox(u"'%1' 不是有效的整数值。"_s.arg(Edit1->text()));
        return;
    }
    QTextCharFormat format;
    format.setFontPointSize(size);
    mergeFormat(format);
}

void Twdrj::stepSize(int step)
{
    bool ok = false;
    const int size = Edit1->text().trimmed().toInt(&ok);
    Edit1->setText(QString::number(std::clamp((ok ? size : InitialFontSize) + step, 1, 100)));
}

void Twdrj::ToolButton10Click()
{
    QTextCharFormat format;
    format.setFontWeight(ToolButton10->isChecked() ? QFont::Bold : QFont::Normal);
    mergeFormat(format);
}

void Twdrj::ToolButton9Click()
{
    QTextCharFormat format;
    format.setFontUnderline(ToolButton9->isChecked());
    mergeFormat(format);
}

void Twdrj::ToolButton11Click()
{
    QTextCharFormat format;
    format.setFontItalic(ToolButton11->isChecked());
    mergeFormat(format);
}

void Twdrj::ToolButton17Click()
{
    const std::optional<QColor> color = UiServices::instance().chooseColor(this, m_textColor);
    if (!color)
        return;
    m_textColor = *color;
    QTextCharFormat format;
    format.setForeground(*color);
    mergeFormat(format);
}

void Twdrj::alignmentClick(Qt::Alignment alignment)
{
    DBRichEdit1->setAlignment(alignment);
}
