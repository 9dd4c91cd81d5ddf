/*
 * Recognises QIF by its opening header and reads its records into bill lines. readQif splits the
 * text into lines and collects the date, amount, payee and memo fields into a QifRecord, which
 * begins on its first field line. The record becomes a line or a bad line when a "^" ends it or
 * the text runs out, unless it falls inside an !Account block. Transaction numbers are derived
 * once every line has been read.
 */
#include "qifstatement.h"

#include "billfields.h"

#include <QRegularExpression>

#include <variant>

using namespace Qt::Literals::StringLiterals;

bool looksLikeQif(const QString& text)
{
    // Only the first 200 characters, trimmed, are checked.
    const QString start = QStringView(text).left(200).trimmed().toString();
    return start.startsWith(u"!Type:"_s, Qt::CaseInsensitive) ||
           start.startsWith(u"!Account"_s, Qt::CaseInsensitive) ||
           start.startsWith(u"!Option:"_s, Qt::CaseInsensitive);
}

namespace {

int fullYear(const QString& year)
{
    const int number = year.toInt();
    if (year.size() > 2)
        return number;
    // Two-digit years pivot at 70: "26" is 2026 and "85" is 1985; longer years are taken as
    // written.
    return number < 70 ? 2000 + number : 1900 + number;
}

// QIF dates as Quicken writes them: "12/25/2026", "12/25'26", "12/25/26", " 1/ 5'26"
// (month first), "25.12.2026" (day first); and the forms every bill uses.
std::optional<QDate> readQifDate(const QString& text)
{
    // The forms shared by every bill are tried before the QIF-specific ones.
    if (const auto usual = readBillDate(text))
        return usual;
    static const QRegularExpression form(
        u"^(\\d{1,2})\\s*([/.-])\\s*(\\d{1,2})\\s*['/.-]\\s*(\\d{2,4})$"_s);
    const auto match = form.match(cleanCell(text));
    if (!match.hasMatch())
        return std::nullopt;
    int month = match.captured(1).toInt();
    int day = match.captured(3).toInt();
    // A dot after the first number means day first, as does a first number above 12. "25.12.2026"
    // and "25/12/26" both give 25 December, while "03/04/26" stays month first and gives 4 March.
    if (match.captured(2) == u"." || month > 12)
        std::swap(month, day);
    // Impossible dates such as 2/30 give an invalid QDate and read as no date.
    const QDate date(fullYear(match.captured(4)), month, day);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// One record's fields as they come, read into a line when it ends.
struct QifRecord
{
    int lineNumber = 0;
    QString date;
    QString amount;
    QString payee;
    QString memo;

    std::variant<BillLine, BadBillLine> read() const
    {
        BillLine line;
        line.lineNumber = lineNumber;
        const auto day = readQifDate(date);
        if (!day)
            return BadBillLine{lineNumber, badDateReason(date)};
        line.date = *day;
        const auto money = readBillAmount(amount);
        if (!money)
            return BadBillLine{lineNumber, badAmountReason(amount)};
        // A zero amount counts as income, and a negative one is stored as its magnitude.
        line.direction = *money < Money() ? BillDirection::Expense : BillDirection::Income;
        line.amount = *money < Money() ? -*money : *money;
        line.counterparty = payee;
        line.description = memo;
        return line;
    }
};

} // namespace

Bill readQif(const QString& text)
{
    Bill bill;
    bill.provider = BillProvider::Qif;
    const QStringList lines = text.split(QRegularExpression(u"\r\n|\r|\n"_s));
    std::optional<QifRecord> record;
    bool inAccountBlock = false; // "!Account" describes the account, not a transaction
    const auto finishRecord = [&] {
        if (record && !inAccountBlock) {
            addReadRow(bill, record->read());
        }
        record.reset();
    };
    for (qsizetype at = 0; at < lines.size(); ++at) {
        const QString line = lines[at].trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'!')) {
            // Every "!" line resets the flag: "!Account" sets it and a line such as "!Type:Bank"
            // clears it.
            inAccountBlock = line.startsWith(u"!Account"_s, Qt::CaseInsensitive);
            continue;
        }
        if (line.startsWith(u'^')) {
            finishRecord();
            // The account description ends at its "^", so records after it read as transactions.
            inAccountBlock = false;
            continue;
        }
        // The line number is the 1-based index of the record's first field line, counting blank
        // lines.
        if (!record)
            record = QifRecord{int(at) + 1, {}, {}, {}, {}};
        // A field that repeats within a record overwrites its earlier value.
        const QString value = line.mid(1).trimmed();
        switch (line[0].unicode()) {
        case u'D':
            record->date = value;
            break;
        // T and U both hold the amount; whichever comes later in the record wins.
        case u'T':
        case u'U':
            record->amount = value;
            break;
        case u'P':
            record->payee = value;
            break;
        case u'M':
            record->memo = value;
            break;
        default:
            break; // categories, cleared flags, splits, addresses: not the program's
        }
    }
    finishRecord(); // the last record may lack its "^"
    deriveMissingTransactionNumbers(bill.lines);
    return bill;
}
