// The bill formats module (billformats.h): the XLSX, XLS and OFX readers with the
// libraries they need.
#include "billformats.h"
#include "xlscontainer.h"
#include "xlsxcontainer.h"

namespace {

// Runs a reader and turns a BillReadError into a value in *failure, returning an empty table, so
// that refusal never crosses the module's edge; other exceptions are not caught here.
template <class Read>
BillTable keepingRefusal(std::optional<BillReadError>* failure, const Read& read)
{
    try {
        return read();
    } catch (const BillReadError& refusal) {
        failure->emplace(refusal);
        return {};
    }
}

BillTable readXlsx(const QByteArray& bytes, std::int64_t maxPartBytes,
                   std::optional<BillReadError>* failure)
{
    return keepingRefusal(failure, [&] { return readXlsxTable(bytes, maxPartBytes); });
}

BillTable readXls(const QString& path, std::optional<BillReadError>* failure)
{
    return keepingRefusal(failure, [&] { return readXlsTable(path); });
}

const BillFormatReaders readers{readXlsx, readXls, readOfxTransactions};

} // namespace

// C linkage and default visibility keep the exported name equal to VORMEL_BILL_FORMATS_ENTRY, the
// name the program resolves.
extern "C" __attribute__((visibility("default"))) const BillFormatReaders* vormel_bill_formats()
{
    return &readers;
}
