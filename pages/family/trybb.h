#pragma once

#include "bookkeeping/dayreport.h"

// The daily report (module 17): the day report of everyone or of one member.
class Trybb final : public DayReport
{
    Q_OBJECT

public:
    explicit Trybb(QWidget* parent = nullptr)
        : DayReport(DailyReport, pageIdentity(PageClass::Trybb), parent)
    {
    }

    void Button45Click() { refresh(); }

    // The widgets under the names of the page's form.
    DataGrid* const DBGridEh1 = dayGrid;
    DataGrid* const DBGridEh2 = incomeGrid;
    DataGrid* const DBGridEh3 = expenseGrid;
    QComboBox* const ComboBox1 = memberBox;
    QLabel* const Label1 = fromLabel;
    QDateEdit* const DateTimePicker10 = fromPicker;
    QLabel* const Label2 = toLabel;
    QDateEdit* const DateTimePicker9 = toPicker;
    QPushButton* const Button45 = refreshButton;
};
