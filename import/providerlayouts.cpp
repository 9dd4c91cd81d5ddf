#include "providerlayouts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const std::vector<std::pair<QString, BillDirection>> paymentServiceDirections{
    {u"支出"_s, BillDirection::Expense},
    {u"收入"_s, BillDirection::Income},
    {u"不计收支"_s, BillDirection::Neutral},
    {u"/"_s, BillDirection::Neutral},
    // Older 支付宝 exports leave 收/支 empty for money moved between the user's places.
    {QString(), BillDirection::Neutral},
};

// 支付宝: the current export (交易订单号, 商品说明, 收/付款方式) and the older one (交易号,
// 交易创建时间, 金额（元）, 资金状态), told apart by nothing else than their titles.
ProviderLayout alipay()
{
    using F = BillField;
    return {
        BillProvider::Alipay,
        {
            {F::Date, {u"交易时间"_s, u"交易创建时间"_s, u"付款时间"_s}, true},
            {F::Direction, {u"收/支"_s}, true},
            {F::Amount, {u"金额"_s, u"金额(元)"_s}, true},
            {F::Counterparty, {u"交易对方"_s}, false},
            {F::Description, {u"商品说明"_s, u"商品名称"_s}, false},
            {F::PaymentMethod, {u"收/付款方式"_s}, false},
            {F::Status, {u"交易状态"_s}, true},
            {F::TransactionNumber, {u"交易订单号"_s, u"交易号"_s}, true},
            {F::MerchantNumber, {u"商家订单号"_s, u"商户订单号"_s}, false},
            {F::Type, {u"交易分类"_s, u"类型"_s}, false},
        },
        paymentServiceDirections,
        {
            {u"交易关闭"_s, BillLineKind::Closed},
            {u"支付失败"_s, BillLineKind::Closed},
            {u"等待付款"_s, BillLineKind::Closed},
            {u"退款成功"_s, BillLineKind::Refund},
            // 交易成功, 支付成功, 等待确认收货 (the money has left), 还款成功, ...: payments.
        },
        true,
        QString(),
        QString(),
    };
}

ProviderLayout weChat()
{
    using F = BillField;
    return {
        BillProvider::WeChat,
        {
            {F::Date, {u"交易时间"_s}, true},
            {F::Type, {u"交易类型"_s}, true},
            {F::Counterparty, {u"交易对方"_s}, false},
            {F::Description, {u"商品"_s}, false},
            {F::Direction, {u"收/支"_s}, true},
            {F::Amount, {u"金额(元)"_s}, true},
            {F::PaymentMethod, {u"支付方式"_s}, false},
            {F::Status, {u"当前状态"_s}, true},
            {F::TransactionNumber, {u"交易单号"_s}, true},
            {F::MerchantNumber, {u"商户单号"_s}, false},
        },
        paymentServiceDirections,
        {
            {u"支付失败"_s, BillLineKind::Closed},
            {u"已关闭"_s, BillLineKind::Closed},
            // A transfer or red packet not taken comes back whole: nothing moved.
            {u"对方已退还"_s, BillLineKind::Closed},
            {u"朋友已退还"_s, BillLineKind::Closed},
            {u"已退还"_s, BillLineKind::Closed},
            // The refund's own line says 已全额退款 / 已退款 as income; the payment it gives
            // money back for keeps its 支出 and says the same (the reader keeps it a payment).
            {u"已全额退款"_s, BillLineKind::Refund},
            {u"已退款"_s, BillLineKind::Refund},
        },
        false,
        u"退款"_s,
        u"/"_s,
    };
}

} // namespace

const std::vector<ProviderLayout>& providerLayouts()
{
    static const std::vector<ProviderLayout> layouts{alipay(), weChat()};
    return layouts;
}
