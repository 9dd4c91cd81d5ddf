#pragma once

#include "lunarcalendar.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QWidget>

#include <vector>

class QToolButton;

// The settings of the month-view calendar, under the names a page gives them.
struct ChnCalendarSettings
{
    bool ShowTitle = true;
    bool ShowWeekNum = false;
    bool ShowWeekNumLine = true;
    bool ShowFrame = true;
    bool HideSelection = false;
    QFont FontDate = {};
    QFont FontCnDate = {};
    QColor ColorDate = QColor(79, 79, 79);
    QColor ColorCnDate = QColor(0, 128, 0);
    QColor ColorTitleWeek = QColor(79, 79, 79);
    QColor ColorTitleWeekEnd = Qt::red;
    QColor ColorTitleWeekLine = QColor(197, 197, 197);
    QColor ColorHoliday = QColor(255, 128, 0);
    QColor ColorCnHolDay = QColor(255, 128, 0);
    QColor ColorLunarHolDay = QColor(83, 83, 255);
    QColor ColorSelectedStart = QColor(0, 174, 83);
    QColor ColorSelectedEnd = QColor(0, 213, 101);
    QColor ColorSelectedFrame = QColor(0, 147, 70);
    QColor ColorWeekNum = Qt::gray;
    QColor ColorShowFrame = Qt::gray;
    QColor ColorBackYear = QColor(255, 232, 221);
    QColor ColorBackMonth = QColor(235, 235, 235);
    QColor ColorTitleToday = Qt::blue;
    QColor ColorTitleYear = Qt::blue;
    QColor ColorTitleMonth = QColor(128, 128, 192);
    QColor ColorTitleSelected = Qt::gray;
    QColor ColorTitleConstellation = Qt::black;
    QColor ColorTitleAnimalsYear = Qt::black;
    bool Center = false;
    // Opacity (0 to 255) of the calendar's white ground over what lies behind it.
    int AlphaBlend = 255;
};

// A perpetual Chinese calendar showing one month: the Gregorian day numbers with the
// lunar day, solar term or holiday under each, a title area with the year, the month,
// today, the selected day, its star sign and the year's animal, and arrows for the
// year and the month. Click a day (or use the arrow keys, Page Up and Page Down) to
// select it; a day of the next or previous month moves the view there.
class ChineseCalendar final : public QWidget
{
    Q_OBJECT

public:
    explicit ChineseCalendar(QWidget* parent = nullptr);

    void setSettings(const ChnCalendarSettings& settings);
    const ChnCalendarSettings& settings() const { return m_settings; }

    // Shows the day's month with the day selected (clamped to the covered years).
    void setDate(const QDate& day);
    QDate date() const { return m_selected; }
    int shownYear() const { return m_selected.year(); }
    int shownMonth() const { return m_selected.month(); }
    // The day marked as today (the system's date unless set).
    void setToday(const QDate& today);

    // One day cell as it is drawn: six weeks from the Sunday on or before the 1st.
    struct DayFace
    {
        QDate date;
        QString number;    // "10"
        QString lunarText; // "初一", "正月", "立春", "春节"
        QColor lunarColor;
        bool inMonth = false;
        bool selected = false;
        bool today = false;
        QRect area;
    };
    std::vector<DayFace> dayFaces() const;
    // The texts of the title area, top to bottom and left to right.
    struct TitleTexts
    {
        QString year;          // "2024"
        QString month;         // "2月"
        QString today;         // "今天：2024年2月10日 星期六"
        QString selected;      // "选中：2024年2月10日 星期六 农历正月初一 春节"
        QString animalYear;    // "甲辰年 生肖属龙"
        QString constellation; // "水瓶座"
    };
    TitleTexts titleTexts() const;

    // The year and month arrows and the button back to today.
    QToolButton* previousYearButton = nullptr;
    QToolButton* nextYearButton = nullptr;
    QToolButton* previousMonthButton = nullptr;
    QToolButton* nextMonthButton = nullptr;
    QToolButton* todayButton = nullptr;

signals:
    void dateChanged(const QDate& day);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* newArrow(Qt::ArrowType arrow, int monthStep);
    void placeButtons();
    void moveByMonths(int months);

    int titleHeight() const;
    int weekNumberWidth() const;
    QRect yearArea() const;
    QRect monthArea() const;
    QRect weekHeaderArea() const;
    QRect gridArea() const;
    QRect cellArea(int index) const;
    QDate firstShownDay() const;
    DayFace faceOf(const QDate& day, int index) const;
    QString cellText(const QDate& day, QColor& color) const;
    QString selectedDescription() const;

    void paintTitle(QPainter& painter) const;
    void paintWeekHeader(QPainter& painter) const;
    void paintDays(QPainter& painter) const;
    void paintDay(QPainter& painter, const DayFace& face) const;

    ChnCalendarSettings m_settings;
    QDate m_selected;
    QDate m_today;
};
