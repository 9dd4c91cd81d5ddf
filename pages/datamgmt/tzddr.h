#pragma once

#include "billbook.h"
#include "billpanels.h"
#include "ui/page.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <vector>

class CategoryPicker;
struct CategoryTable;

// Bill import: bills exported by 支付宝, 微信支付 and the banks read into a preview with
// what the program proposes for each line, the proposals corrected where the rules got
// them wrong (each correction teaches the rules), then the ticked lines imported in one
// transaction. Nothing is written to the records before 导入; a past import can be
// undone as a whole.
class Tzddr final : public Page
{
    Q_OBJECT

public:
    explicit Tzddr(QWidget* parent = nullptr);

    // The preview's columns, left to right.
    enum Column
    {
        TickColumn,
        DateColumn,
        DirectionColumn,
        AmountColumn,
        CounterpartyColumn,
        DescriptionColumn,
        MethodColumn,
        AccountColumn,
        CategoryColumn,
        MemberColumn,
        RemarkColumn,
        StateColumn,
        ColumnCount
    };

    // 选择账单: reads the chosen files (beside those already shown) into the preview.
    void Button1Click();
    // 导入: the ticked lines into the book, then the summary.
    void Button2Click();
    // 撤销导入: the list of past imports.
    void Button3Click();
    // 导入规则: the list of learned rules.
    void Button4Click();

    // What the preview shows, row by row.
    const std::vector<ImportProposal>& proposals() const { return m_proposals; }

    QPushButton* Button1 = nullptr; // 选择账单
    QPushButton* Button2 = nullptr; // 导入
    QPushButton* Button3 = nullptr; // 撤销导入
    QPushButton* Button4 = nullptr; // 导入规则
    QPushButton* Button5 = nullptr; // 清空预览
    QProgressBar* ProgressBar1 = nullptr;
    QTableWidget* Grid1 = nullptr; // the preview, one row per line of the bills
    // The strip that edits the current line's proposal.
    QComboBox* ComboBox1 = nullptr;      // account
    QLineEdit* Edit1 = nullptr;          // income category, with its picker
    QLineEdit* Edit2 = nullptr;          // expense category, with its picker
    QComboBox* ComboBox2 = nullptr;      // member
    QLineEdit* Edit3 = nullptr;          // remark
    CategoryPicker* GroupBox1 = nullptr; // income categories
    CategoryPicker* GroupBox2 = nullptr; // expense categories
    QListWidget* List1 = nullptr;        // lines that did not read, with their line numbers
    QLabel* Label1 = nullptr;            // the outcome of the last import
    MappingPanel* Panel1 = nullptr;
    RulesPanel* Panel2 = nullptr;
    PastImportsPanel* Panel3 = nullptr;
    QLabel* Image2 = nullptr; // side tab: data management
    QLabel* Image3 = nullptr; // side tab: skin chooser

protected:
    void FormCreate() override;

private:
    void createToolbar();
    void createPreview();
    void createEditStrip();
    QLineEdit* addCategoryInput(const CategoryTable& table, CategoryPicker** picker);
    void createBottom();
    void createPanels();

    // Reading the files.
    void readFile(const QString& path);
    void askNextMapping();
    void mappingAccepted();
    void clearPreview();

    // The preview.
    void proposeAnew();
    void showProposals();
    void showRow(int row);
    void showBadLines();
    void showCurrentInStrip();
    ImportProposal* currentProposal();
    void tickChanged(QTableWidgetItem* item);

    // The user's choices in the strip: each one kept for its row and, for the account
    // and the category, learned as a rule for the other lines.
    void accountChosen();
    void categoryChosen(bool income);
    void memberChosen();
    void remarkEdited();
    void keepEdit(int row);

    // Importing.
    bool readyToImport();
    ImportSummary importTicked();

    BillBook m_book;
    BookChoices m_choices;
    QStringList m_files;
    std::vector<Bill> m_bills;
    std::vector<ImportProposal> m_proposals;
    // Rows the user changed, by file and line: kept when the bills are proposed anew.
    QHash<QString, ImportProposal> m_edited;
    // Files of unknown layout waiting for their column mapping.
    std::vector<std::pair<QString, BillReadError>> m_waitingForMapping;
};
