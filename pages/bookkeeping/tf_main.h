#pragma once

#include "db/query.h"
#include "ui/chart.h"
#include "ui/page.h"

#include <QLabel>

// The home dashboard: brings every account's figures up to date when it is created,
// shows nine totals of the family's money over its background and a bar chart whose
// content six picture buttons switch. Its figures are those of its creation.
class Tf_main final : public Page
{
    Q_OBJECT

public:
    explicit Tf_main(QWidget* parent = nullptr);

    // The chart modes: account balances, income and expense per month, the largest
    // income and expense categories, income and expense per member.
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void Image5Click();
    void Image6Click();
    void Image7Click();

    QLabel* Label2 = nullptr;  // total income of all time
    QLabel* Label3 = nullptr;  // total expense of all time
    QLabel* Label4 = nullptr;  // outstanding money the family borrowed
    QLabel* Label5 = nullptr;  // outstanding money the family lent
    QLabel* Label6 = nullptr;  // total of all account balances
    QLabel* Label7 = nullptr;  // income of the current month
    QLabel* Label8 = nullptr;  // expense of the current month
    QLabel* Label9 = nullptr;  // income of the previous month
    QLabel* Label10 = nullptr; // expense of the previous month
    Chart* DBChart1 = nullptr; // Series1 red, Series2 green
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Image5 = nullptr;
    QLabel* Image6 = nullptr;
    QLabel* Image7 = nullptr;

protected:
    void FormCreate() override;

private:
    void createLabels();
    void createChart();
    void createChartButtons();
    void fillLabels();
    void showTotalBalance();
    void showAccountBalances();
    void showFirstSeriesAlone(Query& query, const QString& sql);
    void bindSeries(int series, Query& query, const QString& sql);

    Query ADOQuery3;
    Query ADOQuery4;
    Query ADOQuery5;
    Query ADOQuery6;
    Query ADOQuery7;
    Query ADOQuery8;
    Query ADOQuery9;
    Query ADO_a;
    Query ADO_b;
};
