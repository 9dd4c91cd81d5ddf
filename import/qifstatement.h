#pragma once

#include "bill.h"

#include <QString>

// QIF, the plain statement format banks and Quicken export: "!Type:Bank" and records of
// one field a line (D date, T amount, P payee, M memo, N number) ending in "^".
bool looksLikeQif(const QString& text);
// Every record of the statement, with the line it starts on; a record whose date or
// amount does not read is a bad line. Lines get derived transaction numbers (QIF's N is
// a cheque number or a word such as "ATM", never unique).
Bill readQif(const QString& text);
