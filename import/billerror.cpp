// The refusals the readers share, in a file of their own: the program and the bill
// formats module (billformats.h) both build it.
#include "bill.h"
#include "billlimits.h"
#include "billtable.h"

using namespace Qt::Literals::StringLiterals;

BillReadError::BillReadError(const QString& message, bool offersMapping,
                             std::vector<QStringList> rows)
    : std::runtime_error(message.toStdString()), m_message(message), m_offersMapping(offersMapping),
      m_rows(std::move(rows))
{
}

void refuseTableOverLimit(std::int64_t cells)
{
    if (cells > BillLimits::MaxTableCells)
        throw BillReadError(
            u"表格太大（超过 %1 个单元格），无法作为账单读取。"_s.arg(BillLimits::MaxTableCells));
}
