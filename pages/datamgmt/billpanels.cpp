/*
 * Panels for importing bill files, all laid over one area of the page and hidden until a call
 * shows them: one asks which columns of a file hold which field, one edits the stored import
 * rules, and one lists past imports and undoes a chosen one. The rules and past-imports panels
 * read from and write to a BillBook, reload their grid from it after each change, and then emit a
 * signal so the owner can refresh. The mapping panel keeps only the rows of the file it was asked
 * about, and its owner reads the result through mapping() after accepted. Helpers load id and name
 * lists and fill combo boxes from them.
 */
#include "billpanels.h"

#include "db/connection.h"
#include "db/query.h"
#include "ui/handlers.h"
#include "ui/uiservices.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QSignalBlocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The panels cover the preview and the strip below it.
const QRect PanelArea(30, 74, 870, 310);
// The preview shows at most eight rows, but the title row can still be any row that was read,
// since the spin box goes up to the full row count.
constexpr int RowsShown = 8;

// What a mapping can say about a column, in the order of the panel's inputs.
struct MappingField
{
    const char16_t* label;
    // A pointer to the ColumnMapping member that the input at the same index fills, so mapping()
    // can copy every combo box into its field in one loop.
    int ColumnMapping::*column;
};
// The index of each entry is also the index of its combo box in Fields; with four inputs to a
// line, entry 5 sits at left 220 + 1 * 160 = 380 and top 218 + 30 = 248.
constexpr std::array<MappingField, 7> MappingFields{{
    {u"日期", &ColumnMapping::date},
    {u"金额（负数为支出）", &ColumnMapping::amount},
    {u"收入金额", &ColumnMapping::income},
    {u"支出金额", &ColumnMapping::expense},
    {u"交易对方", &ColumnMapping::counterparty},
    {u"说明", &ColumnMapping::description},
    {u"交易号", &ColumnMapping::transactionNumber},
}};

void preparePanel(QWidget* panel)
{
    panel->setGeometry(PanelArea);
    panel->setAutoFillBackground(true);
    // Each panel stays hidden until its ask() or open() shows it and raises it above the others.
    panel->hide();
}

QTableWidget* listGrid(QWidget* parent, const QStringList& titles, const QRect& area)
{
    auto* grid = new QTableWidget(0, int(titles.size()), parent);
    grid->setGeometry(area);
    grid->setHorizontalHeaderLabels(titles);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QTableWidgetItem* readOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// A button whose click errors reach the standard box.
QPushButton* panelButton(QWidget* parent, const QString& text, const QRect& area,
                         std::function<void()> handler)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(area);
    wire(button, &QPushButton::clicked, parent, OnError::Show, std::move(handler));
    return button;
}

} // namespace

// The query must return columns named id and name, and the list keeps the order the query gives.
NamedIds loadNamedIds(Connection& connection, const QString& sql)
{
    Query rows(connection, sql);
    rows.open();
    NamedIds result;
    for (rows.first(); !rows.eof(); rows.next())
        result.push_back({int(rows.field(u"id"_s).toInt()), rows.field(u"name"_s).toText()});
    return result;
}

// Returns an empty string both for no id and for an id not in the list, so the two cases look the
// same to the caller; the search is linear.
QString nameOf(const NamedIds& rows, std::optional<int> id)
{
    if (!id)
        return {};
    for (const NamedId& row : rows)
        if (row.id == *id)
            return row.name;
    return {};
}

// Signals are blocked so that refilling fires no index-change handlers; an id that is absent or
// not in the list leaves the box with nothing chosen, because findData gives -1.
void fillChoices(QComboBox* box, const NamedIds& rows, std::optional<int> id)
{
    const QSignalBlocker quiet(box);
    box->clear();
    for (const NamedId& row : rows)
        box->addItem(row.name, row.id);
    box->setCurrentIndex(id ? box->findData(*id) : -1);
}

// The four lists fill BookChoices in the order of its members; both category queries take only
// rows whose f_id is not 0.
BookChoices BookChoices::load(Connection& connection)
{
    return {
        loadNamedIds(connection, u"select id, z_name as name from s_zhanghu order by id"_s),
        loadNamedIds(connection, u"select id, s_name as name from s_user order by id"_s),
        loadNamedIds(connection,
                     u"select id, f_name as name from s_fl_s where f_id<>0 order by id"_s),
        loadNamedIds(connection,
                     u"select id, f_name as name from s_fl_z where f_id<>0 order by id"_s),
    };
}

// ---- the column mapping

MappingPanel::MappingPanel(QWidget* parent) : QWidget(parent)
{
    preparePanel(this);
    Label1 = new QLabel(this);
    Label1->setGeometry(8, 4, 850, 34);
    Label1->setWordWrap(true);
    Grid1 = new QTableWidget(this);
    Grid1->setGeometry(8, 40, 854, 170);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    createFieldInputs();
    // The buttons only emit; the owner decides what accepted and cancelled lead to.
    Button1 = panelButton(this, u"确定"_s, QRect(700, 278, 70, 25), [this] { emit accepted(); });
    Button2 = panelButton(this, u"取消"_s, QRect(780, 278, 70, 25), [this] { emit cancelled(); });
}

void MappingPanel::createFieldInputs()
{
    auto* titleLabel = new QLabel(u"标题行："_s, this);
    titleLabel->setGeometry(8, 220, 120, 20);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setGeometry(128, 218, 70, 22);
    SpinEdit1->setMinimum(1);
    // Changing the title row rebuilds every choice list, so the columns picked so far are lost.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { fillFieldChoices(); });
    for (std::size_t i = 0; i < MappingFields.size(); ++i) {
        const int left = 220 + int(i % 4) * 160;
        const int top = 218 + int(i / 4) * 30;
        auto* label = new QLabel(QString::fromUtf16(MappingFields[i].label) + u'：', this);
        label->setGeometry(left, top + 2, 150, 20);
        label->adjustSize();
        Fields[i] = new QComboBox(this);
        // The box takes what the label leaves of 150 pixels, so a wider label gives a narrower
        // box.
        Fields[i]->setGeometry(left + label->width() + 2, top, 150 - label->width(), 22);
    }
    auto* formatLabel = new QLabel(u"日期格式："_s, this);
    formatLabel->setGeometry(8, 250, 120, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(128, 248, 70, 22);
    Edit1->setPlaceholderText(u"自动"_s);
}

void MappingPanel::ask(const QString& path, const BillReadError& error)
{
    m_path = path;
    m_rows = error.rows();
    Label1->setText(QFileInfo(path).fileName() + u"："_s + error.message() +
                    u"\n请指定标题行和各列的内容，以后同样格式的账单会自动按此读取。"_s);
    showRows();
    {
        // The blocker keeps the new range and value from refilling the choices before the rows are
        // in place; fillFieldChoices runs once, after the format is cleared.
        const QSignalBlocker quiet(SpinEdit1);
        // The maximum is at least 1 even for a file with no rows.
        SpinEdit1->setMaximum(std::max(1, int(m_rows.size())));
        SpinEdit1->setValue(1);
    }
    Edit1->clear();
    fillFieldChoices();
    show();
    raise();
}

void MappingPanel::showRows()
{
    // The column count is that of the widest row, so rows of uneven length all fit.
    int columns = 0;
    for (const QStringList& row : m_rows)
        columns = std::max(columns, int(row.size()));
    const int shown = std::min(RowsShown, int(m_rows.size()));
    Grid1->clear();
    Grid1->setColumnCount(columns);
    Grid1->setRowCount(shown);
    for (int r = 0; r < shown; ++r)
        for (int c = 0; c < int(m_rows[r].size()); ++c)
            Grid1->setItem(r, c, readOnlyItem(m_rows[r][c]));
}

// The choices name each column by its number and by its title in the chosen title row.
void MappingPanel::fillFieldChoices()
{
    const int titleIndex = SpinEdit1->value() - 1;
    const QStringList titles =
        titleIndex < int(m_rows.size()) ? m_rows[std::size_t(titleIndex)] : QStringList();
    for (QComboBox* box : Fields) {
        box->clear();
        // The -1 of this choice is what mapping() reads as a column not given.
        box->addItem(u"（无）"_s, -1);
        for (int c = 0; c < int(titles.size()); ++c)
            box->addItem(u"第%1列 %2"_s.arg(c + 1).arg(titles[c].trimmed()), c);
    }
}

// On nullopt, why holds the reason and must point to a string. A date column is required, and so
// is either an amount column or both an income and an expense column: amount -1, income 2, expense
// -1 is refused.
std::optional<ColumnMapping> MappingPanel::mapping(QString* why) const
{
    ColumnMapping chosen;
    chosen.titleRowIndex = SpinEdit1->value() - 1;
    if (chosen.titleRowIndex < int(m_rows.size()))
        for (const QString& title : m_rows[std::size_t(chosen.titleRowIndex)])
            chosen.titleRow << title.trimmed();
    for (std::size_t i = 0; i < MappingFields.size(); ++i)
        chosen.*(MappingFields[i].column) = Fields[i]->currentData().toInt();
    chosen.dateFormat = Edit1->text().trimmed();
    if (chosen.date < 0) {
        *why = u"请指定日期所在的列。"_s;
        return std::nullopt;
    }
    if (chosen.amount < 0 && (chosen.income < 0 || chosen.expense < 0)) {
        *why = u"请指定金额所在的列，或分别指定收入金额和支出金额所在的列。"_s;
        return std::nullopt;
    }
    return chosen;
}

// ---- the rules

RulesPanel::RulesPanel(BillBook& book, const BookChoices& choices, QWidget* parent)
    : QWidget(parent), m_book(book), m_choices(choices)
{
    preparePanel(this);
    Grid1 = listGrid(this, {u"类型"_s, u"收支"_s, u"支付方式、交易对方或关键词"_s, u"对应"_s},
                     QRect(8, 8, 854, 262));
    Grid1->setColumnWidth(0, 70);
    Grid1->setColumnWidth(1, 60);
    Grid1->setColumnWidth(2, 360);
    Button1 = panelButton(this, u"保存"_s, QRect(620, 278, 70, 25), [this] { save(); });
    Button2 = panelButton(this, u"删除"_s, QRect(700, 278, 70, 25), [this] { removeCurrent(); });
    Button3 = panelButton(this, u"返回"_s, QRect(780, 278, 70, 25), [this] { hide(); });
}

const NamedIds& RulesPanel::targets(const ImportRule& rule) const
{
    // Account rules choose from the accounts; other rules choose from the income or the expense
    // categories, by rule.income.
    return rule.kind == ImportRule::Kind::Account ? m_choices.accounts
                                                  : m_choices.categories(rule.income);
}

void RulesPanel::open()
{
    // m_rules keeps the rules as loaded, and save() compares the grid against it.
    m_rules = m_book.rules();
    Grid1->clearContents();
    Grid1->setRowCount(int(m_rules.size()));
    for (int r = 0; r < int(m_rules.size()); ++r)
        showRule(r, m_rules[std::size_t(r)]);
    show();
    raise();
}

void RulesPanel::showRule(int row, const ImportRule& rule)
{
    const bool account = rule.kind == ImportRule::Kind::Account;
    Grid1->setItem(row, 0, readOnlyItem(account ? u"账户"_s : u"分类"_s));
    // Account rules leave the income or expense column blank.
    Grid1->setItem(row, 1, readOnlyItem(account ? QString() : rule.income ? u"收入"_s : u"支出"_s));
    Grid1->setItem(row, 2, new QTableWidgetItem(rule.pattern));
    auto* target = new QComboBox(Grid1);
    fillChoices(target, targets(rule), rule.targetId);
    // The combo box is a cell widget, and save() reads it back by casting.
    Grid1->setCellWidget(row, 3, target);
}

void RulesPanel::save()
{
    for (int r = 0; r < int(m_rules.size()); ++r) {
        ImportRule rule = m_rules[std::size_t(r)];
        rule.pattern = Grid1->item(r, 2)->text().trimmed();
        const QVariant target = static_cast<QComboBox*>(Grid1->cellWidget(r, 3))->currentData();
        // Checking stops at the first bad row, and rules before it have already been written.
        if (rule.pattern.isEmpty() || !target.isValid()) {
            UiServices::instance().error(this, u"第%1条规则的关键词或对应项目为空。"_s.arg(r + 1));
            return;
        }
        rule.targetId = target.toInt();
        // Only rules whose pattern or target changed are written.
        if (rule.pattern != m_rules[std::size_t(r)].pattern ||
            rule.targetId != m_rules[std::size_t(r)].targetId)
            m_book.updateRule(rule);
    }
    // Reloading shows what the book now holds, not the edits in the grid.
    open();
    emit changed();
    UiServices::instance().notice(this, u"规则已保存。"_s);
}

void RulesPanel::removeCurrent()
{
    const int row = Grid1->currentRow();
    // Without a current row nothing happens and nothing is said.
    if (row < 0 || row >= int(m_rules.size()))
        return;
    if (!UiServices::instance().confirm(this, u"是否确定删除这条规则？"_s))
        return;
    m_book.deleteRule(m_rules[std::size_t(row)].id);
    open();
    emit changed();
}

// ---- the past imports

PastImportsPanel::PastImportsPanel(BillBook& book, QWidget* parent) : QWidget(parent), m_book(book)
{
    preparePanel(this);
    Grid1 = listGrid(this, {u"导入时间"_s, u"笔数"_s, u"文件"_s}, QRect(8, 8, 854, 262));
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setColumnWidth(0, 150);
    Grid1->setColumnWidth(1, 60);
    Button1 =
        panelButton(this, u"撤销所选导入"_s, QRect(660, 278, 110, 25), [this] { undoCurrent(); });
    Button2 = panelButton(this, u"返回"_s, QRect(780, 278, 70, 25), [this] { hide(); });
}

void PastImportsPanel::open()
{
    m_imports = m_book.pastImports();
    Grid1->clearContents();
    Grid1->setRowCount(int(m_imports.size()));
    for (int r = 0; r < int(m_imports.size()); ++r) {
        const PastImport& past = m_imports[std::size_t(r)];
        Grid1->setItem(r, 0, readOnlyItem(past.when.toString(u"yyyy-MM-dd hh:mm:ss"_s)));
        Grid1->setItem(r, 1, readOnlyItem(QString::number(past.records)));
        Grid1->setItem(r, 2, readOnlyItem(past.files));
    }
    if (!m_imports.empty())
        Grid1->selectRow(0);
    show();
    raise();
}

void PastImportsPanel::undoCurrent()
{
    const int row = Grid1->currentRow();
    if (row < 0 || row >= int(m_imports.size())) {
        UiServices::instance().error(this, u"请先选择要撤销的导入。"_s);
        return;
    }
    const PastImport& past = m_imports[std::size_t(row)];
    if (!UiServices::instance().confirm(this,
                                        u"是否确定撤销%1的导入？这次导入的%2笔记录将被删除。"_s
                                            .arg(past.when.toString(u"yyyy-MM-dd hh:mm:ss"_s))
                                            .arg(past.records)))
        return;
    // Undo is all or nothing: if any record of the import changed after it, none are removed, and
    // the changed ones are listed.
    const UndoResult result = m_book.undo(past.importId);
    if (!result.undone) {
        UiServices::instance().error(this,
                                     u"这次导入的以下记录在导入后被修改过，没有撤销任何记录：\n"_s +
                                         result.changed.join(u'\n'));
        return;
    }
    open();
    emit undone();
    UiServices::instance().notice(this, u"已撤销导入，删除了%1笔记录。"_s.arg(result.removed));
}
