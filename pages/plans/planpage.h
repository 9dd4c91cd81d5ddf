#pragma once

#include "db/recordset.h"
#include "pageidentity.h"
#include "ui/chart.h"
#include "ui/datagrid.h"
#include "ui/grideditor.h"
#include "ui/page.h"

#include <QLabel>
#include <QPushButton>

// Everything that tells the income plan page from the expense plan page.
struct PlanKind
{
    const char16_t* plans;   // the plan table: s_jihua_s, s_jihua_z
    const char16_t* records; // the records a plan is followed by: v_shouru, v_zhichu
};

extern const PlanKind IncomePlans;
extern const PlanKind ExpensePlans;

// A plan page: named amounts for a period kept in a list, and for the plan clicked the
// amount of the period's records so far, what is still missing and a bar chart of both.
class PlanPage : public Page
{
    Q_OBJECT

public:
    PlanPage(const PlanKind& kind, PageIdentity identity, QWidget* parent);

    // The plan list and the completed amount of a period (:t1 to :t2, both included).
    QString plansSql() const;
    QString completedSql() const;

    void Button1Click(); // 增加
    void Button2Click(); // 删除
    void Button3Click(); // 保存
    void DBGridEh1CellClick(int row);

    QLabel* Label1 = nullptr; // 当前计划：
    QLabel* Label2 = nullptr; // 计划金额：
    QLabel* Label3 = nullptr; // 完成金额：
    QLabel* Label4 = nullptr; // 未完金额：
    QLabel* Label5 = nullptr; // the plan's name
    QLabel* Label6 = nullptr; // its amount
    QLabel* Label7 = nullptr; // the completed amount
    QLabel* Label8 = nullptr; // the missing amount
    Chart* DBChart1 = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Image2 = nullptr; // side tabs
    QLabel* Image3 = nullptr;

protected:
    void FormCreate() override;

private:
    void createSummary();
    void createChart();
    void createPlanList();
    void createSideTabs();
    void showPlan(int row);

    const PlanKind& m_kind;
    RecordSet m_plans;
    GridEditor* m_planEditor = nullptr;
};

// The income plan page (module 14).
class Tszjh final : public PlanPage
{
    Q_OBJECT

public:
    explicit Tszjh(QWidget* parent = nullptr)
        : PlanPage(IncomePlans, pageIdentity(PageClass::Tszjh), parent)
    {
    }
};

// The expense plan page (module 15).
class Tjhfx final : public PlanPage
{
    Q_OBJECT

public:
    explicit Tjhfx(QWidget* parent = nullptr)
        : PlanPage(ExpensePlans, pageIdentity(PageClass::Tjhfx), parent)
    {
    }
};
