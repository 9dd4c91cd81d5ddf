/*
 * Reads the dates and amounts of bill cells in the forms exporters write them, words the reasons a
 * line is not read, and gives lines without a transaction number one derived from their contents.
 * A date is tried in a separated form, then in a compact all-digit form, each with an optional
 * time that must be a real clock time; a format the user gave replaces both. A derived number
 * hashes the line's fields together with how many identical lines came before it, so
 * deriveMissingTransactionNumbers must see the lines in file order to give the same numbers when
 * the file is read again. addReadRow sorts what a reader returns into the bill's lines or its
 * lines not read.
 */
#include "billfields.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>

#include <map>

using namespace Qt::Literals::StringLiterals;

QString cleanCell(const QString& cell)
{
    return cell.trimmed();
}

QString normalTitle(const QString& title)
{
    QString normal = cleanCell(title);
    normal.replace(u'（', u'(').replace(u'）', u')');
    return normal;
}

namespace {

// A calendar day with an optional time after it; the time is checked, never used.
std::optional<QDate> dayOf(int year, int month, int day, const QString& time)
{
    // The pattern allows hours and minutes up to 99, so the ranges are checked below: "8:30" and
    // "08:30:00.5" pass, while "24:00" fails because 24 > 23.
    static const QRegularExpression timeForm(u"^(\\d{1,2}):(\\d{2})(:\\d{2}(\\.\\d+)?)?$"_s);
    if (!time.isEmpty()) {
        const auto match = timeForm.match(time);
        if (!match.hasMatch() || match.captured(1).toInt() > 23 || match.captured(2).toInt() > 59)
            return std::nullopt;
    }
    // An impossible day such as 2026-02-30 gives an invalid QDate and so nullopt; it does not roll
    // over into March.
    const QDate date(year, month, day);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

} // namespace

std::optional<QDate> readBillDate(const QString& text)
{
    // Either ASCII separators or 年 and 月 may be used, and they may be mixed. Whatever follows a
    // space or a T is handed to dayOf as the time, so "2026/12/1 8:30" reads, but "2026/12/1 noon"
    // is refused.
    static const QRegularExpression separated(
        u"^(\\d{4})[-/.年](\\d{1,2})[-/.月](\\d{1,2})日?(?:[ T]+(.*))?$"_s);
    // Eight digits, optionally followed by six more for hhmmss: "20261201083000" gives the time
    // "08:30:00" and the day 2026-12-01.
    static const QRegularExpression compact(
        u"^(\\d{4})(\\d{2})(\\d{2})(?:[ T]*(\\d{2})(\\d{2})(\\d{2}))?$"_s);
    const QString cleaned = cleanCell(text);
    if (const auto match = separated.match(cleaned); match.hasMatch())
        return dayOf(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt(), match.captured(4).trimmed());
    if (const auto match = compact.match(cleaned); match.hasMatch()) {
        const QString time =
            match.captured(4).isEmpty()
                ? QString()
                : match.captured(4) + u':' + match.captured(5) + u':' + match.captured(6);
        return dayOf(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt(), time);
    }
    return std::nullopt;
}

std::optional<QDate> readBillDate(const QString& text, const QString& format)
{
    if (format.isEmpty())
        return readBillDate(text);
    const QString cleaned = cleanCell(text);
    // The day alone is tried first. If that fails, the text is read as a date and time, and only
    // its day is kept.
    if (const QDate date = QDate::fromString(cleaned, format); date.isValid())
        return date;
    if (const QDateTime when = QDateTime::fromString(cleaned, format); when.isValid())
        return when.date();
    return std::nullopt;
}

std::optional<Money> readBillAmount(const QString& text)
{
    // A comma is removed only between a digit and exactly three digits that end the number or come
    // before a non-digit: "1,234.50" becomes "1234.50", while "1,23" keeps its comma for
    // Money::parse to judge.
    static const QRegularExpression groupedThousands(u"(?<=\\d),(?=\\d{3}(\\D|$))"_s);
    QString plain = cleanCell(text);
    plain.remove(groupedThousands);
    // The currency sign stands before or after the sign of the number.
    const qsizetype afterSign = plain.startsWith(u'-') || plain.startsWith(u'+') ? 1 : 0;
    for (const QString& currency : {u"¥"_s, u"￥"_s})
        if (QStringView(plain).sliced(afterSign).startsWith(currency))
            plain.remove(afterSign, currency.size());
    // A blank cell is not read as zero; it is "not an amount".
    if (plain.isEmpty())
        return std::nullopt;
    return Money::parse(plain);
}

QString badDateReason(const QString& text)
{
    return u"日期无法识别：%1"_s.arg(cleanCell(text));
}

QString badAmountReason(const QString& text)
{
    return u"金额无法识别：%1"_s.arg(cleanCell(text));
}

namespace {

QString lineFingerprint(const BillLine& line)
{
    // Only the day enters the key, not the time. The fields are joined by U+001F so that where one
    // field ends stays part of the key.
    return QStringList{line.date.toString(Qt::ISODate), QString::number(int(line.direction)),
                       line.amount.toPlainText(), line.counterparty, line.description}
        .join(u'\x1f');
}

} // namespace

QString derivedTransactionNumber(const BillLine& line, int earlierTwins)
{
    const QString key = lineFingerprint(line) + u'\x1f' + QString::number(earlierTwins);
    // For the same line, the first copy hashes with 0 and the second with 1, so the two copies get
    // different numbers. The number is "auto-" followed by the first 20 hex digits of the SHA-1.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    return u"auto-"_s + QString::fromLatin1(hash.toHex().left(20));
}

void deriveMissingTransactionNumbers(std::vector<BillLine>& lines)
{
    std::map<QString, int> seen;
    for (BillLine& line : lines) {
        if (!line.transactionNumber.isEmpty())
            continue;
        // The map counts, for each fingerprint, the lines seen so far; twins++ hands 0 to the
        // first copy and 1 to the next. Lines that carry their own number are not counted.
        int& twins = seen[lineFingerprint(line)];
        line.transactionNumber = derivedTransactionNumber(line, twins++);
    }
}

void addReadRow(Bill& bill, ReadRow read)
{
    if (auto* line = std::get_if<BillLine>(&read))
        bill.lines.push_back(std::move(*line));
    else
        bill.badLines.push_back(std::get<BadBillLine>(std::move(read)));
}
