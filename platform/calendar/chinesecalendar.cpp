/*
 * Draws and drives a one-month Chinese calendar widget. The selected day m_selected alone decides
 * which month is shown. Every input path (the arrows, the today button, clicks, keys and the
 * wheel) ends in setDate, which clamps the day, repaints and emits dateChanged only on a real
 * change. Geometry is derived on demand from the widget size and the ShowTitle and ShowWeekNum
 * settings, so painting, hit-testing and button placement agree through the same area methods.
 * Each paint rebuilds the 42 day faces from the lunar functions, and clicks are tested against
 * those same faces.
 */
#include "chinesecalendar.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Six Sunday-first rows of seven cover any month: even a 31-day month starting on a Saturday needs
// only six.
constexpr int Weeks = 6;
constexpr int DaysPerWeek = 7;
constexpr int TitleHeight = 96;
constexpr int WeekHeaderHeight = 26;
constexpr int WeekNumberWidth = 30;
constexpr int CellPadding = 6;
const QDate FirstDay(lunar::FirstYear, 1, 1);
const QDate LastDay(lunar::LastYear, 12, 31);

// Dates outside FirstDay..LastDay snap to the nearest end, so the selection never leaves the years
// the lunar functions cover; QDate's ordering lets std::clamp work on it directly.
QDate clamped(const QDate& day)
{
    return std::clamp(day, FirstDay, LastDay);
}

QString weekdayName(const QDate& day)
{
    // QDate::dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the minus one.
    static const QStringList names = {u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s,
                                      u"星期五"_s, u"星期六"_s, u"星期日"_s};
    return names[day.dayOfWeek() - 1];
}

QString chineseDate(const QDate& day)
{
    return u"%1年%2月%3日 %4"_s.arg(day.year())
        .arg(day.month())
        .arg(day.day())
        .arg(weekdayName(day));
}

// The font is taken by value, so the settings' font stays untouched while the painter gets a
// resized, re-weighted copy.
QFont sized(QFont font, int pixels, bool bold)
{
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

// m_selected is clamped but m_today is not, so a today outside the covered years simply matches no
// cell.
ChineseCalendar::ChineseCalendar(QWidget* parent)
    : QWidget(parent), m_selected(clamped(QDate::currentDate())), m_today(QDate::currentDate())
{
    setFocusPolicy(Qt::StrongFocus);
    // Year arrows are month steps of 12, so a year move keeps the month and, through addMonths,
    // the day where it exists: 29 February goes to 28 February.
    previousYearButton = newArrow(Qt::LeftArrow, -12);
    nextYearButton = newArrow(Qt::RightArrow, 12);
    previousMonthButton = newArrow(Qt::LeftArrow, -1);
    nextMonthButton = newArrow(Qt::RightArrow, 1);
    todayButton = new QToolButton(this);
    todayButton->setText(u"今天"_s);
    todayButton->setAutoRaise(true);
    todayButton->setCursor(Qt::PointingHandCursor);
    // The today button goes to m_today, which setToday may have moved away from the system date.
    connect(todayButton, &QToolButton::clicked, this, [this] { setDate(m_today); });
    // Placed now with the default settings; setSettings and resizeEvent place the buttons again.
    placeButtons();
}

QToolButton* ChineseCalendar::newArrow(Qt::ArrowType arrow, int monthStep)
{
    auto* button = new QToolButton(this);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    // NoFocus keeps keyboard focus on the calendar, so the arrow keys still move the day after an
    // arrow button is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QToolButton::clicked, this, [this, monthStep] { moveByMonths(monthStep); });
    return button;
}

void ChineseCalendar::setSettings(const ChnCalendarSettings& settings)
{
    m_settings = settings;
    // Button visibility and positions depend on ShowTitle, so they are placed again before the
    // repaint.
    placeButtons();
    update();
}

void ChineseCalendar::setDate(const QDate& day)
{
    // An invalid date is ignored rather than clamped. The unchanged-day return keeps dateChanged
    // quiet, e.g. when Page Down at LastDay clamps back to the same day.
    if (!day.isValid())
        return;
    const QDate next = clamped(day);
    if (next == m_selected)
        return;
    m_selected = next;
    update();
    emit dateChanged(m_selected);
}

void ChineseCalendar::setToday(const QDate& today)
{
    m_today = today;
    update();
}

void ChineseCalendar::moveByMonths(int months)
{
    // QDate::addMonths keeps the day where it exists and otherwise uses the month's last day, so
    // 31 January plus one month is 28 or 29 February.
    setDate(m_selected.addMonths(months));
}

// --- Geometry ------------------------------------------------------------------------

int ChineseCalendar::titleHeight() const
{
    return m_settings.ShowTitle ? TitleHeight : 0;
}

int ChineseCalendar::weekNumberWidth() const
{
    return m_settings.ShowWeekNum ? WeekNumberWidth : 0;
}

QRect ChineseCalendar::yearArea() const
{
    // With the title hidden, the height is 0, so the week header and the grid move up to the top.
    return QRect(0, 0, 180, titleHeight());
}

QRect ChineseCalendar::monthArea() const
{
    // Starts right after the 180-pixel year block and is 130 pixels wide, so it spans x = 180 to
    // 309.
    return QRect(yearArea().right() + 1, 0, 130, titleHeight());
}

QRect ChineseCalendar::weekHeaderArea() const
{
    return QRect(weekNumberWidth(), titleHeight(), width() - weekNumberWidth(), WeekHeaderHeight);
}

QRect ChineseCalendar::gridArea() const
{
    // With the title shown, the grid starts at y = 96 + 26 = 122 and takes all the remaining
    // height.
    const int top = weekHeaderArea().bottom() + 1;
    return QRect(weekNumberWidth(), top, width() - weekNumberWidth(), height() - top);
}

QRect ChineseCalendar::cellArea(int index) const
{
    const QRect grid = gridArea();
    const int column = index % DaysPerWeek;
    const int row = index / DaysPerWeek;
    // Multiplying before dividing makes neighbouring cells share their edges exactly and spreads
    // the rounding over the row: in an 863-pixel grid, column 2 spans x = 246 to 369.
    const int left = grid.left() + grid.width() * column / DaysPerWeek;
    const int right = grid.left() + grid.width() * (column + 1) / DaysPerWeek;
    const int top = grid.top() + grid.height() * row / Weeks;
    const int bottom = grid.top() + grid.height() * (row + 1) / Weeks;
    return QRect(left, top, right - left, bottom - top);
}

void ChineseCalendar::placeButtons()
{
    // All five buttons sit in the title, so they are hidden with it. todayButton is placed from
    // the width, which is why resizes place the buttons again.
    const bool shown = m_settings.ShowTitle;
    const QRect year = yearArea();
    const QRect month = monthArea();
    previousYearButton->setGeometry(year.left() + 8, year.bottom() - 26, 22, 22);
    nextYearButton->setGeometry(year.right() - 30, year.bottom() - 26, 22, 22);
    previousMonthButton->setGeometry(month.left() + 8, month.bottom() - 26, 22, 22);
    nextMonthButton->setGeometry(month.right() - 30, month.bottom() - 26, 22, 22);
    todayButton->setGeometry(width() - 60, 8, 50, 22);
    for (QToolButton* button :
         {previousYearButton, nextYearButton, previousMonthButton, nextMonthButton, todayButton})
        button->setVisible(shown);
}

void ChineseCalendar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

// --- What is shown -------------------------------------------------------------------

QDate ChineseCalendar::firstShownDay() const
{
    // dayOfWeek % 7 turns Sunday (7) into 0, so a month starting on a Sunday begins its own first
    // row. 1 February 2024 is a Thursday (4), so the view starts on Sunday 28 January.
    const QDate first(m_selected.year(), m_selected.month(), 1);
    return first.addDays(-(first.dayOfWeek() % DaysPerWeek)); // back to Sunday
}

// Under the day number: a holiday (traditional, lunar, then Gregorian), else the solar
// term, else the lunar day, with the month's name on its first day.
QString ChineseCalendar::cellText(const QDate& day, QColor& color) const
{
    // color is an out-parameter: it keeps the plain lunar colour unless a holiday below picks its
    // kind's colour.
    color = m_settings.ColorCnDate;
    const std::vector<lunar::Holiday> holidays = lunar::holidays(day);
    if (!holidays.empty()) {
        // Only the first holiday is shown in a cell. lunar::holidays lists the traditional ones
        // first, so they win over Gregorian ones on the same day.
        const lunar::Holiday& first = holidays.front();
        color = first.kind == lunar::HolidayKind::Traditional ? m_settings.ColorCnHolDay
                : first.kind == lunar::HolidayKind::Lunar     ? m_settings.ColorLunarHolDay
                                                              : m_settings.ColorHoliday;
        return first.name;
    }
    if (const std::optional<int> term = lunar::solarTermOn(day))
        return lunar::solarTermName(*term);
    const std::optional<lunar::LunarDate> date = lunar::toLunar(day);
    if (!date)
        return {};
    // The first day of a lunar month shows the month's name (with 闰 for a leap month) instead of
    // 初一.
    return date->day == 1 ? lunar::monthName(date->month, date->leapMonth)
                          : lunar::dayName(date->day);
}

ChineseCalendar::DayFace ChineseCalendar::faceOf(const QDate& day, int index) const
{
    DayFace face;
    face.date = day;
    // Comparing the month alone is enough, because the 42 shown days never reach the same month of
    // another year.
    face.inMonth = day.month() == m_selected.month();
    face.selected = day == m_selected;
    face.today = day == m_today;
    face.area = cellArea(index);
    if (!lunar::covers(day))
        return face; // beyond the covered years: an empty cell
    face.number = QString::number(day.day());
    face.lunarText = cellText(day, face.lunarColor);
    return face;
}

std::vector<ChineseCalendar::DayFace> ChineseCalendar::dayFaces() const
{
    std::vector<DayFace> faces;
    const QDate first = firstShownDay();
    // The loop index is the cell's position, so faces[i] lies in cellArea(i), in Sunday-first row
    // order.
    for (int i = 0; i < Weeks * DaysPerWeek; ++i)
        faces.push_back(faceOf(first.addDays(i), i));
    return faces;
}

QString ChineseCalendar::selectedDescription() const
{
    // Unlike a cell, the description lists every holiday of the day, after the lunar date and the
    // solar term.
    QString text = u"选中："_s + chineseDate(m_selected);
    if (const std::optional<lunar::LunarDate> date = lunar::toLunar(m_selected))
        text +=
            u" 农历"_s + lunar::monthName(date->month, date->leapMonth) + lunar::dayName(date->day);
    if (const std::optional<int> term = lunar::solarTermOn(m_selected))
        text += u" "_s + lunar::solarTermName(*term);
    for (const lunar::Holiday& holiday : lunar::holidays(m_selected))
        text += u" "_s + holiday.name;
    return text;
}

ChineseCalendar::TitleTexts ChineseCalendar::titleTexts() const
{
    const std::optional<lunar::LunarDate> date = lunar::toLunar(m_selected);
    // The stem-branch name and the animal follow the lunar year, so a January day before the
    // Spring Festival gets the previous year's. For 1 February 2024 the lunar year is 2023, which
    // gives 癸卯 and 兔. Outside the table, the Gregorian year is used.
    const int lunarYear = date ? date->year : m_selected.year();
    return {
        .year = QString::number(m_selected.year()),
        .month = u"%1月"_s.arg(m_selected.month()),
        .today = u"今天："_s + chineseDate(m_today),
        .selected = selectedDescription(),
        .animalYear = lunar::yearName(lunarYear) + u"年 生肖属"_s + lunar::yearAnimal(lunarYear),
        .constellation = lunar::constellation(m_selected),
    };
}

// --- Painting ------------------------------------------------------------------------

void ChineseCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QColor ground(Qt::white);
    // The ground is white at AlphaBlend opacity, clamped to 0..255. Everything after is painted
    // over it in order: title, week header, days, frame.
    ground.setAlpha(std::clamp(m_settings.AlphaBlend, 0, 255));
    painter.fillRect(rect(), ground);
    if (m_settings.ShowTitle)
        paintTitle(painter);
    paintWeekHeader(painter);
    paintDays(painter);
    if (m_settings.ShowFrame) {
        painter.setPen(m_settings.ColorShowFrame);
        painter.setBrush(Qt::NoBrush);
        // adjusted(0, 0, -1, -1) keeps the one-pixel outline inside the widget, since a pen's
        // drawRect reaches one pixel further right and down.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ChineseCalendar::paintTitle(QPainter& painter) const
{
    const TitleTexts texts = titleTexts();
    const QRect year = yearArea();
    const QRect month = monthArea();
    painter.fillRect(year, m_settings.ColorBackYear);
    painter.fillRect(month, m_settings.ColorBackMonth);
    const QFont big = sized(m_settings.FontDate, 34, true);
    painter.setFont(big);
    painter.setPen(m_settings.ColorTitleYear);
    // The numbers sit in the upper part of each block. The bottom 30 pixels stay free for the
    // arrow buttons placed 26 pixels above the bottom.
    painter.drawText(year.adjusted(0, 8, 0, -30), Qt::AlignCenter, texts.year);
    painter.setPen(m_settings.ColorTitleMonth);
    painter.drawText(month.adjusted(0, 8, 0, -30), Qt::AlignCenter, texts.month);

    const QFont line = sized(m_settings.FontCnDate, 14, false);
    painter.setFont(line);
    // The lines start 20 pixels past the month block (x = 329) and stop 70 pixels short of the
    // right edge, clear of the today button at width − 60.
    const int left = month.right() + 20;
    const int lineWidth = width() - left - 70;
    struct Line
    {
        QString text;
        QColor color;
    };
    const Line lines[] = {
        {texts.today, m_settings.ColorTitleToday},
        {texts.selected, m_settings.ColorTitleSelected},
        {texts.animalYear + u"    "_s + texts.constellation, m_settings.ColorTitleAnimalsYear},
    };
    // The lines are 24 pixels high on a 28-pixel pitch, at y = 10, 38 and 66. After the loop top
    // is 94, so top − 28 is the third line again.
    int top = 10;
    for (const Line& l : lines) {
        painter.setPen(l.color);
        painter.drawText(QRect(left, top, lineWidth, 24), Qt::AlignLeft | Qt::AlignVCenter, l.text);
        top += 28;
    }
    // The star sign in its own colour over the same line.
    painter.setPen(m_settings.ColorTitleConstellation);
    // The sign's x is where the constellation begins within the third line, measured in the same
    // 14-pixel font, so the coloured text falls on the text already drawn there.
    const int signLeft =
        left + painter.fontMetrics().horizontalAdvance(texts.animalYear + u"    "_s);
    painter.drawText(QRect(signLeft, top - 28, lineWidth, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     texts.constellation);
}

void ChineseCalendar::paintWeekHeader(QPainter& painter) const
{
    static const QStringList names = {u"日"_s, u"一"_s, u"二"_s, u"三"_s,
                                      u"四"_s, u"五"_s, u"六"_s};
    const QRect header = weekHeaderArea();
    painter.setFont(sized(m_settings.FontDate, 14, true));
    for (int column = 0; column < DaysPerWeek; ++column) {
        // Header cells reuse the columns of cellArea's first row (indices 0 to 6), so the names
        // line up with the day cells below.
        const QRect cell = cellArea(column);
        const QRect area(cell.left(), header.top(), cell.width(), header.height());
        // In this Sunday-first layout, column 0 is Sunday and column 6 is Saturday.
        const bool weekend = column == 0 || column == DaysPerWeek - 1;
        painter.setPen(weekend ? m_settings.ColorTitleWeekEnd : m_settings.ColorTitleWeek);
        painter.drawText(area, Qt::AlignCenter, names[column]);
    }
    painter.setPen(m_settings.ColorTitleWeekLine);
    painter.drawLine(header.left(), header.bottom(), header.right(), header.bottom());
}

void ChineseCalendar::paintDays(QPainter& painter) const
{
    const std::vector<DayFace> faces = dayFaces();
    const QRect grid = gridArea();
    for (int row = 0; row < Weeks; ++row) {
        const QRect first = cellArea(row * DaysPerWeek);
        // Separators are drawn at the top of every row but the first, which already sits under the
        // header's line.
        if (m_settings.ShowWeekNumLine && row > 0) {
            painter.setPen(m_settings.ColorTitleWeekLine);
            painter.drawLine(grid.left(), first.top(), grid.right(), first.top());
        }
        if (m_settings.ShowWeekNum) {
            painter.setPen(m_settings.ColorWeekNum);
            painter.setFont(sized(m_settings.FontDate, 12, false));
            // The number fills the left strip that weekNumberWidth reserves, level with its row.
            const QRect number(0, first.top(), WeekNumberWidth, first.height());
            painter.drawText(
                number, Qt::AlignCenter,
                QString::number(faces[std::size_t(row * DaysPerWeek)].date.weekNumber()));
        }
    }
    // With HideSelection, the highlight shows only while the widget has focus. Faces are copied,
    // so the flag changes for painting alone.
    const bool showSelection = !m_settings.HideSelection || hasFocus();
    for (DayFace face : faces) {
        face.selected = face.selected && showSelection;
        paintDay(painter, face);
    }
}

void ChineseCalendar::paintDay(QPainter& painter, const DayFace& face) const
{
    // A 2-pixel inset leaves a gap between neighbouring highlights.
    const QRect area = face.area.adjusted(2, 2, -2, -2);
    if (face.selected) {
        QLinearGradient shade(area.topLeft(), area.bottomLeft());
        shade.setColorAt(0, m_settings.ColorSelectedStart);
        shade.setColorAt(1, m_settings.ColorSelectedEnd);
        painter.fillRect(area, shade);
        painter.setPen(m_settings.ColorSelectedFrame);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    } else if (face.today) {
        painter.setPen(m_settings.ColorTitleToday);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
    // Days of the neighbouring months are drawn faded.
    const int alpha = face.inMonth ? 255 : 90;
    // Selected text turns white on the gradient, and an out-of-month day keeps its faded alpha
    // even then.
    auto faded = [&](QColor color) {
        if (face.selected)
            color = Qt::white;
        color.setAlpha(alpha);
        return color;
    };
    const Qt::Alignment horizontal = m_settings.Center ? Qt::AlignHCenter : Qt::AlignLeft;
    // The number takes the upper half of the padded cell and the lunar text the lower half; the
    // lower half gets the odd pixel when the height is odd.
    const QRect text = area.adjusted(CellPadding, CellPadding / 2, -CellPadding, -CellPadding / 2);
    const QRect upper(text.left(), text.top(), text.width(), text.height() / 2);
    const QRect lower(text.left(), upper.bottom() + 1, text.width(),
                      text.height() - upper.height());
    painter.setFont(m_settings.FontDate);
    painter.setPen(faded(m_settings.ColorDate));
    painter.drawText(upper, horizontal | Qt::AlignVCenter, face.number);
    painter.setFont(m_settings.FontCnDate);
    painter.setPen(faded(face.lunarColor));
    painter.drawText(lower, horizontal | Qt::AlignVCenter, face.lunarText);
}

// --- Input ---------------------------------------------------------------------------

void ChineseCalendar::mousePressEvent(QMouseEvent* event)
{
    // Focus is taken first, so a selection hidden by HideSelection appears with the click.
    setFocus(Qt::MouseFocusReason);
    // Hit-testing uses the same faces that painting used. Cells outside the covered years take no
    // click, and the press falls through to QWidget.
    for (const DayFace& face : dayFaces())
        if (face.area.contains(event->position().toPoint()) && lunar::covers(face.date)) {
            setDate(face.date);
            return;
        }
    QWidget::mousePressEvent(event);
}

void ChineseCalendar::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        setDate(m_selected.addDays(-1));
        break;
    case Qt::Key_Right:
        setDate(m_selected.addDays(1));
        break;
    case Qt::Key_Up:
        setDate(m_selected.addDays(-DaysPerWeek));
        break;
    case Qt::Key_Down:
        setDate(m_selected.addDays(DaysPerWeek));
        break;
    case Qt::Key_PageUp:
        moveByMonths(-1);
        break;
    case Qt::Key_PageDown:
        moveByMonths(1);
        break;
    case Qt::Key_Home:
        setDate(m_today);
        break;
    // Other keys go to QWidget, so Tab and the like keep their default handling.
    default:
        QWidget::keyPressEvent(event);
    }
}

void ChineseCalendar::wheelEvent(QWheelEvent* event)
{
    // One notch is 120 units of angleDelta. Rolling away from the user (positive y) goes back one
    // month per notch, and a delta under one notch rounds to 0 and moves nothing.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        moveByMonths(-steps);
    // The event is accepted either way, so the wheel never scrolls a parent.
    event->accept();
}
