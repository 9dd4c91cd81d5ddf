/*
 * Tests the calendar page Twnl with today fixed at 2024-02-10 before each page is opened. The
 * page's ChnCalendar1 shows six weeks of DayFace entries, and face() finds one by date, which lets
 * tests read a day's number, lunar text, colour, state and area. The tests check the opening
 * month, the lunar texts and their colours, the title texts, navigation by buttons, keys and
 * clicks, the limits of the covered years, the calendar's settings and the side tabs.
 */
#include "tools/twnl.h"

#include "core/clock.h"
#include "platform/ui/printers.h"
#include "programtest.h"

#include <QToolButton>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

class CalendarPage : public ProgramTest
{
protected:
    CalendarPage()
    {
        // Fixed before open(), so the page opens on this day.
        Clock::setFixedDate(QDate(2024, 2, 10));
        Page::setModuleOpener([this](int module) { opened.push_back(module); });
    }
    ~CalendarPage() override { Page::setModuleOpener(nullptr); }

    Twnl& open()
    {
        page = std::make_unique<Twnl>();
        page->create();
        page->show();
        return *page;
    }
    // A linear search of the shown days. A day that is not shown gives a default DayFace, whose
    // texts are empty.
    ChineseCalendar::DayFace face(const QDate& day) const
    {
        for (const ChineseCalendar::DayFace& f : page->ChnCalendar1->dayFaces())
            if (f.date == day)
                return f;
        return {};
    }
    QString lunarText(const QDate& day) const { return face(day).lunarText; }
    ChineseCalendar* calendar() const { return page->ChnCalendar1; }

    std::unique_ptr<Twnl> page;
    std::vector<int> opened;
};

TEST_F(CalendarPage, OpensOnTodaysMonthWithTodaySelected)
{
    ChineseCalendar* calendar = open().ChnCalendar1;

    EXPECT_EQ(calendar->geometry(), QRect(33, 31, 863, 442));
    EXPECT_EQ(calendar->date(), QDate(2024, 2, 10));
    EXPECT_EQ(calendar->shownYear(), 2024);
    EXPECT_EQ(calendar->shownMonth(), 2);
    const std::vector<ChineseCalendar::DayFace> faces = calendar->dayFaces();
    // Six weeks of seven days.
    ASSERT_EQ(faces.size(), 42u);
    // Six weeks from the Sunday before Thursday 1 February.
    EXPECT_EQ(faces.front().date, QDate(2024, 1, 28));
    EXPECT_EQ(faces.back().date, QDate(2024, 3, 9));
    int selected = 0;
    for (const auto& f : faces) {
        selected += f.selected ? 1 : 0;
        // Only the days of the shown month, February, count as inMonth.
        EXPECT_EQ(f.inMonth, f.date.month() == 2) << f.date.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(face(QDate(2024, 2, 10)).selected);
    EXPECT_TRUE(face(QDate(2024, 2, 10)).today);
    EXPECT_EQ(face(QDate(2024, 2, 10)).number, u"10"_s);
}

TEST_F(CalendarPage, ShowsTheLunarDaysSolarTermsAndHolidaysOfFebruary2024)
{
    open();
    const Twnl& twnl = *page;
    const ChnCalendarSettings s = twnl.ChnCalendar1->settings();
    struct Case
    {
        QDate day;
        QString text;
        QColor color;
    };
    // The colours come from the calendar's own settings, so the test follows them rather than
    // fixed values.
    const Case cases[] = {
        {QDate(2024, 1, 28), u"十八"_s, s.ColorCnDate},     // 腊月十八
        {QDate(2024, 2, 2), u"小年"_s, s.ColorLunarHolDay}, // 腊月廿三
        {QDate(2024, 2, 4), u"立春"_s, s.ColorCnDate},
        {QDate(2024, 2, 9), u"除夕"_s, s.ColorCnHolDay},
        {QDate(2024, 2, 10), u"春节"_s, s.ColorCnHolDay},
        {QDate(2024, 2, 11), u"初二"_s, s.ColorCnDate},
        {QDate(2024, 2, 14), u"情人节"_s, s.ColorHoliday}, // 初五
        {QDate(2024, 2, 19), u"雨水"_s, s.ColorCnDate},
        {QDate(2024, 2, 20), u"十一"_s, s.ColorCnDate},
        {QDate(2024, 2, 24), u"元宵节"_s, s.ColorCnHolDay},
        {QDate(2024, 2, 29), u"二十"_s, s.ColorCnDate},
        {QDate(2024, 3, 1), u"廿一"_s, s.ColorCnDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(lunarText(c.day), c.text);
        EXPECT_EQ(face(c.day).lunarColor, c.color);
    }
    const ChineseCalendar::TitleTexts title = twnl.ChnCalendar1->titleTexts();
    EXPECT_EQ(title.year, u"2024"_s);
    EXPECT_EQ(title.month, u"2月"_s);
    EXPECT_EQ(title.today, u"今天：2024年2月10日 星期六"_s);
    EXPECT_EQ(title.selected, u"选中：2024年2月10日 星期六 农历正月初一 春节"_s);
    EXPECT_EQ(title.animalYear, u"甲辰年 生肖属龙"_s);
    EXPECT_EQ(title.constellation, u"水瓶座"_s);
}

TEST_F(CalendarPage, TheFirstDayOfALunarMonthShowsTheMonthsName)
{
    // 2023-03-22 begins a leap lunar month, so that day shows the month's name instead of a day
    // number.
    open().ChnCalendar1->setDate(QDate(2023, 3, 22));
    EXPECT_EQ(lunarText(QDate(2023, 3, 22)), u"闰二月"_s);
    EXPECT_EQ(lunarText(QDate(2023, 3, 23)), u"初二"_s);
    EXPECT_EQ(page->ChnCalendar1->titleTexts().selected,
              u"选中：2023年3月22日 星期三 农历闰二月初一"_s);
    calendar()->setDate(QDate(2023, 4, 20)); // 谷雨 too: the term shows
    EXPECT_EQ(lunarText(QDate(2023, 4, 20)), u"谷雨"_s);
    EXPECT_EQ(lunarText(QDate(2023, 4, 21)), u"初二"_s);
}

TEST_F(CalendarPage, ArrowsKeysAndClicksMoveTheSelection)
{
    ChineseCalendar* calendar = open().ChnCalendar1;
    // The month button keeps day 10, the year button goes back a year, PageUp goes back a month
    // and Right moves one day on.
    QTest::mouseClick(calendar->nextMonthButton, Qt::LeftButton);
    EXPECT_EQ(calendar->date(), QDate(2024, 3, 10));
    QTest::mouseClick(calendar->previousYearButton, Qt::LeftButton);
    EXPECT_EQ(calendar->date(), QDate(2023, 3, 10));
    QTest::keyClick(calendar, Qt::Key_PageUp);
    EXPECT_EQ(calendar->date(), QDate(2023, 2, 10));
    QTest::keyClick(calendar, Qt::Key_Right);
    EXPECT_EQ(calendar->date(), QDate(2023, 2, 11));
    // The today button returns to the fixed date.
    QTest::mouseClick(calendar->todayButton, Qt::LeftButton);
    EXPECT_EQ(calendar->date(), QDate(2024, 2, 10));
    // A click on a day of the next month shows that month.
    QTest::mouseClick(calendar, Qt::LeftButton, {}, face(QDate(2024, 3, 2)).area.center());
    EXPECT_EQ(calendar->date(), QDate(2024, 3, 2));
    EXPECT_EQ(calendar->shownMonth(), 3);
}

TEST_F(CalendarPage, StaysWithinTheCoveredYears)
{
    ChineseCalendar* calendar = open().ChnCalendar1;
    calendar->setDate(QDate(2100, 12, 20));
    // From 2100-12-20 the next-year button stops at 2100-12-31, the last covered day.
    QTest::mouseClick(calendar->nextYearButton, Qt::LeftButton);
    EXPECT_EQ(calendar->date(), QDate(2100, 12, 31));
    // Days past the last covered one are drawn empty.
    EXPECT_EQ(face(QDate(2101, 1, 1)).number, QString());
    // A date before the covered years moves up to 1901-01-01.
    calendar->setDate(QDate(1850, 1, 1));
    EXPECT_EQ(calendar->date(), QDate(1901, 1, 1));
}

TEST_F(CalendarPage, CarriesTheSettingsOfItsCalendar)
{
    const ChnCalendarSettings s = open().ChnCalendar1->settings();
    EXPECT_TRUE(s.ShowTitle);
    EXPECT_FALSE(s.ShowWeekNum);
    EXPECT_FALSE(s.HideSelection);
    EXPECT_EQ(s.FontDate.family(), u"黑体"_s);
    EXPECT_TRUE(s.FontDate.bold());
    EXPECT_EQ(s.FontCnDate.family(), u"宋体"_s);
    EXPECT_EQ(s.FontDate.pixelSize(), 12);
    EXPECT_EQ(s.ColorCnDate, QColor(0, 128, 0));
    EXPECT_EQ(s.ColorLunarHolDay, QColor(83, 83, 255));
    EXPECT_EQ(s.ColorSelectedStart, QColor(0, 174, 83));
    EXPECT_EQ(s.ColorSelectedEnd, QColor(0, 213, 101));
    EXPECT_EQ(s.ColorBackYear, QColor(255, 232, 221));
    EXPECT_EQ(s.ColorTitleMonth, QColor(128, 128, 192));
    EXPECT_EQ(s.AlphaBlend, 50);
    // Painting the month draws without complaint.
    QImage image(page->ChnCalendar1->size(), QImage::Format_ARGB32);
    // Renders into an image only, with no comparison made.
    page->ChnCalendar1->render(&image);
}

TEST_F(CalendarPage, SideTabsOpenTheDiaryAndTheGames)
{
    Twnl& twnl = open();
    QTest::mouseClick(twnl.Image3, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<int>({20}));
    // Opening a sibling hides the page, so it is shown again before the next click.
    EXPECT_FALSE(twnl.isVisible());
    twnl.show();
    QTest::mouseClick(twnl.Image2, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<int>({20, 21}));
}

} // namespace
