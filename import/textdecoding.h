#pragma once

#include <QByteArray>
#include <QString>

// The text of a bill file: UTF-8 with or without its byte order mark, UTF-16 with its mark,
// or GBK/GB18030 (what 支付宝 and Chinese banks write). Throws BillReadError for bytes that
// are none of these (a picture, a damaged file).
QString decodeBillText(const QByteArray& bytes);
