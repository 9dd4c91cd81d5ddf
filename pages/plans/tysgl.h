#pragma once

#include "db/recordset.h"
#include "ui/datagrid.h"
#include "ui/grideditor.h"
#include "ui/page.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

// The budget page: the monthly budget of every major expense category, typed into a
// list and saved together, and a chosen month's spending per category against it.
class Tysgl final : public Page
{
    Q_OBJECT

public:
    explicit Tysgl(QWidget* parent = nullptr);

    // The comparison of a month, and its parameters (for the page benchmark too).
    static const QString& comparisonSql();
    static QHash<QString, Value> comparisonParameters(int year, int month);

    void Button1Click(); // 保存
    void Button2Click(); // 刷新

    DataGrid* DBGridEh1 = nullptr; // budgets, editable
    QPushButton* Button1 = nullptr;
    QLabel* Label1 = nullptr;      // 请选择月份进行对比分析
    QSpinBox* SpinEdit1 = nullptr; // year
    QLabel* Label2 = nullptr;      // 年
    QSpinBox* SpinEdit2 = nullptr; // month
    QPushButton* Button2 = nullptr;
    DataGrid* DBGridEh2 = nullptr; // the month against the budgets, read-only
    QLabel* Image2 = nullptr;      // side tab: income plans
    QLabel* Image3 = nullptr;      // side tab: expense plans

protected:
    void FormCreate() override;

private:
    void createBudgetList();
    void createMonthChoice();
    void createComparison();
    void createSideTabs();

    RecordSet m_budgets;
    RecordSet m_comparison;
    GridEditor* m_budgetEditor = nullptr;
};
