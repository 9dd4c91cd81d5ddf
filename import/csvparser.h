#pragma once

#include "billtable.h"

#include <QString>

// Comma-separated text read as RFC 4180 defines it: a field in double quotes may hold
// commas, line breaks and doubled quotes; lines end in CRLF, LF or CR. Lenient where
// exporters are sloppy (a quote inside an unquoted field is kept as it is), strict where
// reading on would go wrong: a quoted field never closed throws BillReadError with the
// line it opened on. A text without a comma in its first lines but with tabs is read as
// tab-separated. Blank lines are left out.
BillTable parseCsv(const QString& text);
