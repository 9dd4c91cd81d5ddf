#pragma once

#include "db/query.h"
#include "db/recordset.h"
#include "ui/chart.h"
#include "ui/datagrid.h"
#include "ui/grideditor.h"
#include "ui/page.h"

#include <QLabel>
#include <QPushButton>

// The family members: the list of members (each also a login user) kept as a held
// batch, and beside it each member's income and expense over a recent period.
class Tjtcy final : public Page
{
    Q_OBJECT

public:
    explicit Tjtcy(QWidget* parent = nullptr);

    void Button46Click(); // 增加
    void Button47Click(); // 删除: the member with its records
    void Button48Click(); // 保存, or every unsaved edit undone
    void Label2Click();   // 最近一年
    void Label3Click();   // 最近六个月
    void Label4Click();   // 最近三个月

    // The member summary over the last `days` days up to today, both ends included.
    void showSummary(int days);
    int summaryDays() const { return m_days; }

    DataGrid* DBGridEh1 = nullptr; // members
    Chart* DBChart1 = nullptr;     // income and expense per member
    QPushButton* Button46 = nullptr;
    QPushButton* Button47 = nullptr;
    QPushButton* Button48 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Image2 = nullptr; // side tab: daily report
    QLabel* Image4 = nullptr; // side tab: member comparison report

protected:
    void FormCreate() override;

private:
    void createGrid();
    void createChart();
    void createButtons();
    void createPeriodLabels();
    void createSideTabs();
    void deleteMember(int row);

    RecordSet m_members;
    GridEditor* m_editor = nullptr;
    Query ADOQuery1; // the summary per member
    int m_days = 360;
};
