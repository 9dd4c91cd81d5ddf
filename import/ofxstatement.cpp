#include "ofxstatement.h"

#include "billfields.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <libofx/libofx.h>

#include <memory>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

bool looksLikeOfx(const QString& text)
{
    const QStringView start = QStringView(text).left(4096);
    return start.trimmed().startsWith(u"OFXHEADER"_s) ||
           start.contains(u"<OFX>"_s, Qt::CaseInsensitive);
}

namespace {

struct ContextCloser
{
    void operator()(void* context) const { libofx_free_context(context); }
};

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
        const qsizetype end = text.indexOf(u"</STMTTRN>"_s, at, Qt::CaseInsensitive);
        const auto day =
            posted.match(QStringView(text).sliced(at, (end < 0 ? text.size() : end) - at));
        places.push_back(
            {line, day.hasMatch() ? QDate::fromString(day.captured(1), u"yyyyMMdd"_s) : QDate()});
    }
    return places;
}

QString textOf(const char* field, int valid)
{
    return valid ? cleanCell(QString::fromUtf8(field)) : QString();
}

// One transaction as libofx gives it: a line, or why it does not read.
std::variant<BillLine, BadBillLine> lineOf(const OfxTransactionData& data, const OfxPlace& place)
{
    const int lineNumber = place.lineNumber;
    BillLine line;
    line.lineNumber = lineNumber;
    if (!data.date_posted_valid)
        return BadBillLine{lineNumber, u"日期无法识别：缺少 DTPOSTED"_s};
    line.date = place.posted.isValid()
                    ? place.posted
                    : QDateTime::fromSecsSinceEpoch(data.date_posted, Qt::UTC).date();
    const auto amount = data.amount_valid ? Money::tryFromDouble(data.amount) : std::nullopt;
    if (!amount)
        return BadBillLine{lineNumber, u"金额无法识别：缺少 TRNAMT"_s};
    line.direction = *amount < Money() ? BillDirection::Expense : BillDirection::Income;
    line.amount = *amount < Money() ? -*amount : *amount;
    line.counterparty = textOf(data.name, data.name_valid);
    line.description = textOf(data.memo, data.memo_valid);
    line.transactionNumber = textOf(data.fi_id, data.fi_id_valid);
    return line;
}

struct OfxReading
{
    Bill bill;
    std::vector<OfxPlace> places;
    std::size_t seen = 0;
};

int takeTransaction(const OfxTransactionData data, void* reading)
{
    auto& into = *static_cast<OfxReading*>(reading);
    const OfxPlace place = into.seen < into.places.size() ? into.places[into.seen] : OfxPlace{};
    ++into.seen;
    addReadRow(into.bill, lineOf(data, place));
    return 0;
}

// libofx prints its progress on the console unless told not to; its switches are global.
void quietLibofx()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = 0;
        ofx_DEBUG4_msg = ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = 0;
        ofx_WARNING_msg = ofx_ERROR_msg = 0;
    });
}

} // namespace

Bill readOfx(const QString& path, const QString& text)
{
    // libofx keeps state of its own between contexts; two bills read at once on two
    // threads take turns.
    static std::mutex libofxInUse;
    const std::lock_guard<std::mutex> taking(libofxInUse);
    quietLibofx();
    OfxReading reading;
    reading.bill.provider = BillProvider::Ofx;
    reading.places = placesOfTransactions(text);
    const std::unique_ptr<void, ContextCloser> context(libofx_get_new_context());
    ofx_set_transaction_cb(context.get(), takeTransaction, &reading);
    if (libofx_proc_file(context.get(), QFile::encodeName(path).constData(), OFX) != 0 &&
        reading.bill.lines.empty())
        throw BillReadError(u"OFX 对账单无法读取：文件不完整或已损坏。"_s);
    if (reading.seen == 0 && !reading.places.empty())
        throw BillReadError(u"OFX 对账单无法读取：文件不完整或已损坏。"_s);
    return std::move(reading.bill);
}
