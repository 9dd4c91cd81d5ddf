#pragma once

#include "db/query.h"
#include "db/recordset.h"
#include "ui/chart.h"
#include "ui/datagrid.h"
#include "ui/grideditor.h"
#include "ui/page.h"

#include <QLabel>
#include <QPushButton>

// Account transfer: money moved from one account to another (a credit card paid off
// from a bank card, cash drawn), kept as a list of transfers, with pie charts of the
// totals moved out of and into each account as they stood when the page opened.
class Tzhzz final : public Page
{
    Q_OBJECT

public:
    explicit Tzhzz(QWidget* parent = nullptr);

    void Button1Click(); // 增加
    void Button2Click(); // 删除
    void Button3Click(); // 保存

    Chart* DBChart1 = nullptr; // 账户流出分布图
    Chart* DBChart2 = nullptr; // 账户流入分布图
    DataGrid* DBGridEh1 = nullptr;
    QLabel* Label1 = nullptr; // what the page is for
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Image2 = nullptr; // side tab: account management
    QLabel* Image3 = nullptr; // side tab: account report

protected:
    void FormCreate() override;

private:
    void createCharts();
    void createGrid();
    void createButtons();
    void createSideTabs();

    RecordSet ADOQuery1; // the transfers, a held batch, with the account names
    Query ADOQuery2;     // outflow per account
    Query ADOQuery3;     // inflow per account
    GridEditor* m_editor = nullptr;
};
