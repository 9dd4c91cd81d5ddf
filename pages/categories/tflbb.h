#pragma once

#include "db/recordset.h"
#include "ui/datagrid.h"
#include "ui/linkedlists.h"
#include "ui/page.h"
#include "ui/reportrange.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// The category report: for a date range and for expenses or income, the total per major
// category, the totals per minor of the major the user stands on, and the records of the
// minor the user stands on.
class Tflbb final : public Page
{
    Q_OBJECT

public:
    explicit Tflbb(QWidget* parent = nullptr);

    // 查询: the view chosen by 收入 / 支出 and all three lists anew.
    void Button44Click();
    // The view the lists read: v_shouru or v_zhichu.
    const QString& view() const { return m_view; }

    QLabel* Label37 = nullptr;
    QDateEdit* DateTimePicker8 = nullptr; // 从
    QLabel* Label36 = nullptr;
    QDateEdit* DateTimePicker7 = nullptr; // 到
    QRadioButton* RadioButton3 = nullptr; // 收入
    QRadioButton* RadioButton4 = nullptr; // 支出
    QPushButton* Button44 = nullptr;
    DataGrid* DBGridEh13 = nullptr; // major totals
    DataGrid* DBGridEh14 = nullptr; // minor totals of the current major
    DataGrid* DBGridEh11 = nullptr; // records of the current minor
    QLabel* Image2 = nullptr;       // side tabs
    QLabel* Image3 = nullptr;

protected:
    void FormCreate() override;

private:
    void createChoice();
    void createGrids();
    void linkLists();
    void createSideTabs();
    QString sql(QStringView pattern) const;
    // The view the lists read from their next load on.
    void useView(const QString& view);

    RecordSet m_majorTotals;
    RecordSet m_minorTotals;
    RecordSet m_records;
    ReportRange m_range;
    QString m_view;
    MasterDetailLink* m_minorsOfMajor = nullptr;
    MasterDetailLink* m_recordsOfMinor = nullptr;
};
