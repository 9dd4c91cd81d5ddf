#include "datagrid.h"

#include "core/clock.h"
#include "datepicker.h"
#include "uiservices.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int RowHeight = 22;
constexpr int TextMargin = 3;
// A line edit's margins each side of its text and the cursor's room.
constexpr int EditFieldMargins = 2 * 2 + 2;
const QColor FooterColor(255, 255, 0);

// Edits a cell with the editor its kind needs and paints the current row.
class GridDelegate final : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        switch (kindOf(index)) {
        case ColumnKind::Money:
            return createMoneyEditor(parent);
        case ColumnKind::Date:
            return createDateEditor(parent);
        case ColumnKind::Lookup:
            return createLookupEditor(parent, index);
        case ColumnKind::Int:
        case ColumnKind::Text:
            break;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (m_grid->gridModel()->column(index.column()).inputMethodOff && editor)
            editor->setAttribute(Qt::WA_InputMethodEnabled, false);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole)));
        } else if (auto* dateEdit = qobject_cast<QDateEdit*>(editor)) {
            const QDate date = index.data(Qt::EditRole).toDate();
            dateEdit->setDate(date.isValid() ? date : Clock::today());
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        // The model refuses what is not a value of the column; the old value stays.
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentIndex() >= 0)
                model->setData(index, combo->currentData());
        } else if (auto* dateEdit = qobject_cast<QDateEdit*>(editor)) {
            model->setData(index, dateEdit->date());
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            model->setData(index, line->text());
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() == QEvent::ToolTip && index.isValid()) {
            const QString whole = m_grid->cellToolTip(index.row(), index.column());
            if (!whole.isEmpty()) {
                QToolTip::showText(event->globalPos(), whole, view, option.rect);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

    // A narrow date column still shows the whole day while it is edited: the editor
    // grows until its text field, beside the drop-down button, holds the day.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        auto* dateEdit = qobject_cast<QDateEdit*>(editor);
        if (!dateEdit)
            return;
        QRect area = editor->geometry();
        // The field as the picker lays it out beside its drop-down button.
        QStyleOptionComboBox combo;
        combo.initFrom(dateEdit);
        combo.rect = QRect(QPoint(), area.size());
        combo.editable = true;
        combo.subControls = QStyle::SC_ComboBoxEditField;
        const int field = dateEdit->style()
                              ->subControlRect(QStyle::CC_ComboBox, &combo,
                                               QStyle::SC_ComboBoxEditField, dateEdit)
                              .width();
        const QString widestDay = QDate(2000, 12, 28).toString(dateEdit->displayFormat());
        const int needed = dateEdit->fontMetrics().horizontalAdvance(widestDay) + EditFieldMargins;
        area.setWidth(area.width() + std::max(0, needed - field));
        editor->setGeometry(area);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!m_grid->isPaintedAsCurrentRow(index))
            return;
        // The selection highlight would cover the colour, so the cell is drawn unselected.
        option->backgroundBrush = DataGrid::currentRowColor();
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        option->palette.setColor(QPalette::Text, Qt::black);
    }

private:
    ColumnKind kindOf(const QModelIndex& index) const
    {
        return m_grid->gridModel()->column(index.column()).kind;
    }

    static QWidget* createMoneyEditor(QWidget* parent)
    {
        auto* editor = new QLineEdit(parent);
        // Amounts are typed half-width whatever input method the user has on.
        editor->setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhPreferNumbers |
                                    Qt::ImhNoPredictiveText);
        editor->setAttribute(Qt::WA_InputMethodEnabled, false);
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        editor->setFrame(false);
        return editor;
    }

    static QWidget* createDateEditor(QWidget* parent)
    {
        QDateEdit* editor = newDatePicker(parent);
        editor->setFrame(false);
        return editor;
    }

    QWidget* createLookupEditor(QWidget* parent, const QModelIndex& index) const
    {
        auto* editor = new QComboBox(parent);
        const QString& field = m_grid->gridModel()->column(index.column()).field;
        for (const auto& [id, name] : m_grid->records().lookupList(field))
            editor->addItem(name, qlonglong(id.toInt()));
        // A name picked from the list is taken at once, as a lookup drop-down does.
        auto* self = const_cast<GridDelegate*>(this);
        QObject::connect(editor, &QComboBox::activated, self,
                         [self, editor] { emit self->commitData(editor); });
        return editor;
    }

    DataGrid* m_grid;
};

} // namespace

// The title row in money green, flat, with the grid's lines between the titles.
class GridHeader final : public QHeaderView
{
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        painter->save();
        painter->fillRect(rect, DataGrid::titleRowColor());
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->setPen(Qt::black);
        painter->drawText(rect.adjusted(TextMargin, 0, -TextMargin, 0), Qt::AlignCenter,
                          model()->headerData(logicalIndex, orientation()).toString());
        painter->restore();
    }
};

// The yellow footer row under the grid: one cell per column, aligned with the
// columns and scrolled sideways with them.
class GridFooter final : public QWidget
{
public:
    explicit GridFooter(DataGrid* grid) : QWidget(grid), m_grid(grid)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Yellow under the columns only; beyond them the grid's empty background.
        painter.fillRect(rect(), palette().color(QPalette::Base));
        const QHeaderView* header = m_grid->horizontalHeader();
        const int columnsEnd = header->length() - header->offset();
        painter.fillRect(QRect(0, 0, columnsEnd, height()), FooterColor);
        const QColor lineColor = palette().color(QPalette::Mid);
        painter.setPen(lineColor);
        painter.drawLine(0, 0, width(), 0);
        const RecordSetModel* model = m_grid->gridModel();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const QRect cell(header->sectionViewportPosition(column), 1,
                             header->sectionSize(column), height() - 1);
            painter.setPen(lineColor);
            painter.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            painter.setPen(Qt::black);
            painter.drawText(cell.adjusted(TextMargin, 0, -TextMargin, 0),
                             int(model->alignment(column)),
                             m_grid->fittedText(model->footerText(column), column));
        }
    }

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        auto* help = static_cast<QHelpEvent*>(event);
        const int column = m_grid->horizontalHeader()->logicalIndexAt(help->pos().x());
        const QString whole = column < 0 ? QString() : m_grid->footerToolTip(column);
        if (whole.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), whole, this);
        return true;
    }

private:
    DataGrid* m_grid;
};

DataGrid::DataGrid(RecordSet& records, std::vector<GridColumn> columns, Mode mode, QWidget* parent)
    : QTableView(parent), m_model(new RecordSetModel(records, std::move(columns), this)),
      m_footer(new GridFooter(this))
{
    setHorizontalHeader(new GridHeader(this));
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(RowHeight);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    setHorizontalScrollMode(ScrollPerPixel);
    setMode(mode);
    setFooterVisible(m_model->hasFooter());

    const auto repaintFooter = [this] { m_footer->update(); };
    connect(m_model, &QAbstractItemModel::dataChanged, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, m_footer, repaintFooter);
    connect(m_model, &QAbstractItemModel::modelReset, m_footer, repaintFooter);
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, repaintFooter);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, repaintFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, repaintFooter);
    // New figures may be wider than their columns. Once per turn: a page that rewrites a
    // column row by row would otherwise measure the whole list for every row.
    const auto fitAmounts = [this] {
        if (m_fitQueued)
            return;
        m_fitQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_fitQueued = false;
                makeRoomForAmounts();
            },
            Qt::QueuedConnection);
    };
    connect(m_model, &QAbstractItemModel::dataChanged, this, fitAmounts);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, fitAmounts);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, fitAmounts);
    // Whoever opened, wrote or cancelled the rows, the grid shows them as they are now.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::showReloadedRows);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(index.row(), index.column()); });

    applyColumnWidths();
    restoreCurrentRow();
}

DataGrid::~DataGrid() = default;

QWidget* DataGrid::footer() const
{
    return m_footer;
}

void DataGrid::setMode(Mode mode)
{
    m_mode = mode;
    const bool editable = mode == Mode::Editable;
    m_model->setEditable(editable);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(editable ? SelectItems : SelectRows);
    setEditTriggers(
        editable ? EditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed)
                 : EditTriggers(NoEditTriggers));
    setCurrentRowColored(editable);
}

void DataGrid::setCurrentRowColored(bool on)
{
    m_currentRowColored = on;
    viewport()->update();
}

void DataGrid::setColumnTitle(const QString& field, const QString& title)
{
    for (int column = 0; column < m_model->columnCount(); ++column)
        if (m_model->column(column).field == field)
            m_model->setHeaderData(column, Qt::Horizontal, title);
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    updateGeometries();
}

bool DataGrid::isPaintedAsCurrentRow(const QModelIndex& index) const
{
    const QModelIndex current = currentIndex();
    if (!m_currentRowColored || !current.isValid() || index.row() != current.row())
        return false;
    return !(index == current && hasFocus());
}

int DataGrid::footerHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

// QTableView lays out its viewport with no bottom margin; the footer takes a row's
// height between the viewport and the horizontal scroll bar. Putting the margin back
// relays the viewport once more, and that nested pass finds the margin already right.
void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFooter();
}

void DataGrid::placeFooter()
{
    const int height = m_footerVisible ? footerHeight() : 0;
    const QMargins margins = viewportMargins();
    if (margins.bottom() != height)
        setViewportMargins(margins.left(), margins.top(), margins.right(), height);
    const QRect area = viewport()->geometry();
    m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    m_footer->setVisible(m_footerVisible);
}

void DataGrid::applyColumnWidths()
{
    // The header forgets its hidden sections when the rows are loaded anew.
    for (int c = 0; c < m_model->columnCount(); ++c)
        setColumnHidden(c, m_model->column(c).hidden);
    if (m_fitColumns) {
        fitColumns();
    } else {
        for (int c = 0; c < m_model->columnCount(); ++c)
            setColumnWidth(c, m_model->column(c).width);
    }
    makeRoomForAmounts();
}

void DataGrid::fitColumnsToWidth()
{
    m_fitColumns = true;
    fitColumns();
}

// Each column keeps its share of the described widths; the last takes the rounding.
void DataGrid::fitColumns()
{
    const int available = isVisible() ? viewport()->width() : maximumViewportSize().width();
    // Hidden columns (carried ids) take no share of the width.
    std::vector<int> shown;
    int described = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_model->column(c).hidden)
            continue;
        shown.push_back(c);
        described += m_model->column(c).width;
    }
    if (described <= 0 || available <= 0)
        return;
    int used = 0;
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
        const int width = m_model->column(shown[i]).width * available / described;
        setColumnWidth(shown[i], width);
        used += width;
    }
    setColumnWidth(shown.back(), available - used);
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The room the layout leaves is known only now.
    applyColumnWidths();
}

// Cells keep a margin each side and the grid line on their right.
int DataGrid::textRoom(int column) const
{
    const int styleMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return columnWidth(column) - 1 - 2 * std::max(TextMargin, styleMargin);
}

QString DataGrid::fittedText(const QString& text, int column) const
{
    return fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, textRoom(column)));
}

QString DataGrid::cellToolTip(int row, int column) const
{
    const QString text = cellText(row, column);
    return fittedText(text, column) == text ? QString() : text;
}

QString DataGrid::footerToolTip(int column) const
{
    const QString text = footerText(column);
    return fittedText(text, column) == text ? QString() : text;
}

// The width a column needs to show its widest figure, its footer and its title whole.
int DataGrid::neededWidth(int column) const
{
    const int text = std::max(fontMetrics().horizontalAdvance(m_model->widestText(column)),
                              fontMetrics().horizontalAdvance(footerText(column)));
    const int title = horizontalHeader()->fontMetrics().horizontalAdvance(
        m_model->headerData(column, Qt::Horizontal).toString());
    return std::max(columnWidth(column) - textRoom(column) + text, title + 2 * TextMargin + 1);
}

// The width the columns can have without a horizontal scroll bar.
int DataGrid::availableWidth() const
{
    const QSize room = maximumViewportSize();
    const bool rowsFit = verticalHeader()->length() <= room.height();
    return room.width() -
           (rowsFit ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
}

// A money column too narrow for its figures takes the room the layout leaves: the free
// width right of the columns, then what number and date columns have beyond their own
// needs. Text columns keep their widths; whatever still does not fit is shown cut with
// "…" and whole in its tooltip.
void DataGrid::makeRoomForAmounts()
{
    const int count = m_model->columnCount();
    std::vector<int> shortOf(count, 0);
    std::vector<int> spareIn(count, 0);
    int used = 0;
    for (int c = 0; c < count; ++c) {
        if (isColumnHidden(c))
            continue;
        used += columnWidth(c);
        const ColumnKind kind = m_model->column(c).kind;
        if (kind == ColumnKind::Text || kind == ColumnKind::Lookup ||
            (m_model->hasRowNumbers() && c == 0))
            continue;
        const int need = neededWidth(c) - columnWidth(c);
        if (need > 0 && kind == ColumnKind::Money)
            shortOf[c] = need;
        else if (need < 0)
            spareIn[c] = -need;
    }
    int free = std::max(0, availableWidth() - used);
    for (int c = 0; c < count; ++c) {
        int wanted = shortOf[c];
        if (wanted == 0)
            continue;
        int gained = std::min(wanted, free);
        free -= gained;
        for (int donor = 0; donor < count && gained < wanted; ++donor) {
            const int taken = std::min(wanted - gained, spareIn[donor]);
            if (taken == 0)
                continue;
            spareIn[donor] -= taken;
            setColumnWidth(donor, columnWidth(donor) - taken);
            gained += taken;
        }
        setColumnWidth(c, columnWidth(c) + gained);
    }
}

int DataGrid::firstEditableColumn() const
{
    const int row = qMax(0, currentRow());
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->flags(m_model->index(row, c)) & Qt::ItemIsEditable)
            return c;
    return 0;
}

void DataGrid::refresh()
{
    m_model->reload();
}

void DataGrid::showReloadedRows()
{
    applyColumnWidths();
    restoreCurrentRow();
}

void DataGrid::restoreCurrentRow()
{
    const int row = records().currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    const int column = m_mode == Mode::Editable ? firstEditableColumn() : 0;
    setCurrentIndex(m_model->index(row, column));
}

void DataGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = currentIndex();
    setCurrentIndex(m_model->index(row, current.isValid() ? current.column() : 0));
}

int DataGrid::appendRow()
{
    if (!commitPendingEdit())
        return -1;
    const int row = m_model->appendRecord();
    const QModelIndex index = m_model->index(row, firstEditableColumn());
    setCurrentIndex(index);
    scrollTo(index);
    return row;
}

void DataGrid::removeRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A refused text in the row that goes needs no putting right.
    if (m_refusedEditor && m_editingIndex.row() == row)
        closeEditor(m_refusedEditor, QAbstractItemDelegate::RevertModelCache);
    if (!commitPendingEdit())
        return;
    // While rows go, the view moves its current index by the numbers before the
    // removal; the RecordSet follows once the row is gone.
    m_removingRow = true;
    m_model->removeRecord(row);
    m_removingRow = false;
    const QModelIndex current = currentIndex();
    records().setCurrentRow(current.isValid() ? current.row() : m_model->rowCount() - 1);
    viewport()->update();
    emit currentRowChanged(records().currentRow());
}

bool DataGrid::commitPendingEdit()
{
    if (state() != EditingState)
        return true;
    QWidget* editor =
        indexWidget(m_editingIndex.isValid() ? QModelIndex(m_editingIndex) : currentIndex());
    if (!editor)
        return true;
    if (!refusalOf(editor).isEmpty()) {
        m_refusedEditor = editor;
        refuseEdit();
        return false;
    }
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// While a refused text waits to be put right, no other cell opens an editor.
bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (m_refusedEditor)
        return false;
    if (!QTableView::edit(index, trigger, event))
        return false;
    if (state() == EditingState)
        m_editingIndex = index;
    return true;
}

QString DataGrid::refusalOf(QWidget* editor) const
{
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || !m_editingIndex.isValid() || indexWidget(m_editingIndex) != editor)
        return QString();
    return m_model->inputRefusal(m_editingIndex.column(), line->text());
}

void DataGrid::commitData(QWidget* editor)
{
    if (!refusalOf(editor).isEmpty()) {
        m_refusedEditor = editor;
        return;
    }
    m_refusedEditor = nullptr;
    QTableView::commitData(editor);
}

// Leaving a cell whose text was refused leaves the editor open; the box comes once the
// focus change that asked to close it is over (a box inside it would fight it).
void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == m_refusedEditor && hint != QAbstractItemDelegate::RevertModelCache) {
        if (!m_refusalQueued && !m_showingRefusal) {
            m_refusalQueued = true;
            // A commit before the turn comes (a save pressed) shows the box itself.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_refusalQueued)
                        refuseEdit();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    if (editor == m_refusedEditor)
        m_refusedEditor = nullptr; // Escape: the old value stays
    QTableView::closeEditor(editor, hint);
}

// The conversion error the program shows, then back into the refused cell with its text.
void DataGrid::refuseEdit()
{
    m_refusalQueued = false;
    QWidget* editor = m_refusedEditor;
    const QString refusal = refusalOf(editor);
    if (!editor || refusal.isEmpty() || m_showingRefusal)
        return;
    if (m_editingIndex != currentIndex())
        setCurrentIndex(m_editingIndex);
    m_showingRefusal = true;
    UiServices::instance().errorBox(refusal);
    m_showingRefusal = false;
    if (m_refusedEditor == editor)
        editor->setFocus();
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_removingRow || !current.isValid())
        return;
    // The whole row changes colour, not just the cells Qt repaints.
    viewport()->update();
    if (current.row() == previous.row() && previous.isValid())
        return;
    moveRecordsTo(current);
}

void DataGrid::moveRecordsTo(const QModelIndex& current)
{
    records().setCurrentRow(current.row());
    emit currentRowChanged(current.row());
}

void DataGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void DataGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

DataGrid* newReportGrid(RecordSet& records, std::vector<GridColumn> columns, const QRect& area,
                        QWidget* parent)
{
    auto* grid = new DataGrid(records, std::move(columns), DataGrid::Mode::ReadOnly, parent);
    grid->setGeometry(area);
    grid->fitColumnsToWidth();
    return grid;
}
