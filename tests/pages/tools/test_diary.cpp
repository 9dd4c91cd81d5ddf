/*
 * Drives the diary page Twdrj through the ProgramTest fixture. Each test seeds the s_riji table,
 * builds and shows a page, works its widgets with QTest, and then checks the listed dates, the
 * editor text, the stored rows and the messages recorded by ui. listed reads the page's record
 * set, which includes unsaved rows, while stored reads the table itself. Comparing the two
 * separates what is pending from what was written. The fixture swaps in a module opener that only
 * records module numbers, so a side-tab click can be checked without opening anything.
 */
#include "tools/twdrj.h"

#include "core/clock.h"
#include "db/query.h"
#include "platform/ui/printers.h"
#include "programtest.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

// The clock stands on 2024-03-15.
class Diary : public ProgramTest
{
protected:
    Diary()
    {
        // The lambda captures this, so the destructor clears the opener before opened is gone and
        // no later test pushes into a dead vector.
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~Diary() override { Page::setModuleOpener(nullptr); }

    // Writes straight to the table with bound parameters, bypassing the page, so a page sees the
    // row only when it is opened or its month is reloaded.
    void addEntry(const QString& day, const QString& text)
    {
        db.exec(u"insert into s_riji (XDate, xother) values (:d, :t)"_s,
                {{u"d"_s, Value(day)}, {u"t"_s, Value(text)}});
    }
    Twdrj& open()
    {
        // The new page is built before the assignment destroys any earlier one, so two pages exist
        // briefly. The returned reference lasts until page is reset or open runs again.
        page = std::make_unique<Twdrj>();
        page->create();
        page->show();
        return *page;
    }
    // The dates the list shows, top to bottom.
    QStringList listed() const
    {
        QStringList out;
        // Rows come in the order the page shows them, including a blank row that was never saved.
        RecordSet& entries = page->entries();
        for (int row = 0; row < entries.rowCount(); ++row)
            out << entries.value(row, u"XDate"_s).toText();
        return out;
    }
    QString shownText() const { return page->DBRichEdit1->toPlainText(); }
    // Moving the grid's current row makes the editor show that row's text, as the tests check
    // through shownText.
    void selectEntry(int row) { page->DBGridEh1->setCurrentRow(row); }
    // Keys go in at the editor's current cursor position, so tests press End first when they want
    // to append.
    void type(const QString& text) { QTest::keyClicks(page->DBRichEdit1, text); }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void showMonth(const QDate& day)
    {
        page->MonthCalendar1->setSelectedDate(day);
        // Setting the date alone does not run the page's handler, so the test calls it as a user
        // click would.
        page->MonthCalendar1Click();
    }
    // Every stored entry as "date|text", by date.
    QStringList stored()
    {
        QStringList out;
        // Ordering by ID within a date keeps same-day rows in insertion order, which makes the
        // comparison deterministic.
        Query query(db.connection(), u"select XDate, xother from s_riji order by XDate, ID"_s);
        query.open();
        for (int row = 0; row < query.rowCount(); ++row)
            out << query.value(row, 0).toText() + u"|"_s + plain(query.value(row, 1).toText());
        return out;
    }
    static QString plain(const QString& html)
    {
        QTextDocument document;
        document.setHtml(html);
        return document.toPlainText();
    }

    std::unique_ptr<Twdrj> page;
    std::vector<int> opened;
};

TEST_F(Diary, OpensOnThisMonthWithItsEntriesNewestFirst)
{
    addEntry(u"2024-03-01"_s, u"first of March"_s);
    addEntry(u"2024-03-10"_s, u"<b>tenth</b> of March"_s);
    addEntry(u"2024-02-28"_s, u"February"_s);
    addEntry(u"2023-03-12"_s, u"a year ago"_s);
    Twdrj& diary = open();

    EXPECT_EQ(diary.MonthCalendar1->selectedDate(), QDate(2024, 3, 15));
    EXPECT_EQ(diary.DateTimePicker1->date(), QDate(2024, 3, 15));
    EXPECT_EQ(listed(), QStringList({u"2024-03-10"_s, u"2024-03-01"_s}));
    EXPECT_EQ(shownText(), u"tenth of March"_s);
    // Although the shown entry starts bold, the cursor's format is not bold.
    EXPECT_EQ(diary.DBRichEdit1->textCursor().charFormat().fontWeight(), QFont::Normal);
    selectEntry(1);
    EXPECT_EQ(shownText(), u"first of March"_s);
    EXPECT_EQ(diary.Edit1->text(), u"12"_s);
    EXPECT_EQ(diary.ComboBox1->currentIndex(), diary.ComboBox1->findText(u"宋体"_s));
    EXPECT_GT(diary.ComboBox1->count(), 0);
    EXPECT_EQ(diary.ToolButton10->toolTip(), u"粗体"_s);
    EXPECT_EQ(diary.ToolButton15->toolTip(), u"右对齐"_s);
    // The layout is pinned to exact pixels, so any change to widget placement fails here.
    EXPECT_EQ(diary.DBRichEdit1->geometry(), QRect(255, 71, 641, 401));
    EXPECT_EQ(diary.ToolBar1->geometry(), QRect(258, 42, 366, 26));
    // QRect::right is left plus width minus one, so a right edge at 362 leaves 3 pixels free
    // inside the 366-wide toolbar.
    EXPECT_EQ(diary.ToolButton15->geometry().right(), 366 - 3 - 1);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Diary, AddStoresAnEntryOnTheNewEntryDateListedInItsMonth)
{
    Twdrj& diary = open();
    // A date in May while March is listed checks that the new entry takes the picker's date, not
    // the listed month.
    diary.DateTimePicker1->setDate(QDate(2024, 5, 6));
    click(diary.Button4);
    EXPECT_EQ(shownText(), QString());
    type(u"May the sixth"_s);
    click(diary.Button2);

    EXPECT_EQ(ui.messageTexts(), QStringList({u"是否确定保存数据？"_s}));
    EXPECT_EQ(ui.messages().front().caption, u"系统提示"_s);
    EXPECT_EQ(ui.messages().front().icon, MessageIcon::Question);
    // The blank entry of empty March, left untouched, went without trace.
    EXPECT_EQ(stored(), QStringList({u"2024-05-06|May the sixth"_s}));
    showMonth(QDate(2024, 5, 1));
    EXPECT_EQ(listed(), QStringList({u"2024-05-06"_s}));
    EXPECT_EQ(shownText(), u"May the sixth"_s);
    // Showing a month resets the picker to the calendar's date, here the first of May.
    EXPECT_EQ(diary.DateTimePicker1->date(), QDate(2024, 5, 1));
}

TEST_F(Diary, TwoEntriesOfOneDayAreBothListed)
{
    addEntry(u"2024-03-05"_s, u"morning"_s);
    addEntry(u"2024-03-07"_s, u"later"_s);
    addEntry(u"2024-03-05"_s, u"evening"_s);
    open();
    // Rows 1 and 2 share a date, so only their texts tell them apart.
    EXPECT_EQ(listed(), QStringList({u"2024-03-07"_s, u"2024-03-05"_s, u"2024-03-05"_s}));
    // Of one day, the last entered first.
    QStringList texts;
    for (int row = 1; row <= 2; ++row) {
        selectEntry(row);
        texts << shownText();
    }
    EXPECT_EQ(texts, QStringList({u"evening"_s, u"morning"_s}));
}

TEST_F(Diary, DeletingAnEntryWritesTheUnsavedEditsOfAnotherToo)
{
    addEntry(u"2024-03-01"_s, u"keep"_s);
    addEntry(u"2024-03-10"_s, u"drop"_s);
    Twdrj& diary = open();
    // Row 1 is 2024-03-01 "keep". The edit stays pending when the selection moves back to row 0.
    selectEntry(1);
    QTest::keyClick(diary.DBRichEdit1, Qt::Key_End);
    type(u" and edit"_s);
    selectEntry(0);
    EXPECT_EQ(shownText(), u"drop"_s);
    click(diary.Button3);

    EXPECT_EQ(ui.messageTexts(), QStringList({u"是否确定删除记录？"_s}));
    EXPECT_EQ(ui.messages().front().icon, MessageIcon::Question);
    // Deleting "drop" wrote the pending edit of "keep" in the same step.
    EXPECT_EQ(stored(), QStringList({u"2024-03-01|keep and edit"_s}));
    EXPECT_EQ(listed(), QStringList({u"2024-03-01"_s}));
    EXPECT_EQ(shownText(), u"keep and edit"_s);
}

TEST_F(Diary, CancelInTheDeleteQuestionChangesNothing)
{
    addEntry(u"2024-03-10"_s, u"stays"_s);
    Twdrj& diary = open();
    // The queued answer goes to the next question box, so the delete is refused.
    ui.queueAnswer(MessageResult::Cancel);
    click(diary.Button3);
    EXPECT_EQ(listed(), QStringList({u"2024-03-10"_s}));
    EXPECT_EQ(stored(), QStringList({u"2024-03-10|stays"_s}));
}

TEST_F(Diary, CancelInTheSaveQuestionKeepsTheEditsPending)
{
    addEntry(u"2024-03-10"_s, u"old"_s);
    Twdrj& diary = open();
    QTest::keyClick(diary.DBRichEdit1, Qt::Key_End);
    type(u" new"_s);
    ui.queueAnswer(MessageResult::Cancel);
    click(diary.Button2);

    EXPECT_EQ(stored(), QStringList({u"2024-03-10|old"_s}));
    EXPECT_TRUE(diary.entries().hasPendingChanges());
    EXPECT_EQ(shownText(), u"old new"_s);
    // With no answer queued, the second question lets the save go ahead.
    click(diary.Button2);
    EXPECT_EQ(stored(), QStringList({u"2024-03-10|old new"_s}));
    EXPECT_FALSE(diary.entries().hasPendingChanges());
    EXPECT_EQ(ui.messageTexts(), QStringList({u"是否确定保存数据？"_s, u"是否确定保存数据？"_s}));
}

// A refused write (here an entry changed elsewhere since it was listed) is rolled back
// whole and said; the changes stay pending.
TEST_F(Diary, ARefusedSaveSaysWhyAndWritesNothing)
{
    addEntry(u"2024-03-10"_s, u"listed"_s);
    Twdrj& diary = open();
    QTest::keyClick(diary.DBRichEdit1, Qt::Key_End);
    type(u" edited"_s);
    diary.DateTimePicker1->setDate(QDate(2024, 3, 11));
    click(diary.Button4);
    type(u"new"_s);
    // Changes the listed row behind the page's back, so the page's write of that row is refused.
    db.exec(u"update s_riji set xother='changed elsewhere'"_s);
    click(diary.Button2);

    EXPECT_EQ(ui.messageTexts(),
              QStringList({u"是否确定保存数据？"_s, RecordSet::changedElsewhereText()}));
    // Neither the appended edit nor the new 2024-03-11 row reached the table.
    EXPECT_EQ(stored(), QStringList({u"2024-03-10|changed elsewhere"_s}));
    EXPECT_TRUE(diary.entries().hasPendingChanges());
    EXPECT_EQ(listed(), QStringList({u"2024-03-10"_s, u"2024-03-11"_s}));
}

// The format of the entry shown before never carries over, neither into a new entry
// nor into an entry stored as plain text: both start in the editor's default format.
TEST_F(Diary, NewAndPlainEntriesStartInTheDefaultFormat)
{
    addEntry(u"2024-03-05"_s, u"plain words"_s);
    addEntry(u"2024-03-10"_s,
             u"<span style=\"font-weight:700; color:#ff0000; font-size:20pt;\">big red</span>"_s);
    Twdrj& diary = open();
    // A cursor's charFormat is that of the character before it, so position 1 gives the first
    // character's format.
    const auto formatAt = [&](int position) {
        QTextCursor cursor(diary.DBRichEdit1->document());
        cursor.setPosition(position);
        return cursor.charFormat();
    };
    const auto isDefault = [](const QTextCharFormat& format) {
        // Only weight, colour and size are checked, the three properties the stored entry sets,
        // not full equality with a default format.
        return format.fontWeight() == QFont::Normal &&
               format.foreground().color() != QColor(Qt::red) && format.fontPointSize() != 20;
    };
    ASSERT_EQ(shownText(), u"big red"_s);
    ASSERT_FALSE(isDefault(formatAt(1))) << "the stored format is shown";
    // The user reads to the end of the entry: the cursor stands in its format.
    QTest::keyClick(diary.DBRichEdit1, Qt::Key_End);

    // Row 1 is the plain 2024-03-05 entry, shown right after the cursor stood in big red text.
    selectEntry(1);
    EXPECT_EQ(shownText(), u"plain words"_s);
    EXPECT_TRUE(isDefault(formatAt(1))) << "a plain entry after the formatted one";

    selectEntry(0);
    // The cursor is put back at the end of the formatted text before adding, the case where its
    // format could leak into the new entry.
    QTest::keyClick(diary.DBRichEdit1, Qt::Key_End);
    click(diary.Button4);
    EXPECT_TRUE(isDefault(diary.DBRichEdit1->currentCharFormat())) << "a new entry";
    type(u"new"_s);
    EXPECT_TRUE(isDefault(formatAt(1)));
    click(diary.Button2);
    QTextDocument document;
    document.setHtml(
        db.scalar(u"select xother from s_riji where ID = (select max(ID) from s_riji)"_s).toText());
    QTextCursor cursor(&document);
    cursor.setPosition(1);
    EXPECT_TRUE(isDefault(cursor.charFormat())) << "and stored so";
    EXPECT_FALSE(diary.ToolButton10->isChecked());
}

TEST_F(Diary, LeavingThePageOrTheMonthDropsUnsavedEdits)
{
    addEntry(u"2024-03-10"_s, u"old"_s);
    open();
    type(u"lost "_s);
    // Going to April and back reloads March from the table, so the typed text is gone.
    showMonth(QDate(2024, 4, 2));
    showMonth(QDate(2024, 3, 2));
    EXPECT_EQ(shownText(), u"old"_s);
    type(u"lost "_s);
    // Destroying the page does not save, as the unchanged row shows.
    page.reset();
    EXPECT_EQ(stored(), QStringList({u"2024-03-10|old"_s}));
}

// Picking another day of the listed month chooses the next entry's date and keeps
// what was typed.
TEST_F(Diary, ADayOfTheListedMonthOnlySetsTheNewEntryDate)
{
    addEntry(u"2024-03-10"_s, u"old"_s);
    Twdrj& diary = open();
    QTest::keyClick(diary.DBRichEdit1, Qt::Key_End);
    type(u" kept"_s);
    // A date inside the listed month changes only the picker, so the list is not reloaded and the
    // edit stays pending.
    showMonth(QDate(2024, 3, 20));
    EXPECT_EQ(diary.DateTimePicker1->date(), QDate(2024, 3, 20));
    EXPECT_EQ(shownText(), u"old kept"_s);
    EXPECT_TRUE(diary.entries().hasPendingChanges());
}

// A month without entries begins a blank one on the calendar's date, so that what is
// typed there is listed again under its month.
TEST_F(Diary, TheBlankEntryOfAnEmptyMonthIsSavedOnTheCalendarsDate)
{
    addEntry(u"2024-02-01"_s, u"February"_s);
    Twdrj& diary = open();
    // February's entry is not listed. The one row is a blank entry dated on the clock's day.
    EXPECT_EQ(listed(), QStringList({u"2024-03-15"_s}));
    EXPECT_EQ(shownText(), QString());
    type(u"written on an empty month"_s);
    click(diary.Button2);

    EXPECT_EQ(stored(),
              QStringList({u"2024-02-01|February"_s, u"2024-03-15|written on an empty month"_s}));
    // Reopening proves the blank row was saved under March.
    page.reset();
    open();
    EXPECT_EQ(listed(), QStringList({u"2024-03-15"_s}));
    EXPECT_EQ(shownText(), u"written on an empty month"_s);
}

TEST_F(Diary, AnUntouchedBlankEntryIsNeverWritten)
{
    Twdrj& diary = open();
    EXPECT_EQ(listed(), QStringList({u"2024-03-15"_s}));
    // The save question is still asked, yet nothing is written.
    click(diary.Button2);
    EXPECT_EQ(stored(), QStringList());
    // 删除 on the blank entry drops it and writes nothing; with no entry it does nothing.
    showMonth(QDate(2024, 4, 3));
    // The empty month again begins a blank row on the calendar's date.
    EXPECT_EQ(listed(), QStringList({u"2024-04-03"_s}));
    click(diary.Button3);
    EXPECT_EQ(listed(), QStringList());
    click(diary.Button3);
    EXPECT_EQ(ui.messageTexts(), QStringList({u"是否确定保存数据？"_s, u"是否确定删除记录？"_s}));
    EXPECT_EQ(stored(), QStringList());
    // Typing with no entry at all begins one.
    type(u"typed"_s);
    EXPECT_EQ(listed(), QStringList({u"2024-04-03"_s}));
    click(diary.Button2);
    EXPECT_EQ(stored(), QStringList({u"2024-04-03|typed"_s}));
}

TEST_F(Diary, AddTwiceKeepsBothEntriesEvenWhenNothingIsTyped)
{
    addEntry(u"2024-03-10"_s, u"old"_s);
    Twdrj& diary = open();
    diary.DateTimePicker1->setDate(QDate(2024, 3, 11));
    click(diary.Button4);
    type(u"eleventh"_s);
    diary.DateTimePicker1->setDate(QDate(2024, 3, 12));
    click(diary.Button4);
    // A single save writes both added rows. The untyped one is stored with empty text, as
    // "2024-03-12|" shows.
    click(diary.Button2);
    EXPECT_EQ(stored(),
              QStringList({u"2024-03-10|old"_s, u"2024-03-11|eleventh"_s, u"2024-03-12|"_s}));
}

// Quotes, percent signs, SQL text and a long text are data like any other.
TEST_F(Diary, AnyTextIsStoredAndReadBackUnchanged)
{
    const QString tricky = u"It's \"quoted\", 100% sure; drop table s_riji; -- \\ end"_s;
    QString longText;
    // Lines are added until the text reaches 100000 characters and then cut to exactly that size,
    // so the last line ends partway.
    for (int i = 0; longText.size() < 100000; ++i)
        longText += u"第%1行 it's 50%\n"_s.arg(i);
    longText.truncate(100000);
    for (const QString& text : {tricky, longText}) {
        SCOPED_TRACE(text.left(20).toStdString());
        // Each text starts from an empty table and a fresh page, so the one row written is the one
        // being checked.
        db.exec(u"delete from s_riji"_s);
        page.reset();
        Twdrj& diary = open();
        diary.DBRichEdit1->setPlainText(text); // pasted
        click(diary.Button2);
        ASSERT_EQ(db.scalar(u"select count(*) from s_riji"_s).toInt(), 1);
        const QString html = db.scalar(u"select xother from s_riji"_s).toText();
        EXPECT_EQ(plain(html), text);
        page.reset();
        open();
        EXPECT_EQ(shownText(), text);
        // Reloading and rendering the stored HTML gives the same HTML, so a later save of an
        // unedited entry writes the same value.
        EXPECT_EQ(page->DBRichEdit1->toHtml(), html);
    }
}

TEST_F(Diary, BoldWithNothingSelectedMakesTheTextTypedNextBold)
{
    Twdrj& diary = open();
    type(u"plain "_s);
    click(diary.ToolButton10);
    EXPECT_TRUE(diary.ToolButton10->isChecked());
    type(u"bold"_s);
    click(diary.Button2);

    QTextDocument document;
    document.setHtml(db.scalar(u"select xother from s_riji"_s).toText());
    QTextCursor cursor(&document);
    // "plain " fills positions 0 to 5 and "bold" 6 to 9. Position 3 reads character 2, which is
    // normal weight, and position 9 reads character 8, which is bold.
    cursor.setPosition(3);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Normal);
    cursor.setPosition(9);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(Diary, FormattingAppliesToTheSelection)
{
    addEntry(u"2024-03-10"_s, u"some words"_s);
    Twdrj& diary = open();
    // With all text selected, each button below formats the whole entry. formatAt(4) reads the "e"
    // of "some".
    diary.DBRichEdit1->selectAll();
    auto formatAt = [&](int position) {
        QTextCursor cursor(diary.DBRichEdit1->document());
        cursor.setPosition(position);
        return cursor.charFormat();
    };

    click(diary.ToolButton9);
    click(diary.ToolButton11);
    EXPECT_TRUE(formatAt(4).fontUnderline());
    EXPECT_TRUE(formatAt(4).fontItalic());
    click(diary.ToolButton11); // up again: italic goes, underline stays
    EXPECT_FALSE(formatAt(4).fontItalic());
    EXPECT_TRUE(formatAt(4).fontUnderline());

    // Setting the text alone applies the size, with no button press.
    diary.Edit1->setText(u"20"_s);
    EXPECT_EQ(formatAt(4).fontPointSize(), 20);
    // The up arrow steps the size field from 20 to 21 and applies it.
    click(diary.UpDown1.up);
    EXPECT_EQ(diary.Edit1->text(), u"21"_s);
    EXPECT_EQ(formatAt(4).fontPointSize(), 21);
    // Text that is not an integer gives a message and leaves the selection at 21.
    diary.Edit1->setText(u"abc"_s);
    EXPECT_EQ(ui.messageTexts(), QStringList({u"'abc' 不是有效的整数值。"_s}));
    EXPECT_EQ(formatAt(4).fontPointSize(), 21);

    // The queued colour answers the next colour dialog. A nullopt answer leaves the colour
    // unchanged, as the second click shows.
    ui.queueColor(QColor(200, 0, 0));
    click(diary.ToolButton17);
    EXPECT_EQ(ui.colorDialogs(), 1);
    EXPECT_EQ(formatAt(4).foreground().color(), QColor(200, 0, 0));
    ui.queueColor(std::nullopt);
    click(diary.ToolButton17);
    EXPECT_EQ(formatAt(4).foreground().color(), QColor(200, 0, 0));

    const int family = diary.ComboBox1->findText(u"DejaVu Sans"_s);
    ASSERT_GE(family, 0);
    diary.ComboBox1->setCurrentIndex(family);
    // Setting the index does not emit activated, which QComboBox sends only for user choices, so
    // the test emits it.
    emit diary.ComboBox1->activated(family);
    EXPECT_EQ(formatAt(4).fontFamilies().toStringList(), QStringList({u"DejaVu Sans"_s}));

    click(diary.ToolButton14);
    EXPECT_EQ(diary.DBRichEdit1->document()->firstBlock().blockFormat().alignment() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    click(diary.ToolButton15);
    // Checking right alignment unchecks centring, so the alignment buttons act as one exclusive
    // choice.
    EXPECT_FALSE(diary.ToolButton14->isChecked());
    EXPECT_TRUE(diary.ToolButton15->isChecked());
    EXPECT_EQ(diary.DBRichEdit1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // The formatting is a change of the entry like any typing.
    click(diary.Button2);
    const QString html = db.scalar(u"select xother from s_riji"_s).toText();
    EXPECT_TRUE(html.contains(u"text-decoration: underline"_s)) << html.toStdString();
    EXPECT_TRUE(html.contains(u"font-size:21pt"_s)) << html.toStdString();
}

TEST_F(Diary, SideTabsOpenTheCalendarAndTheGames)
{
    Twdrj& diary = open();
    QTest::mouseClick(diary.Image3, Qt::LeftButton);
    // The page is shown again so that the second tab receives a real click.
    diary.show();
    QTest::mouseClick(diary.Image2, Qt::LeftButton);
    // Module numbers are recorded in click order, Image3 first.
    EXPECT_EQ(opened, std::vector<int>({19, 21}));
}

} // namespace
