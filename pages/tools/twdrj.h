#pragma once

#include "db/recordset.h"
#include "ui/datagrid.h"
#include "ui/grideditor.h"
#include "ui/page.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

// The diary: dated entries with formatted text, listed by the month the calendar shows,
// the current entry's text in a rich-text editor with a small formatting toolbar.
class Twdrj final : public Page
{
    Q_OBJECT

public:
    explicit Twdrj(QWidget* parent = nullptr);

    // Month change: the entries of the calendar's month anew.
    void MonthCalendar1Click();
    void Button4Click(); // 增加
    void Button3Click(); // 删除
    void Button2Click(); // 保存
    void ComboBox1Change();
    void Edit1Change();
    void ToolButton10Click(); // bold
    void ToolButton9Click();  // underline
    void ToolButton11Click(); // italic
    void ToolButton17Click(); // colour
    void alignmentClick(Qt::Alignment alignment);

    // The arrows beside the size input: a step of 1 up or down from 12.
    struct UpDown
    {
        QToolButton* up = nullptr;
        QToolButton* down = nullptr;
    };

    QCalendarWidget* MonthCalendar1 = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    QTextEdit* DBRichEdit1 = nullptr;
    QWidget* ToolBar1 = nullptr;
    QComboBox* ComboBox1 = nullptr; // 字体选择
    QLineEdit* Edit1 = nullptr;     // 调整字体大小
    UpDown UpDown1;
    QToolButton* ToolButton10 = nullptr;  // 粗体
    QToolButton* ToolButton9 = nullptr;   // 下划线
    QToolButton* ToolButton11 = nullptr;  // 斜体
    QToolButton* ToolButton17 = nullptr;  // 字体颜色
    QToolButton* ToolButton13 = nullptr;  // 左对齐
    QToolButton* ToolButton14 = nullptr;  // 中对齐
    QToolButton* ToolButton15 = nullptr;  // 右对齐
    QDateEdit* DateTimePicker1 = nullptr; // the date of the next new entry
    QPushButton* Button4 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Image3 = nullptr; // side tab: calendar
    QLabel* Image2 = nullptr; // side tab: games

    RecordSet& entries() { return m_entries; }
    // The month's entries, newest first, with the year and month as :y and :m.
    static QString entriesStatement();
    // The bound values of that statement for the month of `day`.
    static QHash<QString, Value> monthParameters(const QDate& day);

protected:
    void FormCreate() override;

private:
    void createCalendarAndList();
    void createEditor();
    void createToolBar();
    QToolButton* addToolButton(int left, const QString& hint, const QIcon& icon, bool checkable,
                               std::function<void()> handler);
    void createFontControls();
    void createStyleButtons(int left);
    void createAlignmentButtons(int left);
    void createButtons();
    void createSideTabs();
    void fillFontList();

    void loadMonth(const QDate& day);
    void beginBlankEntry();
    void dropUntouchedBlankEntry();
    void forgetRemovedRows(int first, int last);
    void showCurrentEntry();
    void takeEditorText();
    void stepSize(int step);
    void mergeFormat(const QTextCharFormat& format);

    RecordSet m_entries;
    GridEditor* m_editor = nullptr;
    int m_listedYear = 0;
    int m_listedMonth = 0;
    // The blank entry begun for an empty month, dropped unwritten while nothing is typed
    // into it; each way it stops being blank is one named step.
    class UntouchedRow final
    {
    public:
        int row() const { return m_row; }
        void begin(int row) { m_row = row; }
        void forget() { m_row = -1; }
        // Rows first..last were changed: typed into, the blank entry is kept.
        void changed(int first, int last)
        {
            if (m_row >= first && m_row <= last)
                forget();
        }
        // Rows first..last are gone: the blank entry with them, or it moves up.
        void removed(int first, int last)
        {
            if (m_row >= first)
                m_row = m_row <= last ? -1 : m_row - (last - first + 1);
        }

    private:
        int m_row = -1;
    };

    UntouchedRow m_untouched;
    // True while the page itself fills the editor or a row, whose echoes are no typing;
    // only ever set through a scoped rollback, so an exception cannot leave it set.
    bool m_showingEntry = false;
    QColor m_textColor = Qt::black;
};
