#pragma once

#include "bill.h"

#include <QString>

// OFX, the statement format of banks and card issuers (SGML 1.x and XML 2.x), read with
// libofx: every transaction with its FITID as the transaction number.
bool looksLikeOfx(const QString& text);
// `text` is the file's decoded text, used to find the line each transaction stands on.
Bill readOfx(const QString& path, const QString& text);
