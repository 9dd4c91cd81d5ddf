/*
 * Runs readBill end to end on bills in each form it accepts: Alipay and WeChat CSV exports, a bank
 * CSV read through a ColumnMapping, QIF, OFX, XLSX and old XLS. Some inputs are fixed fixture
 * files. Others are written at run time into a BillFiles temporary folder, as raw bytes or through
 * libxlsxwriter, libzip and XlsFile. A refused file surfaces as a thrown BillReadError. refusal
 * turns that error into a value, so a test can check its message, whether it offers a mapping, and
 * the rows it offers. Lines of a Bill are checked by position or, through lineNumbered, by
 * transaction number.
 */
#include "bill.h"
#include "xlsfile.h"
#include "xlsxcontainer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <zip.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Joins the compile-time folder VORMEL_BILLS_DIR and the name; the file is not opened here.
QString fixture(const QString& name)
{
    return QStringLiteral(VORMEL_BILLS_DIR) + u'/' + name;
}

// Expected amounts go through Money::fromText, so they compare equal only when the reader's
// parsing agrees with it.
Money money(const char* text)
{
    return Money::fromText(QString::fromUtf8(text));
}

// A file in a fresh folder, with the bytes given.
class BillFiles
{
public:
    // The QFile flushes and closes when it leaves scope at return, so the file is complete before
    // readBill opens it. A failed open only records a test failure; the path is still returned.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Gives a path inside the folder without creating the file, for writers such as libxlsxwriter
    // and libzip that create it themselves.
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    // QTemporaryDir removes the folder and its files when the BillFiles is destroyed, so returned
    // paths are valid only while it lives.
    QTemporaryDir m_dir;
};

// Uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a value;
// after a failed open the bytes come back empty.
QByteArray fixtureBytes(const QString& name)
{
    QFile file(fixture(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The message of the error readBill throws, empty when it reads.
template <typename... Args> std::optional<BillReadError> refusal(Args&&... args)
{
    // The Bill that is read is discarded. Only BillReadError is caught, so any other exception
    // escapes and fails the test.
    try {
        readBill(std::forward<Args>(args)...);
    } catch (const BillReadError& error) {
        return error;
    }
    return std::nullopt;
}

// Returns the first line with that number. Throwing makes a missing line fail the test instead of
// yielding an invalid reference.
const BillLine& lineNumbered(const Bill& bill, const QString& transactionNumber)
{
    for (const BillLine& line : bill.lines)
        if (line.transactionNumber == transactionNumber)
            return line;
    throw std::runtime_error("no line " + transactionNumber.toStdString());
}

} // namespace

TEST(AlipayBill, ReadsGbkWithItsExportBlockPaddingAndTrailingTabs)
{
    const Bill bill = readBill(fixture(u"alipay.csv"_s));
    EXPECT_EQ(bill.provider, BillProvider::Alipay);
    EXPECT_EQ(bill.path, fixture(u"alipay.csv"_s));
    EXPECT_TRUE(bill.badLines.empty());
    ASSERT_EQ(bill.lines.size(), 6u);

    const BillLine& noodles = bill.lines[0];
    // Line numbers are 1-based lines of the file and count the export's heading lines.
    EXPECT_EQ(noodles.lineNumber, 17);
    EXPECT_EQ(noodles.date, QDate(2026, 11, 28));
    EXPECT_EQ(noodles.direction, BillDirection::Expense);
    EXPECT_EQ(noodles.kind, BillLineKind::Payment);
    EXPECT_EQ(noodles.amount, money("28.00"));
    EXPECT_EQ(noodles.counterparty, u"兰州拉面馆"_s);
    EXPECT_EQ(noodles.description, u"牛肉面,加蛋"_s);
    EXPECT_EQ(noodles.paymentMethod, u"交通银行信用卡(7449)"_s);
    EXPECT_EQ(noodles.status, u"交易成功"_s);
    EXPECT_EQ(noodles.transactionNumber, u"2026112822001401231234"_s);
    EXPECT_EQ(noodles.merchantNumber, u"T200P1234"_s);

    const BillLine& tissues = bill.lines[1];
    EXPECT_EQ(tissues.lineNumber, 18) << "the line the record starts on";
    EXPECT_EQ(tissues.description, u"纸巾\n两包"_s);
    EXPECT_EQ(tissues.kind, BillLineKind::Closed);
    EXPECT_EQ(bill.lines[2].lineNumber, 20) << "counted after the line break in quotes";
}

TEST(AlipayBill, TellsEachStatusAndPairsARefundWithItsPayment)
{
    const Bill bill = readBill(fixture(u"alipay.csv"_s));
    struct Case
    {
        const char* number;
        BillLineKind kind;
        BillDirection direction;
    };
    // A closed order keeps its Expense direction but has kind Closed. A refund has Neutral
    // direction and kind Refund.
    const Case cases[] = {
        {"2026112822001401231234", BillLineKind::Payment, BillDirection::Expense},
        {"2026112722001401235555", BillLineKind::Closed, BillDirection::Expense},
        {"2026112622001401236666", BillLineKind::Payment, BillDirection::Expense},
        {"2026112422001401237777_1125", BillLineKind::Refund, BillDirection::Neutral},
        {"20261124200040011100", BillLineKind::Neutral, BillDirection::Neutral},
        {"20261120200040011200", BillLineKind::Payment, BillDirection::Income},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const BillLine& line = lineNumbered(bill, QString::fromLatin1(c.number));
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.direction, c.direction);
    }
    // The refund's number is its payment's number plus _1125, and refundOf holds the number
    // without that suffix. A plain payment has an empty refundOf.
    EXPECT_EQ(lineNumbered(bill, u"2026112422001401237777_1125"_s).refundOf,
              u"2026112422001401237777"_s);
    EXPECT_TRUE(lineNumbered(bill, u"2026112822001401231234"_s).refundOf.isEmpty());
}

TEST(AlipayBill, ReadsTheOlderExportAndStopsAtItsFooter)
{
    // Only two lines come back and none are bad, so nothing past the older export's footer is
    // taken for a transaction or a malformed line.
    const Bill bill = readBill(fixture(u"alipay-old.csv"_s));
    EXPECT_EQ(bill.provider, BillProvider::Alipay);
    EXPECT_TRUE(bill.badLines.empty());
    ASSERT_EQ(bill.lines.size(), 2u);
    EXPECT_EQ(bill.lines[0].transactionNumber, u"2019012522001400000001"_s);
    EXPECT_EQ(bill.lines[0].date, QDate(2019, 1, 25));
    EXPECT_EQ(bill.lines[0].amount, money("35"));
    EXPECT_EQ(bill.lines[0].counterparty, u"某餐厅"_s);
    EXPECT_EQ(bill.lines[0].description, u"午餐"_s);
    EXPECT_EQ(bill.lines[0].kind, BillLineKind::Payment);
    EXPECT_EQ(bill.lines[1].direction, BillDirection::Neutral) << "收/支 left empty";
    EXPECT_EQ(bill.lines[1].kind, BillLineKind::Neutral);
}

TEST(WeChatBill, ReadsUtf8WithAndWithoutItsByteOrderMarkAndUtf16)
{
    BillFiles files;
    const QByteArray withMark = fixtureBytes(u"wechat.csv"_s);
    // The fixture starts with the three UTF-8 byte order mark bytes; mid(3) drops them to make the
    // second copy.
    ASSERT_TRUE(withMark.startsWith("\xEF\xBB\xBF"));
    // The copy has no extension, so its form must be told from its bytes alone; both copies must
    // read alike.
    for (const QString& path :
         {fixture(u"wechat.csv"_s), files.write(u"账单"_s, withMark.mid(3))}) {
        SCOPED_TRACE(path.toStdString());
        const Bill bill = readBill(path);
        EXPECT_EQ(bill.provider, BillProvider::WeChat);
        EXPECT_TRUE(bill.badLines.empty());
        ASSERT_EQ(bill.lines.size(), 5u);
        const BillLine& drinks = bill.lines[0];
        EXPECT_EQ(drinks.amount, money("28.16"));
        EXPECT_EQ(drinks.description, u"饮料,零食"_s);
        EXPECT_EQ(drinks.transactionNumber, u"4200001234202611290001"_s);
        EXPECT_EQ(drinks.paymentMethod, u"零钱"_s);
        EXPECT_EQ(drinks.date, QDate(2026, 11, 29));
    }
}

TEST(WeChatBill, TellsRefundsNeutralLinesAndEmptyMarks)
{
    const Bill bill = readBill(fixture(u"wechat.csv"_s));
    const BillLine& refund = lineNumbered(bill, u"5000001111202611280002"_s);
    EXPECT_EQ(refund.kind, BillLineKind::Refund);
    EXPECT_EQ(refund.refundOf, u"4200001111202611270003"_s) << "paired by 商户单号";
    // Reading the refund leaves its payment unchanged; both lines are kept.
    const BillLine& refunded = lineNumbered(bill, u"4200001111202611270003"_s);
    EXPECT_EQ(refunded.kind, BillLineKind::Payment) << "the payment stays spending";
    const BillLine& topUp = lineNumbered(bill, u"1000050001202611260004"_s);
    EXPECT_EQ(topUp.direction, BillDirection::Neutral);
    EXPECT_EQ(topUp.kind, BillLineKind::Neutral);
    EXPECT_TRUE(topUp.description.isEmpty()) << "\"/\" holds nothing";
    EXPECT_TRUE(topUp.merchantNumber.isEmpty());
    const BillLine& gift = lineNumbered(bill, u"1000039901202611250005"_s);
    EXPECT_EQ(gift.direction, BillDirection::Income);
    EXPECT_EQ(gift.kind, BillLineKind::Payment);
    EXPECT_TRUE(gift.paymentMethod.isEmpty());
}

TEST(MappedBill, UnknownLayoutOffersTheMappingWithItsRows)
{
    // With no mapping, a file of no known layout is refused with an error that offers a mapping.
    const auto error = refusal(fixture(u"bank.csv"_s));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->offersMapping());
    EXPECT_TRUE(error->message().contains(u"支付宝"_s)) << "says what was expected";
    // rows() holds the file's leading rows split into cells. Here the third row, index 2, is the
    // title row, which bankMapping names through titleRowIndex 2.
    ASSERT_EQ(error->rows().size(), 6u);
    EXPECT_EQ(error->rows()[2].value(0), u"交易日期"_s);
}

namespace {

ColumnMapping bankMapping()
{
    // Columns are 0-based indexes into titleRow. Income and expense have their own columns, so no
    // signed amount column is set. The 余额 column at index 4 is left unmapped.
    ColumnMapping mapping;
    mapping.titleRow = QStringList{u"交易日期"_s, u"摘要"_s,     u"收入金额"_s, u"支出金额"_s,
                                   u"余额"_s,     u"对方户名"_s, u"流水号"_s};
    mapping.titleRowIndex = 2;
    mapping.date = 0;
    mapping.income = 2;
    mapping.expense = 3;
    mapping.counterparty = 5;
    mapping.description = 1;
    mapping.transactionNumber = 6;
    return mapping;
}

} // namespace

TEST(MappedBill, SeparateIncomeAndExpenseColumns)
{
    // The line with neither income nor expense is listed as bad under its 1-based line, 6, and
    // skipped; the other two lines read.
    const Bill bill = readBill(fixture(u"bank.csv"_s), bankMapping());
    EXPECT_EQ(bill.provider, BillProvider::Mapped);
    ASSERT_EQ(bill.badLines.size(), 1u) << "a balance line is no transaction";
    EXPECT_EQ(bill.badLines[0].lineNumber, 6);
    EXPECT_EQ(bill.badLines[0].reason, u"收入和支出都没有金额"_s);
    ASSERT_EQ(bill.lines.size(), 2u);
    EXPECT_EQ(bill.lines[0].direction, BillDirection::Income);
    EXPECT_EQ(bill.lines[0].amount, money("8000"));
    EXPECT_EQ(bill.lines[0].date, QDate(2026, 11, 3));
    EXPECT_EQ(bill.lines[0].counterparty, u"某公司"_s);
    EXPECT_EQ(bill.lines[0].transactionNumber, u"B0001"_s);
    EXPECT_EQ(bill.lines[1].direction, BillDirection::Expense);
    EXPECT_EQ(bill.lines[1].amount, money("256.3"));
    EXPECT_EQ(bill.lines[1].description, u"快捷支付"_s);
}

TEST(MappedBill, RememberedMappingIsFoundByTheLookup)
{
    std::vector<QStringList> seen;
    // The lookup receives the same rows a refusal would offer and returns the mapping to use. A
    // remembered mapping therefore reads the file without any refusal.
    const Bill bill = readBill(fixture(u"bank.csv"_s), [&](const std::vector<QStringList>& rows) {
        seen = rows;
        return std::optional(bankMapping());
    });
    EXPECT_EQ(bill.lines.size(), 2u);
    EXPECT_EQ(seen.size(), 6u);
}

TEST(MappedBill, OneSignedAmountAndDerivedNumbers)
{
    BillFiles files;
    // Three lines under a title row; the first and third are identical.
    const QString path =
        files.write(u"statement.csv"_s, "Date,Amount,Payee\n01/12/2026,-12.50,Shop\n02/12/"
                                        "2026,100,Employer\n01/12/2026,-12.50,Shop\n");
    ColumnMapping mapping;
    mapping.titleRow = QStringList{u"Date"_s, u"Amount"_s, u"Payee"_s};
    mapping.date = 0;
    mapping.amount = 1;
    mapping.counterparty = 2;
    // The format makes 01/12/2026 the first of December, as readBillDate does with the same
    // format.
    mapping.dateFormat = u"dd/MM/yyyy"_s;
    const Bill bill = readBill(path, mapping);
    ASSERT_EQ(bill.lines.size(), 3u);
    // With one signed column, a negative amount gives Expense and its absolute value, so -12.50
    // reads as 12.5. A positive amount gives Income.
    EXPECT_EQ(bill.lines[0].direction, BillDirection::Expense);
    EXPECT_EQ(bill.lines[0].amount, money("12.5"));
    EXPECT_EQ(bill.lines[0].date, QDate(2026, 12, 1));
    EXPECT_EQ(bill.lines[1].direction, BillDirection::Income);
    // Without a number column every line still gets one, the same on every read, and two
    // identical lines get two.
    EXPECT_FALSE(bill.lines[0].transactionNumber.isEmpty());
    EXPECT_NE(bill.lines[0].transactionNumber, bill.lines[2].transactionNumber);
    EXPECT_EQ(readBill(path, mapping).lines[2].transactionNumber, bill.lines[2].transactionNumber);
}

TEST(MappedBill, MappingOfAnotherTitleRowIsRefused)
{
    ColumnMapping mapping = bankMapping();
    // Once one title cell differs from the file's, the mapping no longer applies. The read is
    // refused with a fresh mapping offer instead of reading columns by position.
    mapping.titleRow[1] = u"用途"_s;
    const auto error = refusal(fixture(u"bank.csv"_s), mapping);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->offersMapping());
    // A lookup whose mapping no longer fits leaves the file of unknown layout.
    const auto unknown = refusal(
        fixture(u"bank.csv"_s), MappingLookup([&](const auto&) { return std::optional(mapping); }));
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->offersMapping());
}

namespace {

// The eleven-column WeChat title row, used to build files without the export's heading lines.
const char* const weChatTitle =
    "交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\n";

} // namespace

TEST(BadBill, MalformedLinesAreListedWithTheirNumberAndNeverRead)
{
    BillFiles files;
    const QByteArray text =
        QByteArray("微信支付账单明细\n") + weChatTitle +
        "2026-11-29 19:02:11,商户消费,便利店,水,支出,¥3.00,零钱,支付成功,A1,,/\n"
        "2026-13-01 10:00:00,商户消费,便利店,水,支出,¥3.00,零钱,支付成功,A2,,/\n"
        "2026-11-29 19:02:11,商户消费,便利店,水,支出,¥3.0x,零钱,支付成功,A3,,/\n"
        "2026-11-29 19:02:11,商户消费,便利店,水,有时,¥3.00,零钱,支付成功,A4,,/\n"
        "2026-11-29 19:02:11,商户消费,便利店,水,支出,-¥3.00,零钱,支付成功,A5,,/\n";
    const Bill bill = readBill(files.write(u"bad.csv"_s, text));
    ASSERT_EQ(bill.lines.size(), 1u);
    EXPECT_EQ(bill.lines[0].transactionNumber, u"A1"_s);
    ASSERT_EQ(bill.badLines.size(), 4u);
    // A signed amount is a bad line in a WeChat bill, though readBillAmount alone reads -¥5.00.
    const std::pair<int, QString> expected[] = {
        {4, u"日期无法识别：2026-13-01 10:00:00"_s},
        {5, u"金额无法识别：¥3.0x"_s},
        {6, u"收/支无法识别：有时"_s},
        {7, u"金额无法识别：-¥3.00"_s},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(bill.badLines[i].lineNumber, expected[i].first);
        EXPECT_EQ(bill.badLines[i].reason, expected[i].second);
    }
}

TEST(WeChatBill, StatusesTellWhatMoved)
{
    BillFiles files;
    // The same 已退款 status leaves an expense a Payment but makes an income a Refund. A 收/支 of /
    // gives Neutral.
    const std::tuple<const char*, const char*, BillLineKind> cases[] = {
        {"支出", "支付成功", BillLineKind::Payment},
        {"支出", "已转账", BillLineKind::Payment},
        {"收入", "已存入零钱", BillLineKind::Payment},
        {"支出", "支付失败", BillLineKind::Closed},
        {"支出", "朋友已退还", BillLineKind::Closed},
        {"支出", "对方已退还", BillLineKind::Closed},
        {"支出", "已退款(￥5.00)", BillLineKind::Payment},
        {"收入", "已退款(￥5.00)", BillLineKind::Refund},
        {"/", "提现已到账", BillLineKind::Neutral},
    };
    QByteArray text = weChatTitle;
    for (const auto& [direction, status, kind] : cases)
        text += QByteArray("2026-11-29 19:02:11,转账,朋友,/,") + direction + ",¥3.00,零钱," +
                status + ",N,,/\n";
    const Bill bill = readBill(files.write(u"statuses.csv"_s, text));
    ASSERT_EQ(bill.lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::get<1>(cases[i]));
        EXPECT_EQ(bill.lines[i].kind, std::get<2>(cases[i]));
    }
}

TEST(BadBill, QuotedFieldsFollowRfc4180)
{
    BillFiles files;
    // The counterparty holds a comma and doubled quotes inside quotes, and the description holds a
    // CRLF inside quotes. Lines end in CRLF.
    const QByteArray text =
        QByteArray(weChatTitle) +
        "2026-11-29 "
        "19:02:11,商户消费,\"店,\"\"老王\"\"\",\"第一行\r\n第二行\",支出,¥3.00,零钱,支付成功,A1,,/"
        "\r\n"
        "2026-11-30 19:02:11,商户消费,便利店,水,支出,¥3.00,零钱,支付成功,A2,,/\r\n";
    const Bill bill = readBill(files.write(u"quoted.csv"_s, text));
    ASSERT_EQ(bill.lines.size(), 2u);
    EXPECT_EQ(bill.lines[0].counterparty, u"店,\"老王\""_s);
    EXPECT_EQ(bill.lines[0].description, u"第一行\r\n第二行"_s);
    EXPECT_EQ(bill.lines[1].lineNumber, 4);
}

TEST(BadBill, UnclosedQuoteRefusesTheFile)
{
    BillFiles files;
    const QByteArray text =
        QByteArray(weChatTitle) +
        "2026-11-29 19:02:11,商户消费,\"便利店,水,支出,¥3.00,零钱,支付成功,A1,,/\n"
        "2026-11-30 19:02:11,商户消费,便利店,水,支出,¥3.00,零钱,支付成功,A2,,/\n";
    const auto error = refusal(files.write(u"open.csv"_s, text));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message().contains(u"第 2 行"_s)) << error->message().toStdString();
}

TEST(BadBill, FileOverFiftyMegabytesIsRefusedUnread)
{
    BillFiles files;
    const QString path = files.write(u"huge.csv"_s, fixtureBytes(u"wechat.csv"_s));
    QFile file(path);
    // 50 × 1024 × 1024 + 1 = 52,428,801 bytes, one byte past the limit the message calls 50 MB.
    ASSERT_TRUE(file.resize(50LL * 1024 * 1024 + 1)); // sparse: nothing to write
    const auto error = refusal(path);
    ASSERT_TRUE(error);
    // A size refusal offers no mapping, unlike an unknown layout.
    EXPECT_FALSE(error->offersMapping());
    EXPECT_TRUE(error->message().contains(u"50 MB"_s)) << error->message().toStdString();
}

TEST(BadBill, RecognisedByContentNeverByName)
{
    BillFiles files;
    // A 微信支付 bill named like an 支付宝 one, and a picture named like a bill.
    const Bill bill = readBill(files.write(u"alipay_record.xlsx"_s, fixtureBytes(u"wechat.csv"_s)));
    EXPECT_EQ(bill.provider, BillProvider::WeChat);
    const auto error = refusal(
        files.write(u"微信支付账单.csv"_s, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->message().isEmpty());
}

namespace {

// A sheet written with libxlsxwriter: rows of texts; a cell "=n:12.5" is written as a
// number, "=d:2026-11-03" as a date with a date format.
void writeXlsx(const QString& path, const std::vector<QStringList>& rows)
{
    // encodeName gives the path in the file system's encoding for the C API.
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* dateFormat = workbook_add_format(workbook);
    // Date cells carry this number format; without one, a datetime would show only as a number.
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (qsizetype column = 0; column < rows[row].size(); ++column) {
            const QString& cell = rows[row][column];
            const auto r = lxw_row_t(row);
            const auto c = lxw_col_t(column);
            if (cell.startsWith(u"=n:"_s)) {
                // mid(3) strips the three-character marker.
                worksheet_write_number(sheet, r, c, cell.mid(3).toDouble(), nullptr);
            } else if (cell.startsWith(u"=d:"_s)) {
                const QDate day = QDate::fromString(cell.mid(3), Qt::ISODate);
                // lxw_datetime takes year, month, day, hour, minute and second; the time is set to
                // midnight.
                lxw_datetime when{day.year(), day.month(), day.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, r, c, &when, dateFormat);
            } else {
                worksheet_write_string(sheet, r, c, cell.toUtf8().constData(), nullptr);
            }
        }
    // workbook_close writes the file and frees the workbook along with its sheets and formats.
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

QStringList cells(const char* commaSeparated)
{
    // An empty text splits into one empty cell, so cells("") writes a row holding one empty
    // string.
    return QString::fromUtf8(commaSeparated).split(u',');
}

} // namespace

TEST(WeChatBill, ReadsItsXlsxExport)
{
    BillFiles files;
    const QString path = files.path(u"wechat.xlsx"_s);
    // Four heading rows, the title on row 5 and records from row 6. The transaction and merchant
    // numbers end in a tab, which the reader must trim.
    writeXlsx(
        path,
        {
            cells("微信支付账单明细"),
            cells("微信昵称：[小明]"),
            cells(""),
            cells("----------------------微信支付账单明细列表--------------------"),
            cells("交易时间,交易类型,交易对方,商品,收/"
                  "支,金额(元),支付方式,当前状态,交易单号,商户单号,备注"),
            cells("2026-11-29 "
                  "19:02:11,商户消费,便利店,饮料,支出,¥28.16,零钱,支付成功,4200001234\t,10001\t,/"),
            cells("2026-11-26 "
                  "08:00:00,零钱充值,招商银行(1234),/,/"
                  ",¥100.00,招商银行(1234),充值完成,1000050001,/,/"),
        });
    const Bill bill = readBill(path);
    EXPECT_EQ(bill.provider, BillProvider::WeChat);
    EXPECT_TRUE(bill.badLines.empty());
    ASSERT_EQ(bill.lines.size(), 2u);
    // lineNumber is the 1-based sheet row, which is 6 for the first record.
    EXPECT_EQ(bill.lines[0].lineNumber, 6);
    EXPECT_EQ(bill.lines[0].amount, money("28.16"));
    EXPECT_EQ(bill.lines[0].transactionNumber, u"4200001234"_s);
    EXPECT_EQ(bill.lines[0].counterparty, u"便利店"_s);
    EXPECT_EQ(bill.lines[1].kind, BillLineKind::Neutral);
}

TEST(MappedBill, XlsxWithNumbersAndDateCells)
{
    BillFiles files;
    const QString path = files.path(u"bank.xlsx"_s);
    writeXlsx(path, {
                        cells("日期,金额,对方,摘要"),
                        cells("=d:2026-11-03,=n:8000,某公司,工资"),
                        cells("=d:2026-11-05,=n:-256.3,京东,快捷支付"),
                    });
    // The dates and amounts here are typed cells, not text, yet the refusal still offers three
    // rows of cells.
    const auto unknown = refusal(path);
    ASSERT_TRUE(unknown);
    ASSERT_TRUE(unknown->offersMapping());
    ASSERT_EQ(unknown->rows().size(), 3u);
    ColumnMapping mapping;
    // Taking the title row from the refusal guarantees it matches the file.
    mapping.titleRow = unknown->rows()[0];
    mapping.date = 0;
    mapping.amount = 1;
    mapping.counterparty = 2;
    mapping.description = 3;
    const Bill bill = readBill(path, mapping);
    EXPECT_TRUE(bill.badLines.empty());
    ASSERT_EQ(bill.lines.size(), 2u);
    EXPECT_EQ(bill.lines[0].date, QDate(2026, 11, 3));
    EXPECT_EQ(bill.lines[0].direction, BillDirection::Income);
    // The number cell -256.3 reads as an Expense of 256.3, as a signed text amount would.
    EXPECT_EQ(bill.lines[1].amount, money("256.3"));
    EXPECT_EQ(bill.lines[1].direction, BillDirection::Expense);
}

TEST(BadBill, DamagedXlsxIsRefusedInChinese)
{
    BillFiles files;
    QByteArray bytes;
    {
        const QString good = files.path(u"good.xlsx"_s);
        writeXlsx(good, {cells("日期,金额"), cells("2026-11-03,1")});
        QFile file(good);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    // Half of a valid workbook, and a zip local-header signature followed by filler, must both get
    // the XLSX damage message with no mapping offer.
    const QByteArray cases[] = {
        bytes.left(bytes.size() / 2),                          // cut short
        QByteArray("PK\x03\x04", 4) + QByteArray(200, '\x5a'), // a zip in name only
    };
    for (const QByteArray& damaged : cases) {
        // Both cases reuse one name; opening with WriteOnly truncates the earlier bytes.
        const auto error = refusal(files.write(u"damaged.xlsx"_s, damaged));
        ASSERT_TRUE(error);
        EXPECT_FALSE(error->offersMapping());
        EXPECT_TRUE(error->message().contains(u"XLSX 文件已损坏"_s))
            << error->message().toStdString();
    }
}

TEST(BadBill, DamagedXlsIsRefusedInChinese)
{
    BillFiles files;
    // These eight header bytes plus zeros make the reader treat the file as XLS, as the expected
    // message shows, and then fail to read it.
    const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const auto error = refusal(files.write(u"damaged.xls"_s, ole + QByteArray(600, '\0')));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message().contains(u"XLS 文件已损坏"_s)) << error->message().toStdString();
}

namespace {

// A workbook whose sheet XML unpacks to `sheetBytes`, written with libzip: a few kilobytes
// on disk, with the size in the zip's directory told honestly.
void writeExpandingXlsx(const QString& path, qsizetype sheetBytes)
{
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // zip_source_buffer with freep 0 uses the buffer without copying it, and zip_close reads it
    // later. Static storage keeps both buffers alive through that.
    static QByteArray sheet;
    // sheetBytes of x sit in one inline string cell, so the sheet unpacks to a single row.
    sheet = "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>" +
            QByteArray(sheetBytes, 'x') + "</t></is></c></row></sheetData></worksheet>";
    static const QByteArray workbook = "<workbook><sheets/></workbook>";
    const std::pair<const char*, const QByteArray*> parts[] = {
        {"xl/workbook.xml", &workbook}, {"xl/worksheets/sheet1.xml", &sheet}};
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source =
            zip_source_buffer(archive, bytes->constData(), zip_uint64_t(bytes->size()), 0);
        // On success zip_file_add takes ownership of the source, so it is not freed here.
        ASSERT_GE(zip_file_add(archive, name, source, ZIP_FL_OVERWRITE), 0);
    }
    // zip_close compresses and writes the entries, and the long run of x shrinks to a few
    // kilobytes.
    ASSERT_EQ(zip_close(archive), 0);
}

} // namespace

TEST(BadBill, XlsxExpandingBeyondTheLimitIsRefused)
{
    BillFiles files;
    const QString path = files.path(u"bomb.xlsx"_s);
    // The sheet unpacks to 2 MiB. The second argument of readXlsxTable bounds the unpacked size,
    // so a 1 MiB bound refuses the sheet and a 4 MiB bound reads its one row.
    writeExpandingXlsx(path, 2 * 1024 * 1024);
    EXPECT_LT(QFileInfo(path).size(), 64 * 1024) << "small on disk";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    try {
        readXlsxTable(bytes, 1024 * 1024);
        FAIL() << "read a sheet beyond the limit";
    } catch (const BillReadError& error) {
        EXPECT_TRUE(error.message().contains(u"太大"_s)) << error.message().toStdString();
    }
    EXPECT_EQ(readXlsxTable(bytes, 4 * 1024 * 1024).size(), 1u) << "within the limit it reads";
}

TEST(QifStatement, ReadsItsRecordsAndDateForms)
{
    const Bill bill = readBill(fixture(u"statement.qif"_s));
    EXPECT_EQ(bill.provider, BillProvider::Qif);
    EXPECT_TRUE(bill.badLines.empty());
    ASSERT_EQ(bill.lines.size(), 3u);
    // lineNumber is the line the record starts on, 2 for the first record here.
    EXPECT_EQ(bill.lines[0].lineNumber, 2);
    EXPECT_EQ(bill.lines[0].date, QDate(2026, 11, 3));
    EXPECT_EQ(bill.lines[0].direction, BillDirection::Income);
    EXPECT_EQ(bill.lines[0].amount, money("8000"));
    EXPECT_EQ(bill.lines[0].counterparty, u"Salary"_s);
    EXPECT_EQ(bill.lines[0].description, u"工资"_s);
    EXPECT_EQ(bill.lines[1].date, QDate(2026, 11, 5));
    EXPECT_EQ(bill.lines[1].direction, BillDirection::Expense);
    EXPECT_EQ(bill.lines[1].amount, money("256.3"));
    EXPECT_EQ(bill.lines[2].date, QDate(2026, 11, 25));
    for (const BillLine& line : bill.lines)
        EXPECT_FALSE(line.transactionNumber.isEmpty());
    // Without a number field, each line gets a derived transaction number, and reading again gives
    // the same one.
    EXPECT_EQ(readBill(fixture(u"statement.qif"_s)).lines[1].transactionNumber,
              bill.lines[1].transactionNumber)
        << "the same on every read";
}

TEST(QifStatement, RecordThatDoesNotReadIsABadLine)
{
    BillFiles files;
    const Bill bill = readBill(
        files.write(u"bad.qif"_s, "!Type:Bank\nD13/45/2026\nT-1.00\n^\nD11/03/2026\nTabc\n^\n"));
    EXPECT_TRUE(bill.lines.empty());
    ASSERT_EQ(bill.badLines.size(), 2u);
    EXPECT_EQ(bill.badLines[0].lineNumber, 2);
    EXPECT_EQ(bill.badLines[0].reason, u"日期无法识别：13/45/2026"_s);
    EXPECT_EQ(bill.badLines[1].lineNumber, 5);
    EXPECT_EQ(bill.badLines[1].reason, u"金额无法识别：abc"_s);
}

TEST(OfxStatement, ReadsItsTransactionsWithLibofx)
{
    const Bill bill = readBill(fixture(u"statement.ofx"_s));
    EXPECT_EQ(bill.provider, BillProvider::Ofx);
    EXPECT_TRUE(bill.badLines.empty());
    ASSERT_EQ(bill.lines.size(), 2u);
    EXPECT_EQ(bill.lines[0].transactionNumber, u"20261105001"_s);
    EXPECT_EQ(bill.lines[0].date, QDate(2026, 11, 5));
    EXPECT_EQ(bill.lines[0].direction, BillDirection::Expense);
    EXPECT_EQ(bill.lines[0].amount, money("256.3"));
    EXPECT_EQ(bill.lines[0].counterparty, u"JD.com"_s);
    EXPECT_EQ(bill.lines[0].description, u"Online purchase"_s);
    EXPECT_EQ(bill.lines[0].lineNumber, 39);
    EXPECT_EQ(bill.lines[1].date, QDate(2026, 11, 3)) << "the bank's day, not the day in UTC";
    EXPECT_EQ(bill.lines[1].direction, BillDirection::Income);
    EXPECT_EQ(bill.lines[1].amount, money("8000"));
}

TEST(MappedBill, OldBinaryXlsThroughFreexl)
{
    BillFiles files;
    // XlsFile::workbook builds an old binary workbook in memory from the rows; it is written under
    // an .xls name.
    const QString path = files.write(u"bank.xls"_s, XlsFile::workbook({
                                                        cells("交易日期,摘要,金额,对方户名"),
                                                        cells("2026-11-03,工资,8000.00,某公司"),
                                                        cells("2026-11-05,快捷支付,-256.30,京东"),
                                                    }));
    // The XLS file reads as a table, and with no mapping it is refused as an unknown layout.
    const auto unknown = refusal(path);
    ASSERT_TRUE(unknown) << "read without a mapping";
    ASSERT_TRUE(unknown->offersMapping()) << unknown->message().toStdString();
    ASSERT_GE(unknown->rows().size(), 3u);
    EXPECT_EQ(unknown->rows()[0].value(1), u"摘要"_s);
    ColumnMapping mapping;
    mapping.titleRow = unknown->rows()[0];
    mapping.date = 0;
    mapping.amount = 2;
    mapping.description = 1;
    mapping.counterparty = 3;
    const Bill bill = readBill(path, mapping);
    EXPECT_TRUE(bill.badLines.empty());
    ASSERT_EQ(bill.lines.size(), 2u);
    // The title is on row 1, so the second record is row 3.
    EXPECT_EQ(bill.lines[1].lineNumber, 3);
    EXPECT_EQ(bill.lines[1].date, QDate(2026, 11, 5));
    EXPECT_EQ(bill.lines[1].amount, money("256.3"));
    EXPECT_EQ(bill.lines[1].counterparty, u"京东"_s);
}

TEST(BadBill, TablesOfMillionsOfCellsAreRefused)
{
    BillFiles files;
    // Two megabytes of separators: each a cell, each a string held in memory.
    const auto csv = refusal(files.write(u"commas.csv"_s, QByteArray(2'000'001, ',')));
    ASSERT_TRUE(csv);
    EXPECT_TRUE(csv->message().contains(u"表格太大"_s)) << csv->message().toStdString();

    // A sheet whose cells stand in its last column: every row padded to 16,384 cells.
    const QString path = files.path(u"wide.xlsx"_s);
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    // Padding 150 rows out to 16,384 cells gives 150 × 16,384 = 2,457,600 cells, though each row
    // holds one written cell, in the last column.
    for (lxw_row_t row = 0; row < 150; ++row)
        worksheet_write_string(sheet, row, 16383, "x", nullptr);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    const auto xlsx = refusal(path);
    ASSERT_TRUE(xlsx);
    EXPECT_TRUE(xlsx->message().contains(u"表格太大"_s)) << xlsx->message().toStdString();
}
