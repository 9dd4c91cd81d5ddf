#pragma once

#include "db/recordset.h"
#include "pageidentity.h"
#include "ui/chart.h"
#include "ui/datagrid.h"
#include "ui/grideditor.h"
#include "ui/linkedlists.h"
#include "ui/page.h"

#include <QLabel>
#include <QPushButton>

// Everything that tells the income category editor from the expense category editor.
struct CategoryKind
{
    const char16_t* categories; // the category table: s_fl_s, s_fl_z
    const char16_t* records;    // the records the chart sums: s_shouru, s_zhichu
    QPoint chartPosition;
    // Deleting a major also deletes its budget row (only expense majors have one).
    bool deletesBudgetRow;
};

extern const CategoryKind IncomeCategoryKind;
extern const CategoryKind ExpenseCategoryKind;

// A category editor: the major categories and the minors of the current major, each
// edited in place as a held batch and saved or thrown away as a whole, the quick code of
// a minor kept up with its name, the ten categories with the largest totals in a chart.
class CategoryEditor : public Page
{
    Q_OBJECT

public:
    CategoryEditor(const CategoryKind& kind, PageIdentity identity, QWidget* parent);

    const CategoryKind& kind() const { return m_kind; }
    // M: the id of the current major, Null while it is a new, unsaved row.
    const Value& currentMajorId() const { return m_minorsOfMajor->parentKey(); }

    void Button12Click(); // 增加 major
    void Button13Click(); // 删除 major
    void Button14Click(); // 保存 majors
    void Button1Click();  // 增加 minor
    void Button2Click();  // 删除 minor
    void Button3Click();  // 保存 minors
    void DBEditEh1Change(int minorRow);

    Chart* DBChart1 = nullptr;
    QPushButton* Button12 = nullptr;
    QPushButton* Button13 = nullptr;
    QPushButton* Button14 = nullptr;
    DataGrid* DBGridEh4 = nullptr; // majors
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    DataGrid* DBGridEh5 = nullptr; // minors of the current major
    QLabel* Image2 = nullptr;      // side tabs
    QLabel* Image3 = nullptr;

protected:
    void FormCreate() override;

private:
    void createMajorList();
    void createMinorList();
    void linkMinorsToMajors();
    void keepQuickCodesWithNames();
    void createChart();
    void createSideTabs();
    QString sql(QStringView pattern) const;
    void openMajors();
    void deleteCategory(RecordSet& list, int row, bool withBudgetRow);
    void addMissingBudgetRows();

    const CategoryKind& m_kind;
    RecordSet m_majors;
    RecordSet m_minors;
    GridEditor* m_majorEditor = nullptr;
    GridEditor* m_minorEditor = nullptr;
    MasterDetailLink* m_minorsOfMajor = nullptr;
};

// The income category editor (module 4).
class Tsrfl final : public CategoryEditor
{
    Q_OBJECT

public:
    explicit Tsrfl(QWidget* parent = nullptr)
        : CategoryEditor(IncomeCategoryKind, pageIdentity(PageClass::Tsrfl), parent)
    {
    }
};

// The expense category editor (module 5).
class Tzcfl final : public CategoryEditor
{
    Q_OBJECT

public:
    explicit Tzcfl(QWidget* parent = nullptr)
        : CategoryEditor(ExpenseCategoryKind, pageIdentity(PageClass::Tzcfl), parent)
    {
    }
};
