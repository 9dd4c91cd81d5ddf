/*
 * The bill import page reads bill files, asks for a column mapping for each file of unknown layout
 * in turn, has the book propose a record for every line, and lets the user tick and correct lines
 * before the ticked ones are written. The state shared across methods is m_bills and m_files (what
 * was read), m_proposals (one per grid row), m_edited (the user's choices keyed by file and line)
 * and m_waitingForMapping (files queued for the mapping panel). Files read, mappings accepted,
 * accounts and categories chosen, rule changes, undos and imports all end in proposeAnew, which
 * rebuilds the proposals and carries the user's choices over. showProposals then redraws the grid,
 * the bad-line list and the edit strip.
 */
#include "tzddr.h"

#include "bookkeeping/categorypicker.h"
#include "pageidentity.h"
#include "ui/handlers.h"
#include "ui/uiservices.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {

// The strip starts 12 px below the preview: 74 + 266 = 340, and StripTop is 352.
const QRect PreviewArea(30, 74, 870, 266);
constexpr int StripTop = 352;

const QString BillFilter = u"账单文件 (*.csv *.txt *.xls *.xlsx *.qif *.ofx *.qfx);;所有文件 (*)"_s;

struct PreviewColumn
{
    const char16_t* title;
    int width;
};
// Indexed by the grid's column number; createPreview takes each column's header and width from the
// entry at that index.
constexpr std::array<PreviewColumn, Tzddr::ColumnCount> PreviewColumns{{
    {u"导入", 40},
    {u"日期", 82},
    {u"收支", 60},
    {u"金额", 72},
    {u"交易对方", 110},
    {u"商品说明", 130},
    {u"支付方式", 110},
    {u"账户", 90},
    {u"分类", 80},
    {u"成员", 60},
    {u"备注", 150},
    {u"状态", 110},
}};

// Neutral, and any value not listed, falls through to 不计收支.
QString directionText(BillDirection direction)
{
    switch (direction) {
    case BillDirection::Income:
        return u"收入"_s;
    case BillDirection::Expense:
        return u"支出"_s;
    case BillDirection::Neutral:
        break;
    }
    return u"不计收支"_s;
}

// The state as the user reads it; a ticked refund says that it lowers the spending.
QString stateText(const ImportProposal& proposal)
{
    if (proposal.state == ProposalState::Import && proposal.line.kind == BillLineKind::Refund)
        return u"退款，冲减支出"_s;
    return proposalStateText(proposal.state);
}

QString editKey(const ImportProposal& proposal)
{
    return proposal.source + u'\n' + QString::number(proposal.line.lineNumber);
}

// What the user may change on a line, from his version onto the book's.
void keepChoices(const ImportProposal& chosen, ImportProposal& proposal)
{
    proposal.ticked = chosen.ticked;
    proposal.accountId = chosen.accountId;
    proposal.categoryId = chosen.categoryId;
    proposal.memberId = chosen.memberId;
    proposal.remark = chosen.remark;
}

// The directory is dropped, e.g. "bill.csv 第12行".
QString rowName(const ImportProposal& proposal)
{
    return u"%1 第%2行"_s.arg(QFileInfo(proposal.source).fileName()).arg(proposal.line.lineNumber);
}

// Items are created on first use and reused on every redraw; they are selectable but not editable,
// so only the tick and the strip change a line.
QTableWidgetItem* cell(QTableWidget* grid, int row, int column)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        grid->setItem(row, column, item);
    }
    return item;
}

} // namespace

// RulesPanel keeps a reference to m_choices, which stays empty until FormCreate loads it.
Tzddr::Tzddr(QWidget* parent) : Page(pageIdentity(PageClass::Tzddr), parent), m_book(connection())
{
    createToolbar();
    createPreview();
    createEditStrip();
    createBottom();
    createPanels();
    addSiblingTabs({&Image2, &Image3});
}

void Tzddr::createToolbar()
{
    Button1 = addButton(u"选择账单"_s, QRect(330, 36, 76, 25), &Tzddr::Button1Click);
    Button2 = addButton(u"导入"_s, QRect(412, 36, 60, 25), &Tzddr::Button2Click);
    Button3 = addButton(u"撤销导入"_s, QRect(478, 36, 76, 25), &Tzddr::Button3Click);
    Button4 = addButton(u"导入规则"_s, QRect(560, 36, 76, 25), &Tzddr::Button4Click);
    Button5 = addButton(u"清空预览"_s, QRect(642, 36, 76, 25), &Tzddr::clearPreview);
    // Hidden until importTicked shows it for the length of an import.
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(728, 40, 164, 17);
    ProgressBar1->hide();
}

void Tzddr::createPreview()
{
    Grid1 = new QTableWidget(0, ColumnCount, this);
    Grid1->setGeometry(PreviewArea);
    for (int c = 0; c < ColumnCount; ++c) {
        Grid1->setHorizontalHeaderItem(
            c, new QTableWidgetItem(QString::fromUtf16(PreviewColumns[std::size_t(c)].title)));
        Grid1->setColumnWidth(c, PreviewColumns[std::size_t(c)].width);
    }
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place: the tick goes through tickChanged and every other choice
    // through the strip below.
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->verticalHeader()->setDefaultSectionSize(22);
    wire(Grid1, &QTableWidget::currentCellChanged, this, OnError::Show, &Tzddr::showCurrentInStrip);
    wire(Grid1, &QTableWidget::itemChanged, this, OnError::Show, &Tzddr::tickChanged);
}

void Tzddr::createEditStrip()
{
    // The labels sit 3 px lower than the 22 px inputs beside them.
    addLabel(u"账户"_s, QPoint(40, StripTop + 3));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setGeometry(70, StripTop, 130, 22);
    // activated is emitted only for a choice the user makes, so the refill in showCurrentInStrip
    // does not reach accountChosen.
    wire(ComboBox1, &QComboBox::activated, this, OnError::Show, &Tzddr::accountChosen);
    addLabel(u"分类"_s, QPoint(212, StripTop + 3));
    // Both inputs share one place, one per category tree; showCurrentInStrip shows only the one
    // for the current line's tree.
    Edit1 = addCategoryInput(IncomeCategories, &GroupBox1);
    Edit2 = addCategoryInput(ExpenseCategories, &GroupBox2);
    addLabel(u"成员"_s, QPoint(378, StripTop + 3));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setGeometry(408, StripTop, 90, 22);
    wire(ComboBox2, &QComboBox::activated, this, OnError::Show, &Tzddr::memberChosen);
    addLabel(u"备注"_s, QPoint(510, StripTop + 3));
    Edit3 = new QLineEdit(this);
    Edit3->setGeometry(540, StripTop, 352, 22);
    // A remark longer than 250 characters cannot be typed.
    Edit3->setMaxLength(250);
    // Emitted on Enter and also when the input loses focus; remarkEdited ignores an unchanged
    // text.
    wire(Edit3, &QLineEdit::editingFinished, this, OnError::Show, &Tzddr::remarkEdited);
}

// The category of a line is picked as on the entry pages: the picker drops down over
// the preview while the user types a name or its quick code.
QLineEdit* Tzddr::addCategoryInput(const CategoryTable& table, CategoryPicker** picker)
{
    auto* input = new QLineEdit(this);
    input->setGeometry(242, StripTop, 126, 22);
    // The tree is recognised by the table's address, so only the page's own two tables give a true
    // or false here.
    const bool income = &table == &IncomeCategories;
    *picker = new CategoryPicker(
        input, table, OnError::Show, [this, income](const QString&) { categoryChosen(income); }, this);
    (*picker)->setGeometry(QRect(242, 120, 250, 228));
    // Hidden until showCurrentInStrip chooses which of the two inputs to show.
    input->hide();
    return input;
}

void Tzddr::createBottom()
{
    List1 = new QListWidget(this);
    List1->setGeometry(36, 412, 554, 56);
    Label1 = new QLabel(this);
    Label1->setGeometry(610, 412, 284, 56);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Tzddr::createPanels()
{
    Panel1 = new MappingPanel(this);
    connect(Panel1, &MappingPanel::accepted, this, [this] { mappingAccepted(); });
    // A cancelled file is not read at all; the next queued file, if any, is offered.
    connect(Panel1, &MappingPanel::cancelled, this, [this] {
        Panel1->hide();
        askNextMapping();
    });
    Panel2 = new RulesPanel(m_book, m_choices, this);
    connect(Panel2, &RulesPanel::changed, this, [this] { proposeAnew(); });
    Panel3 = new PastImportsPanel(m_book, this);
    // The undone lines are no longer in the book: the preview says so.
    connect(Panel3, &PastImportsPanel::undone, this, [this] { proposeAnew(); });
}

void Tzddr::FormCreate()
{
    // Read once; the strip and the grid resolve every id to a name through these lists.
    m_choices = BookChoices::load(connection());
    fillChoices(ComboBox1, m_choices.accounts, std::nullopt);
    fillChoices(ComboBox2, m_choices.members, std::nullopt);
    showCurrentInStrip();
}

// ---- reading the files

void Tzddr::Button1Click()
{
    const QStringList chosen =
        UiServices::instance().getOpenFileNames(this, u"选择账单文件"_s, BillFilter);
    if (chosen.isEmpty())
        return;
    for (const QString& path : chosen)
        if (!m_files.contains(path))
            readFile(path);
    // The files already read appear in the preview before the first unknown one is offered for
    // mapping.
    proposeAnew();
    askNextMapping();
}

// A file the reader refuses is named with the reason; one of unknown layout waits for
// its column mapping. Either way the other files are read.
void Tzddr::readFile(const QString& path)
{
    try {
        // The path joins m_files only once the bill has been read; a failed file can be chosen
        // again.
        m_bills.push_back(readBill(path, m_book.mappingLookup()));
        m_files << path;
    } catch (const BillReadError& refused) {
        // A file that offers a mapping is queued with its error, which the panel shows with the
        // file's first rows.
        if (refused.offersMapping())
            m_waitingForMapping.emplace_back(path, refused);
        else
            UiServices::instance().error(this,
                                         QFileInfo(path).fileName() + u"："_s + refused.message());
    }
}

void Tzddr::askNextMapping()
{
    if (m_waitingForMapping.empty())
        return;
    // Copied out before the erase, which would otherwise leave the binding pointing into the
    // vector.
    const auto [path, refused] = m_waitingForMapping.front();
    m_waitingForMapping.erase(m_waitingForMapping.begin());
    Panel1->ask(path, refused);
}

void Tzddr::mappingAccepted()
{
    QString why;
    const std::optional<ColumnMapping> mapping = Panel1->mapping(&why);
    // why holds the panel's reason, e.g. a field left without a column; the panel stays open so
    // the user can correct it.
    if (!mapping) {
        UiServices::instance().error(this, why);
        return;
    }
    // Read with the mapping before it is remembered: one that reads nothing is not kept.
    Bill bill;
    try {
        bill = readBill(Panel1->path(), *mapping);
    } catch (const BillReadError& refused) {
        UiServices::instance().error(this, refused.message());
        return;
    }
    // Remembered through m_book, so the same layout is found through mappingLookup the next time.
    m_book.rememberMapping(*mapping);
    m_bills.push_back(std::move(bill));
    m_files << Panel1->path();
    Panel1->hide();
    proposeAnew();
    askNextMapping();
}

// Only the preview's state is dropped; rules and mappings already stored in the book stay.
void Tzddr::clearPreview()
{
    m_files.clear();
    m_bills.clear();
    m_proposals.clear();
    m_edited.clear();
    m_waitingForMapping.clear();
    Panel1->hide();
    showProposals();
}

// ---- the preview

// The proposals follow the rules as they stand; the lines the user changed keep what
// he chose.
void Tzddr::proposeAnew()
{
    // A fresh proposal for every line of every bill read, from the rules as they now stand.
    std::vector<ImportProposal> fresh = m_book.propose(m_bills, loggedInMember());
    std::vector<bool> chosenByUser(fresh.size(), false);
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const auto edited = m_edited.constFind(editKey(fresh[i]));
        if (edited == m_edited.constEnd())
            continue;
        // Once in the book, the line stays as the book says, whatever was chosen before.
        if (fresh[i].state == ProposalState::AlreadyInBook) {
            m_edited.erase(edited);
            continue;
        }
        keepChoices(*edited, fresh[i]);
        chosenByUser[i] = true;
    }
    // An account the user chose may make a line the twin of a record typed by hand, or
    // no longer; the lines he did not tick himself follow.
    m_book.markLikelyDuplicates(fresh);
    // Lines the user has not touched are ticked only when the state is Import, so a
    // LikelyDuplicate line is unticked; lines in any other state keep the tick the book proposed.
    for (std::size_t i = 0; i < fresh.size(); ++i)
        if (!chosenByUser[i] && (fresh[i].state == ProposalState::Import ||
                                 fresh[i].state == ProposalState::LikelyDuplicate))
            fresh[i].ticked = fresh[i].state == ProposalState::Import;
    m_proposals = std::move(fresh);
    showProposals();
}

void Tzddr::showProposals()
{
    // The current row survives the redraw when it still exists; the blocker keeps the refill from
    // reaching tickChanged.
    const int current = Grid1->currentRow();
    {
        const QSignalBlocker quiet(Grid1);
        Grid1->setRowCount(int(m_proposals.size()));
        for (int r = 0; r < int(m_proposals.size()); ++r)
            showRow(r);
    }
    // A grid that has shrunk below the former row is left without a restored current row.
    if (current >= 0 && current < Grid1->rowCount())
        Grid1->setCurrentCell(current, 0);
    showBadLines();
    showCurrentInStrip();
}

void Tzddr::showRow(int row)
{
    const ImportProposal& p = m_proposals[std::size_t(row)];
    // Needed when called from tickChanged: setting the check state again would emit itemChanged
    // once more. The blocker nests safely inside the one in showProposals.
    const QSignalBlocker quiet(Grid1);
    QTableWidgetItem* tick = cell(Grid1, row, TickColumn);
    // A line already in the book is never imported again: its tick cannot be set.
    tick->setFlags(p.state == ProposalState::AlreadyInBook
                       ? Qt::ItemIsSelectable
                       : Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    tick->setCheckState(p.ticked ? Qt::Checked : Qt::Unchecked);
    const QString texts[ColumnCount] = {
        QString(),
        p.line.date.toString(u"yyyy-MM-dd"_s),
        directionText(p.line.direction),
        p.line.amount.format(u"0.00"_s),
        p.line.counterparty,
        p.line.description,
        p.line.paymentMethod,
        nameOf(m_choices.accounts, p.accountId),
        nameOf(m_choices.categories(p.income), p.categoryId),
        nameOf(m_choices.members, p.memberId),
        p.remark,
        stateText(p),
    };
    // An unticked line is drawn in gray, so the lines that will not be imported stand out.
    const QColor ink = p.ticked ? palette().color(QPalette::Text) : QColor(Qt::gray);
    // The tick cell shows only its check box, so the text starts at the date column.
    for (int c = DateColumn; c < ColumnCount; ++c) {
        QTableWidgetItem* item = cell(Grid1, row, c);
        item->setText(texts[c]);
        item->setForeground(ink);
    }
    // The status text from the bill is kept in full in the tooltip.
    cell(Grid1, row, StateColumn)->setToolTip(p.line.status);
}

void Tzddr::showBadLines()
{
    List1->clear();
    for (const Bill& bill : m_bills)
        for (const BadBillLine& bad : bill.badLines)
            List1->addItem(u"%1 第%2行：%3"_s.arg(QFileInfo(bill.path).fileName())
                               .arg(bad.lineNumber)
                               .arg(bad.reason));
}

ImportProposal* Tzddr::currentProposal()
{
    const int row = Grid1->currentRow();
    if (row < 0 || row >= int(m_proposals.size()))
        return nullptr;
    return &m_proposals[std::size_t(row)];
}

// The strip shows the current line's proposal; the category input of its tree is the
// one shown. Signals are held so that filling it neither learns nor opens the picker.
void Tzddr::showCurrentInStrip()
{
    const ImportProposal* p = currentProposal();
    // A line already in the book, or no current line, leaves every input disabled.
    for (QWidget* input :
         std::initializer_list<QWidget*>{ComboBox1, Edit1, Edit2, ComboBox2, Edit3})
        input->setEnabled(p != nullptr && p->state != ProposalState::AlreadyInBook);
    // Whatever picker was open closes whenever the current line changes.
    GroupBox1->hide();
    GroupBox2->hide();
    const bool income = p && p->income;
    Edit1->setVisible(income);
    Edit2->setVisible(!income);
    // setText on a category input would otherwise count as typing and drop the picker down; the
    // combos need no blocker because activated is not emitted for a refill.
    const QSignalBlocker quietIncome(Edit1), quietExpense(Edit2), quietRemark(Edit3);
    fillChoices(ComboBox1, m_choices.accounts, p ? p->accountId : std::nullopt);
    fillChoices(ComboBox2, m_choices.members, p ? p->memberId : std::nullopt);
    const QString category = p ? nameOf(m_choices.categories(income), p->categoryId) : QString();
    (income ? Edit1 : Edit2)->setText(category);
    Edit3->setText(p ? p->remark : QString());
}

void Tzddr::tickChanged(QTableWidgetItem* item)
{
    // Changes to other columns, e.g. a text set during a redraw, are ignored.
    if (item->column() != TickColumn || item->row() >= int(m_proposals.size()))
        return;
    m_proposals[std::size_t(item->row())].ticked = item->checkState() == Qt::Checked;
    // A tick changes no other line, so only this row is redrawn, not the whole preview.
    keepEdit(item->row());
    showRow(item->row());
}

void Tzddr::keepEdit(int row)
{
    const ImportProposal& p = m_proposals[std::size_t(row)];
    m_edited.insert(editKey(p), p);
}

void Tzddr::accountChosen()
{
    ImportProposal* p = currentProposal();
    if (!p || ComboBox1->currentIndex() < 0)
        return;
    // The combo carries each account's id as its item data, put there by fillChoices.
    p->accountId = ComboBox1->currentData().toInt();
    keepEdit(Grid1->currentRow());
    // The learned payment-method rule feeds straight into proposeAnew, so every other line with
    // the same payment method follows it.
    if (!p->line.paymentMethod.isEmpty())
        m_book.learnAccount(p->line.paymentMethod, *p->accountId);
    proposeAnew();
}

// The picker has put the chosen minor category's name into the input; names are unique
// within a tree.
void Tzddr::categoryChosen(bool income)
{
    ImportProposal* p = currentProposal();
    // Ignores a pick from the other tree's picker, e.g. an expense category while the current line
    // is income.
    if (!p || p->income != income)
        return;
    const QString name = (income ? Edit1 : Edit2)->text();
    for (const NamedId& category : m_choices.categories(income)) {
        // The first name that matches regardless of case wins; text that matches no name changes
        // nothing.
        if (category.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        p->categoryId = category.id;
        keepEdit(Grid1->currentRow());
        // The book gets the whole proposal along with the category, so it decides which pattern of
        // the line to learn from.
        m_book.learnCategory(*p, category.id);
        proposeAnew();
        return;
    }
}

void Tzddr::memberChosen()
{
    ImportProposal* p = currentProposal();
    if (!p || ComboBox2->currentIndex() < 0)
        return;
    // A member is not learned as a rule, so only this row is redrawn.
    p->memberId = ComboBox2->currentData().toInt();
    keepEdit(Grid1->currentRow());
    showRow(Grid1->currentRow());
}

void Tzddr::remarkEdited()
{
    ImportProposal* p = currentProposal();
    // Leaving the input without a change does not mark the line as edited by the user.
    if (!p || p->remark == Edit3->text())
        return;
    p->remark = Edit3->text();
    keepEdit(Grid1->currentRow());
    showRow(Grid1->currentRow());
}

// ---- importing

// A ticked line must say where the money went: without an account or a category the
// record would be lost to the balances and the reports.
bool Tzddr::readyToImport()
{
    QStringList incomplete;
    int ticked = 0;
    for (const ImportProposal& p : m_proposals) {
        if (!p.ticked)
            continue;
        ++ticked;
        // The member is required as well as the account and the category.
        if (!p.accountId || !p.categoryId || !p.memberId)
            incomplete << rowName(p);
    }
    if (ticked == 0) {
        UiServices::instance().error(this, u"没有勾选要导入的记录！"_s);
        return false;
    }
    if (!incomplete.isEmpty()) {
        // At most ten names are listed; with 13 incomplete lines the first 10 are shown, followed
        // by ……
        UiServices::instance().error(this, u"以下记录还没有选择账户、分类或成员，请先选择：\n"_s +
                                               incomplete.mid(0, 10).join(u'\n') +
                                               (incomplete.size() > 10 ? u"\n……"_s : QString()));
        return false;
    }
    return UiServices::instance().confirm(this, u"是否确定导入勾选的%1笔记录？"_s.arg(ticked));
}

void Tzddr::Button2Click()
{
    // With no proposals nothing has been read, so readyToImport is not asked.
    if (m_proposals.empty()) {
        UiServices::instance().error(this, u"请先选择账单文件！"_s);
        return;
    }
    if (!readyToImport())
        return;
    const ImportSummary summary = importTicked();
    const QString text =
        u"导入完成：导入%1笔（收入%2笔，合计%3；支出%4笔，合计%5），已在账本中%6笔，未导入%7笔。"_s
            .arg(summary.imported)
            .arg(summary.importedIncome)
            .arg(summary.incomeTotal.format(u"0.00"_s))
            .arg(summary.importedExpense)
            .arg(summary.expenseTotal.format(u"0.00"_s))
            .arg(summary.alreadyInBook)
            .arg(summary.leftOut);
    Label1->setText(text);
    // The imported lines now stand in the book: a second 导入 would find them there.
    proposeAnew();
    UiServices::instance().notice(this, text);
}

// The import runs beside the window with the progress bar moving; the book writes all
// ticked lines or none.
ImportSummary Tzddr::importTicked()
{
    ImportSummary summary;
    QProgressBar* bar = ProgressBar1;
    // The range starts at the number of proposals; the first progress report replaces it with the
    // total the book counts.
    bar->setRange(0, int(m_proposals.size()));
    bar->setValue(0);
    bar->show();
    // Each report is queued to the bar's own thread, so the bar is set from its event loop
    // whichever thread calls progress.
    const auto progress = [bar](int done, int total) {
        QMetaObject::invokeMethod(
            bar,
            [bar, done, total] {
                bar->setRange(0, total);
                bar->setValue(done);
            },
            Qt::QueuedConnection);
    };
    try {
        UiServices::instance().runWithProgress(this, u"正在导入账单，请稍候……"_s, [&] {
            // The book reads the ticks and choices from m_proposals and receives the paths of
            // every file read.
            summary = m_book.import(m_proposals, m_files, progress);
        });
    } catch (...) {
        bar->hide();
        throw;
    }
    bar->hide();
    return summary;
}

void Tzddr::Button3Click()
{
    // The panel reads the past imports afresh each time it opens.
    Panel3->open();
}

void Tzddr::Button4Click()
{
    Panel2->open();
}
