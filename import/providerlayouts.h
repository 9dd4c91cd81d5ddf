#pragma once

#include "bill.h"

#include <QString>
#include <QStringList>

#include <vector>

// What a payment service's bill holds, as one table per provider: the titles of its
// columns (every title a column has had in the service's exports), the words of its
// 收/支 column and its statuses. Everything the program knows about a provider is here.

enum class BillField
{
    Date,
    Direction,
    Amount,
    Counterparty,
    Description,
    PaymentMethod,
    Status,
    TransactionNumber,
    MerchantNumber,
    Type // 交易类型 / 交易分类
};

struct ProviderColumn
{
    BillField field;
    QStringList titles; // normalised (normalTitle): any one of them names the column
    bool required;      // the layout is recognised only when its title row has it
};

struct ProviderStatus
{
    QString prefix; // the status starts with it: "已退款(￥5.00)" is "已退款"
    BillLineKind kind;
};

struct ProviderLayout
{
    BillProvider provider;
    std::vector<ProviderColumn> columns;
    std::vector<std::pair<QString, BillDirection>> directions; // 收/支 word → direction
    std::vector<ProviderStatus> statuses;                      // unlisted statuses are payments
    // A refund's number is its payment's number, "_" and more (支付宝).
    bool refundNumberExtendsPayment = false;
    // A line of this type is a refund whatever its status says (微信支付's "…-退款").
    QString refundTypeWord;
    // What a cell holds when it holds nothing (微信支付 writes "/"); 收/支 keeps it as written.
    QString emptyMark;
};

// The layouts the program recognises by their title rows.
const std::vector<ProviderLayout>& providerLayouts();
