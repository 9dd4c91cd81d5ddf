/*
 * Drives the two bookkeeping entry pages, Tsrjz for Income and Tzcjz for Expense, through clicks
 * and typed keys against a test database, and checks what they show, store and report. The
 * EntryTest fixture seeds members, accounts and two category trees, and open() builds a fresh page
 * of the chosen PageKind, so each open starts from the database as it then stands. Helpers fill
 * the three text inputs, click a list row or set the query date, and read back every stored record
 * as one pipe-joined line. The ui object records message boxes and started programs, and the
 * opened vector collects each module a page asks to switch to.
 */
#include "bookkeeping/entrypage.h"

#include "gridtext.h"
#include "platform/ui/printers.h"
#include "programtest.h"
#include "qtwarnings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Parses a decimal text into Money and calls value() on the result without checking it, so every
// literal passed in has to be one Money::parse accepts.
Money money(const char* text)
{
    return Money::parse(QString::fromLatin1(text)).value();
}

// Pairs a page factory with the table its records go to, so one test body can run against either
// page; name only labels SCOPED_TRACE output.
struct PageKind
{
    const char* name;
    std::unique_ptr<EntryPage> (*make)();
    const char16_t* records;
};

const PageKind Income{"income", [] { return std::unique_ptr<EntryPage>(new Tsrjz); }, u"s_shouru"};
const PageKind Expense{"expense", [] { return std::unique_ptr<EntryPage>(new Tzcjz); },
                       u"s_zhichu"};

class EntryTest : public ProgramTest
{
protected:
    // Ids are fixed because stored() shows category, member and account as ids: member 2 is added
    // beside member 1, which the expectations show as 管理员, and each category tree has parents with
    // f_id 0 and children pointing at them, such as 餐费 and 水果 under 食品 (id 1) and 公交 under 交通 (id
    // 4).
    EntryTest()
    {
        db.exec(u"insert into s_user (id, s_name) values (2, '妈妈')"_s);
        db.exec(u"insert into s_zhanghu (id, z_name) values (1, '现金'), (2, '工商银行')"_s);
        db.exec(u"insert into s_fl_z (id, f_id, f_name, f_pinyin) values (1, 0, '食品', 'sp'), "
                u"(2, 1, '餐费', 'cf'), (3, 1, '水果', 'sg'), (4, 0, '交通', 'jt'), "
                u"(5, 4, '公交', 'gj')"_s);
        db.exec(u"insert into s_fl_s (id, f_id, f_name, f_pinyin) values (1, 0, '职业收入', "
                u"'zysr'), (2, 1, '工资', 'gz')"_s);
        // Page requests to open another module land in opened instead of switching pages; the
        // destructor clears the hook so it doesn't outlive the fixture whose this it captures.
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~EntryTest() override { Page::setModuleOpener(nullptr); }

    // Inserts straight into the given table, bypassing the page, always as member 1 and account 1;
    // the remark defaults to empty text.
    void addRecord(const QString& table, const QString& day, const Value& amount, int category = 2,
                   const QString& remark = {})
    {
        db.exec(u"insert into "_s + table +
                    u" (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, s_date) "
                    u"values (:c, :jine, 1, :other, 1, :day)"_s,
                {{u"c"_s, category}, {u"jine"_s, amount}, {u"other"_s, remark}, {u"day"_s, day}});
    }
    void addExpense(const QString& day, const Value& amount, int category = 2,
                    const QString& remark = {})
    {
        addRecord(u"s_zhichu"_s, day, amount, category, remark);
    }

    // Assigning page destroys any page opened before, so state held by the page object never
    // carries over between cases, while anything kept outside it does, as
    // TheEntryModeOfEachKindOutlivesItsPages shows.
    EntryPage& open(const PageKind& kind = Expense)
    {
        page = kind.make();
        page->create();
        page->show();
        return *page;
    }
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // Clicks the centre of column 1 of the row, through the viewport, so the grid sees an ordinary
    // mouse press on a data cell.
    void clickRow(DataGrid* grid, int row)
    {
        const QRect cell = grid->visualRect(grid->gridModel()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // setText works on disabled inputs as well, and an omitted remark clears Edit3.
    void fill(const QString& category, const QString& amount, const QString& remark = {})
    {
        page->Edit1->setText(category);
        page->Edit2->setText(amount);
        page->Edit3->setText(remark);
    }
    // The tests use Button8 as the query button: setting DateTimePicker2 alone does not reload the
    // list.
    void showDay(const QDate& day)
    {
        page->DateTimePicker2->setDate(day);
        click(page->Button8);
    }
    // Every stored record of a table: "category|amount|member|remark|account|date".
    QStringList stored(const QString& table = u"s_zhichu"_s)
    {
        // Rows come back in id order, so expectations list records in the order they were
        // inserted.
        return db.column(u"select f_fenleiid & '|' & s_jine & '|' & s_userid & '|' & s_other & "
                         u"'|' & s_zhanghuid & '|' & s_date from "_s +
                         table + u" order by id"_s);
    }

    std::unique_ptr<EntryPage> page;
    std::vector<int> opened;
};

TEST_F(EntryTest, ANewPageShowsTodayWithItsInputsDisabled)
{
    addExpense(u"2024-03-15"_s, money("12.5"), 2, u"午饭"_s);
    addExpense(u"2024-03-14"_s, money("3"));
    EntryPage& entry = open();

    EXPECT_EQ(entry.DateTimePicker1->date(), QDate(2024, 3, 15));
    EXPECT_EQ(entry.DateTimePicker2->date(), QDate(2024, 3, 15));
    EXPECT_EQ(entry.DBLookupComboboxEh1->currentText(), u"管理员"_s);
    EXPECT_EQ(entry.DBLookupComboboxEh2->currentText(), u"现金"_s);
    const QWidget* inputs[] = {entry.DateTimePicker1, entry.DBLookupComboboxEh1, entry.Edit1,
                               entry.Edit2,           entry.DBLookupComboboxEh2, entry.Edit3};
    for (const QWidget* input : inputs)
        EXPECT_FALSE(input->isEnabled());
    EXPECT_EQ(entry.recordId(), std::nullopt);
    EXPECT_TRUE(entry.GroupBox6->isHidden());
    // A list line reads row number|date|category|member|amount|account|remark, with the amount
    // shown as ￥ and two decimals.
    EXPECT_EQ(lines(entry.DBGridEh1),
              QStringList({u"1|2024-03-15|餐费|管理员|￥12.50|现金|午饭"_s}));
    EXPECT_EQ(footer(entry.DBGridEh1), u"合计:||||￥12.50||"_s);
    EXPECT_EQ(entry.Label20->text() + entry.Label21->text() + entry.Label22->text(), QString());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// Each case holds the exact texts one kind must show; the account tooltip and the picker title are
// the same for both kinds.
TEST_F(EntryTest, TheTwoPagesDifferInTheirTexts)
{
    struct Case
    {
        const PageKind& kind;
        QString member, memberHint, categoryHint, label15, label17;
    };
    const Case cases[] = {
        {Income, u"收款人："_s, u"可以在[家庭成员]里进行增加。"_s,
         u"你可以在[收支分类]里进行增加。"_s, u"本月收入金额"_s, u"上月收入金额"_s},
        {Expense, u"付款人："_s, u"你可以在[家庭成员]里进行增加。"_s,
         u"可以在[收支分类]里进行增加。"_s, u"本月预算金额"_s, u"实际金额"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.name);
        EntryPage& entry = open(c.kind);
        EXPECT_EQ(entry.Label2->text(), c.member);
        EXPECT_EQ(entry.DBLookupComboboxEh1->toolTip(), c.memberHint);
        EXPECT_EQ(entry.Edit1->toolTip(), c.categoryHint);
        EXPECT_EQ(entry.Label15->text(), c.label15);
        EXPECT_EQ(entry.Label17->text(), c.label17);
        EXPECT_EQ(entry.DBLookupComboboxEh2->toolTip(), u"你可以在[账户管理]里进行添加。"_s);
        EXPECT_EQ(entry.GroupBox6->title(), u"项目列表"_s);
    }
}

// Button1 puts the page in add mode. After a save the category, amount and remark inputs are
// cleared and stay enabled, while member and account keep their choice for the next entry.
TEST_F(EntryTest, SavingAddsARecordAndLeavesThePageReadyForTheNext)
{
    for (const PageKind* kind : {&Income, &Expense}) {
        SCOPED_TRACE(kind->name);
        EntryPage& entry = open(*kind);
        click(entry.Button1);
        entry.DBLookupComboboxEh1->setCurrentIndex(1);
        entry.DBLookupComboboxEh2->setCurrentIndex(1);
        fill(kind == &Income ? u"工资"_s : u"餐费"_s, u"12.5"_s, u"午饭"_s);
        // Drops messages from earlier steps so the single message checked is the save's own.
        ui.clearRecords();

        click(entry.Button2);

        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, u"保存成功"_s);
        EXPECT_EQ(ui.messages()[0].caption, u"系统提示"_s);
        EXPECT_EQ(ui.messages()[0].icon, MessageIcon::None);
        // Index 1 in both lists picks member 2 and account 2, seen as the 2 in the third and fifth
        // fields; 12.5 is stored without a trailing zero.
        EXPECT_EQ(stored(QString::fromUtf16(kind->records)),
                  QStringList({u"2|12.5|2|午饭|2|2024-03-15"_s}));
        EXPECT_EQ(lines(entry.DBGridEh1).value(0), u"1|2024-03-15|"_s +
                                                       (kind == &Income ? u"工资"_s : u"餐费"_s) +
                                                       u"|妈妈|￥12.50|工商银行|午饭"_s);
        EXPECT_EQ(entry.entryMode(), u"add"_s);
        EXPECT_EQ(entry.Edit1->text() + entry.Edit2->text() + entry.Edit3->text(), QString());
        EXPECT_TRUE(entry.Edit2->isEnabled());
        EXPECT_EQ(entry.DBLookupComboboxEh1->currentText(), u"妈妈"_s);
        EXPECT_EQ(entry.DBLookupComboboxEh2->currentText(), u"工商银行"_s);
    }
}

// The cases add one input at a time, so each message shows which check fires first: member, then a
// non-empty category, then an empty or zero amount, then a number, then account, and only then
// whether the category name exists, as the last two cases show with 餐 and 午餐费, neither of which is
// an exact name.
TEST_F(EntryTest, SaveChecksItsInputsInOrderAndSavesNothingOnAFailure)
{
    struct Case
    {
        int member;
        QString category;
        QString amount;
        int account;
        QString message;
    };
    const Case cases[] = {
        {-1, {}, {}, -1, u"对不起，请选择付款人"_s},
        {0, {}, {}, -1, u"对不起，请重新输入项目"_s},
        {0, u"餐费"_s, {}, -1, u"对不起，金额不能为零"_s},
        {0, u"餐费"_s, u"0"_s, -1, u"对不起，金额不能为零"_s},
        {0, u"餐费"_s, u"1 2"_s, -1, u"金额必须是数字！"_s},
        {0, u"餐费"_s, u"."_s, -1, u"金额必须是数字！"_s},
        {0, u"餐费"_s, u"5"_s, -1, u"对不起，请选择账户"_s},
        {0, u"餐"_s, u"5"_s, 0, u"对不起，请重新输入项目"_s},
        {0, u"午餐费"_s, u"5"_s, 0, u"对不起，请重新输入项目"_s},
    };
    // One page and one add-mode click serve every case; stored() staying empty after each proves
    // that no failed check writes a record.
    EntryPage& entry = open();
    click(entry.Button1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " " + c.amount.toStdString());
        ui.clearRecords();
        entry.DBLookupComboboxEh1->setCurrentIndex(c.member);
        entry.DBLookupComboboxEh2->setCurrentIndex(c.account);
        fill(c.category, c.amount);

        click(entry.Button2);

        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, c.message);
        EXPECT_EQ(ui.messages()[0].caption, u"系统提示"_s);
        EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
        EXPECT_TRUE(stored().isEmpty());
    }
}

TEST_F(EntryTest, AFailedCheckPutsTheFocusOnItsInput)
{
    EntryPage& entry = open();
    // activateWindow lets the page hold keyboard focus, so focusWidget shows where the failed
    // check put it: Edit2 for a zero amount, Edit1 for an unknown category.
    entry.activateWindow();
    click(entry.Button1);
    fill(u"餐费"_s, u"0"_s);
    click(entry.Button2);
    EXPECT_EQ(entry.focusWidget(), entry.Edit2);
    fill(u"餐"_s, u"3"_s);
    click(entry.Button2);
    EXPECT_EQ(entry.focusWidget(), entry.Edit1);
}

// A zero written with decimals passes the zero check, a parent category such as 食品 is taken by
// name like a child, and a leading blank in the amount is accepted. Each case deletes earlier
// records so stored() holds one line; 0.00 and 7.5 are stored as 0 and 7.5.
TEST_F(EntryTest, SaveTakesZeroWithDecimalsAndTheNameOfAnyCategory)
{
    struct Case
    {
        QString category;
        QString amount;
        QString stored;
    };
    const Case cases[] = {
        {u"餐费"_s, u"0.00"_s, u"2|0|1||1|2024-03-15"_s},
        {u"食品"_s, u"8"_s, u"1|8|1||1|2024-03-15"_s}, // a major category
        {u"水果"_s, u" 7.5"_s, u"3|7.5|1||1|2024-03-15"_s},
    };
    EntryPage& entry = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category.toStdString());
        db.exec(u"delete from s_zhichu"_s);
        ui.clearRecords();
        click(entry.Button1);
        fill(c.category, c.amount);
        click(entry.Button2);
        EXPECT_EQ(ui.messageTexts(), QStringList({u"保存成功"_s}));
        EXPECT_EQ(stored(), QStringList({c.stored}));
    }
}

TEST_F(EntryTest, QuotesAndWildcardsInCategoryAndRemarkAreStoredAsTyped)
{
    const QString category = u"孩子'零\"用%_钱"_s;
    const QString remark = u"'); delete from s_zhichu; -- 50% 的_\"折扣\""_s;
    db.exec(u"insert into s_fl_z (id, f_id, f_name, f_pinyin) values (6, 1, :name, 'hz')"_s,
            {{u"name"_s, category}});
    // The doubled quote stores one quote, so row 7's name equals the typed one except for ab where
    // the typed one has %_, which a LIKE pattern would match; saving has to pick id 6, so the name
    // is compared as typed, and the remark that reads like SQL has to come back unchanged.
    db.exec(u"insert into s_fl_z (id, f_id, f_name, f_pinyin) values (7, 1, '孩子''零\"用ab钱', "
            u"'hz2')"_s);
    EntryPage& entry = open();
    click(entry.Button1);
    fill(category, u"3"_s, remark);

    click(entry.Button2);

    EXPECT_EQ(ui.messageTexts(), QStringList({u"保存成功"_s}));
    EXPECT_EQ(stored(), QStringList({u"6|3|1|"_s + remark + u"|1|2024-03-15"_s}));
    EXPECT_EQ(lines(entry.DBGridEh1),
              QStringList({u"1|2024-03-15|"_s + category + u"|管理员|￥3.00|现金|"_s + remark}));
}

TEST_F(EntryTest, EmptyRemarkIsStoredAsEmptyText)
{
    EntryPage& entry = open();
    click(entry.Button1);
    fill(u"餐费"_s, u"1"_s);
    click(entry.Button2);
    // Counting with = '' finds no NULL, so this expects an empty remark to be stored as empty
    // text.
    EXPECT_EQ(db.scalar(u"select count(*) from s_zhichu where s_other = ''"_s).toInt(), 1);
}

TEST_F(EntryTest, ClickingARowLoadsItIntoTheDisabledInputs)
{
    // Row 1 is the second 03-10 record, inserted directly with member 2 and account 2. Loading it
    // fills every input yet leaves them disabled and the picker hidden, even after Button1.
    addExpense(u"2024-03-10"_s, money("3"), 3);
    db.exec(u"insert into s_zhichu (f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, s_date) "
            u"values (2, 12.5, 2, '晚饭', 2, '2024-03-10')"_s);
    EntryPage& entry = open();
    click(entry.Button1);
    showDay(QDate(2024, 3, 10));

    clickRow(entry.DBGridEh1, 1);

    EXPECT_EQ(entry.recordId(), db.scalar(u"select max(id) from s_zhichu"_s).toInt());
    EXPECT_EQ(entry.Edit1->text(), u"餐费"_s);
    EXPECT_EQ(entry.DBLookupComboboxEh1->currentText(), u"妈妈"_s);
    EXPECT_EQ(entry.Edit2->text(), u"12.5"_s);
    EXPECT_EQ(entry.DBLookupComboboxEh2->currentText(), u"工商银行"_s);
    EXPECT_EQ(entry.Edit3->text(), u"晚饭"_s);
    EXPECT_EQ(entry.DateTimePicker1->date(), QDate(2024, 3, 10));
    EXPECT_FALSE(entry.Edit2->isEnabled());
    EXPECT_TRUE(entry.GroupBox6->isHidden());
    // The row numbers count the rows; the record id stays in the hidden label.
    EXPECT_EQ(entry.DBGridEh1->cellText(1, 0), u"2"_s);
}

// modeButton is a pointer to member, so one body presses Button3 (edit) or Button1 (add) on
// whichever page open() made. Edit updates the loaded record in place; add inserts a new record
// with the loaded category and date and the typed amount and remark.
TEST_F(EntryTest, SaveAfterLoadingARowFollowsTheEntryMode)
{
    struct Case
    {
        const char* what;
        QPushButton* EntryPage::*modeButton;
        QStringList stored;
    };
    const Case cases[] = {
        {"edit updates the loaded record",
         &EntryPage::Button3,
         {u"2|20|1|改过|1|2024-03-10"_s, u"3|4|1||1|2024-03-12"_s}},
        {"add inserts a copy",
         &EntryPage::Button1,
         {u"2|5|1|原来|1|2024-03-10"_s, u"3|4|1||1|2024-03-12"_s, u"2|20|1|改过|1|2024-03-10"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec(u"delete from s_zhichu"_s);
        // Clearing the sequence entry restarts the table's ids at 1, so every case sees the same
        // ids and the same order from stored().
        db.exec(u"delete from sqlite_sequence where name = 's_zhichu'"_s);
        addExpense(u"2024-03-10"_s, money("5"), 2, u"原来"_s);
        addExpense(u"2024-03-12"_s, money("4"), 3);
        EntryPage& entry = open();
        click(entry.*c.modeButton);
        showDay(QDate(2024, 3, 10));
        clickRow(entry.DBGridEh1, 0);
        // Typed into as if enabled: the save reads the inputs whatever their state.
        entry.Edit2->setText(u"20"_s);
        entry.Edit3->setText(u"改过"_s);

        click(entry.Button2);

        EXPECT_EQ(ui.messageTexts().last(), u"保存成功"_s);
        EXPECT_EQ(stored(), c.stored);
    }
}

// Browsing other days moves only the query date: a record saved afterwards keeps the
// date in the record date picker, whether it is new or loaded from the list.
TEST_F(EntryTest, ASaveTakesTheRecordDateWhateverDayIsBeingBrowsed)
{
    struct Browse
    {
        const char* what;
        std::function<void(EntryPage&)> go;
    };
    // Each browse moves only DateTimePicker2, the query date; the ASSERT_NE further down confirms
    // it really left the record date before the save.
    const Browse browses[] = {
        {"前天 twice", [&](EntryPage& e) { click(e.Button5), click(e.Button5); }},
        {"后天", [&](EntryPage& e) { click(e.Button7); }},
        {"查询 on another day", [&](EntryPage&) { showDay(QDate(2024, 3, 20)); }},
    };
    struct Mode
    {
        const char* what;
        bool editsLoadedRow;
        QStringList stored;
    };
    // A new 水果 record of 7 lands on 03-15, the record date a new page starts with, while the
    // loaded 03-10 record keeps its date and only its amount becomes 8.
    const Mode modes[] = {
        {"a new record", false, {u"2|5|1|原来|1|2024-03-10"_s, u"3|7|1||1|2024-03-15"_s}},
        {"a loaded record", true, {u"2|8|1|原来|1|2024-03-10"_s}},
    };
    for (const Mode& mode : modes) {
        for (const Browse& browse : browses) {
            SCOPED_TRACE(std::string(mode.what) + ", " + browse.what);
            db.exec(u"delete from s_zhichu"_s);
            db.exec(u"delete from sqlite_sequence where name = 's_zhichu'"_s);
            addExpense(u"2024-03-10"_s, money("5"), 2, u"原来"_s);
            EntryPage& entry = open();
            if (mode.editsLoadedRow) {
                showDay(QDate(2024, 3, 10));
                clickRow(entry.DBGridEh1, 0);
                click(entry.Button3);
                entry.Edit2->setText(u"8"_s);
            } else {
                click(entry.Button1);
                fill(u"水果"_s, u"7"_s);
            }
            const QDate recordDay = entry.DateTimePicker1->date();

            browse.go(entry);
            ASSERT_NE(entry.DateTimePicker2->date(), recordDay);
            click(entry.Button2);

            EXPECT_EQ(ui.messageTexts().last(), u"保存成功"_s);
            EXPECT_EQ(stored(), mode.stored);
        }
    }
}

// A disabled category input opens no list: a choice from it would change the category
// of the loaded record, which 修改 + 保存 would then store.
TEST_F(EntryTest, ADisabledCategoryInputOpensNoList)
{
    addExpense(u"2024-03-15"_s, money("5"), 2, u"原来"_s);
    EntryPage& entry = open();
    // Each reach brings the same page to one state, so the loaded-row state follows the state
    // after creation.
    const std::pair<const char*, std::function<void()>> states[] = {
        {"after creation", [] {}},
        {"after a row is loaded", [&] { clickRow(entry.DBGridEh1, 0); }},
    };
    for (const auto& [what, reach] : states) {
        SCOPED_TRACE(what);
        reach();
        ASSERT_FALSE(entry.Edit1->isEnabled());
        click(entry.Edit1);
        EXPECT_TRUE(entry.GroupBox6->isHidden());
    }
    // A list still holding other rows takes no choice for a disabled input either.
    CategoryPicker& picker = *entry.GroupBox6;
    // Filling the picker's parent list by hand puts 公交 in its grid without opening it through
    // Edit1, so DBGridEh2CellClick can be called while Edit1 is still disabled.
    picker.DBLookupComboboxEh3->addItem(u"交通"_s, 4);
    picker.DBLookupComboboxEh3->setCurrentIndex(0);
    ASSERT_EQ(picker.DBGridEh2->cellText(0, 0), u"公交"_s);
    picker.DBGridEh2CellClick(0);
    EXPECT_EQ(entry.Edit1->text(), u"餐费"_s);

    // Button3 enables the inputs again, and the save that follows stores the record unchanged, so
    // the ignored choice left nothing behind.
    click(entry.Button3);
    click(entry.Button2);
    EXPECT_EQ(stored(), QStringList{u"2|5|1|原来|1|2024-03-15"_s});

    click(entry.Edit1);
    EXPECT_FALSE(entry.GroupBox6->isHidden()) << "enabled again by 修改, the input opens it";
}

// Button3 with no loaded record: the save still reports 保存成功 but writes nothing, and afterwards
// entryMode reads add.
TEST_F(EntryTest, EditWithoutAChosenRecordReportsSuccessAndChangesNothing)
{
    addExpense(u"2024-03-15"_s, money("9"), 2, u"原来"_s);
    const QStringList before = stored();
    EntryPage& entry = open();

    click(entry.Button3);
    fill(u"水果"_s, u"30"_s, u"新的"_s);
    click(entry.Button2);

    EXPECT_EQ(entry.entryMode(), u"add"_s);
    EXPECT_EQ(ui.messageTexts(), QStringList({u"保存成功"_s}));
    EXPECT_EQ(stored(), before);
}

// Delete with nothing loaded gets an error box. With a row loaded the confirm box comes first: the
// queued Cancel keeps both records, and the second click, with no answer queued, deletes. The list
// then shows 03-06 with its one line, and no record stays loaded.
TEST_F(EntryTest, DeleteAsksThenDeletesAndShowsTheNextDay)
{
    addExpense(u"2024-03-05"_s, money("5"), 2, u"五号"_s);
    addExpense(u"2024-03-06"_s, money("6"), 3, u"六号"_s);
    EntryPage& entry = open();

    click(entry.Button4);
    EXPECT_EQ(ui.messageTexts(), QStringList({u"对不起，请先选择要删除的记录"_s}));
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);

    showDay(QDate(2024, 3, 5));
    clickRow(entry.DBGridEh1, 0);
    ui.clearRecords();
    ui.queueAnswer(MessageResult::Cancel);
    click(entry.Button4);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, u"是否确定删除？"_s);
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Question);
    EXPECT_EQ(ui.messages()[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(stored().size(), 2);

    click(entry.Button4);
    EXPECT_EQ(stored(), QStringList({u"3|6|1|六号|1|2024-03-06"_s}));
    EXPECT_EQ(entry.DateTimePicker2->date(), QDate(2024, 3, 6));
    EXPECT_EQ(lines(entry.DBGridEh1),
              QStringList({u"1|2024-03-06|水果|管理员|￥6.00|现金|六号"_s}));
    EXPECT_EQ(entry.recordId(), std::nullopt);
}

// The cases run in turn on one page, each starting where the last stopped: Button5 steps back a
// day, Button7 forward a day, and Button6 lands on 03-15 from 03-16. A day without records shows
// ￥.00 in the amount footer and no lines, and the record date stays on 03-15 throughout.
TEST_F(EntryTest, DateShortcutsMoveTheQueryDateAndList)
{
    addExpense(u"2024-03-14"_s, money("14"));
    addExpense(u"2024-03-15"_s, money("15"));
    addExpense(u"2024-03-16"_s, money("16"));
    EntryPage& entry = open();
    struct Case
    {
        QPushButton* EntryPage::*button;
        QDate day;
        QString sum;
    };
    const Case cases[] = {
        {&EntryPage::Button5, QDate(2024, 3, 14), u"￥14.00"_s},
        {&EntryPage::Button5, QDate(2024, 3, 13), u"￥.00"_s},
        {&EntryPage::Button7, QDate(2024, 3, 14), u"￥14.00"_s},
        {&EntryPage::Button7, QDate(2024, 3, 15), u"￥15.00"_s},
        {&EntryPage::Button7, QDate(2024, 3, 16), u"￥16.00"_s},
        {&EntryPage::Button6, QDate(2024, 3, 15), u"￥15.00"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toString().toStdString());
        click(entry.*c.button);
        EXPECT_EQ(entry.DateTimePicker2->date(), c.day);
        EXPECT_EQ(entry.DBGridEh1->footerText(4), c.sum);
        EXPECT_EQ(lines(entry.DBGridEh1).size(), c.sum == u"￥.00"_s ? 0 : 1);
    }
    EXPECT_EQ(entry.DateTimePicker1->date(), QDate(2024, 3, 15));
}

// Changing DateTimePicker1 copies the date into the query date and reloads at once (￥1.00 for
// 03-01), while changing DateTimePicker2 alone leaves the list on 03-01 until Button8 is pressed.
TEST_F(EntryTest, TheRecordDateIsListedAtOnceButTheQueryDateWaitsForTheQueryButton)
{
    addExpense(u"2024-03-01"_s, money("1"));
    addExpense(u"2024-03-02"_s, money("2"));
    EntryPage& entry = open();
    click(entry.Button1);

    entry.DateTimePicker1->setDate(QDate(2024, 3, 1));
    EXPECT_EQ(entry.DateTimePicker2->date(), QDate(2024, 3, 1));
    EXPECT_EQ(entry.DBGridEh1->footerText(4), u"￥1.00"_s);

    entry.DateTimePicker2->setDate(QDate(2024, 3, 2));
    EXPECT_EQ(entry.DBGridEh1->footerText(4), u"￥1.00"_s);
    click(entry.Button8);
    EXPECT_EQ(entry.DBGridEh1->footerText(4), u"￥2.00"_s);
}

// 0.5 shows as ￥.50 in both cell and footer, the same format that gives ￥.00 for an empty day.
TEST_F(EntryTest, AmountsBelowOneShowNoDigitBeforeThePoint)
{
    addExpense(u"2024-03-15"_s, money("0.5"));
    EntryPage& entry = open();
    EXPECT_EQ(entry.DBGridEh1->cellText(0, 4), u"￥.50"_s);
    EXPECT_EQ(entry.DBGridEh1->footerText(4), u"￥.50"_s);
}

// Each case sets a start text and caret and then types key by key, so every key is judged against
// the text so far. With two decimals present a digit is refused even at position 0, while with one
// decimal 9 still goes in front; backspace stays allowed.
TEST_F(EntryTest, TheAmountInputTakesOnlyDigitsAndOnePointWithTwoDecimals)
{
    struct Case
    {
        QString start;
        int caret;
        QString typed;
        QString result;
    };
    const Case cases[] = {
        {{}, 0, u"12.345"_s, u"12.34"_s},    // a third decimal
        {{}, 0, u"1.5."_s, u"1.5"_s},        // a second point
        {{}, 0, u"a1b-2"_s, u"12"_s},        // letters and signs
        {{}, 0, u"1 2"_s, u"1 2"_s},         // a blank is taken
        {u"12.34"_s, 0, u"9"_s, u"12.34"_s}, // two decimals block the caret anywhere
        {u"12.3"_s, 0, u"9"_s, u"912.3"_s},
    };
    EntryPage& entry = open();
    click(entry.Button1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        entry.Edit2->setText(c.start);
        entry.Edit2->setCursorPosition(c.caret);
        QTest::keyClicks(entry.Edit2, c.typed);
        EXPECT_EQ(entry.Edit2->text(), c.result);
    }
    entry.Edit2->setText(u"12.34"_s);
    QTest::keyClick(entry.Edit2, Qt::Key_Backspace);
    EXPECT_EQ(entry.Edit2->text(), u"12.3"_s);
}

// The chart keeps the seven latest dates that have records, summed per day, oldest first: in the
// nine-date case 03-01 and 03-02 drop out and 03-05 shows 20. Labels are month-day unless the
// dates span two years, when the full date is shown. The 03-15 total is 5 + 1.5 = 6.5.
TEST_F(EntryTest, TheChartShowsTheLastSevenDaysWithRecordsOldestLeft)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<QString, const char*>> records;
        std::vector<std::pair<QString, double>> points;
    };
    const Case cases[] = {
        {"three dates",
         {{u"2024-03-15"_s, "5"},
          {u"2024-02-01"_s, "2"},
          {u"2024-03-15"_s, "1.5"},
          {u"2024-03-01"_s, "2"}},
         {{u"02-01"_s, 2}, {u"03-01"_s, 2}, {u"03-15"_s, 6.5}}},
        {"nine dates with equal totals",
         {{u"2024-03-09"_s, "10"},
          {u"2024-03-01"_s, "10"},
          {u"2024-03-08"_s, "10"},
          {u"2024-03-02"_s, "10"},
          {u"2024-03-07"_s, "10"},
          {u"2024-03-03"_s, "10"},
          {u"2024-03-06"_s, "10"},
          {u"2024-03-04"_s, "10"},
          {u"2024-03-05"_s, "20"}},
         {{u"03-03"_s, 10},
          {u"03-04"_s, 10},
          {u"03-05"_s, 20},
          {u"03-06"_s, 10},
          {u"03-07"_s, 10},
          {u"03-08"_s, 10},
          {u"03-09"_s, 10}}},
        {"the same day of two years",
         {{u"2023-03-10"_s, "1"}, {u"2024-03-10"_s, "3"}},
         {{u"2023-03-10"_s, 1}, {u"2024-03-10"_s, 3}}},
        {"no records", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case clears the table before opening a new page, so the chart sees only that case's
        // records.
        db.exec(u"delete from s_zhichu"_s);
        for (const auto& [day, amount] : c.records)
            addExpense(day, money(amount));
        EntryPage& entry = open();
        std::vector<std::pair<QString, double>> points;
        for (const Chart::Point& p : entry.DBChart1->points())
            points.emplace_back(p.label, p.value);
        EXPECT_EQ(points, c.points);
    }
}

TEST_F(EntryTest, TheChartHasALogarithmicAxisWithAFixedTop)
{
    // A single 50000 record still leaves the top at the page's fixed value rather than following
    // the data; bars are vertical and 0.4 wide.
    addExpense(u"2024-03-15"_s, money("50000"));
    EntryPage& entry = open();
    const Chart::Drawing drawing = entry.DBChart1->drawing();
    const Chart::DrawnAxis& axis = drawing.valueAxis;
    ASSERT_TRUE(axis.present && axis.orientation == Qt::Vertical);
    ASSERT_TRUE(axis.logarithmic);
    EXPECT_DOUBLE_EQ(axis.high, 6361.64);
    ASSERT_EQ(drawing.kind, Chart::Kind::VerticalBar);
    EXPECT_DOUBLE_EQ(drawing.barWidth, 0.4);
}

// A day whose records add up to nothing (or to a refund) has no bar on the logarithmic
// axis, and Qt is never asked for the logarithm of it.
TEST_F(EntryTest, ADayTotalOfZeroOrLessDrawsWithoutWarnings)
{
    addExpense(u"2024-03-13"_s, money("0"));
    addExpense(u"2024-03-14"_s, money("25"));
    addExpense(u"2024-03-14"_s, money("-25"));
    addExpense(u"2024-03-15"_s, money("-8"));
    addExpense(u"2024-03-16"_s, money("40"));
    // QtWarnings collects Qt warnings from here on; flush and grab force a real paint, so any
    // warning from drawing is raised before take().
    const QtWarnings warnings;
    EntryPage& entry = open();
    entry.DBChart1->flush();
    EXPECT_FALSE(entry.DBChart1->grab().isNull());
    EXPECT_EQ(QtWarnings::take(), QStringList());
    std::vector<double> values;
    for (const Chart::Point& p : entry.DBChart1->points())
        values.push_back(p.value);
    // The points still carry each day's total: 03-13 is 0, 03-14 is 25 - 25 = 0, 03-15 is -8 and
    // 03-16 is 40.
    EXPECT_EQ(values, (std::vector<double>{0, 0, -8, 40}));
}

// Expense with parent 1: budget 1000 in Label20, March spending 100.25 + 20 = 120.25 in Label21
// (the 20 is under parent 4, and the 02-28 record is left out), and 1000 - 120.25 = 879.75 in
// Label22; parent 4 gives 30.5 - 120.25 = -89.75. Income shows this month's 300, last month's
// 500.5 and 300 - 500.5 = -200.5; an April date makes March's 300 last month, giving 0, 300 and
// -300.
TEST_F(EntryTest, MonthFiguresFollowTheChosenCategory)
{
    db.exec(u"insert into s_yushuan (f_id, y_money) values (1, 1000), (4, 30.5)"_s);
    addExpense(u"2024-03-02"_s, money("100.25"), 2);
    addExpense(u"2024-03-20"_s, money("20"), 5);
    addExpense(u"2024-02-28"_s, money("50"), 2);
    addRecord(u"s_shouru"_s, u"2024-03-03"_s, money("300"));
    addRecord(u"s_shouru"_s, u"2024-02-03"_s, money("500.5"));
    struct Case
    {
        const PageKind& kind;
        QDate recordDate;
        QString parentId;
        QString label20, label21, label22;
    };
    const Case cases[] = {
        {Expense, QDate(2024, 3, 15), u"1"_s, u"1000"_s, u"120.25"_s, u"879.75"_s},
        {Expense, QDate(2024, 3, 1), u"4"_s, u"30.5"_s, u"120.25"_s, u"-89.75"_s},
        {Expense, QDate(2024, 1, 9), u"7"_s, u"0"_s, u"0"_s, u"0"_s},
        {Income, QDate(2024, 3, 15), u"1"_s, u"300"_s, u"500.5"_s, u"-200.5"_s},
        {Income, QDate(2024, 4, 1), u"1"_s, u"0"_s, u"300"_s, u"-300"_s},
        {Income, QDate(2023, 12, 1), u"1"_s, u"0"_s, u"0"_s, u"0"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.name + (" " + c.recordDate.toString().toStdString()));
        EntryPage& entry = open(c.kind);
        entry.DateTimePicker1->setDate(c.recordDate);
        // RefreshMonthFigures is called directly, with the parent id as text, for the record date
        // set just before.
        entry.RefreshMonthFigures(c.parentId);
        EXPECT_EQ(entry.Label20->text(), c.label20);
        EXPECT_EQ(entry.Label21->text(), c.label21);
        EXPECT_EQ(entry.Label22->text(), c.label22);
    }
}

// Saving 400 under 餐费 does not refresh the figures: Label21 keeps 0 and Label22 keeps 1000, as the
// last RefreshMonthFigures call left them.
TEST_F(EntryTest, MonthFiguresStayUntilTheNextChoice)
{
    db.exec(u"insert into s_yushuan (f_id, y_money) values (1, 1000)"_s);
    EntryPage& entry = open();
    entry.RefreshMonthFigures(u"1"_s);
    ASSERT_EQ(entry.Label22->text(), u"1000"_s);
    click(entry.Button1);
    fill(u"餐费"_s, u"400"_s);
    click(entry.Button2);
    EXPECT_EQ(entry.Label21->text(), u"0"_s);
    EXPECT_EQ(entry.Label22->text(), u"1000"_s);
}

// Expense is left in edit mode and Income in add mode, then every page is destroyed; new pages
// start in the mode their kind last used, but with no record loaded and the category input
// disabled.
TEST_F(EntryTest, TheEntryModeOfEachKindOutlivesItsPages)
{
    open(Expense);
    click(page->Button3);
    open(Income);
    click(page->Button1);
    page.reset();

    for (const auto& [kind, mode] :
         {std::pair{&Expense, u"edit"_s}, std::pair{&Income, u"add"_s}}) {
        SCOPED_TRACE(kind->name);
        EntryPage& entry = open(*kind);
        EXPECT_EQ(entry.entryMode(), mode);
        EXPECT_EQ(entry.recordId(), std::nullopt);
        EXPECT_FALSE(entry.Edit1->isEnabled());
    }
}

// Image2 hides the page as well as asking for a module, so the page is shown again before Image3
// is clicked; opened collects both requests in order.
TEST_F(EntryTest, SideTabsOpenTheSiblingPages)
{
    struct Case
    {
        const PageKind& kind;
        QRect image2;
        int module2;
        QRect image3;
        int module3;
    };
    const Case cases[] = {
        {Income, QRect(928, 128, 33, 89), 2, QRect(928, 240, 33, 89), 3},
        {Expense, QRect(928, 24, 33, 97), 1, QRect(928, 232, 33, 97), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.name);
        EntryPage& entry = open(c.kind);
        ASSERT_NE(entry.Image2, nullptr);
        ASSERT_NE(entry.Image3, nullptr);
        EXPECT_EQ(entry.Image2->geometry(), c.image2);
        EXPECT_EQ(entry.Image3->geometry(), c.image3);
        opened.clear();
        click(entry.Image2);
        EXPECT_FALSE(entry.isVisible());
        entry.show();
        click(entry.Image3);
        EXPECT_EQ(opened, std::vector<int>({c.module2, c.module3}));
    }
}

// Empty files with owner read and execute bits stand in as installed programs in a temporary
// directory that becomes the whole PATH. Both files of the first case sit in that one directory,
// so picking galculator over xcalc follows the page's own order of preference. With nothing found
// the page starts nothing and shows no message.
TEST_F(EntryTest, TheCalculatorIconStartsTheFirstCalculatorOnThePath)
{
    const QByteArray path = qgetenv("PATH");
    struct Case
    {
        QStringList installed;
        QString started; // empty: nothing
    };
    const Case cases[] = {
        {{u"xcalc"_s, u"galculator"_s}, u"galculator"_s},
        {{u"qalculate-gtk"_s}, u"qalculate-gtk"_s},
        {{}, {}},
    };
    EntryPage& entry = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.started.toStdString());
        QTemporaryDir bin;
        for (const QString& program : c.installed) {
            QFile file(bin.filePath(program));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        qputenv("PATH", bin.path().toLocal8Bit());
        ui.clearRecords();
        click(entry.Image7);
        // PATH is restored right after the click, before any assertion of this case can end the
        // test.
        qputenv("PATH", path);
        if (c.started.isEmpty()) {
            EXPECT_TRUE(ui.startedPrograms().empty());
        } else {
            ASSERT_EQ(ui.startedPrograms().size(), 1u);
            EXPECT_EQ(ui.startedPrograms()[0].program, bin.filePath(c.started));
        }
        EXPECT_TRUE(ui.messageTexts().isEmpty());
    }
}

// Dropping v_zhichu and renaming s_zhichu make both the save and the Button8 query fail; each
// failure shows one error box with the application title, the save's naming s_zhichu, and the
// inputs keep their text.
TEST_F(EntryTest, DatabaseErrorsOfSaveAndQueryReachTheErrorBox)
{
    EntryPage& entry = open();
    click(entry.Button1);
    fill(u"餐费"_s, u"4"_s);
    db.exec(u"drop view v_zhichu"_s);
    db.exec(u"alter table s_zhichu rename to s_zhichu_old"_s);

    click(entry.Button2);
    click(entry.Button8);

    ASSERT_EQ(ui.messages().size(), 2u);
    for (const ScriptedUiServices::Message& m : ui.messages()) {
        EXPECT_EQ(m.caption, applicationTitle());
        EXPECT_EQ(m.icon, MessageIcon::Error);
    }
    EXPECT_TRUE(ui.messages()[0].text.contains(u"s_zhichu"_s))
        << ui.messages()[0].text.toStdString();
    EXPECT_EQ(entry.Edit1->text(), u"餐费"_s);
}

} // namespace
