#pragma once

#include "dayreport.h"

// The flow report (module 3): the day report of everyone.
class Tlsbb final : public DayReport
{
    Q_OBJECT

public:
    explicit Tlsbb(QWidget* parent = nullptr)
        : DayReport(FlowReport, pageIdentity(PageClass::Tlsbb), parent)
    {
    }

    void Button43Click() { refresh(); }

    // The widgets under the names of the page's form.
    DataGrid* const DBGridEh10 = dayGrid;
    DataGrid* const DBGridEh12 = incomeGrid;
    DataGrid* const DBGridEh11 = expenseGrid;
    QLabel* const Label34 = fromLabel;
    QDateEdit* const DateTimePicker5 = fromPicker;
    QLabel* const Label35 = toLabel;
    QDateEdit* const DateTimePicker6 = toPicker;
    QPushButton* const Button43 = refreshButton;
};
