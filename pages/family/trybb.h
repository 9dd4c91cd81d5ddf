#pragma once

#include "db/recordset.h"
#include "memberreports.h"
#include "ui/datagrid.h"
#include "ui/linkedlists.h"
#include "ui/page.h"
#include "ui/reportrange.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

// The daily report: for a date range and for everyone or one member, the income and
// expense totals of every day with records, and the records of the day the user stands on.
class Trybb final : public Page
{
    Q_OBJECT

public:
    explicit Trybb(QWidget* parent = nullptr);

    // 刷新: the day totals of the range and the member chosen now, through s_ls.
    void Button45Click();

    DataGrid* DBGridEh1 = nullptr; // day totals
    DataGrid* DBGridEh2 = nullptr; // income records of the current day
    DataGrid* DBGridEh3 = nullptr; // expense records of the current day
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QDateEdit* DateTimePicker10 = nullptr; // 从
    QLabel* Label2 = nullptr;
    QDateEdit* DateTimePicker9 = nullptr; // 到
    QPushButton* Button45 = nullptr;
    QLabel* Image2 = nullptr; // side tab: family members
    QLabel* Image3 = nullptr; // side tab: member comparison report

protected:
    void FormCreate() override;

private:
    void createGrids();
    void linkDayRecords();
    void createSideTabs();

    RecordSet m_dayTotals;
    RecordSet m_incomeRecords;
    RecordSet m_expenseRecords;
    MemberReports::MemberFilter m_filter;
    ReportRange m_range;
    MasterDetailLink* m_dayRecords = nullptr;
};
