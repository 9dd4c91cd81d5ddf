#pragma once

#include "calendar/chinesecalendar.h"
#include "ui/page.h"

#include <QLabel>

// The calendar page: a perpetual Chinese calendar opened on today.
class Twnl final : public Page
{
    Q_OBJECT

public:
    explicit Twnl(QWidget* parent = nullptr);

    // The calendar settings the page gives its calendar.
    static ChnCalendarSettings calendarSettings();

    ChineseCalendar* ChnCalendar1 = nullptr;
    QLabel* Image3 = nullptr; // side tab: diary
    QLabel* Image2 = nullptr; // side tab: games

protected:
    void FormCreate() override;
};
