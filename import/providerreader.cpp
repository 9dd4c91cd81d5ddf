/*
 * Recognises a payment service's export by its title row and reads the rows below it into bill
 * lines. findLayout tries each of the first 60 rows against every layout until one row holds all
 * of a layout's required titles. The column places found for that row go into a RowReader, which
 * checks the date, amount and 收/支 of each row and then classifies the line from its status, type
 * and direction. readProviderTable feeds it every non-blank row until a footer, and finally links
 * refunds to payments through shared merchant numbers.
 */
#include "providerreader.h"

#include "billfields.h"
#include "providerlayouts.h"

#include <algorithm>
#include <map>
#include <variant>

using namespace Qt::Literals::StringLiterals;

namespace {

// Where each field of a layout stands in the title row found.
using ColumnPlaces = std::map<BillField, qsizetype>;

// Each column takes the first of its titles present in the row, at that title's leftmost place. A
// missing required column rejects the layout at once, while a missing optional one is simply left
// out of the map.
std::optional<ColumnPlaces> placesIn(const QStringList& titleRow, const ProviderLayout& layout)
{
    QStringList titles;
    for (const QString& cell : titleRow)
        titles << normalTitle(cell);
    ColumnPlaces places;
    for (const ProviderColumn& column : layout.columns) {
        for (const QString& title : column.titles)
            if (const qsizetype at = titles.indexOf(title); at >= 0) {
                places.emplace(column.field, at);
                break;
            }
        if (column.required && !places.contains(column.field))
            return std::nullopt;
    }
    return places;
}

// A footer below the lines: "----…" then the totals of the older 支付宝 exports.
bool isFooter(const QStringList& cells)
{
    return !cells.isEmpty() && cleanCell(cells.front()).startsWith(u"---"_s);
}

bool isBlank(const QStringList& cells)
{
    // A row with no cells at all also counts as blank.
    return std::all_of(cells.begin(), cells.end(),
                       [](const QString& cell) { return cleanCell(cell).isEmpty(); });
}

// Reads one row of a recognised table into a line, or says why it does not read.
class RowReader
{
public:
    RowReader(const ProviderLayout& layout, ColumnPlaces places)
        : m_layout(layout), m_places(std::move(places))
    {
    }

    // The line, or the reason it does not read.
    std::variant<BillLine, BadBillLine> read(const BillTableRow& row) const
    {
        BillLine line;
        line.lineNumber = row.lineNumber;
        const QString dateText = cell(row, BillField::Date);
        const auto date = readBillDate(dateText);
        if (!date)
            return BadBillLine{row.lineNumber, badDateReason(dateText)};
        line.date = *date;
        const QString amountText = cell(row, BillField::Amount);
        const auto amount = readBillAmount(amountText);
        // Amounts must be unsigned, since the 收/支 column carries the direction; zero is accepted.
        if (!amount || *amount < Money())
            return BadBillLine{row.lineNumber, badAmountReason(amountText)};
        line.amount = *amount;
        const QString directionText = cell(row, BillField::Direction);
        const auto direction = directionOf(directionText);
        // Matching is exact on the cleaned text, so an empty cell reads as Neutral through the
        // empty entry in the directions table.
        if (!direction)
            return BadBillLine{row.lineNumber, u"收/支无法识别：%1"_s.arg(directionText)};
        line.direction = *direction;
        line.counterparty = cell(row, BillField::Counterparty);
        line.description = cell(row, BillField::Description);
        line.paymentMethod = cell(row, BillField::PaymentMethod);
        line.status = cell(row, BillField::Status);
        line.transactionNumber = cell(row, BillField::TransactionNumber);
        line.merchantNumber = cell(row, BillField::MerchantNumber);
        line.kind = kindOf(line, cell(row, BillField::Type));
        // Only the text before the first underscore names the payment: a refund numbered "ABC_7"
        // points at "ABC".
        if (line.kind == BillLineKind::Refund && m_layout.refundNumberExtendsPayment &&
            line.transactionNumber.contains(u'_'))
            line.refundOf = line.transactionNumber.section(u'_', 0, 0);
        return line;
    }

private:
    QString cell(const BillTableRow& row, BillField field) const
    {
        const auto place = m_places.find(field);
        if (place == m_places.end())
            return QString();
        // A row shorter than the title row yields an empty string for the missing column.
        QString text = cleanCell(row.cells.value(place->second));
        // The direction cell keeps the empty mark, so 微信支付's "/" still reaches the directions
        // table and reads as Neutral.
        if (field != BillField::Direction && !m_layout.emptyMark.isEmpty() &&
            text == m_layout.emptyMark)
            return QString();
        return text;
    }

    std::optional<BillDirection> directionOf(const QString& text) const
    {
        for (const auto& [word, direction] : m_layout.directions)
            if (word == text)
                return direction;
        return std::nullopt;
    }

    // The steps run in order and each may override the one before. The first status whose prefix
    // matches sets the kind; a type containing the refund word then makes any non-expense line a
    // refund. A refund on the 支出 side goes back to being a payment, and a payment that moved no
    // money becomes Neutral. A Closed line stays Closed through every step.
    BillLineKind kindOf(const BillLine& line, const QString& type) const
    {
        BillLineKind kind = BillLineKind::Payment;
        for (const ProviderStatus& status : m_layout.statuses)
            if (line.status.startsWith(status.prefix)) {
                kind = status.kind;
                break;
            }
        if (!m_layout.refundTypeWord.isEmpty() && type.contains(m_layout.refundTypeWord) &&
            line.direction != BillDirection::Expense)
            kind = BillLineKind::Refund;
        // The payment a refund gave money back for keeps its 支出 and may carry the
        // refund's status: it is still the payment.
        if (kind == BillLineKind::Refund && line.direction == BillDirection::Expense)
            kind = BillLineKind::Payment;
        if (kind == BillLineKind::Payment && line.direction == BillDirection::Neutral)
            kind = BillLineKind::Neutral;
        return kind;
    }

    // The layout is held by reference, so the reader must not outlive it; the layouts come from
    // providerLayouts' static list.
    const ProviderLayout& m_layout;
    const ColumnPlaces m_places;
};

// The layout and title row of a table, when a layout's title row is among its first rows.
struct FoundLayout
{
    const ProviderLayout* layout = nullptr;
    std::size_t titleRow = 0;
    ColumnPlaces places;
};

std::optional<FoundLayout> findLayout(const BillTable& table)
{
    // The export information above the title row is a few dozen lines at most.
    const std::size_t searched = std::min<std::size_t>(table.size(), 60);
    // Rows are tried in order, and within a row the layouts in providerLayouts' order, so the
    // first row matching any layout decides.
    for (std::size_t row = 0; row < searched; ++row)
        for (const ProviderLayout& layout : providerLayouts())
            if (auto places = placesIn(table[row].cells, layout))
                return FoundLayout{&layout, row, std::move(*places)};
    return std::nullopt;
}

} // namespace

std::optional<Bill> readProviderTable(const BillTable& table)
{
    const auto found = findLayout(table);
    if (!found)
        return std::nullopt;
    Bill bill;
    bill.provider = found->layout->provider;
    const RowReader reader(*found->layout, found->places);
    // Rows after a footer are never read, even when they look like lines.
    for (std::size_t row = found->titleRow + 1; row < table.size(); ++row) {
        if (isFooter(table[row].cells))
            break;
        if (isBlank(table[row].cells))
            continue;
        addReadRow(bill, reader.read(table[row]));
    }
    // Pairing runs only once all lines exist, because a refund may come before its payment in the
    // table.
    pairRefundsByMerchantNumber(bill.lines);
    return bill;
}

void pairRefundsByMerchantNumber(std::vector<BillLine>& lines)
{
    // emplace keeps the first payment seen for a merchant number; later payments that share it are
    // ignored.
    std::map<QString, QString> paymentByMerchantNumber;
    for (const BillLine& line : lines)
        if (line.kind == BillLineKind::Payment && !line.merchantNumber.isEmpty())
            paymentByMerchantNumber.emplace(line.merchantNumber, line.transactionNumber);
    for (BillLine& line : lines) {
        // Refunds already linked through an underscore number keep that link.
        if (line.kind != BillLineKind::Refund || !line.refundOf.isEmpty())
            continue;
        const auto payment = paymentByMerchantNumber.find(line.merchantNumber);
        // A refund whose merchant number is empty finds nothing, since empty numbers never enter
        // the map. A match carrying the refund's own transaction number is not taken as its
        // payment.
        if (payment != paymentByMerchantNumber.end() && payment->second != line.transactionNumber)
            line.refundOf = payment->second;
    }
}
