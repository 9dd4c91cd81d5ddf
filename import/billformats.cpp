// The program's side of the bill formats module (billformats.h).
#include "billformats.h"
#include "xlscontainer.h"
#include "xlsxcontainer.h"

#include <QCoreApplication>
#include <QLibrary>

using namespace Qt::Literals::StringLiterals;

namespace {

// The module from the program's own folder, by its fixed name; it stays loaded.
const BillFormatReaders* loadReaders()
{
    // QLibrary does not unload the module when this object goes out of scope, so the table of
    // readers returned below stays valid.
    QLibrary module(QCoreApplication::applicationDirPath() + u'/' +
                    QLatin1StringView(VORMEL_BILL_FORMATS_MODULE));
    const auto entry =
        reinterpret_cast<BillFormatsEntry>(module.resolve(VORMEL_BILL_FORMATS_ENTRY));
    // A missing file or a missing entry symbol gives nullptr here.
    return entry ? entry() : nullptr;
}

const BillFormatReaders& readers()
{
    // Loading is tried only once. A failed load is remembered, and every later call throws the
    // same refusal without trying again.
    static const BillFormatReaders* const loaded = loadReaders();
    if (!loaded)
        throw BillReadError(
            u"无法读取这种文件：程序文件夹中缺少读取它的组件（%1），"
            u"请重新安装本程序。"_s.arg(QLatin1StringView(VORMEL_BILL_FORMATS_MODULE)));
    return *loaded;
}

BillTable orRefusal(BillTable table, const std::optional<BillReadError>& failure)
{
    // A refusal that the module handed back as a value is thrown again on this side, so callers
    // see a BillReadError just as if the reader were linked into the program.
    if (failure)
        throw *failure;
    return table;
}

} // namespace

BillTable readXlsxTable(const QByteArray& bytes, std::int64_t maxPartBytes)
{
    std::optional<BillReadError> failure;
    BillTable table = readers().readXlsx(bytes, maxPartBytes, &failure);
    return orRefusal(std::move(table), failure);
}

BillTable readXlsTable(const QString& path)
{
    std::optional<BillReadError> failure;
    BillTable table = readers().readXls(path, &failure);
    return orRefusal(std::move(table), failure);
}

OfxTransactions readOfxTransactions(const QString& path)
{
    return readers().readOfx(path);
}
