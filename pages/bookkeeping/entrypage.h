#pragma once

#include "categorypicker.h"
#include "db/recordset.h"
#include "pageidentity.h"
#include "ui/chart.h"
#include "ui/datagrid.h"
#include "ui/page.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>

#include <optional>

// Everything that tells the income entry page from the expense entry page; the pages
// are otherwise the same.
struct EntryKind
{
    const char16_t* records;    // the record table: s_shouru, s_zhichu
    const char16_t* recordView; // its view with the names: v_shouru, v_zhichu
    const char16_t* memberLabel;
    const char16_t* memberHint;
    const char16_t* categoryHint;
    // Beside the inputs: a month figure (Label20), the figure it is compared with
    // (Label21) and the difference (Label22), each under its caption.
    const char16_t* monthFigureCaption;    // Label15
    const char16_t* comparedFigureCaption; // Label17
    int comparedFigureCaptionWidth;
    // The two figures, with the record date as :m and the chosen category's parent
    // id as :p.
    const char16_t* monthFigureSql;
    const char16_t* comparedFigureSql;
    QPoint pickerPosition;
    // The category table the picker lists and the save looks names up in.
    const CategoryTable* categories;
    // What becomes of an error loading the picker's list (a dropped one leaves it empty).
    OnError pickerErrors;
    // "", "add" or "edit": one per kind, kept for the whole run of the program.
    QString* entryMode;
};

extern const EntryKind IncomeEntry;
extern const EntryKind ExpenseEntry;

// An entry page: records of one kind added, edited and deleted one at a time, the
// records of one day listed under them, the day totals of the last seven days with
// records in a chart, and month figures beside the inputs.
class EntryPage : public Page
{
    Q_OBJECT

public:
    EntryPage(const EntryKind& kind, PageIdentity identity, QWidget* parent);

    const EntryKind& kind() const { return m_kind; }
    const QString& entryMode() const { return *m_kind.entryMode; }
    // The id of the record chosen in the day list, none before a choice or after a delete.
    std::optional<std::int64_t> recordId() const { return m_recordId; }

    void Button1Click(); // 增加
    void Button3Click(); // 修改
    void Button2Click(); // 保存
    void Button4Click(); // 删除
    void Button5Click(); // 前天
    void Button6Click(); // 今天
    void Button7Click(); // 后天
    void Button8Click(); // 查询
    void DateTimePicker1Change();
    void DBGridEh1CellClick(int row);
    // The amount key filter: whether `key` may go into the amount input.
    bool Edit2KeyPress(QChar key) const;
    void Image7Click();
    // Called by the category picker with the chosen row's parent id.
    void RefreshMonthFigures(const QString& P);

    // The calculator programs tried in turn, the first found on PATH is started.
    static const QStringList& calculatorPrograms();

    QPushButton* Button1 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Label1 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr; // record date
    QLabel* Label2 = nullptr;
    QComboBox* DBLookupComboboxEh1 = nullptr; // member
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr; // category
    QLabel* Label4 = nullptr;
    QLineEdit* Edit2 = nullptr; // amount
    QLabel* Image7 = nullptr;   // calculator
    QLabel* Label5 = nullptr;
    QComboBox* DBLookupComboboxEh2 = nullptr; // account
    QLabel* Label6 = nullptr;
    QLineEdit* Edit3 = nullptr; // remark
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label22 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr; // query date
    QPushButton* Button8 = nullptr;
    QWidget* Panel1 = nullptr;
    Chart* DBChart1 = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    CategoryPicker* GroupBox6 = nullptr;
    QLabel* L_delid = nullptr;
    QLabel* Image2 = nullptr; // side tabs
    QLabel* Image3 = nullptr;

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createButtons();
    void createInputs();
    void createFigureLabels();
    void createQueryControls();
    void createChart();
    void createDayList();
    void createSideTabs();
    static void loadChoices(QComboBox* box, const QString& sql, const QString& nameField);
    static void selectByName(QComboBox* box, const QString& name);
    QWidgetList inputs() const;
    void setInputsEnabled(bool enabled);
    void setQueryDate(const QDate& day);
    void runQuery();
    void loadChart();
    void loadRow(int row);
    void showRecordDate(const QDate& day);
    bool inputsPass();
    // The save's checks; the category id when they all pass.
    std::optional<Value> checkedCategory();
    bool refuse(const QString& text, QWidget* focus);
    void writeRecord(const Value& category);
    QString recordSql(QStringView pattern) const;
    std::optional<Money> showMonthFigure(QLabel* label, const char16_t* sql,
                                         const QString& P) const;

    const EntryKind& m_kind;
    RecordSet m_dayList;
    std::optional<std::int64_t> m_recordId;
};

// The income entry page (module 1).
class Tsrjz final : public EntryPage
{
    Q_OBJECT

public:
    explicit Tsrjz(QWidget* parent = nullptr)
        : EntryPage(IncomeEntry, pageIdentity(PageClass::Tsrjz), parent)
    {
    }
};

// The expense entry page (module 2).
class Tzcjz final : public EntryPage
{
    Q_OBJECT

public:
    explicit Tzcjz(QWidget* parent = nullptr)
        : EntryPage(ExpenseEntry, pageIdentity(PageClass::Tzcjz), parent)
    {
    }
};
