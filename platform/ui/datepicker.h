#pragma once

#include <QLocale>

class QDateEdit;
class QWidget;

// The calendars of the program speak Chinese whatever the desktop's language is.
QLocale chineseLocale();

// A date picker showing yyyy-MM-dd with a Chinese calendar drop-down: "十二月",
// "周一" ... "周日", the week from Monday.
QDateEdit* newDatePicker(QWidget* parent);
