#pragma once

#include "billbook.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QWidget>

#include <array>
#include <vector>

class Connection;

// The panels the bill import page lays over its preview: the column mapping of a bill
// of unknown layout, the learned rules and the past imports.

// A row of a lookup table: accounts, members or minor categories.
struct NamedId
{
    int id = 0;
    QString name;
};
using NamedIds = std::vector<NamedId>;

// The rows of `sql`, which gives `id` and `name`, in its order.
NamedIds loadNamedIds(Connection& connection, const QString& sql);
// The name of `id`, empty when it is not among them.
QString nameOf(const NamedIds& rows, std::optional<int> id);
// A drop-down of the names with their ids; `id` chosen, none when it is not among them.
void fillChoices(QComboBox* box, const NamedIds& rows, std::optional<int> id);

// What the page offers to pick from: accounts, members and the minor categories of both
// trees, read once when the page opens.
struct BookChoices
{
    NamedIds accounts;
    NamedIds members;
    NamedIds incomeCategories;
    NamedIds expenseCategories;

    static BookChoices load(Connection& connection);
    const NamedIds& categories(bool income) const
    {
        return income ? incomeCategories : expenseCategories;
    }
};

// The column mapping for a bill the reader did not know: its first rows, the title row
// and which column holds what. Shown until the user accepts or cancels it.
class MappingPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit MappingPanel(QWidget* parent);

    // Shows the rows of the file the reader offered to map, with its message.
    void ask(const QString& path, const BillReadError& error);
    const QString& path() const { return m_path; }
    // The mapping as chosen; nullopt (and the reason in `why`) when it cannot read a bill.
    std::optional<ColumnMapping> mapping(QString* why) const;

    QLabel* Label1 = nullptr;              // which file, and what the reader said
    QTableWidget* Grid1 = nullptr;         // the first rows of the file
    QSpinBox* SpinEdit1 = nullptr;         // the title row, 1-based
    std::array<QComboBox*, 7> Fields = {}; // one per MappingFields entry
    QLineEdit* Edit1 = nullptr;            // the date format, empty for the usual forms
    QPushButton* Button1 = nullptr;        // 确定
    QPushButton* Button2 = nullptr;        // 取消

signals:
    void accepted();
    void cancelled();

private:
    void createFieldInputs();
    void showRows();
    void fillFieldChoices();

    QString m_path;
    std::vector<QStringList> m_rows;
};

// The learned rules: payment method to account, counterparty or word to category. The
// pattern and the target of each can be changed, a rule deleted.
class RulesPanel final : public QWidget
{
    Q_OBJECT

public:
    RulesPanel(BillBook& book, const BookChoices& choices, QWidget* parent);

    // The rules anew, then the panel shown.
    void open();
    // 保存: every row's pattern and target as the user left them.
    void save();
    // 删除: the current row's rule, after the question.
    void removeCurrent();

    QTableWidget* Grid1 = nullptr;
    QPushButton* Button1 = nullptr; // 保存
    QPushButton* Button2 = nullptr; // 删除
    QPushButton* Button3 = nullptr; // 返回

signals:
    // The rules changed: the page proposes anew.
    void changed();

private:
    void showRule(int row, const ImportRule& rule);
    const NamedIds& targets(const ImportRule& rule) const;

    BillBook& m_book;
    const BookChoices& m_choices;
    std::vector<ImportRule> m_rules;
};

// The past imports, newest first, and the undo of one as a whole.
class PastImportsPanel final : public QWidget
{
    Q_OBJECT

public:
    PastImportsPanel(BillBook& book, QWidget* parent);

    void open();
    // 撤销所选导入: after the question; when a record was changed since, says which and
    // leaves everything as it is.
    void undoCurrent();

    QTableWidget* Grid1 = nullptr;
    QPushButton* Button1 = nullptr; // 撤销所选导入
    QPushButton* Button2 = nullptr; // 返回

signals:
    void undone();

private:
    BillBook& m_book;
    std::vector<PastImport> m_imports;
};
