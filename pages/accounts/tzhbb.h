#pragma once

#include "db/money.h"
#include "db/query.h"
#include "db/recordset.h"
#include "ui/datagrid.h"
#include "ui/page.h"
#include "ui/reportrange.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// The account report: the income or expense records of a date range, for all accounts
// or one, beside four figures of the family's money as they stood at the opening and a
// picture rating the total balance from one to five stars. It changes nothing.
class Tzhbb final : public Page
{
    Q_OBJECT

public:
    explicit Tzhbb(QWidget* parent = nullptr);

    // The star level a total balance earns: one up to 50000 (0 and below included),
    // two above 50000, three above 200000, four above 500000, five above 800000.
    static int starLevel(Money totalBalance);

    // 查询: the records of the chosen kind, range and account anew.
    void Button1Click();

    // The star level shown, 1 to 5; 0 before the page is created.
    int shownStars() const { return m_stars; }

    QComboBox* ComboBox1 = nullptr; // 全部账户, then every account
    QLabel* Label5 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr; // 从
    QLabel* Label6 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr; // 到
    QRadioButton* RadioButton1 = nullptr; // 收入
    QRadioButton* RadioButton2 = nullptr; // 支出
    QPushButton* Button1 = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    QLabel* Label1 = nullptr; // total balance of all accounts
    QLabel* Label2 = nullptr; // money the family still owes
    QLabel* Label3 = nullptr; // money still owed to the family
    QLabel* Label4 = nullptr; // the total balance again
    QLabel* Image8 = nullptr; // the star level
    QLabel* Image2 = nullptr; // side tab: account management
    QLabel* Image3 = nullptr; // side tab: account transfer

protected:
    void FormCreate() override;

private:
    void createChoices();
    void createFigures();
    void createGrid();
    void createSideTabs();
    void fillAccountChoice();
    void fillFigures();
    void showStars(int stars);

    RecordSet ADOQuery1; // the records
    Query ADOQuery2;     // the accounts of the choice
    ReportRange m_range;
    int m_stars = 0;
};
