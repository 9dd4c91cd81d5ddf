#pragma once

#include "db/recordset.h"
#include "ui/chart.h"
#include "ui/datagrid.h"
#include "ui/grideditor.h"
#include "ui/page.h"

#include <QLabel>
#include <QPushButton>

// Account management: every account with its opening balance, which the user types,
// and the figures the balance recomputation derived from the other books, brought up to
// date when the page opens; two charts of the balances and of income and expense.
class Tzhgl final : public Page
{
    Q_OBJECT

public:
    explicit Tzhgl(QWidget* parent = nullptr);

    void Button1Click(); // 增加
    void Button2Click(); // 删除
    void Button3Click(); // 保存

    Chart* DBChart1 = nullptr; // 账户资金分布图: the balances
    Chart* DBChart2 = nullptr; // 账户收支分布图: income and expense
    DataGrid* DBGridEh1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Image2 = nullptr; // side tab: account transfer
    QLabel* Image3 = nullptr; // side tab: account report

protected:
    void FormCreate() override;

private:
    void createCharts();
    void createGrid();
    void createButtons();
    void createSideTabs();
    void bindCharts();

    RecordSet ADOQuery1; // the accounts, a held batch
    GridEditor* m_editor = nullptr;
};
