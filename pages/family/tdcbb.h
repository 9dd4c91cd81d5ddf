#pragma once

#include "db/query.h"
#include "memberreports.h"
#include "ui/chart.h"
#include "ui/page.h"
#include "ui/reportrange.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

// The member comparison report: income against expense month by month over a date
// range, for the whole family or one member, one pair of bars per month.
class Tdcbb final : public Page
{
    Q_OBJECT

public:
    explicit Tdcbb(QWidget* parent = nullptr);

    // 刷新: the months of the range for the member chosen now, through s_renls.
    void Button56Click();

    Chart* DBChart1 = nullptr;
    QLabel* Label1 = nullptr;
    QDateEdit* DateTimePicker12 = nullptr; // 从
    QLabel* Label2 = nullptr;
    QDateEdit* DateTimePicker11 = nullptr; // 到
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button56 = nullptr;
    QLabel* Image2 = nullptr; // side tab: family members
    QLabel* Image3 = nullptr; // side tab: daily report

protected:
    void FormCreate() override;

private:
    void createChart();
    void createSideTabs();

    MemberReports::MemberFilter m_filter;
    ReportRange m_range;
    Query ADOQuery1; // the months of the chart
};
