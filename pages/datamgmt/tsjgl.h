#pragma once

#include "db/recordset.h"
#include "ui/datagrid.h"
#include "ui/page.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Data management: backup of the book to a file, restore from such a file, the income or
// expense records of a date range exported to Excel, and clearing all bookkeeping data.
// Below the buttons it says where the book is kept.
class Tsjgl final : public Page
{
    Q_OBJECT

public:
    explicit Tsjgl(QWidget* parent = nullptr);

    // 数据库备份到文件: a consistent copy of the open book.
    void Button1Click();
    // 数据库从文件还原: a sound book of this program, after the question, in place of the
    // open book, which is kept as a safety copy beside it.
    void Button2Click();
    // 数据导出到Excel: shows the export panel over the four buttons.
    void Button3Click();
    // 清空所有记账信息: after the question, the bookkeeping data in one transaction.
    void Button5Click();
    // 返回: hides the export panel.
    void Label1Click();
    // 查询: the income or expense records of the range, both days included.
    void Button43Click();
    // 导出: the records anew, then every row to an Excel workbook.
    void Button4Click();

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button5 = nullptr;
    QWidget* Panel1 = nullptr;            // the export panel
    QLabel* Label1 = nullptr;             // 返回
    QRadioButton* RadioButton1 = nullptr; // 收入
    QRadioButton* RadioButton2 = nullptr; // 支出
    QLabel* Label2 = nullptr;             // 从
    QDateEdit* d1 = nullptr;
    QLabel* Label3 = nullptr; // 到
    QDateEdit* d2 = nullptr;
    QPushButton* Button43 = nullptr;
    QPushButton* Button4 = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    QLabel* Image2 = nullptr; // side tab: skin chooser
    QLabel* Image3 = nullptr; // side tab: bill import

    // The book's file, in full, under the caption the skin draws for it.
    const QLabel* bookLocationLabel() const { return m_bookLocation; }

protected:
    void FormCreate() override;

private:
    QPushButton* addBigButton(const QString& text, int top, void (Tsjgl::*handler)());
    void createExportPanel();
    void createPanelBar();
    void createSideTabs();
    void showBookLocation();
    // Moves a control made by the page's helpers into the export panel, at its place there.
    template <class W> W* inPanel(W* control, const QPoint& at);

    RecordSet m_records;
    QLabel* m_bookLocation = nullptr;
};
