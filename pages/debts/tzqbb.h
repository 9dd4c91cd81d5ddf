#pragma once

#include "db/query.h"
#include "db/recordset.h"
#include "ui/chart.h"
#include "ui/datagrid.h"
#include "ui/page.h"
#include "ui/reportrange.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// The debts report: the debts borrowed in or lent out in a date range with their
// totals, and beside them what each family member still owes and is still owed, from
// the scratch table s_jie_ls that the page fills anew each time it opens.
class Tzqbb final : public Page
{
    Q_OBJECT

public:
    explicit Tzqbb(QWidget* parent = nullptr);

    // 刷新: the debts of the chosen direction and range, the outside person's column
    // named after the direction.
    void Button1Click();

    Chart* DBChart1 = nullptr;            // 借入 red, 借出 green
    QRadioButton* RadioButton1 = nullptr; // 借入
    QRadioButton* RadioButton2 = nullptr; // 借出
    QLabel* Label1 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr; // 从
    QLabel* Label2 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr; // 到
    QPushButton* Button1 = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    QLabel* Image2 = nullptr; // side tabs: borrowed-in and lent-out ledger
    QLabel* Image3 = nullptr;

protected:
    void FormCreate() override;

private:
    void createChart();
    void createChoice();
    void createGrid();
    void createSideTabs();
    void fillScratchTable();
    void showOutstandingPerMember();

    RecordSet m_debts;
    Query m_outstanding;
    ReportRange m_range;
};
