#pragma once

#include "db/recordset.h"
#include "family/memberreports.h"
#include "pageidentity.h"
#include "ui/datagrid.h"
#include "ui/linkedlists.h"
#include "ui/page.h"
#include "ui/reportrange.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRect>

#include <optional>

// Everything that tells the flow report from the daily report; the pages are otherwise
// the same.
struct DayReportKind
{
    // Where the 从 / 到 range sits.
    ReportRange::Places rangePlaces;
    QRect refreshButton;
    // The member filter left of the range; none for a report of everyone.
    std::optional<QRect> memberFilter;
};

extern const DayReportKind FlowReport;
extern const DayReportKind DailyReport;

// A day report: for a date range (and for everyone or one member, where the page has the
// filter), one line per day with the day's income and expense totals, and beside it the
// income and expense records of the day the user stands on.
class DayReport : public Page
{
    Q_OBJECT

public:
    DayReport(const DayReportKind& kind, PageIdentity identity, QWidget* parent);

    // 刷新: the day totals of the range and the member chosen now, through the scratch
    // table s_ls.
    void refresh();

    QComboBox* memberBox = nullptr; // the member filter, on the daily report only
    DataGrid* dayGrid = nullptr;
    DataGrid* incomeGrid = nullptr;  // income records of the current day
    DataGrid* expenseGrid = nullptr; // expense records of the current day
    QLabel* fromLabel = nullptr;
    QDateEdit* fromPicker = nullptr; // 从
    QLabel* toLabel = nullptr;
    QDateEdit* toPicker = nullptr; // 到
    QPushButton* refreshButton = nullptr;
    QLabel* Image2 = nullptr; // side tabs, top to bottom
    QLabel* Image3 = nullptr;

protected:
    void FormCreate() override;

private:
    void createGrids();
    void linkDayRecords();
    void createSideTabs();
    std::optional<QString> member() const;

    RecordSet m_dayTotals;
    RecordSet m_incomeRecords;
    RecordSet m_expenseRecords;
    std::optional<MemberReports::MemberFilter> m_filter;
    ReportRange m_range;
    MasterDetailLink* m_dayRecords = nullptr;
};
