#include "categoryeditor.h"

#include "budgetrows.h"
#include "quickcode.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/query.h"
#include "ui/handlers.h"
#include "ui/twinstatements.h"
#include "ui/uiservices.h"

using namespace Qt::StringLiterals;

const CategoryKind IncomeCategoryKind{
    .categories = u"s_fl_s",
    .records = u"s_shouru",
    .chartPosition = QPoint(34, 47),
    .deletesBudgetRow = false,
};

const CategoryKind ExpenseCategoryKind{
    .categories = u"s_fl_z",
    .records = u"s_zhichu",
    .chartPosition = QPoint(34, 48),
    .deletesBudgetRow = true,
};

namespace {

// The lists select the table's own column names (the grids give the titles 项目大类,
// 项目小类 and 快速代码), so that the held batch knows which columns to write back.
const char16_t* const MajorsSql = u"select id,f_name from {categories} where f_id=0";
const char16_t* const MinorsSql =
    u"select id,f_id,f_name,f_pinyin from {categories} where f_id=:m and f_id<>0";
// Without any major the minor list shows every row of the table.
const char16_t* const AllCategoriesSql = u"select id,f_id,f_name,f_pinyin from {categories}";
const char16_t* const ChartSql =
    u"select top 10  {categories}.f_name as xxname,sum({records}.s_jine) as jine  FROM "
    u"{records} INNER JOIN {categories} ON {records}.f_fenleiid = {categories}.id   group  by "
    u"f_name order by sum(s_jine) desc";
const char16_t* const DeleteRowSql = u"delete from {categories} where id=:id";
const char16_t* const DeleteBudgetRowSql = u"delete from  s_yushuan where f_id=:id";
const char16_t* const DeleteChildrenSql = u"delete from {categories} where f_id=:id";

const QString MajorSaveFailedText = u"对不起，项目名称不能重复。"_s;
const QString MinorSaveFailedText = u"错误！不能有空行和重复的项目名称。"_s;

const QColor SkyBlue(166, 202, 240);

std::vector<GridColumn> majorColumns()
{
    return {
        {.field = u"id"_s, .width = 0, .kind = ColumnKind::Int, .hidden = true},
        {.field = u"f_name"_s, .title = u"项目大类"_s, .width = 220},
    };
}

std::vector<GridColumn> minorColumns()
{
    return {
        {.field = u"id"_s, .width = 0, .kind = ColumnKind::Int, .hidden = true},
        {.field = u"f_id"_s, .width = 0, .kind = ColumnKind::Int, .hidden = true},
        {.field = u"f_name"_s, .title = u"项目小类"_s, .width = 227},
        {.field = u"f_pinyin"_s, .title = u"快速代码"_s, .width = 238},
    };
}

// Both lists: edited in place, nothing written without the question, no success notice,
// Cancel throwing the held changes away, the empty row offered for typing never written.
GridEditor::Policy listPolicy(const QString& saveFailedText)
{
    return {.cancelDiscards = true,
            .savedText = {},
            .saveFailedText = saveFailedText,
            .dropUntouchedNewRows = true};
}

DataGrid* newEditableGrid(RecordSet& records, std::vector<GridColumn> columns, const QRect& area,
                          QWidget* parent)
{
    auto* grid = new DataGrid(records, std::move(columns), DataGrid::Mode::Editable, parent);
    grid->setGeometry(area);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->fitColumnsToWidth();
    return grid;
}

bool isRow(const RecordSet& records, int row)
{
    return row >= 0 && row < records.rowCount();
}

// Whether the grid columns `first` to `last` include the one showing `field`.
bool showsField(const RecordSetModel& model, int first, int last, const QString& field)
{
    for (int column = first; column <= last; ++column)
        if (model.column(column).field == field)
            return true;
    return false;
}

} // namespace

CategoryEditor::CategoryEditor(const CategoryKind& kind, PageIdentity identity, QWidget* parent)
    : Page(std::move(identity), parent), m_kind(kind),
      m_majors(connection(), QString::fromUtf16(kind.categories)),
      m_minors(connection(), QString::fromUtf16(kind.categories))
{
    createChart();
    createMajorList();
    createMinorList();
    linkMinorsToMajors();
    createSideTabs();
}

QString CategoryEditor::sql(QStringView pattern) const
{
    return fillTwin(pattern, {{u"categories", m_kind.categories}, {u"records", m_kind.records}});
}

void CategoryEditor::createMajorList()
{
    Button12 = addButton(u"增加"_s, QRect(371, 41, 50, 25), &CategoryEditor::Button12Click);
    Button13 = addButton(u"删除"_s, QRect(427, 41, 50, 25), &CategoryEditor::Button13Click);
    Button14 = addButton(u"保存"_s, QRect(482, 41, 50, 25), &CategoryEditor::Button14Click);
    DBGridEh4 = newEditableGrid(m_majors, majorColumns(), QRect(299, 72, 239, 401), this);
    DBGridEh4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_majorEditor = new GridEditor(*DBGridEh4, listPolicy(MajorSaveFailedText), this);
}

void CategoryEditor::createMinorList()
{
    Button1 = addButton(u"增加"_s, QRect(731, 41, 50, 25), &CategoryEditor::Button1Click);
    Button2 = addButton(u"删除"_s, QRect(787, 41, 50, 25), &CategoryEditor::Button2Click);
    Button3 = addButton(u"保存"_s, QRect(842, 41, 50, 25), &CategoryEditor::Button3Click);
    DBGridEh5 = newEditableGrid(m_minors, minorColumns(), QRect(543, 72, 353, 401), this);
    m_minorEditor = new GridEditor(*DBGridEh5, listPolicy(MinorSaveFailedText), this);
    keepQuickCodesWithNames();
}

// The minors of the current major, an empty row offered for typing a new one. Unsaved
// minors go without a question when another major is chosen; a new, unsaved major has
// no minors, nor can one be added to it. Loading errors are dropped: the list is empty.
void CategoryEditor::linkMinorsToMajors()
{
    m_minorsOfMajor = new MasterDetailLink(*DBGridEh4, OnError::Drop, this);
    m_minorsOfMajor->setEditedDetail(*m_minorEditor, sql(MinorsSql),
                                     {.parentField = u"f_id"_s,
                                      .unsaved = MasterDetailLink::UnsavedDetails::Discard,
                                      .offersNewRow = true});
    m_minorsOfMajor->bindParameter(u"m"_s, u"id"_s);
}

void CategoryEditor::keepQuickCodesWithNames()
{
    const RecordSetModel* model = DBGridEh5->gridModel();
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this, model](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (!showsField(*model, topLeft.column(), bottomRight.column(), u"f_name"_s))
                    return;
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    DBEditEh1Change(row);
            });
}

// The ten largest totals as horizontal sky-blue bars, each named by its mark with its
// total; no axis of names, no legend.
void CategoryEditor::createChart()
{
    DBChart1 = new Chart(this);
    DBChart1->setGeometry(QRect(m_kind.chartPosition, QSize(260, 425)));
    DBChart1->setKind(Chart::Kind::HorizontalBar);
    DBChart1->setSeries(0, u"Series1"_s, SkyBlue);
    DBChart1->setStyle({.marks = true,
                        .markLabels = true,
                        .markPixelSize = 11,
                        .valuePixelSize = 9,
                        .valueAngle = -90,
                        .legend = false,
                        .categoryAxis = false});
}

// The sibling tabs top to bottom: the other category editor and the category report.
void CategoryEditor::createSideTabs()
{
    addSiblingTabs({&Image2, &Image3});
}

void CategoryEditor::FormCreate()
{
    openMajors();
    if (!m_minors.isOpen())
        m_minors.open(sql(AllCategoriesSql));
    Query chart(connection());
    DBChart1->bindSeries(0, chart, sql(ChartSql), u"xxname"_s, u"jine"_s);
}

// Opening makes the first major current, which loads its minors; without any major
// no minors of a major that is gone stay in view.
void CategoryEditor::openMajors()
{
    m_majors.open(sql(MajorsSql));
}

// A minor's quick code follows its name; a name without a recognised character (an
// empty code) leaves the code as it was, typed by hand or derived before.
void CategoryEditor::DBEditEh1Change(int minorRow)
{
    runUnder(OnError::Drop, [&] {
        if (!isRow(m_minors, minorRow))
            return;
        const QString code = QuickCode(m_minors.value(minorRow, u"f_name"_s).toText());
        if (!code.isEmpty() && m_minors.value(minorRow, u"f_pinyin"_s).toText() != code)
            m_minors.setValue(minorRow, u"f_pinyin"_s, Value(code));
    });
}

void CategoryEditor::Button12Click()
{
    m_majorEditor->add();
}

// Minors are added only under a saved major, so a new minor never lands without a parent.
void CategoryEditor::Button1Click()
{
    m_minorsOfMajor->addDetailRow();
}

// Asked first, whatever is current. A saved major goes with its minors (and its budget
// row) at once; a new, unsaved row only leaves the held batch.
void CategoryEditor::Button13Click()
{
    if (!UiServices::instance().confirm(this, u"是否确定删除？"_s))
        return;
    const int row = m_majors.currentRow();
    if (!isRow(m_majors, row))
        return;
    if (m_majors.value(row, u"id"_s).isNull()) {
        DBGridEh4->removeRow(row);
        return;
    }
    deleteCategory(m_majors, row, m_kind.deletesBudgetRow);
    openMajors();
}

void CategoryEditor::Button2Click()
{
    const int row = m_minors.currentRow();
    if (!isRow(m_minors, row) || m_minors.value(row, u"id"_s).isNull())
        return;
    if (!UiServices::instance().confirm(this, u"是否确定删除？"_s))
        return;
    deleteCategory(m_minors, row, false);
    m_minorsOfMajor->reloadDetails();
}

// One transaction: a failure leaves the category, its minors and its budget row as they
// were, never half deleted. A category changed or deleted elsewhere since the list was
// loaded is refused like any write of the list. The error goes on to the standard error
// box, and the list keeps its rows.
void CategoryEditor::deleteCategory(RecordSet& list, int row, bool withBudgetRow)
{
    const QHash<QString, Value> parameters{{u"id"_s, list.value(row, u"id"_s)}};
    TransactionGuard transaction(connection());
    list.ensureStillStored(row);
    Query::exec(connection(), sql(DeleteRowSql), parameters);
    if (withBudgetRow)
        Query::exec(connection(), QString::fromUtf16(DeleteBudgetRowSql), parameters);
    Query::exec(connection(), sql(DeleteChildrenSql), parameters);
    transaction.commit();
}

// Saved or thrown away, the major list is loaded anew and its first row made current.
void CategoryEditor::Button14Click()
{
    if (m_majorEditor->save()) {
        try {
            addMissingBudgetRows();
        } catch (const DbError&) {
            UiServices::instance().notice(this, MajorSaveFailedText);
        }
    }
    openMajors();
}

void CategoryEditor::addMissingBudgetRows()
{
    // Every expense major gets its budget row, whichever editor saved.
    ::addMissingBudgetRows(connection());
}

// The minor list is not loaded anew: written rows show as stored. A minor typed in
// without a mouse press on the grid gets its parent before the write, so that it is
// never stored as a major.
void CategoryEditor::Button3Click()
{
    m_minorsOfMajor->saveDetail();
}
