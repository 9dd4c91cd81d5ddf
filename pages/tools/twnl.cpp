/*
 * Builds the calendar page around a ChineseCalendar widget. The constructor places the widget at a
 * fixed geometry, gives it the settings from calendarSettings and registers the two side-tab
 * labels. FormCreate then marks today and selects today's date, both taken from the application
 * clock.
 */
#include "twnl.h"

#include "core/clock.h"
#include "pageidentity.h"

using namespace Qt::StringLiterals;

namespace {

// 12 pixels, 9 points.
QFont calendarFont(const QString& family, bool bold)
{
    QFont font(family);
    font.setPixelSize(12);
    font.setBold(bold);
    return font;
}

} // namespace

Twnl::Twnl(QWidget* parent) : Page(pageIdentity(PageClass::Twnl), parent)
{
    ChnCalendar1 = new ChineseCalendar(this);
    ChnCalendar1->setGeometry(33, 31, 863, 442);
    ChnCalendar1->setSettings(calendarSettings());
    addSiblingTabs({&Image3, &Image2});
}

ChnCalendarSettings Twnl::calendarSettings()
{
    ChnCalendarSettings s;
    s.ShowTitle = true;
    s.ShowWeekNum = false;
    s.ShowWeekNumLine = true;
    s.ShowFrame = true;
    s.HideSelection = false;
    s.FontDate = calendarFont(u"黑体"_s, true);
    s.FontCnDate = calendarFont(u"宋体"_s, false);
    s.ColorDate = QColor(79, 79, 79);
    s.ColorCnDate = QColor(0, 128, 0);
    s.ColorTitleWeek = QColor(79, 79, 79);
    s.ColorTitleWeekEnd = Qt::red;
    s.ColorTitleWeekLine = QColor(197, 197, 197);
    s.ColorHoliday = QColor(255, 128, 0);
    s.ColorCnHolDay = QColor(255, 128, 0);
    s.ColorLunarHolDay = QColor(83, 83, 255);
    s.ColorSelectedStart = QColor(0, 174, 83);
    s.ColorSelectedEnd = QColor(0, 213, 101);
    s.ColorSelectedFrame = QColor(0, 147, 70);
    s.ColorWeekNum = Qt::gray;
    s.ColorShowFrame = Qt::gray;
    s.ColorBackYear = QColor(255, 232, 221);
    s.ColorBackMonth = QColor(235, 235, 235);
    s.ColorTitleToday = Qt::blue;
    s.ColorTitleYear = Qt::blue;
    s.ColorTitleMonth = QColor(128, 128, 192);
    s.ColorTitleSelected = Qt::gray;
    s.ColorTitleConstellation = Qt::black;
    s.ColorTitleAnimalsYear = Qt::black;
    s.Center = false;
    // AlphaBlend 50 of 255 leaves the calendar's white ground mostly transparent, so the page
    // behind it shows through.
    s.AlphaBlend = 50;
    return s;
}

// The calendar shows the current month with today selected.
void Twnl::FormCreate()
{
    // setToday comes first, so the today marker and the title's today line follow the clock.
    // setDate emits dateChanged only if the day differs from the one selected at construction.
    ChnCalendar1->setToday(Clock::today());
    ChnCalendar1->setDate(Clock::now().date());
}
