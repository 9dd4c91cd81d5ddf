#include "datepicker.h"

#include <QCalendarWidget>
#include <QDateEdit>

QLocale chineseLocale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}

QDateEdit* newDatePicker(QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    picker->setLocale(chineseLocale());
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    // The drop-down is a window of its own and takes the desktop's language, not its
    // picker's, unless told.
    QCalendarWidget* calendar = picker->calendarWidget();
    calendar->setLocale(chineseLocale());
    calendar->setFirstDayOfWeek(Qt::Monday);
    return picker;
}
