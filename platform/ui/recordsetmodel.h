#pragma once

#include "db/money.h"
#include "db/recordset.h"

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// How a grid column shows and edits its field.
enum class ColumnKind
{
    Text,
    Int,
    Money,
    Date,
    Lookup // the field holds an id; the column shows the RecordSet lookup's name for it
};

// What the footer row shows under a column.
enum class FooterKind
{
    None,
    Text, // the fixed footerText ("合计:", "总计：")
    Sum   // the exact sum of the column's money (or whole-number) values
};

// One grid column, described once; pages write their column lists with designated
// initializers: {.field = u"s_jine"_s, .title = u"金额"_s, .kind = ColumnKind::Money}.
struct GridColumn
{
    QString field = {}; // empty for a column without a field (the row numbers)
    QString title = {};
    int width = 80;
    ColumnKind kind = ColumnKind::Text;
    // Money: a Money::format pattern such as "￥#.00"; empty for the system currency
    // format; "General" for the plain number ("1234.5"). Date: a QDate format; empty for
    // yyyy-MM-dd.
    QString format = {};
    FooterKind footer = FooterKind::None;
    QString footerText = {};
    bool readOnly = false;
    bool hidden = false; // carried for the page (an id, a parent id), never shown
    // A text column typed half-width (a password): its editor switches the input method
    // off, as money columns always do.
    bool inputMethodOff = false;
    // A calculated column (no field): its value worked out from the row each time it is
    // shown or summed, as a record set's calculated field; never editable.
    std::function<Value(const RecordSet& records, int row)> calculated = {};
};

// The column whose footer names the sums beside it ("总计：" unless the list says
// otherwise): totalsCaption({.field = u"时间"_s, .title = u"时间"_s, .kind = ColumnKind::Date}).
GridColumn totalsCaption(GridColumn column, const QString& caption = QStringLiteral("总计："));
// A money column whose footer shows its exact sum.
GridColumn summedMoney(GridColumn column);

// A table model over a RecordSet (not owned): one model row per RecordSet row, the
// columns as described. Edits go into the RecordSet's pending batch; text that is not
// a value of the column's kind is refused and the old value stays (the grid tells the
// user why, see inputRefusal). The model follows every change of the RecordSet,
// whoever makes it.
class RecordSetModel final : public QAbstractTableModel, private RecordSetObserver
{
    Q_OBJECT

public:
    RecordSetModel(RecordSet& records, std::vector<GridColumn> columns, QObject* parent = nullptr);
    ~RecordSetModel() override;

    RecordSet& records() const { return m_records; }
    const GridColumn& column(int column) const { return m_columns[column]; }
    const std::vector<GridColumn>& columns() const { return m_columns; }

    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // The first column shows the row number (1, 2, ...) instead of a field.
    void setRowNumbers(bool on);
    bool hasRowNumbers() const { return m_rowNumbers; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // A column's title, changed while the grid shows (a report that names a column
    // after what it lists).
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Why text typed into a cell of `column` is not a value of it, as the conversion
    // error the user is shown ("'abc' 不是有效的浮点数值。"); empty when it is one.
    // Amounts may carry thousands separators ("1,234.50"); an empty cell is empty.
    QString inputRefusal(int column, const QString& text) const;

    QString displayText(int row, int column) const;
    Qt::Alignment alignment(int column) const;
    // The footer cell under `column`, and whether any column has one.
    QString footerText(int column) const;
    bool hasFooter() const;
    Money columnSum(int column) const;
    // The widest text a money, whole-number or date column shows in its rows: the
    // largest or smallest figure, or a day (digits are all of one width); empty when
    // the column shows nothing or is of another kind.
    QString widestText(int column) const;

    // Every row and value anew (the model follows the RecordSet by itself).
    void reload();
    // Appends an empty row to the RecordSet; returns its row.
    int appendRecord();
    // Deletes a row from the RecordSet (held in the batch until it is written).
    void removeRecord(int row);

private:
    int fieldIndex(int column) const;
    const Value& fieldValue(int row, int column) const;
    // The field's value, or the calculated one.
    Value cellValue(int row, int column) const;
    bool isRowNumberColumn(int column) const { return m_rowNumbers && column == 0; }
    std::optional<Value> parseInput(int column, const QVariant& input) const;
    QVariant editValue(int row, int column) const;
    QString formatValue(int column, const Value& value) const;
    void resolveFields();

    void recordsAboutToReset() override;
    void recordsReset() override;
    void rowAboutToBeInserted(int row) override;
    void rowInserted(int row) override;
    void rowAboutToBeRemoved(int row) override;
    void rowRemoved(int row) override;
    void valueChanged(int row, int column) override;
    void recordSetDestroyed() override;

    RecordSet& m_records;
    std::vector<GridColumn> m_columns;
    std::vector<int> m_fieldIndex; // RecordSet column per grid column, -1 when none
    bool m_editable = false;
    bool m_rowNumbers = false;
    bool m_observing = true;
};
