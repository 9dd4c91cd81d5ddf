/*
 * Recognises OFX text and turns the transactions libofx reports into bill lines. readOfx first
 * scans the decoded text for each <STMTTRN> block's line and written DTPOSTED day, then has libofx
 * parse the file by its path, and pairs the two lists by position. lineOf turns each transaction
 * into a line or a bad line, with the amount's sign giving the direction. The read fails as a
 * whole only when libofx stopped with nothing read, or reported no transactions although the text
 * holds transaction blocks.
 */
#include "ofxstatement.h"

#include "billfields.h"
#include "ofxparser.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

bool looksLikeOfx(const QString& text)
{
    // Only the first 4096 characters are searched: an SGML file opens with its OFXHEADER line,
    // while the <OFX> tag may come after a header or an XML prolog.
    const QStringView start = QStringView(text).left(4096);
    return start.trimmed().startsWith(u"OFXHEADER"_s) ||
           start.contains(u"<OFX>"_s, Qt::CaseInsensitive);
}

namespace {

// Where a transaction stands in the file and the day the bank posted it, as written: libofx
// gives the instant only, and the day of "20261103010000[+8:CST]" is the 3rd wherever
// the program runs.
struct OfxPlace
{
    int lineNumber = 0;
    QDate posted;
};

// Every transaction's place, in file order (the order libofx reports them in).
std::vector<OfxPlace> placesOfTransactions(const QString& text)
{
    std::vector<OfxPlace> places;
    static const QRegularExpression start(u"<STMTTRN>"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression posted(u"<DTPOSTED>\\s*(\\d{8})"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    int line = 1;
    qsizetype counted = 0;
    for (auto match = start.globalMatch(text); match.hasNext();) {
        const qsizetype at = match.next().capturedStart();
        line += int(QStringView(text).sliced(counted, at - counted).count(u'\n'));
        counted = at;
        // The DTPOSTED search is confined to this block, or runs to the end of the text when no
        // closing tag follows. Only the eight date digits are captured, so the time and zone
        // written after them never shift the day.
        const qsizetype end = text.indexOf(u"</STMTTRN>"_s, at, Qt::CaseInsensitive);
        const auto day =
            posted.match(QStringView(text).sliced(at, (end < 0 ? text.size() : end) - at));
        places.push_back(
            {line, day.hasMatch() ? QDate::fromString(day.captured(1), u"yyyyMMdd"_s) : QDate()});
    }
    return places;
}

QString textOf(const std::optional<QByteArray>& field)
{
    return field ? cleanCell(QString::fromUtf8(*field)) : QString();
}

// One transaction as libofx gives it: a line, or why it does not read.
std::variant<BillLine, BadBillLine> lineOf(const OfxTransaction& read, const OfxPlace& place)
{
    const int lineNumber = place.lineNumber;
    BillLine line;
    line.lineNumber = lineNumber;
    if (!read.posted)
        return BadBillLine{lineNumber, u"日期无法识别：缺少 DTPOSTED"_s};
    // The day written in the file wins; libofx's instant, read in UTC, is used only when the block
    // has no readable DTPOSTED.
    line.date = place.posted.isValid()
                    ? place.posted
                    : QDateTime::fromSecsSinceEpoch(*read.posted, Qt::UTC).date();
    const auto amount = read.amount ? Money::tryFromDouble(*read.amount) : std::nullopt;
    if (!amount)
        return BadBillLine{lineNumber, u"金额无法识别：缺少 TRNAMT"_s};
    // Zero counts as income; the amount is kept as a magnitude, so -12.50 becomes an expense of
    // 12.50.
    line.direction = *amount < Money() ? BillDirection::Expense : BillDirection::Income;
    line.amount = *amount < Money() ? -*amount : *amount;
    line.counterparty = textOf(read.name);
    line.description = textOf(read.memo);
    line.transactionNumber = textOf(read.fiId);
    return line;
}

} // namespace

Bill readOfx(const QString& path, const QString& text)
{
    Bill bill;
    bill.provider = BillProvider::Ofx;
    const std::vector<OfxPlace> places = placesOfTransactions(text);
    const OfxTransactions read = readOfxTransactions(path);
    for (std::size_t i = 0; i < read.transactions.size(); ++i)
        addReadRow(bill, lineOf(read.transactions[i], i < places.size() ? places[i] : OfxPlace{}));
    if ((read.failed && bill.lines.empty()) || (read.transactions.empty() && !places.empty()))
        throw BillReadError(u"OFX 对账单无法读取：文件不完整或已损坏。"_s);
    return bill;
}
