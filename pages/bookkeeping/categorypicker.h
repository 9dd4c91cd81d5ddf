#pragma once

#include "db/recordset.h"
#include "ui/datagrid.h"
#include "ui/handlers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>

// The category table a picker lists: its statements are the same for both, with the
// table filled in.
struct CategoryTable
{
    const char16_t* table;
};

extern const CategoryTable IncomeCategories;  // s_fl_s
extern const CategoryTable ExpenseCategories; // s_fl_z

// The drop-down under an entry page's category input: the minor categories with their
// quick codes, narrowed while the user types (name followed by quick code) or to one
// major category; a clicked row puts its name into the input and hands its parent id
// to the page.
class CategoryPicker final : public QGroupBox
{
    Q_OBJECT

public:
    using ChosenHandler = std::function<void(const QString& parentId)>;

    // `Edit1` is the page's category input, watched for clicks and text changes. Errors
    // of the full list and the search go by `listErrors`: dropped, they leave the list
    // empty; shown, they reach the standard error box and the list keeps what it showed.
    // A disabled input opens nothing: its record must not change under it.
    CategoryPicker(QLineEdit* Edit1, const CategoryTable& categories, OnError listErrors,
                   ChosenHandler chosen, QWidget* parent);

    // Click on the category input: every minor category, and the major filter's list anew.
    void Edit1Click();
    // Every change of the input's text, typed or set by the page.
    void Edit1Change();
    // The major filter changed: the minors of that major.
    void DBLookupComboboxEh3Change();
    void DBGridEh2CellClick(int row);

    // The text the quick search looks for, as a LIKE pattern: the user's % and _ are
    // ordinary characters.
    static QString searchPattern(const QString& typed);

    QWidget* Panel25 = nullptr;
    QLabel* Label55 = nullptr;
    QComboBox* DBLookupComboboxEh3 = nullptr;
    DataGrid* DBGridEh2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createFilterPanel();
    void createGrid();
    void openList(QStringView pattern, const QHash<QString, Value>& parameters = {});
    QString statement(QStringView pattern) const;
    void reloadMajors();
    template <class Load> void loadList(Load&& load);

    QLineEdit* m_input;
    const CategoryTable& m_categoryTable;
    OnError m_listErrors;
    ChosenHandler m_chosen;
    RecordSet m_categories;
};
