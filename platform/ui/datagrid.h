#pragma once

#include "recordsetmodel.h"

#include <QColor>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRect>
#include <QTableView>

#include <vector>

class GridFooter;

// The list grid of the pages, bound to a RecordSet (not owned): whole-row selection
// when read-only, cell editing into the RecordSet's batch when editable, the title row
// in money green, a yellow footer row with fixed texts and exact sums, the current row
// painted sky blue, money, date and lookup columns. The grid's current row is the
// RecordSet's current row.
class DataGrid final : public QTableView
{
    Q_OBJECT

public:
    enum class Mode
    {
        ReadOnly, // list grids: whole rows selected, nothing editable
        Editable  // editable lists: cells edited in place, the current row sky blue
    };

    DataGrid(RecordSet& records, std::vector<GridColumn> columns, Mode mode = Mode::ReadOnly,
             QWidget* parent = nullptr);
    ~DataGrid() override;

    static QColor currentRowColor() { return QColor(166, 202, 240); }
    // Money green, the title row of every grid.
    static QColor titleRowColor() { return QColor(192, 220, 192); }

    RecordSet& records() const { return m_model->records(); }
    RecordSetModel* gridModel() const { return m_model; }

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    // Painting the current row sky blue; on by default for editable grids.
    void setCurrentRowColored(bool on);
    bool isCurrentRowColored() const { return m_currentRowColored; }
    // The first column shows the row number instead of a field.
    void setRowNumbers(bool on) { m_model->setRowNumbers(on); }
    // Renames the title of the column showing `field` while the grid shows (a report
    // that names a column after what it lists).
    void setColumnTitle(const QString& field, const QString& title);
    // Shown by default when a column has a footer.
    void setFooterVisible(bool visible);
    bool isFooterVisible() const { return m_footerVisible; }

    // What the user sees in a cell and in the footer under a column.
    QString cellText(int row, int column) const { return m_model->displayText(row, column); }
    QString footerText(int column) const { return m_model->footerText(column); }
    QWidget* footer() const;

    // Rows, values, footer and current row anew. The grid follows its RecordSet by
    // itself (opened, closed, written, cancelled); this is for a repaint forced by hand.
    void refresh();
    // Appends an empty row to the RecordSet and makes it current; returns its row, or
    // -1 when the cell being edited holds text its column refuses.
    int appendRow();
    // Deletes a row from the RecordSet's batch (not while another row's text is refused).
    void removeRow(int row);
    int currentRow() const { return records().currentRow(); }
    void setCurrentRow(int row);
    // Whether a cell editor is open.
    bool isEditing() const { return state() == EditingState; }
    using QTableView::edit;
    // Commits the cell being edited, as leaving the cell would (before a page saves).
    // Text the column cannot take is refused there and then: the conversion error box
    // shows, the editor stays open with the text for the user to put right, and the
    // result is false so that the page writes nothing.
    bool commitPendingEdit();
    // Scales the columns so that together they fill the grid's width.
    void fitColumnsToWidth();

    // A cell's or footer cell's whole text where its column is too narrow for it (the
    // cell shows it cut with "…"), shown as the tooltip over it; empty when it fits.
    QString cellToolTip(int row, int column) const;
    QString footerToolTip(int column) const;
    // `text` as a cell of `column` shows it: whole, or cut with "…" to the column.
    QString fittedText(const QString& text, int column) const;

    // Whether a cell is painted sky blue as part of the current row: every cell of it
    // except the focused cell while the grid has the focus.
    bool isPaintedAsCurrentRow(const QModelIndex& index) const;

signals:
    void currentRowChanged(int row);
    void cellClicked(int row, int column);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int footerHeight() const;
    void placeFooter();
    void applyColumnWidths();
    void fitColumns();
    void restoreCurrentRow();
    void showReloadedRows();
    void moveRecordsTo(const QModelIndex& current);
    int firstEditableColumn() const;
    QString refusalOf(QWidget* editor) const;
    void refuseEdit();
    int textRoom(int column) const;
    int neededWidth(int column) const;
    int availableWidth() const;
    void makeRoomForAmounts();

    RecordSetModel* m_model;
    GridFooter* m_footer;
    Mode m_mode = Mode::ReadOnly;
    bool m_currentRowColored = false;
    bool m_footerVisible = false;
    bool m_fitColumns = false;
    bool m_removingRow = false;
    // The cell being edited, and its editor while the text in it is refused.
    QPersistentModelIndex m_editingIndex;
    QPointer<QWidget> m_refusedEditor;
    bool m_refusalQueued = false;
    bool m_fitQueued = false;
    bool m_showingRefusal = false;
};

// A read-only report grid at its place on a page, its columns fitted to its width.
DataGrid* newReportGrid(RecordSet& records, std::vector<GridColumn> columns, const QRect& area,
                        QWidget* parent);
