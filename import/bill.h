#pragma once

#include "db/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// A bill exported by a payment service or a bank, read into the lines the import
// previews. Files are recognised by their content, never by their name.

// Who wrote the bill.
enum class BillProvider
{
    Alipay, // 支付宝 CSV
    WeChat, // 微信支付 CSV or XLSX
    Qif,    // QIF statement
    Ofx,    // OFX statement
    Mapped  // any other CSV, XLS or XLSX, read through a column mapping the user set
};

// "支付宝", "微信支付", "QIF", "OFX", "自定义格式": the provider as the user reads it.
QString billProviderName(BillProvider provider);

// Which way the money went, as the bill says.
enum class BillDirection
{
    Income,
    Expense,
    Neutral // 不计收支, 中性交易, "/": top-ups, withdrawals, transfers to oneself
};

// What the line is, from its status and its number.
enum class BillLineKind
{
    Payment, // money that moved (交易成功, 等待确认收货, 支付成功, 已存入零钱, ...)
    Refund,  // money given back (退款成功, 已全额退款, ...)
    Closed,  // nothing moved (交易关闭, 支付失败, ...)
    Neutral  // money moved between the user's own places
};

// One transaction of a bill.
struct BillLine
{
    int lineNumber = 0; // where it stands in the file, 1-based, for messages
    QDate date;
    BillDirection direction = BillDirection::Expense;
    BillLineKind kind = BillLineKind::Payment;
    Money amount;          // always positive, as the bill shows it
    QString counterparty;  // 交易对方
    QString description;   // 商品 / 商品说明 / memo
    QString paymentMethod; // 支付方式 / 收/付款方式: "零钱", "交通银行信用卡(7449)"
    QString status;        // the bill's own status text, trimmed
    QString transactionNumber; // 交易号 / 交易单号 / FITID, trimmed; may be empty
    QString merchantNumber;    // 商户单号, trimmed; may be empty
    // For a refund: the transaction number of the payment it gives money back for, when
    // the bill says (支付宝: the part before "_"); empty otherwise.
    QString refundOf;
};

// A line that could not be read: it is listed, never half-imported.
struct BadBillLine
{
    int lineNumber = 0;
    QString reason; // in Chinese: "日期无法识别：2026-13-01", "金额无法识别：abc"
};

// Which column holds what in a bill of a layout the program does not know; the user sets
// it once per layout (the layout is known by its title row) and it is remembered.
struct ColumnMapping
{
    QStringList titleRow; // the title row the mapping belongs to, trimmed
    int titleRowIndex = 0; // 0-based row of the title row in the sheet
    int date = -1;
    int amount = -1;  // one signed amount column (negative: expense), or
    int income = -1;  // separate income and expense columns
    int expense = -1;
    int counterparty = -1;
    int description = -1;
    int transactionNumber = -1;
    QString dateFormat; // empty: the usual forms (2026-12-01, 2026/12/01, 20261201, ...)
};

// A bill as read: its provider and lines in file order, with the lines that did not read.
struct Bill
{
    QString path;
    BillProvider provider = BillProvider::Mapped;
    std::vector<BillLine> lines;
    std::vector<BadBillLine> badLines;
};

// Why a file was refused as a whole; the message is for the user, in Chinese, and says
// what was expected. `offersMapping` is set when a column mapping could read it (a
// table of unknown layout), with the rows found so the mapping dialog can show them.
class BillReadError : public std::runtime_error
{
public:
    explicit BillReadError(const QString& message, bool offersMapping = false,
                           std::vector<QStringList> rows = {});
    QString message() const { return m_message; }
    bool offersMapping() const { return m_offersMapping; }
    const std::vector<QStringList>& rows() const { return m_rows; }

private:
    QString m_message;
    bool m_offersMapping;
    std::vector<QStringList> m_rows;
};

// The remembered mapping for a title row, if there is one.
using MappingLookup = std::function<std::optional<ColumnMapping>(const std::vector<QStringList>& firstRows)>;

// Reads one file: recognises its layout by content, decodes it (UTF-8 with or without
// BOM, GBK/GB18030), and gives its lines. Throws BillReadError for a file it cannot
// read, of unknown layout without a mapping, or too large (a file over 50 MB, a sheet
// that expands beyond the limit).
Bill readBill(const QString& path, const MappingLookup& mappings = {});
// The same, with a mapping chosen by the user for this file.
Bill readBill(const QString& path, const ColumnMapping& mapping);
