#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A transaction of an OFX statement as libofx reports it, each field only where the file
// gives it.
struct OfxTransaction
{
    std::optional<std::int64_t> posted; // DTPOSTED, seconds since 1970 (UTC)
    std::optional<double> amount;       // TRNAMT
    std::optional<QByteArray> name;     // NAME, UTF-8
    std::optional<QByteArray> memo;     // MEMO
    std::optional<QByteArray> fiId;     // FITID
};

struct OfxTransactions
{
    std::vector<OfxTransaction> transactions; // in file order
    bool failed = false;                      // libofx did not get through the file
};

// The statement's transactions, read with libofx (in the bill formats module,
// billformats.h).
OfxTransactions readOfxTransactions(const QString& path);
