/*
 * Presents a RecordSet to Qt views as a flat table whose columns are the GridColumn list. The
 * RecordSet reports resets, single-row inserts and removals, and value changes through the
 * observer callbacks, and each one becomes the matching begin/end or dataChanged signal.
 * m_fieldIndex maps each grid column to a field position and is rebuilt on every reset. Cells are
 * formatted by column kind for display, given plain values for editors, and parsed back by
 * parseInput before setData writes them. The model also supplies footer sums and totals, and the
 * widest text a column shows.
 */
#include "recordsetmodel.h"

#include <QDate>
#include <QRegularExpression>

namespace {
// Used for date columns that give no format of their own.
const QString DefaultDateFormat = QStringLiteral("yyyy-MM-dd");
// Lets fieldValue return a reference for columns that have no field.
const Value NullValue;

// An amount written with thousands separators as the grid shows it: groups of three
// digits after the first one to three ("1,234.50", "-12,345"); "1,2,3" and "1,23.4"
// are not numbers anyone writes, so they stay refused.
QString withoutThousandsSeparators(const QString& text)
{
    // Compiled once. A match needs at least one comma group, so "12,345,678.9" becomes
    // "12345678.9", while "1234" and "1,23.4" pass through unchanged to Money::parse.
    static const QRegularExpression grouped(
        QStringLiteral("^[+\\-]?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]*)?$"));
    return grouped.match(text).hasMatch() ? QString(text).remove(u',') : text;
}

// An emptied cell is an empty field: every amount of the book may be missing.
std::optional<Value> parseMoney(const QString& text, Money::Fault* fault)
{
    *fault = Money::Fault::None;
    // The text is trimmed before the empty test, so a cell holding only spaces becomes a null
    // Value and is not refused.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Value();
    // *fault was reset to None above, so a caller reads None after empty input. A refusal is
    // returned as nullopt with the fault that Money::parse reported.
    const std::optional<Money> money = Money::parse(withoutThousandsSeparators(trimmed), fault);
    return money ? std::optional<Value>(*money) : std::nullopt;
}

// Follows parseMoney's convention: a null Value means the cell was emptied and nullopt means a
// refusal. For example, " 42 " gives 42 and "4.2" is refused.
std::optional<Value> parseInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Value();
    bool ok = false;
    const qlonglong number = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Value(std::int64_t(number));
}
} // namespace

// Both helpers take the column by value and return the changed copy, so they can wrap a GridColumn
// inside a column list.
GridColumn totalsCaption(GridColumn column, const QString& caption)
{
    column.footer = FooterKind::Text;
    column.footerText = caption;
    return column;
}

GridColumn summedMoney(GridColumn column)
{
    column.kind = ColumnKind::Money;
    column.footer = FooterKind::Sum;
    return column;
}

RecordSetModel::RecordSetModel(RecordSet& records, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_records(records), m_columns(std::move(columns))
{
    resolveFields();
    // The fields are resolved before the model registers as an observer, so the first callback
    // already finds m_fieldIndex filled.
    m_records.addObserver(this);
}

RecordSetModel::~RecordSetModel()
{
    // Once recordSetDestroyed has cleared m_observing, the RecordSet is gone and is not touched.
    if (m_observing)
        m_records.removeObserver(this);
}

void RecordSetModel::recordsAboutToReset()
{
    // Each About callback opens a begin call that the following callback closes, so the RecordSet
    // must report them in pairs.
    beginResetModel();
}

// The fields are looked up again: a statement opened anew may have other columns.
void RecordSetModel::recordsReset()
{
    resolveFields();
    endResetModel();
}

void RecordSetModel::rowAboutToBeInserted(int row)
{
    // Rows arrive one at a time, each as a range from row to row.
    beginInsertRows(QModelIndex(), row, row);
}

void RecordSetModel::rowInserted(int)
{
    endInsertRows();
}

void RecordSetModel::rowAboutToBeRemoved(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
}

void RecordSetModel::rowRemoved(int)
{
    endRemoveRows();
}

void RecordSetModel::valueChanged(int row, int column)
{
    // Every grid column showing that field, the row number column aside.
    for (int c = 0; c < columnCount(); ++c)
        if (fieldIndex(c) == column)
            emit dataChanged(index(row, c), index(row, c));
}

void RecordSetModel::recordSetDestroyed()
{
    m_observing = false;
}

void RecordSetModel::setEditable(bool editable)
{
    // Views ask for the flags when an edit starts; nothing shown changes.
    m_editable = editable;
}

void RecordSetModel::setRowNumbers(bool on)
{
    m_rowNumbers = on;
    // Only the first column is repainted, over every row. With no rows an index range would be
    // invalid, so nothing is emitted.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

void RecordSetModel::resolveFields()
{
    m_fieldIndex.clear();
    for (const GridColumn& c : m_columns)
        m_fieldIndex.push_back(c.field.isEmpty() ? -1 : m_records.columnIndex(c.field));
}

int RecordSetModel::fieldIndex(int column) const
{
    return isRowNumberColumn(column) ? -1 : m_fieldIndex[column];
}

const Value& RecordSetModel::fieldValue(int row, int column) const
{
    const int field = fieldIndex(column);
    // A negative field yields the shared NullValue rather than a RecordSet read.
    return field < 0 ? NullValue : m_records.value(row, field);
}

Value RecordSetModel::cellValue(int row, int column) const
{
    const GridColumn& c = m_columns[column];
    // Calculated values are computed on every call from the whole RecordSet and the row; they are
    // never stored.
    if (c.calculated && !isRowNumberColumn(column))
        return c.calculated(m_records, row);
    return fieldValue(row, column);
}

int RecordSetModel::rowCount(const QModelIndex& parent) const
{
    // A child index has no rows, which keeps the model flat.
    return parent.isValid() ? 0 : m_records.rowCount();
}

int RecordSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString RecordSetModel::formatValue(int column, const Value& value) const
{
    // A null value shows as empty text whatever the column kind.
    if (value.isNull())
        return QString();
    const GridColumn& c = m_columns[column];
    switch (c.kind) {
    case ColumnKind::Money:
        if (c.format.isEmpty())
            return value.toMoney().toCurrencyText();
        // "General" is the one named format; any other non-empty format goes to Money::format.
        if (c.format == u"General")
            return value.toMoney().toPlainText();
        return value.toMoney().format(c.format);
    case ColumnKind::Date:
        return value.toDate().toString(c.format.isEmpty() ? DefaultDateFormat : c.format);
    case ColumnKind::Int:
        return QString::number(value.toInt());
    case ColumnKind::Text:
    case ColumnKind::Lookup:
        break;
    }
    return value.toText();
}

QString RecordSetModel::displayText(int row, int column) const
{
    if (isRowNumberColumn(column))
        return QString::number(row + 1);
    if (m_columns[column].kind == ColumnKind::Lookup)
        return fieldIndex(column) < 0 ? QString()
                                      : m_records.lookupText(row, m_columns[column].field);
    return formatValue(column, cellValue(row, column));
}

// What an editor starts from: plain number text for money (never the currency
// format, which would not parse back), the date, the id for lookups.
QVariant RecordSetModel::editValue(int row, int column) const
{
    // Editors start from the stored field, so calculated and row number columns offer a null
    // value.
    const Value& v = fieldValue(row, column);
    switch (m_columns[column].kind) {
    case ColumnKind::Money:
        return v.isNull() ? QString() : v.toMoney().toPlainText();
    case ColumnKind::Date:
        return v.isNull() ? QVariant() : QVariant(v.toDate());
    case ColumnKind::Lookup:
        // Returned as qlonglong, the form parseInput reads back with toLongLong.
        return v.isNull() ? QVariant() : QVariant(qlonglong(v.toInt()));
    case ColumnKind::Int:
        return v.isNull() ? QString() : QString::number(v.toInt());
    case ColumnKind::Text:
        break;
    }
    return v.toText();
}

// Row numbers stand at the cell's left edge, where the grid writes them over the field.
Qt::Alignment RecordSetModel::alignment(int column) const
{
    if (isRowNumberColumn(column))
        return Qt::AlignLeft | Qt::AlignVCenter;
    const ColumnKind kind = m_columns[column].kind;
    const bool number = kind == ColumnKind::Money || kind == ColumnKind::Int;
    return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QVariant RecordSetModel::data(const QModelIndex& index, int role) const
{
    // A row at or beyond the current count yields an empty QVariant.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return editValue(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(index.column()));
    default:
        return {};
    }
}

// nullopt refuses the edit. Emptied money and integer cells become a null Value, while a date that
// is not valid is refused rather than stored as empty.
std::optional<Value> RecordSetModel::parseInput(int column, const QVariant& input) const
{
    switch (m_columns[column].kind) {
    case ColumnKind::Money: {
        // The fault is not needed here; inputRefusal parses again to read it.
        Money::Fault fault;
        return parseMoney(input.toString(), &fault);
    }
    case ColumnKind::Int:
        return parseInteger(input.toString());
    case ColumnKind::Date: {
        const QDate date = input.toDate();
        return date.isValid() ? std::optional<Value>(date) : std::nullopt;
    }
    case ColumnKind::Lookup: {
        // Store the id exactly as the lookup list holds it; an id it lacks is refused.
        bool ok = false;
        const qlonglong id = input.toLongLong(&ok);
        // Each key is compared as an integer. For example, input 7 returns the list's own key
        // Value for 7, and text that does not convert matches no key.
        for (const auto& [key, name] : m_records.lookupList(m_columns[column].field))
            if (ok && key.toInt() == id)
                return key;
        return std::nullopt;
    }
    case ColumnKind::Text:
        break;
    }
    // Text is stored as typed, without trimming.
    return Value(input.toString());
}

// Returns the message to show for refused text, or empty text when it parses. Text, date and
// lookup columns are never refused here.
QString RecordSetModel::inputRefusal(int column, const QString& text) const
{
    switch (m_columns[column].kind) {
    case ColumnKind::Money: {
        Money::Fault fault;
        if (parseMoney(text, &fault))
            return QString();
        if (fault == Money::Fault::OutOfRange)
            return Money::outOfRangeMessage(text.trimmed());
        return QStringLiteral("'%1' 不是有效的浮点数值。").arg(text);
    }
    case ColumnKind::Int:
        if (parseInteger(text))
            return QString();
        return QStringLiteral("'%1' 不是有效的整数值。").arg(text);
    case ColumnKind::Text:
    case ColumnKind::Date:
    case ColumnKind::Lookup:
        break;
    }
    return QString();
}

bool RecordSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The editable flag is checked again, so a direct setData call on a column that cannot be
    // edited fails the same way an editor would.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const std::optional<Value> parsed = parseInput(index.column(), value);
    if (!parsed)
        return false;
    m_records.setValue(index.row(), fieldIndex(index.column()), *parsed);
    return true;
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Vertical headers are 1-based row numbers, derived from the row rather than stored.
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < columnCount() ? m_columns[section].title : QString();
}

bool RecordSetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                   int role)
{
    // Only horizontal titles can be changed; the vertical numbers are derived.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount() ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_columns[section].title = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const int field = fieldIndex(index.column());
    // A cell is editable only when the model is editable, the column is not readOnly and the
    // RecordSet reports the field writable.
    if (m_editable && !m_columns[index.column()].readOnly && m_records.isWritable(field))
        f |= Qt::ItemIsEditable;
    return f;
}

Money RecordSetModel::columnSum(int column) const
{
    // Whole numbers are summed as money too: exact, and shown without decimals below.
    Money sum;
    // cellValue is summed, so calculated columns add up their computed values.
    for (int row = 0; row < rowCount(); ++row)
        sum += cellValue(row, column).toMoney();
    return sum;
}

QString RecordSetModel::widestText(int column) const
{
    const ColumnKind kind = m_columns[column].kind;
    // Only numbers and dates are measured; every other column returns empty text.
    if (isRowNumberColumn(column) ||
        (kind != ColumnKind::Money && kind != ColumnKind::Int && kind != ColumnKind::Date))
        return QString();
    // Only the extremes are formatted, so long lists cost one pass of comparisons.
    int largest = -1;
    int smallest = -1;
    Value largestValue;
    Value smallestValue;
    for (int row = 0; row < rowCount(); ++row) {
        const Value value = cellValue(row, column);
        if (value.isNull())
            continue;
        if (kind == ColumnKind::Date)
            return formatValue(column, value);
        const Money amount = value.toMoney();
        // Integers are compared as money too. For example, 9.5, 1234.5 and -87000 keep 1234.5 as
        // the largest and -87000 as the smallest.
        if (largest < 0 || amount > largestValue.toMoney()) {
            largest = row;
            largestValue = value;
        }
        if (smallest < 0 || amount < smallestValue.toMoney()) {
            smallest = row;
            smallestValue = value;
        }
    }
    if (largest < 0)
        return QString();
    const QString high = formatValue(column, largestValue);
    const QString low = formatValue(column, smallestValue);
    // The longer formatted text wins; on equal length the largest value's text is used.
    return low.size() > high.size() ? low : high;
}

QString RecordSetModel::footerText(int column) const
{
    const GridColumn& c = m_columns[column];
    switch (c.footer) {
    case FooterKind::Text:
        return c.footerText;
    case FooterKind::Sum:
        if (c.kind == ColumnKind::Int)
            return columnSum(column).toPlainText();
        // Money sums go through formatValue, so the footer uses the column's own format.
        return formatValue(column, columnSum(column));
    case FooterKind::None:
        break;
    }
    return QString();
}

bool RecordSetModel::hasFooter() const
{
    for (const GridColumn& c : m_columns)
        if (c.footer != FooterKind::None)
            return true;
    return false;
}

void RecordSetModel::reload()
{
    // Runs both reset callbacks back to back, so the fields are looked up again and views reset
    // even when the RecordSet did not reset.
    recordsAboutToReset();
    recordsReset();
}

int RecordSetModel::appendRecord()
{
    // The row comes from RecordSet::append; the view learns of it only through the insert
    // callbacks.
    return m_records.append();
}

void RecordSetModel::removeRecord(int row)
{
    // A row out of range is ignored rather than passed to the RecordSet.
    if (row < 0 || row >= rowCount())
        return;
    m_records.remove(row);
}
