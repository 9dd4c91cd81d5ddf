#pragma once

#include "bill.h"
#include "billtable.h"
#include "ofxparser.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// The readers that need libraries of their own (libzip for XLSX, FreeXL for XLS, libofx
// for OFX) live in a module in the program folder, loaded when the first such bill is
// read: the program starts without loading those libraries. The module exports one
// plain C symbol,
//     extern "C" const BillFormatReaders* vormel_bill_formats();
// and its readers hand a refusal back in `failure` instead of throwing it across the
// module's edge; readXlsxTable, readXlsTable and readOfxTransactions are the program's
// side of them.
struct BillFormatReaders
{
    BillTable (*readXlsx)(const QByteArray& bytes, std::int64_t maxPartBytes,
                          std::optional<BillReadError>* failure);
    BillTable (*readXls)(const QString& path, std::optional<BillReadError>* failure);
    OfxTransactions (*readOfx)(const QString& path);
};

#define VORMEL_BILL_FORMATS_ENTRY "vormel_bill_formats"
// The module's file name in the program folder.
#define VORMEL_BILL_FORMATS_MODULE "vormel-billformats.so"

using BillFormatsEntry = const BillFormatReaders* (*)();
