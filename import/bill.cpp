/*
 * Reads a bill file into a Bill. It first refuses a missing or oversized file, then tells the
 * container from the file's leading bytes or its decoded text. OFX and QIF statements are read
 * straight into a Bill. A table (XLSX, XLS or CSV) is tried against the known provider layouts
 * first, and then against a mapping looked up from its first rows. When nothing fits, the thrown
 * error carries those rows so a mapping can be offered, and every bill that is returned gets the
 * path it was read from.
 */
#include "bill.h"

#include "billlimits.h"
#include "csvparser.h"
#include "mappedreader.h"
#include "ofxstatement.h"
#include "providerreader.h"
#include "qifstatement.h"
#include "textdecoding.h"
#include "xlscontainer.h"
#include "xlsxcontainer.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

QString billProviderName(BillProvider provider)
{
    switch (provider) {
    case BillProvider::Alipay:
        return u"支付宝"_s;
    case BillProvider::WeChat:
        return u"微信支付"_s;
    case BillProvider::Qif:
        return u"QIF"_s;
    case BillProvider::Ofx:
        return u"OFX"_s;
    case BillProvider::Mapped:
        // Mapped leaves the switch and takes the name after it, so every provider gets a name.
        break;
    }
    return u"自定义格式"_s;
}

std::vector<QStringList> firstRowsOf(const BillTable& table)
{
    std::vector<QStringList> rows;
    for (const BillTableRow& row : table) {
        // At most BillLimits::RowsForMapping rows are kept; these are the rows the mapping lookup
        // sees and the rows the error hands to the mapping dialog.
        if (int(rows.size()) >= BillLimits::RowsForMapping)
            break;
        rows.push_back(row.cells);
    }
    return rows;
}

namespace {

// The file's bytes, refused before reading when it is too large for a bill.
QByteArray billBytes(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw BillReadError(u"找不到账单文件：%1"_s.arg(path));
    // Sizes in the message are whole megabytes by integer division: a file of 75,000,000 bytes is
    // shown as 71 MB.
    if (info.size() > BillLimits::MaxFileBytes)
        throw BillReadError(
            u"文件太大（%1 MB）：账单文件不能超过 %2 MB。"_s.arg(info.size() / (1024 * 1024))
                .arg(BillLimits::MaxFileBytes / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BillReadError(u"无法打开账单文件：%1"_s.arg(file.errorString()));
    // Read no more than the limit, should the file grow while it is read.
    QByteArray bytes = file.read(BillLimits::MaxFileBytes + 1);
    // Reading one byte past the limit tells a file that grew beyond it from one that is exactly at
    // it.
    if (bytes.size() > BillLimits::MaxFileBytes)
        throw BillReadError(
            u"文件太大：账单文件不能超过 %1 MB。"_s.arg(BillLimits::MaxFileBytes / (1024 * 1024)));
    return bytes;
}

QString unknownLayoutMessage()
{
    return u"无法识别这个文件的格式。可以读取的是：支付宝导出的账单（CSV）、微信支付导出的账单"
           u"（CSV 或 XLSX）、银行的 QIF 或 OFX 对账单；其他 CSV、XLS、XLSX 表格可以设置列的对应关系后读取。"_s;
}

// What a file holds once its container is opened: a table, or a statement already read.
struct BillContent
{
    BillTable table;
    std::optional<Bill> statement;
};

// The container is told by its first bytes (a zip, an OLE2 compound file) or its text,
// never by the file's name.
BillContent contentOf(const QString& path, const QByteArray& bytes)
{
    // Binary containers are checked before any text decoding, so their bytes are never treated as
    // text.
    if (bytes.startsWith("PK\x03\x04"))
        return BillContent{readXlsxTable(bytes), std::nullopt};
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return BillContent{readXlsTable(path), std::nullopt};
    const QString text = decodeBillText(bytes);
    // OFX is tested before QIF, and text that matches neither is parsed as CSV, which makes CSV
    // the fallback for every other text.
    if (looksLikeOfx(text))
        return BillContent{{}, readOfx(path, text)};
    if (looksLikeQif(text))
        return BillContent{{}, readQif(text)};
    return BillContent{parseCsv(text), std::nullopt};
}

Bill finished(Bill bill, const QString& path)
{
    bill.path = path;
    return bill;
}

} // namespace

Bill readBill(const QString& path, const MappingLookup& mappings)
{
    BillContent content = contentOf(path, billBytes(path));
    if (content.statement)
        return finished(std::move(*content.statement), path);
    // The known provider layouts are tried before any remembered mapping, so a mapping never
    // overrides them.
    if (auto bill = readProviderTable(content.table))
        return finished(std::move(*bill), path);
    const std::vector<QStringList> rows = firstRowsOf(content.table);
    if (mappings)
        if (const auto mapping = mappings(rows); mapping && mappingFits(content.table, *mapping))
            return finished(readMappedTable(content.table, *mapping), path);
    // The mapping is offered only when the table yielded at least one row.
    throw BillReadError(unknownLayoutMessage(), !rows.empty(), rows);
}

Bill readBill(const QString& path, const ColumnMapping& mapping)
{
    BillContent content = contentOf(path, billBytes(path));
    if (content.statement)
        return finished(std::move(*content.statement), path);
    // With a mapping the user chose, no provider layout is tried and mappingFits is not checked.
    return finished(readMappedTable(content.table, mapping), path);
}
