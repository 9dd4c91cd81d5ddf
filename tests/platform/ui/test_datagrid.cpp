/*
 * Tests DataGrid, a table view over a RecordSet of s_zhichu whose columns are described by
 * GridColumn. The column kinds covered are money, lookup, date, plain text and calculated, plus a
 * footer row of texts and sums and editors that check what is typed. The fixture inserts three
 * accounts and one expense, opens the records with a lookup from account id to name, and shows the
 * grid in a window beside a QLineEdit that focus can move to. Error boxes go to ScriptedUiServices
 * instead of the screen. Edits commit through the event loop, so tests call settle() after typing
 * and before checking values.
 */
#include "testdb.h"

#include "printers.h"

#include "db/recordset.h"
#include "ui/datagrid.h"
#include "ui/scriptedservices.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Column positions in expenseColumns(), used directly as model column indexes.
constexpr int Note = 0;
constexpr int Amount = 1;
constexpr int Account = 2;
constexpr int Day = 3;

// An expense list as the entry pages show it: note, amount, account (a lookup), date.
class Grids : public DbTest
{
protected:
    void SetUp() override
    {
        for (const QString& name : {u"现金"_s, u"工商银行"_s, u"信用卡"_s})
            db.exec(u"insert into s_zhanghu (z_name) values (:n)"_s, {{u"n"_s, name}});
        // fromUnits(1000) shows as ¥0.10, the footer sum most tests start from.
        addExpense(u"早餐"_s, Money::fromUnits(1000), 1, QDate(2024, 3, 15));
    }

    void addExpense(const QString& note, Money amount, int account, QDate day)
    {
        db.exec(u"insert into s_zhichu (s_other, s_jine, s_zhanghuid, s_date) "
                u"values (:o, :j, :z, :d)"_s,
                {{u"o"_s, note}, {u"j"_s, amount}, {u"z"_s, account}, {u"d"_s, day}});
    }

    void openRecords()
    {
        // The lookup is added before open, so the account column shows z_name for each
        // s_zhanghuid.
        records.addLookup(u"s_zhanghuid"_s, u"select id, z_name from s_zhanghu order by id"_s);
        records.open(u"select * from s_zhichu order by id"_s);
    }

    // An empty moneyFormat uses the system currency format. Other values are patterns such as
    // ￥#.00 or General.
    static std::vector<GridColumn> expenseColumns(const QString& moneyFormat = {})
    {
        return {
            {.field = u"s_other"_s,
             .title = u"备注"_s,
             .width = 120,
             .footer = FooterKind::Text,
             .footerText = u"合计:"_s},
            {.field = u"s_jine"_s,
             .title = u"金额"_s,
             .width = 90,
             .kind = ColumnKind::Money,
             .format = moneyFormat,
             .footer = FooterKind::Sum},
            {.field = u"s_zhanghuid"_s,
             .title = u"账户"_s,
             .width = 90,
             .kind = ColumnKind::Lookup},
            {.field = u"s_date"_s, .title = u"日期"_s, .width = 90, .kind = ColumnKind::Date},
        };
    }

    // A grid shown in a window beside a line edit that can take the focus from it.
    DataGrid& showGrid(DataGrid::Mode mode, std::vector<GridColumn> columns = expenseColumns())
    {
        // Replacing the window deletes the old grid and line edit with it, so showGrid can be
        // called more than once in a test.
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        other = new QLineEdit(window.get());
        grid = new DataGrid(records, std::move(columns), mode, window.get());
        layout->addWidget(other);
        layout->addWidget(grid);
        window->resize(520, 300);
        window->show();
        return *grid;
    }

    QModelIndex cell(int row, int column) const { return grid->model()->index(row, column); }

    // Makes the cell current before edit(), then returns the editor the delegate placed on it, or
    // null if no editor opened.
    QWidget* openEditor(int row, int column)
    {
        grid->setCurrentIndex(cell(row, column));
        grid->edit(cell(row, column));
        return grid->indexWidget(cell(row, column));
    }

    // Types into the cell's editor and presses Enter, as a user would.
    void typeIntoCell(int row, int column, const QString& text)
    {
        auto* editor = qobject_cast<QLineEdit*>(openEditor(row, column));
        ASSERT_NE(editor, nullptr);
        // Selecting all makes the typing replace the old text. Empty text is entered as Delete,
        // which empties the field.
        editor->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }

    // The delegate commits on the next turn, and a refusal is shown on the turn after.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Key by key; Chinese comes in one piece, as an input method commits it.
    static void typeText(QLineEdit* editor, const QString& text)
    {
        for (const QChar c : text) {
            // ASCII goes through key clicks so the editor's key handling runs. Other characters
            // are inserted directly.
            if (c.unicode() < 128)
                QTest::keyClick(editor, c.toLatin1());
            else
                editor->insert(QString(c));
        }
    }

    QLineEdit* openMoneyEditor(int row, const QString& typed)
    {
        auto* editor = qobject_cast<QLineEdit*>(openEditor(row, Amount));
        if (editor) {
            editor->selectAll();
            typeText(editor, typed);
        }
        return editor;
    }

    // The weekday titles of a calendar, as its first row shows them.
    static QString weekdayTitles(QCalendarWidget* calendar)
    {
        auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        // Returns empty text when the calendar's inner table cannot be found, so the comparison
        // fails visibly.
        if (!days)
            return QString();
        QString titles;
        for (int column = 0; column < days->model()->columnCount(); ++column)
            titles += days->model()->data(days->model()->index(0, column)).toString();
        return titles;
    }

    // The tooltip the user sees when the mouse rests over `where` of `widget`.
    static QString toolTipOver(QWidget* widget, const QPoint& where)
    {
        // Hides any earlier tooltip first, so an old one is not reported for this spot.
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, where, widget->mapToGlobal(where));
        QCoreApplication::sendEvent(widget, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    QColor pixelInCell(int row, int column) const
    {
        const QRect r = grid->visualRect(cell(row, column));
        // Samples the pixel just inside the cell's top-left corner, away from its text.
        return grid->viewport()->grab().toImage().pixelColor(r.left() + 1, r.top() + 1);
    }

    // Declared before installed, so ui exists when it is installed for the fixture's lifetime.
    ScriptedUiServices ui;
    ScopedUiServices installed{ui};
    // Uses db from DbTest, which is built before these members.
    RecordSet records{db.connection(), u"s_zhichu"_s};
    std::unique_ptr<QWidget> window;
    QLineEdit* other = nullptr;
    DataGrid* grid = nullptr;
};

TEST_F(Grids, FooterSumFollowsEditsAppendsAndRemovalsExactly)
{
    openRecords();
    showGrid(DataGrid::Mode::Editable);
    EXPECT_EQ(grid->footerText(Note), u"合计:"_s);
    EXPECT_EQ(grid->footerText(Amount), u"¥0.10"_s);
    EXPECT_EQ(grid->footerText(Account), QString());

    const int added = grid->appendRow();
    // appendRow returns the new row's index and also makes it the record set's current row.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(records.currentRow(), 1);
    typeIntoCell(added, Amount, u"0.2"_s);
    EXPECT_EQ(records.value(added, u"s_jine"_s).toMoney(), Money::fromUnits(2000));
    // The sum is taken in units: 1000 + 2000 units is exactly 3000, shown as ¥0.30.
    EXPECT_EQ(grid->footerText(Amount), u"¥0.30"_s) << "0.1 + 0.2 is exactly 0.3";

    typeIntoCell(0, Amount, u"1234.05"_s);
    EXPECT_EQ(grid->cellText(0, Amount), u"¥1,234.05"_s);
    // 1234.05 from the edited first row plus 0.20 from the added row gives 1234.25.
    EXPECT_EQ(grid->footerText(Amount), u"¥1,234.25"_s);

    grid->removeRow(0);
    EXPECT_EQ(grid->footerText(Amount), u"¥0.20"_s);
    grid->removeRow(0);
    EXPECT_EQ(grid->footerText(Amount), u"¥0.00"_s);
}

TEST_F(Grids, TheFooterIsAYellowRowBetweenTheRowsAndTheScrollBar)
{
    openRecords();
    showGrid(DataGrid::Mode::ReadOnly);
    QWidget* footer = grid->footer();
    ASSERT_TRUE(footer->isVisible());
    const QRect rows = grid->viewport()->geometry();
    // The footer sits right under the viewport, with the same left edge and width, and is one
    // default row tall.
    EXPECT_EQ(footer->geometry().top(), rows.bottom() + 1);
    EXPECT_EQ(footer->geometry().left(), rows.left());
    EXPECT_EQ(footer->width(), rows.width());
    EXPECT_EQ(footer->height(), grid->verticalHeader()->defaultSectionSize());
    // A spot left of the right-aligned sum in the money column.
    const int x = grid->horizontalHeader()->sectionViewportPosition(Amount) + 6;
    // Six pixels into the money column, left of the right-aligned sum, so the sample falls on the
    // background and not on the text.
    EXPECT_EQ(footer->grab().toImage().pixelColor(x, footer->height() / 2), QColor(255, 255, 0));

    // Narrower than its columns, the grid scrolls sideways under a fixed footer.
    window->resize(260, 200);
    QCoreApplication::processEvents();
    const QScrollBar* sideways = grid->horizontalScrollBar();
    ASSERT_TRUE(sideways->isVisible());
    EXPECT_EQ(footer->geometry().top(), grid->viewport()->geometry().bottom() + 1);
    // The footer must end above the horizontal scroll bar, whose position is mapped into grid
    // coordinates.
    EXPECT_LE(footer->geometry().bottom(), sideways->mapTo(grid, QPoint(0, 0)).y());

    grid->setFooterVisible(false);
    EXPECT_FALSE(footer->isVisible());
    window->resize(520, 300);
    QCoreApplication::processEvents();
    // With the footer hidden, the viewport reaches down to the grid's bottom frame.
    EXPECT_EQ(grid->viewport()->geometry().bottom(), grid->rect().bottom() - grid->frameWidth());
}

TEST_F(Grids, MoneyShowsInTheSystemCurrencyFormatOrTheColumnsPattern)
{
    struct Case
    {
        QString format;
        std::int64_t units;
        QString shown;
    };
    // Dropped decimals round half away from zero (1.235, -0.995), never truncate.
    const Case cases[] = {
        {QString(), 5000, u"¥0.50"_s},           {QString(), 12345000, u"¥1,234.50"_s},
        {QString(), -800000, u"¥-80.00"_s},      {u"￥#.00"_s, 5000, u"￥.50"_s},
        {u"￥#.00"_s, 12345000, u"￥1234.50"_s}, {u"#,##0.00"_s, 0, u"0.00"_s},
        {QString(), 12350, u"¥1.24"_s},          {QString(), -9950, u"¥-1.00"_s},
        {u"￥#.00"_s, 12350, u"￥1.24"_s},       {u"￥#.00"_s, -9950, u"￥-1.00"_s},
        {u"General"_s, 12345000, u"1234.5"_s},   {u"General"_s, -800000, u"-80"_s},
        {u"General"_s, 1, u"0.0001"_s},
    };
    openRecords();
    // Each case builds a DataGrid without a window. cellText, the model's display data and the
    // footer must all give the same text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.toStdString() + " " + std::to_string(c.units));
        // General drops trailing zeros and grouping: 12345000 units prints as 1234.5, and 1 unit
        // as 0.0001.
        records.setValue(0, u"s_jine"_s, Money::fromUnits(c.units));
        DataGrid shown(records, expenseColumns(c.format));
        EXPECT_EQ(shown.cellText(0, Amount), c.shown);
        EXPECT_EQ(shown.model()->index(0, Amount).data().toString(), c.shown);
        EXPECT_EQ(shown.footerText(Amount), c.shown) << "the sum of one row is that row";
    }
}

TEST_F(Grids, EmptyFieldsShowNothing)
{
    // Every shown field of this row is null. The footer ignores it and stays at ¥0.10.
    db.exec(u"insert into s_zhichu (s_jine) values (null)"_s);
    openRecords();
    DataGrid shown(records, expenseColumns());
    for (int column : {Note, Amount, Account, Day})
        EXPECT_EQ(shown.cellText(1, column), QString()) << column;
    EXPECT_EQ(shown.footerText(Amount), u"¥0.10"_s);
}

TEST_F(Grids, AColumnTitleChangesWhileTheGridShows)
{
    openRecords();
    DataGrid& shown = showGrid(DataGrid::Mode::ReadOnly);
    // Counts headerDataChanged signals from setHeaderData.
    QSignalSpy changed(shown.gridModel(), &QAbstractItemModel::headerDataChanged);
    EXPECT_TRUE(shown.gridModel()->setHeaderData(Note, Qt::Horizontal, u"用途"_s));
    EXPECT_EQ(shown.gridModel()->headerData(Note, Qt::Horizontal).toString(), u"用途"_s);
    EXPECT_EQ(changed.count(), 1);
    // The new title stays through a reload; rows and the other columns are not touched.
    records.reopen();
    EXPECT_EQ(shown.gridModel()->headerData(Note, Qt::Horizontal).toString(), u"用途"_s);
    EXPECT_EQ(shown.gridModel()->headerData(Amount, Qt::Horizontal).toString(), u"金额"_s);
    EXPECT_EQ(shown.cellText(0, Note), u"早餐"_s);
    // An out-of-range column or a vertical header is refused.
    EXPECT_FALSE(shown.gridModel()->setHeaderData(99, Qt::Horizontal, u"x"_s));
    EXPECT_FALSE(shown.gridModel()->setHeaderData(0, Qt::Vertical, u"x"_s));
}

TEST_F(Grids, ACalculatedColumnFollowsItsRowAndIsSummedButNeverEdited)
{
    openRecords();
    // What is left of 100 after the amount; nothing when there is no amount.
    std::vector<GridColumn> columns = expenseColumns();
    // No field is given, so the value comes only from the calculated function, which reads the
    // record set's unsaved values.
    columns.push_back({.title = u"余额"_s,
                       .kind = ColumnKind::Money,
                       .footer = FooterKind::Sum,
                       .calculated = [](const RecordSet& set, int row) -> Value {
                           const Value& amount = set.value(row, u"s_jine"_s);
                           if (amount.isNull())
                               return {};
                           // For the first row, 100 − 0.10 = 99.90.
                           return Money::fromInt(100) - amount.toMoney();
                       }});
    constexpr int Left = 4;
    showGrid(DataGrid::Mode::Editable, columns);
    EXPECT_EQ(grid->cellText(0, Left), u"¥99.90"_s);

    typeIntoCell(0, Amount, u"120.5"_s);
    EXPECT_EQ(grid->cellText(0, Left), u"¥-20.50"_s) << "follows the unsaved edit";
    const int added = grid->appendRow();
    EXPECT_EQ(grid->cellText(added, Left), QString());
    typeIntoCell(added, Amount, u"0.2"_s);
    // The footer sums the calculated column: (100 − 120.5) + (100 − 0.2) = −20.5 + 99.8 = 79.30.
    EXPECT_EQ(grid->footerText(Left), u"¥79.30"_s);

    // Calculated cells are neither editable nor settable through the model.
    EXPECT_FALSE(grid->model()->flags(cell(0, Left)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->model()->setData(cell(0, Left), u"5"_s));
}

// Amounts as people write them are taken; anything else is refused on the spot with
// the conversion error, and the text stays in the editor to be put right.
TEST_F(Grids, MoneyCellsTakeGroupedAmountsAndRefuseAnythingElseAtOnce)
{
    // The out-of-range text comes from Money for the same typed digits, so the expectation matches
    // its wording.
    const QString outOfRange = Money::outOfRangeMessage(u"100000000000"_s);
    struct Case
    {
        QString typed;
        std::optional<std::int64_t> storedUnits; // nullopt: the field is emptied
        QString refusal = {};                    // the box shown; the old value stays
    };
    // Groups must be exactly three digits: 1,234.50 and -1,234,567.5 are taken, while 1,2,3,
    // 1,23.4 and 1234,567 are refused. Surrounding spaces are trimmed.
    const Case cases[] = {
        {u"1,234.50"_s, 12345000},
        {u"12,345"_s, 123450000},
        {u"-1,234,567.5"_s, -12345675000},
        {u"12.5"_s, 125000},
        {u" 7 "_s, 70000},
        {QString(), std::nullopt},
        {u"abc"_s, 1000, u"'abc' 不是有效的浮点数值。"_s},
        {u"12元"_s, 1000, u"'12元' 不是有效的浮点数值。"_s},
        {u"1,2,3"_s, 1000, u"'1,2,3' 不是有效的浮点数值。"_s},
        {u"1,23.4"_s, 1000, u"'1,23.4' 不是有效的浮点数值。"_s},
        {u"1234,567"_s, 1000, u"'1234,567' 不是有效的浮点数值。"_s},
        {u"1e3"_s, 1000, u"'1e3' 不是有效的浮点数值。"_s},
        {u"$12"_s, 1000, u"'$12' 不是有效的浮点数值。"_s},
        {u"100000000000"_s, 1000, outOfRange},
    };
    openRecords();
    showGrid(DataGrid::Mode::Editable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ui.clearRecords();
        // Every case starts from 1000 units, so a refused entry shows up as the value staying at
        // 1000.
        records.setValue(0, u"s_jine"_s, Money::fromUnits(1000));
        typeIntoCell(0, Amount, c.typed);
        const Value stored = records.value(0, u"s_jine"_s);
        if (c.storedUnits)
            EXPECT_EQ(stored, Value(Money::fromUnits(*c.storedUnits)));
        else
            EXPECT_TRUE(stored.isNull()) << "an emptied cell is an empty field";
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(ui.messages().empty());
            EXPECT_FALSE(grid->isEditing());
            continue;
        }
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, c.refusal);
        EXPECT_EQ(ui.messages()[0].caption, applicationTitle());
        EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
        ASSERT_TRUE(grid->isEditing()) << "the cell stays in edit";
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell(0, Amount)));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), c.typed);
        QTest::keyClick(editor, Qt::Key_Escape); // the user gives up: the old value stays
        EXPECT_FALSE(grid->isEditing());
        EXPECT_EQ(grid->cellText(0, Amount), u"¥0.10"_s);
    }
}

// However the user leaves the cell, refused text keeps its editor and the cell, and the
// box comes once per attempt.
TEST_F(Grids, LeavingARefusedCellReturnsToItsEditor)
{
    openRecords();
    showGrid(DataGrid::Mode::Editable);
    // Waits until the window is active, so the focus moves below take effect.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit* editor = openMoneyEditor(0, u"abc"_s);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();

    other->setFocus(); // the user clicks elsewhere on the page
    settle();
    EXPECT_EQ(ui.messageTexts(), QStringList{u"'abc' 不是有效的浮点数值。"_s});
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->indexWidget(cell(0, Amount)), editor);
    EXPECT_TRUE(editor->hasFocus()) << "back in the cell to put it right";

    grid->setCurrentIndex(cell(0, Note)); // another cell of the grid
    settle();
    EXPECT_EQ(ui.messageTexts().size(), 2);
    // Moving to another cell pulls the current index back to the refused cell.
    EXPECT_EQ(grid->currentIndex(), cell(0, Amount));
    EXPECT_EQ(grid->indexWidget(cell(0, Amount)), editor);
    EXPECT_EQ(grid->indexWidget(cell(0, Note)), nullptr) << "no second editor opens";
    // The record still holds the old 1000 units.
    EXPECT_EQ(records.value(0, u"s_jine"_s), Value(Money::fromUnits(1000)));

    editor->selectAll();
    QTest::keyClicks(editor, u"1,000"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    // Valid text raises no further box, so the count stays at two.
    EXPECT_EQ(ui.messageTexts().size(), 2);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(records.value(0, u"s_jine"_s), Value(Money::fromInt(1000)));
}

// Before a page writes, the edit is committed; refused text stops the write.
TEST_F(Grids, CommittingRefusedTextFailsAndAddsNoRow)
{
    openRecords();
    showGrid(DataGrid::Mode::Editable);
    ASSERT_NE(openMoneyEditor(0, u"12元"_s), nullptr);
    // Refused text makes commitPendingEdit return false and show its box straight away, with the
    // editor left open.
    EXPECT_FALSE(grid->commitPendingEdit());
    EXPECT_EQ(ui.messageTexts(), QStringList{u"'12元' 不是有效的浮点数值。"_s});
    EXPECT_TRUE(grid->isEditing());
    // appendRow first tries the same commit. It is refused with -1, and the row count stays at 1.
    EXPECT_EQ(grid->appendRow(), -1);
    EXPECT_EQ(records.rowCount(), 1);
    settle();
    EXPECT_EQ(ui.messageTexts().size(), 2) << "one box per attempt, none queued after";

    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell(0, Amount)));
    ASSERT_NE(editor, nullptr);
    // setText skips key handling, but commitPendingEdit still parses the text and stores it.
    editor->setText(u"12"_s);
    EXPECT_TRUE(grid->commitPendingEdit());
    EXPECT_EQ(records.value(0, u"s_jine"_s), Value(Money::fromInt(12)));
}

TEST_F(Grids, MoneyEditorsTypeWithoutTheInputMethodAndStartFromPlainNumbers)
{
    records.open(u"select * from s_zhichu"_s);
    records.setValue(0, u"s_jine"_s, Money::fromUnits(12345000));
    showGrid(DataGrid::Mode::Editable);
    auto* editor = qobject_cast<QLineEdit*>(openEditor(0, Amount));
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(editor->inputMethodHints() & Qt::ImhPreferNumbers);
    // The editor starts from the plain number 1234.5, not the display text ¥1,234.50.
    EXPECT_EQ(editor->text(), u"1234.5"_s);
    auto* noteEditor = qobject_cast<QLineEdit*>(openEditor(0, Note));
    ASSERT_NE(noteEditor, nullptr);
    EXPECT_TRUE(noteEditor->testAttribute(Qt::WA_InputMethodEnabled))
        << "text columns keep the input method for Chinese";
}

// A text column typed half-width (a password) has the input method off in its editor,
// and still stores what is typed as text.
TEST_F(Grids, ATextColumnCanTypeWithoutTheInputMethod)
{
    openRecords();
    std::vector<GridColumn> columns = expenseColumns();
    columns[Note].inputMethodOff = true;
    showGrid(DataGrid::Mode::Editable, std::move(columns));
    auto* editor = qobject_cast<QLineEdit*>(openEditor(0, Note));
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(editor->echoMode(), QLineEdit::Normal) << "shown in plain text";

    typeIntoCell(0, Note, u"abc123"_s);
    EXPECT_EQ(records.value(0, u"s_other"_s), Value(u"abc123"_s));
}

TEST_F(Grids, ALookupColumnShowsTheNameAndItsDropDownStoresTheId)
{
    openRecords();
    showGrid(DataGrid::Mode::Editable);
    EXPECT_EQ(grid->cellText(0, Account), u"现金"_s);

    auto* combo = qobject_cast<QComboBox*>(openEditor(0, Account));
    ASSERT_NE(combo, nullptr);
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    EXPECT_EQ(names, (QStringList{u"现金"_s, u"工商银行"_s, u"信用卡"_s}));
    EXPECT_EQ(combo->currentText(), u"现金"_s);

    // Down moves the combo to the next name, and its id is written into the record straight away,
    // before any commit.
    QTest::keyClick(combo, Qt::Key_Down); // the user picks the next name
    EXPECT_EQ(records.value(0, u"s_zhanghuid"_s).toInt(), 2);
    EXPECT_EQ(grid->cellText(0, Account), u"工商银行"_s);

    // applyBatch writes the pending change to the database, where it is read back.
    grid->commitPendingEdit();
    records.applyBatch();
    EXPECT_EQ(db.scalar(u"select s_zhanghuid from s_zhichu"_s).toInt(), 2);
}

TEST_F(Grids, DatesShowAsDaysAndAreEditedWithADateEditor)
{
    openRecords();
    std::vector<GridColumn> columns = expenseColumns();
    columns[Day].format = u"yyyy年M月d日"_s;
    showGrid(DataGrid::Mode::Editable, columns);
    EXPECT_EQ(grid->cellText(0, Day), u"2024年3月15日"_s);

    auto* editor = qobject_cast<QDateEdit*>(openEditor(0, Day));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->date(), QDate(2024, 3, 15));
    // 2024 is a leap year, so 29 February is a valid date.
    editor->setDate(QDate(2024, 2, 29));
    grid->commitPendingEdit();
    EXPECT_EQ(records.value(0, u"s_date"_s).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(grid->cellText(0, Day), u"2024年2月29日"_s);

    const int added = grid->appendRow();
    editor = qobject_cast<QDateEdit*>(openEditor(added, Day));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->date(), QDate(2024, 3, 15)) << "an empty date starts from today";
}

TEST_F(Grids, TheCurrentRowIsSkyBlueExceptTheFocusedCell)
{
    addExpense(u"午餐"_s, Money::fromInt(25), 2, QDate(2024, 3, 15));
    addExpense(u"晚餐"_s, Money::fromInt(40), 3, QDate(2024, 3, 15));
    openRecords();
    showGrid(DataGrid::Mode::Editable);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    grid->setCurrentIndex(cell(1, Amount));
    const QColor skyBlue(166, 202, 240);

    struct Case
    {
        bool gridHasFocus;
        int row;
        int column;
        bool skyBlue;
    };
    // With focus elsewhere, the whole current row is sky blue. With focus on the grid, only the
    // current cell (1, Amount) loses the blue. Other rows are never blue.
    const Case cases[] = {
        {false, 1, Note, true},    {false, 1, Amount, true}, {false, 1, Day, true},
        {false, 0, Amount, false}, {false, 2, Note, false},  {true, 1, Note, true},
        {true, 1, Amount, false},  {true, 1, Day, true},     {true, 2, Amount, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "focus " << c.gridHasFocus << " cell " << c.row << "," << c.column);
        if (c.gridHasFocus)
            grid->setFocus();
        else
            other->setFocus();
        ASSERT_EQ(grid->hasFocus(), c.gridHasFocus);
        // Checks both the grid's own answer and a painted pixel.
        EXPECT_EQ(grid->isPaintedAsCurrentRow(cell(c.row, c.column)), c.skyBlue);
        EXPECT_EQ(pixelInCell(c.row, c.column) == skyBlue, c.skyBlue);
    }
}

TEST_F(Grids, ReadOnlyGridsSelectWholeRowsAndEditNothing)
{
    addExpense(u"午餐"_s, Money::fromInt(25), 2, QDate(2024, 3, 15));
    openRecords();
    showGrid(DataGrid::Mode::ReadOnly);
    const QRect target = grid->visualRect(cell(1, Account));
    // A double click would open an editor in an editable grid. Here it only selects the row.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, target.center());
    EXPECT_FALSE(grid->isEditing()) << "no editor opens";
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(1, {}));
    for (int column : {Note, Amount, Account, Day})
        EXPECT_FALSE(grid->model()->flags(cell(1, column)) & Qt::ItemIsEditable);
    EXPECT_NE(pixelInCell(1, Note), QColor(166, 202, 240)) << "the selection, not sky blue";
}

TEST_F(Grids, TheGridsCurrentRowIsTheRecordSetsCurrentRow)
{
    for (const QString& note : {u"午餐"_s, u"晚餐"_s, u"水果"_s, u"夜宵"_s})
        addExpense(note, Money::fromInt(25), 2, QDate(2024, 3, 15));
    openRecords(); // 早餐 午餐 晚餐 水果 夜宵
    showGrid(DataGrid::Mode::ReadOnly);
    QSignalSpy rowChanges(grid, &DataGrid::currentRowChanged);
    QSignalSpy clicks(grid, &DataGrid::cellClicked);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(cell(2, Amount)).center());
    EXPECT_EQ(records.currentRow(), 2);
    ASSERT_EQ(rowChanges.size(), 1);
    EXPECT_EQ(rowChanges[0][0].toInt(), 2);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 2);
    EXPECT_EQ(clicks[0][1].toInt(), Amount);

    const auto currentNote = [&] {
        return records.value(records.currentRow(), u"s_other"_s).toText();
    };
    // Removing a row above keeps the same record current, at its new number.
    grid->removeRow(0);
    // Removing row 0 moves 晚餐 from row 2 to row 1, and it stays current.
    EXPECT_EQ(records.currentRow(), 1);
    EXPECT_EQ(currentNote(), u"晚餐"_s);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    // Removing the current row moves on to the row after it.
    grid->removeRow(1);
    EXPECT_EQ(records.currentRow(), 1);
    // Removing current row 1 (晚餐) makes the next record, 水果, current at row 1.
    EXPECT_EQ(currentNote(), u"水果"_s);
    EXPECT_EQ(rowChanges.back()[0].toInt(), 1);

    // After the page opens the records again, the grid follows them.
    records.reopen();
    // Only the record set's current row is set. refresh() brings the grid's current index in line
    // with it.
    records.setCurrentRow(4);
    grid->refresh();
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_EQ(grid->cellText(4, Note), u"夜宵"_s);
    EXPECT_EQ(grid->columnWidth(Note), 120) << "the described widths survive a reload";
}

TEST_F(Grids, RowNumbersAreDrawnInTheFirstColumn)
{
    addExpense(u"午餐"_s, Money::fromInt(25), 2, QDate(2024, 3, 15));
    openRecords();
    std::vector<GridColumn> columns = expenseColumns();
    // A first column with no field, for row numbers. It shifts the expense columns' indexes up by
    // one.
    columns.insert(columns.begin(), GridColumn{.title = u"序号"_s, .width = 40});
    DataGrid shown(records, columns, DataGrid::Mode::Editable);
    // Column 0 then holds 1-based row numbers and cannot be edited.
    shown.setRowNumbers(true);
    EXPECT_EQ(shown.cellText(0, 0), u"1"_s);
    EXPECT_EQ(shown.cellText(1, 0), u"2"_s);
    EXPECT_EQ(shown.cellText(1, 1), u"午餐"_s);
    EXPECT_FALSE(shown.model()->flags(shown.model()->index(0, 0)) & Qt::ItemIsEditable);
    // Written at the cell's left edge, whatever the column's own alignment.
    const auto alignment = [&](int column) {
        return shown.model()->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    EXPECT_TRUE(alignment(0) & Qt::AlignLeft);
    EXPECT_TRUE(alignment(1 + Amount) & Qt::AlignRight) << "money stays right-aligned";
}

TEST_F(Grids, TheTitleRowIsMoneyGreenInEveryGrid)
{
    openRecords();
    for (const DataGrid::Mode mode : {DataGrid::Mode::ReadOnly, DataGrid::Mode::Editable}) {
        SCOPED_TRACE(mode == DataGrid::Mode::ReadOnly ? "read-only" : "editable");
        showGrid(mode);
        QHeaderView* titles = grid->horizontalHeader();
        ASSERT_TRUE(titles->isVisible());
        const QImage image = titles->grab().toImage();
        for (int column : {Note, Amount, Account, Day}) {
            // A spot in the title cell clear of its centred text and of the lines.
            const QPoint spot(titles->sectionViewportPosition(column) + 3, 3);
            // The title cells share this fill colour in both read-only and editable grids.
            EXPECT_EQ(image.pixelColor(spot), QColor(192, 220, 192)) << "column " << column;
        }
        EXPECT_EQ(grid->model()->headerData(Amount, Qt::Horizontal).toString(), u"金额"_s);
    }
}

TEST_F(Grids, FittedColumnsFillTheGridAndKeepTheirShares)
{
    openRecords();
    showGrid(DataGrid::Mode::ReadOnly);
    // The columns are scaled to the viewport width and keep the 120:90 ratio of their described
    // widths within 5%.
    grid->fitColumnsToWidth();
    int total = 0;
    for (int c = 0; c < 4; ++c)
        total += grid->columnWidth(c);
    EXPECT_EQ(total, grid->viewport()->width());
    EXPECT_NEAR(double(grid->columnWidth(Note)) / grid->columnWidth(Amount), 120.0 / 90.0, 0.05);

    // A wider window refits the columns without another call.
    window->resize(700, 300);
    QCoreApplication::processEvents();
    total = 0;
    for (int c = 0; c < 4; ++c)
        total += grid->columnWidth(c);
    EXPECT_EQ(total, grid->viewport()->width()) << "and keep filling it when it grows";
}

TEST_F(Grids, HiddenColumnsTakeNoShareOfAFittedGrid)
{
    openRecords();
    std::vector<GridColumn> columns = expenseColumns();
    // Hidden columns at both ends. With one inserted first, the shown columns are 1 to 4.
    columns.push_back({.field = u"id"_s, .width = 200, .hidden = true}); // hidden and last
    columns.insert(columns.begin(), {.field = u"id"_s, .width = 200, .hidden = true});
    showGrid(DataGrid::Mode::ReadOnly, columns);
    grid->fitColumnsToWidth();
    int total = 0;
    for (int c = 1; c <= 4; ++c)
        total += grid->columnWidth(c);
    EXPECT_EQ(total, grid->viewport()->width());
    EXPECT_NEAR(double(grid->columnWidth(1)) / grid->columnWidth(2), 120.0 / 90.0, 0.05);
}

// A figure too wide for its column is never shown with digits silently missing: it is
// cut with "…" and shown whole in its tooltip, in the rows and in the footer.
TEST_F(Grids, FiguresTooWideForTheirColumnAreMarkedAndWholeInTheirTooltip)
{
    addExpense(u"装修"_s, Money::fromUnits(10866000000), 1, QDate(2024, 3, 15));
    openRecords();
    std::vector<GridColumn> columns = expenseColumns();
    columns[Note].width = 460; // text columns keep their width: no room is left
    columns[Amount].width = 60;
    showGrid(DataGrid::Mode::ReadOnly, columns);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(grid->columnWidth(Note), 460);

    // 10866000000 units is 1,086,600.00, too wide for a 60-pixel column.
    const QString wide = u"¥1,086,600.00"_s;
    ASSERT_EQ(grid->cellText(1, Amount), wide);
    // fittedText cuts the figure with an ellipsis instead of dropping digits.
    EXPECT_TRUE(grid->fittedText(wide, Amount).endsWith(u'…'));
    EXPECT_EQ(grid->cellToolTip(1, Amount), wide);
    EXPECT_EQ(toolTipOver(grid->viewport(), grid->visualRect(cell(1, Amount)).center()), wide);
    EXPECT_EQ(grid->cellToolTip(0, Amount), QString()) << "¥0.10 fits";

    // The footer adds the first row's 0.10 to the large figure.
    const QString sum = u"¥1,086,600.10"_s;
    ASSERT_EQ(grid->footerText(Amount), sum);
    EXPECT_EQ(grid->footerToolTip(Amount), sum);
    const QHeaderView* header = grid->horizontalHeader();
    const QPoint underAmount(header->sectionViewportPosition(Amount) + 5,
                             grid->footer()->height() / 2);
    EXPECT_EQ(toolTipOver(grid->footer(), underAmount), sum);
    EXPECT_EQ(grid->footerToolTip(Note), QString()) << "合计: fits";
}

// Where the layout leaves room, a money column grows to show its figures whole: the
// free width beside the columns first, then what number and date columns can spare.
TEST_F(Grids, MoneyColumnsTakeTheRoomTheLayoutLeaves)
{
    addExpense(u"装修"_s, Money::fromUnits(10866000000), 1, QDate(2024, 3, 15));
    openRecords();
    struct Case
    {
        const char* name;
        int noteWidth;
        int dayWidth;
    };
    // The first case leaves free width in the window. The second uses wide note and date columns,
    // so the money column's extra width must come from the date column.
    const Case cases[] = {
        {"room beside the columns", 100, 90},
        {"room a date column spares", 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GridColumn> columns = expenseColumns();
        columns[Note].width = c.noteWidth;
        columns[Amount].width = 50;
        columns[Day].width = c.dayWidth;
        showGrid(DataGrid::Mode::ReadOnly, columns);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle(); // the window's last resize is over
        EXPECT_GT(grid->columnWidth(Amount), 50);
        EXPECT_EQ(grid->cellToolTip(1, Amount), QString()) << "shown whole";
        EXPECT_EQ(grid->footerToolTip(Amount), QString());
        EXPECT_EQ(grid->cellToolTip(0, Day), QString()) << "the day still fits";
        EXPECT_EQ(grid->columnWidth(Note), c.noteWidth);

        // An unsaved edit to a far larger figure must also be shown whole once settled.
        records.setValue(0, u"s_jine"_s, Money::fromInt(98765432100)); // typed in
        settle();
        EXPECT_EQ(grid->cellToolTip(0, Amount), QString()) << "an edited figure too";
        EXPECT_EQ(grid->cellToolTip(0, Day), QString());
        // cancelBatch drops the edit before the next case.
        records.cancelBatch();
    }
}

// A text cut by a narrow column (a lookup name) has its tooltip too.
TEST_F(Grids, NarrowTextColumnsShowTheWholeTextInATooltip)
{
    db.exec(u"update s_zhanghu set z_name = '中国工商银行信用卡' where id = 1"_s);
    openRecords();
    std::vector<GridColumn> columns = expenseColumns();
    columns[Account].width = 56;
    showGrid(DataGrid::Mode::ReadOnly, columns);
    // Text columns keep their described width, and only the tooltip shows the full name.
    EXPECT_EQ(grid->columnWidth(Account), 56);
    EXPECT_EQ(grid->cellToolTip(0, Account), u"中国工商银行信用卡"_s);
}

// A narrow date column is edited with the whole day in view.
TEST_F(Grids, ANarrowDateColumnsEditorShowsTheWholeDay)
{
    openRecords();
    std::vector<GridColumn> columns = expenseColumns();
    columns[Day].width = 72;
    showGrid(DataGrid::Mode::Editable, columns);
    auto* editor = qobject_cast<QDateEdit*>(openEditor(0, Day));
    ASSERT_NE(editor, nullptr);
    QCoreApplication::processEvents();
    const auto* field = editor->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), u"2024-03-15"_s);
    // The inner line edit must be at least the text's width plus 4 pixels.
    EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(field->text()) + 4);
}

// The calendar that drops down from a date cell is Chinese whatever the desktop speaks.
TEST_F(Grids, TheDateCellsCalendarIsChinese)
{
    // Keeps the current default locale so it can be restored. English is the default only while
    // the editor is being created.
    const QLocale desktop;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    openRecords();
    showGrid(DataGrid::Mode::Editable);
    auto* editor = qobject_cast<QDateEdit*>(openEditor(0, Day));
    // Restored right after the editor opens, before any assertion can end the test early.
    QLocale::setDefault(desktop);
    ASSERT_NE(editor, nullptr);
    QCalendarWidget* calendar = editor->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->locale().language(), QLocale::Chinese);
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    calendar->setCurrentPage(2026, 12);
    auto* month = calendar->findChild<QToolButton*>(u"qt_calendar_monthbutton"_s);
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), u"十二月"_s);
    // Weeks start on Monday, so the titles run from 周一 to 周日.
    EXPECT_EQ(weekdayTitles(calendar), u"周一周二周三周四周五周六周日"_s);
}

} // namespace
