#include "ofxparser.h"

#include <QFile>

#include <libofx/libofx.h>

#include <memory>
#include <mutex>

namespace {

struct ContextCloser
{
    void operator()(void* context) const { libofx_free_context(context); }
};

std::optional<QByteArray> fieldOf(const char* field, int valid)
{
    return valid ? std::optional<QByteArray>(QByteArray(field)) : std::nullopt;
}

int takeTransaction(const OfxTransactionData data, void* read)
{
    OfxTransaction transaction;
    if (data.date_posted_valid)
        transaction.posted = std::int64_t(data.date_posted);
    if (data.amount_valid)
        transaction.amount = data.amount;
    transaction.name = fieldOf(data.name, data.name_valid);
    transaction.memo = fieldOf(data.memo, data.memo_valid);
    transaction.fiId = fieldOf(data.fi_id, data.fi_id_valid);
    static_cast<OfxTransactions*>(read)->transactions.push_back(std::move(transaction));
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

OfxTransactions readOfxTransactions(const QString& path)
{
    // libofx keeps state of its own between contexts; two bills read at once on two
    // threads take turns.
    static std::mutex libofxInUse;
    const std::lock_guard<std::mutex> taking(libofxInUse);
    quietLibofx();
    OfxTransactions read;
    const std::unique_ptr<void, ContextCloser> context(libofx_get_new_context());
    ofx_set_transaction_cb(context.get(), takeTransaction, &read);
    read.failed = libofx_proc_file(context.get(), QFile::encodeName(path).constData(), OFX) != 0;
    return read;
}
