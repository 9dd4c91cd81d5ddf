#pragma once

#include "db/recordset.h"
#include "ui/datagrid.h"
#include "ui/linkedlists.h"
#include "ui/page.h"
#include "ui/reportrange.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

// The flow report: one line per day of a date range with the day's income and expense
// totals, and beside it the income and expense records of the day the user stands on.
class Tlsbb final : public Page
{
    Q_OBJECT

public:
    explicit Tlsbb(QWidget* parent = nullptr);

    // 刷新: the day totals of the range anew, through the scratch table s_ls.
    void Button43Click();

    DataGrid* DBGridEh10 = nullptr; // day totals
    DataGrid* DBGridEh12 = nullptr; // income records of the current day
    DataGrid* DBGridEh11 = nullptr; // expense records of the current day
    QLabel* Label34 = nullptr;
    QDateEdit* DateTimePicker5 = nullptr; // 从
    QLabel* Label35 = nullptr;
    QDateEdit* DateTimePicker6 = nullptr; // 到
    QPushButton* Button43 = nullptr;
    QLabel* Image2 = nullptr; // side tab: income entry
    QLabel* Image3 = nullptr; // side tab: expense entry

protected:
    void FormCreate() override;

private:
    void createGrids();
    void linkDayRecords();
    void createSideTabs();

    RecordSet m_dayTotals;
    RecordSet m_incomeRecords;
    RecordSet m_expenseRecords;
    ReportRange m_range;
    MasterDetailLink* m_dayRecords = nullptr;
};
