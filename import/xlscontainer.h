#pragma once

#include "billtable.h"

#include <QString>

// The first sheet of an old binary Excel workbook (XLS) as a table, read with FreeXL:
// texts as written, numbers in plain decimals, dates as "2026-12-01". Throws
// BillReadError in Chinese for a damaged workbook or a sheet beyond the limits.
BillTable readXlsTable(const QString& path);
