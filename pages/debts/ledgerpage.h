#pragma once

#include "db/recordset.h"
#include "db/value.h"
#include "pageidentity.h"
#include "ui/chart.h"
#include "ui/datagrid.h"
#include "ui/grideditor.h"
#include "ui/linkedlists.h"
#include "ui/page.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// Everything that tells the borrowed-in ledger from the lent-out ledger; the pages are
// otherwise the same.
struct LedgerKind
{
    const char16_t* debts;       // the debt table: s_jie_r, s_jie_c
    const char16_t* repayments;  // its repayment table: s_jie_r_h, s_jie_c_h
    const char16_t* memberTitle; // the family member's column
    const char16_t* partyTitle;  // the outside person's column
    // Outstanding amounts per family member, the member's name in `memberChartLabel`.
    const char16_t* memberChartSql;
    const char16_t* memberChartLabel;
    bool memberChartOnTop;
};

extern const LedgerKind BorrowedLedger;
extern const LedgerKind LentLedger;

// A debt ledger: the family's debts of one direction with their principal, repaid and
// remaining amounts, the repayments of the selected debt under them, and two charts of
// what is still outstanding per family member and per outside person. The repaid and
// remaining amounts are recomputed from the repayment rows after every repayment change.
class LedgerPage : public Page
{
    Q_OBJECT

public:
    LedgerPage(const LedgerKind& kind, PageIdentity identity, QWidget* parent);

    const LedgerKind& kind() const { return m_kind; }
    // The id of the selected debt; Null for none or for a new, unsaved debt row.
    const Value& debtId() const { return m_repaymentsOfDebt->parentKey(); }

    void CheckBox1Click(); // 只显示未还清的
    void Button1Click();   // 增加 (debt)
    void Button2Click();   // 删除 (debt)
    void Button3Click();   // 保存 (debts)
    void Button4Click();   // 添加还款
    void Button5Click();   // 删除 (repayment)
    void Button6Click();   // 保存 (repayments)

    Chart* DBChart1 = nullptr; // upper chart
    Chart* DBChart2 = nullptr; // lower chart
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    DataGrid* DBGridEh1 = nullptr; // debts
    QLabel* Label1 = nullptr;      // the hint between the grids
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    DataGrid* DBGridEh2 = nullptr; // repayments of the selected debt
    QLabel* Image2 = nullptr;      // side tabs, top to bottom
    QLabel* Image3 = nullptr;

protected:
    void FormCreate() override;

private:
    void createCharts();
    void createDebtList();
    void createRepaymentList();
    void linkRepaymentsToDebts();
    void createSideTabs();
    QString ledgerSql(QStringView pattern) const;
    QString debtListSql() const;
    void reloadDebts();
    void reloadCharts();
    void saveDebts();
    bool debtEditsSaved();
    void recomputeSelectedDebt();
    void recomputeRemainingAmounts();
    void removeOrphanRepayments();

    const LedgerKind& m_kind;
    RecordSet m_debts;
    RecordSet m_repayments;
    GridEditor* m_debtEditor = nullptr;
    GridEditor* m_repaymentEditor = nullptr;
    MasterDetailLink* m_repaymentsOfDebt = nullptr;
    Chart* m_memberChart = nullptr;
    Chart* m_personChart = nullptr;
    bool m_onlyOutstanding = false;
};

// The borrowed-in ledger (module 10): money family members borrowed from outside people.
class Tjrjc final : public LedgerPage
{
    Q_OBJECT

public:
    explicit Tjrjc(QWidget* parent = nullptr)
        : LedgerPage(BorrowedLedger, pageIdentity(PageClass::Tjrjc), parent)
    {
    }
};

// The lent-out ledger (module 11): money family members lent to outside people.
class Tjcgl final : public LedgerPage
{
    Q_OBJECT

public:
    explicit Tjcgl(QWidget* parent = nullptr)
        : LedgerPage(LentLedger, pageIdentity(PageClass::Tjcgl), parent)
    {
    }
};
