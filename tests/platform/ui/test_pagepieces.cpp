/*
 * Tests the pieces a Page offers for laying out a form (click areas, sibling tabs, buttons,
 * labels, date pickers and a from/to report range) plus fillTwin, which fills named placeholders
 * in a statement. The fixture installs scripted UI services so message boxes are recorded instead
 * of shown. It records the modules passed to the module opener and fixes the clock at 2024-03-15
 * so date defaults are predictable; TearDown restores the opener and the system clock. Pages are
 * built from a PageIdentity that names the page's own module and lists every tab of its group.
 */
#include "printers.h"

#include "core/clock.h"
#include "ui/clickarea.h"
#include "ui/page.h"
#include "ui/reportrange.h"
#include "ui/scriptedservices.h"
#include "ui/twinstatements.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

TEST(ClickAreas, OnlyALeftClickInsideCounts)
{
    struct Case
    {
        const char* what;
        Qt::MouseButton button;
        QPoint releaseAt;
        int clicks;
    };
    const Case cases[] = {
        {"left button inside", Qt::LeftButton, QPoint(10, 10), 1},
        {"right button inside", Qt::RightButton, QPoint(10, 10), 0},
        {"left button released outside", Qt::LeftButton, QPoint(60, 10), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget parent;
        parent.resize(200, 100);
        // The release point is in the area's own coordinates: the area is 40 wide, so x 60 lies
        // outside and must not count as a click even though the press was inside.
        ClickArea area(&parent, QRect(5, 5, 40, 30));
        parent.show();
        QSignalSpy clicked(&area, &ClickArea::clicked);
        QTest::mousePress(&area, c.button, {}, QPoint(10, 10));
        QTest::mouseRelease(&area, c.button, {}, c.releaseAt);
        EXPECT_EQ(clicked.count(), c.clicks);
        EXPECT_EQ(area.geometry(), QRect(5, 5, 40, 30));
        EXPECT_EQ(area.cursor().shape(), Qt::PointingHandCursor);
    }
}

// A page of the entry group: its own tab (module 2) in the middle of three.
PageIdentity entryGroupPage()
{
    // Three tabs with modules 1, 2 and 3; since the page's own module is 2, only the tabs for 1
    // and 3 become sibling tabs.
    return PageIdentity{
        u"zcjz"_s,
        2,
        {{QRect(928, 24, 33, 97), 1}, {QRect(928, 128, 33, 97), 2}, {QRect(928, 232, 33, 97), 3}}};
}

class PagePieces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
        Clock::setFixedDate(QDate(2024, 3, 15));
    }
    void TearDown() override
    {
        Page::setModuleOpener(nullptr);
        Clock::useSystem();
    }

    ScriptedUiServices scripted;
    // Declared after `scripted`, so it is built after it and destroyed before it, putting back the
    // previous services while the scripted ones still exist.
    ScopedUiServices installed{scripted};
    std::vector<int> opened;
};

TEST_F(PagePieces, SiblingTabsComeFromTheIdentityAndLeaveTheOwnTabOut)
{
    QWidget panel;
    auto* page = new Page(entryGroupPage(), &panel);
    panel.show();
    const std::vector<QLabel*> tabs = page->addSiblingTabs();
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0]->geometry(), QRect(928, 24, 33, 97));
    EXPECT_EQ(tabs[1]->geometry(), QRect(928, 232, 33, 97));

    // tabs[1] comes from the third identity tab, whose module is 3.
    QTest::mouseClick(tabs[1], Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<int>{3});
    EXPECT_FALSE(page->isVisible()) << "a side tab closes its own page first";
}

TEST_F(PagePieces, ButtonHandlersRunThroughTheDispatcher)
{
    QWidget panel;
    auto* page = new Page(entryGroupPage(), &panel);
    int runs = 0;
    QPushButton* fine = page->addButton(u"增加"_s, QRect(38, 40, 58, 25), [&] { ++runs; });
    // The handler throws, and its message must turn up as the text of a recorded error box.
    QPushButton* failing = page->addButton(u"保存"_s, QRect(229, 40, 58, 25),
                                           [] { throw std::runtime_error("写入失败"); });
    panel.show();
    EXPECT_EQ(fine->text(), u"增加"_s);
    EXPECT_EQ(fine->geometry(), QRect(38, 40, 58, 25));

    QTest::mouseClick(fine, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(scripted.messageTexts().isEmpty());

    QTest::mouseClick(failing, Qt::LeftButton);
    EXPECT_EQ(scripted.messageTexts(), QStringList{u"写入失败"_s})
        << "an error the handler does not catch reaches the standard error box";
}

TEST_F(PagePieces, ClickAreasLabelsAndDatePickersTakeTheirPlaces)
{
    QWidget panel;
    auto* page = new Page(entryGroupPage(), &panel);
    int clicks = 0;
    ClickArea* area = page->addClickArea(QRect(270, 163, 16, 18), [&] { ++clicks; });
    QLabel* label = page->addLabel(u"金    额："_s, QPoint(40, 164));
    QDateEdit* picker = page->addDatePicker(QRect(736, 42, 93, 21));
    panel.show();

    QTest::mouseClick(area, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(label->pos(), QPoint(40, 164));
    EXPECT_EQ(label->text(), u"金    额："_s);
    EXPECT_EQ(picker->geometry(), QRect(736, 42, 93, 21));
    picker->setDate(QDate(2024, 3, 5));
    // The picker shows year-month-day with a zero-padded two-digit month and day.
    EXPECT_EQ(picker->text(), u"2024-03-05"_s);
    EXPECT_TRUE(picker->calendarPopup());
}

// The 从 and 到 calendars, and every other picker's, are Chinese on any desktop.
TEST_F(PagePieces, DatePickersDropDownAChineseCalendar)
{
    const QLocale desktop;
    // The page and range are built while the default locale is US English, and the desktop default
    // is restored right after, so the Chinese calendars cannot come from the default locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QWidget panel;
    auto* page = new Page(entryGroupPage(), &panel);
    // The four points place the 从 label, the from picker, the 到 label and the to picker; the to
    // picker takes an 89x21 size at its point, as the geometry check in the next test shows.
    ReportRange range(*page, {QPoint(584, 48), QPoint(600, 43), QPoint(696, 48), QPoint(716, 43)});
    QLocale::setDefault(desktop);
    for (QDateEdit* picker : {range.fromPicker, range.toPicker}) {
        QCalendarWidget* calendar = picker->calendarWidget();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->locale().language(), QLocale::Chinese);
        // Turning to December gives a fixed month to check the month button's name against.
        calendar->setCurrentPage(2026, 12);
        auto* month = calendar->findChild<QToolButton*>(u"qt_calendar_monthbutton"_s);
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->text(), u"十二月"_s);
        auto* days = calendar->findChild<QTableView*>(u"qt_calendar_calendarview"_s);
        ASSERT_NE(days, nullptr);
        // Row 0 of the day table's model holds the weekday header; joined left to right, it must
        // start on Monday.
        QString weekdays;
        for (int column = 0; column < days->model()->columnCount(); ++column)
            weekdays += days->model()->data(days->model()->index(0, column)).toString();
        EXPECT_EQ(weekdays, u"周一周二周三周四周五周六周日"_s);
    }
}

TEST_F(PagePieces, ReportRangeStartsOnTheFirstOfTheMonthAndBindsDates)
{
    struct Case
    {
        QDate today;
        QDate from;
    };
    // Cases cover mid-month, the first of the month itself (from equals to) and the last day of
    // the year, which must stay in December.
    const Case cases[] = {
        {QDate(2024, 3, 15), QDate(2024, 3, 1)},
        {QDate(2024, 3, 1), QDate(2024, 3, 1)},
        {QDate(2024, 12, 31), QDate(2024, 12, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        Clock::setFixedDate(c.today);
        Page page(entryGroupPage());
        ReportRange range(page,
                          {QPoint(584, 48), QPoint(600, 43), QPoint(696, 48), QPoint(716, 43)});
        range.startOnThisMonth();
        EXPECT_EQ(range.from(), c.from);
        EXPECT_EQ(range.to(), c.today);
        EXPECT_EQ(range.fromLabel->text(), u"从"_s);
        EXPECT_EQ(range.toLabel->text(), u"到"_s);
        EXPECT_EQ(range.toPicker->geometry(), QRect(716, 43, 89, 21));

        // The default parameter names are t1 for the start and t2 for the end; the two-argument
        // form renames them.
        const QHash<QString, Value> dates = range.parameters();
        EXPECT_EQ(dates.value(u"t1"_s).toDate(), c.from);
        EXPECT_EQ(dates.value(u"t2"_s).toDate(), c.today);
        const QHash<QString, Value> renamed = range.parameters(u"s3"_s, u"s4"_s);
        EXPECT_EQ(renamed.value(u"s3"_s).toDate(), c.from);
        EXPECT_EQ(renamed.value(u"s4"_s).toDate(), c.today);
    }
}

TEST(TwinStatements, FillEveryPlaceholderOrRefuse)
{
    // Every occurrence of a placeholder is replaced, including the repeated {records}.
    EXPECT_EQ(fillTwin(u"select * from {records} r, {view} v where r.id = v.id and {records}.x=1",
                       {{u"records", u"s_shouru"}, {u"view", u"v_shouru"}}),
              u"select * from s_shouru r, v_shouru v where r.id = v.id and s_shouru.x=1"_s);
    EXPECT_EQ(fillTwin(u"select 1", {}), u"select 1"_s);
    // {categories} is given no value, so the call throws instead of returning a partly filled
    // statement.
    EXPECT_THROW(fillTwin(u"select * from {categories}", {{u"records", u"s_shouru"}}),
                 std::logic_error)
        << "a statement left half filled never reaches the database";
}

} // namespace
