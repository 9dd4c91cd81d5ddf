#pragma once

#include "billlimits.h"
#include "billtable.h"

#include <QByteArray>

#include <cstdint>

// The first sheet of an XLSX workbook as a table: cells as text (shared and inline
// strings, numbers as written, numbers styled as dates as "2026-12-01 08:30:00"). The zip
// is opened with libzip and each part streamed through Qt's XML reader; a part that
// unpacks to more than `maxPartBytes` is refused before and while it is read. Throws
// BillReadError in Chinese for a damaged or oversized workbook.
// `bytes` are the file's, and must outlive the call.
BillTable readXlsxTable(const QByteArray& bytes,
                        std::int64_t maxPartBytes = BillLimits::MaxXlsxPartBytes);
